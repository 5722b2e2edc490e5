#pragma once
// The pictures of the device panels and their popups, all drawn here: no
// picture file ships with the program for them.
#include <QColor>
#include <QPixmap>
#include <QString>

namespace corvane {

enum class PanelPicture {
    OnAirOn,      // lit on-air button; also the call button's "in a call" glyph
    OnAirOff,     // dark on-air button; also the idle call glyph
    LampGreen,
    LampRed,
    LampGray,
    Logo,
    InterfaceMain, // a line plug, for the main interface
    InterfaceBackup,
    TxOff,         // a crossed arrow: the line does not send
};

// The picture at its design size (the lamps 14 x 14, the buttons 22 x 22,
// the logo 92 x 24, the popup marks 24 x 24).
QPixmap DrawPanelPicture(PanelPicture Picture);

// The logo with a model's mark after the name ("2", "3"), 92 x 24; an empty
// mark gives the plain logo.
QPixmap DrawModelLogo(const QString& Mark);

// A round lamp, 14 x 14: Face, lit by Shine (a lighter() factor) at its top
// left, inside a thin Rim.
QPixmap DrawLamp(const QColor& Face, int Shine, const QColor& Rim);

// A raised button face filling Size but a thin margin: Face, shaded from
// lighter (by Lighter) at the top to darker (by Darker) at the bottom, with
// rounded corners in a thin Rim. The caller draws its mark on it.
QPixmap DrawButtonFace(QSize Size, qreal Radius, const QColor& Face, int Lighter, int Darker, const QColor& Rim);

// A family's pictures are the same few on every panel: each of Picture's
// Count values is drawn by Draw once and then shared.
template <class Picture, int Count>
QPixmap DrawnOnce(Picture Which, QPixmap (*Draw)(Picture))
{
    static QPixmap drawn[Count];
    const int slot = int(Which);
    if (slot < 0 || slot >= Count)
        return Draw(Which);
    if (drawn[slot].isNull())
        drawn[slot] = Draw(Which);
    return drawn[slot];
}

} // namespace corvane
