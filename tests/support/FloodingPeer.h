#pragma once
// A device that floods: on a thread of its own, over a plain socket, it writes
// one message again and again as fast as the connection takes it, until
// stopped. It listens on 127.0.0.1 (the program dials it) or connects in (the
// inbound server); connecting in, it answers the program's first text with
// `first` (its identification). The flood starts once a text of the program
// holds `startAfter` (at once when empty). What the program sends is dropped.
#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <thread>
#include <utility>

namespace corvane::test {

class FloodingPeer {
public:
    FloodingPeer(const QByteArray& message, QByteArray first = {}, QByteArray startAfter = {})
        : m_first(std::move(first)), m_startAfter(std::move(startAfter))
    {
        while (m_stream.size() < 64 * 1024)
            m_stream += message; // whole messages: the stream wraps around at a message's end
    }
    ~FloodingPeer() { stop(); }
    FloodingPeer(const FloodingPeer&) = delete;
    FloodingPeer& operator=(const FloodingPeer&) = delete;

    // A free port on 127.0.0.1; the first connection made to it is flooded.
    quint16 listen()
    {
        const int fd = Socket();
        sockaddr_in address = Loopback(0);
        socklen_t size = sizeof(address);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 1) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            ::close(fd);
            return 0;
        }
        m_thread = std::thread([this, fd] {
            pollfd p{fd, POLLIN, 0};
            while (!m_stop && ::poll(&p, 1, 50) <= 0) {
            }
            const int connection = m_stop ? -1 : ::accept(fd, nullptr, nullptr);
            ::close(fd);
            if (connection >= 0)
                Flood(connection);
        });
        return ntohs(address.sin_port);
    }

    bool connectIn(quint16 port)
    {
        const int fd = Socket();
        const sockaddr_in address = Loopback(port);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            return false;
        }
        m_thread = std::thread([this, fd] { Flood(fd); });
        return true;
    }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // What the connection has taken of the flood, in bytes.
    qint64 written() const { return m_written; }
    // The flood ends once the connection has taken this much (set before it starts).
    void setLimit(qint64 bytes) { m_limit = bytes; }
    // The bytes of the flood the program has handled, kept by the test; the
    // peer then notes how far ahead of it the connection took the flood, on
    // its own thread, whatever the program's loop does meanwhile.
    void watchHandled(const std::atomic<qint64>* handledBytes) { m_handled = handledBytes; }
    qint64 mostAhead() const { return m_mostAhead; }

private:
    static int Socket()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int small = 64 * 1024; // what waits in the kernel stays small beside the program's share
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
        return fd;
    }
    static sockaddr_in Loopback(quint16 port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }

    void Flood(int fd)
    {
        QByteArray heard;
        bool answered = m_first.isEmpty();
        bool flooding = m_startAfter.isEmpty() && answered;
        qsizetype at = 0;
        char chunk[65536];
        while (!m_stop) {
            pollfd p{fd, short(POLLIN | (flooding ? POLLOUT : 0)), 0};
            if (::poll(&p, 1, 20) < 0 && errno != EINTR)
                break;
            if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                    break; // the program closed the connection
                if (n > 0 && !flooding) {
                    heard.append(chunk, n);
                    if (!answered) {
                        answered = true;
                        ::send(fd, m_first.constData(), size_t(m_first.size()), MSG_NOSIGNAL);
                    }
                    flooding = answered && (m_startAfter.isEmpty() || heard.contains(m_startAfter));
                }
            }
            if (flooding && m_written >= m_limit)
                flooding = false;
            if (flooding && (p.revents & POLLOUT)) {
                const ssize_t n = ::send(fd, m_stream.constData() + at,
                                         size_t(qMin<qint64>(m_stream.size() - at, m_limit - m_written)),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    m_written += n;
                    at = (at + n) % m_stream.size();
                    if (m_handled)
                        m_mostAhead = std::max<qint64>(m_mostAhead, m_written - m_handled->load());
                } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                    break;
                }
            }
        }
        ::close(fd);
    }

    QByteArray m_stream;
    QByteArray m_first;
    QByteArray m_startAfter;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_written{0};
    qint64 m_limit = std::numeric_limits<qint64>::max();
    const std::atomic<qint64>* m_handled = nullptr;
    std::atomic<qint64> m_mostAhead{0};
};

} // namespace corvane::test
