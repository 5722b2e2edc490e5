// Log-mode windows and the connection list on panels of the fake device.
#include "shell/ui/ToolWindowsFixture.h"
#include "support/CorvaneTestAccess.h"
#include "support/TextFit.h"

#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uProgramPaths.h"
#include "shell/ui/uLogDeviceTree.h"
#include "shell/ui/ufmERRORLog.h"
#include "shell/ui/ufmEquipmentConnection.h"
#include "shell/ui/ufmLogWindows.h"
#include "shell/ui/ufmNetWorkLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

using namespace corvane;
using namespace corvane::test;

namespace {

// Adds nothing to the shared fixture and only gives these tests a suite name of their own.
class LogWindowsTest : public ToolWindowsTest {};

QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

TEST(LogModeRules, StressActionByCallState)
{
    // Indexed by call state. 1 places a call, 2 ends one and 0 sends nothing, so state 0 leads to
    // a call, state 3 to a hang-up and state 6 to no request.
    const int expected[] = {1, 0, 2, 2, 2, 2, 0, 0, 1, 0};
    for (int state = 0; state < 10; ++state)
        EXPECT_EQ(logmode::StressAction(state), expected[state]) << state;
}

TEST_F(LogWindowsTest, ErrorLogNamesTheRefusedChange)
{
    TfmCorvaneVisual* panel = idlePanel(QStringLiteral("Studio A"), QStringLiteral("127.0.0.1"), 4500);
    TfmERRORLog window(nullptr);
    // An error without a device is dropped: it adds no row and does not bring up the window. The
    // first error with a device does both.
    window.AddError(nullptr, 109, QStringLiteral("nothing"));
    EXPECT_EQ(window.List()->topLevelItemCount(), 0);
    EXPECT_FALSE(window.isVisible());
    window.AddError(panel->Device, 109, QStringLiteral("first"));
    // A code without a known name, and a text with a password in it, which must not reach the
    // list.
    window.AddError(panel->Device, 999, QStringLiteral("<password>hush</password>"));
    ASSERT_EQ(window.List()->topLevelItemCount(), 2);
    EXPECT_TRUE(window.isVisible());
    // New errors go in at the top. The number in the first column starts at 0, so the second error
    // carries 1.
    const QTreeWidgetItem* newest = window.List()->topLevelItem(0);
    EXPECT_EQ(newest->text(0), QStringLiteral("1"));
    EXPECT_EQ(newest->text(2), QStringLiteral("Unknown"));
    EXPECT_FALSE(newest->text(4).contains(QLatin1String("hush")));
    const QTreeWidgetItem* oldest = window.List()->topLevelItem(1);
    EXPECT_EQ(oldest->text(1), QStringLiteral("109"));
    EXPECT_EQ(oldest->text(2), QStringLiteral("Change channel"));
    EXPECT_EQ(oldest->text(3), QStringLiteral("Studio A -127.0.0.1"));
    // Clearing also sets the numbering back, so the next error would start at 0 again.
    window.B1Click();
    EXPECT_EQ(window.List()->topLevelItemCount(), 0);
    EXPECT_EQ(window.Counter(), 0);
}

TEST_F(LogWindowsTest, DataInShowsOnlyTheSelectedActiveDeviceAndMasksSecrets)
{
    TfmCorvaneVisual* panel = idlePanel(QStringLiteral("Studio A"), QStringLiteral("127.0.0.1"), 4500);
    TfmCorvaneVisual* other = idlePanel(QStringLiteral("Studio B"), QStringLiteral("127.0.0.1"), 4501);
    TfmLogDataIn window(nullptr);
    window.SetPanelList(list.get());
    window.show();
    ASSERT_EQ(window.Tree()->topLevelItemCount(), 2);
    EXPECT_EQ(window.Tree()->topLevelItem(0)->text(0), QStringLiteral("Studio A -Corvane Brisal"));
    // Filling the list selects its first device, so the window has a target before anyone clicks.
    EXPECT_EQ(window.SelectedId(), panel->IdCorvaneDDBB);

    // Until the box is ticked, even data from the selected device is dropped.
    window.DataIn(panel->IdCorvaneDDBB, QStringLiteral("not active"));
    EXPECT_EQ(window.MemoText(), QString());
    window.ActiveBox()->click();
    // Ticking the box opens the raw data tap on the selected device's link alone, so the other
    // devices do not pass on their traffic.
    EXPECT_TRUE(corvane::test::LinkOf(panel->Device)->RawDataTap);
    EXPECT_FALSE(corvane::test::LinkOf(other->Device)->RawDataTap);
    // Handed in directly although the tap of that device is closed, to show that the window itself
    // also checks the id.
    window.DataIn(other->IdCorvaneDDBB, QStringLiteral("other device"));
    // Shown from the start of a message on (the tap may open inside one), and
    // a secret cut between two received pieces stays masked.
    window.DataIn(panel->IdCorvaneDDBB, QStringLiteral("word>tail</password>QWP/1.1 200\r\n\r\n<a>1</a><pass"));
    // The pieces end in "<pass", "word>sec" and "ret</password>", so neither the tag nor the
    // secret is whole in any one of them. Masking each piece by itself would let "sec" through.
    window.DataIn(panel->IdCorvaneDDBB, QStringLiteral("word>sec"));
    window.DataIn(panel->IdCorvaneDDBB, QStringLiteral("ret</password><b>2</b>"));
    EXPECT_TRUE(window.MemoText().startsWith(QStringLiteral("QWP/1.1 200"))) << window.MemoText().toStdString();
    EXPECT_TRUE(window.MemoText().endsWith(QStringLiteral("<a>1</a><password>****</password><b>2</b>")));
    EXPECT_FALSE(window.MemoText().contains(QLatin1String("tail")));
    // Only the content is masked. The tag stays readable, so one can still see that a password was
    // sent.
    EXPECT_TRUE(window.MemoText().contains(QLatin1String("<password>")));
    EXPECT_FALSE(window.MemoText().contains(QLatin1String("sec")));
    EXPECT_FALSE(window.MemoText().contains(QLatin1String("other")));

    window.BNotePadClick();
    const QString notepad = ProgramSubPath(QStringLiteral("log/aux_notepad.txt"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).toLocalFile(), notepad);
    // The file is written from the masked text, so the secret must not turn up there either.
    EXPECT_FALSE(fileText(notepad).contains(QLatin1String("secret")));
    window.B1Click();
    EXPECT_EQ(window.MemoText(), QString());
}

// The device list of each log window shows every name whole beside the memo.
TEST_F(LogWindowsTest, DeviceListsShowEveryNameWhole)
{
    idlePanel(QStringLiteral("Studio A"), QStringLiteral("127.0.0.1"), 4500);
    idlePanel(QStringLiteral("Outside broadcast van seven, rear rack"), QStringLiteral("127.0.0.1"), 4501);
    TfmLogDataIn dataIn(nullptr);
    TfmLogSystemAndErrors dataTree(nullptr);
    TfmSocketsList sockets(nullptr);
    TfmEquipmentScreen screen(nullptr);
    // The four windows share one base class, so a single loop can fill, show and measure each of
    // them.
    const QList<std::pair<const char*, TfmLogDeviceWindow*>> windows = {
        {"Port DataIn", &dataIn}, {"data tree", &dataTree}, {"sockets", &sockets}, {"screen", &screen}};
    for (const auto& [name, window] : windows) {
        window->SetPanelList(list.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << name;
        ASSERT_EQ(window->Tree()->topLevelItemCount(), 2) << name;
        // Delivers the layout and resize events still waiting, so that the final column widths are
        // measured.
        QCoreApplication::sendPostedEvents();
        ExpectColumnsShowTheirTexts(window->Tree(), name);
        window->close();
    }
}

TEST_F(LogWindowsTest, DataTreeShowsTheLastSystemReplyMasked)
{
    TfmCorvaneVisual* panel = idlePanel(QStringLiteral("Studio A"), QStringLiteral("127.0.0.1"), 4500);
    idlePanel(QStringLiteral("Studio B"), QStringLiteral("127.0.0.1"), 4501);
    // Puts the reply straight into the device's stored XML, so no connection is needed. It has to
    // be there before the window is filled, which is when the first device gets selected and
    // shown.
    TCorvaneTestAccess::LastSystemXml(corvane::test::DeviceOf(panel->Device)) = QStringLiteral(
        "<?xml version=\"1.0\"?><message type=\"query-results\"><web_user><user_password>open</user_password>"
        "</web_user></message>");
    TfmLogSystemAndErrors window(nullptr);
    window.SetPanelList(list.get());
    window.show();
    ASSERT_GT(window.DataTree()->topLevelItemCount(), 0);
    EXPECT_EQ(window.DataTree()->topLevelItem(0)->text(0),
              QStringLiteral("Studio A -127.0.0.1 -Corvane Brisal"));
    // The password is the word "open". It has to be masked in the memo and also in the file
    // written for the notepad.
    EXPECT_FALSE(window.MemoText().contains(QLatin1String("open")));
    window.BNotePadClick();
    EXPECT_FALSE(fileText(ProgramSubPath(QStringLiteral("log/aux_notepad.txt"))).contains(QLatin1String("open")));
    // A device without a reply shows nothing.
    window.Tree()->setCurrentItem(window.Tree()->topLevelItem(1));
    EXPECT_EQ(window.DataTree()->topLevelItemCount(), 0);
    EXPECT_EQ(window.MemoText(), QString());
    // In this window the button opens the log folder, while in the data window above it clears the
    // memo.
    window.B1Click();
    EXPECT_EQ(opened.last().toLocalFile(), ProgramSubPath(QStringLiteral("log")));
}

TEST_F(LogWindowsTest, StressItemCallsAndHangsUpOnlyWhileConnected)
{
    TfmCorvaneVisual* panel = connectedPanel();
    ASSERT_TRUE(panel);
    // A panel without a connection, for the stress item that must count its ticks but send
    // nothing.
    TfmCorvaneVisual* idle = idlePanel(QStringLiteral("Idle"), QStringLiteral("127.0.0.1"), 4599);
    TfmNetWorkLog window(nullptr);
    window.SetPanelList(list.get());
    window.AddLogLine(QStringLiteral("Connected  Studio A -127.0.0.1"));
    EXPECT_TRUE(window.Memo()->toPlainText().contains(QStringLiteral("      Connected  Studio A -127.0.0.1")));

    // Through the add dialog: first device, channel 2, interval 10.
    window.BAddClick();
    ASSERT_TRUE(window.AddDialog());
    // The list counts from 0, so index 1 is the second channel, shown as "Channel 2" in the row.
    window.AddDialog()->Channels()->setCurrentIndex(1);
    window.AddDialog()->Destination()->setText(QStringLiteral("sip:far@192.0.2.1"));
    window.AddDialog()->BOkClick();
    window.AddStressItem(idle->IdCorvaneDDBB, 0, 3, QStringLiteral("sip:x@192.0.2.2"));
    ASSERT_EQ(window.List()->topLevelItemCount(), 2);
    const QTreeWidgetItem* row = window.List()->topLevelItem(0);
    EXPECT_EQ(row->text(1), QStringLiteral("Studio A -127.0.0.1"));
    EXPECT_EQ(row->text(2), QStringLiteral("Channel 2"));
    EXPECT_EQ(row->text(4), QStringLiteral("10"));
    // The row shows the interval in seconds and the timer takes milliseconds, so 10 becomes 10000.
    // That is long enough for the test to make the ticks itself.
    EXPECT_EQ(window.Item(0)->Timer->interval(), 10000);

    // A double click toggles the item: this one starts its timer and the one near the end stops
    // it.
    window.ListView1DblClick(0);
    EXPECT_TRUE(window.Item(0)->Timer->isActive());
    EXPECT_TRUE(window.Memo()->toPlainText().contains(QStringLiteral("  0   Started")));

    // Read before the tick, because the tick may change the call state. What is expected below
    // depends on the state the device was in when the tick came.
    const int action = logmode::StressAction(panel->Device->GetChannelCallState(1));
    // Connecting has already sent requests, so only the bodies received after this count belong to
    // the tick.
    int before = ReceivedBodies(fake).size();
    window.StressTick(window.Item(0));
    // The counter goes up on each tick, including one that sends nothing.
    EXPECT_EQ(window.List()->topLevelItem(0)->text(5), QStringLiteral("1"));
    if (action != 0) {
        ASSERT_TRUE(waitFor([&] { return bodiesAfter(before).size() == 1; }));
        const QString call = bodiesAfter(before).at(0);
        EXPECT_TRUE(call.contains(QLatin1String("call"))) << call.toStdString();
        // The destination is checked only when a call is placed. A hang-up has to be a call
        // command too, but need not name it.
        if (action == 1) {
            EXPECT_TRUE(call.contains(QLatin1String("sip:far@192.0.2.1"))) << call.toStdString();
        }
    }
    // The idle device only counts.
    before = ReceivedBodies(fake).size();
    window.StressTick(window.Item(1));
    window.StressTick(window.Item(1));
    // Gives a wrongly sent request time to arrive, since checking at once would prove nothing.
    settle(100);
    EXPECT_EQ(window.List()->topLevelItem(1)->text(5), QStringLiteral("2"));
    EXPECT_TRUE(bodiesAfter(before).isEmpty());

    window.ListView1DblClick(0);
    EXPECT_FALSE(window.Item(0)->Timer->isActive());
    // The delete button works on the current row, so it has to be selected first.
    window.List()->setCurrentItem(window.List()->topLevelItem(0));
    window.BDelClick();
    EXPECT_EQ(window.List()->topLevelItemCount(), 1);
}

TEST_F(LogWindowsTest, SocketsWindowSortsTcpAndUdpAndAsksEveryDevice)
{
    TfmCorvaneVisual* panel = connectedPanel();
    ASSERT_TRUE(panel);
    // A reference to the device's own list, so the socket added further down is what the window
    // finds when it reads again.
    TSocketInfoList& sockets = corvane::test::InfoOf(panel->Device).Sockets;
    // The word in front of the local address decides the list: "tcp" puts this entry in one and
    // "udp" the next in the other.
    sockets.AddSocket(QStringLiteral("1"), QStringLiteral("tcp 10.0.0.1:4422"), QStringLiteral("10.0.0.2:5000"));
    sockets.AddSocket(QStringLiteral("2"), QStringLiteral("udp 10.0.0.1:6633"), QString());
    TfmSocketsList window(nullptr);
    window.SetPanelList(list.get());
    // Counted before the window is shown, because showing it is what sends the request.
    const int before = ReceivedBodies(fake).size();
    window.show();
    EXPECT_EQ(window.Tree()->topLevelItem(0)->text(0), QStringLiteral("Studio A"));
    EXPECT_EQ(window.SelectedLabel(), QStringLiteral("Studio A\n127.0.0.1"));
    EXPECT_EQ(window.TcpList()->topLevelItemCount(), 1);
    EXPECT_EQ(window.UdpList()->topLevelItemCount(), 1);
    ASSERT_TRUE(waitFor([&] { return !bodiesAfter(before).isEmpty(); }));
    EXPECT_TRUE(bodiesAfter(before).at(0).contains(QLatin1String("info_socket")));
    sockets.AddSocket(QStringLiteral("3"), QStringLiteral("tcp 10.0.0.1:80"), QString());
    // Adding to the list does not change the window. It reads the sockets again on this signal,
    // and the TCP list grows from one to two.
    emit panel->Device->socketInfo(panel->Device);
    EXPECT_EQ(window.TcpList()->topLevelItemCount(), 2);
}

TEST_F(LogWindowsTest, ScreenWindowAsksAtOnceThenEveryFourthTick)
{
    TfmCorvaneVisual* panel = connectedPanel();
    ASSERT_TRUE(panel);
    TfmEquipmentScreen window(nullptr);
    window.SetPanelList(list.get());
    window.show();
    EXPECT_TRUE(window.Timer()->isActive());
    // Counts the screen requests among all frames received so far, so the total only grows and a
    // surplus request would make it pass the expected number.
    auto grabs = [&] {
        int n = 0;
        for (const QwpFrame& frame : fake.frames())
            n += frame.firstLine.contains("grab-screen") ? 1 : 0;
        return n;
    };
    // The first tick asks at once and leaves the count at 4. The next three only count down to 1,
    // and the one after them asks again.
    window.Timer1Timer();
    ASSERT_TRUE(waitFor([&] { return grabs() == 1; }));
    EXPECT_EQ(window.CountText(), QStringLiteral("4"));
    for (int i = 0; i < 3; ++i)
        window.Timer1Timer();
    EXPECT_EQ(window.CountText(), QStringLiteral("1"));
    window.Timer1Timer();
    ASSERT_TRUE(waitFor([&] { return grabs() == 2; }));
    // Closing stops the timer and sets the count back to 4, so the window starts afresh when it is
    // shown again.
    window.close();
    EXPECT_FALSE(window.Timer()->isActive());
    EXPECT_EQ(window.CountText(), QStringLiteral("4"));
}

TEST_F(LogWindowsTest, ConnectionListBlinksOnlyWhileADeviceIsDown)
{
    TfmCorvaneVisual* panel = connectedPanel();
    ASSERT_TRUE(panel);
    // SetConnectionState finds its row by this id, so it needs a known value before the window is
    // built.
    corvane::test::DatabaseOf(panel->Device).IdCorvaneDevice = QStringLiteral("MAC-A");
    // Made with new because closing the window deletes it, which the end of the test checks.
    auto* window = new TfmEquipmentConnection(nullptr, list->Count(), list.get());
    ASSERT_EQ(window->List()->topLevelItemCount(), 1);
    // Picture 1 stands for a device that is up, 0 for one that is down, and -1 for none, the dark
    // half of the blink.
    EXPECT_EQ(window->RowImage(0), 1);
    window->SetConnectionState(QStringLiteral("MAC-A"), 2);
    EXPECT_FALSE(window->Blinking());
    // An empty MAC id stands for no device; the found device's id does.
    window->SetConnectionState(QString(), 3);
    EXPECT_EQ(window->RowImage(0), 1);
    // Addresses the row by its database id, which also works for a device whose MAC is not known.
    // State 1 shows it as down and state 2 as up.
    window->SetConnectionStateOfDevice(panel->IdCorvaneDDBB, 1);
    EXPECT_EQ(window->RowImage(0), 0);
    window->SetConnectionStateOfDevice(panel->IdCorvaneDDBB, 2);
    EXPECT_EQ(window->RowImage(0), 1);
    window->SetConnectionState(QStringLiteral("MAC-A"), 3);
    EXPECT_EQ(window->RowImage(0), 0);
    EXPECT_TRUE(window->Blinking());
    // The link is still up, so the blink finds nothing to blink and stops.
    window->TimerIsAnyOFFTimer();
    EXPECT_FALSE(window->Blinking());

    TfmCorvaneVisual* idle = idlePanel(QStringLiteral("Idle"), QStringLiteral("127.0.0.1"), 4599);
    ASSERT_TRUE(idle);
    window->Refresh();
    ASSERT_EQ(window->List()->topLevelItemCount(), 2);
    EXPECT_EQ(window->RowImage(1), 0);
    // Each tick swaps the picture of a row that is down between 0 and -1, while the connected row
    // keeps its 1.
    window->TimerIsAnyOFFTimer();
    EXPECT_EQ(window->RowImage(1), -1);
    EXPECT_EQ(window->RowImage(0), 1) << "only the row that is down blinks";
    window->TimerIsAnyOFFTimer();
    EXPECT_EQ(window->RowImage(1), 0);

    list->BulkRemoving = true;
    // Emptied by hand so that a refill would be noticed: Refresh has to return without adding the
    // two panels while the flag is set.
    window->List()->clear();
    window->Refresh();
    EXPECT_EQ(window->List()->topLevelItemCount(), 0) << "no refresh during a batch deletion";
    list->BulkRemoving = false;

    QPointer<TfmEquipmentConnection> alive(window);
    bool closed = false;
    QObject::connect(window, &TfmEquipmentConnection::closed, [&] { closed = true; });
    window->ICloseClick();
    flushDeletes();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(alive.isNull());
}

// Counts how often the view measures and draws the cells it is set on.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++uses;
        QStyledItemDelegate::paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++uses;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    // Mutable because paint and sizeHint are const. One counter serves both, so a test can demand
    // that the cells were neither measured nor drawn.
    mutable int uses = 0;
};

// The blink of a row that is down changes its state picture only: the
// description beside it is neither measured nor drawn again, however long
// the device stays down.
TEST_F(LogWindowsTest, ConnectionListBlinkLeavesTheDescriptionAlone)
{
    TfmCorvaneVisual* idle = idlePanel(QStringLiteral("Idle"), QStringLiteral("127.0.0.1"), 4599);
    ASSERT_TRUE(idle);
    TfmEquipmentConnection window(nullptr, list->Count(), list.get());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.List()->topLevelItemCount(), 1);
    CountingDelegate counter;
    // Watches the description column only, while the state pictures in column 0 are still drawn by
    // the default delegate.
    window.List()->setItemDelegateForColumn(1, &counter);
    // Setting the delegate causes a layout and a repaint of its own. They have to be over before
    // the count starts.
    QTest::qWait(50);
    counter.uses = 0;
    QTreeWidget* tree = window.List();
    const QPoint stateCell = tree->visualRect(tree->indexFromItem(tree->topLevelItem(0), 0)).center();
    QList<int> shown;
    QList<bool> red;
    int byBlinks = 0;
    for (int i = 0; i < 4; ++i) {
        window.TimerIsAnyOFFTimer();
        QTest::qWait(20);
        shown << window.RowImage(0);
        // Has to be read before the grab below, which draws the descriptions too. The counter is
        // set back after the grab for the same reason.
        byBlinks += counter.uses;
        // The grab draws every cell; what it draws is not the blink's.
        const QImage shot = tree->viewport()->grab().toImage();
        // The grabbed image is in device pixels, so the cell's position is scaled first. At a
        // ratio of 2 the point (10, 8) is found at (20, 16).
        red << (shot.pixelColor(stateCell * shot.devicePixelRatio()) == QColor(200, 0, 0));
        counter.uses = 0;
    }
    // The row starts with the red picture, so the first tick takes it away and every second one
    // brings it back. The colours must follow the same rhythm.
    EXPECT_EQ(shown, (QList<int>{-1, 0, -1, 0}));
    EXPECT_EQ(red, (QList<bool>{false, true, false, true})) << "the state picture still blinks";
    EXPECT_EQ(byBlinks, 0);
    // The view does not own the delegate. The counter is declared after the window and so
    // destroyed before it, which would leave the view with a dangling pointer.
    window.List()->setItemDelegateForColumn(1, nullptr);
}

