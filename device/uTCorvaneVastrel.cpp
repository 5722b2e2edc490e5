/*
 * Turns changes of one device model into messages for the device and answers which interface codes
 * its channels can take. An assignment passes the code filter, is applied to the lists by
 * AssignTypeCode, and the result of that call picks the interface message to send. The questions
 * read the same Information->DeviceLists that the assignments work on, so their answers follow its
 * current content.
 */
#include "device/uTCorvaneVastrel.h"

#include "device/uTCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uQwpRequests.h"

using namespace corvane;

// Two channels over the AoIP lines, ISDN module 1 and V.35; the device has
// no second ISDN module, so its codes 9 to 11 are never carried out.

TCorvaneVastrel::TCorvaneVastrel(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host)
    : TCorvane(Connection, IdCorvaneDDBB, Port, Host)
{
    // Run from this constructor's body because the base part is complete by then: virtual calls
    // made from here reach this class's overrides, which they could not do from the base
    // constructor.
    CreateDeviceParts(Connection, IdCorvaneDDBB, Port, Host);
}

// ---- list queries: the vu-meter, headphone and GPIO lists too

bool TCorvaneVastrel::SendQueryListVumeter() { return SendText(QueryMessage(queryIdListVumeter)); }
bool TCorvaneVastrel::SendQueryListHeadphOutput() { return SendText(QueryMessage(queryIdListHeadphOutput)); }
bool TCorvaneVastrel::SendQueryListDigBinInput() { return SendText(QueryMessage(queryIdListDigBinInput)); }
bool TCorvaneVastrel::SendQueryListDigBinOutput() { return SendText(QueryMessage(queryIdListDigBinOutput)); }

// ---- interfaces

void TCorvaneVastrel::SendIsdnInterfaceUpdate()
{
    SendItemUpdate(changeIdInterface, Information->DeviceLists.Interfaces.Isdn1.GetXml());
}

void TCorvaneVastrel::SendV35InterfaceUpdate()
{
    SendItemUpdate(changeIdInterface, Information->DeviceLists.Interfaces.V35.GetXml());
}

// Sends at most one interface message for the result of AssignTypeCode; a value outside the three
// cases sends nothing.
void TCorvaneVastrel::SendAssignedUpdate(int Update)
{
    switch (Update) {
    case iuAoip: SendAoipInterfaceUpdate(); break;
    case iuIsdn1: SendIsdnInterfaceUpdate(); break;
    case iuV35: SendV35InterfaceUpdate(); break;
    default: break;
    }
}

namespace {

// The codes this device carries out: both AoIP lines, ISDN module 1, V.35.
bool IsVastrelCode(int Code)
{
    // Both assigning methods pass through this test, so a code it rejects never reaches
    // AssignTypeCode.
    return IsAoipTypeCode(Code) || IsIsdn1TypeCode(Code) || Code == interfaceTypeV35;
}

} // namespace

// A none code returns before anything is sent. A code that IsVastrelCode rejects assigns nothing,
// yet the channel is still sent as it stands.
void TCorvaneVastrel::AssignChannelInterface(int Channel, const TInterfaceTypeEquipment& InterfaceType)
{
    const int code = InterfaceType.TypeCode;
    if (code == interfaceTypeNone)
        return;
    // Held by reference, so whatever AssignTypeCode writes through the pointer is what
    // SendChannelInterface then sends.
    TChannelItem& channel = Information->DeviceLists.Channels.GetItem(Channel);
    // The argument is evaluated first, so the assignment is done before the interface goes out,
    // and the channel follows last.
    if (IsVastrelCode(code))
        SendAssignedUpdate(AssignTypeCode(Information->DeviceLists.Interfaces, &channel, code));
    SendChannelInterface(channel);
}

void TCorvaneVastrel::ApplyInterfaceType(const TInterfaceTypeEquipment& InterfaceType)
{
    const int code = InterfaceType.TypeCode;
    // With nullptr no channel takes part: only the interface lists are handed over, and no channel
    // message follows.
    if (IsVastrelCode(code))
        SendAssignedUpdate(AssignTypeCode(Information->DeviceLists.Interfaces, nullptr, code));
}

