#include "device/uFleetTicker.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <array>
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
    void remove(LinkTimer* timer)
    {
        dropPlace(timer);
        if (m_firingDepth > 0)
            m_freedWhileFiring.insert(timer->m_id);
        m_timers.remove(timer->m_id);
    }

    // Gives the timer a place for its due time unless it has one at least as
    // early: a later due time is found when that place comes up. Long timers go
    // to the wheel, short ones to the queue.
    void schedule(LinkTimer* timer)
    {
        if (timer->m_interval >= LinkTimer::kCoarseFromMs) {
            if (timer->m_wheelSlot >= 0) {
                if (timer->m_wheelDue <= timer->m_due)
                    return;
                dropPlace(timer);
            }
            // The slot's time is never ahead of the due time.
            const qint64 slot = (timer->m_due + kSlotMs - 1) / kSlotMs;
            std::vector<Place>& places = m_slots[size_t(slot % kSlots)];
            timer->m_wheelSlot = int(slot % kSlots);
            timer->m_wheelIndex = int(places.size());
            timer->m_wheelDue = timer->m_due;
            places.push_back({timer, timer->m_id, timer->m_due});
            armFor(slot * kSlotMs);
            return;
        }
        if (timer->m_queuedDue >= 0 && timer->m_queuedDue <= timer->m_due)
            return;
        timer->m_queuedDue = timer->m_due;
        m_queue.push({timer->m_due, timer->m_id});
        armFor(timer->m_due);
    }

    quint64 wakeUps() const { return m_wakeUps; }

private:
    static constexpr qint64 kSlotMs = LinkTimer::kCoarseStepMs;
    static constexpr size_t kSlots = 256; // a minute and a bit; later ones wait a turn of the wheel

    struct Entry {
        qint64 due;
        quint64 id;
        bool operator>(const Entry& other) const { return due > other.due || (due == other.due && id > other.id); }
    };
    // A slot holds its places side by side, with what firing them needs to
    // know first, so a slot is looked through without visiting every timer.
    struct Place {
        LinkTimer* timer; // null once the timer left the place
        quint64 id;
        qint64 due;
    };

    FleetTicker()
    {
        m_clock.start();
        m_wake.setSingleShot(true);
        m_wake.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_wake, &QTimer::timeout, [this] { fire(); });
    }
    ~FleetTicker() { m_wake.stop(); }

    void dropPlace(LinkTimer* timer)
    {
        if (timer->m_wheelSlot < 0)
            return;
        m_slots[size_t(timer->m_wheelSlot)][size_t(timer->m_wheelIndex)].timer = nullptr;
        timer->m_wheelSlot = -1;
    }

    void armFor(qint64 due)
    {
        if (m_wake.isActive() && m_armedFor <= due)
            return;
        m_armedFor = due;
        m_wake.start(int(qBound<qint64>(0, due - now(), qint64(std::numeric_limits<int>::max()))));
    }

    // The next wake-up: the queue's first entry or the first slot that holds a place.
    void arm()
    {
        qint64 due = m_queue.empty() ? std::numeric_limits<qint64>::max() : m_queue.top().due;
        for (qint64 slot = m_nextSlot; slot < m_nextSlot + qint64(kSlots) && slot * kSlotMs < due; ++slot) {
            if (!m_slots[size_t(slot % kSlots)].empty()) {
                due = slot * kSlotMs;
                break;
            }
        }
        if (due == std::numeric_limits<qint64>::max()) {
            m_wake.stop();
            m_armedFor = due;
            return;
        }
        if (m_wake.isActive() && m_armedFor == due)
            return;
        m_armedFor = due;
        m_wake.start(int(qBound<qint64>(0, due - now(), qint64(std::numeric_limits<int>::max()))));
    }

    void fire()
    {
        ++m_wakeUps;
        ++m_firingDepth;
        m_armedFor = std::numeric_limits<qint64>::max();
        const qint64 time = now();
        const qint64 lastSlot = time / kSlotMs;
        if (lastSlot - m_nextSlot >= qint64(kSlots))
            m_nextSlot = lastSlot - qint64(kSlots) + 1; // a long sleep: every slot once
        for (;;) {
            const qint64 queueDue = m_queue.empty() ? std::numeric_limits<qint64>::max() : m_queue.top().due;
            if (m_nextSlot <= lastSlot && m_nextSlot * kSlotMs <= queueDue) {
                // Counted before its places fire: a nested wake-up goes on with the next slot.
                fireSlot(m_nextSlot++, time);
                continue;
            }
            if (queueDue > time)
                break;
            const Entry entry = m_queue.top();
            m_queue.pop();
            LinkTimer* timer = m_timers.value(entry.id);
            if (!timer || timer->m_queuedDue != entry.due)
                continue; // gone, or an earlier entry replaced this one
            timer->m_queuedDue = -1;
            fireTimer(timer, time);
        }
        if (--m_firingDepth == 0)
            m_freedWhileFiring.clear();
        // A nested wake-up may have armed for a later time meanwhile.
        arm();
    }

    // The slot's places that are due fire in the order their timers were made,
    // as timers due at one moment always did. A place due a turn of the wheel
    // later stays.
    void fireSlot(qint64 slot, qint64 time)
    {
        std::vector<Place>& places = m_slots[size_t(slot % kSlots)];
        std::vector<Place> due;
        size_t kept = 0;
        for (size_t i = 0; i < places.size(); ++i) {
            const Place& place = places[i];
            if (!place.timer)
                continue;
            if (place.due <= time) {
                due.push_back(place);
                continue;
            }
            place.timer->m_wheelIndex = int(kept);
            places[kept++] = place;
        }
        places.resize(kept);
        if (due.empty())
            return;
        for (const Place& place : due)
            place.timer->m_wheelSlot = -1;
        std::sort(due.begin(), due.end(), [](const Place& a, const Place& b) { return a.id < b.id; });
        for (const Place& place : due) {
            // A handler may free, stop or restart this timer and others.
            if (!m_freedWhileFiring.isEmpty() && m_freedWhileFiring.contains(place.id))
                continue;
            fireTimer(place.timer, time);
        }
    }

    void fireTimer(LinkTimer* timer, qint64 time)
    {
        if (!timer->m_active)
            return;
        if (timer->m_due > time) {
            schedule(timer); // restarted meanwhile: due later
            return;
        }
        if (timer->m_singleShot) {
            timer->m_active = false;
        } else {
            timer->m_due = timer->dueFrom(time);
            schedule(timer);
        }
        // The handler may stop, restart or free this timer and others.
        if (const LinkTimer::Handler handler = timer->m_handler)
            handler(timer->m_context);
        else
            emit timer->timeout();
    }

    QElapsedTimer m_clock;
    QTimer m_wake;
    qint64 m_armedFor = std::numeric_limits<qint64>::max();
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> m_queue;
    QHash<quint64, LinkTimer*> m_timers; // the queue's entries name timers by number
    std::array<std::vector<Place>, kSlots> m_slots;
    qint64 m_nextSlot = 0; // the slots before it have fired
    int m_firingDepth = 0;
    QSet<quint64> m_freedWhileFiring; // timers whose places wait in a firing's list
    quint64 m_lastId = 0;
    quint64 m_wakeUps = 0;
};

LinkTimer::LinkTimer(QObject* parent)
    : QObject(parent)
    , m_id(FleetTicker::instance().add(this))
{
}

LinkTimer::~LinkTimer() { FleetTicker::instance().remove(this); }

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
