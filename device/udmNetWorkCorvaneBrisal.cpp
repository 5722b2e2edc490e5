#include "device/udmNetWorkCorvaneBrisal.h"

#include "protocol/uCorvaneBrisalConstUtils.h"
#include "protocol/uWireText.h"
#include "protocol/uXmlMask.h"
#include "storage/udmDataSettings.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>


#include <exception>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcLink, "corvane.link")

namespace corvane {

namespace {

LinkSimulatorFactory& SimulatorFactory()
{
    static LinkSimulatorFactory factory;
    return factory;
}

std::function<bool()>& ReceiveGate()
{
    static std::function<bool()> gate;
    return gate;
}

// Runs Work; an exception it throws is logged as What failing and goes no
// further: a socket's handler must not throw into the event loop.
template <typename Work>
void LinkGuarded(const char* What, Work&& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        qCWarning(lcLink, "%s: %s", What, e.what());
    } catch (...) {
        qCWarning(lcLink, "%s", What);
    }
}

qsizetype& HeldAllLinks()
{
    static qsizetype held = 0;
    return held;
}

// Every link alive, for the bound of all links together to find those holding the most.
std::vector<TdmNetWorkCorvaneBrisal*>& AllLinks()
{
    static std::vector<TdmNetWorkCorvaneBrisal*> links;
    return links;
}

qsizetype& BoundAllLinks()
{
    static qsizetype bound = kMaxReceiveAllLinks;
    return bound;
}

// Of what all links keep, the complete messages queued and the texts awaiting
// their turn: honest work that the next turn or queue dispatch frees.
qsizetype& WaitingAllLinks()
{
    static qsizetype waiting = 0;
    return waiting;
}

// Links whose socket holds its reading back until the waiting texts are parsed.
std::vector<QPointer<TdmNetWorkCorvaneBrisal>>& HeldBackLinks()
{
    static std::vector<QPointer<TdmNetWorkCorvaneBrisal>> links;
    return links;
}

// A socket may read while the most one read takes still fits within the bound,
// or when nothing waits that a turn would free: then the bound's closing of
// unfinished messages decides. Reading resumes only once a quarter of the
// bound is free again, so that a fleet near it is not held and resumed read by read.
bool SocketsMayRead(bool resuming)
{
    const qsizetype bound = BoundAllLinks();
    const qsizetype room = resuming ? bound - bound / 4 : bound;
    return WaitingAllLinks() == 0 || HeldAllLinks() + TcpClientSocket::kMaxReadPerWake <= room;
}


bool ReceiveActive()
{
    const auto& gate = ReceiveGate();
    return !gate || gate();
}

// A view of part of a buffer without copying it; valid while the buffer is unchanged.
QByteArray View(const QByteArray& buffer, qsizetype from, qsizetype size)
{
    return QByteArray::fromRawData(buffer.constData() + from, size);
}

// What a queued message holds, roughly: its body twice (bytes and text) and its fields.
qsizetype QueuedSize(const TCorvaneMessage& message)
{
    return message.BodyBytes.size() * 3 + message.MessageId.size() * 2 + 256;
}

constexpr int kConnectTimeoutMs = 2000;
constexpr qsizetype kMarkerProbeBytes = 1024;
constexpr int kSocketBufferSize = 65536;
constexpr int kContinueDataInMs = 50;
// The shared turn serves the links in line, each for a visit of a few messages
// or a short time, and lets the loop run again after its own time: a link's
// flood waits in its socket, and every other link's text is parsed within a
// round of the line.
constexpr int kMessagesPerVisit = 2;
constexpr qint64 kVisitNs = 2'000'000;
constexpr qint64 kTurnNs = 20'000'000;
// What a link may have read ahead of its parse before its reading waits: one
// kernel buffer, so that a reply in a few reads is not held read by read.
constexpr qsizetype kReadAheadBytes = kSocketBufferSize;

} // namespace

void SetLinkSimulatorFactory(LinkSimulatorFactory factory) { SimulatorFactory() = std::move(factory); }

void SetLinkReceiveGate(std::function<bool()> isActive) { ReceiveGate() = std::move(isActive); }

void SetReceiveBoundAllLinks(qsizetype Bytes) { BoundAllLinks() = Bytes > 0 ? Bytes : kMaxReceiveAllLinks; }

qsizetype ReceiveHeldAllLinks() { return HeldAllLinks(); }

void QwpMessageCutter::Reset()
{
    m_noMarkerBefore = 0;
    m_markerAt = -1;
    m_noHeaderEndBefore = 0;
    m_need = 0;
}

