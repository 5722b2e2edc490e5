// The Vastrel General configuration window on a fake Vastrel: its interface
// lists, its interface dialogs, its diagram, its four output attenuations and
// the receive side that stays on, checked on the bytes sent.
#include "config/uGeneralWindows.h"
#include "config/uUpDown.h"
#include "config/ufmChannelAdvanced.h"
#include "config/ufmChannelIFV35.h"
#include "config/ufmCorvaneConfiguration05.h"
#include "config/ufmExtSync.h"
#include "support/CorvaneTestAccess.h"

#include "device/uTCorvaneFactory.h"
#include "device/ui/uMessageService.h"
#include "config/GeneralWindowFixture.h"
#include "protocol/uQwpRequests.h"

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

// SetUp() already connects the device, so a test starts with a filled device info but no window.
// It makes its edits through interfaces() or channel() and then calls open().
class VastrelGeneralTest : public GeneralWindowFixture<TfmCorvaneConfiguration05> {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so the base has to be called explicitly, and
        // before connectAs(), which uses what the fixture sets up.
        GeneralWindowFixture::SetUp();
        // The reference reply with analogue outputs 3 and 4 (attenuations 5 and 20).
        ASSERT_NO_FATAL_FAILURE(connectAs(
            modelVastrel, QStringLiteral("Vastrel"),
            WithAnalogOutputs(FamilyFixture(QStringLiteral("system_vastrel.xml")), {{3, 5}, {4, 20}}), [&] {
                // Output 4 is the last one added to the reply, so finding it by name shows that
                // the list of outputs has been read in.
                return device->Info().DeviceLists.AnaAudOutputs.ItemByName(QStringLiteral("dev_ana_aud_output_4"))
                       != nullptr;
            }));
        // From here on questions are answered for the test instead of waiting for a user, and the
        // asked list tells which ones came up.
        answerQuestions();
    }
    // The reference allows changes in place; a window that is already open needs
    // RedrawSignalFlow() to show them.
    TInterfacesItems& interfaces() { return device->EditInfo().DeviceLists.Interfaces; }
};

} // namespace

TEST_F(VastrelGeneralTest, TheFamilyOpenerGivesThisWindowWithItsOwnControls)
{
    QPointer<QWidget> made = CreateGeneralWindow(nullptr, device);
    ASSERT_NE(qobject_cast<TfmCorvaneConfiguration05*>(made.data()), nullptr);
    // This window was made by the family opener, outside open(), so the test deletes it itself
    // before opening the one it examines.
    delete made.data();
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("controlCORVANE"));
    EXPECT_EQ(w->size(), QSize(937, 687));
    EXPECT_EQ(c<QLabel>(QStringLiteral("Label20"))->text(), QStringLiteral("Corvane Vastrel"));
    EXPECT_EQ(c<QLabel>(QStringLiteral("LAesSync"))->text(), QStringLiteral("AES/DANTE SYNC"));
    // These controls must not exist at all, which is stricter than being hidden: the lookup has to
    // return null.
    for (const char* none : {"EAnalogIn1", "CheckLockInput", "CheckLockOutPut", "CComboANALOGOutMode1"})
        EXPECT_EQ(c(QLatin1String(none)), nullptr) << none;
    // The two 9s come from the reference reply, while 5 and 20 are the attenuations that SetUp()
    // added for outputs 3 and 4.
    const QStringList levels{QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("5"), QStringLiteral("20")};
    ASSERT_TRUE(QTest::qWaitFor([&] { return c<QLineEdit>(QStringLiteral("EAnalogOut4"))->text() == levels[3]; }, 2000));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c<QLineEdit>(QStringLiteral("EAnalogOut%1").arg(i + 1))->text(), levels[i]) << i;

    QTest::mouseClick(c<QPushButton>(QStringLiteral("BExtSync")), Qt::LeftButton);
    ASSERT_FALSE(w->FExtSync.isNull());
    // The dialog with only the sync mode is the Ostrand class, used here for the Vastrel too.
    EXPECT_NE(qobject_cast<TfmExtSyncOstrand*>(w->FExtSync.data()), nullptr) << "the sync mode only";
}

