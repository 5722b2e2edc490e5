// The windows the main window and a panel open (General, vu-meters, channel
// popups, the tool windows, the books, the call dialog) on the running main
// window, with devices of two families: they stay above it when the user
// clicks on it, opening one that is open brings it back to the front, the
// contact books open on the book they highlight, and the windows that come
// over the main window stand centred over it.
#include "MainWindowFixture.h"
#include "PanelWindowChecks.h"

#include "calls/uCallErrorInfoList.h"
#include "calls/udmCallOnChannel.h"
#include "calls/ui/ufmBooksManagementII.h"
#include "calls/ui/ufmCallOnChannel.h"
#include "device/DeviceObjectFixture.h"
#include "device/ui/ufmVumeterXBase.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "protocol/ui/uWindowKit.h"
#include "shell/uMainCommands.h"
#include "shell/ui/ufmERRORLog.h"
#include "shell/ui/ufmEquipmentVersionAll.h"
#include "shell/ui/ufmGeneralSettings.h"
#include "shell/ui/ufmLogWindows.h"
#include "shell/ui/ufmNetWorkLog.h"
#include "shell/ui/ufmNewCorvane01.h"
#include "shell/ui/ufmRegEvents.h"
#include "shell/ui/ufmSyncronizeDateTimeAll.h"
#include "storage/udmBooks.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace corvane;
using namespace corvane::test;

namespace {

// Checks how secondary windows behave around the running main window: stacking, activation, reuse,
// position and lifetime. Fake devices are stored before the start, and tests proceed once their
// replies have described them. Windows are then opened as a user would, by clicking panel buttons
// or triggering actions, and are held mostly in QPointers so that their destruction shows.
// Stacking and position are compared after a window is exposed, because the window system places
// it asynchronously. A click on the main window comes before the activation checks, so that a
// window found in front was brought there by the command under test.
class PanelChildWindows : public MainWindowFixture {};

// Uses a single device and the three windows of its panel: General, vu-meter and a channel popup.
// Stacking is tested for all three, coming back to the front for the vu-meter and the popup.
TEST_F(PanelChildWindows, StayAboveTheMainWindowAndComeToTheFrontWhenOpenedAgain)
{
    // A local, destroyed when the test body ends and so before the fixture's teardown; that is why
    // the main window is closed inside the test.
    FakeDevice fake;
    const int id = startOnDescribedDevice(fake);
    ASSERT_GT(id, 0);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    auto* panel = qobject_cast<TfmCorvaneBrisalVisual*>(main->VisualList()->GetByDeviceId(id));
    ASSERT_NE(panel, nullptr);
    panel->EnsureForm();
    QAbstractButton* generalButton = PanelButton(*panel, "BGeneral");
    QAbstractButton* vuButton = PanelButton(*panel, "BVu");
    ASSERT_TRUE(generalButton && vuButton);
    // The buttons are not usable at once after the start, and a mouse click on a disabled button
    // does nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return generalButton->isEnabled() && vuButton->isEnabled(); }));

    QTest::mouseClick(generalButton, Qt::LeftButton);
    ASSERT_TRUE(panel->General);
    QTest::mouseClick(vuButton, Qt::LeftButton);
    ASSERT_TRUE(panel->Vumeter);
    panel->ShowChannelInfo(0);
    ASSERT_TRUE(panel->GetChannelInfo(0));
    const QList<QWidget*> children{panel->General.data(), panel->Vumeter.data(), panel->GetChannelInfo(0)};
    // Stacking means nothing for a window that is not on the screen yet, so all of them are
    // awaited before the click.
    for (QWidget* w : children)
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << w->metaObject()->className();

    ClickOnMainWindow(*main);
    for (QWidget* w : children) {
        EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
        EXPECT_TRUE(SitsAbove(w, main.get())) << w->metaObject()->className();
    }

    // Opening again what is open raises and activates it.
    QTest::mouseClick(vuButton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == panel->Vumeter.data(); }, 2000));
    // Takes the activation away from the vu-meter, so the popup has to win it back from the main
    // window.
    ClickOnMainWindow(*main);
    // Remembered before the second request: a popup closed and made anew would turn this null and
    // fail the comparison.
    const QPointer<QWidget> popup = panel->GetChannelInfo(0);
    panel->ShowChannelInfo(0);
    EXPECT_EQ(panel->GetChannelInfo(0), popup.data()) << "still the one popup";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == popup.data(); }, 2000));

    panel->CloseChildForms(true);
    main->CloseWithoutQuestion();
}