QwpMessageCutter::Result QwpMessageCutter::Cut(QByteArray& buffer, TCorvaneMessage& message)
{
    const qsizetype size = buffer.size();
    if (m_markerAt < 0) {
        const qsizetype from = qMin(m_noMarkerBefore, size);
        const qsizetype longestMarker = 40 + (m_anyVersion ? qMax<qsizetype>(3, QwpVersion.size()) : QwpVersion.size());
        qsizetype position = -1;
        TQwpMessageKind kind = qmkNone;
        // A message's marker mostly stands at the front: a marker found in a
        // short prefix is also the first of the whole buffer (one further on
        // could not start ahead of it), and a long body is not searched for
        // the markers that do not occur in it.
        const qsizetype prefix = kMarkerProbeBytes + longestMarker;
        const auto classify = m_anyVersion ? GetQwpMessageKindAnyVersion : GetQwpMessageKind;
        if (size - from > prefix)
            kind = classify(View(buffer, from, prefix), position);
        if (kind == qmkNone || position < 1)
            kind = classify(View(buffer, from, size - from), position);
        if (kind == qmkNone || position < 1) {
            // A marker may still be completed by the next text: keep its length minus one.
            m_noMarkerBefore = qMax<qsizetype>(0, size - longestMarker);
            return size > kMaxReceiveBuffer ? Result::Broken : Result::NoMarker;
        }
        m_markerAt = from + position - 1;
        m_kind = kind;
        m_noHeaderEndBefore = m_markerAt;
    }
    if (m_need == 0) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n", qMax(m_noHeaderEndBefore, m_markerAt));
        if (headerEnd < 0) {
            m_noHeaderEndBefore = qMax(m_markerAt, size - 3);
            return size > kMaxReceiveBuffer ? Result::Broken : Result::Incomplete;
        }
        const qint32 length = qMax<qint32>(0, GetQwpContentLength(View(buffer, m_markerAt, headerEnd + 4 - m_markerAt)));
        m_need = headerEnd + 4 + length;
        if (m_need > kMaxReceiveBuffer)
            return Result::Broken;
    }
    if (size < m_need)
        return Result::Incomplete;

    // Everything the message's header says is read from that header alone.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n", m_markerAt);
    const QByteArray header = View(buffer, m_markerAt, headerEnd + 4 - m_markerAt);
    message.Reset();
    message.Kind = m_kind; // the header begins with the marker found
    message.ContentLength = qint32(m_need - headerEnd - 4);
    message.ContentKind = GetQwpContentKind(header);
    message.MessageId = GetQwpMessageId(header);
    message.BodyBytes = buffer.mid(headerEnd + 4, message.ContentLength);
    if (m_decodeBodies)
        message.Body = FromWire(message.BodyBytes);
    // A buffer still shared with the text it was received as is not copied
    // whole to drop its front: only what follows the message is kept. A buffer
    // of its own drops its front in place while much follows (a run of
    // messages), but a short rest is copied out, so that a link does not keep
    // the block of its largest message for the CR LF or half message after it.
    const qsizetype rest = size - m_need;
    if (buffer.isDetached() && rest >= m_need)
        buffer.remove(0, m_need);
    else
        buffer = buffer.mid(m_need);
    Reset();
    return Result::Complete;
}

const QString& BodyText(TCorvaneMessage& message)
{
    if (message.Body.isEmpty() && !message.BodyBytes.isEmpty())
        message.Body = FromWire(message.BodyBytes);
    return message.Body;
}

} // namespace corvane

// The links whose text waits to be parsed, in line, and one posted turn that
// serves them: each gets a visit, and goes to the back of the line while it
// has text left. Links whose text has just come go ahead of those that had a
// visit already, so that a device's event is not kept waiting behind a whole
// round of a fleet's burst. The turn returns to the loop after kTurnNs and
// posts itself again while links wait. A turn that runs inside a handler's
// own loop passes over the link whose handler that is (it is Busy).
struct LinkReceiveTurn {
    using Line = std::deque<QPointer<TdmNetWorkCorvaneBrisal>>;
    static Line& Fresh()
    {
        static Line line;
        return line;
    }
    static Line& Again()
    {
        static Line line;
        return line;
    }
    static bool& Posted()
    {
        static bool posted = false;
        return posted;
    }
    static void Join(TdmNetWorkCorvaneBrisal* link, bool again)
    {
        (again ? Again() : Fresh()).emplace_back(link);
        Post();
    }
    static void Post()
    {
        if (std::exchange(Posted(), true))
            return;
        QMetaObject::invokeMethod(QCoreApplication::instance(), &LinkReceiveTurn::Run, Qt::QueuedConnection);
    }
    static void Run()
    {
        Posted() = false;
        QElapsedTimer clock;
        clock.start();
        while ((!Fresh().empty() || !Again().empty()) && clock.nsecsElapsed() < corvane::kTurnNs) {
            Line& line = Fresh().empty() ? Again() : Fresh();
            const QPointer<TdmNetWorkCorvaneBrisal> link = std::move(line.front());
            line.pop_front();
            if (!link || !link->m_awaitingTurn)
                continue;
            link->m_awaitingTurn = false;
            link->ServeVisit(clock, qMin(clock.nsecsElapsed() + corvane::kVisitNs, corvane::kTurnNs));
        }
        if (!Fresh().empty() || !Again().empty())
            Post();
    }
    // Links held back for the bound of all links read again once a quarter of it is free.
    static void ResumeHeldBackLinks()
    {
        if (corvane::HeldBackLinks().empty() || !corvane::SocketsMayRead(true))
            return;
        for (const auto& link : std::exchange(corvane::HeldBackLinks(), {})) {
            if (link)
                link->ResumeReading();
        }
    }
};

