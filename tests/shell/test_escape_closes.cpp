// Esc closes a General window, and a dialog it opens, wherever the focus is
// when the window has just opened: each family's window, opened from its panel.
// Every window with a Close or Cancel closes on Esc as that command closes it,
// and a closing child gives the keyboard focus back to the window that opened
// it, so that a second Esc reaches that one.
#include "shell/FamiliesFixture.h"
#include "shell/PanelWindowChecks.h"

#include "calls/uCallErrorInfoList.h"
#include "calls/udmCallOnChannel.h"
#include "calls/ui/ufmBooksManagementII.h"
#include "calls/ui/ufmCallIncomingGeneral.h"
#include "config/uLinkLabel.h"
#include "config/uMiscChildren.h"
#include "config/ufmMiscelaneousSettings.h"
#include "device/ui/ufmAutoDiscovering.h"
#include "device/DeviceObjectFixture.h"
#include "panels/ufmLogon.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "shell/uMainCommands.h"
#include "shell/ui/ufmEquipmentVersionAll.h"
#include "shell/ui/ufmGeneralSettings.h"
#include "shell/ui/ufmNewCorvane01.h"
#include "shell/ui/ufmRegEvents.h"
#include "shell/ui/ufmSyncronizeDateTimeAll.h"
#include "shell/ui/ufmTransitControl.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

// The tests share these helpers on top of the fixture's main window, panels and fake devices.
// Window activation, device notifications and deferred deletion arrive as events, so results are
// polled with qWaitFor, which keeps the event loop running, instead of being read straight after a
// click.
class EscapeCloses : public FamiliesFixture {
protected:
    // Esc pressed where the window's focus is; whether the window went.
    static bool escapeCloses(QWidget* window, QString& focusName)
    {
        // Activation lets the window settle its initial focus. Its result is dropped because
        // keyClick sends the key to the widget it is given, whether or not the platform made the
        // window active.
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window, 2000);
        // focusWidget() is the child that holds or would get the focus within this window, and it
        // is null when no child was ever focused; the key then goes to the window itself.
        QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
        focusName = focus->objectName() + QLatin1Char(' ') + QLatin1String(focus->metaObject()->className());
        // Closing may delete the window and its focus widget, so the name is taken before the key
        // and the window is watched through a QPointer from here on.
        const QPointer<QWidget> target(window);
        QTest::keyClick(focus, Qt::Key_Escape);
        // Hidden and deleted both count as closed. A window that stays open costs the full two
        // seconds and gives false, a result the search window's test relies on.
        return QTest::qWaitFor([&] { return target.isNull() || !target->isVisible(); }, 2000);
    }
    // Esc where the keyboard is: the focus widget, else the active window.
    static void pressEscape()
    {
        // Unlike escapeCloses, this takes the application's real focus and activates nothing, so
        // it shows which window the keyboard returned to. A failed assertion here ends this helper
        // but not the calling test.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key_Escape);
    }
    // A null window never becomes active, so it gives false after the two seconds.
    static bool isActive(const QWidget* window)
    {
        return QTest::qWaitFor([&] { return window && QApplication::activeWindow() == window; }, 2000);
    }

    QAction* action(const char* name) const { return main->findChild<QAction*>(QString::fromLatin1(name)); }
    TMainCommands& commands() const { return *main->Commands(); }
    // The ASSERT macros need a void function and return from this helper alone, so callers go on
    // and must check for the window that the click should have opened.
    void clickPanelButton(int member, const char* name)
    {
        QAbstractButton* b = panel(member) ? PanelButton(*panel(member), name) : nullptr;
        ASSERT_NE(b, nullptr) << name;
        // A click on a disabled button does nothing, so this waits up to five seconds for the
        // button to be enabled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return b->isEnabled(); }, 5000)) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The call dialog of the member's idle channel, opened by its panel's CALL.
    QWidget* callDialog(int member)
    {
        TCorvane* d = device(member);
        if (!d)
            return nullptr;
        // If channel 0 is in callStateOk its own button, BCall1, is used; in any other state
        // BCall2 is clicked without looking at channel 1.
        clickPanelButton(member, d->GetChannelCallState(0) == callStateOk ? "BCall1" : "BCall2");
        // The dispatcher hands out its dialog under another type, so a dynamic_cast finds the
        // widget behind it; the result is null when there is no dialog.
        return dynamic_cast<QWidget*>(main->CallDispatcher()->CallDialog());
    }
    // Runs the pending deleteLater calls at once, so that QPointers to closed windows turn null
    // and later lookups cannot find a window on its way out.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The shown contact book whose parent is Opener.
    static QWidget* bookOver(QWidget* opener)
    {
        // Searching direct children leaves out books owned by other windows, and the visibility
        // check skips one that was closed but is not freed yet.
        for (auto* books : opener->findChildren<TfmBooksManagementII*>(Qt::FindDirectChildrenOnly))
            if (books->isVisible())
                return books;
        return nullptr;
    }
};

