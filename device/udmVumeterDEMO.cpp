/*
 * Plays canned level datagrams: a tick turns the two channels' call states into a table number,
 * takes that table's entry at Index and hands it to Handler with the device's host as source. The
 * constructor leaves the timer stopped, so nothing plays until TimerDataPortIn is started.
 */
#include "device/udmVumeterDEMO.h"

#include "device/uVumeterDEMOvalues.h"

#include <QPointer>
#include <QTimer>

namespace {
constexpr int kCallStateConnected = 2;
}

TdmVumeterDEMO::TdmVumeterDEMO(QObject* Owner, corvane::VumeterDevice Device_, TVumeterDataHandler Handler_)
    : QObject(Owner)
    , Device(std::move(Device_))
    , Handler(std::move(Handler_))
    , TimerDataPortIn(new QTimer(this))
{
    TimerDataPortIn->setInterval(50);
    connect(TimerDataPortIn, &QTimer::timeout, this, &TdmVumeterDEMO::TimerDataPortInTimer);
}

TdmVumeterDEMO::~TdmVumeterDEMO()
{
    TimerDataPortIn->stop();
}

void TdmVumeterDEMO::TimerDataPortInTimer()
{
    // Stopped while the handler runs: the 50 ms count from its return, and ticks cannot nest.
    TimerDataPortIn->stop();
    // 0 for no call, 1 for the first channel, 2 for the second, 3 for both.
    int table = 0;
    if (Device.GetChannelCallState(0) == kCallStateConnected)
        table += 1;
    if (Device.GetChannelCallState(1) == kCallStateConnected)
        table += 2;
    const QByteArray datagram = VumeterDemoDatagram(table, Index);
    Index = Index >= VumeterDemoEntries - 1 ? 0 : Index + 1;
    const QPointer<TdmVumeterDEMO> self(this); // the handler may free the receiver, and us with it
    if (Handler)
        Handler(datagram, QHostAddress(Device.GetHost()));
    if (self)
        TimerDataPortIn->start();
}
