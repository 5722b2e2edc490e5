#pragma once
// The General configuration window of a Brisal: two channels calling over
// AoIP, ISDN or V.35, the analogue input gains and output attenuations and the
// choice of the channel that feeds the analogue outputs.
#include "config/ufmCorvaneConfiguration.h"

#include <memory>

namespace Ui {
class TfmCorvaneConfiguration02;
}

class TfmCorvaneConfiguration02 : public TfmCorvaneConfiguration {
    Q_OBJECT
public:
    TfmCorvaneConfiguration02(QWidget* Owner, TCorvane* Device);
    ~TfmCorvaneConfiguration02() override;

    void ShowAnalogLevels() override;
    void ShowAnalogOutMode() override;
    corvane::config::TFlowState FlowState() const override;

    // The family's rules.
    static const corvane::config::TGeneralVariant& Variant();

    std::unique_ptr<Ui::TfmCorvaneConfiguration02> ui;

protected:
    void AfterRedraw() override;

private:
    void TakeControls();
    void CComboANALOGOutMode1Change();
    void EnableAnalogOutEdits();
    void SetAnalogInputGain(int Input);
    void SetAnalogOutputAttenuation(int Output);
    void UpDownClick(int Which);
};
