#include "device/udmServerTCPIP.h"

#include "device/uDiscoveryTicks.h"

#include "device/uInboundPanelList.h"
#include "device/uRemoteIdentity.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalConstQwp.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "protocol/uQwpRequests.h"
#include "storage/uEquipmentPlacement.h"
#include "storage/udmADOConnection.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmDataSettings.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>

#include <exception>
#include <utility>

#include <sys/ioctl.h>

Q_LOGGING_CATEGORY(lcInbound, "corvane.inbound")

namespace corvane {

bool InboundServerWanted()
{
    TdmDataSettings settings;
    const bool wanted = settings.dsIni1.ReadBool(QStringLiteral("GENERAL"), QStringLiteral("INCOMING_RMT_CONNECT"), true);
    return wanted && !settings.GetDemoVersion();
}

namespace {

constexpr int kReadChunk = 64 * 1024;

// Runs Work, logging and swallowing whatever it raises: one device's bad data
// never ends the server's handling of the others.
template <typename F>
void Guarded(const char* what, F&& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        qCWarning(lcInbound) << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcInbound) << what << "failed";
    }
}

} // namespace

} // namespace corvane

using corvane::Guarded;

// --- the list of new devices ----------------------------------------------------

TServerListModel::TServerListModel(TdmServerTCPIP* Server) : TNewDeviceListModel(Server), m_server(Server) {}

int TServerListModel::Rows() const { return int(m_server->m_rows.size()); }

bool TServerListModel::Chosen(int Row) const { return m_server->m_rows[size_t(Row)].Marked; }

QString TServerListModel::Text(int Row, int Column) const
{
    const auto& row = m_server->m_rows[size_t(Row)];
    if (Column == 1)
        return row.ProposedDescription;
    const TCorvaneAsClient* client = m_server->m_clients.FindByConnectionId(row.ConnectionId);
    if (!client)
        return QString();
    switch (Column) {
    case 2: return client->RemoteHost;
    case 3: return QString::number(client->RemotePort);
    default: return ModelToDisplayName(client->ModelType);
    }
}

QVariant TServerListModel::ToolTip(int Row) const
{
    const auto& row = m_server->m_rows[size_t(Row)];
    const TCorvaneAsClient* client = m_server->m_clients.FindByConnectionId(row.ConnectionId);
    if (!row.Takeover || !client)
        return QVariant();
    return QStringLiteral("This equipment is known at another address. Mark it and press \"Add selected\" "
                          "only if it really moved to %1.")
        .arg(client->RemoteHost);
}

void TServerListModel::Reset()
{
    beginResetModel();
    endResetModel();
}

// --- the server -----------------------------------------------------------------

TdmServerTCPIP::TdmServerTCPIP(const QString& InstallationName, TdmADOConnection* Connection,
                               corvane::InboundPanelList* Panels, quint16 Port, QObject* Parent)
    : TInboundServer(Parent), m_installationName(InstallationName), m_connection(Connection), m_panels(Panels), m_model(this)
{
    m_tickLimit = GetMaxTimeListenAutoInsert();
    Guarded("reading the last equipment id",
            [&] { m_descriptionCounter = GetLastEquipmentId(m_connection->DDBBAccess()); });

    TimerAutoInsert.setInterval(corvane::kAutoInsertTickMs);
    connect(&TimerAutoInsert, &QTimer::timeout, this, &TdmServerTCPIP::TimerAutoInsertTimer);
    m_sweep.setInterval(1000);
    connect(&m_sweep, &QTimer::timeout, this, &TdmServerTCPIP::Sweep);
    m_sweep.start();

    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &TdmServerTCPIP::OnNewConnection);
    if (!m_server->listen(QHostAddress::AnyIPv4, Port))
        qCWarning(lcInbound) << "cannot listen on port" << Port << "-" << m_server->errorString();
}

TdmServerTCPIP::~TdmServerTCPIP() { CloseAll(); }

bool TdmServerTCPIP::IsListening() const { return m_server && m_server->isListening(); }

quint16 TdmServerTCPIP::ServerPort() const { return m_server ? m_server->serverPort() : 0; }

void TdmServerTCPIP::SetAutoInsertTicks(int Value)
{
    m_tickLimit = Value;
    emit ProgressChanged(qMin(m_ticks, Value), Value);
}

void TdmServerTCPIP::SetUnboundSilenceMs(int Value)
{
    m_silenceMs = Value;
    SetSweepInterval();
}

void TdmServerTCPIP::SetIdentifyDeadlineMs(int Value)
{
    m_identifyMs = Value;
    SetSweepInterval();
}

void TdmServerTCPIP::SetListedClaimMs(int Value)
{
    m_listedMs = Value;
    SetSweepInterval();
}

