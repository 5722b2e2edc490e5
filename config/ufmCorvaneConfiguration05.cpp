/*
 * Connects a Qt form to the shared base class. The constructor loads the form, gives the canvas
 * its background and anchors, and hands the attenuation fields and both channels' controls to
 * members the base class works with. Only then is the model shown.
 */
#include "config/ufmCorvaneConfiguration05.h"

#include "config/uChannelControls.h"
#include "config/uFlowCanvas.h"
#include "config/uUpDown.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "ui_ufmCorvaneConfiguration05.h"

#include <QEvent>

using namespace corvane::config;

const TGeneralVariant& TfmCorvaneConfiguration05::Variant()
{
    // Built on the first call and kept for the program's life, so the reference given to the base
    // constructor stays valid for each window.
    static const TGeneralVariant variant = [] {
        TGeneralVariant v;
        v.Channels = 2;
        // A coding selection of an advanced child is that child's own.
        v.ClosesAdvancedCodingSelections = false;
        return v;
    }();
    return variant;
}

TfmCorvaneConfiguration05::TfmCorvaneConfiguration05(QWidget* Owner, TCorvane* Device)
    : TfmCorvaneConfiguration(Device, Variant(), &TalumFlowLayout(), Owner),
      ui(std::make_unique<Ui::TfmCorvaneConfiguration05>())
{
    ui->setupUi(this);
    setFixedSize(937, 687);
    ui->ImageMain->SetBackground(DrawVastrelBackground(QSize(937, 687)));
    // Circles on every anchor but the second points, which are widgets of their own.
    ui->ImageMain->SetLayout(&TalumFlowLayout(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 17, 18, 19, 20, 21, 22, 23});
    ui->ImageMain->lower();

    BindAttenuations({ui->EAnalogOut1, ui->EAnalogOut2, ui->EAnalogOut3, ui->EAnalogOut4}, {ui->ud1, ui->ud2, ui->ud3, ui->ud4});

    Ui::TfmCorvaneConfiguration05& f = *ui;
    TakeChannelControls<1>(C[0], f);
    TakeChannelControls<2>(C[1], f);
    BExtSync = f.BExtSync;
    LCorvane = f.LCorvane;
    Canvas = f.ImageMain;
    // Comes last because C, BExtSync, LCorvane and Canvas must point at the form's widgets before
    // the model is shown through them.
    BuildFromModel();
}

TfmCorvaneConfiguration05::~TfmCorvaneConfiguration05() = default;

