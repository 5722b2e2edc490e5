/*
 * Sets up the form and hands Bind() the Nolk box table, the fifteen check boxes as one ordered
 * list, and the OK and Close buttons.
 */
#include "config/ufmNolkPermissions.h"

#include "ui_ufmNolkPermissions.h"

#include "device/uTCorvane.h"

TfmNolkPermissions::TfmNolkPermissions(QWidget* Owner, TCorvane* Device)
    : TLocksDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmNolkPermissions>())
{
    ui->setupUi(this);
    Bind(corvane::locks::NolkBoxes(),
         {ui->ck1, ui->ck2, ui->ck3, ui->ck4, ui->ck5, ui->ck6, ui->ck7, ui->ck8, ui->ck9, ui->ck10, ui->ck11,
          ui->ck12, ui->ck13, ui->ck14, ui->ck15},
         ui->bOK, ui->BClose);
}

TfmNolkPermissions::~TfmNolkPermissions() = default;
