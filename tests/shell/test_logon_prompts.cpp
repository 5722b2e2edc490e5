// The access-code prompts of a whole installation, through the program's own
// start: several devices of different families all ask at once.
#include "shell/FamiliesFixture.h"

#include "panels/ufmLogon.h"
#include "shell/uEventsListModel.h"
#include "shell/ufmMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

class LogonPrompts : public FamiliesFixture {
protected:
    static QList<TfmLogon*> shownPrompts()
    {
        QList<TfmLogon*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* prompt = qobject_cast<TfmLogon*>(w); prompt && prompt->isVisible())
                out << prompt;
        return out;
    }
    // The one prompt shown, once only one is; null (with a failure) otherwise.
    TfmLogon* thePrompt()
    {
        if (!QTest::qWaitFor([] { return !shownPrompts().isEmpty(); }, 10000)) {
            ADD_FAILURE() << "no prompt";
            return nullptr;
        }
        settle(200); // any other prompt would be shown by now
        const QList<TfmLogon*> shown = shownPrompts();
        if (shown.size() != 1) {
            ADD_FAILURE() << shown.size() << " prompts shown at once";
            return nullptr;
        }
        return shown.front();
    }
    // The member a prompt asks for.
    int memberOf(TfmLogon* prompt) const
    {
        const QString name = prompt->findChild<QLabel*>(QStringLiteral("lbDesc"))->text();
        for (size_t i = 0; i < members.size(); ++i)
            if (name == QStringLiteral("Unit %1").arg(i + 1))
                return int(i);
        return -1;
    }
    bool hasEvent(const QString& unit, const QString& text) const
    {
        const TEventsListModel& events = *main->EventsModel();
        for (int r = 0; r < events.rowCount(); ++r)
            if (events.index(r, TEventsListModel::ColDesc).data().toString() == unit
                && events.index(r, TEventsListModel::ColEvent).data().toString() == text)
                return true;
        return false;
    }
};

// After a start on an installation whose access codes are not known, every
// device asks: one prompt at a time, each with its 30 s from when it shows; a
// prompt nobody answers leaves its device (unconnected), a refusal removes it,
// and the register names each.
TEST_F(LogonPrompts, OneAtATimeAndOnlyARefusalRemovesTheDevice)
{
    storeAccessCodes = false;
    extraIni = "[CONNECTION_CONTROL]\nReconnectTime=300\n";
    startOnFamilies({modelBrisal, modelOstrand, modelTalum3, modelNolk});
    const QString unanswered = QStringLiteral("Access code not given: left unconnected");
    const QString refused = QStringLiteral("Access code refused: removed from the installation");

    // 1. Nobody answers the first prompt.
    TfmLogon* prompt = thePrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->Timer1->isActive());
    const int left = memberOf(prompt);
    ASSERT_GE(left, 0);
    QPointer<TfmLogon> first = prompt;
    prompt->Timer1->setInterval(10); // its 30 s, shortened
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull() || !first->isVisible(); }, 5000));
    // The next one shows now, with all of its time.
    const QList<TfmLogon*> next = shownPrompts();
    ASSERT_EQ(next.size(), 1);
    EXPECT_GT(next.front()->Timer1->remainingTime(), 29000);
    ASSERT_TRUE(fake(left).waitForClosed(1)) << "its link is dropped";
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasEvent(QStringLiteral("Unit %1").arg(left + 1), unanswered); }));
    settle(1000); // three reconnect times
    EXPECT_EQ(fake(left).acceptedCount(), 1) << "and stays down";
    ASSERT_NE(device(left), nullptr) << "the device stays";
    EXPECT_FALSE(device(left)->IsConnected());

    // 2. Cancel removes its device.
    prompt = thePrompt();
    ASSERT_NE(prompt, nullptr);
    const int cancelled = memberOf(prompt);
    ASSERT_GE(cancelled, 0);
    EXPECT_NE(cancelled, left);
    const int cancelledId = members[size_t(cancelled)].Id;
    QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("BClose")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return deviceOf(cancelledId) == nullptr; }, 5000));
    EXPECT_TRUE(hasEvent(QStringLiteral("Unit %1").arg(cancelled + 1), refused));

    // 3. The right code keeps its device.
    prompt = thePrompt();
    ASSERT_NE(prompt, nullptr);
    const int kept = memberOf(prompt);
    ASSERT_GE(kept, 0);
    QTest::keyClicks(prompt->findChild<QLineEdit*>(QStringLiteral("edPassword")), QStringLiteral("1234"));
    QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("B2")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return device(kept) && device(kept)->RemoteCodeVerified(); }, 5000));

    // 4. An all-zero code is a refusal.
    prompt = thePrompt();
    ASSERT_NE(prompt, nullptr);
    const int zeroed = memberOf(prompt);
    ASSERT_GE(zeroed, 0);
    const int zeroedId = members[size_t(zeroed)].Id;
    QTest::keyClicks(prompt->findChild<QLineEdit*>(QStringLiteral("edPassword")), QStringLiteral("0000"));
    QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("B2")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return deviceOf(zeroedId) == nullptr; }, 5000));
    EXPECT_TRUE(hasEvent(QStringLiteral("Unit %1").arg(zeroed + 1), refused));
    settle(300);
    EXPECT_TRUE(shownPrompts().isEmpty());

    // The unanswered device is asked again at its next connection.
    main->VisualList()->GetByDeviceId(members[size_t(left)].Id)->Connect(); // the panel's "Connect"
    prompt = thePrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(memberOf(prompt), left);
    QTest::keyClicks(prompt->findChild<QLineEdit*>(QStringLiteral("edPassword")), QStringLiteral("1234"));
    QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("B2")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return device(left) && device(left)->RemoteCodeVerified(); }, 5000));

    main->close();
    QStringList rows = column(QStringLiteral("Studio"), QStringLiteral("SELECT Description FROM CORVANELIST"));
    rows.sort();
    QStringList expected{QStringLiteral("Unit %1").arg(left + 1), QStringLiteral("Unit %1").arg(kept + 1)};
    expected.sort();
    EXPECT_EQ(rows, expected);
}

} // namespace
} // namespace corvane::test
