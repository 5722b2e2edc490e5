/*
 * Shows the CPU, DSP and FPGA versions of a device, read once when the window is built.
 */
#include "config/ufmVersionsInfo.h"

#include "ui_ufmVersionsInfo.h"

#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QLabel>
#include <QPushButton>

TfmVersionsInfo::TfmVersionsInfo(QWidget* Owner, TCorvane* Device)
    : TDeviceDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmVersionsInfo>())
{
    ui->setupUi(this);
    ui->LCorvane->setText(DeviceDescription());
    QString fpga;
    if (Device) {
        const TInfoVersionInfo& v = Device->Info().ListInfo.Version.Info;
        ui->LCPU->setText(v.Cpu);
        ui->LDSP->setText(v.Dsp);
        fpga = v.Fpga;
        ui->LFPGA->setText(fpga);
    }
    // The caption is hidden when there is no FPGA version, which includes having no device.
    ui->LLFPGA->setVisible(!fpga.isEmpty());
    connect(ui->BOk, &QPushButton::clicked, this, &QWidget::close);
}

TfmVersionsInfo::~TfmVersionsInfo() = default;

// Call it after construction, which sets the caption's visibility itself.
void TfmVersionsInfo::HideFpga()
{
    ui->LLFPGA->hide();
    ui->LFPGA->hide();
}
