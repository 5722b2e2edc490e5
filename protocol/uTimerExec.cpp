#include "protocol/uTimerExec.h"

#include <QTimer>
#include <QtDebug>

#include <exception>

TTimerExec::TTimerExec(QObject* Sender_, int Interval, TTimerExecMethod Method_)
    : QObject(Sender_)
    , Timer(new QTimer(this))
    , Sender(Sender_)
    , Method(std::move(Method_))
{
    Timer->setSingleShot(true);
    Timer->setInterval(Interval);
    connect(Timer, &QTimer::timeout, this, &TTimerExec::timerFired);
    Timer->start();
}

void TTimerExec::Execute()
{
    if (Method)
        Method(Sender.data());
}

void TTimerExec::timerFired()
{
    Timer->stop();
    const QPointer<TTimerExec> self(this); // the method may free the sender, and us with it
    try {
        Execute();
    } catch (const std::exception& e) {
        qWarning() << "Delayed call failed:" << e.what();
    } catch (...) {
        qWarning() << "Delayed call failed";
    }
    // Timer is our child: both go once the event loop is back.
    if (self)
        deleteLater();
}

TTimerExec* ExecuteDelayed(QObject* Sender, int Interval, TTimerExecMethod Method)
{
    return new TTimerExec(Sender, Interval, std::move(Method));
}
