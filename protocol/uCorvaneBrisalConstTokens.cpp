/*
 * Converts between the one-byte setting values and the texts of the device protocol, and supplies
 * the texts shown to the user. Most pairs of functions share one token table whose index is the
 * value: Write looks the value up, Read searches the text. They differ in what they answer for
 * values or texts outside the table, and callers depend on that. Call states and item names have
 * search tables of their own, and call states are matched by contained text. Nothing here changes
 * after initialisation, so the functions keep no state between calls.
 */
#include "protocol/uCorvaneBrisalConstTokens.h"

namespace {

// No table that is read back contains this text, so a written "Unknown" comes back as the reader's
// fallback.
const QString unknownText = QStringLiteral("Unknown");

// The position in the array is the value itself, so reordering a table changes what is sent and
// how received texts are understood. Adding a token raises N, and the matching not-recognised
// constant has to move with it.
template <std::size_t N>
using Tokens = std::array<const char*, N>;

// Out-of-range rule of a writer; the not-recognised value is N, one past the tokens.
enum class Beyond { Others, Last };

// With the three vumeterModes, 1 gives "STEREO_CH1" and 3 gives "Unknown" under either rule. The
// value 7 gives "Unknown" under Beyond::Others but an empty text under Beyond::Last.
template <std::size_t N>
QString Write(const Tokens<N>& tokens, quint8 value, Beyond rule)
{
    if (value < N)
        return QString::fromLatin1(tokens[value]);
    if (value == N || rule == Beyond::Others)
        return unknownText;
    return QString();
}

// Compares whole texts, case included and without trimming. The caller picks the fallback: usually
// the not-recognised value, for some settings a usable default that can't be told from a text
// really received.
template <std::size_t N>
quint8 Read(const Tokens<N>& tokens, const QString& text, quint8 fallback)
{
    for (std::size_t i = 0; i < N; ++i)
        if (text == QLatin1String(tokens[i]))
            return static_cast<quint8>(i);
    return fallback;
}

// Models count from 1, so the entry for a model is at model - 1.
constexpr Tokens<8> modelTokens = {"CORVANE_BRISAL", "CORVANE_OSTRAND", "CORVANE_TALUM",
    "CORVANE_VASTREL", "CORVANE_NOLK", "CORVANE_TALUM2", "CORVANE_TALUM3", "CORVANE_MORVIK"};
// Parallel to modelTokens: an entry added or moved in one table needs the same change in the
// other.
constexpr Tokens<8> modelNames = {"Corvane Brisal", "Corvane Ostrand", "Corvane Talum",
    "Corvane Vastrel", "Corvane Nolk", "Corvane Talum2", "Corvane Talum3", "Corvane Morvik"};

constexpr Tokens<3> vumeterModes = {"MONO", "STEREO_CH1", "STEREO_CH2"};
constexpr Tokens<4> aoipModes = {"RTP", "DIRECT_SIP", "PROXY_SIP", "RTMP"};
constexpr Tokens<2> v35Modes = {"PERMANENT", "DCD_CONTROLLED"};
constexpr Tokens<2> ethernetPorts = {"dev_ethernet_1", "dev_ethernet_2"};
constexpr Tokens<2> rxBufferModes = {"FIXED", "ADAPTIVE"};
// Only read here; there is no writer for this state.
constexpr Tokens<8> stunStates = {"STUN_NOT_USED", "IN_PROGRESS", "NO_NO_ETHERNET_LINK",
    "NO_STUN_ERROR", "NO_NO_STUN_RESPONSE", "YES_NO_NAT", "YES_CONE_NAT", "YES_SYMMETRIC_NAT"};
constexpr Tokens<6> natModes = {"OFF", "MANUAL", "AUTO1", "AUTO2", "AUTO3", "AUTO4"};
// These are texts, not numbers: "128" reads as the value 1, and "064" is not recognised.
constexpr Tokens<2> isdnModes = {"64", "128"};
constexpr Tokens<2> isdnInterfaces = {"S", "U"};
constexpr Tokens<2> isdnProtocols = {"EUROISDN", "NATIONAL1"};
constexpr Tokens<2> teiModes = {"DYNAMIC", "FIXED"};
constexpr Tokens<4> recallModes = {"DISABLED", "ALWAYS", "INTERRUPTED", "INTERRUPTED_OUTGOING"};
constexpr Tokens<3> inputSources = {"ANALOG", "DIGITAL", "DANTE"};
constexpr Tokens<2> outputDests = {"ANALOG_DIGITAL", "ANALOG_DANTE"};
constexpr Tokens<4> codecModes = {"MONO_L", "MONO_R", "MONO_LR", "STEREO"};
constexpr Tokens<3> audioRoutings = {"CH1_STEREO", "CH2_STEREO", "CH1_CH2_MONO"};
constexpr Tokens<5> fecModes = {"OFF", "LOWEST", "LOW", "MIDDLE", "HIGH"};
// Same order as headphSourceDisplay, which is indexed by the same value.
constexpr Tokens<8> headphSources = {"IN_CH1_L", "IN_CH1_R", "IN_CH2_L", "IN_CH2_R",
    "OUT_CH1_L", "OUT_CH1_R", "OUT_CH2_L", "OUT_CH2_R"};
constexpr Tokens<2> gpiModes = {"PULSE", "TOGGLE"};
constexpr Tokens<3> gpiFunctions = {"CALL", "ON_AIR", "NONE"};
constexpr Tokens<6> gpoFunctions = {"SYNC", "INCOMING", "FORCE_0", "FORCE_1", "RX", "NONE"};
constexpr Tokens<3> syncSources = {"LOOP", "CH1", "CH2"};
constexpr Tokens<2> snmpVersions = {"SNMPv1", "SNMPv2c"};
// Begins with the two ethernetPorts names in the same order, then adds the combined choices and
// "NONE".
constexpr Tokens<5> remoteInterfaces = {"dev_ethernet_1", "dev_ethernet_2", "BOTH", "BOTH_ETH2", "NONE"};
constexpr Tokens<2> qwpTransports = {"QWP_TCP", "QWP_UDP"};
constexpr Tokens<4> audioDirections = {"SENDRECV", "SENDONLY", "RECVONLY", "INACTIVE"};

// Indexed by the same value as natModes. These texts are only shown; no function reads them back.
constexpr Tokens<6> natModeDisplay = {"OFF (there is no NAT)", "MANUAL (router configuration)",
    "AUTO1 (local network audio)", "AUTO2 (local network audio)", "AUTO3 (audio over internet)",
    "AUTO4 (audio over internet)"};
// Parallel to audioRoutings, and also searched by DisplayTextToAudioRouting, so a changed wording
// changes what that function accepts.
constexpr Tokens<3> audioRoutingDisplay = {"Stereo CH1", "Stereo CH2", "Mono CH1/CH2"};
// The runs of blanks are part of the text: DisplayTextToHeadphSource compares exactly, and a text
// with single blanks would fall back to the first input.
constexpr Tokens<8> headphSourceDisplay = {"CH1   Input      L", "CH1   Input      R",
    "CH2   Input      L", "CH2   Input      R", "CH1   Output   L", "CH1   Output   R",
    "CH2   Output   L", "CH2   Output   R"};
// One entry longer than interfaceKindTokens: value 3 has a text to show but no token to read.
constexpr Tokens<4> interfaceKindTexts = {"IP Network", "ISDN", "V35", "Unknown"};
constexpr Tokens<3> interfaceKindTokens = {"interface_aoip", "interface_isdn", "interface_v35"};
// The kinds start at 1, so the lookup uses kind - 1.
constexpr Tokens<6> channelInterfaceTexts = {"ISDN 64 Kb", "ISDN 128 Kb", "RTP", "DIRECT SIP",
    "PROXY SIP", "RTMP"};

// Indexed by call state. The trailing blanks belong to the tokens and are written out with them.
constexpr Tokens<10> callStateTokens = {"OK", "CONNECTING ", "CONNECTED", "CONNECTED_NO_SYNC ",
    "CONNECTED_NO_DATA ", "CALLING", "INCOMING_CALL ", "REMOTE_RINGING ", "CALL_ERROR", "HANGUP "};

// Ties one item name to its kind; several names can share a kind. Names are compared whole, so
// "dev_isdn_1" is kept apart from "dev_isdn_1_1".
struct NameKind {
    const char* name;
    TItemKind kind;
};

// In the order the names are tested.
constexpr NameKind itemNames[] = {
    {"dev_channel_1", itemKindChannel}, {"dev_channel_2", itemKindChannel},
    {"dev_aoip_1_1", itemKindAoip}, {"dev_aoip_1_2", itemKindAoip},
    {"dev_isdn_1_1", itemKindIsdn}, {"dev_isdn_1_2", itemKindIsdn},
    {"dev_isdn_2_1", itemKindIsdn}, {"dev_isdn_2_2", itemKindIsdn},
    {"dev_v35_1_1", itemKindV35},
    {"dev_ana_aud_input_1", itemKindAnaInput}, {"dev_ana_aud_input_2", itemKindAnaInput},
    {"dev_ana_aud_input_mic", itemKindAnaInput}, {"dev_ana_aud_input_mic1", itemKindAnaInput},
    {"dev_ana_aud_input_mic2", itemKindAnaInput}, {"dev_ana_aud_input_mic3", itemKindAnaInput},
    {"dev_ana_aud_input_mic4", itemKindAnaInput}, {"dev_ana_aud_input_line", itemKindAnaInput},
    {"dev_ana_aud_output_1", itemKindAnaOutput}, {"dev_ana_aud_output_2", itemKindAnaOutput},
    {"dev_ana_aud_output_3", itemKindAnaOutput}, {"dev_ana_aud_output_4", itemKindAnaOutput},
    {"dev_ana_aud_feedback", itemKindAnaOutput}, {"dev_ana_aud_output_hp", itemKindAnaOutput},
    {"dev_ana_aud_output_hp1", itemKindAnaOutput}, {"dev_ana_aud_output_hp2", itemKindAnaOutput},
    {"dev_ana_aud_output_line", itemKindAnaOutput},
    {"dev_ana_aud_routing_1", itemKindAnaRouting},
    {"dev_vumeter_1", itemKindVumeter},
    {"dev_headph_output_1", itemKindHeadphOutput},
    {"dev_buzzer_1", itemKindBuzzer},
    {"help_button", itemKindHelpButton},
    {"dev_rtc_1", itemKindRtc},
    {"dev_dig_bin_input_1", itemKindDigBinInput}, {"dev_dig_bin_input_2", itemKindDigBinInput},
    {"dev_dig_bin_input_3", itemKindDigBinInput}, {"dev_dig_bin_input_4", itemKindDigBinInput},
    {"dev_dig_bin_output_1", itemKindDigBinOutput}, {"dev_dig_bin_output_2", itemKindDigBinOutput},
    {"dev_dig_bin_output_3", itemKindDigBinOutput}, {"dev_dig_bin_output_4", itemKindDigBinOutput},
    {"dev_dig_bin_output_5", itemKindDigBinOutput}, {"dev_dig_bin_output_6", itemKindDigBinOutput},
    {"dev_virt_bin_input_1", itemKindVirtBinInput}, {"dev_virt_bin_input_2", itemKindVirtBinInput},
    {"dev_virt_bin_input_3", itemKindVirtBinInput}, {"dev_virt_bin_input_4", itemKindVirtBinInput},
    {"dev_virt_bin_output_1", itemKindVirtBinOutput}, {"dev_virt_bin_output_2", itemKindVirtBinOutput},
    {"dev_virt_bin_output_3", itemKindVirtBinOutput}, {"dev_virt_bin_output_4", itemKindVirtBinOutput},
    {"dev_virt_bin_output_5", itemKindVirtBinOutput}, {"dev_virt_bin_output_6", itemKindVirtBinOutput},
    {"dev_ethernet_1", itemKindEthernet}, {"dev_ethernet_2", itemKindEthernet},
    {"dev_sync_output_1", itemKindSyncOutput},
    {"dev_dig_aud_output_1", itemKindDigAudOutput},
    {"dev_isdn_1", itemKindIsdnModule1},
    {"dev_isdn_2", itemKindIsdnModule2},
};

} // namespace

