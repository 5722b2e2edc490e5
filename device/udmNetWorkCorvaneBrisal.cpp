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

void ResumeHeldBackLinks()
{
    if (HeldBackLinks().empty() || !SocketsMayRead(true))
        return;
    for (const auto& link : std::exchange(HeldBackLinks(), {})) {
        if (link && link->IPPortCorvaneBrisal)
            link->IPPortCorvaneBrisal->resumeReading();
    }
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

// Lets the message loop run once before a received text is parsed, so that
// other work (timers, other links, the user) gets its turn. A receive that runs
// inside such a turn parses at once instead of starting a turn of its own: the
// outer turn already lets the loop run, and turns nested inside turns would keep
// every ready link waiting on the stack, one level deeper each, until the last
// one is done.
void LetTheLoopRun()
{
    static int depth = 0;
    if (depth > 0)
        return;
    struct Turn {
        Turn() { ++depth; }
        ~Turn() { --depth; }
    } turn;
    QCoreApplication::processEvents();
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

// One posted turn for the whole fleet: links join it when their socket
// delivers, and it parses them in the order they joined.
struct LinkReceiveTurn {
    static std::vector<QPointer<TdmNetWorkCorvaneBrisal>>& Waiting()
    {
        static std::vector<QPointer<TdmNetWorkCorvaneBrisal>> waiting;
        return waiting;
    }
    static void Join(TdmNetWorkCorvaneBrisal* link)
    {
        auto& waiting = Waiting();
        waiting.emplace_back(link);
        if (waiting.size() == 1)
            QMetaObject::invokeMethod(QCoreApplication::instance(), &LinkReceiveTurn::Run, Qt::QueuedConnection);
    }
    static void Run()
    {
        // Links that receive while this turn runs (a dispatch may run a nested
        // loop) join the next turn.
        const auto links = std::exchange(Waiting(), {});
        for (const auto& link : links) {
            if (link)
                link->ReceiveAfterTurn();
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
    corvane::ResumeHeldBackLinks();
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
        ReceiveFromSocket(IPPortCorvaneBrisal->readAll());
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
    EnableWatchdog(false);
    corvane::LinkGuarded("receiving failed", [&] {
        TapReceived(Text);
        switch (ReceiveMode) {
        case rmQueued: ReceiveQueued(Text, false); break;
        case rmDirect: ReceiveDirect(Text, false, false); break;
        case rmDeferred: ReceiveDirect(Text, false, true); break;
        default: break; // no such mode: nothing is received
        }
    });
    if (!self)
        return;
    AccountHeld();
    EnableWatchdog(true);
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

// The own socket's texts. Letting the message loop run once per received text
// would poll every socket of the fleet per text; instead the text waits in the
// buffer for one turn shared by every link that received in the meantime. The
// loop runs once before that turn, which then parses each link as the receive
// modes do after their own turn. The watchdog stays off until the link's parse
// is done, as for a text handed in directly.
void TdmNetWorkCorvaneBrisal::ReceiveFromSocket(const QByteArray& Text)
{
    if (!corvane::ReceiveActive())
        return;
    if (ReceiveMode != rmQueued && ReceiveMode != rmDirect && ReceiveMode != rmDeferred) {
        IPPortCorvaneBrisalDataIn(Text); // receives nothing, as there
        return;
    }
    if (PassesBoundAllLinks(Text.size()))
        return;
    EnableWatchdog(false);
    corvane::LinkGuarded("receiving failed", [&] { TapReceived(Text); });
    // Kept once, in the buffer; the turn finds its text at the buffer's end.
    Buffer += Text;
    m_turnBytes += Text.size();
    if (!m_awaitingTurn) {
        m_awaitingTurn = true;
        LinkReceiveTurn::Join(this);
    }
    AccountHeld();
}

void TdmNetWorkCorvaneBrisal::ReceiveAfterTurn()
{
    m_awaitingTurn = false;
    const qsizetype turnBytes = qMin(std::exchange(m_turnBytes, 0), Buffer.size());
    // A view of the turn's text, for the refusal check alone: it reads it
    // before a cut changes the buffer (it only looks when nothing was cut).
    const QByteArray text = QByteArray::fromRawData(Buffer.constData() + Buffer.size() - turnBytes, turnBytes);
    QPointer<TdmNetWorkCorvaneBrisal> self(this);
    if (corvane::ReceiveActive()) {
        corvane::LinkGuarded("receiving failed", [&] {
            switch (ReceiveMode) {
            case rmQueued: ReceiveQueued(text, true); break;
            case rmDirect: ReceiveDirect(text, true, false, false); break;
            case rmDeferred: ReceiveDirect(text, true, true, false); break;
            default: break;
            }
        });
    }
    if (!self)
        return;
    AccountHeld();
    EnableWatchdog(true);
}

// Modes 1 (direct) and 2 (deferred). The continuation runs as a loop, not as
// recursion, so a buffer full of small messages cannot exhaust the stack.
void TdmNetWorkCorvaneBrisal::ReceiveDirect(const QByteArray& Text, bool Continue, bool Deferred, bool LetLoopRun)
{
    QPointer<TdmNetWorkCorvaneBrisal> self(this);
    QByteArray text = Text;
    bool cont = Continue;
    for (;;) {
        if (!cont)
            Buffer += text;
        if (LetLoopRun)
            corvane::LetTheLoopRun();
        if (!self)
            return;
        if (Busy) {
            // The running dispatch parses this text when it is done (mode 1) or 50 ms later (mode 2).
            if (Deferred)
                TimerContinueDataIn.start();
            return;
        }
        TCorvaneMessage message;
        switch (m_cutter.Cut(Buffer, message)) {
        case QwpMessageCutter::Result::NoMarker:
            if (!Deferred)
                CheckNoMoreConnections(text);
            return;
        case QwpMessageCutter::Result::Incomplete:
            return;
        case QwpMessageCutter::Result::Broken:
            CloseBrokenStream("no complete message within the receive bound");
            return;
        case QwpMessageCutter::Result::Complete:
            break;
        }
        Busy = true;
        DispatchGuarded(message);
        if (!self)
            return;
        Busy = false;
        if (Buffer.isEmpty())
            return;
        text = Buffer;
        cont = true;
    }
}

// Mode 0: complete messages wait in the queue; it is dispatched TimePerformDataIn
// ms after the last message completed. A text that completes no message (the
// CR LF that ends a message on the wire, half of the next one) leaves that wait
// running, and a queue that reaches the receive bound is dispatched at once.
void TdmNetWorkCorvaneBrisal::ReceiveQueued(const QByteArray& Text, bool Continue)
{
    QPointer<TdmNetWorkCorvaneBrisal> self(this);
    if (!Continue) {
        Buffer += Text;
        corvane::LetTheLoopRun();
        if (!self)
            return;
    }
    if (Busy) {
        TimerContinueDataIn.start();
        return;
    }
    bool queued = false;
    for (;;) {
        auto message = std::make_unique<TCorvaneMessage>();
        const QwpMessageCutter::Result result = m_cutter.Cut(Buffer, *message);
        if (result == QwpMessageCutter::Result::Broken)
            CloseBrokenStream("no complete message within the receive bound");
        if (result != QwpMessageCutter::Result::Complete)
            break;
        m_queuedBytes += corvane::QueuedSize(*message);
        Queue.Add(std::move(message));
        queued = true;
        if (Buffer.isEmpty())
            break;
    }
    if (!self)
        return;
    AccountHeld();
    if (Queue.Count() == 0)
        return;
    if (m_queuedBytes > corvane::kMaxReceiveBuffer)
        TimerProcessMessageListTimer();
    else if (queued || !TimerProcessMessageList.isActive())
        TimerProcessMessageList.start();
}

void TdmNetWorkCorvaneBrisal::TimerProcessMessageListTimer()
{
    TimerProcessMessageList.stop();
    // Every message leaves the queue before it is dispatched: one that fails is
    // dropped, not dispatched again at the next tick.
    std::vector<TCorvaneMessage> batch;
    batch.reserve(size_t(Queue.Count()));
    for (int i = 0; i < Queue.Count(); ++i)
        batch.push_back(*Queue.GetItem(i));
    Queue.Clear();
    m_queuedBytes = 0;
    AccountHeld();

    QPointer<TdmNetWorkCorvaneBrisal> self(this);
    Busy = true;
    for (TCorvaneMessage& message : batch) {
        DispatchGuarded(message);
        if (!self)
            return;
    }
    Busy = false;
}

void TdmNetWorkCorvaneBrisal::TimerContinueDataInTimer()
{
    TimerContinueDataIn.stop();
    QPointer<TdmNetWorkCorvaneBrisal> self(this);
    try {
        if (ReceiveMode == rmQueued)
            ReceiveQueued(Buffer, true);
        else if (ReceiveMode == rmDeferred)
            ReceiveDirect(Buffer, true, true);
    } catch (...) {
        qCWarning(lcLink) << "continuing the receive failed";
    }
    if (self)
        AccountHeld();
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
    const qsizetype now = Buffer.size() + m_queuedBytes;
    const qsizetype waiting = (m_awaitingTurn ? qMin(m_turnBytes, Buffer.size()) : 0) + m_queuedBytes;
    corvane::HeldAllLinks() += now - m_held;
    corvane::WaitingAllLinks() += waiting - m_waiting;
    m_held = now;
    m_waiting = waiting;
    corvane::ResumeHeldBackLinks();
}

bool TdmNetWorkCorvaneBrisal::MayReadSocket()
{
    if (corvane::SocketsMayRead(false))
        return true;
    corvane::HeldBackLinks().emplace_back(this);
    return false;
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
