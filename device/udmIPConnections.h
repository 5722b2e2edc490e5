#pragma once
// The search for devices by UDP broadcast: this computer's IPv4 interfaces with
// their masks, one discovery port per interface that sends the request to the
// interface's directed broadcast address and reads the devices' replies, and
// the fixed devices that demonstration mode reports instead.
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QUdpSocket;

namespace corvane {

constexpr quint16 kDiscoveryPort = 6633;
// The requester id of every request, the same each time.
constexpr const char* kDiscoveryRequesterId = "3B1F09C2E4D5A6F0";

// "id '<requester id>' discovering product all".
QByteArray DiscoveryRequest();

// The parts of a reply "id <device id> port <port> product <token> discovered".
// The model by the product tokens of the whole datagram (0 when none).
TCorvaneModel ModelFromReply(const QString& Datagram);
// The text between "id " and " port" before "discovered"; empty when either is missing.
QString DeviceIdFromReply(const QString& Datagram);
// The number between " port " and " product" before "discovered"; -1 when a
// part is missing, the text is no number, or it is not a port (1 to 65535).
int PortFromReply(const QString& Datagram);

} // namespace corvane

// A dotted address from a 32-bit number whose lowest byte is the first octet.
QString IpToText(quint32 Address);
// The address with every bit outside the mask set (address | ~mask), dotted.
QString DirectedBroadcast(quint32 Address, quint32 Mask);

// One local interface.
class TIPValues {
public:
    QString AddressText = QStringLiteral("0.0.0.0");
    QString MaskText = QStringLiteral("255.255.255.255");
    quint32 Address = 0;         // first octet in the lowest byte
    quint32 Mask = 0xFFFFFFFFu;

    QString BroadcastText() const { return DirectedBroadcast(Address, Mask); }
};

// Owns its entries; GetItem gives a fresh default entry outside 0 .. Count-1.
class TIPValuesList {
public:
    int Count() const { return int(m_items.size()); }
    TIPValues* GetItem(int index) const;
    void AddInterface(quint32 Address, quint32 Mask);
    // Dotted texts; false (nothing added) when either is no IPv4 address.
    bool AddInterfaceText(const QString& Address, const QString& Mask);
    // Every IPv4 address of an interface that is up, with its mask, in the system's order.
    void LoadFromSystem();
    // Replaces the system's table (tests keep discovery on loopback); empty: the system's.
    static void SetSystemSource(std::function<void(TIPValuesList&)> Source);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TIPValues>> m_items;
    mutable std::unique_ptr<TIPValues> m_outside;
};

// (SourceAddress, Port, ModelType, IdCorvaneDevice)
using TDeviceFoundEvent =
    std::function<void(const QString& SourceAddress, int Port, TCorvaneModel ModelType, const QString& IdCorvaneDevice)>;

// The discovery port of one interface.
class TdmIPConnections : public QObject {
    Q_OBJECT
public:
    TdmIPConnections(QObject* Owner, const QString& BroadcastAddress, quint16 RemotePort = corvane::kDiscoveryPort);
    ~TdmIPConnections() override;

    // Opens the port and sends the request; false when the port could not be opened.
    bool StartDiscovery();
    void StopDiscovery();

    QString BroadcastAddress;
    quint16 RemotePort;
    bool Discovering = false;
    TDeviceFoundEvent OnDeviceFound;

private:
    void ipwUDPPort1DataIn();
    void HandleDatagram(const QByteArray& Datagram, const QString& SourceAddress);

    QUdpSocket* ipwUDPPort1 = nullptr;
};

// Owns its ports; GetItem gives none outside 0 .. Count-1.
class TdmIPConnectionsList {
public:
    int Count() const { return int(m_items.size()); }
    TdmIPConnections* GetItem(int index) const;
    TdmIPConnections* Add(QObject* Owner, const QString& BroadcastAddress, quint16 RemotePort = corvane::kDiscoveryPort);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TdmIPConnections>> m_items;
};

// Demonstration mode: five fixed devices, one every 750 ms.
class TdmIPConnectionsDEMO : public QObject {
    Q_OBJECT
public:
    explicit TdmIPConnectionsDEMO(QObject* Owner = nullptr);
    void Start();

    QTimer TimerNewDiscovered;
    int Counter = 0;
    TDeviceFoundEvent OnDeviceFound;

private:
    void TimerNewDiscoveredTimer();
};
