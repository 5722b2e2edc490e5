/*
 * Shows a level by copying the picture of the fully lit meter and blacking out what lies above the
 * peak and between value and peak. SetValues stores the levels and calls drawWith, which builds
 * FBitmap; paintEvent only copies FBitmap to the screen. SetPeak, SetValue, SetMaxValue and
 * SetGain by themselves only ask for a repaint of the picture already made. With ActivePaintZero
 * on, a timer drops the bar to zero once SetValues has not been called for FTimeDelay ms.
 */
#include "device/ui/dsVuMeter.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Black over the part of r (logical pixels) inside the picture; the meters
// redraw on every datagram, so this skips a painter per drawing.
void fillBlack(QImage& img, const QRect& r)
{
    const qreal ratio = img.devicePixelRatio();
    // Both edges are rounded, not the width, so neighbouring areas meet without a gap: at ratio
    // 1.5 logical rows 0 to 12 end at device row 19 and row 13 starts at 20.
    const auto device = [ratio](int logical) { return qRound(logical * ratio); };
    const QRect scaled(QPoint(device(r.left()), device(r.top())),
                       QPoint(device(r.left() + r.width()) - 1, device(r.top() + r.height()) - 1));
    const QRect area = scaled.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Writes 32-bit pixels directly, which relies on the RGB32 format SetBaseBitmap converts
        // to.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        std::fill(line + area.left(), line + area.right() + 1, qRgb(0, 0, 0));
    }
}

} // namespace

