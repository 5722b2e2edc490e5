// The signal-flow lines of each family's diagram, from what the window shows.
#include "config/uSignalFlow.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace corvane::config;

namespace corvane::config {
// Lets GoogleTest print a segment as "0->6" when a comparison fails. It has to be in the namespace
// of TFlowSegment, since it is found through the argument's type.
static void PrintTo(const TFlowSegment& s, std::ostream* os) { *os << s.From << "->" << s.To; }
} // namespace corvane::config

namespace {

using Segs = std::vector<TFlowSegment>;

// Arguments left out become empty strings: nothing selected on the second channel and no output
// routing.
TFlowState State(QString in1, QString mode1, QString in2 = QString(), QString mode2 = QString(), QString out = QString())
{
    TFlowState s;
    s.InputText = {in1, in2};
    s.ModeText = {mode1, mode2};
    s.OutputModeText = out;
    return s;
}

struct Case {
    const char* name;
    // A function and not a table, so each case fetches its family's layout when it runs.
    const TFlowLayout& (*layout)();
    TFlowState state;
    // Compared as a whole vector, so the order of the lines counts as well as their ends.
    Segs lines;
};

// Works on a copy and returns it, so it can be wrapped round State() inside a table entry.
TFlowState Rtmp(TFlowState s, bool line1, bool line2)
{
    s.LineRtmp = {line1, line2};
    return s;
}

// Digital output is on unless switched off here. For Ostrand, switching it off removes the lines
// to 14 and 15 and keeps those to 16 and 17.
TFlowState NoDigitalOutput(TFlowState s)
{
    s.DigitalOutput = false;
    return s;
}

} // namespace

TEST(SignalFlow, LinesFollowInputModeLineModeAndOutputMode)
{
    const QString D = QStringLiteral("Digital"), A = QStringLiteral("Analog"), S = QStringLiteral("Stereo"),
                  L = QStringLiteral("Mono L"), R = QStringLiteral("Mono R"), LR = QStringLiteral("Mono L+ R");
    // Each pair is {from, to}, numbering points of that family's anchor table. On Brisal, digital
    // stereo draws {0, 6} and {1, 7}, mono R only {1, 6}, and mono L+R on channel 2 joins {4, 10}
    // and {5, 10}. A decoder in mono feeds both outputs from one point, as in {8, 14} and {8, 15}.
    // Brisal lines come in the order channel 1 input, channel 2 input, channel 1 decoder, channel
    // 2 decoder, output routing.
    const std::vector<Case> cases = {
        {"brisal digital stereo, ch2 nothing selected", BrisalFlowLayout, State(D, S, QString(), QString()),
         {{0, 6}, {1, 7}, {8, 14}, {9, 15}, {12, 18}, {12, 19}}},
        {"brisal ch2 analog stereo takes the shared analogue inputs", BrisalFlowLayout, State(D, L, A, S),
         {{0, 6}, {2, 10}, {3, 11}, {8, 14}, {8, 15}, {12, 18}, {13, 19}}},
        {"brisal mono R and mono L+R, empty input is digital", BrisalFlowLayout, State(QString(), R, D, LR),
         {{1, 6}, {4, 10}, {5, 10}, {8, 14}, {8, 15}, {12, 18}, {12, 19}}},
        {"brisal stereo CH1 routing", BrisalFlowLayout, State(A, S, D, L, QStringLiteral("Stereo CH1")),
         {{2, 6}, {3, 7}, {4, 10}, {8, 14}, {9, 15}, {12, 18}, {12, 19}, {8, 16}, {9, 17}}},
        {"brisal stereo CH2 routing, ch2 mono", BrisalFlowLayout, State(A, S, D, L, QStringLiteral("Stereo CH2")),
         {{2, 6}, {3, 7}, {4, 10}, {8, 14}, {9, 15}, {12, 18}, {12, 19}, {12, 16}, {12, 17}}},
        {"brisal mono CH1/CH2 routing", BrisalFlowLayout, State(D, S, D, S, QStringLiteral("Mono CH1/CH2")),
         {{0, 6}, {1, 7}, {4, 10}, {5, 11}, {8, 14}, {9, 15}, {12, 18}, {13, 19}, {8, 16}, {12, 17}}},
        {"brisal line 1 RTMP: no ch1 decoder nor stereo CH1 output", BrisalFlowLayout,
         Rtmp(State(D, S, D, S, QStringLiteral("Stereo CH1")), true, false),
         {{0, 6}, {1, 7}, {4, 10}, {5, 11}, {12, 18}, {13, 19}}},
        {"brisal mono CH1/CH2 follows line 2 alone", BrisalFlowLayout,
         Rtmp(State(D, S, D, S, QStringLiteral("Mono CH1/CH2")), false, true), {{0, 6}, {1, 7}, {4, 10}, {5, 11}, {8, 14}, {9, 15}}},
        {"brisal unknown routing text draws no output line", BrisalFlowLayout, State(D, L, D, L, QStringLiteral("X")),
         {{0, 6}, {4, 10}, {8, 14}, {8, 15}, {12, 18}, {12, 19}}},
        {"ostrand analog mono", OstrandFlowLayout, State(A, LR), {{2, 6}, {3, 6}, {8, 14}, {8, 15}, {8, 16}, {8, 17}}},
        {"ostrand without digital output", OstrandFlowLayout, NoDigitalOutput(State(D, S)), {{0, 6}, {1, 7}, {8, 16}, {9, 17}}},
        {"ostrand RTMP: encoder only", OstrandFlowLayout, Rtmp(State(D, S), true, false), {{0, 6}, {1, 7}}},
        {"talum stereo both", TalumFlowLayout, State(D, S, A, S),
         {{0, 8}, {1, 9}, {4, 12}, {5, 13}, {10, 16}, {11, 17}, {10, 18}, {11, 19}, {14, 22}, {15, 23}, {14, 20}, {15, 21}}},
        {"talum analog mono L, ch2 digital mono R", TalumFlowLayout, State(A, L, D, R),
         {{2, 8}, {7, 12}, {10, 16}, {10, 17}, {10, 18}, {10, 19}, {14, 22}, {14, 23}, {14, 20}, {14, 21}}},
        {"talum3 three inputs, no decoder lines", Talum3FlowLayout, State(D, S, QStringLiteral("AoIP"), LR),
         {{2, 12}, {3, 13}, {10, 16}, {11, 16}}},
        {"talum3 analog", Talum3FlowLayout, Rtmp(State(A, L, A, S), true, true), {{4, 12}, {6, 16}, {7, 17}}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message; EXPECT lets the remaining cases run on.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComputeSignalFlow(c.layout(), c.state).Segments, c.lines);
    }
}

