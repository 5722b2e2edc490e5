/*
 * Checks that a system reply of each device family ends up in the right places of the information
 * model. A table row gives a fixture file and the values that differ between families; the test
 * loads the file with LoadReply, lets ReadSystemReply fill a fresh TCorvaneInformation from the
 * loaded document, and compares. Values written straight into the test body are the same for every
 * row, so a new fixture has to carry them too. A second test goes deeper into a single fixture,
 * for nested values the table has no column for.
 */
#include "reader_family_support.h"

#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalClassesCalls.h"
#include "protocol/uCorvaneBrisalClassesChannels.h"
#include "protocol/uCorvaneBrisalClassesConfig.h"
#include "protocol/uCorvaneBrisalClassesInfo.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "protocol/uCorvaneBrisalClassesIO.h"

#include <gtest/gtest.h>

using corvane::test::ReadFamilyFixture;
using corvane::test::ReadSystemReply;

namespace {

// Rows are initialised by position, so a field added, removed or moved here must be matched in
// every row of kFamilies. Neighbouring fields of one type, such as isdn1 and isdn2, would still
// compile when swapped.
struct Family {
    const char* file;
    // Used twice: as the expected model type, and through ModelToModelToken as the expected
    // product name.
    TCorvaneModel model;
    const char* equipmentId;
    const char* ch1Interface;
    bool ch1OnAir;
    const char* ch2Interface;  // empty: a one-channel model
    const char* line1Status;
    const char* line2Status;   // empty: no second AoIP line
    int aoipFormats;
    bool aacLc;
    // Also decides the expected number of ISDN formats: 21 when true, 1 when false.
    bool isdn1;
    bool isdn2;
    int v35Formats;            // 1: the autosync entry alone
    const char* eth1Ip;        // address in use
    const char* eth2Ip;        // empty: one module
    const char* firstInput;
    int firstInputGain;
    // The test expects two of these to be filled and the rest empty, so 8 here means an EmptyCount
    // of 6.
    int providers;
    // Compared as plain text: a row may hold a phone number, a SIP address or a fixed label.
    const char* newestIncoming;
    const char* newestOutgoing;
    int gpis;                  // GPIs with a known function
    int gpos;
};

// A file name must start with "system_" and end in a four-character extension, because the test
// name is cut out of it by position. What is left has to be unique and made of letters, digits or
// underscores, as GoogleTest demands of parameter names.
const Family kFamilies[] = {
    {"system_brisal.xml", 1, "001EC0100001", "dev_aoip_1_1", true, "dev_aoip_1_2", "CONNECTED sip:bcn@corvane.example", "OK",
     67, true, true, true, 31, "192.168.10.41", "10.20.0.17", "dev_ana_aud_input_1", 4, 8, "935440100", "sip:sports@corvane.example", 2, 2},
    {"system_ostrand.xml", 2, "001EC0200002", "dev_aoip_1_1", false, "", "OK", "",
     27, false, false, false, 1, "192.168.10.42", "", "dev_ana_aud_input_1", 6, 4, "sip:news@corvane.example", "sip:sports@corvane.example", 0, 0},
    {"system_talum.xml", 3, "001EC0300003", "dev_aoip_1_1", true, "dev_aoip_1_2", "OK", "OK",
     67, true, false, false, 1, "192.168.10.43", "", "dev_ana_aud_input_1", 4, 4, "sip:news@corvane.example", "sip:sports@corvane.example", 4, 4},
    {"system_talum3.xml", 7, "001EC0700007", "dev_aoip_1_1", true, "dev_aoip_1_2", "OK", "OK",
     67, true, false, false, 1, "192.168.10.43", "10.20.0.18", "dev_ana_aud_input_1", 4, 4, "sip:news@corvane.example", "sip:sports@corvane.example", 4, 6},
    {"system_vastrel.xml", 4, "001EC0400004", "dev_isdn_1_1", true, "dev_v35_1_1", "REGISTERING", "OK",
     51, false, true, false, 31, "192.168.10.44", "", "dev_ana_aud_input_1", 2, 4, "935440100", "V35 permanent", 4, 4},
    {"system_nolk.xml", 5, "001EC0500005", "dev_aoip_1_1", true, "dev_aoip_1_2", "OK", "OK",
     43, true, false, false, 1, "192.168.10.45", "", "dev_ana_aud_input_mic1", 20, 4, "sip:news@corvane.example", "sip:sports@corvane.example", 0, 0},
    {"system_morvik.xml", 8, "001EC0800008", "dev_aoip_1_1", false, "", "OK", "",
     35, true, false, false, 1, "192.168.10.46", "", "dev_ana_aud_input_mic", 12, 4, "sip:news@corvane.example", "sip:sports@corvane.example", 0, 0},
};

// Names the case in test listings.
void PrintTo(const Family& f, std::ostream* os) { *os << f.file; }

// Function 3 marks an input without a known function; a list where all entries hold it counts as
// 0, which is what several rows expect.
int KnownGpis(const TDigBinInputItems& items)
{
    int n = 0;
    // The comparison adds 1 or 0, so functions 3, 0, 3, 5 give 2.
    for (int i = 0; i < items.Count(); ++i)
        n += items.GetItem(i)->Config.Function != 3;
    return n;
}

// Same count for outputs, but the marker is 6 here and not 3, so the two helpers are not
// interchangeable.
int KnownGpos(const TDigBinOutputItems& items)
{
    int n = 0;
    for (int i = 0; i < items.Count(); ++i)
        n += items.GetItem(i)->Config.Function != 6;
    return n;
}

} // namespace

