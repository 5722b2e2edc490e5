#pragma once
// Demonstration mode's calls: a call placed from a panel is matched against the
// other devices of the installation (their host, then an AoIP line's user name
// or audio port), both ends are sent call commands so that their simulated
// devices report the call, and the pair is kept in a table of simulated
// connections. Hanging up ends both sides and records each side's call in that
// device's last calls. The channel button itself stays with the dispatcher,
// which hands this object the moments of placing a call and of hanging up.
#include "device/uDeviceDirectory.h"
#include "protocol/uCorvaneBrisalClassesRecords.h"

#include <QObject>
#include <QString>

#include <functional>

class TCorvane;
class TdmADOProjects;

class TdmDemoControl : public QObject {
    Q_OBJECT
public:
    // Kinds of a simulated connection.
    enum : quint8 { kindDirectSip = 0, kindRtpRaw = 1, kindRtmp = 2, kindExternal = 3, kindUnknown = 4 };
    // States of a simulated connection.
    enum : quint8 { stateConnected = 2, stateWaiting = 3 };

    static constexpr const char* DestinationUnreachable = "Destination unreachable";
    static constexpr const char* ChannelBusy = "Channel busy";

    TdmDemoControl(QObject* Owner, TdmADOProjects* Projects, corvane::TDeviceDirectory& Devices);
    ~TdmDemoControl() override;

    // Bound to the dispatcher's call override: the call dialog placed a call.
    void PlaceCall(int Device, int Channel, const QString& Destination);
    // Bound to the dispatcher's hang-up override: the user confirmed the hang-up.
    void HangUp(int Device, int Channel);

    // The first device in list order whose host occurs in the destination; -1 when none.
    int FindDeviceByHost(const QString& Destination) const;
    // The peer channel whose AoIP line user name occurs in the destination (line 1 wins); -1 when none.
    int MatchSipUser(TCorvane& Peer, const QString& Destination) const;
    // The peer channel whose AoIP line audio port is the destination's port (line 2 wins); -1 when none.
    int MatchRtpPort(TCorvane& Peer, const QString& Destination) const;
    // A SIP call finds the channel busy while connected in any way, an RTP call only while
    // connected or connected without data.
    bool IsChannelFree(TCorvane& Peer, int PeerChannel, bool Sip) const;
    static QString SipAddressOf(TCorvane& Device, int Channel);
    static QString RtpAddressOf(TCorvane& Device, int Channel);

    // The table of simulated connections.
    TConnectedItemList Connections;

    // The two errors of the simulation, for the call-error pop-up of that device.
    std::function<void(TCorvane* Device, const QString& Text, int Channel)> OnCallError;
    // The table changed (or was looked at): the connection list window refills.
    std::function<void()> OnConnectionsChanged;

    // ---- the texts of the connection list window
    static QString KindText(quint8 Kind);
    struct TConnectionRow {
        QString Source, SourceChannel, Destination, DestinationChannel, Kind, Status;
    };
    struct TCallRow {
        QString Direction, Channel, InterfaceType, RemoteParty, Start;
    };
    TConnectionRow ConnectionRow(const TConnectedItem& Item) const;
    static TCallRow CallRow(const TCallItem& Call);

    corvane::TDeviceDirectory& Devices() const { return m_devices; }
    TdmADOProjects* Projects() const { return m_projects; }

private:
    void CallSip(TCorvane& Caller, int Channel, const QString& Destination, TCorvane& Peer);
    void CallRtp(TCorvane& Caller, int Channel, TCorvane& Peer, const QString& Destination);
    void HangUpSip(TCorvane& Device, int Channel, int Index, int PeerChannel, int Peer);
    void HangUpRtp(TCorvane& Device, int Channel, int Peer, int PeerChannel, int Index);
    void RecordCall(TCorvane* Device, TCallItem* CallItem);
    void ShowError(TCorvane* Device, const char* Text, int Channel);
    void Changed();

    TdmADOProjects* m_projects = nullptr;
    corvane::TDeviceDirectory& m_devices;
};
