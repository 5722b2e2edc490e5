#pragma once
// The transmit or receive audio-presence threshold of one channel (-5 to -60
// dBV) and its time-out (1 to 30 s, through the arrows only). Apply writes
// the channel configuration and sends it whole (change 109). The window is
// application-modal without blocking: the opener shows it and returns.
#include "config/uDeviceDialog.h"

#include <memory>

class QTimer;
class TCorvane;

namespace Ui {
class TfmChannelAudioThreshold;
}

class TfmChannelAudioThreshold : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    enum : int { kindTx = 0, kindRx = 1 };

    TfmChannelAudioThreshold(QWidget* Owner, int Kind, int ChannelIndex, TCorvane* Device);
    ~TfmChannelAudioThreshold() override;

    // Fills the window from the model; the stored time-out follows 50 ms later.
    void LoadValues();
    void load() override { LoadValues(); }
    // "Apply": the level and time-out into the channel configuration, sent whole.
    void apply() override;

    int Kind() const { return m_kind; }

    std::unique_ptr<Ui::TfmChannelAudioThreshold> ui;
    QTimer* TimerSetUpDown = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TimerSetUpDownTimer();

    int m_kind;
};
