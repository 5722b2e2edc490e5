// The canned replies of the demonstration device read through the real XML
// reader: every file must fill the model of its family, and what the
// simulator answers to calls and added contacts must reach the model.
#include "device/udmDemoCorvane.h"
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "protocol/uCorvaneBrisalClassesIO.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uProgramPaths.h"
#include "protocol/uQwpRequests.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// What one model family must show: its three canned files, the model they announce, the address of
// its studio and the parts it is fitted with. A wrong flag fails both ways, because the checks
// also demand that an absent part stays absent.
struct Family {
    const char* modelFile;
    const char* siteFile;
    const char* listInfoFile;
    TCorvaneModel model;
    const char* siteHost;
    bool twoChannels;
    bool isdn1;
    bool isdn2;
    bool v35;
    bool secondEthernet;
    const char* firstInput;
};

// The order matters in one place: the test of the five studios compares Brisal.txt with the first
// site read, so Brisal has to stay the first row. Each modelFile must also end in a four-character
// extension, which the test names cut off.
const Family kFamilies[] = {
    {"Brisal.txt", "BrisalLugo.txt", "BrisalListInfo.txt", modelBrisal, "172.56.21.47", true, true, true, true, true,
     "dev_ana_aud_input_1"},
    {"Ostrand.txt", "OstrandBarcelona.txt", "OstrandListInfo.txt", modelOstrand, "172.56.21.23", false, false, false,
     false, false, "dev_ana_aud_input_1"},
    {"Talum.txt", "TalumBilbao.txt", "TalumListInfo.txt", modelTalum, "172.56.21.31", true, false, false, false, false,
     "dev_ana_aud_input_1"},
    {"Vastrel.txt", "VastrelMadrid.txt", "VastrelListInfo.txt", modelVastrel, "172.56.21.12", true, true, false, true,
     false, "dev_ana_aud_input_1"},
    {"Nolk.txt", "NolkCReal.txt", "NolkListInfo.txt", modelNolk, "172.56.21.58", true, false, false, false, false,
     "dev_ana_aud_input_mic1"},
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Family. Without it
// a failure would show the struct as raw bytes.
void PrintTo(const Family& f, std::ostream* os) { *os << f.modelFile; }

// Loads a canned file and puts the values into its places. The checks are EXPECT because ASSERT
// can't be used in a function that returns a value; after a failure the caller goes on with
// whatever text there is, and its own parse check reports that too.
QString Canned(const QString& name, const QStringList& values)
{
    QString format;
    QString text;
    EXPECT_TRUE(TdmDemoCorvane::LoadDemoFile(corvane::ProgramSubPath("data/Demo/") + name, format)) << name.toStdString();
    EXPECT_TRUE(TdmDemoCorvane::FormatDemoText(format, values, text)) << name.toStdString();
    return text;
}

// The lists of a "system" reply, in the order the device object reads them.
void ReadSystem(const QString& body, TCorvaneInformation& info)
{
    TdmXMLCorvaneBrisal reader;
    int id = -1;
    ASSERT_TRUE(reader.LoadReply(body, id)) << "the reply does not parse";
    // A failed ASSERT leaves only this helper, not the test that called it. The model then stays
    // unread and the caller's checks fail as well.
    ASSERT_EQ(id, queryIdSystem);
    reader.ReadListInfo(&info.ListInfo);
    reader.ReadListContact(&info.Books.Contacts);
    reader.ReadListProfile(&info.Books.Profiles);
    reader.ReadListProvider(&info.Books.Providers);
    reader.ReadListDevice(&info.DeviceLists);
    reader.ReadListCall(&info.Calls);
    reader.ReadListConfig(&info.ConfigList);
}

// Lays the changes over the model passed in, so callers fill it with ReadSystem first and then
// apply the notifications in the order they were delivered.
void ApplyNotification(const QString& body, TCorvaneInformation& info)
{
    TdmXMLCorvaneBrisal reader;
    ASSERT_TRUE(reader.LoadNotification(body)) << "the notification does not parse";
    reader.ReadNotification(&info);
}

QStringList ContactUris(const TCorvaneInformation& info)
{
    QStringList out;
    for (int i = 0; i < info.Books.Contacts.Count(); ++i)
        out << info.Books.Contacts.At(i)->Uri;
    return out;
}

// Runs once for each family. The program data is copied into a temporary folder before each test,
// because Canned and the simulator read their files from the program's data/Demo.
class DemoReplies : public ::testing::TestWithParam<Family> {
protected:
    void SetUp() override { folder.copyProgramData(); }
    corvane::test::TempProgramFolder folder;
};

// Checks one "system" reply of a family read with the given host and device id.
void CheckSystemReply(const Family& f, const QString& file, const QString& host, const QString& deviceId,
                      TCorvaneInformation& info)
{
    // These checks run twice in one test, for the model file and for the site file; the trace
    // tells which of them failed.
    SCOPED_TRACE(file.toStdString());
    // The host is passed twice and the device id last; the order must fit the places in the file.
    // The checks below look for the host both as the address in use and as the configured one.
    ReadSystem(Canned(file, {host, host, deviceId}), info);

    // Information: the family's product and the id given.
    EXPECT_EQ(info.ListInfo.Product.Info.ModelType, f.model);
    EXPECT_EQ(info.ListInfo.Equipment.Info.EquipmentId, deviceId);
    EXPECT_FALSE(info.ListInfo.Version.Info.Cpu.isEmpty());

    TDeviceLists& d = info.DeviceLists;
    // The address the program reaches it by, in use and configured.
    EXPECT_EQ(d.Ethernets.GetItem(0)->Info.ip, host);
    EXPECT_EQ(d.Ethernets.GetItem(0)->Config.ip, host);
    EXPECT_FALSE(d.Ethernets.GetItem(0)->Config.dhcp);
    // Holds in both directions: Brisal must have an address on its second Ethernet, and the other
    // four must have none there.
    EXPECT_EQ(d.Ethernets.GetItem(1)->Info.ip.isEmpty(), !f.secondEthernet);

    // Channels on the AoIP lines, idle, so that demonstration calls show on them.
    EXPECT_EQ(d.Channels.GetItem(0).Config.interface, QStringLiteral("dev_aoip_1_1"));
    EXPECT_EQ(d.Channels.GetItem(0).MainBackupState, QStringLiteral("MAIN_ACTIVE"));
    // Pointers are compared, so the lookup must return the very item of the model and not an equal
    // copy.
    EXPECT_EQ(d.Channels.ItemByActiveInterface(QStringLiteral("dev_aoip_1_1")), &d.Channels.GetItem(0));
    if (f.twoChannels) {
        EXPECT_EQ(d.Channels.GetItem(1).Config.interface, QStringLiteral("dev_aoip_1_2"));
        EXPECT_EQ(d.Channels.ItemByActiveInterface(QStringLiteral("dev_aoip_1_2")), &d.Channels.GetItem(1));
    } else {
        // The model keeps an item for channel 2 in one-channel families too; an empty state shows
        // that the reply did not fill it.
        EXPECT_TRUE(d.Channels.GetItem(1).MainBackupState.isEmpty());
    }
    EXPECT_FALSE(d.Channels.GetItem(0).Info.TxAudio);

    // Interfaces: AoIP lines with their users and ports, the family's ISDN and V.35.
    const TDeviceAOIP& aoip = d.Interfaces.Aoip;
    EXPECT_GT(aoip.Formats.Count(), 0);
    EXPECT_EQ(aoip.Line1.Status, QStringLiteral("OK"));
    EXPECT_FALSE(aoip.Line1.Config.username.isEmpty());
    EXPECT_GT(aoip.Line1.Config.audio_port, 0);
    if (f.twoChannels) {
        EXPECT_EQ(aoip.Line2.Status, QStringLiteral("OK"));
        EXPECT_FALSE(aoip.Line2.Config.username.isEmpty());
        // Two lines with the same user or port could not be told apart, so a two-channel family
        // must give each its own.
        EXPECT_NE(aoip.Line2.Config.username, aoip.Line1.Config.username);
        EXPECT_NE(aoip.Line2.Config.audio_port, aoip.Line1.Config.audio_port);
    }
    EXPECT_EQ(d.Interfaces.Isdn1.Present, f.isdn1);
    EXPECT_EQ(d.Interfaces.Isdn2.Present, f.isdn2);
    // A single format still counts as no V.35; only a list of two or more does.
    EXPECT_EQ(d.Interfaces.V35.Formats.Count() > 1, f.v35);
    // All five lines are asked for in every family. A line the family lacks may give an empty
    // text, but one that exists must be idle.
    for (const char* line : {"dev_isdn_1_1", "dev_isdn_1_2", "dev_isdn_2_1", "dev_isdn_2_2", "dev_v35_1_1"}) {
        const QString status = d.Interfaces.LineStatusText(QLatin1String(line));
        EXPECT_TRUE(status.isEmpty() || status == QLatin1String("OK")) << line;
    }
    EXPECT_NE(d.AnaAudInputs.ItemByName(QLatin1String(f.firstInput)), nullptr);

    // Books, calls and configuration.
    EXPECT_GE(info.Books.Contacts.Count(), 5);
    EXPECT_EQ(info.Books.Profiles.Count(), 4);
    // Channels name their coding profiles by object name, as a device does.
    for (int i = 0; i < (f.twoChannels ? 2 : 1); ++i) {
        // One-channel families stop after channel 0, as their second channel has no configuration
        // to look up.
        const TChannelConfig& c = d.Channels.GetItem(i).Config;
        EXPECT_NE(info.Books.Profiles.FindByName(c.audio_profile), nullptr) << c.audio_profile.toStdString();
        if (!c.backup_audio_profile.isEmpty()) {
            EXPECT_NE(info.Books.Profiles.FindByName(c.backup_audio_profile), nullptr)
                << c.backup_audio_profile.toStdString();
        }
    }
    EXPECT_GE(info.Books.Providers.Count(), 4);
    // What the windows show is in their lists: a line names its provider by
    // object name, as a device does; the outgoing mode is one of the two; a
    // channel's codec mode fits its coding's mode.
    for (const TDeviceAOIPLine* line : {&aoip.Line1, &aoip.Line2}) {
        // Both an empty provider and the word none mean that the line uses no provider, so there
        // is nothing to find in the book.
        if (!line->Config.provider.isEmpty() && line->Config.provider != QLatin1String("none")) {
            EXPECT_NE(info.Books.Providers.FindByName(line->Config.provider), nullptr)
                << line->Config.provider.toStdString();
        }
    }
    EXPECT_TRUE(QStringList({"MANUAL", "AUTO"}).contains(info.ConfigList.RemoteControl.Conf.OutgoingMode))
        << info.ConfigList.RemoteControl.Conf.OutgoingMode.toStdString();
    for (int i = 0; i < (f.twoChannels ? 2 : 1); ++i) {
        const TChannelConfig& c = d.Channels.GetItem(i).Config;
        const bool mono = QStringList({"MONO", "VOICE", "MUSIC MONO"}).contains(c.audio_format.mode);
        // The two sides must be opposite: with VOICE, mono is true and the codec mode must not be
        // stereo; with a mode outside the list above, it must be stereo.
        EXPECT_EQ(c.codec_mode == codecModeStereo, !mono) << "channel " << i << " " << c.audio_format.mode.toStdString();
    }
    // A Talum or Vastrel GPO row lists its own function and the two fixed values.
    if (f.model == modelTalum || f.model == modelVastrel) {
        // Each row has one function of its own, alternating between incoming and sync. The second
        // row set to incoming fails, although the same value is right in the first.
        const quint8 own[] = {gpoFunctionIncoming, gpoFunctionSync, gpoFunctionIncoming, gpoFunctionSync};
        for (int row = 0; row < 4; ++row) {
            const quint8 function = d.DigBinOutputs.GetItem(row)->Config.Function;
            EXPECT_TRUE(function == own[row] || function == gpoFunctionForce0 || function == gpoFunctionForce1)
                << "GPO " << row + 1 << " " << int(function);
        }
    }
    EXPECT_EQ(info.Calls.Incoming.Count(), 3);
    EXPECT_EQ(info.Calls.Outgoing.Count(), 3);
    EXPECT_FALSE(info.ConfigList.RemoteControl.Conf.ServerHost.isEmpty());
    EXPECT_EQ(info.ConfigList.RemoteControl.Conf.ServerPort, 4422);
    EXPECT_TRUE(info.ConfigList.VumeterSending.Present);
    EXPECT_FALSE(info.ConfigList.SysLog.Conf.ServerHost.isEmpty());
    EXPECT_FALSE(info.ConfigList.WebUser.Conf.Login.isEmpty());
}

} // namespace

