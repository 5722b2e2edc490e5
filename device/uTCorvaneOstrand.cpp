/*
 * Adapts the shared device behaviour to a single channel. Sending, assigning and status methods
 * use channel 1 or status index 0 whatever index they get, while the kind and type questions
 * answer "none" for an index other than 0. Assigning an interface changes the in-memory lists
 * first and then sends the AoIP line and the channel's interface, in that order.
 */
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
    // Called in this constructor's body, where virtual calls already reach this class's overrides;
    // from the base constructor they would reach the base versions.
    CreateDeviceParts(Connection, IdCorvaneDDBB, Port, Host);
}


// ---- interfaces

void TCorvaneOstrand::SendAoipInterfaceUpdate()
{
    SendItemUpdate(changeIdInterface, Information->DeviceLists.Interfaces.Aoip.GetXmlOneLine());
}

void TCorvaneOstrand::AssignChannelInterface(int /*Channel*/, const TInterfaceTypeEquipment& InterfaceType)
{
    const int code = InterfaceType.TypeCode;
    // "None" leaves before anything is changed or sent, so the channel keeps its interface.
    if (code == interfaceTypeNone)
        return;
    TChannelItem& channel = Information->DeviceLists.Channels.Channel1;
    switch (code) {
    case interfaceTypeRtpLine1:
    case interfaceTypeProxySipLine1:
    case interfaceTypeDirectSipLine1:
    case interfaceTypeRtmpLine1:
        // The lists must be changed before the two sends, since both messages are built from them.
        AssignTypeCode(Information->DeviceLists.Interfaces, &channel, code);
        SendAoipInterfaceUpdate();
        break;
    // Codes not listed above change nothing, but the channel's present interface is still sent
    // below.
    default: break;
    }
    SendChannelInterface(channel);
}

// ---- item updates: no virtual GPIO either

void TCorvaneOstrand::SendVirtBinInputUpdate(const TDigVirInputItems& /*Items*/) { }
void TCorvaneOstrand::SendVirtBinOutputUpdate(const TDigVirOutputItems& /*Items*/) { }

// ---- questions

bool TCorvaneOstrand::HasEnabledReplicas(int Channel)
{
    return GetChannelInterfaceType(Channel) == interfaceTypeRtpLine1 && LineReplicasEnabled(*Information, 0);
}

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
    // The line is found by the name in the channel's configuration, and its mode is then turned
    // into a type code with line index 0.
    return AoipTypeCode(lists.Interfaces.AoipLineByName(lists.Channels.Channel1.Config.interface).Config.mode, 0);
}

int TCorvaneOstrand::GetInterfaceBitrate(int Code, bool Max)
{
    // The range test relies on the order of the enumerators: codes between these two share the
    // AoIP bitrate, and -1 means there is none to report.
    if (Code >= interfaceTypeRtpLine1 && Code <= interfaceTypeDirectSipLine1)
        return BitrateOf(Information->DeviceLists.Interfaces.Aoip.Info, Max);
    return -1;
}

void TCorvaneOstrand::ResetCodecLoop() { ResetCodecLoops(*this, false); }
