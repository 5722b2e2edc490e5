#pragma once
// Receives a device's level datagrams on one UDP port and keeps the path to
// the device open with one-byte datagrams.
#include "device/uVumeterDevice.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>

#include <array>
#include <functional>

class QTimer;
class QUdpSocket;
class TdmVumeterDEMO;

// L1 to L8: channel 1 transmit left/right, receive left/right, then channel 2.
using TVumeterLevels = std::array<int, 8>;
using TVumeterLevelsEvent = std::function<void(qint32 Sequence, const TVumeterLevels& Levels)>;
using TVumeterNotifyEvent = std::function<void(QObject* Sender)>;

class TdmVumeter : public QObject {
    Q_OBJECT
public:
    TdmVumeter(QObject* Owner, corvane::VumeterDevice Device);
    ~TdmVumeter() override;

    // Binds the port and starts the waiting time (demonstration mode: starts
    // the canned levels). False when the port could not be bound; the
    // waiting time runs anyway, so a later port is tried then.
    bool Start();
    void Stop();
    void SendDatagram(const QByteArray& Data);
    static bool IsLevelDatagram(const QByteArray& Data);
    void ParseLevels(const QByteArray& Data);
    void ipwUDPPort1DataIn(const QByteArray& Datagram, const QHostAddress& SourceAddress);
    void TimerImAliveTimer();
    void WaitingTimerTimer();

    // The local port listened on and the device's port written to.
    void SetLocalPort(int Port) { LocalPort = Port; }
    void SetRemotePort(int Port) { RemotePort = Port; }
    bool IsActive() const;
    int WaitingTime() const;

    corvane::VumeterDevice Device;
    bool DemoMode = false;
    TdmVumeterDEMO* DemoSource = nullptr;
    bool Busy = false;
    qint32 LastSequence = -1;   // back to -1 at each port; after a waiting time without levels any sequence goes on
    // Datagrams of the device's address that are not its levels (wrong size,
    // a level no meter sends, a sequence out of its stream): counted, dropped.
    qint64 DroppedDatagrams = 0;
    TVumeterLevelsEvent OnLevels;
    TVumeterNotifyEvent OnNoData;

    QUdpSocket* ipwUDPPort1 = nullptr;
    // Address the port is bound to; every IPv4 interface unless a test keeps
    // the traffic on one loopback address.
    static QHostAddress BindAddress;
    int LocalPort = 0;
    int RemotePort = 0;
    QTimer* WaitingTimer = nullptr;
    QTimer* TimerImAlive = nullptr;

private:
    void readPending();
    // Whether a datagram of the device's meter stream: levels a meter sends,
    // and a sequence that follows the last accepted one within a window (or,
    // after a restart of the device, that follows a dropped one directly).
    bool InStream(const QByteArray& Data, qint32 Sequence);

    QElapsedTimer m_sinceLevels; // since the last accepted levels
    // Sequences dropped lately: two in a row of them start the stream again.
    std::array<qint32, 4> m_dropped{};
    int m_droppedCount = 0; // of m_dropped in use
    int m_droppedNext = 0;
};
