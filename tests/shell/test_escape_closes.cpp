// Esc closes a General window, and a dialog it opens, wherever the focus is
// when the window has just opened: each family's window, opened from its panel.
#include "shell/FamiliesFixture.h"
#include "shell/PanelWindowChecks.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

class EscapeCloses : public FamiliesFixture {
protected:
    // Esc pressed where the window's focus is; whether the window went.
    static bool escapeCloses(QWidget* window, QString& focusName)
    {
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window, 2000);
        QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
        focusName = focus->objectName() + QLatin1Char(' ') + QLatin1String(focus->metaObject()->className());
        const QPointer<QWidget> target(window);
        QTest::keyClick(focus, Qt::Key_Escape);
        return QTest::qWaitFor([&] { return target.isNull() || !target->isVisible(); }, 2000);
    }
};

TEST_F(EscapeCloses, EveryGeneralWindowAndItsLevelDialogAsSoonAsOpened)
{
    startOnFamilies({modelBrisal, modelOstrand, modelTalum, modelTalum3, modelVastrel, modelNolk, modelMorvik});
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    for (size_t i = 0; i < members.size(); ++i) {
        TfmCorvaneBrisalVisual* p = panel(int(i));
        ASSERT_NE(p, nullptr) << i;
        QAbstractButton* button = PanelButton(*p, "BGeneral");
        ASSERT_NE(button, nullptr) << i;
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); })) << i;
        QTest::mouseClick(button, Qt::LeftButton);
        const QPointer<QWidget> general = p->General.data();
        ASSERT_FALSE(general.isNull()) << i;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(general)) << i;

        // The Brisal window's Tx level dialog: the focus in its interval's edit.
        if (members[i].Model == modelBrisal) {
            auto* tx = general->findChild<QPushButton*>(QStringLiteral("BAudioTXCH1"));
            ASSERT_NE(tx, nullptr);
            QTest::mouseClick(tx, Qt::LeftButton);
            QPointer<QWidget> level;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->inherits("TfmChannelAudioThreshold"))
                    level = w;
            ASSERT_FALSE(level.isNull());
            ASSERT_TRUE(QTest::qWaitForWindowExposed(level));
            auto* interval = level->findChild<QAbstractSpinBox*>(QStringLiteral("EInterval"));
            ASSERT_NE(interval, nullptr);
            level->activateWindow();
            (void)QTest::qWaitForWindowActive(level, 2000);
            interval->findChild<QLineEdit*>()->setFocus();
            QTest::keyClick(interval->findChild<QLineEdit*>(), Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] { return level.isNull() || !level->isVisible(); }, 2000))
                << "the level dialog stays open";
            EXPECT_TRUE(general && general->isVisible());
        }

        QString focus;
        EXPECT_TRUE(escapeCloses(general, focus)) << "model " << int(members[i].Model) << ", focus on "
                                                  << focus.toStdString();
    }
    main->CloseWithoutQuestion();
}

} // namespace
} // namespace corvane::test