// V.35 first, then the channel's AoIP entries (RTMP only with its flag), then
// ISDN 1 when the device listed the module.
TEST_F(VastrelGeneralTest, EachChannelListsV35TheAoipEntriesAndIsdnOneWhenListed)
{
    // codes holds the expected type codes in list order, one list per channel.
    struct Case {
        bool isdn;
        bool rtmp;
        QList<int> codes[2];
    };
    // Two groups vary: 13 and 14 come with rtmp, and 6, 7 and 8 with isdn. Code 12, the V.35
    // entry, and the other AoIP codes are in each row.
    const Case cases[] = {
        {true, true, {{12, 0, 13, 1, 2, 6, 7, 8}, {12, 3, 14, 4, 5, 6, 7, 8}}},
        {true, false, {{12, 0, 1, 2, 6, 7, 8}, {12, 3, 4, 5, 6, 7, 8}}},
        {false, false, {{12, 0, 1, 2}, {12, 3, 4, 5}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "isdn " << k.isdn << " rtmp " << k.rtmp);
        // Both flags are set before open(), so each round checks the lists of a window built for
        // its own case.
        interfaces().Isdn1.Present = k.isdn;
        interfaces().Aoip.Formats.HasAacLc = k.rtmp;
        open();
        for (int ch = 0; ch < 2; ++ch) {
            QList<int> codes;
            for (int i = 0; i < w->InterfaceTypes(ch).Count(); ++i)
                codes << w->InterfaceTypes(ch).At(i)->TypeCode;
            EXPECT_EQ(codes, k.codes[ch]) << "channel " << ch + 1;
            auto* combo = c<QComboBox>(QStringLiteral("CComboIntefaceCH%1").arg(ch + 1));
            // The box must show one entry per type. ASSERT stops here on a mismatch, as the texts
            // read by position below would then mean little.
            ASSERT_EQ(combo->count(), codes.size());
            EXPECT_EQ(combo->itemText(0), QStringLiteral("V35"));
            // Code 0 on channel 1 and code 3 on channel 2 share this text: the channels have
            // separate codes for the same call type.
            EXPECT_EQ(combo->itemText(1), QStringLiteral("RTP raw"));
        }
        // Without this the next round would not start from a newly built window.
        delete w.data();
    }
}

// The device object refuses RTMP on either channel of this model, whatever
// the list offers; a line the device reports in RTMP mode leaves the receive
// side enabled, and V.35 opens its own dialog.
TEST_F(VastrelGeneralTest, V35OpensItsDialogAndAnRtmpLineLeavesTheReceiveSideOn)
{
    // With this flag the list offers RTMP, so entry 14 is there to be chosen and refused.
    interfaces().Aoip.Formats.HasAacLc = true;
    interfaces().Aoip.Line2.Config.SetMode(aoipModeRtmp);
    channel(0).Config.SetBackupEnabled(false);
    channel(1).Config.SetBackupEnabled(false);
    open();
    for (const char* name : {"BAudioRXCH2", "BOutGainCH2", "BCodecCH2Decoder"})
        EXPECT_TRUE(c<QPushButton>(QLatin1String(name))->isEnabled()) << name;
    fake.clearReceived();
    auto* combo2 = c<QComboBox>(QStringLiteral("CComboIntefaceCH2"));
    // The index is kept because a refused choice has to put the list back to where it was.
    const int before = combo2->currentIndex();
    chooseInterface(1, 14);
    // The refusal shows as exactly one entry, kSlotOtherChannel.
    EXPECT_EQ(asked, QStringList{kSlotOtherChannel});
    EXPECT_EQ(combo2->currentIndex(), before);
    // Emptied so that the later check speaks only for the two choices that follow.
    asked.clear();

    chooseInterface(1, 5); // direct SIP on line 2 frees the V.35 interface
    chooseInterface(0, 12);
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
    for (const char* name : {"BAudioRXCH2", "BOutGainCH2", "BCodecCH2Decoder", "BIFSetup1", "BIFSetup2"})
        EXPECT_TRUE(c<QPushButton>(QLatin1String(name))->isEnabled()) << name;
    ASSERT_TRUE(fake.waitFor([&] { return updates().size() >= 4; }));
    settle();
    // Each accepted choice sends two updates, 110 and then 109, so two choices give four. The
    // refused RTMP choice adds none, which is why the exact list is compared after settling.
    EXPECT_EQ(changeIds(), (QList<int>{110, 109, 110, 109}));
    EXPECT_TRUE(updates()[2].contains(QLatin1String("dev_v35_1"))) << updates()[2].toStdString();
    EXPECT_TRUE(updates()[3].contains(QLatin1String("dev_v35_1_1"))) << updates()[3].toStdString();
    QTest::mouseClick(c<QPushButton>(QStringLiteral("BIFSetup1")), Qt::LeftButton);
    ASSERT_FALSE(w->FChannelIFV35.isNull());
    EXPECT_NE(qobject_cast<TfmChannelIFV35*>(w->FChannelIFV35.data()), nullptr);
    // The setup button must pick the dialog by the channel's interface, so the ISDN and AoIP
    // dialogs stay unopened.
    EXPECT_TRUE(w->FChannelIFISDN.isNull());
    EXPECT_TRUE(w->FChannelIFAOIP.isNull());
}

// Each channel has its own analogue input pair and feeds its own outputs; a
// line in RTMP mode has no decoder lines.
TEST_F(VastrelGeneralTest, TheDiagramFollowsEachChannelsInputModeAndLine)
{
    // Codings as reported: a stereo one on channel 1, a mono one on channel 2.
    channel(0).Config.audio_format.mode = QStringLiteral("STEREO");
    // The mono coding matters in the last check, where channel 2's decoder draws from its first
    // point only.
    channel(1).Config.audio_format.mode = QStringLiteral("MONO");
    channel(0).Config.SetInputSource(inputSourceDigital);
    channel(0).Config.SetCodecMode(codecModeStereo);
    channel(1).Config.SetInputSource(inputSourceAnalog);
    channel(1).Config.SetCodecMode(codecModeMonoR);
    interfaces().Aoip.Line2.Config.SetMode(aoipModeRtmp);
    open();
    // Digital stereo gives 0 to 8 and 1 to 9, and analogue Mono R gives 5 to 12. The last four
    // segments are channel 1's decoder, from 10 and 11 to outputs 16 to 19.
    const std::vector<TFlowSegment> expected{{0, 8}, {1, 9}, {5, 12}, {10, 16}, {11, 17}, {10, 18}, {11, 19}};
    EXPECT_EQ(w->SignalFlow().Segments, expected);
    EXPECT_TRUE(c(QStringLiteral("SPoint2CH1Encoder"))->isVisible());
    EXPECT_FALSE(c(QStringLiteral("SPoint2CH2Encoder"))->isVisible());

    interfaces().Aoip.Line2.Config.SetMode(aoipModeRtp);
    // The mode was changed directly in the device info, so the window has to be told to draw
    // again.
    w->RedrawSignalFlow();
    const auto& s = w->SignalFlow().Segments;
    // Only the last four segments are compared, since channel 2's decoder lines come at the end
    // and the others were checked above.
    const std::vector<TFlowSegment> tail(s.end() - 4, s.end());
    EXPECT_EQ(tail, (std::vector<TFlowSegment>{{14, 22}, {14, 23}, {14, 20}, {14, 21}})) << "mono: the first point feeds all";
}

// No lock: a button changes and sends its own output only, within 0 to 20.
TEST_F(VastrelGeneralTest, EachUpDownSendsItsOwnOutputWithinItsRange)
{
    open();
    auto* edit3 = c<QLineEdit>(QStringLiteral("EAnalogOut3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit3->text() == QStringLiteral("5"); }, 2000));
    settle();
    fake.clearReceived();
    QTest::mouseClick(c<TUpDown>(QStringLiteral("ud3"))->UpButton(), Qt::LeftButton);
    EXPECT_EQ(edit3->text(), QStringLiteral("6"));
    ASSERT_TRUE(fake.waitFor([&] { return !updates().isEmpty(); }));
    settle();
    // One click gives exactly one update; with a lock there would be a second for another output.
    ASSERT_EQ(changeIds(), QList<int>{113});
    const QString body = updates()[0];
    EXPECT_TRUE(body.contains(QLatin1String("dev_ana_aud_output_3"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QLatin1String("<attenuation>6</attenuation>"))) << body.toStdString();
    // The neighbour keeps the 9 of the reference reply.
    EXPECT_EQ(c<QLineEdit>(QStringLiteral("EAnalogOut2"))->text(), QStringLiteral("9"));

    QTest::mouseClick(c<TUpDown>(QStringLiteral("ud4"))->UpButton(), Qt::LeftButton);
    EXPECT_EQ(c<QLineEdit>(QStringLiteral("EAnalogOut4"))->text(), QStringLiteral("20")) << "never above 20";
    // From 6, the first six clicks reach 0 and the other four have to stay there.
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(c<TUpDown>(QStringLiteral("ud3"))->DownButton(), Qt::LeftButton);
    EXPECT_EQ(edit3->text(), QStringLiteral("0")) << "never below 0";
    QTest::keyClick(edit3, Qt::Key_7);
    EXPECT_EQ(edit3->text(), QStringLiteral("0")) << "typed keys are not taken";

    // The device's report of an output shows in its edit.
    fake.send(fake.notification("<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
                                "<device name=\"dev_ana_aud_output_2\"><configuration><attenuation>13</attenuation>"
                                "</configuration></device></changed></message>"));
    // Output 2 stood at 9 and no button of it was used, so 13 can come only from the notification.
    // It arrives through the connection, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return c<QLineEdit>(QStringLiteral("EAnalogOut2"))->text() == "13"; }, 5000));
}

TEST_F(VastrelGeneralTest, ClosingCodingSelectionsLeavesAnAdvancedChildsOwnOpen)
{
    open();
    QTest::mouseClick(c<QPushButton>(QStringLiteral("BCodecCH1Encoder")), Qt::LeftButton);
    // A QPointer turns null when its dialog is deleted, which is how the end of this test tells a
    // closed dialog from an open one.
    const QPointer<QDialog> own = w->FCodingSelection.data();
    ASSERT_FALSE(own.isNull());
    QTest::mouseClick(c<QPushButton>(QStringLiteral("BCh1Adv")), Qt::LeftButton);
    auto* advanced = qobject_cast<TfmChannelAdvanced*>(w->FChannelAdvanced[0].data());
    ASSERT_NE(advanced, nullptr);
    auto* select = advanced->findChild<QPushButton*>(QStringLiteral("BSelectCodec"));
    // The button must be enabled, as a click on a disabled one would open nothing.
    ASSERT_TRUE(select && select->isEnabled());
    QTest::mouseClick(select, Qt::LeftButton);
    const QPointer<QDialog> childs = advanced->CodingSelection();
    ASSERT_FALSE(childs.isNull());

    w->CloseCodingSelection();
    // The dialog may be deleted only once the event loop runs, so the test waits for the pointer
    // to clear.
    EXPECT_TRUE(QTest::qWaitFor([&] { return own.isNull(); }, 2000));
    // The extra time lets a delayed deletion of the child's dialog come to light before it is
    // checked as still open.
    QTest::qWait(50);
    EXPECT_FALSE(childs.isNull());
}
