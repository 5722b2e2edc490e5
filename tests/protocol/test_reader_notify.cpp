/*
 * Runs whole notifications through a reader and checks two results: the state of the model and the
 * exact sequence of events. Notify makes a fresh reader, ties a Recorder to it, loads the message
 * and reads it into the caller's model, so a test can look at both after the reader is gone, even
 * when reading raised an error. The messages come from fixtures or from Note, which wraps the
 * inner elements. Together the tests fix the rules for changed, added and deleted elements: which
 * names are accepted, when events fire, how repeats collapse and what an error leaves behind.
 */
#include "reader_family_support.h"

#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalClassesCalls.h"
#include "protocol/uCorvaneBrisalClassesChannels.h"
#include "protocol/uCorvaneBrisalClassesConfig.h"
#include "protocol/uCorvaneBrisalClassesInfo.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "protocol/uCorvaneBrisalClassesIO.h"
#include "protocol/uCorvaneErrors.h"

#include <gtest/gtest.h>

using corvane::test::ReadFamilyFixture;

namespace {

// Every event of a notification, in the order it fired.
struct Recorder {
    QStringList events;
    // The handlers keep the address of this recorder, so it must outlive the reader and must not
    // move while bound. Every handler appends to the same list; that is what lets a test compare
    // the order across different kinds of event.
    void Bind(TdmXMLCorvaneBrisal& r)
    {
        // Builds a handler that logs a fixed word. The returned lambda copies the pointer to the
        // name, which is fine for the string literals passed here but would dangle for a temporary
        // string.
        auto sender = [this](const char* name) {
            return [this, name](TdmXMLCorvaneBrisal*) { events << QLatin1String(name); };
        };
        r.OnChannelAudioChanged = [this](TChannelItem* i, bool tx, bool rx) {
            // The two flags print as 1 or 0, so a channel sending and receiving audio reads as
            // "audio dev_channel_2 1 1".
            events << QStringLiteral("audio %1 %2 %3").arg(i->Name).arg(tx).arg(rx);
        };
        r.OnChannelOnAirRead = [this](TChannelItem* i) { events << "onair " + i->Name; };
        r.OnChannelConfigRead = [this](TChannelItem* i) { events << "config " + i->Name; };
        r.OnChannelStatusRead = [this](TChannelItem* i) { events << "status " + i->Name; };
        r.OnChannelInfoChanged = [this](TChannelItem* i) { events << "info " + i->Name; };
        r.OnLineStatusRead = [this](const QString& l) { events << "linestatus " + l; };
        r.OnLineConfigRead = [this](const QString& l) { events << "lineconfig " + l; };
        r.OnAnaAudInputRead = sender("anain");
        r.OnAnaAudOutputRead = sender("anaout");
        r.OnAudioRoutingRead = sender("routing");
        r.OnVumeterRead = sender("vumeter");
        r.OnHeadphOutputRead = sender("headph");
        r.OnBuzzerRead = sender("buzzer");
        r.OnRtcRead = sender("rtc");
        r.OnDigBinInputRead = sender("gpi");
        r.OnDigBinOutputRead = sender("gpo");
        r.OnAncillaryDataRead = sender("ancillary");
        r.OnWebUserRead = sender("webuser");
        r.OnSyncOutputRead = sender("sync");
        r.OnEthernetRead = sender("ethernet");
        r.OnEthernetChanged = sender("ethernetchanged");
        r.OnVumeterSendingRead = sender("vusending");
        r.OnSnmpRead = sender("snmp");
        r.OnSyslogRead = sender("syslog");
        r.OnRemoteControlRead = sender("remctrl");
        r.OnHelpButtonRead = sender("help");
        r.OnContactsAdded = [this](int id, TContactList* l) { events << Contacts("contactsadded", id, l); };
        r.OnContactsDeleted = [this](int id, TContactList* l) { events << Contacts("contactsdeleted", id, l); };
        r.OnContactChanged = [this](int id, TContactList* l) { events << Contacts("contactchanged", id, l); };
        r.OnProfilesAdded = [this](int id, TProfileList* l) { events << Profiles("profilesadded", id, l); };
        r.OnProfilesDeleted = [this](int id, TProfileList* l) { events << Profiles("profilesdeleted", id, l); };
        r.OnProfileChanged = [this](int id, TProfileList* l) { events << Profiles("profilechanged", id, l); };
        r.OnProviderChanged = [this](TProvider* p) { events << "providerchanged " + p->Name + " " + p->Conf.Host; };
        r.OnCallAdded = [this](const TCallItemConf& c) {
            events << QStringLiteral("calladded %1 %2 %3").arg(c.Name).arg(c.Direction).arg(c.RemoteParty);
        };
        r.OnCallDeleted = [this](const TCallItemConf& c) { events << "calldeleted " + c.Name; };
    }
    // Flattens a contact event into one string: the event word, the id passed to the handler, then
    // object name, name and entry id for each contact. An empty list leaves just the first two
    // parts, as in "contactchanged -1".
    static QString Contacts(const char* what, int id, TContactList* l)
    {
        QStringList parts{QLatin1String(what), QString::number(id)};
        for (int i = 0; i < l->Count(); ++i)
            parts << QStringLiteral("%1/%2/%3").arg(l->At(i)->ObjectName, l->At(i)->Name).arg(l->At(i)->Id);
        return parts.join(QLatin1Char(' '));
    }
    // Same layout as for contacts, except that the last number is the count of formats in the
    // profile and not an id: "obj_profile_5/PCM 48k/1" has one format.
    static QString Profiles(const char* what, int id, TProfileList* l)
    {
        QStringList parts{QLatin1String(what), QString::number(id)};
        for (int i = 0; i < l->Count(); ++i)
            parts << QStringLiteral("%1/%2/%3").arg(l->GetItem(i)->Name, l->GetItem(i)->Conf.Name).arg(l->GetItem(i)->Conf.Formats.Count());
        return parts.join(QLatin1Char(' '));
    }
};

// Reads a notification into the model, recording events; rethrows what the reader raises.
void Notify(TCorvaneInformation& info, const QByteArray& body, Recorder& rec)
{
    TdmXMLCorvaneBrisal reader;
    rec.Bind(reader);
    // ASSERT_TRUE leaves only this helper on failure, not the calling test, which goes on and
    // compares an empty event list.
    ASSERT_TRUE(reader.LoadNotification(body));
    reader.ReadNotification(&info);
}

// The text is inserted as it stands, so it may hold several top-level elements, for example a
// changed element followed by a deleted one.
QByteArray Note(const char* inner)
{
    return QByteArray("<message type=\"notification\">") + inner + "</message>";
}

} // namespace