void TdmServerTCPIP::SetSweepInterval()
{
    m_sweep.setInterval(qBound(20, qMin(qMin(m_silenceMs, m_identifyMs), m_listedMs) / 4, 1000));
}

TCorvaneAsClient* TdmServerTCPIP::RowClient(int Row) const
{
    if (Row < 0 || Row >= int(m_rows.size()))
        return nullptr;
    return m_clients.FindByConnectionId(m_rows[size_t(Row)].ConnectionId);
}

bool TdmServerTCPIP::IsBound(int ConnectionId) const { return BoundDevice(ConnectionId) != nullptr; }

TdmServerTCPIP::Connection* TdmServerTCPIP::Conn(int ConnectionId) const
{
    const auto it = m_connections.find(ConnectionId);
    return it == m_connections.end() ? nullptr : it->second.get();
}

TCorvane* TdmServerTCPIP::BoundDevice(int ConnectionId) const
{
    const Connection* c = Conn(ConnectionId);
    if (!c || !c->BoundDevice || c->BoundDevice->FreePending() || !c->BoundDevice->Link)
        return nullptr;
    const TdmNetWorkCorvaneBrisal* link = c->BoundDevice->Link.get();
    if (link->Daemon != this || link->DaemonConnectionId != ConnectionId)
        return nullptr;
    return c->BoundDevice.data();
}

bool TdmServerTCPIP::IsIdentified(int ConnectionId) const
{
    const TCorvaneAsClient* client = m_clients.FindByConnectionId(ConnectionId);
    return client && !client->EquipmentId.isEmpty();
}

std::vector<int> TdmServerTCPIP::Unidentified(const QString& Address) const
{
    std::vector<int> ids; // oldest first: connection ids only grow
    for (const auto& [id, c] : m_connections) {
        if (!IsIdentified(id) && (Address.isEmpty() || c->PeerAddress == Address))
            ids.push_back(id);
    }
    return ids;
}

std::vector<int> TdmServerTCPIP::UnboundClaims(const QString& Address) const
{
    std::vector<int> ids; // oldest first
    for (const auto& [id, c] : m_connections) {
        if (IsIdentified(id) && !BoundDevice(id) && (Address.isEmpty() || c->PeerAddress == Address))
            ids.push_back(id);
    }
    return ids;
}

int TdmServerTCPIP::NewestPastGrace(const std::vector<int>& Ids) const
{
    for (auto it = Ids.rbegin(); it != Ids.rend(); ++it) {
        const Connection* c = Conn(*it);
        if (c && c->Opened.elapsed() >= m_graceMs)
            return *it;
    }
    return -1;
}

int TdmServerTCPIP::OldestPastGrace(const std::vector<int>& Ids) const
{
    for (int id : Ids) {
        const Connection* c = Conn(id);
        if (c && c->Opened.elapsed() >= m_graceMs)
            return id;
    }
    return -1;
}

// A flood of connections from many addresses must not push out a device that
// takes its time to answer: the newest connection of the busiest address goes
// first, and only once it had its grace time. The new connection is the
// newest of its own address, so when that address is the busiest (or as busy
// as any), the new one is what goes. A flood from a fresh address each time
// leaves every address one: then the oldest goes, so each connection is kept
// for as long as the flood takes to fill every room, and at least its grace.
bool TdmServerTCPIP::MakeRoomForConnection(const QString& Address)
{
    for (;;) {
        const std::vector<int> ofAddress = Unidentified(Address);
        if (int(ofAddress.size()) >= corvane::kMaxUnidentifiedPerAddress) {
            const int victim = NewestPastGrace(ofAddress);
            if (victim < 0)
                return false;
            CloseNow(victim, QStringLiteral("Too many unidentified connections"));
            continue;
        }
        const std::vector<int> all = Unidentified(QString());
        if (int(all.size()) < corvane::kMaxUnidentifiedConnections)
            return true;
        QHash<QString, std::vector<int>> byAddress;
        for (int id : all)
            byAddress[Conn(id)->PeerAddress].push_back(id);
        const qsizetype mine = byAddress.value(Address).size() + 1;
        int victim = -1;
        qsizetype victimCount = mine;
        for (auto it = byAddress.cbegin(); it != byAddress.cend(); ++it) {
            if (it.value().size() <= mine || it.value().size() < victimCount)
                continue;
            const int newest = NewestPastGrace(it.value());
            if (newest < 0)
                continue;
            if (it.value().size() > victimCount || newest > victim) {
                victim = newest;
                victimCount = it.value().size();
            }
        }
        if (victim < 0 && mine == 1)
            victim = OldestPastGrace(all);
        if (victim < 0)
            return false;
        CloseNow(victim, QStringLiteral("Too many unidentified connections"));
    }
}

