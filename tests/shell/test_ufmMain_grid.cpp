// The main window hands the panel list's events to the equipment list grid
// and frees the grid before the panel list; the grid shows the devices' states
// as they are when it opens.
#include "MainWindowFixture.h"

#include "device/DeviceObjectFixture.h"
#include "device/udmDemoCorvane.h"
#include "shell/uMainCommands.h"

#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneBrisalVisualOnListItem.h"
#include "panels/ufmCorvaneVisual01.h"
#include "shell/uListItemsModel.h"
#include "shell/ufmListItemsMain.h"
#include "support/FakeDevice.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QLabel>

using namespace corvane;
using namespace corvane::test;
using namespace corvane::listitems;

class MainGrid : public MainWindowFixture {};

TEST_F(MainGrid, DeviceEventsReachTheGridAndShutDownFreesIt)
{
    FakeDevice fake;
    const int id = startOnDevice(fake);
    ASSERT_GT(id, 0);
    TfmMain& m = *main;
    fmListItemsMain = new TfmListItemsMain(nullptr, m.ConnectionModule(), m.VisualList());
    QPointer<TfmListItemsMain> grid = fmListItemsMain;
    auto cell = [&](int column) { return grid->Proxy()->index(0, column).data(); };
    ASSERT_EQ(grid->Proxy()->rowCount(), 1);

    emit m.VisualList()->Fleet().DeviceById(id)->channelLineStatus(1, QStringLiteral("CALLING 5551234"));
    EXPECT_EQ(cell(ColCh2Status), "CALLING 5551234");

    grid->DockRow(0);
    ASSERT_TRUE(grid->DockedPanel);
    m.VisualList()->OnPanelRemoving(id);
    EXPECT_FALSE(grid->DockedPanel);

    // The device dropping its connection makes the grid check the general status again.
    ASSERT_TRUE(fake.waitForAccepted(1));
    grid->TimerIsAnyOFF().stop();
    fake.closeConnection();
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->TimerIsAnyOFF().isActive(); }, 5000));

    m.CloseWithoutQuestion();
    EXPECT_TRUE(grid.isNull());
    EXPECT_TRUE(fmListItemsMain.isNull());
}

// A start in demonstration mode on the list view: each row shows its device's
// line status as the device's panel shows it, without waiting for a change,
// and keeps it when the user goes to the panels and back to the list.
TEST_F(MainGrid, ADemonstrationStartOnTheListViewShowsTheDevicesStatuses)
{
    RegisterDemoSimulator(); // as the program's main block does
    prepareFolder("DEMOVERSION=1\nEquipmentSize=ListVisual\n");
    makeInstallation(QStringLiteral("Studio"));
    const std::vector<int> ids = {
        addDevice(QStringLiteral("Studio"), QStringLiteral("Lugo"), 4422, true, modelBrisal, QStringLiteral("172.56.21.47")),
        addDevice(QStringLiteral("Studio"), QStringLiteral("Elsewhere"), 4422, true, modelBrisal,
                  QStringLiteral("10.20.30.40"))};
    start();
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return described(ids[0]) && described(ids[1]); }, 10000));
    QPointer<TfmListItemsMain> grid = fmListItemsMain;
    ASSERT_TRUE(grid);
    const auto statusesShown = [&] {
        for (int id : ids) {
            int row = -1;
            for (int r = 0; r < grid->Proxy()->rowCount(); ++r)
                if (grid->Proxy()->index(r, 0).data(RowIdRole).toInt() == id)
                    row = r;
            if (row < 0)
                return false;
            for (int channel = 0; channel < 2; ++channel) {
                QString text;
                deviceOf(id)->GetChannelLineStateText(channel, text);
                EXPECT_EQ(text, QStringLiteral("OK")) << "the simulated device's state";
                const int column = channel == 0 ? ColCh1Status : ColCh2Status;
                if (grid->Proxy()->index(row, column).data().toString() != text)
                    return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(statusesShown, 3000));

    main->Commands()->NormalSize->trigger();
    main->Commands()->ListItems->trigger();
    ASSERT_EQ(fmListItemsMain.data(), grid.data());
    EXPECT_TRUE(statusesShown());
    main->CloseWithoutQuestion();
}

// A line status longer than the grid keeps is cut by one rule whichever way
// it reaches the grid: an incoming call ringing when the grid opens, and one
// that comes while it is open.
TEST_F(MainGrid, LongStatusesAreCutByOneRuleOnEveryPath)
{
    FakeDevice fake;
    const int id = startOnDescribedDevice(fake);
    ASSERT_GT(id, 0);
    const QString ringing = QStringLiteral("INCOMING_CALL sip:a-caller-with-a-rather-long-name@studio.example.com");
    ASSERT_GT(ringing.size(), 50);
    fake.send(fake.notification(LineStatusNotification(QStringLiteral("dev_aoip_1_1"), ringing)));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QString text;
        deviceOf(id)->GetChannelLineStateText(0, text);
        return text == ringing;
    }, 5000));

    main->Commands()->ListItems->trigger();
    QPointer<TfmListItemsMain> grid = fmListItemsMain;
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->Proxy()->rowCount(), 1);
    EXPECT_EQ(grid->Proxy()->index(0, ColCh1Status).data().toString(), ringing.left(50)) << "the grid opening";

    const QString second = QStringLiteral("INCOMING_CALL sip:another-caller-with-a-long-name@studio.example.com");
    fake.send(fake.notification(LineStatusNotification(QStringLiteral("dev_aoip_1_2"), second)));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return grid->Proxy()->index(0, ColCh2Status).data().toString() == second.left(50); }, 5000))
        << "a change while open";
    main->CloseWithoutQuestion();
}
