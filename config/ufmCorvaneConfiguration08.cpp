/*
 * Binds a one-channel form to the shared base class and shows two input icons taken from the
 * model's on-air flags. The constructor fills C[0] and LCorvane, has the base class show the
 * model, then sets the icons and the receive-side buttons. Both mixer buttons lead to one mixer
 * dialog, whose mixChanged signal redraws the icons, as does a change reported through
 * RefreshAnalogInputs.
 */
#include "config/ufmCorvaneConfiguration08.h"

#include "config/uFlowCanvas.h"
#include "device/ui/uOpenOnce.h"
#include "device/uTCorvane.h"
#include "config/ufmMixerMorvik.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/ui/uWindowKit.h"
#include "ui_ufmCorvaneConfiguration08.h"

#include <QPainter>

using namespace corvane::config;

namespace {

QPixmap DrawMorvikBackground(QSize Size)
{
    // Window coordinates for the 922 by 426 form. The channel panel spans x 262 to 658 inside the
    // frame at 240 to 680, so 22 pixels stay free on each side.
    static const TCodecPicture plan{{},
                                    QRect(240, 70, 440, 300),
                                    {{QRect(262, 82, 396, 276), "CHANNEL 1"}},
                                    {{QRect(100, 100, 120, 14), "MIC"},
                                     {QRect(100, 180, 120, 14), "LINE IN"},
                                     {QRect(740, 230, 120, 14), "OUTPUTS"}}};
    return DrawCodecBackground(Size, plan);
}

} // namespace

const TGeneralVariant& TfmCorvaneConfiguration08::Variant()
{
    static const TGeneralVariant variant = [] {
        TGeneralVariant v;
        v.Channels = 1;
        // No Tx enable control; "I/F Setup" follows the line, not the choice.
        v.TxEnableCodes = {{{-1, -1}, {-1, -1}}};
        v.RtmpCodes = {-1, -1};
        v.HeaderSeparator = QStringLiteral("  ");
        v.CodecCaptions = false;
        return v;
    }();
    return variant;
}

