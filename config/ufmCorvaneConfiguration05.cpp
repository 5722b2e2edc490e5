#include "config/ufmCorvaneConfiguration05.h"

#include "config/uFlowCanvas.h"
#include "config/uUpDown.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/ui/uWindowKit.h"
#include "ui_ufmCorvaneConfiguration05.h"

#include <QEvent>
#include <QPainter>

using namespace corvane::config;

namespace {

void Box(QPainter& p, const QRect& r, const QString& text, const QColor& fill)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 4, 4);
    p.setPen(QColor(40, 40, 40));
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
}

// The codec: inputs on the left and outputs on the right on the anchors' rows,
// one band per channel between them.
QPixmap DrawVastrelBackground(QSize Size)
{
    QPixmap pm = corvane::ScreenPixmap(Size, corvane::ScreenRatio(), Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPointSize(7);
    f.setBold(true);
    p.setFont(f);
    const QColor port(225, 235, 245);
    Box(p, QRect(110, 132, 78, 36), QStringLiteral("DIGITAL IN 1"), port);
    // One box per analogue anchor (left and right), as the lines start there.
    Box(p, QRect(110, 211, 78, 36), QStringLiteral("ANALOG IN 1 L"), port);
    Box(p, QRect(110, 270, 78, 36), QStringLiteral("ANALOG IN 1 R"), port);
    Box(p, QRect(110, 377, 78, 36), QStringLiteral("ANALOG IN 2 L"), port);
    Box(p, QRect(110, 435, 78, 36), QStringLiteral("ANALOG IN 2 R"), port);
    Box(p, QRect(110, 505, 78, 36), QStringLiteral("DIGITAL IN 2"), port);
    Box(p, QRect(724, 135, 82, 36), QStringLiteral("DIGITAL OUT 1"), port);
    Box(p, QRect(724, 216, 82, 22), QStringLiteral("ANALOG OUT 1"), port);
    Box(p, QRect(724, 276, 82, 22), QStringLiteral("ANALOG OUT 2"), port);
    Box(p, QRect(724, 381, 82, 22), QStringLiteral("ANALOG OUT 3"), port);
    Box(p, QRect(724, 442, 82, 22), QStringLiteral("ANALOG OUT 4"), port);
    Box(p, QRect(724, 507, 82, 36), QStringLiteral("DIGITAL OUT 2"), port);
    p.setPen(QPen(QColor(120, 120, 120), 2));
    p.setBrush(QColor(245, 245, 245));
    p.drawRoundedRect(QRect(244, 58, 417, 530), 10, 10);
    const QColor band(232, 236, 240);
    Box(p, QRect(262, 62, 384, 258), QString(), band);
    Box(p, QRect(262, 326, 384, 258), QString(), band);
    p.setPen(QColor(60, 60, 60));
    p.drawText(QRect(262, 65, 384, 14), Qt::AlignCenter, QStringLiteral("CHANNEL 1"));
    p.drawText(QRect(262, 329, 384, 14), Qt::AlignCenter, QStringLiteral("CHANNEL 2"));
    return pm;
}

} // namespace

const TGeneralVariant& TfmCorvaneConfiguration05::Variant()
{
    static const TGeneralVariant variant = [] {
        TGeneralVariant v;
        v.Channels = 2;
        // A coding selection of an advanced child is that child's own.
        v.ClosesAdvancedCodingSelections = false;
        return v;
    }();
    return variant;
}

TfmCorvaneConfiguration05::TfmCorvaneConfiguration05(QWidget* Owner, TCorvane* Device)
    : TfmCorvaneConfiguration(Device, Variant(), &TalumFlowLayout(), Owner),
      ui(std::make_unique<Ui::TfmCorvaneConfiguration05>())
{
    ui->setupUi(this);
    setFixedSize(937, 687);
    ui->ImageMain->SetBackground(DrawVastrelBackground(QSize(937, 687)));
    // Circles on every anchor but the second points, which are widgets of their own.
    ui->ImageMain->SetLayout(&TalumFlowLayout(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 17, 18, 19, 20, 21, 22, 23});
    ui->ImageMain->lower();

    BindAttenuations({ui->EAnalogOut1, ui->EAnalogOut2, ui->EAnalogOut3, ui->EAnalogOut4}, {ui->ud1, ui->ud2, ui->ud3, ui->ud4});

    Ui::TfmCorvaneConfiguration05& f = *ui;
#define CORVANE_CHANNEL_CONTROLS(n)                                                                                \
    {f.CComboIntefaceCH##n, f.BIFSetup##n, f.LStatusCH##n, f.EConnectedToCh##n, f.LCH##n##Cloud,                   \
     {f.ShapeCH##n##a, f.ShapeCH##n##b, f.ShapeCH##n##c, f.ShapeCH##n##d, f.ShapeCH##n##e, f.ShapeCH##n##f},      \
     f.LabelONAIRCH##n, f.ImgONAIRCH##n, f.LChannelStatusCH##n, f.memoCh##n##Encoder, f.memoCh##n##Decoder,        \
     f.memoCh##n##EncoderINFOCONNEX, f.memoCh##n##DecoderINFOCONNEX, f.BCodecCH##n##Encoder, f.BCodecCH##n##Decoder, \
     f.CComboCH##n##EncoderInput, f.CComboCH##n##EncoderInMode, f.CheckCLoopCH##n, f.LLoop##n, f.ShapeLoopCH##n,   \
     f.CheckEnableTx##n, f.LEnableTX##n, f.ImgAudioDirectionRTP##n, f.BAudioTXCH##n, f.BAudioRXCH##n,              \
     f.BInGainCH##n, f.BOutGainCH##n, f.BCh##n##Adv, f.SPoint2CH##n##Encoder, f.SPoint2CH##n##Decoder}
    C[0] = CORVANE_CHANNEL_CONTROLS(1);
    C[1] = CORVANE_CHANNEL_CONTROLS(2);
#undef CORVANE_CHANNEL_CONTROLS
    BExtSync = f.BExtSync;
    LCorvane = f.LCorvane;
    Canvas = f.ImageMain;
    BuildFromModel();
}

TfmCorvaneConfiguration05::~TfmCorvaneConfiguration05() = default;