TEST(SignalFlow, SecondPointsShownOnlyInStereoAndKeptWhileDecoderSkipped)
{
    TFlowDrawing d = ComputeSignalFlow(BrisalFlowLayout(), Rtmp(State(QString(), QStringLiteral("Stereo"), QString(), QString()), true, false));
    EXPECT_TRUE(d.SecondEncoderShown[0]);
    EXPECT_FALSE(d.SecondDecoderShown[0].has_value());  // skipped: keeps what it had
    EXPECT_FALSE(d.SecondEncoderShown[1]);
    // ASSERT, because the next line reads the value and reading an empty optional is undefined.
    ASSERT_TRUE(d.SecondDecoderShown[1].has_value());
    EXPECT_FALSE(*d.SecondDecoderShown[1]);
    // No mode selected: no encoder line at all.
    for (const TFlowSegment& s : d.Segments)
        EXPECT_NE(s.To, 10);

    // No RTMP line is set this time, and there is still no value for the decoder.
    d = ComputeSignalFlow(Talum3FlowLayout(), State(QString(), QStringLiteral("Stereo")));
    EXPECT_FALSE(d.SecondDecoderShown[0].has_value());  // pictures show that side
}

TEST(SignalFlow, AnchorTablesHoldTheirPoints)
{
    // Segments refer to points by position, so an entry added or dropped in the middle would shift
    // all later ones. The size and a few late entries catch that; 20 points fit the highest number
    // used above, 19.
    EXPECT_EQ(BrisalFlowLayout().Anchors.size(), 20u);
    EXPECT_EQ(BrisalFlowLayout().Anchors[9], QPoint(654, 260));
    EXPECT_EQ(BrisalFlowLayout().Anchors[15], QPoint(725, 216));
    // The same number means a different place in each family: point 15 is at (725, 216) for Brisal
    // and (744, 177) here.
    EXPECT_EQ(OstrandFlowLayout().Anchors[15], QPoint(744, 177));
    EXPECT_EQ(OstrandFlowLayout().Anchors[12], QPoint(654, 445));  // second channel entries kept
    EXPECT_EQ(TalumFlowLayout().Anchors.size(), 24u);
    EXPECT_EQ(TalumFlowLayout().Anchors[23], QPoint(718, 534));
    EXPECT_EQ(Talum3FlowLayout().Anchors.size(), 32u);
    EXPECT_EQ(Talum3FlowLayout().Anchors[19], QPoint(661, 418));
    // The last of the 32 entries, so a shift anywhere before it shows up here.
    EXPECT_EQ(Talum3FlowLayout().Anchors[31], QPoint(718, 551));
}
