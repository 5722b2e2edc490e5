#include "device/uTcpClientSocket.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <utility>

Q_LOGGING_CATEGORY(lcTcpClient, "corvane.tcpclient")

namespace corvane {

namespace {

constexpr qsizetype kReadChunk = 65536;
constexpr int kReadChunksPerWake = 4; // then the loop gets its turn; the rest is reported again
static_assert(kReadChunk * kReadChunksPerWake == TcpClientSocket::kMaxReadPerWake);
constexpr int kEventsPerWait = 256;
constexpr int kWaitsPerWake = 8;

// The texts the sockets of the platform give for these conditions, so that
// whatever shows them reads as before.
QString RefusedText() { return QStringLiteral("Connection refused"); }
QString RemoteClosedText() { return QStringLiteral("The remote host closed the connection"); }
QString HostNotFoundText() { return QStringLiteral("Host not found"); }
QString UnknownText() { return QStringLiteral("Unknown error"); }

QString SystemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// A failed connect by its errno.
std::pair<QAbstractSocket::SocketError, QString> ConnectError(int err)
{
    switch (err) {
    case ECONNREFUSED:
    case EINVAL: return {QAbstractSocket::ConnectionRefusedError, RefusedText()};
    case ETIMEDOUT: return {QAbstractSocket::NetworkError, QStringLiteral("Connection timed out")};
    case EHOSTUNREACH: return {QAbstractSocket::NetworkError, QStringLiteral("Host unreachable")};
    case ENETUNREACH: return {QAbstractSocket::NetworkError, QStringLiteral("Network unreachable")};
    case EADDRINUSE: return {QAbstractSocket::NetworkError, QStringLiteral("Address in use")};
    case EACCES:
    case EPERM: return {QAbstractSocket::SocketAccessError, QStringLiteral("Permission denied")};
    default: return {QAbstractSocket::NetworkError, SystemText(err)};
    }
}

// A failed read or write of a connection that was up.
std::pair<QAbstractSocket::SocketError, QString> TransferError(int err)
{
    if (err == ECONNRESET || err == EPIPE)
        return {QAbstractSocket::RemoteHostClosedError, RemoteClosedText()};
    return {QAbstractSocket::NetworkError, SystemText(err)};
}

} // namespace

// The one epoll descriptor of all sockets and the one notifier that the event
// loop watches for it. Events name a socket by a number that is never reused,
// so an event that waits for a socket closed meanwhile (by the handler of an
// earlier event of the same wait) finds nothing and is skipped.
class SocketHub {
public:
    static SocketHub& Instance()
    {
        static SocketHub hub;
        return hub;
    }

    quint64 Add(int fd, std::uint32_t events, TcpClientSocket* socket)
    {
        if (!Open())
            return 0;
        const quint64 id = m_nextId++;
        epoll_event ev{};
        ev.events = events;
        ev.data.u64 = id;
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) != 0) {
            qCWarning(lcTcpClient) << "epoll add failed:" << std::strerror(errno);
            ReleaseIfIdle();
            return 0;
        }
        m_sockets.emplace(id, socket);
        return id;
    }

    void Modify(int fd, quint64 id, std::uint32_t events)
    {
        epoll_event ev{};
        ev.events = events;
        ev.data.u64 = id;
        epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &ev);
    }

    void Remove(int fd, quint64 id)
    {
        if (m_sockets.erase(id) == 0)
            return;
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        ReleaseIfIdle();
    }

    int Descriptor() const { return m_epoll; }
    int Count() const { return int(m_sockets.size()); }

