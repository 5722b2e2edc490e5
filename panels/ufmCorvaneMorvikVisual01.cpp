#include "panels/ufmCorvaneMorvikVisual01.h"

#include "ui_ufmCorvaneBrisalVisual.h"

#include "config/uMixerWindows.h"
#include "device/uTCorvane.h"
#include "device/ui/uOpenOnce.h"
#include "panels/uMorvikPictures.h"
#include "panels/ufmHelp.h"
#include "panels/ufmVumeterXMorvik.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

using corvane::MorvikPicture;
using corvane::PanelPicture;

namespace {

const QColor kLight(162, 218, 46); // the name and the remote mark
const QColor kChannelGrey(41, 41, 41);

// Fixed size and place: nothing in a panel is laid out (see the Brisal panel).
void Place(QWidget* W, int X, int Y, int Width, int Height)
{
    W->setFixedSize(Width, Height);
    W->move(X, Y);
}

void TextColour(QWidget* W, const QColor& Colour)
{
    QPalette p = W->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::WindowText, Colour);
    W->setPalette(p);
}

void Fill(QWidget* W, const QColor& Colour)
{
    QPalette p = W->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Window, Colour);
    W->setPalette(p);
    W->setAutoFillBackground(true);
}

void PointSize(QWidget* W, int Points, bool Bold = false)
{
    QFont f = W->font();
    f.setPointSize(Points);
    f.setBold(Bold);
    W->setFont(f);
}

// A background picture under everything else of its parent, deaf to the mouse
// so that dragging and the context menu reach the panel.
QLabel* Background(QWidget* Parent, const char* Name, MorvikPicture Picture)
{
    auto* l = new QLabel(Parent);
    l->setObjectName(QLatin1String(Name));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPixmap p = corvane::DrawMorvikPicture(Picture);
    l->setPixmap(p);
    Place(l, 0, 0, qRound(p.width() / p.devicePixelRatio()), qRound(p.height() / p.devicePixelRatio()));
    l->lower();
    l->show();
    return l;
}

// A clickable picture: a flat button that shows only its picture (greyed while disabled).
void MakePictureButton(QPushButton* B, MorvikPicture Picture)
{
    B->setText(QString());
    B->setCheckable(false);
    B->setFlat(true);
    B->setIcon(corvane::DrawMorvikPicture(Picture));
    B->setIconSize(QSize(26, 26));
    B->setCursor(Qt::PointingHandCursor);
}

} // namespace

TfmCorvaneMorvikVisual::TfmCorvaneMorvikVisual(QWidget* Owner, TdmADOConnection* Connection_, const QString& Host,
                                               int Port, int ViewMode, TdmADOProjects* Projects_,
                                               int IdCorvaneDDBB_)
    : TfmCorvaneBrisalVisual(Owner, Connection_, Host, Port, ViewMode, Projects_, IdCorvaneDDBB_, modelMorvik,
                             Shape())
{
    // The Brisal panel bound its table while it was being made; the Morvik's own entries follow.
    BindOwnEvents();
}

TfmCorvaneMorvikVisual::~TfmCorvaneMorvikVisual()
{
    // The base closes its own windows; these still talk to the device while they close.
    if (Mixer)
        Mixer->close();
    if (QDialog* help = Help.data()) {
        Help = nullptr;
        help->close();
    }
}

const TfmCorvaneBrisalVisual::TShape& TfmCorvaneMorvikVisual::Shape()
{
    static const TShape shape = [] {
        TShape s;
        s.ClassName = "TfmCorvaneMorvikVisual";
        s.Design = QSize(684, 481);
        s.Channels = 1;
        s.Layouts = false;
        s.ConnectedText = true;
        s.Main = QSize(446, 105);
        s.FoldSecond = false;
        s.NumberedUri = false;
        s.Channel1AfterEither = false;
        return s;
    }();
    return shape;
}

void TfmCorvaneMorvikVisual::BindDeviceEvents()
{
    TfmCorvaneBrisalVisual::BindDeviceEvents();
    BindOwnEvents();
}

void TfmCorvaneMorvikVisual::BindOwnEvents()
{
    if (TCorvaneHooks* d = DeviceHooks())
        d->OnHelpRequest = [this](QObject*) { DoHelpRequest(); };
}

// ------------------------------------------------------------------ the form