bool TdmServerTCPIP::IsClaimed(const QString& EquipmentId) const
{
    for (int id : UnboundClaims(QString())) {
        const TCorvaneAsClient* client = m_clients.FindByConnectionId(id);
        if (client && client->EquipmentId == EquipmentId)
            return true;
    }
    return false;
}

bool TdmServerTCPIP::FromKnownAddress(const QString& Id, const QString& Address) const
{
    const auto last = m_lastAddress.constFind(Id);
    if (last != m_lastAddress.constEnd() && *last == Address)
        return true;
    const TCorvane* device = m_panels->DeviceByMac(Id);
    return device && device->Link && device->Link->Host == Address;
}

// Claims that wait for nothing (held while the device is connected elsewhere,
// declined, or of a device without a panel) make room, oldest first; then the
// rows listed for the user, the oldest of the address that holds the most:
// rows nobody decides on must not keep a new or moved device out.
bool TdmServerTCPIP::MakeRoomForClaim(const QString& Address)
{
    const auto victimOf = [this](const std::vector<int>& ids) {
        for (int id : ids) {
            if (RowOfConnection(id) < 0)
                return id;
        }
        QHash<QString, int> perAddress;
        for (int id : ids)
            ++perAddress[Conn(id)->PeerAddress];
        int victim = -1;
        int most = 0;
        for (int id : ids) {
            const int n = perAddress.value(Conn(id)->PeerAddress);
            if (n > most) {
                most = n;
                victim = id;
            }
        }
        return victim;
    };
    for (;;) {
        std::vector<int> claims = UnboundClaims(Address);
        if (int(claims.size()) < corvane::kMaxUnboundClaimsPerAddress) {
            claims = UnboundClaims(QString());
            if (int(claims.size()) < corvane::kMaxUnboundClaims)
                return true;
        }
        const int victim = victimOf(claims);
        if (victim < 0)
            return false;
        if (Connection* c = Conn(victim))
            qCInfo(lcInbound) << "closing an older claim from" << c->PeerAddress << "to make room";
        CloseNow(victim, QStringLiteral("Too many claims"));
    }
}

void TdmServerTCPIP::CloseNow(int ConnectionId, const QString& Reason)
{
    Connection* c = Conn(ConnectionId);
    if (!c)
        return;
    if (c->Socket) {
        c->Socket->disconnect(this);
        c->Socket->abort();
        c->Socket->deleteLater();
    }
    ipwIPDaemon1Disconnected(ConnectionId, 0, Reason);
}

// --- socket events --------------------------------------------------------------

void TdmServerTCPIP::OnNewConnection()
{
    while (m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        if (!socket)
            break;
        ipwIPDaemon1Connected(socket);
    }
}

void TdmServerTCPIP::ipwIPDaemon1Connected(QTcpSocket* Socket)
{
    if (m_closing) {
        Socket->abort();
        Socket->deleteLater();
        return;
    }
    const QString address = Socket->peerAddress().toString();
    if (!MakeRoomForConnection(address)) {
        // Connections that never say who they are must not lock devices out.
        ++m_refused;
        Socket->abort();
        Socket->deleteLater();
        return;
    }
    const int id = m_nextConnectionId++;
    auto c = std::make_unique<Connection>();
    c->Socket = Socket;
    c->PeerAddress = address;
    c->Opened.start();
    c->LastHeard.start();
    c->Cutter.SetAnyVersion(true);
    // What the socket takes from the kernel ahead of its link is bounded: a
    // connection held back leaves the rest with the kernel and TCP flow control.
    Socket->setReadBufferSize(corvane::TcpClientSocket::kMaxReadPerWake);
    m_connections[id] = std::move(c);
    connect(Socket, &QTcpSocket::readyRead, this, [this, id] { OnReadyRead(id); });
    connect(Socket, &QTcpSocket::disconnected, this, [this, id] { OnSocketDisconnected(id); });
    m_clients.AddClient(id, QString(), Socket->peerAddress().toString(), Socket->peerPort(), 0,
                        QStringLiteral("Connected"));
    Guarded("asking a new connection who it is", [&] { SendListInfoQuery(id); });
}

