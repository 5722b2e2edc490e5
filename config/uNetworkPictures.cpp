/*
 * Paints three small dialog pictures with vector calls, so no image files are needed. Each
 * function gets a pixmap sized for the screen ratio, draws on it with antialiasing and returns it;
 * nothing is cached, so each call paints anew.
 */
#include "config/uNetworkPictures.h"

#include "protocol/ui/uWindowKit.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane {

QPixmap TickPicture(bool On)
{
    QPixmap pm = ScreenPixmap(QSize(20, 20), ScreenRatio());
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1.2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 2, 2);
    if (On) {
        p.setPen(QPen(QColor(0, 140, 40), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(5.5, 10.5);
        tick.lineTo(8.5, 14);
        tick.lineTo(15, 6);
        // An open path is filled as if it were closed, so without this the white brush would paint
        // a triangle inside the tick.
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    return pm;
}

QPixmap WarningPicture()
{
    QPixmap pm = ScreenPixmap(QSize(48, 48), ScreenRatio());
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(24, 4);
    triangle.lineTo(45, 42);
    triangle.lineTo(3, 42);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(120, 90, 0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(250, 200, 30));
    p.drawPath(triangle);
    // Drops the outline pen, which would otherwise thicken the exclamation mark.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(22, 15, 4, 15), 2, 2);
    p.drawEllipse(QPointF(24, 35.5), 2.3, 2.3);
    return pm;
}

QPixmap NetworkHeaderPicture()
{
    QPixmap pm = ScreenPixmap(QSize(48, 48), ScreenRatio());
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF nodes[] = {{24, 10}, {10, 38}, {38, 38}};
    p.setPen(QPen(QColor(60, 90, 150), 2.5));
    // The links go first so that the node discs, drawn later, cover the line ends at their
    // centres.
    p.drawLine(nodes[0], nodes[1]);
    p.drawLine(nodes[0], nodes[2]);
    p.drawLine(nodes[1], nodes[2]);
    p.setPen(QPen(QColor(30, 50, 100), 1.5));
    p.setBrush(QColor(120, 170, 240));
    for (const QPointF& n : nodes)
        p.drawEllipse(n, 6.5, 6.5);
    return pm;
}

} // namespace corvane
