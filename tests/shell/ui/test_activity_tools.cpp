// Activity, clock synchronisation and versions windows on panels of the fake device.
#include "shell/ui/ToolWindowsFixture.h"
#include "support/CorvaneTestAccess.h"

#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "device/uPingWorker.h"
#include "shell/ui/ufmEquipmentVersionAll.h"
#include "shell/ui/ufmSyncronizeDateTimeAll.h"
#include "shell/ui/ufmTransitControl.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QThread>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

using namespace corvane;
using namespace corvane::test;

namespace {

using Col = TfmTransitControl::Column;

class ActivityToolsTest : public ToolWindowsTest {};

TEST_F(ActivityToolsTest, CountersFollowTheDirection)
{
    TfmCorvaneVisual* panel = idlePanel(QStringLiteral("Studio A"), QStringLiteral("127.0.0.1"), 4500);
    // The window takes its rows from the list, so the panel is added before the window is built.
    auto* window = new TfmTransitControl(nullptr, QStringLiteral("Test"), list.get());
    ASSERT_EQ(window->List()->topLevelItemCount(), 1);
    EXPECT_EQ(window->Cell(0, Col::ColDescription), QStringLiteral("Studio A"));
    EXPECT_EQ(window->Cell(0, Col::ColIP), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(window->Cell(0, Col::ColPort), QStringLiteral("4500"));
    EXPECT_EQ(window->Cell(0, Col::ColSent), QStringLiteral("0"));
    // The third argument picks the counter. Value 0 puts 5 in the sent column and 2 puts 9 in the
    // received one, while the 7 and 11 given with 1 and 3 show in neither.
    window->SetMessageCount(panel->IdCorvaneDDBB, 5, 0);
    window->SetMessageCount(panel->IdCorvaneDDBB, 7, 1);
    window->SetMessageCount(panel->IdCorvaneDDBB, 9, 2);
    window->SetMessageCount(panel->IdCorvaneDDBB, 11, 3);
    // This id belongs to no row. The 13 must not replace the 5 already shown as sent.
    window->SetMessageCount(panel->IdCorvaneDDBB + 100, 13, 0);
    EXPECT_EQ(window->Cell(0, Col::ColSent), QStringLiteral("5"));
    EXPECT_EQ(window->Cell(0, Col::ColReceived), QStringLiteral("9"));
    delete window;
}

TEST_F(ActivityToolsTest, NotMoreColumnShowsTheDevicesRefusalNotTheGridsBannedMark)
{
    // Set before Connect, so the refusal meets the very first connection. Row 0 is the refused
    // device and row 1 the banned one.
    fake.setRefuseOnAccept(true); // "No more connections allowed"
    TfmCorvaneVisual* refusing = addPanel(addRow(QStringLiteral("Refusing"), fake.port()), fake.port());
    ASSERT_TRUE(refusing);
    TfmCorvaneVisual* banned = idlePanel(QStringLiteral("Banned"), QStringLiteral("127.0.0.1"), 4500);
    banned->Device->SetBanned(true);
    auto* window = new TfmTransitControl(nullptr, QStringLiteral("Test"), list.get());
    EXPECT_EQ(window->Cell(0, Col::ColNoMore), QString());
    EXPECT_EQ(window->Cell(1, Col::ColNoMore), QString()) << "left out of the grid's status, not refused";
    refusing->Connect();
    EXPECT_TRUE(waitFor([&] { return window->Cell(0, Col::ColNoMore) == QStringLiteral("x"); }));
    // Checked again after row 0 got its mark, to show that a refusal touches only its own row.
    EXPECT_EQ(window->Cell(1, Col::ColNoMore), QString());
    delete window;
}

TEST_F(ActivityToolsTest, PingAllAnswersReachableAndUnreachableWithoutBlocking)
{
    idlePanel(QStringLiteral("Loopback"), QStringLiteral("127.0.0.1"), 4500);
    idlePanel(QStringLiteral("Nowhere"), QStringLiteral("0.0.0.0"), 4501);
    auto* window = new TfmTransitControl(nullptr, QStringLiteral("Test"), list.get());
    window->findChild<QPushButton*>(QStringLiteral("BPing"))->click();
    // Read straight after the click with no event processing between, so the waiting text and the
    // busy state have to be set inside the click handler.
    EXPECT_EQ(window->Cell(0, Col::ColPing), QStringLiteral("Waiting..."));
    EXPECT_TRUE(window->Busy());
    EXPECT_TRUE(window->findChild<QPushButton*>(QStringLiteral("BStop"))->isEnabled());
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("BClose"))->isEnabled());
    // Closing while a ping runs is refused with the message.
    EXPECT_FALSE(window->close());
    // Comparing the whole list also proves that the message came exactly once. The responder
    // answers true, and the window still stays open.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Stop ping process or wait to finalization.")});
    ASSERT_TRUE(waitFor([&] { return !window->Busy(); }, 8000));
    EXPECT_EQ(window->Cell(0, Col::ColPing), QStringLiteral("OK"));
    // An empty cell would make toInt report failure, so this proves that a time was written. Its
    // value is left open because it varies from run to run.
    bool number = false;
    window->Cell(0, Col::ColTime).toInt(&number);
    EXPECT_TRUE(number) << window->Cell(0, Col::ColTime).toStdString();
    EXPECT_EQ(window->Cell(1, Col::ColPing), QStringLiteral("No answer"));
    EXPECT_EQ(window->Cell(1, Col::ColTime), QString());

