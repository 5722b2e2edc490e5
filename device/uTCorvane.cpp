/*
 * Manages the life of a device object and gives windows guarded access to its link, its database
 * row and its model. Construction has two steps: the constructor makes only the model, and
 * CreateDeviceParts adds the row module and the link. Most accessors therefore test for a missing
 * part and answer a default. Events are raised inside a DispatchScope, whose counter tells Free
 * whether a handler is still running. Teardown silences the callbacks first and then drops the
 * link before the data. Two helpers at the end check a file name part and an address.
 */
#include "device/uTCorvane.h"

#include "device/uPing.h"
#include "device/uTCorvaneFire.h"
#include "device/uTcpClientSocket.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "storage/udmADOConnection.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QHostAddress>
#include <QMetaMethod>
#include <QPointer>
#include <QSqlDatabase>


// The arguments are not used at this stage; CreateDeviceParts takes the same ones. There is no Qt
// parent, so no parent can delete the object past Free.
TCorvane::TCorvane(TdmADOConnection* /*Connection*/, int /*IdCorvaneDDBB*/, int /*Port*/, const QString& /*Host*/)
    : QObject(nullptr)
{
    FullQueryOnConnect = true;
    ConnectionState = csCreated;
    LogFileName.clear();
    RemotePasswordOk = true;
    // Made here already, because Info() and EditInfo() dereference it without a test.
    Information = std::make_unique<TCorvaneInformation>();
}

// The order matters: the link is given the id held by the row module, not the parameter, so
// Database must exist first, and the link's events can be bound only once Link exists.
void TCorvane::CreateDeviceParts(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host)
{
    Installation = Connection;
    // Without an installation the row module gets a default QSqlDatabase, which is an invalid
    // connection.
    Database = std::make_unique<TdmDDBBCorvaneBrisal>(Port, Host, IdCorvaneDDBB,
                                                      Connection ? Connection->DDBBAccess() : QSqlDatabase());
    Database->OnDeviceDescriptionChanged = [this](auto&&...) { DoNameChanged(); };
    ModelType = Database->GetEquipmentType();
    Link = std::make_unique<TdmNetWorkCorvaneBrisal>(nullptr, Connection, Database->IdCorvaneDDBB, Port, Host);
    BindLinkEvents();
}

TCorvane::~TCorvane()
{
    if (Link) {
        // Nothing the link does from here on may reach this half-destroyed
        // object; the link stops its own timers and socket when it goes.
        Link->OnConnected = nullptr;
        Link->OnDisconnected = nullptr;
        Link->OnReplyMessage = nullptr;
        Link->OnScreen = nullptr;
        Link->OnNotification = nullptr;
        Link->OnActivity = nullptr;
        Link->OnWatchdog = nullptr;
        Link->OnRawData = nullptr;
        Link->OnNoMoreConnections = nullptr;
    }
    if (Database)
        Database->OnDeviceDescriptionChanged = nullptr;
    // The link goes while the model and the rows still exist; both must outlive it.
    Link.reset();
    Information.reset();
    Database.reset();
}

void TCorvane::Free()
{
    // A depth above zero means a handler raised by this object is still on the stack. Deleting now
    // would pull the object away from under it and from under its DispatchScope, which still has
    // to lower the counter on the way out.
    if (m_dispatchDepth > 0) {
        // A second Free before the deferred deletion has nothing left to do.
        if (m_freePending)
            return;
        m_freePending = true;
        ClearAllEvents();
        if (Link)
            Link->EnableWatchdog(false);
        deleteLater();
        return;
    }
    // Plain delete, so the object must have been created with new.
    delete this;
}

bool TCorvane::IsConnected() const
{
    return LinkConnected();
}

int TCorvane::DeviceId() const
{
    return Database ? Database->IdCorvaneDDBB : -1;
}

QString TCorvane::Host() const
{
    return Link ? Link->Host : QString();
}

int TCorvane::Port() const
{
    return Link ? Link->Port : 0;
}

bool TCorvane::EthernetModuleDescribed(int Index) const
{
    const TEthernetITem* m = Information->DeviceLists.Ethernets.GetItem(Index);
    // One non-empty text is enough; an item that is not there counts as not described.
    return m && (!m->Status.isEmpty() || !m->Info.ip.isEmpty() || !m->Config.ip.isEmpty());
}

QString TCorvane::Description() const
{
    if (!Database)
        return QString();
    try {
        return Database->GetDeviceDescription();
    } catch (const std::exception& e) {
        qWarning("Device object: reading the description failed: %s", e.what());
        return Database->DeviceDescription;
    }
}

QString TCorvane::DeviceMac() const
{
    return Database ? Database->IdCorvaneDevice : QString();
}

QString TCorvane::EquipmentTypeText() const
{
    return Database ? Database->GetEquipmentTypeText() : QString();
}

bool TCorvane::IsTCPIPClient() const
{
    // Without a row the device counts as one the computer calls.
    return Database ? Database->IsTCPIPClient() : true;
}