// The model file gets an address and id of no studio, so the checks prove that the given values
// reach the model and are not fixed in the file. Each read has its own model object, so nothing
// left by the first can satisfy the second.
TEST_P(DemoReplies, ModelAndSiteFilesFillTheModelOfTheirFamily)
{
    const Family& f = GetParam();
    {
        TCorvaneInformation info;
        CheckSystemReply(f, QLatin1String(f.modelFile), QStringLiteral("10.1.2.3"), QStringLiteral("001EC0FF0001"), info);
    }
    TCorvaneInformation site;
    CheckSystemReply(f, QLatin1String(f.siteFile), QLatin1String(f.siteHost), QStringLiteral("02AB01212124"), site);

    TCorvaneInformation listInfo;
    TdmXMLCorvaneBrisal reader;
    int id = -1;
    // This reply takes one value only, the device id.
    ASSERT_TRUE(reader.LoadReply(Canned(QLatin1String(f.listInfoFile), {"001EC0FF0002"}), id));
    EXPECT_EQ(id, queryIdListInfo);
    reader.ReadListInfo(&listInfo.ListInfo);
    EXPECT_EQ(listInfo.ListInfo.Product.Info.ModelType, f.model);
    EXPECT_EQ(listInfo.ListInfo.Equipment.Info.EquipmentId, QStringLiteral("001EC0FF0002"));
}

