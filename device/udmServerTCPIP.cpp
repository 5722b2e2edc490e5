#include "device/udmServerTCPIP.h"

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

Q_LOGGING_CATEGORY(lcInbound, "corvane.inbound")

namespace corvane {

bool InboundServerWanted()
{
    TdmDataSettings settings;
    const bool wanted = settings.dsIni1.ReadBool(QStringLiteral("GENERAL"), QStringLiteral("INCOMING_RMT_CONNECT"), true);
    return wanted && !settings.GetDemoVersion();
}

namespace {

constexpr int kAutoInsertTickMs = 100;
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

TServerListModel::TServerListModel(TdmServerTCPIP* Server) : QAbstractTableModel(Server), m_server(Server) {}

int TServerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_server->m_rows.size());
}

int TServerListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant TServerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_server->m_rows.size()))
        return QVariant();
    const auto& row = m_server->m_rows[size_t(index.row())];
    if (index.column() == 0)
        return role == Qt::CheckStateRole ? QVariant(row.Marked ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    const TCorvaneAsClient* client = m_server->m_clients.FindByConnectionId(row.ConnectionId);
    switch (index.column()) {
    case 1: return row.ProposedDescription;
    case 2: return client ? client->RemoteHost : QString();
    case 3: return client ? QString::number(client->RemotePort) : QString();
    case 4: return client ? ModelToDisplayName(client->ModelType) : QString();
    default: return QVariant();
    }
}

QVariant TServerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 1: return QStringLiteral("Proposed description");
    case 2: return QStringLiteral("IP");
    case 3: return QStringLiteral("Port");
    case 4: return QStringLiteral("Type");
    default: return QString();
    }
}

void TServerListModel::Reset()
{
    beginResetModel();
    endResetModel();
}

// --- the server -----------------------------------------------------------------

TdmServerTCPIP::TdmServerTCPIP(const QString& InstallationName, TdmADOConnection* Connection,
                               corvane::InboundPanelList* Panels, quint16 Port, QObject* Parent)
    : QObject(Parent), m_installationName(InstallationName), m_connection(Connection), m_panels(Panels), m_model(this)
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
    m_sweep.setInterval(qBound(20, Value / 4, 1000));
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

int TdmServerTCPIP::UnboundCount() const
{
    int count = 0;
    for (const auto& [id, c] : m_connections) {
        if (!BoundDevice(id))
            ++count;
    }
    return count;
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
    if (m_closing || UnboundCount() >= corvane::kMaxUnboundConnections) {
        qCWarning(lcInbound) << "refusing a connection from" << Socket->peerAddress().toString()
                             << "- too many unidentified connections";
        Socket->abort();
        Socket->deleteLater();
        return;
    }
    const int id = m_nextConnectionId++;
    auto c = std::make_unique<Connection>();
    c->Socket = Socket;
    c->LastHeard.start();
    m_connections[id] = std::move(c);
    connect(Socket, &QTcpSocket::readyRead, this, [this, id] { OnReadyRead(id); });
    connect(Socket, &QTcpSocket::disconnected, this, [this, id] { OnSocketDisconnected(id); });
    m_clients.AddClient(id, QString(), Socket->peerAddress().toString(), Socket->peerPort(), 0,
                        QStringLiteral("Connected"));
    Guarded("asking a new connection who it is", [&] { SendListInfoQuery(id); });
}

void TdmServerTCPIP::OnReadyRead(int ConnectionId)
{
    // Nested reads of one socket are not signalled again, so take all that is there.
    QPointer<TdmServerTCPIP> self(this);
    for (;;) {
        if (!self)
            return;
        Connection* c = Conn(ConnectionId);
        if (!c || !c->Socket || c->Socket->bytesAvailable() <= 0)
            return;
        const QByteArray text = c->Socket->read(corvane::kReadChunk);
        if (text.isEmpty())
            return;
        c->LastHeard.restart();
        ipwIPDaemon1DataIn(ConnectionId, text);
    }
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
    client->EquipmentId = id;
    client->ModelType = corvane::ModelFromText(Message.Body);
    Claim(*client);
}

bool TdmServerTCPIP::IsListed(const QString& Id) const
{
    for (const ListedRow& row : m_rows) {
        const TCorvaneAsClient* client = m_clients.FindByConnectionId(row.ConnectionId);
        if (client && client->EquipmentId == Id)
            return true;
    }
    return false;
}

bool TdmServerTCPIP::IsNewDevice(const QString& Id) { return m_connection->IsDeviceIdFree(Id) && !IsListed(Id); }

