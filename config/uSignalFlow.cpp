/*
 * Turns what a configuration window shows into pairs of anchor numbers to be joined by lines.
 * ComputeSignalFlow appends the encoder segments of the channels first, then the decoder segments,
 * then those of the routed outputs. The layouts are static tables, built on the first call and
 * handed out by reference. Their path numbers are indexes into Anchors, so inserting a point
 * shifts the meaning of later numbers. Ostrand starts from a copy of Brisal's anchors and replaces
 * those its own paths use.
 */
#include "config/uSignalFlow.h"

namespace corvane::config {

namespace {

// Compared with the mode list's text as it stands, so the two must agree to the letter. It decides
// on the second point of both the encoder and the decoder.
const QString kStereo = QStringLiteral("Stereo");

void AddEncoderLines(const TFlowChannelLayout& c, const QString& input, const QString& mode,
                     std::vector<TFlowSegment>& out)
{
    int left = -1;
    int right = -1;
    // The fallback pair is taken first, and a matching text then replaces it, so the order of the
    // entries in a table does not matter. The layouts below all carry a fallback, which keeps -1
    // out of the segments.
    for (const TFlowInput& i : c.Inputs) {
        if (i.Text.isEmpty() && left < 0) {
            left = i.Left;
            right = i.Right;
        }
    }
    for (const TFlowInput& i : c.Inputs) {
        if (!i.Text.isEmpty() && i.Text == input) {
            left = i.Left;
            right = i.Right;
        }
    }
    // On Brisal's first channel, input "Analog" in stereo gives 2-6 and 3-7, while "Mono L+ R"
    // joins both sides to one encoder point: 2-6 and 3-6. A mode text not named here draws no
    // encoder line.
    if (mode == kStereo) {
        out.push_back({left, c.Encoder1});
        out.push_back({right, c.Encoder2});
    } else if (mode == QLatin1String("Mono L")) {
        out.push_back({left, c.Encoder1});
    } else if (mode == QLatin1String("Mono R")) {
        out.push_back({right, c.Encoder1});
    } else if (mode == QLatin1String("Mono L+ R")) {
        out.push_back({left, c.Encoder1});
        out.push_back({right, c.Encoder1});
    }
}

// Decoder to one output pair: both points in stereo, the first twice otherwise.
void AddPair(int d1, int d2, bool stereo, int o1, int o2, std::vector<TFlowSegment>& out)
{
    out.push_back({d1, o1});
    out.push_back({stereo ? d2 : d1, o2});
}

// Points in one vertical row; they take consecutive anchor numbers in the order given.
std::vector<QPoint> Column(int x, std::initializer_list<int> ys)
{
    std::vector<QPoint> out;
    for (int y : ys)
        out.emplace_back(x, y);
    return out;
}

void Append(std::vector<QPoint>& to, const std::vector<QPoint>& more) { to.insert(to.end(), more.begin(), more.end()); }

} // namespace

TFlowDrawing ComputeSignalFlow(const TFlowLayout& Layout, const TFlowState& State)
{
    TFlowDrawing d;
    // The state and the drawing hold two entries per array, so further channels are not read. In a
    // one-channel layout entry 1 keeps its defaults.
    const int channels = static_cast<int>(std::min<size_t>(Layout.Channels.size(), 2));
    for (int ch = 0; ch < channels; ++ch) {
        d.SecondEncoderShown[ch] = State.ModeText[ch] == kStereo;
        AddEncoderLines(Layout.Channels[ch], State.InputText[ch], State.ModeText[ch], d.Segments);
    }
    if (Layout.DrawsDecoder) {
        for (int ch = 0; ch < channels; ++ch) {
            // Has to come before SecondDecoderShown is set: skipping leaves it unset, which tells
            // the window to keep the point as it is.
            if (State.LineRtmp[ch])
                continue;
            const TFlowChannelLayout& c = Layout.Channels[ch];
            const bool stereo = State.ModeText[ch] == kStereo;
            d.SecondDecoderShown[ch] = stereo;
            for (const TFlowOutputPair& p : c.DecoderOutputs) {
                if (p.OnlyWithDigitalOutput && !State.DigitalOutput)
                    continue;
                AddPair(c.Decoder1, c.Decoder2, stereo, p.First, p.Second, d.Segments);
            }
        }
    }
    // The branches read both channels, hence the exact count. Of the layouts below only Brisal's
    // has routing.
    if (Layout.Routing.Present && channels == 2) {
        const TFlowChannelLayout& c1 = Layout.Channels[0];
        const TFlowChannelLayout& c2 = Layout.Channels[1];
        const int o1 = Layout.Routing.Output1;
        const int o2 = Layout.Routing.Output2;
        const QString& mode = State.OutputModeText;
        // With Brisal's numbers, channel 1 in stereo gives 8-16 and 9-17; in a mono mode the first
        // decoder point feeds both outputs, 8-16 and 8-17.
        if (mode == QLatin1String("Stereo CH1") && !State.LineRtmp[0])
            AddPair(c1.Decoder1, c1.Decoder2, State.ModeText[0] == kStereo, o1, o2, d.Segments);
        else if (mode == QLatin1String("Stereo CH2") && !State.LineRtmp[1])
            AddPair(c2.Decoder1, c2.Decoder2, State.ModeText[1] == kStereo, o1, o2, d.Segments);
        else if (mode == QLatin1String("Mono CH1/CH2") && !State.LineRtmp[1]) {
            // Both lines follow line 2 alone.
            d.Segments.push_back({c1.Decoder1, o1});
            // Each channel gives its first decoder point, whatever its mode: 8-16 and 12-17 on
            // Brisal.
            d.Segments.push_back({c2.Decoder1, o2});
        }
    }
    return d;
}

const TFlowLayout& BrisalFlowLayout()
{
    static const TFlowLayout layout = [] {
        TFlowLayout l;
        // Numbers run on through the three blocks: 0 to 5 in the left column, 6 to 13 for the
        // encoder and decoder points, 14 to 19 in the right column.
        l.Anchors = Column(197, {197, 215, 288, 377, 457, 475});
        Append(l.Anchors, {{256, 230}, {256, 261}, {654, 230}, {654, 260}, {256, 445}, {256, 475}, {654, 445}, {654, 475}});
        Append(l.Anchors, Column(725, {197, 216, 292, 380, 463, 483}));
        // Both channels name anchors 2 and 3 for "Analog", so their lines can start from the same
        // points.
        l.Channels = {
            {{{QString(), 0, 1}, {QStringLiteral("Analog"), 2, 3}}, 6, 7, 8, 9, {{14, 15, false}}},
            {{{QString(), 4, 5}, {QStringLiteral("Analog"), 2, 3}}, 10, 11, 12, 13, {{18, 19, false}}},
        };
        l.Routing = {true, 16, 17};
        return l;
    }();
    return layout;
}

const TFlowLayout& OstrandFlowLayout()
{
    static const TFlowLayout layout = [] {
        TFlowLayout l;
        // The second channel's entries are the Brisal values; no path uses them.
        l.Anchors = BrisalFlowLayout().Anchors;
        const std::pair<int, QPoint> own[] = {{0, {197, 150}}, {1, {197, 165}},  {2, {197, 234}},  {3, {197, 316}},
                                              {6, {256, 253}}, {7, {256, 284}},  {8, {667, 253}},  {9, {667, 284}},
                                              {14, {745, 157}}, {15, {744, 177}}, {16, {745, 247}}, {17, {745, 333}}};
        // Overwrites the copy only, Brisal's table stays as it was. The twelve numbers replaced
        // are exactly those the single channel below refers to.
        for (const auto& [i, p] : own)
            l.Anchors[i] = p;
        // Without the digital output the pair 14 and 15 is skipped, and stereo leaves 8-16 and
        // 9-17.
        l.Channels = {{{{QString(), 0, 1}, {QStringLiteral("Analog"), 2, 3}}, 6, 7, 8, 9, {{14, 15, true}, {16, 17, false}}}};
        return l;
    }();
    return layout;
}

const TFlowLayout& TalumFlowLayout()
{
    static const TFlowLayout layout = [] {
        TFlowLayout l;
        // Left column 0 to 7, encoder and decoder points 8 to 15, right column 16 to 23.
        l.Anchors = Column(193, {140, 160, 229, 288, 395, 453, 515, 530});
        Append(l.Anchors, {{244, 229}, {244, 260}, {661, 231}, {661, 260}, {244, 390}, {244, 418}, {661, 388}, {661, 418}});
        Append(l.Anchors, Column(718, {144, 162, 227, 287, 392, 453, 515, 534}));
        // The second channel mirrors the first from the bottom up: its fallback pair is 6 and 7,
        // with "Analog" above it at 4 and 5.
        l.Channels = {
            {{{QString(), 0, 1}, {QStringLiteral("Analog"), 2, 3}}, 8, 9, 10, 11, {{16, 17, false}, {18, 19, false}}},
            {{{QString(), 6, 7}, {QStringLiteral("Analog"), 4, 5}}, 12, 13, 14, 15, {{22, 23, false}, {20, 21, false}}},
        };
        return l;
    }();
    return layout;
}

const TFlowLayout& Talum3FlowLayout()
{
    static const TFlowLayout layout = [] {
        TFlowLayout l;
        // Left column 0 to 11, encoder and decoder points 12 to 19, right column 20 to 31. With
        // the decoder side not drawn and no routing, no segment reaches the right column and
        // SecondDecoderShown stays unset for both channels.
        l.Anchors = Column(193, {104, 122, 165, 183, 229, 288, 380, 438, 501, 516, 562, 578});
        Append(l.Anchors, {{244, 229}, {244, 260}, {661, 231}, {661, 260}, {244, 390}, {244, 418}, {661, 388}, {661, 418}});
        Append(l.Anchors, Column(718, {102, 120, 157, 174, 222, 286, 373, 436, 475, 495, 533, 551}));
        l.Channels = {
            {{{QString(), 0, 1}, {QStringLiteral("Digital"), 2, 3}, {QStringLiteral("Analog"), 4, 5}}, 12, 13, 14, 15, {}},
            {{{QString(), 10, 11}, {QStringLiteral("Digital"), 8, 9}, {QStringLiteral("Analog"), 6, 7}}, 16, 17, 18, 19, {}},
        };
        l.DrawsDecoder = false;  // pictures show the decoder side
        return l;
    }();
    return layout;
}

} // namespace corvane::config
