#pragma once
// The analogue mixer of a Morvik: the microphone and line input with their
// on-air (and phantom) switches, the headphone and line outputs with three
// independent source switches each, and the TX/RX panorama of the
// headphones. Every move of the user is written into the model and sent at
// once; a reload from the device sends nothing.
#include "config/uDeviceDialog.h"
#include "config/uMixerRules.h"

#include <QPixmap>

#include <array>
#include <memory>
#include <vector>

class QToolButton;

namespace Ui {
class TfmMixerMorvik;
}

namespace corvane::mixer {
class TMixerStrip;
}

class TfmMixerMorvik : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmMixerMorvik(QWidget* Owner, TCorvane* Device);
    ~TfmMixerMorvik() override;

    // The caption and every strip from the model; sends nothing. It follows
    // the device by itself.
    void RefreshFromDevice();
    void load() override { RefreshFromDevice(); }

    // The switch pictures: on air and phantom 0 off, 1 on; the outputs'
    // 0/1 line/Bluetooth on/off, 2/3 microphone, 4/5 programme.
    static QPixmap SwitchPicture(corvane::mixer::TMorvikImages List, int Index);

    corvane::mixer::TMixerStrip* Strip(int Index) const { return FStrips[Index]; }

    std::unique_ptr<Ui::TfmMixerMorvik> ui;

signals:
    // An input's on-air or phantom switch changed (always 1).
    void mixChanged(int Kind);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    struct TSwitchButton {
        int Strip;
        corvane::mixer::TMorvikSwitch Switch;
        QToolButton* Button;
    };
    void ShowStrip(int Strip);
    void ShowPanorama();
    void spClick(const TSwitchButton& Switch);
    void slrChange(int Strip, int Position);
    void slFeedbackChange(int Position);
    void LIPDblClick();

    corvane::mixer::TDeviceMixerSender FSender;
    std::unique_ptr<corvane::mixer::TMorvikMixer> FMixer;
    std::array<corvane::mixer::TMixerStrip*, 4> FStrips{};
    std::vector<TSwitchButton> FSwitches;
};
