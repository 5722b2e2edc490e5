#pragma once
// What the four level meters on a device's front panel show: both channels,
// or the stereo pair of one channel (change 115). "Apply" stays disabled
// until the user picks a mode; the hub reloads it (load) when the device
// reports its items.
#include "config/uDeviceDialog.h"

#include <memory>

class QLabel;

namespace Ui {
class TfmVumetersConfig;
}

class TfmVumetersConfig : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmVumetersConfig(QWidget* Owner, TCorvane* Device);
    ~TfmVumetersConfig() override;

    void load() override { LoadValues(); }
    void apply() override;
    void LoadValues();

    std::unique_ptr<Ui::TfmVumetersConfig> ui;

private:
    void CCModeChange();
    bool m_loading = false;
};