// A bound connection is read as the link's own socket is: no faster than its
// link parses, one take at a time, with what is not taken left in the socket's
// bounded buffer and then with the kernel. An unidentified one is read whole
// (its text is bounded by the identification's limit).
void TdmServerTCPIP::OnReadyRead(int ConnectionId)
{
    QPointer<TdmServerTCPIP> self(this);
    for (;;) {
        if (!self)
            return;
        Connection* c = Conn(ConnectionId);
        if (!c || !c->Socket || c->Socket->bytesAvailable() <= 0)
            return;
        if (TCorvane* device = BoundDevice(ConnectionId)) {
            if (!device->Link->MayReadSocket()) {
                c->ReadHeld = true; // the link resumes it
                return;
            }
            c->ReadHeld = false;
            c->LastHeard.restart();
            ipwIPDaemon1DataIn(ConnectionId, c->Socket->readAll());
            return;
        }
        const QByteArray text = c->Socket->read(corvane::kReadChunk);
        if (text.isEmpty())
            return;
        c->LastHeard.restart();
        ipwIPDaemon1DataIn(ConnectionId, text);
    }
}

void TdmServerTCPIP::ResumeReading(int ConnectionId)
{
    Connection* c = Conn(ConnectionId);
    if (!c || !std::exchange(c->ReadHeld, false))
        return;
    // From the loop: the link asks from inside its own receive.
    QMetaObject::invokeMethod(this, [this, ConnectionId] { OnReadyRead(ConnectionId); }, Qt::QueuedConnection);
}

bool TdmServerTCPIP::HasUnreadInput(int ConnectionId) const
{
    const Connection* c = Conn(ConnectionId);
    if (!c || !c->Socket)
        return false;
    if (c->Socket->bytesAvailable() > 0)
        return true;
    int waiting = 0;
    const qintptr fd = c->Socket->socketDescriptor();
    return fd >= 0 && ::ioctl(int(fd), FIONREAD, &waiting) == 0 && waiting > 0;
}

void TdmServerTCPIP::ipwIPDaemon1DataIn(int ConnectionId, const QByteArray& Text)
{
    if (!m_panels || !m_panels->IsActive())
        return;
    Guarded("handling received data", [&] {
        if (TCorvane* device = BoundDevice(ConnectionId))
            device->Link->IPPortCorvaneBrisalDataIn(Text);
        else
            HandleUnboundData(ConnectionId, Text);
    });
}

void TdmServerTCPIP::OnSocketDisconnected(int ConnectionId)
{
    Connection* c = Conn(ConnectionId);
    if (!c)
        return;
    int code = 0;
    QString text = QStringLiteral("Disconnected");
    if (c->Socket) {
        if (c->Socket->error() != QAbstractSocket::UnknownSocketError
            && c->Socket->error() != QAbstractSocket::RemoteHostClosedError) {
            code = int(c->Socket->error()) + 1;
            text = c->Socket->errorString();
        }
        c->Socket->disconnect(this);
        c->Socket->deleteLater();
    }
    ipwIPDaemon1Disconnected(ConnectionId, code, text);
}

void TdmServerTCPIP::ipwIPDaemon1Disconnected(int ConnectionId, int StatusCode, const QString& Description)
{
    QString id;
    Guarded("unbinding a closed connection", [&] { id = Unbind(ConnectionId, StatusCode, Description); });
    RemoveListItem(ConnectionId);
    m_clients.RemoveByConnectionId(ConnectionId);
    m_connections.erase(ConnectionId);
    if (!id.isEmpty() && !m_closing)
        Guarded("binding a held claim", [&] { RetryHeldClaims(id); });
}

// --- the link's side ------------------------------------------------------------

void TdmServerTCPIP::SetConnectionConnected(int ConnectionId, bool Value)
{
    // A connection that a device opened cannot be opened again from here.
    if (!Value)
        CloseConnection(ConnectionId);
}

void TdmServerTCPIP::CloseConnection(int ConnectionId)
{
    Connection* c = Conn(ConnectionId);
    if (c && c->Socket)
        c->Socket->disconnectFromHost();
}

void TdmServerTCPIP::SendToConnection(int ConnectionId, const QByteArray& Frame)
{
    Connection* c = Conn(ConnectionId);
    if (c && c->Socket && c->Socket->state() == QAbstractSocket::ConnectedState)
        c->Socket->write(Frame);
}

// --- identification -------------------------------------------------------------

void TdmServerTCPIP::SendListInfoQuery(int ConnectionId)
{
    Connection* c = Conn(ConnectionId);
    if (!c || !c->Socket)
        return;
    const QString body = corvane::ListInfoQueryText(queryIdListInfoServer);
    c->Socket->write(BuildRemoteControlCommand(c->Socket->localAddress().toString(), body));
}

