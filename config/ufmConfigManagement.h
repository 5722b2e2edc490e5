#pragma once
// Three commands on the device's stored configuration, each after a warning:
// save the current one (the link stays up and the dialog closes), load the
// last saved one (only when the device can restore) and restore the
// defaults; the last two cut the link, and the dialog goes with its hub when
// the disconnection arrives.
#include "config/uDeviceDialog.h"

#include <memory>

namespace Ui {
class TfmConfigManagement;
}

class TfmConfigManagement : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmConfigManagement(QWidget* Owner, TCorvane* Device);
    ~TfmConfigManagement() override;

    std::unique_ptr<Ui::TfmConfigManagement> ui;

private:
    void B1Click();
    void BLoadClick();
    void B3Click();
};