// A device claims its panel by the id it declares, which anyone on the network
// can send. The claim is bound at once only when the device's link is down, or
// when it comes from the address of the device's current connection (a device
// that restarted); otherwise it is held until the current connection drops.
void TdmServerTCPIP::Claim(TCorvaneAsClient& Client)
{
    const QString id = Client.EquipmentId;
    const int connectionId = Client.ConnectionId;
    if (IsListed(id))
        return; // listed already: not twice, and not bound before its insertion
    if (IsNewDevice(id)) {
        AddListItem(Client);
        emit ShowRequested();
        m_ticks = 0;
        emit ProgressChanged(0, m_tickLimit);
        TimerAutoInsert.start();
        return;
    }
    TCorvane* device = m_panels->DeviceByMac(id);
    if (!device || !device->Link)
        return; // a row without a panel gets no binding
    const TdmNetWorkCorvaneBrisal* link = device->Link.get();
    if (!link->Connected || link->Host == Client.RemoteHost) {
        BindDevicePanel(device, id, connectionId);
        return;
    }
    if (Connection* c = Conn(connectionId); c && !c->Held) {
        c->Held = true;
        qCInfo(lcInbound) << "holding a claim of" << id << "from" << Client.RemoteHost
                          << "while the device is connected from" << link->Host;
    }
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

void TdmServerTCPIP::AddListItem(TCorvaneAsClient& Client)
{
    QString description;
    Guarded("reading a MAC name", [&] { description = m_connection->GetMacName(Client.EquipmentId); });
    if (description.isEmpty())
        description = m_installationName + QLatin1Char(' ') + NextCounterText(m_descriptionCounter);
    Client.Description = description;
    const int row = int(m_rows.size());
    m_model.beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back(ListedRow{Client.ConnectionId, description, true});
    m_model.endInsertRows();
}

void TdmServerTCPIP::RemoveListItem(int ConnectionId)
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].ConnectionId != ConnectionId)
            continue;
        m_model.beginRemoveRows(QModelIndex(), int(i), int(i));
        m_rows.erase(m_rows.begin() + qsizetype(i));
        m_model.endRemoveRows();
        return;
    }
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
    UpdateDeviceAddress(device, client->RemoteHost, client->RemotePort);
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

void TdmServerTCPIP::BIncludeClick()
{
    TimerAutoInsert.stop();
    // Bindings below may close other connections, which removes their rows:
    // walk the marked connections, not the row positions.
    std::vector<int> marked;
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        if (it->Marked)
            marked.push_back(it->ConnectionId);
    }
    int added = 0;
    QPointer<TdmServerTCPIP> self(this);
    for (int connectionId : marked) {
        const TCorvaneAsClient* client = m_clients.FindByConnectionId(connectionId);
        if (!client || !Conn(connectionId))
            continue;
        const QString id = client->EquipmentId;
        const QString host = client->RemoteHost;
        const int port = client->RemotePort;
        const TCorvaneModel model = client->ModelType;
        QString description;
        for (const ListedRow& row : m_rows) {
            if (row.ConnectionId == connectionId)
                description = row.ProposedDescription;
        }
        Guarded("inserting a device that connected in", [&] {
            const int newId = m_connection->AddEquipment(id, host, model, description, false, port);
            TCorvane* device = m_panels->AddAndShowPanel(newId, host, model, port, description);
            if (!device)
                return;
            for (size_t i = 0; i < m_rows.size(); ++i) {
                if (m_rows[i].ConnectionId == connectionId) {
                    m_rows[i].Marked = false; // done
                    emit m_model.dataChanged(m_model.index(int(i), 0), m_model.index(int(i), 0), {Qt::CheckStateRole});
                }
            }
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

void TdmServerTCPIP::BCancelClick()
{
    TimerAutoInsert.stop();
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
    BIncludeClick();
    if (!self)
        return;
    TimerAutoInsert.stop();
    emit ProgressChanged(0, m_tickLimit);
}

// Closes connections that stay unidentified or unbound and silent, and binds
// held claims whose device's other connection has gone meanwhile (an own
// client's drop is seen only by the link).
void TdmServerTCPIP::Sweep()
{
    Guarded("binding held claims", [&] { RetryHeldClaims(QString()); });
    std::vector<int> silent;
    for (const auto& [connectionId, c] : m_connections) {
        if (BoundDevice(connectionId) || c->LastHeard.elapsed() < m_silenceMs)
            continue;
        bool listed = false;
        for (const ListedRow& row : m_rows)
            listed = listed || row.ConnectionId == connectionId;
        if (listed && TimerAutoInsert.isActive())
            continue; // waiting for the countdown
        silent.push_back(connectionId);
    }
    for (int connectionId : silent) {
        if (Connection* c = Conn(connectionId); c && c->Socket) {
            qCInfo(lcInbound) << "closing a silent unbound connection from" << c->Socket->peerAddress().toString();
            c->Socket->abort();
        }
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
