/*
 * Edits the reference gain of one analogue input with a slider. The item is looked up by name at
 * each use instead of being kept as a pointer, so load and slrLeftChange work on whichever item
 * carries that name at that moment, and do without it when there is none.
 */
#include "config/ufmMixerInGain.h"

#include "ui_ufmMixerInGain.h"

#include "device/uTCorvane.h"
#include "config/uMixerRules.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QSignalBlocker>

TfmMixerInGain::TfmMixerInGain(QWidget* Owner, TCorvane* Device, const QString& ItemName, const QString& Caption)
    : corvane::TDeviceDialog(Owner, Device, -1, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , ui(std::make_unique<Ui::TfmMixerInGain>())
    , FItem(ItemName)
{
    ui->setupUi(this);
    ui->lbInputName->setText(Caption);
    connect(ui->slrLeft, &QSlider::valueChanged, this, &TfmMixerInGain::slrLeftChange);
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    load();
}

TfmMixerInGain::~TfmMixerInGain() = default;

TAnaAudInItem* TfmMixerInGain::Item() const
{
    return Device() ? Device()->EditInfo().DeviceLists.AnaAudInputs.ItemByName(FItem) : nullptr;
}

void TfmMixerInGain::load()
{
    const TAnaAudInItem* item = Item();
    if (!item)
        return;
    // Without the blocker setValue would call slrLeftChange, which writes the item and sends it
    // back to the device.
    const QSignalBlocker block(ui->slrLeft);
    ui->slrLeft->setValue(item->Config.ReferenceGain);
    // Set by hand because the blocked signal no longer does it; the text uses the slider's value,
    // which Qt keeps within the slider's range.
    ui->lbGainL->setText(corvane::mixer::NolkOffsetText(ui->slrLeft->value()));
}

void TfmMixerInGain::slrLeftChange(int Position)
{
    ui->lbGainL->setText(corvane::mixer::NolkOffsetText(Position));
    if (TAnaAudInItem* item = Item()) {
        item->Config.ReferenceGain = Position;
        Device()->SendAnaAudInputUpdate(*item);
    }
}
