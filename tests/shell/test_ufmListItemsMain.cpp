/*
 * Drives the device list grid as a user and the devices would: rows and panels are made for fake
 * devices on local ports, the grid is opened over them, and the tests read cells, click, and look
 * at the requests that reach the devices. A test writes its settings and database rows before it
 * opens the grid, and has the devices describe themselves first where it needs their
 * configuration. Cells are looked up by row id through the proxy model, so sorting and filtering
 * do not disturb the lookups. Notifications travel through sockets, so their effects are awaited
 * with a condition, while a fixed settling time is used to show that nothing more happens.
 */
#include "panels/PanelsFixture.h"
#include "support/CorvaneTestAccess.h"

#include "config/ufmChannelAdvanced.h"
#include "config/ufmChannelIFAOIP.h"
#include "device/uTCorvane.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "device/ui/uMessageService.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "panels/ufmCorvaneBrisalVisualOnListItem.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "shell/uListItemsModel.h"
#include "shell/uWebReset.h"
#include "shell/ufmListItemsMain.h"
#include "storage/InstallationFaults.h"
#include "storage/cdsIni.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "support/TextFit.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QTableView>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolButton>

#include "support/QStringPrinter.h"

using namespace corvane::listitems;

namespace corvane::test {
namespace {

// A Brisal (two channels) and an Ostrand (one channel) on fake devices, and the
// grid the main window would open over them.
class ListGridTest : public PanelsTest {
protected:
    // Stops short of opening the grid or connecting the panels: tests call describe and open
    // themselves, so that they can change settings and rows beforehand.
    void SetUp() override
    {
        PanelsTest::SetUp();
        // Both fakes listen before the rows are added, because each row and panel is given its
        // device's port.
        ASSERT_TRUE(fake.listen());
        ASSERT_TRUE(fake2.listen());
        // The fourth argument picks the model, and addPanel has to be given the same one: 1 is the
        // Brisal, 2 the Ostrand. Later tests use 3 and 7, which the grid shows as "Corvane Talum"
        // and "Corvane Talum3".
        brisalId = addRow(QStringLiteral("Studio Brisal"), fake.port(), true, 1);
        ostrandId = addRow(QStringLiteral("Van Ostrand"), fake2.port(), true, 2);
        // The remote password is stored per row id, so this has to come after addRow; it comes
        // before addPanel so that it is already there when the panels are created.
        for (auto [id, port] : {std::pair{brisalId, fake.port()}, std::pair{ostrandId, fake2.port()}})
            TdmDDBBCorvaneBrisal(port, QStringLiteral("127.0.0.1"), id, db()).SetRemotePass(1234);
        brisal = addPanel(brisalId, fake.port(), 1);
        ostrand = addPanel(ostrandId, fake2.port(), 2);
        ASSERT_TRUE(brisal && ostrand);
        // Ten minutes in milliseconds, so the down timer does not mark a device down in the middle
        // of a test. The test of that timer writes 300 instead before it opens its grid.
        setting("DOWN_TIME", 600000);
    }
    void TearDown() override
    {
        // The grid was built on the fixture's module and panel list, so it goes before the base
        // class tears down. If a test already closed or deleted it, the QPointer is null and the
        // delete does nothing.
        delete grid.data();
        PanelsTest::TearDown();
    }

    // The type of the value picks the overload: 300 is written with WriteInteger, true with
    // WriteBool.
    void setting(const char* key, int value) { TdsIni().WriteInteger("GENERAL", key, value); }
    void setting(const char* key, bool value) { TdsIni().WriteBool("GENERAL", key, value); }

    // Takes a panel through its first exchange: connect, wait until the device holds a request,
    // answer it with the fixture's system description, and wait until the panel's device reports
    // the system received. Returns false if any of these waits runs out.
    bool describe(TfmCorvaneVisual* panel, FakeDevice& device, const QString& fixture)
    {
        bool done = false;
        QObject::connect(panel->Device, &TCorvane::systemReceived, panel->Device, [&](int) { done = true; });
        panel->Connect();
        // The order matters: the reply can only be sent once the panel is connected and has asked
        // something.
        if (!device.waitForConnected() || !waitFor([&] { return !RemoteControlBodies(device).isEmpty(); }))
            return false;
        device.send(device.reply(FamilyFixture(fixture).toUtf8()));
        const bool ok = waitFor([&] { return done; });
        // Drops the requests of this exchange, so that a test counting requests later sees only
        // what its own actions caused.
        device.clearReceived();
        return ok;
    }
    bool describeBoth()
    {
        // The Ostrand is not tried when the Brisal fails; callers assert on the result, since
        // everything after it depends on the descriptions.
        return describe(brisal, fake, "system_brisal.xml") && describe(ostrand, fake2, "system_ostrand.xml");
    }

    // The grid has no parent, and only the latest one is remembered. A test that opens a second
    // grid must first delete the old one or wait until it has freed itself, as TearDown deletes
    // just the one held here.
    TfmListItemsMain* open()
    {
        grid = new TfmListItemsMain(nullptr, module.get(), list.get());
        grid->resize(1300, 600);
        grid->show();
        return grid;
    }
    QTableView* view() { return grid->findChild<QTableView*>("cxGrid"); }
    // Gives the row as the view shows it, after sorting and filtering, by comparing the id stored
    // under RowIdRole. The result is -1 when the row is filtered out or gone, and it must be asked
    // again after anything that reorders the rows.
    int viewRowOf(int id)
    {
        for (int r = 0; r < grid->Proxy()->rowCount(); ++r)
            if (grid->Proxy()->index(r, 0).data(RowIdRole).toInt() == id)
                return r;
        return -1;
    }
    // A row that is not shown gives an invalid QVariant, whose toInt() is 0 and whose toString()
    // is empty. A check for 0 or for an empty text therefore relies on the row being there.
    QVariant cell(int id, int column, int role = Qt::DisplayRole)
    {
        const int row = viewRowOf(id);
        return row < 0 ? QVariant() : grid->Proxy()->index(row, column).data(role);
    }
    void clickCell(int id, int column)
    {
        const QModelIndex index = grid->Proxy()->index(viewRowOf(id), column);
        // Scrolled into view first, since a column further right may lie outside the window.
        // visualRect is in viewport coordinates, which is why the click goes to the viewport and
        // not to the view.
        view()->scrollTo(index);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(index).center());
    }
    void doubleClickRow(int id)
    {
        // Does not scroll, unlike clickCell, so the description cell must be visible at the grid's
        // current size.
        const QRect rect = view()->visualRect(grid->Proxy()->index(viewRowOf(id), ColDescription));
        // A double click is a press and release, then the second press.
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Gives direct access to the connection object, so that tests can set Connected and Activity
    // and read Banned without any traffic on the sockets.
    TdmNetWorkCorvaneBrisal& link(TfmCorvaneVisual* panel) { return *corvane::test::LinkOf(panel->Device); }
    // A notification that changes a channel ("device") or a line's configuration.
    static void configure(FakeDevice& device, const char* element, const char* name, const char* config)
    {
        // %1 is used for both the opening and the closing element, %2 is its name and %3 goes in
        // as ready XML. All three are filled in one arg call, so a percent sign inside a value is
        // not taken for a marker. With "device", "dev_channel_1" and a backup_enabled element, the
        // message changes just that setting of channel 1.
        device.send(device.notification(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><message "
                                                       "type=\"notification\"><changed><%1 name=\"%2\">"
                                                       "<configuration>%3</configuration></%1></changed></message>")
                                            .arg(QLatin1String(element), QLatin1String(name), QLatin1String(config))
                                            .toUtf8()));
    }

