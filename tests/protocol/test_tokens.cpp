/*
 * Pins the protocol's text tokens in both directions, with the results for values and texts
 * outside the lists. Enumerations that follow a common pattern are rows of one table, enumCases,
 * which the parameterised EnumTokens tests run through; those with rules of their own, such as
 * call states, models and channels, have separate tests. Expected texts are plain char literals
 * that L turns into QString for calls and comparisons. The readers in the table must match
 * exactly, so blanks and letter case count.
 */
#include "protocol/uCorvaneBrisalConst.h"
#include "protocol/uCorvaneBrisalConstBaseXMLMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An empty literal gives an empty QString, which compares equal to the null QString() expected in
// other checks.
QString L(const char* text) { return QString::fromLatin1(text); }

// One enumeration: its tokens in value order, what the writer gives for the
// value one past the tokens and for larger values, and the reader's fallback.
struct EnumCase {
    // Also the suffix of the generated test name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    QString (*write)(quint8); // null: read only
    quint8 (*read)(const QString&);
    std::vector<const char*> tokens;
    // Expected for the value tokens.size(): 3 for VumeterMode, whose tokens take 0 to 2.
    const char* atEnd;
    const char* beyond;
    // What read gives for unlisted text. Often the value just past the tokens, but it can be a
    // listed one, as 3 (STEREO) is for CodecMode. Unused where read is null.
    quint8 fallback;
};

// "others": Unknown from the not-recognised value on; "last": Unknown for it, "" above.
#define OTHERS "Unknown", "Unknown"
// Either macro fills two fields, atEnd and beyond, so it must stand between tokens and fallback.
#define LAST "Unknown", ""

