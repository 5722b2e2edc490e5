#pragma once
// The General configuration window of a Morvik: one channel calling over
// AoIP, without encoder controls or diagram; the microphone and line inputs
// are shown as icons that follow their on-air flags, beside the mixer buttons.
#include "config/ufmCorvaneConfiguration.h"

#include <QPixmap>

#include <memory>

namespace Ui {
class TfmCorvaneConfiguration08;
}

class TfmCorvaneConfiguration08 : public TfmCorvaneConfiguration {
    Q_OBJECT
public:
    TfmCorvaneConfiguration08(QWidget* Owner, TCorvane* Device);
    ~TfmCorvaneConfiguration08() override;

    // The analogue inputs changed on the device.
    void ShowAnalogLevels() override { RefreshAnalogInputs(); }
    void RefreshAnalogInputs();
    void RedrawInputIcons();

    static const corvane::config::TGeneralVariant& Variant();
    // The icons of the mixer's image list: 0 an input on air, 3 one that is not.
    static QPixmap MixerIcon(int Index);

    std::unique_ptr<Ui::TfmCorvaneConfiguration08> ui;
    // The mixer this window opened; it follows the device by itself.
    QPointer<QDialog> FMixer;

protected:
    void UpdateReceiveButtons() override;
    void Closing() override;
    void BIFSetup1Click(int Channel) override;

private:
    void DrawInputIcons();
    void btnInputMixerClick();
};