// ---------------------------------------------------------------- models

int ModelToIndex(TCorvaneModel model)
{
    // Model 1 gives 0. A value outside 1 to modelCount gives -1, which must be tested for before
    // the result is used as an index.
    return (model >= 1 && model <= modelCount) ? model - 1 : -1;
}

QString ModelToDisplayName(TCorvaneModel model)
{
    // Both ends are checked before the subtraction. Values above modelCount give "Unknown" here,
    // while ModelToModelToken answers them with an empty text.
    return (model >= 1 && model <= modelCount) ? QString::fromLatin1(modelNames[model - 1]) : unknownText;
}

TCorvaneModel ModelTokenToModel(const QString& text)
{
    // modelCount is one past the last index and serves as the not-found mark. "CORVANE_TALUM" is
    // found at index 2 and becomes model 3.
    const quint8 i = Read(modelTokens, text, modelCount);
    return i < modelCount ? static_cast<TCorvaneModel>(i + 1) : modelUnknown;
}

QString ModelToModelToken(TCorvaneModel model)
{
    // modelUnknown has no table entry and is answered before the lookup, whose range test has an
    // upper bound only.
    if (model == modelUnknown)
        return unknownText;
    return model <= modelCount ? QString::fromLatin1(modelTokens[model - 1]) : QString();
}

