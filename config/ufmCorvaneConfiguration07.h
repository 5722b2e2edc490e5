#pragma once
// The General configuration window of a Talum3: the Talum window with the
// Dante network ("AoIP" in its lists) as a third encoder input and as a
// destination of each decoder beside the analogue outputs. Pictures show the
// decoder side instead of drawn lines.
#include "config/ufmCorvaneConfiguration04.h"

class TfmCorvaneConfiguration07 : public TfmCorvaneConfiguration04 {
    Q_OBJECT
public:
    TfmCorvaneConfiguration07(QWidget* Owner, TCorvane* Device);

    static const corvane::config::TGeneralVariant& Variant();

    // What the decoder-side pictures show, per channel.
    struct TDecoderPictures {
        bool AnalogDigital = false;  // imgAD: the decoder feeds the analogue and digital outputs
        bool Clear = false;          // imgChClear: the decoder is not in use (its line in RTMP mode)
    };
    static TDecoderPictures DecoderPictures(const QString& OutputText, bool LineRtmp);
    // The pictures, drawn by the program.
    static QPixmap DecoderPicture(bool Clear);

protected:
    void ShowInputSource(int Channel) override;
    void ShowVariantState() override;
    void AfterRedraw() override;
    void UpdateReceiveButtons() override;

private:
    void CComboCH1EncoderOutputChange(int Channel);
    void ShowDecoderPictures();

    bool FCleared[2] = {false, false};  // imgCh1Clear, imgCh2Clear shown
};
