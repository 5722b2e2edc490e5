#pragma once
// What the benches with fake devices in a child process share. The child runs
// a plain epoll loop, not Qt's: with thousands of sockets a poll-based loop
// would itself fall behind and the program's watchdogs would measure the
// fakes, not the program. The program's side starts the child, reads what it
// printed before READY, and runs an installation in a scratch program folder.
#include "BenchProcess.h"
#include "protocol/uProgramPaths.h"
#include "storage/udmADOConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::bench {

// ---- the child's side

// A non-blocking socket listening on a free loopback port; -1 (errno set) when that failed.
inline int listenOnLoopback(int backlog, int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, backlog) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return -1;
    port = int(ntohs(address.sin_port));
    return fd;
}

// Hands every connection waiting on the listener to accepted(fd), non-blocking.
template <typename Accepted>
void acceptAll(int listener, Accepted&& accepted)
{
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        accepted(fd);
    }
}

// The parent closes the pipe (or dies): the child ends. Stdin's events carry no pointer.
inline void watchStdin(int epoll)
{
    epoll_event stdinEvent{};
    stdinEvent.events = EPOLLIN;
    stdinEvent.data.ptr = nullptr;
    epoll_ctl(epoll, EPOLL_CTL_ADD, STDIN_FILENO, &stdinEvent);
}

// Appends all the socket holds to in. False when the peer is gone.
inline bool readAvailable(int fd, std::string& in, std::vector<char>& chunk)
{
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n > 0) {
            in.append(chunk.data(), size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return !(n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK));
    }
}

// Writes what the socket takes of out. False when the peer is gone.
inline bool sendPending(int fd, std::string& out)
{
    while (!out.empty()) {
        const ssize_t n = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            out.erase(0, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        return false;
    }
    return true;
}

// Waits for the socket to drain (EPOLLOUT) while `out`; end is the pointer its events carry.
inline void watchOut(int epoll, int fd, void* end, bool& wantsOut, bool out)
{
    if (out == wantsOut)
        return;
    wantsOut = out;
    epoll_event ev{};
    ev.events = EPOLLIN | (out ? EPOLLOUT : 0u);
    ev.data.ptr = end;
    epoll_ctl(epoll, EPOLL_CTL_MOD, fd, &ev);
}

inline constexpr char kKeepAliveReply[] = "QWP/1.1 200 OK\r\nMessage-ID: commandKeepAlive@127.0.0.1\r\n\r\n";

inline bool isKeepAlive(std::string_view header) { return header.substr(0, 18) == "COMMAND keep-alive"; }
inline bool asksSystem(std::string_view body) { return body.find("system</name>") != std::string_view::npos; }

// Cuts the complete frames off the front of buffer and hands each one's header
// and body to answer(header, body); a partial frame stays for the next read.
// The views are into buffer: answer writes elsewhere.
template <typename Answer>
void takeFrames(std::string& buffer, Answer&& answer)
{
    for (;;) {
        // A frame ends with a CR LF after its body.
        size_t start = 0;
        while (start < buffer.size() && (buffer[start] == '\r' || buffer[start] == '\n'))
            ++start;
        buffer.erase(0, start);
        const size_t headerEnd = buffer.find("\r\n\r\n");
        if (headerEnd == std::string::npos)
            return;
        const std::string_view header(buffer.data(), headerEnd);
        size_t length = 0;
        if (const size_t at = header.find("Content-Length:"); at != std::string_view::npos)
            length = size_t(std::strtoull(buffer.c_str() + at + 15, nullptr, 10));
        if (buffer.size() < headerEnd + 4 + length)
            return;
        answer(header, std::string_view(buffer.data() + headerEnd + 4, length));
        buffer.erase(0, headerEnd + 4 + length);
    }
}

// ---- the program's side

// Starts this program again with arguments as the fakes' child; lines holds
// all it printed up to READY. False when it did not start or never got ready.
inline bool startFakes(QProcess& fakes, const QStringList& arguments, QList<QByteArray>& lines)
{
    fakes.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fakes.start(QCoreApplication::applicationFilePath(), arguments);
    if (!fakes.waitForStarted(10000))
        return false;
    QByteArray out;
    while (!out.contains("READY\n")) {
        if (!fakes.waitForReadyRead(30000))
            return false;
        out += fakes.readAllStandardOutput();
    }
    lines = out.split('\n');
    return true;
}

// Installation `name`, a copy of the template, in a scratch program folder
// that is the program's until this is gone.
class ScratchInstallation {
public:
    explicit ScratchInstallation(const QString& name)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("data/wav"));
        SetProgramFilePath(m_dir.filePath(QStringLiteral("ControlCorvane")));
        SetRegistryMirrorDir(m_dir.filePath(QStringLiteral("registry")));
        // The build lays the installation template into <build>/data, beside <build>/bench.
        const QString templateFile =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../data/CorvaneBrisal.mdb");
        m_ready = QFile::copy(templateFile, TdmADOConnection::InstallationFilePath(name));
    }
    ~ScratchInstallation()
    {
        SetProgramFilePath(QString());
        SetRegistryMirrorDir(QString());
    }
    ScratchInstallation(const ScratchInstallation&) = delete;
    ScratchInstallation& operator=(const ScratchInstallation&) = delete;
    bool ready() const { return m_ready; }

private:
    QTemporaryDir m_dir;
    bool m_ready = false;
};

// Runs the events until done holds; false after timeoutMs.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// The links the bound of all links closed, counted by what the link logs when it closes one.
inline int& boundClosures()
{
    static int count = 0;
    return count;
}

// Counts text when it is a link's word that the bound closed it.
inline bool countBoundClosure(const QString& text)
{
    if (!text.contains(QLatin1String("links together would keep more than")))
        return false;
    ++boundClosures();
    return true;
}

} // namespace corvane::bench
