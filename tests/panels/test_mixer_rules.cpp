// The two mixers' decisions without a screen: each controller against a
// recording sender over a model of its own.
#include "config/uMixerRules.h"

#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace corvane::mixer;

namespace {

// Each test edits the item lists or calls a controller, then checks what its views and labels say
// and which updates reached the sender. A fixture keeps the lists, the sender and the controller
// together, and the controller works on those same lists, so a value written through In() or Out()
// is what it reads next. A click or a move that changes something updates the configuration and
// hands the item to the sender, while Reload takes over what the lists hold and sends nothing. The
// label functions are checked on their own, without a fixture.
const QString kMinusInfinity = QStringLiteral("- ") + QChar(0x221E);

// One update as it would leave: the change id, the item and its values.
struct TSent {
    int Change;
    QString Item;
    QString Xml;
    // Gives the text of the first element with this tag. An empty element gives an empty string
    // and an absent one the marker in angle brackets; the two cannot be confused, because the
    // pattern stops at the first angle bracket.
    QString value(const char* tag) const
    {
        // arg() fills both places of %1, so one name bounds the element on both sides. An opening
        // tag with attributes does not match.
        const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(tag)));
        const QRegularExpressionMatch m = re.match(Xml);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
    }
};

// The XML is built at the moment of the call, so an entry keeps the values of that moment even if
// the configuration changes later. SendOutput and SendOutputLevel both record 113; their bodies
// alone tell them apart.
class TRecordingSender : public TMixerSender {
public:
    explicit TRecordingSender(TCorvaneModel Model) : FModel(Model) {}
    void SendInput(const TAnaAudInItem& Item) override { Sent.push_back({112, Item.Name, Item.GetXml(FModel)}); }
    void SendOutput(const TAnaAudOutItem& Item) override { Sent.push_back({113, Item.Name, Item.GetXml(FModel)}); }
    void SendOutputLevel(const TAnaAudOutItem& Item) override { Sent.push_back({113, Item.Name, Item.GetLevelXml()}); }
    std::vector<TSent> Sent;

private:
    TCorvaneModel FModel;
};

// Returns the live configuration, not a copy, so an assignment through it changes what the
// controller sees. Name must be an item of the list, since the pointer found is followed at once.
TAnaAudInConfig& In(TAnaAudInputItems& Items, const char* Name)
{
    return Items.ItemByName(QLatin1String(Name))->Config;
}

TAnaAudOutConfig& Out(TAnaAudOuputItems& Items, const char* Name)
{
    return Items.ItemByName(QLatin1String(Name))->Config;
}

// The controller is built from references to the members above it. Members are constructed in the
// order of declaration, so mixer has to stay last.
class NolkMixerRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As a Nolk reports them: the line input active, microphone 4 idle.
        for (const TStripData& s : kNolkInputs) {
            TAnaAudInConfig& c = In(inputs, s.Item);
            c.Enabled = true;
            c.Bus = busPrg;
        }
        In(inputs, "dev_ana_aud_input_mic4").Enabled = false;
        // Brings the controller in line with the values just written, so the tests start with the
        // line input holding the shared input and nothing sent.
        mixer.Reload();
    }
    TAnaAudInputItems inputs;
    TAnaAudOuputItems outputs;
    TRecordingSender sender{5};
    TNolkMixer mixer{inputs, outputs, sender};
};

// Without a SetUp of its own, the items start with their default values; a test writes the ones it
// depends on.
class MorvikMixerRules : public ::testing::Test {
protected:
    TAnaAudInputItems inputs;
    TAnaAudOuputItems outputs;
    TRecordingSender sender{8};
    TMorvikMixer mixer{inputs, outputs, sender};
};

} // namespace

