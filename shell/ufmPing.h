#pragma once
// The ping window: shows the address and a busy animation while one ICMP echo runs.
#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QTimer;

class TfmPing : public QDialog {
    Q_OBJECT
public:
    explicit TfmPing(const QString& address, QWidget* parent = nullptr);

    // Runs the test once; the window closes with Accepted when exactly one echo came.
    void StartTest();
    bool EchoCame() const { return FEchoCame; }

    // Makes PingHost(…, true) run its test in this window.
    static void Install();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString FAddress;
    QLabel* LabelAddress = nullptr;
    QProgressBar* Animation = nullptr;
    QTimer* TimerTimeOut = nullptr;
    bool FStarted = false;
    bool FEchoCame = false;
};
