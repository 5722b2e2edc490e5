/*
 * Builds the input and output strips of the mixer and connects them to a TNolkMixer working on the
 * device's editable lists. A click or slider move is passed to the mixer, and the strip is then
 * updated from the view the mixer returns, so lit buttons and level texts follow its rules and not
 * the raw click. RefreshFromDevice reloads the mixer and redraws all strips, then the gain dialog
 * if one is open. The lambdas carry the strip number, which must match the order of the key tables
 * and of FIn and FOut.
 */
#include "config/ufmMixerNolk.h"

#include "ui_uMixerStrip.h"
#include "ui_ufmMixerNolk.h"

#include "device/ui/uOpenOnce.h"
#include "device/uTCorvane.h"
#include "config/uMixerStrip.h"
#include "config/ufmMixerInGain.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

using namespace corvane::mixer;

namespace {

const QString kInfinity = QStringLiteral("- ") + QChar(0x221E);

// Describes an input strip by deriving most widget names from the strip's key; a key of X would
// give paX, spPRGX and slrBassX. The level sliders follow no such pattern and come from a table,
// which must stay in the order of kNolkInputs.
TStripLook InputLook(int Strip)
{
    static const char* const levels[] = {"SliderMIC1", "MMSlider3", "MMSlider6", "MMSlider9", "MMSlider12"};
    const QString key = QLatin1String(kNolkInputs[Strip].Key);
    const bool line = Strip == kNolkLineIn;
    TStripLook l;
    l.Frame = QStringLiteral("pa") + key;
    l.Caption = QLatin1String(kNolkInputs[Strip].Caption);
    l.Switches = {QStringLiteral("spPRG") + key, QStringLiteral("spCRD") + key, QStringLiteral("spCUE") + key};
    l.SwitchTexts = {QStringLiteral("PRG"), QStringLiteral("CRD"), QStringLiteral("CUE")};
    // The line input has no phantom and no filter.
    l.Phantom = line ? QString() : QStringLiteral("bPH") + key;
    l.Lpf = line ? QString() : QStringLiteral("bLPF") + key;
    l.Gain = QStringLiteral("BInGain") + key;
    l.Level = QLatin1String(levels[Strip]);
    l.LevelMax = kNolkLevelMax;
    l.Scale = {QStringLiteral("+18"), QStringLiteral("+12"), QStringLiteral("0"), QStringLiteral("-12"), kInfinity};
    l.Bass = QStringLiteral("slrBass") + key;
    l.Treble = QStringLiteral("slrTreble") + key;
    // The first strip's value label has no key in its name, unlike the other four.
    l.Value = Strip == 0 ? QStringLiteral("LrealL") : QStringLiteral("LrealL") + key;
    return l;
}

// Describes an output strip. The balance widgets take their names from a table of their own
// instead of from the key, so that table has to keep the order of kNolkOutputs. Strip must be 0 to
// 2, the extent of the table.
TStripLook OutputLook(int Strip)
{
    static const char* const balances[] = {"Hp1", "Hp2", "Out"};
    const QString key = QLatin1String(kNolkOutputs[Strip].Key);
    const QString balance = QLatin1String(balances[Strip]);
    TStripLook l;
    l.Frame = QStringLiteral("pa") + key;
    l.Caption = QLatin1String(kNolkOutputs[Strip].Caption);
    l.Switches = {QStringLiteral("spPRG") + key, QStringLiteral("spCRD") + key, QStringLiteral("spCUE") + key};
    l.SwitchTexts = {QStringLiteral("PRG"), QStringLiteral("CRD"), QStringLiteral("CUE")};
    l.Level = QStringLiteral("slr") + key + QStringLiteral("Gain");
    l.LevelMax = kNolkLevelMax;
    l.Scale = {QStringLiteral("+0"), kInfinity};
    l.Value = QStringLiteral("lb") + key + QStringLiteral("Gain");
    l.Balance = QStringLiteral("pln") + balance + QStringLiteral("TxRx");
    l.BalanceSlider = QStringLiteral("slr") + balance + QStringLiteral("TxRx");
    return l;
}

// The colour and the hover colour go together.
void Colour(QToolButton* Button, TNolkMixer::TButton Kind, bool Lit)
{
    // A single arg call replaces both %1 marks, so the button keeps its state colour while the
    // mouse is over it.
    Button->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; color: black; border: 1px solid #404040;"
                                         " border-radius: 3px; padding: 2px 6px; }"
                                         " QToolButton:hover { background-color: %1; }")
                              .arg(NolkButtonColour(Kind, Lit)));
}

} // namespace