private:
    bool Open()
    {
        if (m_epoll >= 0)
            return true;
        m_epoll = epoll_create1(EPOLL_CLOEXEC);
        if (m_epoll < 0) {
            qCWarning(lcTcpClient) << "no epoll descriptor:" << std::strerror(errno);
            return false;
        }
        m_notifier = new QSocketNotifier(m_epoll, QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { Dispatch(); });
        return true;
    }

    // With no socket left the descriptor and its notifier go, so nothing of
    // them outlives the event loop; never while a wait is being handled.
    void ReleaseIfIdle()
    {
        if (!m_sockets.empty() || m_dispatching > 0 || m_epoll < 0)
            return;
        delete m_notifier;
        m_notifier = nullptr;
        ::close(m_epoll);
        m_epoll = -1;
    }

    void Dispatch()
    {
        ++m_dispatching;
        epoll_event events[kEventsPerWait];
        for (int wait = 0; wait < kWaitsPerWake && m_epoll >= 0; ++wait) {
            const int ready = epoll_wait(m_epoll, events, kEventsPerWait, 0);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            for (int i = 0; i < ready; ++i) {
                const auto found = m_sockets.find(events[i].data.u64);
                if (found != m_sockets.end())
                    found->second->HandleEvents(events[i].events);
            }
            if (ready < kEventsPerWait)
                break;
        }
        --m_dispatching;
        ReleaseIfIdle();
    }

    int m_epoll = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::unordered_map<quint64, TcpClientSocket*> m_sockets;
    quint64 m_nextId = 1;
    int m_dispatching = 0;
};

int TcpClientSocket::SharedPollDescriptor() { return SocketHub::Instance().Descriptor(); }
int TcpClientSocket::SharedPollSocketCount() { return SocketHub::Instance().Count(); }

TcpClientSocket::TcpClientSocket(QObject* parent) : QObject(parent), m_errorString(UnknownText()) {}

// A lookup under way is never aborted (aborting one leaks its answer's
// handler): its answer is dropped by the attempt number, or once the socket
// is gone.
TcpClientSocket::~TcpClientSocket()
{
    for (Alive* guard = m_alive; guard; guard = guard->m_outer)
        guard->m_socket = nullptr;
    CloseDescriptor();
}

void TcpClientSocket::disconnectNotify(const QMetaMethod& signal)
{
    // Called with Qt's connection lock held: only notes what changed.
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&TcpClientSocket::readyRead))
        m_readHandler = nullptr;
}

void TcpClientSocket::SetError(QAbstractSocket::SocketError error, const QString& text)
{
    m_error = error;
    m_errorString = text;
}

void TcpClientSocket::connectToHost(const QString& host, quint16 port)
{
    if (m_state != QAbstractSocket::UnconnectedState)
        return;
    ++m_attempt;
    SetError(QAbstractSocket::UnknownSocketError, UnknownText());
    m_port = port;
    m_in.clear();
    m_out.clear();
    m_outSent = 0;
    m_addresses.clear();
    QHostAddress numeric;
    if (numeric.setAddress(host)) {
        m_state = QAbstractSocket::ConnectingState;
        m_addresses.append(numeric);
        ConnectNextAddress();
        return;
    }
    m_state = QAbstractSocket::HostLookupState;
    // The answer goes through an object that outlives the socket: with the
    // socket as its receiver, an answer that finds it freed is never released.
    QObject* context = QCoreApplication::instance();
    QHostInfo::lookupHost(host, context ? context : this,
                          [self = QPointer<TcpClientSocket>(this), attempt = m_attempt](const QHostInfo& info) {
                              if (self)
                                  self->HostFound(attempt, info.addresses(), info.error() != QHostInfo::NoError);
                          });
}

void TcpClientSocket::HostFound(quint64 attempt, const QList<QHostAddress>& addresses, bool failed)
{
    if (attempt != m_attempt || m_state != QAbstractSocket::HostLookupState)
        return; // aborted meanwhile
    if (failed || addresses.isEmpty()) {
        m_state = QAbstractSocket::UnconnectedState;
        SetError(QAbstractSocket::HostNotFoundError, HostNotFoundText());
        emit errorOccurred(m_error);
        return;
    }
    m_addresses = addresses;
    m_state = QAbstractSocket::ConnectingState;
    ConnectNextAddress();
}

