/*
 * Shows eight levels on eight meters, matched by position: the first level goes to the meter on
 * Panel1. The meters stand before Create is called and go after Destroy, because SetLevels uses
 * Meters unchecked.
 */
#include "device/ui/uVumeterBrisalTalum.h"

#include "device/ui/dsVuMeter.h"

TVumeterControlBrisalTalum::TVumeterControlBrisalTalum(QWidget* Panel1, QWidget* Panel2, QWidget* Panel3,
                                                       QWidget* Panel4, QWidget* Panel5, QWidget* Panel6,
                                                       QWidget* Panel7, QWidget* Panel8, const QImage& Image,
                                                       corvane::VumeterDevice Device)
    : TVumeterControl(std::move(Device))
    , Meters(std::make_unique<TVumeterListds>())
{
    for (QWidget* panel : {Panel1, Panel2, Panel3, Panel4, Panel5, Panel6, Panel7, Panel8})
        Meters->AddMeter(panel, Image);
    Create();
}

TVumeterControlBrisalTalum::~TVumeterControlBrisalTalum()
{
    Destroy();
    Meters.reset();
}

void TVumeterControlBrisalTalum::SetLevels(const TVumeterLevels& Levels)
{
    for (int i = 0; i < 8; ++i) {
        // Null when the panel took its meter with it; the others still update. A level equal to
        // EmptyLevel shows as 0.
        if (TdsVuMeter* meter = Meters->GetItem(i))
            meter->SetValues(Levels[size_t(i)] - EmptyLevel, -1);
    }
}
