/*
 * Finds devices on the local networks by UDP broadcast. Interface addresses and masks are kept in
 * a table that yields the directed broadcast address of each; a discovery port bound to a
 * system-chosen local port sends one text request there. Replies arrive through the socket's
 * readyRead signal, are parsed by position in the text, and reach the caller through OnDeviceFound
 * only when id, port and model all hold. The demonstration class raises the same event from a
 * timer and a fixed table, without a socket.
 */
#include "device/udmIPConnections.h"

#include "device/uRemoteIdentity.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <exception>

Q_LOGGING_CATEGORY(lcDiscovery, "corvane.discovery")

namespace corvane {

namespace {
constexpr int kMaxPacketSize = 16384;
constexpr int kInBufferSize = 32000;
constexpr int kDemoTickMs = 750;

// The text of a reply before its "discovered"; null when there is none.
QString BeforeDiscovered(const QString& Datagram)
{
    const qsizetype end = Datagram.indexOf(QLatin1String("discovered"));
    return end < 0 ? QString() : Datagram.left(end);
}

// Network order (first octet highest) to the table's order (first octet lowest) and back.
quint32 SwapOctets(quint32 v)
{
    return ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
}
} // namespace

QByteArray DiscoveryRequest()
{
    return QByteArrayLiteral("id '") + kDiscoveryRequesterId + QByteArrayLiteral("' discovering product all");
}

TCorvaneModel ModelFromReply(const QString& Datagram) { return ModelFromText(Datagram); }

QString DeviceIdFromReply(const QString& Datagram)
{
    const QString before = BeforeDiscovered(Datagram);
    const qsizetype port = before.indexOf(QLatin1String(" port"));
    // The id starts at offset 3, after "id ". In "id 02AB01212140 port 4422 product ..." the text
    // " port" stands at 15, so 12 characters are taken. A position below 3 also covers the -1 of a
    // missing " port".
    if (before.isNull() || port < 3)
        return QString();
    return before.mid(3, port - 3);
}

int PortFromReply(const QString& Datagram)
{
    const QString before = BeforeDiscovered(Datagram);
    const qsizetype port = before.indexOf(QLatin1String(" port"));
    const qsizetype product = before.indexOf(QLatin1String(" product"));
    // " port " is 6 characters long. In " port product" the two words share a space, the length
    // below would be -1, and mid() would take the whole rest of the text.
    if (before.isNull() || port < 0 || product < 0 || product < port + 6)
        return -1;
    const QString digits = before.mid(port + 6, product - port - 6);
    // Five digits at most keep toInt() from overflowing; 70000 gets this far and is refused by the
    // range test at the end.
    if (digits.isEmpty() || digits.size() > 5)
        return -1;
    // toInt() alone would also accept a sign or surrounding spaces.
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    const int value = digits.toInt();
    return (value >= 1 && value <= 65535) ? value : -1;
}

} // namespace corvane

QString IpToText(quint32 Address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(Address & 0xFFu)
        .arg((Address >> 8) & 0xFFu)
        .arg((Address >> 16) & 0xFFu)
        .arg((Address >> 24) & 0xFFu);
}

// Every bit outside the mask set. (Setting whole octets where the mask octet
// is 0 names an ordinary host of the subnet on a /20 or /23 network.)
QString DirectedBroadcast(quint32 Address, quint32 Mask) { return IpToText(Address | ~Mask); }

// --- interface table ------------------------------------------------------------

TIPValues* TIPValuesList::GetItem(int index) const
{
    if (index >= 0 && index < Count())
        return m_items[size_t(index)].get();
    // The placeholder is not part of the list, and the next call outside the range replaces it, so
    // a pointer to it must not be kept.
    m_outside = std::make_unique<TIPValues>();
    return m_outside.get();
}

