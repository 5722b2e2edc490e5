/*
 * Plays the exchange between the devices of a demonstration installation. PlaceCall looks for the
 * peer by host, then an at sign in the destination chooses CallSip over CallRtp, and a destination
 * without a known host becomes an external call. Connections is the state shared by all of these:
 * calls add or complete an entry there, and HangUp finds the entry again and removes it or sets it
 * back to waiting. The call records live in the entry, so they are copied to the devices before
 * the entry goes. PlaceCall and HangUp end with Changed, whatever the outcome.
 */
#include "device/udmDemoControl.h"

#include "device/uTCorvane.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmDataSettings.h"

#include <QDateTime>

namespace {

int IdOf(const TCorvane& device)
{
    return device.DeviceId();
}

TDeviceAOIPLine& LineOf(TCorvane& device, int channel)
{
    TDeviceAOIP& aoip = device.EditInfo().DeviceLists.Interfaces.Aoip;
    return channel == 1 ? aoip.Line2 : aoip.Line1;
}

// A side's record of a call that starts now.
void StartCall(TCallItem* call, quint8 direction, int channel, const QString& remoteParty)
{
    if (!call)
        return;
    call->Direction = direction;
    call->Conf.Channel = quint8(channel);
    call->Conf.InterfaceKind = interfaceKindAoip;
    call->Conf.RemoteParty = remoteParty;
    call->Conf.StartTime = QDateTime::currentDateTime();
    // The end stays at the zero date until RecordCall fills it in at hang-up.
    call->Conf.EndTime = corvane::ZeroDateTime();
}

constexpr quint8 directionIncoming = 0;
constexpr quint8 directionOutgoing = 1;

} // namespace

TdmDemoControl::TdmDemoControl(QObject* Owner, TdmADOProjects* Projects, corvane::TDeviceDirectory& Devices)
    : QObject(Owner)
    , m_projects(Projects)
    , m_devices(Devices)
{
}

TdmDemoControl::~TdmDemoControl() = default;

QString TdmDemoControl::SipAddressOf(TCorvane& Device, int Channel)
{
    const QString host = Device.Host();
    return LineOf(Device, Channel).Config.username + QLatin1Char('@') + host;
}

QString TdmDemoControl::RtpAddressOf(TCorvane& Device, int Channel)
{
    const QString host = Device.Host();
    return host + QLatin1Char(':') + QString::number(LineOf(Device, Channel).Config.audio_port);
}

// The host may stand anywhere in the destination, so this serves both the user@host and the
// host:port form.
int TdmDemoControl::FindDeviceByHost(const QString& Destination) const
{
    const int count = m_devices.DeviceCount();
    for (int i = 0; i < count; ++i) {
        TCorvane* device = m_devices.DeviceAt(i);
        if (!device)
            continue;
        // An empty host would be found in every text.
        const QString host = device->Host();
        if (!host.isEmpty() && Destination.contains(host))
            return IdOf(*device);
    }
    return -1;
}

// Both texts are put in upper case first, so case does not matter. An empty user name is passed
// over, because it would be found in every destination.
int TdmDemoControl::MatchSipUser(TCorvane& Peer, const QString& Destination) const
{
    const QString text = Destination.toUpper();
    int match = -1;
    // Line 2 first, then line 1: the last match wins.
    for (int channel : {1, 0}) {
        const QString user = LineOf(Peer, channel).Config.username.toUpper();
        if (!user.isEmpty() && text.contains(user))
            match = channel;
    }
    return match;
}

// Compares the whole text after the first colon, so host:5004 matches a line whose audio port is
// 5004, while host:50040 does not. Without a colon the entire destination is taken as the port.
int TdmDemoControl::MatchRtpPort(TCorvane& Peer, const QString& Destination) const
{
    const int colon = Destination.indexOf(QLatin1Char(':'));
    const QString port = colon < 0 ? Destination : Destination.mid(colon + 1);
    int match = -1;
    // Line 1 first, then line 2: the last match wins.
    for (int channel : {0, 1}) {
        const QString own = QString::number(LineOf(Peer, channel).Config.audio_port);
        if (port.compare(own, Qt::CaseInsensitive) == 0)
            match = channel;
    }
    return match;
}

bool TdmDemoControl::IsChannelFree(TCorvane& Peer, int PeerChannel, bool Sip) const
{
    const TCallState state = Peer.GetChannelCallState(PeerChannel);
    if (state == callStateConnected || state == callStateConnectedNoData)
        return false;
    // A channel connected without sync is still free for RTP. CallRtp relies on this to let a
    // second end join one that dialled first and waits.
    return !(Sip && state == callStateConnectedNoSync);
}

void TdmDemoControl::ShowError(TCorvane* Device, const char* Text, int Channel)
{
    if (OnCallError)
        OnCallError(Device, QString::fromLatin1(Text), Channel);
}

void TdmDemoControl::Changed()
{
    if (OnConnectionsChanged)
        OnConnectionsChanged();
}