void TCorvaneVastrel::SendInterfaceUpdate(const QString& /*LineName*/, int Kind)
{
    switch (Kind) {
    case interfaceKindAoip: SendAoipInterfaceUpdate(); break;
    case interfaceKindIsdn: SendIsdnInterfaceUpdate(); break;
    case interfaceKindV35: SendV35InterfaceUpdate(); break;
    default: break;
    }
}

// ---- item updates: every item, four GPIs and four GPOs

void TCorvaneVastrel::SendVumeterModeUpdate(const TVUmetersItem& Item)
{
    SendItemUpdate(changeIdVumeterMode, Item.GetXml());
}
void TCorvaneVastrel::SendHeadphOutputUpdate(const THeadPhoneOutItem& Item)
{
    SendItemUpdate(changeIdHeadphOutput, Item.GetXml());
}
void TCorvaneVastrel::SendDigBinInputUpdate(const TDigBinInputItems& Items)
{
    SendItemUpdate(changeIdDigBinInput, Items.GetXmlFour());
}
void TCorvaneVastrel::SendDigBinOutputUpdate(const TDigBinOutputItems& Items)
{
    SendItemUpdate(changeIdDigBinOutput, Items.GetXmlFour());
}
void TCorvaneVastrel::SendSyncOutputUpdate(const TSyncOutputItem& Item)
{
    SendItemUpdate(changeIdSyncOutput, Item.GetXml());
}

// ---- questions

bool TCorvaneVastrel::CanAssignInterface(int Channel, int Code)
{
    // AoIP codes are accepted whatever the other channel uses. ISDN and V.35 depend on the other
    // channel's main interface; its backup is not looked at here.
    if (IsRtpOrSipTypeCode(Code))
        return true;
    if ((IsIsdn1TypeCode(Code)) || Code == interfaceTypeV35)
        return IsdnOrV35CodeAllowed(Code, GetChannelInterfaceType(OtherChannelIndex(Channel)));
    return false;
}

int TCorvaneVastrel::GetBackupConflict(int Channel, int Code)
{
    TChannelsItems& channels = Information->DeviceLists.Channels;
    // For AoIP only this channel's own backup counts; the ISDN and V.35 branch below weighs the
    // backups of both channels.
    if (IsRtpOrSipTypeCode(Code))
        return AoipBackupConflict(
            GetChannelBackupInterfaceType(Channel), channels.GetItem(Channel).Config.backup_enabled);
    if ((IsIsdn1TypeCode(Code)) || Code == interfaceTypeV35) {
        // Index 0 goes with Channel1 and index 1 with Channel2; each code must stay paired with
        // the enabled flag of its own channel.
        const int b1 = GetChannelBackupInterfaceType(0);
        const int b2 = GetChannelBackupInterfaceType(1);
        const bool e1 = channels.Channel1.Config.backup_enabled;
        const bool e2 = channels.Channel2.Config.backup_enabled;
        return Code == interfaceTypeV35 ? BackupConflictInSet({interfaceTypeV35}, b1, e1, b2, e2)
                                        : BackupConflictInSet({interfaceTypeIsdn1Both, interfaceTypeIsdn1Line1, interfaceTypeIsdn1Line2}, b1, e1, b2, e2);
    }
    return 1;
}

int TCorvaneVastrel::GetChannelInterfaceType(int Channel)
{
    TDeviceLists& lists = Information->DeviceLists;
    return LineTypeCode(lists.Interfaces, lists.Channels.GetItem(Channel).Config.interface, Channel, true);
}

int TCorvaneVastrel::GetChannelBackupInterfaceType(int Channel)
{
    TDeviceLists& lists = Information->DeviceLists;
    // The backup's code is returned even when the backup is disabled, which is why
    // GetBackupConflict passes backup_enabled separately.
    return LineTypeCode(lists.Interfaces, lists.Channels.GetItem(Channel).Config.backup_interface, Channel, true);
}

int TCorvaneVastrel::GetInterfaceBitrate(int Code, bool Max)
{
    const TInterfacesItems& interfaces = Information->DeviceLists.Interfaces;
    if (IsRtpOrSipTypeCode(Code))
        return BitrateOf(interfaces.Aoip.Info, Max);
    if (IsIsdn1TypeCode(Code))
        return BitrateOf(interfaces.Isdn1.Info, Max);
    if (Code == interfaceTypeV35)
        return BitrateOf(interfaces.V35.Info, Max);
    // No interface matches the code; callers must test for -1 before using the result as a rate.
    return -1;
}
