/*
 * Shows the computer's clock beside a device's clock and sends the chosen time to the device. Two
 * timers drive it: one refreshes the computer fields every second until the lock is checked, the
 * other asks the device for its clock. The answer comes back through DeviceClockReceived(), which
 * updates the label and restarts the wait.
 */
#include "config/ufmSyncronizeDateTime.h"

#include "ui_ufmSyncronizeDateTime.h"

#include "config/uPeripheryRules.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "storage/udmDataSettings.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

std::function<QDateTime()> TfmSyncronizeDateTime::ComputerClock;

QDateTime TfmSyncronizeDateTime::Now()
{
    return ComputerClock ? ComputerClock() : QDateTime::currentDateTime();
}

TfmSyncronizeDateTime::TfmSyncronizeDateTime(QWidget* Owner, TCorvane* Device)
    : TDeviceDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmSyncronizeDateTime>())
{
    // Read once, so the date picker and the device clock text use the same format as long as the
    // window is open.
    m_dateFormat = GetDateFormatIndicated();
    ui->setupUi(this);
    ui->dCcomputerDate->setDisplayFormat(corvane::DatePickerFormat(m_dateFormat));
    ui->LDateTime->clear();
    ui->LCorvane->setText(DeviceDescription());

    TimerDemandComputer = new QTimer(this);
    TimerDemandComputer->setObjectName(QStringLiteral("TimerDemandComputer"));
    TimerDemandComputer->setInterval(1000);
    TimerDemandCorvane = new QTimer(this);
    TimerDemandCorvane->setObjectName(QStringLiteral("TimerDemandCorvane"));
    TimerDemandCorvane->setInterval(5000);
    connect(TimerDemandComputer, &QTimer::timeout, this, &TfmSyncronizeDateTime::TimerDemandComputerTimer);
    connect(TimerDemandCorvane, &QTimer::timeout, this, &TfmSyncronizeDateTime::TimerDemandCorvaneTimer);
    connect(ui->CheckLock, &QCheckBox::toggled, this, &TfmSyncronizeDateTime::CheckLockClick);
    // The time is sent before the window closes, while the fields and the device are still at
    // hand.
    connect(ui->BGo, &QPushButton::clicked, this, [this] {
        apply();
        close();
    });
    connect(ui->BClose, &QPushButton::clicked, this, &QWidget::close);

    ShowDeviceClock();
    // One reading serves both fields; two readings around midnight could pair the old date with
    // 00:00:00.
    const QDateTime now = Now();
    ui->dCcomputerDate->setDate(now.date());
    ui->dCcomputerTime->setTime(now.time());
    TimerDemandComputer->start();
    TimerDemandCorvane->start();
}

TfmSyncronizeDateTime::~TfmSyncronizeDateTime() = default;

void TfmSyncronizeDateTime::ShowDeviceClock()
{
    if (Device())
        ui->LDateTime->setText(DateTimeToText(m_dateFormat, Device()->Info().DeviceLists.Rtc.Item.Conf.Time));
}

void TfmSyncronizeDateTime::TimerDemandComputerTimer()
{
    // The date follows too, so that what is shown is what "Apply" sends.
    const QDateTime now = Now();
    ui->dCcomputerDate->setDate(now.date());
    ui->dCcomputerTime->setTime(now.time());
}

void TfmSyncronizeDateTime::CheckLockClick()
{
    // Unlocking restarts the timer, so typed values are replaced about one second later.
    if (ui->CheckLock->isChecked())
        TimerDemandComputer->stop();
    else
        TimerDemandComputer->start();
}

void TfmSyncronizeDateTime::TimerDemandCorvaneTimer()
{
    // Stopping and starting again counts the 5 seconds from this query, so a device that does not
    // answer is asked again.
    TimerDemandCorvane->stop();
    if (Device())
        Device()->SendQueryListRtc();
    TimerDemandCorvane->start();
}

void TfmSyncronizeDateTime::DeviceClockReceived(int IdCorvaneDDBB)
{
    // Readings of other devices are ignored and leave the timer alone.
    if (!Device() || IdCorvaneDDBB != Device()->DeviceId())
        return;
    // The next query goes out 5 s after this reading.
    TimerDemandCorvane->stop();
    ShowDeviceClock();
    TimerDemandCorvane->start();
}

void TfmSyncronizeDateTime::apply()
{
    if (!Device())
        return;
    TRtcItem& item = Device()->EditInfo().DeviceLists.Rtc.Item;
    // The lock state, both fields and the present time are all passed on, so the choice between
    // typed and running time is made at the moment of sending.
    item.Conf.Time = corvane::ClockToSend(ui->CheckLock->isChecked(), ui->dCcomputerDate->date(),
                                          ui->dCcomputerTime->time(), Now());
    Device()->SendRtcUpdate(item);
}

void TfmSyncronizeDateTime::Closing()
{
    // Stops the queries and the display updates as soon as the window closes.
    TimerDemandComputer->stop();
    TimerDemandCorvane->stop();
}