    // One row alone, by double click.
    window->PingRow(1);
    // The old "No answer" must give way first, otherwise the check after the wait could pass on
    // the text of the previous run.
    EXPECT_EQ(window->Cell(1, Col::ColPing), QStringLiteral("Waiting..."));
    ASSERT_TRUE(waitFor([&] { return !window->Busy(); }, 8000));
    EXPECT_EQ(window->Cell(1, Col::ColPing), QStringLiteral("No answer"));
    EXPECT_EQ(window->Cell(0, Col::ColPing), QStringLiteral("OK")) << "the other rows keep their result";
    EXPECT_TRUE(window->close());
}

TEST_F(ActivityToolsTest, StopLetsTheRunningRowFinishAndSkipsTheRest)
{
    // Replaces the real ping with one that takes 200 ms and returns 0, shown as "OK". The delay
    // keeps row 0 running when the stop call follows the start.
    SetPingFunction([](const QString&) -> quint8 {
        QThread::msleep(200);
        return 0;
    });
    for (int i = 0; i < 3; ++i)
        idlePanel(QStringLiteral("Studio %1").arg(i), QStringLiteral("127.0.0.1"), quint16(4500 + i));
    auto* window = new TfmTransitControl(nullptr, QStringLiteral("Test"), list.get());
    window->BPingClick();
    window->BStopClick();
    // The result is kept and asserted only after the ping function is reset. A failing ASSERT
    // returns from the test at once and would leave the slow replacement in place for later tests.
    const bool finished = waitFor([&] { return !window->Busy(); }, 5000);
    SetPingFunction(nullptr);
    ASSERT_TRUE(finished);
    EXPECT_EQ(window->Cell(0, Col::ColPing), QStringLiteral("OK"));
    // The skipped rows end up empty, not stuck on "Waiting...".
    EXPECT_EQ(window->Cell(1, Col::ColPing), QString());
    EXPECT_EQ(window->Cell(2, Col::ColPing), QString());
    delete window;
}