namespace {

// Every link of a fleet sends the same keep-alive frame every few seconds (one
// host, one watchdog time, one protocol version): made once and shared, made
// again only when what it is made of changed.
QByteArray KeepAliveFrame(const QString& host, int seconds)
{
    struct Made {
        QString host;
        int seconds = -1;
        QString version;
        QByteArray frame;
    };
    static Made made;
    if (made.frame.isEmpty() || made.seconds != seconds || made.host != host || made.version != QwpVersion) {
        made.frame = BuildKeepAliveCommand(host, seconds);
        made.host = host;
        made.seconds = seconds;
        made.version = QwpVersion;
    }
    return made.frame;
}

} // namespace

using corvane::QwpMessageCutter;
using corvane::kConnectTimeoutMs;
using corvane::kContinueDataInMs;
using corvane::kSocketBufferSize;

TdmNetWorkCorvaneBrisal::TdmNetWorkCorvaneBrisal(QObject* Owner, TdmADOConnection* Connection, int IdCorvaneDDBB,
                                                 int Port, const QString& Host)
    : QObject(Owner)
{
    // Bodies are decoded where a handler asks for their text (most are not).
    m_cutter.SetDecodeBodies(false);
    DemoMode = GetDemoVersion();
    if (DemoMode) {
        if (const auto& factory = corvane::SimulatorFactory()) {
            Simulator = factory(
                this, [this](TCorvaneMessage& m) { DispatchNotification(m); },
                [this](TCorvaneMessage& m) { DispatchReply(m); }, Host, IdCorvaneDDBB, Connection);
        }
    }
    const TdmDataSettings::TLinkSettings settings = GetLinkSettings();
    ReceiveMode = settings.DataIPMethod;
    Activity = true;
    Banned = false;
    Sending = false;
    Busy = false;
    RawDataTap = false;
    Buffer.clear();
    this->Host = Host;
    this->Port = Port;
    DaemonConnectionId = -1;
    DataModuleCreate();
    corvane::AllLinks().push_back(this);

    TimerWatchDogKeepAlive.setInterval(settings.WatchdogKeepAlive * 1000);
    TimerKeepAlive.setInterval(settings.KeepAliveTimeToSend);
    TimerReconect.setInterval(settings.ReconnectTime);
    TimerProcessMessageList.setInterval(settings.TimePerformDataIn);
    TimerProcessMessageList.setSingleShot(true);
    TimerContinueDataIn.setInterval(kContinueDataInMs);
    TimerContinueDataIn.setSingleShot(true);
    // Called straight by the shared clock (the timers are the link's own members).
    using Link = TdmNetWorkCorvaneBrisal;
    TimerWatchDogKeepAlive.setHandler([](void* l) { static_cast<Link*>(l)->TimerWatchDogKeepAliveTimer(); }, this);
    TimerReconect.setHandler([](void* l) { static_cast<Link*>(l)->TimerReconectTimer(); }, this);
    TimerKeepAlive.setHandler([](void* l) { static_cast<Link*>(l)->TimerKeepAliveTimer(); }, this);
    TimerProcessMessageList.setHandler([](void* l) { static_cast<Link*>(l)->TimerProcessMessageListTimer(); }, this);
    TimerContinueDataIn.setHandler([](void* l) { static_cast<Link*>(l)->TimerContinueDataInTimer(); }, this);
    IPPortCorvaneBrisal->setReadPermit([](void* l) { return static_cast<Link*>(l)->MayReadSocket(); }, this);

    Daemon = nullptr;
    NoMoreConnections = false;
    TimerKeepAlive.start();
}

TdmNetWorkCorvaneBrisal::~TdmNetWorkCorvaneBrisal()
{
    DataModuleDestroy();
    std::erase(corvane::AllLinks(), this);
    std::erase(corvane::HeldBackLinks(), QPointer<TdmNetWorkCorvaneBrisal>(this));
    corvane::HeldAllLinks() -= m_held;
    corvane::WaitingAllLinks() -= m_waiting;
    m_held = 0;
    m_waiting = 0;
    LinkReceiveTurn::ResumeHeldBackLinks();
}

