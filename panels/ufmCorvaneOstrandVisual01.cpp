/*
 * Fits the shared panel form to a one-channel device: the constructor hands the base a model and a
 * shape, and AdaptForm renames or hides the form's widgets.
 */
#include "panels/ufmCorvaneOstrandVisual01.h"

#include "ui_ufmCorvaneBrisalVisual.h"

#include "device/uTCorvane.h"
#include "device/ui/ufmVumeterXOstrand.h"
#include "protocol/uCorvaneBrisalConstTokens.h"

TfmCorvaneOstrandVisual::TfmCorvaneOstrandVisual(QWidget* Owner, TdmADOConnection* Connection, const QString& Host,
                                                 int Port, int ViewMode, TdmADOProjects* Projects, int IdCorvaneDDBB)
    : TfmCorvaneBrisalVisual(Owner, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB, modelOstrand, Shape())
{
}

// Static, because the constructor calls it for the base's argument, before this object's own part
// exists.
const TfmCorvaneBrisalVisual::TShape& TfmCorvaneOstrandVisual::Shape()
{
    // Built once, on the first call, so the returned reference stays valid for every panel.
    static const TShape shape{"TfmCorvaneOstrandVisual", QSize(557, 252), 1, false, false};
    return shape;
}

TfmVumeterXBase* TfmCorvaneOstrandVisual::CreateVumeter()
{
    return new TfmVumeterXOstrand(this, false, Device->VumeterAccess());
}

void TfmCorvaneOstrandVisual::AdaptForm()
{
    // Three shapes frame the one channel; the screen picture is never shown.
    ui->shp1->setObjectName(QStringLiteral("Sshp1"));
    ui->shp2->setObjectName(QStringLiteral("Sshp2"));
    ui->shp3->setObjectName(QStringLiteral("Sshp3"));
    ui->shp4->hide();
    ui->ImageScreen->hide();
}
