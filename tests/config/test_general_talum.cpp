// The Talum and Talum3 General configuration windows on the fake device: the
// four attenuations, the Dante input and output destination of the Talum3,
// the diagram on each family's anchors and the receive side on RTMP lines,
// checked on the bytes sent.
#include "config/uGeneralWindows.h"
#include "config/uUpDown.h"
#include "config/ufmChannelAdvanced.h"
#include "config/ufmChannelIFAOIP.h"
#include "config/ufmCorvaneConfiguration04.h"
#include "config/ufmCorvaneConfiguration07.h"
#include "support/CorvaneTestAccess.h"

#include "device/uTCorvaneFactory.h"
#include "config/GeneralWindowFixture.h"
#include "protocol/uQwpRequests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::config;
using namespace corvane::test;

namespace {

using Segments = std::vector<TFlowSegment>;

// All three models run through this fixture with the window held as a TfmCorvaneConfiguration04.
// On a Talum3 the same pointer leads to a TfmCorvaneConfiguration07, which the tests tell apart by
// qobject_cast. The order is describe(), then edits to the device info, then open(); report()
// needs the open window.
class TalumGeneralTest : public GeneralWindowFixture<TfmCorvaneConfiguration04> {
protected:
    // The family's reference reply, with analogue outputs 3 (attenuation 3) and 4 (19).
    void describe(TCorvaneModel model)
    {
        // Talum and Talum2 share one reply; only the Talum3 has its own.
        const QString reply = FamilyFixture(model == modelTalum3 ? QStringLiteral("system_talum3.xml")
                                                                 : QStringLiteral("system_talum.xml"));
        connectAs(model, QStringLiteral("Talum"), WithAnalogOutputs(reply, {{3, 3}, {4, 19}}),
                  [&] { return !device->Info().DeviceLists.Interfaces.Aoip.Line1.Config.username.isEmpty(); });
    }
    // The reference leads into the device's live info, so a test changes a mode in place. Tests do
    // this before open() or call RedrawSignalFlow() afterwards, since the window has to be told of
    // the change.
    TDeviceAOIPLineConfig& line(int ch)
    {
        TDeviceAOIP& aoip = InfoOf(device).DeviceLists.Interfaces.Aoip;
        return ch == 0 ? aoip.Line1.Config : aoip.Line2.Config;
    }
    // Channel ch on this input and mode, as the device would report it.
    void report(int ch, TInputSource input, TCodecMode mode)
    {
        // Both values are stored before the one refresh, so the window never draws the new input
        // with the old mode.
        channel(ch).Config.SetInputSource(input);
        channel(ch).Config.SetCodecMode(mode);
        w->RefreshChannel(ch);
    }
};

// ---------------------------------------------------------------- Talum

TEST_F(TalumGeneralTest, TalumWindowListsAoipCallTypesWithRtmpOnlyForAacLc)
{
    describe(modelTalum);
    // The lambda reads the list through w at each call, so it also serves the second window opened
    // further down.
    const auto codes = [&](int ch) {
        QList<int> out;
        for (int i = 0; i < w->InterfaceTypes(ch).Count(); ++i)
            out << w->InterfaceTypes(ch).At(i)->TypeCode;
        return out;
    };
    ASSERT_NE(open(), nullptr);
    // open() would accept either class here, so the cast has to rule out the Talum3 window.
    EXPECT_EQ(qobject_cast<TfmCorvaneConfiguration07*>(w.data()), nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ControlCORVANE"));
    EXPECT_EQ(c<QLabel>(QStringLiteral("Label20"))->text(), QStringLiteral("Corvane Talum"));
    EXPECT_EQ(w->size(), QSize(937, 687));
    // 13 and 14 are the RTMP entries of channels 1 and 2, the only codes missing from the second
    // pair of lists. The rest run from 0 to 2 for channel 1 and from 3 to 5 for channel 2.
    EXPECT_EQ(codes(0), (QList<int>{0, 13, 1, 2}));
    EXPECT_EQ(codes(1), (QList<int>{3, 14, 4, 5}));
    EXPECT_EQ(c<QComboBox>(QStringLiteral("CComboCH1EncoderInput"))->count(), 2);
    // These controls exist in this window but stay hidden. The Talum3 tests below expect controls
    // of these kinds to show.
    for (const char* hidden : {"CComboCH1EncoderOutput", "CComboCH2EncoderOutput", "imgAD1", "imgCh2Clear"})
        EXPECT_FALSE(c(QLatin1String(hidden))->isVisible()) << hidden;
    // The old window goes before the flag changes, so the shorter lists are those of a window
    // built without AAC-LC.
    delete w.data();

    InfoOf(device).DeviceLists.Interfaces.Aoip.Formats.HasAacLc = false;
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(codes(0), (QList<int>{0, 1, 2}));
    EXPECT_EQ(codes(1), (QList<int>{3, 4, 5}));
}

TEST_F(TalumGeneralTest, EachArrowSetsItsOwnOutputWithAttenuationOnlyWithinZeroToTwenty)
{
    describe(modelTalum2);
    ASSERT_NE(open(), nullptr);
    QLineEdit* out4 = c<QLineEdit>(QStringLiteral("EAnalogOut4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return out4->text() == QStringLiteral("19"); }, 5000));
    EXPECT_EQ(c<QLineEdit>(QStringLiteral("EAnalogOut3"))->text(), QStringLiteral("3"));
    settle();
    // What the window sent or caused while opening must not count in the update numbers below.
    fake.clearReceived();

    TUpDown* ud4 = c<TUpDown>(QStringLiteral("ud4"));
    QTest::mouseClick(ud4->UpButton(), Qt::LeftButton);
    // 19 plus one step is 20, the top of the range, so the next click on the same arrow meets the
    // limit.
    EXPECT_EQ(out4->text(), QStringLiteral("20"));
    ASSERT_TRUE(waitUpdates(1));
    const TAnaAudOutItem* item4 = device->Info().DeviceLists.AnaAudOutputs.ItemByName(QStringLiteral("dev_ana_aud_output_4"));
    EXPECT_EQ(item4->Config.Attenuation, 20);
    // The expected text is built from the device's own item, which already holds 20. That proves
    // the message id and the framing but not the content, so the element names are checked
    // separately.
    EXPECT_EQ(updates().last(), ItemUpdateMessage(113, item4->GetXml(modelTalum2)));
    // The element carries the attenuation alone.
    static const QRegularExpression elements(QStringLiteral("<([a-z_]+)>"));
    // The pattern takes opening tags made only of lower-case letters and underscores. Closing tags
    // start with a slash, and a tag with attributes has no ">" right after its name, so neither
    // kind gets into the list.
    QStringList names;
    for (const auto& m : elements.globalMatch(updates().last()))
        names << m.captured(1);
    EXPECT_EQ(names, (QStringList{QStringLiteral("configuration"), QStringLiteral("attenuation")}));
    // At the top the edit stays at 20; no other output is touched.
    QTest::mouseClick(ud4->UpButton(), Qt::LeftButton);
    EXPECT_EQ(out4->text(), QStringLiteral("20"));
    QTest::mouseClick(c<TUpDown>(QStringLiteral("ud1"))->DownButton(), Qt::LeftButton);
    EXPECT_EQ(c<QLineEdit>(QStringLiteral("EAnalogOut1"))->text(), QStringLiteral("5"));
    // The click at the top changes nothing in the edit but still sends: the second update repeats
    // 20 for output 4, and the third carries 5 for output 1.
    ASSERT_TRUE(waitUpdates(3));
    const QStringList u = updates();
    EXPECT_TRUE(u[1].contains(QLatin1String("dev_ana_aud_output_4")) && u[1].contains(QLatin1String(">20<")));
    EXPECT_TRUE(u[2].contains(QLatin1String("dev_ana_aud_output_1")) && u[2].contains(QLatin1String(">5<")));
    settle();
    // The wait above asked for at least three updates; after settling, the exact count shows that
    // no other output was sent along.
    EXPECT_EQ(updates().size(), 3);
    // Typed keys change nothing.
    QTest::keyClicks(out4, QStringLiteral("7"));
    EXPECT_EQ(out4->text(), QStringLiteral("20"));
}

// The Talum anchor table: digital 0/1 and analogue 2/3 feed channel 1's
// encoder (8, 9), analogue 4/5 and digital 6/7 channel 2's (12, 13); each
// decoder feeds its digital and its two analogue outputs.
TEST_F(TalumGeneralTest, TalumDiagramFollowsInputsModesAndRtmpLines)
{
    describe(modelTalum);
    line(1).SetMode(aoipModeDirectSip);
    ASSERT_NE(open(), nullptr);
    report(0, inputSourceDigital, codecModeStereo);
    report(1, inputSourceAnalog, codecModeMonoR);
    ASSERT_EQ(c<QComboBox>(QStringLiteral("CComboCH1EncoderInMode"))->currentText(), QStringLiteral("Stereo"));
    ASSERT_EQ(c<QComboBox>(QStringLiteral("CComboCH2EncoderInMode"))->currentText(), QStringLiteral("Mono R"));
    // Digital stereo takes 0 and 1 to encoder points 8 and 9. Analogue Mono R takes only the right
    // anchor, 5, to point 12. Channel 1's decoder draws from 10 and 11, while channel 2's draws
    // from 14 alone to all four of its outputs.
    EXPECT_EQ(w->SignalFlow().Segments, (Segments{{0, 8}, {1, 9}, {5, 12}, {10, 16}, {11, 17}, {10, 18}, {11, 19},
                                                  {14, 22}, {14, 23}, {14, 20}, {14, 21}}));
    // The marks of the second points agree with the segments: channel 1's decoder uses 11, channel
    // 2's encoder leaves 13 unused.
    EXPECT_TRUE(c(QStringLiteral("SPoint2CH1Decoder"))->isVisible());
    EXPECT_FALSE(c(QStringLiteral("SPoint2CH2Encoder"))->isVisible());
    // These are checked as enabled first, so that finding them disabled below can be put down to
    // RTMP.
    for (const char* on : {"BIFSetup2", "BCodecCH2Decoder", "BAudioRXCH2", "BOutGainCH2"})
        EXPECT_TRUE(c(QLatin1String(on))->isEnabled()) << on;

    // RTMP on channel 2: its decoder lines go, its receive side and I/F Setup turn off.
    chooseInterface(1, 14);
    // The choice in the list must have reached the device's line config before the diagram and the
    // buttons are judged by it.
    ASSERT_EQ(line(1).mode, aoipModeRtmp);
    // This is the list from above without its last four segments, those that start at 14.
    EXPECT_EQ(w->SignalFlow().Segments, (Segments{{0, 8}, {1, 9}, {5, 12}, {10, 16}, {11, 17}, {10, 18}, {11, 19}}));
    for (const char* off : {"BIFSetup2", "BCodecCH2Decoder", "BAudioRXCH2", "BOutGainCH2"})
        EXPECT_FALSE(c(QLatin1String(off))->isEnabled()) << off;
    for (const char* on : {"BIFSetup1", "BCodecCH1Decoder", "BAudioRXCH1", "BOutGainCH1"})
        EXPECT_TRUE(c(QLatin1String(on))->isEnabled()) << on;
}

TEST_F(TalumGeneralTest, SetupAndAdvancedOpenOnlyWhatTheChannelHas)
{
    describe(modelTalum);
    ASSERT_NE(open(), nullptr);
    // "Advanced" of channel 2 with no interface selected opens nothing; with one, the AoIP-only dialog.
    c<QComboBox>(QStringLiteral("CComboIntefaceCH2"))->setCurrentIndex(-1);
    QTest::mouseClick(c<QPushButton>(QStringLiteral("BCh2Adv")), Qt::LeftButton);
    EXPECT_EQ(w->FChannelAdvanced[1].data(), nullptr);
    QTest::mouseClick(c<QPushButton>(QStringLiteral("BCh1Adv")), Qt::LeftButton);
    ASSERT_NE(w->FChannelAdvanced[0].data(), nullptr);
    // The AoIP-only dialog is the Ostrand class, used here for the Talum as well.
    EXPECT_NE(qobject_cast<TfmChannelAdvancedOstrand*>(w->FChannelAdvanced[0].data()), nullptr);

    // "I/F Setup" opens the AoIP dialog only for an AoIP channel.
    channel(0).Config.interface = QStringLiteral("dev_isdn_1_1");
    // The interface name was written straight into the channel's config. If the device still took
    // the channel for AoIP, the null check below would be testing the wrong case.
    ASSERT_NE(device->GetChannelInterfaceKind(0), interfaceKindAoip);
    QTest::mouseClick(c<QPushButton>(QStringLiteral("BIFSetup1")), Qt::LeftButton);
    EXPECT_EQ(w->FChannelIFAOIP.data(), nullptr);
    // Only the name differs from the first click on this button, so the name alone decides whether
    // the dialog opens.
    channel(0).Config.interface = QStringLiteral("dev_aoip_1_1");
    QTest::mouseClick(c<QPushButton>(QStringLiteral("BIFSetup1")), Qt::LeftButton);
    EXPECT_NE(qobject_cast<TfmChannelIFAOIP*>(w->FChannelIFAOIP.data()), nullptr);
}

// ---------------------------------------------------------------- Talum3

TEST_F(TalumGeneralTest, Talum3InputAndOutputListsSendChannelConfigWithOutputDest)
{
    describe(modelTalum3);
    line(1).SetMode(aoipModeDirectSip);
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(qobject_cast<TfmCorvaneConfiguration07*>(w.data()), nullptr);
    EXPECT_EQ(c<QLabel>(QStringLiteral("Label20"))->text(), QStringLiteral("Corvane Talum 3"));
    // The reply: both channels on Dante in, Analog+AoIP out.
    QComboBox* input1 = c<QComboBox>(QStringLiteral("CComboCH1EncoderInput"));
    QComboBox* output2 = c<QComboBox>(QStringLiteral("CComboCH2EncoderOutput"));
    EXPECT_EQ(input1->currentText(), QStringLiteral("AoIP"));
    EXPECT_EQ(output2->currentText(), QStringLiteral("Analog+AoIP"));
    EXPECT_TRUE(output2->isVisible());
    // imgAD2 goes with the "Analog+Digital" destination, so it is hidden now, shows after that
    // choice and hides again at the end.
    EXPECT_FALSE(c(QStringLiteral("imgAD2"))->isVisible());
    settle();
    fake.clearReceived();

    choose(QStringLiteral("CComboCH1EncoderInput"), QStringLiteral("Analog"));
    ASSERT_TRUE(waitUpdates(1));
    // The choice is already stored in the channel when its XML is built for the comparison. The
    // two literal checks after it do not depend on that XML code.
    EXPECT_EQ(updates().last(), ItemUpdateMessage(109, channel(0).GetXmlNoBackupWithOutput()));
    EXPECT_TRUE(updates().last().contains(QLatin1String("<input_source>ANALOG</input_source>")));
    // Only the input was chosen, yet the message must carry the unchanged output destination as
    // well.
    EXPECT_TRUE(updates().last().contains(QLatin1String("<output_dest>ANALOG_DANTE</output_dest>")));
    choose(QStringLiteral("CComboCH1EncoderInput"), QStringLiteral("AoIP"));
    ASSERT_TRUE(waitUpdates(2));
    // The list says "AoIP" where the message says DANTE; in the same way "Analog+AoIP" is sent as
    // ANALOG_DANTE.
    EXPECT_TRUE(updates().last().contains(QLatin1String("<input_source>DANTE</input_source>")));

    choose(QStringLiteral("CComboCH2EncoderOutput"), QStringLiteral("Analog+Digital"));
    ASSERT_TRUE(waitUpdates(3));
    EXPECT_EQ(updates().last(), ItemUpdateMessage(109, channel(1).GetXmlNoBackupWithOutput()));
    EXPECT_TRUE(updates().last().contains(QLatin1String("<output_dest>ANALOG_DIGITAL</output_dest>")));
    EXPECT_TRUE(c(QStringLiteral("imgAD2"))->isVisible());
    choose(QStringLiteral("CComboCH2EncoderOutput"), QStringLiteral("Analog+AoIP"));
    ASSERT_TRUE(waitUpdates(4));
    EXPECT_TRUE(updates().last().contains(QLatin1String("<output_dest>ANALOG_DANTE</output_dest>")));
    EXPECT_FALSE(c(QStringLiteral("imgAD2"))->isVisible());
    // The device object has to end on the destination it started with, as the list does.
    EXPECT_EQ(channel(1).Config.output_dest, outputDestAnalogDante);
}

// The Talum3 anchor table: AoIP 0/1, digital 2/3 and analogue 4/5 feed channel
// 1's encoder (12, 13); analogue 6/7, digital 8/9 and AoIP 10/11 channel 2's
// (16, 17). No decoder line: pictures show the output side.
TEST_F(TalumGeneralTest, Talum3DiagramAndPicturesFollowInputsAndRtmpLines)
{
    describe(modelTalum3);
    line(0).SetMode(aoipModeDirectSip);
    line(1).SetMode(aoipModeDirectSip);
    // Channel 1 gets the digital destination so that imgAD1 is visible at first and can be seen to
    // vanish under RTMP.
    channel(0).Config.SetOutputDest(outputDestAnalogDigital);
    ASSERT_NE(open(), nullptr);
    report(0, inputSourceDante, codecModeStereo);
    report(1, inputSourceDigital, codecModeMonoLR);
    // Mono L+R leads both digital anchors, 8 and 9, into the single encoder point 16, while stereo
    // on channel 1 keeps two points, 12 and 13.
    EXPECT_EQ(w->SignalFlow().Segments, (Segments{{0, 12}, {1, 13}, {8, 16}, {9, 16}}));
    report(1, inputSourceAnalog, codecModeMonoL);
    // Mono L takes only the left anchor of the analogue pair 6/7.
    EXPECT_EQ(w->SignalFlow().Segments, (Segments{{0, 12}, {1, 13}, {6, 16}}));
    // An unknown input shows no selection and draws from the AoIP pair.
    report(1, inputSourceUnknown, codecModeMonoR);
    EXPECT_EQ(c<QComboBox>(QStringLiteral("CComboCH2EncoderInput"))->currentIndex(), -1);
    // Mono R takes the right anchor of the fallback pair 10/11, hence 11 to 16.
    EXPECT_EQ(w->SignalFlow().Segments, (Segments{{0, 12}, {1, 13}, {11, 16}}));
    EXPECT_TRUE(c(QStringLiteral("imgAD1"))->isVisible());
    EXPECT_FALSE(c(QStringLiteral("imgCh1Clear"))->isVisible());

    // Line 1 reported in RTMP mode: the next redraw clears channel 1's output side.
    line(0).SetMode(aoipModeRtmp);
    // The redraw updates more than the lines: the pictures and the receive-side controls checked
    // below follow from this call.
    w->RedrawSignalFlow();
    EXPECT_TRUE(c(QStringLiteral("imgCh1Clear"))->isVisible());
    EXPECT_FALSE(c(QStringLiteral("imgAD1"))->isVisible());
    for (const char* off : {"CComboCH1EncoderOutput", "BAudioRXCH1", "BOutGainCH1", "BCodecCH1Decoder"})
        EXPECT_FALSE(c(QLatin1String(off))->isEnabled()) << off;
    for (const char* on : {"CComboCH2EncoderOutput", "BAudioRXCH2", "BOutGainCH2", "BCodecCH2Decoder"})
        EXPECT_TRUE(c(QLatin1String(on))->isEnabled()) << on;
    EXPECT_FALSE(c(QStringLiteral("imgCh2Clear"))->isVisible());

    // Choosing RTMP for channel 2 leaves its "I/F Setup" on and clears its side.
    chooseInterface(1, 14);
    // This differs from the Talum, where the same choice turns BIFSetup2 off.
    EXPECT_TRUE(c(QStringLiteral("BIFSetup2"))->isEnabled());
    EXPECT_TRUE(c(QStringLiteral("imgCh2Clear"))->isVisible());
    EXPECT_FALSE(c(QStringLiteral("BAudioRXCH2"))->isEnabled());
}

// Reports from the device redraw the window without sending anything.
class TalumRefresh : public TalumGeneralTest, public ::testing::WithParamInterface<TCorvaneModel> {};

// The body runs once for each model. Refreshing writes values into lists and check boxes, and such
// a write must not be taken for a user's choice, which would send an update back to the device.
TEST_P(TalumRefresh, RefreshesSendNothing)
{
    describe(GetParam());
    ASSERT_NE(open(), nullptr);
    settle();
    fake.clearReceived();
    // These two edits go straight into the device info, so the refreshes below have new values to
    // put into the window.
    channel(1).Config.SetOutputDest(outputDestAnalogDigital);
    channel(1).Config.SetCodecLoop(true);
    w->RefreshChannel(0);
    w->RefreshChannel(1);
    w->RefreshInterfaceLine(QStringLiteral("dev_aoip_1_2"));
    w->ShowAnalogLevels();
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("OK"));
    settle(200);
    // The ticked box proves that the refresh reached the window; without it the empty update list
    // could mean that nothing had happened at all.
    EXPECT_TRUE(c<QCheckBox>(QStringLiteral("CheckCLoopCH2"))->isChecked());
    EXPECT_TRUE(updates().isEmpty()) << updates().join('\n').toStdString();
}

// Talum2 shares the Talum's reply but is connected under its own model, so it gets a run of its
// own.
INSTANTIATE_TEST_SUITE_P(Models, TalumRefresh, ::testing::Values(modelTalum, modelTalum2, modelTalum3));

} // namespace
