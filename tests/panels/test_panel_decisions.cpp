// The panels' decisions, without a window.
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneVisual01.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

using namespace corvane::panels;

// Checks the rules behind the panels as plain calls with fixed inputs: glyphs, colours and texts
// by call state, places for popups and panels, which vu-meter window to close, and which pictures
// and addresses are accepted. No widget is created and the tests share no state, so they can run
// in any order. Expected results are written out as literals, so a changed rule shows up as a
// differing value.
TEST(PanelDecisions, CallStateGlyphByState)
{
    // Indexed by call state, 0 to 12: state 2 alone gives glyph 1, while 1, 3, 4 and 7 give glyph
    // 2.
    const int expected[] = {0, 2, 1, 2, 2, 0, 0, 2, 0, 0, 0, 0, 0};
    for (int state = 0; state <= 12; ++state)
        EXPECT_EQ(TfmCorvaneVisual::CallStateGlyph(static_cast<TCallState>(state)), expected[state]) << state;
    // A value outside the known states falls back to glyph 0.
    EXPECT_EQ(TfmCorvaneVisual::CallStateGlyph(200), 0);
}

TEST(PanelDecisions, StatusColoursByCallStateAndModel)
{
    struct Case {
        TCallState state;
        TCorvaneModel model;
        int left, font, text;
    };
    // State 0 shows where the model matters: LeftPanel is 15395562 for models 1 and 8 alike, but
    // Text is 0 for one and 16777215 for the other.
    const Case cases[] = {
        {0, 1, 15395562, 0, 0},          {0, 8, 15395562, 0, 16777215},  {2, 1, 32768, 16777215, 32768},
        {3, 4, 32768, 16777215, 32768},  {4, 8, 3070626, 0, 3070626},    {1, 1, 255, 16777215, 255},
        {5, 8, 255, 16777215, 255},      {6, 1, 255, 16777215, 255},     {12, 1, 255, 16777215, 255},
    };
    for (const Case& c : cases) {
        const StatusLineColours got = StatusColoursFor(c.state, c.model);
        EXPECT_EQ(got.LeftPanel, c.left) << int(c.state) << "/" << int(c.model);
        EXPECT_EQ(got.LeftFont, c.font) << int(c.state) << "/" << int(c.model);
        EXPECT_EQ(got.Text, c.text) << int(c.state) << "/" << int(c.model);
    }
}

TEST(PanelDecisions, StatusLineTextKeepsTheStateWordOrTheWholeText)
{
    // The state word runs up to and including the first blank, hence the trailing space. Text
    // without a blank is kept whole, and an empty middle part still leaves its separator, giving
    // two blanks in the next case.
    EXPECT_EQ(StatusLineText(QStringLiteral("SIP"), QStringLiteral("G722"), QStringLiteral("CONNECTED_NO_SYNC sip:a@b")),
              QStringLiteral("SIP G722 CONNECTED_NO_SYNC "));
    EXPECT_EQ(StatusLineText(QStringLiteral("RTP"), QString(), QStringLiteral("CONNECTED")),
              QStringLiteral("RTP  CONNECTED"));
    EXPECT_EQ(LineStateWord(QString()), QString());
}

TEST(PanelDecisions, DetailShowsTheCallerOnlyWhileACallIsUnderWay)
{
    for (int state = 0; state <= 12; ++state) {
        const bool caller = state == 1 || state == 2 || state == 3 || state == 4 || state == 6 || state == 7;
        EXPECT_EQ(DetailShowsCaller(static_cast<TCallState>(state)), caller) << state;
    }
}

TEST(PanelDecisions, ChannelPopupMovesAwayFromTheWorkAreaEdges)
{
    const QRect work(0, 0, 1920, 1040);
    EXPECT_EQ(ChannelInfoPlace({100, 100}, work), QPoint(100, 100));
    // Past the limit the popup moves back by 370 across and 327 down: 1900 - 370 = 1530 and 1000 -
    // 327 = 673. The limits are 1920 - 370 = 1550 and 1040 - 327 = 713.
    EXPECT_EQ(ChannelInfoPlace({1900, 1000}, work), QPoint(1530, 673));
    EXPECT_EQ(ChannelInfoPlace({1550, 713}, work), QPoint(1550, 713)) << "exactly at the limit stays";
    EXPECT_EQ(ChannelInfoPlace({1551, 714}, work), QPoint(1181, 387));
    // A second screen to the right: its own edges count, not the first screen's.
    const QRect second(1920, 0, 1280, 1024);
    EXPECT_EQ(ChannelInfoPlace({2000, 100}, second), QPoint(2000, 100));
    EXPECT_EQ(ChannelInfoPlace({3150, 1000}, second), QPoint(2780, 673));
}

