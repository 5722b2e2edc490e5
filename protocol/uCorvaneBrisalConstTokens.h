#pragma once
// Model types, enumerated settings and their protocol tokens, call states,
// interface and call-type codes, element-name kinds and display texts.
//
// Every enumeration is one byte. Values may exceed the named range (a stored
// byte, a demo file); the converters define what happens then. For most
// enumerations the last named value means "not recognised": readers give it
// for an unknown token and new model items hold it until the device reports.
// Token comparisons are exact, letter case included, except YesNoToBool.
//
// Writer rules for an out-of-range value:
//   "others": "Unknown" for the not-recognised value and every larger one.
//   "last":   "Unknown" for the not-recognised value, "" for larger ones.
#include <QString>
#include <array>

// ---------------------------------------------------------------- models

using TCorvaneModel = quint8;
constexpr TCorvaneModel modelUnknown = 0;
constexpr TCorvaneModel modelBrisal = 1;
constexpr TCorvaneModel modelOstrand = 2;
constexpr TCorvaneModel modelTalum = 3;
constexpr TCorvaneModel modelVastrel = 4;
constexpr TCorvaneModel modelNolk = 5; // the one model with analogue buses PRG/CRD/CUE
constexpr TCorvaneModel modelTalum2 = 6;
constexpr TCorvaneModel modelTalum3 = 7;
constexpr TCorvaneModel modelMorvik = 8;
constexpr int modelCount = 8; // models 1..8, list indexes 0..7
// The colour of a device (and of a model type) nobody chose: grey, RGB 149,149,149.
constexpr int modelDefaultColor = 9803157;

int ModelToIndex(TCorvaneModel model);                 // -1 for 0 and above 8
QString ModelToDisplayName(TCorvaneModel model);       // "Unknown" for 0 and above 8
TCorvaneModel ModelTokenToModel(const QString& text);  // 0 when no token matches
QString ModelToModelToken(TCorvaneModel model);        // "Unknown" for 0, "" above 8

// ------------------------------------------------- enumerated settings
// Named values, then writer and reader. The comment gives the writer rule.

using TVumeterMode = quint8; // writer: last
constexpr TVumeterMode vumeterModeMono = 0;
constexpr TVumeterMode vumeterModeStereoCh1 = 1;
constexpr TVumeterMode vumeterModeStereoCh2 = 2;
constexpr TVumeterMode vumeterModeUnknown = 3;
QString VumeterModeToText(TVumeterMode value);
TVumeterMode TextToVumeterMode(const QString& text);

using TAoipMode = quint8; // writer: others
constexpr TAoipMode aoipModeRtp = 0;
constexpr TAoipMode aoipModeDirectSip = 1;
constexpr TAoipMode aoipModeProxySip = 2;
constexpr TAoipMode aoipModeRtmp = 3;
constexpr TAoipMode aoipModeUnknown = 4;
QString AoipModeToText(TAoipMode value);
TAoipMode TextToAoipMode(const QString& text);

using TV35Mode = quint8; // writer: others
constexpr TV35Mode v35ModePermanent = 0;
constexpr TV35Mode v35ModeDcdControlled = 1;
constexpr TV35Mode v35ModeUnknown = 2;
QString V35ModeToText(TV35Mode value);
TV35Mode TextToV35Mode(const QString& text);

using TEthernetPort = quint8; // writer: others
constexpr TEthernetPort ethernetPort1 = 0;
constexpr TEthernetPort ethernetPort2 = 1;
constexpr TEthernetPort ethernetPortUnknown = 2;
QString EthernetToText(TEthernetPort value);
TEthernetPort TextToEthernet(const QString& text);

using TRxBufferMode = quint8; // writer: others
constexpr TRxBufferMode rxBufferModeFixed = 0;
constexpr TRxBufferMode rxBufferModeAdaptive = 1;
constexpr TRxBufferMode rxBufferModeUnknown = 2;
QString RxBufferModeToText(TRxBufferMode value);
TRxBufferMode TextToRxBufferMode(const QString& text);

using TStunState = quint8; // read only, no writer
constexpr TStunState stunStateNotUsed = 0;
constexpr TStunState stunStateInProgress = 1;
constexpr TStunState stunStateNoEthernetLink = 2;
constexpr TStunState stunStateNoStunError = 3;
constexpr TStunState stunStateNoStunResponse = 4;
constexpr TStunState stunStateNoNat = 5;
constexpr TStunState stunStateConeNat = 6;
constexpr TStunState stunStateSymmetricNat = 7;
constexpr TStunState stunStateUnknown = 8;
TStunState TextToStunState(const QString& text);

