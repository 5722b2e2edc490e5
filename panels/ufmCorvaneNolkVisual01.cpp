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

#include <QFontMetrics>
#include <QPushButton>

#include <algorithm>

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
    static const TShape shape = [] {
        TShape s;
        s.ClassName = "TfmCorvaneNolkVisual";
        s.Design = QSize(565, 253);
        s.Layouts = false;
        // A channel's configuration redraws that channel's line only.
        s.Channel1AfterEither = false;
        return s;
    }();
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
    LayBottomButtons({ui->BConfig, bMix, ui->BVu});
    // Between the two in the keyboard's order and in the panel's stacking as well.
    bMix->stackUnder(ui->BVu);
    QWidget::setTabOrder(ui->BConfig, bMix);
    QWidget::setTabOrder(bMix, ui->BVu);
    bMix->show();
    connect(bMix, &QPushButton::clicked, this, &TfmCorvaneNolkVisual::bMixClick);
}

void TfmCorvaneNolkVisual::LayBottomButtons(const QList<QPushButton*>& Buttons)
{
    // The three share the room of the two-button row: each as wide as its
    // text needs, the font made smaller while the texts do not fit.
    constexpr int left = 284, right = 434, y = 128, h = 26, gap = 3, padding = 10;
    QFont font = Buttons.front()->font();
    QList<int> widths;
    for (;;) {
        const QFontMetrics metrics(font);
        widths.clear();
        int total = gap * (int(Buttons.size()) - 1);
        for (QPushButton* b : Buttons) {
            widths << metrics.horizontalAdvance(b->text()) + 2 * padding;
            total += widths.back();
        }
        const int room = right - left - total;
        if (room >= 0 || font.pointSizeF() <= 6) {
            // What is left over is shared out, so the row ends where it started.
            for (int i = 0; i < widths.size(); ++i)
                widths[i] += std::max(room, 0) / int(widths.size());
            break;
        }
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    int x = left;
    for (int i = 0; i < Buttons.size(); ++i) {
        Buttons[i]->setFont(font);
        Buttons[i]->setFixedSize(widths[i], h);
        Buttons[i]->move(x, y);
        x += widths[i] + gap;
    }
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
    corvane::panels::FollowHelpRequest(Help, this, Device, MainPanel,
                                       [this] { TfmCorvaneVisual::ChildFormClosed(this); });
}
