/*
 * Runs one echo on a new QThread and passes its result and elapsed time to Done once that thread
 * has finished. The worker fills a shared Outcome that Done reads only after the finished signal,
 * so the two need no lock.
 */
#include "shell/ui/uActivityPing.h"

#include "device/uPing.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <memory>

namespace corvane {

namespace {
PingFunction& pingFunction()
{
    static PingFunction function;
    return function;
}
} // namespace

void SetActivityPingFunction(PingFunction function) { pingFunction() = std::move(function); }

void PingAsync(const QString& Address, QObject* Receiver, std::function<void(int Result, qint64 ElapsedMs)> Done)
{
    struct Outcome {
        int Result = 1;
        qint64 Elapsed = 0;
    };
    auto outcome = std::make_shared<Outcome>();
    // Copied on the calling thread, so a later SetActivityPingFunction does not affect a ping
    // already started; with none set, PingHost answers.
    PingFunction function = pingFunction();
    if (!function)
        function = [](const QString& address) { return PingHost(address); };
    QThread* thread = QThread::create([outcome, function, Address] {
        QElapsedTimer clock;
        clock.start();
        outcome->Result = function(Address);
        outcome->Elapsed = clock.elapsed();
    });
    // The thread object lives on this thread: its finished signal reaches the
    // receiver queued, and is dropped with the receiver.
    QObject::connect(thread, &QThread::finished, Receiver,
                     [outcome, Done] { Done(outcome->Result, outcome->Elapsed); });
    // The thread object deletes itself, whether or not the receiver still exists.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace corvane
