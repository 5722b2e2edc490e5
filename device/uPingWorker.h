#pragma once
// The one way the program waits for an ICMP echo: the echo runs on a thread
// of its own (it may block for two seconds) and its answer comes back on the
// receiver's thread, or nowhere when the receiver is gone by then.
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>

namespace corvane {

// The echo itself: PingHost's answer, 0 when an echo came, 1 otherwise.
using PingFunction = std::function<quint8(const QString& Address)>;

// Replaces the echo of every ping started afterwards (tests); empty restores PingHost.
void SetPingFunction(PingFunction function);

// Runs the echo for Address (Echo when given, else the program's) on a worker
// thread; Done(result, elapsed ms) runs on Receiver's thread unless Receiver
// was destroyed first.
void PingAsync(const QString& Address, QObject* Receiver, std::function<void(quint8 Result, qint64 ElapsedMs)> Done,
               PingFunction Echo = {});

} // namespace corvane
