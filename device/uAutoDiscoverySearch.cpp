/*
 * Searches the local networks for devices and lists those the installation does not hold yet.
 * Start opens one discovery port per usable interface, or the demonstration source, and a timer
 * counts the ticks until the limit. Replies arrive through OnDeviceFound in AddFoundDevice, which
 * updates a known row, drops the reply or appends a row that the list model shows. When the time
 * is up, an empty list leads straight to Finished; otherwise SearchEnded hands over to the user,
 * and Finish is left to be called later.
 */
#include "device/uAutoDiscoverySearch.h"

#include "protocol/uCorvaneBrisalConstUtils.h"
#include "storage/uEquipmentPlacement.h"
#include "storage/udmADOConnection.h"
#include "storage/udmDataSettings.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcSearch, "corvane.discovery")

namespace {
// The tick limit counts these steps, not seconds: 50 ticks of 200 ms make 10 seconds.
constexpr int kTickMs = 200;
}

// The model keeps no rows of its own and reads those of the search, so each change to m_rows has
// to be announced through the model.
TDiscoveryListModel::TDiscoveryListModel(TAutoDiscoverySearch* Search) : TNewDeviceListModel(Search), m_search(Search) {}

int TDiscoveryListModel::Rows() const { return int(m_search->m_rows.size()); }

bool TDiscoveryListModel::Chosen(int Row) const { return m_search->m_rows[size_t(Row)].Ticked; }

QString TDiscoveryListModel::Text(int Row, int Column) const
{
    const auto& row = m_search->m_rows[size_t(Row)];
    switch (Column) {
    case 1: return row.ProposedDescription;
    case 2: return row.Entry->IP;
    case 3: return QString::number(row.Entry->Port);
    // Column 0, the one with the tick, shows the model's name.
    default: return ModelToDisplayName(row.Entry->ModelType);
    }
}

TAutoDiscoverySearch::TAutoDiscoverySearch(const QString& InstallationName, TdmADOConnection* Connection,
                                           QObject* Parent)
    : QObject(Parent), m_installationName(InstallationName), m_connection(Connection), m_model(this)
{
    DemoMode = GetDemoVersion();
    TickLimit = GetMaxTimeDiscovering();
    TimerStartAutoDesc.setInterval(kTickMs);
    TimerStartAutoDescDEMO.setInterval(kTickMs);
    connect(&TimerStartAutoDesc, &QTimer::timeout, this, [this] { Tick(false); });
    connect(&TimerStartAutoDescDEMO, &QTimer::timeout, this, [this] { Tick(true); });
}

// The callbacks hold a bare pointer to this object. They are cleared before each port is stopped,
// so a reply delivered during the stop cannot reach a half-destroyed search.
TAutoDiscoverySearch::~TAutoDiscoverySearch()
{
    TimerStartAutoDesc.stop();
    TimerStartAutoDescDEMO.stop();
    for (int i = 0; i < Ports.Count(); ++i) {
        Ports.GetItem(i)->OnDeviceFound = nullptr;
        Ports.GetItem(i)->StopDiscovery();
    }
    Ports.Clear();
    Demo.reset();
}

void TAutoDiscoverySearch::Start(const TIPValuesList& Interfaces, quint16 RemotePort)
{
    try {
        ShownInterfaces.clear();
        for (int i = 0; i < Interfaces.Count(); ++i) {
            const TIPValues* entry = Interfaces.GetItem(i);
            if (entry->AddressText != QLatin1String("127.0.0.1"))
                ShownInterfaces.append({entry->AddressText, entry->MaskText});
        }
        // Read at each start, so that the numbers in proposed names follow on from the
        // installation's last equipment.
        m_nameCounter = GetLastEquipmentId(m_connection->DDBBAccess());
        TickCount = 0;
        Searching = true;
        if (DemoMode)
            StartDemoDiscovery();
        else
            StartDiscovery(Interfaces, RemotePort);
    } catch (const std::exception& e) {
        qCWarning(lcSearch) << "the search could not start:" << e.what();
        // Queued rather than called: Finished would otherwise be emitted inside Start, before the
        // caller could connect to it. Qt drops the queued call if this object is destroyed first.
        QMetaObject::invokeMethod(this, &TAutoDiscoverySearch::Finish, Qt::QueuedConnection);
    } catch (...) {
        qCWarning(lcSearch) << "the search could not start";
        QMetaObject::invokeMethod(this, &TAutoDiscoverySearch::Finish, Qt::QueuedConnection);
    }
}