void TdmNetWorkCorvaneBrisal::DataModuleCreate()
{
    ReceivedCount = 0;
    SentCount = 0;
    Connected = false;
    MessageIdHost = GetLocalIPAddress();

    IPPortCorvaneBrisal = new corvane::TcpClientSocket(this);
    using Socket = corvane::TcpClientSocket;
    connect(IPPortCorvaneBrisal, &Socket::connected, this, &TdmNetWorkCorvaneBrisal::OnSocketConnected);
    connect(IPPortCorvaneBrisal, &Socket::disconnected, this, &TdmNetWorkCorvaneBrisal::OnSocketDisconnected);
    connect(IPPortCorvaneBrisal, &Socket::readyRead, this, &TdmNetWorkCorvaneBrisal::OnSocketReadyRead);
    // Called straight in place of the signal; disconnecting readyRead (as a
    // removed panel's link is) drops it as well.
    IPPortCorvaneBrisal->setReadyReadHandler(
        [](void* link) { static_cast<TdmNetWorkCorvaneBrisal*>(link)->OnSocketReadyRead(); }, this);
    connect(IPPortCorvaneBrisal, &Socket::errorOccurred, this, &TdmNetWorkCorvaneBrisal::OnSocketError);
    // Given to every connection before it is made. Linger stays off (the
    // system's default): a close returns at once.
    IPPortCorvaneBrisal->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    IPPortCorvaneBrisal->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSocketBufferSize);
    IPPortCorvaneBrisal->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kSocketBufferSize);

    m_connectTimeout.setSingleShot(true);
    m_connectTimeout.setInterval(kConnectTimeoutMs);
    connect(&m_connectTimeout, &corvane::LinkTimer::timeout, this, [this] {
        const auto state = IPPortCorvaneBrisal->state();
        if (state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState) {
            IPPortCorvaneBrisal->abort();
            IPPortCorvaneBrisalConnected(int(QAbstractSocket::SocketTimeoutError) + 1,
                                         QStringLiteral("Connection timed out"));
        }
    });
}

void TdmNetWorkCorvaneBrisal::DataModuleDestroy()
{
    Simulator.reset();
    OnRawData = nullptr;
    Queue.Clear();
    TimerWatchDogKeepAlive.stop();
    TimerKeepAlive.stop();
    TimerReconect.stop();
    TimerProcessMessageList.stop();
    TimerContinueDataIn.stop();
    m_connectTimeout.stop();
    if (IPPortCorvaneBrisal) {
        IPPortCorvaneBrisal->disconnect(this);
        IPPortCorvaneBrisal->abort();
    }
}

// --- connection -----------------------------------------------------------------

void TdmNetWorkCorvaneBrisal::StartClientConnect()
{
    if (IPPortCorvaneBrisal->state() != QAbstractSocket::UnconnectedState)
        return;
    m_clientUp = false;
    m_lastErrorCode = 0;
    m_lastError.clear();
    IPPortCorvaneBrisal->connectToHost(Host, quint16(Port));
    m_connectTimeout.start();
}

void TdmNetWorkCorvaneBrisal::Connect()
{
    if (Connected)
        return;
    try {
        if (DemoMode) {
            if (Simulator)
                Simulator->RaiseConnected();
        } else if (DaemonConnectionId == -1) {
            TimerReconect.start();
            StartClientConnect();
        } else if (Daemon) {
            Daemon->SetConnectionConnected(DaemonConnectionId, true);
        }
    } catch (...) {
        Connected = false;
    }
}

void TdmNetWorkCorvaneBrisal::Disconnect()
{
    if (!Connected)
        return;
    try {
        if (DemoMode) {
            if (Simulator)
                Simulator->RaiseDisconnected();
        } else if (DaemonConnectionId == -1) {
            IPPortCorvaneBrisal->disconnectFromHost();
        } else if (Daemon) {
            Daemon->CloseConnection(DaemonConnectionId);
        }
    } catch (...) {
        Connected = false;
    }
}

void TdmNetWorkCorvaneBrisal::SetConnected(bool Value) { Connected = Value; }

void TdmNetWorkCorvaneBrisal::EnableWatchdog(bool Value)
{
    if (Value && !DemoMode)
        TimerWatchDogKeepAlive.start();
    else
        TimerWatchDogKeepAlive.stop();
}

void TdmNetWorkCorvaneBrisal::ClearReceiveState()
{
    Buffer.clear();
    m_turnBytes = 0;
    m_cutter.Reset();
    TimerContinueDataIn.stop();
    AccountHeld();
    const QByteArray tail = m_tap.Finish();
    if (RawDataTap && OnRawData && !tail.isEmpty())
        OnRawData(corvane::FromWire(tail));
}