// Starts the window on two devices of different families and offers the tests shortcuts to its
// actions, panels, call dialog and books. The ids are valid after startTwoFamilies, which the
// other helpers count on.
class MainChildWindows : public MainWindowFixture {
protected:
    // "Alpha" a Brisal and "Bravo" an Ostrand, both described; the log-mode windows made.
    void startTwoFamilies()
    {
        // The log mode is read from the settings folder, so it has to be written before start();
        // the tests then use the log windows without creating them.
        prepareFolder("[LOG]\nLogMode=1\n");
        makeInstallation(QStringLiteral("Studio"));
        alpha = addDescribedDevice(fa, modelBrisal, QStringLiteral("Alpha"));
        bravo = addDescribedDevice(fb, modelOstrand, QStringLiteral("Bravo"));
        ASSERT_GT(alpha, 0);
        ASSERT_GT(bravo, 0);
        start();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        ASSERT_TRUE(waitLoaded());
        // Being loaded is not enough: the panels' buttons and channel states depend on the replies
        // of both devices.
        ASSERT_TRUE(QTest::qWaitFor([&] { return described(alpha) && described(bravo); }, 30000));
    }
    // Finds the action by its object name among the main window's children; an unknown name gives
    // null, which the callers do not check.
    QAction* action(const char* name) const { return main->findChild<QAction*>(QString::fromLatin1(name)); }
    TMainCommands& commands() const { return *main->Commands(); }
    // Null when the device has no panel or its panel is not of this class. EnsureForm runs here so
    // that callers can look for buttons straight away.
    TfmCorvaneBrisalVisual* panel(int id) const
    {
        auto* p = qobject_cast<TfmCorvaneBrisalVisual*>(main->VisualList()->GetByDeviceId(id));
        if (p)
            p->EnsureForm();
        return p;
    }
    // A null panel is accepted and reported as a missing button. A failed ASSERT_ leaves this
    // helper but not the calling test, which therefore checks the window it expected.
    void clickButton(TfmCorvaneBrisalVisual* p, const char* name)
    {
        QAbstractButton* b = p ? PanelButton(*p, name) : nullptr;
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return b->isEnabled(); }, 5000)) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The call dialog of the device's idle channel, opened by its panel's CALL.
    TfmCallOnChannel* callDialog(int id)
    {
        TCorvane* device = deviceOf(id);
        if (!device)
            return nullptr;
        // Channel 1 is taken without a check when channel 0 is busy; if it is not idle either, the
        // failure shows up as a button that stays disabled or a dialog that is null.
        const int channel = device->GetChannelCallState(0) == callStateOk ? 0 : 1;
        clickButton(panel(id), channel == 0 ? "BCall1" : "BCall2");
        return dynamic_cast<TfmCallOnChannel*>(main->CallDispatcher()->CallDialog());
    }
    // The device's own book, two contacts, and one General contact.
    void storeBooks()
    {
        // Writes through the main window's own database connection, so it must run after the
        // start, and before a book is opened that should show these contacts.
        TdmBooks books(main->ConnectionModule()->DDBBAccess());
        // The first argument names the book by device id, with 0 for the General book. The same
        // object name may appear in Alpha's and in Bravo's book, as obj_contact_1 does.
        books.AddContact(alpha, 0, QStringLiteral("Alpha one"), QStringLiteral("111"), QString(), QString(),
                         QStringLiteral("obj_contact_1"));
        books.AddContact(bravo, 0, QStringLiteral("Bravo one"), QString(), QString(), QStringLiteral("sip:b1@x"),
                         QStringLiteral("obj_contact_1"));
        books.AddContact(bravo, 0, QStringLiteral("Bravo two"), QString(), QString(), QStringLiteral("sip:b2@x"),
                         QStringLiteral("obj_contact_2"));
        books.AddContact(0, 0, QStringLiteral("Everyone"), QString(), QString(), QStringLiteral("sip:g@x"), QString());
    }
    // The names a book shows (the device's own entries too, which its reply brought).
    static QStringList shownNames(TfmBooksManagementII* books)
    {
        QStringList out;
        for (const TContact& c : books->ShownContacts())
            out << c.Name;
        return out;
    }
    // The highlighted node of the device books and of the General book.
    static QString highlighted(TfmBooksManagementII* books)
    {
        // The device books and the General book are two separate trees, each with its own
        // selection. Joining them exposes a double highlight: with both selected the result would
        // be two names with a bar between them, which equals neither "Alpha" nor "Bravo".
        QStringList out;
        for (const char* tree : {"Tv1", "tv2"}) {
            for (QTreeWidgetItem* item : books->findChild<QTreeWidget*>(QString::fromLatin1(tree))->selectedItems())
                out << item->text(0);
        }
        return out.join(QLatin1Char('|'));
    }

    // fa plays Alpha and fb plays Bravo; a notification sent on one of them concerns that device
    // alone.
    FakeDevice fa;
    FakeDevice fb;
    // Stays -1 until the device is stored; the start asserts that the id is above 0, since 0
    // stands for the General book.
    int alpha = -1;
    int bravo = -1;
};

