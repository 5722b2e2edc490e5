/*
 * Edits the left and right codec gain of one channel, with one window serving both input and
 * output. The kind given at construction picks the title and the pair of fields, and has to be
 * judged alike in LoadValues and apply. Between the two, the bars alone hold the values, and the
 * texts beside them are derived from the bars.
 */
#include "config/ufmChannelInGain.h"

#include "ui_ufmChannelInGain.h"

#include "config/uLevelRules.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

TfmChannelInGain::TfmChannelInGain(QWidget* Owner, int Kind, int ChannelIndex, TCorvane* Device)
    : corvane::TDeviceDialog(Owner, Device, ChannelIndex)
    , ui(std::make_unique<Ui::TfmChannelInGain>())
    , m_kind(Kind)
{
    ui->setupUi(this);
    // The signal comes for moves by the user and for setValue alike, so the texts follow a reload
    // too.
    connect(ui->BarLeft, &QSlider::valueChanged, this, [this] { ShowValues(); });
    connect(ui->BarRight, &QSlider::valueChanged, this, [this] { ShowValues(); });
    connect(ui->BOk, &QPushButton::clicked, this, [this] {
        apply();
        close();
    });
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    // The opener reloads its channel children on either channel's report.
    ReloadOnEveryChannel(&TCorvane::channelConfiguration);
    LoadValues();
}

TfmChannelInGain::~TfmChannelInGain() = default;

void TfmChannelInGain::LoadValues()
{
    if (!Device())
        return;
    const TChannelItem& channel = Device()->EditInfo().DeviceLists.Channels.GetItem(ChannelIndex());
    ui->LInfoChannel->setText((m_kind == kindInput ? QStringLiteral("Input Gain: %1") : QStringLiteral("Output Gain: %1"))
                                  .arg(channel.DisplayName()));
    ui->LCorvane->setText(DeviceDescription());
    const TChannelConfig& c = channel.Config;
    // The bars clamp what is out of range, the -1 of a value never reported included.
    ui->BarLeft->setValue(m_kind == kindInput ? c.codec_input_gain_l : c.codec_output_gain_l);
    ui->BarRight->setValue(m_kind == kindInput ? c.codec_input_gain_r : c.codec_output_gain_r);
    // A bar that already stands at the loaded value emits no signal, for example at 0 with a
    // stored gain of 0, so the texts are set here explicitly.
    ShowValues();
}

void TfmChannelInGain::ShowValues()
{
    ui->LrealL->setText(corvane::GainText(ui->BarLeft->value()));
    ui->LRealR->setText(corvane::GainText(ui->BarRight->value()));
}

// The bar positions are written as they stand. A stored value that a bar clamped on loading is
// therefore replaced by the clamped one, even if the user moved nothing.
void TfmChannelInGain::apply()
{
    if (Device()) {
        TChannelItem& channel = Device()->EditInfo().DeviceLists.Channels.GetItem(ChannelIndex());
        if (m_kind == kindInput) {
            channel.Config.SetCodecInputGainL(ui->BarLeft->value());
            channel.Config.SetCodecInputGainR(ui->BarRight->value());
        } else {
            channel.Config.SetCodecOutputGainL(ui->BarLeft->value());
            channel.Config.SetCodecOutputGainR(ui->BarRight->value());
        }
        Device()->SendChannelConfig(channel);
    }
}