void TIPValuesList::AddInterface(quint32 Address, quint32 Mask)
{
    // The texts are made once here; a later change to Address or Mask does not reach them, while
    // BroadcastText() follows the numbers.
    auto entry = std::make_unique<TIPValues>();
    entry->Address = Address;
    entry->Mask = Mask;
    entry->AddressText = IpToText(Address);
    entry->MaskText = IpToText(Mask);
    m_items.push_back(std::move(entry));
}

bool TIPValuesList::AddInterfaceText(const QString& Address, const QString& Mask)
{
    const QHostAddress address(Address), mask(Mask);
    // Text that cannot be parsed gives a null address of unknown protocol, so this test refuses it
    // along with IPv6.
    if (address.protocol() != QAbstractSocket::IPv4Protocol || mask.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    AddInterface(corvane::SwapOctets(address.toIPv4Address()), corvane::SwapOctets(mask.toIPv4Address()));
    return true;
}

namespace {
std::function<void(TIPValuesList&)>& systemSource()
{
    // One source shared by all lists, constructed at its first use and so independent of the
    // start-up order of other statics.
    static std::function<void(TIPValuesList&)> source;
    return source;
}
} // namespace

void TIPValuesList::SetSystemSource(std::function<void(TIPValuesList&)> Source)
{
    systemSource() = std::move(Source);
}

void TIPValuesList::LoadFromSystem()
{
    // Entries are appended on either path; a caller that wants a fresh table calls Clear() first.
    if (systemSource()) {
        systemSource()(*this);
        return;
    }
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        if (!iface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            QHostAddress mask = entry.netmask();
            // Without an IPv4 netmask the mask is all ones, and the broadcast address is then the
            // interface's own address.
            const quint32 maskBits = mask.protocol() == QAbstractSocket::IPv4Protocol ? mask.toIPv4Address()
                                                                                      : 0xFFFFFFFFu;
            AddInterface(corvane::SwapOctets(entry.ip().toIPv4Address()), corvane::SwapOctets(maskBits));
        }
    }
}

// --- discovery port -------------------------------------------------------------

TdmIPConnections::TdmIPConnections(QObject* Owner, const QString& BroadcastAddress, quint16 RemotePort)
    : QObject(Owner), BroadcastAddress(BroadcastAddress), RemotePort(RemotePort)
{
    ipwUDPPort1 = new QUdpSocket(this);
    ipwUDPPort1->setReadBufferSize(corvane::kInBufferSize);
    connect(ipwUDPPort1, &QUdpSocket::readyRead, this, &TdmIPConnections::ipwUDPPort1DataIn);
}

TdmIPConnections::~TdmIPConnections()
{
    // Handler and signals go before the socket closes, so that closing cannot call back into an
    // object being destroyed.
    OnDeviceFound = nullptr;
    ipwUDPPort1->disconnect(this);
    ipwUDPPort1->close();
}

bool TdmIPConnections::StartDiscovery()
{
    Discovering = true;
    // A port still bound is used again, so calling this repeatedly just sends another request from
    // the same local port.
    if (ipwUDPPort1->state() != QAbstractSocket::BoundState
        && !ipwUDPPort1->bind(QHostAddress::AnyIPv4, 0)) {
        qCWarning(lcDiscovery) << "cannot open a discovery port:" << ipwUDPPort1->errorString();
        return false;
    }
    const QByteArray request = corvane::DiscoveryRequest();
    // A request that could not be sent is only logged; the result stays true because the port is
    // open.
    if (ipwUDPPort1->writeDatagram(request, QHostAddress(BroadcastAddress), RemotePort) != request.size())
        qCWarning(lcDiscovery) << "the request to" << BroadcastAddress << "was not sent:" << ipwUDPPort1->errorString();
    return true;
}

void TdmIPConnections::StopDiscovery()
{
    Discovering = false;
    // Closing gives up the local port; the next StartDiscovery() binds again, possibly to another
    // number.
    ipwUDPPort1->close();
}

