#pragma once
// The analogue mixers of the Nolk and the Morvik without a screen: their
// strips as data, the decibel tables of the value labels, and one controller
// per mixer that turns a user's move into the model item and its update. A
// reload reads the model and sends nothing; only the user's moves send.
#include <QPointer>
#include <QString>

#include <array>

class TCorvane;
class TAnaAudInItem;
class TAnaAudOutItem;
class TAnaAudInputItems;
class TAnaAudOuputItems;

namespace corvane::mixer {

// Where a mixer's changes go: the device object, or a recorder in tests.
class TMixerSender {
public:
    virtual ~TMixerSender() = default;
    virtual void SendInput(const TAnaAudInItem& Item) = 0;        // change 112
    virtual void SendOutput(const TAnaAudOutItem& Item) = 0;      // change 113
    virtual void SendOutputLevel(const TAnaAudOutItem& Item) = 0; // change 113, the level alone
};

// The device object's senders; nothing once the device is gone.
class TDeviceMixerSender : public TMixerSender {
public:
    explicit TDeviceMixerSender(TCorvane* Device);
    void SendInput(const TAnaAudInItem& Item) override;
    void SendOutput(const TAnaAudOutItem& Item) override;
    void SendOutputLevel(const TAnaAudOutItem& Item) override;

private:
    QPointer<TCorvane> FDevice;
};

// A strip of a mixer: the model item it shows and its name label.
struct TStripData {
    const char* Item;
    const char* Caption;
    const char* Key; // the suffix of its controls' names ("Mic1", "LineIn", "Hp1")
};

// A level text as a label shows it: "- ∞" at the floor.
QString Shown(QString LevelText);

// ------------------------------------------------------------------ Nolk

// The Nolk's buses: the bus buttons of a strip, in this order.
enum TNolkBus : int { busPrg = 0, busCrd = 1, busCue = 2 };

inline constexpr std::array<TStripData, 5> kNolkInputs{{
    {"dev_ana_aud_input_mic1", "MIC1", "Mic1"},
    {"dev_ana_aud_input_mic2", "MIC2", "Mic2"},
    {"dev_ana_aud_input_mic3", "MIC3", "Mic3"},
    {"dev_ana_aud_input_mic4", "MIC4", "Mic4"},
    {"dev_ana_aud_input_line", "LINE IN", "LineIn"},
}};
inline constexpr std::array<TStripData, 3> kNolkOutputs{{
    {"dev_ana_aud_output_hp1", "HP1", "Hp1"},
    {"dev_ana_aud_output_hp2", "HP2", "Hp2"},
    {"dev_ana_aud_output_line", "LINE OUT", "LineOut"},
}};
// Microphone 4 and the line input share one physical input.
inline constexpr int kNolkMic4 = 3;
inline constexpr int kNolkLineIn = 4;

inline constexpr int kNolkLevelMax = 31;  // input gain and output attenuation
inline constexpr int kNolkEqMax = 24;     // bass and treble, centre 12
inline constexpr int kNolkOffsetMax = 24; // the offset (reference) gain
inline constexpr int kNolkTxRxMax = 255;  // the headphones' balance, centre 128

// Decibels by position.
extern const std::array<int, 32> kNolkInputDb;
extern const std::array<int, 32> kNolkOutputDb;

// The value label of an input level (no "+": the table tops out below the
// reference) and of an output attenuation ("+0" at the top).
QString NolkInputLevelText(int Position);
QString NolkOutputLevelText(int Position);
// The offset gain label: " +0", "+10" ... "+50", "+55", "+60", "+65".
int NolkOffsetDb(int Position);
QString NolkOffsetText(int Position);

class TNolkMixer {
public:
    enum TButton { Prg, Crd, Cue, Phantom };
    enum TSlider { Level, Bass, Treble };

    struct TInputView {
        bool Enabled = false;   // every control but the bus buttons follows it
        int LitBus = -1;        // none while disabled
        bool PhantomLit = false;
        int Level = 0, Bass = 12, Treble = 12; // slider positions, in range
        QString LevelText;
    };
    struct TOutputView {
        int LitBus = -1;
        bool BalanceEnabled = true; // not on CUE
        int Attenuation = 0, TxRx = 128;
        QString LevelText;
    };

