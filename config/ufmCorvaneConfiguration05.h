#pragma once
// The General configuration window of a Vastrel: two channels calling over
// AoIP, the first ISDN module or V.35, each with its own analogue input pair
// and outputs, four analogue output attenuations without a lock, and the
// external sync dialog. The receive-side buttons stay enabled whatever the
// AoIP lines' modes.
#include "config/ufmCorvaneConfiguration.h"

#include <memory>

namespace Ui {
class TfmCorvaneConfiguration05;
}

class TfmCorvaneConfiguration05 : public TfmCorvaneConfiguration {
    Q_OBJECT
public:
    TfmCorvaneConfiguration05(QWidget* Owner, TCorvane* Device);
    ~TfmCorvaneConfiguration05() override;

    void ShowAnalogLevels() override { ShowAttenuations(); }

    // The family's rules.
    static const corvane::config::TGeneralVariant& Variant();

    std::unique_ptr<Ui::TfmCorvaneConfiguration05> ui;

protected:
    void UpdateReceiveButtons() override {}

private:
};