// Filling the list, a device joining and a state change repaint state
// pictures without measuring the descriptions of the rows above them: a
// refresh of n rows measures each row at most once, not n²/2 times.
TEST_F(LogWindowsTest, ConnectionListRefreshMeasuresNoRowAbove)
{
    // With 40 rows, measuring all rows above each new one would take about 800 calls, far beyond
    // the 40 allowed below.
    constexpr int rows = 40;
    // Every third name has two lines, so the rows differ in height and the view cannot rely on one
    // height for all.
    for (int i = 0; i < rows; ++i)
        ASSERT_TRUE(idlePanel(i % 3 ? QStringLiteral("Desk %1").arg(i) : QStringLiteral("Desk %1\nRack B").arg(i),
                              QStringLiteral("127.0.0.1"), quint16(4600 + i)));
    TfmEquipmentConnection window(nullptr, list->Count(), list.get());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CountingDelegate counter;
    window.List()->setItemDelegateForColumn(1, &counter);
    QTest::qWait(20);

    counter.uses = 0;
    window.Refresh();
    ASSERT_EQ(window.List()->topLevelItemCount(), rows);
    EXPECT_LE(counter.uses, rows) << "the refresh laid out the rows above each row";

    counter.uses = 0;
    // The window adds the row by itself when the panel joins, without a call to Refresh, and may
    // measure each of the 41 rows once at most.
    ASSERT_TRUE(idlePanel(QStringLiteral("Late"), QStringLiteral("127.0.0.1"), 4699));
    ASSERT_EQ(window.List()->topLevelItemCount(), rows + 1);
    EXPECT_LE(counter.uses, rows + 1) << "a device joining laid out the rows above it";

    QTest::qWait(20);
    counter.uses = 0;
    // The panel added last sits in the last row, index 40, where a layout of everything above it
    // would cost the most.
    const int last = list->GetItem(list->Count() - 1)->IdCorvaneDDBB;
    // Up and then down again, so the picture really changes and the row ends with 0. Nothing is
    // waited for, so the count covers the work done within the two calls.
    window.SetConnectionStateOfDevice(last, 2);
    window.SetConnectionStateOfDevice(last, 3);
    EXPECT_EQ(window.RowImage(rows), 0);
    EXPECT_EQ(counter.uses, 0) << "a state change measured descriptions";
    window.List()->setItemDelegateForColumn(1, nullptr);
}

