// The links' timers share one clock. Each must still keep its own period and
// its restarts, whatever the other links do; and a fleet of links on fake
// devices keeps its keep-alive period and watchdog time.
#include "device/uFleetTicker.h"
#include "device/udmNetWorkCorvaneBrisal.h"

#include "support/FakeDevice.h"
#include "support/TempProgramFolder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using corvane::LinkTimer;
using namespace corvane::test;

namespace {

void pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TEST(FleetTicker, EveryTimerKeepsItsPeriodRestartsAndStops)
{
    QElapsedTimer clock;
    clock.start();
    struct Probe {
        std::unique_ptr<LinkTimer> timer = std::make_unique<LinkTimer>();
        std::vector<qint64> fired;
    };
    // Many periodic timers of two periods, a watchdog restarted before it expires,
    // a single shot, a stopped one.
    std::vector<Probe> periodic(200);
    for (size_t i = 0; i < periodic.size(); ++i) {
        Probe& p = periodic[i];
        p.timer->setInterval(i % 2 ? 150 : 400);
        QObject::connect(p.timer.get(), &LinkTimer::timeout, [&p, &clock] { p.fired.push_back(clock.elapsed()); });
        p.timer->start();
    }
    LinkTimer watchdog;
    watchdog.setInterval(1000); // ten restarts a period: a loaded machine's late turn does not let it run out
    int watchdogFired = 0;
    qint64 watchdogAt = -1;
    QObject::connect(&watchdog, &LinkTimer::timeout, [&] {
        ++watchdogFired;
        watchdogAt = clock.elapsed();
    });
    watchdog.start();
    QTimer restarter; // a text arrives every 100 ms
    qint64 restartedAt = 0;
    QObject::connect(&restarter, &QTimer::timeout, [&] {
        watchdog.start();
        restartedAt = clock.elapsed();
    });
    restarter.start(100);

    LinkTimer once;
    once.setSingleShot(true);
    int onceFired = 0;
    QObject::connect(&once, &LinkTimer::timeout, [&] { ++onceFired; });
    once.start(100);
    LinkTimer stopped;
    int stoppedFired = 0;
    QObject::connect(&stopped, &LinkTimer::timeout, [&] { ++stoppedFired; });
    stopped.start(100);
    stopped.stop();

    pump(1300);
    restarter.stop();
    for (size_t i = 0; i < periodic.size(); ++i) {
        const std::vector<qint64>& f = periodic[i].fired;
        const int period = periodic[i].timer->interval();
        // Never early nor more often; late only by what a loaded machine's turns take.
        ASSERT_GE(f.size(), size_t(1)) << i;
        EXPECT_LE(f.size(), size_t(1300 / period + 1)) << i;
        for (size_t k = 1; k < f.size(); ++k) {
            EXPECT_GE(f[k] - f[k - 1], period - 20) << i;
            EXPECT_LE(f[k] - f[k - 1], period + 1000) << i;
        }
    }
    EXPECT_EQ(watchdogFired, 0);
    EXPECT_EQ(onceFired, 1);
    EXPECT_FALSE(once.isActive());
    EXPECT_EQ(stoppedFired, 0);
    // Silence: the watchdog now runs out once its full interval has passed.
    QElapsedTimer t;
    t.start();
    while (watchdogFired == 0 && t.elapsed() < 10000)
        pump(10);
    EXPECT_EQ(watchdogFired, 1);
    EXPECT_GE(watchdogAt - restartedAt, 1000 - 20);
}

TEST(FleetTicker, ATimerFreedOrStoppedByAnotherOnesHandlerNeverFires)
{
    // Timers due at one moment fire in the order they were made.
    LinkTimer killer;
    auto victim = std::make_unique<LinkTimer>();
    LinkTimer other;
    int victimFired = 0;
    QObject::connect(victim.get(), &LinkTimer::timeout, [&] { ++victimFired; });
    killer.setSingleShot(true);
    QObject::connect(&killer, &LinkTimer::timeout, [&] {
        victim.reset();
        other.stop();
    });
    int otherFired = 0;
    QObject::connect(&other, &LinkTimer::timeout, [&] { ++otherFired; });
    killer.start(50);
    victim->start(50);
    other.start(50);
    pump(300);
    EXPECT_EQ(victimFired, 0);
    EXPECT_EQ(otherFired, 0);
}

// Timers of 5 s and more fire from quarter-second slots. A slot's timers fire in
// the order they were made, and one's handler may free, stop or restart the
// others of its slot; a period and a restarted watchdog keep their times.
// Timers started one after another may fall on two slots (a loaded machine's
// turn can come between two starts), and only one slot's order is promised: so
// their first turn comes late for all at once, and the periodic ones, re-armed
// from that one moment, share their next slot.
TEST(FleetTicker, LongTimersKeepPeriodsOrderAndRestartsOnTheirSlots)
{
    QElapsedTimer clock;
    clock.start();
    QStringList fired; // from the second turn on
    bool second = false;
    int firstTurn = 0;
    std::vector<qint64> periodicAt;
    const auto log = [&](LinkTimer& t, const QString& name) {
        QObject::connect(&t, &LinkTimer::timeout, [&fired, &second, &firstTurn, name] {
            if (second)
                fired << name;
            else
                ++firstTurn;
        });
    };
    LinkTimer killer, periodic, stopped, restarted, watchdog;
    auto victim = std::make_unique<LinkTimer>();
    int victimFired = 0;
    QObject::connect(victim.get(), &LinkTimer::timeout, [&] {
        if (second)
            ++victimFired;
        else
            ++firstTurn;
    });
    QObject::connect(&killer, &LinkTimer::timeout, [&] {
        if (!second) {
            ++firstTurn;
            return;
        }
        fired << QStringLiteral("killer");
        victim.reset();
        stopped.stop();
        restarted.start(); // due one interval from now, not in this slot
    });
    log(periodic, QStringLiteral("periodic"));
    QObject::connect(&periodic, &LinkTimer::timeout, [&] { periodicAt.push_back(clock.elapsed()); });
    log(stopped, QStringLiteral("stopped"));
    log(restarted, QStringLiteral("restarted"));
    // The watchdog's first time out, and its last restart before that.
    qint64 watchdogAt = -1;
    qint64 lastRestartAt = -1;
    QObject::connect(&watchdog, &LinkTimer::timeout, [&] {
        if (watchdogAt < 0)
            watchdogAt = clock.elapsed();
    });
    // Started in the opposite order to the one they were made in.
    for (LinkTimer* t : {&restarted, &stopped, victim.get(), &periodic, &killer})
        t->start(5000);
    // The loop's turn comes after every one of them is due (a start's due time
    // is rounded up to the next step): one wake-up fires them all.
    QThread::msleep(5000 + LinkTimer::kCoarseStepMs + 100);
    const qint64 firstTurnAt = clock.elapsed(); // the wake-up comes no earlier

    const auto pumpUntil = [&](const std::function<bool()>& done, int ms) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            pump(20);
    };
    pumpUntil([&] { return firstTurn == 5; }, 5000);
    ASSERT_EQ(firstTurn, 5);
    second = true;
    killer.setSingleShot(true);

