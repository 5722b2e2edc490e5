#pragma once
// The timers of the call windows, behind a small interface so that tests fire
// them themselves. (Questions go through corvane::MessageService.)
#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace corvane {

// A timer of a window: started, stopped, and calling OnTimer on the main thread.
class TCallsTimer {
public:
    virtual ~TCallsTimer() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    std::function<void()> OnTimer;
};

// Makes a timer of that interval in milliseconds.
using TCallsTimerFactory = std::function<std::unique_ptr<TCallsTimer>(int IntervalMs)>;
// Timers on QTimer.
TCallsTimerFactory QtCallsTimers();

} // namespace corvane
