/*
 * Shows the V.35 clock the device reported and lets the user choose between two connection modes,
 * loading on construction and writing only the mode on apply.
 */
#include "config/ufmChannelIFV35.h"

#include "ui_ufmChannelIFV35.h"

#include "config/uAdvancedRules.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

using namespace corvane::config;

TfmChannelIFV35::TfmChannelIFV35(QWidget* Owner, int ChannelIndex, TCorvane* Device)
    : corvane::TDeviceDialog(Owner, Device, ChannelIndex)
    , ui(std::make_unique<Ui::TfmChannelIFV35>())
{
    ui->setupUi(this);
    ui->LCorvane->setText(DeviceDescription());
    connect(ui->BOk, &QPushButton::clicked, this, [this] {
        apply();
        close();
    });
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    // The mode shown is the device's, so an untouched Apply sends it back unchanged.
    ReloadOnInterfaceReports();
    LoadInterface();
}

TfmChannelIFV35::~TfmChannelIFV35() = default;

void TfmChannelIFV35::LoadInterface()
{
    if (!Device())
        return;
    const TDeviceV35& v35 = Device()->Info().DeviceLists.Interfaces.V35;
    // The clock is for display: it is derived from the reported maximum bitrate, and apply does
    // not read the edit back.
    ui->Efreq->setText(QString::number(ClockKiloHertz(v35.Info.max_bitrate)));
    CheckChoice(ui->RControlled, ui->RDCD, v35.Config.mode);
}

void TfmChannelIFV35::apply()
{
    if (!Device())
        return;
    TDeviceV35& v35 = Device()->EditInfo().DeviceLists.Interfaces.V35;
    // Only a checked RDCD gives the DCD mode; any other state, with neither button checked
    // included, is written as permanent.
    v35.Config.SetMode(ui->RDCD->isChecked() ? v35ModeDcdControlled : v35ModePermanent);
    Device()->SendInterfaceUpdate(v35.Name, interfaceKindV35);
}