    // A text restarts the watchdog three times, half a second apart.
    watchdog.setInterval(5000);
    const auto restartWatchdog = [&] {
        if (watchdogAt < 0)
            lastRestartAt = clock.elapsed(); // before the start: its interval counts from no earlier
        watchdog.start();
    };
    restartWatchdog();
    QTimer text;
    int texts = 0;
    QObject::connect(&text, &QTimer::timeout, [&] {
        if (texts++ < 3)
            restartWatchdog();
    });
    text.start(500);

    // Their one slot, in the order they were made: the killer first, then what it left.
    pumpUntil([&] { return fired.size() >= 2; }, 15000);
    pump(300); // nothing more fires in that slot
    EXPECT_EQ(fired.mid(0, 2), (QStringList{"killer", "periodic"}));
    EXPECT_EQ(victimFired, 0);
    EXPECT_TRUE(restarted.isActive());
    ASSERT_GE(periodicAt.size(), size_t(2));
    // A period from the wake-up that re-armed it: never early, and not a turn missed.
    EXPECT_GE(periodicAt[1] - firstTurnAt, 5000 - 20);
    EXPECT_LT(periodicAt[1] - firstTurnAt, 2 * 5000);

    // The watchdog a full interval after its last restart, never before.
    pumpUntil([&] { return watchdogAt >= 0; }, 15000);
    ASSERT_GE(watchdogAt, 0);
    EXPECT_GE(watchdogAt - lastRestartAt, 5000 - 20);
    EXPECT_LT(watchdogAt - lastRestartAt, 2 * 5000);
    EXPECT_FALSE(fired.contains("stopped"));
}

