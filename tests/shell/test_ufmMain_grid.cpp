// The main window hands the panel list's events to the equipment list grid
// and frees the grid before the panel list.
#include "MainWindowFixture.h"

#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneBrisalVisualOnListItem.h"
#include "panels/ufmCorvaneVisual01.h"
#include "shell/uListItemsModel.h"
#include "shell/ufmListItemsMain.h"
#include "support/FakeDevice.h"

#include <QAbstractItemModel>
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
