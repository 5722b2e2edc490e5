#include "panels/ufmCorvaneVastrelVisual01.h"

#include "ui_ufmCorvaneBrisalVisual.h"

#include "protocol/uCorvaneBrisalConstTokens.h"

TfmCorvaneVastrelVisual::TfmCorvaneVastrelVisual(QWidget* Owner, TdmADOConnection* Connection, const QString& Host,
                                                 int Port, int ViewMode, TdmADOProjects* Projects, int IdCorvaneDDBB)
    : TfmCorvaneBrisalVisual(Owner, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB, modelVastrel, Shape())
{
}

const TfmCorvaneBrisalVisual::TShape& TfmCorvaneVastrelVisual::Shape()
{
    static const TShape shape{.ClassName = "TfmCorvaneVastrelVisual",
                              .Design = QSize(550, 241),
                              .Channels = 2,
                              .Layouts = false,
                              .ConnectedText = true,
                              .Channel1AfterEither = false,
                              .DemoAudio = false};
    return shape;
}

void TfmCorvaneVastrelVisual::AdaptForm()
{
    ui->shp1->setObjectName(QStringLiteral("Sshp1"));
    ui->shp2->setObjectName(QStringLiteral("Sshp2"));
    ui->shp3->setObjectName(QStringLiteral("Sshp3"));
    ui->shp4->setObjectName(QStringLiteral("Sshp4"));
    // The front-panel picture lies outside the main panel: never seen.
    ui->ImageScreen->hide();
}

void TfmCorvaneVastrelVisual::ChannelHover(int Channel, QObject* Control, bool Entered)
{
    // Channel 1's body, status and detail bring the panel to the front; only
    // its left panel (with its caption) highlights the line. Leaving any of
    // them takes the highlight off.
    const bool left = Control == LeftPanel[0].data() || Control == LeftCaption[0].data();
    if (Channel == 0 && Entered && !left) {
        if (MainPanel)
            MainPanel->raise();
        return;
    }
    TfmCorvaneBrisalVisual::ChannelHover(Channel, Control, Entered);
}
