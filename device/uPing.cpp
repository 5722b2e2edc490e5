/*
 * Sends one ICMP echo request over IPv4 and blocks the calling thread until the matching reply or
 * the timeout. PingHost screens the address, then either hands it to the runner installed through
 * SetPingWindow or calls IcmpEcho itself. The two count in opposite ways: IcmpEcho gives 1 for a
 * reply, 0 for none and -1 when it could not try, while PingHost's direct path gives 0 for a reply
 * and 1 otherwise.
 */
#include "device/uPing.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvane {

namespace {

constexpr quint8 kEchoRequest = 8;
constexpr quint8 kEchoReply = 0;

// Adds the bytes as big-endian 16-bit words, an odd last byte counting as a high byte, folds the
// carries back in and inverts the result. For example, 08 00 00 00 00 01 00 02 sums to 0x0803 and
// gives 0xF7FC.
quint16 Checksum(const quint8* data, size_t size)
{
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += quint32(data[i]) << 8 | data[i + 1];
    if (size & 1)
        sum += quint32(data[size - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() { if (m_fd >= 0) ::close(m_fd); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
private:
    int m_fd;
};

std::atomic<quint32> g_sequence{0};

} // namespace

int IcmpEcho(const QString& ipv4Address, const PingOptions& options)
{
    QHostAddress target;
    if (!target.setAddress(ipv4Address.trimmed()) || target.protocol() != QAbstractSocket::IPv4Protocol)
        return -1;

    // An unprivileged datagram ICMP socket when net.ipv4.ping_group_range allows
    // it; otherwise a raw socket (root or CAP_NET_RAW).
    bool raw = false;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw = true;
    }
    if (fd < 0)
        return -1;
    Fd socket(fd);

    const int ttl = options.ttl;
    ::setsockopt(fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);

    const quint32 counter = g_sequence.fetch_add(1);
    // The counter's low half becomes the sequence and its high half alters the identifier, so
    // request 65536 reuses sequence 0 under another identifier.
    const quint16 ident = quint16((::getpid() ^ (counter >> 16)) & 0xffff);
    const quint16 sequence = quint16(counter & 0xffff);

    const int dataSize = qBound(0, options.dataSize, 65000);
    std::vector<quint8> packet(8 + size_t(dataSize));
    packet[0] = kEchoRequest;
    packet[1] = 0;
    packet[4] = quint8(ident >> 8);
    packet[5] = quint8(ident & 0xff);
    packet[6] = quint8(sequence >> 8);
    packet[7] = quint8(sequence & 0xff);
    for (int i = 0; i < dataSize; ++i)
        packet[8 + size_t(i)] = quint8(0x10 + i);
    // The checksum's own bytes must still be zero while the sum is taken, so they are filled in
    // last.
    const quint16 sum = Checksum(packet.data(), packet.size());
    packet[2] = quint8(sum >> 8);
    packet[3] = quint8(sum & 0xff);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(target.toIPv4Address());
    if (::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0)
        return 0;

    QDeadlineTimer deadline(options.timeoutMs);
    std::vector<quint8> buffer(65536);
    // One deadline covers the whole loop, so skipped packets do not prolong the wait.
    while (true) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return 0;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return 0;
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t got = ::recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got <= 0)
            continue;
        if (from.sin_addr.s_addr != to.sin_addr.s_addr)
            continue;
        size_t offset = 0;
        if (raw) {
            // A raw socket hands over the IP header too, and every ICMP packet of the host.
            if (got < 20)
                continue;
            // The low four bits give the IP header length in 32-bit words: 5 means 20 bytes, 15
            // means 60.
            offset = size_t(buffer[0] & 0x0f) * 4;
        }
        if (size_t(got) < offset + 8)
            continue;
        const quint8* icmp = buffer.data() + offset;
        if (icmp[0] != kEchoReply || icmp[1] != 0)
            continue;
        // The kernel puts its own identifier into a datagram socket's requests.
        if (raw && (quint16(icmp[4] << 8 | icmp[5]) != ident))
            continue;
        if (quint16(icmp[6] << 8 | icmp[7]) != sequence)
            continue;
        return 1;
    }
}

} // namespace corvane

namespace {
// The runner is built on first use, so it exists whenever SetPingWindow is called. PingHost tests
// it before calling it.
corvane::PingWindowRunner& pingWindow()
{
    static corvane::PingWindowRunner runner;
    return runner;
}
} // namespace

void corvane::SetPingWindow(PingWindowRunner runner)
{
    pingWindow() = std::move(runner);
}

quint8 PingHost(const QString& Address, bool Modal)
{
    const QString address = Address.trimmed();
    if (address.isEmpty() || address == QLatin1String("0.0.0.0"))
        return 1;
    if (Modal && pingWindow())
        return pingWindow()(address);
    // Lets queued events run before the blocking wait, so their handlers may run inside this call.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return corvane::IcmpEcho(address) == 1 ? 0 : 1;
}
