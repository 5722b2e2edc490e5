/*
 * Translates between call-type codes and the interface model of a two-channel device, and sends
 * the resulting changes. In one direction, AssignTypeCode writes a mode and a line name into the
 * model and returns which interface message is due; the caller sends it ahead of the channel's own
 * message. In the other, LineTypeCode derives a code from the line a channel names and the mode
 * now held for that line, so changing a mode also changes the code reported. The permission and
 * backup-conflict checks compare these derived codes. The free functions receive the model or
 * device as an argument, and the class applies them to Information.
 */
#include "device/uTCorvaneBrisal.h"

#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uQwpRequests.h"

namespace corvane {

namespace {

// The AoIP call types: the line and the mode each sets.
struct TAoipTypeCode {
    int Code;
    // A pointer to member, so the constant table holds no device data and can be applied to
    // whichever TInterfacesItems the caller passes.
    TDeviceAOIPLine TDeviceAOIP::*Line;
    TAoipMode Mode;
};
const TAoipTypeCode kAoipTypeCodes[] = {
    {interfaceTypeRtpLine1, &TDeviceAOIP::Line1, aoipModeRtp},
    {interfaceTypeProxySipLine1, &TDeviceAOIP::Line1, aoipModeProxySip},
    {interfaceTypeDirectSipLine1, &TDeviceAOIP::Line1, aoipModeDirectSip},
    {interfaceTypeRtpLine2, &TDeviceAOIP::Line2, aoipModeRtp},
    {interfaceTypeProxySipLine2, &TDeviceAOIP::Line2, aoipModeProxySip},
    {interfaceTypeDirectSipLine2, &TDeviceAOIP::Line2, aoipModeDirectSip},
    {interfaceTypeRtmpLine1, &TDeviceAOIP::Line1, aoipModeRtmp},
    {interfaceTypeRtmpLine2, &TDeviceAOIP::Line2, aoipModeRtmp},
};

// The ISDN call types: the module and the mode each sets, and the line the
// channel names (the first when both lines make one 128k call).
struct TIsdnTypeCode {
    int Code;
    TDeviceISDN TInterfacesItems::*Module;
    TIsdnMode Mode;
    TDeviceISDNLine TDeviceISDN::*Line;
    // Handed back to the caller, which uses it to choose the module's message.
    TInterfaceUpdate Update;
};
const TIsdnTypeCode kIsdnTypeCodes[] = {
    {interfaceTypeIsdn1Both, &TInterfacesItems::Isdn1, isdnMode128, &TDeviceISDN::Line1, iuIsdn1},
    {interfaceTypeIsdn1Line1, &TInterfacesItems::Isdn1, isdnMode64, &TDeviceISDN::Line1, iuIsdn1},
    {interfaceTypeIsdn1Line2, &TInterfacesItems::Isdn1, isdnMode64, &TDeviceISDN::Line2, iuIsdn1},
    {interfaceTypeIsdn2Both, &TInterfacesItems::Isdn2, isdnMode128, &TDeviceISDN::Line1, iuIsdn2},
    {interfaceTypeIsdn2Line1, &TInterfacesItems::Isdn2, isdnMode64, &TDeviceISDN::Line1, iuIsdn2},
    {interfaceTypeIsdn2Line2, &TInterfacesItems::Isdn2, isdnMode64, &TDeviceISDN::Line2, iuIsdn2},
};

} // namespace

// Looks the code up in the AoIP table, then the ISDN table, then tests V.35, which has no mode to
// set. Only the model changes here; nothing is sent, so the returned value must be acted on by the
// caller. For example, code 8 sets module 1 to 64k, names its second line in the channel and
// returns iuIsdn1.
TInterfaceUpdate AssignTypeCode(TInterfacesItems& Interfaces, TChannelItem* Channel, int Code)
{
    // Channel may be null: the mode is then still set, but no channel is pointed at the line.
    const auto name = [Channel](const QString& Line) {
        if (Channel)
            Channel->Config.SetInterface(Line);
    };
    for (const TAoipTypeCode& t : kAoipTypeCodes) {
        if (t.Code == Code) {
            TDeviceAOIPLine& line = Interfaces.Aoip.*t.Line;
            line.Config.SetMode(t.Mode);
            name(line.Name);
            return iuAoip;
        }
    }
    for (const TIsdnTypeCode& t : kIsdnTypeCodes) {
        if (t.Code == Code) {
            TDeviceISDN& module = Interfaces.*t.Module;
            module.Config.SetMode(t.Mode);
            name((module.*t.Line).Name);
            return t.Update;
        }
    }
    if (Code != interfaceTypeV35)
        return iuNone;
    name(Interfaces.V35.Line.Name);
    return iuV35;
}

QString ActiveLineOf(const TChannelItem& Channel)
{
    // The comparison is exact, so any other state text selects the backup interface.
    const bool main = Channel.MainBackupState == QLatin1String("MAIN_ACTIVE");
    return main ? Channel.Config.interface : Channel.Config.backup_interface;
}

QString ChannelLineStatusText(TCorvaneInformation& Information, int Channel)
{
    // The index is checked before GetItem is called, so a bad one never reaches the channel list.
    if (Channel != 0 && Channel != 1)
        return QString();
    TDeviceLists& lists = Information.DeviceLists;
    return lists.Interfaces.LineStatusText(ActiveLineOf(lists.Channels.GetItem(Channel)));
}

TInterfaceKind ChannelInterfaceKind(TCorvaneInformation& Information, int Channel)
{
    // Reads the main interface even while the backup is active, unlike ActiveLineOf.
    return TInterfacesItems::InterfaceKindOfLine(Information.DeviceLists.Channels.GetItem(Channel).Config.interface);
}

bool LineReplicasEnabled(TCorvaneInformation& Information, int Channel)
{
    const TDeviceAOIP& aoip = Information.DeviceLists.Interfaces.Aoip;
    return (Channel == 1 ? aoip.Line2 : aoip.Line1).Config.Replicas.AnyEnabled();
}

bool RtpReplicasEnabled(TCorvaneInformation& Information, int Channel, int MainCode)
{
    // The code is tested first, so replicas are not looked at for SIP, RTMP or ISDN calls. The
    // line examined follows Channel, not MainCode.
    return (MainCode == interfaceTypeRtpLine1 || MainCode == interfaceTypeRtpLine2)
        && LineReplicasEnabled(Information, Channel);
}

int AoipTypeCode(TAoipMode Mode, int ChannelIndex)
{
    if (Mode == aoipModeUnknown)
        return interfaceTypeNone;
    if (ChannelIndex != 0 && ChannelIndex != 1)
        return 0;
    const bool second = ChannelIndex == 1;
    switch (Mode) {
    case aoipModeRtp: return second ? interfaceTypeRtpLine2 : interfaceTypeRtpLine1;
    case aoipModeProxySip: return second ? interfaceTypeProxySipLine2 : interfaceTypeProxySipLine1;
    case aoipModeDirectSip: return second ? interfaceTypeDirectSipLine2 : interfaceTypeDirectSipLine1;
    case aoipModeRtmp: return second ? interfaceTypeRtmpLine2 : interfaceTypeRtmpLine1;
    default: return 0;
    }
}

namespace {

// The 128k codes: by the module named in the line.
int IsdnBothLinesCode(const QString& LineName)
{
    // A substring match, because at 128k either line of a module stands for the whole of it: both
    // dev_isdn_1_1 and dev_isdn_1_2 answer interfaceTypeIsdn1Both.
    if (LineName.contains(QLatin1String("dev_isdn_1")))
        return interfaceTypeIsdn1Both;
    if (LineName.contains(QLatin1String("dev_isdn_2")))
        return interfaceTypeIsdn2Both;
    return interfaceTypeNone;
}

} // namespace

int IsdnTypeCode(TInterfacesItems& Interfaces, const QString& LineName)
{
    const TDeviceISDN* module = Interfaces.IsdnOfLine(LineName);
    if (!module)
        return 0;
    // The stored rate decides how the name is read. With module 2 at 64k, dev_isdn_2_1 answers
    // interfaceTypeIsdn2Line1; at 128k the same name answers interfaceTypeIsdn2Both.
    switch (module->Config.mode) {
    case isdnMode64:
        if (LineName == QLatin1String("dev_isdn_2_2"))
            return interfaceTypeIsdn2Line2;
        if (LineName == QLatin1String("dev_isdn_2_1"))
            return interfaceTypeIsdn2Line1;
        if (LineName == QLatin1String("dev_isdn_1_2"))
            return interfaceTypeIsdn1Line2;
        // Reached by every 64k name not matched above, not by dev_isdn_1_1 alone.
        return interfaceTypeIsdn1Line1;
    case isdnMode128: return IsdnBothLinesCode(LineName);
    default: return 0;
    }
}

int IsdnTypeCodeOneModule(TInterfacesItems& Interfaces, const QString& LineName)
{
    const TDeviceISDN* module = Interfaces.IsdnOfLine(LineName);
    if (!module)
        return 0;
    switch (module->Config.mode) {
    case isdnMode64:
        return LineName == QLatin1String("dev_isdn_1_2") ? interfaceTypeIsdn1Line2 : interfaceTypeIsdn1Line1;
    case isdnMode128: return IsdnBothLinesCode(LineName);
    default: return 0;
    }
}

int LineTypeCode(TInterfacesItems& Interfaces, const QString& LineName, int ChannelIndex, bool OneIsdnModule)
{
    // The kind is taken from the name alone, and only then is the line's stored mode read.
    // ChannelIndex matters only for AoIP; an ISDN code depends on the line and its module's rate.
    switch (TInterfacesItems::InterfaceKindOfLine(LineName)) {
    case interfaceKindAoip: return AoipTypeCode(Interfaces.AoipLineByName(LineName).Config.mode, ChannelIndex);
    case interfaceKindIsdn:
        return OneIsdnModule ? IsdnTypeCodeOneModule(Interfaces, LineName) : IsdnTypeCode(Interfaces, LineName);
    case interfaceKindV35: return interfaceTypeV35;
    default: return interfaceTypeNone;
    }
}

int AoipOnlyLineTypeCode(TInterfacesItems& Interfaces, const QString& LineName, int ChannelIndex)
{
    if (TInterfacesItems::InterfaceKindOfLine(LineName) != interfaceKindAoip)
        return interfaceTypeNone;
    return AoipTypeCode(Interfaces.AoipLineByName(LineName).Config.mode, ChannelIndex);
}

bool IsAoipTypeCode(int Code)
{
    return (IsRtpOrSipTypeCode(Code)) || Code == interfaceTypeRtmpLine1 || Code == interfaceTypeRtmpLine2;
}

bool IsdnOrV35CodeAllowed(int Code, int OtherCode)
{
    auto otherIs = [OtherCode](std::initializer_list<int> codes) {
        for (int code : codes)
            if (OtherCode == code)
                return true;
        return false;
    };
    // A 128k call needs both lines of its module, while a 64k call needs one. So
    // interfaceTypeIsdn1Line1 is allowed beside interfaceTypeIsdn1Line2 but refused beside itself
    // or interfaceTypeIsdn1Both. The modules are independent of each other, so a code of module 2
    // never blocks one of module 1.
    switch (Code) {
    case interfaceTypeIsdn1Both: return !otherIs({interfaceTypeIsdn1Both, interfaceTypeIsdn1Line1, interfaceTypeIsdn1Line2});
    case interfaceTypeIsdn1Line1: return !otherIs({interfaceTypeIsdn1Both, interfaceTypeIsdn1Line1});
    case interfaceTypeIsdn1Line2: return !otherIs({interfaceTypeIsdn1Both, interfaceTypeIsdn1Line2});
    case interfaceTypeIsdn2Both: return !otherIs({interfaceTypeIsdn2Both, interfaceTypeIsdn2Line1, interfaceTypeIsdn2Line2});
    case interfaceTypeIsdn2Line1: return !otherIs({interfaceTypeIsdn2Both, interfaceTypeIsdn2Line1});
    case interfaceTypeIsdn2Line2: return !otherIs({interfaceTypeIsdn2Both, interfaceTypeIsdn2Line2});
    case interfaceTypeV35: return OtherCode != interfaceTypeV35;
    default: return false;
    }
}

int BackupConflictInSet(std::initializer_list<int> Codes, int Backup1, bool Enabled1, int Backup2, bool Enabled2)
{
    auto inSet = [&Codes](int code) {
        for (int c : Codes)
            if (c == code)
                return true;
        return false;
    };
    int answer = 0;
    if (inSet(Backup1))
        answer = Enabled1 ? 1 : 2;
    // An enabled use outranks a disabled one. If channel 1 has a matching backup switched off, the
    // answer is 2 so far; a matching enabled backup on channel 2 raises it to 1. A channel 2
    // backup outside the set leaves the 2 standing.
    if (answer != 1 && inSet(Backup2))
        answer = Enabled2 ? 1 : 2;
    return answer;
}

int AoipBackupConflict(int OwnBackupCode, bool OwnEnabled)
{
    if (!IsRtpOrSipTypeCode(OwnBackupCode))
        return 0;
    return OwnEnabled ? 1 : 2;
}

// SendAoipUpdate must hold a callable, since calling an empty std::function throws. The update
// AssignTypeCode returns can be ignored, as every code accepted by IsAoipTypeCode gives iuAoip.
void AssignAoipOnlyChannelInterface(TCorvane& Device, int Channel, int Code,
                                    const std::function<void()>& SendAoipUpdate)
{
    if (Code == interfaceTypeNone)
        return;
    TDeviceLists& lists = Device.EditInfo().DeviceLists;
    TChannelItem& channel = lists.Channels.GetItem(Channel);
    if (IsAoipTypeCode(Code)) {
        AssignTypeCode(lists.Interfaces, &channel, Code);
        SendAoipUpdate();
    }
    Device.SendChannelInterface(channel);
}

void ResetCodecLoops(TCorvane& Device, bool BothChannels)
{
    TChannelsItems& channels = Device.EditInfo().DeviceLists.Channels;
    // Both flags are read before either is cleared, because they are the only record of which
    // channels need a message. Channel 2's is forced to false when it is not included, so it is
    // neither changed nor sent.
    const bool loop1 = channels.Channel1.Config.codec_loop;
    const bool loop2 = BothChannels && channels.Channel2.Config.codec_loop;
    channels.Channel1.Config.SetCodecLoop(false);
    if (BothChannels)
        channels.Channel2.Config.SetCodecLoop(false);
    if (loop1)
        Device.SendChannelConfig(channels.Channel1);
    if (loop2)
        Device.SendChannelConfig(channels.Channel2);
}

} // namespace corvane

