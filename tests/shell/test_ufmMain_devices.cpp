// The main window with devices: the panels of an installation, their connects
// behind the progress window, the events they register and the closing.
#include "MainWindowFixture.h"

#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneVisual01.h"
#include "shell/uEventsListModel.h"
#include "shell/uMessageEvents.h"
#include "shell/uMainCommands.h"
#include "shell/ufmListItemsMain.h"
#include "shell/ui/ufmEquipmentConnection.h"
#include "shell/ui/ufmNewCorvane01.h"
#include "shell/ufmProgressControl.h"
#include "support/FakeDevice.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>

using namespace corvane;
using namespace corvane::test;

namespace {
// Reads one column of the events. The model keeps the newest entry in row 0, so the rows are
// walked from the last to the first: rows Connected, Connecting..., App started come back as App
// started, Connecting..., Connected. Two calls for different columns give lists whose equal
// indexes belong to the same event, as long as nothing is inserted between them.
QStringList rowsOf(const TEventsListModel& m, int column)
{
    QStringList out;
    for (int r = m.rowCount() - 1; r >= 0; --r) // oldest first
        out << m.index(r, column).data().toString();
    return out;
}
} // namespace

class MainDevices : public MainWindowFixture {};

TEST_F(MainDevices, DeviceTheComputerCallsConnectsAndRemoteRowsAreDropped)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    FakeDevice fake;
    ASSERT_TRUE(fake.listen());
    ASSERT_GT(addDevice("Studio", "Local", fake.port()), 0);
    // The false marks a device that called in by itself instead of being called by the computer.
    // The open deletes such a row, so only Local gets a panel.
    ASSERT_GT(addDevice("Studio", "Came in", 4422, false, 1, "10.9.9.9"), 0);

    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    ASSERT_NE(m.VisualList(), nullptr);
    // The global pointer must name the window's own list while an installation is open, and be
    // null again after the close.
    EXPECT_EQ(CorvaneVisualList, m.VisualList());
    EXPECT_EQ(m.VisualList()->Count(), 1) << "the row of a device that called in is deleted at the open";
    EXPECT_EQ(m.findChild<QLabel*>("LTotalCorvane")->text(), QStringLiteral("Total AudioCodec = 1"));
    // The system query shows that the program talks over the link and has not merely opened it.
    // Keep-alives are left out, since they prove nothing here.
    ASSERT_TRUE(fake.waitFor([&] {
        for (const QwpFrame& f : fake.framesExceptKeepAlives())
            if (f.body.contains("<name>system</name>"))
                return true;
        return false;
    }));
    // Each step waits for its event before the next one acts; closing the link earlier could cut
    // in before Connected was registered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowsOf(*m.EventsModel(), TEventsListModel::ColEvent).contains("Connected"); }));
    fake.closeConnection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowsOf(*m.EventsModel(), TEventsListModel::ColEvent).contains("Disconnected"); }));
    const QStringList events = rowsOf(*m.EventsModel(), TEventsListModel::ColEvent);
    // Only the first four rows are compared, so entries that follow them do not matter.
    EXPECT_EQ(events.mid(0, 4), (QStringList{"App started", "Connecting...", "Connected", "Disconnected"}));
    // Starts at 1 because the first row, App started, is of no device.
    EXPECT_EQ(rowsOf(*m.EventsModel(), TEventsListModel::ColDesc).mid(1, 3), (QStringList{"Local", "Local", "Local"}));

    m.close();
    EXPECT_EQ(CorvaneVisualList, nullptr);
    // The stored ids are read after the close, which adds the last one, 3. The first four stand in
    // the same order as the four texts compared above.
    const QStringList ids = storedEventIds("Studio");
    EXPECT_EQ(ids.mid(0, 4), (QStringList{"2", "12", "0", "1"}));
    EXPECT_EQ(ids.last(), QStringLiteral("3"));
    // The row of the device that called in is gone from the table as well, not just from the
    // panels.
    EXPECT_EQ(column("Studio", "SELECT Description FROM CORVANELIST"), QStringList{"Local"});
}