// ------------------------------------------------- enumerated settings

QString VumeterModeToText(TVumeterMode value) { return Write(vumeterModes, value, Beyond::Last); }
TVumeterMode TextToVumeterMode(const QString& text) { return Read(vumeterModes, text, vumeterModeUnknown); }

// Beyond::Others makes every value past the table "Unknown", so this writer does not return an
// empty text.
QString AoipModeToText(TAoipMode value) { return Write(aoipModes, value, Beyond::Others); }
TAoipMode TextToAoipMode(const QString& text) { return Read(aoipModes, text, aoipModeUnknown); }

QString V35ModeToText(TV35Mode value) { return Write(v35Modes, value, Beyond::Others); }
TV35Mode TextToV35Mode(const QString& text) { return Read(v35Modes, text, v35ModeUnknown); }

QString EthernetToText(TEthernetPort value) { return Write(ethernetPorts, value, Beyond::Others); }
TEthernetPort TextToEthernet(const QString& text) { return Read(ethernetPorts, text, ethernetPortUnknown); }

QString RxBufferModeToText(TRxBufferMode value) { return Write(rxBufferModes, value, Beyond::Others); }
TRxBufferMode TextToRxBufferMode(const QString& text) { return Read(rxBufferModes, text, rxBufferModeUnknown); }

