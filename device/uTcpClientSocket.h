#pragma once
// The device links' TCP client. Every socket of the program sits in one shared
// epoll descriptor that the event loop watches through a single notifier, so a
// wait of the loop costs the same whether the fleet has ten links or ten
// thousand; a socket asks for write readiness only while output waits.
//
// States, error codes and error texts are those of QAbstractSocket, and the
// signals come in the same order (an error before the disconnected signal when
// the peer closes; disconnected at once from abort and from a close with
// nothing left to send). Main thread only.
#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace corvane {

class TcpClientSocket : public QObject {
    Q_OBJECT
public:
    explicit TcpClientSocket(QObject* parent = nullptr);
    ~TcpClientSocket() override; // closes quietly: no signal

    // A numeric address is connected to at once, a host name after its lookup.
    // The outcome arrives later: connected, or errorOccurred.
    void connectToHost(const QString& host, quint16 port);
    // Drops the connection and whatever waits to be sent; disconnected is
    // emitted now when the connection was up.
    void abort();
    // Sends what waits, then closes; disconnected follows the close (at once
    // when nothing waits). A connection still being made is dropped.
    void disconnectFromHost();

    QAbstractSocket::SocketState state() const { return m_state; }
    QAbstractSocket::SocketError error() const { return m_error; }
    QString errorString() const { return m_errorString; }

    qint64 bytesAvailable() const { return m_in.size(); }
    qint64 read(char* data, qint64 maxSize);
    QByteArray readAll();

    // Straight to the kernel while nothing waits; the rest is kept and sent in
    // order as the socket drains. -1 while not connected.
    qint64 write(const char* data, qint64 size);
    qint64 write(const QByteArray& data) { return write(data.constData(), data.size()); }
    qint64 bytesToWrite() const { return m_out.size() - m_outSent; }

    // KeepAliveOption, LowDelayOption, SendBufferSizeSocketOption and
    // ReceiveBufferSizeSocketOption; kept for the next connection as well.
    void setSocketOption(QAbstractSocket::SocketOption option, const QVariant& value);
    qintptr socketDescriptor() const { return m_fd; }

    // The one descriptor the event loop watches for every socket, -1 while no
    // socket is open; and how many sockets it holds (tests, measurements).
    static int SharedPollDescriptor();
    static int SharedPollSocketCount();

    // Called in place of the readyRead signal: a fleet's sockets each read a
    // few times a period, and a signal's emission reads the connection tables of
    // each socket's object. Disconnecting readyRead's subscribers drops it too.
    using ReadHandler = void (*)(void* context);
    void setReadyReadHandler(ReadHandler handler, void* context)
    {
        m_readHandler = handler;
        m_readContext = context;
    }

    // Asked before the socket takes what came from the kernel. False holds the
    // reading back: the socket stops watching for input, and the kernel's
    // buffer and TCP flow control keep the rest until resumeReading(). A failed
    // connection is still read to its end.
    using ReadPermit = bool (*)(void* context);
    void setReadPermit(ReadPermit permit, void* context)
    {
        m_readPermit = permit;
        m_permitContext = context;
    }
    void resumeReading();
    bool readingHeld() const { return m_readHeld; }
    // Whether received text waits unread, in this socket or with the kernel.
    bool hasUnreadInput() const;
    // The most one wake of a socket takes from the kernel.
    static constexpr qsizetype kMaxReadPerWake = 4 * 65536;

signals:
    void connected();
    void disconnected();
    void readyRead();
    void errorOccurred(QAbstractSocket::SocketError socketError);

protected:
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    friend class SocketHub;
    // Tells a running handler of this socket whether the socket still exists
    // after an emission; kept in the socket, so no shared reference count is
    // touched per event. Guards nest as the calls do.
    class Alive {
    public:
        // The socket holds the guard only while it lives: its destructor hands it back.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
        explicit Alive(TcpClientSocket* socket) : m_socket(socket), m_outer(socket->m_alive) { socket->m_alive = this; }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        ~Alive()
        {
            if (m_socket)
                m_socket->m_alive = m_outer;
        }
        Alive(const Alive&) = delete;
        Alive& operator=(const Alive&) = delete;
        explicit operator bool() const { return m_socket != nullptr; }

    private:
        friend class TcpClientSocket;
        TcpClientSocket* m_socket;
        Alive* m_outer;
    };
    void HandleEvents(std::uint32_t events);
    void HostFound(quint64 attempt, const QList<QHostAddress>& addresses, bool failed);
    void ConnectNextAddress();
    void ConnectFailed(int err);
    void FinishConnect();
    bool MayRead();
    std::uint32_t InputInterest() const;
    bool TellReadyRead();
    bool ReadSome();
    bool Flush(); // false: the connection failed (reported)
    void Fail(QAbstractSocket::SocketError error, const QString& text);
    void CloseDescriptor();
    void SetInterest(std::uint32_t events);
    void SetError(QAbstractSocket::SocketError error, const QString& text);
    void ApplyOptions();

    QAbstractSocket::SocketState m_state = QAbstractSocket::UnconnectedState;
    QAbstractSocket::SocketError m_error = QAbstractSocket::UnknownSocketError;
    QString m_errorString;
    int m_fd = -1;
    quint64 m_hubId = 0;           // the socket's entry in the shared descriptor
    std::uint32_t m_interest = 0;
    quint64 m_attempt = 0;          // connectToHost calls; stale lookups and retries are told by it
    QList<QHostAddress> m_addresses; // still to try
    quint16 m_port = 0;
    QByteArray m_in;
    QByteArray m_out;
    qsizetype m_outSent = 0;        // the front of m_out already with the kernel
    bool m_emittingReadyRead = false;
    Alive* m_alive = nullptr; // the innermost guard of a running handler
    ReadHandler m_readHandler = nullptr;
    void* m_readContext = nullptr;
    ReadPermit m_readPermit = nullptr;
    void* m_permitContext = nullptr;
    bool m_readHeld = false; // until resumeReading, or the connection's end
    int m_keepAlive = -1, m_lowDelay = -1, m_sendBuffer = -1, m_receiveBuffer = -1;
};

} // namespace corvane