void TAutoDiscoverySearch::StartDemoDiscovery()
{
    Demo = std::make_unique<TdmIPConnectionsDEMO>();
    // Set before Start, so that a device reported at once is not lost.
    Demo->OnDeviceFound = [this](const QString& a, int p, TCorvaneModel m, const QString& id) {
        AddFoundDevice(a, p, m, id);
    };
    Demo->Start();
    TimerStartAutoDescDEMO.start();
}

void TAutoDiscoverySearch::StartDiscovery(const TIPValuesList& Interfaces, quint16 RemotePort)
{
    for (int i = 0; i < Interfaces.Count(); ++i) {
        const TIPValues* entry = Interfaces.GetItem(i);
        if (entry->AddressText == QLatin1String("127.0.0.1") || entry->AddressText == QLatin1String("0.0.0.0"))
            continue;
        TdmIPConnections* port = Ports.Add(this, entry->BroadcastText(), RemotePort);
        port->OnDeviceFound = [this](const QString& a, int p, TCorvaneModel m, const QString& id) {
            AddFoundDevice(a, p, m, id);
        };
    }
    // The timer runs before the ports are started, so the search still ends on time if none of
    // them can be.
    TimerStartAutoDesc.start();
    for (int i = 0; i < Ports.Count(); ++i) {
        // Caught per port: an interface that fails does not keep the remaining ones from being
        // searched.
        try {
            Ports.GetItem(i)->StartDiscovery();
        } catch (...) {
            qCWarning(lcSearch) << "searching at" << Ports.GetItem(i)->BroadcastAddress << "failed";
        }
    }
}

QStringList TAutoDiscoverySearch::SearchedAddresses() const
{
    QStringList out;
    for (int i = 0; i < Ports.Count(); ++i)
        out << Ports.GetItem(i)->BroadcastAddress;
    return out;
}

// Called from the ports' callbacks, so exceptions are logged here and do not travel into the code
// that delivered the reply.
void TAutoDiscoverySearch::AddFoundDevice(const QString& SourceAddress, int Port, TCorvaneModel ModelType,
                                          const QString& IdCorvaneDevice)
{
    try {
        if (ModelType == 0 || m_held.contains(IdCorvaneDevice))
            return;
        // A device answers on every interface and may repeat itself: its row
        // follows the last reply, and the installation is asked once per id.
        if (const auto it = m_rowOfId.constFind(IdCorvaneDevice); it != m_rowOfId.constEnd()) {
            // The stored row number stays valid because rows are only appended, never removed or
            // reordered.
            TBasicCorvaneNecessaryType& entry = *m_rows[size_t(*it)].Entry;
            if (entry.IP != SourceAddress || entry.Port != Port || entry.ModelType != ModelType) {
                entry.IP = SourceAddress;
                entry.Port = Port;
                entry.ModelType = ModelType;
                emit m_model.dataChanged(m_model.index(*it, 0), m_model.index(*it, m_model.columnCount() - 1));
            }
            return;
        }
        // Tested after the lookup above, so listed devices keep following their replies when the
        // list is full. UnlistedReplies counts replies, not devices: one unlisted device answering
        // three times adds 3, and only the first of them is logged.
        if (int(m_rows.size()) >= corvane::kMaxDiscoveredRows) {
            if (UnlistedReplies++ == 0)
                qCWarning(lcSearch) << "the list of found devices is full at" << corvane::kMaxDiscoveredRows
                                    << "; further devices are not listed";
            return;
        }
        if (m_connection->FindIdByDevice(IdCorvaneDevice) != -1) {
            // Remembered so that its further replies are dropped at the top, without another
            // query.
            m_held.insert(IdCorvaneDevice); // the installation holds it already
            return;
        }
        AddListRow(std::make_unique<TBasicCorvaneNecessaryType>(-1, SourceAddress, Port, IdCorvaneDevice, ModelType));
    } catch (...) {
        qCWarning(lcSearch) << "a found device could not be listed";
    }
}