// A token's position in its list is its value, so the order matters. RecallMode shows why atEnd is
// a field of its own: unlisted text reads as 4, which is written as DISABLED, while 5 and 255 give
// Unknown.
const std::vector<EnumCase> enumCases = {
    {"VumeterMode", VumeterModeToText, TextToVumeterMode, {"MONO", "STEREO_CH1", "STEREO_CH2"}, LAST, 3},
    {"AoipMode", AoipModeToText, TextToAoipMode, {"RTP", "DIRECT_SIP", "PROXY_SIP", "RTMP"}, OTHERS, 4},
    {"V35Mode", V35ModeToText, TextToV35Mode, {"PERMANENT", "DCD_CONTROLLED"}, OTHERS, 2},
    {"Ethernet", EthernetToText, TextToEthernet, {"dev_ethernet_1", "dev_ethernet_2"}, OTHERS, 2},
    {"RxBufferMode", RxBufferModeToText, TextToRxBufferMode, {"FIXED", "ADAPTIVE"}, OTHERS, 2},
    {"StunState", nullptr, TextToStunState,
        {"STUN_NOT_USED", "IN_PROGRESS", "NO_NO_ETHERNET_LINK", "NO_STUN_ERROR", "NO_NO_STUN_RESPONSE",
            "YES_NO_NAT", "YES_CONE_NAT", "YES_SYMMETRIC_NAT"},
        OTHERS, 8},
    {"NatMode", NatModeToText, TextToNatMode, {"OFF", "MANUAL", "AUTO1", "AUTO2", "AUTO3", "AUTO4"}, OTHERS, 6},
    {"IsdnMode", IsdnModeToText, TextToIsdnMode, {"64", "128"}, OTHERS, 2},
    {"IsdnInterface", IsdnInterfaceToText, TextToIsdnInterface, {"S", "U"}, LAST, 2},
    {"IsdnProtocol", IsdnProtocolToText, TextToIsdnProtocol, {"EUROISDN", "NATIONAL1"}, LAST, 2},
    {"TeiMode", TeiModeToText, TextToTeiMode, {"DYNAMIC", "FIXED"}, LAST, 2},
    {"RecallMode", RecallModeToText, TextToRecallMode,
        {"DISABLED", "ALWAYS", "INTERRUPTED", "INTERRUPTED_OUTGOING"}, "DISABLED", "Unknown", 4},
    {"InputSource", InputSourceToText, TextToInputSource, {"ANALOG", "DIGITAL", "DANTE"}, OTHERS, 3},
    {"OutputDest", OutputDestToText, TextToOutputDest, {"ANALOG_DIGITAL", "ANALOG_DANTE"}, OTHERS, 2},
    {"CodecMode", CodecModeToText, TextToCodecMode, {"MONO_L", "MONO_R", "MONO_LR", "STEREO"}, "MONO_L",
        "Unknown", 3},
    {"AudioRouting", AudioRoutingToText, TextToAudioRouting, {"CH1_STEREO", "CH2_STEREO", "CH1_CH2_MONO"},
        OTHERS, 3},
    {"FecMode", FecModeToText, TextToFecMode, {"OFF", "LOWEST", "LOW", "MIDDLE", "HIGH"}, OTHERS, 5},
    {"HeadphSource", HeadphSourceToText, TextToHeadphSource,
        {"IN_CH1_L", "IN_CH1_R", "IN_CH2_L", "IN_CH2_R", "OUT_CH1_L", "OUT_CH1_R", "OUT_CH2_L", "OUT_CH2_R"},
        OTHERS, 0},
    {"GpiMode", GpiModeToText, TextToGpiMode, {"PULSE", "TOGGLE"}, LAST, 2},
    {"GpiFunction", GpiFunctionToText, TextToGpiFunction, {"CALL", "ON_AIR", "NONE"}, LAST, 3},
    {"GpoFunction", GpoFunctionToText, TextToGpoFunction, {"SYNC", "INCOMING", "FORCE_0", "FORCE_1", "RX", "NONE"},
        OTHERS, 6},
    {"SyncSource", SyncSourceToText, TextToSyncSource, {"LOOP", "CH1", "CH2"}, OTHERS, 0},
    {"SnmpVersion", SnmpVersionToText, TextToSnmpVersion, {"SNMPv1", "SNMPv2c"}, LAST, 2},
    {"RemoteInterface", RemoteInterfaceToText, TextToRemoteInterface,
        {"dev_ethernet_1", "dev_ethernet_2", "BOTH", "BOTH_ETH2", "NONE"}, LAST, 5},
    {"QwpTransport", QwpTransportToText, TextToQwpTransport, {"QWP_TCP", "QWP_UDP"}, LAST, 2},
    {"AudioDirection", AudioDirectionToText, TextToAudioDirection, {"SENDRECV", "SENDONLY", "RECVONLY", "INACTIVE"},
        "INACTIVE", "INACTIVE", 3},
    // Display texts shown in windows.
    {"NatModeDisplay", NatModeToDisplayText, nullptr,
        {"OFF (there is no NAT)", "MANUAL (router configuration)", "AUTO1 (local network audio)",
            "AUTO2 (local network audio)", "AUTO3 (audio over internet)", "AUTO4 (audio over internet)"},
        OTHERS, 0},
    {"AudioRoutingDisplay", AudioRoutingToDisplayText, DisplayTextToAudioRouting,
        {"Stereo CH1", "Stereo CH2", "Mono CH1/CH2"}, OTHERS, 3},
    {"HeadphSourceDisplay", HeadphSourceToDisplayText, DisplayTextToHeadphSource,
        {"CH1   Input      L", "CH1   Input      R", "CH2   Input      L", "CH2   Input      R",
            "CH1   Output   L", "CH1   Output   R", "CH2   Output   L", "CH2   Output   R"},
        OTHERS, 0},
    {"InterfaceKindText", InterfaceKindToText, nullptr, {"IP Network", "ISDN", "V35"}, LAST, 0},
};

// googletest finds this through argument-dependent lookup and prints the row's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const EnumCase& c, std::ostream* os) { *os << c.name; }

class EnumTokens : public testing::TestWithParam<EnumCase> {};

// Writer and reader are each checked against the list, not against each other: a round trip alone
// would miss a mistake made alike in both.
TEST_P(EnumTokens, EveryTokenBothWays)
{
    const EnumCase& c = GetParam();
    for (std::size_t i = 0; i < c.tokens.size(); ++i) {
        const QString token = L(c.tokens[i]);
        if (c.write) {
            EXPECT_EQ(c.write(quint8(i)), token) << i;
        }
        if (c.read) {
            EXPECT_EQ(c.read(token), i) << c.tokens[i];
        }
    }
}

