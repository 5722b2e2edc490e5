/*
 * Paints each picture of the panel with QPainter on a transparent pixmap. A request passes through
 * DrawnOnce, which calls drawPicture for a picture it has not drawn yet, and drawPicture chooses
 * the helper with its size, colour and state. The on and off or idle and in-call versions come
 * from one helper, so their shapes stay alike.
 */
#include "panels/uMorvikPictures.h"
#include "panels/uPanelPictures.h"

#include "protocol/ui/uWindowKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace corvane {

namespace {

const QColor kAccent(162, 218, 46); // the family's yellow-green

QPixmap blank(int w, int h)
{
    // The transparent fill leaves the corners outside the rounded shapes see-through.
    return corvane::ScreenPixmap(QSize(w, h), corvane::ScreenRatio(), Qt::transparent);
}

// A dark rounded plate; Inset leaves the panel's own colour as a frame.
QPixmap plate(int w, int h, int Inset, int Radius)
{
    QPixmap p = blank(w, h);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The half pixel centres the one-pixel pen on whole pixels. With w 446 and Inset 2 the outline
    // runs from 2.5 to 443.5, leaving two free pixels on both sides.
    const QRectF r(Inset + 0.5, Inset + 0.5, w - 2 * Inset - 1, h - 2 * Inset - 1);
    QLinearGradient shade(0, 0, 0, h);
    shade.setColorAt(0, QColor(28, 28, 28));
    shade.setColorAt(1, QColor(4, 4, 4));
    g.setBrush(shade);
    g.setPen(QPen(QColor(70, 70, 70), 1));
    g.drawRoundedRect(r, Radius, Radius);
    // A thin accent line under the top edge.
    g.setPen(QPen(kAccent.darker(170), 1));
    // Shortened by Radius at both ends to keep clear of the rounded corners.
    g.drawLine(QPointF(r.left() + Radius, r.top() + 2), QPointF(r.right() - Radius, r.top() + 2));
    return p;
}

QPixmap handset(bool InCall)
{
    const QColor face = InCall ? QColor(215, 40, 30) : QColor(60, 170, 50);
    QPixmap p = DrawButtonFace(QSize(40, 28), 6, face, 130, 130, QColor(20, 20, 20));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The handset: lifted (tilted) while in a call, resting otherwise.
    g.translate(20, 14);
    // Turns about the button's centre, because the origin was moved there first; the path below is
    // drawn around that origin and serves both states.
    if (InCall)
        g.rotate(-135);
    QPainterPath h;
    h.moveTo(-11, 2);
    h.cubicTo(-11, -6, 11, -6, 11, 2);
    h.lineTo(7, 5);
    h.lineTo(4, 1);
    h.cubicTo(2, -1, -2, -1, -4, 1);
    h.lineTo(-7, 5);
    h.closeSubpath();
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::white);
    g.drawPath(h);
    return p;
}

// darker(420) divides the brightness by 4.2, so a strongest component of 235 falls to about 56.
QPixmap lamp(const QColor& Lit, bool On)
{
    // Off, the lamp is the same colour nearly black.
    return DrawLamp(On ? Lit : Lit.darker(420), On ? 170 : 130, QColor(90, 90, 90));
}

QPixmap pictureButton(MorvikPicture Which)
{
    QPixmap p = blank(26, 26);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(30, 30, 30));
    g.setPen(QPen(QColor(90, 90, 90), 1));
    g.drawRoundedRect(QRectF(0.5, 0.5, 25, 25), 5, 5);
    g.setPen(QPen(kAccent, 1.6, Qt::SolidLine, Qt::RoundCap));
    g.setBrush(Qt::NoBrush);
    switch (Which) {
    case MorvikPicture::Config: {
        // A cog: a ring with eight teeth.
        g.drawEllipse(QPointF(13, 13), 4.5, 4.5);
        g.translate(13, 13);
        // The turns add up: eight of 45 degrees make the full circle, each tooth lying outside the
        // ring.
        for (int i = 0; i < 8; ++i) {
            g.drawLine(QPointF(0, -6.5), QPointF(0, -9));
            g.rotate(45);
        }
        break;
    }
    case MorvikPicture::Mixer:
        // Three faders with their knobs at different heights.
        for (int i = 0; i < 3; ++i) {
            const qreal x = 7 + 6 * i;
            g.drawLine(QPointF(x, 5), QPointF(x, 21));
            // y grows downwards, so the middle knob, at 8, is the highest.
            const qreal knob = i == 0 ? 15 : i == 1 ? 8 : 12;
            g.fillRect(QRectF(x - 2.5, knob - 1.5, 5, 3), kAccent);
        }
        break;
    case MorvikPicture::Vumeter:
        // Four bars of rising level.
        for (int i = 0; i < 4; ++i) {
            // Heights are 5, 8.5, 12 and 15.5; subtracting them from 21 stands the bars on one
            // base line.
            const qreal height = 5 + 3.5 * i;
            g.fillRect(QRectF(5 + 4.5 * i, 21 - height, 3, height), i == 3 ? QColor(230, 60, 40) : kAccent);
        }
        break;
    default:
        break;
    }
    return p;
}

QPixmap drawPicture(MorvikPicture Picture)
{
    switch (Picture) {
    case MorvikPicture::Background: return plate(446, 105, 2, 6);
    case MorvikPicture::ChannelBackground: return plate(72, 97, 0, 4);
    case MorvikPicture::HangDown: return handset(false);
    case MorvikPicture::HangUp: return handset(true);
    case MorvikPicture::TxOn: return lamp(QColor(235, 70, 30), true);
    case MorvikPicture::TxOff: return lamp(QColor(235, 70, 30), false);
    case MorvikPicture::RxOn: return lamp(kAccent, true);
    case MorvikPicture::RxOff: return lamp(kAccent, false);
    case MorvikPicture::Config:
    case MorvikPicture::Mixer:
    case MorvikPicture::Vumeter: return pictureButton(Picture);
    case MorvikPicture::VumeterBackground: return plate(248, 232, 0, 0);
    }
    return QPixmap();
}

} // namespace

QPixmap DrawMorvikPicture(MorvikPicture Picture)
{
    // The count is taken from the last enumerator, so VumeterBackground must stay last or later
    // pictures would fall outside it.
    return DrawnOnce<MorvikPicture, int(MorvikPicture::VumeterBackground) + 1>(Picture, drawPicture);
}

} // namespace corvane
