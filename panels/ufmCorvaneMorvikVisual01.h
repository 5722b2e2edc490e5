#pragma once
// The live panel of a Morvik device: the one-channel panel with a black look
// of its own. Clickable pictures take the place of the buttons (configuration,
// mixer, vu-meters), there is no frame and no on-air switch, and the channel
// "PRG" shows only events of channel index 0. It also opens the device's
// mixer and shows the help-request notice.
#include "panels/ufmCorvaneBrisalVisual.h"

#include <QDialog>
#include <QPointer>

class QPushButton;
class QLabel;

class TfmCorvaneMorvikVisual : public TfmCorvaneBrisalVisual {
    Q_OBJECT
public:
    TfmCorvaneMorvikVisual(QWidget* Owner, TdmADOConnection* Connection, const QString& Host, int Port, int ViewMode,
                           TdmADOProjects* Projects, int IdCorvaneDDBB);
    ~TfmCorvaneMorvikVisual() override;

    static const TShape& Shape();

    void BindDeviceEvents() override;
    void CloseChildForms(bool All) override;
    void ChildFormClosed(QObject* Sender) override;

    // Opening the General window closes the panel's mixer: the window has
    // mixer buttons of its own and the two are never open together.
    void BGeneralClick() override;
    void bMixClick();
    // Handler of the device's help request: a new notice while it is set, none once cleared.
    void DoHelpRequest();

    QPointer<QWidget> Mixer;
    QPointer<QDialog> Help;
    // Built with the form (EnsureForm).
    QPushButton* bmix = nullptr;
    QLabel* Image1 = nullptr; // the channel area's background
    QLabel* Image2 = nullptr; // the main panel's background

protected:
    TfmVumeterXBase* CreateVumeter() override;
    void AdaptForm() override;
    QPixmap PictureFor(TPictureUse Use, corvane::PanelPicture Which) const override;
    void EnablesChanged() override;

private:
    void BindOwnEvents();
    // The mixer picture: enabled while the panel is (BConfig), no General
    // window is open and the device's model has a mixer window.
    void ShowMixEnabled();
};