// A fleet of links on fake devices: keep-alives every period, and a silent
// device's watchdog closing its link on time, all links on the one clock.
TEST(FleetTicker, LinksOfAFleetKeepTheirKeepAliveAndWatchdogTiming)
{
    TempProgramFolder folder;
    const QString savedVersion = QwpVersion;
    QwpVersion = QStringLiteral("1.1");
    {
        QFile ini(folder.iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[GENERAL]\r\nDEMOVERSION=0\r\n[CONNECTION_CONTROL]\r\nKeepAliveTimeToSend=300\r\n"
                  "ReconnectTime=600000\r\nWatchdogKeepAlive=1\r\nDataIPMethod=1\r\n");
    }
    constexpr int kLinks = 12;
    std::vector<std::unique_ptr<FakeDevice>> devices;
    std::vector<std::unique_ptr<TdmNetWorkCorvaneBrisal>> links;
    std::vector<int> watchdogs(kLinks, 0);
    for (int i = 0; i < kLinks; ++i) {
        devices.push_back(std::make_unique<FakeDevice>());
        ASSERT_TRUE(devices.back()->listen());
        // Every other device never answers: its watchdog must run out.
        devices.back()->setSilent(i % 2 == 1);
        links.push_back(std::make_unique<TdmNetWorkCorvaneBrisal>(nullptr, nullptr, i + 1, devices.back()->port(),
                                                                  QStringLiteral("127.0.0.1")));
        links.back()->OnWatchdog = [&watchdogs, i](QObject*) { ++watchdogs[size_t(i)]; };
        links.back()->Connect();
    }
    FakeDevice& first = *devices.front();
    ASSERT_TRUE(first.waitFor([&] {
        for (const auto& l : links)
            if (!l->Connected)
                return false;
        return true;
    }, 5000));
    // The silent ones get one text each, which starts their watchdogs.
    QElapsedTimer sinceText;
    for (int i = 1; i < kLinks; i += 2)
        devices[size_t(i)]->send(devices[size_t(i)]->keepAliveAnswer(true));
    sinceText.start();
    // When each answering device saw its first and its fourth keep-alive.
    QElapsedTimer t;
    t.start();
    std::vector<qint64> firstSeen(kLinks, -1), fourthSeen(kLinks, -1);
    std::vector<int> before(kLinks, 0);
    for (int i = 0; i < kLinks; i += 2)
        before[size_t(i)] = devices[size_t(i)]->keepAliveCount();
    ASSERT_TRUE(first.waitFor([&] {
        bool all = true;
        for (int i = 0; i < kLinks; i += 2) {
            const int n = devices[size_t(i)]->keepAliveCount() - before[size_t(i)];
            if (n >= 1 && firstSeen[size_t(i)] < 0)
                firstSeen[size_t(i)] = t.elapsed();
            if (n >= 4 && fourthSeen[size_t(i)] < 0)
                fourthSeen[size_t(i)] = t.elapsed();
            all = all && fourthSeen[size_t(i)] >= 0;
        }
        return all;
    }, 15000));
    for (int i = 0; i < kLinks; i += 2) {
        // Three periods of 300 ms between them: never early, late only by a loaded machine's turns.
        const qint64 span = fourthSeen[size_t(i)] - firstSeen[size_t(i)];
        EXPECT_GE(span, 900 - 100) << i;
        EXPECT_LE(span, 900 + 2000) << i;
    }
    ASSERT_TRUE(first.waitFor([&] {
        for (int i = 1; i < kLinks; i += 2)
            if (watchdogs[size_t(i)] == 0)
                return false;
        return true;
    }, 15000));
    // The watchdog's 1 s from the last text: not before, late only by a loaded machine's turns.
    EXPECT_GE(sinceText.elapsed(), 1000 - 500);
    EXPECT_LE(sinceText.elapsed(), 1000 + 3000);
    for (int i = 0; i < kLinks; i += 2) {
        EXPECT_EQ(watchdogs[size_t(i)], 0) << i;
        EXPECT_TRUE(links[size_t(i)]->Connected) << i;
    }
    links.clear();
    QwpVersion = savedVersion;
}