TEST(ReaderNotify, ChangedChannels)
{
    TCorvaneInformation info;
    Recorder rec;
    Notify(info, ReadFamilyFixture("notify_changed_channels.xml"), rec);
    // A configuration block that carries on_air gives two events, the on-air one first and then
    // the general one. For the second channel the status comes first, then the audio flags, then
    // the information.
    EXPECT_EQ(rec.events, (QStringList{"onair dev_channel_1", "config dev_channel_1", "status dev_channel_2",
                                       "audio dev_channel_2 1 1", "info dev_channel_2"}));
    const TDeviceLists& d = info.DeviceLists;
    // The cast drops a const that only this reference added. The model itself is a non-const
    // local, so reaching its items this way is well defined.
    const TChannelConfig& c1 = const_cast<TDeviceLists&>(d).Channels.GetItem(0).Config;
    EXPECT_TRUE(c1.on_air);
    EXPECT_EQ(c1.interface, "dev_aoip_1_2");
    EXPECT_EQ(c1.codec_input_gain_l, 3);
    EXPECT_EQ(c1.codec_input_gain_r, -1);  // not reported: kept
    EXPECT_TRUE(c1.HasApplyAudioProfileIncoming);
    TChannelItem& ch2 = const_cast<TDeviceLists&>(d).Channels.GetItem(1);
    EXPECT_EQ(ch2.MainBackupState, "BACKUP_ACTIVE");
    EXPECT_EQ(ch2.Info.Format.bitrate, 64000);
}