// The answer of a connection that is not bound: accumulated until whole QWP
// messages can be cut from it, so an answer split over several receptions is
// still recognised; bounded, so a connection that never answers properly
// cannot make it grow.
void TdmServerTCPIP::HandleUnboundData(int ConnectionId, const QByteArray& Text)
{
    Connection* c = Conn(ConnectionId);
    if (!c)
        return;
    c->Pending += Text;
    if (c->Pending.size() > corvane::kMaxIdentificationBytes) {
        qCWarning(lcInbound) << "closing a connection that sent no recognisable answer";
        c->Pending.clear();
        c->Cutter.Reset();
        CloseConnection(ConnectionId);
        return;
    }
    QPointer<TdmServerTCPIP> self(this);
    for (;;) {
        c = Conn(ConnectionId);
        if (!self || !c || BoundDevice(ConnectionId))
            return;
        TCorvaneMessage message;
        const auto result = c->Cutter.Cut(c->Pending, message);
        if (result == corvane::QwpMessageCutter::Result::Complete) {
            Identify(ConnectionId, message);
            continue;
        }
        if (result == corvane::QwpMessageCutter::Result::Broken) {
            qCWarning(lcInbound) << "closing a connection that sent no recognisable answer";
            c->Pending.clear();
            c->Cutter.Reset();
            CloseConnection(ConnectionId);
        }
        return;
    }
}

void TdmServerTCPIP::Identify(int ConnectionId, const TCorvaneMessage& Message)
{
    const QString id = corvane::EquipmentIdFromText(Message.Body);
    if (!corvane::IsAcceptedEquipmentId(id))
        return;
    TCorvaneAsClient* client = m_clients.FindByConnectionId(ConnectionId);
    if (!client)
        return;
    // A connection keeps the identity it declared first.
    if (!client->EquipmentId.isEmpty() && client->EquipmentId != id)
        return;
    // Claims are counted only after the address: the device itself, coming
    // back from where it is known, is never refused by claims of others.
    if (client->EquipmentId.isEmpty() && !FromKnownAddress(id, client->RemoteHost)
        && !MakeRoomForClaim(client->RemoteHost)) {
        qCWarning(lcInbound) << "closing a claim of" << id << "from" << client->RemoteHost
                             << "- too many claims wait already";
        CloseConnection(ConnectionId);
        return;
    }
    client->EquipmentId = id;
    client->ModelType = corvane::ModelFromText(Message.Body);
    Claim(*client);
}

bool TdmServerTCPIP::IsListedAsNew(const QString& Id) const
{
    for (const ListedRow& row : m_rows) {
        const TCorvaneAsClient* client = m_clients.FindByConnectionId(row.ConnectionId);
        if (!row.Takeover && client && client->EquipmentId == Id)
            return true;
    }
    return false;
}

bool TdmServerTCPIP::IsListedAsTakeover(const QString& Id) const
{
    for (const ListedRow& row : m_rows) {
        const TCorvaneAsClient* client = m_clients.FindByConnectionId(row.ConnectionId);
        if (row.Takeover && !row.Done && client && client->EquipmentId == Id)
            return true;
    }
    return false;
}

int TdmServerTCPIP::RowOfConnection(int ConnectionId) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].ConnectionId == ConnectionId)
            return int(i);
    }
    return -1;
}

// A device claims its panel by the id it declares, which anyone on the network
// can send, so the address decides. A claim from the address the device was
// last reached at (the address the program dials, or the one it last connected
// from) is bound at once, also over its current connection (a device that
// restarted). A claim from any other address is held while the device is
// connected, and otherwise listed for the user unmarked and without countdown:
// it is never bound, listed or counted down by itself.
void TdmServerTCPIP::Claim(TCorvaneAsClient& Client)
{
    const QString id = Client.EquipmentId;
    const int connectionId = Client.ConnectionId;
    Connection* c = Conn(connectionId);
    if (!c || c->Declined || RowOfConnection(connectionId) >= 0)
        return; // decided already for this connection
    if (!m_connection->IsDeviceIdFree(id)) {
        TCorvane* device = m_panels->DeviceByMac(id);
        if (!device || !device->Link)
            return; // a row without a panel gets no binding
        const TdmNetWorkCorvaneBrisal* link = device->Link.get();
        if (link->Host == Client.RemoteHost) {
            BindDevicePanel(device, id, connectionId);
            return;
        }
        if (link->Connected) {
            if (!c->Held)
                qCInfo(lcInbound) << "holding a claim of" << id << "from" << Client.RemoteHost
                                  << "while the device is connected from" << link->Host;
            c->Held = true;
            return;
        }
        ListClaim(Client, true, device);
        return;
    }
    if (IsListedAsNew(id))
        return; // listed already: not twice, and not bound before its insertion
    if (m_declined.contains(id)) {
        c->Declined = true;
        return;
    }
    // An id seen here before, now from elsewhere: not a new device for the countdown.
    const auto last = m_lastAddress.constFind(id);
    ListClaim(Client, last != m_lastAddress.constEnd() && *last != Client.RemoteHost, nullptr);
}