TEST_F(MainDevices, ConnectionEventsOfDevicesWithoutMacFindTheirOwnPanel)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    FakeDevice a, b;
    ASSERT_TRUE(a.listen());
    ASSERT_TRUE(b.listen());
    addDevice("Studio", "A", a.port());
    addDevice("Studio", "B", b.port());
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    // Pairs the two columns by index and sorts the names, because either device may connect first.
    auto connectedOf = [&] {
        QStringList who;
        const QStringList events = rowsOf(*m.EventsModel(), TEventsListModel::ColEvent);
        const QStringList desc = rowsOf(*m.EventsModel(), TEventsListModel::ColDesc);
        for (int i = 0; i < events.size(); ++i)
            if (events[i] == QLatin1String("Connected"))
                who << desc[i];
        who.sort();
        return who;
    };
    // The wait ends at two events and the names decide afterwards: both events landing on one
    // panel would give A, A and fail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectedOf().size() == 2; }));
    EXPECT_EQ(connectedOf(), (QStringList{"A", "B"}));
    m.CloseWithoutQuestion();
}

// Cancel, or Esc as Cancel, in the progress window.
class MainDevicesCancel : public MainDevices, public ::testing::WithParamInterface<bool> {};

TEST_P(MainDevicesCancel, CancelInTheProgressWindowLeavesTheRestUnconnected)
{
    const bool byEscape = GetParam();
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    // Nothing listens on those ports: only the connect attempts matter.
    quint16 port = 1;
    for (const char* d : {"A", "B", "C", "D"})
        addDevice("Studio", d, port++);
    TfmMain& m = start();
    bool sawWindow = false;
    // Runs inside the insertion of each event, so the click or key arrives in the middle of the
    // connects, while the load is still going on.
    QObject::connect(m.EventsModel(), &QAbstractItemModel::rowsInserted, [&] {
        const QStringList events = rowsOf(*m.EventsModel(), TEventsListModel::ColEvent);
        TfmProgressControl* progress = m.ProgressWindow();
        // The second Connecting... is that of B, so C and D are still to come. Once cancelled, the
        // last condition keeps the handler from acting again.
        if (events.count("Connecting...") == 2 && progress && !progress->Cancelled()) {
            sawWindow = progress->isVisible();
            // The key goes to the child that has the focus, as a real key press would, and to the
            // window itself only if none has it.
            if (byEscape)
                QTest::keyClick(progress->focusWidget() ? progress->focusWidget() : progress, Qt::Key_Escape);
            else
                QTest::mouseClick(progress->findChild<QPushButton*>("BCancel"), Qt::LeftButton);
        }
    });
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(sawWindow);
    EXPECT_EQ(m.ProgressWindow(), nullptr) << "freed after the connects";
    EXPECT_EQ(rowsOf(*m.EventsModel(), TEventsListModel::ColEvent).count("Connecting..."), 2);
    EXPECT_EQ(rowsOf(*m.EventsModel(), TEventsListModel::ColDesc).mid(1, 2), (QStringList{"A", "B"}));
    // Cancel stops the connects but takes no panel away: all four devices stay listed, two of them
    // never dialled.
    EXPECT_EQ(m.VisualList()->Count(), 4);
    m.CloseWithoutQuestion();
}

// The second lambda names the two runs, so a failure shows Escape or CancelButton instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Progress, MainDevicesCancel, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Escape" : "CancelButton");
                         });