// Drives the simulator alone and plays its answers into one model. Each Send must deliver exactly
// one body before it returns, so the size is checked at once and the last body is the answer to
// that Send.
TEST_P(DemoReplies, TheSimulatorsAnswersReachTheModel)
{
    const Family& f = GetParam();
    QStringList delivered;
    // The same recorder serves both of the simulator's outputs, so the count covers them together,
    // whichever one an answer takes.
    auto record = [&delivered](TCorvaneMessage& m) { delivered << m.Body; };
    TdmDemoCorvane sim(nullptr, record, record, QLatin1String(f.siteHost), 4, nullptr);
    sim.Model = f.model;

    TCorvaneInformation info;
    sim.Send(qskRemoteControl, corvane::SystemQueryText());
    ASSERT_EQ(delivered.size(), 1);
    ReadSystem(delivered.last(), info);
    // The id is the same for every family here, as the test does not vary it.
    EXPECT_EQ(info.ListInfo.Equipment.Info.EquipmentId, QStringLiteral("02AB01212124"));
    // The last channel of the family is used. With two channels that is index 1 on dev_aoip_1_2,
    // so an answer always given on the first line would be noticed.
    const int channel = f.twoChannels ? 1 : 0;
    const QString line = f.twoChannels ? QStringLiteral("dev_aoip_1_2") : QStringLiteral("dev_aoip_1_1");

    const QString sip = QStringLiteral("sip:madrid1@172.56.21.12");
    sim.Send(qskRemoteControl, corvane::CallMakeMessage(channel, sip));
    ASSERT_EQ(delivered.size(), 2);
    ApplyNotification(delivered.last(), info);
    EXPECT_EQ(info.DeviceLists.Interfaces.LineStatusText(line), QStringLiteral("CONNECTED ") + sip);
    // The call states seen here are 2 for a connected call, 0 after the hang-up and 3 for a call
    // connected without sync.
    EXPECT_EQ(info.DeviceLists.Interfaces.LineCallState(line), 2);

    sim.Send(qskRemoteControl, corvane::CallHangupMessage(channel));
    ASSERT_EQ(delivered.size(), 3);
    ApplyNotification(delivered.last(), info);
    EXPECT_EQ(info.DeviceLists.Interfaces.LineCallState(line), 0);

    sim.Send(qskRemoteControl, corvane::RtpDummyCallMessage(channel, QStringLiteral("172.56.21.31:5004")));
    ASSERT_EQ(delivered.size(), 4);
    ApplyNotification(delivered.last(), info);
    EXPECT_EQ(info.DeviceLists.Interfaces.LineStatusText(line), QStringLiteral("CONNECTED_NO_SYNC 172.56.21.31:5004"));
    EXPECT_EQ(info.DeviceLists.Interfaces.LineCallState(line), 3);

    // Added profiles come back named, for the profiles manager to show them.
    TProfileList profiles;
    // The ampersand has to be escaped on the way out and in the answer, and come back as the same
    // name.
    for (const char* name : {"Talk & music", "Sport"}) {
        auto profile = std::make_unique<TProfile>();
        profile->Conf.SetName(QString::fromLatin1(name));
        profiles.Add(std::move(profile));
    }
    sim.Send(qskRemoteControl, corvane::AddProfilesMessage(profiles));
    ASSERT_EQ(delivered.size(), 5);
    TdmXMLCorvaneBrisal reader;
    int id = -1;
    ASSERT_TRUE(reader.LoadReply(delivered.last(), id));
    TProfileList added;
    reader.ReadAddedProfiles(&added);
    ASSERT_EQ(added.Count(), 2);
    // Numbering goes on from 1. The profiles already read into info don't count, because the
    // simulator is never given that model.
    EXPECT_EQ(added.GetItem(0)->Name, QStringLiteral("obj_profile_2"));
    EXPECT_EQ(added.GetItem(0)->Conf.Name, QStringLiteral("Talk & music"));
    EXPECT_EQ(added.GetItem(1)->Name, QStringLiteral("obj_profile_3"));
}

