#include "device/uTCorvaneNolk.h"

#include "device/uTCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uQwpRequests.h"

using namespace corvane;

// Two channels on the AoIP lines; of the device items only Ethernet is sent.
// Type 8 has AoIP line 1 only on the wire.

TCorvaneNolk::TCorvaneNolk(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host)
    : TCorvane(Connection, IdCorvaneDDBB, Port, Host)
{
    CreateDeviceParts(Connection, IdCorvaneDDBB, Port, Host);
}

// ---- list queries; no vu-meter, headphone or GPIO lists

bool TCorvaneNolk::SendQueryListInfo() { return SendText(QueryMessage(queryIdListInfo)); }
bool TCorvaneNolk::SendQueryListContact() { return SendText(QueryMessage(queryIdListContact)); }
bool TCorvaneNolk::SendQueryListProfile() { return SendText(QueryMessage(queryIdListProfile)); }
bool TCorvaneNolk::SendQueryListInterface() { return SendText(QueryMessage(queryIdListInterface)); }
bool TCorvaneNolk::SendQueryListDevice() { return SendText(QueryMessage(queryIdListDevice)); }
bool TCorvaneNolk::SendQueryListChannel() { return SendText(QueryMessage(queryIdListChannel)); }
bool TCorvaneNolk::SendQueryListProvider() { return SendText(QueryMessage(queryIdListProvider)); }
bool TCorvaneNolk::SendQueryListAnaAudInput() { return SendText(QueryMessage(queryIdListAnaAudInput)); }
bool TCorvaneNolk::SendQueryListAnaAudOutput() { return SendText(QueryMessage(queryIdListAnaAudOutput)); }
bool TCorvaneNolk::SendQueryListAudioRouting() { return SendText(QueryMessage(queryIdListAudioRouting)); }
bool TCorvaneNolk::SendQueryListVumeter() { return false; }
bool TCorvaneNolk::SendQueryListHeadphOutput() { return false; }
bool TCorvaneNolk::SendQueryListBuzzer() { return SendText(QueryMessage(queryIdListBuzzer)); }
bool TCorvaneNolk::SendQueryListDigBinInput() { return false; }
bool TCorvaneNolk::SendQueryListDigBinOutput() { return false; }
bool TCorvaneNolk::SendQueryListEthernet() { return SendText(QueryMessage(queryIdListEthernet)); }
bool TCorvaneNolk::SendQueryListConfig() { return SendText(QueryMessage(queryIdListConfig)); }
bool TCorvaneNolk::SendQueryListSyncOutput() { return SendText(QueryMessage(queryIdListSyncOutput)); }
bool TCorvaneNolk::SendQueryListDigAudOutput() { return SendText(QueryMessage(queryIdListDigAudOutput)); }

// ---- interfaces

void TCorvaneNolk::SendAoipInterfaceUpdate()
{
    const TDeviceAOIP& aoip = Information->DeviceLists.Interfaces.Aoip;
    SendItemUpdate(changeIdInterface, ModelType == modelMorvik ? aoip.GetXmlOneLine() : aoip.GetXml());
}

void TCorvaneNolk::AssignChannelInterface(int Channel, const TInterfaceTypeEquipment& InterfaceType)
{
    AssignAoipOnlyChannelInterface(*this, Channel, InterfaceType.TypeCode, [this] { SendAoipInterfaceUpdate(); });
}

void TCorvaneNolk::ApplyInterfaceType(const TInterfaceTypeEquipment& /*InterfaceType*/) { }

void TCorvaneNolk::SendInterfaceUpdate(const QString& /*LineName*/, int Kind)
{
    if (Kind == interfaceKindAoip)
        SendAoipInterfaceUpdate();
}

// ---- item updates

void TCorvaneNolk::SendVumeterModeUpdate(const TVUmetersItem& /*Item*/) { }
void TCorvaneNolk::SendHeadphOutputUpdate(const THeadPhoneOutItem& /*Item*/) { }
void TCorvaneNolk::SendDigBinInputUpdate(const TDigBinInputItems& /*Items*/) { }
void TCorvaneNolk::SendDigBinOutputUpdate(const TDigBinOutputItems& /*Items*/) { }
void TCorvaneNolk::SendVirtBinInputUpdate(const TDigVirInputItems& /*Items*/) { }
void TCorvaneNolk::SendVirtBinOutputUpdate(const TDigVirOutputItems& /*Items*/) { }
void TCorvaneNolk::SendSyncOutputUpdate(const TSyncOutputItem& /*Item*/) { }
void TCorvaneNolk::SendEthernetUpdate(const TEthernetItems& Items)
{
    SendItemUpdate(changeIdEthernet, Items.GetXmlFirst());
}

// ---- questions

bool TCorvaneNolk::HasEnabledReplicas(int Channel)
{
    return RtpReplicasEnabled(*Information, Channel, GetChannelInterfaceType(Channel));
}

bool TCorvaneNolk::CanAssignInterface(int /*Channel*/, int /*Code*/) { return true; }

int TCorvaneNolk::GetBackupConflict(int /*Channel*/, int /*Code*/) { return 0; }

TCallState TCorvaneNolk::GetChannelCallState(int Channel)
{
    return TextToCallState(ChannelLineStatusText(*Information, Channel));
}

void TCorvaneNolk::GetChannelLineStateText(int Channel, QString& Text)
{
    Text = ChannelLineStatusText(*Information, Channel);
}

TInterfaceKind TCorvaneNolk::GetChannelInterfaceKind(int Channel)
{
    return ChannelInterfaceKind(*Information, Channel);
}

int TCorvaneNolk::GetChannelInterfaceType(int Channel)
{
    TDeviceLists& lists = Information->DeviceLists;
    return AoipOnlyLineTypeCode(lists.Interfaces, lists.Channels.GetItem(Channel).Config.interface, Channel);
}

int TCorvaneNolk::GetChannelBackupInterfaceType(int /*Channel*/) { return interfaceTypeNone; }

int TCorvaneNolk::GetInterfaceBitrate(int Code, bool Max)
{
    if (IsAoipTypeCode(Code))
        return BitrateOf(Information->DeviceLists.Interfaces.Aoip.Info, Max);
    return -1;
}

void TCorvaneNolk::ResetCodecLoop() { ResetCodecLoops(*this, true); }
