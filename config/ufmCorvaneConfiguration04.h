#pragma once
// The General configuration window of a Talum or Talum2: two channels calling
// over AoIP only and four analogue outputs, each with its own attenuation.
// The Talum3 window is this one with the Dante network added.
#include "config/ufmCorvaneConfiguration.h"

#include <memory>

namespace Ui {
class TfmCorvaneConfiguration04;
}

class TfmCorvaneConfiguration04 : public TfmCorvaneConfiguration {
    Q_OBJECT
public:
    TfmCorvaneConfiguration04(QWidget* Owner, TCorvane* Device);
    ~TfmCorvaneConfiguration04() override;

    void ShowAnalogLevels() override { ShowAttenuations(); }

    // The family's rules.
    static const corvane::config::TGeneralVariant& Variant();

    std::unique_ptr<Ui::TfmCorvaneConfiguration04> ui;

protected:
    // The form and its controls, without showing the model: the Talum3
    // window adds its own before the model is shown (BuildFromModel).
    TfmCorvaneConfiguration04(QWidget* Owner, TCorvane* Device, const corvane::config::TGeneralVariant& Variant,
                              const corvane::config::TFlowLayout& Flow);
    void BIFSetup1Click(int Channel) override;

private:
};
