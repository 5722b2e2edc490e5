#pragma once
// The General configuration window of an Ostrand: one channel calling over
// AoIP only, two analogue output attenuations with a lock, and the marks of a
// device that has no digital audio.
#include "config/ufmCorvaneConfiguration.h"

#include <memory>

namespace Ui {
class TfmCorvaneConfiguration03;
}

class TfmCorvaneConfiguration03 : public TfmCorvaneConfiguration {
    Q_OBJECT
public:
    TfmCorvaneConfiguration03(QWidget* Owner, TCorvane* Device);
    ~TfmCorvaneConfiguration03() override;

    void ShowAnalogLevels() override;

    // The family's rules.
    static const corvane::config::TGeneralVariant& Variant();

    std::unique_ptr<Ui::TfmCorvaneConfiguration03> ui;

protected:
    void ShowVariantState() override;
    void UpdateReceiveButtons() override;
    void BIFSetup1Click(int Channel) override;

private:
    bool DigitalOutputPresent() const;
    void ShowDigitalAvailability();
    void SetAnalogOutputAttenuation(int Output);
    void UpDownClick(int Output);
};
