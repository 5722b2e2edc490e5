/*
 * Puts the levels given to SetLevels on eight meters, one per panel.
 */
#pragma once
// Level controller of a two-channel device: eight meters.
#include "device/ui/uVumeter.h"
#include "device/uVumeterControl.h"

#include <memory>

class QWidget;

class TVumeterControlBrisalTalum : public TVumeterControl {
    Q_OBJECT
public:
    TVumeterControlBrisalTalum(QWidget* Panel1, QWidget* Panel2, QWidget* Panel3, QWidget* Panel4,
                               QWidget* Panel5, QWidget* Panel6, QWidget* Panel7, QWidget* Panel8,
                               const QImage& Image, corvane::VumeterDevice Device);
    ~TVumeterControlBrisalTalum() override;

    void SetLevels(const TVumeterLevels& Levels) override;

    // Filled by the constructor and freed by the destructor after Destroy; a single meter can go
    // earlier, with its panel.
    std::unique_ptr<TVumeterListds> Meters;
};
