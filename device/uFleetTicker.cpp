#include "device/uFleetTicker.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <limits>
#include <queue>
#include <vector>

namespace corvane {

class FleetTicker {
public:
    static FleetTicker& instance()
    {
        static FleetTicker ticker;
        return ticker;
    }

    qint64 now() const { return m_clock.elapsed(); }

    quint64 add(LinkTimer* timer)
    {
        const quint64 id = ++m_lastId;
        m_timers.insert(id, timer);
        return id;
    }
    void remove(quint64 id) { m_timers.remove(id); }

    // Puts an entry for the timer's due time in the queue unless one at least as
    // early is there: a later due time is found when that entry comes up.
    void schedule(LinkTimer* timer)
    {
        if (timer->m_queuedDue >= 0 && timer->m_queuedDue <= timer->m_due)
            return;
        timer->m_queuedDue = timer->m_due;
        m_queue.push({timer->m_due, timer->m_id});
        arm();
    }

    quint64 wakeUps() const { return m_wakeUps; }

private:
    struct Entry {
        qint64 due;
        quint64 id;
        bool operator>(const Entry& other) const { return due > other.due || (due == other.due && id > other.id); }
    };

    FleetTicker()
    {
        m_clock.start();
        m_wake.setSingleShot(true);
        m_wake.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_wake, &QTimer::timeout, [this] { fire(); });
    }
    ~FleetTicker() { m_wake.stop(); }

    void arm()
    {
        if (m_queue.empty()) {
            m_wake.stop();
            m_armedFor = std::numeric_limits<qint64>::max();
            return;
        }
        const qint64 due = m_queue.top().due;
        if (m_wake.isActive() && m_armedFor <= due)
            return;
        m_armedFor = due;
        m_wake.start(int(qBound<qint64>(0, due - now(), qint64(std::numeric_limits<int>::max()))));
    }

    void fire()
    {
        ++m_wakeUps;
        m_armedFor = std::numeric_limits<qint64>::max();
        const qint64 time = now();
        while (!m_queue.empty() && m_queue.top().due <= time) {
            const Entry entry = m_queue.top();
            m_queue.pop();
            LinkTimer* timer = m_timers.value(entry.id);
            if (!timer || timer->m_queuedDue != entry.due)
                continue; // gone, or an earlier entry replaced this one
            timer->m_queuedDue = -1;
            if (!timer->m_active)
                continue;
            if (timer->m_due > time) {
                schedule(timer); // restarted meanwhile: due later
                continue;
            }
            if (timer->m_singleShot) {
                timer->m_active = false;
            } else {
                timer->m_due = timer->dueFrom(time);
                schedule(timer);
            }
            // The handler may stop, restart or free this timer and others.
            emit timer->timeout();
        }
        arm();
    }

    QElapsedTimer m_clock;
    QTimer m_wake;
    qint64 m_armedFor = std::numeric_limits<qint64>::max();
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> m_queue;
    QHash<quint64, LinkTimer*> m_timers;
    quint64 m_lastId = 0;
    quint64 m_wakeUps = 0;
};

LinkTimer::LinkTimer(QObject* parent)
    : QObject(parent)
    , m_id(FleetTicker::instance().add(this))
{
}

LinkTimer::~LinkTimer() { FleetTicker::instance().remove(m_id); }

qint64 LinkTimer::dueFrom(qint64 now) const
{
    const qint64 due = now + qMax(1, m_interval);
    if (m_interval < kCoarseFromMs)
        return due;
    return (due + kCoarseStepMs - 1) / kCoarseStepMs * kCoarseStepMs;
}

void LinkTimer::start()
{
    FleetTicker& ticker = FleetTicker::instance();
    m_active = true;
    m_due = dueFrom(ticker.now());
    ticker.schedule(this);
}

void LinkTimer::start(int ms)
{
    setInterval(ms);
    start();
}

void LinkTimer::stop() { m_active = false; }

void CallLaterOnFleetClock(QObject* context, int ms, std::function<void()> call)
{
    auto* timer = new LinkTimer(context);
    timer->setSingleShot(true);
    timer->setInterval(ms);
    QObject::connect(timer, &LinkTimer::timeout, timer, [timer, call = std::move(call)] {
        timer->deleteLater();
        try {
            call();
        } catch (...) {
            qWarning("A delayed call failed");
        }
    });
    timer->start();
}

quint64 FleetTickerWakeUps() { return FleetTicker::instance().wakeUps(); }

} // namespace corvane
