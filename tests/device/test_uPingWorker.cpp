/*
 * PingAsync runs an echo function away from the caller and hands the result and the elapsed
 * milliseconds to a callback through the receiver's event loop. The tests use canned echoes, given
 * per call or through SetPingFunction, and run the loop themselves.
 */
#include "device/uPingWorker.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace corvane::test {
namespace {

TEST(PingWorker, DeliversTheEchoResultOnTheReceiversThread)
{
    QObject receiver;
    struct Delivery {
        // No quint8 can be -1, so this value means that nothing has been delivered yet.
        int result = -1;
        qint64 elapsed = -1;
        bool onReceiverThread = false;
    };
    Delivery answered;
    Delivery silent;
    const QThread* main = QThread::currentThread();
    PingAsync(QStringLiteral("10.0.0.9"), &receiver, [&](quint8 r, qint64 ms) {
        answered = {r, ms, QThread::currentThread() == main};
    }, [](const QString& address) -> quint8 {
        // The sleep gives the elapsed time a known floor; the check below asks for 25 ms to leave
        // room for timer rounding.
        QThread::msleep(30);
        return address == QLatin1String("10.0.0.9") ? 0 : 1;
    });
    // The program's echo, replaced for tests.
    SetPingFunction([](const QString&) -> quint8 { return 1; });
    PingAsync(QStringLiteral("10.0.0.10"), &receiver, [&](quint8 r, qint64 ms) {
        silent = {r, ms, QThread::currentThread() == main};
    });
    SetPingFunction(nullptr);
    EXPECT_EQ(answered.result, -1) << "nothing is delivered before the event loop runs";
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.result >= 0 && silent.result >= 0; }, 5000));
    EXPECT_EQ(answered.result, 0);
    EXPECT_GE(answered.elapsed, 25);
    EXPECT_TRUE(answered.onReceiverThread);
    EXPECT_EQ(silent.result, 1);
    EXPECT_TRUE(silent.onReceiverThread);
}

TEST(PingWorker, AReceiverGoneBeforeTheAnswerGetsNothing)
{
    // Each echo holds its own share of the semaphore, so it outlives a worker that is still
    // blocked when the test returns.
    auto gate = std::make_shared<QSemaphore>();
    auto receiver = std::make_unique<QObject>();
    bool delivered = false;
    QObject survivor;
    bool survivorDelivered = false;
    auto slowEcho = [gate](const QString&) -> quint8 {
        gate->acquire();
        return 0;
    };
    PingAsync(QStringLiteral("10.0.0.9"), receiver.get(), [&](quint8, qint64) { delivered = true; }, slowEcho);
    PingAsync(QStringLiteral("10.0.0.9"), &survivor, [&](quint8, qint64) { survivorDelivered = true; }, slowEcho);
    // No echo can have returned yet, because the semaphore has no permits until the release below,
    // one for each ping.
    receiver.reset();
    gate->release(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return survivorDelivered; }, 5000));
    // The two answers may come in either order, so the survivor's does not prove that the other
    // had its chance.
    QTest::qWait(50);
    EXPECT_FALSE(delivered);
}

} // namespace
} // namespace corvane::test