using namespace corvane;

TCorvaneBrisal::TCorvaneBrisal(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host)
    : TCorvane(Connection, IdCorvaneDDBB, Port, Host)
{
    // A virtual call made from this body reaches the overrides of this class; one made in the
    // TCorvane constructor would not.
    CreateDeviceParts(Connection, IdCorvaneDDBB, Port, Host);
}

// ---- list queries: the vu-meter, headphone and GPIO lists too

bool TCorvaneBrisal::SendQueryListVumeter() { return SendText(QueryMessage(queryIdListVumeter)); }
bool TCorvaneBrisal::SendQueryListHeadphOutput() { return SendText(QueryMessage(queryIdListHeadphOutput)); }
bool TCorvaneBrisal::SendQueryListDigBinInput() { return SendText(QueryMessage(queryIdListDigBinInput)); }
bool TCorvaneBrisal::SendQueryListDigBinOutput() { return SendText(QueryMessage(queryIdListDigBinOutput)); }

// ---- interfaces

void TCorvaneBrisal::SendIsdnInterfaceUpdate(const QString& ModuleName)
{
    SendItemUpdate(changeIdInterface, Information->DeviceLists.Interfaces.IsdnByName(ModuleName).GetXml());
}

void TCorvaneBrisal::SendV35InterfaceUpdate()
{
    SendItemUpdate(changeIdInterface, Information->DeviceLists.Interfaces.V35.GetXml());
}