TEST_P(EnumTokens, WriterBeyondTheTokens)
{
    const EnumCase& c = GetParam();
    if (!c.write)
        return; // no writer or no reader
    const auto end = quint8(c.tokens.size());
    EXPECT_EQ(c.write(end), L(c.atEnd));
    // The sum is an int narrowed to quint8. The longest list has 8 tokens, so it neither wraps nor
    // reaches 255.
    EXPECT_EQ(c.write(end + 1), L(c.beyond));
    EXPECT_EQ(c.write(255), L(c.beyond));
}

TEST_P(EnumTokens, ReaderFallsBackOnAnyOtherText)
{
    const EnumCase& c = GetParam();
    if (!c.read)
        return; // no writer or no reader
    EXPECT_EQ(c.read(QString()), c.fallback);
    EXPECT_EQ(c.read(L("Unknown")), c.fallback);
    EXPECT_EQ(c.read(L("XYZ")), c.fallback);
    for (const char* t : c.tokens) {
        const QString token = L(t);
        // The fallback value's own token reads as the fallback anyway.
        if (c.read(token) == c.fallback)
            continue;
        // Tokens with capitals are tried in lower case, the others in upper case. For 64 and 128
        // neither changes anything, so the check is skipped.
        const QString otherCase = token.toLower() != token ? token.toLower() : token.toUpper();
        if (otherCase != token) {
            EXPECT_EQ(c.read(otherCase), c.fallback) << qPrintable(otherCase);
        }
        EXPECT_EQ(c.read(token + L(" ")), c.fallback) << t;
        EXPECT_EQ(c.read(L(" ") + token), c.fallback) << t;
        // A token without its last character may be another token: MONO_LR becomes MONO_L, which
        // reads as 0 and not as the fallback 3. The one-letter S becomes empty text, which must
        // give the fallback.
        const QString cut = token.left(token.size() - 1);
        bool cutIsToken = false;
        for (const char* other : c.tokens)
            cutIsToken = cutIsToken || cut == L(other);
        if (!cutIsToken) {
            EXPECT_EQ(c.read(cut), c.fallback) << t;
        }
    }
}

// Runs the three tests once per row and names each run after its row, so a failure shows the
// enumeration and not just an index.
INSTANTIATE_TEST_SUITE_P(Tokens, EnumTokens, testing::ValuesIn(enumCases),
    [](const testing::TestParamInfo<EnumCase>& info) { return std::string(info.param.name); });

TEST(Tokens, BooleansAndSyncMode)
{
    EXPECT_EQ(BoolToYesNo(true), L("yes"));
    EXPECT_EQ(BoolToYesNo(false), L("no"));
    for (const char* t : {"yes", "Yes", "YES", "yEs"})
        EXPECT_TRUE(YesNoToBool(L(t))) << t;
    // Letter case is ignored but nothing else is: a trailing blank, a bare y or a 1 gives false.
    for (const char* t : {"no", "y", "yes ", "", "true", "1"})
        EXPECT_FALSE(YesNoToBool(L(t))) << t;

    EXPECT_EQ(SyncModeToText(true), L("SLAVE"));
    EXPECT_EQ(SyncModeToText(false), L("MASTER"));
    EXPECT_TRUE(TextToSyncMode(L("SLAVE")));
    // Unlike yes, SLAVE must match in letter case too; these texts all read as false, the value
    // written as MASTER.
    for (const char* t : {"MASTER", "slave", "SLAVE ", ""})
        EXPECT_FALSE(TextToSyncMode(L(t))) << t;
}

