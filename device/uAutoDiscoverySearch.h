#pragma once
// The search for new devices behind the "Searching new equipment" window: one
// discovery port per interface (or the demonstration source), the ticks of the
// search, the devices found that the installation does not hold yet, and
// their insertion.
#include "device/uNewDeviceListModel.h"
#include "device/udmIPConnections.h"
#include "protocol/uCorvaneBrisalClassesRecords.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class TdmADOConnection;
class TAutoDiscoverySearch;

namespace corvane {
// Devices listed by one search at most; replies of further devices are counted.
constexpr int kMaxDiscoveredRows = 256;
} // namespace corvane

// The devices found; checked = ticked for insertion.
class TDiscoveryListModel : public TNewDeviceListModel {
    Q_OBJECT
public:
    explicit TDiscoveryListModel(TAutoDiscoverySearch* Search);

protected:
    int Rows() const override;
    bool Chosen(int Row) const override;
    QString Text(int Row, int Column) const override;

private:
    friend class TAutoDiscoverySearch;
    TAutoDiscoverySearch* m_search;
};

class TAutoDiscoverySearch : public QObject {
    Q_OBJECT
public:
    struct Row {
        std::unique_ptr<TBasicCorvaneNecessaryType> Entry;
        QString ProposedDescription;
        bool Ticked = false;
    };

    // Reads the demonstration flag and the tick limit; nothing starts yet.
    TAutoDiscoverySearch(const QString& InstallationName, TdmADOConnection* Connection, QObject* Parent = nullptr);
    ~TAutoDiscoverySearch() override;

    // Starts the search on these interfaces (loopback and "0.0.0.0" are not
    // searched), or the demonstration source in demonstration mode. A failure
    // ends the search through Finished, posted to the event loop, so that the
    // caller has connected to it by then.
    void Start(const TIPValuesList& Interfaces, quint16 RemotePort = corvane::kDiscoveryPort);

    // The interfaces to show: every one but "127.0.0.1", as (address, mask).
    QList<QPair<QString, QString>> ShownInterfaces;
    // The broadcast addresses searched, one per port.
    QStringList SearchedAddresses() const;

    // One row per device id: a repeated reply updates the device's row.
    void AddFoundDevice(const QString& SourceAddress, int Port, TCorvaneModel ModelType, const QString& IdCorvaneDevice);
    const std::vector<Row>& Rows() const { return m_rows; }
    TDiscoveryListModel* Model() { return &m_model; }
    void ToggleRow(int Row);
    bool HasCheckedRow() const;
    // Whether a device of the installation has that description.
    bool DescriptionExists(const QString& Description);
    // Inserts one ticked row with the description the user confirmed.
    void InsertRow(int Row, const QString& Description);
    // Stops the ports and the timers; emits Finished once.
    void Finish();

    bool DemoMode = false;
    bool Searching = false;
    // Replies of devices not listed because the list was full.
    int UnlistedReplies = 0;
    int TickCount = 0;
    int TickLimit = 50;
    TdmIPConnectionsList Ports;
    std::unique_ptr<TdmIPConnectionsDEMO> Demo;
    QTimer TimerStartAutoDesc;
    QTimer TimerStartAutoDescDEMO;

signals:
    void Progress(int TickCount, int TickLimit);
    // The time is up and devices were found: the user chooses now.
    void SearchEnded();
    void Finished();

private:
    void StartDiscovery(const TIPValuesList& Interfaces, quint16 RemotePort);
    void StartDemoDiscovery();
    void Tick(bool Demo);
    void StopPorts();
    void AddListRow(std::unique_ptr<TBasicCorvaneNecessaryType> Entry);

    QString m_installationName;
    TdmADOConnection* m_connection;
    int m_nameCounter = 0;
    std::vector<Row> m_rows;
    QHash<QString, int> m_rowOfId;   // device id -> row
    QSet<QString> m_held;            // device ids the installation holds already
    TDiscoveryListModel m_model;
    bool m_finished = false;
    friend class TDiscoveryListModel;
};