// Update carries a TInterfaceUpdate value. iuNone falls to the default and sends nothing, so the
// result of AssignTypeCode can be passed straight in.
void TCorvaneBrisal::SendAssignedUpdate(int Update)
{
    switch (Update) {
    case iuAoip: SendAoipInterfaceUpdate(); break;
    case iuIsdn1: SendIsdnInterfaceUpdate(Information->DeviceLists.Interfaces.Isdn1.Name); break;
    case iuIsdn2: SendIsdnInterfaceUpdate(Information->DeviceLists.Interfaces.Isdn2.Name); break;
    case iuV35: SendV35InterfaceUpdate(); break;
    default: break;
    }
}

void TCorvaneBrisal::AssignChannelInterface(int Channel, const TInterfaceTypeEquipment& InterfaceType)
{
    const int code = InterfaceType.TypeCode;
    if (code == interfaceTypeNone)
        return;
    TChannelItem& channel = Information->DeviceLists.Channels.GetItem(Channel);
    // The assignment must come first: it puts the line name into channel, which the message after
    // it is built from. The interface's new mode goes out before the channel message.
    SendAssignedUpdate(AssignTypeCode(Information->DeviceLists.Interfaces, &channel, code));
    SendChannelInterface(channel);
}

void TCorvaneBrisal::ApplyInterfaceType(const TInterfaceTypeEquipment& InterfaceType)
{
    const int code = InterfaceType.TypeCode;
    // Codes above V.35, the RTMP ones included, stop here with the model unchanged. For the rest,
    // the null channel means only the mode is set and no channel message follows.
    if (code > interfaceTypeV35)
        return;
    SendAssignedUpdate(AssignTypeCode(Information->DeviceLists.Interfaces, nullptr, code));
}

