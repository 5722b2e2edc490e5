#include "panels/ufmCorvaneNolkVisual01.h"

#include "ui_ufmCorvaneBrisalVisual.h"

#include "config/uMixerWindows.h"
#include "config/ufmCorvaneConfiguration06.h"
#include "device/uTCorvane.h"
#include "device/ui/uOpenOnce.h"
#include "device/ui/ufmVumeterX.h"
#include "panels/ufmHelp.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "protocol/ui/uWindowKit.h"

#include <QPushButton>

TfmCorvaneNolkVisual::TfmCorvaneNolkVisual(QWidget* Owner, TdmADOConnection* Connection, const QString& Host, int Port,
                                           int ViewMode, TdmADOProjects* Projects, int IdCorvaneDDBB)
    : TfmCorvaneBrisalVisual(Owner, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB, modelNolk, Shape())
{
    // The base bound its own table while it was being made.
    BindDeviceEvents();
}

TfmCorvaneNolkVisual::~TfmCorvaneNolkVisual()
{
    // The base closes its windows in its own destructor, where the mixer and
    // the notice are no longer known.
    CloseChildForms(true);
}

const TfmCorvaneBrisalVisual::TShape& TfmCorvaneNolkVisual::Shape()
{
    static const TShape shape{"TfmCorvaneNolkVisual", QSize(565, 253), 2, false, true};
    return shape;
}

void TfmCorvaneNolkVisual::EnsureForm()
{
    const bool built = static_cast<bool>(ui);
    TfmCorvaneBrisalVisual::EnsureForm();
    if (!built)
        FollowConfigButton();
}

void TfmCorvaneNolkVisual::AdaptForm()
{
    ui->shp1->setObjectName(QStringLiteral("Sshp1"));
    ui->shp2->setObjectName(QStringLiteral("Sshp2"));
    ui->shp3->setObjectName(QStringLiteral("Sshp3"));
    ui->shp4->setObjectName(QStringLiteral("Sshp4"));
    ui->ImageScreen->hide();
    ui->LabelCH1->setText(QStringLiteral("PRG"));
    ui->LabelCH2->setText(QStringLiteral("CRD"));
    ui->LCaptionCH1->setText(QStringLiteral("PRG"));
    ui->LCaptionCH2->setText(QStringLiteral("CRD"));
    // No on-air switch: the buttons still show the flag, hidden.
    ui->BOnAirCh1->hide();
    ui->BOnAirCh2->hide();
    ui->LabelOnAir->hide();

    // The mixer button between "Config" and "Vu-meters".
    bMix = new QPushButton(QStringLiteral("Mix"), ui->PanelMain);
    bMix->setObjectName(QStringLiteral("bMix"));
    bMix->setEnabled(false);
    constexpr int y = 128, w = 48, h = 26;
    ui->BConfig->setFixedSize(w, h);
    ui->BConfig->move(284, y);
    bMix->setFixedSize(w, h);
    bMix->move(335, y);
    ui->BVu->setFixedSize(w, h);
    ui->BVu->move(386, y);
    bMix->show();
    connect(bMix, &QPushButton::clicked, this, &TfmCorvaneNolkVisual::bMixClick);
}

void TfmCorvaneNolkVisual::FollowConfigButton()
{
    if (ui && bMix)
        bMix->setEnabled(ui->BConfig->isEnabled() && corvane::config::MixerWindowBuilt(modelNolk));
}

void TfmCorvaneNolkVisual::ShowInitialState(int State)
{
    TfmCorvaneBrisalVisual::ShowInitialState(State);
    FollowConfigButton();
}

void TfmCorvaneNolkVisual::ShowConnectionState(int State)
{
    TfmCorvaneBrisalVisual::ShowConnectionState(State);
    FollowConfigButton();
}

TfmVumeterXBase* TfmCorvaneNolkVisual::CreateVumeter()
{
    return new TfmVumeterX(this, true, Device->VumeterAccess());
}

void TfmCorvaneNolkVisual::BindDeviceEvents()
{
    TfmCorvaneBrisalVisual::BindDeviceEvents();
    if (!Device)
        return;
    // The General window and the mixers follow the device's analogue items themselves.
    DeviceHooks()->OnHelpRequest = [this](QObject*) { DoHelpRequest(); };
}

void TfmCorvaneNolkVisual::CloseChildForms(bool All)
{
    TfmCorvaneBrisalVisual::CloseChildForms(All);
    if (Mixer)
        Mixer->close();
    if (QDialog* help = Help.data()) {
        Help = nullptr;
        help->close();
    }
}

void TfmCorvaneNolkVisual::bMixClick()
{
    EnsureForm();
    // bMix stays enabled: a click on an open mixer only brings it forward.
    corvane::TDeviceDialog* mixer = corvane::OpenOnce<corvane::TDeviceDialog>(
        Mixer, this, {},
        [this]() -> corvane::TDeviceDialog* {
            // A mixer opened while the General window is open redraws its
            // icons, and only for as long as that window is open.
            QPointer<TfmCorvaneConfiguration06> general = qobject_cast<TfmCorvaneConfiguration06*>(General.data());
            if (!general)
                return corvane::config::CreateMixerWindow(this, Device);
            return corvane::config::CreateMixerWindow(this, Device, general, [general](int Kind) {
                if (general && general->isVisible())
                    general->RedrawInputIcons(Kind);
            });
        },
        corvane::TOpenMode::Show, [this] { TfmCorvaneVisual::ChildFormClosed(this); });
    if (mixer)
        corvane::CentreOnOwnerScreen(mixer, MainPanel);
}

void TfmCorvaneNolkVisual::DoHelpRequest()
{
    if (!Device)
        return;
    // A notice already shown goes first (replaced, or closed with the request).
    if (QDialog* shown = Help.data()) {
        Help = nullptr;
        shown->close();
    }
    if (!Device->Info().DeviceLists.Helps.Item.Conf.Activate)
        return;
    QDialog* notice = corvane::OpenOnce<QDialog>(
        Help, this, {}, [this] { return new TfmHelp(this, Device); }, corvane::TOpenMode::Show,
        [this] { TfmCorvaneVisual::ChildFormClosed(this); });
    if (notice)
        corvane::CentreOnOwnerScreen(notice, MainPanel);
}
