/*
 * Edits the audio threshold and time-out of one channel for a single direction, transmit or
 * receive, fixed at construction by m_kind. LoadValues fills the bar from the device's channel
 * configuration and starts a single-shot timer, whose handler then fills the time-out box. BOk
 * runs apply, which writes both values back and sends the configuration, and then closes the
 * window. Channel reports load the controls again, so a setting not yet applied gives way to the
 * stored one.
 */
#include "config/ufmChannelAudioThreshold.h"

#include "ui_ufmChannelAudioThreshold.h"

#include "config/uLevelRules.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

TfmChannelAudioThreshold::TfmChannelAudioThreshold(QWidget* Owner, int Kind, int ChannelIndex, TCorvane* Device)
    : corvane::TDeviceDialog(Owner, Device, ChannelIndex)
    , ui(std::make_unique<Ui::TfmChannelAudioThreshold>())
    , m_kind(Kind)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    ui->LCorvane->setText(DeviceDescription());

    // The time-out moves only by its arrows (buttons, arrow keys, wheel): typed text is discarded.
    ui->EInterval->setRange(corvane::thresholdIntervalMin, corvane::thresholdIntervalMax);
    ui->EInterval->findChild<QLineEdit*>()->setReadOnly(true);
    ui->EInterval->findChild<QLineEdit*>()->installEventFilter(this);

    TimerSetUpDown = new QTimer(this);
    TimerSetUpDown->setObjectName(QStringLiteral("TimerSetUpDown"));
    TimerSetUpDown->setSingleShot(true);
    TimerSetUpDown->setInterval(50);
    connect(TimerSetUpDown, &QTimer::timeout, this, [this] { TimerSetUpDownTimer(); });

    // Connected before LoadValues runs below, so the first load already goes through this handler
    // when it moves the bar.
    connect(ui->Bar00, &QSlider::valueChanged, this,
            [this](int value) { ui->LrealtxAudio->setText(corvane::ThresholdText(value)); });
    // Both buttons go off first, so a second click cannot send the configuration twice. apply must
    // come before close because it reads the bar and the spin box.
    connect(ui->BOk, &QPushButton::clicked, this, [this] {
        ui->BOk->setEnabled(false);
        ui->BCancel->setEnabled(false);
        apply();
        close();
    });
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    // The opener reloads its channel children on either channel's report.
    ReloadOnEveryChannel(&TCorvane::channelConfiguration);
    LoadValues();
}

TfmChannelAudioThreshold::~TfmChannelAudioThreshold() = default;

bool TfmChannelAudioThreshold::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->EInterval->findChild<QLineEdit*>() && (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod)) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // The arrows, focus moves and Esc (which closes the dialog) go on to
            // the spin box; text never reaches the edit.
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
                || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape)
                return false;
        }
        // Other keys and input-method text stop here. Returning true also keeps Enter from going
        // further by this path.
        return true;
    }
    return corvane::TDeviceDialog::eventFilter(watched, event);
}

void TfmChannelAudioThreshold::LoadValues()
{
    if (!Device())
        return;
    const TChannelItem& channel = Device()->EditInfo().DeviceLists.Channels.GetItem(ChannelIndex());
    ui->LInfoChannel->setText(m_kind == kindTx ? QStringLiteral("Audio Tx threshold")
                                               : QStringLiteral("Audio Rx threshold"));
    ui->LChannel->setText(channel.DisplayName());
    const int stored = m_kind == kindTx ? channel.Config.tx_audio_threshold : channel.Config.rx_audio_threshold;
    // The slider clamps the value to its range and emits valueChanged only when its position
    // changes, so a load that leaves the bar in place would not refresh the text by itself.
    ui->Bar00->setValue(stored);
    // The text follows the bar, so a stored value outside the range shows what Apply would send.
    ui->LrealtxAudio->setText(corvane::ThresholdText(ui->Bar00->value()));
    // Starting a running timer restarts it, so several loads within 50 ms end in one fill of the
    // time-out.
    TimerSetUpDown->start();
}

void TfmChannelAudioThreshold::TimerSetUpDownTimer()
{
    TimerSetUpDown->stop();
    if (!Device())
        return;
    const TChannelConfig& c = Device()->Info().DeviceLists.Channels.GetItem(ChannelIndex()).Config;
    ui->EInterval->setValue(m_kind == kindTx ? c.tx_audio_interval : c.rx_audio_interval);
}

void TfmChannelAudioThreshold::apply()
{
    // Threshold and time-out are set together for the one direction; the other direction's pair
    // goes out as it stands in the model.
    if (Device()) {
        TChannelItem& channel = Device()->EditInfo().DeviceLists.Channels.GetItem(ChannelIndex());
        if (m_kind == kindTx) {
            channel.Config.SetTxAudioThreshold(ui->Bar00->value());
            channel.Config.SetTxAudioInterval(ui->EInterval->value());
        } else {
            channel.Config.SetRxAudioThreshold(ui->Bar00->value());
            channel.Config.SetRxAudioInterval(ui->EInterval->value());
        }
        Device()->SendChannelConfig(channel);
    }
}