void TCorvaneBrisal::SendInterfaceUpdate(const QString& LineName, int Kind)
{
    switch (Kind) {
    case interfaceKindAoip: SendAoipInterfaceUpdate(); break;
    case interfaceKindIsdn: SendIsdnInterfaceUpdate(LineName); break;
    case interfaceKindV35: SendV35InterfaceUpdate(); break;
    default: break;
    }
}

// ---- item updates

void TCorvaneBrisal::SendVumeterModeUpdate(const TVUmetersItem& Item)
{
    SendItemUpdate(changeIdVumeterMode, Item.GetXml());
}
void TCorvaneBrisal::SendHeadphOutputUpdate(const THeadPhoneOutItem& Item)
{
    SendItemUpdate(changeIdHeadphOutput, Item.GetXml());
}
void TCorvaneBrisal::SendDigBinInputUpdate(const TDigBinInputItems& Items)
{
    SendItemUpdate(changeIdDigBinInput, Items.GetXmlTwo());
}
void TCorvaneBrisal::SendDigBinOutputUpdate(const TDigBinOutputItems& Items)
{
    SendItemUpdate(changeIdDigBinOutput, Items.GetXmlTwo());
}
void TCorvaneBrisal::SendSyncOutputUpdate(const TSyncOutputItem& Item)
{
    SendItemUpdate(changeIdSyncOutput, Item.GetXml());
}
void TCorvaneBrisal::SendEthernetUpdate(const TEthernetItems& Items)
{
    SendItemUpdate(changeIdEthernet, Items.GetXml());
}

