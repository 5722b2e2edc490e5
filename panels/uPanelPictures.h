#pragma once
// The pictures of the device panels and their popups, all drawn here: no
// picture file ships with the program for them.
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

} // namespace corvane