void TdmNetWorkCorvaneBrisal::IPPortCorvaneBrisalConnected(int StatusCode, const QString& Description)
{
    if (StatusCode != 0)
        return; // a failed attempt: the next reconnect tick tries again
    ClearReceiveState();
    Connected = true;
    NoMoreConnections = false;
    // A device that accepts the connection and then says nothing is closed by
    // the watchdog like one that falls silent later.
    EnableWatchdog(true);
    if (OnConnected)
        OnConnected(StatusCode, Description);
}

void TdmNetWorkCorvaneBrisal::IPPortCorvaneBrisalDisconnected(int StatusCode, const QString& Description)
{
    ClearReceiveState();
    Connected = false;
    // Started before the event so that its handlers may stop it (a device of
    // unknown model is not called again).
    TimerReconect.start();
    if (OnDisconnected)
        OnDisconnected(StatusCode, Description);
}

void TdmNetWorkCorvaneBrisal::IPPortCorvaneBrisalError(int ErrorCode, const QString& Description)
{
    Q_UNUSED(ErrorCode);
    Q_UNUSED(Description);
}

void TdmNetWorkCorvaneBrisal::OnSocketConnected()
{
    m_connectTimeout.stop();
    m_clientUp = true;
    corvane::LinkGuarded("connected handler failed", [&] { IPPortCorvaneBrisalConnected(0, QStringLiteral("OK")); });
}

void TdmNetWorkCorvaneBrisal::OnSocketDisconnected()
{
    m_connectTimeout.stop();
    if (!m_clientUp)
        return;
    m_clientUp = false;
    corvane::LinkGuarded("disconnected handler failed", [&] {
        IPPortCorvaneBrisalDisconnected(m_lastErrorCode, m_lastError);
    });
}

void TdmNetWorkCorvaneBrisal::OnSocketError()
{
    const auto error = IPPortCorvaneBrisal->error();
    const QString text = IPPortCorvaneBrisal->errorString();
    if (!m_clientUp) {
        m_connectTimeout.stop();
        IPPortCorvaneBrisalConnected(int(error) + 1, text); // a failed attempt
        return;
    }
    if (error != QAbstractSocket::RemoteHostClosedError) {
        m_lastErrorCode = int(error) + 1;
        m_lastError = text;
    }
    IPPortCorvaneBrisalError(int(error) + 1, text);
}

void TdmNetWorkCorvaneBrisal::OnSocketReadyRead()
{
    // Nested reads of the same socket are not signalled again, so take all that is there.
    QPointer<TdmNetWorkCorvaneBrisal> self(this);
    while (self && IPPortCorvaneBrisal->state() == QAbstractSocket::ConnectedState
           && IPPortCorvaneBrisal->bytesAvailable() > 0) {
        // The socket's own text, handed over without a copy.
        IPPortCorvaneBrisalDataIn(IPPortCorvaneBrisal->readAll());
    }
}

// --- sending --------------------------------------------------------------------

void TdmNetWorkCorvaneBrisal::CountSent()
{
    Activity = true;
    ++SentCount;
    if (OnActivity)
        OnActivity(SentCount, -1, false);
}

bool TdmNetWorkCorvaneBrisal::Send(TQwpSendKind Kind, const QString& Text)
{
    const bool result = Connected;
    if (DemoMode) {
        if (Simulator)
            Simulator->Send(Kind, Text);
        return result;
    }
    if (!Connected || NoMoreConnections)
        return result;

    QByteArray frame;
    switch (Kind) {
    case qskGrabScreen: frame = BuildGrabScreenCommand(MessageIdHost); break;
    case qskRemoteControl: frame = BuildRemoteControlCommand(MessageIdHost, Text); break;
    case qskReset: frame = BuildResetCommand(MessageIdHost); break;
    case qskConfigReset: frame = BuildConfigResetCommand(MessageIdHost); break;
    case qskConfigSave: frame = BuildConfigSaveCommand(MessageIdHost); break;
    case qskConfigRestore: frame = BuildConfigRestoreCommand(MessageIdHost); break;
    case qskKeepAlive: frame = KeepAliveFrame(MessageIdHost, TimerWatchDogKeepAlive.interval() / 1000); break;
    default: return result; // no such kind: nothing to frame
    }

    struct SendingScope {
        bool& flag;
        explicit SendingScope(bool& f) : flag(f) { flag = true; }
        ~SendingScope() { flag = false; }
    } sending(Sending);
    CountSent();
    if (Daemon && DaemonConnectionId != -1)
        Daemon->SendToConnection(DaemonConnectionId, frame);
    else if (IPPortCorvaneBrisal->state() == QAbstractSocket::ConnectedState)
        IPPortCorvaneBrisal->write(frame);
    return result;
}

