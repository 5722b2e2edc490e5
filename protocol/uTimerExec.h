#pragma once
// Runs a method once, some milliseconds later, on the main thread's event loop.
#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;

using TTimerExecMethod = std::function<void(QObject* Sender)>;

// One delayed call; deletes itself after it ran. When the sender is a QObject
// the call belongs to it: a sender destroyed before the delay ends takes the
// call with it, so the method never sees a dead sender.
class TTimerExec : public QObject {
    Q_OBJECT
public:
    TTimerExec(QObject* Sender, int Interval, TTimerExecMethod Method);

    // Calls the method with the sender when a method is assigned.
    void Execute();

    QTimer* Timer = nullptr;
    QPointer<QObject> Sender;
    TTimerExecMethod Method;

private:
    void timerFired();
};

// Method(Sender) once, Interval ms from now; returns the pending call.
TTimerExec* ExecuteDelayed(QObject* Sender, int Interval, TTimerExecMethod Method);