TEST_F(MainDevices, EveryPanelIsShownEnabledInTheAreaAfterTheLoadEvenAfterCancel)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    quint16 port = 1;
    for (const char* d : {"A", "B", "C"})
        addDevice("Studio", d, port++);
    TfmMain& m = start();
    // Cancels at the first event that comes while the progress window is up. Later events find it
    // cancelled or gone and return, so the button is clicked once.
    QObject::connect(m.EventsModel(), &QAbstractItemModel::rowsInserted, [&] {
        if (!m.ProgressWindow() || m.ProgressWindow()->Cancelled())
            return;
        QTest::mouseClick(m.ProgressWindow()->findChild<QPushButton*>("BCancel"), Qt::LeftButton);
    });
    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(m.VisualList()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        // isHidden() asks about the panel itself, while isVisible() would also depend on the main
        // window being shown. The last check wants the area's minimum size to have grown enough to
        // hold every panel, so that none is laid out beyond it.
        QWidget* panel = m.VisualList()->GetItem(i)->MainPanel;
        EXPECT_EQ(panel->parentWidget(), m.PanelArea()) << i;
        EXPECT_FALSE(panel->isHidden()) << i;
        EXPECT_TRUE(panel->isEnabled()) << i;
        EXPECT_TRUE(QRect(QPoint(0, 0), m.PanelArea()->minimumSize()).contains(panel->geometry())) << i;
    }
    m.CloseWithoutQuestion();
}

TEST_F(MainDevices, EmptyInstallationShowsNoProgressAndEnablesTheButtons)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    TfmMain& m = start();
    bool progressSeen = false;
    // Looked at when the load reports its end. After waitLoaded() the window could already have
    // been freed, and its absence would prove nothing.
    QObject::connect(&m, &TfmMain::EquipmentLoaded, [&] { progressSeen = m.ProgressWindow() != nullptr; });
    ASSERT_TRUE(waitLoaded());
    EXPECT_FALSE(progressSeen);
    EXPECT_EQ(m.findChild<QLabel*>("LTotalCorvane")->text(), QStringLiteral("Total AudioCodec = 0"));
    for (const char* b : {"BEquipment", "BEvents", "BActivity", "BContacts"})
        EXPECT_TRUE(m.findChild<QAction*>(b)->isEnabled()) << b;
    m.CloseWithoutQuestion();
}

TEST_F(MainDevices, CloseInstallationFreesThePanelsAndTheirLinks)
{
    FakeDevice fake;
    ASSERT_GT(startOnDevice(fake), 0);
    TfmMain& m = *main;
    // The link must have been accepted before the installation is closed; otherwise there would be
    // no connection whose end the fake could see.
    ASSERT_TRUE(fake.waitForAccepted(1));
    m.findChild<QAction*>("Close1")->trigger();
    EXPECT_EQ(m.VisualList(), nullptr);
    EXPECT_EQ(CorvaneVisualList, nullptr);
    EXPECT_TRUE(fake.waitForClosed(1));
    m.CloseWithoutQuestion();
    EXPECT_TRUE(m.Terminated());
}

namespace {
// A "system" (or, with queryId 2, a list_info) reply naming only the product and the equipment id.
QByteArray SystemReplyWithId(const QByteArray& equipmentId, const QByteArray& queryId = "1")
{
    // The product is the same in every reply, so fakes that use it differ in their equipment id
    // alone, or in nothing if that is the same too.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<message type=\"query-results\">"
           "<results id=\"" + queryId + "\" status=\"ok\"><list name=\"list_info\" items=\"2\"><items>"
           "<info name=\"info_product\"><information><name>CORVANE_BRISAL</name></information></info>"
           "<info name=\"info_equipment\"><information><equipment_id>"
           + equipmentId + "</equipment_id></information></info></items></list></results></message>";
}

// Names the devices that have an event of this text, sorted so that the order of arrival does not
// matter. Repeats are kept: a device with two such events is listed twice, which lets exact
// comparisons catch a surplus one.
QStringList DescriptionsOfEvent(const TEventsListModel& m, const QString& event)
{
    QStringList who;
    const QStringList events = rowsOf(m, TEventsListModel::ColEvent);
    const QStringList desc = rowsOf(m, TEventsListModel::ColDesc);
    for (int i = 0; i < events.size(); ++i)
        if (events[i] == event)
            who << desc[i];
    who.sort();
    return who;
}
} // namespace