    // The Ostrand's device; the Brisal's is the fake member of the base fixture.
    FakeDevice fake2;
    int brisalId = -1;
    int ostrandId = -1;
    // Plain pointers taken from addPanel; this class never deletes them. After a test removes a
    // device or frees the panel list, they are not to be used.
    TfmCorvaneVisual* brisal = nullptr;
    TfmCorvaneVisual* ostrand = nullptr;
    // Becomes null when the grid frees itself after close(), which is what the tests wait for
    // before they open the next one.
    QPointer<TfmListItemsMain> grid;
};

TEST_F(ListGridTest, RowsOfOneAndTwoChannelModelsFollowTheDevices)
{
    // Both descriptions are in before the grid opens, so its rows are filled from known channel
    // states.
    ASSERT_TRUE(describeBoth());
    open();
    ASSERT_EQ(grid->Proxy()->rowCount(), 2);
    EXPECT_EQ(cell(brisalId, ColDescription), "Studio Brisal");
    EXPECT_EQ(cell(brisalId, ColIP), "127.0.0.1");
    EXPECT_EQ(cell(brisalId, ColDescText), "Corvane Brisal");
    EXPECT_EQ(cell(ostrandId, ColDescText), "Corvane Ostrand");
    // The expected text is asked of the device, so the test holds whatever wording the status has.
    QString text;
    brisal->Device->GetChannelLineStateText(1, text);
    EXPECT_EQ(cell(brisalId, ColCh2Status), text);
    EXPECT_TRUE(cell(brisalId, ColCh2OnAir, Qt::DecorationRole).isValid());

    // The one-channel row: channel 2 cells empty, -1 and 99 in the table.
    EXPECT_EQ(cell(ostrandId, ColCh2Status), "");
    // An invalid decoration means that no image is drawn; for the option columns below, an invalid
    // check state means that there is no check box either.
    for (int c : {ColCh2OnAir, ColCh2AudioRx, ColCh2AudioTx})
        EXPECT_FALSE(cell(ostrandId, c, Qt::DecorationRole).isValid()) << c;
    for (int c : {ColCh2Per, ColCh2SymRtp, ColCh2RtpTx})
        EXPECT_FALSE(cell(ostrandId, c, Qt::CheckStateRole).isValid()) << c;
    // The query below reads the table and not the model, so the cell values have to be written out
    // first.
    grid->dmListMain()->Flush();
    // The expected string is 99 for the status, an empty status text, then six flags of -1 in a
    // row. The text must be empty and not NULL: in SQL a NULL joined with || would make the whole
    // result NULL.
    EXPECT_EQ(column("SELECT CH2Status || '/' || CH2StatusStr || '/' || CH2OnAir || CH2AudioTx || CH2AudioRx || "
                     "CH2recall_mode || CH2SymRTP || CH2RTP_TX FROM CORVANELISTITEMS WHERE IdCorvaneDDBB = ?",
                     {ostrandId}),
              QStringList{"99//-1-1-1-1-1-1"});

    // A line status from the device reaches the row at once.
    RunSql(db(), "INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description, Phone1, Phone2, URI) VALUES (0, 'Radio North', "
                 "'', '', '2000@pbx')");
    // The contact just inserted has the URI 2000@pbx, so a call to sip:2000@pbx is shown under its
    // name, Radio North. It has to be in the table before the notification arrives.
    fake.send(fake.notification(LineStatusNotification("dev_aoip_1_1", "CONNECTED sip:2000@pbx")));
    EXPECT_TRUE(waitFor([&] { return cell(brisalId, ColCh1Status).toString().contains("Radio North"); }))
        << cell(brisalId, ColCh1Status).toString().toStdString();

    // The view hears of cell changes together, shortly after.
    settle(300);
    QSignalSpy changed(grid->Proxy(), &QAbstractItemModel::dataChanged);
    grid->SetOnAirCell(ostrandId, 0, true);
    grid->SetStatusCells(ostrandId, 0, "CALLING 1234");
    // The two setters change different cells of one row but may cause only one dataChanged. The
    // second settling time gives an extra signal the chance to appear, so the count of 1 really
    // shows that they were joined.
    EXPECT_TRUE(waitFor([&] { return changed.count() > 0; }, 2000));
    settle(300);
    ASSERT_EQ(changed.count(), 1);
    // The first two signal arguments are the top left and bottom right index. The reported range
    // has to include the Ostrand's row but may be wider.
    EXPECT_LE(changed.at(0).at(0).value<QModelIndex>().row(), viewRowOf(ostrandId));
    EXPECT_GE(changed.at(0).at(1).value<QModelIndex>().row(), viewRowOf(ostrandId));
}

TEST_F(ListGridTest, CheckCellsSendRecallSymmetricRtpAndRtpTransmit)
{
    // Written before open(), since the clicks below go to the recall, symmetric RTP and RTP
    // transmit columns.
    setting("LIST_PERM_SHOW", true);
    setting("LIST_RTP_SHOW", true);
    setting("LIST_RTP_TX_SHOW", true);
    ASSERT_TRUE(describeBoth());
    open();
    fake.clearReceived();
    // The click toggles, so the start value from the fixture is kept and the results below are
    // derived from it: 1 must become 0, and anything else must become 1.
    const int recallBefore = cell(brisalId, ColCh1Per, RawValueRole).toInt();
    clickCell(brisalId, ColCh1Per);
    clickCell(brisalId, ColCh2SymRtp);
    clickCell(brisalId, ColCh2RtpTx);
    clickCell(ostrandId, ColCh2RtpTx); // no channel 2: nothing
    // Three of the four clicks cause a request. They arrive in the order of the clicks, which ties
    // 109 to recall, 110 to symmetric RTP and 133 to RTP transmit.
    ASSERT_TRUE(waitFor([&] { return RemoteControlBodies(fake).size() >= 3; }));
    const QStringList bodies = RemoteControlBodies(fake);
    EXPECT_TRUE(bodies.at(0).contains("id=\"109\"")) << bodies.at(0).toStdString();
    EXPECT_TRUE(bodies.at(1).contains("id=\"110\"")) << bodies.at(1).toStdString();
    EXPECT_TRUE(bodies.at(2).contains("id=\"133\"")) << bodies.at(2).toStdString();
    const TChannelConfig& config = corvane::test::InfoOf(brisal->Device).DeviceLists.Channels.Channel1.Config;
    // The recall cell stands for two settings that change together: switching it on sets the mode
    // to always and enables the backup, switching it off disables both.
    EXPECT_EQ(config.auto_recall_mode, recallBefore == 1 ? recallModeDisabled : recallModeAlways);
    EXPECT_EQ(config.backup_enabled, recallBefore != 1);
    EXPECT_EQ(cell(brisalId, ColCh1Per, RawValueRole).toInt(), recallBefore == 1 ? 0 : 1);
    // These cells are compared with the device's configuration instead of fixed values. The
    // transmit cell is 1 only when the direction is send and receive, so receive only and inactive
    // both show 0.
    const TDeviceAOIPLineConfig& line2 = corvane::test::InfoOf(brisal->Device).DeviceLists.Interfaces.Aoip.Line2.Config;
    EXPECT_EQ(cell(brisalId, ColCh2SymRtp, RawValueRole).toInt(), line2.symmetric_rtp ? 1 : 0);
    EXPECT_EQ(cell(brisalId, ColCh2RtpTx, RawValueRole).toInt(), line2.audio_direction == audioDirectionSendRecv);
    // Gives a request wrongly sent for the Ostrand time to arrive before its list is found empty.
    settle(150);
    EXPECT_TRUE(RemoteControlBodies(fake2).isEmpty());

    // The setters of the dialogs change the cell only.
    grid->SetRtpTxCell(ostrandId, 0, false);
    grid->SetSymRtpCell(ostrandId, 0, true);
    grid->SetRecallModeCell(ostrandId, 0, true);
    EXPECT_EQ(cell(ostrandId, ColCh1RtpTx, Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(cell(ostrandId, ColCh1SymRtp, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(cell(ostrandId, ColCh1Per, Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST_F(ListGridTest, LineOptionCellsFollowTheDevice)
{
    ASSERT_TRUE(describeBoth());
    open();
    // Assigned after open(), because the grid it has to point to does not exist earlier.
    fmListItemsMain = grid;
    struct Case {
        const char* what;
        bool oneChannel; // the Ostrand, else the Brisal
        const char* element;
        const char* name;
        const char* config;
        int column;
        // The raw value the cell must reach; the check before each notification makes sure it is
        // not there already.
        int expected;
    } cases[] = {
        {"recall always with backup", false, "device", "dev_channel_1",
         "<auto_recall_mode>ALWAYS</auto_recall_mode><backup_enabled>yes</backup_enabled>", ColCh1Per, 1},
        {"channel 2 recall always", false, "device", "dev_channel_2", "<auto_recall_mode>ALWAYS</auto_recall_mode>",
         ColCh2Per, 1},
        {"backup off", false, "device", "dev_channel_1", "<backup_enabled>no</backup_enabled>", ColCh1Per, 0},
        {"line 2 without symmetric RTP", false, "line", "dev_aoip_1_2", "<symmetric_rtp>no</symmetric_rtp>",
         ColCh2SymRtp, 0},
        {"line 1 receives only", false, "line", "dev_aoip_1_1", "<audio_direction>RECVONLY</audio_direction>",
         ColCh1RtpTx, 0},
        {"line 1 sends again", false, "line", "dev_aoip_1_1", "<audio_direction>SENDRECV</audio_direction>",
         ColCh1RtpTx, 1},
        {"one channel: recall always", true, "device", "dev_channel_1",
         "<auto_recall_mode>ALWAYS</auto_recall_mode><backup_enabled>yes</backup_enabled>", ColCh1Per, 1},
        {"one channel: without symmetric RTP", true, "line", "dev_aoip_1_1", "<symmetric_rtp>no</symmetric_rtp>",
         ColCh1SymRtp, 0},
        {"one channel: inactive", true, "line", "dev_aoip_1_1", "<audio_direction>INACTIVE</audio_direction>",
         ColCh1RtpTx, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = c.oneChannel ? ostrandId : brisalId;
        // If the cell already had the expected value, the wait below would succeed at once and
        // prove nothing.
        ASSERT_NE(cell(id, c.column, RawValueRole).toInt(), c.expected);
        configure(c.oneChannel ? fake2 : fake, c.element, c.name, c.config);
        EXPECT_TRUE(waitFor([&] { return cell(id, c.column, RawValueRole).toInt() == c.expected; }));
    }

    // The one-channel row keeps -1 in its second channel whatever the device says of line 2.
    const TDeviceAOIPLineConfig& line2 = corvane::test::InfoOf(ostrand->Device).DeviceLists.Interfaces.Aoip.Line2.Config;
    configure(fake2, "line", "dev_aoip_1_2", "<symmetric_rtp>yes</symmetric_rtp>");
    // The device's own configuration must have changed first. Only then does a -1 in the cells
    // show that the row ignored the setting, and not merely that the message had not arrived.
    ASSERT_TRUE(waitFor([&] { return line2.symmetric_rtp; }));
    for (int column : {ColCh2Per, ColCh2SymRtp, ColCh2RtpTx})
        EXPECT_EQ(cell(ostrandId, column, RawValueRole).toInt(), -1) << column;
}

// Follows one click on Tx enable three ways: to the request sent to the device, to the raw value
// in the grid, and to the mark in the channel popup.
TEST_F(ListGridTest, TxEnableOfTheGeneralWindowReachesTheGridAndTheChannelPopup)
{
    ASSERT_TRUE(describe(brisal, fake, "system_brisal.xml"));
    // Raw RTP on line 1 with a call up: the window offers Tx enable and the popup can mark Tx off.
    configure(fake, "line", "dev_aoip_1_1", "<mode>RTP</mode>");
    const TDeviceAOIPLineConfig& line1 = corvane::test::InfoOf(brisal->Device).DeviceLists.Interfaces.Aoip.Line1.Config;
    ASSERT_TRUE(waitFor([&] { return line1.mode == aoipModeRtp; }));
    fake.send(fake.notification(LineStatusNotification("dev_aoip_1_1", "CONNECTED 10.0.0.9:5004")));
    ASSERT_TRUE(waitFor([&] { return brisal->Device->GetChannelCallState(0) == callStateConnected; }));
    ASSERT_EQ(brisal->Device->GetChannelInterfaceType(0), interfaceTypeRtpLine1);
    open();
    fmListItemsMain = grid;
    auto* panel = dynamic_cast<TfmCorvaneBrisalVisual*>(brisal);
    ASSERT_TRUE(panel);
    // The panel's widgets are looked up by name right after this, so its form has to exist first.
    panel->EnsureForm();
    // Opened through the same two buttons a user presses, so that panel->General is set by the
    // click handlers and not by the test.
    QTest::mouseClick(panel->MainPanel->findChild<QWidget*>("BConfig"), Qt::LeftButton);
    QTest::mouseClick(panel->MainPanel->findChild<QPushButton*>("BGeneral"), Qt::LeftButton);
    ASSERT_TRUE(panel->General);
    QTest::mouseClick(panel->MainPanel->findChild<QWidget*>("LStatusCH1"), Qt::LeftButton);
    QWidget* popup = panel->GetChannelInfo(0);
    ASSERT_TRUE(popup);
    QLabel* txOff = popup->findChild<QLabel*>("LTx");
    // isHidden() tells whether the label itself was hidden, whereas isVisible() would also be
    // false because of a hidden parent.
    EXPECT_TRUE(txOff->isHidden());
    auto* tx = panel->General->findChild<QCheckBox*>("CheckEnableTx1");
    // The box has to start checked and the cell at 1, or the first click would switch transmitting
    // on instead of off.
    ASSERT_TRUE(tx && tx->isVisible() && tx->isChecked());
    ASSERT_EQ(cell(brisalId, ColCh1RtpTx, RawValueRole).toInt(), 1);

    fake.clearReceived();
    QTest::mouseClick(tx, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }));
    EXPECT_TRUE(RemoteControlBodies(fake).constLast().contains("id=\"133\""));
    EXPECT_EQ(cell(brisalId, ColCh1RtpTx, RawValueRole).toInt(), 0);
    EXPECT_FALSE(txOff->isHidden());
    // No wait follows this click: the cell and the popup must have changed by the time the click
    // returns.
    QTest::mouseClick(tx, Qt::LeftButton);
    EXPECT_EQ(cell(brisalId, ColCh1RtpTx, RawValueRole).toInt(), 1);
    EXPECT_TRUE(txOff->isHidden());
    // Channel 2 still shows 1, so the clicks touched only the channel of their check box.
    EXPECT_EQ(cell(brisalId, ColCh2RtpTx, RawValueRole).toInt(), 1);
    panel->CloseChildForms(true);
}

TEST_F(ListGridTest, GeneralStatusBlinksAndBannedModeAcceptsTheDevicesThatAreDown)
{
    open();
    auto* label = grid->findChild<QLabel*>("LGeneralStatus");
    auto* panel = grid->findChild<QWidget*>("PanelGeneralStatus");
    // Both links are marked connected by hand, without a socket. SetConnection then makes the grid
    // judge all links again, which shows in the text and in whether the blink timer runs.
    link(brisal).Connected = true;
    link(ostrand).Connected = true;
    grid->SetConnection("x", 2);
    EXPECT_EQ(label->text(), "All equipment\nconnected.");
    EXPECT_FALSE(grid->TimerIsAnyOFF().isActive());
    grid->GeneralStatusClick(); // all fine: nothing
    EXPECT_FALSE(grid->BannedMode);

    link(ostrand).Connected = false;
    grid->SetConnection("x", 3);
    EXPECT_TRUE(grid->TimerIsAnyOFF().isActive());
    // The timer's handler is called directly, so the test does not wait for real ticks. Two calls
    // in a row must leave different background colours, which is the blinking.
    grid->TimerIsAnyOFFTimer();
    const QColor first = panel->palette().color(QPalette::Window);
    grid->TimerIsAnyOFFTimer();
    EXPECT_NE(panel->palette().color(QPalette::Window), first);
    EXPECT_EQ(label->text(), "Some equipment\nis not connected.");

    // The click bans only the device that is down at this moment; the connected one keeps its
    // state.
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(grid->BannedMode);
    EXPECT_TRUE(link(ostrand).Banned);
    EXPECT_FALSE(link(brisal).Banned);
    // The next tick finds nothing down except a banned device. It therefore reports all as
    // connected, adds the banned note and stops the timer.
    grid->TimerIsAnyOFFTimer();
    EXPECT_EQ(label->text(), "All equipment\nconnected.\n(Banned)");
    EXPECT_FALSE(grid->TimerIsAnyOFF().isActive());

    grid->GeneralStatusClick(); // banned mode off again
    EXPECT_FALSE(link(ostrand).Banned);
    // With the ban lifted the Ostrand counts as down again, although its Connected flag has not
    // changed since it was cleared above.
    grid->TimerIsAnyOFFTimer();
    EXPECT_EQ(label->text(), "Some equipment\nis not connected.");
}

TEST_F(ListGridTest, DeviceWithoutActivityForAPeriodIsMarkedDown)
{
    // Has to be written before open() to replace the ten minutes from SetUp; the interval is
    // checked right after.
    setting("DOWN_TIME", 300);
    open();
    EXPECT_EQ(grid->DownTimer().interval(), 300);
    link(brisal).Connected = true;
    link(ostrand).Connected = true;
    // At each period a link without activity is marked down, and one with activity has its flag
    // cleared and gets another period. With 300 ms the Brisal goes down at the first tick and the
    // Ostrand at the second, as nothing sets its flag again.
    link(brisal).Activity = false; // the first panel of the list
    link(ostrand).Activity = true;
    ASSERT_TRUE(waitFor([&] { return cell(brisalId, ColCh1Status).toString() == "DOWN!"; }, 3000));
    EXPECT_EQ(cell(brisalId, ColCh2Status), "DOWN!");
    EXPECT_FALSE(link(brisal).Connected);
    EXPECT_NE(cell(ostrandId, ColCh1Status), "DOWN!");
    EXPECT_FALSE(link(ostrand).Activity); // cleared, down at the next period
    ASSERT_TRUE(waitFor([&] { return cell(ostrandId, ColCh1Status).toString() == "DOWN!"; }, 3000));

    // The panel list freed under the open grid: its timers stop with it.
    list.reset();
    // Cleared so that nothing can reach the freed list through this pointer.
    CorvaneVisualList = nullptr;
    EXPECT_FALSE(grid->DownTimer().isActive());
    EXPECT_FALSE(grid->TimerIsAnyOFF().isActive());
    // Longer than the 300 ms period, so a timer that was still running would fire here, with the
    // list gone.
    settle(400);
    // Deleted here and not left to TearDown, so the grid's destruction without a panel list is
    // part of the test.
    delete grid.data();
}

TEST_F(ListGridTest, ReloadFollowsTheSetOfPanels)
{
    open();
    ASSERT_EQ(grid->Proxy()->rowCount(), 2);
    // Nothing needs to answer at this address: the row and its model name are there without a
    // description from the device.
    const int third = addRow(QStringLiteral("Third"), 9, true, 3, QStringLiteral("10.0.0.3"));
    ASSERT_TRUE(addPanel(third, 9, 3, QStringLiteral("10.0.0.3")));
    grid->Reload();
    EXPECT_EQ(grid->Proxy()->rowCount(), 3);
    EXPECT_EQ(cell(third, ColDescText), "Corvane Talum");
    // Both changes show only after Reload(), which has to drop rows as well as add them. The
    // Brisal's panel must not be used after this.
    list->DeleteDevice(brisalId);
    grid->Reload();
    EXPECT_EQ(grid->Proxy()->rowCount(), 2);
    EXPECT_EQ(viewRowOf(brisalId), -1);
}

TEST_F(ListGridTest, GroupsFilterTheRowsAndTheSelectionIsSaved)
{
    RunSql(db(), "INSERT INTO GROUPS (DESCRIPTION) VALUES ('Vans')");
    // Reads back the id the database gave the group; this works as long as the test's group is the
    // only one in the table.
    const int vans = scalarInt("SELECT IDGROUP FROM GROUPS");
    RunSql(db(), "INSERT INTO CORVANEGROUP (IDGROUP, IDCORVANEDDBB, IdCorvaneDevice) VALUES (?, ?, 'V1')",
           {vans, ostrandId});
    open();
    auto* combo = grid->findChild<QComboBox*>("cbGroup");
    // Entry 0 is "ALL" and entry 1 the inserted group, which holds only the Ostrand.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "ALL");
    EXPECT_EQ(grid->Proxy()->rowCount(), 2);

    // The docked panel belongs to the Brisal, which is not in the group, so its row is about to
    // disappear.
    doubleClickRow(brisalId);
    ASSERT_TRUE(grid->DockedPanel);
    combo->setCurrentIndex(1);
    EXPECT_FALSE(grid->DockedPanel); // changing the group closes the docked panel
    EXPECT_EQ(grid->Proxy()->rowCount(), 1);
    EXPECT_EQ(viewRowOf(ostrandId), 0);
    EXPECT_EQ(scalarInt("SELECT SELECTED FROM GROUPS WHERE IDGROUP = ?", {vans}), 1);

    // The selection comes back with the next grid.
    delete grid.data();
    open();
    EXPECT_EQ(grid->findChild<QComboBox*>("cbGroup")->currentIndex(), 1);
    EXPECT_EQ(grid->Proxy()->rowCount(), 1);

    // The description filter works within the group, letter case ignored.
    grid->findChild<QComboBox*>("cbGroup")->setCurrentIndex(0);
    // "bRiS" has to match in the middle of "Studio Brisal" and must not match "Van Ostrand".
    QTest::keyClicks(grid->findChild<QLineEdit*>("EdFilter"), "bRiS");
    ASSERT_EQ(grid->Proxy()->rowCount(), 1);
    EXPECT_EQ(viewRowOf(brisalId), 0);
}

// Another program holding the installation: the handlers that write to it tell
// the user, and the grid goes on working once the installation is free.
TEST_F(ListGridTest, ALockedInstallationUnderEachHandlerIsReportedAndTheGridGoesOn)
{
    setting("LIST_PERM_SHOW", true);
    RunSql(db(), "INSERT INTO GROUPS (DESCRIPTION) VALUES ('Vans')");
    const int vans = scalarInt("SELECT IDGROUP FROM GROUPS");
    RunSql(db(), "INSERT INTO CORVANEGROUP (IDGROUP, IDCORVANEDDBB, IdCorvaneDevice) VALUES (?, ?, 'V1')",
           {vans, ostrandId});
    ASSERT_TRUE(describeBoth());
    open();
    QStringList messages;
    // Takes the place of the user: it collects each message and answers true. It refers to the
    // local messages list, so it is removed at the end of the test before that list goes.
    MessageService::SetResponder([&](const QString& text, bool) {
        messages << text;
        return true;
    });
    // SQLite waits this many milliseconds for a lock before it reports an error, which keeps each
    // locked case short.
    RunSql(db(), "PRAGMA busy_timeout = 50");
    auto* combo = grid->findChild<QComboBox*>("cbGroup");
    struct Case {
        const char* handler;
        // Only the start of the message; what follows must contain "locked", so the database's
        // reason has to reach the user too.
        const char* reported;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"the group selector", "Selecting the group Vans failed.", [&] { combo->setCurrentIndex(1); }},
        {"a check cell", "Changing the cell failed.", [&] { clickCell(brisalId, ColCh1Per); }},
    };
    for (const Case& c : cases) {
        messages.clear();
        {
            // The lock is held only within this block, so it is free again before the checks and
            // before the next case.
            InstallationLock lock(db());
            ASSERT_TRUE(lock.active());
            c.act();
            settle(20);
        }
        // Exactly one message: a failed write must neither pass silently nor be reported twice.
        ASSERT_EQ(messages.size(), 1) << c.handler;
        EXPECT_TRUE(messages.front().startsWith(QLatin1String(c.reported))) << messages.front().toStdString();
        EXPECT_TRUE(messages.front().contains(QLatin1String("locked"))) << messages.front().toStdString();
    }
    // Free again: the grid follows the next choice.
    combo->setCurrentIndex(0);
    combo->setCurrentIndex(1);
    EXPECT_EQ(grid->Proxy()->rowCount(), 1);
    EXPECT_EQ(scalarInt("SELECT SELECTED FROM GROUPS WHERE IDGROUP = ?", {vans}), 1);
    MessageService::SetResponder(nullptr);
}

TEST_F(ListGridTest, DockedPanelGoesUnderTheGridAndBackToItsPlace)
{
    open();
    // The panel's body is the widget that moves between its home area and the grid. Its parent and
    // an unusual position are kept here so that an exact return can be checked.
    QFrame* body = brisal->MainPanel;
    QWidget* area = body->parentWidget();
    body->move(40, 70);
    auto* bottom = grid->findChild<QWidget*>("PanelBottons");

    doubleClickRow(brisalId);
    ASSERT_TRUE(grid->DockedPanel);
    EXPECT_TRUE(brisal->HostedInListItem);
    EXPECT_EQ(body->parentWidget()->objectName(), "PanelBody");
    EXPECT_EQ(body->pos(), QPoint(0, 0));
    // The area under the grid grows to the body's height plus 8 and shrinks to 33 once the panel
    // is given back.
    EXPECT_EQ(bottom->height(), body->height() + 8);
    EXPECT_EQ(grid->findChild<QLabel*>("LSelectedItem")->text(), "Studio Brisal");

    // The same row again changes nothing; another row swaps the panel.
    QPointer<TfmCorvaneBrisalVisualOnListItem> first = grid->DockedPanel;
    doubleClickRow(brisalId);
    EXPECT_EQ(grid->DockedPanel, first);
    doubleClickRow(ostrandId);
    ASSERT_TRUE(grid->DockedPanel);
    EXPECT_NE(grid->DockedPanel, first);
    EXPECT_FALSE(brisal->HostedInListItem);
    EXPECT_EQ(body->parentWidget(), area);
    EXPECT_EQ(body->pos(), QPoint(40, 70));
    EXPECT_TRUE(ostrand->HostedInListItem);

    // The close image gives it back; so does removing its device.
    QTest::mouseClick(grid->findChild<QLabel*>("Image1"), Qt::LeftButton);
    EXPECT_FALSE(grid->DockedPanel);
    EXPECT_FALSE(ostrand->HostedInListItem);
    EXPECT_EQ(ostrand->MainPanel->parentWidget(), area);
    EXPECT_EQ(bottom->height(), 33);
    EXPECT_EQ(grid->findChild<QLabel*>("LSelectedItem")->text(), "");
    doubleClickRow(brisalId);
    // Closing by id does something only when that device is the docked one, so the Ostrand's id
    // leaves the Brisal docked.
    grid->CloseDockedPanel(ostrandId);
    EXPECT_TRUE(grid->DockedPanel);
    grid->CloseDockedPanel(brisalId);
    EXPECT_FALSE(grid->DockedPanel);
    EXPECT_EQ(body->parentWidget(), area);
}

TEST_F(ListGridTest, TextColumnsFitTheirTextsUntilTheUserSizesThem)
{
    // A layout stored by an earlier grid would decide the widths, so it is removed before widths
    // taken from the texts are measured.
    QFile::remove(TfmListItemsMain::LayoutFilePath());
    ASSERT_TRUE(describeBoth());
    open();
    QHeaderView* header = view()->horizontalHeader();
    const QFontMetrics metrics(view()->font());
    for (int c : {int(ColDescription), int(ColIP), int(ColDescText)}) {
        for (int id : {brisalId, ostrandId}) {
            const QString text = cell(id, c).toString();
            EXPECT_GE(header->sectionSize(c), metrics.horizontalAdvance(text)) << c << " " << text.toStdString();
        }
        // QTableView makes sizeHintForColumn protected, while its base class has it public; hence
        // the cast.
        EXPECT_GE(header->sectionSize(c), static_cast<QAbstractItemView*>(view())->sizeHintForColumn(c)) << c;
    }
    EXPECT_EQ(cell(ostrandId, ColDescText).toString(), "Corvane Ostrand");

    // The user's width stays through a reload; the next opening shows the texts whole again.
    header->resizeSection(ColDescText, 40);
    grid->Reload();
    EXPECT_EQ(header->sectionSize(ColDescText), 40);
    grid->close();
    // close() stores the layout and the grid frees itself a little later. Opening again before
    // that would leave two grids alive.
    ASSERT_TRUE(waitFor([&] { return grid.isNull(); }));
    open();
    // The stored width of 40 must not cut the text in the new session, although it was kept during
    // the old one.
    ExpectColumnsShowTheirTexts(view(), "list items grid", {ColDescText});
}

// Each opening restores the layout the last one stored: a status that comes
// afterwards still shows whole, after any number of openings; only a column
// the user narrows in this session keeps the user's width.
TEST_F(ListGridTest, ChannelStatusShowsWholeAtEveryOpening)
{
    QFile::remove(TfmListItemsMain::LayoutFilePath());
    ASSERT_TRUE(describeBoth());
    // Each caller is longer than the one before, so the width stored by one session is too small
    // for the status of the next, and a grid that only restored its layout would cut it.
    const QStringList callers = {QStringLiteral("sip:ob@example.com"), QStringLiteral("sip:outside-van@studio.example.com"),
                                 QStringLiteral("sip:broadcast-van-2@studio.example.org")};
    for (int session = 0; session < callers.size(); ++session) {
        SCOPED_TRACE(session);
        open();
        const QString status = QStringLiteral("CONNECTED ") + callers[session];
        fake.send(fake.notification(LineStatusNotification("dev_aoip_1_1", status)));
        ASSERT_TRUE(waitFor([&] { return cell(brisalId, ColCh1Status).toString() == status; }));
        // The columns are not refitted at the moment the cell changes, so the widths are measured
        // after a pause.
        settle(300);
        ExpectColumnsShowTheirTexts(view(), "list items grid", {ColCh1Status, ColCh2Status});
        // The last grid stays open for the user's width checked after the loop.
        if (session + 1 < callers.size()) {
            grid->close(); // stores the layout
            ASSERT_TRUE(waitFor([&] { return grid.isNull(); }));
        }
    }
    ASSERT_TRUE(QFile::exists(TfmListItemsMain::LayoutFilePath()));
    QHeaderView* header = view()->horizontalHeader();
    header->resizeSection(ColCh1Status, 60);
    fake.send(fake.notification(LineStatusNotification("dev_aoip_1_1", "CONNECTED sip:a-caller-with-a-long-name@example.com")));
    ASSERT_TRUE(waitFor([&] { return cell(brisalId, ColCh1Status).toString().contains("long-name"); }));
    // The same pause as above, long enough for a refit, so that an unchanged 60 shows that the
    // column was left alone.
    settle(300);
    EXPECT_EQ(header->sectionSize(ColCh1Status), 60) << "the user's width";
}

// A channel's status is shown whole beside the room the grid has, in the bold
// the status cells are drawn in, and follows each change.
TEST_F(ListGridTest, ChannelStatusShowsWhole)
{
    QFile::remove(TfmListItemsMain::LayoutFilePath());
    ASSERT_TRUE(describeBoth());
    open();
    fake.send(fake.notification(LineStatusNotification("dev_aoip_1_1", "CONNECTED sip:outside-broadcast-van@studio.example.com")));
    EXPECT_TRUE(waitFor([&] { return cell(brisalId, ColCh1Status).toString().contains("outside-broadcast-van"); }));
    settle(300);
    ExpectColumnsShowTheirTexts(view(), "list items grid", {ColCh1Status, ColCh2Status});
    // This status is set through the grid's own setter and not by the device, and the column has
    // to follow it in the same way.
    grid->SetStatusCells(ostrandId, 0, QStringLiteral("CALL_ERROR remote party not reachable at this address"));
    settle(300);
    ExpectColumnsShowTheirTexts(view(), "list items grid", {ColCh1Status, ColCh2Status});
}

// The longest model name stands whole in the Device column: its text and the
// margins the view draws around a cell's text.
TEST_F(ListGridTest, TheDeviceColumnShowsTheLongestModelNameWhole)
{
    QFile::remove(TfmListItemsMain::LayoutFilePath());
    FakeDevice fake3;
    ASSERT_TRUE(fake3.listen());
    const int talum3Id = addRow(QStringLiteral("T3"), fake3.port(), true, 7);
    ASSERT_NE(addPanel(talum3Id, fake3.port(), 7), nullptr);
    open();
    ASSERT_EQ(cell(talum3Id, ColDescText).toString(), "Corvane Talum3");
    QTableView* table = view();
    ASSERT_FALSE(table->horizontalHeader()->isSectionHidden(ColDescText));
    const QModelIndex index = grid->Proxy()->index(viewRowOf(talum3Id), ColDescText);
    QStyleOptionViewItem option;
    option.initFrom(table);
    option.font = table->font();
    // The space the style leaves on each side of an item's text: its focus frame margin plus one
    // pixel.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, table) + 1;
    // The text, a margin on both sides and the grid line, which belongs to the column's width.
    // With a text of 100 pixels, a margin of 3 and a grid line this needs 100 + 6 + 1 = 107.
    const int needed = QFontMetrics(option.font).horizontalAdvance(QStringLiteral("Corvane Talum3")) + 2 * margin
                       + (table->showGrid() ? 1 : 0);
    EXPECT_GE(table->columnWidth(ColDescText), needed);
    // visualRect leaves out the grid line, so one pixel less is enough here: 106 in the same
    // example.
    EXPECT_GE(table->visualRect(index).width(), needed - (table->showGrid() ? 1 : 0));
}

// The docked window reports its closing as a signal, once, after the panel
// went back; a grid that goes first hears nothing.
TEST_F(ListGridTest, TheDockedWindowSignalsItsClosingOnce)
{
    open();
    doubleClickRow(ostrandId);
    QPointer<TfmCorvaneBrisalVisualOnListItem> docked = grid->DockedPanel;
    ASSERT_TRUE(docked);
    QSignalSpy closed(docked.data(), &TfmCorvaneBrisalVisualOnListItem::closed);
    bool panelBackFirst = false;
    // Records the state at the moment of the signal; checked after close() it would not show
    // whether the panel went back before or after.
    QObject::connect(docked.data(), &TfmCorvaneBrisalVisualOnListItem::closed, grid.data(),
                     [&] { panelBackFirst = !ostrand->HostedInListItem; });
    docked->close();
    ASSERT_EQ(closed.size(), 1);
    // The signal carries the closed window itself, so a receiver can tell which one it was.
    EXPECT_EQ(closed.first().first().value<QObject*>(), docked.data());
    EXPECT_TRUE(panelBackFirst);
    EXPECT_FALSE(grid->DockedPanel);

    doubleClickRow(brisalId);
    docked = grid->DockedPanel;
    ASSERT_TRUE(docked);
    // A new spy for the second window. It must stay empty, because this window is destroyed
    // together with the grid and not closed.
    QSignalSpy again(docked.data(), &TfmCorvaneBrisalVisualOnListItem::closed);
    delete grid.data(); // gives the panel back without a closing
    EXPECT_TRUE(docked.isNull());
    EXPECT_EQ(again.size(), 0);
    EXPECT_FALSE(brisal->HostedInListItem);
}

TEST_F(ListGridTest, LayoutAndFontStepAreStoredAndReadBack)
{
    QFile::remove(TfmListItemsMain::LayoutFilePath());
    open();
    // The layout file lies in the test's own folder, so removing and writing it does not touch a
    // real installation.
    EXPECT_TRUE(TfmListItemsMain::LayoutFilePath().startsWith(folder.dir()));
    view()->horizontalHeader()->resizeSection(ColDescription, 222);
    view()->sortByColumn(ColDescription, Qt::DescendingOrder);
    grid->SetFontSize(12);
    // One wheel notch up with Ctrl at step 12 leaves the step at 12, the upper limit; the notch
    // down that follows must give 11.
    QWheelEvent up(QPointF(5, 5), view()->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view()->viewport(), &up);
    EXPECT_EQ(grid->FontSize, 12);
    QWheelEvent down(QPointF(5, 5), view()->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view()->viewport(), &down);
    EXPECT_EQ(grid->FontSize, 11);
    grid->close(); // frees itself
    ASSERT_TRUE(waitFor([&] { return grid.isNull(); }));
    EXPECT_TRUE(QFile::exists(TfmListItemsMain::LayoutFilePath()));
    // The default of 0 tells a missing entry from the stored step.
    EXPECT_EQ(TdsIni().ReadInteger("GENERAL", "LIST_FONT_SIZE", 0), 11);

    open();
    EXPECT_EQ(view()->horizontalHeader()->sectionSize(ColDescription), 222);
    EXPECT_EQ(view()->horizontalHeader()->sortIndicatorSection(), ColDescription);
    // Descending order puts "Van Ostrand" before "Studio Brisal", so the rows themselves are
    // sorted again and not only the header's arrow.
    EXPECT_EQ(grid->Proxy()->index(0, ColDescription).data().toString(), "Van Ostrand");
    EXPECT_EQ(grid->FontSize, 11);
    // FontSize is a step and not a point size: step 11 is drawn at 19 points.
    EXPECT_EQ(view()->font().pointSize(), 19);
}

TEST_F(ListGridTest, ResetReachesTheDeviceAddressOnlyWhenEnabledAndValid)
{
    open();
    EXPECT_EQ(grid->ResetAction(), nullptr);
    EXPECT_EQ(view()->contextMenuPolicy(), Qt::NoContextMenu);
    delete grid.data();

    // The option and both addresses are written before open(). One address is valid; the other has
    // 300 as its last number, more than the 255 an IPv4 address allows.
    setting("ENABLE_RESET", true);
    RunSql(db(), "UPDATE CORVANELIST SET IP = '10.9.8.7' WHERE IdCorvaneDDBB = ?", {brisalId});
    RunSql(db(), "UPDATE CORVANELIST SET IP = '10.9.8.300' WHERE IdCorvaneDDBB = ?", {ostrandId});
    open();
    ASSERT_NE(grid->ResetAction(), nullptr);
    EXPECT_EQ(grid->ResetAction()->text(), "Reboot...");

    // A local listener stands in for the web servers: every request goes to it as a proxy.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    QByteArray request;
    QObject::connect(&listener, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = listener.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, [&request, s] {
            // The request may come in pieces, so it is collected, and the answer is sent only once
            // the blank line that ends the headers is there.
            request += s->readAll();
            if (request.contains("\r\n\r\n")) {
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
                s->disconnectFromHost();
            }
        });
    });
    // Through a proxy the request line carries the full URL, so the device's address can be
    // checked below although nothing is sent to that address.
    grid->Http().setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", listener.serverPort()));

    view()->setCurrentIndex(grid->Proxy()->index(viewRowOf(ostrandId), ColDescription));
    grid->ResetAction()->trigger();
    // Nothing may arrive for the invalid address, which only a fixed wait can show.
    settle(300);
    EXPECT_TRUE(request.isEmpty());

    view()->setCurrentIndex(grid->Proxy()->index(viewRowOf(brisalId), ColDescription));
    grid->ResetAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return request.contains("\r\n\r\n"); }));
    EXPECT_TRUE(request.startsWith("GET http://10.9.8.7/Reset HTTP/1.1\r\n")) << request.toStdString();

    // Refused are an empty text, too few numbers, a number above 255, a host name, an address with
    // a path and IPv6; only a plain dotted IPv4 address gives a URL.
    for (const char* bad : {"", "10.0.0", "10.0.0.256", "host.example", "10.0.0.1/x", "::1"})
        EXPECT_TRUE(WebResetUrl(bad).isEmpty()) << bad;
    EXPECT_EQ(WebResetUrl("192.168.1.20").toString(), "http://192.168.1.20/Reset");
}

TEST(ListGridRules, StatusColumnRuleThenRowRule)
{
    const QColor green(0, 128, 0), silver(192, 192, 192), blue(0, 0, 255);
    // The status rule is applied first and the row rule after it. Selection gives blue with white
    // text whether connected or not, and an unselected row that is not connected gets silver on
    // white. The bold of the status rule survives both, so "CONNECTED" in a disconnected row is
    // silver but still bold.
    const struct {
        bool status;
        const char* text;
        bool selected, connected;
        QColor background, font;
        bool bold;
    } cases[] = {
        {true, "CONNECTED sip:a@b", false, true, green, Qt::white, true},
        {true, "CONNECTED_NO_SYNC x", false, true, green, Qt::white, true}, // a substring test
        {true, "OK", false, true, Qt::white, Qt::black, false},
        {true, "CALL_ERROR busy", false, true, Qt::white, Qt::black, true}, // red, then the row's black
        {true, "CALL_ERROR busy", false, false, Qt::white, silver, true},
        {true, "CONNECTED", false, false, Qt::white, silver, true},
        {true, "CONNECTED", true, true, blue, Qt::white, true},
        {false, "Studio", false, true, Qt::white, Qt::black, false},
        {false, "Studio", true, false, blue, Qt::white, false},
    };
    for (const auto& c : cases) {
        const CellLook look = ListCellLook(c.status, c.text, c.selected, c.connected);
        EXPECT_EQ(look.Background, c.background) << c.text << c.selected << c.connected;
        EXPECT_EQ(look.Text, c.font) << c.text << c.selected << c.connected;
        EXPECT_EQ(look.Bold, c.bold) << c.text;
    }
    // The function separates lines with a carriage return, while the label in the grid shows them
    // with a newline.
    EXPECT_EQ(GeneralStatusText(true, false), "All equipment\rconnected.");
    EXPECT_EQ(GeneralStatusText(false, true), "Some equipment\ris not connected.\r(Banned)");
    // Bands and channels count from 0: the address is in the first band and channel 1's cells in
    // the second, while ChannelOf gives 1 for a channel 2 column.
    EXPECT_EQ(BandOf(ColIP), 0);
    EXPECT_EQ(BandOf(ColCh1AudioTx), 1);
    EXPECT_EQ(ChannelOf(ColCh2Per), 1);
    EXPECT_TRUE(IsCheckColumn(ColCh2RtpTx));
    EXPECT_FALSE(IsCheckColumn(ColCh2OnAir));
}

// Apply of the advanced channel settings sets the Per.Call cell: backup on with
// "Automatic redial last call" marks it, any other power-up choice clears it.
TEST_F(ListGridTest, AdvancedSettingsApplySetsThePerCallCell)
{
    ASSERT_TRUE(describe(brisal, fake, "system_brisal.xml"));
    open();
    fmListItemsMain = grid;
    TCorvane* device = brisal->Device;
    TChannelConfig& c = corvane::test::InfoOf(device).DeviceLists.Channels.Channel1.Config;
    // Written straight into the device's configuration, without a notification, so that the dialog
    // opens with a complete backup on V.35. The check after show() confirms that the dialog took
    // it over.
    c.SetBackupInterface(QStringLiteral("dev_v35_1_1"));
    c.SetBackupEnabled(true);
    c.backup_audio_format.format = QStringLiteral("format_mp2");
    // Answers every question the dialog may ask with yes, so that no message box holds up the
    // test.
    MessageService::SetResponder([](const QString&, bool) { return true; });
    // Item 0 must set the cell to 1 and item 1 must clear it. In this order the second round
    // starts from the 1 of the first, so clearing it is a real change.
    for (const auto& [item, expected] : {std::pair{0, 1}, std::pair{1, 0}}) {
        QPointer<TfmChannelAdvanced> dialog =
            new TfmChannelAdvanced(nullptr, TInterfaceTypeEquipment(0, interfaceTypeRtpLine1), 0, device);
        dialog->show();
        ASSERT_EQ(dialog->findChild<QComboBox*>("CComboInterfaceDevice")->currentText(),
                  TInterfaceTypeEquipment::InterfaceTypeText(interfaceTypeV35, false));
        dialog->findChild<QComboBox*>("COnStartUp")->setCurrentIndex(item);
        QTest::mouseClick(dialog->findChild<QPushButton*>("BOk"), Qt::LeftButton);
        // Read right after the click, since Apply sets the cell itself and does not wait for an
        // answer from the device.
        EXPECT_EQ(cell(brisalId, ColCh1Per, RawValueRole).toInt(), expected) << item;
        // Lets the event loop run so that the closed dialog can free itself, which the null
        // pointer then confirms.
        QTest::qWait(20);
        EXPECT_TRUE(dialog.isNull());
    }
    MessageService::SetResponder({});
}

// Apply of the AoIP dialog sets its channel's Sym.RTP cell to what it sent,
// and leaves the other channel's alone.
TEST_F(ListGridTest, AoipApplySetsTheSymmetricRtpCellOfItsChannel)
{
    setting("LIST_RTP_SHOW", true);
    ASSERT_TRUE(describe(brisal, fake, "system_brisal.xml"));
    open();
    fmListItemsMain = grid;
    TCorvane* device = brisal->Device;
    // Channel 1's value is kept to show that applying channel 2's dialog leaves it alone.
    const int other = cell(brisalId, ColCh1SymRtp, RawValueRole).toInt();
    // The button toggles, so two rounds test both directions, whichever value the fixture starts
    // with.
    for (int round = 0; round < 2; ++round) {
        const bool before = corvane::test::InfoOf(device).DeviceLists.Interfaces.Aoip.Line2.Config.symmetric_rtp;
        ASSERT_EQ(cell(brisalId, ColCh2SymRtp, RawValueRole).toInt(), before ? 1 : 0);
        QPointer<TfmChannelIFAOIP> dialog = new TfmChannelIFAOIP(nullptr, 1, device);
        dialog->show();
        QTest::mouseClick(dialog->findChild<QToolButton*>("ImgSymetricRTP"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>("BOk"), Qt::LeftButton);
        EXPECT_EQ(cell(brisalId, ColCh2SymRtp, RawValueRole).toInt(), before ? 0 : 1) << round;
        EXPECT_EQ(cell(brisalId, ColCh2SymRtp, Qt::CheckStateRole).toInt(), before ? Qt::Unchecked : Qt::Checked);
        EXPECT_EQ(cell(brisalId, ColCh1SymRtp, RawValueRole).toInt(), other);
        QTest::qWait(20);
        EXPECT_TRUE(dialog.isNull());
    }
    // Each round must also have sent its own request to the device; these are awaited last because
    // they pass through the socket.
    ASSERT_TRUE(waitFor([&] { return RemoteControlBodies(fake).filter("id=\"110\"").size() >= 2; }));
}

} // namespace
} // namespace corvane::test
