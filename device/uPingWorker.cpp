#include "device/uPingWorker.h"

#include "device/uPing.h"

#include <QElapsedTimer>
#include <QThread>

#include <memory>

namespace corvane {

namespace {
PingFunction& programEcho()
{
    static PingFunction function;
    return function;
}
} // namespace

void SetPingFunction(PingFunction function) { programEcho() = std::move(function); }

void PingAsync(const QString& Address, QObject* Receiver, std::function<void(quint8 Result, qint64 ElapsedMs)> Done,
               PingFunction Echo)
{
    struct Outcome {
        quint8 Result = 1;
        qint64 Elapsed = 0;
    };
    auto outcome = std::make_shared<Outcome>();
    if (!Echo)
        Echo = programEcho();
    if (!Echo)
        Echo = [](const QString& address) { return PingHost(address, false); };
    // The thread holds copies only (address, echo, the shared outcome): nothing
    // of the receiver, which may be destroyed while the echo is awaited.
    QThread* thread = QThread::create([outcome, Echo, Address] {
        QElapsedTimer clock;
        clock.start();
        outcome->Result = Echo(Address);
        outcome->Elapsed = clock.elapsed();
    });
    // The thread object lives on the caller's thread: finished reaches the
    // receiver queued, and the connection goes with the receiver.
    QObject::connect(thread, &QThread::finished, Receiver,
                     [outcome, Done = std::move(Done)] { Done(outcome->Result, outcome->Elapsed); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace corvane