TEST_F(MainDevices, DeviceAddedThroughTheEquipmentManagerIsRecordedListedAndInTheGrid)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    FakeDevice first, added;
    ASSERT_TRUE(first.listen());
    ASSERT_TRUE(added.listen());
    // A device added by address is of no known model until it says who it is; only then is
    // its connection an event (the identifying one is its panel's own).
    added.addReply("<name>list_info</name>", added.reply(SystemReplyWithId("001EC0100042", "2")));
    addDevice("Studio", "First", first.port());
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    m.Commands()->ShowConnectionList();
    TfmEquipmentConnection* connections = m.Commands()->ConnectionList();
    ASSERT_NE(connections, nullptr);
    // Built by hand on the window's own connection module and panel list, so that it must follow
    // the device added below without being loaded again.
    fmListItemsMain = new TfmListItemsMain(nullptr, m.ConnectionModule(), m.VisualList());
    QPointer<TfmListItemsMain> grid = fmListItemsMain;
    ASSERT_EQ(grid->Proxy()->rowCount(), 1);

    m.OpenEquipmentManager();
    ASSERT_NE(m.EquipmentManager(), nullptr);
    QTest::mouseClick(m.EquipmentManager()->BNew, Qt::LeftButton);
    // The click returns with the dialog open, so its fields can be filled from here.
    TfmNewCorvane* add = m.EquipmentManager()->AddDialog;
    ASSERT_NE(add, nullptr);
    add->EDesc->setText(QStringLiteral("Added"));
    add->EIP->setText(QStringLiteral("127.0.0.1"));
    add->EPort->setText(QString::number(added.port()));
    QTest::mouseClick(add->BAdd, Qt::LeftButton);
    // The panel is there as soon as the click returns. The Connected event comes only after the
    // device has identified itself, hence the wait that follows.
    ASSERT_EQ(m.VisualList()->Count(), 2);

    ASSERT_TRUE(QTest::qWaitFor([&] { return DescriptionsOfEvent(*m.EventsModel(), "Connected").contains("Added"); }));
    EXPECT_EQ(grid->Proxy()->rowCount(), 2);
    ASSERT_EQ(connections->List()->topLevelItemCount(), 2);
    EXPECT_EQ(connections->List()->topLevelItem(1)->text(1), QStringLiteral("Added"));
    // Image 1 goes with a connected device; after the link is closed below, the row must show any
    // other.
    EXPECT_EQ(connections->RowImage(1), 1);
    EXPECT_EQ(m.findChild<QLabel*>("LTotalCorvane")->text(), QStringLiteral("Total AudioCodec = 2"));

    added.closeConnection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return DescriptionsOfEvent(*m.EventsModel(), "Disconnected").contains("Added"); }));
    EXPECT_NE(connections->RowImage(1), 1);
    m.CloseWithoutQuestion();
}

TEST_F(MainDevices, TwoDevicesReportingOneEquipmentIdEachGetTheirOwnEvents)
{
    // Every demonstration device of one family reports the same id.
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    FakeDevice a, b;
    for (FakeDevice* fake : {&a, &b}) {
        ASSERT_TRUE(fake->listen());
        // Both fakes answer with the same equipment id, so a search by that id alone would find
        // one panel for the events of both.
        fake->addReply("system</name>", fake->reply(SystemReplyWithId("001EC0100001")));
    }
    addDevice("Studio", "A", a.port());
    addDevice("Studio", "B", b.port());
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    // Compares the whole sorted list, so two events on A, or one on A alone, do not end the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return DescriptionsOfEvent(*m.EventsModel(), "Configuration Received") == QStringList{"A", "B"};
    }));
    a.closeConnection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !DescriptionsOfEvent(*m.EventsModel(), "Disconnected").isEmpty(); }));
    // Gives a wrong second event time to appear; without the pause the exact check could pass
    // before it came.
    QTest::qWait(50);
    EXPECT_EQ(DescriptionsOfEvent(*m.EventsModel(), "Disconnected"), QStringList{"A"});
    b.closeConnection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return DescriptionsOfEvent(*m.EventsModel(), "Disconnected").size() == 2; }));
    EXPECT_EQ(DescriptionsOfEvent(*m.EventsModel(), "Disconnected"), (QStringList{"A", "B"}));
    m.CloseWithoutQuestion();
}

