/*
 * Carries SIGTERM out of the signal handler through a socket pair: the handler writes a byte to
 * one end, a notifier on the other wakes the event loop, and Received is emitted from there as
 * ordinary code.
 */
#include "shell/uTerminationSignal.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end the handler may use; -1 while no instance holds the handler.
std::atomic<int> s_writeFd{-1};
struct sigaction s_previous {};

void onTerminate(int)
{
    // Only what is safe inside a signal handler: one byte down the pipe.
    const int saved = errno;
    const int fd = s_writeFd.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    // The write may change errno, which the interrupted code may be about to read.
    errno = saved;
}

} // namespace

TTerminationSignal::TTerminationSignal(QObject* parent)
    : QObject(parent)
{
    if (s_writeFd.load() >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_fds) != 0) {
        qWarning("The program cannot be told to end by SIGTERM");
        return;
    }
    ::fcntl(m_fds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(m_fds[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TTerminationSignal::readPending);
    // Published before sigaction, so the handler finds its descriptor from the first call on.
    s_writeFd.store(m_fds[0]);
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_installed = ::sigaction(SIGTERM, &action, &s_previous) == 0;
}

TTerminationSignal::~TTerminationSignal()
{
    // The former handler comes back before the descriptors close, so a late SIGTERM no longer
    // writes to them.
    if (m_installed)
        ::sigaction(SIGTERM, &s_previous, nullptr);
    if (m_fds[0] >= 0) {
        s_writeFd.store(-1);
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
}

void TTerminationSignal::readPending()
{
    char bytes[16];
    bool received = false;
    // Read until empty, so several signals waiting here give one Received.
    while (::read(m_fds[1], bytes, sizeof bytes) > 0)
        received = true;
    if (received)
        emit Received();
}
