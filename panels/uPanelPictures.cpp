/*
 * Paints the small pixmaps of the device panels in code with QPainter. DrawPanelPicture goes
 * through DrawnOnce, which calls drawPicture the first time a value is asked for and then hands
 * out the stored pixmap. DrawLamp, DrawButtonFace and a logo with a mark are painted anew at each
 * call. Pixmaps and their store belong to the GUI thread and need a running GUI application.
 */
#include "panels/uPanelPictures.h"
#include "protocol/ui/uWindowKit.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace corvane {

namespace {

const QColor kLampRim(40, 40, 40);

// What a painter leaves untouched stays transparent, so the panel shows through around a round
// lamp or a button's corners.
QPixmap blank(int w, int h)
{
    QPixmap p = corvane::ScreenPixmap(QSize(w, h), corvane::ScreenRatio(), Qt::transparent);
    return p;
}

QPixmap onAirButton(bool on)
{
    const QColor face = on ? QColor(235, 30, 30) : QColor(110, 40, 40);
    QPixmap p = DrawButtonFace(QSize(22, 22), 4, face, on ? 140 : 115, on ? 120 : 140, QColor(30, 30, 30));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // A small broadcast mark: a dot with two arcs.
    g.setPen(QPen(on ? Qt::white : QColor(170, 120, 120), 1.4));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(QPointF(11, 11), 1.6, 1.6);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock: 30 * 16 with a
    // span of 120 * 16 runs from 30 to 150 degrees, over the top. Its partner from 210 to 330
    // closes the bottom. All four arcs are centred on the dot at (11, 11).
    g.drawArc(QRectF(6, 6, 10, 10), 30 * 16, 120 * 16);
    g.drawArc(QRectF(6, 6, 10, 10), 210 * 16, 120 * 16);
    g.drawArc(QRectF(3, 3, 16, 16), 35 * 16, 110 * 16);
    g.drawArc(QRectF(3, 3, 16, 16), 215 * 16, 110 * 16);
    return p;
}

QPixmap logo(const QString& mark = QString())
{
    QPixmap p = blank(92, 24);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Emblem: two interlocking rings, the two ends of a link.
    g.setPen(QPen(QColor(255, 255, 255), 2));
    g.drawEllipse(QRectF(2, 5, 13, 13));
    g.setPen(QPen(QColor(255, 200, 40), 2));
    // The first ring ends at x 15 and this one starts at 9, so they overlap by 6. No brush is set,
    // so both outlines stay visible where they cross.
    g.drawEllipse(QRectF(9, 5, 13, 13));
    QFont f(QStringLiteral("Sans"));
    f.setPixelSize(11);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRectF(26, 0, 66, 24), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("CORVANE"));
    // The mark's box is 10 wide and ends at the right edge, 82 + 10 = 92, so there is room for a
    // very short mark only.
    if (!mark.isEmpty()) {
        f.setPixelSize(9);
        g.setFont(f);
        g.setPen(QColor(255, 200, 40));
        g.drawText(QRectF(82, 1, 10, 12), Qt::AlignTop | Qt::AlignRight, mark);
    }
    return p;
}

QPixmap plug(const QColor& colour)
{
    QPixmap p = blank(24, 24);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(colour.darker(150), 1));
    g.setBrush(colour);
    g.drawRoundedRect(QRectF(4, 8, 12, 9), 2, 2);
    // The body ends at x 4 + 12 = 16, where both prongs begin. The cable leaves on the left at
    // half the body's height, 8 + 4.5 = 12.5.
    g.drawRect(QRectF(16, 10, 5, 1.6));
    g.drawRect(QRectF(16, 13.4, 5, 1.6));
    g.setPen(QPen(colour.darker(150), 2));
    g.drawLine(QPointF(4, 12.5), QPointF(0.5, 12.5));
    return p;
}

QPixmap txOff()
{
    QPixmap p = blank(24, 24);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(40, 40, 200), 2));
    g.drawLine(QPointF(3, 12), QPointF(19, 12));
    g.drawLine(QPointF(14, 7), QPointF(19, 12));
    g.drawLine(QPointF(14, 17), QPointF(19, 12));
    g.setPen(QPen(QColor(220, 0, 0), 2.4));
    // Drawn last, so that the red bar lies over the arrow.
    g.drawLine(QPointF(5, 4), QPointF(19, 20));
    return p;
}

} // namespace

namespace {

QPixmap drawPicture(PanelPicture Picture)
{
    switch (Picture) {
    case PanelPicture::OnAirOn:
        return onAirButton(true);
    case PanelPicture::OnAirOff:
        return onAirButton(false);
    case PanelPicture::LampGreen:
        return DrawLamp(QColor(40, 200, 40), 170, kLampRim);
    case PanelPicture::LampRed:
        return DrawLamp(QColor(220, 30, 30), 170, kLampRim);
    case PanelPicture::LampGray:
        return DrawLamp(QColor(150, 150, 150), 170, kLampRim);
    case PanelPicture::Logo:
        return logo();
    case PanelPicture::InterfaceMain:
        return plug(QColor(70, 110, 200));
    case PanelPicture::InterfaceBackup:
        return plug(QColor(150, 150, 150));
    case PanelPicture::TxOff:
        return txOff();
    }
    // Reached only by a value outside the enum. DrawnOnce never takes a null pixmap as drawn, so a
    // picture without a case would be asked for again each time.
    return QPixmap();
}

} // namespace

QPixmap DrawPanelPicture(PanelPicture Picture)
{
    // The count comes from the last enumerator, so TxOff has to stay last: a value added after it
    // would still be drawn, but at every call and never shared.
    return DrawnOnce<PanelPicture, int(PanelPicture::TxOff) + 1>(Picture, drawPicture);
}

QPixmap DrawLamp(const QColor& Face, int Shine, const QColor& Rim)
{
    QPixmap p = blank(14, 14);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The light sits at (5, 5), up and left of the lamp's centre (7, 7). The plain Face colour is
    // reached 0.6 * 8 = 4.8 away from it.
    QRadialGradient shine(QPointF(5, 5), 8);
    shine.setColorAt(0, Face.lighter(Shine));
    shine.setColorAt(0.6, Face);
    shine.setColorAt(1, Face.darker(160));
    g.setBrush(shine);
    g.setPen(QPen(Rim, 1));
    g.drawEllipse(QRectF(1, 1, 12, 12));
    return p;
}

QPixmap DrawButtonFace(QSize Size, qreal Radius, const QColor& Face, int Lighter, int Darker, const QColor& Rim)
{
    QPixmap p = blank(Size.width(), Size.height());
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, Size.height());
    shade.setColorAt(0, Face.lighter(Lighter));
    shade.setColorAt(1, Face.darker(Darker));
    g.setBrush(shade);
    g.setPen(QPen(Rim, 1));
    // The 1.5 inset puts the 1 wide rim on whole pixels: at width 22 the outline runs from 1.5 to
    // 20.5, so the rim covers 1 to 2 and 20 to 21 and leaves a margin of 1.
    g.drawRoundedRect(QRectF(1.5, 1.5, Size.width() - 3, Size.height() - 3), Radius, Radius);
    return p;
}

QPixmap DrawModelLogo(const QString& Mark)
{
    return Mark.isEmpty() ? DrawPanelPicture(PanelPicture::Logo) : logo(Mark);
}

} // namespace corvane
