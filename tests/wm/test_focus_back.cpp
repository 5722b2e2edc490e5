// Under a window manager (openbox): a window or box that closes gives the
// keyboard focus back to the window it was opened from, whatever closes it
// (Esc, Cancel), and a window a command opens is the active one. Offscreen
// every close looks right; only a window manager picks another window.
#include "shell/FamiliesFixture.h"
#include "shell/PanelWindowChecks.h"

#include "calls/udmCallOnChannel.h"
#include "calls/ui/ufmBooksManagementII.h"
#include "calls/ui/ufmCallIncomingGeneral.h"
#include "config/uLinkLabel.h"
#include "config/ufmMiscelaneousSettings.h"
#include "device/DeviceObjectFixture.h"
#include "device/ui/ufmAssigName.h"
#include "device/ui/ufmAutoDiscovering.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "shell/uMainCommands.h"
#include "shell/ui/ufmProjectsManagement.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace corvane::test {
namespace {

QString NameOf(const QWidget* w)
{
    return w ? w->objectName() + QLatin1Char(' ') + QLatin1String(w->metaObject()->className()) : QStringLiteral("none");
}

// Input as a user's, through the X server: a key reaches the window that has
// the keyboard there, and the program's clock moves on as with a real key.
void FakeInput(uint8_t Type, uint8_t Detail, QPoint At = {})
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_test_fake_input(c, Type, Detail, XCB_CURRENT_TIME, root, int16_t(At.x()), int16_t(At.y()), 0);
    xcb_flush(c);
}

// Esc on the X server's keyboard (key code 9 in the server's own map).
void PressEscape(QWidget* = nullptr)
{
    FakeInput(XCB_KEY_PRESS, 9);
    FakeInput(XCB_KEY_RELEASE, 9);
}

void RealClick(QWidget* Widget, QPoint At)
{
    FakeInput(XCB_MOTION_NOTIFY, 0, Widget->mapToGlobal(At));
    FakeInput(XCB_BUTTON_PRESS, 1);
    FakeInput(XCB_BUTTON_RELEASE, 1);
}

// How a case closes its child: Esc where the keyboard is, or a click on one of its buttons.
using TCloser = std::function<void(QWidget* Child)>;

TCloser ClickButton(const char* Name)
{
    return [Name](QWidget* Child) {
        auto* button = Child->findChild<QAbstractButton*>(QString::fromLatin1(Name));
        ASSERT_NE(button, nullptr) << Name;
        RealClick(button, button->rect().center());
    };
}

void ClickBoxCancel(QWidget* Child)
{
    auto* box = qobject_cast<QMessageBox*>(Child);
    ASSERT_NE(box, nullptr) << NameOf(Child).toStdString();
    QAbstractButton* cancel = box->button(QMessageBox::Cancel);
    RealClick(cancel, cancel->rect().center());
}

// The window the X server sends the keys to now (Qt's own idea of the active
// window may lag behind, or never hear of a focus that did not move).
QWidget* KeyboardWindow()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return nullptr;
    xcb_connection_t* c = x11->connection();
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
    free(reply);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->internalWinId() == focus)
            return w;
    return nullptr;
}

