/*
 * Binds a form to the shared base class for two channels and keeps the icons of the analogue
 * inputs and outputs in step with the model's device lists. NolkBusIcons turns those lists into
 * icon indices, DrawIcon compares each with what FShown remembers, and BusIcon paints a new
 * picture when they differ. Redraws start from the constructor, from RefreshAnalogInputs and from
 * the callback given to the mixer window. The constructor fills C and LCorvane before
 * BuildFromModel, since the model is shown through them.
 */
#include "config/ufmCorvaneConfiguration06.h"

#include "config/uFlowCanvas.h"
#include "config/uMixerWindows.h"
#include "device/uTCorvane.h"
#include "device/ui/uOpenOnce.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/ui/uWindowKit.h"
#include "ui_ufmCorvaneConfiguration06.h"

#include <QPainter>

using namespace corvane::config;

namespace {

// The coordinates are those of the 1031 by 702 form, so moving a widget there means moving its
// frame or caption here. The two inner panels span x 262 to 658 inside the frame at 250 to 670,
// which leaves 12 pixels on each side.
QPixmap DrawNolkBackground(QSize Size)
{
    QPixmap pm = corvane::ScreenPixmap(Size, corvane::ScreenRatio(), Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPointSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QPen(QColor(120, 120, 120), 2));
    p.setBrush(QColor(245, 245, 245));
    p.drawRoundedRect(QRect(250, 70, 420, 570), 10, 10);
    p.drawRoundedRect(QRect(60, 70, 170, 420), 10, 10);
    p.drawRoundedRect(QRect(780, 70, 200, 350), 10, 10);
    p.setBrush(QColor(232, 236, 240));
    p.drawRoundedRect(QRect(262, 82, 396, 246), 6, 6);
    p.drawRoundedRect(QRect(262, 382, 396, 246), 6, 6);
    p.setPen(QColor(60, 60, 60));
    p.drawText(QRect(262, 84, 396, 14), Qt::AlignCenter, QStringLiteral("PRG"));
    p.drawText(QRect(262, 384, 396, 14), Qt::AlignCenter, QStringLiteral("CRD"));
    p.drawText(QRect(60, 78, 170, 14), Qt::AlignCenter, QStringLiteral("INPUTS"));
    p.drawText(QRect(780, 78, 200, 14), Qt::AlignCenter, QStringLiteral("OUTPUTS"));
    f.setBold(false);
    p.setFont(f);
    // One caption every 60 pixels: the four start at y 128, 188, 248 and 308, above LINE IN at
    // 380.
    for (int i = 0; i < 4; ++i)
        p.drawText(QRect(76, 128 + i * 60, 70, 16), Qt::AlignLeft, QStringLiteral("MIC %1").arg(i + 1));
    p.drawText(QRect(76, 380, 56, 16), Qt::AlignLeft, QStringLiteral("LINE IN"));
    const char* const outputs[3] = {"HP 1", "HP 2", "LINE OUT"};
    for (int i = 0; i < 3; ++i)
        p.drawText(QRect(790, 128 + i * 80, 60, 16), Qt::AlignLeft, QLatin1String(outputs[i]));
    return pm;
}

} // namespace

const TGeneralVariant& TfmCorvaneConfiguration06::Variant()
{
    // Two AoIP channels: Tx enable for RTP raw and RTMP, RTMP codes 13 and 14;
    // the "Codec" buttons keep their design caption.
    static const TGeneralVariant variant = [] {
        TGeneralVariant v;
        v.CodecCaptions = false;
        return v;
    }();
    return variant;
}

