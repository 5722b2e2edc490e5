// The windows a panel opens (General, vu-meters, channel popups) on the
// running main window: they stay above it when the user clicks on it, and
// opening one that is open brings it back to the front.
#include "MainWindowFixture.h"
#include "PanelWindowChecks.h"

#include "device/ui/ufmVumeterXBase.h"
#include "panels/ufmCorvaneBrisalVisual.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace corvane;
using namespace corvane::test;

namespace {

class PanelChildWindows : public MainWindowFixture {};

TEST_F(PanelChildWindows, StayAboveTheMainWindowAndComeToTheFrontWhenOpenedAgain)
{
    FakeDevice fake;
    const int id = startOnDescribedDevice(fake);
    ASSERT_GT(id, 0);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    auto* panel = qobject_cast<TfmCorvaneBrisalVisual*>(main->VisualList()->GetByDeviceId(id));
    ASSERT_NE(panel, nullptr);
    panel->EnsureForm();
    QAbstractButton* generalButton = PanelButton(*panel, "BGeneral");
    QAbstractButton* vuButton = PanelButton(*panel, "BVu");
    ASSERT_TRUE(generalButton && vuButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return generalButton->isEnabled() && vuButton->isEnabled(); }));

    QTest::mouseClick(generalButton, Qt::LeftButton);
    ASSERT_TRUE(panel->General);
    QTest::mouseClick(vuButton, Qt::LeftButton);
    ASSERT_TRUE(panel->Vumeter);
    panel->ShowChannelInfo(0);
    ASSERT_TRUE(panel->GetChannelInfo(0));
    const QList<QWidget*> children{panel->General.data(), panel->Vumeter.data(), panel->GetChannelInfo(0)};
    for (QWidget* w : children)
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << w->metaObject()->className();

    ClickOnMainWindow(*main);
    for (QWidget* w : children) {
        EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
        EXPECT_TRUE(SitsAbove(w, main.get())) << w->metaObject()->className();
    }

    // Opening again what is open raises and activates it.
    QTest::mouseClick(vuButton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == panel->Vumeter.data(); }, 2000));
    ClickOnMainWindow(*main);
    const QPointer<QWidget> popup = panel->GetChannelInfo(0);
    panel->ShowChannelInfo(0);
    EXPECT_EQ(panel->GetChannelInfo(0), popup.data()) << "still the one popup";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == popup.data(); }, 2000));

    panel->CloseChildForms(true);
    main->CloseWithoutQuestion();
}

} // namespace