TEST(ReaderNotify, ChangedLinesOfEveryKind)
{
    TCorvaneInformation info;
    Recorder rec;
    Notify(info, ReadFamilyFixture("notify_changed_lines.xml"), rec);
    // A line that reports both blocks fires the configuration before the status, as the first ISDN
    // line does. The others fire one event each, for AoIP, ISDN and V.35 alike.
    EXPECT_EQ(rec.events, (QStringList{"linestatus dev_aoip_1_1", "lineconfig dev_aoip_1_2", "lineconfig dev_isdn_1_1",
                                       "linestatus dev_isdn_1_1", "linestatus dev_isdn_2_2", "linestatus dev_v35_1_1"}));
    TInterfacesItems& i = info.DeviceLists.Interfaces;
    EXPECT_EQ(i.Aoip.Line1.Status, "CONNECTED sip:mad@corvane.example");
    EXPECT_EQ(i.Aoip.Line1.Info.Format.format, "format_aac_lc");
    EXPECT_EQ(i.Aoip.Line2.Config.audio_port, 5010);
    EXPECT_EQ(i.Aoip.Line2.Config.audio_direction, 1);
    EXPECT_EQ(i.Isdn1.Line1.Config.recall_time, 45);
    EXPECT_EQ(i.Isdn1.Line1.Status, "CALLING");
    EXPECT_EQ(i.Isdn2.Line2.Status, "CALL_ERROR 486:Busy");
    EXPECT_EQ(i.V35.Line.Status, "CONNECTED_NO_SYNC V35");
}

TEST(ReaderNotify, ChangedDeviceItemsOfEveryKind)
{
    TCorvaneInformation info;
    Recorder rec;
    Notify(info, ReadFamilyFixture("notify_changed_devices.xml"), rec);
    // The Recorder has no separate event for digital audio outputs or virtual pins, and sync, gpi
    // and gpo each appear twice here. A listener to these events therefore has to look at the
    // model to learn which item changed. An Ethernet change fires two events, the read one first.
    EXPECT_EQ(rec.events, (QStringList{"anain", "anaout", "routing", "vumeter", "headph", "buzzer", "rtc", "gpi", "gpo",
                                       "ethernet", "ethernetchanged", "sync", "sync", "help", "gpi", "gpo"}));
    TDeviceLists& d = info.DeviceLists;
    EXPECT_EQ(d.AnaAudInputs.ItemByName("dev_ana_aud_input_2")->Config.Gain, 10);
    EXPECT_EQ(d.AnaAudInputs.ItemByName("dev_ana_aud_input_2")->Status, "CLIP");
    EXPECT_EQ(d.AnaAudOutputs.ItemByName("dev_ana_aud_output_1")->Config.Bus, 2);
    EXPECT_EQ(d.AudioRouting.Item.Config.Mode, 1);
    EXPECT_EQ(d.VUmeters.Item.Conf.Mode, 2);
    EXPECT_EQ(d.HeadPhoneOutputs.Item.Conf.RightSource, 3);
    EXPECT_TRUE(d.Buzzers.Item.Conf.Test);
    EXPECT_EQ(d.Rtc.Item.Conf.Time, QDateTime(QDate(2024, 3, 7), QTime(8, 0)));
    EXPECT_EQ(d.DigBinInputs.ItemByName("dev_dig_bin_input_2")->Config.Function, 1);
    EXPECT_EQ(d.DigBinOutputs.ItemByName("dev_dig_bin_output_2")->Config.Function, 3);
    EXPECT_EQ(d.Ethernets.ItemByName("dev_ethernet_1")->Config.ip, "192.168.10.50");
    EXPECT_EQ(d.Ethernets.ItemByName("dev_ethernet_1")->Status, "LINK_UP_1000_FULL");
    EXPECT_EQ(d.SyncOutputs.Item.Conf.Source, 2);
    EXPECT_TRUE(d.DigAudOutputs.Item.Conf.SyncMode);
    EXPECT_TRUE(d.Helps.Item.Conf.Activate);
    EXPECT_EQ(d.DigVirInputs.ItemByName("dev_virt_bin_input_3")->Config.VirtId, 13);
    EXPECT_EQ(d.DigVirOutputs.ItemByName("dev_virt_bin_output_5")->Config.Ip, "10.1.1.5");
    // An ISDN module reads its configuration block only.
    EXPECT_EQ(d.Interfaces.Isdn1.Config.interface, 1);
    EXPECT_EQ(d.Interfaces.Isdn1.Config.protocol, 1);
    // Both stay empty: a display name or line status would have to arrive in another message,
    // since a changed ISDN device yields nothing but its configuration.
    EXPECT_TRUE(d.Interfaces.Isdn1.Info.display_name.isEmpty());
    EXPECT_TRUE(d.Interfaces.Isdn1.Line1.Status.isEmpty());
}