// Carries no state: it only ties the suite name to the row type. Reader and model are locals of
// the test, so nothing read for one row can reach the next.
class FamilySystemReply : public ::testing::TestWithParam<Family> {};

TEST_P(FamilySystemReply, FillsTheModelAsTheFixtureDescribes)
{
    const Family& f = GetParam();
    TCorvaneInformation info;
    TdmXMLCorvaneBrisal reader;
    // Starts at a value no fixture is expected to give, so an id left untouched fails the check
    // below.
    int id = -1;
    // Fatal on purpose: without a loaded document the checks that follow would only report an
    // unfilled model.
    ASSERT_TRUE(reader.LoadReply(ReadFamilyFixture(QString::fromLatin1(f.file)), id));
    ASSERT_EQ(id, 1);
    ReadSystemReply(reader, info);

    // Information
    EXPECT_EQ(info.ListInfo.Product.Info.ModelType, f.model);
    EXPECT_EQ(info.ListInfo.Product.Info.Name, ModelToModelToken(f.model));
    EXPECT_EQ(info.ListInfo.Equipment.Info.EquipmentId, QLatin1String(f.equipmentId));
    // The accented letter shows that text outside ASCII survives the way from file to model.
    EXPECT_EQ(info.ListInfo.Vendor.Info.Location, QStringLiteral("Sant Cugat del Vall\u00e8s"));
    EXPECT_TRUE(info.ListInfo.Settings.Info.CanRestore);

    // Channels
    TDeviceLists& d = info.DeviceLists;
    const TChannelItem& ch1 = d.Channels.GetItem(0);
    // The second slot is read for one-channel models as well; there it must exist and hold empty
    // texts.
    const TChannelItem& ch2 = d.Channels.GetItem(1);
    EXPECT_EQ(ch1.Config.interface, QLatin1String(f.ch1Interface));
    EXPECT_EQ(ch1.Config.on_air, f.ch1OnAir);
    EXPECT_EQ(ch1.MainBackupState, "MAIN_ACTIVE");
    EXPECT_EQ(ch1.Config.audio_profile.isEmpty(), false);
    EXPECT_EQ(ch2.Config.interface, QLatin1String(f.ch2Interface));
    // Compares emptiness only. A second channel must have some state, whichever it is, and a model
    // without one must have none: for the empty interface of system_ostrand.xml both sides are
    // true.
    EXPECT_EQ(ch2.MainBackupState.isEmpty(), QLatin1String(f.ch2Interface).isEmpty());

    // Interfaces and lines
    EXPECT_EQ(d.Interfaces.Aoip.Line1.Status, QLatin1String(f.line1Status));
    EXPECT_EQ(d.Interfaces.Aoip.Line2.Status, QLatin1String(f.line2Status));
    EXPECT_EQ(d.Interfaces.Aoip.Formats.Count(), f.aoipFormats);
    EXPECT_EQ(d.Interfaces.Aoip.Formats.HasAacLc, f.aacLc);
    EXPECT_EQ(d.Interfaces.Aoip.Info.display_name, "IP Network");
    EXPECT_EQ(d.Interfaces.Isdn1.Present, f.isdn1);
    EXPECT_EQ(d.Interfaces.Isdn2.Present, f.isdn2);
    // An absent interface still holds one format, so the count is 1 and not 0.
    EXPECT_EQ(d.Interfaces.Isdn1.Formats.Count(), f.isdn1 ? 21 : 1);
    EXPECT_EQ(d.Interfaces.V35.Formats.Count(), f.v35Formats);

    // Device items
    EXPECT_EQ(d.Ethernets.GetItem(0)->Info.ip, QLatin1String(f.eth1Ip));
    // Index 1 is valid on single-module models too and then has an empty address.
    EXPECT_EQ(d.Ethernets.GetItem(1)->Info.ip, QLatin1String(f.eth2Ip));
    // Looked up by name because the first input is called differently across the families; the
    // pointer is tested before it is used.
    const TAnaAudInItem* input = d.AnaAudInputs.ItemByName(QLatin1String(f.firstInput));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->Config.Gain, f.firstInputGain);
    EXPECT_EQ(input->Status, "OK");
    EXPECT_EQ(KnownGpis(d.DigBinInputs), f.gpis);
    EXPECT_EQ(KnownGpos(d.DigBinOutputs), f.gpos);
    EXPECT_EQ(d.Rtc.Item.Conf.Time, QDateTime(QDate(2024, 3, 6), QTime(20, 15, 42)));

    // Books
    EXPECT_EQ(info.Books.Contacts.Count(), 5);
    // XML cannot carry a bare ampersand in text, so this name also proves that escaped text is
    // decoded.
    EXPECT_EQ(info.Books.Contacts.At(4)->Name, "Sports & Events");
    EXPECT_EQ(info.Books.Profiles.Count(), 4);
    EXPECT_EQ(info.Books.Profiles.GetItem(2)->Conf.Formats.Count(), 2);
    EXPECT_EQ(info.Books.Providers.Count(), f.providers);
    EXPECT_EQ(info.Books.Providers.EmptyCount(), f.providers - 2);

    // Calls, newest first
    ASSERT_EQ(info.Calls.Incoming.Count(), 3);
    ASSERT_EQ(info.Calls.Outgoing.Count(), 3);
    EXPECT_EQ(info.Calls.Incoming.GetItem(0)->Conf.RemoteParty, QLatin1String(f.newestIncoming));
    EXPECT_EQ(info.Calls.Outgoing.GetItem(0)->Conf.RemoteParty, QLatin1String(f.newestOutgoing));
    EXPECT_EQ(info.Calls.Outgoing.GetItem(0)->Conf.EndTime, corvane::ZeroDateTime());
    // Index 2 is the oldest of the three, so this fails if the order is reversed.
    EXPECT_EQ(info.Calls.Incoming.GetItem(2)->Conf.StartTime, QDateTime(QDate(2024, 3, 1), QTime(7, 30)));

    // Configuration items
    const TConfigList& c = info.ConfigList;
    EXPECT_TRUE(c.RemoteControl.Conf.PasswordEnabled);
    // This password is compared as a number, the web user's below as text.
    EXPECT_EQ(c.RemoteControl.Conf.Password, 1234);
    EXPECT_EQ(c.WebUser.Conf.Password, "W3b-Adm1n");
    EXPECT_TRUE(c.VumeterSending.Present);
    EXPECT_EQ(c.Snmp.Conf.Second.Ip, "192.168.10.10");
    EXPECT_EQ(c.SysLog.Conf.ServerPort, 514);
    EXPECT_EQ(c.Locks.Conf.OptionsFlags, 3);
    EXPECT_EQ(c.Qwp.Conf.Protocol, 0);
}