// Names each instance after its model file: Brisal.txt loses four characters and becomes Brisal.
// The dot has to go, as GoogleTest allows only letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(Families, DemoReplies, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& p) {
                             const std::string name = p.param.modelFile;
                             return name.substr(0, name.size() - 4);
                         });

// Reads all five site files first and compares them afterwards, since each book has to be held
// against the users and addresses of the other four.
TEST(DemoSites, TheFiveStudiosKnowEachOther)
{
    corvane::test::TempProgramFolder folder;
    folder.copyProgramData();
    struct Site {
        QString host;
        TCorvaneInformation info;
    };
    std::vector<std::unique_ptr<Site>> sites;
    for (const Family& f : kFamilies) {
        auto s = std::make_unique<Site>();
        s->host = QLatin1String(f.siteHost);
        ReadSystem(Canned(QLatin1String(f.siteFile), {s->host, s->host, "02AB01212124"}), s->info);
        sites.push_back(std::move(s));
    }
    QStringList users;
    for (const auto& s : sites) {
        const QString user = s->info.DeviceLists.Interfaces.Aoip.Line1.Config.username;
        // A user shared by two studios would give them SIP addresses that differ only in the host.
        EXPECT_FALSE(users.contains(user)) << user.toStdString();
        users << user;
    }
    for (const auto& s : sites) {
        const QStringList uris = ContactUris(s->info);
        for (const auto& other : sites) {
            // The pointers are compared, so a studio skips itself by identity and not because its
            // content looks alike.
            if (other == s)
                continue;
            // Each other studio is in the book by the SIP address the demonstration call control dials.
            const QString address = QStringLiteral("sip:%1@%2")
                                        .arg(other->info.DeviceLists.Interfaces.Aoip.Line1.Config.username, other->host);
            EXPECT_TRUE(uris.contains(address)) << s->host.toStdString() << " lacks " << address.toStdString();
        }
    }
    // The model files are not the studios.
    TCorvaneInformation generic;
    // Filled with the same address as the first site, so any difference found comes from the files
    // themselves and not from the values put in.
    ReadSystem(Canned(QStringLiteral("Brisal.txt"), {"172.56.21.47", "172.56.21.47", "x"}), generic);
    EXPECT_NE(ContactUris(generic), ContactUris(sites[0]->info));
    EXPECT_NE(generic.DeviceLists.Interfaces.Aoip.Line1.Config.display_name,
              sites[0]->info.DeviceLists.Interfaces.Aoip.Line1.Config.display_name);
}

