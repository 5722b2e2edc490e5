#pragma once
// Sets a device's real-time clock (change 119). Shows the computer's date and
// time, running, beside the device clock as last reported, and asks the
// device for its clock 5 s after each reading. "Apply" sends the computer's
// date and time at that moment, or, after "Lock", the date and time typed.
#include "config/uDeviceDialog.h"

#include <QDateTime>

#include <functional>
#include <memory>

class QTimer;

namespace Ui {
class TfmSyncronizeDateTime;
}

class TfmSyncronizeDateTime : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmSyncronizeDateTime(QWidget* Owner, TCorvane* Device);
    ~TfmSyncronizeDateTime() override;

    // A clock reading of the device with this row key arrived (the hub hands
    // every reading of its device here).
    void DeviceClockReceived(int IdCorvaneDDBB);
    void apply() override;

    // The computer's clock; tests set their own (empty: the system clock).
    static std::function<QDateTime()> ComputerClock;

    std::unique_ptr<Ui::TfmSyncronizeDateTime> ui;
    QTimer* TimerDemandComputer = nullptr;
    QTimer* TimerDemandCorvane = nullptr;

private:
    static QDateTime Now();
    void ShowDeviceClock();
    void TimerDemandComputerTimer();
    void TimerDemandCorvaneTimer();
    void CheckLockClick();
    void Closing() override;

    QString m_dateFormat;
};
