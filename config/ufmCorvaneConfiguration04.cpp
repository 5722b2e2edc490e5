#include "config/ufmCorvaneConfiguration04.h"

#include "config/uChannelControls.h"
#include "config/uFlowCanvas.h"
#include "config/uUpDown.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "ui_ufmCorvaneConfiguration04.h"

#include <QEvent>

using namespace corvane::config;

const TGeneralVariant& TfmCorvaneConfiguration04::Variant()
{
    // Two channels, RTP raw and RTMP offer the Tx enable, RTMP turns "I/F Setup" off.
    static const TGeneralVariant variant;
    return variant;
}

TfmCorvaneConfiguration04::TfmCorvaneConfiguration04(QWidget* Owner, TCorvane* Device)
    : TfmCorvaneConfiguration04(Owner, Device, Variant(), TalumFlowLayout())
{
    BuildFromModel();
}

TfmCorvaneConfiguration04::TfmCorvaneConfiguration04(QWidget* Owner, TCorvane* Device, const TGeneralVariant& Variant,
                                                     const TFlowLayout& Flow)
    : TfmCorvaneConfiguration(Device, Variant, &Flow, Owner), ui(std::make_unique<Ui::TfmCorvaneConfiguration04>())
{
    ui->setupUi(this);
    setFixedSize(937, 687);
    ui->ImageMain->SetBackground(DrawTalumBackground(QSize(937, 687), Variant.DanteInput));
    // Circles on every anchor but the second points (9, 11, 13, 15), which are widgets of their own.
    ui->ImageMain->SetLayout(&Flow, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 17, 18, 19, 20, 21, 22, 23});
    ui->ImageMain->lower();

    // ud1 to ud4 set outputs 1 to 4, each on its own.
    BindAttenuations({ui->EAnalogOut1, ui->EAnalogOut2, ui->EAnalogOut3, ui->EAnalogOut4}, {ui->ud1, ui->ud2, ui->ud3, ui->ud4});

    Ui::TfmCorvaneConfiguration04& f = *ui;
    TakeChannelControls<1>(C[0], f);
    TakeChannelControls<2>(C[1], f);
    BExtSync = f.BExtSync;
    LCorvane = f.LCorvane;
    Canvas = f.ImageMain;
}

TfmCorvaneConfiguration04::~TfmCorvaneConfiguration04() = default;

void TfmCorvaneConfiguration04::BIFSetup1Click(int Channel)
{
    // Only the AoIP interface has a setup window here.
    if (Device() && Device()->GetChannelInterfaceKind(Channel) == interfaceKindAoip)
        TfmCorvaneConfiguration::BIFSetup1Click(Channel);
}

