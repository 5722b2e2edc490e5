// The answers most model classes share; a model class overrides what differs.
#include "device/uTCorvane.h"

#include "device/uTCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uQwpRequests.h"

using namespace corvane;

// ---- list queries, whatever the link's state; the vu-meter, headphone and
// GPIO lists only where the device has them

bool TCorvane::SendQueryListInfo() { return SendText(QueryMessage(queryIdListInfo)); }
// The queries that send return the result of SendText, which is false when the device object has
// no link. They skip the Connected test that SendItemUpdate makes.
bool TCorvane::SendQueryListContact() { return SendText(QueryMessage(queryIdListContact)); }
bool TCorvane::SendQueryListProfile() { return SendText(QueryMessage(queryIdListProfile)); }
bool TCorvane::SendQueryListInterface() { return SendText(QueryMessage(queryIdListInterface)); }
bool TCorvane::SendQueryListDevice() { return SendText(QueryMessage(queryIdListDevice)); }
bool TCorvane::SendQueryListChannel() { return SendText(QueryMessage(queryIdListChannel)); }
bool TCorvane::SendQueryListProvider() { return SendText(QueryMessage(queryIdListProvider)); }
bool TCorvane::SendQueryListAnaAudInput() { return SendText(QueryMessage(queryIdListAnaAudInput)); }
bool TCorvane::SendQueryListAnaAudOutput() { return SendText(QueryMessage(queryIdListAnaAudOutput)); }
bool TCorvane::SendQueryListAudioRouting() { return SendText(QueryMessage(queryIdListAudioRouting)); }
// Nothing is sent and false is returned, so a caller can't tell a missing list from a failed send
// by the result alone.
bool TCorvane::SendQueryListVumeter() { return false; }
bool TCorvane::SendQueryListHeadphOutput() { return false; }
bool TCorvane::SendQueryListBuzzer() { return SendText(QueryMessage(queryIdListBuzzer)); }
bool TCorvane::SendQueryListDigBinInput() { return false; }
bool TCorvane::SendQueryListDigBinOutput() { return false; }
bool TCorvane::SendQueryListEthernet() { return SendText(QueryMessage(queryIdListEthernet)); }
bool TCorvane::SendQueryListConfig() { return SendText(QueryMessage(queryIdListConfig)); }
bool TCorvane::SendQueryListSyncOutput() { return SendText(QueryMessage(queryIdListSyncOutput)); }
bool TCorvane::SendQueryListDigAudOutput() { return SendText(QueryMessage(queryIdListDigAudOutput)); }

// ---- interfaces: the AoIP lines only

void TCorvane::SendAoipInterfaceUpdate()
{
    // The whole AoIP element goes out, not just the changed line. TCorvaneOstrand and TCorvaneNolk
    // override this where the device takes one line only.
    SendItemUpdate(changeIdInterface, Information->DeviceLists.Interfaces.Aoip.GetXml());
}

void TCorvane::ApplyInterfaceType(const TInterfaceTypeEquipment& /*InterfaceType*/) { }

void TCorvane::SendInterfaceUpdate(const QString& /*LineName*/, int Kind)
{
    // Any other kind is ignored without a message. The call is virtual, so a model class that
    // overrides only SendAoipInterfaceUpdate also changes what is sent from here.
    if (Kind == interfaceKindAoip)
        SendAoipInterfaceUpdate();
}

// ---- item updates

void TCorvane::SendVumeterModeUpdate(const TVUmetersItem& /*Item*/) { }
// The empty bodies let callers send an update without asking for the model first; a class whose
// device has the item overrides the method.
void TCorvane::SendHeadphOutputUpdate(const THeadPhoneOutItem& /*Item*/) { }
void TCorvane::SendDigBinInputUpdate(const TDigBinInputItems& /*Items*/) { }
void TCorvane::SendDigBinOutputUpdate(const TDigBinOutputItems& /*Items*/) { }
void TCorvane::SendVirtBinInputUpdate(const TDigVirInputItems& Items)
{
    SendItemUpdate(changeIdVirtBinInput, Items.GetXml());
}
void TCorvane::SendVirtBinOutputUpdate(const TDigVirOutputItems& Items)
{
    SendItemUpdate(changeIdVirtBinOutput, Items.GetXml());
}
void TCorvane::SendSyncOutputUpdate(const TSyncOutputItem& /*Item*/) { }
void TCorvane::SendEthernetUpdate(const TEthernetItems& Items)
{
    // Only the first module is sent here. TCorvaneTalum overrides this method to send both modules
    // for two of its types.
    SendItemUpdate(changeIdEthernet, Items.GetXmlFirst());
}
void TCorvane::SendEthernetFirstUpdate(const TEthernetItems& Items)
{
    // The same message as SendEthernetUpdate in this class, but a separate method, so that the
    // first module can be sent alone where a model class has widened the other one.
    SendItemUpdate(changeIdEthernet, Items.GetXmlFirst());
}

// ---- questions

bool TCorvane::HasEnabledReplicas(int Channel)
{
    // The type code comes from the virtual method, so the replica check follows the model class's
    // own idea of which line the channel uses.
    return RtpReplicasEnabled(*Information, Channel, GetChannelInterfaceType(Channel));
}

bool TCorvane::CanAssignInterface(int /*Channel*/, int /*Code*/) { return true; }

// The shared answer is 0 for every channel and code, in line with GetChannelBackupInterfaceType,
// which reports no backup interface.
int TCorvane::GetBackupConflict(int /*Channel*/, int /*Code*/) { return 0; }

TCallState TCorvane::GetChannelCallState(int Channel)
{
    // The state is parsed from the same status text that GetChannelLineStateText returns, so the
    // two agree as long as a model class overrides both together.
    return TextToCallState(ChannelLineStatusText(*Information, Channel));
}

void TCorvane::GetChannelLineStateText(int Channel, QString& Text)
{
    Text = ChannelLineStatusText(*Information, Channel);
}

TInterfaceKind TCorvane::GetChannelInterfaceKind(int Channel)
{
    return ChannelInterfaceKind(*Information, Channel);
}

int TCorvane::GetChannelInterfaceType(int Channel)
{
    TDeviceLists& lists = Information->DeviceLists;
    // The code depends on the interface set in the channel's configuration and on the channel
    // index, so it changes as soon as either the channel or the AoIP lines are edited.
    return AoipOnlyLineTypeCode(lists.Interfaces, lists.Channels.GetItem(Channel).Config.interface, Channel);
}

int TCorvane::GetChannelBackupInterfaceType(int /*Channel*/) { return interfaceTypeNone; }

// The flag is true here and false in TCorvaneOstrand, the class with one channel.
void TCorvane::ResetCodecLoop() { ResetCodecLoops(*this, true); }
