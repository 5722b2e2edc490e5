#pragma once
// The live panel of an Ostrand device: the Brisal panel with one channel.
// Every channel event is shown on channel 1, the screen stays empty while
// connected and the panel keeps its design layout in every view mode.
#include "panels/ufmCorvaneBrisalVisual.h"

class TfmCorvaneOstrandVisual : public TfmCorvaneBrisalVisual {
    Q_OBJECT
public:
    TfmCorvaneOstrandVisual(QWidget* Owner, TdmADOConnection* Connection, const QString& Host, int Port, int ViewMode,
                            TdmADOProjects* Projects, int IdCorvaneDDBB);

    static const TShape& Shape();

protected:
    TfmVumeterXBase* CreateVumeter() override;
    void AdaptForm() override;
};
