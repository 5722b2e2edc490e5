/*
 * Shows the first four levels on four meters, one per panel in order. Create runs once the meters
 * stand and Destroy before they go, since SetLevels needs Meters to be there.
 */
#include "device/ui/uVumeterOstrand.h"

#include "device/ui/dsVuMeter.h"

TVumeterControlOstrand::TVumeterControlOstrand(QWidget* Panel1, QWidget* Panel2, QWidget* Panel3,
                                               QWidget* Panel4, const QImage& Image,
                                               corvane::VumeterDevice Device)
    : TVumeterControl(std::move(Device))
    , Meters(std::make_unique<TVumeterListds>())
{
    for (QWidget* panel : {Panel1, Panel2, Panel3, Panel4})
        Meters->AddMeter(panel, Image);
    Create();
}

TVumeterControlOstrand::~TVumeterControlOstrand()
{
    Destroy();
    Meters.reset();
}

void TVumeterControlOstrand::SetLevels(const TVumeterLevels& Levels)
{
    for (int i = 0; i < 4; ++i) {
        // A meter freed with its panel is passed over.
        if (TdsVuMeter* meter = Meters->GetItem(i))
            meter->SetValues(Levels[size_t(i)] - EmptyLevel, -1);
    }
}