// --- receiving ------------------------------------------------------------------

void TdmNetWorkCorvaneBrisal::IPPortCorvaneBrisalDataIn(const QByteArray& Text)
{
    if (!corvane::ReceiveActive())
        return;
    const bool receives = ReceiveMode == rmQueued || ReceiveMode == rmDirect || ReceiveMode == rmDeferred;
    if (receives && PassesBoundAllLinks(Text.size()))
        return;
    QPointer<TdmNetWorkCorvaneBrisal> self(this);
    corvane::LinkGuarded("receiving failed", [&] { TapReceived(Text); });
    if (!self)
        return;
    // The device spoke: its silence counts from here.
    EnableWatchdog(true);
    if (!receives)
        return; // no such mode: nothing is received
    // Kept once, in the buffer; the visit finds the text at the buffer's end.
    Buffer += Text;
    m_turnBytes += Text.size();
    JoinTurn();
    AccountHeld();
}

void TdmNetWorkCorvaneBrisal::TapReceived(const QByteArray& Text)
{
    // The tap feeds log windows: a device's secrets never reach the screen,
    // also when a read ends inside one (the masker holds such a tail back).
    if (RawDataTap && OnRawData) {
        const QByteArray shown = m_tap.Feed(Text);
        if (!shown.isEmpty())
            OnRawData(corvane::FromWire(shown));
    } else {
        m_tap.Resync(); // the tap may be switched on in the middle of a secret
    }
}

void TdmNetWorkCorvaneBrisal::JoinTurn(bool Again)
{
    if (std::exchange(m_awaitingTurn, true))
        return;
    LinkReceiveTurn::Join(this, Again);
}

bool TdmNetWorkCorvaneBrisal::DispatchOne(TCorvaneMessage& Message)
{
    QPointer<TdmNetWorkCorvaneBrisal> self(this);
    Busy = true;
    DispatchGuarded(Message);
    if (!self)
        return false;
    Busy = false;
    return true;
}

// Cuts and dispatches (modes 1 and 2) or queues (mode 0) what the buffer
// holds, at most kMessagesPerVisit dispatches and until DeadlineNs. A link
// with text left goes back in line; one that has parsed all it read reads
// again. A link whose handler runs a loop of its own is passed over: in mode 1
// that dispatch goes on with the buffer when it returns, modes 0 and 2 look
// again 50 ms later.
void TdmNetWorkCorvaneBrisal::ServeVisit(const QElapsedTimer& Clock, qint64 DeadlineNs)
{
    if (Busy) {
        if (ReceiveMode != rmDirect)
            TimerContinueDataIn.start();
        return;
    }
    QPointer<TdmNetWorkCorvaneBrisal> self(this);
    bool more = false;
    corvane::LinkGuarded("receiving failed", [&] {
        if (!corvane::ReceiveActive())
            return;
        int dispatched = 0;
        const auto spent = [&] { return dispatched >= corvane::kMessagesPerVisit || Clock.nsecsElapsed() >= DeadlineNs; };
        // Mode 0: the queue handed over by its timer goes first, in order.
        while (!m_due.empty()) {
            if (spent()) {
                more = true;
                return;
            }
            TCorvaneMessage message = std::move(m_due.front());
            m_due.pop_front();
            m_dueBytes -= corvane::QueuedSize(message);
            ++dispatched;
            if (!DispatchOne(message))
                return;
        }
        bool queued = false;
        for (;;) {
            if (spent()) {
                more = true;
                break;
            }
            auto message = std::make_unique<TCorvaneMessage>();
            const QwpMessageCutter::Result result = m_cutter.Cut(Buffer, *message);
            if (result == QwpMessageCutter::Result::NoMarker && ReceiveMode == rmDirect) {
                const qsizetype tail = qMin(m_turnBytes, Buffer.size());
                CheckNoMoreConnections(QByteArray::fromRawData(Buffer.constData() + Buffer.size() - tail, tail));
            }
            if (result == QwpMessageCutter::Result::Broken) {
                CloseBrokenStream("no complete message within the receive bound");
                return;
            }
            if (result != QwpMessageCutter::Result::Complete)
                break;
            if (ReceiveMode != rmQueued) {
                ++dispatched;
                if (!DispatchOne(*message))
                    return;
                continue;
            }
            // Queuing is cheap: counted apart from the dispatches.
            m_queuedBytes += corvane::QueuedSize(*message);
            Queue.Add(std::move(message));
            queued = true;
            if (m_queuedBytes > corvane::kMaxReceiveBuffer) {
                TimerProcessMessageListTimer(); // a queue at the receive bound goes at once
                more = true;
                break;
            }
        }
        // A text that completes no message leaves a running wait as it is;
        // a queue left by an earlier visit gets its wait all the same.
        if (!more && Queue.Count() > 0 && (queued || !TimerProcessMessageList.isActive()))
            TimerProcessMessageList.start();
    });
    if (!self)
        return;
    m_turnBytes = more ? qMin(m_turnBytes, Buffer.size()) : 0;
    if (more)
        JoinTurn(true);
    AccountHeld();
    if (!more && std::exchange(m_readHeld, false))
        ResumeReading();
}