TEST(ReaderNotify, ChangedConfigurationAndInformation)
{
    TCorvaneInformation info;
    // Gives the blocks known values before reading, so that a block the notification must not
    // touch can be told from one it overwrites.
    info.ConfigList.VumeterSending.Conf.Port = 53124;
    info.ConfigList.Locks.Conf.LockFlags = 1;
    info.ConfigList.Qwp.Conf.Protocol = 0;
    info.ListInfo.Settings.Info.CanRestore = true;
    info.ListInfo.Version.Info.Cpu = "3.4";
    Recorder rec;
    Notify(info, ReadFamilyFixture("notify_changed_config.xml"), rec);
    // The vusending event is bound in the Recorder but missing here, in line with the port that
    // stays unchanged below.
    EXPECT_EQ(rec.events, (QStringList{"ancillary", "webuser", "snmp", "syslog", "remctrl"}));
    const TConfigList& c = info.ConfigList;
    EXPECT_EQ(c.AncillaryData.Conf.Channel, 1);
    EXPECT_EQ(c.WebUser.Conf.Login, "operator");
    EXPECT_EQ(c.Snmp.Conf.Second.Ip, "10.9.9.9");
    EXPECT_EQ(c.SysLog.Conf.ServerPort, 1514);
    EXPECT_EQ(c.RemoteControl.Conf.Password, 4321);
    // Not applied from a notification.
    EXPECT_EQ(c.VumeterSending.Conf.Port, 53124);
    EXPECT_EQ(c.Locks.Conf.LockFlags, 1);
    EXPECT_EQ(c.Qwp.Conf.Protocol, 0);
    // Of the two information blocks set above, the settings are applied, turning true into false,
    // while the version text stays as it was.
    EXPECT_FALSE(info.ListInfo.Settings.Info.CanRestore);
    EXPECT_EQ(info.ListInfo.Version.Info.Cpu, "3.4");
}

TEST(ReaderNotify, ChangedBookObjects)
{
    TCorvaneInformation info;
    Recorder rec;
    Notify(info, ReadFamilyFixture("notify_changed_objects.xml"), rec);
    // Changed contacts and profiles arrive as lists, whereas a provider arrives alone without an
    // id. The 0 after the contact is its position in the list, and the 1 after the profile is its
    // number of formats.
    EXPECT_EQ(rec.events, (QStringList{"contactchanged -1 obj_contact_2/Studio Madrid 2/0",
                                       "profilechanged -1 obj_profile_3/AAC 128k/1",
                                       "providerchanged obj_provider_2 proxy2.example.net"}));
    EXPECT_EQ(info.Calls.Incoming.Count(), 0);
    // An object that cannot be read: an empty list for a contact, nothing for a provider.
    Recorder rec2;
    // Four objects that yield little: a contact and a provider without configuration, an unknown
    // type, and an object with no type at all. Inside a changed element none of them raises an
    // error.
    Notify(info, Note("<changed><object type=\"obj_contact\" name=\"c\"/><object type=\"obj_provider\" name=\"p\"/>"
                      "<object type=\"obj_other\" name=\"o\"><configuration/></object><object name=\"n\"/></changed>"),
           rec2);
    EXPECT_EQ(rec2.events, QStringList{"contactchanged -1"});
}