void TcpClientSocket::ConnectNextAddress()
{
    if (m_addresses.isEmpty()) {
        // Every address failed: the last one's error stands.
        m_state = QAbstractSocket::UnconnectedState;
        emit errorOccurred(m_error);
        return;
    }
    const QHostAddress address = m_addresses.takeFirst();
    sockaddr_storage storage{};
    socklen_t size = 0;
    bool v4 = false;
    const quint32 ip4 = address.toIPv4Address(&v4);
    if (v4) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(m_port);
        in->sin_addr.s_addr = htonl(ip4);
        size = sizeof(sockaddr_in);
    } else {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(m_port);
        const Q_IPV6ADDR ip6 = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, &ip6, sizeof(ip6));
        in6->sin6_scope_id = address.scopeId().toUInt();
        size = sizeof(sockaddr_in6);
    }
    m_fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        ConnectFailed(errno);
        return;
    }
    ApplyOptions();
    int rc;
    do {
        rc = ::connect(m_fd, reinterpret_cast<sockaddr*>(&storage), size);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 && errno != EINPROGRESS) {
        ConnectFailed(errno);
        return;
    }
    // Done or under way: either way the outcome is reported by the wait, so
    // connected never comes from inside connectToHost.
    m_interest = EPOLLOUT;
    m_hubId = SocketHub::Instance().Add(m_fd, m_interest, this);
    if (m_hubId == 0)
        ConnectFailed(EMFILE);
}

// The attempt at one address failed: the next address, or the error. A
// failure found at once is reported from the event loop, as a late one is.
void TcpClientSocket::ConnectFailed(int err)
{
    CloseDescriptor();
    const auto [error, text] = ConnectError(err);
    SetError(error, text);
    const quint64 attempt = m_attempt;
    QTimer::singleShot(0, this, [this, attempt] {
        if (attempt == m_attempt && m_state == QAbstractSocket::ConnectingState && m_fd < 0)
            ConnectNextAddress();
    });
}

void TcpClientSocket::FinishConnect()
{
    int err = 0;
    socklen_t size = sizeof(err);
    if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &size) != 0)
        err = errno;
    if (err != 0) {
        CloseDescriptor();
        const auto [error, text] = ConnectError(err);
        SetError(error, text);
        ConnectNextAddress();
        return;
    }
    m_addresses.clear();
    m_state = QAbstractSocket::ConnectedState;
    SetInterest(InputInterest() | (bytesToWrite() > 0 ? EPOLLOUT : 0u));
    emit connected();
}