TEST(Tokens, Models)
{
    struct Row {
        TCorvaneModel model;
        const char* token;
        const char* name;
        int index;
    };
    const Row rows[] = {
        {1, "CORVANE_BRISAL", "Corvane Brisal", 0}, {2, "CORVANE_OSTRAND", "Corvane Ostrand", 1},
        {3, "CORVANE_TALUM", "Corvane Talum", 2}, {4, "CORVANE_VASTREL", "Corvane Vastrel", 3},
        {5, "CORVANE_NOLK", "Corvane Nolk", 4}, {6, "CORVANE_TALUM2", "Corvane Talum2", 5},
        {7, "CORVANE_TALUM3", "Corvane Talum3", 6}, {8, "CORVANE_MORVIK", "Corvane Morvik", 7},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ModelToModelToken(r.model), L(r.token));
        EXPECT_EQ(ModelTokenToModel(L(r.token)), r.model);
        EXPECT_EQ(ModelToDisplayName(r.model), L(r.name));
        EXPECT_EQ(ModelToIndex(r.model), r.index);
    }
    // 0 is also what the reader returns for unlisted text; it has a token, Unknown, but no index.
    EXPECT_EQ(ModelToModelToken(0), L("Unknown"));
    EXPECT_EQ(ModelToDisplayName(0), L("Unknown"));
    EXPECT_EQ(ModelToIndex(0), -1);
    // Above the list the two writers part ways: the token is empty while the display name is still
    // Unknown.
    for (TCorvaneModel beyond : {TCorvaneModel(9), TCorvaneModel(255)}) {
        EXPECT_EQ(ModelToModelToken(beyond), QString());
        EXPECT_EQ(ModelToDisplayName(beyond), L("Unknown"));
        EXPECT_EQ(ModelToIndex(beyond), -1);
    }
    // Near misses must give 0 too: wrong letter case, a trailing blank, or a display name in place
    // of the token.
    for (const char* t : {"Unknown", "corvane_brisal", "CORVANE_TALUM4", "CORVANE_TALUM ", "", "Corvane Brisal"})
        EXPECT_EQ(ModelTokenToModel(L(t)), 0) << t;
}

TEST(Tokens, InterfaceKinds)
{
    EXPECT_EQ(TextToInterfaceKind(L("interface_aoip")), interfaceKindAoip);
    EXPECT_EQ(TextToInterfaceKind(L("interface_isdn")), interfaceKindIsdn);
    EXPECT_EQ(TextToInterfaceKind(L("interface_v35")), interfaceKindV35);
    for (const char* t : {"Interface_aoip", "interface_none", "", "interface_aoip "})
        EXPECT_EQ(TextToInterfaceKind(L(t)), interfaceKindNone) << t;

    // 0, 7 and 255 share one text, so it cannot be turned back into a single value.
    const char* texts[] = {"NOT DEFINED", "ISDN 64 Kb", "ISDN 128 Kb", "RTP", "DIRECT SIP", "PROXY SIP", "RTMP",
        "NOT DEFINED"};
    // Indexed like texts: the ISDN and SIP entries 1, 2, 4 and 5 use an audio profile, RTP and
    // RTMP do not.
    const bool profile[] = {false, true, true, false, true, true, false, false};
    for (quint8 k = 0; k < 8; ++k) {
        // A quint8 streams as a character, so the cast makes the message show a number.
        EXPECT_EQ(ChannelInterfaceKindToText(k), L(texts[k])) << int(k);
        EXPECT_EQ(UsesAudioProfile(k), profile[k]) << int(k);
    }
    EXPECT_EQ(ChannelInterfaceKindToText(255), L("NOT DEFINED"));
    EXPECT_FALSE(UsesAudioProfile(255));
}

// The table is indexed by code, so each entry's Code must equal its position. Texts repeat, with 0
// and 3 both RTP raw and 13 and 14 both RTMP, so a text does not identify a code.
TEST(Tokens, InterfaceTypeCodesTable)
{
    struct Row {
        TInterfaceKind kind;
        const char* text;
    };
    // By position: codes 0 to 5, 13 and 14 have kind 0, 6 to 11 kind 1, 12 kind 2 and 15 kind 3.
    const Row rows[16] = {{0, "RTP raw"}, {0, "SIP, Proxy based"}, {0, "DIRECT SIP"}, {0, "RTP raw"},
        {0, "SIP, Proxy based"}, {0, "DIRECT SIP"}, {1, "ISDN1 L1+L2 128k"}, {1, "ISDN1 L1 64k"},
        {1, "ISDN1 L2 64k"}, {1, "ISDN2 L1+L2 128k"}, {1, "ISDN2 L1 64k"}, {1, "ISDN2 L2 64k"}, {2, "V35"},
        {0, "RTMP"}, {0, "RTMP"}, {3, "NONE"}};
    for (quint8 c = 0; c < 16; ++c) {
        EXPECT_EQ(InterfaceTypeCodes[c].Code, c);
        EXPECT_EQ(InterfaceTypeCodes[c].Kind, rows[c].kind) << int(c);
        EXPECT_EQ(InterfaceTypeCodes[c].LongText, L(rows[c].text)) << int(c);
    }
}