TEST_F(MainDevices, ConnectionListFollowsLoadsInstallationSwitchesAndRenames)
{
    FakeDevice fake;
    const int id = startOnDevice(fake);
    ASSERT_GT(id, 0);
    TfmMain& m = *main;
    // The list is docked before the devices connect, and stays through an installation switch.
    m.Commands()->ShowConnectionList();
    // Asks for the list anew on each use instead of keeping a pointer over the installation
    // switch.
    auto connections = [&] { return m.Commands()->ConnectionList(); };
    ASSERT_NE(connections(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return connections()->RowImage(0) == 1; }));

    // Only the rows go with the installation; the list itself stays and is filled again by the
    // next load.
    m.findChild<QAction*>("Close1")->trigger();
    EXPECT_EQ(connections()->List()->topLevelItemCount(), 0);
    m.SelectInstallation(m.ProjectsModule()->LastOpenIdProject);
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return connections() && connections()->List()->topLevelItemCount() == 1; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return connections()->RowImage(0) == 1; }));
    EXPECT_EQ(connections()->List()->topLevelItem(0)->text(1), QStringLiteral("Local"));

    // The id still finds the panel after the reopening, because it is the id of the stored row.
    // The new text is checked without a wait, so the list has to follow the rename at once.
    m.VisualList()->GetByDeviceId(id)->Device->SetDescription(QStringLiteral("Renamed"));
    EXPECT_EQ(connections()->List()->topLevelItem(0)->text(1), QStringLiteral("Renamed"));
    m.CloseWithoutQuestion();
}

// One message naming a line's change thousands of times adds one entry for
// the line, not thousands.
TEST_F(MainDevices, OneMessageOfThousandsOfChangesOfALineAddsOneEntry)
{
    FakeDevice fake;
    const int id = startOnDescribedDevice(fake);
    ASSERT_GT(id, 0);
    TfmMain& m = *main;
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>";
    // 20000 CALLING states and one CONNECTED, all for the same line in a single message, so only
    // the final state is worth an entry.
    for (int i = 0; i < 20000; ++i)
        body += "<line name=\"dev_aoip_1_1\"><status>CALLING " + QByteArray::number(i) + "</status></line>";
    body += "<line name=\"dev_aoip_1_1\"><status>CONNECTED last</status></line></changed></message>";
    fake.send(fake.notification(body));
    // Allows up to 20 seconds, as the message is very large. Taking the last row needs no check
    // for an empty list, since the start has already stored events.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rowsOf(*m.EventsModel(), TEventsListModel::ColEvent).last().endsWith("CONNECTED last"); }, 20000));
    // Surplus entries would come in during this pause and be counted below.
    QTest::qWait(300);
    // Counted by the line's texts: the start's own entries may still be coming in.
    const QStringList events = rowsOf(*m.EventsModel(), TEventsListModel::ColEvent);
    // Both texts are counted, so the sum of 1 means the CONNECTED entry alone, with no CALLING one
    // before it.
    EXPECT_EQ(events.filter(QStringLiteral("CONNECTED last")).size() + events.filter(QStringLiteral("CALLING")).size(), 1)
        << events.join('|').toStdString();
}