    TNolkMixer(TAnaAudInputItems& Inputs, TAnaAudOuputItems& Outputs, TMixerSender& Sender);

    // Reads the model again: microphone 4 is enabled exactly when the line
    // input is not (the line input's flag decides). Sends nothing.
    void Reload();

    TInputView Input(int Strip) const;
    TOutputView Output(int Strip) const;

    // The user's moves. A click on a bus returns the mix kind it changed
    // (1 an input's bus, 2 an output's), else 0.
    int ClickInput(int Strip, TButton Button);
    void MoveInput(int Strip, TSlider Slider, int Position);
    int ClickOutputBus(int Strip, int Bus);
    void MoveOutput(int Strip, int Position);

    TAnaAudInItem* InputItem(int Strip) const;
    TAnaAudOutItem* OutputItem(int Strip) const;

private:
    void ShareInput();

    TAnaAudInputItems& FInputs;
    TAnaAudOuputItems& FOutputs;
    TMixerSender& FSender;
};

// A button's colour ("#RRGGBB"): lit PRG and PH red, CRD green, CUE blue;
// silver when unlit.
QString NolkButtonColour(TNolkMixer::TButton Button, bool Lit);

// ------------------------------------------------------------------ Morvik

// Strips 0 and 1 are inputs, 2 and 3 outputs, 4 the panorama of the headphones.
inline constexpr std::array<TStripData, 5> kMorvikStrips{{
    {"dev_ana_aud_input_mic", "MIC", "Mic"},
    {"dev_ana_aud_input_line", "LINE IN", "LineIn"},
    {"dev_ana_aud_output_hp", "HP", "Hp"},
    {"dev_ana_aud_output_line", "LINE OUT", "LineOut"},
    {"dev_ana_aud_feedback", "TX/RX PANORAMA", "fb"},
}};
inline constexpr int kMorvikMic = 0;
inline constexpr int kMorvikLineIn = 1;
inline constexpr int kMorvikHp = 2;
inline constexpr int kMorvikLineOut = 3;
inline constexpr int kMorvikPanorama = 4;
inline constexpr int kMorvikPanoramaCentre = 16;

// The slider's top position of each strip.
inline constexpr std::array<int, 5> kMorvikMax{18, 5, 31, 31, 31};

// The switches of the strips; each strip offers some of them.
enum class TMorvikSwitch { OnAir, Phantom, Prog, Mic, LineBt };

// A switch's picture: its image list and the picture shown on and off.
enum class TMorvikImages { OnAir, Phantom, Out };
struct TMorvikSwitchLook {
    TMorvikImages List;
    int On;
    int Off;
};
TMorvikSwitchLook MorvikSwitchLook(TMorvikSwitch Switch);

// Decibels of a strip at a position (clamped into the strip's range).
double MorvikDb(int Strip, int Position);

class TMorvikMixer {
public:
    TMorvikMixer(TAnaAudInputItems& Inputs, TAnaAudOuputItems& Outputs, TMixerSender& Sender);

    // Reads the model again: outputs and panorama first, then the inputs.
    // A label is written from the model and rewritten as after a move when
    // its slider has to move. Sends nothing.
    void Reload();

    int Position(int Strip) const { return FShown[Strip]; }
    QString LevelText(int Strip) const { return FText[Strip]; }
    bool SwitchOn(int Strip, TMorvikSwitch Switch) const;

    // The user's moves. A switch of an input returns true: the mix changed.
    bool ClickSwitch(int Strip, TMorvikSwitch Switch);
    void MoveLevel(int Strip, int Position);
    // A position equal to the model's sends nothing.
    void MovePanorama(int Position);
    // Back to the centre, sent only when the slider moves.
    void CentrePanorama();

    TAnaAudInItem* InputItem(int Strip) const;
    TAnaAudOutItem* OutputItem(int Strip) const;

private:
    // What a slider's change does: Send false while reloading.
    void LevelChanged(int Strip, int Position, bool Send);
    void PanoramaChanged(int Position, bool Send);

    TAnaAudInputItems& FInputs;
    TAnaAudOuputItems& FOutputs;
    TMixerSender& FSender;
    std::array<int, 5> FShown{0, 0, 0, 0, kMorvikPanoramaCentre};
    std::array<QString, 5> FText;
};

} // namespace corvane::mixer