TStunState TextToStunState(const QString& text) { return Read(stunStates, text, stunStateUnknown); }

QString NatModeToText(TNatMode value) { return Write(natModes, value, Beyond::Others); }
TNatMode TextToNatMode(const QString& text) { return Read(natModes, text, natModeUnknown); }

QString IsdnModeToText(TIsdnMode value) { return Write(isdnModes, value, Beyond::Others); }
TIsdnMode TextToIsdnMode(const QString& text) { return Read(isdnModes, text, isdnModeUnknown); }

// Beyond::Last: the not-recognised value gives "Unknown", and larger values give an empty text.
QString IsdnInterfaceToText(TIsdnInterface value) { return Write(isdnInterfaces, value, Beyond::Last); }
TIsdnInterface TextToIsdnInterface(const QString& text) { return Read(isdnInterfaces, text, isdnInterfaceUnknown); }

QString IsdnProtocolToText(TIsdnProtocol value) { return Write(isdnProtocols, value, Beyond::Last); }
TIsdnProtocol TextToIsdnProtocol(const QString& text) { return Read(isdnProtocols, text, isdnProtocolUnknown); }

QString TeiModeToText(TTeiMode value) { return Write(teiModes, value, Beyond::Last); }
TTeiMode TextToTeiMode(const QString& text) { return Read(teiModes, text, teiModeUnknown); }