// However many entries one message could make, it makes its share and one
// more that counts the rest; events of no message are always recorded.
TEST(MessageEvents, EachMessageRecordsItsShareAndCountsTheRest)
{
    using TAdmit = TMessageEvents::TAdmit;
    // The share is 2 entries for each pair of device and message.
    TMessageEvents gate(2);
    // Message 0 stands for no message: five events in a row are recorded although the share is 2.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(gate.Admit(7, 0), TAdmit::Record);
    // The four calls give Record, Record, CountFirst, Count. The third is the first one over the
    // share and asks for the single entry that counts the rest; the fourth only raises the number.
    EXPECT_EQ(gate.Admit(7, 1), TAdmit::Record);
    EXPECT_EQ(gate.Admit(7, 1), TAdmit::Record);
    EXPECT_EQ(gate.Admit(7, 1), TAdmit::CountFirst);
    EXPECT_EQ(gate.Admit(7, 1), TAdmit::Count);
    // Another device and the next message have shares of their own, also before the count is taken.
    EXPECT_EQ(gate.Admit(8, 1), TAdmit::Record);
    EXPECT_EQ(gate.Admit(7, 2), TAdmit::Record);
    EXPECT_EQ(gate.Admit(7, 2), TAdmit::Record);
    EXPECT_EQ(gate.Admit(7, 2), TAdmit::CountFirst);
    // Two were over the share in message 1, the CountFirst and the Count. Taking the number
    // empties it, so a second take gives 0, while message 2 still has its own 1.
    EXPECT_EQ(gate.TakeCounted(7, 1), 2);
    EXPECT_EQ(gate.TakeCounted(7, 1), 0);
    EXPECT_EQ(gate.TakeCounted(7, 2), 1);
}

// A device of unknown model that says who it is while later devices still wait
// for their turn to connect is re-created meanwhile (its panel leaves the list
// and comes back at its end): every device is still dialled, and once.
TEST_F(MainDevices, EveryDeviceIsDialledOnceWhileAnIdentifiedPanelIsRecreatedDuringTheConnects)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    FakeDevice unknown;
    ASSERT_TRUE(unknown.listen());
    unknown.addReply("<name>list_info</name>", unknown.reply(SystemReplyWithId("001EC0100042", "2")));
    // Added before the others, so its panel starts at the head of the list and it is among the
    // first to be dialled; the handler below relies on that.
    const int unknownId = addDevice("Studio", "A unknown", unknown.port(), true, modelUnknown);
    std::vector<std::unique_ptr<FakeDevice>> others;
    QStringList names;
    for (int i = 0; i < 40; ++i) {
        others.push_back(std::make_unique<FakeDevice>());
        ASSERT_TRUE(others.back()->listen());
        names << QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0'));
        addDevice("Studio", names.back(), others.back()->port());
    }
    TfmMain& m = start();
    // Each connect takes a while here, so that the connects run over many turns
    // of the loop and the identified device is re-created between two of them.
    bool recreatedWhileConnecting = false;
    // Every event registered while the progress window is up costs 30 ms. With one Connecting...
    // for each device, the 40 others alone stretch the connects over some 1.2 seconds, time enough
    // for the first device to answer and be re-created.
    QObject::connect(m.EventsModel(), &QAbstractItemModel::rowsInserted, &m, [&] {
        if (!m.ProgressWindow())
            return;
        QThread::msleep(30);
        // The identified panel left the head of the list.
        if (m.VisualList() && m.VisualList()->Count() > 0 && m.VisualList()->GetItem(0)->IdCorvaneDDBB != unknownId)
            recreatedWhileConnecting = true;
    });
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return unknown.acceptedCount() >= 2; }, 10000)) << "identified, then connected";
    for (auto& fake : others)
        EXPECT_TRUE(fake->waitForAccepted(1, 5000)) << "a device left unconnected";
    // A device dialled twice would be accepted again during this pause, before the exact counts
    // are checked.
    QTest::qWait(200);
    // Guards the test's own premise: if the panel was not re-created between two connects, the
    // counts below would pass without showing anything.
    EXPECT_TRUE(recreatedWhileConnecting) << "the test did not re-create the panel during the connects";
    for (auto& fake : others)
        EXPECT_EQ(fake->acceptedCount(), 1);
    EXPECT_EQ(unknown.acceptedCount(), 2) << "once as unknown, once as what it said it is";
    // The events must agree with the accepted links. The re-created device is left out of the
    // names, as it is rightly dialled twice.
    const QStringList connecting = DescriptionsOfEvent(*m.EventsModel(), "Connecting...");
    for (const QString& name : names)
        EXPECT_EQ(connecting.count(name), 1) << name.toStdString();
    m.CloseWithoutQuestion();
}