void TfmCorvaneMorvikVisual::AdaptForm()
{
    // No frame, no shapes, no on-air switch, one channel, no front-panel picture.
    for (QWidget* w : {static_cast<QWidget*>(ui->PanelPingTop), static_cast<QWidget*>(ui->PanelPingBottom),
                       static_cast<QWidget*>(ui->PanelPingLeft), static_cast<QWidget*>(ui->PanelPingRight),
                       static_cast<QWidget*>(ui->shp1), static_cast<QWidget*>(ui->shp2),
                       static_cast<QWidget*>(ui->shp3), static_cast<QWidget*>(ui->shp4),
                       static_cast<QWidget*>(ui->BOnAirCh1), static_cast<QWidget*>(ui->LabelOnAir),
                       static_cast<QWidget*>(ui->LabelAudio), static_cast<QWidget*>(ui->LabelCall),
                       static_cast<QWidget*>(ui->LabelCH1), static_cast<QWidget*>(ui->LabelCH2),
                       static_cast<QWidget*>(ui->ImageScreen)})
        w->hide();

    QWidget* main = ui->PanelMain;
    Image2 = Background(main, "Image2", MorvikPicture::Background);

    // Name, remote mark, logo.
    Place(ui->ImgLogoType, 10, 5, 92, 24);
    Place(ui->LName, 108, 3, 226, 16);
    TextColour(ui->LName, kLight);
    PointSize(ui->LName, 9, true);
    Place(ui->LIsRemote, 108, 19, 226, 11);
    ui->LIsRemote->setText(QStringLiteral("BY REMOTE CONNECTION"));
    TextColour(ui->LIsRemote, kLight);
    PointSize(ui->LIsRemote, 6);

    // The screen: the connection text over the one channel line, both on
    // black. A desktop font too large for two lines makes it, and the panel, taller.
    const int line = QFontMetrics(ui->LStatusCH1->font()).height();
    const int body = 2 * line;
    constexpr int top = 13;
    constexpr int designHeight = 42;
    const int screenHeight = std::max(designHeight, top + body + 1);
    const int grow = screenHeight - designHeight;
    Place(ui->PanelScreen, 10, 31, 327, screenHeight);
    Place(ui->LStatusScreen, 4, 0, 319, top);
    Place(ui->PanelScreenCH1Left, 3, top, 30, body);
    Place(ui->LCaptionCH1, 0, 0, 30, body);
    ui->LCaptionCH1->setText(QStringLiteral("PRG"));
    Fill(ui->PanelScreenCH1Left, kChannelGrey);
    TextColour(ui->PanelScreenCH1Left, Qt::white);
    Place(ui->PanelScreenCH1body, 35, top, 289, body);
    Fill(ui->PanelScreenCH1body, kChannelGrey);
    Place(ui->LStatusCH1, 2, 0, 285, line);
    Place(ui->LStatusCH1Plus, 2, line, 285, line);
    TextColour(ui->LStatusCH1, Qt::white);
    TextColour(ui->LStatusCH1Plus, Qt::white);

    // Address and URI under the screen.
    Place(ui->LIP, 10, 75 + grow, 110, 13);
    TextColour(ui->LIP, Qt::white);
    Place(ui->LURI1, 10, 90 + grow, 327, 12);
    TextColour(ui->LURI1, Qt::white);

    // The channel area and the configuration buttons share one place.
    Place(ui->PanelCHs, 342, 4, 72, 97);
    Image1 = Background(ui->PanelCHs, "Image1", MorvikPicture::ChannelBackground);
    Place(ui->BCall1, 16, 6, 40, 28);
    ui->BCall1->setAutoRaise(true);
    ui->BCall1->setIconSize(QSize(40, 28));
    ui->BCall1->setCursor(Qt::PointingHandCursor);
    const struct {
        QLabel* Lamp;
        QLabel* Caption;
        const char* Text;
        int Y;
    } lamps[] = {{ui->ImgSyncrCh1, ui->LabelSync, "SYNC", 42},
                 {ui->ImgAudioCH1_RX, ui->LabelRx, "RX", 60},
                 {ui->ImgAudioCH1_TX, ui->LabelTx, "TX", 78}};
    for (const auto& l : lamps) {
        Place(l.Lamp, 10, l.Y, 14, 14);
        Place(l.Caption, 28, l.Y, 40, 14);
        l.Caption->setText(QLatin1String(l.Text));
        l.Caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        TextColour(l.Caption, Qt::white);
        PointSize(l.Caption, 7, true);
    }

    Place(ui->PCategoryButtons1, 342, 4, 72, 97);
    Fill(ui->PCategoryButtons1, Qt::black);
    Place(ui->LabelConfiguration, 0, 0, 72, 12);
    ui->LabelConfiguration->setText(QStringLiteral("CONFIGURATION"));
    TextColour(ui->LabelConfiguration, Qt::white);
    PointSize(ui->LabelConfiguration, 6, true);
    int y = 13;
    for (QPushButton* b : {ui->BGeneral, ui->BCallBook, ui->BEthernetConfig, ui->BMiscellaneous, ui->BNetWorkSettings}) {
        Place(b, 1, y, 70, 16);
        PointSize(b, 7);
        y += 17;
    }

    // The clickable pictures on the right.
    MakePictureButton(ui->BConfig, MorvikPicture::Config);
    Place(ui->BConfig, 416, 6, 26, 26);
    bmix = new QPushButton(main);
    bmix->setObjectName(QStringLiteral("bmix"));
    MakePictureButton(bmix, MorvikPicture::Mixer);
    Place(bmix, 416, 39, 26, 26);
    bmix->setEnabled(false);
    bmix->show();
    connect(bmix, &QPushButton::clicked, this, &TfmCorvaneMorvikVisual::bMixClick);
    ui->BVu->setObjectName(QStringLiteral("bvu"));
    MakePictureButton(ui->BVu, MorvikPicture::Vumeter);
    Place(ui->BVu, 416, 72, 26, 26);

    // "Reconnect" drops the link, which connects again by itself; there is no "Temporal Connect".
    ui->emporalConnect1->setVisible(false);
    ui->emporalDisconnect1->setText(QStringLiteral("Reconnect"));

    if (MainPanel)
        MainPanel->resize(Shape().Main.width(), Shape().Main.height() + grow);
    if (grow > 0)
        Image2->setFixedHeight(Image2->height() + grow);
    ShowMixEnabled();
}

