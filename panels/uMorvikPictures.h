#pragma once
// The pictures of the Morvik panel and its vu-meter window, drawn here: the
// black backgrounds, the call picture, the Tx and Rx lamps and the three
// clickable pictures. Each is drawn once and then shared.
#include <QPixmap>

namespace corvane {

enum class MorvikPicture {
    Background,        // the main panel, 446 x 105
    ChannelBackground, // the channel area, 72 x 97
    HangDown,          // the call picture while idle, 40 x 28
    HangUp,            // the call picture in a call
    TxOn,              // lamps, 14 x 14
    TxOff,
    RxOn,
    RxOff,
    Config,            // the clickable pictures, 26 x 26
    Mixer,
    Vumeter,
    VumeterBackground, // the vu-meter window, 248 x 232
};

QPixmap DrawMorvikPicture(MorvikPicture Picture);

} // namespace corvane