INSTANTIATE_TEST_SUITE_P(Families, FamilySystemReply, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& p) {
                             // For "system_talum3.xml" the pointer moves 7 characters to
                             // "talum3.xml", and dropping the last 4 leaves "talum3".
                             std::string name = p.param.file + 7;  // after "system_"
                             return name.substr(0, name.size() - 4);
                         });

// Picks the fixture with both ISDN interfaces, V35 and two AoIP lines, so values of similar blocks
// can be told apart.
TEST(FamilySystemReplyDetail, BrisalChannelAndLineValues)
{
    TCorvaneInformation info;
    TdmXMLCorvaneBrisal reader;
    int id = -1;
    ASSERT_TRUE(reader.LoadReply(ReadFamilyFixture(QStringLiteral("system_brisal.xml")), id));
    ReadSystemReply(reader, info);
    TDeviceLists& d = info.DeviceLists;
    const TChannelConfig& c = d.Channels.GetItem(0).Config;
    EXPECT_EQ(c.backup_interface, "dev_isdn_1_1");
    EXPECT_TRUE(c.backup_enabled);
    // Negative on purpose, as is the threshold below: the sign must survive the conversion.
    EXPECT_EQ(c.codec_output_gain_l, -3);
    EXPECT_EQ(c.tx_audio_threshold, -50);
    EXPECT_TRUE(c.HasApplyAudioProfileIncoming);
    EXPECT_EQ(c.audio_format.bitrate, 128000);
    // The backup format is a block of its own; reading the main one into both would fail here.
    EXPECT_EQ(c.backup_audio_format.format, "format_g722");
    EXPECT_TRUE(d.Channels.GetItem(0).Info.TxAudio);
    const TDeviceAOIPLine& l1 = d.Interfaces.Aoip.Line1;
    EXPECT_EQ(l1.Config.username, "studio1");
    EXPECT_EQ(l1.Config.auth_password, "line1-Secret");
    EXPECT_EQ(l1.Config.Replicas.Count(), 2);
    // Second line of the second interface: the deepest place where a mixed-up index would show.
    EXPECT_EQ(d.Interfaces.Isdn2.Line2.Config.msn, "9354477022");
    EXPECT_EQ(d.Interfaces.Isdn2.Config.mode, 0);
    EXPECT_EQ(d.Interfaces.V35.Line.Status, "OK");
    EXPECT_EQ(d.HeadPhoneOutputs.Item.Conf.LeftSource, 4);
    EXPECT_EQ(d.DigVirOutputs.ItemByName("dev_virt_bin_output_6")->Config.Ip, "192.168.10.116");
    EXPECT_TRUE(d.DigAudOutputs.Item.Present);
}