// An unknown caller places no call, but the change is still reported.
void TdmDemoControl::PlaceCall(int Device, int Channel, const QString& Destination)
{
    TCorvane* caller = m_devices.DeviceById(Device);
    if (caller) {
        const int peerId = FindDeviceByHost(Destination);
        TCorvane* peer = peerId < 0 ? nullptr : m_devices.DeviceById(peerId);
        if (!peer) {
            // Not an installed device: an external call, connected at once.
            caller->SendCallCommand(Channel, true, Destination);
            // The other side is -1, so a later hang-up has no peer to notify. The line after this
            // takes the last entry of the table as the one just added.
            Connections.AddConnection(Device, quint8(Channel), -1, 0, kindExternal, stateConnected);
            StartCall(Connections.GetItem(Connections.Count() - 1)->SideACall.get(), directionOutgoing, Channel,
                      Destination);
        } else if (Destination.contains(QLatin1Char('@'))) {
            CallSip(*caller, Channel, Destination, *peer);
        } else {
            CallRtp(*caller, Channel, *peer, Destination);
        }
    }
    Changed();
}

// Both checks come before any command, so a refused call leaves both devices and the table as they
// were. An unreachable destination is reported for the caller's channel, a busy one for the
// peer's.
void TdmDemoControl::CallSip(TCorvane& Caller, int Channel, const QString& Destination, TCorvane& Peer)
{
    const int peerChannel = MatchSipUser(Peer, Destination);
    if (peerChannel < 0) {
        ShowError(&Caller, DestinationUnreachable, Channel);
        return;
    }
    if (!IsChannelFree(Peer, peerChannel, true)) {
        ShowError(&Peer, ChannelBusy, peerChannel);
        return;
    }
    const QString callerAddress = SipAddressOf(Caller, Channel);
    Caller.SendCallCommand(Channel, true, Destination);
    // The peer gets the caller's own address as its destination, so its side shows who is calling.
    Peer.SendCallCommand(peerChannel, true, callerAddress);
    Connections.AddConnection(IdOf(Caller), quint8(Channel), IdOf(Peer), quint8(peerChannel), kindDirectSip,
                              stateConnected);
    TConnectedItem* item = Connections.GetItem(Connections.Count() - 1);
    StartCall(item->SideACall.get(), directionOutgoing, Channel, Destination);
    StartCall(item->SideBCall.get(), directionIncoming, peerChannel, callerAddress);
}

// Raw RTP has no call set-up, so each end dials for itself and the first one waits. Say device 1
// dials device 2: an entry with side A = 1 and no side B is stored as waiting. When device 2 then
// dials device 1's port, that entry is found, side B becomes 2 and the state becomes connected,
// with no second entry added.
void TdmDemoControl::CallRtp(TCorvane& Caller, int Channel, TCorvane& Peer, const QString& Destination)
{
    const int peerChannel = MatchRtpPort(Peer, Destination);
    if (peerChannel < 0) {
        ShowError(&Caller, DestinationUnreachable, Channel);
        return;
    }
    if (!IsChannelFree(Peer, peerChannel, false)) {
        ShowError(&Peer, ChannelBusy, peerChannel);
        return;
    }
    int index = -1;
    if (Connections.IsSideAWaiting(IdOf(Peer), quint8(peerChannel), index)) {
        // The peer dialled first and waits: this call completes its connection.
        Connections.SetState(index, stateConnected);
        Connections.SetSideB(index, IdOf(Caller), quint8(Channel));
        const QString callerAddress = RtpAddressOf(Caller, Channel);
        Caller.SendCallCommand(Channel, true, Destination);
        Peer.SendCallCommand(peerChannel, true, callerAddress);
        TConnectedItem* item = Connections.GetItem(index);
        StartCall(item->SideBCall.get(), directionOutgoing, Channel, Destination);
        // The waiting end had an outgoing record from its own dialling; it is restarted here as an
        // incoming call with the current time and the caller's address.
        StartCall(item->SideACall.get(), directionIncoming, peerChannel, callerAddress);
        return;
    }
    // Only the caller is sent a command here. The peer learns nothing and is not entered as side
    // B, since it has not dialled yet.
    Caller.SendRtpDummyCall(Channel, Destination);
    Connections.AddConnection(IdOf(Caller), quint8(Channel), -1, 0, kindRtpRaw, stateWaiting);
    StartCall(Connections.GetItem(Connections.Count() - 1)->SideACall.get(), directionOutgoing, Channel, Destination);
}

// FindPeer yields the entry's index as well as the peer, and the two mean different things: an
// index of -1 is no connection at all, while a peer of -1 with a valid index is a connection with
// one end.
void TdmDemoControl::HangUp(int Device, int Channel)
{
    TCorvane* device = m_devices.DeviceById(Device);
    int index = -1;
    quint8 peerChannel = 0;
    const int peer = Connections.FindPeer(Device, quint8(Channel), index, peerChannel);
    if (device && index >= 0) {
        switch (Connections.GetItem(index)->Kind) {
        case kindRtpRaw: HangUpRtp(*device, Channel, peer, peerChannel, index); break;
        case kindDirectSip:
        case kindExternal:
        case kindUnknown: HangUpSip(*device, Channel, index, peerChannel, peer); break;
        default: break;
        }
    }
    Changed();
}