// Mode 0: the queue is dispatched TimePerformDataIn ms after the last message
// completed; its messages leave the queue for the shared turn, which
// dispatches them in order a few at a visit. One that fails is dropped, not
// dispatched again.
void TdmNetWorkCorvaneBrisal::TimerProcessMessageListTimer()
{
    TimerProcessMessageList.stop();
    for (int i = 0; i < Queue.Count(); ++i)
        m_due.push_back(std::move(*Queue.GetItem(i)));
    Queue.Clear();
    m_dueBytes += m_queuedBytes;
    m_queuedBytes = 0;
    if (!m_due.empty())
        JoinTurn();
    AccountHeld();
}

void TdmNetWorkCorvaneBrisal::TimerContinueDataInTimer()
{
    TimerContinueDataIn.stop();
    JoinTurn();
}

void TdmNetWorkCorvaneBrisal::CheckNoMoreConnections(const QByteArray& Text)
{
    if (!Text.contains("No more connections allowed"))
        return;
    // Set first: whoever hears the event reads the link as refused.
    NoMoreConnections = true;
    if (OnNoMoreConnections)
        OnNoMoreConnections(nullptr);
}

void TdmNetWorkCorvaneBrisal::CloseBrokenStream(const char* why)
{
    qCWarning(lcLink) << "broken stream from" << Host << "-" << why << "; closing the connection";
    CloseReceiving();
}

void TdmNetWorkCorvaneBrisal::AccountHeld()
{
    const qsizetype now = Buffer.size() + m_queuedBytes + m_dueBytes;
    const qsizetype waiting = (m_awaitingTurn ? qMin(m_turnBytes, Buffer.size()) : 0) + m_queuedBytes + m_dueBytes;
    corvane::HeldAllLinks() += now - m_held;
    corvane::WaitingAllLinks() += waiting - m_waiting;
    m_held = now;
    m_waiting = waiting;
    LinkReceiveTurn::ResumeHeldBackLinks();
}

bool TdmNetWorkCorvaneBrisal::MayReadSocket()
{
    // Read no faster than handled: while what was read waits for its turn (or
    // a handler of this link runs), the next text stays with the kernel.
    if ((m_awaitingTurn && m_turnBytes >= corvane::kReadAheadBytes) || Busy) {
        m_readHeld = true;
        return false;
    }
    if (corvane::SocketsMayRead(false))
        return true;
    corvane::HeldBackLinks().emplace_back(this);
    return false;
}

void TdmNetWorkCorvaneBrisal::ResumeReading()
{
    if (Daemon && DaemonConnectionId != -1)
        Daemon->ResumeReading(DaemonConnectionId);
    else if (IPPortCorvaneBrisal)
        IPPortCorvaneBrisal->resumeReading();
}

bool TdmNetWorkCorvaneBrisal::HasUnheardText() const
{
    if (m_awaitingTurn || Busy || !m_due.empty())
        return true;
    if (Daemon && DaemonConnectionId != -1)
        return Daemon->HasUnreadInput(DaemonConnectionId);
    return IPPortCorvaneBrisal && IPPortCorvaneBrisal->hasUnreadInput();
}

// Complete messages waiting for their turn are honest work: for them the
// sockets hold their reading back (MayReadSocket), and no link is closed. What
// counts against a link is what a parse left unfinished. The links that hold
// the most of it make room, this one among them with what it would hold: a
// device that receives a little must not pay for the peers that keep much. A
// link closed says so and is called again later.
bool TdmNetWorkCorvaneBrisal::PassesBoundAllLinks(qsizetype Adding)
{
    const qsizetype bound = corvane::BoundAllLinks();
    const auto drop = [bound](TdmNetWorkCorvaneBrisal* link, qsizetype keeping) {
        qCWarning(lcLink).nospace() << "the links together would keep more than " << bound / (1024 * 1024)
                                    << " MiB of received text; closing the connection to " << link->Host
                                    << " (keeping " << keeping / 1024 << " KiB), it is connected again later";
        link->Queue.Clear();
        link->m_queuedBytes = 0;
        link->m_due.clear();
        link->m_dueBytes = 0;
        link->CloseReceiving();
    };
    const auto unfinished = [](const TdmNetWorkCorvaneBrisal* link) { return link->m_held - link->m_waiting; };
    QPointer<TdmNetWorkCorvaneBrisal> self(this);
    for (size_t tries = corvane::AllLinks().size();
         corvane::HeldAllLinks() - corvane::WaitingAllLinks() + Adding > bound; --tries) {
        TdmNetWorkCorvaneBrisal* most = this;
        qsizetype mostHeld = unfinished(this) + Adding;
        for (TdmNetWorkCorvaneBrisal* link : corvane::AllLinks()) {
            if (link != this && unfinished(link) > mostHeld) {
                most = link;
                mostHeld = unfinished(link);
            }
        }
        if (most == this || tries == 0) {
            drop(this, unfinished(this) + Adding);
            return true;
        }
        drop(most, mostHeld);
        if (!self)
            return true;
    }
    return false;
}

