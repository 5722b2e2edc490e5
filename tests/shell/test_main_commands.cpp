// The main window's commands: each window opens once, its opener comes back
// when it closes, the view modes, the log-mode menu and the relays.
#include "shell/ui/ToolWindowsFixture.h"

#include "calls/ui/ufmBooksManagementII.h"
#include "shell/uMainCommands.h"
#include "shell/ui/ufmAbout.h"
#include "shell/ui/ufmColorEquipment.h"
#include "shell/ui/ufmEquipmentConnection.h"
#include "shell/ui/ufmEquipmentVersionAll.h"
#include "shell/ui/ufmERRORLog.h"
#include "shell/ui/ufmGeneralSettings.h"
#include "shell/ui/ufmLogWindows.h"
#include "shell/ui/ufmNetWorkLog.h"
#include "shell/ui/ufmRegEvents.h"
#include "shell/ui/ufmSyncronizeDateTimeAll.h"
#include "shell/ui/ufmTransitControl.h"
#include "storage/udmDataSettings.h"
#include "storage/udmRegEvents.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace corvane;
using namespace corvane::test;

namespace {

// Drives TMainCommands through its QActions and reads the results back from the windows it hands
// out. The fixture puts three bare widgets and seven toolbar actions in a plain QMainWindow and
// passes them on, with a Context whose callbacks reach the fixture's own module, panel list and
// counters. The tests trigger an action, look up its window through an accessor, and check
// visibility, enabled states and the stored view settings. Device traffic is played by emitting
// signals on a panel's device. When an installation ends, InstallationClosing has to run before
// the panel list is destroyed.
class MainCommandsTest : public ToolWindowsTest {
protected:
    // The toolbar and the context must be complete before TMainCommands is built from them in the
    // last step. The base fixture goes first, as the callbacks read what it provides.
    void SetUp() override
    {
        ToolWindowsTest::SetUp();
        main = std::make_unique<QMainWindow>();
        auto* central = new QWidget(main.get());
        main->setCentralWidget(central);
        // The three widgets are siblings, so hiding one leaves the visibility of the others alone;
        // the view-mode test relies on that.
        body = new QWidget(central);
        dock = new QWidget(central);
        container = new QWidget(central);
        // Loops over the addresses of the toolbar's pointers, because the pointers themselves are
        // being filled. The actions belong to the main window and are freed with it.
        for (QAction** action : {&toolbar.Equipment, &toolbar.Events, &toolbar.Activity, &toolbar.ConnectionList,
                                 &toolbar.Contacts, &toolbar.Tools, &toolbar.Settings})
            *action = new QAction(main.get());
        TMainCommands::Context context;
        context.Main = main.get();
        context.InstallationName = [] { return QStringLiteral("Test"); };
        context.Connection = [this] { return module.get(); };
        context.Projects = [] { return nullptr; };
        // Evaluated at each call, not once: after a test resets list, this returns null.
        context.Panels = [this] { return list.get(); };
        context.PanelBody = body;
        context.PanelLeftMain = dock;
        context.PanelBodyContainer = container;
        // The grid is a plain widget owned by its parent; the counter lets a test tell a reused
        // grid from one made twice.
        context.CreateGrid = [this](QWidget* parent) {
            ++gridsMade;
            return new QWidget(parent);
        };
        context.SettingsClosed = [this] { ++settingsClosed; };
        commands = std::make_unique<TMainCommands>(context, toolbar);
    }
    // Undoes SetUp in reverse: the command object goes while the main window, its actions and the
    // panel list it was given still exist.
    void TearDown() override
    {
        commands.reset();
        main.reset();
        ToolWindowsTest::TearDown();
    }

