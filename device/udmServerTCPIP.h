#pragma once
// The server for devices that open the control connection themselves. Every
// new connection is asked who it is (list_info, query id 3); the answer either
// binds the connection to the link of the known device's panel, or lists the
// device as new and inserts it into the installation when the countdown ends.
// A bound connection's received text goes to its link only.
#include "device/uInboundServer.h"
#include "device/uNewDeviceListModel.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRecords.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;
class TCorvane;
class TdmADOConnection;

namespace corvane {

// What an unidentified connection may send before its answer is recognised.
constexpr qsizetype kMaxIdentificationBytes = 64 * 1024;
// A connection that has not said who it is this long after it opened is closed
// (a device answers the list_info query at once), however much it sends.
constexpr int kIdentifyDeadlineMs = 5 * 1000;
// Connections that have not said who it is, at once and from one address.
// Beyond either cap the newest connection of the busiest address makes room
// (the new one itself when its address is the busiest); when every address
// holds one, the oldest goes. Never one younger than the grace time: a device
// gets that long to answer whatever floods in.
constexpr int kMaxUnidentifiedConnections = 32;
constexpr int kMaxUnidentifiedPerAddress = 8;
constexpr int kEvictionGraceMs = 1000;
// Identified connections bound to no device (listed, held or declined) at once
// and from one address. Beyond either cap the oldest claim that waits for
// nothing (held or declined, not listed for the user) gives way, else the
// oldest listed one of the busiest address. A claim from the address a known
// device last spoke from, or that the program dials, is never refused.
constexpr int kMaxUnboundClaims = 32;
constexpr int kMaxUnboundClaimsPerAddress = 8;
// An identified connection that is neither bound nor declined and silent this
// long is closed; a listed one too, unless the countdown will decide on it.
constexpr int kUnboundSilenceMs = 60 * 1000;
// A listed connection the user has not decided on this long is closed, however
// much it sends: it comes back listed if it connects again.
constexpr int kListedClaimMs = 5 * 60 * 1000;

} // namespace corvane

class TdmServerTCPIP;

// The devices listed for insertion; checked = marked for insertion.
class TServerListModel : public TNewDeviceListModel {
    Q_OBJECT
public:
    explicit TServerListModel(TdmServerTCPIP* Server);

    void Reset();

protected:
    int Rows() const override;
    bool Chosen(int Row) const override;
    QString Text(int Row, int Column) const override;
    // A takeover row says where the device says it moved to.
    QVariant ToolTip(int Row) const override;

private:
    friend class TdmServerTCPIP;
    TdmServerTCPIP* m_server;
};

class TdmServerTCPIP : public corvane::TInboundServer, public corvane::LinkDaemon {
    Q_OBJECT
public:
    // One listed device: its connection and the row's state.
    struct ListedRow {
        int ConnectionId = -1;
        QString ProposedDescription;
        bool Marked = true;
        // Claims the equipment id of a device of the installation, or of one
        // last seen here, from another address: listed unmarked, no countdown,
        // and bound only by the user's own "Add selected".
        bool Takeover = false;
        bool Done = false; // inserted or bound
    };

    // Starts listening on Port at once (IsListening tells whether it could).
    TdmServerTCPIP(const QString& InstallationName, TdmADOConnection* Connection, corvane::InboundPanelList* Panels,
                   quint16 Port = corvane::kInboundServerPort, QObject* Parent = nullptr);
    ~TdmServerTCPIP() override; // FormDestroy

    bool IsListening() const override;
    quint16 ServerPort() const override;

    void SetAutoInsertTicks(int Value) override;
    int AutoInsertTicks() const override { return m_tickLimit; }
    int TickCount() const { return m_ticks; }
    bool CountdownRunning() const { return TimerAutoInsert.isActive(); }
    // For tests: how long an unbound connection may stay silent, and how long
    // a new connection has to say who it is.
    void SetUnboundSilenceMs(int Value);
    void SetIdentifyDeadlineMs(int Value);
    // For tests: how long a new connection is safe from making room.
    void SetEvictionGraceMs(int Value) { m_graceMs = Value; }
    // For tests: how long a listed connection waits for the user's decision.
    void SetListedClaimMs(int Value);
    // New connections closed at once, for want of room, since the start.
    int RefusedConnections() const { return m_refused; }

    const TCorvaneAsClientList& Clients() const { return m_clients; }
    const std::vector<ListedRow>& Rows() const { return m_rows; }
    TServerListModel* Model() override { return &m_model; }
    // The client record of a listed row; none out of range.
    TCorvaneAsClient* RowClient(int Row) const;
    // Whether that connection is bound to a device's link.
    bool IsBound(int ConnectionId) const;

    // "Add selected": inserts every marked row, binds every marked takeover
    // row to its device; unmarked rows are declined for the session.
    void BIncludeClick() override;
    // "Cancel": stops the countdown and hides the window; the listed devices
    // are declined for the session and their connections closed.
    void BCancelClick() override;
    // Whether that equipment id was declined by the user this session.
    bool IsDeclined(const QString& EquipmentId) const { return m_declined.contains(EquipmentId); }
    // A click on a row toggles its mark.
    void ToggleRow(int Row) override;
    bool IsClaimed(const QString& EquipmentId) const override;