TEST_F(EscapeCloses, EveryGeneralWindowAndItsLevelDialogAsSoonAsOpened)
{
    // The order here is the index used below: member i has its model in members[i] and its window
    // behind panel(i).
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
        // The panel's own pointer is copied into a QPointer because the window may be deleted by
        // the Esc at the end of this round.
        const QPointer<QWidget> general = p->General.data();
        ASSERT_FALSE(general.isNull()) << i;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(general)) << i;

        // The Brisal window's Tx level dialog: the focus in its interval's edit.
        if (members[i].Model == modelBrisal) {
            auto* tx = general->findChild<QPushButton*>(QStringLiteral("BAudioTXCH1"));
            ASSERT_NE(tx, nullptr);
            QTest::mouseClick(tx, Qt::LeftButton);
            QPointer<QWidget> level;
            // The dialog is found among the visible top-level windows by class name, which
            // inherits() compares as text, so its type need not be known here.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->inherits("TfmChannelAudioThreshold"))
                    level = w;
            ASSERT_FALSE(level.isNull());
            ASSERT_TRUE(QTest::qWaitForWindowExposed(level));
            auto* interval = level->findChild<QAbstractSpinBox*>(QStringLiteral("EInterval"));
            ASSERT_NE(interval, nullptr);
            level->activateWindow();
            (void)QTest::qWaitForWindowActive(level, 2000);
            // A spin box keeps its text in an inner line edit, and that is where a user's cursor
            // would be. The key must therefore pass up from the line edit through the spin box
            // before the dialog can act on it.
            interval->findChild<QLineEdit*>()->setFocus();
            QTest::keyClick(interval->findChild<QLineEdit*>(), Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] { return level.isNull() || !level->isVisible(); }, 2000))
                << "the level dialog stays open";
            // One Esc may close one level: the General window has to survive the dialog's Esc, as
            // it is the subject of the check below.
            EXPECT_TRUE(general && general->isVisible());
        }

        QString focus;
        EXPECT_TRUE(escapeCloses(general, focus)) << "model " << int(members[i].Model) << ", focus on "
                                                  << focus.toStdString();
    }
    main->CloseWithoutQuestion();
}

