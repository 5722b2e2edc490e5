#include "device/udmVumeter.h"

#include "device/udmVumeterDEMO.h"
#include "storage/udmDataSettings.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>
#include <QtDebug>

#include <exception>

namespace {
constexpr int kLevelDatagramSize = 12;
constexpr int kMaxPacketSize = 16384;
constexpr int kInBufferSize = 32000;
constexpr int kImAliveInterval = 30000;
// A device's sequence goes up by one per datagram: a later one within this
// many continues the stream (datagrams lost on the way), anything else is not
// part of it.
constexpr qint64 kSequenceWindow = 256;
// The highest level a meter sends, in dB (the meters show up to +22).
constexpr int kMaxLevelDb = 30;
} // namespace

QHostAddress TdmVumeter::BindAddress = QHostAddress(QHostAddress::AnyIPv4);

TdmVumeter::TdmVumeter(QObject* Owner, corvane::VumeterDevice Device_)
    : QObject(Owner)
    , Device(std::move(Device_))
    , DemoMode(GetDemoVersion())
    , ipwUDPPort1(new QUdpSocket(this))
    , WaitingTimer(new QTimer(this))
    , TimerImAlive(new QTimer(this))
{
    WaitingTimer->setInterval(GetMaxTimeWaiting());
    connect(WaitingTimer, &QTimer::timeout, this, &TdmVumeter::WaitingTimerTimer);
    TimerImAlive->setInterval(kImAliveInterval);
    connect(TimerImAlive, &QTimer::timeout, this, &TdmVumeter::TimerImAliveTimer);
    TimerImAlive->start();
    connect(ipwUDPPort1, &QUdpSocket::readyRead, this, &TdmVumeter::readPending);
    if (DemoMode) {
        DemoSource = new TdmVumeterDEMO(this, Device, [this](const QByteArray& d, const QHostAddress& a) {
            ipwUDPPort1DataIn(d, a);
        });
    }
}

TdmVumeter::~TdmVumeter()
{
    Stop();
    delete DemoSource;
    DemoSource = nullptr;
}

int TdmVumeter::WaitingTime() const
{
    return WaitingTimer->interval();
}

bool TdmVumeter::IsActive() const
{
    return ipwUDPPort1->state() == QAbstractSocket::BoundState;
}

bool TdmVumeter::Start()
{
    if (DemoMode) {
        if (DemoSource)
            DemoSource->TimerDataPortIn->start();
        return true;
    }
    ipwUDPPort1->abort();
    // A new port: the device's sequence starts again there.
    LastSequence = -1;
    m_droppedCount = 0;
    m_sinceLevels.invalidate();
    bool bound = false;
    if (LocalPort > 0 && LocalPort <= 65535) {
        // Not shared: a port another socket holds is refused, so the caller moves on.
        bound = ipwUDPPort1->bind(BindAddress, quint16(LocalPort), QAbstractSocket::DontShareAddress);
        if (bound)
            ipwUDPPort1->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(kInBufferSize));
    }
    WaitingTimer->start();
    return bound;
}

void TdmVumeter::Stop()
{
    if (DemoMode) {
        if (DemoSource)
            DemoSource->TimerDataPortIn->stop();
        return;
    }
    ipwUDPPort1->abort();
}

void TdmVumeter::SendDatagram(const QByteArray& Data)
{
    if (DemoMode || !IsActive())
        return; // an unbound socket would send from a port the device never hears about
    const QHostAddress host(Device.GetHost());
    if (host.isNull() || RemotePort <= 0 || RemotePort > 65535)
        return;
    ipwUDPPort1->writeDatagram(Data, host, quint16(RemotePort));
}

bool TdmVumeter::IsLevelDatagram(const QByteArray& Data)
{
    return Data.size() == kLevelDatagramSize;
}

bool TdmVumeter::InStream(const QByteArray& Data, qint32 Sequence)
{
    for (int i = 4; i < kLevelDatagramSize; ++i) {
        if (qint8(Data[i]) > kMaxLevelDb)
            return false;
    }
    if (DemoMode)
        return true; // the canned tables carry no sequence
    // A device that restarted counts from 0 again: after a waiting time without
    // levels any number starts the stream.
    const qint32 last = m_sinceLevels.isValid() && m_sinceLevels.hasExpired(WaitingTime()) ? -1 : LastSequence;
    if (last < 0)
        return Sequence >= 0;
    const qint64 ahead = qint64(Sequence) - last;
    if (ahead > 0 && ahead <= kSequenceWindow)
        return true;
    // Out of the stream; but one that directly follows a dropped one is a
    // device counting again from elsewhere.
    for (int i = 0; i < m_droppedCount; ++i) {
        if (Sequence >= 0 && qint64(Sequence) == qint64(m_dropped[size_t(i)]) + 1)
            return true;
    }
    m_dropped[size_t(m_droppedNext)] = Sequence;
    m_droppedNext = (m_droppedNext + 1) % int(m_dropped.size());
    m_droppedCount = qMin(m_droppedCount + 1, int(m_dropped.size()));
    return false;
}

void TdmVumeter::ParseLevels(const QByteArray& Data)
{
    if (!IsLevelDatagram(Data)) {
        ++DroppedDatagrams;
        return;
    }
    const auto byte = [&Data](int i) { return quint32(quint8(Data[i])); };
    const qint32 sequence = qint32((byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3));
    if (!InStream(Data, sequence)) {
        ++DroppedDatagrams;
        return;
    }
    LastSequence = sequence;
    m_droppedCount = 0;
    m_sinceLevels.start();
    if (!OnLevels)
        return;
    TVumeterLevels levels;
    for (int i = 0; i < 8; ++i)
        levels[i] = qint8(Data[4 + i]);
    try {
        OnLevels(sequence, levels);
    } catch (const std::exception& e) {
        qWarning() << "Vu-meter levels handler failed:" << e.what();
    } catch (...) {
        qWarning() << "Vu-meter levels handler failed";
    }
}

void TdmVumeter::ipwUDPPort1DataIn(const QByteArray& Datagram, const QHostAddress& SourceAddress)
{
    if (Busy)
        return;
    Busy = true;
    const QPointer<TdmVumeter> self(this);
    bool fromDevice = DemoMode;
    if (!fromDevice) {
        const QHostAddress host(Device.GetHost());
        fromDevice = !host.isNull()
                     && SourceAddress.isEqual(host, QHostAddress::ConvertV4MappedToIPv4);
    }
    // Only the device's datagrams count: anyone else's neither keep the port
    // nor move the sequence on.
    if (fromDevice) {
        WaitingTimer->stop(); // any datagram of the device shows the path works: the port stays
        ParseLevels(Datagram);
    }
    if (self)
        Busy = false;
}

void TdmVumeter::readPending()
{
    const QPointer<TdmVumeter> self(this);
    while (self && ipwUDPPort1->hasPendingDatagrams()) {
        const QNetworkDatagram d = ipwUDPPort1->receiveDatagram(kMaxPacketSize);
        if (!d.isValid())
            break;
        ipwUDPPort1DataIn(d.data(), d.senderAddress());
    }
}

void TdmVumeter::TimerImAliveTimer()
{
    SendDatagram(QByteArray(1, '\0'));
}

void TdmVumeter::WaitingTimerTimer()
{
    WaitingTimer->stop();
    if (IsActive())
        ipwUDPPort1->abort();
    if (OnNoData)
        OnNoData(this);
}
