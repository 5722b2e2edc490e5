#pragma once
// The ping window: shows the address and a busy animation while one ICMP echo runs.
#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TfmPing;
}
class QLabel;
class QProgressBar;
class QTimer;

class TfmPing : public QDialog {
    Q_OBJECT
public:
    explicit TfmPing(const QString& address, QWidget* parent = nullptr);
    ~TfmPing() override;

    // Starts the test once: the echo runs on a thread of its own, so the
    // window keeps painting, and its result comes back here. The window closes
    // with Accepted when exactly one echo came, Rejected when none came or the
    // time-out (counted from the start of the echo) ran out first.
    void StartTest();
    bool EchoCame() const { return FEchoCame; }
    bool Finished() const { return FFinished; }

    // Makes PingHost(…, true) run its test in this window.
    static void Install();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString FAddress;
    std::unique_ptr<Ui::TfmPing> ui;
    QLabel* LabelAddress = nullptr;
    QProgressBar* Animation = nullptr;
    QTimer* TimerTimeOut = nullptr;
    bool FStarted = false;
    bool FEchoCame = false;
    bool FFinished = false;

    void Finish(bool EchoCame);
};