using TNatMode = quint8; // writer: others
constexpr TNatMode natModeOff = 0;
constexpr TNatMode natModeManual = 1;
constexpr TNatMode natModeAuto1 = 2;
constexpr TNatMode natModeAuto2 = 3;
constexpr TNatMode natModeAuto3 = 4;
constexpr TNatMode natModeAuto4 = 5;
constexpr TNatMode natModeUnknown = 6;
QString NatModeToText(TNatMode value);
TNatMode TextToNatMode(const QString& text);

using TIsdnMode = quint8; // writer: others
constexpr TIsdnMode isdnMode64 = 0;
constexpr TIsdnMode isdnMode128 = 1;
constexpr TIsdnMode isdnModeUnknown = 2;
QString IsdnModeToText(TIsdnMode value);
TIsdnMode TextToIsdnMode(const QString& text);

using TIsdnInterface = quint8; // writer: last
constexpr TIsdnInterface isdnInterfaceS = 0;
constexpr TIsdnInterface isdnInterfaceU = 1;
constexpr TIsdnInterface isdnInterfaceUnknown = 2;
QString IsdnInterfaceToText(TIsdnInterface value);
TIsdnInterface TextToIsdnInterface(const QString& text);

using TIsdnProtocol = quint8; // writer: last
constexpr TIsdnProtocol isdnProtocolEuroIsdn = 0;
constexpr TIsdnProtocol isdnProtocolNational1 = 1;
constexpr TIsdnProtocol isdnProtocolUnknown = 2;
QString IsdnProtocolToText(TIsdnProtocol value);
TIsdnProtocol TextToIsdnProtocol(const QString& text);

using TTeiMode = quint8; // writer: last
constexpr TTeiMode teiModeDynamic = 0;
constexpr TTeiMode teiModeFixed = 1;
constexpr TTeiMode teiModeUnknown = 2;
QString TeiModeToText(TTeiMode value);
TTeiMode TextToTeiMode(const QString& text);

using TRecallMode = quint8; // writer: 4 gives "DISABLED", above 4 "Unknown"
constexpr TRecallMode recallModeDisabled = 0;
constexpr TRecallMode recallModeAlways = 1;
constexpr TRecallMode recallModeInterrupted = 2;
constexpr TRecallMode recallModeInterruptedOutgoing = 3;
constexpr TRecallMode recallModeUnknown = 4;
QString RecallModeToText(TRecallMode value);
TRecallMode TextToRecallMode(const QString& text);

using TInputSource = quint8; // writer: others
constexpr TInputSource inputSourceAnalog = 0;
constexpr TInputSource inputSourceDigital = 1;
constexpr TInputSource inputSourceDante = 2;
constexpr TInputSource inputSourceUnknown = 3;
QString InputSourceToText(TInputSource value);
TInputSource TextToInputSource(const QString& text);

using TOutputDest = quint8; // writer: others
constexpr TOutputDest outputDestAnalogDigital = 0;
constexpr TOutputDest outputDestAnalogDante = 1;
constexpr TOutputDest outputDestUnknown = 2;
QString OutputDestToText(TOutputDest value);
TOutputDest TextToOutputDest(const QString& text);

// Writer: 4 gives "MONO_L", above 4 "Unknown". Reader: unknown text gives STEREO (3).
using TCodecMode = quint8;
constexpr TCodecMode codecModeMonoL = 0;
constexpr TCodecMode codecModeMonoR = 1;
constexpr TCodecMode codecModeMonoLR = 2;
constexpr TCodecMode codecModeStereo = 3;
constexpr TCodecMode codecModeUnknown = 4;
QString CodecModeToText(TCodecMode value);
TCodecMode TextToCodecMode(const QString& text);

using TAudioRouting = quint8; // writer: others
constexpr TAudioRouting audioRoutingCh1Stereo = 0;
constexpr TAudioRouting audioRoutingCh2Stereo = 1;
constexpr TAudioRouting audioRoutingCh1Ch2Mono = 2;
constexpr TAudioRouting audioRoutingUnknown = 3;
QString AudioRoutingToText(TAudioRouting value);
TAudioRouting TextToAudioRouting(const QString& text);