QString RecallModeToText(TRecallMode value)
{
    // The not-recognised value goes out as the harmless "DISABLED".
    return Write(recallModes, value == recallModeUnknown ? recallModeDisabled : value, Beyond::Others);
}
// Reading keeps the not-recognised value and only writing replaces it, so an unfamiliar token that
// is read and written back goes out as "DISABLED".
TRecallMode TextToRecallMode(const QString& text) { return Read(recallModes, text, recallModeUnknown); }

QString InputSourceToText(TInputSource value) { return Write(inputSources, value, Beyond::Others); }
TInputSource TextToInputSource(const QString& text) { return Read(inputSources, text, inputSourceUnknown); }

QString OutputDestToText(TOutputDest value) { return Write(outputDests, value, Beyond::Others); }
TOutputDest TextToOutputDest(const QString& text) { return Read(outputDests, text, outputDestUnknown); }

QString CodecModeToText(TCodecMode value)
{
    // The not-recognised value is replaced before the lookup and goes out as "MONO_L" instead of
    // "Unknown".
    return Write(codecModes, value == codecModeUnknown ? codecModeMonoL : value, Beyond::Others);
}
// An unfamiliar text reads as stereo, not as codecModeUnknown; the default for reading thus
// differs from the one for writing.
TCodecMode TextToCodecMode(const QString& text) { return Read(codecModes, text, codecModeStereo); }

QString AudioRoutingToText(TAudioRouting value) { return Write(audioRoutings, value, Beyond::Others); }
TAudioRouting TextToAudioRouting(const QString& text) { return Read(audioRoutings, text, audioRoutingUnknown); }

QString FecModeToText(TFecMode value) { return Write(fecModes, value, Beyond::Others); }
TFecMode TextToFecMode(const QString& text) { return Read(fecModes, text, fecModeUnknown); }

QString HeadphSourceToText(THeadphSource value) { return Write(headphSources, value, Beyond::Others); }
// An empty or unfamiliar text reads as the first input source, so the caller gets no sign that the
// text was not recognised.
THeadphSource TextToHeadphSource(const QString& text) { return Read(headphSources, text, headphSourceInCh1L); }

QString GpiModeToText(TGpiMode value) { return Write(gpiModes, value, Beyond::Last); }
TGpiMode TextToGpiMode(const QString& text) { return Read(gpiModes, text, gpiModeUnknown); }

QString GpiFunctionToText(TGpiFunction value) { return Write(gpiFunctions, value, Beyond::Last); }
TGpiFunction TextToGpiFunction(const QString& text) { return Read(gpiFunctions, text, gpiFunctionUnknown); }

QString GpoFunctionToText(TGpoFunction value) { return Write(gpoFunctions, value, Beyond::Others); }
TGpoFunction TextToGpoFunction(const QString& text) { return Read(gpoFunctions, text, gpoFunctionUnknown); }

QString SyncSourceToText(TSyncSource value) { return Write(syncSources, value, Beyond::Others); }
// Falls back to the loop source in the same way, without a not-recognised value.
TSyncSource TextToSyncSource(const QString& text) { return Read(syncSources, text, syncSourceLoop); }

QString SyncModeToText(bool slave) { return slave ? QStringLiteral("SLAVE") : QStringLiteral("MASTER"); }
// Only the exact "SLAVE" is slave; an empty text, "slave" or anything else counts as master.
bool TextToSyncMode(const QString& text) { return text == QLatin1String("SLAVE"); }

