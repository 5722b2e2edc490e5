#pragma once
// The codec's input or output gain of one channel, left and right, 0 to -40.
// Apply writes the channel configuration and sends it whole (change 109).
#include "config/uDeviceDialog.h"

#include <memory>

class TCorvane;
class TChannelItem;

namespace Ui {
class TfmChannelInGain;
}

class TfmChannelInGain : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    enum : int { kindInput = 0, kindOutput = 1 };

    TfmChannelInGain(QWidget* Owner, int Kind, int ChannelIndex, TCorvane* Device);
    ~TfmChannelInGain() override;

    // Fills the window from the model; values moved but not applied are replaced.
    void LoadValues();
    void load() override { LoadValues(); }
    // "Apply": the bars into the channel configuration, sent whole.
    void apply() override;

    int Kind() const { return m_kind; }

    std::unique_ptr<Ui::TfmChannelInGain> ui;

private:
    void ShowValues();

    int m_kind;
};