TEST(ReaderNotify, AddedReportsBooksThenEveryCall)
{
    TCorvaneInformation info;
    Recorder rec;
    Notify(info, ReadFamilyFixture("notify_added.xml"), rec);
    // Contacts and profiles are gathered into one event per book, and each call then gets its own
    // event. Added contacts carry entry id -1, not a list position as changed ones do. The number
    // after a call's name is its direction, 0 for the incoming call and 1 for the outgoing one.
    EXPECT_EQ(rec.events, (QStringList{"contactsadded -1 obj_contact_6/Remote Van/-1 obj_contact_7/Stadium/-1",
                                       "profilesadded -1 obj_profile_5/PCM 48k/1",
                                       "calladded incoming_call_4 0 sip:van@corvane.example",
                                       "calladded outgoing_call_4 1 600333444"}));
    // A call followed by an object is reported too, after the book event.
    Recorder rec2;
    // The call stands before the contact and has no direction element, yet it is reported after
    // the book event and with direction 1.
    Notify(info, Note("<added><call name=\"outgoing_call_7\"><information><remote_party>x</remote_party></information></call>"
                      "<object type=\"obj_contact\" name=\"c\"><configuration><name>C</name></configuration></object>"
                      "</added>"),
           rec2);
    EXPECT_EQ(rec2.events, (QStringList{"contactsadded -1 c/C/-1", "calladded outgoing_call_7 1 x"}));
}

TEST(ReaderNotify, DeletedCallsFireAtOnceBooksAtTheEnd)
{
    TCorvaneInformation info;
    Recorder rec;
    Notify(info, ReadFamilyFixture("notify_deleted.xml"), rec);
    // Calls are reported one by one, while contacts and profiles wait and come as one list per
    // book. The entries carry little but the object name: the name between the slashes is empty,
    // the contact ids are -1 and the profile has 0 formats, so a listener has to find its own
    // entry by object name.
    EXPECT_EQ(rec.events, (QStringList{"calldeleted incoming_call_3", "calldeleted outgoing_call_1",
                                       "contactsdeleted -1 obj_contact_1//-1 obj_contact_3//-1",
                                       "profilesdeleted -1 obj_profile_4//0"}));
}

TEST(ReaderNotify, AMissingNameEndsTheNotification)
{
    TCorvaneInformation info;
    Recorder rec;
    // The nameless device sits between two readable ones, and a deleted element follows. The first
    // device shows what is kept, the rest shows what is no longer reached.
    const QByteArray body = Note("<changed><device name=\"dev_buzzer_1\"><configuration><test>yes</test></configuration></device>"
                                 "<device><configuration/></device>"
                                 "<device name=\"dev_vumeter_1\"><configuration><mode>MONO</mode></configuration></device></changed>"
                                 "<deleted><call name=\"incoming_call_1\"/></deleted>");
    EXPECT_THROW(Notify(info, body, rec), ECorvaneError);
    // The buzzer was read and reported before the error, and its change stays in the model.
    // Neither the vumeter nor the deleted call gets its turn, so a caller that catches the error
    // holds a partly updated model.
    EXPECT_EQ(rec.events, QStringList{"buzzer"});
    EXPECT_TRUE(info.DeviceLists.Buzzers.Item.Conf.Test);
    // This is the value from construction; MONO would have made it 0.
    EXPECT_EQ(info.DeviceLists.VUmeters.Item.Conf.Mode, 3);

    // In an added element the book events of that element are dropped.
    Recorder rec2;
    // The last object has a name but no type. When the error is raised, neither the contact nor
    // the call ahead of it has been reported, because an added element holds its events back until
    // its end. In a changed element an object without a type is merely skipped.
    EXPECT_THROW(Notify(info, Note("<added><object type=\"obj_contact\" name=\"c\"><configuration><name>C</name></configuration>"
                                   "</object><call name=\"incoming_call_2\"><information/></call><object name=\"x\"/></added>"),
                        rec2),
                 ECorvaneError);
    EXPECT_TRUE(rec2.events.isEmpty());
}