using TFecMode = quint8; // writer: others
constexpr TFecMode fecModeOff = 0;
constexpr TFecMode fecModeLowest = 1;
constexpr TFecMode fecModeLow = 2;
constexpr TFecMode fecModeMiddle = 3;
constexpr TFecMode fecModeHigh = 4;
constexpr TFecMode fecModeUnknown = 5;
QString FecModeToText(TFecMode value);
TFecMode TextToFecMode(const QString& text);

// No not-recognised value: writer gives "Unknown" from 8, reader gives 0 for unknown text.
using THeadphSource = quint8;
constexpr THeadphSource headphSourceInCh1L = 0;
constexpr THeadphSource headphSourceInCh1R = 1;
constexpr THeadphSource headphSourceInCh2L = 2;
constexpr THeadphSource headphSourceInCh2R = 3;
constexpr THeadphSource headphSourceOutCh1L = 4;
constexpr THeadphSource headphSourceOutCh1R = 5;
constexpr THeadphSource headphSourceOutCh2L = 6;
constexpr THeadphSource headphSourceOutCh2R = 7;
QString HeadphSourceToText(THeadphSource value);
THeadphSource TextToHeadphSource(const QString& text);

using TGpiMode = quint8; // writer: last
constexpr TGpiMode gpiModePulse = 0;
constexpr TGpiMode gpiModeToggle = 1;
constexpr TGpiMode gpiModeUnknown = 2;
QString GpiModeToText(TGpiMode value);
TGpiMode TextToGpiMode(const QString& text);

using TGpiFunction = quint8; // writer: last
constexpr TGpiFunction gpiFunctionCall = 0;
constexpr TGpiFunction gpiFunctionOnAir = 1;
constexpr TGpiFunction gpiFunctionNone = 2;
constexpr TGpiFunction gpiFunctionUnknown = 3;
QString GpiFunctionToText(TGpiFunction value);
TGpiFunction TextToGpiFunction(const QString& text);

using TGpoFunction = quint8; // writer: others
constexpr TGpoFunction gpoFunctionSync = 0;
constexpr TGpoFunction gpoFunctionIncoming = 1;
constexpr TGpoFunction gpoFunctionForce0 = 2;
constexpr TGpoFunction gpoFunctionForce1 = 3;
constexpr TGpoFunction gpoFunctionRx = 4;
constexpr TGpoFunction gpoFunctionNone = 5;
constexpr TGpoFunction gpoFunctionUnknown = 6;
QString GpoFunctionToText(TGpoFunction value);
TGpoFunction TextToGpoFunction(const QString& text);

// No not-recognised value: writer gives "Unknown" from 3, reader gives 0 for unknown text.
using TSyncSource = quint8;
constexpr TSyncSource syncSourceLoop = 0;
constexpr TSyncSource syncSourceCh1 = 1;
constexpr TSyncSource syncSourceCh2 = 2;
QString SyncSourceToText(TSyncSource value);
TSyncSource TextToSyncSource(const QString& text);

// Sync mode is a Boolean "slave": "SLAVE" / "MASTER".
QString SyncModeToText(bool slave);
bool TextToSyncMode(const QString& text); // true only for "SLAVE"

using TSnmpVersion = quint8; // writer: last
constexpr TSnmpVersion snmpVersion1 = 0;
constexpr TSnmpVersion snmpVersion2c = 1;
constexpr TSnmpVersion snmpVersionUnknown = 2;
QString SnmpVersionToText(TSnmpVersion value);
TSnmpVersion TextToSnmpVersion(const QString& text);

using TRemoteInterface = quint8; // writer: last
constexpr TRemoteInterface remoteInterfaceEthernet1 = 0;
constexpr TRemoteInterface remoteInterfaceEthernet2 = 1;
constexpr TRemoteInterface remoteInterfaceBoth = 2;
constexpr TRemoteInterface remoteInterfaceBothEth2 = 3;
constexpr TRemoteInterface remoteInterfaceNone = 4;
constexpr TRemoteInterface remoteInterfaceUnknown = 5;
QString RemoteInterfaceToText(TRemoteInterface value);
TRemoteInterface TextToRemoteInterface(const QString& text);

