#include "shell/ufmPing.h"

#include "device/uPing.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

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
    connect(TimerTimeOut, &QTimer::timeout, this, [this] { done(QDialog::Rejected); });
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
    repaint();
    QApplication::processEvents();
    const int replies = corvane::IcmpEcho(FAddress);
    TimerTimeOut->start();
    FEchoCame = replies == 1;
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
