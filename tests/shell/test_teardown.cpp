// Closing an installation, opening another one and ending the program free
// everything that holds the panel list or the database, never underneath code
// still running on it.
#include "MainWindowFixture.h"

#include "device/ui/ufmAssigName.h"
#include "device/ui/ufmAutoDiscovering.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneVisual01.h"
#include "shell/uMainCommands.h"
#include "shell/uRestartService.h"
#include "shell/ufmListItemsMain.h"
#include "shell/ui/ufmDDBBInconsistence.h"
#include "shell/ui/ufmNetWorkLog.h"
#include "shell/ui/ufmNewCorvane01.h"
#include "shell/ui/ufmProjectsManagement.h"
#include "support/FakeDevice.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTableView>
#include <QTreeWidget>
#include "support/WidgetTestHelpers.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// Must be called before the step that opens the dialog, since a modal exec() keeps its caller
// waiting; the zero timer then fires inside the dialog's own event loop. While no modal widget is
// active it queues itself again, so it polls on each pass until one appears. Action is copied into
// the timer's lambda, but whatever Action captured by reference must still exist when it runs.
void onNextModal(std::function<void(QWidget*)> Action)
{
    QTimer::singleShot(0, qApp, [Action] {
        if (QWidget* modal = QApplication::activeModalWidget())
            Action(modal);
        else
            onNextModal(Action);
    });
}

} // namespace

// Replaces the restart step with a counter, so a test can end the program and read how many
// restarts were asked for without a second process being started.
class Teardown : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The starter captures this fixture, so TearDown has to take it out again. It stays in
        // place until the base TearDown has run, which keeps a restart requested while the window
        // closes on the counter.
        RestartService::SetStarter([this] {
            ++restarts;
            return true;
        });
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        RestartService::SetStarter({});
    }
    // Finds the action by object name below the main window, so start() must have run; an unknown
    // name gives a null pointer, which the callers here do not test for.
    QAction* action(const char* name) { return main->findChild<QAction*>(QString::fromLatin1(name)); }
    int restarts = 0;
};

TEST_F(Teardown, PendingGridStatusIsWrittenBeforeCloseAndTheNextInstallationGetsALiveGrid)
{
    prepareFolder("EquipmentSize=ListVisual\n");
    makeInstallation(QStringLiteral("Studio"));
    makeInstallation(QStringLiteral("Other"), false);
    FakeDevice first, second;
    ASSERT_TRUE(first.listen());
    ASSERT_TRUE(second.listen());
    const int firstId = addDevice("Studio", "First", first.port());
    addDevice("Other", "Second", second.port());
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    // A QPointer turns null when its object is destroyed, which lets the check after Close1 tell a
    // deleted grid from a merely hidden one.
    QPointer<TfmListItemsMain> grid = fmListItemsMain;
    ASSERT_TRUE(grid) << "the list view opens the grid with the installation";

    // The status waits in the grid's data module as a pending write, so closing at once has to
    // store it. Without the check on HasPendingWrites the test could pass because the timer had
    // already written the row.
    grid->SetStatusCells(firstId, 0, QStringLiteral("CALLING 5551234"));
    ASSERT_TRUE(grid->dmListMain()->HasPendingWrites());
    action("Close1")->trigger();
    EXPECT_TRUE(grid.isNull()) << "the grid goes with the installation";
    // The write timer would have fired here, into a closed database.
    QTest::qWait(1300);
    // Read back from the installation's database after closing: the one device row must hold the
    // text that was still pending when Close1 was triggered.
    EXPECT_EQ(column(QStringLiteral("Studio"), QStringLiteral("SELECT CH1StatusStr FROM CORVANELISTITEMS")),
              QStringList({"CALLING 5551234"}));

    TdmADOProjects projects;
    ASSERT_TRUE(projects.OpenProjectsDatabase());
    m.SelectInstallation(projects.GetProjectId(QStringLiteral("Other")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fmListItemsMain.isNull() && m.MainEnabled(); }, 10000));
    TfmListItemsMain* fresh = fmListItemsMain;
    ASSERT_EQ(fresh->dmListMain()->Rows().size(), 1u);
    EXPECT_EQ(fresh->dmListMain()->Rows().front().Description, QStringLiteral("Second"));
    // Live: the other installation's device dropping its link reaches the new grid.
    ASSERT_TRUE(second.waitForAccepted(1));
    // Stopped first, so that an active timer afterwards can only come from the link that drops
    // next. The wait above is needed because there is no link to drop before the fake device has
    // accepted one.
    fresh->TimerIsAnyOFF().stop();
    second.closeConnection();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fresh->TimerIsAnyOFF().isActive(); }, 5000));
    m.CloseWithoutQuestion();
    EXPECT_TRUE(fmListItemsMain.isNull());
}

