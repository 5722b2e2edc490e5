#pragma once
// The controls of one channel on a General configuration form. The forms of
// the codecs with the full channel strip spell them alike, differing only by
// the channel's number (CComboIntefaceCH1, BIFSetup1, memoCh1Encoder, ...), so
// one table serves every such form.

namespace corvane::config {

// Fills Controls (the window's TChannelControls) with channel N's (1 or 2)
// controls of Form (the generated Ui class).
template <int N, class Controls, class Form>
void TakeChannelControls(Controls& C, Form& f)
{
    static_assert(N == 1 || N == 2, "a form has channels 1 and 2");
    // The one place the names are spelt; token pasting is what ties them to N.
#define CORVANE_CHANNEL_CONTROLS(n)                                                                                \
    Controls{f.CComboIntefaceCH##n, f.BIFSetup##n, f.LStatusCH##n, f.EConnectedToCh##n, f.LCH##n##Cloud,          \
             {f.ShapeCH##n##a, f.ShapeCH##n##b, f.ShapeCH##n##c, f.ShapeCH##n##d, f.ShapeCH##n##e, f.ShapeCH##n##f}, \
             f.LabelONAIRCH##n, f.ImgONAIRCH##n, f.LChannelStatusCH##n, f.memoCh##n##Encoder,                      \
             f.memoCh##n##Decoder, f.memoCh##n##EncoderINFOCONNEX, f.memoCh##n##DecoderINFOCONNEX,                 \
             f.BCodecCH##n##Encoder, f.BCodecCH##n##Decoder, f.CComboCH##n##EncoderInput,                          \
             f.CComboCH##n##EncoderInMode, f.CheckCLoopCH##n, f.LLoop##n, f.ShapeLoopCH##n, f.CheckEnableTx##n,    \
             f.LEnableTX##n, f.ImgAudioDirectionRTP##n, f.BAudioTXCH##n, f.BAudioRXCH##n, f.BInGainCH##n,           \
             f.BOutGainCH##n, f.BCh##n##Adv, f.SPoint2CH##n##Encoder, f.SPoint2CH##n##Decoder}
    if constexpr (N == 1)
        C = CORVANE_CHANNEL_CONTROLS(1);
    else
        C = CORVANE_CHANNEL_CONTROLS(2);
#undef CORVANE_CHANNEL_CONTROLS
}

} // namespace corvane::config