// Each window with a Close or Cancel (or only its close box), opened by its own
// command: Esc, wherever its focus is, does what that command does.
TEST_F(EscapeCloses, EveryWindowWithACloseOrCancelAsItsCommandDoes)
{
    startOnFamilies({modelBrisal, modelOstrand});
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    const auto gone = [](const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); };
    // A null result from open stops the whole test. An empty after means that the window going
    // away is all there is to check.
    struct Case {
        const char* name;
        std::function<QWidget*()> open;
        // Besides the window going: what its command leaves behind.
        std::function<bool()> after;
    };
    // The picker case sets this and the loop below closes it. It lives outside the cases because
    // that case's open, its after and the loop all need the same dialog.
    QPointer<QWidget> callWindow;
    // The cases share one main window and run in order, so state carries over: the picker takes a
    // free channel of device 0 before the incoming call arrives there.
    const std::vector<Case> cases = {
        {"General Application Values",
         [&]() -> QWidget* { commands().GeneralValues->trigger(); return commands().SettingsDialog(); }, {}},
        {"events viewer", [&]() -> QWidget* { action("BEvents")->trigger(); return commands().EventsViewer(); }, {}},
        {"equipment versions",
         [&]() -> QWidget* { commands().EquipmentVersion->trigger(); return commands().VersionsWindow(); }, {}},
        {"synchronize date/time",
         [&]() -> QWidget* { commands().SynchronizeDateTime->trigger(); return commands().SynchronizeWindow(); }, {}},
        {"activity", [&]() -> QWidget* { action("BActivity")->trigger(); return commands().ActivityWindow(); }, {}},
        {"books manager", [&]() -> QWidget* { action("BContacts")->trigger(); return commands().ContactBooks(); }, {}},
        {"device book", [&]() -> QWidget* { clickPanelButton(1, "BCallBook"); return panel(1)->Contacts.data(); }, {}},
        {"Book... picker",
         [&]() -> QWidget* {
             callWindow = callDialog(0);
             if (!callWindow)
                 return nullptr;
             QTest::mouseClick(callWindow->findChild<QAbstractButton*>(QStringLiteral("BCallBook")), Qt::LeftButton);
             return bookOver(callWindow);
         },
         [&]() -> bool { return callWindow && callWindow->isVisible(); }},
        {"incoming calls",
         [&]() -> QWidget* {
             // The call is raised as a real device would do it, by a line status notification, so
             // the window appears some time after the send and has to be waited for.
             fake(0).send(fake(0).notification(
                 LineStatusNotification(QStringLiteral("dev_aoip_1_1"), QStringLiteral("INCOMING_CALL 600100"))));
             QTest::qWaitFor([&] { return main->IncomingCallsWindow()->isVisible(); }, 5000);
             return main->IncomingCallsWindow();
         },
         // "close" hides it: the call waits on.
         [&]() -> bool { return main->IncomingCallsWindow() && main->IncomingCallsWindow()->CallCount() == 1; }},
        {"call error",
         [&]() -> QWidget* {
             // The error comes from device 1, so it does not touch the incoming call that the
             // previous case leaves waiting on device 0.
             fake(1).send(fake(1).notification(
                 LineStatusNotification(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CALL_ERROR 486:Busy"))));
             // Popup(0) is read once the list has an entry; if none comes within five seconds,
             // null fails the case.
             if (!QTest::qWaitFor([&] { return main->CallErrors()->Count() == 1; }, 5000))
                 return nullptr;
             return dynamic_cast<QWidget*>(main->CallErrors()->Popup(0).View);
         },
         [&]() -> bool { return main->CallErrors()->Count() == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointer<QWidget> window = c.open();
        ASSERT_FALSE(window.isNull());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QString focus;
        EXPECT_TRUE(escapeCloses(window, focus)) << "focus on " << focus.toStdString();
        // Deletion is forced before the check and before the next case opens its own window.
        flushDeletes();
        EXPECT_TRUE(gone(window));
        // Polled, since the effect of the command may follow the closing of the window.
        if (c.after)
            EXPECT_TRUE(QTest::qWaitFor(c.after, 2000));
        // The picker's Esc must leave the call dialog open, so it is closed here. In the other
        // rounds the pointer is null, either not yet set or cleared once the dialog is freed.
        if (callWindow)
            callWindow->close();
        flushDeletes();
    }
    main->CloseWithoutQuestion();
}

// The search window at the opening of an installation: Esc ends the search as
// its Close does, and the equipment loads.
TEST_F(EscapeCloses, TheSearchWindowEndsItsSearchAsItsCloseDoes)
{
    // An interface that is searched: its broadcast reaches the fake device, which answers.
    TIPValuesList::SetSystemSource([](TIPValuesList& list) {
        list.AddInterfaceText(QStringLiteral("127.0.0.2"), QStringLiteral("255.255.255.0"));
    });
    FakeDevice found;
    // Port 0 lets the system pick a free port. The search is then pointed at that port through
    // discoveryPort, which has to happen before the program starts.
    ASSERT_TRUE(found.bindUdp(0, QHostAddress(QStringLiteral("127.0.0.255"))));
    discoveryPort = found.udpPort();
    folder.copyProgramData();
    // The ini file and the installation must be in the folder before start(), because the search
    // begins as the installation opens.
    writeIni("[GENERAL]\nAvoidAutoDiscovering=0\nMaxTimeDiscovering=10\nINCOMING_RMT_CONNECT=0\n");
    makeInstallation(QStringLiteral("Studio"));
    showOnStart = true;
    TfmMain& m = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.DiscoveryWindow() != nullptr; }, 5000));
    const QPointer<QWidget> discovery = m.DiscoveryWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(discovery));
    // The answer goes back to the address and port the request came from, so a request has to be
    // received first.
    ASSERT_TRUE(found.waitForDatagrams(1));
    const Datagram request = found.datagrams().first();
    found.sendDatagram("id 001EC0000003 port 4422 product CORVANE_BRISAL discovered", request.sender,
                       request.senderPort);
    // While it searches its Cancel is disabled: Esc leaves it too.
    const QPointer<QPushButton> cancel = discovery->findChild<QPushButton*>(QStringLiteral("BClose"));
    ASSERT_FALSE(cancel.isNull());
    ASSERT_FALSE(cancel->isEnabled());
    QString focus;
    // This call waits its full two seconds before it reports that the window stayed. The answer
    // sent above must not enable Cancel before the Esc is pressed.
    EXPECT_FALSE(escapeCloses(discovery, focus)) << "focus on " << focus.toStdString();
    // The same window is tried again once Cancel is enabled, so the two results differ by the
    // state of the search alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel && cancel->isEnabled(); }, 10000)) << "the search ends with its find";
    EXPECT_TRUE(escapeCloses(discovery, focus)) << "focus on " << focus.toStdString();
    EXPECT_TRUE(waitLoaded(5000)) << "the equipment loads once the search ends";
    m.CloseWithoutQuestion();
}

