/*
 * Runs one echo test in a dialog and turns its outcome into a result code. Showing the window
 * queues the test, which starts the echo and a one-second timer together. Whichever reports first
 * goes through Finish, which closes the dialog and so ends the exec() in the function Install
 * registers.
 */
#include "shell/ufmPing.h"

#include "device/uPing.h"
#include "device/uPingWorker.h"
#include "device/ui/uOpenOnce.h"
#include "ui_ufmPing.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

TfmPing::TfmPing(const QString& address, QWidget* parent)
    : QDialog(parent)
    , FAddress(address)
    , ui(std::make_unique<Ui::TfmPing>())
{
    ui->setupUi(this);
    LabelAddress = ui->LabelAddress;
    LabelAddress->setText(address);
    Animation = ui->Animation;
    TimerTimeOut = new QTimer(this);
    TimerTimeOut->setInterval(1000);
    TimerTimeOut->setSingleShot(true);
    connect(TimerTimeOut, &QTimer::timeout, this, [this] { Finish(false); });
}

TfmPing::~TfmPing() = default;

void TfmPing::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Start once the window is on screen, so the user sees what is being tested.
    QTimer::singleShot(0, this, &TfmPing::StartTest);
}

void TfmPing::StartTest()
{
    // Each show queues a start, so a window shown again would otherwise send a second echo.
    if (FStarted)
        return;
    FStarted = true;
    Animation->setRange(0, 0);
    TimerTimeOut->start();
    // The window may be gone when the echo ends; then the result finds no one.
    corvane::PingAsync(FAddress, this, [this](quint8 result, qint64) { Finish(result == 0); });
}

void TfmPing::Finish(bool EchoCame)
{
    // An echo arriving after 1200 ms finds the time-out of 1000 ms already handled and changes
    // nothing.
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
        corvane::GiveFocusBackOnClose(&window, QApplication::activeWindow());
        window.exec();
        return window.EchoCame() ? 0 : 1;
    });
}
