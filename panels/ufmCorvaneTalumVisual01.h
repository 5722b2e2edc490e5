#pragma once
// The live panel of a Talum, Talum2 or Talum3 device: the Brisal panel with
// the family's logo, one or two Ethernet modules by model, its own General
// window per model and a screen that keeps "Connected" until the disconnected
// blink starts.
#include "panels/ufmCorvaneBrisalVisual.h"

class TfmCorvaneTalumVisual : public TfmCorvaneBrisalVisual {
    Q_OBJECT
public:
    TfmCorvaneTalumVisual(QWidget* Owner, TdmADOConnection* Connection, const QString& Host, int Port, int ViewMode,
                          TdmADOProjects* Projects, int IdCorvaneDDBB, TCorvaneModel DeviceModel);

    static const TShape& Shape();
    // The mark the logo carries for a model: none for the Talum, "2" or "3".
    static QString LogoMark(TCorvaneModel Model);

    // The open General window of the Talum and Talum2 (General04) or of the
    // Talum3 (General07); a device's model never changes, so at most one is set.
    QWidget* General04() const;
    QWidget* General07() const;

protected:
    void AdaptForm() override;

private:
    const TCorvaneModel FModel;
};
