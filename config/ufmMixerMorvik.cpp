/*
 * Builds four mixer strips and a panorama slider, and ties them to a TMorvikMixer that works on
 * the device's editable input and output lists. User actions go to the mixer first, and the
 * widgets then show what the mixer reports, so the state is kept there and not in the buttons.
 * RefreshFromDevice takes the opposite path: it reloads the mixer and redraws each strip and the
 * panorama. Strip numbers index the look table, the strip constants and FStrips alike, so their
 * orders must agree.
 */
#include "config/ufmMixerMorvik.h"

#include "ui_uMixerStrip.h"
#include "ui_ufmMixerMorvik.h"

#include "device/uTCorvane.h"
#include "config/uMixerStrip.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/ui/uWindowKit.h"

#include <QEvent>
#include <algorithm>
#include <QLinearGradient>
#include <QPainter>

#include <utility>
#include <vector>

using namespace corvane::mixer;

namespace {

// Holds what differs between the strips: widget names, the two scale texts and the switches. The
// order of Switches matters, since the constructor gives the first entry to B1, the second to B2
// and the third to B3; a fourth would run past the buttons.
struct TMorvikStripLook {
    const char* Level;
    const char* Value;
    const char* Top;
    const char* Bottom;
    std::vector<std::pair<const char*, TMorvikSwitch>> Switches; // top down
    const char* Phantom;
};

const std::array<TMorvikStripLook, 4>& Looks()
{
    static const std::array<TMorvikStripLook, 4> looks{{
        {"SliderMIC", "LrealL", "+60", "+0", {{"spPRGMic1", TMorvikSwitch::OnAir}}, "bPHMic1"},
        {"SlideLIN", "Label8", "+20", "- 6", {{"spPRGLineIn", TMorvikSwitch::OnAir}}, ""},
        {"slrHpGain", "lbHp1Gain", "+3", "- 67",
         {{"spPRGHp1", TMorvikSwitch::Prog}, {"spCRDHp1", TMorvikSwitch::Mic}, {"spCUEHp1", TMorvikSwitch::LineBt}},
         ""},
        {"slrLineOutGain", "lbLineOutGain", "+8", "- 62",
         {{"spPRGLineOut", TMorvikSwitch::Prog},
          {"spCRDLineOut", TMorvikSwitch::Mic},
          {"spCUELineOut", TMorvikSwitch::LineBt}},
         ""},
    }};
    return looks;
}

// Joins the local table with the shared strip constants into the description TMixerStrip is built
// from. Strip is used as an index without a check, so it must be 0 to 3.
TStripLook StripLook(int Strip)
{
    const TMorvikStripLook& m = Looks()[Strip];
    TStripLook l;
    l.Frame = QStringLiteral("pa") + QLatin1String(kMorvikStrips[Strip].Key);
    l.Caption = QLatin1String(kMorvikStrips[Strip].Caption);
    for (const auto& s : m.Switches)
        l.Switches << QLatin1String(s.first);
    l.Phantom = QLatin1String(m.Phantom);
    l.Level = QLatin1String(m.Level);
    l.LevelMax = kMorvikMax[Strip];
    l.Scale = {QLatin1String(m.Top), QLatin1String(m.Bottom)};
    l.Value = QLatin1String(m.Value);
    return l;
}

} // namespace

QPixmap TfmMixerMorvik::SwitchPicture(TMorvikImages List, int Index)
{
    static const char* const outs[] = {"LINE/BT", "MIC", "PGM"};
    // The Out list holds pairs with the lit picture first; in the other lists only index 1 is lit.
    // For Out, index 4 is even and so lit, and 4 / 2 = 2 picks PGM, while index 3 is the unlit
    // MIC.
    const bool on = List == TMorvikImages::Out ? Index % 2 == 0 : Index == 1;
    QString text;
    QColor lit;
    switch (List) {
    case TMorvikImages::OnAir:
        text = QStringLiteral("ON AIR");
        lit = QColor(0xEA, 0x3A, 0x28);
        break;
    case TMorvikImages::Phantom:
        text = QStringLiteral("PH");
        lit = QColor(0xF0, 0xA0, 0x20);
        break;
    case TMorvikImages::Out:
        // The clamp keeps an odd index inside the three texts: 9 / 2 = 4 becomes 2.
        text = QLatin1String(outs[std::clamp(Index / 2, 0, 2)]);
        lit = QColor(0x3C, 0xC8, 0x3C);
        break;
    }
    const QSize size(64, 22);
    QPixmap pm = corvane::ScreenPixmap(size, corvane::ScreenRatio(), Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(on ? lit : QColor(70, 70, 70));
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the outline inside the
    // picture: it runs from 0.5 to 63.5 across and from 0.5 to 21.5 down.
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 5, 5);
    QFont f = p.font();
    f.setPointSize(7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(on ? Qt::white : QColor(150, 150, 150));
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, text);
    return pm;
}