// A child that closes gives the keyboard focus back to the window that opened
// it, so that the next Esc closes that one and not the main window.
TEST_F(EscapeCloses, AClosingChildGivesTheFocusBackToItsOpener)
{
    startOnFamilies({modelBrisal});
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    QString focus;

    // The Web user dialog over the Miscellaneous hub.
    clickPanelButton(0, "BMiscellaneous");
    const QPointer<QWidget> hub = panel(0)->Miscellaneous.data();
    ASSERT_FALSE(hub.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(hub));
    auto* misc = qobject_cast<TfmMiscelaneousSettings*>(hub.data());
    ASSERT_NE(misc, nullptr);
    QTest::mouseClick(misc->Link(misc::TMiscLink::WebUser), Qt::LeftButton);
    const QPointer<QWidget> webUser = misc->Child(misc::TMiscChild::WebUser);
    ASSERT_FALSE(webUser.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(webUser));
    // An ASSERT, because with the child still open the second Esc would reach the child and tell
    // nothing about the hub.
    ASSERT_TRUE(escapeCloses(webUser, focus)) << focus.toStdString();
    EXPECT_TRUE(isActive(hub)) << "the hub has not the focus";
    // Sent to wherever the keyboard really is: had the focus gone to the main window, the hub
    // would stay open and the next two checks would tell the cases apart.
    pressEscape();
    EXPECT_TRUE(QTest::qWaitFor([&] { return hub.isNull() || !hub->isVisible(); }, 2000)) << "the second Esc";
    EXPECT_TRUE(main->isVisible());
    flushDeletes();

    // The "Book..." picker over the call dialog.
    const QPointer<QWidget> call = callDialog(0);
    ASSERT_FALSE(call.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(call));
    // The picker is a child of the call dialog, which is how bookOver finds it.
    QTest::mouseClick(call->findChild<QAbstractButton*>(QStringLiteral("BCallBook")), Qt::LeftButton);
    const QPointer<QWidget> picker = bookOver(call);
    ASSERT_FALSE(picker.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    ASSERT_TRUE(escapeCloses(picker, focus)) << focus.toStdString();
    EXPECT_TRUE(isActive(call)) << "the call dialog has not the focus";
    pressEscape();
    EXPECT_TRUE(QTest::qWaitFor([&] { return call.isNull() || !call->isVisible(); }, 2000)) << "the second Esc";
    flushDeletes();

    // A logon prompt over Equipment's New: the device asks for another code meanwhile.
    action("BEquipment")->trigger();
    const QPointer<TfmNewCorvane01> manager = main->EquipmentManager();
    ASSERT_FALSE(manager.isNull());
    QTest::mouseClick(manager->BNew, Qt::LeftButton);
    const QPointer<QWidget> added = manager->AddDialog.data();
    ASSERT_FALSE(added.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(added));
    added->activateWindow();
    // New has to be active before the prompt appears, or there would be no focus for the prompt to
    // give back.
    ASSERT_TRUE(isActive(added));
    // The device announces that its remote control now needs the password 4321, which brings up
    // the logon prompt without any action in the program.
    fake(0).send(fake(0).notification(QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
        "<config name=\"config_remctrl\"><configuration><password_enabled>yes</password_enabled>"
        "<password>4321</password></configuration></config></changed></message>")));
    QPointer<QWidget> prompt;
    // The prompt has no accessor in use here, so the visible top-level windows are scanned on each
    // poll until a TfmLogon turns up.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfmLogon*>(w) && w->isVisible())
                prompt = w;
        return !prompt.isNull();
    }, 10000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
    // The same code as in the notification, so the prompt is accepted and closes by its button;
    // the return of focus is thus checked for a way out other than Esc.
    QTest::keyClicks(prompt->findChild<QLineEdit*>(QStringLiteral("edPassword")), QStringLiteral("4321"));
    QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("B2")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.isNull() || !prompt->isVisible(); }, 2000));
    EXPECT_TRUE(isActive(added)) << "New has not the focus";
    pressEscape();
    EXPECT_TRUE(QTest::qWaitFor([&] { return added.isNull() || !added->isVisible(); }, 2000)) << "the second Esc";
    // The second Esc ends New and must not travel on to the manager that opened it.
    EXPECT_TRUE(manager && manager->isVisible());

    main->CloseWithoutQuestion();
}

} // namespace
} // namespace corvane::test