QString SnmpVersionToText(TSnmpVersion value) { return Write(snmpVersions, value, Beyond::Last); }
TSnmpVersion TextToSnmpVersion(const QString& text) { return Read(snmpVersions, text, snmpVersionUnknown); }

QString RemoteInterfaceToText(TRemoteInterface value) { return Write(remoteInterfaces, value, Beyond::Last); }
TRemoteInterface TextToRemoteInterface(const QString& text)
{
    return Read(remoteInterfaces, text, remoteInterfaceUnknown);
}

QString QwpTransportToText(TQwpTransport value) { return Write(qwpTransports, value, Beyond::Last); }
TQwpTransport TextToQwpTransport(const QString& text) { return Read(qwpTransports, text, qwpTransportUnknown); }

QString AudioDirectionToText(TAudioDirection value)
{
    // Values above audioDirectionInactive are clamped to it, so the result is one of the four
    // tokens and the index stays inside the table.
    return QString::fromLatin1(audioDirections[value < audioDirectionInactive ? value : audioDirectionInactive]);
}
TAudioDirection TextToAudioDirection(const QString& text)
{
    // The fallback matches the writer's clamp: what is not recognised is inactive in both
    // directions.
    return Read(audioDirections, text, audioDirectionInactive);
}

QString BoolToYesNo(bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); }
// Accepts any letter case although BoolToYesNo writes lower case. Texts such as "1" or "true", and
// an empty one, are false.
bool YesNoToBool(const QString& text) { return text.toUpper() == QLatin1String("YES"); }

// ------------------------------------------------------ display texts

QString NatModeToDisplayText(TNatMode value) { return Write(natModeDisplay, value, Beyond::Others); }

QString AudioRoutingToDisplayText(TAudioRouting value)
{
    return Write(audioRoutingDisplay, value, Beyond::Others);
}
TAudioRouting DisplayTextToAudioRouting(const QString& text)
{
    // Takes the texts of AudioRoutingToDisplayText only; a protocol token such as "CH1_STEREO"
    // gives audioRoutingUnknown.
    return Read(audioRoutingDisplay, text, audioRoutingUnknown);
}

QString HeadphSourceToDisplayText(THeadphSource value)
{
    return Write(headphSourceDisplay, value, Beyond::Others);
}
THeadphSource DisplayTextToHeadphSource(const QString& text)
{
    return Read(headphSourceDisplay, text, headphSourceInCh1L);
}

// ---------------------------------------------------- interface kinds

QString InterfaceKindToText(TInterfaceKind value)
{
    // Value 3 gives the table's own "Unknown"; from 4 on the text is empty.
    return value < interfaceKindTexts.size() ? QString::fromLatin1(interfaceKindTexts[value]) : QString();
}
// Not the inverse of InterfaceKindToText: it expects tokens such as "interface_isdn", and a shown
// text such as "ISDN" gives interfaceKindNone.
TInterfaceKind TextToInterfaceKind(const QString& text) { return Read(interfaceKindTokens, text, interfaceKindNone); }

QString ChannelInterfaceKindToText(TChannelInterfaceKind kind)
{
    // Both bounds are needed, because kind - 1 is used as the index directly.
    if (kind >= channelInterfaceIsdn64 && kind <= channelInterfaceRtmp)
        return QString::fromLatin1(channelInterfaceTexts[kind - 1]);
    return QStringLiteral("NOT DEFINED");
}

bool UsesAudioProfile(TChannelInterfaceKind kind)
{
    // Both ISDN speeds and both SIP modes qualify; RTP, RTMP and an undefined kind do not.
    return kind == channelInterfaceIsdn64 || kind == channelInterfaceIsdn128
        || kind == channelInterfaceDirectSip || kind == channelInterfaceProxySip;
}

