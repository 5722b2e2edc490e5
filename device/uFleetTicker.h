#pragma once
// Timers of the device links (keep-alive, watchdog, reconnect) on one shared
// clock. A fleet's links each restart their watchdog at every received text;
// with one system timer per link every restart would cost in proportion to the
// whole fleet. Here a restart only notes the new due time, and one wake-up timer
// for all links fires whatever is due, in due order. Long timers sit in a wheel
// of quarter-second slots, so a period's firing and its re-arming cost the same
// whatever the fleet.
#include <QObject>

#include <functional>

namespace corvane {

class LinkTimer : public QObject {
    Q_OBJECT
public:
    explicit LinkTimer(QObject* parent = nullptr);
    ~LinkTimer() override;

    // Timers of 5 s and longer are due on the fleet's quarter-second steps, so a
    // fleet's keep-alives and watchdogs share their wake-ups.
    static constexpr int kCoarseFromMs = 5000;
    static constexpr int kCoarseStepMs = 250;

    void setInterval(int ms) { m_interval = ms < 0 ? 0 : ms; }
    int interval() const { return m_interval; }
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }
    bool isActive() const { return m_active; }

    // (Re)starts the full interval from now.
    void start();
    void start(int ms);
    void stop();

    // Called at each timeout in place of the timeout signal: a fleet's timers
    // fire thousands of times a period, and a signal's emission reads the
    // connection tables of each timer's object.
    using Handler = void (*)(void* context);
    void setHandler(Handler handler, void* context)
    {
        m_handler = handler;
        m_context = context;
    }

signals:
    void timeout();

private:
    friend class FleetTicker;
    qint64 dueFrom(qint64 now) const;

    quint64 m_id = 0;
    int m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
    qint64 m_due = 0;        // when it fires, while active
    qint64 m_queuedDue = -1; // the due time of its entry in the ticker's queue, -1 when none
    int m_wheelSlot = -1;    // its place in the wheel: slot and index, -1 when none
    int m_wheelIndex = 0;
    qint64 m_wheelDue = 0;   // the due time of that place
    Handler m_handler = nullptr;
    void* m_context = nullptr;
};

// Runs `call` once, `ms` from now, on the shared clock; never once `context`
// is freed. A system timer per call would cost in proportion to every timer of
// the fleet at its start and its stop.
void CallLaterOnFleetClock(QObject* context, int ms, std::function<void()> call);

// How many wake-ups the shared clock has had (for measurements).
quint64 FleetTickerWakeUps();

} // namespace corvane
