#pragma once
// Level controller of a one-channel device: four meters for channel 1.
#include "device/ui/uVumeter.h"
#include "device/uVumeterControl.h"

#include <memory>

class QWidget;

class TVumeterControlOstrand : public TVumeterControl {
    Q_OBJECT
public:
    TVumeterControlOstrand(QWidget* Panel1, QWidget* Panel2, QWidget* Panel3, QWidget* Panel4,
                           const QImage& Image, corvane::VumeterDevice Device);
    ~TVumeterControlOstrand() override;

    // Shows L1 to L4; L5 to L8 have no meter.
    void SetLevels(const TVumeterLevels& Levels) override;

    std::unique_ptr<TVumeterListds> Meters;
};
