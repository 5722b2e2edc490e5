#pragma once
// Which audio signal a device's headphone output carries on its left and on
// its right side (change 116). A side's label turns blue when the user picks
// its source; the hub reloads both lists and labels (load) when the device
// reports its items.
#include "config/uDeviceDialog.h"

#include <memory>

class QComboBox;
class QLabel;

namespace Ui {
class TfmHeadPhonesConfig;
}

class TfmHeadPhonesConfig : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmHeadPhonesConfig(QWidget* Owner, TCorvane* Device);
    ~TfmHeadPhonesConfig() override;

    void load() override { LoadValues(); }
    void apply() override;
    void LoadValues();

    std::unique_ptr<Ui::TfmHeadPhonesConfig> ui;

private:
    void CChanelLChange(QComboBox* List, QLabel* Side);
    bool m_loading = false;
};