void TdmNetWorkCorvaneBrisal::CloseReceiving()
{
    ClearReceiveState();
    if (Connected) {
        Disconnect();
    } else if (DaemonConnectionId == -1 && IPPortCorvaneBrisal->state() != QAbstractSocket::UnconnectedState) {
        IPPortCorvaneBrisal->abort();
    }
}

// --- dispatch -------------------------------------------------------------------

bool TdmNetWorkCorvaneBrisal::DispatchGuarded(TCorvaneMessage& Message)
{
    try {
        DispatchMessage(Message);
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcLink) << "message from" << Host << "dropped, its handling failed:" << e.what();
    } catch (...) {
        qCWarning(lcLink) << "message from" << Host << "dropped, its handling failed";
    }
    return false;
}

void TdmNetWorkCorvaneBrisal::DispatchMessage(TCorvaneMessage& Message)
{
    // Answers to keep-alives and configuration saves are consumed, not delivered.
    if (Message.MessageId.contains(QLatin1String("commandKeepAlive"))
        || Message.MessageId.contains(QLatin1String("commandconfigsave")))
        Message.ContentKind = qckNone;

    switch (Message.Kind) {
    case qmkCommand: DispatchCommand(Message); break;
    case qmkReply: DispatchReply(Message); break;
    case qmkNotification: DispatchNotification(Message); break;
    default: break;
    }
    ++ReceivedCount;
    if (OnActivity)
        OnActivity(ReceivedCount, -1, true);
}

void TdmNetWorkCorvaneBrisal::DispatchCommand(TCorvaneMessage& Message)
{
    // A device's COMMAND is consumed; the parser never marks one for delivery.
    Q_UNUSED(Message);
}

void TdmNetWorkCorvaneBrisal::DispatchReply(TCorvaneMessage& Message)
{
    if (Message.ContentKind == qckTextXml) {
        if (OnReplyMessage)
            OnReplyMessage(Message);
        else if (OnReply)
            OnReply(Message.Kind, Message.ContentLength, Message.MessageId, corvane::BodyText(Message));
    } else if (Message.ContentKind == qckImageBmp) {
        if (OnScreen)
            OnScreen(Message.Kind, Message.ContentLength, Message.MessageId, corvane::BodyText(Message));
    }
}

void TdmNetWorkCorvaneBrisal::DispatchNotification(TCorvaneMessage& Message)
{
    if (Message.ContentKind == qckTextXml && OnNotification)
        OnNotification(Message.Kind, Message.ContentLength, Message.MessageId, corvane::BodyText(Message));
}

// --- timers ---------------------------------------------------------------------

void TdmNetWorkCorvaneBrisal::TimerKeepAliveTimer()
{
    try {
        Send(qskKeepAlive, QString());
    } catch (...) {
        qCWarning(lcLink) << "keep-alive to" << Host << "failed";
    }
}

void TdmNetWorkCorvaneBrisal::TimerWatchDogKeepAliveTimer()
{
    if (!Connected)
        return;
    // Text of the device that waits on this side is our backlog, not its silence.
    if (HasUnheardText()) {
        EnableWatchdog(true);
        return;
    }
    try {
        if (OnWatchdog)
            OnWatchdog(&TimerWatchDogKeepAlive);
        Disconnect();
    } catch (...) {
        qCWarning(lcLink) << "watchdog handling for" << Host << "failed";
    }
}

void TdmNetWorkCorvaneBrisal::TimerReconectTimer()
{
    try {
        if (Connected || Daemon)
            return; // up, or bound to the inbound server
        if (DemoMode) {
            if (Simulator)
                Simulator->RaiseConnected();
            return;
        }
        const auto state = IPPortCorvaneBrisal->state();
        if (state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState)
            return; // already trying
        if (state != QAbstractSocket::UnconnectedState)
            IPPortCorvaneBrisal->abort(); // marked down from outside while the socket stayed open
        StartClientConnect();
    } catch (...) {
        qCWarning(lcLink) << "reconnecting to" << Host << "failed";
    }
}
