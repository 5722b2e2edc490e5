#pragma once
// The live panel of a Vastrel device: the two-channel panel in its design
// layout whatever the view mode, each channel's line redrawn on its own
// events only, no made-up received audio in demonstration mode, and channel
// 1's line highlighted from its left panel alone.
#include "panels/ufmCorvaneBrisalVisual.h"

class TfmCorvaneVastrelVisual : public TfmCorvaneBrisalVisual {
    Q_OBJECT
public:
    TfmCorvaneVastrelVisual(QWidget* Owner, TdmADOConnection* Connection, const QString& Host, int Port, int ViewMode,
                            TdmADOProjects* Projects, int IdCorvaneDDBB);

    static const TShape& Shape();

protected:
    void AdaptForm() override;
    void ChannelHover(int Channel, QObject* Control, bool Entered) override;
};
