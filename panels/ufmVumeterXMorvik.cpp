/*
 * Builds the meter window in one pass: the form's widgets are created, handed to the pointers
 * shared with the base class, dressed with pictures and colours, then passed with the device to
 * the control that drives the meters.
 */
#include "panels/ufmVumeterXMorvik.h"

#include "ui_ufmVumeterXMorvik.h"

#include "device/ui/uVumeter.h"
#include "panels/uMorvikPictures.h"
#include "protocol/ui/uWindowKit.h"

#include <QLabel>
#include <QPalette>

// Device_ is moved from here, so the body reads the base's Device instead.
TfmVumeterXmorvik::TfmVumeterXmorvik(QWidget* Owner, bool ShowPrg, corvane::VumeterDevice Device_)
    : TfmVumeterXBase(Owner, QSize(248, 232), std::move(Device_))
    , ui(std::make_unique<Ui::TfmVumeterXmorvik>())
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Morvik"));
    Image2 = ui->Image2;
    Image2->setPixmap(corvane::DrawMorvikPicture(corvane::MorvikPicture::VumeterBackground));
    Image2->lower();
    QPalette light = palette();
    light.setColor(QPalette::WindowText, QColor(162, 218, 46));
    ui->LCorvane->setPalette(light);
    // setPalette took a copy, so changing this palette again leaves the name label green.
    light.setColor(QPalette::WindowText, Qt::white);
    ui->lbCH1->setPalette(light);
    LCorvane = ui->LCorvane;
    lbCH1 = ui->lbCH1;
    Ch1Label = lbCH1;
    Image1 = ui->Image1;
    // Must be set before Control is built, which takes its LED image from this label's pixmap.
    Image1->setPixmap(QPixmap::fromImage(corvane::VumeterLedPicture(corvane::ScreenRatio(this))));
    Panel1 = ui->Panel1;
    Panel2 = ui->Panel2;
    Panel3 = ui->Panel3;
    Panel4 = ui->Panel4;

    LCorvane->setText(Device.GetDescription());
    if (ShowPrg)
        lbCH1->setText(QStringLiteral("PRG"));
    // The levels reach the meters in the order the device's window has them:
    // the first on the left, the others from the right.
    Control = std::make_unique<TVumeterControlOstrand>(Panel1, Panel4, Panel3, Panel2, Image1->pixmap().toImage(),
                                                       Device);
}

TfmVumeterXmorvik::~TfmVumeterXmorvik()
{
    // Releases the control while the panels it was given still exist; the base destructor could no
    // longer reach this override.
    FreeControl();
}
