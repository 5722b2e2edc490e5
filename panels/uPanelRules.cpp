/*
 * Maps line and channel states to pictures and texts without touching a widget. LineStateActionOf
 * turns a call state into a glyph number, which CallGlyphPicture and SyncLampPicture turn into
 * pictures. TIncomingCallBlink is the one part that keeps state: Set marks a channel and tells
 * whether the timer is needed, and Step, called at each tick, gives the pictures to show.
 */
#include "panels/uPanelRules.h"

#include "panels/ufmCorvaneVisual01.h"

#include <QFontDatabase>

#include <algorithm>

namespace corvane {

namespace panels {

double DesktopSmallFontPoints()
{
    const double small = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont).pointSizeF();
    const double general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
    // Qt answers -1 for a font sized in pixels, so a size of 0 or less counts as unknown. Sizes 9
    // and 10 give 9, 12 and 10 give 10; with neither known the result is 0.
    if (small <= 0)
        return std::max(general, 0.0);
    return general > 0 ? std::min(small, general) : small;
}

QFont StatusFont(const QFont& Designed, double SmallestPoints)
{
    QFont font = Designed;
    font.setFamilies({QStringLiteral("calibri"), QStringLiteral("Carlito")});
    if (font.pointSizeF() < SmallestPoints)
        font.setPointSizeF(SmallestPoints);
    return font;
}

} // namespace panels


PanelPicture CallGlyphPicture(int Glyph)
{
    return Glyph == 0 ? PanelPicture::OnAirOff : PanelPicture::OnAirOn;
}

PanelPicture SyncLampPicture(int Glyph)
{
    switch (Glyph) {
    case 1:
        return PanelPicture::LampGreen;
    case 2:
        return PanelPicture::LampRed;
    default:
        return PanelPicture::LampGray;
    }
}

PanelPicture AudioLampPicture(bool Present)
{
    return Present ? PanelPicture::LampGreen : PanelPicture::LampRed;
}

PanelPicture OnAirPicture(bool OnAir)
{
    return OnAir ? PanelPicture::OnAirOn : PanelPicture::OnAirOff;
}

LineStateAction LineStateActionOf(TCallState State)
{
    LineStateAction a;
    switch (State) {
    case callStateOk:
    case callStateConnecting:
    case callStateConnected:
    case callStateConnectedNoSync:
    case callStateConnectedNoData:
    case callStateUnknown:
        // One glyph number serves both button and lamp: 2 lights the button and turns the lamp
        // red.
        a.SetGlyph = true;
        a.SyncToo = true;
        a.Glyph = TfmCorvaneVisual::CallStateGlyph(State);
        break;
    case callStateIncomingCall:
        // No glyph is set here; the caller learns only that the channel rings.
        a.Incoming = true;
        break;
    case callStateRemoteRinging:
        // The call button shows the call going out; the sync lamp stays as it was.
        a.SetGlyph = true;
        a.Glyph = 2;
        break;
    default: // calling, call error, hang-up, registering, registration error
        // All flags stay false, so these states leave button and lamp as they are.
        break;
    }
    return a;
}

QString UriText(int Line, const QString& Username, const QString& AuthRealm)
{
    // The realm is only checked, never shown.
    if (Username.isEmpty() || AuthRealm.isEmpty())
        return QStringLiteral("URI Not defined");
    return (Line > 0 ? QStringLiteral("URI%1: ").arg(Line) : QStringLiteral("URI: ")) + Username;
}

QString NextBlinkText(const QString& Current, bool IsTCPIPClient)
{
    if (!Current.isEmpty())
        return QString();
    return IsTCPIPClient ? QStringLiteral("Disconnected") : QStringLiteral("Waiting ...");
}

bool TIncomingCallBlink::Set(int Channel, bool Ringing)
{
    // Channel 1 has slot 1; any other number lands in slot 0.
    FRinging[Channel == 1 ? 1 : 0] = Ringing;
    return Running();
}

TIncomingCallBlink::Tick TIncomingCallBlink::Step()
{
    Tick t;
    // Channel 1 takes over channel 0's phase before either is drawn. With tags 1 and 0 both become
    // 1, so both show dark now and lit at the next tick; otherwise channels that began at
    // different ticks could blink in opposition.
    if (FRinging[0] && FRinging[1])
        FTag[1] = FTag[0];
    for (int c = 0; c < 2; ++c) {
        if (!FRinging[c])
            continue;
        t.Changed[c] = true;
        // Tag 0 shows the lit button and then becomes 1, so a fresh channel starts lit.
        t.Picture[c] = FTag[c] != 0 ? PanelPicture::OnAirOff : PanelPicture::OnAirOn;
        FTag[c] = FTag[c] != 0 ? 0 : 1;
    }
    return t;
}

} // namespace corvane