    std::unique_ptr<QMainWindow> main;
    // Owned by main through Qt's parent chain, so these pointers dangle once main is reset.
    QWidget* body = nullptr;
    QWidget* dock = nullptr;
    QWidget* container = nullptr;
    TMainCommands::Toolbar toolbar;
    std::unique_ptr<TMainCommands> commands;
    int gridsMade = 0;
    int settingsClosed = 0;
};

TEST_F(MainCommandsTest, EachCommandOpensOneWindowAndItsOpenerComesBackWhenItCloses)
{
    idlePanel(QStringLiteral("Studio A"), QStringLiteral("127.0.0.1"), 4500);
    struct Command {
        const char* name;
        QAction* trigger;
        // A function and not a stored pointer, because the accessor's answer changes: the window
        // while it is open, null after it has closed.
        std::function<QWidget*()> window;
        std::vector<QAction*> disabled;
    };
    // The accessors return different window classes, and the cast gives all the lambdas one return
    // type. With a class that is merely forward-declared, such a cast would compile as a plain
    // reinterpretation, so the headers of these windows must stay included.
    const std::vector<Command> table = {
        // A command stays on while its window is open (run again, it brings it to the front);
        // what may not run beside it is off.
        {"events", toolbar.Events, [&] { return (QWidget*)commands->EventsViewer(); }, {}},
        {"activity", toolbar.Activity, [&] { return (QWidget*)commands->ActivityWindow(); }, {toolbar.Equipment}},
        {"settings button", toolbar.Settings, [&] { return (QWidget*)commands->SettingsDialog(); }, {}},
        {"general values", commands->GeneralValues, [&] { return (QWidget*)commands->SettingsDialog(); }, {}},
        {"colours", commands->CustomizeColor, [&] { return (QWidget*)commands->ColoursDialog(); }, {}},
        {"about", commands->About, [&] { return (QWidget*)commands->AboutBox(); }, {}},
        {"synchronize", commands->SynchronizeDateTime, [&] { return (QWidget*)commands->SynchronizeWindow(); },
         {toolbar.Equipment}},
        {"versions", commands->EquipmentVersion, [&] { return (QWidget*)commands->VersionsWindow(); }, {}},
        {"contacts", toolbar.Contacts, [&] { return (QWidget*)commands->ContactBooks(); }, {}},
    };
    for (const Command& command : table) {
        SCOPED_TRACE(command.name);
        command.trigger->trigger();
        // QPointer turns null when its object is destroyed, which is how the loop later tells a
        // freed window from a hidden one.
        QPointer<QWidget> first = command.window();
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->isVisible());
        for (QAction* action : command.disabled)
            EXPECT_FALSE(action->isEnabled());
        EXPECT_TRUE(command.trigger->isEnabled());
        command.trigger->trigger();
        EXPECT_EQ(command.window(), first.data()) << "opened once";
        EXPECT_TRUE(first->close());
        // A window deleted with deleteLater still exists right after close(), so the null checks
        // have to follow the flush.
        flushDeletes();
        EXPECT_TRUE(first.isNull()) << "freed when closed";
        EXPECT_EQ(command.window(), nullptr);
        for (QAction* action : command.disabled)
            EXPECT_TRUE(action->isEnabled());
    }
    // Two rows of the table, the settings button and general values, open the settings dialog and
    // close it once each: 1 + 1 = 2. Triggering the command again on an open dialog must not count
    // as a closing.
    EXPECT_EQ(settingsClosed, 2);
}

TEST_F(MainCommandsTest, OpenersOfLaterWindowsRunOnlyWhenFilled)
{
    // No opener is assigned yet, so these triggers must simply do nothing. There is no expectation
    // here: a crash or an exception is what would fail the test.
    for (QAction* action : {toolbar.Tools, commands->SipAccounts, commands->ChangeInstallationName,
                            commands->LoadEquipmentList, commands->SaveEquipmentList})
        action->trigger();
    int profiles = 0;
    commands->OpenProfiles = [&] { ++profiles; };
    toolbar.Tools->trigger();
    EXPECT_EQ(profiles, 1) << "the Tools button runs the profiles command";
    // The small size has an action that stays hidden; the next test reaches that size through
    // SetScreenView(1) instead.
    EXPECT_FALSE(commands->SmallSize->isVisible());
}

TEST_F(MainCommandsTest, ApplyViewModeForTheThreeModes)
{
    // A child of a hidden window never reports isVisible(), so without this the visibility checks
    // below would fail whatever ApplyViewMode did.
    main->show();
    TfmCorvaneVisual* panel = idlePanel(QStringLiteral("Studio A"), QStringLiteral("127.0.0.1"), 4500);
    // Panel view with the connection list docked.
    SetEquipmentSize(0);
    // ApplyViewMode takes no arguments: it works from stored settings, the size (0 normal, 1
    // small, 3 list) and this docking flag, so both are set before the call.
    SetVisualEquipmentsConnetionList(true);
    commands->ApplyViewMode();
    EXPECT_TRUE(body->isVisible());
    EXPECT_TRUE(dock->isVisible());
    EXPECT_FALSE(toolbar.ConnectionList->isEnabled());
    ASSERT_TRUE(commands->ConnectionList());
    EXPECT_EQ(commands->ConnectionList()->parentWidget(), dock);
    EXPECT_EQ(commands->ConnectionList()->List()->topLevelItemCount(), 1);

    // Closing the list turns the dock off until "Connection list" is pressed.
    commands->ConnectionList()->ICloseClick();
    flushDeletes();
    // Closing the list also clears the stored flag; left set, it would ask the next ApplyViewMode
    // to dock the list again.
    EXPECT_FALSE(GetVisualEquipmentsConnetionList());
    EXPECT_FALSE(dock->isVisible());
    EXPECT_TRUE(toolbar.ConnectionList->isEnabled());
    toolbar.ConnectionList->trigger();
    EXPECT_TRUE(GetVisualEquipmentsConnetionList());
    EXPECT_TRUE(dock->isVisible());

    // Small panels.
    commands->SetScreenView(1);
    EXPECT_EQ(GetEquipmentSize(), 1);
    EXPECT_TRUE(panel->Small);
    EXPECT_TRUE(body->isVisible());

    // List view.
    commands->ListItems->trigger();
    EXPECT_EQ(GetEquipmentSize(), 3);
    EXPECT_FALSE(body->isVisible());
    EXPECT_FALSE(dock->isVisible());
    // The button is off here as well, though now because list view shows no dock at all.
    EXPECT_FALSE(toolbar.ConnectionList->isEnabled());
    ASSERT_TRUE(commands->Grid());
    EXPECT_TRUE(commands->Grid()->isVisible());
    // Applying the mode that is already active must reuse the grid, so the counter stays at 1.
    commands->ApplyViewMode();
    EXPECT_EQ(gridsMade, 1);

    // Closing the grid returns to the first panel's size.
    commands->ChildFormClosed(commands->Grid());
    EXPECT_EQ(GetEquipmentSize(), 1);
    EXPECT_TRUE(body->isVisible());

    commands->NormalSize->trigger();
    EXPECT_EQ(GetEquipmentSize(), 0);
    EXPECT_FALSE(panel->Small);
}