void TdmIPConnections::ipwUDPPort1DataIn()
{
    // Pending datagrams are read to the end even when discovery is off, since QUdpSocket does not
    // signal readyRead again while one is left unread. The loop uses the socket after each reply,
    // so an OnDeviceFound handler must not delete this port.
    while (ipwUDPPort1->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = ipwUDPPort1->receiveDatagram(corvane::kMaxPacketSize);
        if (!Discovering)
            continue;
        QHostAddress sender = datagram.senderAddress();
        bool ok = false;
        const quint32 v4 = sender.toIPv4Address(&ok);
        // An IPv4 address mapped into IPv6 is also written in dotted form.
        const QString source = ok ? QHostAddress(v4).toString() : sender.toString();
        // Caught for each reply, so a failing handler neither throws into the event loop nor costs
        // the replies behind it.
        try {
            HandleDatagram(datagram.data(), source);
        } catch (const std::exception& e) {
            qCWarning(lcDiscovery) << "a reply was dropped:" << e.what();
        } catch (...) {
            qCWarning(lcDiscovery) << "a reply was dropped";
        }
    }
}

void TdmIPConnections::HandleDatagram(const QByteArray& Datagram, const QString& SourceAddress)
{
    // Latin-1 turns each byte into one character, so no datagram fails to decode.
    const QString text = QString::fromLatin1(Datagram);
    const TCorvaneModel model = corvane::ModelFromReply(text);
    const QString id = corvane::DeviceIdFromReply(text);
    const int port = corvane::PortFromReply(text);
    // Unusable replies are dropped silently. Nothing here remembers earlier ones: a device that
    // answers twice is reported twice.
    if (id.isEmpty() || port == -1 || !corvane::IsAcceptedEquipmentId(id) || !OnDeviceFound || model == 0)
        return;
    OnDeviceFound(SourceAddress, port, model, id);
}

TdmIPConnections* TdmIPConnectionsList::GetItem(int index) const
{
    return (index >= 0 && index < Count()) ? m_items[size_t(index)].get() : nullptr;
}

TdmIPConnections* TdmIPConnectionsList::Add(QObject* Owner, const QString& BroadcastAddress, quint16 RemotePort)
{
    // Each port is allocated separately, so the returned pointer stays valid while the list grows,
    // until Clear(). Owner is its QObject parent too, so the list must be emptied before Owner
    // deletes its children.
    m_items.push_back(std::make_unique<TdmIPConnections>(Owner, BroadcastAddress, RemotePort));
    return m_items.back().get();
}

// --- demonstration --------------------------------------------------------------

TdmIPConnectionsDEMO::TdmIPConnectionsDEMO(QObject* Owner) : QObject(Owner)
{
    TimerNewDiscovered.setInterval(corvane::kDemoTickMs);
    connect(&TimerNewDiscovered, &QTimer::timeout, this, &TdmIPConnectionsDEMO::TimerNewDiscoveredTimer);
}

// Counter is not set back here: after a full run, starting again reports nothing unless the caller
// has zeroed it.
void TdmIPConnectionsDEMO::Start() { TimerNewDiscovered.start(); }

void TdmIPConnectionsDEMO::TimerNewDiscoveredTimer()
{
    static const struct {
        const char* address;
        const char* id;
        TCorvaneModel model;
    } devices[] = {{"172.56.21.47", "02AB01212140", 1},
                   {"172.56.21.23", "02AB01212141", 2},
                   {"172.56.21.31", "02AB01212142", 3},
                   {"172.56.21.12", "02AB01212143", 4},
                   {"172.56.21.58", "02AB01212144", 5}};
    // Counted before the event, so a tick inside the handler's own event loop moves on to the next
    // device. Ticks 1 to 5 report entries 0 to 4, and the sixth, 4.5 seconds after the start,
    // stops the timer. The limit 5 must match the table's length.
    ++Counter;
    if (Counter > 5) {
        TimerNewDiscovered.stop();
        return;
    }
    const auto& d = devices[Counter - 1];
    if (OnDeviceFound)
        OnDeviceFound(QLatin1String(d.address), 4422, d.model, QLatin1String(d.id));
}
