#pragma once
// The signal flow drawn over a General configuration window: which anchors of
// the window's picture are joined by a blue line, computed from what the
// window's lists show. Pure data in, segments out; the window only paints them.
#include <QPoint>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace corvane::config {

// One input pair of a channel's encoder, chosen by the input list's text.
struct TFlowInput {
    QString Text;  // empty: the pair taken for any other text (none selected included)
    int Left = -1;
    int Right = -1;
};

// Outputs fed by a channel's decoder: first decoder point to First, and to
// Second the second point in stereo, the first point otherwise.
struct TFlowOutputPair {
    int First = -1;
    int Second = -1;
    bool OnlyWithDigitalOutput = false;  // drawn only while the device lists its digital audio output
};

struct TFlowChannelLayout {
    std::vector<TFlowInput> Inputs;  // the entry with an empty text is the fallback
    int Encoder1 = -1;
    int Encoder2 = -1;
    int Decoder1 = -1;
    int Decoder2 = -1;
    std::vector<TFlowOutputPair> DecoderOutputs;
};

// The analogue outputs fed through the routing list (one family only).
struct TFlowRouting {
    bool Present = false;
    int Output1 = -1;
    int Output2 = -1;
};

struct TFlowLayout {
    std::vector<QPoint> Anchors;  // index = anchor number
    std::vector<TFlowChannelLayout> Channels;
    bool DrawsDecoder = true;  // false: the decoder side is shown by pictures
    TFlowRouting Routing;
};

// What the window shows, per channel, plus the device state the lines follow.
struct TFlowState {
    std::array<QString, 2> InputText;
    std::array<QString, 2> ModeText;
    std::array<bool, 2> LineRtmp{false, false};  // the channel's AoIP line is in RTMP mode
    QString OutputModeText;                        // the analogue output routing list
    bool DigitalOutput = true;                     // the device lists its digital audio output
};

struct TFlowSegment {
    int From = -1;
    int To = -1;
    bool operator==(const TFlowSegment&) const = default;
};

struct TFlowDrawing {
    std::vector<TFlowSegment> Segments;  // in drawing order
    std::array<bool, 2> SecondEncoderShown{false, false};
    // Unset: the point keeps the visibility it had (its decoder paths were skipped).
    std::array<std::optional<bool>, 2> SecondDecoderShown;
};

TFlowDrawing ComputeSignalFlow(const TFlowLayout& Layout, const TFlowState& State);

// The layouts of the families with a drawn diagram.
const TFlowLayout& BrisalFlowLayout();
const TFlowLayout& OstrandFlowLayout();
const TFlowLayout& TalumFlowLayout();   // also the Vastrel window
const TFlowLayout& Talum3FlowLayout();

} // namespace corvane::config