void TAutoDiscoverySearch::AddListRow(std::unique_ptr<TBasicCorvaneNecessaryType> Entry)
{
    if (Entry->ModelType == 0)
        return;
    // A name the installation already has for this id is preferred; a numbered one is proposed
    // only when there is none.
    QString description = m_connection->GetMacName(Entry->IdCorvaneDevice);
    if (description.isEmpty())
        description = m_installationName + QLatin1Char(' ') + NextCounterText(m_nameCounter);
    const int row = int(m_rows.size());
    m_model.beginInsertRows(QModelIndex(), row, row);
    // The id must be copied into the hash before Entry is moved into the row, as Entry is null
    // afterwards.
    m_rowOfId.insert(Entry->IdCorvaneDevice, row);
    m_rows.push_back(Row{std::move(Entry), description, false});
    m_model.endInsertRows();
}

void TAutoDiscoverySearch::ToggleRow(int Row)
{
    if (Row < 0 || Row >= int(m_rows.size()))
        return;
    m_rows[size_t(Row)].Ticked = !m_rows[size_t(Row)].Ticked;
    emit m_model.dataChanged(m_model.index(Row, 0), m_model.index(Row, 0), {Qt::CheckStateRole});
}

bool TAutoDiscoverySearch::HasCheckedRow() const
{
    for (const auto& row : m_rows) {
        if (row.Ticked)
            return true;
    }
    return false;
}

bool TAutoDiscoverySearch::DescriptionExists(const QString& Description)
{
    return m_connection->DescriptionExists(Description);
}

// Does not look at the tick and leaves the row in the list; choosing the rows is up to the caller.
void TAutoDiscoverySearch::InsertRow(int Row, const QString& Description)
{
    if (Row < 0 || Row >= int(m_rows.size()))
        return;
    const TBasicCorvaneNecessaryType& e = *m_rows[size_t(Row)].Entry;
    m_connection->AddEquipment(e.IdCorvaneDevice, e.IP, e.ModelType, Description, true, e.Port);
    // The icon needs the database id, which can be looked up only once the equipment has been
    // added.
    PlaceNewEquipmentIcon(m_connection->DDBBAccess(), m_connection->GetIdByDevice(e.IdCorvaneDevice));
}

void TAutoDiscoverySearch::StopPorts()
{
    for (int i = 0; i < Ports.Count(); ++i)
        Ports.GetItem(i)->StopDiscovery();
}

// With a limit of 50, ticks 1 to 49 only report progress and the 50th ends the search. The
// parameter hides the member Demo and merely selects the timer to stop.
void TAutoDiscoverySearch::Tick(bool Demo)
{
    ++TickCount;
    if (TickCount < TickLimit) {
        emit Progress(TickCount, TickLimit);
        return;
    }
    (Demo ? TimerStartAutoDescDEMO : TimerStartAutoDesc).stop();
    StopPorts();
    Searching = false;
    emit Progress(TickLimit, TickLimit);
    if (m_rows.empty())
        Finish();
    else
        emit SearchEnded();
}

void TAutoDiscoverySearch::Finish()
{
    if (m_finished)
        return;
    // Set before Finished is emitted, so a handler that calls Finish again returns at once. Start
    // does not reset it: one object serves one search.
    m_finished = true;
    Searching = false;
    TimerStartAutoDesc.stop();
    TimerStartAutoDescDEMO.stop();
    StopPorts();
    if (Demo)
        Demo->TimerNewDiscovered.stop();
    emit Finished();
}