using TQwpTransport = quint8; // writer: last
constexpr TQwpTransport qwpTransportTcp = 0;
constexpr TQwpTransport qwpTransportUdp = 1;
constexpr TQwpTransport qwpTransportUnknown = 2;
QString QwpTransportToText(TQwpTransport value);
TQwpTransport TextToQwpTransport(const QString& text);

// INACTIVE (3) doubles as the fallback both ways.
using TAudioDirection = quint8;
constexpr TAudioDirection audioDirectionSendRecv = 0;
constexpr TAudioDirection audioDirectionSendOnly = 1;
constexpr TAudioDirection audioDirectionRecvOnly = 2;
constexpr TAudioDirection audioDirectionInactive = 3;
QString AudioDirectionToText(TAudioDirection value);
TAudioDirection TextToAudioDirection(const QString& text);

QString BoolToYesNo(bool value);         // "yes" / "no"
bool YesNoToBool(const QString& text);   // true for "yes" in any letter case

// ------------------------------------------------------ display texts
// Shown in windows, never sent.

QString NatModeToDisplayText(TNatMode value);
QString AudioRoutingToDisplayText(TAudioRouting value);
TAudioRouting DisplayTextToAudioRouting(const QString& text);  // unknown text: 3
QString HeadphSourceToDisplayText(THeadphSource value);        // keeps the blank runs
THeadphSource DisplayTextToHeadphSource(const QString& text);  // unknown text: 0

// ---------------------------------------------------- interface kinds

// The kind of an interface element ("type" attribute) and of a call-type entry.
using TInterfaceKind = quint8;
constexpr TInterfaceKind interfaceKindAoip = 0;
constexpr TInterfaceKind interfaceKindIsdn = 1;
constexpr TInterfaceKind interfaceKindV35 = 2;
constexpr TInterfaceKind interfaceKindNone = 3;
QString InterfaceKindToText(TInterfaceKind value); // "IP Network", "ISDN", "V35", "Unknown"; "" above 3
TInterfaceKind TextToInterfaceKind(const QString& text); // "interface_aoip"/_isdn/_v35, else 3

// The call interface of a channel; any value outside 1..6 means none is defined.
using TChannelInterfaceKind = quint8;
constexpr TChannelInterfaceKind channelInterfaceNotDefined = 0;
constexpr TChannelInterfaceKind channelInterfaceIsdn64 = 1;
constexpr TChannelInterfaceKind channelInterfaceIsdn128 = 2;
constexpr TChannelInterfaceKind channelInterfaceRtp = 3;
constexpr TChannelInterfaceKind channelInterfaceDirectSip = 4;
constexpr TChannelInterfaceKind channelInterfaceProxySip = 5;
constexpr TChannelInterfaceKind channelInterfaceRtmp = 6;
QString ChannelInterfaceKindToText(TChannelInterfaceKind kind); // "NOT DEFINED" outside 1..6
// True for ISDN 64/128 and direct/proxy SIP: their coding comes from the coding profile.
bool UsesAudioProfile(TChannelInterfaceKind kind);

// Call-type codes of a channel (index into InterfaceTypeCodes).
constexpr quint8 interfaceTypeRtpLine1 = 0;
constexpr quint8 interfaceTypeProxySipLine1 = 1;
constexpr quint8 interfaceTypeDirectSipLine1 = 2;
constexpr quint8 interfaceTypeRtpLine2 = 3;
constexpr quint8 interfaceTypeProxySipLine2 = 4;
constexpr quint8 interfaceTypeDirectSipLine2 = 5;
constexpr quint8 interfaceTypeIsdn1Both = 6;
constexpr quint8 interfaceTypeIsdn1Line1 = 7;
constexpr quint8 interfaceTypeIsdn1Line2 = 8;
constexpr quint8 interfaceTypeIsdn2Both = 9;
constexpr quint8 interfaceTypeIsdn2Line1 = 10;
constexpr quint8 interfaceTypeIsdn2Line2 = 11;
constexpr quint8 interfaceTypeV35 = 12;
constexpr quint8 interfaceTypeRtmpLine1 = 13;
constexpr quint8 interfaceTypeRtmpLine2 = 14;
constexpr quint8 interfaceTypeNone = 15;

struct TInterfaceTypeCode {
    quint8 Code;
    TInterfaceKind Kind; // the kind a call-type list files it under
    QString LongText;    // what the call-type entry shows
};
// Indexed by code: InterfaceTypeCodes[c].Code == c.
extern const std::array<TInterfaceTypeCode, 16> InterfaceTypeCodes;

