#pragma once
// Vu-meter window of a Morvik device: the device's name, the channel "PRG"
// and four meters on a black background; no host address.
#include "device/ui/uVumeterOstrand.h"
#include "device/ui/ufmVumeterXBase.h"

#include <memory>

namespace Ui {
class TfmVumeterXmorvik;
}

class TfmVumeterXmorvik : public TfmVumeterXBase {
    Q_OBJECT
public:
    // ShowPrg: the channel is labelled "PRG" (as the design has it).
    TfmVumeterXmorvik(QWidget* Owner, bool ShowPrg, corvane::VumeterDevice Device);
    ~TfmVumeterXmorvik() override;

    std::unique_ptr<TVumeterControlOstrand> Control;
    QLabel* lbCH1 = nullptr;
    QLabel* Image2 = nullptr;

protected:
    void FreeControl() override { Control.reset(); }

private:
    std::unique_ptr<Ui::TfmVumeterXmorvik> ui;
};
