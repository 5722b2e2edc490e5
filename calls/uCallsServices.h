#pragma once
// What the call logic asks of the screen and the clock, behind small interfaces
// so that tests answer the questions and fire the timers themselves.
#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace corvane {

// Questions to the user. The answer comes later, through the callback; no
// nested event loop runs while the question is open.
class TCallsPrompter {
public:
    virtual ~TCallsPrompter() = default;
    // An information message with the buttons Yes and Cancel; Done(true) only for Yes.
    virtual void AskYesCancel(const QString& Text, std::function<void(bool Yes)> Done) = 0;
};

// The prompter of the program: a window-modal message box, opened without exec().
class TMessageBoxPrompter : public TCallsPrompter {
public:
    void AskYesCancel(const QString& Text, std::function<void(bool Yes)> Done) override;
};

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