    // corvane::LinkDaemon
    void SetConnectionConnected(int ConnectionId, bool Value) override;
    void CloseConnection(int ConnectionId) override;
    void SendToConnection(int ConnectionId, const QByteArray& Frame) override;
    void ResumeReading(int ConnectionId) override;
    bool HasUnreadInput(int ConnectionId) const override;

    QTimer TimerAutoInsert;

private:
    struct Connection {
        QPointer<QTcpSocket> Socket;
        QString PeerAddress;
        QByteArray Pending;              // an unidentified connection's text so far
        corvane::QwpMessageCutter Cutter;
        QElapsedTimer Opened;
        QElapsedTimer LastHeard;
        QElapsedTimer Listed;            // since its row was added
        QPointer<TCorvane> BoundDevice;  // the device whose link this connection feeds
        bool Held = false;               // claims a device that is connected elsewhere
        bool Declined = false;           // an identity the user declined: not listed again
        bool ReadHeld = false;           // its link holds the reading back
    };

    void OnNewConnection();
    void OnReadyRead(int ConnectionId);
    void OnSocketDisconnected(int ConnectionId);
    void ipwIPDaemon1Connected(QTcpSocket* Socket);
    void ipwIPDaemon1DataIn(int ConnectionId, const QByteArray& Text);
    void ipwIPDaemon1Disconnected(int ConnectionId, int StatusCode, const QString& Description);

    void SendListInfoQuery(int ConnectionId);
    void HandleUnboundData(int ConnectionId, const QByteArray& Text);
    void Identify(int ConnectionId, const TCorvaneMessage& Message);
    void Claim(TCorvaneAsClient& Client);
    void ListClaim(TCorvaneAsClient& Client, bool Takeover, TCorvane* Device);
    bool IsListedAsNew(const QString& Id) const;
    bool IsListedAsTakeover(const QString& Id) const;
    int RowOfConnection(int ConnectionId) const;
    void AddListItem(TCorvaneAsClient& Client, bool Takeover, const QString& Description);
    void RemoveListItem(int ConnectionId);
    // Takeover rows of that id go back to being held claims: the device is connected.
    void HoldTakeoverRows(const QString& Id);
    void InsertMarked(bool ByUser);
    void Decline(const ListedRow& Row);
    QString DeclineKey(const ListedRow& Row) const;
    void BindDevicePanel(TCorvane* Device, const QString& Id, int ConnectionId);
    void UpdateDeviceAddress(TCorvane* Device, const QString& IP, int Port);
    // Unbinds the device bound to that connection, if any; answers its equipment id.
    QString Unbind(int ConnectionId, int StatusCode, const QString& Description);
    void RetryHeldClaims(const QString& Id);
    void Sweep();
    // Closes a connection at once and forgets it.
    void CloseNow(int ConnectionId, const QString& Reason);
    bool IsIdentified(int ConnectionId) const;
    // Unidentified connections, of one address or (empty) of all.
    std::vector<int> Unidentified(const QString& Address) const;
    // Makes room for a new connection from Address; false: the new one goes.
    bool MakeRoomForConnection(const QString& Address);
    // The newest (oldest) of these connections past the grace time; -1 when none.
    int NewestPastGrace(const std::vector<int>& Ids) const;
    int OldestPastGrace(const std::vector<int>& Ids) const;
    // Identified connections bound to no device, of one address or (empty) of all.
    std::vector<int> UnboundClaims(const QString& Address) const;
    // Whether a claim of that id comes from where the device is known to be.
    bool FromKnownAddress(const QString& Id, const QString& Address) const;
    // Makes room for a new claim from Address; false: the new claim goes.
    bool MakeRoomForClaim(const QString& Address);
    TCorvane* BoundDevice(int ConnectionId) const;
    Connection* Conn(int ConnectionId) const;
    void TimerAutoInsertTimer();
    void CloseAll();
    void SetSweepInterval();

    QString m_installationName;
    TdmADOConnection* m_connection;
    corvane::InboundPanelList* m_panels;
    QTcpServer* m_server = nullptr;
    std::map<int, std::unique_ptr<Connection>> m_connections; // by connection id, oldest first
    TCorvaneAsClientList m_clients;
    std::vector<ListedRow> m_rows;
    TServerListModel m_model;
    int m_nextConnectionId = 1;
    int m_ticks = 0;
    int m_tickLimit = 100;
    int m_descriptionCounter = 0;
    int m_silenceMs = corvane::kUnboundSilenceMs;
    int m_identifyMs = corvane::kIdentifyDeadlineMs;
    int m_graceMs = corvane::kEvictionGraceMs;
    int m_listedMs = corvane::kListedClaimMs;
    int m_refused = 0;
    int m_refusedLogged = 0;
    // The user's decisions of this session: equipment ids (and id@address of
    // takeover claims) not to list again.
    QSet<QString> m_declined;
    // The address each equipment id was last bound from here.
    QHash<QString, QString> m_lastAddress;
    QTimer m_sweep;
    bool m_closing = false;

    friend class TServerListModel;
};
