/*
 * Sets up the form and hands Bind() the Morvik box table, the thirteen check boxes as one ordered
 * list, and the OK and Close buttons.
 */
#include "config/ufmMorvikPermissions.h"

#include "ui_ufmMorvikPermissions.h"

#include "device/uTCorvane.h"

TfmMorvikPermissions::TfmMorvikPermissions(QWidget* Owner, TCorvane* Device)
    : TLocksDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmMorvikPermissions>())
{
    ui->setupUi(this);
    Bind(corvane::locks::MorvikBoxes(),
         {ui->ck1, ui->ck2, ui->ck3, ui->ck4, ui->ck5, ui->ck6, ui->ck7, ui->ck8, ui->ck9, ui->ck10, ui->ck11,
          ui->ckA1, ui->CKA2},
         ui->bOK, ui->BClose);
}

TfmMorvikPermissions::~TfmMorvikPermissions() = default;