TEST_F(MainChildWindows, StayAboveTheMainWindowAndComeToTheFrontWhenOpenedAgain)
{
    startTwoFamilies();
    struct Opened {
        const char* name;
        QPointer<QWidget> window;
    };
    // The order of the pushes matters: the table of repeated commands further down picks entries
    // by position, 2 for the events viewer, 3 to 5 for clock, versions and stress log, 7 for the
    // books. A window added in between shifts them.
    std::vector<Opened> windows;

    action("BEquipment")->trigger();
    QPointer<TfmNewCorvane01> manager = main->EquipmentManager();
    ASSERT_TRUE(manager);
    // The New dialog belongs to the equipment manager, so it is a window opened from a window and
    // must still stay above the main one.
    QTest::mouseClick(manager->BNew, Qt::LeftButton);
    windows.push_back({"equipment manager", manager.data()});
    windows.push_back({"New", manager->AddDialog.data()});
    action("BEvents")->trigger();
    windows.push_back({"events viewer", commands().EventsViewer()});
    // "Equipment" again, before the clock window (which holds it off) opens.
    ClickOnMainWindow(*main);
    action("BEquipment")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == manager.data(); }, 2000))
        << "the equipment manager did not come to the front";
    EXPECT_EQ(main->EquipmentManager(), manager.data()) << "still the one manager";
    commands().SynchronizeDateTime->trigger();
    windows.push_back({"sync date/time", commands().SynchronizeWindow()});
    commands().EquipmentVersion->trigger();
    windows.push_back({"versions", commands().VersionsWindow()});
    commands().LogStress->trigger();
    windows.push_back({"stress log", commands().StressWindow()});
    commands().LogPortDataIn->trigger();
    windows.push_back({"data-in log", commands().DataInWindow()});
    action("BContacts")->trigger();
    windows.push_back({"books manager", commands().ContactBooks()});

    // Of Bravo's panel: its book; of Alpha's: the call dialog of its idle channel.
    clickButton(panel(bravo), "BCallBook");
    windows.push_back({"device book", panel(bravo)->Contacts.data()});
    TfmCallOnChannel* call = callDialog(alpha);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->Logic().DeviceId(), alpha);
    windows.push_back({"call dialog", call});
    // Bravo reports a failed call: its call-error window.
    fb.send(fb.notification(LineStatusNotification(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CALL_ERROR 486:Busy"))));
    // The error arrives over the link, so its window cannot be there right after the send; the
    // count says when it is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->CallErrors()->Count() == 1; }, 5000));
    windows.push_back({"call error", dynamic_cast<QWidget*>(main->CallErrors()->Popup(0).View)});

    // Also catches an accessor that returned null when its entry was pushed, and names the window
    // concerned.
    for (const Opened& o : windows) {
        ASSERT_TRUE(o.window) << o.name;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(o.window)) << o.name;
    }
    ClickOnMainWindow(*main);
    for (const Opened& o : windows) {
        EXPECT_TRUE(o.window && o.window->isVisible()) << o.name;
        EXPECT_TRUE(SitsAbove(o.window, main.get())) << o.name << " falls behind the main window";
    }

    // The command of a window that is open brings that same window to the front.
    const std::vector<std::pair<QAction*, Opened>> again{
        {action("BEvents"), windows[2]},
        {commands().SynchronizeDateTime, windows[3]}, {commands().EquipmentVersion, windows[4]},
        {commands().LogStress, windows[5]}, {action("BContacts"), windows[7]}};
    // The equipment manager is missing from this table because the clock window, open by now,
    // holds its action off; it had its turn earlier.
    for (const auto& [command, o] : again) {
        ClickOnMainWindow(*main);
        // A command must stay enabled while its window is open, since a disabled action ignores
        // trigger() and could not bring the window forward.
        EXPECT_TRUE(command->isEnabled()) << o.name;
        command->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == o.window.data(); }, 2000))
            << o.name << " did not come to the front";
    }

    main->CloseWithoutQuestion();
    // Destroys the main window, not just closes it. The QPointers must be null afterwards, which
    // covers windows owned by a panel, by the manager and by the command object alike.
    main.reset();
    for (const Opened& o : windows)
        EXPECT_TRUE(o.window.isNull()) << o.name << " outlived the program";
}

