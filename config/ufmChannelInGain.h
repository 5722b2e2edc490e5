#pragma once
// The codec's input or output gain of one channel, left and right, 0 to -40.
// Apply writes the channel configuration and sends it whole (change 109).
#include "config/uDialogKit.h"

#include <QPointer>

#include <memory>

class TCorvane;
class TChannelItem;

namespace Ui {
class TfmChannelInGain;
}

class TfmChannelInGain : public corvane::TSettingsDialog {
    Q_OBJECT
public:
    enum : int { kindInput = 0, kindOutput = 1 };

    TfmChannelInGain(QWidget* Owner, int Kind, int ChannelIndex, TCorvane* Device);
    ~TfmChannelInGain() override;

    // Fills the window from the model; values moved but not applied are replaced.
    void LoadValues();

    int Kind() const { return m_kind; }
    int ChannelIndex() const { return m_channel; }

    std::unique_ptr<Ui::TfmChannelInGain> ui;

private:
    void BOkClick();
    void ShowValues();

    int m_kind;
    int m_channel;
    QPointer<TCorvane> m_device;
};