QPixmap TfmCorvaneMorvikVisual::PictureFor(TPictureUse Use, PanelPicture Which) const
{
    const bool lit = Which == PanelPicture::OnAirOn || Which == PanelPicture::LampGreen;
    switch (Use) {
    case TPictureUse::Call:
        return corvane::DrawMorvikPicture(lit ? MorvikPicture::HangUp : MorvikPicture::HangDown);
    case TPictureUse::Tx:
        return corvane::DrawMorvikPicture(lit ? MorvikPicture::TxOn : MorvikPicture::TxOff);
    case TPictureUse::Rx:
        return corvane::DrawMorvikPicture(lit ? MorvikPicture::RxOn : MorvikPicture::RxOff);
    case TPictureUse::Sync:
        break;
    }
    return TfmCorvaneBrisalVisual::PictureFor(Use, Which);
}

// ------------------------------------------------------------- child windows

TfmVumeterXBase* TfmCorvaneMorvikVisual::CreateVumeter()
{
    return new TfmVumeterXmorvik(this, true, Device->VumeterAccess());
}

void TfmCorvaneMorvikVisual::BGeneralClick()
{
    EnsureForm();
    if (!General && Mixer) {
        Mixer->close();
        Mixer = nullptr;
    }
    TfmCorvaneBrisalVisual::BGeneralClick();
    ShowMixEnabled();
}

// ---- The mixer: the one the device's model has (config/uMixerWindows.h);
// while it has none the mixer picture stays disabled. A General window is
// never open with the panel's mixer, so its bus choices redraw nothing.

void TfmCorvaneMorvikVisual::ShowMixEnabled()
{
    if (bmix)
        bmix->setEnabled(corvane::config::MixerWindowBuilt(modelMorvik) && ConfigEnabled() && !General);
}

void TfmCorvaneMorvikVisual::bMixClick()
{
    EnsureForm();
    if (!Device)
        return;
    const bool existed = Mixer;
    corvane::OpenOnce<QWidget>(
        Mixer, this, {}, [this]() -> QWidget* { return corvane::config::CreateMixerWindow(this, Device); },
        corvane::TOpenMode::Show, [this] { ChildFormClosed(this); });
    // A new mixer stands in the middle of the main window; an open one only comes forward.
    if (Mixer && !existed && MainPanel) {
        const QWidget* mainWindow = MainPanel->window();
        Mixer->move(mainWindow->frameGeometry().center() - Mixer->rect().center());
    }
}

void TfmCorvaneMorvikVisual::DoHelpRequest()
{
    corvane::panels::FollowHelpRequest(Help, this, Device, MainPanel, [this] { ChildFormClosed(this); });
}

void TfmCorvaneMorvikVisual::CloseChildForms(bool All)
{
    TfmCorvaneBrisalVisual::CloseChildForms(All);
    if (Mixer)
        Mixer->close();
    Mixer = nullptr;
    if (QDialog* help = Help.data()) {
        Help = nullptr;
        help->close();
    }
}

void TfmCorvaneMorvikVisual::EnablesChanged()
{
    ShowMixEnabled();
}

void TfmCorvaneMorvikVisual::ChildFormClosed(QObject* Sender)
{
    // A General window or a mixer that closed gives the mixer picture back.
    ShowMixEnabled();
    TfmCorvaneBrisalVisual::ChildFormClosed(Sender);
}
