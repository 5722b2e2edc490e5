// The call dialog on a Brisal device object talking to the fake device: the
// pages it fills, what a picked contact sends before the call, and "Call".
#include "CallDialogFixture.h"
#include "support/CorvaneTestAccess.h"
#include "calls/ui/ufmCallOnChannel.h"
#include "calls/ui/ufmLastCalls.h"
#include "device/ui/uOpenOnce.h"
#include "storage/InstallationFaults.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace corvane;
using namespace corvane::test;
using namespace corvane::test::calldialog;

namespace {

// Opens the call dialog on one channel of a device, works its widgets or handlers as a user would,
// and compares what reached the fake device, in order. open() builds the dialog and answers its
// call request by sending the call through the device, so contact updates and the call end up in
// one ordered list, sent(). The calls list and the closes counter record what the dialog reported
// to its owner. A test prepares the device object and the database before open(), because the
// dialog fills its pages while opening.
class CallDialog : public CallDialogFixture {
protected:
    // The dialog holds pointers to the device and the directory, so it goes before the base class
    // tears down. If it has already freed itself, the pointer is null and the delete does nothing.
    void TearDown() override
    {
        delete dialog.data();
        // The openers are program-wide: the next test (in this process) finds the program's own.
        CallDialogGeneralWindow() = programGeneralWindow;
        CallDialogContactPicker() = programContactPicker;
        CallDialogFixture::TearDown();
    }
    // Both openers are copied while the fixture is constructed, before a test body can replace
    // them, so TearDown puts back the ones from before the test.
    const TGeneralWindowFactory programGeneralWindow = CallDialogGeneralWindow();
    const TContactPickerFactory programContactPicker = CallDialogContactPicker();

    // Channels count from 0 here but from 1 on screen: open(1) shows "Channel 2". The returned
    // pointer is also kept in the dialog member, which most helpers read.
    TfmCallOnChannel* open(int channel)
    {
        // A test may call open() repeatedly: a dialog still alive is removed first, so two never
        // work on the device at once.
        delete dialog.data();
        TCallDialogRequest request;
        request.Devices = &directory;
        request.Channel = channel;
        request.Device = brisal.get();
        dialog = new TfmCallOnChannel(request);
        // Plays the owner of the dialog. The text recorded is device id, channel and destination
        // joined by slashes, and the call command then goes to the device, where it follows the
        // updates already sent.
        dialog->OnCall = [this](int deviceId, int ch, const QString& destination) {
            calls << QStringLiteral("%1/%2/%3").arg(deviceId).arg(ch).arg(destination);
            brisal->SendCallCommand(ch, true, destination);
        };
        // The counter runs on over later dialogs in the same test, since open() does not reset it.
        // A test that opens several must clear it before comparing.
        corvane::WhenClosed(dialog, dialog, [this] { ++closes; });
        dialog->ShowDialog();
        return dialog;
    }
    // Searches at any depth by object name. The callers use the result straight away, so the name
    // has to exist in the form and belong to a widget of type T.
    template <class T>
    T* child(const char* name) const
    {
        return dialog->findChild<T*>(QLatin1String(name));
    }
    QString ecall() const { return child<QLineEdit>("ECall")->text(); }
    // Tells whether the tab is offered, not whether it is the current one. A page that is not in
    // the tab widget has index -1 and counts as not shown.
    bool pageShown(const char* name) const
    {
        auto* pages = child<QTabWidget>("PageControl");
        return pages->isTabVisible(pages->indexOf(child<QWidget>(name)));
    }
    QString currentPage() const { return child<QTabWidget>("PageControl")->currentWidget()->objectName(); }
    static QString labelOf(QWidget* frame, const char* name)
    {
        auto* label = frame->findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
    // The minutes are counted from 08:00, so a larger number is a newer call. Each call lasts 75
    // seconds, which the page shows as 00:01:15. Direction 0 appears with the IN picture and 1
    // with OUT.
    void addCall(quint8 direction, quint8 kind, const QString& party, int minutes)
    {
        TCallItemConf record;
        record.Direction = direction;
        record.InterfaceKind = kind;
        record.RemoteParty = party;
        record.StartTime = QDateTime(QDate(2026, 5, 1), QTime(8, 0)).addSecs(60 * minutes);
        record.EndTime = record.StartTime.addSecs(75);
        corvane::test::InfoOf(brisal).Calls.AddCall(record);
    }
    // Makes the contact in memory and writes no database row. The id ties it to a row made by
    // AddContactRow, and 0 stands for no row. The address comes from the name: "x" gives
    // "sip:x@x".
    TContact contactOf(int idContact, const QString& name, int interfaceId)
    {
        TContact c;
        c.Id = idContact;
        c.Name = name;
        c.Uri = QStringLiteral("sip:%1@x").arg(name);
        c.Phone1 = QStringLiteral("600100");
        c.InterfaceId = interfaceId;
        return c;
    }

    // Becomes null by itself when the dialog is freed after closing, which lets a test wait for
    // that moment.
    QPointer<TfmCallOnChannel> dialog;
    QStringList calls;
    int closes = 0;
};

TEST_F(CallDialog, TypedDestinationIsCalledClosesAndIsOfferedNextTime)
{
    open(1);
    EXPECT_EQ(child<QLabel>("LCall")->text(), QStringLiteral("Channel 2"));
    EXPECT_EQ(child<QLabel>("LCorvane")->text(), QStringLiteral("Studio A"));
    EXPECT_EQ(child<QLabel>("LChannelMode")->text(), QStringLiteral("Channel interface : DIRECT SIP"));
    EXPECT_FALSE(child<QToolButton>("BLastCalls")->isVisible());

    // Nothing typed: "Call" does nothing and the dialog stays.
    QTest::mouseClick(child<QPushButton>("PCall"), Qt::LeftButton);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(closes, 0);

    QLineEdit* edit = child<QLineEdit>("ECall");
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("sip:studio9@10.1.1.9"));
    // Return in the edit has to start the call just as the button does.
    QTest::keyClick(edit, Qt::Key_Return);
    // Comparing the whole list also proves that a typed destination sends no channel or interface
    // update ahead of the call.
    EXPECT_EQ(sent(), QStringList{CallMakeMessage(1, QStringLiteral("sip:studio9@10.1.1.9"))});
    EXPECT_EQ(calls, QStringList{QStringLiteral("%1/1/sip:studio9@10.1.1.9").arg(id)});
    EXPECT_EQ(closes, 1);
    QTRY_VERIFY(!dialog); // freed after its close

