#pragma once
// The live panel of a Nolk device: the Brisal panel with its channels named
// "PRG" (programme) and "CRD" (coordination), no on-air switch, the design
// layout in every view mode, a button that opens the device's analogue mixer
// and the notice shown while the device's operator asks for help.
#include "panels/ufmCorvaneBrisalVisual.h"

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace corvane {
class TDeviceDialog;
}

class TfmCorvaneNolkVisual : public TfmCorvaneBrisalVisual {
    Q_OBJECT
public:
    TfmCorvaneNolkVisual(QWidget* Owner, TdmADOConnection* Connection, const QString& Host, int Port, int ViewMode,
                         TdmADOProjects* Projects, int IdCorvaneDDBB);
    ~TfmCorvaneNolkVisual() override;

    static const TShape& Shape();

    void EnsureForm() override;
    void BindDeviceEvents() override;
    void ShowInitialState(int State) override;
    void ShowConnectionState(int State) override;
    void CloseChildForms(bool All) override;

    // Opens the mixer, or brings the open one forward, in the middle of the main window.
    void bMixClick();
    // The device's help-request item changed: a set request shows a new
    // notice (in place of one already shown), a cleared one closes it.
    void DoHelpRequest();

    // None until the form is built.
    QPushButton* bMix = nullptr;
    QPointer<corvane::TDeviceDialog> Mixer;
    QPointer<QDialog> Help;

protected:
    TfmVumeterXBase* CreateVumeter() override;
    void AdaptForm() override;

private:
    // bMix follows BConfig (enabled while connected) while a mixer can open.
    void FollowConfigButton();
    // "Config", "Mix" and "Vu-meters" side by side on the bottom row.
    static void LayBottomButtons(const QList<QPushButton*>& Buttons);
};