TEST_F(MainCommandsTest, LogModeWindowsTakeTheCurrentPanelListAndHearItsFleet)
{
    TfmCorvaneVisual* panel = idlePanel(QStringLiteral("Studio A"), QStringLiteral("127.0.0.1"), 4500);
    EXPECT_FALSE(commands->LogModeMenu()->menuAction()->isVisible());
    // Until this call the log-mode menu is hidden. It makes the windows without showing them; each
    // is shown by its own action.
    commands->CreateLogWindows(main.get());
    EXPECT_TRUE(commands->LogModeMenu()->menuAction()->isVisible());
    EXPECT_FALSE(commands->DataInWindow()->isVisible());
    commands->LogPortDataIn->trigger();
    ASSERT_TRUE(commands->DataInWindow()->isVisible());
    EXPECT_EQ(commands->DataInWindow()->PanelList(), list.get());
    EXPECT_EQ(commands->DataInWindow()->Tree()->topLevelItemCount(), 1);

    // The device's own signals reach the windows through the fleet, and nothing else does.
    commands->AttachFleet(&list->Fleet());
    commands->LogStress->trigger();
    emit panel->Device->connected(0, QString());
    EXPECT_TRUE(commands->StressWindow()->Memo()->toPlainText().contains(QStringLiteral("Connected  Studio A -127.0.0.1")));

    // No command opens the error log here: the rejected update has to bring it up by itself and
    // count as one entry.
    emit panel->Device->updateRejected(109, QStringLiteral("refused"));
    EXPECT_TRUE(commands->ErrorLog()->isVisible());
    EXPECT_EQ(commands->ErrorLog()->Counter(), 1);

    // The installation goes: nothing keeps its list.
    commands->InstallationClosing();
    list.reset();
    // This global is separate from the fixture's list and is cleared by hand, so that a reader of
    // it finds no installation.
    CorvaneVisualList = nullptr;
    EXPECT_EQ(commands->DataInWindow()->PanelList(), nullptr);
    commands->LogSocketList->trigger();
    EXPECT_EQ(commands->SocketsWindow()->Tree()->topLevelItemCount(), 0);
}

TEST_F(MainCommandsTest, ToolWindowsHearTheFleetAndCloseWithTheInstallation)
{
    TfmCorvaneVisual* panel = idlePanel(QStringLiteral("Studio A"), QStringLiteral("127.0.0.1"), 4500);
    commands->OpenActivity();
    // The flag picks the column: false puts 42 under sent, true puts 7 under received.
    emit panel->Device->activity(42, -1, false);
    emit panel->Device->activity(7, -1, true);
    EXPECT_EQ(commands->ActivityWindow()->Cell(0, TfmTransitControl::ColSent), QStringLiteral("42"));
    EXPECT_EQ(commands->ActivityWindow()->Cell(0, TfmTransitControl::ColReceived), QStringLiteral("7"));
    commands->OpenEvents();
    // EventStoring and EventStored bracket the write to the database; after the second the open
    // viewer must count the new row, so its footer goes to 1.
    commands->EventStoring();
    TRegEvent entry;
    entry.DateTimeEvent = QDateTime::currentDateTime();
    entry.Equipment = QStringLiteral("Studio A");
    entry.EventText = QStringLiteral("Connected");
    TdmRegEvents::AddEvent(1, db(), entry);
    commands->EventStored();
    EXPECT_EQ(commands->EventsViewer()->FooterText(), QStringLiteral("Total events: 1"));
    commands->OpenSynchronize();
    EXPECT_FALSE(toolbar.Equipment->isEnabled());

    commands->InstallationClosing();
    flushDeletes();
    EXPECT_EQ(commands->ActivityWindow(), nullptr);
    EXPECT_EQ(commands->SynchronizeWindow(), nullptr);
    EXPECT_EQ(commands->EventsViewer(), nullptr);
    // The activity and the synchronize windows both hold Equipment off, so it is back on only if
    // the closing releases both holds.
    EXPECT_TRUE(toolbar.Equipment->isEnabled());
    EXPECT_TRUE(toolbar.Activity->isEnabled());
    EXPECT_TRUE(toolbar.Events->isEnabled());
}

} // namespace