QPixmap TfmCorvaneConfiguration06::BusIcon(int Index)
{
    static const struct {
        const char* Text;
        QColor Fill;
    } kIcons[4] = {{"PRG", QColor(200, 40, 40)}, {"CRD", QColor(40, 90, 200)}, {"CUE", QColor(230, 160, 20)},
                   {"", QColor(200, 200, 200)}};
    // An index outside 0 to 3 is drawn as kBusIconUnused, so neither -1 nor 4 reads past the
    // table.
    const int i = Index >= 0 && Index < 4 ? Index : kBusIconUnused;
    QPixmap pm = corvane::ScreenPixmap(QSize(32, 32), corvane::ScreenRatio(), Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kIcons[i].Fill.darker(140), 1));
    p.setBrush(kIcons[i].Fill);
    p.drawRoundedRect(QRectF(2.5, 6.5, 27, 19), 4, 4);
    if (i == kBusIconUnused) {
        // Not in use: a struck-out box.
        p.setPen(QPen(QColor(110, 110, 110), 2));
        p.drawLine(QPointF(8, 10), QPointF(24, 22));
        p.drawLine(QPointF(24, 10), QPointF(8, 22));
    } else {
        QFont f = p.font();
        // Sized in pixels, not points, so the letters keep their fit in the 28 by 20 box at any
        // DPI.
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(2, 6, 28, 20), Qt::AlignCenter, QLatin1String(kIcons[i].Text));
    }
    return pm;
}