TEST(ReaderNotify, NamesThatNameNothingAreSkipped)
{
    TCorvaneInformation info;
    Recorder rec;
    // A name counts only under its own tag: dev_aoip_1_1 is a line and is ignored as a device, and
    // dev_channel_1 is a device and is ignored as a line. An unknown configuration, an unknown tag
    // and a call inside a changed element are passed over too, without an error, so the last
    // device is still read.
    Notify(info, Note("<changed><device name=\"dev_aoip_1_1\"><status>CONNECTED</status></device>"
                      "<line name=\"dev_channel_1\"><status>x</status></line>"
                      "<config name=\"config_future\"><configuration/></config>"
                      "<info name=\"info_version\"><information><cpu>9</cpu></information></info>"
                      "<gadget name=\"dev_buzzer_1\"/>"
                      "<call name=\"incoming_call_1\"><information><remote_party>y</remote_party></information></call>"
                      "<device name=\"dev_channel_2\"><status>MAIN_ACTIVE</status></device></changed>"
                      "<other/>"),
           rec);
    EXPECT_EQ(rec.events, QStringList{"status dev_channel_2"});
    EXPECT_TRUE(info.DeviceLists.Interfaces.Aoip.Line1.Status.isEmpty());
    EXPECT_TRUE(info.DeviceLists.Channels.GetItem(0).MainBackupState.isEmpty());
}

// One message that names the same item again and again: only its last change
// is read, so the work and the events follow the items named, not the count.
// Changes of other blocks of the item (status, configuration) stay apart.
TEST(ReaderNotify, RepeatedChangesOfOneItemCollapseToTheLast)
{
    // The same line status 20000 times, each with a different text, so the value left in the model
    // tells which occurrence was read.
    QByteArray inner = "<changed>";
    for (int i = 0; i < 20000; ++i)
        inner += "<line name=\"dev_aoip_1_1\"><status>CALLING " + QByteArray::number(i) + "</status></line>";
    // These name dev_channel_1 twice and dev_aoip_1_1 twice, each time with a different block. A
    // status must not displace a configuration of the same item, so all four have to survive the
    // collapse.
    inner += "<device name=\"dev_channel_1\"><configuration><on_air>yes</on_air></configuration></device>"
             "<line name=\"dev_isdn_1_1\"><status>CALLING</status></line>"
             "<device name=\"dev_channel_1\"><status>BACKUP_ACTIVE</status></device>"
             "<line name=\"dev_aoip_1_1\"><configuration><audio_port>5010</audio_port></configuration></line>"
             "<line name=\"dev_aoip_1_1\"><status>CONNECTED last</status></line></changed>";
    TCorvaneInformation info;
    Recorder rec;
    Notify(info, Note(inner.constData()), rec);
    // The order follows the last occurrence of each change. The AoIP status is named first but
    // also last, so it ends the list, after the AoIP configuration just before it. For the same
    // reason the channel's configuration and status stay apart, with the ISDN line between them.
    EXPECT_EQ(rec.events, (QStringList{"onair dev_channel_1", "config dev_channel_1", "linestatus dev_isdn_1_1",
                                       "status dev_channel_1", "lineconfig dev_aoip_1_1", "linestatus dev_aoip_1_1"}))
        << rec.events.join('|').toStdString();
    TInterfacesItems& i = info.DeviceLists.Interfaces;
    EXPECT_EQ(i.Aoip.Line1.Status, "CONNECTED last");
    EXPECT_EQ(i.Aoip.Line1.Config.audio_port, 5010);
    EXPECT_TRUE(info.DeviceLists.Channels.GetItem(0).Config.on_air);
    EXPECT_EQ(info.DeviceLists.Channels.GetItem(0).MainBackupState, "BACKUP_ACTIVE");
}