    // This is a new dialog, so the text can only come from what the device's channel kept of the
    // last call, not from the old edit.
    open(1);
    EXPECT_EQ(ecall(), QStringLiteral("sip:studio9@10.1.1.9"));
    open(0);
    EXPECT_EQ(ecall(), QString()) << "the other channel has no last destination and the register is empty";
}

TEST_F(CallDialog, DestinationComesFromTheRegisterWhenNothingWasCalled)
{
    // Both calls fit the channel; the one at minute 9 must win over the one at minute 1, although
    // it was outgoing.
    addCall(0, 0, QStringLiteral("sip:old@x"), 1);
    addCall(1, 0, QStringLiteral("sip:newest@x"), 9);
    open(0);
    EXPECT_EQ(ecall(), QStringLiteral("sip:newest@x"));
    // Once the channel has a last destination, it takes precedence over the call register.
    // LoadDestination reads both again without reopening the dialog.
    corvane::test::InfoOf(brisal).DeviceLists.Channels.Channel1.SetLastDestination(QStringLiteral("sip:last@x"));
    dialog->LoadDestination();
    EXPECT_EQ(ecall(), QStringLiteral("sip:last@x"));
}

TEST_F(CallDialog, CallsPageListsTheChannelsInterfaceKindNewestFirst)
{
    // The contact's address is stored without "sip:", while the call below carries "sip:nord@x".
    // The two still have to match for the name to be shown.
    TdmBooks(db()).AddContact(id, 0, QStringLiteral("Radio Nord"), QString(), QString(), QStringLiteral("nord@x"),
                              QStringLiteral("obj_contact_1"));
    addCall(0, 0, QStringLiteral("sip:a@x"), 1);
    addCall(1, 1, QStringLiteral("600100"), 2); // ISDN: not for an AoIP channel
    addCall(1, 0, QStringLiteral("sip:b@x"), 3);
    addCall(0, 0, QStringLiteral("sip:nord@x"), 4);
    open(0);
    // Four calls less the ISDN one leave three, in the order of minutes 4, 3 and 1. Their
    // directions 0, 1, 0 give the pictures IN, OUT, IN.
    const TfrRegisteredCallList& frames = dialog->CallFrames();
    ASSERT_EQ(frames.Count(), 3);
    QStringList parties, pictures;
    for (int i = 0; i < frames.Count(); ++i) {
        parties << frames.Item(i)->RemoteParty();
        pictures << (frames.Item(i)->findChild<QLabel*>(QStringLiteral("ImageIN")) ? "IN" : "OUT");
    }
    // A party that is a contact shows as the contact.
    EXPECT_EQ(parties, (QStringList{" Radio Nord", "sip:b@x", "sip:a@x"}));
    EXPECT_EQ(pictures, (QStringList{"IN", "OUT", "IN"}));
    EXPECT_EQ(labelOf(frames.Item(1), "LDuration"), QStringLiteral("00:01:15"));
    EXPECT_EQ(labelOf(frames.Item(1), "LChannel"), QStringLiteral("Channel 1"));

    // A click takes the party, marks the frame; another pick unmarks it.
    QTest::mouseClick(frames.Item(1), Qt::LeftButton);
    EXPECT_EQ(ecall(), QStringLiteral("sip:b@x"));
    EXPECT_TRUE(frames.Item(1)->IsMarked());
    // The click lands on a label inside the frame and must count as a click on the frame itself.
    QTest::mouseClick(frames.Item(2)->findChild<QLabel*>(QStringLiteral("LDateTime")), Qt::LeftButton);
    EXPECT_EQ(ecall(), QStringLiteral("sip:a@x"));
    EXPECT_FALSE(frames.Item(1)->IsMarked());
    // Picking a past call just fills in the destination; the device hears nothing until "Call".
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(CallDialog, ContactsPageListsByCallTypeSortedByName)
{
    // The three contacts differ in what they can be called by: Zeta has a phone number and an
    // address, Alpha an address alone, and Mid a number alone. They are added out of alphabetical
    // order so that the sorting shows.
    TContactList& book = corvane::test::InfoOf(brisal).Books.Contacts;
    book.AddContact(QStringLiteral("o1"), QStringLiteral("Zeta"), 0, QStringLiteral("1"), QString(),
                    QStringLiteral("sip:z@x"), 1);
    book.AddContact(QStringLiteral("o2"), QStringLiteral("Alpha"), 0, QString(), QString(),
                    QStringLiteral("sip:a@x"), 2);
    book.AddContact(QStringLiteral("o3"), QStringLiteral("Mid"), 0, QStringLiteral("2"), QString(), QString(), 3);
    // Reads through the dialog member on each use, so the same lambda serves every dialog opened
    // below.
    auto names = [this] {
        QStringList out;
        for (int i = 0; i < dialog->ContactFrames().Count(); ++i)
            out << labelOf(dialog->ContactFrames().Item(i), "LContactName");
        return out;
    };
    open(0);
    // On a SIP channel Mid is left out because it has no address to call.
    EXPECT_EQ(names(), (QStringList{"Alpha", "Zeta"}));
    // The dialog goes before the channel changes, so the next list comes from a fresh load and not
    // from a live dialog reacting to the change.
    delete dialog.data();

    SetChannel(*brisal, 0, QStringLiteral("dev_v35_1_1"), aoipModeUnknown);
    open(0);
    // V35 needs no address, so Mid appears too, in its alphabetical place.
    EXPECT_EQ(names(), (QStringList{"Alpha", "Mid", "Zeta"}));
    delete dialog.data();

    SetChannel(*brisal, 0, QString(), aoipModeUnknown); // no interface
    open(0);
    EXPECT_TRUE(names().isEmpty());
}

TEST_F(CallDialog, V35ChannelCallsWithTheFixedText)
{
    // The contact has the number 600, which must not show up as the destination of a V35 call.
    corvane::test::InfoOf(brisal).Books.Contacts.AddContact(QStringLiteral("o1"), QStringLiteral("Remote"), 0,
                                                   QStringLiteral("600"), QString(), QString(), 0);
    SetChannel(*brisal, 0, QStringLiteral("dev_v35_1_1"), aoipModeUnknown);
    open(0);
    // The edit is locked against typing, yet a picked contact still writes the fixed text into it
    // and "Call" still sends that text.
    dialog->DisableDestination(QStringLiteral("No destination required"));
    EXPECT_FALSE(child<QLineEdit>("ECall")->isEnabled());
    EXPECT_FALSE(pageShown("tsIP"));
    ASSERT_EQ(dialog->ContactFrames().Count(), 1);
    QTest::mouseClick(dialog->ContactFrames().Item(0), Qt::LeftButton);
    EXPECT_EQ(ecall(), QStringLiteral("Call over V35 mode"));
    QTest::mouseClick(child<QPushButton>("PCall"), Qt::LeftButton);
    EXPECT_EQ(sent(), QStringList{CallMakeMessage(0, QStringLiteral("Call over V35 mode"))});
}

TEST_F(CallDialog, QuickDestinationsListOtherDevicesChannelsOfTheSameKind)
{
    // The own device gets an address as well, so its absence from the rows below is not due to a
    // missing one.
    corvane::test::InfoOf(brisal).DeviceLists.Ethernets.GetItem(0)->Info.ip = QStringLiteral("10.0.0.1");
    TCorvane* b = AddOther(QStringLiteral("Studio B"), modelBrisal, aoipModeProxySip, aoipModeRtp);
    TCorvane* c = AddOther(QStringLiteral("Studio C"), modelBrisal, aoipModeDirectSip, aoipModeDirectSip);
    AddOther(QStringLiteral("Studio D"), modelBrisal, aoipModeRtp, aoipModeRtp);
    corvane::test::InfoOf(c).DeviceLists.Ethernets.GetItem(0)->Info.ip = QStringLiteral("10.0.0.3");
    corvane::test::InfoOf(c).DeviceLists.Interfaces.Aoip.Line1.Config.username = QStringLiteral("c1");
    corvane::test::InfoOf(c).DeviceLists.Interfaces.Aoip.Line1.Config.sip_interface = ethernetPort1;
    corvane::test::InfoOf(c).DeviceLists.Interfaces.Aoip.Line2.Config.username = QStringLiteral("c2");
    corvane::test::InfoOf(c).DeviceLists.Interfaces.Aoip.Line2.Config.sip_interface = ethernetPort1;
    Q_UNUSED(b);

    // Proxy and direct SIP count as one kind here, so Studio B's first channel is listed for a
    // direct SIP channel. Its second channel and both of Studio D's are RTP and are left out.
    open(0); // direct SIP: SIP channels of the others, never the own device's
    EXPECT_TRUE(pageShown("tsIP"));
    QStringList rows;
    for (int i = 0; i < dialog->EquipmentFrames().Count(); ++i) {
        QWidget* f = dialog->EquipmentFrames().Item(i);
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(labelOf(f, "LCorvane"), labelOf(f, "LChannel"), labelOf(f, "LURI"), labelOf(f, "LLSubType"));
    }
    EXPECT_EQ(rows, (QStringList{"Studio B|Channel 1||SIP, Proxy based", "Studio C|Channel 1|c1@10.0.0.3|DIRECT SIP",
                                 "Studio C|Channel 2|c2@10.0.0.3|DIRECT SIP"}));
    QTest::mouseClick(dialog->EquipmentFrames().Item(2), Qt::LeftButton);
    EXPECT_EQ(ecall(), QStringLiteral("c2@10.0.0.3"));
    delete dialog.data();

    SetChannel(*brisal, 1, QStringLiteral("dev_aoip_1_2"), aoipModeRtp);
    open(1); // raw RTP: RTP channels only
    // The three are Studio B's second channel and both channels of Studio D; Studio C has SIP
    // channels alone.
    EXPECT_EQ(dialog->EquipmentFrames().Count(), 3);
    EXPECT_TRUE(pageShown("tsReplicas"));
}

TEST_F(CallDialog, EachContactKindSendsItsUpdatesBeforeTheCall)
{
    TDeviceAOIP& aoip = corvane::test::InfoOf(brisal).DeviceLists.Interfaces.Aoip;
    aoip.Formats.HasAacLc = true; // RTMP offered
    // The device knows providers and profiles by slot name and carries the readable name in the
    // configuration. The database rows below hold the readable name in another case, "CARRIER" and
    // "music hq", so the match must ignore case and then yield the slot name.
    auto provider = std::make_unique<TProvider>();
    provider->SetName(QStringLiteral("obj_provider_3"));
    provider->Conf.SetName(QStringLiteral("Carrier"));
    corvane::test::InfoOf(brisal).Books.Providers.Add(std::move(provider));
    auto profile = std::make_unique<TProfile>();
    profile->Name = QStringLiteral("obj_profile_2");
    profile->Conf.SetName(QStringLiteral("Music HQ"));
    corvane::test::InfoOf(brisal).Books.Profiles.Add(std::move(profile));

    const int stereo = AddProfileWithFormat(QString(), QStringLiteral("STEREO"));
    const int hq = AddProfileWithFormat(QStringLiteral("music hq"), QStringLiteral("STEREO"));
    // The ampersand in the password makes the escaping in the XML visible.
    const int account = AddSipAccount(QStringLiteral("CARRIER"), QStringLiteral("s3cr&t"));
    TdmBooks books(db());
    const int rtp = AddContactRow(QStringLiteral("rtp"), 3);
    const int direct = AddContactRow(QStringLiteral("direct"), 4);
    const int proxy = AddContactRow(QStringLiteral("proxy"), 5);
    const int rtmp = AddContactRow(QStringLiteral("rtmp"), 6);
    const int isdn = AddContactRow(QStringLiteral("isdn"), 1);
    const int none = AddContactRow(QStringLiteral("none"), 0);
    // The last argument is the SIP account, with 0 for none. The proxy contact alone has one, and
    // the contact of kind 0 gets neither profile nor account.
    books.SetContactProfile(rtp, stereo, 0);
    books.SetContactProfile(direct, hq, 0);
    books.SetContactProfile(proxy, hq, account);
    books.SetContactProfile(rtmp, stereo, 0);
    books.SetContactProfile(isdn, stereo, 0);

    // 110 is an update of the interfaces and 109 one of the channel. Kinds 3, 4 and 6 send the
    // line's mode, the channel's interface, then its profile or coding. Kind 5 adds a second 110
    // for the account. Kind 1 sends a single channel update and leaves the line's mode alone.
    const struct {
        int idContact;
        int interfaceId;
        std::vector<int> changes; // 0: the call
        TAoipMode mode;           // of line 1 afterwards
    } cases[] = {
        {rtp, 3, {110, 109, 109, 0}, aoipModeRtp},
        {direct, 4, {110, 109, 109, 0}, aoipModeDirectSip},
        {proxy, 5, {110, 109, 109, 110, 0}, aoipModeProxySip},
        {rtmp, 6, {110, 109, 109, 0}, aoipModeRtmp},
        {isdn, 1, {109, 0}, aoipModeDirectSip},
        {none, 0, {0}, aoipModeDirectSip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interfaceId);
        // Each round starts from direct SIP with no profile, an empty format and a mono codec
        // mode, so the values checked later cannot be left over from the contact before.
        SetChannel(*brisal, 0, QStringLiteral("dev_aoip_1_1"), aoipModeDirectSip);
        TChannelItem& channel = corvane::test::InfoOf(brisal).DeviceLists.Channels.Channel1;
        channel.Config.audio_profile.clear();
        channel.Config.audio_format = TAudioFormats();
        channel.Config.codec_mode = codecModeMonoL;
        open(0);
        // Cleared after opening, so the expected list holds just what applying the contact and
        // calling send.
        fake.clearReceived();
        dialog->ApplyContact(contactOf(c.idContact, QStringLiteral("x"), c.interfaceId));
        EXPECT_EQ(ecall(), QStringLiteral("sip:x@x"));
        dialog->DoCall();
        const QStringList bodies = sent();
        EXPECT_EQ(changeIds(bodies), c.changes);
        EXPECT_EQ(aoip.Line1.Config.mode, c.mode);
        // The expectations above do not stop the test, so an empty list has to be caught before
        // its last element is read.
        if (bodies.isEmpty())
            continue;
        EXPECT_EQ(bodies.last(), CallMakeMessage(0, QStringLiteral("sip:x@x")));
        // Kinds 1 and 0 expect fewer than four messages and have none of the interface steps
        // checked below.
        if (c.changes.size() < 4)
            continue;
        // The interface and the channel's interface first, as the device object assigns them.
        EXPECT_EQ(bodies[1], ItemUpdateMessage(109, channel.GetInterfaceXml()));
        // The SIP kinds were given the profile whose name the device knows, so the channel refers
        // to it by slot. The other two were given one without a name, so its coding is written
        // into the channel instead.
        const bool sip = c.interfaceId == 4 || c.interfaceId == 5;
        if (sip) {
            // The profile by its name, no coding.
            EXPECT_EQ(channel.Config.audio_profile, QStringLiteral("obj_profile_2"));
            EXPECT_EQ(channel.Config.audio_format.format, QString());
        } else {
            EXPECT_EQ(channel.Config.audio_format.format, QStringLiteral("format_aac_lc"));
            EXPECT_EQ(channel.Config.audio_format.bitrate, 128);
            EXPECT_EQ(channel.Config.codec_mode, codecModeStereo);
            EXPECT_EQ(channel.Config.audio_profile, QString());
        }
        // Nothing alters the channel after this update, so its present XML must equal what was
        // sent. The first interface update cannot be compared this way for a proxy contact, since
        // the account changes the line afterwards.
        EXPECT_EQ(bodies[2], ItemUpdateMessage(109, channel.GetXmlNoBackup()));
        if (c.interfaceId == 5) {
            const TDeviceAOIPLineConfig& line = aoip.Line1.Config;
            EXPECT_EQ(line.provider, QStringLiteral("obj_provider_3"));
            EXPECT_EQ(line.username, QStringLiteral("nine"));
            EXPECT_EQ(line.display_name, QStringLiteral("Studio Nine"));
            EXPECT_EQ(line.auth_user, QStringLiteral("auth9"));
            EXPECT_EQ(line.auth_realm, QStringLiteral("realm9"));
            // The device object holds the password as it is; the escaping belongs to the message
            // alone.
            EXPECT_EQ(line.auth_password, QStringLiteral("s3cr&t"));
            // The account goes out last, escaped; the first interface update had none of it.
            EXPECT_EQ(bodies[3], ItemUpdateMessage(110, aoip.GetXml()));
            EXPECT_TRUE(bodies[3].contains(QLatin1String("s3cr&amp;t")));
            EXPECT_FALSE(bodies[0].contains(QLatin1String("auth9")));
            EXPECT_TRUE(bodies[0].contains(QLatin1String("PROXY_SIP")));
        }
    }
}

// Two provider slots may carry one name: a line already on a slot of the
// account's provider stays there; on another provider it takes the first so named.
TEST_F(CallDialog, AProxyContactKeepsTheLinesSlotOfItsProvidersName)
{
    for (const char* slot : {"obj_provider_3", "obj_provider_4"}) {
        auto provider = std::make_unique<TProvider>();
        provider->SetName(QLatin1String(slot));
        provider->Conf.SetName(QStringLiteral("Carrier"));
        corvane::test::InfoOf(brisal).Books.Providers.Add(std::move(provider));
    }
    const int account = AddSipAccount(QStringLiteral("CARRIER"), QStringLiteral("pw"));
    const int proxy = AddContactRow(QStringLiteral("proxy"), 5);
    TdmBooks(db()).SetContactProfile(proxy, 0, account);
    // A reference into the device object, so the values set on it below are the ones the dialog
    // finds when it opens.
    TDeviceAOIPLineConfig& line = corvane::test::InfoOf(brisal).DeviceLists.Interfaces.Aoip.Line1.Config;
    // Slots 3 and 4 both carry "Carrier". A line on slot 4 already has the right provider and
    // stays. A line on slot 1 does not, and takes slot 3, the first of that name.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {{"obj_provider_4", "obj_provider_4"}, {"obj_provider_1", "obj_provider_3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        SetChannel(*brisal, 0, QStringLiteral("dev_aoip_1_1"), aoipModeProxySip);
        line.SetProvider(QLatin1String(c.before));
        open(0);
        fake.clearReceived();
        dialog->ApplyContact(contactOf(proxy, QStringLiteral("p"), 5));
        // Read without any call having been made: applying the contact sends its updates at once,
        // and the account's interface update is the last of them.
        const QStringList bodies = sent();
        ASSERT_FALSE(bodies.isEmpty());
        EXPECT_EQ(changeIds({bodies.last()}), std::vector<int>{110});
        // The message covers the whole interface, so a provider found anywhere in it would prove
        // nothing. The text is cut to this line's element, from its opening tag to the first
        // closing tag after it.
        const qsizetype from = bodies.last().indexOf(QLatin1String("<line name=\"dev_aoip_1_1\">"));
        ASSERT_GE(from, 0);
        const QString sentLine = bodies.last().mid(from, bodies.last().indexOf(QLatin1String("</line>"), from) - from);
        EXPECT_TRUE(sentLine.contains(QStringLiteral("<provider>%1</provider>").arg(QLatin1String(c.after))))
            << sentLine.toStdString();
    }
}

TEST_F(CallDialog, TheSipPasswordIsNeverShown)
{
    const int account = AddSipAccount(QStringLiteral("none"), QStringLiteral("hidden-pw"));
    const int proxy = AddContactRow(QStringLiteral("proxy"), 5);
    TdmBooks(db()).SetContactProfile(proxy, 0, account);
    open(0);
    dialog->ApplyContact(contactOf(proxy, QStringLiteral("p"), 5));
    // Shows first that the password did reach the line; otherwise the searches below would succeed
    // simply because there was nothing to find.
    EXPECT_EQ(corvane::test::InfoOf(brisal).DeviceLists.Interfaces.Aoip.Line1.Config.auth_password, QStringLiteral("hidden-pw"));
    // The search goes through all levels of the dialog, pages that are not in front included.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QLatin1String("hidden-pw"))) << label->objectName().toStdString();
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        EXPECT_FALSE(edit->text().contains(QLatin1String("hidden-pw")));
}

TEST_F(CallDialog, AnUnreadableSipPasswordChangesNothingOnTheLine)
{
    // The stored password cannot be read back, so the account as a whole is dropped, user name
    // included, instead of being applied in part.
    const int account = AddSipAccount(QStringLiteral("none"), QStringLiteral("enc1:AAAA"));
    const int proxy = AddContactRow(QStringLiteral("proxy"), 5);
    TdmBooks(db()).SetContactProfile(proxy, 0, account);
    TDeviceAOIPLineConfig& line = corvane::test::InfoOf(brisal).DeviceLists.Interfaces.Aoip.Line1.Config;
    // Values of the line's own, set so that even a partial write by the account would show.
    line.username = QStringLiteral("own");
    line.auth_password = QStringLiteral("own-pw");
    open(0);
    dialog->ApplyContact(contactOf(proxy, QStringLiteral("p"), 5));
    // The user is told exactly once.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(line.username, QStringLiteral("own"));
    EXPECT_EQ(line.auth_password, QStringLiteral("own-pw"));
    // The interface assignment went; no account update followed it.
    EXPECT_EQ(changeIds(sent()), (std::vector<int>{110, 109}));
}

TEST_F(CallDialog, ReplicasOfAnRtpContactGoToTheLineWithOneUpdateBeforeTheCall)
{
    SetChannel(*brisal, 0, QStringLiteral("dev_aoip_1_1"), aoipModeRtp);
    TReplicasList& line = corvane::test::InfoOf(brisal).DeviceLists.Interfaces.Aoip.Line1.Config.Replicas;
    // The line gets four enabled slots with destinations of their own, more than the two the
    // contact brings, so the treatment of the surplus is tested too.
    AddReplicaSlots(line, 4);
    const int rtp = AddContactRow(QStringLiteral("rtp"), 3);
    TdmBooks books(db());
    // The two rows differ in the last argument, which the list shows as an icon for true and as
    // "NO" for false, and which reaches the line as fec_enabled.
    books.AddReplica(rtp, 1, QStringLiteral("10.1.1.1"), 6000, true);
    books.AddReplica(rtp, 2, QStringLiteral("10.1.1.2"), 6002, false);

    open(0);
    EXPECT_TRUE(pageShown("tsReplicas"));
    EXPECT_EQ(child<QTreeWidget>("ListViewReplicas")->topLevelItemCount(), 0) << "the copy starts disabled";
    // Applying the contact fills the dialog's working copy and brings the replicas page to the
    // front. The line itself takes the copy over in DoCall.
    dialog->ApplyContact(contactOf(rtp, QStringLiteral("r"), 3));
    EXPECT_EQ(currentPage(), QStringLiteral("tsReplicas"));
    QTreeWidget* list = child<QTreeWidget>("ListViewReplicas");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("1"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("10.1.1.1:6000"));
    EXPECT_EQ(list->topLevelItem(0)->text(3), QString());
    EXPECT_FALSE(list->topLevelItem(0)->icon(3).isNull());
    EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("NO"));
    // Picking sends nothing for the replicas yet; the line keeps its own.
    EXPECT_EQ(line.GetItem(0)->destination, QStringLiteral("10.9.9.1:7001"));
    EXPECT_EQ(changeIds(sent()), (std::vector<int>{110, 109})) << "the interface assignment only";