const std::array<TInterfaceTypeCode, 16> InterfaceTypeCodes = {{
    {interfaceTypeRtpLine1, interfaceKindAoip, QStringLiteral("RTP raw")},
    {interfaceTypeProxySipLine1, interfaceKindAoip, QStringLiteral("SIP, Proxy based")},
    {interfaceTypeDirectSipLine1, interfaceKindAoip, QStringLiteral("DIRECT SIP")},
    {interfaceTypeRtpLine2, interfaceKindAoip, QStringLiteral("RTP raw")},
    {interfaceTypeProxySipLine2, interfaceKindAoip, QStringLiteral("SIP, Proxy based")},
    {interfaceTypeDirectSipLine2, interfaceKindAoip, QStringLiteral("DIRECT SIP")},
    {interfaceTypeIsdn1Both, interfaceKindIsdn, QStringLiteral("ISDN1 L1+L2 128k")},
    {interfaceTypeIsdn1Line1, interfaceKindIsdn, QStringLiteral("ISDN1 L1 64k")},
    {interfaceTypeIsdn1Line2, interfaceKindIsdn, QStringLiteral("ISDN1 L2 64k")},
    {interfaceTypeIsdn2Both, interfaceKindIsdn, QStringLiteral("ISDN2 L1+L2 128k")},
    {interfaceTypeIsdn2Line1, interfaceKindIsdn, QStringLiteral("ISDN2 L1 64k")},
    {interfaceTypeIsdn2Line2, interfaceKindIsdn, QStringLiteral("ISDN2 L2 64k")},
    {interfaceTypeV35, interfaceKindV35, QStringLiteral("V35")},
    {interfaceTypeRtmpLine1, interfaceKindAoip, QStringLiteral("RTMP")},
    {interfaceTypeRtmpLine2, interfaceKindAoip, QStringLiteral("RTMP")},
    {interfaceTypeNone, interfaceKindNone, QStringLiteral("NONE")},
}};

// -------------------------------------------------------- call states

QString CallStateToText(TCallState state)
{
    // States past the ten tokens give "Unknown", although TextToCallState may recognise a text for
    // them.
    return state < callStateTokens.size() ? QString::fromLatin1(callStateTokens[state]) : unknownText;
}

TCallState TextToCallState(const QString& text)
{
    // Compared as a whole, unlike the tokens below, because two letters could easily occur inside
    // the details of another status.
    if (text == QLatin1String("OK"))
        return callStateOk;
    // Longer tokens before their prefixes: "CONNECTED" would match every CONNECTED_* text.
    static constexpr struct {
        // A trailing blank is part of the token and must occur in the text for it to match.
        const char* token;
        TCallState state;
    } tests[] = {
        {"CONNECTING ", callStateConnecting},
        {"CONNECTED_NO_SYNC ", callStateConnectedNoSync},
        {"CONNECTED_NO_DATA ", callStateConnectedNoData},
        {"CONNECTED", callStateConnected},
        {"CALLING", callStateCalling},
        {"INCOMING_CALL ", callStateIncomingCall},
        {"REMOTE_RINGING ", callStateRemoteRinging},
        {"CALL_ERROR", callStateCallError},
        {"HANGUP ", callStateHangup},
        {"REGISTERING", callStateRegistering},
        {"REGISTRATION_ERROR", callStateRegistrationError},
    };
    // The first token contained anywhere in the text wins. "CONNECTED_NO_SYNC 3" stops at its own
    // entry, while "CONNECTED 3" passes that one and matches "CONNECTED".
    for (const auto& t : tests)
        if (text.contains(QLatin1String(t.token)))
            return t.state;
    return callStateUnknown;
}

QString ConnectionStateText(const QString& statusText, TCallState state)
{
    // The last comparison relies on the numbering: it takes in callStateUnknown and every state
    // numbered after it.
    if (state == callStateOk || state == callStateCalling || state >= callStateUnknown)
        return QStringLiteral("(not connected)");
    // Error texts are cut by a rule of their own, so this state is separated before the general
    // one below.
    if (state == callStateCallError)
        return CallErrorDetailText(statusText);
    return ConnectionDetailText(statusText);
}