TfmMixerMorvik::TfmMixerMorvik(QWidget* Owner, TCorvane* Device)
    : corvane::TDeviceDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmMixerMorvik>())
    , FSender(Device)
{
    ui->setupUi(this);
    // Without a device there is no mixer, and each handler below returns early on that.
    if (Device)
        FMixer = std::make_unique<TMorvikMixer>(Device->EditInfo().DeviceLists.AnaAudInputs,
                                               Device->EditInfo().DeviceLists.AnaAudOutputs, FSender);
    for (int s = 0; s < int(FStrips.size()); ++s) {
        auto* strip = new TMixerStrip(this, StripLook(s));
        strip->setFrameShape(QFrame::NoFrame);
        FStrips[s] = strip;
        ui->layStrips->addWidget(strip);
        Ui::TMixerStrip& u = *strip->ui;
        QToolButton* places[] = {u.B1, u.B2, u.B3};
        // Switches are collected as strip, kind and button, so that drawing and clicking need no
        // knowledge of which place a switch took. The line output, for example, adds three
        // entries, the line input one.
        const auto& switches = Looks()[s].Switches;
        for (size_t i = 0; i < switches.size(); ++i)
            FSwitches.push_back({s, switches[i].second, places[i]});
        // Phantom is not in the Switches table, because it sits on its own button and only the
        // microphone has it.
        if (s == kMorvikMic)
            FSwitches.push_back({s, TMorvikSwitch::Phantom, u.BPh});
        connect(u.slrLevel, &QSlider::valueChanged, this, [this, s](int p) { slrChange(s, p); });
    }
    for (const TSwitchButton& sw : FSwitches) {
        sw.Button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        sw.Button->setIconSize(QSize(64, 22));
        // The entry is captured by value, so the click does not depend on where the vector keeps
        // its elements.
        connect(sw.Button, &QToolButton::clicked, this, [this, sw] { spClick(sw); });
    }
    connect(ui->slFeedback, &QSlider::valueChanged, this, &TfmMixerMorvik::slFeedbackChange);
    // The double click on LIP is picked up in eventFilter.
    ui->LIP->installEventFilter(this);
    ReloadOn(&TCorvane::analogAudioChanged);
    RefreshFromDevice();
}

TfmMixerMorvik::~TfmMixerMorvik() = default;

void TfmMixerMorvik::RefreshFromDevice()
{
    if (!Device() || !FMixer)
        return;
    setWindowTitle(DeviceDescription() + QStringLiteral("  Mixer"));
    // The mixer must reload first, because ShowStrip and ShowPanorama read from it and not from
    // the device.
    FMixer->Reload();
    for (int s = 0; s < int(FStrips.size()); ++s)
        ShowStrip(s);
    ShowPanorama();
}

void TfmMixerMorvik::ShowStrip(int Strip)
{
    Ui::TMixerStrip& u = *FStrips[Strip]->ui;
    TMixerStrip::Show(u.slrLevel, FMixer->Position(Strip));
    u.lbValue->setText(FMixer->LevelText(Strip));
    for (const TSwitchButton& sw : FSwitches) {
        if (sw.Strip != Strip)
            continue;
        const TMorvikSwitchLook look = MorvikSwitchLook(sw.Switch);
        // The look names the picture list and the two indices in it, so the lit-first order of the
        // Out list needs no special case here.
        sw.Button->setIcon(SwitchPicture(look.List, FMixer->SwitchOn(Strip, sw.Switch) ? look.On : look.Off));
    }
}

void TfmMixerMorvik::ShowPanorama()
{
    TMixerStrip::Show(ui->slFeedback, FMixer->Position(kMorvikPanorama));
    ui->lbfb->setText(FMixer->LevelText(kMorvikPanorama));
}

void TfmMixerMorvik::spClick(const TSwitchButton& Switch)
{
    if (!Device() || !FMixer)
        return;
    const bool mixChange = FMixer->ClickSwitch(Switch.Strip, Switch.Switch);
    // Redrawn whether or not the mix changed, since the icon comes from the mixer's state and a
    // click alone does not alter it.
    ShowStrip(Switch.Strip);
    if (mixChange)
        emit mixChanged(1);
}

void TfmMixerMorvik::slrChange(int Strip, int Position)
{
    if (!Device() || !FMixer)
        return;
    FMixer->MoveLevel(Strip, Position);
    // The slider already stands where the user put it, so only the text is renewed.
    FStrips[Strip]->ui->lbValue->setText(FMixer->LevelText(Strip));
}

void TfmMixerMorvik::slFeedbackChange(int Position)
{
    if (!Device() || !FMixer)
        return;
    FMixer->MovePanorama(Position);
    ui->lbfb->setText(FMixer->LevelText(kMorvikPanorama));
}

void TfmMixerMorvik::LIPDblClick()
{
    if (!Device() || !FMixer)
        return;
    FMixer->CentrePanorama();
    // Unlike a drag, centring changes the position from the model's side, so the slider has to be
    // moved as well as the text.
    ShowPanorama();
}

bool TfmMixerMorvik::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == ui->LIP && Event->type() == QEvent::MouseButtonDblClick) {
        LIPDblClick();
        // Returning true ends the event here; everything else goes on to the base class.
        return true;
    }
    return TDeviceDialog::eventFilter(Watched, Event);
}

void TfmMixerMorvik::paintEvent(QPaintEvent* Event)
{
    // The background picture: a dark brushed panel.
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(58, 62, 70));
    g.setColorAt(1, QColor(18, 20, 24));
    p.fillRect(rect(), g);
    p.setPen(QColor(90, 96, 106));
    // The array starts out filled with null pointers, hence the check. Each outline is drawn 2
    // pixels outside its strip, so the strip itself does not cover it.
    for (TMixerStrip* strip : FStrips) {
        if (strip)
            p.drawRoundedRect(strip->geometry().adjusted(-2, -2, 2, 2), 6, 6);
    }
    TDeviceDialog::paintEvent(Event);
}
