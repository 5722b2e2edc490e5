#pragma once
// The analogue mixer of a Nolk: five input strips (four microphones and the
// line input) routed to the PRG, CRD or CUE bus, and three output strips.
// Every move of the user is written into the model item and sent at once;
// a reload from the device sends nothing. Microphone 4 and the line input
// share one physical input: a click in either strip makes it the active one.
#include "config/uDeviceDialog.h"
#include "config/uMixerRules.h"

#include <QPointer>

#include <array>
#include <memory>

namespace Ui {
class TfmMixerNolk;
}

namespace corvane::mixer {
class TMixerStrip;
}

class TfmMixerNolk : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmMixerNolk(QWidget* Owner, TCorvane* Device);
    ~TfmMixerNolk() override;

    // Every strip from the model (outputs, then inputs), and the open
    // offset-gain dialog; sends nothing. It follows the device by itself.
    void RefreshFromDevice();
    void load() override { RefreshFromDevice(); }

    corvane::mixer::TMixerStrip* InputStrip(int Strip) const { return FIn[Strip]; }
    corvane::mixer::TMixerStrip* OutputStrip(int Strip) const { return FOut[Strip]; }
    // The offset-gain dialog while it is open.
    QPointer<QDialog> FInGain;

    std::unique_ptr<Ui::TfmMixerNolk> ui;

signals:
    // The user chose a bus: 1 an input's, 2 an output's.
    void mixChanged(int Kind);

private:
    void ShowInput(int Strip);
    void ShowOutput(int Strip);
    void spInClick(int Strip, corvane::mixer::TNolkMixer::TButton Button);
    void slrInChange(int Strip, corvane::mixer::TNolkMixer::TSlider Slider, int Position);
    void spOutClick(int Strip, int Bus);
    void slrOutChange(int Strip, int Position);
    void BInGainclick(int Strip);

    corvane::mixer::TDeviceMixerSender FSender;
    std::unique_ptr<corvane::mixer::TNolkMixer> FMixer;
    std::array<corvane::mixer::TMixerStrip*, 5> FIn{};
    std::array<corvane::mixer::TMixerStrip*, 3> FOut{};
};
