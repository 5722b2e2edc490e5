/*
 * Drives the administration side of the main window on a real start: the repair of devices that
 * share an address and port, and the equipment and installations windows. The fixture writes the
 * folder, the installation and its device rows before start(), because the load works from them. A
 * counter stands in for the restart, so a restart is seen as a number and no second program runs.
 * Closed windows go by deferred delete, which the tests flush by hand before they look at the
 * pointers.
 */
#include "shell/MainWindowFixture.h"
#include "shell/uRestartService.h"
#include "shell/ufmMain.h"
#include "shell/ui/ufmDDBBInconsistence.h"
#include "shell/ui/ufmNewCorvane01.h"
#include "shell/ui/ufmProjectsManagement.h"

#include "shell/ui/uRowsTableModel.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include "support/WidgetTestHelpers.h"

using namespace corvane;
using namespace corvane::test;


class MainWindowAdmin : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The lambda captures this, so it must not stay registered after the test object is gone;
        // TearDown() replaces it.
        RestartService::SetStarter([this] {
            ++restarts;
            return true;
        });
    }
    void TearDown() override
    {
        // The base goes first, so that whatever its teardown sets off still meets the counter;
        // only then is the starter emptied.
        MainWindowFixture::TearDown();
        RestartService::SetStarter({});
    }
    // Two rows of one address and port; the load opens the repair, where the test
    // deletes one twin, sets the toggle and closes.
    void repairOnStart(bool restart)
    {
        prepareFolder();
        makeInstallation(QStringLiteral("Site"));
        addDevice(QStringLiteral("Site"), QStringLiteral("One"), 4422, true, 1, QStringLiteral("10.0.0.1"));
        runOn(QStringLiteral("Site"), "INSERT INTO CORVANELIST (IP, Port, Description, IsTCPIPClient) "
                                      "VALUES ('10.0.0.1', 4422, 'Two', 1)");
        closeFile(QStringLiteral("Site"));
        QStringList marked;
        // Registered before start(), since the load itself opens the repair as a modal window. The
        // locals taken by reference are still alive then, because the wait for the end is in this
        // same function.
        onNextModal([&, restart](QWidget* w) {
            auto* repair = qobject_cast<TfmDDBBInconsistence*>(w);
            ASSERT_NE(repair, nullptr);
            // The marks are read before the deletion changes the rows. Both twins must be marked,
            // not only the later one.
            for (int i = 0; i < repair->ListView1->topLevelItemCount(); ++i)
                if (repair->IsMarked(i))
                    marked << repair->ListView1->topLevelItem(i)->text(1);
            // Row 1 is Two, so One is the row that must be left in the table at the end.
            repair->ListView1->setCurrentItem(repair->ListView1->topLevelItem(1));
            repair->BDeleteClick();
            // The toggle starts switched on, so only the run without a restart has to click it.
            if (!restart)
                repair->ImgTICKClick();
            repair->BClose->click();
        });
        start();
        ASSERT_TRUE(waitTerminated());
        EXPECT_EQ(marked, QStringList({"One", "Two"}));
        EXPECT_EQ(restarts, restart ? 1 : 0);
        EXPECT_FALSE(messages.contains(QStringLiteral("Do you want to exit?")));
        EXPECT_EQ(column(QStringLiteral("Site"), QStringLiteral("SELECT Description FROM CORVANELIST")),
                  QStringList({"One"}));
    }
    int restarts = 0;
};

TEST_F(MainWindowAdmin, RepairOfRepeatedAddressesRestartsWhenItsToggleIsOn) { repairOnStart(true); }

TEST_F(MainWindowAdmin, RepairOfRepeatedAddressesOnlyEndsWhenItsToggleIsOff) { repairOnStart(false); }

TEST_F(MainWindowAdmin, EquipmentAndInstallationsCommandsOpenOneWindowEach)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Site"));
    addDevice(QStringLiteral("Site"), QStringLiteral("One"), 4422, true, 1, QStringLiteral("10.0.0.1"));
    start();
    ASSERT_TRUE(waitLoaded());
    QAction* equipment = main->findChild<QAction*>(QStringLiteral("BEquipment"));
    QAction* activity = main->findChild<QAction*>(QStringLiteral("BActivity"));
    QAction* installations = main->findChild<QAction*>(QStringLiteral("InstallationsManagement1"));
    ASSERT_TRUE(equipment && activity && installations);
    equipment->trigger();
    ASSERT_NE(main->EquipmentManager(), nullptr);
    EXPECT_TRUE(equipment->isEnabled()) << "run again, it brings the open manager to the front";
    EXPECT_FALSE(activity->isEnabled());
    EXPECT_EQ(main->EquipmentManager()->MemCorvaneList->rowCount(), 1);
    main->EquipmentManager()->close();
    // close() leaves the deletion posted. Sending it here carries it out at once, so the pointer
    // can be checked without a turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->EquipmentManager(), nullptr);
    EXPECT_TRUE(equipment->isEnabled());

    installations->trigger();
    ASSERT_NE(main->InstallationsManager(), nullptr);
    EXPECT_EQ(main->InstallationsManager()->parentWidget(), main.get()) << "owned by the main window: it stays above it";
    // Unlike the equipment command, this one is off while its window is open.
    EXPECT_FALSE(installations->isEnabled());
    EXPECT_EQ(main->InstallationsManager()->ListViewProjects->topLevelItemCount(), 1);
    main->InstallationsManager()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(installations->isEnabled());

    // Closing the installation takes the equipment manager with it.
    equipment->trigger();
    ASSERT_NE(main->EquipmentManager(), nullptr);
    main->Close1Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->EquipmentManager(), nullptr);
}