bool TCorvane::NoMoreConnectionsAnswered() const
{
    return Link && Link->NoMoreConnections;
}

bool TCorvane::Banned() const
{
    return Link && Link->Banned;
}

int TCorvane::SentCount() const
{
    return Link ? Link->SentCount : 0;
}

int TCorvane::ReceivedCount() const
{
    return Link ? Link->ReceivedCount : 0;
}

void TCorvane::Reconnect()
{
    // Between a deferred Free and the actual deletion the link must not be opened again.
    if (Link && !m_freePending)
        Link->Connect();
}

void TCorvane::Disconnect()
{
    if (Link)
        Link->Disconnect();
}

void TCorvane::SetBanned(bool On)
{
    if (Link)
        Link->Banned = On;
}

void TCorvane::StopReconnecting()
{
    if (Link)
        Link->TimerReconect.stop();
}

void TCorvane::SetFullQueryOnConnect(bool On)
{
    FullQueryOnConnect = On;
}

void TCorvane::StopLink()
{
    if (!Link)
        return;
    if (corvane::TcpClientSocket* client = Link->IPPortCorvaneBrisal) {
        // Every readyRead receiver is cut off before the abort, so data still waiting in the
        // socket is not handled any more. The timers are stopped after it, so that one started by
        // the abort would be stopped too.
        QObject::disconnect(client, &corvane::TcpClientSocket::readyRead, nullptr, nullptr);
        client->abort();
    }
    Link->EnableWatchdog(false);
    Link->TimerReconect.stop();
}

// Reading clears the mark, so this suits a single poller: a second caller asking right afterwards
// gets false.
bool TCorvane::TakeActivity()
{
    if (!Link || !Link->Activity)
        return false;
    Link->Activity = false;
    return true;
}

void TCorvane::MarkDown()
{
    if (Link)
        Link->SetConnected(false);
}

void TCorvane::SetRawDataTap(bool On)
{
    if (Link)
        Link->RawDataTap = On;
}

void TCorvane::RequestScreenGrab()
{
    if (Link)
        Link->Send(qskGrabScreen, QString());
}

std::vector<TSipAccountRow> TCorvane::SipAccounts() const
{
    if (!Database || !Database->Profiles)
        return {};
    return Database->Profiles->ReadSipAccounts();
}

void TCorvane::AnnounceChannelLineStatus(int Channel)
{
    if (Channel != 0 && Channel != 1)
        return;
    QString text;
    GetChannelLineStateText(Channel, text);
    // The scope must surround Raise: if the panel's handler calls Free, the object has to survive
    // until the signal step and the return from here.
    DispatchScope scope(*this);
    Raise(OnChannelLineStatus, &TCorvane::channelLineStatus, Channel, text);
}

void TCorvane::SimulateReceivedAudio(int Channel, bool On)
{
    // Checked before the lookup, because GetItem hands out a reference here and leaves no null to
    // test.
    if (Channel != 0 && Channel != 1)
        return;
    TChannelItem& channel = Information->DeviceLists.Channels.GetItem(Channel);
    // The model is changed before the event, so a handler that reads the channel sees the new
    // state.
    channel.Info.RxAudio = On;
    DispatchScope scope(*this);
    TChannelItem* item = &channel;
    Raise(OnChannelAudioPresence, &TCorvane::channelAudioPresence, item, true, true);
}

void TCorvane::StoreRemotePass(qint32 Code)
{
    Database->SetRemotePass(Code);
}

bool TCorvane::LineStatusWanted() const
{
    // Asks both places an event is delivered to, the panel's hook and the signal's subscribers;
    // one of them is enough.
    return OnChannelLineStatus || isSignalConnected(QMetaMethod::fromSignal(&TCorvane::channelLineStatus));
}

// Empties the hooks only; connections to the Qt signals stay. A hook newly added to TCorvaneHooks
// needs a line here, or in ClearAllEvents if it is to survive this call.
void TCorvane::ClearEvents()
{
    OnConnected = nullptr;
    OnDisconnected = nullptr;
    OnActivity = nullptr;
    OnWatchdogExpired = nullptr;
    OnNameChanged = nullptr;
    OnNoMoreConnections = nullptr;
    OnUpdateRejected = nullptr;
    OnScreenImage = nullptr;
    OnSystemReceived = nullptr;
    OnContactsAdded = nullptr;
    OnContactsDeleted = nullptr;
    OnContactsChanged = nullptr;
    OnProfilesAdded = nullptr;
    OnProfilesDeleted = nullptr;
    OnProfilesChanged = nullptr;
    OnProviderChanged = nullptr;
    OnContactListReceived = nullptr;
    OnProviderListReceived = nullptr;
    OnLineConfiguration = nullptr;
    OnChannelAudioPresence = nullptr;
    OnChannelOnAir = nullptr;
    OnChannelConfiguration = nullptr;
    OnChannelConnectionFormat = nullptr;
    OnChannelLineStatus = nullptr;
    OnChannelStatus = nullptr;
    OnAnalogAudioChanged = nullptr;
    OnAudioRoutingChanged = nullptr;
    OnDeviceItemsChanged = nullptr;
    OnNetworkConfigChanged = nullptr;
    OnRtcReceived = nullptr;
    OnEthernetReceived = nullptr;
    OnAddressChanged = nullptr;
    OnSipParamsChanged = nullptr;
    OnCallListChanged = nullptr;
    OnHelpRequest = nullptr;
    OnSocketInfo = nullptr;
    OnVumeterSendingConfig = nullptr;
    OnRawDataIn = nullptr;
}