TfmCorvaneConfiguration06::TfmCorvaneConfiguration06(QWidget* Owner, TCorvane* Device)
    : TfmCorvaneConfiguration(Device, Variant(), nullptr, Owner), ui(std::make_unique<Ui::TfmCorvaneConfiguration06>())
{
    ui->setupUi(this);
    setFixedSize(1031, 702);
    ui->imgMain->SetBackground(DrawNolkBackground(QSize(1031, 702)));
    ui->imgMain->lower();

    Ui::TfmCorvaneConfiguration06& f = *ui;
    // Both channels' controls differ only by their number (the loop box of
    // channel 1 is spelt with a small c).
#define CORVANE_NOLK_CHANNEL(n, loop)                                                                              \
    TChannelControls{f.CComboIntefaceCH##n, f.BIFSetup##n, f.LStatusCH##n, f.EConnectedToCh##n, f.LCH##n##Cloud,     \
                     {f.ShapeCH##n##a, f.ShapeCH##n##b, f.ShapeCH##n##c, f.ShapeCH##n##d, f.ShapeCH##n##e,            \
                      f.ShapeCH##n##f},                                                                              \
                     f.LabelONAIRCH##n, f.ImgONAIRCH##n, f.LChannelStatusCH##n, f.memoCh##n##Encoder,                \
                     f.memoCh##n##Decoder, f.memoCh##n##EncoderINFOCONNEX, f.memoCh##n##DecoderINFOCONNEX,           \
                     f.BCodecCH##n##Encoder, nullptr, nullptr, nullptr, f.loop, f.LLoop##n, f.ShapeLoopCH##n,        \
                     f.CheckEnableTx##n, f.LEnableTX##n, f.ImgAudioDirectionRTP##n, f.BAudioTXCH##n,                 \
                     f.BAudioRXCH##n, f.BInGainCH##n, f.BOutGainCH##n, f.BCh##n##Adv, nullptr, nullptr}
    // The values in the macro are positional and must keep the field order of TChannelControls;
    // each nullptr holds the place of a control this form does not supply.
    C[0] = CORVANE_NOLK_CHANNEL(1, checkCLoopCH1);
    C[1] = CORVANE_NOLK_CHANNEL(2, CheckCLoopCH2);
#undef CORVANE_NOLK_CHANNEL
    LCorvane = f.LCorvane;

    // The mixer buttons stay enabled while a mixer can open at all.
    const bool mixer = MixerWindowBuilt(modelNolk);
    for (QPushButton* b : {f.btnInputMixer, f.btnOutputMixer}) {
        b->setEnabled(mixer);
        connect(b, &QPushButton::clicked, this, &TfmCorvaneConfiguration06::btnInputMixerClick);
    }

    BuildFromModel();
    RedrawInputIcons(0);
}

TfmCorvaneConfiguration06::~TfmCorvaneConfiguration06() = default;

void TfmCorvaneConfiguration06::UpdateReceiveButtons()
{
    // Each channel's receive side follows its own AoIP line: off in RTMP.
    // "I/F Setup" stays off while an interface dialog is open, whichever child closed.
    for (int ch = 0; ch < 2; ++ch) {
        // In RTMP all three buttons go off. Otherwise an open interface dialog holds back only
        // "I/F Setup", and a set FOutGain only the output gain button.
        const bool on = !LineRtmp(ch);
        C[ch].IFSetup->setEnabled(on && !InterfaceChildOpen());
        C[ch].AudioRx->setEnabled(on);
        C[ch].OutGain->setEnabled(on && !FOutGain);
    }
}

void TfmCorvaneConfiguration06::BIFSetup1Click(int Channel)
{
    // Only the AoIP interface has a setup window here.
    if (Device() && Device()->GetChannelInterfaceKind(Channel) == interfaceKindAoip)
        TfmCorvaneConfiguration::BIFSetup1Click(Channel);
}

void TfmCorvaneConfiguration06::RefreshAnalogInputs()
{
    DrawInputIcons();
    DrawOutputIcons();
}

void TfmCorvaneConfiguration06::RedrawInputIcons(int Kind)
{
    // Painting is held back so that the changed icons appear together. Both draw methods return
    // here even without a device, so updates are switched on again in either case.
    setUpdatesEnabled(false);
    if (Kind != 2)
        DrawInputIcons();
    if (Kind != 1)
        DrawOutputIcons();
    setUpdatesEnabled(true);
}

// Shown refers to a field of FShown, so the comparison and the update work on the window's own
// record. If LineIn goes from 0 to 2, both line input labels get the same CUE pixmap and
// FIconDrawings rises by one, not two; a second call with 2 returns at once.
void TfmCorvaneConfiguration06::DrawIcon(int& Shown, int Index, std::initializer_list<QLabel*> Images)
{
    if (Shown == Index)
        return;
    Shown = Index;
    const QPixmap icon = BusIcon(Index);
    for (QLabel* image : Images)
        image->setPixmap(icon);
    ++FIconDrawings;
}

void TfmCorvaneConfiguration06::DrawInputIcons()
{
    if (!Device())
        return;
    // Microphone 4 takes the line input's place: the model learns it here, the device is not told.
    ApplyMic4LineRule(Device()->EditInfo().DeviceLists);
    // Read after the rule has edited the lists, so the icons of microphone 4 and the line input
    // show its result in the same pass.
    const TNolkBusIcons icons = NolkBusIcons(Device()->Info().DeviceLists);
    Ui::TfmCorvaneConfiguration06& f = *ui;
    DrawIcon(FShown.Mic[0], icons.Mic[0], {f.imgMic1});
    DrawIcon(FShown.Mic[1], icons.Mic[1], {f.imgMic2});
    DrawIcon(FShown.Mic[2], icons.Mic[2], {f.imgMic3});
    DrawIcon(FShown.LineIn, icons.LineIn, {f.imgLineInL, f.imgLineInR});
    DrawIcon(FShown.Mic[3], icons.Mic[3], {f.imgMic4});
}

void TfmCorvaneConfiguration06::DrawOutputIcons()
{
    if (!Device())
        return;
    const TNolkBusIcons icons = NolkBusIcons(Device()->Info().DeviceLists);
    Ui::TfmCorvaneConfiguration06& f = *ui;
    DrawIcon(FShown.Hp1, icons.Hp1, {f.imgHP1L, f.imgHP1R});
    DrawIcon(FShown.Hp2, icons.Hp2, {f.imgHP2L, f.imgHP2R});
    DrawIcon(FShown.LineOut, icons.LineOut, {f.imgLineOutL, f.imgLineOutR});
}

void TfmCorvaneConfiguration06::btnInputMixerClick()
{
    // The buttons stay enabled: a click while the mixer is open shows it again.
    corvane::OpenOnce<corvane::TDeviceDialog>(
        FMixer, this, {},
        [this] {
            // The mixer reports its edits through this callback, and Kind picks which icons are
            // compared again.
            return CreateMixerWindow(this, Device(), this, [this](int Kind) { RedrawInputIcons(Kind); });
        },
        corvane::TOpenMode::Show, [this] { ChildDialogClosed(); });
}

void TfmCorvaneConfiguration06::Closing()
{
    // FMixer is a QPointer and turns null when the dialog is deleted, so the test covers a mixer
    // that was never opened and one already gone.
    if (FMixer)
        FMixer->close();
    TfmCorvaneConfiguration::Closing();
}