TdsVuMeter::TdsVuMeter(QWidget* Owner)
    : QWidget(Owner)
{
    // The picture covers the whole control: nothing beneath needs repainting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TdsVuMeter::~TdsVuMeter()
{
    FDestroying = true;
    if (FZeroTimer)
        FZeroTimer->stop();
}

QSize TdsVuMeter::sizeHint() const
{
    return FBaseBitmap.isNull() ? QWidget::sizeHint() : FBaseBitmap.size();
}

void TdsVuMeter::SetValues(int Value_, int Peak_)
{
    if (FDestroying)
        return;
    // Unchanged levels skip the drawing; a peak of -1 is never taken as unchanged.
    if (Peak_ != FPeak || Peak_ == -1 || Value_ != FValue) {
        // Peak first: SetPeak pulls the value down to the peak, then SetValue lifts the peak to
        // the value. SetValues(20, -1) thus ends with both at 20; the other order would leave both
        // at -1.
        SetPeak(Peak_);
        SetValue(Value_);
        if (FInverted)
            DrawBarInverted();
        else
            DrawBar();
    }
    // Restarted for unchanged levels too, so a steady level does not fall to zero while datagrams
    // keep coming.
    if (FActivePaintZero)
        restartZeroing();
}

void TdsVuMeter::SetPeak(int P)
{
    // The caption holds the highest peak shown so far: a lower one leaves its text alone, as does
    // a peak within one step of the current value.
    if (std::abs(FValue - P) > 1 && FPeakCaption && (!FPeakShown || FShownPeak < P)) {
        FPeakCaption->setText(DbText(P));
        FShownPeak = P;
        FPeakShown = true;
    }
    FPeak = P;
    if (P < FValue)
        FValue = P;
    update();
}

void TdsVuMeter::SetValue(int V)
{
    const int old = FValue;
    FValue = V;
    if (FPeak < V)
        FPeak = V;
    if (FGainCaption && std::abs(V - old) > 1)
        FGainCaption->setText(DbText(V));
    update();
}

void TdsVuMeter::SetMaxValue(int V)
{
    FMaxValue = V;
    update();
}

void TdsVuMeter::SetGain(int V)
{
    FGain = V;
    update();
}

void TdsVuMeter::SetKind(TVuKind K)
{
    FKind = K;
    if (FInverted)
        DrawBarInverted();
    else
        DrawBar();
}

void TdsVuMeter::SetBaseBitmap(const QImage& Image)
{
    if (Image.isNull()) {
        FBaseBitmap = QImage();
        FBitmap = QImage();
    } else {
        // One fixed pixel format for fillBlack. The copy below shows the meter fully lit until the
        // next drawing.
        FBaseBitmap = Image.convertToFormat(QImage::Format_RGB32);
        FBitmap = FBaseBitmap.copy();
        setFixedSize(FBaseBitmap.deviceIndependentSize().toSize());
    }
    update();
}

QString TdsVuMeter::DbText(int Step) const
{
    // The coarse scale has two slopes that meet at step 30: 30 * 0.6 - 12.45 = 5.55, and step 31
    // gives 6.75. On the fine scale step 160 is 0 dB.
    double db;
    if (FPrecission)
        db = Step * 0.5 - 80;
    else if (Step < 31)
        db = Step * 0.6 - 12.45;
    else
        db = (Step - 30) * 1.2 + 5.55;
    return QString::number(db, 'g', 15);
}

int TdsVuMeter::StepPosition(int Step, int Extent) const
{
    if (FMaxValue == 0)
        return Step > 0 ? 0 : Extent; // no scale: full or empty
    // Halves round to the even neighbour, as the meters always have.
    return int(std::nearbyint(double(FMaxValue - Step) / FMaxValue * (Extent - 2))) + 1;
}

void TdsVuMeter::DrawBar()
{
    drawWith(false);
}

void TdsVuMeter::DrawBarInverted()
{
    drawWith(true);
}

void TdsVuMeter::drawWith(bool inverted)
{
    if (FLocked)
        return;
    // A path that left before the release at the end would block every later drawing.
    FLocked = true;
    QImage bitmap = FBaseBitmap.copy();
    if (!bitmap.isNull()) {
        const QSize logical = bitmap.deviceIndependentSize().toSize();
        const int w = logical.width();
        const int h = logical.height();
        const int peak = FPeak + FGain;
        const int value = FValue + FGain;
        // A separate peak keeps its own step lit. With maximum 36, height 74, value 18 and peak
        // 30, rows 0 to 12 and 15 to 36 go dark; rows 13 and 14 stay as the peak mark.
        const int peakMark = FPeak == FValue ? peak : peak - 1;
        if (FKind == vuVertical) {
            // Above the peak goes dark, then the gap between value and a higher peak.
            const int top = StepPosition(peak, h);
            if (top > 0)
                fillBlack(bitmap, QRect(0, 0, w, top));
            const int from = StepPosition(peakMark, h);
            const int to = StepPosition(value, h);
            if (to > from)
                fillBlack(bitmap, QRect(0, from, w, to - from));
        } else {
            // Along the width: dark at the right end, or at the left when inverted.
            const auto pos = [&](int s) { return w - StepPosition(s, w); };
            if (!inverted) {
                const int end = pos(peak);
                // A step below zero puts the end left of the picture; held at 0, it darkens the
                // whole width.
                if (end < w)
                    fillBlack(bitmap, QRect(qMax(end, 0), 0, w - qMax(end, 0), h));
                const int from = pos(value);
                const int to = pos(peakMark);
                if (to > from)
                    fillBlack(bitmap, QRect(from, 0, to - from, h));
            } else {
                const int start = StepPosition(peak, w);
                if (start > 0)
                    fillBlack(bitmap, QRect(0, 0, start, h));
                const int from = StepPosition(peakMark, w);
                const int to = StepPosition(value, w);
                if (to > from)
                    fillBlack(bitmap, QRect(from, 0, to - from, h));
            }
        }
    }
    FBitmap = bitmap;
    update();
    FLocked = false;
}

void TdsVuMeter::restartZeroing()
{
    if (!FZeroTimer) {
        FZeroTimer = new QTimer(this);
        FZeroTimer->setSingleShot(true);
        connect(FZeroTimer, &QTimer::timeout, this, [this] {
            if (FDestroying)
                return;
            // Set directly, not through the setters, so the captions keep their last text.
            FPeak = 0;
            FValue = 0;
            if (FInverted)
                DrawBarInverted();
            else
                DrawBar();
        });
    }
    FZeroTimer->start(FTimeDelay);
}

void TdsVuMeter::paintEvent(QPaintEvent*)
{
    if (FBitmap.isNull())
        return;
    QPainter p(this);
    p.drawImage(0, 0, FBitmap);
}