QPixmap TfmCorvaneConfiguration08::MixerIcon(int Index)
{
    QPixmap pm = corvane::ScreenPixmap(QSize(32, 32), corvane::ScreenRatio(), Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Only index 0 gives the green disc; 3 and every other value give the grey one, so no index is
    // out of range.
    const bool on = Index == 0;
    p.setPen(QPen(on ? QColor(0, 120, 0) : QColor(110, 110, 110), 2));
    p.setBrush(on ? QColor(60, 200, 60) : QColor(200, 200, 200));
    p.drawEllipse(QRect(4, 4, 24, 24));
    p.drawLine(16, 9, 16, 23);
    return pm;
}

TfmCorvaneConfiguration08::TfmCorvaneConfiguration08(QWidget* Owner, TCorvane* Device)
    : TfmCorvaneConfiguration(Device, Variant(), nullptr, Owner), ui(std::make_unique<Ui::TfmCorvaneConfiguration08>())
{
    ui->setupUi(this);
    setFixedSize(922, 426);
    ui->imgMain->SetBackground(DrawMorvikBackground(QSize(922, 426)));
    // Goes to the bottom of the stacking order so that its picture does not cover the controls.
    ui->imgMain->lower();
    // Both open the one mixer; they stay enabled and bring an open one forward.
    connect(ui->btnInputMixer, &QPushButton::clicked, this, [this] { btnInputMixerClick(); });
    connect(ui->btnOutputMixer, &QPushButton::clicked, this, [this] { btnInputMixerClick(); });

    Ui::TfmCorvaneConfiguration08& f = *ui;
    TChannelControls& c = C[0];
    c.Interface = f.CComboIntefaceCH1;
    c.IFSetup = f.BIFSetup1;
    c.Status = f.LStatusCH1;
    c.ConnectedTo = f.EConnectedToCh1;
    c.Cloud = f.LCH1Cloud;
    c.Shapes = {f.ShapeCH1a, f.ShapeCH1b};
    c.OnAirLabel = f.LabelONAIRCH1;
    c.OnAirImage = f.ImgONAIRCH1;
    c.ChannelStatus = f.LChannelStatusCH1;
    c.Encoder = f.memoCh1Encoder;
    c.Decoder = f.memoCh1Decoder;
    c.EncoderConnex = f.memoCh1EncoderINFOCONNEX;
    c.DecoderConnex = f.memoCh1DecoderINFOCONNEX;
    c.CodecEncoder = f.BCodecCH1Encoder;
    c.AudioTx = f.BAudioTXCH1;
    c.AudioRx = f.BAudioRXCH1;
    c.InGain = f.BInGainCH1;
    c.OutGain = f.BOutGainCH1;
    c.Advanced = f.BCh1Adv;
    LCorvane = f.LCorvane;
    // C[0] and LCorvane have to be filled by now, because the model is shown through them.
    BuildFromModel();
    RedrawInputIcons();
    UpdateReceiveButtons();
}

TfmCorvaneConfiguration08::~TfmCorvaneConfiguration08() = default;

void TfmCorvaneConfiguration08::UpdateReceiveButtons()
{
    // The widgets set here are the ones C[0] holds as IFSetup, AudioRx and OutGain; the transmit
    // side is left as it is.
    const bool on = !LineRtmp(0);
    ui->BIFSetup1->setEnabled(on && !InterfaceChildOpen());
    ui->BAudioRXCH1->setEnabled(on);
    ui->BOutGainCH1->setEnabled(on && !FOutGain);
}

void TfmCorvaneConfiguration08::BIFSetup1Click(int Channel)
{
    // The kind is read from channel 0, the window's only one, whatever Channel says. Without a
    // device, or with a kind other than 0, the click has no effect.
    if (Device() && Device()->GetChannelInterfaceKind(0) == 0)
        TfmCorvaneConfiguration::BIFSetup1Click(Channel);
}

void TfmCorvaneConfiguration08::RefreshAnalogInputs()
{
    DrawInputIcons();
}

void TfmCorvaneConfiguration08::btnInputMixerClick()
{
    // The mixer buttons stay enabled; its closing is a child's closing.
    OpenChild(FMixer, {}, [this]() -> QDialog* {
        // Without a device no mixer is created, and the null result says so to OpenChild.
        if (!Device())
            return nullptr;
        auto* mixer = new TfmMixerMorvik(this, Device());
        // This window is the connection's context object, so Qt drops the connection when either
        // the window or the mixer is destroyed.
        connect(mixer, &TfmMixerMorvik::mixChanged, this, [this] { RedrawInputIcons(); });
        return mixer;
    });
}

void TfmCorvaneConfiguration08::Closing()
{
    // The mixer closes with this window.
    if (FMixer)
        FMixer->close();
    TfmCorvaneConfiguration::Closing();
}

void TfmCorvaneConfiguration08::RedrawInputIcons()
{
    // Holds back painting so that both icons change in one repaint; DrawInputIcons returns here
    // even without a device, so updates come on again.
    setUpdatesEnabled(false);
    DrawInputIcons();
    setUpdatesEnabled(true);
}

void TfmCorvaneConfiguration08::DrawInputIcons()
{
    if (!Device())
        return;
    const TAnaAudInputItems& inputs = Device()->Info().DeviceLists.AnaAudInputs;
    const auto onAir = [&](const char* name) {
        // An input missing from the list counts as not on air and gets icon 3, the same as one
        // whose OnAir flag is off.
        const TAnaAudInItem* item = inputs.ItemByName(QLatin1String(name));
        return item && item->Config.OnAir;
    };
    ui->imgMic1->setPixmap(MixerIcon(onAir("dev_ana_aud_input_mic") ? 0 : 3));
    ui->imgLineInL->setPixmap(MixerIcon(onAir("dev_ana_aud_input_line") ? 0 : 3));
}
