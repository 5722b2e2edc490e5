/*
 * Checks the one-shot delayed call made by ExecuteDelayed: the method runs later from the event
 * loop, not during the call, and the helper object frees itself. Each test holds the helper in a
 * QPointer, whose turning null is the sign that it is gone, and turns the loop with qWaitFor or
 * qWait.
 */
#include "protocol/uTimerExec.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(TimerExec, RunsOnceAfterTheDelayAndFreesItself)
{
    QObject sender;
    int calls = 0;
    QObject* seen = nullptr;
    QElapsedTimer clock;
    clock.start();
    qint64 ranAfter = -1;
    QPointer<TTimerExec> exec = ExecuteDelayed(&sender, 50, [&](QObject* s) {
        ++calls;
        seen = s;
        ranAfter = clock.elapsed();
    });
    ASSERT_TRUE(exec);
    EXPECT_TRUE(exec->Timer->isActive());
    EXPECT_EQ(exec->Timer->interval(), 50);
    EXPECT_EQ(calls, 0); // never synchronously

    EXPECT_TRUE(QTest::qWaitFor([&] { return exec.isNull(); }, 2000));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, &sender);
    // 45 rather than 50 allows for a timer that fires slightly early; the starting -1 fails here
    // if the method never ran.
    EXPECT_GE(ranAfter, 45);
    QTest::qWait(100);
    EXPECT_EQ(calls, 1);
}

TEST(TimerExec, WithoutMethodItOnlyFreesItself)
{
    QPointer<TTimerExec> exec = ExecuteDelayed(nullptr, 10, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return exec.isNull(); }, 2000));
}

TEST(TimerExec, ASenderGoneBeforeTheDelayCancelsTheCall)
{
    int calls = 0;
    auto* sender = new QObject;
    QPointer<TTimerExec> exec = ExecuteDelayed(sender, 20, [&](QObject*) { ++calls; });
    delete sender;
    // Freeing the sender frees the helper at once, before the event loop turns.
    EXPECT_TRUE(exec.isNull());
    QTest::qWait(80);
    EXPECT_EQ(calls, 0);
}

TEST(TimerExec, AMethodThatThrowsOrFreesTheSenderStaysInside)
{
    QPointer<TTimerExec> throwing = ExecuteDelayed(nullptr, 5, [](QObject*) { throw std::runtime_error("boom"); });
    auto* sender = new QObject;
    QPointer<QObject> watch(sender);
    QPointer<TTimerExec> freeing = ExecuteDelayed(sender, 5, [](QObject* s) { delete s; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return throwing.isNull() && freeing.isNull(); }, 2000));
    EXPECT_TRUE(watch.isNull());
}