void TCorvane::ClearAllEvents()
{
    ClearEvents();
    OnListInfoReceived = nullptr;
    OnSyncChanged = nullptr;
}

void TCorvane::DoNameChanged()
{
    DispatchScope scope(*this);
    Raise(OnNameChanged, &TCorvane::nameChanged, this);
}

int TCorvane::PingDevice()
{
    // Runs the echo on the calling thread, which may wait for the whole time-out; PingAsync is the
    // way that does not block. A device without a link answers 1, the same as one that stays
    // silent.
    return Link ? PingHost(Link->Host) : 1;
}

void TCorvane::NotifySipParamsChanged()
{
    DispatchScope scope(*this);
    Raise(OnSipParamsChanged, &TCorvane::sipParamsChanged, this);
}

bool TCorvane::CanApplyProfileToIncoming(int Channel) const
{
    if (Channel != 0 && Channel != 1)
        return false;
    TChannelItem& channel = Information->DeviceLists.Channels.GetItem(Channel);
    if (!channel.Config.HasApplyAudioProfileIncoming)
        return false;
    QString line;
    // The line name is the outer choice, main or backup the inner one: a channel with dev_aoip_1_2
    // as main and dev_aoip_1_1 as backup is judged by dev_aoip_1_1. A channel using neither line
    // is refused below.
    for (const QString& name : {QStringLiteral("dev_aoip_1_1"), QStringLiteral("dev_aoip_1_2")}) {
        if (channel.Config.interface == name || channel.Config.backup_interface == name) {
            line = name;
            break;
        }
    }
    if (line.isEmpty())
        return false;
    const TAoipMode mode = Information->DeviceLists.Interfaces.AoipLineByName(line).Config.mode;
    return mode == 1 || mode == 2;
}

corvane::VumeterDevice TCorvane::VumeterAccess()
{
    // The functions capture this guarded pointer instead of the object, so they may outlive the
    // device: it turns null when the device is destroyed. Call them on the device's thread, since
    // nothing holds the object between the test and its use.
    const QPointer<TCorvane> self(this);
    corvane::VumeterDevice access;
    access.Host = [self] { return self && self->Link ? self->Link->Host : QString(); };
    access.ChannelCallState = [self](int Channel) -> int { return self ? self->GetChannelCallState(Channel) : 0; };
    // The two setters change only the model; nothing reaches the device until SendSendingConfig
    // sends the whole block, so set both values first.
    access.SetSendingEnabled = [self](bool Enabled) {
        if (self)
            self->Information->ConfigList.VumeterSending.Conf.Enabled = Enabled;
    };
    access.SetSendingPort = [self](int Port) {
        if (self)
            self->Information->ConfigList.VumeterSending.Conf.Port = Port;
    };
    access.SendSendingConfig = [self] {
        if (self)
            self->SendVumeterSending(self->Information->ConfigList.VumeterSending);
    };
    // Read from the row each time: the description may have been changed there since this object was made.
    access.Description = [self]() -> QString {
        if (!self || !self->Database)
            return QString();
        // Whatever is thrown ends here, not only std::exception, and the text kept in the row
        // module is used, so a failing database does not throw into the vu-meters.
        try {
            return self->Database->GetDeviceDescription();
        } catch (...) {
            return self->Database->DeviceDescription;
        }
    };
    return access;
}

namespace corvane {

QString LogFileNamePart(const QString& description)
{
    constexpr int kMaxLength = 100;
    QString part;
    part.reserve(description.size());
    // Dropping separators can bring dots to the front, so the ends are trimmed only afterwards:
    // "../Studio: A " becomes "..Studio A ", then "Studio A " and finally "Studio A".
    for (const QChar c : description) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            continue;
        part += c;
    }
    while (part.startsWith(QLatin1Char('.')) || part.startsWith(QLatin1Char(' ')))
        part.remove(0, 1);
    if (part.size() > kMaxLength)
        part.truncate(kMaxLength);
    // Comes after the cut, because cutting at 100 characters can itself leave a space at the end.
    while (part.endsWith(QLatin1Char(' ')))
        part.chop(1);
    return part;
}

bool IsUsableDeviceAddress(const QString& address)
{
    // The text form is tested first, since QHostAddress also parses IPv6 addresses.
    if (!IsValidIPv4(address))
        return false;
    const QHostAddress host(address);
    if (host.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    const quint32 value = host.toIPv4Address();
    if (value == 0 || value == 0xFFFFFFFFu)
        return false;
    return !host.isMulticast();
}

} // namespace corvane
