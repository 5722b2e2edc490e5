#pragma once
// The device's CPU, DSP and FPGA firmware versions, read once at opening.
// The FPGA row shows only with a version to show; hubs of models without an
// FPGA hide it whatever the device says.
#include "config/uDeviceDialog.h"

#include <memory>

namespace Ui {
class TfmVersionsInfo;
}

class TfmVersionsInfo : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmVersionsInfo(QWidget* Owner, TCorvane* Device);
    ~TfmVersionsInfo() override;

    void HideFpga();

    std::unique_ptr<Ui::TfmVersionsInfo> ui;
};