TEST(PanelDecisions, OrganizePlacesNinePanelsInColumnsOfFour)
{
    const QSize size(439, 161);
    // Columns fill downwards, four to each, with a gap of 5: the steps are 439 + 5 = 444 and 161 +
    // 5 = 166. Index 5 is column 1, row 1, so (20 + 444, 20 + 166) = (464, 186).
    const QPoint expected[] = {{20, 20},  {20, 186},  {20, 352},  {20, 518}, {464, 20},
                               {464, 186}, {464, 352}, {464, 518}, {908, 20}};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(OrganizePlace(i, size), expected[i]) << i;
}

TEST(PanelDecisions, VumeterCapCountsOnlyWindowsOfExistingPanels)
{
    TVumetersOpenList open;
    open.AddDevice(1);
    open.AddDevice(2);
    // Panel 1 is gone: its entry goes and nothing needs closing for a second window.
    EXPECT_EQ(VumeterToClose(open, 2, [](int id) { return id != 1; }), -1);
    ASSERT_EQ(open.Count(), 1);
    EXPECT_EQ(open.GetItem(0)->DeviceId, 2);
    open.AddDevice(3);
    // With the cap of 2 already reached, the id to close is returned but its entry stays in the
    // list, as the count below shows.
    EXPECT_EQ(VumeterToClose(open, 2, [](int) { return true; }), 2) << "the oldest closes";
    EXPECT_EQ(open.Count(), 2);
}

QByteArray bmpBytes(int w = 4, int h = 3)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return buffer.data();
}

TEST(PanelDecisions, ScreenPictureIsABmpOfLimitedSizeNamedInsideImg)
{
    EXPECT_TRUE(IsAcceptableScreenPicture(bmpBytes()));
    EXPECT_FALSE(IsAcceptableScreenPicture(QByteArray("GIF89a....")));
    EXPECT_FALSE(IsAcceptableScreenPicture(QByteArray("BM")));
    // Starts as a valid picture and is padded one byte past the limit, so the size alone is the
    // reason to refuse it.
    QByteArray huge = bmpBytes();
    huge.resize(kMaxScreenPicture + 1);
    EXPECT_FALSE(IsAcceptableScreenPicture(huge));

    EXPECT_EQ(ScreenPicturePath(QStringLiteral("/p/img"), QStringLiteral("Studio A")), QStringLiteral("/p/img/Studio A.bmp"));
    EXPECT_EQ(ScreenPicturePath(QStringLiteral("/p/img"), QStringLiteral("../../etc/evil")),
              QStringLiteral("/p/img/etcevil.bmp"));
    // Nothing is left of this name once dots and slashes are dropped, so the path is empty rather
    // than a nameless .bmp.
    EXPECT_EQ(ScreenPicturePath(QStringLiteral("/p/img"), QStringLiteral("/..")), QString());
}

TEST(PanelDecisions, WebPageOnlyForAValidIPv4Address)
{
    EXPECT_EQ(DeviceWebPage(QStringLiteral("192.168.1.20")), QUrl(QStringLiteral("http://192.168.1.20/")));
    // The whole text has to be an address: a number above 255, a host name, or anything after a
    // valid address gives an invalid QUrl.
    for (const char* bad : {"", "192.168.1.300", "host.example", "1.2.3.4/admin", "1.2.3.4@evil.example",
                            "::1", "1.2.3.4 & calc", "javascript:alert(1)"})
        EXPECT_FALSE(DeviceWebPage(QString::fromLatin1(bad)).isValid()) << bad;
}

} // namespace
} // namespace corvane::test
