/*
 * Lets the user pick a device's level meter mode and previews the labels of the four meters. The
 * constructor fills the mode list and loads the device's mode; each later selection runs
 * CCModeChange, which rewrites the labels. The device's record stays untouched until the BOk
 * handler calls apply, which stores the mode and sends it.
 */
#include "config/ufmVumetersConfig.h"

#include "ui_ufmVumetersConfig.h"

#include "config/uPeripheryPictures.h"
#include "config/uPeripheryRules.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/ui/uWindowKit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TfmVumetersConfig::TfmVumetersConfig(QWidget* Owner, TCorvane* Device)
    : TDeviceDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmVumetersConfig>())
{
    ui->setupUi(this);
    ui->ImgMeters->setPixmap(corvane::FrontPanelMetersPicture());
    ui->CCMode->addItems(corvane::VumeterModeEntries());
    // Adding entries to an empty combo box selects the first one. Clearing that keeps a mode the
    // list does not know from looking like entry 0.
    ui->CCMode->setCurrentIndex(-1);
    connect(ui->CCMode, &QComboBox::currentIndexChanged, this, &TfmVumetersConfig::CCModeChange);
    connect(ui->BOk, &QPushButton::clicked, this, [this] {
        apply();
        close();
    });
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    LoadValues();
}

TfmVumetersConfig::~TfmVumetersConfig() = default;

void TfmVumetersConfig::LoadValues()
{
    ui->LCorvane->setText(DeviceDescription());
    if (!Device())
        return;
    // Covers both the signal setCurrentIndex raises and the direct call below, so filling the
    // dialog does not enable BOk.
    m_loading = true;
    const int selection = corvane::VumeterModeSelection(Device()->Info().DeviceLists.VUmeters.Item.Conf.Mode);
    if (selection != corvane::kLeaveSelection)
        ui->CCMode->setCurrentIndex(selection);
    // The combo box signals only a change of index; this call also refreshes the labels when the
    // loaded mode is the one already selected.
    CCModeChange();
    m_loading = false;
}

void TfmVumetersConfig::CCModeChange()
{
    const int index = ui->CCMode->currentIndex();
    if (index < 0)
        return; // an unknown mode keeps the design texts
    const auto mode = static_cast<TVumeterMode>(index);
    const std::array<QString, 4> signal = VumeterLabels(mode);
    const std::array<QString, 4> channel = VumeterChannelLabels(mode);
    QLabel* signalLabels[4] = {ui->LLCH1, ui->LRCH1, ui->LLCH2, ui->LRCH2};
    QLabel* channelLabels[4] = {ui->lbCh1L, ui->lbCh1R, ui->lbCh2L, ui->lbCh2R};
    for (int i = 0; i < 4; ++i) {
        signalLabels[i]->setText(signal[i]);
        channelLabels[i]->setText(channel[i]);
        corvane::SetTextColour(signalLabels[i], Qt::blue);
    }
    if (!m_loading)
        ui->BOk->setEnabled(true);
}

void TfmVumetersConfig::apply()
{
    if (!Device())
        return;
    TVUmetersItem& item = Device()->EditInfo().DeviceLists.VUmeters.Item;
    item.Conf.Mode = corvane::VumeterModeOfIndex(ui->CCMode->currentIndex());
    Device()->SendVumeterModeUpdate(item);
}
