/*
 * Lets the user choose the source of the left and of the right headphone channel from two lists of
 * display texts. LoadValues turns the device's stored sources into list entries, and apply turns
 * the chosen texts back into sources, so both directions pass through the same wording. OK applies
 * and then closes, while Cancel just closes and leaves the device's item as it was.
 */
#include "config/ufmHeadPhonesConfig.h"

#include "ui_ufmHeadPhonesConfig.h"

#include "config/uPeripheryPictures.h"
#include "config/uPeripheryRules.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/ui/uWindowKit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TfmHeadPhonesConfig::TfmHeadPhonesConfig(QWidget* Owner, TCorvane* Device)
    : TDeviceDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmHeadPhonesConfig>())
{
    ui->setupUi(this);
    ui->IHeadphones->setPixmap(corvane::HeadphonesPicture());
    corvane::SetTextColour(ui->LCHL, Qt::black);
    corvane::SetTextColour(ui->LCHR, Qt::black);
    ui->LCorvane->setText(DeviceDescription());
    for (QComboBox* list : {ui->CChanelL, ui->CChanelR}) {
        list->clear();
        list->addItems(corvane::HeadphoneSourceEntries());
        list->setCurrentIndex(-1);
    }
    // Both sides share one handler; each lambda pairs a list with its own label.
    connect(ui->CChanelL, &QComboBox::currentIndexChanged, this, [this] { CChanelLChange(ui->CChanelL, ui->LCHL); });
    connect(ui->CChanelR, &QComboBox::currentIndexChanged, this, [this] { CChanelLChange(ui->CChanelR, ui->LCHR); });
    connect(ui->BOk, &QPushButton::clicked, this, [this] {
        apply();
        close();
    });
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    LoadValues();
}

TfmHeadPhonesConfig::~TfmHeadPhonesConfig() = default;

void TfmHeadPhonesConfig::LoadValues()
{
    if (!Device())
        return;
    const THeadPhoneOutItemConf& conf = Device()->Info().DeviceLists.HeadPhoneOutputs.Item.Conf;
    // setCurrentIndex emits currentIndexChanged straight away, so without this flag a reload would
    // turn the labels blue and enable OK as if the user had chosen.
    m_loading = true;
    // findText returns -1 for a text that is not in the list, which leaves that side with no
    // selection.
    ui->CChanelL->setCurrentIndex(ui->CChanelL->findText(HeadphSourceToDisplayText(conf.LeftSource)));
    ui->CChanelR->setCurrentIndex(ui->CChanelR->findText(HeadphSourceToDisplayText(conf.RightSource)));
    m_loading = false;
    // The colour stays: a side the user had turned blue stays blue.
    ui->LCHL->setText(corvane::HeadphoneSideLabel(ui->CChanelL->currentText()));
    ui->LCHR->setText(corvane::HeadphoneSideLabel(ui->CChanelR->currentText()));
}

void TfmHeadPhonesConfig::CChanelLChange(QComboBox* List, QLabel* Side)
{
    if (m_loading || List->currentIndex() < 0)
        return;
    Side->setText(corvane::HeadphoneSideLabel(List->currentText()));
    corvane::SetTextColour(Side, Qt::blue);
    ui->BOk->setEnabled(true);
}

void TfmHeadPhonesConfig::apply()
{
    if (!Device())
        return;
    THeadPhoneOutItem& item = Device()->EditInfo().DeviceLists.HeadPhoneOutputs.Item;
    item.Conf.LeftSource = DisplayTextToHeadphSource(ui->CChanelL->currentText());
    // Both sides are written before the update, so the item handed over is complete even when one
    // list was changed.
    item.Conf.RightSource = DisplayTextToHeadphSource(ui->CChanelR->currentText());
    Device()->SendHeadphOutputUpdate(item);
}