TEST_F(LogWindowsTest, WindowsForgetThePanelListWhenItGoes)
{
    idlePanel(QStringLiteral("Studio A"), QStringLiteral("127.0.0.1"), 4500);
    TfmLogDataIn dataIn(nullptr);
    dataIn.SetPanelList(list.get());
    TfmSocketsList sockets(nullptr);
    sockets.SetPanelList(list.get());
    sockets.show();
    TfmNetWorkLog stress(nullptr);
    stress.SetPanelList(list.get());
    auto* connection = new TfmEquipmentConnection(nullptr, 1, list.get());
    // Destroys the list while four windows still refer to it. Each has to let go of its pointer by
    // itself, as nothing here tells it to.
    list.reset();
    // The global pointer is cleared as well, so that code reaching the panels through it finds no
    // list either.
    CorvaneVisualList = nullptr;
    EXPECT_EQ(dataIn.PanelList(), nullptr);
    EXPECT_EQ(sockets.PanelList(), nullptr);
    EXPECT_EQ(stress.PanelList(), nullptr);
    // From here on the windows run without a list: being shown, receiving data, refreshing and
    // blinking must all cope with that and leave the connection list empty.
    dataIn.show();
    dataIn.DataIn(1, QStringLiteral("x"));
    connection->Refresh();
    connection->TimerIsAnyOFFTimer();
    EXPECT_EQ(connection->List()->topLevelItemCount(), 0);
    delete connection;
}

} // namespace
