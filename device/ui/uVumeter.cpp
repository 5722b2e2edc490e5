/*
 * Creates the meters of one window on the panels handed in, keeps them in the order they were
 * added and paints the picture they show. A panel can free its meter first, so the list holds
 * QPointers and a lookup can yield null even for an index in range.
 */
#include "device/ui/uVumeter.h"

#include "device/ui/dsVuMeter.h"

#include <QPainter>
#include <QWidget>

namespace {
constexpr int kMeterMax = 82;
constexpr int kWidth = 12;
constexpr int kHeight = 87;
} // namespace

TVumeterListds::~TVumeterListds()
{
    Clear();
}

TdsVuMeter* TVumeterListds::AddMeter(QWidget* Panel, const QImage& Image)
{
    auto* meter = new TdsVuMeter(Panel);
    meter->SetBaseBitmap(Image);
    meter->SetMaxValue(kMeterMax);
    meter->SetValues(0, -1);
    meter->show();
    FItems.emplace_back(meter);
    return meter;
}

void TVumeterListds::Clear()
{
    for (const auto& meter : FItems)
        delete meter.data(); // gone already when its panel went first
    FItems.clear();
}

TdsVuMeter* TVumeterListds::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[size_t(Index)].data();
}

QImage corvane::VumeterLedPicture(qreal Ratio)
{
    // Written as a negation so that NaN falls back to 1 too, not just zero and negative ratios.
    if (!(Ratio > 0))
        Ratio = 1;
    // Each LED row of the design covers the device pixels between its edges,
    // so the gaps stay sharp at any ratio.
    const auto device = [Ratio](int logical) { return qRound(logical * Ratio); };
    QImage img(device(kWidth), device(kHeight), QImage::Format_RGB32);
    img.setDevicePixelRatio(Ratio);
    img.fill(QColor(40, 40, 40));
    for (int y = 1; y < kHeight - 1; ++y) {
        if (y % 3 == 0)
            continue; // gap between LEDs
        // Row 1 is step 82 and row 85 about 1. Rows up to 23 lie above step 60 and are red, 25 to
        // 35 lie above 48 and are yellow, the rest are green.
        const double step = double(kMeterMax) * (kHeight - 1 - y) / (kHeight - 2);
        QColor c(0, 220, 0);
        if (step > 60)
            c = QColor(235, 30, 30);
        else if (step > 48)
            c = QColor(240, 220, 0);
        for (int py = device(y); py < device(y + 1); ++py) {
            for (int px = device(1); px < device(kWidth - 1); ++px)
                img.setPixelColor(px, py, c);
        }
    }
    return img;
}
