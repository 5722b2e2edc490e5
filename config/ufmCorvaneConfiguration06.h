#pragma once
// The General configuration window of a Nolk: two channels (PRG and CRD)
// calling over AoIP, without encoder controls or diagram. In their place one
// icon per analogue input and output tells the bus (PRG, CRD, CUE) it is
// routed to, beside the "Config Mix" buttons that open the device's mixer.
#include "config/uMixerBuses.h"
#include "config/ufmCorvaneConfiguration.h"

#include <QPixmap>
#include <QPointer>

#include <memory>

class QLabel;

namespace Ui {
class TfmCorvaneConfiguration06;
}

class TfmCorvaneConfiguration06 : public TfmCorvaneConfiguration {
    Q_OBJECT
public:
    TfmCorvaneConfiguration06(QWidget* Owner, TCorvane* Device);
    ~TfmCorvaneConfiguration06() override;

    // The analogue inputs or outputs changed on the device (the open mixer follows them itself).
    void ShowAnalogLevels() override { RefreshAnalogInputs(); }
    void RefreshAnalogInputs();
    // Kind 1 the inputs' icons, 2 the outputs', anything else both. Only an
    // icon whose bus changed is drawn again.
    void RedrawInputIcons(int Kind);
    // Opens the mixer, or shows the open one again (both "Config Mix" buttons).
    void btnInputMixerClick();

    static const corvane::config::TGeneralVariant& Variant();
    // The mixer's image list: 0 PRG, 1 CRD, 2 CUE, 3 an input not in use.
    static QPixmap BusIcon(int Index);

    // The icons as last drawn, and how many icon drawings the window made.
    const corvane::config::TNolkBusIcons& ShownIcons() const { return FShown; }
    int IconDrawings() const { return FIconDrawings; }

    QPointer<corvane::TDeviceDialog> FMixer;
    std::unique_ptr<Ui::TfmCorvaneConfiguration06> ui;

protected:
    void UpdateReceiveButtons() override;
    void BIFSetup1Click(int Channel) override;
    void Closing() override;

private:
    void DrawInputIcons();
    void DrawOutputIcons();
    // Draws Index on the strip's images when it differs from Shown (which takes it).
    void DrawIcon(int& Shown, int Index, std::initializer_list<QLabel*> Images);

    // -1: nothing drawn yet, so the first drawing always happens.
    corvane::config::TNolkBusIcons FShown{{-1, -1, -1, -1}, -1, -1, -1, -1};
    int FIconDrawings = 0;
};