void TcpClientSocket::HandleEvents(std::uint32_t events)
{
    Alive self(this);
    if (m_state == QAbstractSocket::ConnectingState) {
        if (events & (EPOLLOUT | EPOLLERR | EPOLLHUP))
            FinishConnect();
        return; // data that came with the connect is reported by the next wait
    }
    if (m_state == QAbstractSocket::ConnectedState && (events & (EPOLLIN | EPOLLERR | EPOLLHUP))) {
        if ((events & (EPOLLERR | EPOLLHUP)) || MayRead()) {
            if (!ReadSome() || !self)
                return;
        }
    }
    if ((m_state == QAbstractSocket::ConnectedState || m_state == QAbstractSocket::ClosingState)
        && (events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
        if (!Flush() || !self)
            return;
        if (m_state == QAbstractSocket::ClosingState && bytesToWrite() == 0) {
            CloseDescriptor();
            m_state = QAbstractSocket::UnconnectedState;
            emit disconnected();
        }
    }
}

// Takes what the kernel holds (a few chunks at most per wake) and says so.
// False when the connection ended here or the socket was freed.
bool TcpClientSocket::ReadSome()
{
    Alive self(this);
    static char chunk[kReadChunk];
    bool got = false;
    for (int i = 0; i < kReadChunksPerWake; ++i) {
        const ssize_t n = ::recv(m_fd, chunk, size_t(kReadChunk), 0);
        if (n > 0) {
            if (m_in.isEmpty())
                m_in = QByteArray(chunk, qsizetype(n)); // exactly its size
            else
                m_in.append(chunk, qsizetype(n));
            got = true;
            if (n < kReadChunk)
                break;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            --i;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The end of the stream or a failure: what came before it is read first.
        const int err = n == 0 ? 0 : errno;
        if (got && !m_emittingReadyRead && (!TellReadyRead() || m_state != QAbstractSocket::ConnectedState))
            return false;
        if (err == 0)
            Fail(QAbstractSocket::RemoteHostClosedError, RemoteClosedText());
        else {
            const auto [error, text] = TransferError(err);
            Fail(error, text);
        }
        return false;
    }
    // A handler that lets the loop run is not told again from inside; what
    // comes meanwhile waits in the buffer for its own reading loop.
    if (got && !m_emittingReadyRead && !TellReadyRead())
        return false;
    return self && m_state == QAbstractSocket::ConnectedState;
}

bool TcpClientSocket::MayRead()
{
    if (m_readHeld)
        return false; // an event of a wait from before the hold
    if (!m_readPermit || m_readPermit(m_permitContext))
        return true;
    m_readHeld = true;
    SetInterest(m_interest & ~std::uint32_t(EPOLLIN));
    return false;
}

bool TcpClientSocket::hasUnreadInput() const
{
    if (!m_in.isEmpty())
        return true;
    int waiting = 0;
    return m_fd >= 0 && ::ioctl(m_fd, FIONREAD, &waiting) == 0 && waiting > 0;
}

std::uint32_t TcpClientSocket::InputInterest() const { return m_readHeld ? 0u : std::uint32_t(EPOLLIN); }

void TcpClientSocket::resumeReading()
{
    if (!m_readHeld)
        return;
    m_readHeld = false;
    // What waits with the kernel is reported by the next wait.
    if (m_state == QAbstractSocket::ConnectedState)
        SetInterest(m_interest | EPOLLIN);
}

// False when a handler freed the socket.
bool TcpClientSocket::TellReadyRead()
{
    Alive self(this);
    m_emittingReadyRead = true;
    if (const ReadHandler handler = m_readHandler)
        handler(m_readContext);
    else
        emit readyRead();
    if (!self)
        return false;
    m_emittingReadyRead = false;
    return true;
}

bool TcpClientSocket::Flush()
{
    while (bytesToWrite() > 0) {
        const ssize_t n = ::send(m_fd, m_out.constData() + m_outSent, size_t(bytesToWrite()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            m_outSent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        const auto [error, text] = TransferError(n < 0 ? errno : EPIPE);
        Fail(error, text);
        return false;
    }
    m_out.clear();
    m_outSent = 0;
    SetInterest(m_state == QAbstractSocket::ClosingState ? 0u : InputInterest());
    return true;
}

// A connection that was up ends by a failure: the error first, then the close.
void TcpClientSocket::Fail(QAbstractSocket::SocketError error, const QString& text)
{
    Alive self(this);
    SetError(error, text);
    emit errorOccurred(error);
    if (!self || m_state == QAbstractSocket::UnconnectedState)
        return; // the handler closed it already
    CloseDescriptor();
    m_state = QAbstractSocket::UnconnectedState;
    m_out.clear();
    m_outSent = 0;
    emit disconnected();
}

qint64 TcpClientSocket::read(char* data, qint64 maxSize)
{
    const qsizetype n = qsizetype(qMin<qint64>(maxSize, m_in.size()));
    if (n <= 0)
        return 0;
    std::memcpy(data, m_in.constData(), size_t(n));
    m_in.remove(0, n);
    return n;
}

QByteArray TcpClientSocket::readAll() { return std::exchange(m_in, QByteArray()); }

qint64 TcpClientSocket::write(const char* data, qint64 size)
{
    if (m_state != QAbstractSocket::ConnectedState && m_state != QAbstractSocket::ConnectingState
        && m_state != QAbstractSocket::HostLookupState)
        return -1;
    if (size <= 0)
        return 0;
    qint64 written = 0;
    if (m_state == QAbstractSocket::ConnectedState && bytesToWrite() == 0) {
        while (written < size) {
            const ssize_t n = ::send(m_fd, data + written, size_t(size - written), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                written += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break; // full, or failed: the wait reports a failure, never this call
        }
    }
    if (written < size) {
        if (m_outSent > 0 && m_outSent >= m_out.size() / 2) {
            m_out.remove(0, m_outSent);
            m_outSent = 0;
        }
        m_out.append(data + written, qsizetype(size - written));
        if (m_state == QAbstractSocket::ConnectedState)
            SetInterest(InputInterest() | EPOLLOUT);
    }
    return size;
}

void TcpClientSocket::abort()
{
    ++m_attempt; // a lookup answer or a retry on its way is stale now
    const auto previous = m_state;
    CloseDescriptor();
    m_state = QAbstractSocket::UnconnectedState;
    m_addresses.clear();
    m_out.clear();
    m_outSent = 0;
    m_in.clear();
    if (previous == QAbstractSocket::ConnectedState || previous == QAbstractSocket::ClosingState)
        emit disconnected();
}

void TcpClientSocket::disconnectFromHost()
{
    switch (m_state) {
    case QAbstractSocket::UnconnectedState: return;
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState: abort(); return;
    case QAbstractSocket::ClosingState: return; // under way
    default: break;
    }
    if (bytesToWrite() > 0) {
        m_state = QAbstractSocket::ClosingState;
        m_in.clear();
        SetInterest(EPOLLOUT); // nothing more is read
        return;
    }
    CloseDescriptor();
    m_state = QAbstractSocket::UnconnectedState;
    m_in.clear();
    emit disconnected();
}

void TcpClientSocket::SetInterest(std::uint32_t events)
{
    if (m_fd < 0 || m_hubId == 0 || events == m_interest)
        return;
    m_interest = events;
    SocketHub::Instance().Modify(m_fd, m_hubId, events);
}

// The descriptor leaves the shared set before it is closed: a closed number
// may be handed out again at once.
void TcpClientSocket::CloseDescriptor()
{
    if (m_fd < 0)
        return;
    if (m_hubId != 0)
        SocketHub::Instance().Remove(m_fd, m_hubId);
    m_hubId = 0;
    m_interest = 0;
    m_readHeld = false; // the next connection reads from its start
    ::close(m_fd);
    m_fd = -1;
}

void TcpClientSocket::setSocketOption(QAbstractSocket::SocketOption option, const QVariant& value)
{
    const int v = value.toInt();
    switch (option) {
    case QAbstractSocket::KeepAliveOption: m_keepAlive = v; break;
    case QAbstractSocket::LowDelayOption: m_lowDelay = v; break;
    case QAbstractSocket::SendBufferSizeSocketOption: m_sendBuffer = v; break;
    case QAbstractSocket::ReceiveBufferSizeSocketOption: m_receiveBuffer = v; break;
    default: qCWarning(lcTcpClient) << "socket option not supported:" << option; return;
    }
    ApplyOptions();
}

void TcpClientSocket::ApplyOptions()
{
    if (m_fd < 0)
        return;
    const auto set = [this](int level, int name, int value) {
        if (value >= 0)
            setsockopt(m_fd, level, name, &value, sizeof(value));
    };
    set(SOL_SOCKET, SO_KEEPALIVE, m_keepAlive < 0 ? -1 : int(m_keepAlive != 0));
    set(IPPROTO_TCP, TCP_NODELAY, m_lowDelay < 0 ? -1 : int(m_lowDelay != 0));
    set(SOL_SOCKET, SO_SNDBUF, m_sendBuffer);
    set(SOL_SOCKET, SO_RCVBUF, m_receiveBuffer);
}

} // namespace corvane
