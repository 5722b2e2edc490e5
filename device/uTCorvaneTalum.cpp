#include "device/uTCorvaneTalum.h"

#include "device/uTCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uQwpRequests.h"

using namespace corvane;

// Two channels on the two AoIP lines, with GPIO and virtual GPIO. Type 3 has
// one Ethernet module and four GPOs; type 6 two modules; type 7 two modules
// and six GPOs.

TCorvaneTalum::TCorvaneTalum(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host)
    : TCorvane(Connection, IdCorvaneDDBB, Port, Host)
{
    CreateDeviceParts(Connection, IdCorvaneDDBB, Port, Host);
}

// ---- list queries; no vu-meter, headphone or GPIO lists

bool TCorvaneTalum::SendQueryListInfo() { return SendText(QueryMessage(queryIdListInfo)); }
bool TCorvaneTalum::SendQueryListContact() { return SendText(QueryMessage(queryIdListContact)); }
bool TCorvaneTalum::SendQueryListProfile() { return SendText(QueryMessage(queryIdListProfile)); }
bool TCorvaneTalum::SendQueryListInterface() { return SendText(QueryMessage(queryIdListInterface)); }
bool TCorvaneTalum::SendQueryListDevice() { return SendText(QueryMessage(queryIdListDevice)); }
bool TCorvaneTalum::SendQueryListChannel() { return SendText(QueryMessage(queryIdListChannel)); }
bool TCorvaneTalum::SendQueryListProvider() { return SendText(QueryMessage(queryIdListProvider)); }
bool TCorvaneTalum::SendQueryListAnaAudInput() { return SendText(QueryMessage(queryIdListAnaAudInput)); }
bool TCorvaneTalum::SendQueryListAnaAudOutput() { return SendText(QueryMessage(queryIdListAnaAudOutput)); }
bool TCorvaneTalum::SendQueryListAudioRouting() { return SendText(QueryMessage(queryIdListAudioRouting)); }
bool TCorvaneTalum::SendQueryListVumeter() { return false; }
bool TCorvaneTalum::SendQueryListHeadphOutput() { return false; }
bool TCorvaneTalum::SendQueryListBuzzer() { return SendText(QueryMessage(queryIdListBuzzer)); }
bool TCorvaneTalum::SendQueryListDigBinInput() { return false; }
bool TCorvaneTalum::SendQueryListDigBinOutput() { return false; }
bool TCorvaneTalum::SendQueryListEthernet() { return SendText(QueryMessage(queryIdListEthernet)); }
bool TCorvaneTalum::SendQueryListConfig() { return SendText(QueryMessage(queryIdListConfig)); }
bool TCorvaneTalum::SendQueryListSyncOutput() { return SendText(QueryMessage(queryIdListSyncOutput)); }
bool TCorvaneTalum::SendQueryListDigAudOutput() { return SendText(QueryMessage(queryIdListDigAudOutput)); }

// ---- interfaces

void TCorvaneTalum::SendAoipInterfaceUpdate()
{
    SendItemUpdate(changeIdInterface, Information->DeviceLists.Interfaces.Aoip.GetXml());
}

void TCorvaneTalum::AssignChannelInterface(int Channel, const TInterfaceTypeEquipment& InterfaceType)
{
    AssignAoipOnlyChannelInterface(*this, Channel, InterfaceType.TypeCode, [this] { SendAoipInterfaceUpdate(); });
}

void TCorvaneTalum::ApplyInterfaceType(const TInterfaceTypeEquipment& /*InterfaceType*/) { }

void TCorvaneTalum::SendInterfaceUpdate(const QString& /*LineName*/, int Kind)
{
    if (Kind == interfaceKindAoip)
        SendAoipInterfaceUpdate();
}

// ---- item updates

void TCorvaneTalum::SendVumeterModeUpdate(const TVUmetersItem& /*Item*/) { }
void TCorvaneTalum::SendHeadphOutputUpdate(const THeadPhoneOutItem& /*Item*/) { }
void TCorvaneTalum::SendDigBinInputUpdate(const TDigBinInputItems& Items)
{
    SendItemUpdate(changeIdDigBinInput, Items.GetXmlFour());
}
void TCorvaneTalum::SendDigBinOutputUpdate(const TDigBinOutputItems& Items)
{
    SendItemUpdate(changeIdDigBinOutput, ModelType == modelTalum3 ? Items.GetXmlSix() : Items.GetXmlFour());
}
void TCorvaneTalum::SendVirtBinInputUpdate(const TDigVirInputItems& Items)
{
    SendItemUpdate(changeIdVirtBinInput, Items.GetXml());
}
void TCorvaneTalum::SendVirtBinOutputUpdate(const TDigVirOutputItems& Items)
{
    SendItemUpdate(changeIdVirtBinOutput, Items.GetXml());
}
void TCorvaneTalum::SendSyncOutputUpdate(const TSyncOutputItem& /*Item*/) { }
void TCorvaneTalum::SendEthernetUpdate(const TEthernetItems& Items)
{
    const bool twoModules = ModelType == modelTalum2 || ModelType == modelTalum3;
    SendItemUpdate(changeIdEthernet, twoModules ? Items.GetXml() : Items.GetXmlFirst());
}

// ---- questions

bool TCorvaneTalum::HasEnabledReplicas(int Channel)
{
    return RtpReplicasEnabled(*Information, Channel, GetChannelInterfaceType(Channel));
}

bool TCorvaneTalum::CanAssignInterface(int /*Channel*/, int /*Code*/) { return true; }

int TCorvaneTalum::GetBackupConflict(int /*Channel*/, int /*Code*/) { return 0; }

TCallState TCorvaneTalum::GetChannelCallState(int Channel)
{
    return TextToCallState(ChannelLineStatusText(*Information, Channel));
}

void TCorvaneTalum::GetChannelLineStateText(int Channel, QString& Text)
{
    Text = ChannelLineStatusText(*Information, Channel);
}

TInterfaceKind TCorvaneTalum::GetChannelInterfaceKind(int Channel)
{
    return ChannelInterfaceKind(*Information, Channel);
}

int TCorvaneTalum::GetChannelInterfaceType(int Channel)
{
    TDeviceLists& lists = Information->DeviceLists;
    return AoipOnlyLineTypeCode(lists.Interfaces, lists.Channels.GetItem(Channel).Config.interface, Channel);
}

int TCorvaneTalum::GetChannelBackupInterfaceType(int /*Channel*/) { return interfaceTypeNone; }

int TCorvaneTalum::GetInterfaceBitrate(int Code, bool Max)
{
    if (Code >= 0 && Code <= 5)
        return BitrateOf(Information->DeviceLists.Interfaces.Aoip.Info, Max);
    return -1;
}

void TCorvaneTalum::ResetCodecLoop() { ResetCodecLoops(*this, true); }