    fake.clearReceived();
    dialog->DoCall();
    const QStringList bodies = sent();
    // Several slots change, yet they travel in one interface update, which must precede the call
    // so that the device already has the new targets.
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(line.GetItem(0)->destination, QStringLiteral("10.1.1.1:6000"));
    EXPECT_TRUE(line.GetItem(0)->fec_enabled);
    EXPECT_EQ(line.GetItem(1)->destination, QStringLiteral("10.1.1.2:6002"));
    // A slot beyond the picked two is switched off; left enabled, it would go on sending to its
    // old destination next to the new ones.
    EXPECT_FALSE(line.GetItem(2)->enabled);
    EXPECT_EQ(bodies[0], ItemUpdateMessage(110, corvane::test::InfoOf(brisal).DeviceLists.Interfaces.Aoip.GetXml()));
    EXPECT_EQ(bodies[1], CallMakeMessage(0, QStringLiteral("sip:r@x")));
}

TEST_F(CallDialog, CallWithoutPickedReplicasLeavesTheLinesReplicas)
{
    SetChannel(*brisal, 0, QStringLiteral("dev_aoip_1_1"), aoipModeRtp);
    TReplicasList& line = corvane::test::InfoOf(brisal).DeviceLists.Interfaces.Aoip.Line1.Config.Replicas;
    AddReplicaSlots(line, 2);
    open(0);
    // Typed text picks no contact, so the replica copy stays untouched and DoCall must not write
    // it to the line. Written out anyway, the empty copy would switch the line's slots off.
    child<QLineEdit>("ECall")->setText(QStringLiteral("10.5.5.5:5004"));
    dialog->DoCall();
    EXPECT_EQ(sent(), QStringList{CallMakeMessage(0, QStringLiteral("10.5.5.5:5004"))});
    EXPECT_TRUE(line.GetItem(0)->enabled);
    EXPECT_EQ(line.GetItem(1)->destination, QStringLiteral("10.9.9.2:7002"));
}

