#include "shell/ufmPing.h"

#include "device/uPing.h"

#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

TfmPing::TfmPing(const QString& address, QWidget* parent)
    : QDialog(parent)
    , FAddress(address)
{
    setWindowTitle(QStringLiteral("Ping"));
    auto* layout = new QVBoxLayout(this);
    LabelAddress = new QLabel(address, this);
    Animation = new QProgressBar(this);
    Animation->setRange(0, 1);
    Animation->setTextVisible(false);
    layout->addWidget(LabelAddress);
    layout->addWidget(Animation);
    TimerTimeOut = new QTimer(this);
    TimerTimeOut->setInterval(1000);
    TimerTimeOut->setSingleShot(true);
    connect(TimerTimeOut, &QTimer::timeout, this, [this] { Finish(false); });
}

void TfmPing::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Start once the window is on screen, so the user sees what is being tested.
    QTimer::singleShot(0, this, &TfmPing::StartTest);
}

void TfmPing::StartTest()
{
    if (FStarted)
        return;
    FStarted = true;
    Animation->setRange(0, 0);
    TimerTimeOut->start();
    // The thread owns its address copy and the shared result only; the window
    // may be gone when the echo ends, and then the queued result finds no one.
    auto replies = std::make_shared<std::atomic<int>>(-1);
    QThread* echo = QThread::create([address = FAddress, replies] { replies->store(corvane::IcmpEcho(address)); });
    connect(echo, &QThread::finished, echo, &QObject::deleteLater);
    connect(echo, &QThread::finished, this, [this, replies] { Finish(replies->load() == 1); }, Qt::QueuedConnection);
    echo->start();
}

void TfmPing::Finish(bool EchoCame)
{
    if (FFinished)
        return;
    FFinished = true;
    TimerTimeOut->stop();
    FEchoCame = EchoCame;
    done(FEchoCame ? QDialog::Accepted : QDialog::Rejected);
}

void TfmPing::Install()
{
    corvane::SetPingWindow([](const QString& address) -> quint8 {
        TfmPing window(address);
        window.exec();
        return window.EchoCame() ? 0 : 1;
    });
}
