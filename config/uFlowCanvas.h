#pragma once
// The picture under a General configuration window: a background drawn by our
// code, the anchor circles and the signal-flow lines painted on every paint,
// so a window passing over it never leaves the diagram erased.
#include "config/uSignalFlow.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <set>
#include <vector>

namespace corvane::config {

class TFlowCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TFlowCanvas(QWidget* Parent = nullptr);
    void SetBackground(const QPixmap& Picture);
    void SetLayout(const TFlowLayout* Layout, std::set<int> Circles);
    void SetDrawing(const TFlowDrawing& Drawing);
    const TFlowDrawing& Drawing() const { return FDrawing; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QPixmap FBackground;
    const TFlowLayout* FLayout = nullptr;
    std::set<int> FCircles;
    TFlowDrawing FDrawing;
};

// A codec picture as data: named connector boxes, the codec's outline with
// one captioned band per channel, and free captions (left-aligned).
struct TCodecPicture {
    struct TPart {
        QRect Rect;
        const char* Text;
        // A band's caption: centred in this strip; empty, in the 14 pixels below the band's top.
        QRect Caption = {};
    };
    std::vector<TPart> Connectors;
    QRect Body;
    std::vector<TPart> Bands;
    std::vector<TPart> Captions;
};
QPixmap DrawCodecBackground(QSize Size, const TCodecPicture& Plan);
// The Brisal codec picture, the size of the window's client area.
QPixmap DrawBrisalBackground(QSize Size);
// The one-channel codec picture.
QPixmap DrawOstrandBackground(QSize Size);
// The two-channel AoIP codec picture on the Talum anchors, each output with
// its attenuation; with Dante, an AoIP input above and below the channels.
QPixmap DrawTalumBackground(QSize Size, bool Dante);
// The Vastrel codec picture on the Talum anchors: digital and analogue ports,
// one uncaptioned band per channel.
QPixmap DrawVastrelBackground(QSize Size);
// Small pictures: on air / off air, audio present / absent, receive-only direction.
enum class TConfigPicture { OnAir, OffAir, AudioYes, AudioNo, RecvOnly };
QPixmap DrawConfigPicture(TConfigPicture Which);

} // namespace corvane::config