void TdmServerTCPIP::ListClaim(TCorvaneAsClient& Client, bool Takeover, TCorvane* Device)
{
    Connection* c = Conn(Client.ConnectionId);
    if (!c)
        return;
    c->Held = false;
    if (Takeover && m_declined.contains(Client.EquipmentId + QLatin1Char('@') + Client.RemoteHost)) {
        c->Declined = true;
        return;
    }
    // One move of a device is shown at a time; other claims of its id wait
    // held (and make room for new claims) until that row is decided or gone.
    if (Takeover && IsListedAsTakeover(Client.EquipmentId)) {
        c->Held = true;
        return;
    }
    QString description;
    if (Device && Device->Database)
        Guarded("reading a description", [&] { description = Device->Database->GetDeviceDescription(); });
    if (description.isEmpty())
        Guarded("reading a MAC name", [&] { description = m_connection->GetMacName(Client.EquipmentId); });
    if (description.isEmpty())
        description = m_installationName + QLatin1Char(' ') + NextCounterText(m_descriptionCounter);
    AddListItem(Client, Takeover, description);
    emit ShowRequested();
    if (Takeover)
        return;
    m_ticks = 0;
    emit ProgressChanged(0, m_tickLimit);
    TimerAutoInsert.start();
}

void TdmServerTCPIP::RetryHeldClaims(const QString& Id)
{
    std::vector<int> held;
    for (const auto& [connectionId, c] : m_connections) {
        const TCorvaneAsClient* client = m_clients.FindByConnectionId(connectionId);
        if (c->Held && client && (Id.isEmpty() || client->EquipmentId == Id))
            held.push_back(connectionId);
    }
    for (int connectionId : held) {
        TCorvaneAsClient* client = m_clients.FindByConnectionId(connectionId);
        if (client && Conn(connectionId) && !BoundDevice(connectionId))
            Claim(*client);
    }
}

void TdmServerTCPIP::HoldTakeoverRows(const QString& Id)
{
    std::vector<int> connections;
    for (const ListedRow& row : m_rows) {
        const TCorvaneAsClient* client = m_clients.FindByConnectionId(row.ConnectionId);
        if (row.Takeover && !row.Done && client && client->EquipmentId == Id)
            connections.push_back(row.ConnectionId);
    }
    for (int connectionId : connections) {
        RemoveListItem(connectionId);
        if (Connection* c = Conn(connectionId))
            c->Held = true;
    }
}

void TdmServerTCPIP::AddListItem(TCorvaneAsClient& Client, bool Takeover, const QString& Description)
{
    Client.Description = Description;
    if (Connection* c = Conn(Client.ConnectionId))
        c->Listed.start();
    const int row = int(m_rows.size());
    m_model.beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back(ListedRow{Client.ConnectionId, Description, !Takeover, Takeover, false});
    m_model.endInsertRows();
}

void TdmServerTCPIP::RemoveListItem(int ConnectionId)
{
    const int i = RowOfConnection(ConnectionId);
    if (i < 0)
        return;
    m_model.beginRemoveRows(QModelIndex(), i, i);
    m_rows.erase(m_rows.begin() + i);
    m_model.endRemoveRows();
}

void TdmServerTCPIP::UpdateDeviceAddress(TCorvane* Device, const QString& IP, int Port)
{
    Device->Database->SetAddress(IP, Port);
    Device->Link->Host = IP;
    Device->Link->Port = Port;
}

void TdmServerTCPIP::BindDevicePanel(TCorvane* Device, const QString& Id, int ConnectionId)
{
    QPointer<TCorvane> device(Device);
    TdmNetWorkCorvaneBrisal* link = Device->Link.get();
    // The device's earlier connection to this server goes first; its close can
    // then no longer touch the new binding.
    const int earlier = link->Daemon == this ? link->DaemonConnectionId : -1;
    if (earlier != -1 && earlier != ConnectionId) {
        Unbind(earlier, 0, QStringLiteral("Replaced by a new connection"));
        CloseConnection(earlier);
    }
    if (!device || device->FreePending() || !Conn(ConnectionId))
        return;
    link = device->Link.get();
    if (link->IPPortCorvaneBrisal && link->IPPortCorvaneBrisal->state() != QAbstractSocket::UnconnectedState)
        link->IPPortCorvaneBrisal->abort(); // its own client: its disconnect handling runs now
    if (!device || device->FreePending() || !Conn(ConnectionId))
        return;
    m_connection->SetTCPIPClient(Id, false);

    Connection* c = Conn(ConnectionId);
    const TCorvaneAsClient* client = m_clients.FindByConnectionId(ConnectionId);
    if (!c || !client)
        return;
    link->Daemon = this;
    link->DaemonConnectionId = ConnectionId;
    link->SetConnected(true);
    c->BoundDevice = device;
    c->Held = false;
    c->Pending.clear();
    c->Cutter.Reset();
    const QString description = client->Description;
    m_lastAddress.insert(Id, client->RemoteHost);
    UpdateDeviceAddress(device, client->RemoteHost, client->RemotePort);
    HoldTakeoverRows(Id);
    // The connect handling of the device object: its "system" query goes out on this connection.
    link->IPPortCorvaneBrisalConnected(0, description);
}