// Opens the same book window in three ways: from the toolbar, from Bravo's panel and from Bravo's
// call dialog. In each case the highlighted node, the id of the shown book and the listed contacts
// must agree.
TEST_F(MainChildWindows, ContactBooksOpenOnTheBookTheyHighlight)
{
    startTwoFamilies();
    storeBooks();

    // The main window's books: every device, the first highlighted and shown.
    action("BContacts")->trigger();
    QPointer<TfmBooksManagementII> all = commands().ContactBooks();
    ASSERT_TRUE(all);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(all));
    EXPECT_EQ(highlighted(all), QStringLiteral("Alpha"));
    EXPECT_EQ(all->ShownBook(), alpha);
    // Tested with contains and not by equality, because the device's reply adds entries of its own
    // to the stored ones.
    EXPECT_TRUE(shownNames(all).contains(QStringLiteral("Alpha one")));
    EXPECT_FALSE(shownNames(all).contains(QStringLiteral("Everyone")));
    // The General book still one click away.
    auto* general = all->findChild<QTreeWidget*>(QStringLiteral("tv2"));
    // Item views take mouse events on their viewport, and visualItemRect gives viewport
    // coordinates, so the click lands in the middle of the first item.
    QTest::mouseClick(general->viewport(), Qt::LeftButton, {},
                      general->visualItemRect(general->topLevelItem(0)).center());
    EXPECT_EQ(all->ShownBook(), 0);
    // An exact list is possible here: no device reply adds to the General book, so the one stored
    // contact is all there is.
    EXPECT_EQ(shownNames(all), QStringList{QStringLiteral("Everyone")});
    // Closed before the next book opens, so that the checks that follow concern a window opened
    // afresh from the panel.
    all->close();

    // Bravo's panel: its book.
    clickButton(panel(bravo), "BCallBook");
    QPointer<TfmBooksManagementII> own = qobject_cast<TfmBooksManagementII*>(panel(bravo)->Contacts.data());
    ASSERT_TRUE(own);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(own));
    EXPECT_EQ(highlighted(own), QStringLiteral("Bravo"));
    EXPECT_EQ(own->ShownBook(), bravo);
    EXPECT_TRUE(shownNames(own).contains(QStringLiteral("Bravo two")));
    EXPECT_FALSE(shownNames(own).contains(QStringLiteral("Everyone")));
    own->close();

    // Bravo's call dialog, "Book...": Bravo's book to pick from.
    TfmCallOnChannel* call = callDialog(bravo);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->Logic().DeviceId(), bravo);
    QTest::mouseClick(call->findChild<QToolButton*>(QStringLiteral("BCallBook")), Qt::LeftButton);
    // The picker is reached through the dialog that opened it, not through the command object or
    // the panel.
    auto* picker = qobject_cast<TfmBooksManagementII*>(call->PickerWindow());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
    EXPECT_EQ(highlighted(picker), QStringLiteral("Bravo"));
    EXPECT_EQ(picker->ShownBook(), bravo);
    EXPECT_TRUE(shownNames(picker).contains(QStringLiteral("Bravo two")));
    EXPECT_FALSE(shownNames(picker).contains(QStringLiteral("Alpha one")));
    EXPECT_TRUE(SitsAbove(picker, main.get()));
    main->CloseWithoutQuestion();
}

