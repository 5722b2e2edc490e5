/*
 * Adds to the shared window just the controller of its four meters; lbCH1 is the base's own
 * channel label under a second name.
 */
#pragma once
// Vu-meter window of a one-channel device: four meters.
#include "device/ui/uVumeterOstrand.h"
#include "device/ui/ufmVumeterXBase.h"

#include <memory>

class TfmVumeterXOstrand : public TfmVumeterXBase {
    Q_OBJECT
public:
    TfmVumeterXOstrand(QWidget* Owner, bool ShowPrgCrd, corvane::VumeterDevice Device);
    ~TfmVumeterXOstrand() override;

    std::unique_ptr<TVumeterControlOstrand> Control;
    QLabel* lbCH1 = nullptr;

protected:
    void FreeControl() override { Control.reset(); }
};