TEST_F(CallDialog, ATypedContactNameCallsItsAddress)
{
    // The contact has both a number and an address; the SIP channel must call the address.
    TdmBooks(db()).AddContact(id, 0, QStringLiteral("Radio Nord"), QStringLiteral("600"), QString(),
                              QStringLiteral("sip:nord@x"), QStringLiteral("obj_contact_1"));
    open(0);
    child<QLineEdit>("ECall")->setText(QStringLiteral("Radio Nord"));
    dialog->DoCall();
    EXPECT_EQ(sent(), QStringList{CallMakeMessage(0, QStringLiteral("sip:nord@x"))});
    // The address is remembered and not the typed name, so the next dialog offers something that
    // can be called without a lookup.
    EXPECT_EQ(corvane::test::InfoOf(brisal).DeviceLists.Channels.Channel1.LastDestination, QStringLiteral("sip:nord@x"));
}

// A contact book the installation cannot read (the installation failing under
// the dialog): each handler that reads it tells the user and the dialog goes on.
TEST_F(CallDialog, AFailingInstallationUnderEachHandlerIsReportedAndTheDialogGoesOn)
{
    const int rtp = AddContactRow(QStringLiteral("rtp"), 3);
    // The contact also sits in the device's own list, which fills the contacts page. Its frame is
    // therefore there to click even while the database table is away.
    corvane::test::InfoOf(brisal).Books.Contacts.Add(std::make_unique<TContact>(contactOf(rtp, QStringLiteral("rtp"), 3)));
    addCall(0, 0, QStringLiteral("sip:nord@x"), 1);
    // The act function runs while the table is away and the check after it has returned. The
    // reported text is the start of the message the user must get; the handler text merely labels
    // a failure.
    struct Case {
        const char* handler;
        const char* reported;
        std::function<void()> act;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"the calls page's caller names", "Finding the names of the callers failed.",
         [&] { dialog->LoadDestination(); },
         [&] {
             ASSERT_EQ(dialog->CallFrames().Count(), 1);
             EXPECT_EQ(dialog->CallFrames().Item(0)->RemoteParty(), QStringLiteral("sip:nord@x")) << "its own text";
         }},
        {"a contact frame's click", "Applying the contact rtp failed.",
         [&] {
             ASSERT_EQ(dialog->ContactFrames().Count(), 1);
             QTest::mouseClick(dialog->ContactFrames().Item(0), Qt::LeftButton);
         },
         [&] { EXPECT_TRUE(dialog->isVisible()); }},
        {"\"Call\"", "Calling Radio Nord failed.",
         [&] {
             child<QLineEdit>("ECall")->setText(QStringLiteral("Radio Nord"));
             QTest::mouseClick(child<QPushButton>("PCall"), Qt::LeftButton);
         },
         [&] {
             EXPECT_TRUE(calls.isEmpty()) << "nothing called";
             ASSERT_TRUE(dialog) << "the dialog stays for another try";
             EXPECT_EQ(closes, 0);
         }},
    };
    for (const Case& c : cases) {
        open(0);
        // Opening the dialog is not under test here, so whatever it recorded is dropped before the
        // table is taken away.
        messages.clear();
        calls.clear();
        closes = 0;
        {
            // The table is missing within this block alone, so the checks below and the next
            // round's open() find it in place again.
            TableAway away(db(), QStringLiteral("CONTACTBOOK"));
            // If the table had stayed, the handler would succeed and the missing message would
            // point to the wrong cause.
            ASSERT_TRUE(away.active());
            c.act();
            settle(20);
        }
        ASSERT_EQ(messages.size(), 1) << c.handler;
        EXPECT_TRUE(messages.front().startsWith(QLatin1String(c.reported))) << messages.front().toStdString();
        // The message must also carry the table's name, so the user sees what failed and not
        // merely that something did.
        EXPECT_TRUE(messages.front().contains(QLatin1String("CONTACTBOOK"))) << messages.front().toStdString();
        c.check();
    }
    // With the book back, "Call" goes through.
    child<QLineEdit>("ECall")->setText(QStringLiteral("sip:nord@x"));
    // This is still the dialog whose call failed in the last round, which shows that a failure
    // leaves it usable.
    dialog->DoCall();
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(CallDialog, TypedTextIsEscapedOnTheWireAndBoundInTheDatabase)
{
    // The apostrophe matters to SQL, the ampersand and angle brackets to XML. The lookup must find
    // the name exactly as typed.
    TdmBooks(db()).AddContact(id, 0, QStringLiteral("O'Neil & <Co>"), QString(), QString(),
                              QStringLiteral("sip:oneil@x"), QStringLiteral("obj_contact_1"));
    open(0);
    child<QLineEdit>("ECall")->setText(QStringLiteral("O'Neil & <Co>"));
    dialog->DoCall();
    EXPECT_EQ(sent(), QStringList{CallMakeMessage(0, QStringLiteral("sip:oneil@x"))});

    open(0);
    fake.clearReceived();
    // This text matches no contact, so it goes out as the destination itself, with its markup
    // characters escaped in the message.
    child<QLineEdit>("ECall")->setText(QStringLiteral("a&b<c>'); DROP TABLE CONTACTBOOK; --"));
    dialog->DoCall();
    const QStringList bodies = sent();
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_TRUE(bodies[0].contains(QLatin1String("a&amp;b&lt;c&gt;")));
    // The one contact added above is still there, so the typed text took no effect as SQL.
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM CONTACTBOOK")), 1);
}

