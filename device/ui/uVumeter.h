#pragma once
// The meters of one vu-meter window, in the order the levels fill them.
#include <QImage>
#include <QPointer>

#include <vector>

class QWidget;
class TdsVuMeter;

class TVumeterListds {
public:
    TVumeterListds() = default;
    ~TVumeterListds();
    TVumeterListds(const TVumeterListds&) = delete;
    TVumeterListds& operator=(const TVumeterListds&) = delete;

    // A new meter on Panel showing Image when fully lit, scaled 0 to 82, empty.
    TdsVuMeter* AddMeter(QWidget* Panel, const QImage& Image);
    void Clear();
    // None out of range.
    TdsVuMeter* GetItem(int Index) const;
    int Count() const { return int(FItems.size()); }

private:
    std::vector<QPointer<TdsVuMeter>> FItems;
};

namespace corvane {
// Picture of one fully lit meter (12 by 87 logical pixels, drawn at the
// screen's device-pixel ratio): green, then yellow from -12 dB, red above 0 dB.
QImage VumeterLedPicture(qreal Ratio = 1);
} // namespace corvane