TfmMixerNolk::TfmMixerNolk(QWidget* Owner, TCorvane* Device)
    : corvane::TDeviceDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmMixerNolk>())
    , FSender(Device)
{
    ui->setupUi(this);
    // The mixer exists only with a device; the strips are built in either case, and the handlers
    // return early when it is missing.
    if (Device)
        FMixer = std::make_unique<TNolkMixer>(Device->EditInfo().DeviceLists.AnaAudInputs,
                                              Device->EditInfo().DeviceLists.AnaAudOutputs, FSender);
    for (int s = 0; s < int(FIn.size()); ++s) {
        auto* strip = new TMixerStrip(ui->paInputs, InputLook(s));
        FIn[s] = strip;
        ui->layInputs->addWidget(strip);
        Ui::TMixerStrip& u = *strip->ui;
        const QToolButton* buses[] = {u.B1, u.B2, u.B3};
        // The bus number is added to Prg to get the button kind, so b = 0 is Prg itself and the
        // other two bus kinds must follow it directly in the enumeration. ShowInput and ShowOutput
        // count the same way.
        for (int b = 0; b < 3; ++b)
            connect(buses[b], &QToolButton::clicked, this,
                    [this, s, b] { spInClick(s, TNolkMixer::TButton(TNolkMixer::Prg + b)); });
        connect(u.BPh, &QToolButton::clicked, this, [this, s] { spInClick(s, TNolkMixer::Phantom); });
        connect(u.BGain, &QToolButton::clicked, this, [this, s] { BInGainclick(s); });
        // The three sliders share one handler and differ in the kind they pass.
        connect(u.slrLevel, &QSlider::valueChanged, this, [this, s](int p) { slrInChange(s, TNolkMixer::Level, p); });
        connect(u.slrBass, &QSlider::valueChanged, this, [this, s](int p) { slrInChange(s, TNolkMixer::Bass, p); });
        connect(u.slrTreble, &QSlider::valueChanged, this, [this, s](int p) { slrInChange(s, TNolkMixer::Treble, p); });
    }
    FIn[kNolkLineIn]->ui->BGain->hide();
    for (int s = 0; s < int(FOut.size()); ++s) {
        auto* strip = new TMixerStrip(ui->paOuputs, OutputLook(s));
        FOut[s] = strip;
        ui->layOutputs->addWidget(strip);
        Ui::TMixerStrip& u = *strip->ui;
        const QToolButton* buses[] = {u.B1, u.B2, u.B3};
        // Outputs pass the plain bus number 0 to 2, where inputs pass a button kind.
        for (int b = 0; b < 3; ++b)
            connect(buses[b], &QToolButton::clicked, this, [this, s, b] { spOutClick(s, b); });
        connect(u.slrLevel, &QSlider::valueChanged, this, [this, s](int p) { slrOutChange(s, p); });
    }
    // Connected before the first refresh below, which fills the strips without waiting for a
    // change.
    ReloadOn(&TCorvane::analogAudioChanged);
    RefreshFromDevice();
}

TfmMixerNolk::~TfmMixerNolk() = default;

void TfmMixerNolk::RefreshFromDevice()
{
    if (!Device() || !FMixer)
        return;
    // Has to come before the views are read, or the strips would show the state from before the
    // change.
    FMixer->Reload();
    for (int s = 0; s < int(FOut.size()); ++s)
        ShowOutput(s);
    for (int s = 0; s < int(FIn.size()); ++s)
        ShowInput(s);
    // An open gain dialog shows an item from the same lists, so it is reloaded too. The pointer is
    // filled through BInGainclick, which creates this class, so the cast succeeds.
    if (FInGain)
        qobject_cast<TfmMixerInGain*>(FInGain.data())->load();
}

