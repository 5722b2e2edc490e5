/*
 * Paints the administration windows' icons at run time instead of loading image files. Each
 * picture function takes a transparent square from canvas, draws on it with QPainter in
 * coordinates of a 16 or 24 unit grid, and wraps the result in a QIcon. Nothing is cached, so each
 * call paints anew, and as QPixmap is used, a QGuiApplication must exist first.
 */
#include "protocol/ui/uAdminPictures.h"
#include "protocol/ui/uWindowKit.h"

#include <QPainter>
#include <QPixmap>

namespace corvane {

namespace {
QPixmap canvas(int Size)
{
    QPixmap pixmap = corvane::ScreenPixmap(QSize(Size, Size), corvane::ScreenRatio(), Qt::transparent);
    return pixmap;
}
} // namespace

QIcon RepeatedRowMark()
{
    QPixmap pixmap = canvas(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xd0, 0x30, 0x20));
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 14, 14);
    // The pen was switched off for the disc, so it must be set again or the exclamation mark would
    // not show.
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(8, 4, 8, 9);
    p.drawPoint(8, 12);
    return QIcon(pixmap);
}

QIcon ToggleYesPicture()
{
    QPixmap pixmap = canvas(24);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 19, 19);
    p.setPen(QPen(QColor(0x20, 0x90, 0x30), 3));
    p.drawPolyline(QPolygon({QPoint(6, 12), QPoint(10, 17), QPoint(18, 6)}));
    return QIcon(pixmap);
}

QIcon ToggleNoPicture()
{
    // Same size and box as ToggleYesPicture, so switching between the two changes just the tick.
    QPixmap pixmap = canvas(24);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 19, 19);
    return QIcon(pixmap);
}

QIcon DevicePicture()
{
    QPixmap pixmap = canvas(16);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(QColor(0x60, 0x70, 0x80));
    p.drawRect(1, 4, 13, 8);
    p.setBrush(QColor(0x40, 0xd0, 0x40));
    p.drawRect(3, 6, 2, 2);
    return QIcon(pixmap);
}

QIcon PingResultPicture(int State)
{
    QPixmap pixmap = canvas(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    // Any state other than 1 or 2 gives grey.
    p.setBrush(State == 1 ? QColor(0x20, 0xc0, 0x30) : State == 2 ? QColor(0xe0, 0x20, 0x20) : QColor(0xb0, 0xb0, 0xb0));
    p.drawEllipse(1, 1, 13, 13);
    return QIcon(pixmap);
}

} // namespace corvane