// -------------------------------------------------------- call states

// Tokens 1, 3, 4, 6, 7 and 9 end with a blank: a detail follows the state word.
using TCallState = quint8;
constexpr TCallState callStateOk = 0; // idle
constexpr TCallState callStateConnecting = 1;
constexpr TCallState callStateConnected = 2;
constexpr TCallState callStateConnectedNoSync = 3;
constexpr TCallState callStateConnectedNoData = 4;
constexpr TCallState callStateCalling = 5;
constexpr TCallState callStateIncomingCall = 6;
constexpr TCallState callStateRemoteRinging = 7;
constexpr TCallState callStateCallError = 8;
constexpr TCallState callStateHangup = 9;
constexpr TCallState callStateUnknown = 10;
constexpr TCallState callStateRegistering = 11;
constexpr TCallState callStateRegistrationError = 12;
QString CallStateToText(TCallState state); // "Unknown" from 10 (11 and 12 included)
TCallState TextToCallState(const QString& text);

// Text shown for a line's connection, from the device's status text and its state.
QString ConnectionStateText(const QString& statusText, TCallState state);
QString ConnectionDetailText(const QString& text);
QString CallErrorDetailText(const QString& text);

// ------------------------------------------------------ channel names

// Channel index 0 is "dev_channel_1", 1 is "dev_channel_2".
QString ChannelIndexToText(int index);         // "" for other indexes
int TextToChannelIndex(const QString& text);   // 0 for "dev_channel_1", else 1
QString ChannelCaption(int index, TCorvaneModel model); // "Channel 1/2", "PRG"/"CRD" for model 5
bool IsSecondChannelCaption(const QString& caption);    // false only for "Channel 1" and "PRG"

// ---------------------------------------------------- vu-meter labels

// One text per front-panel meter; four empty texts for an unknown mode.
std::array<QString, 4> VumeterLabels(TVumeterMode mode);
std::array<QString, 4> VumeterChannelLabels(TVumeterMode mode);

// ---------------------------------------------------------- item kinds

// The kind of a device element name; notifications are applied by it.
using TItemKind = quint8;
constexpr TItemKind itemKindChannel = 0;          // dev_channel_1/2
constexpr TItemKind itemKindAoip = 1;             // dev_aoip_1_1/1_2
constexpr TItemKind itemKindIsdn = 2;             // dev_isdn_1_1 .. dev_isdn_2_2
constexpr TItemKind itemKindV35 = 3;              // dev_v35_1_1
constexpr TItemKind itemKindAnaInput = 4;         // dev_ana_aud_input_*
constexpr TItemKind itemKindAnaOutput = 5;        // dev_ana_aud_output_*, dev_ana_aud_feedback
constexpr TItemKind itemKindAnaRouting = 6;       // dev_ana_aud_routing_1
constexpr TItemKind itemKindVumeter = 7;          // dev_vumeter_1
constexpr TItemKind itemKindHeadphOutput = 8;     // dev_headph_output_1
constexpr TItemKind itemKindBuzzer = 9;           // dev_buzzer_1
constexpr TItemKind itemKindRtc = 10;             // dev_rtc_1
constexpr TItemKind itemKindDigBinInput = 11;     // dev_dig_bin_input_1..4
constexpr TItemKind itemKindDigBinOutput = 12;    // dev_dig_bin_output_1..6
constexpr TItemKind itemKindEthernet = 13;        // dev_ethernet_1/2
constexpr TItemKind itemKindSyncOutput = 14;      // dev_sync_output_1
constexpr TItemKind itemKindDigAudOutput = 15;    // dev_dig_aud_output_1
constexpr TItemKind itemKindIsdnModule1 = 16;     // dev_isdn_1
constexpr TItemKind itemKindIsdnModule2 = 17;     // dev_isdn_2
constexpr TItemKind itemKindHelpButton = 18;      // help_button
constexpr TItemKind itemKindVirtBinInput = 19;    // dev_virt_bin_input_1..4
constexpr TItemKind itemKindVirtBinOutput = 20;   // dev_virt_bin_output_1..6
constexpr TItemKind itemKindUnknown = 21;         // any other name
TItemKind ItemKindOfName(const QString& name);
