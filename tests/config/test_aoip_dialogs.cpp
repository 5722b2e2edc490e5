// The AoIP line dialogs offscreen, on device objects of real model classes
// talking to the fake device: media settings, SIP identity, NAT traversal,
// SIP providers and RTP replicas. What each shows, and the exact update the
// device receives (or that it receives none when a field is refused).
#include "support/TextFit.h"
#include "config/DialogChecks.h"
#include "support/CorvaneTestAccess.h"

#include "config/uAoipRules.h"
#include "config/ufmCorvaneConfiguration02.h"
#include "config/ufmChannelIFAOIP.h"
#include "config/ufmChannelIFAOIPSIPNatTranversal.h"
#include "config/ufmChannelIFAOIPSIPParams.h"
#include "config/ufmProviders.h"
#include "config/ufmProvidersAdd.h"
#include "config/ufmProxySIPAccounts.h"
#include "config/ufmReplicas.h"
#include "config/ufmReplicasAdd.h"
#include "device/ui/uMessageService.h"
#include "device/uTCorvaneFactory.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "storage/uSecretStore.h"


#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace corvane::test {
namespace {

using namespace corvane::aoip;

// A control of a window by its name; the test fails on a missing one.
template <typename T>
T* ui(QWidget* window, const char* name)
{
    // findChild searches the whole tree below the window, so a control inside a group box or a tab
    // page is found by its object name alone. A null window is reported in the same way as a
    // missing control.
    T* w = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The configuration of one line as the update carries it.
QString LineXml(const QString& body, const QString& line)
{
    // The opening tag is matched whole, closing quote and bracket included, so the name
    // dev_aoip_1_1 cannot match a longer name that starts with it. A line that is absent gives an
    // empty string, which makes a later check for a contained part fail.
    const qsizetype from = body.indexOf(QStringLiteral("<line name=\"%1\">").arg(line));
    if (from < 0)
        return QString();
    return body.mid(from, body.indexOf(QLatin1String("</line>"), from) - from);
}

// Replaces the content the way a user does. Keys pass through the edit's own key handling, so
// character filters and validators act on them, which setText would bypass. An empty text leaves
// the field cleared, and the NAT cases use that for a missing port.
void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// A radio button takes a click on its indicator, not anywhere in its width.
void ClickRadio(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Making the row current first lets the view scroll to it before its rectangle is measured.
// visualRect answers in viewport coordinates, so the clicks must go to the viewport; sent to the
// view itself they would be offset by the header.
void DoubleClickRow(QTreeView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 1);
    view->setCurrentIndex(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Unlike DoubleClickRow this sets no current index beforehand, so the selection a test relies on
// comes from the click alone. The row has to be in sight already.
void SelectRow(QTreeView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Holds one device connected to the fake, the windows a test opens and a scripted user for message
// boxes. A test calls connected(), adjusts the device's edit data, opens a dialog through keep(),
// drives it with clicks and keys, and then reads the updates the fake received and the texts in
// asked.
class AoipDialogTest : public BrisalDeviceFixture {
protected:
    void SetUp() override
    {
        BrisalDeviceFixture::SetUp();
        // The responder stands in for the message box: each text is recorded and answered at once
        // with the current value of answer. A test therefore sets answer before the click that
        // raises the question and reads asked after it.
        MessageService::SetResponder([this](const QString& text, bool) {
            asked << text;
            return answer;
        });
    }
    void TearDown() override
    {
        // The responder captures this, so it is removed before the fixture goes away. The windows
        // are deleted next, because they were built on the raw device pointer, and the device goes
        // before the base fixture, whose module and fake it was created with.
        MessageService::SetResponder({});
        // A dialog that has already deleted itself left a null QPointer here, and deleting null
        // does nothing.
        for (QPointer<QWidget>& w : windows)
            delete w.data();
        device.reset();
        BrisalDeviceFixture::TearDown();
    }

    // A device described by the reference reply, with the model type given.
    TCorvane* connected(TCorvaneModel model = modelBrisal)
    {
        device = CreateCorvaneOfModel(model, module.get(), id, fake.port(), QStringLiteral("127.0.0.1"));
        // The model is written before the link connects, so the system reply is already handled by
        // a device of the wanted model.
        TCorvaneTestAccess::ModelType(*device) = model;
        corvane::test::LinkOf(device.get())->Connect();
        // The number passed is the running total of connections in this test. A test that connects
        // in a loop waits for the second connection on its second round and is not satisfied by
        // the first.
        EXPECT_TRUE(fake.waitForAccepted(++connections));
        EXPECT_TRUE(answerSystem(device.get()));
        // Traffic of the connection phase is dropped, so the first update a test finds afterwards
        // was caused by the test's own actions.
        fake.clearReceived();
        return device.get();
    }

    // Registers a window for deletion in TearDown and shows it, since isVisible() on its controls
    // is true only once the window itself is shown. The pointer comes back with its own type, so
    // creation and use fit in one statement.
    template <typename W>
    W* keep(W* w)
    {
        windows << QPointer<QWidget>(w);
        w->show();
        return w;
    }

    // Returns a reference into the device's edit data, not a copy. Tests write through it before a
    // dialog opens and read it again to see that a refused entry changed nothing. It needs a
    // device made by connected().
    TDeviceAOIPLineConfig& line(int channel) { return LineOf(device->EditInfo(), channel).Config; }
    // A stored account holding line two's own values (the reference reply's).
    void storeLineTwoAccount()
    {
        // The password is bound as a parameter because it is stored in the form ProtectSecret
        // gives it, while the other columns are plain literals. The SIP dialog turns it back into
        // readable text when it fills its fields.
        RunSql(db(),
               "INSERT INTO AccountSIP (Description, DisplayName, UserName, AuthUser, AuthPwd, AuthRealm, ProviderName) "
               "VALUES ('Line two', 'Studio2', 'studio2', 'studio2', ?, 'sip.corvane.example', 'SIP Provider A')",
               {ProtectSecret(QStringLiteral("line2-Secret"))});
    }
    // Succeeds as soon as at least this many updates have arrived, so it does not prove that no
    // further one follows. Tests that need that use updatesAfterSettling.
    bool waitUpdates(int count) { return fake.waitFor([&] { return UpdateBodies(fake).size() >= count; }); }
    // Nothing more arrives (a refused field sends nothing).
    QStringList updatesAfterSettling()
    {
        // The absence of an update cannot be awaited as a condition, so events are processed for a
        // fixed while and the updates present after it are returned.
        settle(150);
        return UpdateBodies(fake);
    }

    // The owner of the device; dialogs receive only the raw pointer and must be gone before this
    // is reset.
    CorvanePtr device;
    // Counts the calls of connected() in the running test, for the total that waitForAccepted
    // expects.
    int connections = 0;
    QList<QPointer<QWidget>> windows;
    // Message texts in the order they were raised. Nothing clears the list between steps, so a
    // test that compares it exactly after an earlier message calls clear() first.
    QStringList asked;
    // The reply given to each question, yes unless a test changes it. Tests about a refusal by the
    // user set it to false and back.
    bool answer = true;
};

// ---------------------------------------------------------------- rules

TEST(AoipRules, PortsGoInStepsOfFourAndNumbersAreWhole)
{
    // Results are the next lower multiple of four: 5007 loses 3 and becomes 5004, 5004 stays, 3
    // falls to 0, and the top port 65535 becomes 65532, which is 4 times 16383.
    const std::pair<int, int> ports[] = {{5007, 5004}, {5004, 5004}, {5006, 5004}, {3, 0}, {65535, 65532}};
    for (const auto& [typed, sent] : ports)
        EXPECT_EQ(RoundPortDown(typed), sent) << typed;
    // Blanks around the number are accepted. An empty text, trailing letters, a fraction and
    // hexadecimal notation give no value at all, which callers can tell apart from a valid 0.
    EXPECT_EQ(WholeNumber(QStringLiteral(" 250 ")), 250);
    for (const char* bad : {"", "12a", "1.5", "0x10"})
        EXPECT_FALSE(WholeNumber(QString::fromLatin1(bad))) << bad;
}

TEST(AoipRules, ProvidersListFromTheLastSlotAndSkipFreeSlots)
{
    // Builds four slots named obj_1 to obj_4, of which the second and fourth carry the name that
    // marks a free slot. The blanks at both ends of that name belong to the marker.
    TProviderList book;
    for (const char* name : {"A", " empty provider ", "B", " empty provider "}) {
        auto p = std::make_unique<TProvider>();
        p->Name = QStringLiteral("obj_%1").arg(book.Count() + 1);
        p->Conf.Name = QString::fromLatin1(name);
        p->Conf.Host = QStringLiteral("h");
        p->Conf.Domain = QStringLiteral("d");
        // Count() is read before the slot is added, so it equals 2 while the third slot, B, is
        // being built. B alone gets the second Ethernet port, which shows up in the last cell of
        // its row.
        p->Conf.SipInterface = book.Count() == 2 ? ethernetPort2 : ethernetPort1;
        book.Add(std::move(p));
    }
    // Walking back from slot 4 skips the free slots 4 and 2 and yields obj_3 and then obj_1. The
    // cells 5060, True and 60 were never set above, so they also pin the defaults of a new
    // provider.
    const auto rows = ProviderRows(book);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].ObjectName, QStringLiteral("obj_3"));
    EXPECT_EQ(rows[0].Cells, (QStringList{"B", "h", "5060", "d", "True", "60", "Ethernet 2"}));
    EXPECT_EQ(rows[1].ObjectName, QStringLiteral("obj_1"));
    EXPECT_EQ(SipInterfaceText(ethernetPortUnknown), QStringLiteral("Unknown"));
}

// ---------------------------------------------------------------- AoIP interface

TEST_F(AoipDialogTest, ApplySendsTheLineWithRoundedPortChosenBufferSymmetricRtpAndFec)
{
    connected();
    // Index 0 is the first line, shown as Net1 and sent as dev_aoip_1_1. The checks that follow
    // fix the starting state, so the later assertions on the update are known to come from the
    // edits.
    auto* w = keep(new TfmChannelIFAOIP(nullptr, 0, device.get()));
    EXPECT_EQ(ui<QLabel>(w, "LInfoChannel")->text(), QStringLiteral("Configuration: Net1"));
    EXPECT_TRUE(ui<QGroupBox>(w, "grp1")->isVisible());
    EXPECT_TRUE(ui<QPushButton>(w, "BSipParams")->isVisible());
    EXPECT_FALSE(ui<QPushButton>(w, "BMultiunicast")->isVisible());
    EXPECT_TRUE(ui<QRadioButton>(w, "RAdaptive")->isChecked());
    EXPECT_EQ(ui<QLineEdit>(w, "EBuffer")->text(), QStringLiteral("1000"));
    EXPECT_EQ(ui<QComboBox>(w, "CFecMode")->currentIndex(), 2);

    // The port is rounded when it is left.
    QApplication::setActiveWindow(w);
    // Focus events are delivered only inside an active window. Without this wait the Tab key would
    // not make the spin box lose focus, and the rounding tied to leaving it would not run.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    ui<QSpinBox>(w, "EmsnL1")->setFocus();
    ui<QSpinBox>(w, "EmsnL1")->selectAll();
    QTest::keyClicks(ui<QSpinBox>(w, "EmsnL1"), QStringLiteral("5007"));
    QTest::keyClick(ui<QSpinBox>(w, "EmsnL1"), Qt::Key_Tab);
    EXPECT_EQ(ui<QSpinBox>(w, "EmsnL1")->value(), 5004);
    // Switching the kind shows the stored length of that kind, not what was typed.
    TypeInto(ui<QLineEdit>(w, "EBuffer"), QStringLiteral("777"));
    // The 777 typed for the adaptive kind is dropped by the switch: the edit now shows 200, the
    // stored fixed length. The update confirms it, with 1000 still sent as the adaptive length and
    // only the 300 typed after the switch sent as the fixed one.
    ClickRadio(ui<QRadioButton>(w, "RFixed"));
    EXPECT_EQ(ui<QLineEdit>(w, "EBuffer")->text(), QStringLiteral("200"));
    EXPECT_EQ(ui<QLabel>(w, "LBuffer")->text(), QStringLiteral("Fixed buffer length"));
    TypeInto(ui<QLineEdit>(w, "EBuffer"), QStringLiteral("300"));
    // The image button flips its state on each click. Symmetric RTP was on in the reference data,
    // so one click makes the update say no.
    QTest::mouseClick(ui<QToolButton>(w, "ImgSymetricRTP"), Qt::LeftButton);
    ClickRadio(ui<QRadioButton>(w, "RETH2"));
    ui<QComboBox>(w, "CFecMode")->setCurrentIndex(4);
    // The spy is attached before the click, because the dialog may finish while the click is still
    // being handled.
    QSignalSpy closed(w, &QDialog::finished);
    QTest::mouseClick(ui<QPushButton>(w, "BOk"), Qt::LeftButton);

    ASSERT_TRUE(waitUpdates(1));
    const QString body = UpdateBodies(fake).first();
    EXPECT_TRUE(body.contains(QLatin1String("<change id=\"110\">")));
    // Checks are made inside the part of one line, since the update holds both lines and a tag
    // found anywhere in the body could belong to the other. The second line keeps port 5006, which
    // rounding would have turned into 5004, so lines that were not edited are passed on untouched.
    const QString sent = LineXml(body, QStringLiteral("dev_aoip_1_1"));
    for (const char* part : {"<audio_port>5004</audio_port>", "<rx_buffer_mode>FIXED</rx_buffer_mode>",
                             "<fixed_buffer_length>300</fixed_buffer_length>",
                             "<adaptive_buffer_max_length>1000</adaptive_buffer_max_length>",
                             "<symmetric_rtp>no</symmetric_rtp>", "<fec_mode>HIGH</fec_mode>",
                             "<audio_interface>dev_ethernet_2</audio_interface>"})
        EXPECT_TRUE(sent.contains(QLatin1String(part))) << part << "\n" << sent.toStdString();
    // The other line goes along as it was.
    EXPECT_TRUE(LineXml(body, QStringLiteral("dev_aoip_1_2")).contains(QLatin1String("<audio_port>5006</audio_port>")));
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(AoipDialogTest, ABufferLengthThatIsNoWholeNumberSendsNothingAndKeepsTheDialogOpen)
{
    connected();
    auto* w = keep(new TfmChannelIFAOIP(nullptr, 0, device.get()));
    // A valid port change comes before the bad buffer length on purpose. If fields were copied one
    // by one as they are checked, 6000 would already be in the model when the length is refused,
    // but the port must still be 5004 at the end.
    ui<QSpinBox>(w, "EmsnL1")->setValue(6000);
    TypeInto(ui<QLineEdit>(w, "EBuffer"), QStringLiteral("12a"));
    QTest::mouseClick(ui<QPushButton>(w, "BOk"), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QStringLiteral("'12a' is not a valid integer value")});
    EXPECT_TRUE(updatesAfterSettling().isEmpty());
    EXPECT_TRUE(w->isVisible());
    // Nothing reached the model either.
    EXPECT_EQ(line(0).audio_port, 5004);
}

TEST_F(AoipDialogTest, TheLayoutFollowsTheLineModeAndTheModelAndApplySendsEveryMode)
{
    // One row sets the model, the line mode and the audio format, and the rest is what the dialog
    // must show: its header, which groups and buttons are visible, the caption of the interface
    // group and the mode token in the update.
    struct Case {
        TCorvaneModel Model;
        TAoipMode Mode;
        bool Pcm;
        const char* Header;
        bool EthernetGroup, SipButtons, Multiunicast, MediaPanel;
        const char* GroupCaption;
        const char* ModeToken;
    };
    // The rows differ in what they prove. RTMP is the one that hides the media panel, RTP the one
    // that offers Multiunicast, the PCM row disables the FEC list, and the Nolk row has a PRG
    // header and no Ethernet group.
    const Case cases[] = {
        {modelBrisal, aoipModeProxySip, false, "Configuration: Net1", true, true, false, true, "RTP Audio Interface",
         "PROXY_SIP"},
        {modelBrisal, aoipModeRtp, false, "Configuration: Net1", true, false, true, true, "RTP Audio Interface", "RTP"},
        {modelBrisal, aoipModeRtmp, false, "Configuration: Net1", true, false, false, false, "RTMP Audio Interface",
         "RTMP"},
        {modelBrisal, aoipModeDirectSip, true, "Configuration: Net1", true, true, false, true, "RTP Audio Interface",
         "DIRECT_SIP"},
        {modelNolk, aoipModeDirectSip, false, "Configuration: PRG", false, true, false, true, "RTP Audio Interface",
         "DIRECT_SIP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ModeToken) + " model " + std::to_string(c.Model) + (c.Pcm ? " PCM" : ""));
        connected(c.Model);
        // Mode and format are put into the edit data before the dialog is created, because the
        // layout is taken from them when it opens.
        line(0).SetMode(c.Mode);
        device->EditInfo().DeviceLists.Channels.GetItem(0).Info.Format.format =
            c.Pcm ? QStringLiteral("format_pcm") : QStringLiteral("format_opus");
        device->EditInfo().DeviceLists.Channels.GetItem(0).Info.Format.display_name =
            c.Pcm ? QStringLiteral("PCM") : QStringLiteral("OPUS");
        auto* w = keep(new TfmChannelIFAOIP(nullptr, 0, device.get()));
        EXPECT_EQ(ui<QLabel>(w, "LInfoChannel")->text(), QString::fromLatin1(c.Header));
        EXPECT_EQ(ui<QGroupBox>(w, "grp1")->isVisible(), c.EthernetGroup);
        EXPECT_EQ(ui<QPushButton>(w, "BSipParams")->isVisible(), c.SipButtons);
        EXPECT_EQ(ui<QPushButton>(w, "BNatValues")->isVisible(), c.SipButtons);
        EXPECT_EQ(ui<QPushButton>(w, "BMultiunicast")->isVisible(), c.Multiunicast);
        EXPECT_EQ(ui<QWidget>(w, "paAoip")->isVisible(), c.MediaPanel);
        EXPECT_EQ(ui<QGroupBox>(w, "grp1")->title(), QString::fromLatin1(c.GroupCaption));
        // PCM audio disables the FEC list, but it stays on the visible media panel and so still
        // takes part in Apply.
        EXPECT_EQ(ui<QComboBox>(w, "CFecMode")->isEnabled(), !c.Pcm);
        // A disabled FEC list still writes its selection; a hidden one does not.
        ui<QComboBox>(w, "CFecMode")->setCurrentIndex(3);
        // Index 3 of the FEC list is sent as MIDDLE. In the PCM row the panel shows, so MIDDLE is
        // expected despite the disabled list; in the RTMP row the panel is hidden and MIDDLE must
        // be missing from the update.
        QTest::mouseClick(ui<QPushButton>(w, "BOk"), Qt::LeftButton);
        ASSERT_TRUE(waitUpdates(1));
        const QString sent = LineXml(UpdateBodies(fake).first(), QStringLiteral("dev_aoip_1_1"));
        EXPECT_TRUE(sent.contains(QStringLiteral("<mode>%1</mode>").arg(QLatin1String(c.ModeToken)))) << sent.toStdString();
        // The media panel's fields go only while it shows (an RTMP line keeps the device's).
        EXPECT_EQ(sent.contains(QLatin1String("<fec_mode>MIDDLE</fec_mode>")), c.MediaPanel) << sent.toStdString();
        // Each row connects a device of its own, so the old one and its traffic are dropped here.
        // The next row's first update is then really its own.
        device.reset();
        fake.clearReceived();
    }
}

TEST_F(AoipDialogTest, ChildWindowsOpenOnceAndFollowTheDeviceReportingTheLineAgain)
{
    connected();
    // Index 1 is the second line, dev_aoip_1_2, so the notification sent further down has to name
    // that line to reach these windows.
    auto* w = keep(new TfmChannelIFAOIP(nullptr, 1, device.get()));
    QTest::mouseClick(ui<QPushButton>(w, "BSipParams"), Qt::LeftButton);
    QTest::mouseClick(ui<QPushButton>(w, "BNatValues"), Qt::LeftButton);
    ASSERT_TRUE(w->FSipParams && w->FNatValues);
    // The button stays disabled while its child window is open, which is what keeps a second copy
    // from being opened.
    EXPECT_FALSE(ui<QPushButton>(w, "BSipParams")->isEnabled());
    auto* nat = qobject_cast<TfmChannelIFAOIPSIPNatTranversal*>(w->FNatValues.data());
    ASSERT_NE(nat, nullptr);
    EXPECT_EQ(ui<QLineEdit>(nat, "EStunPort")->text(), QStringLiteral("3478"));

    // The device reports the line again with other values: every window shows them.
    fake.send(fake.notification(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
        "<line name=\"dev_aoip_1_2\"><configuration><audio_port>7000</audio_port><nat_mode>MANUAL</nat_mode>"
        "</configuration></line></changed></message>"));
    // The wait is on the main dialog alone. The NAT window is checked straight after it without
    // another wait, so both have to be refreshed by the same notification.
    ASSERT_TRUE(fake.waitFor([&] { return ui<QSpinBox>(w, "EmsnL1")->value() == 7000; }));
    EXPECT_EQ(ui<QComboBox>(nat, "CNatMode")->currentIndex(), static_cast<int>(natModeManual));
    EXPECT_EQ(ui<QLabel>(nat, "LRtpLocalPort")->text(), QStringLiteral("7000"));

    // Closing the line dialog must take its child along. The QPointer covers both outcomes that
    // are accepted: the child has been destroyed and reads as null, or it still exists but is
    // hidden.
    QPointer<QDialog> sip = w->FSipParams;
    w->close();
    EXPECT_TRUE(!sip || !sip->isVisible());
}

TEST_F(AoipDialogTest, TheGeneralWindowsInterfaceSetupOpensTheAoipDialogOfItsChannelOnce)
{
    connected();
    auto* general = keep(new TfmCorvaneConfiguration02(nullptr, device.get()));
    // The second setup button stands for channel index 1, hence the Net2 header. While that dialog
    // is open the first setup button is disabled too, so the two channels share one dialog slot.
    QTest::mouseClick(ui<QPushButton>(general, "BIFSetup2"), Qt::LeftButton);
    auto* aoip = qobject_cast<TfmChannelIFAOIP*>(general->FChannelIFAOIP.data());
    ASSERT_NE(aoip, nullptr);
    EXPECT_EQ(aoip->ChannelIndex(), 1);
    EXPECT_EQ(ui<QLabel>(aoip, "LInfoChannel")->text(), QStringLiteral("Configuration: Net2"));
    EXPECT_FALSE(ui<QPushButton>(general, "BIFSetup1")->isEnabled());
    QTest::mouseClick(ui<QPushButton>(aoip, "BCancel"), Qt::LeftButton);
    // The pointer becomes null only once the dialog is really destroyed, which may need the event
    // loop, so the test waits for it before checking that the button is enabled again.
    ASSERT_TRUE(fake.waitFor([&] { return !general->FChannelIFAOIP; }));
    EXPECT_TRUE(ui<QPushButton>(general, "BIFSetup1")->isEnabled());
    EXPECT_TRUE(updatesAfterSettling().isEmpty());
}

// ---------------------------------------------------------------- SIP parameters

TEST_F(AoipDialogTest, DirectSipWritesNamesAndTheSipModuleEscapedAndTellsThePanels)
{
    connected();
    // The first line uses direct SIP, so the tab at index 0 shows and the proxy tab at index 1 is
    // hidden. In this mode the local URI is the user name followed by the device's own address.
    auto* w = keep(new TfmChannelIFAOIPSIPParams(nullptr, 0, device.get()));
    EXPECT_EQ(ui<QLabel>(w, "LInfoChannel")->text(), QStringLiteral("Configuration: Net1 -SIP parameters"));
    EXPECT_TRUE(ui<QTabWidget>(w, "PageControl1")->isTabVisible(0));
    EXPECT_FALSE(ui<QTabWidget>(w, "PageControl1")->isTabVisible(1));
    EXPECT_EQ(ui<QLineEdit>(w, "EUserNameDIR")->text(), QStringLiteral("studio1"));
    EXPECT_EQ(ui<QLabel>(w, "LLocalUri")->text(), QStringLiteral("Local uri : sip:studio1@192.168.10.41"));
    EXPECT_TRUE(ui<QRadioButton>(w, "RETH1")->isChecked());
    TypeInto(ui<QLineEdit>(w, "EUserNameDIR"), QStringLiteral("desk"));
    // The ampersand and angle brackets are reserved in XML. The update must carry them as
    // entities, otherwise the display name would break the message apart.
    TypeInto(ui<QLineEdit>(w, "EDisplayNameDIR"), QStringLiteral("R&D <Studio>"));
    ClickRadio(ui<QRadioButton>(w, "RETH2"));
    // The signal must come exactly once per Apply. The spy is attached before the click so that a
    // signal sent during it is counted.
    QSignalSpy told(device.get(), &TCorvane::sipParamsChanged);
    QTest::mouseClick(ui<QPushButton>(w, "BOk"), Qt::LeftButton);
    ASSERT_TRUE(waitUpdates(1));
    const QString sent = LineXml(UpdateBodies(fake).first(), QStringLiteral("dev_aoip_1_1"));
    EXPECT_TRUE(sent.contains(QLatin1String("<username>desk</username>")));
    EXPECT_TRUE(sent.contains(QLatin1String("<display_name>R&amp;D &lt;Studio&gt;</display_name>")));
    EXPECT_TRUE(sent.contains(QLatin1String("<sip_interface>dev_ethernet_2</sip_interface>")));
    EXPECT_EQ(told.count(), 1);
}

TEST_F(AoipDialogTest, ProxySipShowsTheConfiguredProvidersAndSendsTheChosenOnesObjectName)
{
    connected(modelNolk); // one Ethernet module: no SIP interface group
    // The provider is set by object name before the dialog opens. The dialog shows the display
    // name Backup Proxy for it, and the local URI ends in that provider's domain where direct SIP
    // shows the device's address.
    line(1).SetProvider(QStringLiteral("obj_provider_2"));
    auto* w = keep(new TfmChannelIFAOIPSIPParams(nullptr, 1, device.get()));
    EXPECT_FALSE(ui<QTabWidget>(w, "PageControl1")->isTabVisible(0));
    EXPECT_TRUE(ui<QTabWidget>(w, "PageControl1")->isTabVisible(1));
    // isVisibleTo asks whether the group would show if the window did, so the result reflects the
    // group's own hidden state.
    EXPECT_FALSE(ui<QGroupBox>(w, "grp1")->isVisibleTo(w));
    ASSERT_EQ(ui<QComboBox>(w, "CProviders1")->count(), 2);
    EXPECT_EQ(ui<QComboBox>(w, "CProviders1")->itemText(0), QStringLiteral("SIP Provider A"));
    EXPECT_EQ(ui<QComboBox>(w, "CProviders1")->currentText(), QStringLiteral("Backup Proxy"));
    EXPECT_EQ(ui<QLabel>(w, "LLocalUri")->text(), QStringLiteral("Local uri : sip:studio2@proxy.example.net"));
    // The password is masked and never copied out of its edit.
    EXPECT_EQ(ui<QLineEdit>(w, "EauPwd")->echoMode(), QLineEdit::Password);
    // The menu is requested by emitting the signal directly, as a right click on the edit would.
    // It is built for this edit, so its Copy action reflects the password field.
    emit ui<QLineEdit>(w, "EauPwd")->customContextMenuRequested(QPoint(2, 2));
    QAction* copy = w->ContextMenu()->findChild<QAction*>(QStringLiteral("copy1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isEnabled());
    // An open popup takes the mouse, so it is hidden before the test goes on clicking in the
    // dialog.
    w->ContextMenu()->hide();

    // The list shows names but the update needs the slot: entry 0 reads SIP Provider A and goes
    // out as obj_provider_1. The angle brackets in the new password are escaped like those of any
    // other text.
    ui<QComboBox>(w, "CProviders1")->setCurrentIndex(0);
    TypeInto(ui<QLineEdit>(w, "EauPwd"), QStringLiteral("n3w<pw>"));
    QTest::mouseClick(ui<QPushButton>(w, "BOk"), Qt::LeftButton);
    ASSERT_TRUE(waitUpdates(1));
    const QString sent = LineXml(UpdateBodies(fake).first(), QStringLiteral("dev_aoip_1_2"));
    EXPECT_TRUE(sent.contains(QLatin1String("<provider>obj_provider_1</provider>"))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QLatin1String("<auth_password>n3w&lt;pw&gt;</auth_password>")));
}

TEST_F(AoipDialogTest, AStoredAccountIsFoundAndAssignedOnlyWhenTheUserSaysYes)
{
    connected();
    line(1).SetProvider(QStringLiteral("obj_provider_1"));
    // The line's own values, as the first account holds them.
    storeLineTwoAccount();
    RunSql(db(),
           "INSERT INTO AccountSIP (Description, DisplayName, UserName, AuthUser, AuthPwd, AuthRealm, ProviderName) "
           "VALUES ('Backup', 'Bk', 'bkuser', 'bkauth', ?, 'bk.example', 'Backup Proxy')",
           {ProtectSecret(QStringLiteral("bk-pw"))});
    // Both accounts are stored before the dialog is created, as it reads them on opening. The
    // account whose values equal those of the line is preselected, here the first one, Line two.
    auto* w = keep(new TfmChannelIFAOIPSIPParams(nullptr, 1, device.get()));
    ASSERT_EQ(ui<QComboBox>(w, "cbSIPAccounts")->count(), 2);
    EXPECT_EQ(ui<QComboBox>(w, "cbSIPAccounts")->currentText(), QStringLiteral("Line two"));

    // setCurrentIndex does not emit activated; Qt emits that only for a choice made by the user.
    // The test sends it by hand, because the question about assigning hangs on that signal.
    const auto choose = [&](int index) {
        ui<QComboBox>(w, "cbSIPAccounts")->setCurrentIndex(index);
        emit ui<QComboBox>(w, "cbSIPAccounts")->activated(index);
    };
    // With the answer no, the user name and provider stay those of the line although another
    // account was picked in the list. The same choice is then repeated with yes, and all account
    // fields move over, the password in readable form.
    answer = false;
    choose(1);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Do you want to assign this SIP Account?")});
    EXPECT_EQ(ui<QLineEdit>(w, "EUserNamePRX")->text(), QStringLiteral("studio2"));
    EXPECT_EQ(ui<QComboBox>(w, "CProviders1")->currentText(), QStringLiteral("SIP Provider A"));
    answer = true;
    choose(1);
    EXPECT_EQ(ui<QLineEdit>(w, "EUserNamePRX")->text(), QStringLiteral("bkuser"));
    EXPECT_EQ(ui<QLineEdit>(w, "EauPwd")->text(), QStringLiteral("bk-pw"));
    EXPECT_EQ(ui<QLineEdit>(w, "EauRml")->text(), QStringLiteral("bk.example"));
    EXPECT_EQ(ui<QComboBox>(w, "CProviders1")->currentText(), QStringLiteral("Backup Proxy"));
    EXPECT_TRUE(UpdateBodies(fake).isEmpty()); // nothing until Apply
}

// Two provider slots carry one name: assigning an account of that name keeps
// the line on the slot it is on.
TEST_F(AoipDialogTest, AnAccountOfTheChosenProvidersNameKeepsTheChosenSlot)
{
    connected();
    // Renaming the second slot makes both entries read SIP Provider A. A lookup by name alone
    // would stop at index 0, so staying on index 1 shows that the slot already chosen is preferred
    // when its name fits.
    device->EditInfo().Books.Providers.FindByName(QStringLiteral("obj_provider_2"))->Conf.SetName(
        QStringLiteral("SIP Provider A"));
    line(1).SetProvider(QStringLiteral("obj_provider_2"));
    RunSql(db(),
           "INSERT INTO AccountSIP (Description, DisplayName, UserName, AuthUser, AuthPwd, AuthRealm, ProviderName) "
           "VALUES ('Other', 'Other', 'other', 'other', ?, 'other.example', 'SIP Provider A')",
           {ProtectSecret(QStringLiteral("other-pw"))});
    auto* aoip = keep(new TfmChannelIFAOIP(nullptr, 1, device.get()));
    QTest::mouseClick(ui<QPushButton>(aoip, "BSipParams"), Qt::LeftButton);
    auto* w = qobject_cast<TfmChannelIFAOIPSIPParams*>(aoip->FSipParams.data());
    ASSERT_NE(w, nullptr);
    auto* providers = ui<QComboBox>(w, "CProviders1");
    ASSERT_EQ(providers->count(), 2);
    EXPECT_EQ(providers->currentIndex(), 1);
    auto* accounts = ui<QComboBox>(w, "cbSIPAccounts");
    // The list holds a single account, so index 0 is Other. The default answer yes applies it at
    // once: the user name changes while the provider index must not.
    accounts->setCurrentIndex(0);
    emit accounts->activated(0);
    EXPECT_EQ(ui<QLineEdit>(w, "EUserNamePRX")->text(), QStringLiteral("other"));
    EXPECT_EQ(providers->currentIndex(), 1);

    QTest::mouseClick(ui<QPushButton>(w, "BOk"), Qt::LeftButton);
    ASSERT_TRUE(waitUpdates(1));
    const QString sent = LineXml(UpdateBodies(fake).first(), QStringLiteral("dev_aoip_1_2"));
    EXPECT_TRUE(sent.contains(QLatin1String("<provider>obj_provider_2</provider>"))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QLatin1String("<username>other</username>")));
}

// "Manage Proxy SIP Accounts" opens the accounts window modally, once; what
// was changed there is listed when it closes, the chosen account kept.
TEST_F(AoipDialogTest, TheAccountsWindowOpensFromTheSipDialogAndItsChangesReachTheAccountList)
{
    connected();
    line(1).SetProvider(QStringLiteral("obj_provider_1"));
    storeLineTwoAccount();
    auto* w = keep(new TfmChannelIFAOIPSIPParams(nullptr, 1, device.get()));
    auto* button = ui<QPushButton>(w, "bSIPAccounts");
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    auto* accounts = qobject_cast<TfmProxySIPAccounts*>(w->FAccounts.data());
    ASSERT_NE(accounts, nullptr);
    EXPECT_TRUE(accounts->isModal());
    EXPECT_FALSE(button->isEnabled());
    // This click lands on a disabled button and must have no effect; the count of child windows
    // below confirms that there is still one.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(w->findChildren<TfmProxySIPAccounts*>().size(), 1);

    // The listed account renamed and a second one added there.
    ui<QAction>(accounts, "bEdit")->trigger();
    TypeInto(ui<QLineEdit>(accounts, "dbEdAccount"), QStringLiteral("Studio line"));
    QTest::mouseClick(ui<QPushButton>(accounts, "BEdit1"), Qt::LeftButton);
    ui<QAction>(accounts, "bNew")->trigger();
    const std::pair<const char*, const char*> fields[] = {
        {"dbEdAccount", "Spare"}, {"EUserNamePRX", "spare"},   {"EDisplayNamePRX", "Spare"},
        {"EauUSer", "spare"},     {"EauPwd", "spare-pw"},      {"EauRml", "spare.example"},
        {"dbProviderName", "Backup Proxy"}};
    for (const auto& [name, text] : fields)
        TypeInto(ui<QLineEdit>(accounts, name), QString::fromLatin1(text));
    QTest::mouseClick(ui<QPushButton>(accounts, "BEdit1"), Qt::LeftButton);
    // No message means that both accounts were accepted; if one was refused, its text is printed
    // with the failure.
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
    ui<QAction>(accounts, "BClose")->trigger();

    // The account list is refilled when the accounts window goes away, so the test waits for that
    // before it reads the list. The renamed account is still the chosen one, so the choice does
    // not depend on its old description.
    ASSERT_TRUE(fake.waitFor([&] { return !w->FAccounts; }));
    EXPECT_TRUE(button->isEnabled());
    auto* list = ui<QComboBox>(w, "cbSIPAccounts");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText(), QStringLiteral("Studio line"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("Spare"));
    EXPECT_TRUE(asked.isEmpty()); // re-listing asks nothing
    EXPECT_TRUE(updatesAfterSettling().isEmpty());
}

TEST_F(AoipDialogTest, ProxyEditsTakeOnlyTheirCharactersTypedOrPasted)
{
    connected();
    auto* w = keep(new TfmChannelIFAOIPSIPParams(nullptr, 1, device.get()));
    // Typing and pasting are listed separately because the two paths can differ. The display name
    // keeps blanks and the user name drops them, while the realm filters typed text down to
    // myrealm.org but takes nothing from the pasted text.
    struct Case {
        QLineEdit* Edit;
        const char* Typed;
        const char* Shown;
        const char* Pasted;  // Ctrl+V of "a b<c>"
    };
    const Case cases[] = {
        {ui<QLineEdit>(w, "EUserNamePRX"), "a b", "ab", "abc"},
        {ui<QLineEdit>(w, "EauUSer"), "u s;r", "us;r", "abc"},
        {ui<QLineEdit>(w, "EDisplayNamePRX"), "a b", "a b", "a bc"},
        {ui<QLineEdit>(w, "EauRml"), "my realm.org", "myrealm.org", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Edit->objectName().toStdString());
        TypeInto(c.Edit, QString::fromLatin1(c.Typed));
        EXPECT_EQ(c.Edit->text(), QString::fromLatin1(c.Shown));
        // The edit is emptied so that the result shows the pasted characters alone and not a mix
        // with the typed ones.
        c.Edit->clear();
        QApplication::clipboard()->setText(QStringLiteral("a b<c>"));
        QTest::keyClick(c.Edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c.Edit->text(), QString::fromLatin1(c.Pasted));
    }
    // The menu's Paste keeps the set of the target's tag; its Copy feeds a later Paste.
    w->SetMenuTarget(ui<QLineEdit>(w, "EUserNamePRX"));
    w->paste1Click();
    EXPECT_EQ(ui<QLineEdit>(w, "EUserNamePRX")->text(), QStringLiteral("abc"));
    w->SetMenuTarget(ui<QLineEdit>(w, "EDisplayNamePRX"));
    w->paste1Click();
    EXPECT_EQ(ui<QLineEdit>(w, "EDisplayNamePRX")->text(), QStringLiteral("a bc"));
    // Copy takes the text of the current menu target, the display name, so the clipboard now holds
    // "a bc" with its blank. Pasted through the menu into EauUSer the blank survives, although
    // Ctrl+V into the same edit drops it.
    w->copy1Click();
    w->SetMenuTarget(ui<QLineEdit>(w, "EauUSer"));
    w->paste1Click();
    EXPECT_EQ(ui<QLineEdit>(w, "EauUSer")->text(), QStringLiteral("a bc"));
}

// ---------------------------------------------------------------- NAT traversal

TEST_F(AoipDialogTest, NatModesLayTheFormOutAndShowTheLineValues)
{
    connected();
    auto* w = keep(new TfmChannelIFAOIPSIPNatTranversal(nullptr, 0, device.get()));
    EXPECT_EQ(ui<QLabel>(w, "LInfoChannel")->text(), QStringLiteral("Configuration: Net1 -NAT traversal"));
    EXPECT_EQ(ui<QComboBox>(w, "CNatMode")->count(), 6);
    EXPECT_EQ(ui<QComboBox>(w, "CNatMode")->currentText(), QStringLiteral("AUTO1 (local network audio)"));
    EXPECT_EQ(w->height(), kNatTallHeight);
    // The auto modes use the page ts2 and manual mode uses ts1. Only the tab of the current page
    // is visible, so each mode change has to swap tab visibility and page together.
    EXPECT_EQ(ui<QTabWidget>(w, "PageControl1")->currentWidget(), ui<QWidget>(w, "ts2"));
    EXPECT_FALSE(ui<QTabWidget>(w, "PageControl1")->isTabVisible(0));
    EXPECT_EQ(ui<QLineEdit>(w, "EStunServer")->text(), QStringLiteral("stun.corvane.example"));
    EXPECT_EQ(ui<QLabel>(w, "LSipLocalIP")->text(), QStringLiteral("192.168.10.41"));
    EXPECT_EQ(ui<QLabel>(w, "LSIPLocalPort")->text(), QStringLiteral("5060"));
    EXPECT_EQ(ui<QLabel>(w, "LRtpLocalPort")->text(), QStringLiteral("5004"));

    // The signal is emitted by hand because setting the index from code does not count as a user's
    // choice, and the form is laid out again on that choice.
    const auto choose = [&](int mode) {
        ui<QComboBox>(w, "CNatMode")->setCurrentIndex(mode);
        emit ui<QComboBox>(w, "CNatMode")->activated(mode);
    };
    choose(natModeOff); // the short form keeps the page shown last
    EXPECT_EQ(w->height(), kNatShortHeight);
    EXPECT_EQ(ui<QTabWidget>(w, "PageControl1")->currentWidget(), ui<QWidget>(w, "ts2"));
    choose(natModeManual);
    EXPECT_EQ(w->height(), kNatTallHeight);
    EXPECT_EQ(ui<QTabWidget>(w, "PageControl1")->currentWidget(), ui<QWidget>(w, "ts1"));
    EXPECT_FALSE(ui<QTabWidget>(w, "PageControl1")->isTabVisible(1));
}

TEST_F(AoipDialogTest, NatApplyWritesTheModesValuesAndABadPortSendsNothing)
{
    connected();
    // The Ip and Port columns serve both kinds of mode: manual mode types them into the public SIP
    // fields, the auto modes into the STUN server and port. A row with a Refused text expects that
    // message and no update.
    struct Case {
        TNatMode Mode;
        const char* Ip;
        const char* Port;
        const char* Refused;  // the message, or none
        QStringList Sent;
    };
    // Manual mode also sends rtp_public_port 5004, which no row types in, so it comes from the
    // values the line already has. The refused rows cover letters in a port, an address with two
    // parts and an empty port.
    const Case cases[] = {
        {natModeManual, "80.1.2.3", "5070", nullptr,
         {"<nat_mode>MANUAL</nat_mode>", "<sip_public_ip>80.1.2.3</sip_public_ip>",
          "<sip_public_port>5070</sip_public_port>", "<rtp_public_port>5004</rtp_public_port>"}},
        {natModeManual, "80.1.2.3", "50x0", "'50x0' is not a valid integer value", {}},
        {natModeManual, "80.1", "5070", "'80.1' is not a valid IP address", {}},
        {natModeAuto3, "10.9.9.9", "3480", nullptr,
         {"<nat_mode>AUTO3</nat_mode>", "<stun_server>10.9.9.9</stun_server>", "<stun_port>3480</stun_port>"}},
        {natModeAuto2, "10.9.9.9", "", "'' is not a valid integer value", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Port) + " mode " + std::to_string(c.Mode));
        // The device is shared by all rows, so messages and traffic left by the previous row are
        // cleared before the exact comparisons.
        asked.clear();
        fake.clearReceived();
        auto* w = keep(new TfmChannelIFAOIPSIPNatTranversal(nullptr, 0, device.get()));
        ui<QComboBox>(w, "CNatMode")->setCurrentIndex(c.Mode);
        emit ui<QComboBox>(w, "CNatMode")->activated(c.Mode);
        if (c.Mode == natModeManual) {
            TypeInto(ui<QLineEdit>(w, "ESIPPublicIP"), QString::fromLatin1(c.Ip));
            TypeInto(ui<QLineEdit>(w, "ESIPPublicPort"), QString::fromLatin1(c.Port));
        } else {
            TypeInto(ui<QLineEdit>(w, "EStunServer"), QString::fromLatin1(c.Ip));
            TypeInto(ui<QLineEdit>(w, "EStunPort"), QString::fromLatin1(c.Port));
        }
        QTest::mouseClick(ui<QPushButton>(w, "BOk"), Qt::LeftButton);
        if (c.Refused) {
            EXPECT_EQ(asked, QStringList{QString::fromLatin1(c.Refused)});
            EXPECT_TRUE(updatesAfterSettling().isEmpty());
            // The chosen mode itself is valid in each refused row. Finding AUTO1 still in the
            // model shows that the mode is not written before the address and port have been
            // checked.
            EXPECT_EQ(line(0).nat_mode, natModeAuto1); // nothing copied halfway
            EXPECT_TRUE(w->isVisible());
            w->close();
            continue;
        }
        ASSERT_TRUE(waitUpdates(1));
        const QString body = UpdateBodies(fake).first();
        for (const QString& part : c.Sent)
            EXPECT_TRUE(body.contains(part)) << part.toStdString();
        // An accepted row has changed the mode in the model. It is set back so that the next row
        // starts from AUTO1, which the check after a refusal depends on.
        line(0).SetNatMode(natModeAuto1);
    }
}

// ---------------------------------------------------------------- SIP providers

TEST_F(AoipDialogTest, ProvidersListAddAndEditSendTheSlotAndRefuseBadNumbers)
{
    connected();
    line(1).SetProvider(QStringLiteral("obj_provider_1"));
    auto* w = keep(new TfmProviders(nullptr, 1, device.get()));
    EXPECT_EQ(ui<QLabel>(w, "LSelected")->text(), QStringLiteral("Selected provider on Net2 : SIP Provider A"));
    // Rows run from the last slot to the first, so Backup Proxy in slot 2 stands above SIP
    // Provider A in slot 1.
    ASSERT_EQ(w->Rows().rowCount(), 2);
    EXPECT_EQ(w->Rows().Row(0)->Cells.first(), QStringLiteral("Backup Proxy"));

    QTest::mouseClick(ui<QPushButton>(w, "BNewProvider"), Qt::LeftButton);
    auto* editor = qobject_cast<TfmProvidersAdd*>(w->FEditor.data());
    ASSERT_NE(editor, nullptr);
    // While the editor is open the list's edit button is disabled, so one editor at a time works
    // on the provider book.
    EXPECT_FALSE(ui<QPushButton>(w, "BEditProvider")->isEnabled());
    EXPECT_EQ(ui<QLineEdit>(editor, "EPort")->text(), QStringLiteral("5060"));
    TypeInto(ui<QLineEdit>(editor, "EDesc1"), QStringLiteral("Net & Co"));
    TypeInto(ui<QLineEdit>(editor, "EHost"), QStringLiteral("sip.netco.example"));
    // The last character is the letter O and not a zero, a typing slip that must be refused as a
    // whole and not read as 12.
    TypeInto(ui<QLineEdit>(editor, "EExpires"), QStringLiteral("12O"));
    QTest::mouseClick(ui<QPushButton>(editor, "BAdd"), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QStringLiteral("'12O' is not a valid integer value")});
    EXPECT_TRUE(updatesAfterSettling().isEmpty());
    // Two of the eight slots are in use, so six are free. The count must not change on a refusal:
    // a slot is taken only after the fields have passed.
    EXPECT_EQ(device->Info().Books.Providers.EmptyCount(), 6);

    // The same editor is still open with its other fields intact, so correcting the one bad value
    // is enough for the second attempt.
    TypeInto(ui<QLineEdit>(editor, "EExpires"), QStringLiteral("120"));
    QTest::mouseClick(ui<QToolButton>(editor, "ImgRegister"), Qt::LeftButton);
    ui<QComboBox>(editor, "CProviders1")->setCurrentIndex(1);
    QTest::mouseClick(ui<QPushButton>(editor, "BAdd"), Qt::LeftButton);
    ASSERT_TRUE(waitUpdates(1));
    QString body = UpdateBodies(fake).first();
    EXPECT_TRUE(body.contains(QLatin1String("<change id=\"111\">")));
    // The last free slot takes it, and the list shows it first.
    EXPECT_TRUE(body.contains(QLatin1String("<object name=\"obj_provider_8\">")));
    for (const char* part : {"<name>Net &amp; Co</name>", "<expires>120</expires>", "<register>no</register>",
                             "<sip_interface>dev_ethernet_2</sip_interface>"})
        EXPECT_TRUE(body.contains(QLatin1String(part))) << part;
    // The editor closes itself after a successful add. The test waits for its destruction, because
    // a later editor is stored in the same pointer.
    ASSERT_TRUE(fake.waitFor([&] { return !w->FEditor; }));
    ASSERT_EQ(w->Rows().rowCount(), 3);
    EXPECT_EQ(w->Rows().Row(0)->Cells.first(), QStringLiteral("Net & Co"));
    ExpectColumnsShowTheirTexts(ui<QTreeView>(w, "ListViewProviders"), "providers");

    // Editing keeps the slot.
    fake.clearReceived();
    // The rows now stand for slots 8, 2 and 1, so row 2 is SIP Provider A. The update has to name
    // obj_provider_1 again, which shows that an edit does not move a provider to a free slot.
    DoubleClickRow(ui<QTreeView>(w, "ListViewProviders"), 2);
    editor = qobject_cast<TfmProvidersAdd*>(w->FEditor.data());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ui<QPushButton>(editor, "BAdd")->text(), QStringLiteral("Apply"));
    EXPECT_EQ(ui<QLineEdit>(editor, "EDesc1")->text(), QStringLiteral("SIP Provider A"));
    TypeInto(ui<QLineEdit>(editor, "EPort"), QStringLiteral("5080"));
    QTest::mouseClick(ui<QPushButton>(editor, "BAdd"), Qt::LeftButton);
    ASSERT_TRUE(waitUpdates(1));
    body = UpdateBodies(fake).first();
    EXPECT_TRUE(body.contains(QLatin1String("<object name=\"obj_provider_1\">")));
    EXPECT_TRUE(body.contains(QLatin1String("<port>5080</port>")));
}

TEST_F(AoipDialogTest, DeletingAProviderInUseIsRefusedAndAFreeOneIsResetAndSent)
{
    connected();
    // Neither line may use provider 1 for the second half of the test, so the first line gets none
    // and the second line is put on provider 2.
    line(0).SetProvider(QStringLiteral("none"));
    line(1).SetProvider(QStringLiteral("obj_provider_2"));
    auto* w = keep(new TfmProviders(nullptr, 0, device.get()));
    QTest::mouseClick(ui<QPushButton>(w, "BDeleteContact"), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Select a provider")});

    asked.clear();
    // The window was opened for the first line, yet the refusal names Net2. The check for use
    // covers the other line as well as the window's own.
    SelectRow(ui<QTreeView>(w, "ListViewProviders"), 0); // Backup Proxy, used by line 2
    QTest::mouseClick(ui<QPushButton>(w, "BDeleteContact"), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Provider used by Net2. Operation not allowed.")});
    EXPECT_TRUE(updatesAfterSettling().isEmpty());

    asked.clear();
    SelectRow(ui<QTreeView>(w, "ListViewProviders"), 1); // SIP Provider A, used by no line
    answer = false;
    QTest::mouseClick(ui<QPushButton>(w, "BDeleteContact"), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Delete provider : SIP Provider A ?")});
    EXPECT_TRUE(updatesAfterSettling().isEmpty());
    answer = true;
    // The row is still selected after the question was answered with no, so the delete can be
    // repeated without selecting again.
    QTest::mouseClick(ui<QPushButton>(w, "BDeleteContact"), Qt::LeftButton);
    ASSERT_TRUE(waitUpdates(1));
    const QString body = UpdateBodies(fake).first();
    // Deleting does not remove the slot. Its name goes back to the free-slot marker and the slot
    // is sent as an ordinary change; the list then skips it, which leaves one row.
    EXPECT_TRUE(body.contains(QLatin1String("<object name=\"obj_provider_1\">")));
    EXPECT_TRUE(body.contains(QLatin1String("<name> empty provider </name>")));
    ASSERT_EQ(w->Rows().rowCount(), 1);
    EXPECT_EQ(w->Rows().Row(0)->Cells.first(), QStringLiteral("Backup Proxy"));
}

TEST_F(AoipDialogTest, AFullProviderBookRefusesANewProviderInTheListAndInAnOpenEditor)
{
    connected();
    auto* w = keep(new TfmProviders(nullptr, 0, device.get()));
    // An editor opened while a slot was free; the book fills up before "Add".
    QTest::mouseClick(ui<QPushButton>(w, "BNewProvider"), Qt::LeftButton);
    auto* editor = qobject_cast<TfmProvidersAdd*>(w->FEditor.data());
    ASSERT_NE(editor, nullptr);
    // This is the device's own edit data and not a copy. Giving each slot a name removes the last
    // free-slot marker while the editor is already open, so the check made when it was opened no
    // longer holds and Add has to test again.
    TProviderList& book = device->EditInfo().Books.Providers;
    for (int i = 0; i < book.Count(); ++i)
        book.At(i)->Conf.SetName(QStringLiteral("P%1").arg(i));
    TypeInto(ui<QLineEdit>(editor, "EDesc1"), QStringLiteral("Late"));
    QTest::mouseClick(ui<QPushButton>(editor, "BAdd"), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Max. providers number reached.")});
    EXPECT_TRUE(editor->isVisible());
    editor->close();
    // The list opens a new editor only when the old one is gone, so its destruction is awaited.
    // The second attempt is then refused before any editor is created, and the pointer stays null.
    ASSERT_TRUE(fake.waitFor([&] { return !w->FEditor; }));
    asked.clear();
    QTest::mouseClick(ui<QPushButton>(w, "BNewProvider"), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Max. providers number reached.")});
    EXPECT_FALSE(w->FEditor);
    EXPECT_TRUE(updatesAfterSettling().isEmpty());
}

TEST_F(AoipDialogTest, ANamelessProviderIsRefusedAndTheEditorKeepsItsFields)
{
    connected();
    auto* w = keep(new TfmProviders(nullptr, 0, device.get()));
    const int rows = w->Rows().rowCount();
    QTest::mouseClick(ui<QPushButton>(w, "BNewProvider"), Qt::LeftButton);
    auto* editor = qobject_cast<TfmProvidersAdd*>(w->FEditor.data());
    ASSERT_NE(editor, nullptr);
    // Three blanks count as no description, so the text is trimmed before the check. The host
    // typed next must still be there after the refusal, and neither the free slots nor the rows
    // may change.
    TypeInto(ui<QLineEdit>(editor, "EDesc1"), QStringLiteral("   "));
    TypeInto(ui<QLineEdit>(editor, "EHost"), QStringLiteral("sip.example"));
    QTest::mouseClick(ui<QPushButton>(editor, "BAdd"), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Enter the provider's description.")});
    EXPECT_TRUE(updatesAfterSettling().isEmpty());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(ui<QLineEdit>(editor, "EHost")->text(), QStringLiteral("sip.example"));
    EXPECT_EQ(device->Info().Books.Providers.EmptyCount(), 6);
    EXPECT_EQ(w->Rows().rowCount(), rows);
    editor->close();
}

TEST_F(AoipDialogTest, TheProviderListOpensFromTheSipDialogAndItsChangesReachTheProviderChoice)
{
    connected();
    // Three windows are stacked here: the SIP dialog opens the provider list, which opens the
    // editor. The test follows one new provider from the editor back to the choice in the first
    // window.
    auto* sip = keep(new TfmChannelIFAOIPSIPParams(nullptr, 1, device.get()));
    QTest::mouseClick(ui<QPushButton>(sip, "BManageProviders"), Qt::LeftButton);
    auto* list = qobject_cast<TfmProviders*>(sip->FProviders.data());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(ui<QPushButton>(sip, "BManageProviders")->isEnabled());
    QTest::mouseClick(ui<QPushButton>(list, "BNewProvider"), Qt::LeftButton);
    auto* editor = qobject_cast<TfmProvidersAdd*>(list->FEditor.data());
    ASSERT_NE(editor, nullptr);
    TypeInto(ui<QLineEdit>(editor, "EDesc1"), QStringLiteral("Third"));
    QTest::mouseClick(ui<QPushButton>(editor, "BAdd"), Qt::LeftButton);
    ASSERT_TRUE(waitUpdates(1));
    QTest::mouseClick(ui<QPushButton>(list, "BClose1"), Qt::LeftButton);
    // The provider choice is read after the list has been closed and destroyed. It must then offer
    // three entries; findText gives -1 for a missing name, so a result of 0 or more means it is
    // present.
    ASSERT_TRUE(fake.waitFor([&] { return !sip->FProviders; }));
    EXPECT_TRUE(ui<QPushButton>(sip, "BManageProviders")->isEnabled());
    EXPECT_EQ(ui<QComboBox>(sip, "CProviders1")->count(), 3);
    EXPECT_GE(ui<QComboBox>(sip, "CProviders1")->findText(QStringLiteral("Third")), 0);
}

// ---------------------------------------------------------------- RTP replicas

TEST_F(AoipDialogTest, ReplicaListShowsTheEnabledSlotsAndAnEditSendsTheSlot)
{
    connected();
    // The Multiunicast button is shown for RTP lines, so the mode is set before the line dialog is
    // created.
    line(0).SetMode(aoipModeRtp);
    TReplicasList& replicas = line(0).Replicas;
    auto third = std::make_unique<TReplica>();
    // Indexes start at 0, so this is the third slot. Of the two slots in the reference data one is
    // enabled, and the list therefore shows two rows. The first column numbers the rows, which is
    // why this slot appears as 2.
    third->SetIndex(2);
    third->SetEnabled(true);
    third->SetFecEnabled(true);
    third->SetDestination(QStringLiteral("10.0.0.5:5004"));
    replicas.Add(std::move(third));
    auto* aoip = keep(new TfmChannelIFAOIP(nullptr, 0, device.get()));
    QTest::mouseClick(ui<QPushButton>(aoip, "BMultiunicast"), Qt::LeftButton);
    auto* w = qobject_cast<TfmReplicas*>(aoip->FReplicas.data());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Rows().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Max.3"));
    ASSERT_EQ(w->Rows().rowCount(), 2);
    // Reads the model at the time of the call, so the same helper also shows the row after the
    // edit. In column 3 an enabled FEC gives an empty text and a disabled one gives NO.
    const auto cell = [&](int row, int column) { return w->Rows().index(row, column).data().toString(); };
    EXPECT_EQ(QStringList({cell(0, 1), cell(0, 2), cell(0, 3)}), QStringList({"1", "10.0.0.20:6000", "NO"}));
    EXPECT_EQ(QStringList({cell(1, 1), cell(1, 2), cell(1, 3)}), QStringList({"2", "10.0.0.5:5004", ""}));

    DoubleClickRow(ui<QTreeView>(w, "ListViewReplicas"), 1);
    auto* editor = qobject_cast<TfmReplicasAdd*>(w->FEditor.data());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ui<QPushButton>(editor, "BAdd")->text(), QStringLiteral("Edit"));
    EXPECT_EQ(ui<QLineEdit>(editor, "JvIPAddress")->text(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(ui<QSpinBox>(editor, "spPort")->value(), 5004);
    EXPECT_TRUE(editor->FecEnabled());
    ui<QSpinBox>(editor, "spPort")->setValue(6000);
    // FEC was on for this slot, so one click switches it off, and the row changes from an empty
    // cell to NO.
    QTest::mouseClick(ui<QToolButton>(editor, "ImgFecEnabled"), Qt::LeftButton);
    QTest::mouseClick(ui<QPushButton>(editor, "BAdd"), Qt::LeftButton);
    ASSERT_TRUE(waitUpdates(1));
    const QString sent = LineXml(UpdateBodies(fake).first(), QStringLiteral("dev_aoip_1_1"));
    EXPECT_TRUE(sent.contains(QLatin1String("<destination>10.0.0.5:6000</destination>"))) << sent.toStdString();
    ASSERT_TRUE(fake.waitFor([&] { return !w->FEditor; }));
    EXPECT_EQ(cell(1, 2), QStringLiteral("10.0.0.5:6000"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("NO"));
}

TEST_F(AoipDialogTest, DeleteReplicasDisablesEverySlotInOneUpdateAndAnEmptyListAsksNothing)
{
    connected();
    TReplicasList& replicas = line(0).Replicas;
    // Enabling both slots of the reference data makes each of them a row, so that the delete can
    // be seen to reach more than one.
    for (int i = 0; i < replicas.Count(); ++i)
        replicas.GetItem(i)->SetEnabled(true);
    auto* w = keep(new TfmReplicas(nullptr, 0, device.get()));
    ASSERT_EQ(w->Rows().rowCount(), 2);
    answer = false;
    QTest::mouseClick(ui<QPushButton>(w, "BDeleteReplica"), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Delete all replicas. Are you sure?")});
    EXPECT_TRUE(updatesAfterSettling().isEmpty());
    answer = true;
    QTest::mouseClick(ui<QPushButton>(w, "BDeleteReplica"), Qt::LeftButton);
    ASSERT_TRUE(waitUpdates(1));
    const QString sent = LineXml(UpdateBodies(fake).first(), QStringLiteral("dev_aoip_1_1"));
    // The slots stay in the line but are disabled and given an empty destination. Both appear in
    // the same update, so one message covers the whole list.
    EXPECT_EQ(sent.count(QLatin1String("<enabled>no</enabled>")), 2);
    EXPECT_EQ(sent.count(QLatin1String("<destination>0.0.0.0:0</destination>")), 2);
    EXPECT_EQ(w->Rows().rowCount(), 0);
    asked.clear();
    // The list is empty now, so the button neither asks nor sends. The update count of 1 is the
    // delete from before, since the received traffic was not cleared.
    QTest::mouseClick(ui<QPushButton>(w, "BDeleteReplica"), Qt::LeftButton);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(updatesAfterSettling().size(), 1);
}

TEST_F(AoipDialogTest, TheReplicaEditorWithoutADeviceOnlyHandsItsValuesBack)
{
    TReplica initial;
    initial.SetDestination(QStringLiteral("10.1.1.1:80"));
    QStringList got;
    // With no device given, accepting calls the function passed in with the address, port and FEC
    // state. The function refers to got, which therefore has to outlive the editor.
    QPointer<TfmReplicasAdd> editor = TfmReplicasAdd::EditValues(nullptr, &initial, [&](const QString& Ip, int Port, bool Fec) {
        got << Ip << QString::number(Port) << (Fec ? "fec" : "nofec");
    });
    // The editor comes from a static function and not from new, so it is added to the list by hand
    // to be deleted in TearDown.
    windows << QPointer<QWidget>(editor.data());
    // The initial port 80 lies below the allowed range, and the spin box raises it to the lowest
    // one.
    EXPECT_EQ(ui<QSpinBox>(editor, "spPort")->value(), kReplicaPortMin); // a port below the range shows its bound
    // Setting 70000 is cut to the highest port in the same way, which is why the callback later
    // receives 65535.
    ui<QSpinBox>(editor, "spPort")->setValue(70000);
    EXPECT_EQ(ui<QSpinBox>(editor, "spPort")->value(), kReplicaPortMax);
    TypeInto(ui<QLineEdit>(editor, "JvIPAddress"), QStringLiteral("10.1"));
    // A refused address must not reach the callback. The editor stays usable, so the corrected
    // address can be accepted through the same button.
    QTest::mouseClick(ui<QPushButton>(editor, "BAdd"), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{QStringLiteral("'10.1' is not a valid IP address")});
    EXPECT_TRUE(got.isEmpty());
    TypeInto(ui<QLineEdit>(editor, "JvIPAddress"), QStringLiteral("10.1.1.2"));
    QTest::mouseClick(ui<QPushButton>(editor, "BAdd"), Qt::LeftButton);
    EXPECT_EQ(got, QStringList({"10.1.1.2", "65535", "nofec"}));

    // A new one: FEC starts on; Cancel hands nothing back.
    got.clear();
    // A null initial value means a new replica: the button reads Add and FEC starts on, while the
    // plain TReplica edited above had it off.
    editor = TfmReplicasAdd::EditValues(nullptr, nullptr, [&](const QString&, int, bool) { got << "accepted"; });
    windows << QPointer<QWidget>(editor.data());
    EXPECT_EQ(ui<QPushButton>(editor, "BAdd")->text(), QStringLiteral("Add"));
    EXPECT_TRUE(editor->FecEnabled());
    // Cancel has to end in rejected once, and got was cleared before, so an entry in it could come
    // only from this second editor.
    QSignalSpy rejected(editor.data(), &QDialog::rejected);
    QTest::mouseClick(ui<QPushButton>(editor, "B3"), Qt::LeftButton);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_TRUE(got.isEmpty());
}

} // namespace
} // namespace corvane::test
