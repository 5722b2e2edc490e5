/*
 * Checks the panel's decision functions as plain values, with no device or connection started:
 * which glyph a call state selects, which picture that glyph becomes, how the URI and blink texts
 * are chosen and how two ringing channels keep in step. The glyph number links the first two
 * tests: a state yields 0, 1 or 2, and the call picture and the sync lamp each translate that
 * number their own way. The later tests draw pixmaps and build fonts, which in Qt needs a running
 * GUI application.
 */
#include "panels/uPanelPictures.h"
#include "panels/uPanelRules.h"

#include <QFontDatabase>
#include <QImage>

#include <gtest/gtest.h>

using namespace corvane;

TEST(PanelRules, LineStatesDriveCallGlyphAndSyncLamp)
{
    // The glyph counts only where setGlyph is true, so the 0 in the other rows is a filler and is
    // not compared.
    struct Case {
        TCallState state;
        bool setGlyph;
        bool syncToo;
        int glyph;
        bool incoming;
    };
    // Remote ringing is the one row that sets the glyph but leaves the sync lamp out, and an
    // incoming call is the one row that sets no glyph and raises Incoming instead.
    const Case cases[] = {
        {callStateOk, true, true, 0, false},
        {callStateConnecting, true, true, 2, false},
        {callStateConnected, true, true, 1, false},
        {callStateConnectedNoSync, true, true, 2, false},
        {callStateConnectedNoData, true, true, 2, false},
        {callStateUnknown, true, true, 0, false},
        {callStateIncomingCall, false, false, 0, true},
        {callStateRemoteRinging, true, false, 2, false},
        {callStateCalling, false, false, 0, false},
        {callStateCallError, false, false, 0, false},
        {callStateHangup, false, false, 0, false},
        {callStateRegistering, false, false, 0, false},
        {callStateRegistrationError, false, false, 0, false},
    };
    for (const Case& c : cases) {
        const LineStateAction a = LineStateActionOf(c.state);
        EXPECT_EQ(a.SetGlyph, c.setGlyph) << int(c.state);
        EXPECT_EQ(a.SyncToo, c.syncToo) << int(c.state);
        if (c.setGlyph) {
            EXPECT_EQ(a.Glyph, c.glyph) << int(c.state);
        }
        EXPECT_EQ(a.Incoming, c.incoming) << int(c.state);
    }
    // From the device's own tokens, trailing blanks and details included.
    EXPECT_EQ(LineStateActionOf(TextToCallState(QStringLiteral("CONNECTED"))).Glyph, 1);
    // Only the leading token decides the state; the address after the blank must not stop it from
    // being recognised.
    EXPECT_TRUE(LineStateActionOf(TextToCallState(QStringLiteral("INCOMING_CALL sip:a@b"))).Incoming);
}

TEST(PanelRules, GlyphsMapToTheirPictures)
{
    EXPECT_EQ(CallGlyphPicture(0), PanelPicture::OnAirOff);
    EXPECT_EQ(CallGlyphPicture(1), PanelPicture::OnAirOn);
    // Glyphs 1 and 2 share the lit call picture and differ only in the lamp, green against red. A
    // connection without sync therefore looks on air with a red lamp.
    EXPECT_EQ(CallGlyphPicture(2), PanelPicture::OnAirOn);
    EXPECT_EQ(SyncLampPicture(0), PanelPicture::LampGray);
    EXPECT_EQ(SyncLampPicture(1), PanelPicture::LampGreen);
    EXPECT_EQ(SyncLampPicture(2), PanelPicture::LampRed);
}

TEST(PanelRules, UriNeedsUserAndRealm)
{
    EXPECT_EQ(UriText(1, QStringLiteral("studio"), QStringLiteral("sip.example")), QStringLiteral("URI1: studio"));
    // The user name comes back unescaped, so markup in it stays literal text.
    EXPECT_EQ(UriText(2, QStringLiteral("<b>x</b>"), QStringLiteral("r")), QStringLiteral("URI2: <b>x</b>"));
    EXPECT_EQ(UriText(1, QStringLiteral("studio"), QString()), QStringLiteral("URI Not defined"));
    EXPECT_EQ(UriText(2, QString(), QStringLiteral("sip.example")), QStringLiteral("URI Not defined"));
    // Number 0 drops the digit from the prefix.
    EXPECT_EQ(UriText(0, QStringLiteral("morvik"), QStringLiteral("sip.example")), QStringLiteral("URI: morvik"));
}