QString TdmServerTCPIP::Unbind(int ConnectionId, int StatusCode, const QString& Description)
{
    const TCorvaneAsClient* client = m_clients.FindByConnectionId(ConnectionId);
    const QString id = client ? client->EquipmentId : QString();
    TCorvane* device = BoundDevice(ConnectionId);
    if (Connection* c = Conn(ConnectionId))
        c->BoundDevice = nullptr;
    if (!device)
        return QString();
    TdmNetWorkCorvaneBrisal* link = device->Link.get();
    link->SetConnected(false);
    link->Daemon = nullptr;
    link->DaemonConnectionId = -1;
    link->ClearReceiveState();
    if (link->OnDisconnected)
        link->OnDisconnected(StatusCode, Description);
    return id;
}

// --- list and buttons -----------------------------------------------------------

void TdmServerTCPIP::ToggleRow(int Row)
{
    if (Row < 0 || Row >= int(m_rows.size()))
        return;
    m_rows[size_t(Row)].Marked = !m_rows[size_t(Row)].Marked;
    emit m_model.dataChanged(m_model.index(Row, 0), m_model.index(Row, 0), {Qt::CheckStateRole});
}

void TdmServerTCPIP::BIncludeClick() { InsertMarked(true); }

QString TdmServerTCPIP::DeclineKey(const ListedRow& Row) const
{
    const TCorvaneAsClient* client = m_clients.FindByConnectionId(Row.ConnectionId);
    if (!client)
        return QString();
    return Row.Takeover ? client->EquipmentId + QLatin1Char('@') + client->RemoteHost : client->EquipmentId;
}

// The user said no: the row stays, unmarked, and the identity is not listed
// again this session, whether its connection stays or comes back.
void TdmServerTCPIP::Decline(const ListedRow& Row)
{
    const QString key = DeclineKey(Row);
    if (!key.isEmpty())
        m_declined.insert(key);
}

void TdmServerTCPIP::InsertMarked(bool ByUser)
{
    TimerAutoInsert.stop();
    // Bindings below may close other connections, which removes their rows:
    // walk the connections, not the row positions.
    std::vector<int> marked;
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        if (it->Done)
            continue;
        if (it->Marked) {
            // A takeover is the user's own decision, never the countdown's,
            // and the countdown inserts nothing the user declined.
            if (ByUser || (!it->Takeover && !m_declined.contains(DeclineKey(*it))))
                marked.push_back(it->ConnectionId);
        } else if (ByUser || !it->Takeover) {
            Decline(*it);
        }
    }
    int added = 0;
    QPointer<TdmServerTCPIP> self(this);
    for (int connectionId : marked) {
        const int rowIndex = RowOfConnection(connectionId);
        const TCorvaneAsClient* client = m_clients.FindByConnectionId(connectionId);
        if (rowIndex < 0 || !client || !Conn(connectionId))
            continue;
        const ListedRow row = m_rows[size_t(rowIndex)];
        const QString id = client->EquipmentId;
        const QString host = client->RemoteHost;
        const int port = client->RemotePort;
        const TCorvaneModel model = client->ModelType;
        m_declined.remove(DeclineKey(row));
        const auto markDone = [&] {
            const int i = RowOfConnection(connectionId);
            if (i < 0)
                return;
            m_rows[size_t(i)].Marked = false;
            m_rows[size_t(i)].Done = true;
            emit m_model.dataChanged(m_model.index(i, 0), m_model.index(i, 0), {Qt::CheckStateRole});
        };
        Guarded("inserting a device that connected in", [&] {
            if (!m_connection->IsDeviceIdFree(id)) {
                // Confirmed by the user: the known device moves to this connection.
                if (!row.Takeover)
                    return;
                TCorvane* device = m_panels->DeviceByMac(id);
                if (!device || !device->Link)
                    return;
                markDone();
                BindDevicePanel(device, id, connectionId);
                return;
            }
            const int newId = m_connection->AddEquipment(id, host, model, row.ProposedDescription, false, port);
            TCorvane* device = m_panels->AddAndShowPanel(newId, host, model, port, row.ProposedDescription);
            if (!device)
                return;
            markDone();
            ++added;
            BindDevicePanel(device, id, connectionId);
        });
        if (!self)
            return;
    }
    if (added > 0 && OnEquipmentAdded)
        OnEquipmentAdded(this);
    if (self)
        emit HideRequested();
}