TEST(Tokens, CallStateWriter)
{
    // The trailing blanks belong to the tokens and must be kept: the reader knows CONNECTING,
    // INCOMING_CALL and HANGUP only with the blank. CONNECTED, CALLING and CALL_ERROR are written
    // without one.
    const char* tokens[] = {"OK", "CONNECTING ", "CONNECTED", "CONNECTED_NO_SYNC ", "CONNECTED_NO_DATA ",
        "CALLING", "INCOMING_CALL ", "REMOTE_RINGING ", "CALL_ERROR", "HANGUP "};
    for (quint8 s = 0; s < 10; ++s)
        EXPECT_EQ(CallStateToText(s), L(tokens[s]));
    // The two registration states can be read but not written, so writing one and reading it back
    // loses it.
    for (TCallState s : {callStateUnknown, callStateRegistering, callStateRegistrationError, TCallState(255)})
        EXPECT_EQ(CallStateToText(s), L("Unknown")) << int(s);
}

// Several states match on a prefix, and a blank that ends the prefix is required: HANGUP x
// matches, HANGUP does not. The longer prefix has to win, since CONNECTED_NO_SYNC 5004 also begins
// with CONNECTED; without its blank it drops to that plain state. OK counts only as the whole
// text.
TEST(Tokens, CallStateReader)
{
    const struct {
        const char* text;
        TCallState state;
    } cases[] = {
        {"OK", callStateOk},
        {"OK ", callStateUnknown},
        {"ok", callStateUnknown},
        {"", callStateUnknown},
        {"CONNECTING ", callStateConnecting},
        {"CONNECTING 192.168.1.20", callStateConnecting},
        {"CONNECTING", callStateUnknown},
        {"CONNECTED", callStateConnected},
        {"CONNECTED 5004", callStateConnected},
        {"CONNECTED_NO_SYNC 5004", callStateConnectedNoSync},
        {"CONNECTED_NO_SYNC", callStateConnected},
        {"CONNECTED_NO_DATA x", callStateConnectedNoData},
        {"CALLING", callStateCalling},
        {"CALLING 555", callStateCalling},
        {"INCOMING_CALL 555", callStateIncomingCall},
        {"INCOMING_CALL", callStateUnknown},
        {"REMOTE_RINGING 555", callStateRemoteRinging},
        {"CALL_ERROR 486:Busy", callStateCallError},
        {"HANGUP x", callStateHangup},
        {"HANGUP", callStateUnknown},
        {"REGISTERING", callStateRegistering},
        {"REGISTRATION_ERROR", callStateRegistrationError},
        {"connected", callStateUnknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToCallState(L(c.text)), c.state) << '"' << c.text << '"';
}

TEST(Tokens, ConnectionTexts)
{
    // The state argument decides, not the text: CONNECTED 5004 gives 5004 under callStateConnected
    // but this fixed text under the states in the loop below.
    const QString notConnected = L("(not connected)");
    EXPECT_EQ(ConnectionStateText(L("CONNECTED"), callStateConnected), QString());
    EXPECT_EQ(ConnectionStateText(L("CONNECTED 5004"), callStateConnected), L("5004"));
    for (TCallState s : {callStateOk, callStateCalling, callStateUnknown, callStateRegistering,
             callStateRegistrationError, TCallState(255)})
        EXPECT_EQ(ConnectionStateText(L("CONNECTED 5004"), s), notConnected) << int(s);
    EXPECT_EQ(ConnectionStateText(L("CALL_ERROR 486:Busy"), callStateCallError), L("486:Busy"));
    EXPECT_EQ(ConnectionStateText(L("CONNECTING 10.0.0.1"), callStateConnecting), L("10.0.0.1"));
    // Only the first blank splits the text; later ones stay in the detail.
    EXPECT_EQ(ConnectionStateText(L("HANGUP a b"), callStateHangup), L("a b"));

    EXPECT_EQ(ConnectionDetailText(L("CONNECTED")), QString());
    EXPECT_EQ(ConnectionDetailText(L("CONNECTED ")), QString());
    // Without a blank this text comes back whole, though the bare CONNECTED above gives an empty
    // detail.
    EXPECT_EQ(ConnectionDetailText(L("NOBLANK")), L("NOBLANK"));
    EXPECT_EQ(ConnectionDetailText(QString()), QString());

    // First ':' at position 15 (from 1): at most 14 characters after the first blank.
    EXPECT_EQ(CallErrorDetailText(L("CALL_ERROR 486:Busy")), L("486:Busy"));
    // The length limit is the colon's position minus one, so a missing colon, or one at position
    // 1, leaves nothing to copy.
    EXPECT_EQ(CallErrorDetailText(L("CALL_ERROR 486 Busy")), QString());
    EXPECT_EQ(CallErrorDetailText(L(":CALL_ERROR 486")), QString());
    EXPECT_EQ(CallErrorDetailText(QString()), QString());
    // ':' early: length is cut short of the colon's position.
    EXPECT_EQ(CallErrorDetailText(L("E:1 abcdef")), L("a"));
    EXPECT_EQ(CallErrorDetailText(L("CALL_ERROR 1:x")), L("1:x"));
}

TEST(Tokens, Channels)
{
    EXPECT_EQ(ChannelIndexToText(0), L("dev_channel_1"));
    EXPECT_EQ(ChannelIndexToText(1), L("dev_channel_2"));
    for (int i : {-1, 2, 100})
        EXPECT_EQ(ChannelIndexToText(i), QString()) << i;
    EXPECT_EQ(TextToChannelIndex(L("dev_channel_1")), 0);
    // The reader has no result for an unknown name: even empty text gives index 1, the second
    // channel.
    for (const char* t : {"dev_channel_2", "DEV_CHANNEL_1", "", "x"})
        EXPECT_EQ(TextToChannelIndex(L(t)), 1) << t;

    // Model 5 has captions of its own; the other models here, 0 and 255 included, use the numbered
    // ones. An index other than 0 or 1 gives an empty caption, for model 5 too.
    const struct {
        int index;
        TCorvaneModel model;
        const char* caption;
    } captions[] = {
        {0, 1, "Channel 1"}, {1, 1, "Channel 2"}, {0, 5, "PRG"}, {1, 5, "CRD"}, {1, 8, "Channel 2"},
        {0, 0, "Channel 1"}, {1, 255, "Channel 2"}, {2, 1, ""}, {2, 5, ""}, {-1, 5, ""},
    };
    for (const auto& c : captions)
        EXPECT_EQ(ChannelCaption(c.index, c.model), L(c.caption)) << c.index << ' ' << int(c.model);

    EXPECT_FALSE(IsSecondChannelCaption(L("Channel 1")));
    EXPECT_FALSE(IsSecondChannelCaption(L("PRG")));
    // The answer is true for whatever is not a first-channel caption, so empty text and a
    // lower-case channel 1 count as second.
    for (const char* t : {"Channel 2", "CRD", "", "channel 1", "CUE"})
        EXPECT_TRUE(IsSecondChannelCaption(L(t))) << t;
}

TEST(Tokens, VumeterLabels)
{
    using Four = std::array<QString, 4>;
    const Four none{};
    // The arrays of the two functions pair up by position: in mode 0 the third entry is Tx on CH2,
    // in mode 1 it is RxL on CH1.
    EXPECT_EQ(VumeterLabels(0), (Four{L("Tx"), L("Rx"), L("Tx"), L("Rx")}));
    EXPECT_EQ(VumeterLabels(1), (Four{L("TxL"), L("TxR"), L("RxL"), L("RxR")}));
    EXPECT_EQ(VumeterLabels(2), (Four{L("TxL"), L("TxR"), L("RxL"), L("RxR")}));
    EXPECT_EQ(VumeterChannelLabels(0), (Four{L("CH1"), L("CH1"), L("CH2"), L("CH2")}));
    EXPECT_EQ(VumeterChannelLabels(1), (Four{L("CH1"), L("CH1"), L("CH1"), L("CH1")}));
    EXPECT_EQ(VumeterChannelLabels(2), (Four{L("CH2"), L("CH2"), L("CH2"), L("CH2")}));
    for (TVumeterMode m : {TVumeterMode(3), TVumeterMode(255)}) {
        EXPECT_EQ(VumeterLabels(m), none);
        EXPECT_EQ(VumeterChannelLabels(m), none);
    }
}

// Names must match whole and in exact case. A prefix test would not do: dev_isdn_1 is kind 16
// while dev_isdn_1_1 is kind 2. Numbers just past a range, such as dev_isdn_3, fall to 21 like
// empty text.
TEST(Tokens, ItemKindOfName)
{
    const struct {
        TItemKind kind;
        std::vector<const char*> names;
    } groups[] = {
        {0, {"dev_channel_1", "dev_channel_2"}},
        {1, {"dev_aoip_1_1", "dev_aoip_1_2"}},
        {2, {"dev_isdn_1_1", "dev_isdn_1_2", "dev_isdn_2_1", "dev_isdn_2_2"}},
        {3, {"dev_v35_1_1"}},
        {4, {"dev_ana_aud_input_1", "dev_ana_aud_input_2", "dev_ana_aud_input_mic", "dev_ana_aud_input_mic1",
                "dev_ana_aud_input_mic2", "dev_ana_aud_input_mic3", "dev_ana_aud_input_mic4",
                "dev_ana_aud_input_line"}},
        {5, {"dev_ana_aud_output_1", "dev_ana_aud_output_2", "dev_ana_aud_output_3", "dev_ana_aud_output_4",
                "dev_ana_aud_feedback", "dev_ana_aud_output_hp", "dev_ana_aud_output_hp1", "dev_ana_aud_output_hp2",
                "dev_ana_aud_output_line"}},
        {6, {"dev_ana_aud_routing_1"}},
        {7, {"dev_vumeter_1"}},
        {8, {"dev_headph_output_1"}},
        {9, {"dev_buzzer_1"}},
        {18, {"help_button"}},
        {10, {"dev_rtc_1"}},
        {11, {"dev_dig_bin_input_1", "dev_dig_bin_input_2", "dev_dig_bin_input_3", "dev_dig_bin_input_4"}},
        {12, {"dev_dig_bin_output_1", "dev_dig_bin_output_2", "dev_dig_bin_output_3", "dev_dig_bin_output_4",
                 "dev_dig_bin_output_5", "dev_dig_bin_output_6"}},
        {19, {"dev_virt_bin_input_1", "dev_virt_bin_input_2", "dev_virt_bin_input_3", "dev_virt_bin_input_4"}},
        {20, {"dev_virt_bin_output_1", "dev_virt_bin_output_2", "dev_virt_bin_output_3", "dev_virt_bin_output_4",
                 "dev_virt_bin_output_5", "dev_virt_bin_output_6"}},
        {13, {"dev_ethernet_1", "dev_ethernet_2"}},
        {14, {"dev_sync_output_1"}},
        {15, {"dev_dig_aud_output_1"}},
        {16, {"dev_isdn_1"}},
        {17, {"dev_isdn_2"}},
        {21, {"", "dev_channel_3", "DEV_CHANNEL_1", "dev_channel_1 ", "dev_isdn_3", "dev_isdn_1_3",
                 "dev_ana_aud_input_mic5", "dev_ana_aud_output_5", "dev_dig_bin_input_5", "dev_dig_bin_output_7",
                 "dev_virt_bin_input_5", "dev_virt_bin_output_7", "dev_v35_1_2", "dev_ethernet_3", "Help_button"}},
    };
    for (const auto& g : groups)
        for (const char* n : g.names)
            EXPECT_EQ(ItemKindOfName(L(n)), g.kind) << '"' << n << '"';
}

TEST(Tokens, BusNames)
{
    // An assertion, not an expectation: the indexing below needs the three entries.
    ASSERT_EQ(BusNames.size(), 3u);
    EXPECT_EQ(BusNames[0], L("PRG"));
    EXPECT_EQ(BusNames[1], L("CRD"));
    EXPECT_EQ(BusNames[2], L("CUE"));
}

} // namespace