// Each repeat carries some other element (empty, or an attribute more): still
// one change of that item, read at its last occurrence. An object of another
// type under the same name is another item. Book objects come in one list per
// book, after the items, however many the message names.
TEST(ReaderNotify, ChangesCarryingOtherElementsStillCollapse)
{
    QByteArray inner = "<changed>";
    for (int i = 0; i < 20000; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Each round gives the line a new attribute value and a new empty child, and the device
        // and the contact a new empty child as well. A comparison by the full set of attributes
        // and children would see 20000 different items.
        inner += "<line name=\"dev_aoip_1_1\" seq=\"" + n + "\"><status>CALLING " + n + "</status><x" + n + "/></line>"
                 "<device name=\"dev_channel_2\"><y" + n + "/><configuration><on_air>yes</on_air></configuration></device>"
                 "<object name=\"c1\" type=\"obj_contact\"><z" + n + "/><configuration><name>Desk " + n
                 + "</name></configuration></object>";
        // Only the first 1000 rounds add a contact of their own, so every d name occurs once and
        // stands before the last c1.
        if (i < 1000)
            inner += "<object name=\"d" + n + "\" type=\"obj_contact\"><configuration><name>N</name></configuration></object>";
    }
    // The profile shares the name c1 with the contact, which must not make either replace the
    // other. The closing line status moves the AoIP line behind the channel in the order of last
    // occurrences.
    inner += "<object name=\"c1\" type=\"obj_profile\"><configuration><name>P</name></configuration></object>"
             "<line name=\"dev_aoip_1_1\"><status>CONNECTED last</status><other/></line></changed>";
    TCorvaneInformation info;
    Recorder rec;
    Notify(info, Note(inner.constData()), rec);
    // This has to be an ASSERT, since the code below indexes entries 3 and 4. The message is cut
    // to the first few events because a failed collapse could leave tens of thousands of them.
    ASSERT_EQ(rec.events.size(), 5) << rec.events.mid(0, 8).join('|').left(2000).toStdString();
    // The channel was last named in the final round and the line after the loop, so the channel
    // comes first. Book events follow the items even though contacts were named in every round.
    EXPECT_EQ(rec.events.mid(0, 3).join('|').toStdString(), "onair dev_channel_2|config dev_channel_2|linestatus dev_aoip_1_1");
    const QString& contacts = rec.events[3];
    // The number after each name is the position in the collapsed list: d0 has 0, d1 has 1 and
    // d999 has 999. The repeated c1 is placed by its last occurrence, so it comes after them at
    // 1000 with the name from round 19999.
    EXPECT_TRUE(contacts.startsWith(QLatin1String("contactchanged -1 d0/N/0 d1/N/1 "))) << contacts.left(80).toStdString();
    EXPECT_TRUE(contacts.endsWith(QLatin1String(" d999/N/999 c1/Desk 19999/1000"))) << contacts.right(80).toStdString();
    // Counts the contacts named N, which leaves out c1; with it the list has 1001 entries.
    EXPECT_EQ(contacts.count(QLatin1String("/N/")), 1000);
    EXPECT_EQ(rec.events[4].toStdString(), "profilechanged -1 c1/P/0");
    EXPECT_EQ(info.DeviceLists.Interfaces.Aoip.Line1.Status, "CONNECTED last");
}