TEST(PanelRules, DisconnectedTextBlinks)
{
    // A shown text is emptied first; the flag picks the next text once the current one is empty.
    EXPECT_EQ(NextBlinkText(QStringLiteral("Disconnected"), true), QString());
    EXPECT_EQ(NextBlinkText(QString(), true), QStringLiteral("Disconnected"));
    EXPECT_EQ(NextBlinkText(QString(), false), QStringLiteral("Waiting ..."));
    EXPECT_EQ(NextBlinkText(QStringLiteral("Connected"), true), QString());
}

TEST(PanelRules, RingingChannelsBlinkInStep)
{
    TIncomingCallBlink blink;
    EXPECT_FALSE(blink.Running());
    // Set takes a zero-based channel and returns whether some channel is still ringing.
    EXPECT_TRUE(blink.Set(1, true)); // channel 2 alone
    auto t = blink.Step();
    EXPECT_FALSE(t.Changed[0]);
    ASSERT_TRUE(t.Changed[1]);
    EXPECT_EQ(t.Picture[1], PanelPicture::OnAirOn);
    t = blink.Step();
    EXPECT_EQ(t.Picture[1], PanelPicture::OnAirOff);
    t = blink.Step(); // channel 2 lit again; channel 1 starts ringing while it is
    EXPECT_EQ(t.Picture[1], PanelPicture::OnAirOn);
    blink.Set(0, true);
    for (int i = 0; i < 4; ++i) {
        t = blink.Step();
        ASSERT_TRUE(t.Changed[0] && t.Changed[1]);
        // The two pictures are compared with each other, not with a fixed one: a channel that
        // joins midway must take over the running phase.
        EXPECT_EQ(t.Picture[0], t.Picture[1]) << "tick " << i;
    }
    // Channel 2 still rings here, so the blink goes on; clearing it next ends the blink and later
    // steps change nothing.
    EXPECT_TRUE(blink.Set(0, false));
    EXPECT_FALSE(blink.Set(1, false));
    t = blink.Step();
    EXPECT_FALSE(t.Changed[0] || t.Changed[1]);
}

TEST(PanelPictures, DrawnPicturesHaveTheirSizeAndDiffer)
{
    const QImage on = DrawPanelPicture(PanelPicture::OnAirOn).toImage();
    const QImage off = DrawPanelPicture(PanelPicture::OnAirOff).toImage();
    EXPECT_EQ(on.size(), QSize(22, 22));
    EXPECT_NE(on, off);
    const QImage green = DrawPanelPicture(PanelPicture::LampGreen).toImage();
    const QImage red = DrawPanelPicture(PanelPicture::LampRed).toImage();
    EXPECT_EQ(green.size(), QSize(14, 14));
    // Pixel (7, 7) lies at the middle of the 14 by 14 lamp. Comparing colour channels leaves room
    // for shading.
    EXPECT_GT(green.pixelColor(7, 7).green(), green.pixelColor(7, 7).red());
    EXPECT_GT(red.pixelColor(7, 7).red(), red.pixelColor(7, 7).green());
    EXPECT_EQ(DrawPanelPicture(PanelPicture::Logo).size(), QSize(92, 24));
}

TEST(PanelRules, StatusFontIsCalibriNeverBelowTheDesktopSmallFont)
{
    QFont designed;
    designed.setPointSize(7);
    const QFont raised = corvane::panels::StatusFont(designed, 9.0);
    // Qt tries the families in this order, so Carlito serves where Calibri is not installed.
    EXPECT_EQ(raised.families(), (QStringList{QStringLiteral("calibri"), QStringLiteral("Carlito")}));
    EXPECT_EQ(raised.pointSizeF(), 9.0);
    designed.setPointSize(12);
    EXPECT_EQ(corvane::panels::StatusFont(designed, 9.0).pointSizeF(), 12.0) << "a larger design stays";
    EXPECT_GT(corvane::panels::DesktopSmallFontPoints(), 0.0);
    EXPECT_LE(corvane::panels::DesktopSmallFontPoints(),
              QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF());
}
