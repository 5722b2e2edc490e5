#pragma once
// Decisions of the live device panels that need no screen: which glyph and
// lamp a line state shows, the incoming-call blink, the URI lines and the
// blinking connection text. The model panels share them.
#include "panels/uPanelPictures.h"
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QFont>
#include <QString>

#include <array>

namespace corvane {

namespace panels {
// The desktop's small font size in points: its smallest readable font, but
// never above its general font (a theme without a small font answers a
// large one).
double DesktopSmallFontPoints();
// The channel status and detail texts: "calibri" (with its metric twin
// Carlito where it is not installed) at the designed size, raised to
// SmallestPoints when that is larger.
QFont StatusFont(const QFont& Designed, double SmallestPoints);
} // namespace panels

// Call glyphs: 0 idle, 1 in a call, 2 a call in progress.
PanelPicture CallGlyphPicture(int Glyph);  // 0 the dark button, 1 and 2 the lit one
PanelPicture SyncLampPicture(int Glyph);   // 0 grey, 1 green, 2 red
PanelPicture AudioLampPicture(bool Present);
PanelPicture OnAirPicture(bool OnAir);

// What a line state changes on a channel's call button and sync lamp.
struct LineStateAction {
    bool SetGlyph = false; // the call button takes Glyph
    bool SyncToo = false;  // and the sync lamp too
    int Glyph = 0;
    bool Incoming = false; // the channel rings
};
LineStateAction LineStateActionOf(TCallState State);

// "URI1: user" when the line has both a user name and a realm, else "URI Not
// defined"; Line 0 (a device's only line) gives "URI: user".
QString UriText(int Line, const QString& Username, const QString& AuthRealm);

// The connection text while the link is down blinks: empty, then the text.
QString NextBlinkText(const QString& Current, bool IsTCPIPClient);

// The incoming-call blink of the two call buttons. Each tick flips the glyph
// of every ringing channel; two ringing channels blink in step.
class TIncomingCallBlink {
public:
    // Returns whether the blink timer must run.
    bool Set(int Channel, bool Ringing);
    bool Ringing(int Channel) const { return FRinging[Channel == 1 ? 1 : 0]; }
    bool Running() const { return FRinging[0] || FRinging[1]; }
    // One tick: the picture each channel's call button shows now, for the
    // ringing channels; the others keep theirs.
    struct Tick {
        bool Changed[2] = {false, false};
        PanelPicture Picture[2] = {PanelPicture::OnAirOff, PanelPicture::OnAirOff};
    };
    Tick Step();

private:
    std::array<bool, 2> FRinging{false, false};
    std::array<int, 2> FTag{0, 0};
};

} // namespace corvane