// The user said no to every row still waiting: declined, and their
// connections closed, so rows left undecided keep no room taken.
void TdmServerTCPIP::BCancelClick()
{
    TimerAutoInsert.stop();
    std::vector<int> declined;
    for (const ListedRow& row : m_rows) {
        if (!row.Done) {
            Decline(row);
            declined.push_back(row.ConnectionId);
        }
    }
    for (int connectionId : declined)
        CloseNow(connectionId, QStringLiteral("Declined"));
    emit HideRequested();
}

void TdmServerTCPIP::TimerAutoInsertTimer()
{
    ++m_ticks;
    if (m_ticks < m_tickLimit) {
        emit ProgressChanged(m_ticks, m_tickLimit);
        return;
    }
    QPointer<TdmServerTCPIP> self(this);
    InsertMarked(false);
    if (!self)
        return;
    TimerAutoInsert.stop();
    emit ProgressChanged(0, m_tickLimit);
}

// Lists held claims whose device has gone meanwhile (an own client's drop is
// seen only by the link) and holds listed takeover claims again while their
// device is connected; closes connections that did not say who they are in
// time, identified ones that stay silent, and listed ones left undecided too
// long. Declined connections stay: they carry the user's decision, and give
// way to any new claim. A new device's row stays while the countdown runs.
void TdmServerTCPIP::Sweep()
{
    if (m_refused != m_refusedLogged) {
        qCInfo(lcInbound) << m_refused - m_refusedLogged << "new connections closed at once: no room";
        m_refusedLogged = m_refused;
    }
    Guarded("listing held claims", [&] { RetryHeldClaims(QString()); });
    Guarded("holding takeover claims", [&] {
        QSet<QString> connected;
        for (const ListedRow& row : m_rows) {
            const TCorvaneAsClient* client = m_clients.FindByConnectionId(row.ConnectionId);
            if (!row.Takeover || row.Done || !client)
                continue;
            const TCorvane* device = m_panels->DeviceByMac(client->EquipmentId);
            if (device && device->Link && device->Link->Connected)
                connected.insert(client->EquipmentId);
        }
        for (const QString& id : connected)
            HoldTakeoverRows(id);
    });
    std::vector<int> late;
    std::vector<int> silent;
    std::vector<int> undecided;
    for (const auto& [connectionId, c] : m_connections) {
        if (BoundDevice(connectionId))
            continue;
        if (!IsIdentified(connectionId)) {
            if (c->Opened.elapsed() >= m_identifyMs)
                late.push_back(connectionId);
            continue;
        }
        if (c->Declined)
            continue;
        const int row = RowOfConnection(connectionId);
        if (row >= 0) {
            const ListedRow& r = m_rows[size_t(row)];
            if (r.Done)
                continue;
            if (c->Listed.elapsed() >= m_listedMs) {
                undecided.push_back(connectionId);
                continue;
            }
            if (!r.Takeover && TimerAutoInsert.isActive())
                continue; // the countdown decides on it
        }
        if (c->LastHeard.elapsed() >= m_silenceMs)
            silent.push_back(connectionId);
    }
    for (int connectionId : undecided) {
        if (Connection* c = Conn(connectionId))
            qCInfo(lcInbound) << "closing a listed connection from" << c->PeerAddress << "left undecided";
        CloseNow(connectionId, QStringLiteral("Undecided"));
    }
    for (int connectionId : late) {
        if (Connection* c = Conn(connectionId))
            qCInfo(lcInbound) << "closing a connection from" << c->PeerAddress << "that did not say who it is";
        CloseNow(connectionId, QStringLiteral("No identification"));
    }
    for (int connectionId : silent) {
        if (Connection* c = Conn(connectionId))
            qCInfo(lcInbound) << "closing a silent unbound connection from" << c->PeerAddress;
        CloseNow(connectionId, QStringLiteral("Silent"));
    }
}

void TdmServerTCPIP::CloseAll()
{
    m_closing = true;
    TimerAutoInsert.stop();
    m_sweep.stop();
    if (m_server) {
        m_server->close();
        m_server->disconnect(this);
    }
    std::vector<int> ids;
    for (const auto& [connectionId, c] : m_connections)
        ids.push_back(connectionId);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        Connection* c = Conn(*it);
        if (!c)
            continue;
        if (c->Socket)
            c->Socket->disconnect(this);
        Guarded("unbinding at close", [&] { Unbind(*it, 0, QStringLiteral("Server closed")); });
        if (Connection* again = Conn(*it); again && again->Socket)
            again->Socket->abort();
    }
    m_connections.clear();
    m_clients.Clear();
    m_rows.clear();
}
