/*
 * Keeps a device sending level datagrams to a local UDP port and passes what arrives to the
 * subclass through SetLevels. Create starts from a random port, and NextPort moves on from it, at
 * once and again when the receiver reports no data. Two waits run side by side: the receiver's own
 * report changes the port, while LevelTimer only blanks the meters. Destroy undoes Create and runs
 * its body once, though both the subclass and the base destructor may call it.
 */
#include "device/uVumeterControl.h"

#include <QRandomGenerator>
#include <QTimer>

namespace {
constexpr int kPathDatagrams = 3;

TVumeterLevels emptyLevels()
{
    TVumeterLevels levels;
    levels.fill(TVumeterControl::EmptyLevel);
    return levels;
}
} // namespace

TVumeterControl::TVumeterControl(corvane::VumeterDevice Device_)
    : Device(std::move(Device_))
{
}

TVumeterControl::~TVumeterControl()
{
    Destroy();
}

// SetLevels is pure virtual here, so this can run only once the subclass is being built. The
// receiver comes before the timer, whose interval it supplies, and NextPort does nothing until
// both exist.
void TVumeterControl::Create()
{
    SetLevels(emptyLevels());
    Port = int(QRandomGenerator::global()->bounded(FirstPort, LastPort + 1));
    SetSending(true, Port);
    CreateReceiver();
    CreateLevelTimer();
    NextPort(nullptr);
}

void TVumeterControl::Destroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    SetSendingEnabled(false);
    if (LevelTimer) {
        LevelTimer->stop();
        LevelTimer->disconnect(this);
        delete LevelTimer;
        LevelTimer = nullptr;
    }
    // The callbacks capture this, so they are emptied before the receiver is deleted.
    if (Receiver) {
        Receiver->OnLevels = nullptr;
        Receiver->OnNoData = nullptr;
        delete Receiver;
        Receiver = nullptr;
    }
}

void TVumeterControl::CreateReceiver()
{
    Receiver = new TdmVumeter(nullptr, Device);
    Receiver->OnLevels = [this](qint32 sequence, const TVumeterLevels& levels) { DoLevels(sequence, levels); };
    Receiver->OnNoData = [this](QObject* sender) { NextPort(sender); };
}

void TVumeterControl::CreateLevelTimer()
{
    LevelTimer = new QTimer;
    LevelTimer->setInterval(Receiver->WaitingTime());
    connect(LevelTimer, &QTimer::timeout, this, &TVumeterControl::DoLevelTimeout);
}

// Wraps round: 59999 and anything outside the range give 50000, while 50000 gives 50001.
int TVumeterControl::PortAfter(int Port)
{
    if (Port < FirstPort || Port >= LastPort)
        return FirstPort;
    return Port + 1;
}

void TVumeterControl::NextPort(QObject* /*Sender*/)
{
    if (!Receiver || !LevelTimer)
        return;
    LevelTimer->stop();
    // A port that cannot be bound is skipped; after a whole round without
    // one, the waiting time brings the next try.
    for (int tries = 0; tries <= LastPort - FirstPort; ++tries) {
        Port = PortAfter(Port);
        Receiver->SetLocalPort(Port);
        Receiver->SetRemotePort(Port);
        if (Receiver->Start())
            break;
    }
    // The device is told after the loop, so ports skipped in it are not announced. After 10000
    // failed tries Port is back where the loop began.
    SetSending(true, Port);
    LevelTimer->start();
    for (int i = 0; i < kPathDatagrams; ++i)
        Receiver->SendDatagram(QByteArray(1, '\0'));
}

// Each arrival restarts the wait, so the meters go blank only after a full interval without
// levels.
void TVumeterControl::DoLevels(qint32 /*Sequence*/, const TVumeterLevels& Levels)
{
    LevelTimer->stop();
    SetLevels(Levels);
    LevelTimer->start();
}

void TVumeterControl::DoLevelTimeout()
{
    LevelTimer->stop();
    SetLevels(emptyLevels());
    LevelTimer->start();
}

void TVumeterControl::SendSendingConfig()
{
    if (Device.SendSendingConfig)
        Device.SendSendingConfig();
}

void TVumeterControl::SetSendingEnabled(bool Enabled)
{
    if (Device.SetSendingEnabled)
        Device.SetSendingEnabled(Enabled);
    SendSendingConfig();
}

void TVumeterControl::SetSending(bool Enabled, int Port_)
{
    if (Device.SetSendingEnabled)
        Device.SetSendingEnabled(Enabled);
    if (Device.SetSendingPort)
        Device.SetSendingPort(Port_);
    SendSendingConfig();
}