// ---- questions

bool TCorvaneBrisal::CanAssignInterface(int Channel, int Code)
{
    // AoIP codes are accepted without looking at the other channel; only ISDN and V.35 lines are
    // exclusive between the two.
    if (IsAoipTypeCode(Code))
        return true;
    // The AoIP codes have already returned, so this turns away interfaceTypeNone and values
    // outside the known range.
    if (Code < interfaceTypeIsdn1Both || Code > interfaceTypeV35)
        return false;
    return IsdnOrV35CodeAllowed(Code, GetChannelInterfaceType(OtherChannelIndex(Channel)));
}

int TCorvaneBrisal::GetBackupConflict(int Channel, int Code)
{
    TChannelsItems& channels = Information->DeviceLists.Channels;
    if (IsRtpOrSipTypeCode(Code))
        return AoipBackupConflict(
            GetChannelBackupInterfaceType(Channel), channels.GetItem(Channel).Config.backup_enabled);
    const int b1 = GetChannelBackupInterfaceType(0);
    const int b2 = GetChannelBackupInterfaceType(1);
    const bool e1 = channels.Channel1.Config.backup_enabled;
    const bool e2 = channels.Channel2.Config.backup_enabled;
    if (IsIsdn1TypeCode(Code))
        return BackupConflictInSet({interfaceTypeIsdn1Both, interfaceTypeIsdn1Line1, interfaceTypeIsdn1Line2}, b1, e1, b2, e2);
    if (IsIsdn2TypeCode(Code))
        return BackupConflictInSet({interfaceTypeIsdn2Both, interfaceTypeIsdn2Line1, interfaceTypeIsdn2Line2}, b1, e1, b2, e2);
    if (Code == interfaceTypeV35)
        return BackupConflictInSet({interfaceTypeV35}, b1, e1, b2, e2);
    // Codes in none of the groups above, such as RTMP, get the same answer as an enabled backup.
    return 1;
}

int TCorvaneBrisal::GetChannelInterfaceType(int Channel)
{
    TDeviceLists& lists = Information->DeviceLists;
    return LineTypeCode(lists.Interfaces, lists.Channels.GetItem(Channel).Config.interface, Channel, false);
}

int TCorvaneBrisal::GetChannelBackupInterfaceType(int Channel)
{
    TDeviceLists& lists = Information->DeviceLists;
    return LineTypeCode(lists.Interfaces, lists.Channels.GetItem(Channel).Config.backup_interface, Channel, false);
}

int TCorvaneBrisal::GetInterfaceBitrate(int Code, bool Max)
{
    const TInterfacesItems& interfaces = Information->DeviceLists.Interfaces;
    // The limits belong to the interface or module, so all codes of one group give the same
    // figure: both AoIP lines share one Info, and an ISDN module's 64k and 128k codes do too.
    if (IsRtpOrSipTypeCode(Code))
        return BitrateOf(interfaces.Aoip.Info, Max);
    if (IsIsdn1TypeCode(Code))
        return BitrateOf(interfaces.Isdn1.Info, Max);
    if (IsIsdn2TypeCode(Code))
        return BitrateOf(interfaces.Isdn2.Info, Max);
    if (Code == interfaceTypeV35)
        return BitrateOf(interfaces.V35.Info, Max);
    // Tells callers that no limit is given for this code, as with RTMP and interfaceTypeNone, so
    // test for it before using the result as a bitrate.
    return -1;
}