// Ends both sides for good. Each record is fetched from the table and stored with its device
// first; RemoveConnection comes last because the records belong to the entry. A peer that is
// missing from the directory is skipped.
void TdmDemoControl::HangUpSip(TCorvane& Device, int Channel, int /*Index*/, int PeerChannel, int Peer)
{
    const int id = IdOf(Device);
    Device.SendCallCommand(Channel, false, QString());
    RecordCall(&Device, Connections.CallItemOf(id, quint8(Channel)));
    if (Peer >= 0) {
        if (TCorvane* peer = m_devices.DeviceById(Peer)) {
            peer->SendCallCommand(PeerChannel, false, QString());
            RecordCall(peer, Connections.CallItemOf(Peer, quint8(PeerChannel)));
        }
    }
    Connections.RemoveConnection(id, quint8(Channel));
}

// Ends only the side that hangs up. With a peer present the entry survives as a waiting one, and
// only the leaving side's call is recorded, since the peer's goes on.
void TdmDemoControl::HangUpRtp(TCorvane& Device, int Channel, int Peer, int PeerChannel, int Index)
{
    const int id = IdOf(Device);
    Device.SendCallCommand(Channel, false, QString());
    RecordCall(&Device, Connections.CallItemOf(id, quint8(Channel)));
    if (Peer < 0) {
        Connections.RemoveConnection(id, quint8(Channel));
        return;
    }
    // The other end goes on sending and waits for a new call.
    if (TCorvane* peer = m_devices.DeviceById(Peer))
        peer->SendRtpDummyCall(PeerChannel, QString());
    Connections.SetState(Index, stateWaiting);
    TConnectedItem* item = Connections.GetItem(Index);
    // A waiting end must be on side A, because that is where CallRtp looks for it. If side A
    // leaves, side B is moved up; if side B leaves, the peer is in place already.
    if (item->SideAId == id && item->SideAChannel == quint8(Channel)) {
        Connections.PromoteSideB(Index);
        if (item->SideACall && item->SideBCall)
            item->SideACall->Direction = item->SideBCall->Direction;
    }
    // Comes after the promotion, which still needs what side B holds.
    Connections.ClearSide(Index, 1);
}

// Stamps the end time on the table's record before adding it, so the stored call carries it. The
// direction decides between the incoming and outgoing lists.
void TdmDemoControl::RecordCall(TCorvane* Device, TCallItem* CallItem)
{
    if (!Device || !CallItem)
        return;
    CallItem->Conf.EndTime = QDateTime::currentDateTime();
    TCallList& calls = Device->EditInfo().Calls;
    (CallItem->Direction == directionIncoming ? calls.Incoming : calls.Outgoing).AddRecentCall(*CallItem);
}

QString TdmDemoControl::KindText(quint8 Kind)
{
    switch (Kind) {
    case kindDirectSip: return QStringLiteral("Direct SIP");
    case kindRtpRaw: return QStringLiteral("RTP raw");
    case kindRtmp: return QStringLiteral("RTMP");
    case kindExternal: return QStringLiteral("External");
    default: return QStringLiteral("Unknown");
    }
}

// A side with id -1, or whose device is no longer in the directory, leaves its texts empty. An
// external call therefore shows no destination device.
TdmDemoControl::TConnectionRow TdmDemoControl::ConnectionRow(const TConnectedItem& Item) const
{
    TConnectionRow row;
    // The channel names of a two-channel model whatever the device's model.
    if (TCorvane* a = Item.SideAId < 0 ? nullptr : m_devices.DeviceById(Item.SideAId)) {
        row.Source = a->Description();
        row.SourceChannel = ChannelCaption(Item.SideAChannel, modelTalum);
    }
    if (TCorvane* b = Item.SideBId < 0 ? nullptr : m_devices.DeviceById(Item.SideBId)) {
        row.Destination = b->Description();
        row.DestinationChannel = ChannelCaption(Item.SideBChannel, modelTalum);
    }
    row.Kind = KindText(Item.Kind);
    row.Status = CallStateToText(Item.State);
    return row;
}

TdmDemoControl::TCallRow TdmDemoControl::CallRow(const TCallItem& Call)
{
    TCallRow row;
    // Any direction other than 0 reads as outgoing.
    row.Direction = Call.Direction == directionIncoming ? QStringLiteral("Incoming") : QStringLiteral("Outgoing");
    row.Channel = ChannelCaption(Call.Conf.Channel, modelTalum);
    row.InterfaceType = InterfaceKindToText(Call.Conf.InterfaceKind);
    row.RemoteParty = Call.Conf.RemoteParty;
    // Dated as every other window dates: the DATEFORMAT setting, then the time.
    row.Start = DateTimeToText(GetDateFormatIndicated(), Call.Conf.StartTime);
    return row;
}