TEST_F(ActivityToolsTest, ClockWindowAsksEveryFiveSecondsAndSetsTheChosenDevices)
{
    TfmCorvaneVisual* panel = connectedPanel();
    ASSERT_TRUE(panel);
    idlePanel(QStringLiteral("Idle"), QStringLiteral("127.0.0.1"), 4599);
    auto* window = new TfmSyncronizeDateTimeAll(nullptr, QStringLiteral("Test"), list.get());
    EXPECT_EQ(window->DeviceTimer()->interval(), 5000);
    EXPECT_TRUE(window->DeviceTimer()->isActive());
    EXPECT_EQ(window->ComputerTimer()->interval(), 1000);
    EXPECT_TRUE(window->SelectAllBox()->isChecked());
    EXPECT_FALSE(window->RowSelected(0)) << "no row is selected at first";

    int before = ReceivedBodies(fake).size();
    // Calls the timer's handler directly instead of waiting five seconds. Two devices are listed
    // but just one body is expected, since the idle one has no connection.
    window->TimerDevicesTimer();
    ASSERT_TRUE(waitFor([&] { return bodiesAfter(before).size() == 1; }));
    EXPECT_TRUE(bodiesAfter(before).at(0).contains(QLatin1String("list_rtc"))) << bodiesAfter(before).at(0).toStdString();

    // The answer shows in the row.
    corvane::test::InfoOf(panel->Device).DeviceLists.Rtc.Item.Conf.Time = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    // The time was written straight into the device's data, so this call alone has to refresh the
    // row. The text is day first: 2 January 2026 becomes 02/01/2026.
    window->DateTimeReceived(panel->IdCorvaneDDBB);
    EXPECT_EQ(window->List()->topLevelItem(0)->text(2), QStringLiteral("02/01/2026 03:04:05"));

    // The count is taken again so that the clock request above is not mistaken for an update.
    before = ReceivedBodies(fake).size();
    window->BGoClick();
    // Nothing can signal that a message was not sent, so the test gives it a fixed 200 ms to turn
    // up.
    settle(200);
    EXPECT_TRUE(bodiesAfter(before).isEmpty()) << "nothing selected, nothing sent";

    // Locking has to stop the one-second computer timer before a date and time are picked by hand.
    window->LockBox()->click();
    EXPECT_FALSE(window->ComputerTimer()->isActive());
    window->DatePicker()->setDate(QDate(2027, 3, 4));
    window->TimePicker()->setTime(QTime(5, 6, 7));
    window->ListViewCorvaneClick(0);
    EXPECT_TRUE(window->RowSelected(0));
    window->BGoClick();
    ASSERT_TRUE(waitFor([&] { return bodiesAfter(before).size() == 1; }));
    const QString update = bodiesAfter(before).at(0);
    EXPECT_TRUE(update.contains(QLatin1String("id=\"119\""))) << update.toStdString();
    // The year differs from the 2026 put in the device's data above, so finding it shows that the
    // picked date was sent and not the device's own.
    EXPECT_TRUE(update.contains(QLatin1String("2027"))) << update.toStdString();

    // Select all, then none.
    window->SelectAllBox()->click();
    // The box starts checked although no row is selected. The first click therefore unchecks it
    // and clears row 0, and the second checks it and selects the rows, the idle device in row 1
    // included.
    EXPECT_FALSE(window->RowSelected(0));
    window->SelectAllBox()->click();
    EXPECT_TRUE(window->RowSelected(1));
    window->close();
}

TEST_F(ActivityToolsTest, VersionsListAndTheTenthClick)
{
    TfmCorvaneVisual* panel = connectedPanel();
    ASSERT_TRUE(panel);
    auto* window = new TfmEquipmentVersionAll(nullptr, QStringLiteral("Test"), list.get());
    ASSERT_EQ(window->List()->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = window->List()->topLevelItem(0);
    // A reference into the panel's own data, filled by the reference reply. connectedPanel returns
    // only once Cpu is filled, so the Cpu comparison below cannot pass on two empty texts.
    const TInfoVersionInfo& versions = panel->Device->Info().ListInfo.Version.Info;
    EXPECT_EQ(row->text(1), QStringLiteral("Studio A"));
    EXPECT_EQ(row->text(2), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(row->text(3), versions.Cpu);
    EXPECT_EQ(row->text(4), versions.Fpga);
    EXPECT_EQ(row->text(5), versions.Dsp);
    // Nine clicks must leave AllInfo null; the next one creates it.
    for (int i = 0; i < 9; ++i)
        window->FormClick();
    EXPECT_EQ(window->AllInfo(), nullptr);
    window->FormClick();
    EXPECT_NE(window->AllInfo(), nullptr);
    window->close();
}

} // namespace
