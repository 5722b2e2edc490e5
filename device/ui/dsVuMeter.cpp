#include "device/ui/dsVuMeter.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <cstdlib>

TdsVuMeter::TdsVuMeter(QWidget* Owner)
    : QWidget(Owner)
{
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
    if (Peak_ != FPeak || Peak_ == -1 || Value_ != FValue) {
        SetPeak(Peak_);
        SetValue(Value_);
        if (FInverted)
            DrawBarInverted();
        else
            DrawBar();
    }
    if (FActivePaintZero)
        restartZeroing();
}

void TdsVuMeter::SetPeak(int P)
{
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
        FBaseBitmap = Image.copy();
        FBitmap = FBaseBitmap.copy();
        setFixedSize(FBaseBitmap.size());
    }
    update();
}

QString TdsVuMeter::DbText(int Step) const
{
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
    FLocked = true;
    QImage bitmap = FBaseBitmap.copy();
    if (!bitmap.isNull()) {
        QPainter p(&bitmap);
        const int w = bitmap.width();
        const int h = bitmap.height();
        const int peak = FPeak + FGain;
        const int value = FValue + FGain;
        const int peakMark = FPeak == FValue ? peak : peak - 1;
        if (FKind == vuVertical) {
            // Above the peak goes dark, then the gap between value and a higher peak.
            const int top = StepPosition(peak, h);
            if (top > 0)
                p.fillRect(QRect(0, 0, w, top), Qt::black);
            const int from = StepPosition(peakMark, h);
            const int to = StepPosition(value, h);
            if (to > from)
                p.fillRect(QRect(0, from, w, to - from), Qt::black);
        } else {
            // Along the width: dark at the right end, or at the left when inverted.
            const auto pos = [&](int s) { return w - StepPosition(s, w); };
            if (!inverted) {
                const int end = pos(peak);
                if (end < w)
                    p.fillRect(QRect(qMax(end, 0), 0, w - qMax(end, 0), h), Qt::black);
                const int from = pos(value);
                const int to = pos(peakMark);
                if (to > from)
                    p.fillRect(QRect(from, 0, to - from, h), Qt::black);
            } else {
                const int start = StepPosition(peak, w);
                if (start > 0)
                    p.fillRect(QRect(0, 0, start, h), Qt::black);
                const int from = StepPosition(peakMark, w);
                const int to = StepPosition(value, w);
                if (to > from)
                    p.fillRect(QRect(from, 0, to - from, h), Qt::black);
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