class FocusBack : public FamiliesFixture {
protected:
    // The keys go to W, and Qt knows it.
    static bool waitActive(const QPointer<QWidget>& w, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return w && KeyboardWindow() == w && QApplication::activeWindow() == w; }, ms);
    }

    // Returns once the window manager has handled everything asked of it
    // before: a window that never takes the focus is mapped through it (its
    // first paint comes after the manager's earlier focus changes), twice,
    // so that what this program asked in answer to those has come back too.
    static void settleWindowManager()
    {
        for (int round = 0; round < 2; ++round) {
            QWidget probe(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
            probe.setAttribute(Qt::WA_ShowWithoutActivating);
            probe.setGeometry(0, 0, 4, 4);
            probe.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&probe, 10000)) << "the window manager maps no window";
        }
    }

    static std::set<QWidget*> shownWindows()
    {
        std::set<QWidget*> out;
        // Tool tips come and go under the pointer: no window of the user's.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup)
                out.insert(w);
        return out;
    }

    // Opener is active; Open shows a child (it may run a loop of its own until
    // the child closes): the child is active, Close closes it, and then Opener
    // is the active window, so that the next Esc closes Opener, not another.
    void checkFocusBack(const QPointer<QWidget>& opener, const std::function<void()>& open, const TCloser& close,
                        bool escapeOpener = true)
    {
        ASSERT_FALSE(opener.isNull());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(opener, 10000));
        // As a user turns to it: a click on its edge.
        RealClick(opener, QPoint(1, 1));
        if (!waitActive(opener)) {
            ADD_FAILURE() << "the opener is not active to start with";
            return;
        }
        const std::set<QWidget*> before = shownWindows();
        QPointer<QWidget> child;
        bool childActive = false, closed = false, done = false;
        QObject context;
        // Runs in the child's own loop, when it has one.
        QTimer::singleShot(0, &context, [&] {
            (void)QTest::qWaitFor([&] {
                for (QWidget* w : shownWindows())
                    if (!before.count(w))
                        child = w;
                return !child.isNull();
            }, 10000);
            if (child) {
                childActive = waitActive(child);
                close(child);
                closed = QTest::qWaitFor([&] { return child.isNull() || !child->isVisible(); }, 10000);
            }
            done = true;
        });
        open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
        ASSERT_TRUE(closed) << (child ? "the child did not close: " + NameOf(child).toStdString() : "no child opened");
        EXPECT_TRUE(childActive) << "the child opened without the focus";
        settleWindowManager();
        EXPECT_TRUE(waitActive(opener, 5000))
            << "the keys go to " << NameOf(KeyboardWindow()).toStdString() << ", Qt's active window is "
            << NameOf(QApplication::activeWindow()).toStdString();
        if (escapeOpener && QApplication::activeWindow() == opener) {
            PressEscape(opener);
            EXPECT_TRUE(QTest::qWaitFor([&] { return opener.isNull() || !opener->isVisible(); }, 10000))
                << "the next Esc leaves the opener open";
            EXPECT_TRUE(main->isVisible());
        }
        // The next case starts from the main window whatever went wrong here.
        if (escapeOpener && opener && opener->isVisible())
            opener->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void startShown()
    {
        startOnFamilies({modelBrisal});
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get(), 10000));
        // Boxes are answered by the user here, as the program shows them.
        MessageService::SetResponder(nullptr);
    }

    QAction* action(const char* name) const { return main->findChild<QAction*>(QString::fromLatin1(name)); }
    void clickPanelButton(const char* name)
    {
        QAbstractButton* b = panel(0) ? PanelButton(*panel(0), name) : nullptr;
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return b->isEnabled(); }, 10000)) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QWidget* installationsManager()
    {
        if (!main->InstallationsManager())
            action("InstallationsManagement1")->trigger();
        return main->InstallationsManager();
    }
    QWidget* callDialog()
    {
        auto* shown = dynamic_cast<QWidget*>(main->CallDispatcher()->CallDialog());
        if (!shown || !shown->isVisible())
            clickPanelButton(device(0)->GetChannelCallState(0) == callStateOk ? "BCall1" : "BCall2");
        return dynamic_cast<QWidget*>(main->CallDispatcher()->CallDialog());
    }
    TfmMiscelaneousSettings* hub()
    {
        if (!panel(0)->Miscellaneous)
            clickPanelButton("BMiscellaneous");
        return qobject_cast<TfmMiscelaneousSettings*>(panel(0)->Miscellaneous.data());
    }
    // The advanced settings of channel 1, its backup on and an interface chosen, so that "Contacts" picks.
    QWidget* advancedSettings()
    {
        if (!panel(0)->General)
            clickPanelButton("BGeneral");
        QWidget* general = panel(0)->General.data();
        if (!general || !QTest::qWaitForWindowExposed(general, 10000))
            return nullptr;
        QTest::mouseClick(general->findChild<QPushButton*>(QStringLiteral("BCh1Adv")), Qt::LeftButton);
        QWidget* advanced = nullptr;
        (void)QTest::qWaitFor([&] {
            for (QWidget* w : shownWindows())
                if (w->inherits("TfmChannelAdvanced"))
                    advanced = w;
            return advanced != nullptr;
        }, 10000);
        if (!advanced)
            return nullptr;
        auto* contacts = advanced->findChild<QPushButton*>(QStringLiteral("BContact"));
        auto* interfaces = advanced->findChild<QComboBox*>(QStringLiteral("CComboInterfaceDevice"));
        if (!contacts->isEnabled() && interfaces->currentIndex() <= 0 && interfaces->count() > 1)
            interfaces->setCurrentIndex(1);
        if (!contacts->isEnabled())
            QTest::mouseClick(advanced->findChild<QToolButton*>(QStringLiteral("ImgAutomaticBackup")), Qt::LeftButton);
        return contacts->isEnabled() ? advanced : nullptr;
    }
};

