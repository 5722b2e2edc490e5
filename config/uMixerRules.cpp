/*
 * Turns slider positions and button clicks into changes of the device's model items, and hands
 * each changed item to a TMixerSender. TNolkMixer keeps no state of its own: its views are worked
 * out from the model at each call. TMorvikMixer also remembers the position and label text of each
 * strip, so it needs a Reload after the model changes before those are right. The tables turn
 * positions into decibels for the labels only; the model items hold positions.
 */
#include "config/uMixerRules.h"

#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstUtils.h"

#include <algorithm>

namespace corvane::mixer {

// ------------------------------------------------------------------ sender

TDeviceMixerSender::TDeviceMixerSender(TCorvane* Device)
    : FDevice(Device)
{
}

void TDeviceMixerSender::SendInput(const TAnaAudInItem& Item)
{
    // The QPointer turns null when the device object is destroyed, so a late move still changes
    // the model item but sends nothing.
    if (FDevice)
        FDevice->SendAnaAudInputUpdate(Item);
}

void TDeviceMixerSender::SendOutput(const TAnaAudOutItem& Item)
{
    if (FDevice)
        FDevice->SendAnaAudOutputUpdate(Item);
}

void TDeviceMixerSender::SendOutputLevel(const TAnaAudOutItem& Item)
{
    if (FDevice)
        FDevice->SendAnaAudOutputLevel(Item);
}

// ------------------------------------------------------------------ Nolk

const std::array<int, 32> kNolkInputDb{-80, -65, -60, -55, -50, -45, -40, -36, -32, -28, -25,
                                       -22, -19, -16, -13, -11, -9,  -7,  -5,  -4,  -3,  -2,
                                       -1,  0,   1,   2,   3,   5,   7,   10,  14,  18};
// Indexed by slider position, so a higher Attenuation value is louder: position 0 is -127 dB and
// position 31 is 0 dB. Both Nolk tables need kNolkLevelMax + 1 entries, as that is the bound the
// lookups clamp to.
const std::array<int, 32> kNolkOutputDb{-127, -83, -75, -69, -64, -59, -54, -49, -45, -41, -38,
                                        -35,  -32, -29, -26, -23, -20, -18, -16, -14, -12, -10,
                                        -9,   -8,  -7,  -6,  -5,  -4,  -3,  -2,  -1,  0};

namespace {

int Clamp(int Value, int Max)
{
    return std::clamp(Value, 0, Max);
}

} // namespace

QString Shown(QString LevelText)
{
    // The level texts mark the floor with the symbol font's infinity.
    return LevelText.replace(QChar(0xA5), QChar(0x221E));
}

QString NolkInputLevelText(int Position)
{
    // The last argument is the table's own lowest entry, the floor that Shown writes with the
    // infinity sign: -80 here, -127 for the outputs.
    return Shown(LevelToText(kNolkInputDb[Clamp(Position, kNolkLevelMax)], 26, -80));
}

QString NolkOutputLevelText(int Position)
{
    return Shown(LevelToText(kNolkOutputDb[Clamp(Position, kNolkLevelMax)], -1, -127));
}

// Three ranges: 0 is no offset, 1 to 21 run from 10 to 50 dB in steps of 2, and 22 to 24 run from
// 55 to 65 in steps of 5. Example: position 5 gives 10 + 4 * 2 = 18, and position 23 gives 55 + 1
// * 5 = 60.
int NolkOffsetDb(int Position)
{
    const int p = Clamp(Position, kNolkOffsetMax);
    if (p == 0)
        return 0;
    if (p <= 21)
        return 10 + (p - 1) * 2;
    return 55 + (p - 22) * 5;
}

QString NolkOffsetText(int Position)
{
    const int db = NolkOffsetDb(Position);
    return (db == 0 ? QStringLiteral(" +") : QStringLiteral("+")) + QString::number(db);
}

TNolkMixer::TNolkMixer(TAnaAudInputItems& Inputs, TAnaAudOuputItems& Outputs, TMixerSender& Sender)
    : FInputs(Inputs), FOutputs(Outputs), FSender(Sender)
{
}

// Null for a strip out of range as well as for an item the lookup does not find, so callers test
// the result once for both.
TAnaAudInItem* TNolkMixer::InputItem(int Strip) const
{
    if (Strip < 0 || Strip >= int(kNolkInputs.size()))
        return nullptr;
    return FInputs.ItemByName(QLatin1String(kNolkInputs[Strip].Item));
}

TAnaAudOutItem* TNolkMixer::OutputItem(int Strip) const
{
    if (Strip < 0 || Strip >= int(kNolkOutputs.size()))
        return nullptr;
    return FOutputs.ItemByName(QLatin1String(kNolkOutputs[Strip].Item));
}

// Only microphone 4's flag is written, so a caller that wants microphone 4 active must first clear
// the line input's flag.
void TNolkMixer::ShareInput()
{
    TAnaAudInItem* mic4 = InputItem(kNolkMic4);
    const TAnaAudInItem* line = InputItem(kNolkLineIn);
    if (mic4 && line)
        mic4->Config.Enabled = !line->Config.Enabled;
}

void TNolkMixer::Reload()
{
    ShareInput();
}

// The sliders show a value outside their range at its nearest end; an item
// the user changes leaves with what was shown, never the raw value. The line
// input shows no offset: its reference gain leaves as the device gave it.
static void AsShown(int Strip, TAnaAudInConfig& C)
{
    C.Gain = Clamp(C.Gain, kNolkLevelMax);
    C.SetEq(1, qint16(Clamp(C.GetEq(1), kNolkEqMax)));
    C.SetEq(2, qint16(Clamp(C.GetEq(2), kNolkEqMax)));
    if (Strip != kNolkLineIn)
        C.ReferenceGain = Clamp(C.ReferenceGain, kNolkOffsetMax);
}

static void AsShown(TAnaAudOutConfig& C)
{
    C.Attenuation = Clamp(C.Attenuation, kNolkLevelMax);
}

TNolkMixer::TInputView TNolkMixer::Input(int Strip) const
{
    // A strip without an item keeps the defaults: disabled, no lit bus, bass and treble at their
    // centre, and an empty label.
    TInputView v;
    const TAnaAudInItem* item = InputItem(Strip);
    if (!item)
        return v;
    const TAnaAudInConfig& c = item->Config;
    v.Enabled = c.Enabled;
    // Example: an enabled input on bus 1 lights CRD; a bus above 2, or a disabled input, lights
    // none.
    v.LitBus = c.Enabled && c.Bus <= busCue ? int(c.Bus) : -1;
    v.PhantomLit = c.Enabled && c.Phantom;
    v.Level = Clamp(c.Gain, kNolkLevelMax);
    v.Bass = Clamp(c.GetEq(1), kNolkEqMax);
    v.Treble = Clamp(c.GetEq(2), kNolkEqMax);
    v.LevelText = NolkInputLevelText(v.Level);
    return v;
}

TNolkMixer::TOutputView TNolkMixer::Output(int Strip) const
{
    TOutputView v;
    const TAnaAudOutItem* item = OutputItem(Strip);
    if (!item)
        return v;
    const TAnaAudOutConfig& c = item->Config;
    v.LitBus = c.Bus <= busCue ? int(c.Bus) : -1;
    v.BalanceEnabled = c.Bus != busCue;
    v.Attenuation = Clamp(c.Attenuation, kNolkLevelMax);
    v.TxRx = Clamp(c.TxRxMix, kNolkTxRxMax);
    v.LevelText = NolkOutputLevelText(v.Attenuation);
    return v;
}

// Even a phantom click on microphone 4 or the line input takes over the shared input. For
// microphone 4 the line input is switched off and sent first, then ShareInput enables microphone
// 4, and its own update follows. For the line input only that item is sent. The result is 1 after
// a bus click even if the bus was already chosen.
int TNolkMixer::ClickInput(int Strip, TButton Button)
{
    TAnaAudInItem* item = InputItem(Strip);
    if (!item)
        return 0;
    // A click on microphone 4 or the line input makes that one the active input.
    if (Strip == kNolkMic4) {
        if (TAnaAudInItem* line = InputItem(kNolkLineIn)) {
            line->Config.Enabled = false;
            AsShown(kNolkLineIn, line->Config);
            FSender.SendInput(*line);
        }
    } else if (Strip == kNolkLineIn) {
        item->Config.Enabled = true;
    }
    if (Strip == kNolkMic4 || Strip == kNolkLineIn)
        ShareInput(); // microphone 4 follows the line input, unsent
    int kind = 0;
    if (Button == Phantom) {
        item->Config.Phantom = !item->Config.Phantom;
    } else {
        // Relies on Prg, Crd and Cue standing in the same order as TNolkBus: Cue - Prg is 2, which
        // is busCue.
        item->Config.Bus = quint8(Button - Prg);
        kind = 1;
    }
    AsShown(Strip, item->Config);
    FSender.SendInput(*item);
    return kind;
}

void TNolkMixer::MoveInput(int Strip, TSlider Slider, int Position)
{
    TAnaAudInItem* item = InputItem(Strip);
    if (!item)
        return;
    if (Slider == Bass)
        item->Config.SetEq(1, qint16(Clamp(Position, kNolkEqMax)));
    else if (Slider == Treble)
        item->Config.SetEq(2, qint16(Clamp(Position, kNolkEqMax)));
    else
        item->Config.Gain = Clamp(Position, kNolkLevelMax);
    // The update carries the whole item, so its other values are brought into range too: moving
    // the bass of an input whose gain is 40 sends gain 31.
    AsShown(Strip, item->Config);
    FSender.SendInput(*item);
}

int TNolkMixer::ClickOutputBus(int Strip, int Bus)
{
    TAnaAudOutItem* item = OutputItem(Strip);
    // The range test comes before the cast to quint8, which would turn -1 into 255.
    if (!item || Bus < busPrg || Bus > busCue)
        return 0;
    item->Config.Bus = quint8(Bus);
    AsShown(item->Config);
    FSender.SendOutput(*item);
    return 2;
}

void TNolkMixer::MoveOutput(int Strip, int Position)
{
    TAnaAudOutItem* item = OutputItem(Strip);
    if (!item)
        return;
    // Clamped here, so the AsShown call that ClickOutputBus needs would add nothing.
    item->Config.Attenuation = Clamp(Position, kNolkLevelMax);
    FSender.SendOutput(*item);
}

QString NolkButtonColour(TNolkMixer::TButton Button, bool Lit)
{
    if (!Lit)
        return QStringLiteral("#C0C0C0");
    switch (Button) {
    case TNolkMixer::Crd: return QStringLiteral("#32A026");
    case TNolkMixer::Cue: return QStringLiteral("#32A2BA");
    default: return QStringLiteral("#EA3A28");
    }
}

// ------------------------------------------------------------------ Morvik

namespace {

// Each table is indexed by position and needs one entry more than its strip's kMorvikMax: 19 for
// 18, 6 for 5, 32 for 31. Change the two together.
const std::array<int, 19> kMicDb{0, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48, 51, 54, 57, 60};
const std::array<int, 6> kLineInDb{-6, -3, 0, 3, 14, 20};
const std::array<float, 32> kHpDb{-67, -63, -59, -55, -51, -47, -43, -40, -37, -34, -31, -28, -25, -22, -19, -17,
                                  -15, -13, -11, -9,  -7,  -5,  -4,  -3,  -2,  -1,  0,   1,   1.5, 2,   2.5, 3};
const std::array<float, 32> kLineOutDb{-62, -58, -54, -50, -46, -42, -38, -35, -32, -29, -26, -23, -20, -17, -14, -12,
                                       -10, -8,  -6,  -4,  -2,  0,   1,   2,   3,   4,   5,   6,   6.5, 7,   7.5, 8};

// Position 0 is the floor, set apart from the even steps above it: 1 gives -60, the centre 16
// gives -30 and 31 gives 0.
int PanoramaDb(int Position)
{
    return Position == 0 ? -80 : -60 + (Position - 1) * 2;
}

bool IsInput(int Strip)
{
    return Strip == kMorvikMic || Strip == kMorvikLineIn;
}

// The label of a strip at a shown position; inputs against Reference.
QString MorvikText(int Strip, int Position, int Reference)
{
    // The headphone and line outputs have half decibels in their tables, so they keep the fraction
    // and use LevelToTextF, which takes the level last. The other strips hold whole decibels, so
    // int loses nothing.
    const double db = MorvikDb(Strip, Position);
    if (Strip == kMorvikHp || Strip == kMorvikLineOut)
        return Shown(LevelToTextF(0, -80, db));
    return Shown(LevelToText(int(db), Reference, -80));
}

} // namespace

// In the Out list each switch has a pair of pictures with the lit one first, the reverse of OnAir
// and Phantom, where 0 is off.
TMorvikSwitchLook MorvikSwitchLook(TMorvikSwitch Switch)
{
    switch (Switch) {
    case TMorvikSwitch::OnAir: return {TMorvikImages::OnAir, 1, 0};
    case TMorvikSwitch::Phantom: return {TMorvikImages::Phantom, 1, 0};
    case TMorvikSwitch::Prog: return {TMorvikImages::Out, 4, 5};
    case TMorvikSwitch::Mic: return {TMorvikImages::Out, 2, 3};
    case TMorvikSwitch::LineBt: return {TMorvikImages::Out, 0, 1};
    }
    return {TMorvikImages::Out, 0, 1};
}

double MorvikDb(int Strip, int Position)
{
    if (Strip < 0 || Strip >= int(kMorvikMax.size()))
        return 0;
    // Clamping to the strip's own maximum keeps the lookups inside their tables: position 9 of the
    // line input becomes 5 and gives 20 dB.
    const int p = Clamp(Position, kMorvikMax[Strip]);
    switch (Strip) {
    case kMorvikMic: return kMicDb[p];
    case kMorvikLineIn: return kLineInDb[p];
    case kMorvikHp: return kHpDb[p];
    case kMorvikLineOut: return kLineOutDb[p];
    default: return PanoramaDb(p);
    }
}

TMorvikMixer::TMorvikMixer(TAnaAudInputItems& Inputs, TAnaAudOuputItems& Outputs, TMixerSender& Sender)
    : FInputs(Inputs), FOutputs(Outputs), FSender(Sender)
{
    // These texts describe the starting slider positions, not the device; the first Reload brings
    // in the model's values.
    for (int s = 0; s < int(FText.size()); ++s)
        FText[s] = MorvikText(s, FShown[s], 0);
}

TAnaAudInItem* TMorvikMixer::InputItem(int Strip) const
{
    return IsInput(Strip) ? FInputs.ItemByName(QLatin1String(kMorvikStrips[Strip].Item)) : nullptr;
}

TAnaAudOutItem* TMorvikMixer::OutputItem(int Strip) const
{
    return Strip >= kMorvikHp && Strip <= kMorvikPanorama ? FOutputs.ItemByName(QLatin1String(kMorvikStrips[Strip].Item))
                                                            : nullptr;
}

bool TMorvikMixer::SwitchOn(int Strip, TMorvikSwitch Switch) const
{
    if (const TAnaAudInItem* in = InputItem(Strip)) {
        if (Switch == TMorvikSwitch::OnAir)
            return in->Config.OnAir;
        return Switch == TMorvikSwitch::Phantom && in->Config.Phantom;
    }
    // The panorama has an output item but no switches, so it is ruled out before that item's flags
    // are read.
    if (Strip == kMorvikPanorama)
        return false;
    if (const TAnaAudOutItem* out = OutputItem(Strip)) {
        switch (Switch) {
        case TMorvikSwitch::Prog: return out->Config.Prog;
        case TMorvikSwitch::Mic: return out->Config.Mic;
        case TMorvikSwitch::LineBt: return out->Config.LineBt;
        default: return false;
        }
    }
    return false;
}

void TMorvikMixer::Reload()
{
    for (int s : {kMorvikHp, kMorvikLineOut, kMorvikPanorama, kMorvikMic, kMorvikLineIn}) {
        int value = 0;
        // The panorama keeps its value in Level, the other strips in Gain. A strip without an item
        // is skipped and keeps its last position and text.
        if (const TAnaAudInItem* in = InputItem(s))
            value = in->Config.Gain;
        else if (const TAnaAudOutItem* out = OutputItem(s))
            value = s == kMorvikPanorama ? out->Config.Level : out->Config.Gain;
        else
            continue;
        const int shown = Clamp(value, kMorvikMax[s]);
        // Inputs are labelled against 26 here, but LevelChanged labels against 0. The order
        // matters: when the slider has to move, the text from LevelChanged replaces this one.
        FText[s] = MorvikText(s, shown, IsInput(s) ? 26 : 0);
        if (shown != FShown[s]) {
            FShown[s] = shown;
            if (s == kMorvikPanorama)
                PanoramaChanged(shown, false);
            else
                LevelChanged(s, shown, false);
        }
    }
}

// The strip must offer the switch: on an input anything but OnAir toggles Phantom, and on an
// output anything but Prog or Mic toggles LineBt. An output returns false although its change was
// sent.
bool TMorvikMixer::ClickSwitch(int Strip, TMorvikSwitch Switch)
{
    if (TAnaAudInItem* in = InputItem(Strip)) {
        if (Switch == TMorvikSwitch::OnAir)
            in->Config.OnAir = !in->Config.OnAir;
        else
            in->Config.Phantom = !in->Config.Phantom;
        FSender.SendInput(*in);
        return true;
    }
    TAnaAudOutItem* out = Strip == kMorvikPanorama ? nullptr : OutputItem(Strip);
    if (!out)
        return false;
    if (Switch == TMorvikSwitch::Prog)
        out->Config.Prog = !out->Config.Prog;
    else if (Switch == TMorvikSwitch::Mic)
        out->Config.Mic = !out->Config.Mic;
    else
        out->Config.LineBt = !out->Config.LineBt;
    FSender.SendOutput(*out);
    return false;
}

// Position must already be in the strip's range, since it goes into the model as it is. Unlike the
// panorama, a level equal to the model's is still sent.
void TMorvikMixer::LevelChanged(int Strip, int Position, bool Send)
{
    FText[Strip] = MorvikText(Strip, Position, 0);
    if (TAnaAudInItem* in = InputItem(Strip)) {
        in->Config.Gain = Position;
        if (Send)
            FSender.SendInput(*in);
    } else if (TAnaAudOutItem* out = OutputItem(Strip)) {
        out->Config.Gain = Position;
        if (Send)
            FSender.SendOutput(*out);
    }
}

void TMorvikMixer::PanoramaChanged(int Position, bool Send)
{
    TAnaAudOutItem* fb = OutputItem(kMorvikPanorama);
    // Compares with the model, not with the slider: during Reload the two usually agree already,
    // so the call ends here.
    if (!fb || fb->Config.Level == Position)
        return;
    fb->Config.Level = Position;
    FText[kMorvikPanorama] = MorvikText(kMorvikPanorama, Position, 0);
    if (Send)
        FSender.SendOutputLevel(*fb);
}

void TMorvikMixer::MoveLevel(int Strip, int Position)
{
    if (Strip < kMorvikMic || Strip > kMorvikLineOut)
        return;
    const int p = Clamp(Position, kMorvikMax[Strip]);
    // Recorded before the change is made, so that the next Reload finds the slider in place and
    // does not treat the user's move as a new one.
    FShown[Strip] = p;
    LevelChanged(Strip, p, true);
}

void TMorvikMixer::MovePanorama(int Position)
{
    const int p = Clamp(Position, kMorvikMax[kMorvikPanorama]);
    FShown[kMorvikPanorama] = p;
    PanoramaChanged(p, true);
}

void TMorvikMixer::CentrePanorama()
{
    // Tests the shown position; MovePanorama then tests the model. From 20 the slider goes to 16,
    // and an update leaves only if the model's Level is not yet 16.
    if (FShown[kMorvikPanorama] != kMorvikPanoramaCentre)
        MovePanorama(kMorvikPanoramaCentre);
}

} // namespace corvane::mixer
