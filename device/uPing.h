#pragma once
// Reachability test: one ICMP echo request to an IPv4 address.
#include <QString>
#include <QtGlobal>

#include <functional>

// 0 when exactly one echo reply came within the time-out, 1 otherwise.
// An empty address, blanks only, or "0.0.0.0" answer 1 at once. The test
// blocks the caller for at most the time-out (2000 ms). With Modal the test
// runs inside the ping window that the program installed (SetPingWindow).
quint8 PingHost(const QString& Address, bool Modal = false);

namespace corvane {

struct PingOptions {
    int dataSize = 56;
    int timeoutMs = 2000;
    int ttl = 64;
};

// The echo itself: the number of echo replies from the address (0 or 1), or
// -1 when no ICMP socket could be opened or the address is not IPv4.
int IcmpEcho(const QString& ipv4Address, const PingOptions& options = {});

// The window layer installs the modal ping window here (the core has no windows):
// it runs the test for the address and returns PingHost's result.
using PingWindowRunner = std::function<quint8(const QString& address)>;
void SetPingWindow(PingWindowRunner runner);

} // namespace corvane
