#pragma once
// Vu-meter window of a two-channel device: eight meters, channel 1 then 2.
#include "device/ui/uVumeterBrisalTalum.h"
#include "device/ui/ufmVumeterXBase.h"

#include <memory>

class TfmVumeterX : public TfmVumeterXBase {
    Q_OBJECT
public:
    // Owner is the device's panel; ShowPrgCrd names the channels "PRG" and "CRD".
    TfmVumeterX(QWidget* Owner, bool ShowPrgCrd, corvane::VumeterDevice Device);
    ~TfmVumeterX() override;

    std::unique_ptr<TVumeterControlBrisalTalum> Control;

    QFrame* PanelCH2 = nullptr;
    QFrame* Panel5 = nullptr;
    QFrame* Panel6 = nullptr;
    QFrame* Panel7 = nullptr;
    QFrame* Panel8 = nullptr;
    QLabel* lCH1 = nullptr;
    QLabel* LCH2 = nullptr;

protected:
    void FreeControl() override { Control.reset(); }
};
