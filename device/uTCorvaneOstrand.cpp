#include "device/uTCorvaneOstrand.h"

#include "device/uTCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uQwpRequests.h"

using namespace corvane;

// One channel on AoIP line 1: whatever channel index is given, the device has
// only dev_channel_1.

TCorvaneOstrand::TCorvaneOstrand(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host)
    : TCorvane(Connection, IdCorvaneDDBB, Port, Host)
{
    CreateDeviceParts(Connection, IdCorvaneDDBB, Port, Host);
}

// ---- list queries; no vu-meter, headphone or GPIO lists

bool TCorvaneOstrand::SendQueryListInfo() { return SendText(QueryMessage(queryIdListInfo)); }
bool TCorvaneOstrand::SendQueryListContact() { return SendText(QueryMessage(queryIdListContact)); }
bool TCorvaneOstrand::SendQueryListProfile() { return SendText(QueryMessage(queryIdListProfile)); }
bool TCorvaneOstrand::SendQueryListInterface() { return SendText(QueryMessage(queryIdListInterface)); }
bool TCorvaneOstrand::SendQueryListDevice() { return SendText(QueryMessage(queryIdListDevice)); }
bool TCorvaneOstrand::SendQueryListChannel() { return SendText(QueryMessage(queryIdListChannel)); }
bool TCorvaneOstrand::SendQueryListProvider() { return SendText(QueryMessage(queryIdListProvider)); }
bool TCorvaneOstrand::SendQueryListAnaAudInput() { return SendText(QueryMessage(queryIdListAnaAudInput)); }
bool TCorvaneOstrand::SendQueryListAnaAudOutput() { return SendText(QueryMessage(queryIdListAnaAudOutput)); }
bool TCorvaneOstrand::SendQueryListAudioRouting() { return SendText(QueryMessage(queryIdListAudioRouting)); }
bool TCorvaneOstrand::SendQueryListVumeter() { return false; }
bool TCorvaneOstrand::SendQueryListHeadphOutput() { return false; }
bool TCorvaneOstrand::SendQueryListBuzzer() { return SendText(QueryMessage(queryIdListBuzzer)); }
bool TCorvaneOstrand::SendQueryListDigBinInput() { return false; }
bool TCorvaneOstrand::SendQueryListDigBinOutput() { return false; }
bool TCorvaneOstrand::SendQueryListEthernet() { return SendText(QueryMessage(queryIdListEthernet)); }
bool TCorvaneOstrand::SendQueryListConfig() { return SendText(QueryMessage(queryIdListConfig)); }
bool TCorvaneOstrand::SendQueryListSyncOutput() { return SendText(QueryMessage(queryIdListSyncOutput)); }
bool TCorvaneOstrand::SendQueryListDigAudOutput() { return SendText(QueryMessage(queryIdListDigAudOutput)); }

// ---- interfaces

void TCorvaneOstrand::SendAoipInterfaceUpdate()
{
    SendItemUpdate(changeIdInterface, Information->DeviceLists.Interfaces.Aoip.GetXmlOneLine());
}

void TCorvaneOstrand::AssignChannelInterface(int /*Channel*/, const TInterfaceTypeEquipment& InterfaceType)
{
    const int code = InterfaceType.TypeCode;
    if (code == interfaceTypeNone)
        return;
    TChannelItem& channel = Information->DeviceLists.Channels.Channel1;
    switch (code) {
    case interfaceTypeRtpLine1:
    case interfaceTypeProxySipLine1:
    case interfaceTypeDirectSipLine1:
    case interfaceTypeRtmpLine1:
        AssignTypeCode(Information->DeviceLists.Interfaces, &channel, code);
        SendAoipInterfaceUpdate();
        break;
    default: break;
    }
    SendChannelInterface(channel);
}

void TCorvaneOstrand::ApplyInterfaceType(const TInterfaceTypeEquipment& /*InterfaceType*/) { }

void TCorvaneOstrand::SendInterfaceUpdate(const QString& /*LineName*/, int Kind)
{
    if (Kind == interfaceKindAoip)
        SendAoipInterfaceUpdate();
}

// ---- item updates: Ethernet only, its first module

void TCorvaneOstrand::SendVumeterModeUpdate(const TVUmetersItem& /*Item*/) { }
void TCorvaneOstrand::SendHeadphOutputUpdate(const THeadPhoneOutItem& /*Item*/) { }
void TCorvaneOstrand::SendDigBinInputUpdate(const TDigBinInputItems& /*Items*/) { }
void TCorvaneOstrand::SendDigBinOutputUpdate(const TDigBinOutputItems& /*Items*/) { }
void TCorvaneOstrand::SendVirtBinInputUpdate(const TDigVirInputItems& /*Items*/) { }
void TCorvaneOstrand::SendVirtBinOutputUpdate(const TDigVirOutputItems& /*Items*/) { }
void TCorvaneOstrand::SendSyncOutputUpdate(const TSyncOutputItem& /*Item*/) { }
void TCorvaneOstrand::SendEthernetUpdate(const TEthernetItems& Items)
{
    SendItemUpdate(changeIdEthernet, Items.GetXmlFirst());
}

// ---- questions

bool TCorvaneOstrand::HasEnabledReplicas(int Channel)
{
    return GetChannelInterfaceType(Channel) == interfaceTypeRtpLine1 && LineReplicasEnabled(*Information, 0);
}

bool TCorvaneOstrand::CanAssignInterface(int /*Channel*/, int /*Code*/) { return true; }

int TCorvaneOstrand::GetBackupConflict(int /*Channel*/, int /*Code*/) { return 0; }

TCallState TCorvaneOstrand::GetChannelCallState(int /*Channel*/)
{
    return TextToCallState(ChannelLineStatusText(*Information, 0));
}

void TCorvaneOstrand::GetChannelLineStateText(int /*Channel*/, QString& Text)
{
    Text = ChannelLineStatusText(*Information, 0);
}

TInterfaceKind TCorvaneOstrand::GetChannelInterfaceKind(int Channel)
{
    return Channel == 0 ? interfaceKindAoip : interfaceKindNone;
}

int TCorvaneOstrand::GetChannelInterfaceType(int Channel)
{
    if (Channel != 0)
        return interfaceTypeNone;
    TDeviceLists& lists = Information->DeviceLists;
    return AoipTypeCode(lists.Interfaces.AoipLineByName(lists.Channels.Channel1.Config.interface).Config.mode, 0);
}

int TCorvaneOstrand::GetChannelBackupInterfaceType(int /*Channel*/) { return interfaceTypeNone; }

int TCorvaneOstrand::GetInterfaceBitrate(int Code, bool Max)
{
    if (Code >= interfaceTypeRtpLine1 && Code <= interfaceTypeDirectSipLine1)
        return BitrateOf(Information->DeviceLists.Interfaces.Aoip.Info, Max);
    return -1;
}

void TCorvaneOstrand::ResetCodecLoop() { ResetCodecLoops(*this, false); }