TEST(DemoAddedContacts, TheReplyIsReadAsTheAddedContacts)
{
    corvane::test::TempProgramFolder folder;
    folder.copyProgramData();
    QStringList delivered;
    // Only the second output has a receiver. The one body counted below therefore shows that the
    // answer to added contacts goes that way.
    TdmDemoCorvane sim(nullptr, {}, [&delivered](TCorvaneMessage& m) { delivered << m.Body; },
                       QStringLiteral("10.0.0.1"), 4, nullptr);
    TContactList added;
    // The names hold characters that XML must escape, and the two contacts fill different fields,
    // so a phone or address read into the wrong place shows up.
    added.AddContact({}, QStringLiteral("Van <2>"), 0, QStringLiteral("600111222"), {}, QStringLiteral("sip:van@x"), -1);
    added.AddContact({}, QStringLiteral("Sports & Events"), 0, {}, QStringLiteral("935"), {}, -1);
    sim.Send(qskRemoteControl, corvane::AddContactsMessage(added));
    ASSERT_EQ(delivered.size(), 1);

    TdmXMLCorvaneBrisal reader;
    int id = -1;
    ASSERT_TRUE(reader.LoadReply(delivered[0], id));
    EXPECT_EQ(id, queryIdUpdateResults);
    int changeId = 0;
    // True means the update was accepted; the change id tells which update it answers and must be
    // known before the added contacts are read.
    EXPECT_TRUE(reader.GetUpdateResult(changeId));
    EXPECT_EQ(changeId, changeIdAddContacts);
    TContactList read;
    reader.ReadAddedContacts(&read);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.At(0)->ObjectName, QStringLiteral("obj_contact_2")); // no book: after 1
    EXPECT_EQ(read.At(0)->Name, QStringLiteral("Van <2>"));
    EXPECT_EQ(read.At(0)->Phone1, QStringLiteral("600111222"));
    EXPECT_EQ(read.At(0)->Uri, QStringLiteral("sip:van@x"));
    EXPECT_EQ(read.At(1)->ObjectName, QStringLiteral("obj_contact_3"));
    EXPECT_EQ(read.At(1)->Name, QStringLiteral("Sports & Events"));
    EXPECT_EQ(read.At(1)->Phone2, QStringLiteral("935"));
}
