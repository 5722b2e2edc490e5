#pragma once
// One echo request run off the main thread, so that the windows stay
// responsive; the answer comes back on the main thread to a receiver that
// may be gone by then (nothing is delivered to it).
#include <QObject>
#include <QString>

#include <functional>

namespace corvane {

// The echo itself: PingHost's answer (0 answered, 1 not). Tests replace it.
using PingFunction = std::function<quint8(const QString& Address)>;
void SetActivityPingFunction(PingFunction function);

// Runs the echo for Address on a worker thread; Done(result, elapsed ms) runs
// on Receiver's thread unless Receiver was destroyed first.
void PingAsync(const QString& Address, QObject* Receiver, std::function<void(int Result, qint64 ElapsedMs)> Done);

} // namespace corvane
