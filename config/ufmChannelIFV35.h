#pragma once
// The V.35 interface of a device: its connection mode, and the clock the
// device detected. Apply writes the mode and sends the interface (change 110,
// interface kind 2).
#include "config/uDeviceDialog.h"

#include <memory>

class TCorvane;

namespace Ui {
class TfmChannelIFV35;
}

class TfmChannelIFV35 : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmChannelIFV35(QWidget* Owner, int ChannelIndex, TCorvane* Device);
    ~TfmChannelIFV35() override;

    void LoadInterface();
    void load() override { LoadInterface(); }
    void apply() override;

    std::unique_ptr<Ui::TfmChannelIFV35> ui;
};