TEST_F(MainChildWindows, WindowsOpenCentredOverTheMainWindow)
{
    startTwoFamilies();
    // A main window off the screen's corner: the top left is not over it.
    main->showNormal();
    // The larger value wins for width and height separately: a hint of 250 by 400 gives 300 by
    // 400. The window thus never gets a size below its own minimum hint, which the layout could
    // refuse.
    main->setGeometry(QRect(QPoint(160, 120), main->minimumSizeHint().expandedTo(QSize(300, 200))));
    // The window system applies a move later than the call, and the expected positions are worked
    // out from where the main window really stands.
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->pos() != QPoint(0, 0); }, 2000));

    commands().GeneralValues->trigger();
    action("BEvents")->trigger();
    commands().LogSocketList->trigger();
    commands().LogStress->trigger();
    commands().LogDataTree->trigger();
    commands().LogPortDataIn->trigger();
    commands().LogScreen->trigger();
    // Built after all the triggers, as the accessors are read at this moment. The pointers come
    // from QPointers, so a window lost meanwhile fails by name in the loop.
    const std::vector<std::pair<const char*, QPointer<QWidget>>> windows{
        {"general application values", commands().SettingsDialog()},
        {"events viewer", commands().EventsViewer()},
        {"socket list", commands().SocketsWindow()},
        {"stress", commands().StressWindow()},
        {"data tree", commands().DataTreeWindow()},
        {"data in", commands().DataInWindow()},
        {"screen", commands().ScreenWindow()}};
    for (const auto& [name, window] : windows) {
        ASSERT_TRUE(window) << name;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name;
        // The frame counts: frameGeometry includes the title bar and borders, so it is the outer
        // corner that must match the expected point.
        EXPECT_EQ(window->frameGeometry().topLeft(), CentredOver(window, main.get())) << name;
    }
    main->CloseWithoutQuestion();
}

// A call error opens its window over the main window, wherever that stands;
// the error of another device opens its window one step right of and below it.
TEST_F(MainChildWindows, CallErrorWindowsOpenOverTheMainWindow)
{
    startTwoFamilies();
    main->showNormal();
    main->setGeometry(QRect(QPoint(160, 120), main->minimumSizeHint().expandedTo(QSize(300, 200))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->pos() != QPoint(0, 0); }, 2000));

    fb.send(fb.notification(LineStatusNotification(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CALL_ERROR 486:Busy"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->CallErrors()->Count() == 1; }, 5000));
    // The popup is known to the list through its View, which has to be a widget as well; if it is
    // not, the cast gives null and the next assertion stops the test.
    QPointer<QWidget> first = dynamic_cast<QWidget*>(main->CallErrors()->Popup(0).View);
    ASSERT_TRUE(first);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    EXPECT_EQ(first->frameGeometry().topLeft(), CentredOver(first, main.get()));

    // Sent from the other device on purpose: a second device must get a window of its own, which
    // raises the count to 2.
    fa.send(fa.notification(LineStatusNotification(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CALL_ERROR 404:Not Found"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->CallErrors()->Count() == 2; }, 5000));
    QPointer<QWidget> second = dynamic_cast<QWidget*>(main->CallErrors()->Popup(1).View);
    ASSERT_TRUE(second);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
    // The offset is taken from the first window and not from the main one. pos() includes the
    // frame, like frameGeometry above, so both corners are measured in the same way.
    EXPECT_EQ(second->pos(), first->pos() + QPoint(TfmCallErrorInfoList::Step, TfmCallErrorInfoList::Step));
    main->CloseWithoutQuestion();
}

} // namespace