TEST_F(Teardown, DiscoveryFinishingIntoARepeatedAddressEndsTheProgramAfterItsWindowReturned)
{
    folder.copyProgramData();
    writeIni("[GENERAL]\nAvoidAutoDiscovering=0\nMaxTimeDiscovering=1\nINCOMING_RMT_CONNECT=0\n");
    makeInstallation(QStringLiteral("Site"));
    addDevice(QStringLiteral("Site"), QStringLiteral("One"), 4422, true, 1, QStringLiteral("10.0.0.1"));
    runOn(QStringLiteral("Site"), "INSERT INTO CORVANELIST (IP, Port, Description, IsTCPIPClient) "
                                  "VALUES ('10.0.0.1', 4422, 'Two', 1)");
    closeFile(QStringLiteral("Site"));
    bool repairShown = false;
    // Armed before start(), because the repair window opens while the waits below are running the
    // event loop. A failing ASSERT inside the lambda leaves only the lambda, so repairShown is
    // checked again at the end.
    onNextModal([&](QWidget* w) {
        auto* repair = qobject_cast<TfmDDBBInconsistence*>(w);
        ASSERT_NE(repair, nullptr);
        repairShown = true;
        repair->BClose->click();
    });
    TfmMain& m = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.DiscoveryWindow() != nullptr; }, 5000));
    QPointer<TfmAutoDiscovering> discovery = m.DiscoveryWindow();
    ASSERT_TRUE(waitTerminated());
    flushDeletes();
    EXPECT_TRUE(repairShown);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(discovery.isNull());
    EXPECT_EQ(m.VisualList(), nullptr);
}

TEST_F(Teardown, SelectingAnInstallationWhoseFileIsMissingEndsTheProgramAfterTheClickReturned)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    makeInstallation(QStringLiteral("Gone"), false, false);
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    action("InstallationsManagement1")->trigger();
    QPointer<TfmProjectsManagement> manager = m.InstallationsManager();
    ASSERT_TRUE(manager);
    QTreeWidget* list = manager->ListViewProjects;
    QTreeWidgetItem* gone = nullptr;
    // Column 1 of the list holds the installation name; gone stays null when no row matches.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == QStringLiteral("Gone"))
            gone = list->topLevelItem(i);
    ASSERT_NE(gone, nullptr);
    list->setCurrentItem(gone);
    gone->setSelected(true);
    // mouseClick delivers the press and release directly, so the button's handler has returned by
    // the next line. The program must already count as terminated there, while the manager window
    // is only required to be gone after flushDeletes(), since it may not be destroyed under its
    // own click handler.
    QTest::mouseClick(manager->BSelect, Qt::LeftButton);
    EXPECT_TRUE(m.Terminated());
    EXPECT_TRUE(messages.join('|').contains(QStringLiteral("No file found: Gone")));
    flushDeletes();
    EXPECT_TRUE(manager.isNull());
}

TEST_F(Teardown, DeleteInTheEquipmentManagerActsOnTheDeviceOfARecreatedPanel)
{
    FakeDevice fake;
    // A device added by hand is model 0 until it says what it is.
    const int id = startOnDevice(fake, {}, modelUnknown);
    ASSERT_GT(id, 0);
    TfmMain& m = *main;
    m.findChild<QAction*>(QStringLiteral("BEquipment"))->trigger();
    TfmNewCorvane01* manager = m.EquipmentManager();
    ASSERT_NE(manager, nullptr);

    QPointer<TfmCorvaneVisual> old = m.VisualList()->GetByDeviceId(id);
    ASSERT_TRUE(old);
    // Reports the detected model directly, without a message from the fake device. The panel is
    // then replaced by another under the same device id, so the wait asks for both: the old one
    // destroyed and a new one found by that id.
    old->OnModelDetected(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return old.isNull() && m.VisualList()->GetByDeviceId(id); }, 5000));

    manager->cxGridDBTableView->selectRow(0);
    // The answer is queued before the click because the question comes up, and is answered, during
    // it.
    answers.push_back(true);
    QTest::mouseClick(manager->BDelete, Qt::LeftButton);
    // The lookup by id must fail as soon as the click returns, whereas Count() may reach 0 a
    // little later, hence the wait that follows.
    EXPECT_EQ(m.VisualList()->GetByDeviceId(id), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.VisualList()->Count() == 0; }, 5000));
    m.CloseWithoutQuestion();
    EXPECT_TRUE(column(QStringLiteral("Studio"), QStringLiteral("SELECT Description FROM CORVANELIST")).isEmpty());
}

TEST_F(Teardown, RunningStressItemsStopWithTheInstallation)
{
    FakeDevice fake;
    const int id = startOnDevice(fake, "[LOG]\nLogMode=1\n");
    ASSERT_GT(id, 0);
    TfmMain& m = *main;
    m.Commands()->LogStress->trigger();
    TfmNetWorkLog* stress = m.Commands()->StressWindow();
    ASSERT_NE(stress, nullptr);
    stress->AddStressItem(id, 0, 1, QStringLiteral("sip:1@127.0.0.1"));
    // The double click on row 0 starts the item, which the running timer below confirms; closing
    // the installation therefore meets an item that is at work and not just listed.
    stress->ListView1DblClick(0);
    ASSERT_NE(stress->Item(0), nullptr);
    ASSERT_TRUE(stress->Item(0)->Timer->isActive());
    action("Close1")->trigger();
    EXPECT_EQ(stress->Item(0), nullptr) << "a stress item names its device by an id another installation reuses";
    EXPECT_EQ(stress->List()->topLevelItemCount(), 0);
    m.CloseWithoutQuestion();
}