void TfmMixerNolk::ShowInput(int Strip)
{
    const TNolkMixer::TInputView v = FMixer->Input(Strip);
    Ui::TMixerStrip& u = *FIn[Strip]->ui;
    QToolButton* buses[] = {u.B1, u.B2, u.B3};
    // At most one bus is lit: with LitBus at 1 the second button gets the lit colour and the
    // others the unlit one, and a value outside 0 to 2 lights none.
    for (int b = 0; b < 3; ++b)
        Colour(buses[b], TNolkMixer::TButton(TNolkMixer::Prg + b), v.LitBus == b);
    Colour(u.BPh, TNolkMixer::Phantom, v.PhantomLit);
    // A disabled strip keeps its bus buttons usable.
    for (QWidget* w : std::initializer_list<QWidget*>{u.lbName, u.lbScale0, u.lbScale1, u.lbScale2, u.lbScale3,
                                                      u.lbScale4, u.slrLevel, u.plnEq, u.lbValue, u.BLpf, u.BPh, u.BGain})
        w->setEnabled(v.Enabled);
    TMixerStrip::Show(u.slrLevel, v.Level);
    TMixerStrip::Show(u.slrBass, v.Bass);
    TMixerStrip::Show(u.slrTreble, v.Treble);
    u.lbValue->setText(v.LevelText);
}

void TfmMixerNolk::ShowOutput(int Strip)
{
    const TNolkMixer::TOutputView v = FMixer->Output(Strip);
    Ui::TMixerStrip& u = *FOut[Strip]->ui;
    QToolButton* buses[] = {u.B1, u.B2, u.B3};
    for (int b = 0; b < 3; ++b)
        Colour(buses[b], TNolkMixer::TButton(TNolkMixer::Prg + b), v.LitBus == b);
    // Only the balance controls are switched off here; the level slider and the bus buttons stay
    // usable.
    for (QWidget* w : std::initializer_list<QWidget*>{u.slrTxRx, u.lbTx, u.lbRx})
        w->setEnabled(v.BalanceEnabled);
    TMixerStrip::Show(u.slrLevel, v.Attenuation);
    TMixerStrip::Show(u.slrTxRx, v.TxRx);
    u.lbValue->setText(v.LevelText);
}

void TfmMixerNolk::spInClick(int Strip, TNolkMixer::TButton Button)
{
    if (!Device() || !FMixer)
        return;
    // The result serves two purposes: zero means there is nothing to announce, and any other value
    // is the kind passed on by mixChanged.
    const int kind = FMixer->ClickInput(Strip, Button);
    ShowInput(Strip);
    // Microphone 4 and the line input are redrawn as a pair: a click on one also refreshes the
    // other, while a click on microphones 1 to 3 redraws just that strip.
    if (Strip == kNolkMic4 || Strip == kNolkLineIn)
        ShowInput(Strip == kNolkMic4 ? kNolkLineIn : kNolkMic4);
    if (kind)
        emit mixChanged(kind);
}

void TfmMixerNolk::slrInChange(int Strip, TNolkMixer::TSlider Slider, int Position)
{
    if (!Device() || !FMixer)
        return;
    FMixer->MoveInput(Strip, Slider, Position);
    // The text is read back from the mixer after the move, so it shows the level as the mixer
    // holds it. Bass and treble moves pass here as well.
    FIn[Strip]->ui->lbValue->setText(FMixer->Input(Strip).LevelText);
}

void TfmMixerNolk::spOutClick(int Strip, int Bus)
{
    if (!Device() || !FMixer)
        return;
    // ClickOutputBus must run before ShowOutput, which colours the buttons from the mixer's new
    // state.
    const int kind = FMixer->ClickOutputBus(Strip, Bus);
    ShowOutput(Strip);
    if (kind)
        emit mixChanged(kind);
}

void TfmMixerNolk::slrOutChange(int Strip, int Position)
{
    if (!Device() || !FMixer)
        return;
    FMixer->MoveOutput(Strip, Position);
    // Only the label needs renewing, because the slider is already at the user's position.
    FOut[Strip]->ui->lbValue->setText(FMixer->Output(Strip).LevelText);
}

void TfmMixerNolk::BInGainclick(int Strip)
{
    // No mixer is needed here, since the dialog finds its item through the device.
    if (!Device())
        return;
    // Microphones 1 to 4; any other strip is the line input.
    const TStripData& input = kNolkInputs[Strip >= 0 && Strip <= kNolkMic4 ? Strip : kNolkLineIn];
    // The gain buttons of all input strips are handed over, not just the clicked one, because the
    // strips share the single FInGain dialog.
    QList<QObject*> buttons;
    for (TMixerStrip* strip : FIn)
        buttons << strip->ui->BGain;
    corvane::OpenOnce<QDialog>(
        FInGain, this, buttons,
        [this, &input] {
            // input refers to an entry of the constant strip table and not to a local copy, so it
            // stays valid however late this runs.
            return new TfmMixerInGain(this, Device(), QLatin1String(input.Item), QLatin1String(input.Caption));
        },
        corvane::TOpenMode::Modal);
}