QString ConnectionDetailText(const QString& text)
{
    // A bare "CONNECTED" has no detail. Without this test the missing blank would make the next
    // line return the word itself.
    if (text == QLatin1String("CONNECTED"))
        return QString();
    // The part after the first blank: "CONNECTED 64" gives "64".
    return text.mid(text.indexOf(QLatin1Char(' ')) + 1); // no blank: the whole text
}

QString CallErrorDetailText(const QString& text)
{
    // Up to (1-based position of the first ':') - 1 characters, taken after the first blank.
    const qsizetype length = text.indexOf(QLatin1Char(':'));
    // Without a colon the search gives -1, and a colon at the very start gives 0; both lead to an
    // empty text.
    if (length <= 0)
        return QString();
    return text.mid(text.indexOf(QLatin1Char(' ')) + 1, length);
}

// ------------------------------------------------------ channel names

QString ChannelIndexToText(int index)
{
    switch (index) {
    case 0: return QStringLiteral("dev_channel_1");
    case 1: return QStringLiteral("dev_channel_2");
    default: return QString();
    }
}

// Every other text, an empty one included, gives 1, so the result is a valid index but does not
// prove that the name was known.
int TextToChannelIndex(const QString& text) { return text == QLatin1String("dev_channel_1") ? 0 : 1; }

QString ChannelCaption(int index, TCorvaneModel model)
{
    // This model names its channels after buses, with the same words as the first two entries of
    // BusNames.
    const bool buses = model == modelNolk;
    switch (index) {
    case 0: return buses ? QStringLiteral("PRG") : QStringLiteral("Channel 1");
    case 1: return buses ? QStringLiteral("CRD") : QStringLiteral("Channel 2");
    default: return QString();
    }
}

bool IsSecondChannelCaption(const QString& caption)
{
    // Decided by exclusion: any caption that is not one of the two first-channel captions, even an
    // empty one, counts as the second channel.
    return caption != QLatin1String("Channel 1") && caption != QLatin1String("PRG");
}

// ---------------------------------------------------- vu-meter labels

std::array<QString, 4> VumeterLabels(TVumeterMode mode)
{
    switch (mode) {
    case vumeterModeMono:
        // One Tx and Rx pair per channel. Read together with VumeterChannelLabels, the four meters
        // are CH1 Tx, CH1 Rx, CH2 Tx and CH2 Rx.
        return {QStringLiteral("Tx"), QStringLiteral("Rx"), QStringLiteral("Tx"), QStringLiteral("Rx")};
    case vumeterModeStereoCh1:
    case vumeterModeStereoCh2:
        // Both stereo modes show left and right of a single channel, so the labels are equal and
        // only VumeterChannelLabels tells which channel it is.
        return {QStringLiteral("TxL"), QStringLiteral("TxR"), QStringLiteral("RxL"), QStringLiteral("RxR")};
    default:
        // An unrecognised mode gives four null strings, so callers can still read all four
        // entries.
        return {};
    }
}

std::array<QString, 4> VumeterChannelLabels(TVumeterMode mode)
{
    const QString ch1 = QStringLiteral("CH1");
    const QString ch2 = QStringLiteral("CH2");
    switch (mode) {
    // The order must match VumeterLabels entry by entry, since the two arrays describe the same
    // four meters.
    case vumeterModeMono: return {ch1, ch1, ch2, ch2};
    case vumeterModeStereoCh1: return {ch1, ch1, ch1, ch1};
    case vumeterModeStereoCh2: return {ch2, ch2, ch2, ch2};
    default: return {};
    }
}

// ---------------------------------------------------------- item kinds

TItemKind ItemKindOfName(const QString& name)
{
    // A linear search over whole names, case included. The names in the table are distinct, so at
    // most one entry matches.
    for (const NameKind& entry : itemNames)
        if (name == QLatin1String(entry.name))
            return entry.kind;
    // Also the answer for an empty name and for a number beyond the listed ones, such as
    // "dev_channel_3".
    return itemKindUnknown;
}