// Each child over the window it was opened from, closed by Esc and by its
// Cancel: the focus goes back to that window.
TEST_F(FocusBack, EveryChildGivesTheFocusBackToItsOpener)
{
    startShown();
    struct Case {
        const char* name;
        std::function<QWidget*()> opener;
        std::function<void(QWidget* Opener)> open;
        TCloser close;
        int repeat = 1; // a race shows in some runs only
    };
    const auto click = [](const char* name) {
        return [name](QWidget* opener) {
            QTest::mouseClick(opener->findChild<QAbstractButton*>(QString::fromLatin1(name)), Qt::LeftButton);
        };
    };
    const auto rebootLink = [this](QWidget*) { QTest::mouseClick(hub()->Link(misc::TMiscLink::Reboot), Qt::LeftButton); };
    const std::vector<Case> cases = {
        {"Installations Management, Esc", [this] { return (QWidget*)main.get(); },
         [this](QWidget*) { action("InstallationsManagement1")->trigger(); }, PressEscape},
        {"new installation, Esc", [this] { return installationsManager(); }, click("B3"), PressEscape},
        {"new installation, Cancel", [this] { return installationsManager(); }, click("B3"), ClickButton("B2")},
        {"copy installation, Esc", [this] { return installationsManager(); }, click("BCopy"), PressEscape},
        {"copy installation, Cancel", [this] { return installationsManager(); }, click("BCopy"), ClickButton("B2")},
        {"Reboot equipment question, Esc", [this] { return (QWidget*)hub(); }, rebootLink, PressEscape},
        {"Reboot equipment question, Cancel", [this] { return (QWidget*)hub(); }, rebootLink, ClickBoxCancel},
        {"call dialog's Book...", [this] { return callDialog(); }, click("BCallBook"), PressEscape, 4},
        {"advanced settings' Contacts", [this] { return advancedSettings(); }, click("BContact"), PressEscape, 4},
        {"Change Installation Name", [this] { return (QWidget*)main.get(); },
         [this](QWidget*) { main->Commands()->ChangeInstallationName->trigger(); }, ClickButton("BCancel")},
    };
    for (const Case& c : cases) {
        for (int run = 0; run < c.repeat; ++run) {
            SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run + 1));
            const QPointer<QWidget> opener = c.opener();
            checkFocusBack(opener, [&] { c.open(opener); }, c.close, opener != main.get());
            if (HasFatalFailure())
                return;
        }
    }
    main->CloseWithoutQuestion();
}

// The incoming-calls window, closed and opened again by its toolbar button, is
// the active window; closed, it gives the focus back to the main window.
TEST_F(FocusBack, TheIncomingCallsWindowReopenedByItsButtonIsActive)
{
    startShown();
    fake(0).send(fake(0).notification(
        LineStatusNotification(QStringLiteral("dev_aoip_1_1"), QStringLiteral("INCOMING_CALL 600100"))));
    const QPointer<QWidget> incoming = main->IncomingCallsWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return incoming && incoming->isVisible(); }, 10000));
    QTest::mouseClick(incoming->findChild<QPushButton*>(QStringLiteral("BCancel")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !incoming->isVisible(); }, 10000));
    QAction* button = action("BIncomingCalls");
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 10000)) << "a call waits";
    checkFocusBack(main.get(), [&] { button->trigger(); }, ClickButton("BCancel"), false);
    main->CloseWithoutQuestion();
}

// The search window's "Add selected equipment ?" answered with Esc and with
// Cancel: the search window has the focus again.
TEST_F(FocusBack, TheSearchWindowsQuestionGivesTheFocusBack)
{
    TIPValuesList::SetSystemSource([](TIPValuesList& list) {
        list.AddInterfaceText(QStringLiteral("127.0.0.2"), QStringLiteral("255.255.255.0"));
    });
    FakeDevice found;
    ASSERT_TRUE(found.bindUdp(0, QHostAddress(QStringLiteral("127.0.0.255"))));
    discoveryPort = found.udpPort();
    folder.copyProgramData();
    writeIni("[GENERAL]\nAvoidAutoDiscovering=0\nMaxTimeDiscovering=5\nINCOMING_RMT_CONNECT=0\n");
    makeInstallation(QStringLiteral("Studio"));
    showOnStart = true;
    TfmMain& m = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.DiscoveryWindow() != nullptr; }, 10000));
    const QPointer<QWidget> discovery = m.DiscoveryWindow();
    ASSERT_TRUE(found.waitForDatagrams(1));
    const Datagram request = found.datagrams().first();
    found.sendDatagram("id 001EC0000003 port 4422 product CORVANE_BRISAL discovered", request.sender,
                       request.senderPort);
    auto* include = discovery->findChild<QPushButton*>(QStringLiteral("BInclude"));
    auto* view = discovery->findChild<QTableView*>(QStringLiteral("ListViewCorvane"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isEnabled() && view->model()->rowCount() == 1; }, 20000));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    ASSERT_TRUE(include->isEnabled());
    MessageService::SetResponder(nullptr);
    for (const TCloser& close : {TCloser(PressEscape), TCloser(ClickBoxCancel)}) {
        checkFocusBack(discovery, [&] { QTest::mouseClick(include, Qt::LeftButton); }, close, false);
        ASSERT_TRUE(discovery && discovery->isVisible()) << "the question's Cancel leaves the window";
    }
    m.CloseWithoutQuestion();
}

} // namespace
} // namespace corvane::test
