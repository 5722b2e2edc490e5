/*
 * Fits the shared panel form to three related models that differ by one constructor argument. The
 * model is passed to the base and kept in FModel, which then decides the logo's mark and under
 * which of two names the open General window is found.
 */
#include "panels/ufmCorvaneTalumVisual01.h"

#include "ui_ufmCorvaneBrisalVisual.h"

#include "panels/uPanelPictures.h"
#include "protocol/uCorvaneBrisalConstTokens.h"

// The base is constructed before FModel is set, so nothing that runs inside the base's constructor
// may read FModel.
TfmCorvaneTalumVisual::TfmCorvaneTalumVisual(QWidget* Owner, TdmADOConnection* Connection, const QString& Host,
                                             int Port, int ViewMode, TdmADOProjects* Projects, int IdCorvaneDDBB,
                                             TCorvaneModel DeviceModel)
    : TfmCorvaneBrisalVisual(Owner, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB, DeviceModel, Shape()),
      FModel(DeviceModel)
{
}

const TfmCorvaneBrisalVisual::TShape& TfmCorvaneTalumVisual::Shape()
{
    static const TShape shape = [] {
        TShape s;
        s.ClassName = "TfmCorvaneTalumVisual";
        s.Design = QSize(555, 243);
        s.Layouts = false;
        s.DisconnectedText = false;
        s.Channel1AfterEither = false;
        return s;
    }();
    return shape;
}

QString TfmCorvaneTalumVisual::LogoMark(TCorvaneModel Model)
{
    // A model outside the two listed gets an empty mark, not an error.
    switch (Model) {
    case modelTalum2: return QStringLiteral("2");
    case modelTalum3: return QStringLiteral("3");
    default: return QString();
    }
}

QWidget* TfmCorvaneTalumVisual::General04() const
{
    // The same General pointer serves both accessors; the model test makes at least one of them
    // null.
    return FModel == modelTalum3 ? nullptr : General.data();
}

QWidget* TfmCorvaneTalumVisual::General07() const
{
    return FModel == modelTalum3 ? General.data() : nullptr;
}

void TfmCorvaneTalumVisual::AdaptForm()
{
    ui->shp1->setObjectName(QStringLiteral("Sshp1"));
    ui->shp2->setObjectName(QStringLiteral("Sshp2"));
    ui->shp3->setObjectName(QStringLiteral("Sshp3"));
    ui->shp4->setObjectName(QStringLiteral("Sshp4"));
    // The front-panel picture is never seen on this panel.
    ui->ImageScreen->hide();
    ui->ImgLogoType->setPixmap(corvane::DrawModelLogo(LogoMark(FModel)));
}