// Positions outside a table take its nearest end: 40 reads as 31 does, "18", and -3 as 0 does. The
// steps are uneven, so a label cannot be computed from one factor: offset positions 1 to 21 cover
// 40 in twenty steps, while 22 to 24 cover 10 in two.
TEST(MixerTexts, TheLabelTablesAtTheirEndsAndOutOfRange)
{
    const struct {
        // A pointer to the label function lets one table of cases serve all three functions.
        QString (*Text)(int);
        int Position;
        QString Expected;
    } cases[] = {
        {NolkInputLevelText, 0, kMinusInfinity}, {NolkInputLevelText, 1, QStringLiteral("-65")},
        {NolkInputLevelText, 23, QStringLiteral("0")}, {NolkInputLevelText, 31, QStringLiteral("18")},
        {NolkInputLevelText, 40, QStringLiteral("18")}, {NolkInputLevelText, -3, kMinusInfinity},
        {NolkOutputLevelText, 0, kMinusInfinity}, {NolkOutputLevelText, 30, QStringLiteral("-1")},
        {NolkOutputLevelText, 31, QStringLiteral("+0")}, {NolkOffsetText, 0, QStringLiteral(" +0")},
        {NolkOffsetText, 1, QStringLiteral("+10")}, {NolkOffsetText, 21, QStringLiteral("+50")},
        {NolkOffsetText, 22, QStringLiteral("+55")}, {NolkOffsetText, 24, QStringLiteral("+65")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Text(c.Position), c.Expected) << c.Position;
    // The lit colour depends on the button, and an unlit button is grey.
    EXPECT_EQ(NolkButtonColour(TNolkMixer::Crd, true), QStringLiteral("#32A026"));
    EXPECT_EQ(NolkButtonColour(TNolkMixer::Phantom, true), QStringLiteral("#EA3A28"));
    EXPECT_EQ(NolkButtonColour(TNolkMixer::Cue, false), QStringLiteral("#C0C0C0"));
}

TEST_F(NolkMixerRules, ABusClickLightsThatBusAloneAndSendsTheWholeInput)
{
    // The result is the kind of mix change: 1 for the bus of an input, 2 for the bus of an output,
    // 0 for none. The window passes the same number on in mixChanged.
    EXPECT_EQ(mixer.ClickInput(1, TNolkMixer::Crd), 1);
    ASSERT_EQ(sender.Sent.size(), 1u);
    const TSent& s = sender.Sent[0];
    EXPECT_EQ(s.Change, 112);
    EXPECT_EQ(s.Item, QStringLiteral("dev_ana_aud_input_mic2"));
    EXPECT_EQ(s.value("bus"), QStringLiteral("CRD"));
    EXPECT_EQ(s.value("enabled"), QStringLiteral("yes"));
    EXPECT_EQ(mixer.Input(1).LitBus, busCrd);
    // Phantom is no bus: no mix change, the bus stays.
    EXPECT_EQ(mixer.ClickInput(1, TNolkMixer::Phantom), 0);
    EXPECT_EQ(sender.Sent.back().value("phantom"), QStringLiteral("yes"));
    // The bus set by the first click is in the second update too, because an update carries the
    // whole input and not just the changed value.
    EXPECT_EQ(sender.Sent.back().value("bus"), QStringLiteral("CRD"));
    EXPECT_TRUE(mixer.Input(1).PhantomLit);
}

TEST_F(NolkMixerRules, MicrophoneFourAndTheLineInputAreExclusive)
{
    // A click in the microphone 4 strip: the line input off first, then microphone 4 on.
    mixer.ClickInput(kNolkMic4, TNolkMixer::Cue);
    // Two updates and no more: the clicked bus travels in the same update that enables microphone
    // 4.
    ASSERT_EQ(sender.Sent.size(), 2u);
    EXPECT_EQ(sender.Sent[0].Item, QStringLiteral("dev_ana_aud_input_line"));
    EXPECT_EQ(sender.Sent[0].value("enabled"), QStringLiteral("no"));
    EXPECT_EQ(sender.Sent[1].Item, QStringLiteral("dev_ana_aud_input_mic4"));
    EXPECT_EQ(sender.Sent[1].value("enabled"), QStringLiteral("yes"));
    EXPECT_EQ(sender.Sent[1].value("bus"), QStringLiteral("CUE"));
    EXPECT_FALSE(mixer.Input(kNolkLineIn).Enabled);
    // -1 means that no bus button is lit, as for any strip that is not enabled.
    EXPECT_EQ(mixer.Input(kNolkLineIn).LitBus, -1);

    // Any button of the line input takes it back; microphone 4 is not sent.
    sender.Sent.clear();
    mixer.ClickInput(kNolkLineIn, TNolkMixer::Phantom);
    // One update is enough here, so the change of microphone 4 shows in the view alone.
    ASSERT_EQ(sender.Sent.size(), 1u);
    EXPECT_EQ(sender.Sent[0].Item, QStringLiteral("dev_ana_aud_input_line"));
    EXPECT_EQ(sender.Sent[0].value("enabled"), QStringLiteral("yes"));
    const TNolkMixer::TInputView mic4 = mixer.Input(kNolkMic4);
    EXPECT_FALSE(mic4.Enabled);
    EXPECT_EQ(mic4.LitBus, -1);
    EXPECT_FALSE(mic4.PhantomLit);
}

TEST_F(NolkMixerRules, ReloadFollowsTheLineInputAndSendsNothing)
{
    // The device reports both on: the line input's flag decides.
    In(inputs, "dev_ana_aud_input_mic4").Enabled = true;
    // Microphone 4 gets the opposite of the line input's flag: with both on it goes off, and with
    // the line input off it comes on below.
    mixer.Reload();
    EXPECT_FALSE(mixer.Input(kNolkMic4).Enabled);
    In(inputs, "dev_ana_aud_input_line").Enabled = false;
    mixer.Reload();
    EXPECT_TRUE(mixer.Input(kNolkMic4).Enabled);
    EXPECT_TRUE(sender.Sent.empty());
}

TEST_F(NolkMixerRules, ADisabledStripStillTakesItsBus)
{
    In(inputs, "dev_ana_aud_input_mic3").Enabled = false;
    In(inputs, "dev_ana_aud_input_mic3").Phantom = true;
    // The view is worked out from the configuration when asked for, so the two writes above count
    // without a Reload. A disabled strip shows neither its bus nor its phantom, although both are
    // stored.
    EXPECT_EQ(mixer.Input(2).LitBus, -1);
    EXPECT_FALSE(mixer.Input(2).PhantomLit);
    mixer.ClickInput(2, TNolkMixer::Crd);
    ASSERT_EQ(sender.Sent.size(), 1u);
    EXPECT_EQ(sender.Sent[0].value("bus"), QStringLiteral("CRD"));
    // Unlike microphone 4, this strip is not enabled by a click; the bus is stored and sent with
    // the strip still off.
    EXPECT_EQ(sender.Sent[0].value("enabled"), QStringLiteral("no"));
}

TEST_F(NolkMixerRules, SlidersSendPositionsAndOutputsTheirBus)
{
    mixer.MoveInput(0, TNolkMixer::Level, 31);
    mixer.MoveInput(0, TNolkMixer::Bass, 3);
    mixer.MoveInput(0, TNolkMixer::Treble, 24);
    ASSERT_EQ(sender.Sent.size(), 3u);
    // The third update also carries the gain and bass of the two moves before it, so checking the
    // last one covers all three.
    EXPECT_EQ(sender.Sent[2].value("gain"), QStringLiteral("31"));
    EXPECT_EQ(sender.Sent[2].value("eq_bass"), QStringLiteral("3"));
    EXPECT_EQ(sender.Sent[2].value("eq_treble"), QStringLiteral("24"));
    EXPECT_EQ(mixer.Input(0).LevelText, QStringLiteral("18"));

    sender.Sent.clear();
    // Output 1 is the second headphone output. On the CUE bus its balance is disabled, and going
    // back to PRG below enables it again.
    EXPECT_EQ(mixer.ClickOutputBus(1, busCue), 2);
    EXPECT_FALSE(mixer.Output(1).BalanceEnabled);
    mixer.MoveOutput(1, 31);
    ASSERT_EQ(sender.Sent.size(), 2u);
    EXPECT_EQ(sender.Sent[1].Change, 113);
    EXPECT_EQ(sender.Sent[1].Item, QStringLiteral("dev_ana_aud_output_hp2"));
    EXPECT_EQ(sender.Sent[1].value("attenuation"), QStringLiteral("31"));
    EXPECT_EQ(sender.Sent[1].value("bus"), QStringLiteral("CUE"));
    // The same position 31 reads "18" on an input and "+0" on an output, since the two have tables
    // of their own.
    EXPECT_EQ(mixer.Output(1).LevelText, QStringLiteral("+0"));
    mixer.ClickOutputBus(1, busPrg);
    EXPECT_TRUE(mixer.Output(1).BalanceEnabled);
}

// The reference decides whether the plus is written. After a reload in place it is 26: 60 lies
// above it and keeps the plus, 21 lies below and loses it. After a move it is 0, so 24 reads
// "+24".
TEST_F(MorvikMixerRules, InputLabelsKeepTheirReloadReference)
{
    // A move by the user: reference 0.
    mixer.MoveLevel(kMorvikMic, 18);
    EXPECT_EQ(mixer.LevelText(kMorvikMic), QStringLiteral("+60"));
    // Reloads with the slider already in place: reference 26.
    mixer.Reload();
    EXPECT_EQ(mixer.LevelText(kMorvikMic), QStringLiteral("+60"));
    In(inputs, "dev_ana_aud_input_mic").Gain = 5;
    // The slider is moved to 5 first so that the reload finds it in place. With the gain alone
    // changed, the reload itself would move the slider and label it as a move does.
    mixer.MoveLevel(kMorvikMic, 5);
    mixer.Reload();
    EXPECT_EQ(mixer.LevelText(kMorvikMic), QStringLiteral("21"));
    // A reload that moves the slider writes the label as the move does.
    In(inputs, "dev_ana_aud_input_mic").Gain = 6;
    sender.Sent.clear();
    mixer.Reload();
    EXPECT_EQ(mixer.Position(kMorvikMic), 6);
    EXPECT_EQ(mixer.LevelText(kMorvikMic), QStringLiteral("+24"));
    EXPECT_TRUE(sender.Sent.empty());
    // Out of range: the end of the slider and its table value.
    In(inputs, "dev_ana_aud_input_line").Gain = 9;
    mixer.Reload();
    // The gain of 9 is cut to 5, the end of this slider, and the label follows the cut position.
    EXPECT_EQ(mixer.Position(kMorvikLineIn), 5);
    EXPECT_EQ(mixer.LevelText(kMorvikLineIn), QStringLiteral("+20"));
}

TEST_F(MorvikMixerRules, OutputLabelsUseTheSystemDecimalSeparator)
{
    mixer.MoveLevel(kMorvikHp, 28);
    // The expected text is built with the separator of the system, so the test holds whether that
    // is a point or a comma.
    EXPECT_EQ(mixer.LevelText(kMorvikHp), QStringLiteral("+1") + QLocale::system().decimalPoint() + QStringLiteral("5"));
    mixer.MoveLevel(kMorvikLineOut, 21);
    EXPECT_EQ(mixer.LevelText(kMorvikLineOut), QStringLiteral("0"));
    mixer.MoveLevel(kMorvikLineOut, 0);
    EXPECT_EQ(mixer.LevelText(kMorvikLineOut), QStringLiteral("-62"));
    ASSERT_EQ(sender.Sent.size(), 3u);
    EXPECT_EQ(sender.Sent[0].Change, 113);
    // The update carries the slider position 28, not the 1.5 of the label.
    EXPECT_EQ(sender.Sent[0].value("gain"), QStringLiteral("28"));
    EXPECT_EQ(sender.Sent[2].Item, QStringLiteral("dev_ana_aud_output_line"));
}

TEST_F(MorvikMixerRules, SwitchesAreIndependent)
{
    In(inputs, "dev_ana_aud_input_mic").OnAir = true;
    // The result is the new state of the switch. The microphone stays on air as well: unlike the
    // Nolk's buses, one source does not push out another.
    EXPECT_TRUE(mixer.ClickSwitch(kMorvikLineIn, TMorvikSwitch::OnAir));
    ASSERT_EQ(sender.Sent.size(), 1u);
    EXPECT_EQ(sender.Sent[0].Change, 112);
    EXPECT_EQ(sender.Sent[0].Item, QStringLiteral("dev_ana_aud_input_line"));
    EXPECT_EQ(sender.Sent[0].value("on_air"), QStringLiteral("yes"));
    EXPECT_TRUE(mixer.SwitchOn(kMorvikMic, TMorvikSwitch::OnAir));
    EXPECT_TRUE(mixer.ClickSwitch(kMorvikMic, TMorvikSwitch::Phantom));
    EXPECT_EQ(sender.Sent.back().value("phantom"), QStringLiteral("yes"));
    EXPECT_EQ(sender.Sent.back().value("on_air"), QStringLiteral("yes"));

    // Every source of the headphones off is allowed.
    TAnaAudOutConfig& hp = Out(outputs, "dev_ana_aud_output_hp");
    hp.Prog = hp.Mic = hp.LineBt = true;
    sender.Sent.clear();
    for (TMorvikSwitch s : {TMorvikSwitch::Prog, TMorvikSwitch::Mic, TMorvikSwitch::LineBt})
        EXPECT_FALSE(mixer.ClickSwitch(kMorvikHp, s));
    ASSERT_EQ(sender.Sent.size(), 3u);
    // Checking the last update is enough, because it carries all three switches and the two
    // earlier clicks are already in it.
    for (const char* tag : {"prog", "mic", "line_bt"})
        EXPECT_EQ(sender.Sent.back().value(tag), QStringLiteral("no")) << tag;
    EXPECT_EQ(sender.Sent.back().Change, 113);
}

TEST_F(MorvikMixerRules, PanoramaSendsItsLevelOnlyWhenItMoves)
{
    Out(outputs, "dev_ana_aud_feedback").Level = 10;
    mixer.Reload();
    EXPECT_EQ(mixer.Position(kMorvikPanorama), 10);
    EXPECT_TRUE(sender.Sent.empty());
    mixer.CentrePanorama();
    ASSERT_EQ(sender.Sent.size(), 1u);
    EXPECT_EQ(sender.Sent[0].Change, 113);
    EXPECT_EQ(sender.Sent[0].Item, QStringLiteral("dev_ana_aud_feedback"));
    EXPECT_EQ(sender.Sent[0].value("level"), QStringLiteral("16"));
    // The absent gain shows that the panorama goes out through the level-only form of the update.
    EXPECT_EQ(sender.Sent[0].value("gain"), QStringLiteral("<none>"));
    mixer.CentrePanorama();
    mixer.MovePanorama(16);
    // The slider already stands at 16, so neither centring nor moving it there sends a second
    // update.
    EXPECT_EQ(sender.Sent.size(), 1u);
    mixer.MovePanorama(0);
    EXPECT_EQ(mixer.LevelText(kMorvikPanorama), kMinusInfinity);
}
