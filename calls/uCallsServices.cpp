/*
 * Supplies the call windows' timers as thin wrappers around QTimer, which fires repeatedly until
 * Stop.
 */
#include "calls/uCallsServices.h"

#include <QTimer>

namespace corvane {

namespace {

class TQtCallsTimer : public TCallsTimer {
public:
    explicit TQtCallsTimer(int intervalMs)
    {
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // OnTimer is looked up at each tick, so an owner may set it after creation or clear it
            // to silence the timer.
            if (OnTimer)
                OnTimer();
        });
    }
    void Start() override { m_timer.start(); }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

TCallsTimerFactory QtCallsTimers()
{
    return [](int intervalMs) -> std::unique_ptr<TCallsTimer> { return std::make_unique<TQtCallsTimer>(intervalMs); };
}

} // namespace corvane
