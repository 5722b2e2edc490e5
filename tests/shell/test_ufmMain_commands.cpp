// The main window's toolbar and menus on a real start: each command opens its
// window once and its button comes back when it closes; log mode; view mode.
#include "shell/MainWindowFixture.h"

#include "shell/uMainCommands.h"
#include "shell/ui/ufmEquipmentConnection.h"
#include "shell/ui/ufmERRORLog.h"
#include "shell/ui/ufmLogWindows.h"
#include "shell/ui/ufmRegEvents.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidget>
#include "support/WidgetTestHelpers.h"

using namespace corvane::test;

namespace {

class MainWindowCommandsTest : public MainWindowFixture {
protected:
    // Finds a toolbar action by its object name, null if there is none. It goes through main, so
    // it can be used only after start().
    QAction* action(const char* name) { return main->findChild<QAction*>(QString::fromLatin1(name)); }
};

TEST_F(MainWindowCommandsTest, ToolbarCommandsOpenTheirWindowOnceAndComeBackOnClose)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Test"));
    ASSERT_GT(addDevice(QStringLiteral("Test"), QStringLiteral("Studio A"), 1), 0);
    start();
    ASSERT_TRUE(waitLoaded());
    TMainCommands* commands = main->Commands();
    ASSERT_TRUE(commands);

    // The window is a function and not a pointer, because it does not exist until the command runs
    // and is null again after the close. The disabled actions are those that must be off in
    // between.
    struct Command {
        const char* name;
        QAction* trigger;
        std::function<QWidget*()> window;
        std::vector<QAction*> disabled;
    };
    const std::vector<Command> table = {
        // A command stays on while its window is open (run again, it brings it to the front);
        // what may not run beside it is off.
        {"Events", action("BEvents"), [&] { return (QWidget*)commands->EventsViewer(); }, {}},
        {"Activity", action("BActivity"), [&] { return (QWidget*)commands->ActivityWindow(); }, {action("BEquipment")}},
        {"Settings", action("BSettings"), [&] { return (QWidget*)commands->SettingsDialog(); }, {}},
        {"Equipment Version", commands->EquipmentVersion, [&] { return (QWidget*)commands->VersionsWindow(); }, {}},
        {"Synchronize", commands->SynchronizeDateTime, [&] { return (QWidget*)commands->SynchronizeWindow(); },
         {action("BEquipment")}},
        {"About", commands->About, [&] { return (QWidget*)commands->AboutBox(); }, {}},
        {"Colours", commands->CustomizeColor, [&] { return (QWidget*)commands->ColoursDialog(); }, {}},
    };
    // Each row must leave the window as it found it, since the next one expects its own command to
    // be enabled. Activity and Synchronize, for example, both switch off the equipment command and
    // must give it back.
    for (const Command& command : table) {
        SCOPED_TRACE(command.name);
        ASSERT_TRUE(command.trigger);
        ASSERT_TRUE(command.trigger->isEnabled());
        command.trigger->trigger();
        // Holds the first window, both to compare it with what the second trigger gives and to see
        // it deleted after the close.
        QPointer<QWidget> window = command.window();
        ASSERT_TRUE(window);
        for (QAction* disabled : command.disabled)
            EXPECT_FALSE(disabled->isEnabled());
        EXPECT_TRUE(command.trigger->isEnabled());
        command.trigger->trigger();
        EXPECT_EQ(command.window(), window.data());
        window->close();
        // The closed window is only marked for deletion; without this the pointer would still be
        // set and the commands might not be back yet.
        flushDeletes();
        EXPECT_TRUE(window.isNull());
        for (QAction* disabled : command.disabled)
            EXPECT_TRUE(disabled->isEnabled());
    }
    // The events viewer shows what the start stored and follows new entries.
    action("BEvents")->trigger();
    const QString before = commands->EventsViewer()->FooterText();
    // The viewer is already open here, so its footer can change only if it follows the entry as it
    // is stored.
    main->LogComputerEvent(4);
    EXPECT_NE(commands->EventsViewer()->FooterText(), before);
}

TEST_F(MainWindowCommandsTest, TheLoadDocksTheConnectionListAndCloseInstallationEmptiesIt)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Test"));
    ASSERT_GT(addDevice(QStringLiteral("Test"), QStringLiteral("Studio A"), 1), 0);
    start();
    ASSERT_TRUE(waitLoaded());
    TMainCommands* commands = main->Commands();
    ASSERT_TRUE(commands->ConnectionList());
    EXPECT_EQ(commands->ConnectionList()->List()->topLevelItemCount(), 1);
    // The load has already docked the list, so the command that shows it has nothing to do and is
    // off.
    EXPECT_FALSE(action("BConnectionList")->isEnabled());
    // Opened only to show that closing the installation takes this window along, while the docked
    // list stays and just loses its rows.
    commands->OpenActivity();
    ASSERT_TRUE(commands->ActivityWindow());
    action("Close1")->trigger();
    flushDeletes();
    EXPECT_EQ(commands->ActivityWindow(), nullptr);
    EXPECT_EQ(commands->ConnectionList()->List()->topLevelItemCount(), 0);
}

TEST_F(MainWindowCommandsTest, LogModeCreatesItsWindowsAtStartUp)
{
    // The mode has to be in the settings before start(), because the windows are created during
    // start-up.
    prepareFolder("[LOG]\nLogMode=1\n");
    makeInstallation(QStringLiteral("Test"));
    ASSERT_GT(addDevice(QStringLiteral("Test"), QStringLiteral("Studio A"), 1), 0);
    start();
    ASSERT_TRUE(waitLoaded());
    TMainCommands* commands = main->Commands();
    EXPECT_TRUE(commands->LogModeMenu()->menuAction()->isVisible());
    ASSERT_TRUE(commands->ErrorLog());
    EXPECT_EQ(commands->ErrorLog()->parentWidget(), main.get());
    // The window exists from the start but hidden; the command only shows it, already filled with
    // one entry for the installation's device.
    EXPECT_FALSE(commands->DataInWindow()->isVisible());
    commands->LogPortDataIn->trigger();
    EXPECT_TRUE(commands->DataInWindow()->isVisible());
    EXPECT_EQ(commands->DataInWindow()->Tree()->topLevelItemCount(), 1);
}

TEST_F(MainWindowCommandsTest, WithoutLogModeTheMenuStaysHidden)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Test"));
    start();
    ASSERT_TRUE(waitLoaded());
    // The menu's action is its entry in the parent menu, so hiding it hides the whole menu.
    EXPECT_FALSE(main->Commands()->LogModeMenu()->menuAction()->isVisible());
    EXPECT_EQ(main->Commands()->ErrorLog(), nullptr);
}

} // namespace