TEST_F(CallDialog, GeneralWindowOpensOnceAndTheDialogReadsTheChannelAgainAfterIt)
{
    QPointer<QWidget> general;
    // The opener writes to a local of this test, so it is emptied again before the test ends.
    CallDialogGeneralWindow() = [&general](QWidget* owner, TCorvane*) {
        general = new QWidget(owner, Qt::Window);
        return general.data();
    };
    open(0);
    auto* button = child<QPushButton>("BGeneral");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(general);
    // The factory creates a plain window, so the modality was set by the dialog.
    EXPECT_EQ(general->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(button->isEnabled());
    QPointer<QWidget> first = general;
    // Calling the handler directly gets past the disabled button; the window already open must
    // still stay the only one.
    dialog->BGeneralClick();
    EXPECT_EQ(general, first);

    // Changed in the General window: the channel is on raw RTP now.
    SetChannel(*brisal, 0, QStringLiteral("dev_aoip_1_1"), aoipModeRtp);
    general->close();
    // The window is freed from the event loop, so the test waits for it before checking what the
    // dialog read again.
    QTRY_VERIFY(!general);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(child<QLabel>("LChannelMode")->text(), QStringLiteral("Channel interface : RTP raw"));
    EXPECT_TRUE(pageShown("tsReplicas"));
    CallDialogGeneralWindow() = nullptr;

    // An unknown model opens nothing.
    TCorvaneTestAccess::ModelType(corvane::test::DeviceOf(brisal)) = 0;
    // A working opener is put in again, so that nothing opening is due to the model and not to an
    // empty opener.
    CallDialogGeneralWindow() = [&general](QWidget* owner, TCorvane*) {
        general = new QWidget(owner, Qt::Window);
        return general.data();
    };
    dialog->BGeneralClick();
    EXPECT_FALSE(general);
    CallDialogGeneralWindow() = nullptr;
    TCorvaneTestAccess::ModelType(corvane::test::DeviceOf(brisal)) = modelBrisal;
}

TEST_F(CallDialog, ConfigurationOpensTheGeneralWindowOfTheDevicesOwnFamily)
{
    struct Case {
        TCorvaneModel model;
        const char* window;
    } cases[] = {{modelTalum3, "TfmCorvaneConfiguration07"}, {modelTalum, "TfmCorvaneConfiguration04"},
                 {modelBrisal, "TfmCorvaneConfiguration02"}};
    // No opener is replaced here: the program's own chooses the window by the device's model.
    for (const Case& c : cases) {
        TCorvaneTestAccess::ModelType(corvane::test::DeviceOf(brisal)) = c.model;
        open(0);
        QTest::mouseClick(child<QPushButton>("BGeneral"), Qt::LeftButton);
        QWidget* general = nullptr;
        // The opened window is a child of the dialog but a top-level window of its own. Comparing
        // class names avoids needing the headers of the three forms.
        for (QWidget* w : dialog->findChildren<QWidget*>())
            if (w->isWindow() && w != dialog && QLatin1String(w->metaObject()->className()) == QLatin1String(c.window))
                general = w;
        EXPECT_NE(general, nullptr) << c.window;
        if (general)
            general->close();
        dialog->CloseDialog();
        // Lets the event loop free the closed windows before the next model opens its own.
        QTest::qWait(10);
    }
    TCorvaneTestAccess::ModelType(corvane::test::DeviceOf(brisal)) = modelBrisal;
}

// A picker standing in for the contact books manager.
class FakePicker : public QWidget, public TContactPickerPort {
public:
    // The tool flag makes it a separate window, while its parent still owns it and can take it
    // along when the dialog goes.
    explicit FakePicker(QWidget* owner) : QWidget(owner, Qt::Tool) {}
    QWidget* Window() override { return this; }
    void RefreshSelectedBook() override { ++refreshes; }
    int refreshes = 0;
};

TEST_F(CallDialog, ContactPickerOpensOnceAndGoesWithTheDialog)
{
    QPointer<FakePicker> picker;
    CallDialogContactPicker() = [&picker](const TContactPickerRequest& request) {
        picker = new FakePicker(request.Owner);
        return picker.data();
    };
    open(0);
    QToolButton* book = child<QToolButton>("BCallBook");
    QTest::mouseClick(book, Qt::LeftButton);
    ASSERT_TRUE(picker);
    EXPECT_FALSE(book->isEnabled());
    // The dialog passes the refresh on to a picker that is open, which the counter shows.
    dialog->RefreshContacts();
    EXPECT_EQ(picker->refreshes, 1);

    // A contact picked there is applied like one of the page.
    picker->OnContactSelected(contactOf(0, QStringLiteral("picked"), 0));
    EXPECT_EQ(ecall(), QStringLiteral("sip:picked@x"));

    picker->close();
    // Checked with no wait: the button is usable again as soon as the picker closes, and the next
    // click opens another one.
    EXPECT_TRUE(book->isEnabled());
    QTest::mouseClick(book, Qt::LeftButton);
    ASSERT_TRUE(picker);
    dialog->CloseDialog();
    // Also checked with no wait, so the picker must be gone by the time CloseDialog returns and
    // cannot report a contact to a closed dialog.
    EXPECT_FALSE(picker);
    CallDialogContactPicker() = nullptr;
}

TEST_F(CallDialog, EmptyOpenersOpenNothing)
{
    // This test program has no picker opener of its own, so just the General window's has to be
    // emptied by hand.
    ASSERT_FALSE(CallDialogContactPicker());
    const TGeneralWindowFactory program = CallDialogGeneralWindow();
    CallDialogGeneralWindow() = nullptr;
    open(0);
    QTest::mouseClick(child<QToolButton>("BCallBook"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("BGeneral"), Qt::LeftButton);
    // A button is disabled for the time its window is open. With no window opened it must stay
    // enabled, as no closing would enable it again.
    EXPECT_TRUE(child<QToolButton>("BCallBook")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("BGeneral")->isEnabled());
    EXPECT_EQ(dialog->PickerWindow(), nullptr);
    CallDialogGeneralWindow() = program;
}

TEST_F(CallDialog, AFreedDeviceClosesTheDialog)
{
    open(0);
    // The dialog was given a plain pointer to this device and must not outlast it. The close may
    // come through the event loop, so the count is waited for.
    brisal.reset();
    QTRY_COMPARE(closes, 1);
}

} // namespace
