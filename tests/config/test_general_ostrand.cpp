// The one-channel General configuration window on a fake Ostrand: its rules
// for devices without digital audio, the Tx enable offer, the receive buttons
// on RTMP and the locked output attenuations, checked on the bytes sent.
#include "config/uGeneralWindows.h"
#include "config/uUpDown.h"
#include "config/ufmCorvaneConfiguration03.h"
#include "support/CorvaneTestAccess.h"
#include "config/OneChannelChecks.h"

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

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvane;
using namespace corvane::config;
using namespace corvane::test;

namespace {

// Each test calls describe() first and open() second. Edits to the device info made between the
// two are in place when the window is built.
class OstrandGeneralTest : public GeneralWindowFixture<TfmCorvaneConfiguration03> {
protected:
    // The Ostrand reference reply with a second analogue output (attenuation 7).
    void describe(bool digitalOutput = false)
    {
        connectAs(modelOstrand, QStringLiteral("Van Ostrand"),
                  WithAnalogOutputs(FamilyFixture(QStringLiteral("system_ostrand.xml")), {{2, 7}}),
                  [&] { return !device->Info().DeviceLists.Interfaces.Aoip.Line1.Config.username.isEmpty(); });
        if (digitalOutput)
            device->EditInfo().DeviceLists.DigAudOutputs.Item.Present = true;
    }
    // This one-channel version hides the base method of the same name, so the call has to name the
    // base class; the channel is fixed at 0.
    void chooseInterface(int code) { GeneralWindowFixture::chooseInterface(0, code); }
};

} // namespace

TEST_F(OstrandGeneralTest, WithoutDigitalAudioTheInputStaysAnalogAndNothingIsSent)
{
    describe(false);
    // Clearing before open() and not after it makes the emptiness check at the end cover the
    // opening of the window as well as the refresh.
    fake.clearReceived();
    open();
    auto* input = c<QComboBox>("CComboCH1EncoderInput");
    EXPECT_EQ(input->currentText(), QStringLiteral("Analog"));
    EXPECT_FALSE(input->isEnabled());
    // The marks stand for what the device lacks: shown here, hidden in the next test, where the
    // digital output is present.
    for (const char* name : {"LListAesDigInputExists", "LListDigAudOuputExists", "IAesDigInputAble", "IDigAudPOutputAble"})
        EXPECT_TRUE(c(name)->isVisible()) << name;
    EXPECT_FALSE(c("BExtSync")->isEnabled());
    EXPECT_EQ(c<QLabel>("Label5")->text(), QStringLiteral("Corvane Ostrand"));
    EXPECT_EQ(c<QLabel>("LDesc")->text(), QStringLiteral("General configuration"));
    EXPECT_FALSE(c("LChannelStatusCH1")->isVisible());

    // A refresh from the device keeps it so; nothing reaches the device.
    w->RefreshChannel(0);
    EXPECT_FALSE(input->isEnabled());
    EXPECT_EQ(input->currentIndex(), 1);
    // Without this wait the next check could pass just because a message was still on its way.
    settle();
    EXPECT_TRUE(updates().isEmpty());

    // No decoder line reaches the digital output's anchors (14, 15).
    for (const TFlowSegment& s : w->SignalFlow().Segments)
        EXPECT_TRUE(s.To != 14 && s.To != 15) << s.From << "-" << s.To;
}

TEST_F(OstrandGeneralTest, WithDigitalAudioTheMarksHideAndTheDiagramReachesTheAesOutput)
{
    describe(true);
    open();
    // describe(true) sets only the digital output's flag, yet the input list and the input marks
    // must follow it too.
    EXPECT_TRUE(c<QComboBox>("CComboCH1EncoderInput")->isEnabled());
    for (const char* name : {"LListAesDigInputExists", "LListDigAudOuputExists", "IAesDigInputAble", "IDigAudPOutputAble"})
        EXPECT_FALSE(c(name)->isVisible()) << name;
    EXPECT_TRUE(c("BExtSync")->isEnabled());
    // This comparison computes both sides with the same function, so it shows only that the window
    // uses the Ostrand layout and its own state. The two any_of checks below pin real anchors.
    const TFlowDrawing expected = ComputeSignalFlow(OstrandFlowLayout(), w->FlowState());
    EXPECT_EQ(w->SignalFlow().Segments, expected.Segments);
    const auto& s = w->SignalFlow().Segments;
    EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](const TFlowSegment& x) { return x.To == 14; }));
    EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](const TFlowSegment& x) { return x.To == 16; }));
}

// Tx enable for RTP raw only; a line in RTMP mode turns the receive side off.
TEST_F(OstrandGeneralTest, TxEnableOnRtpOnlyAndRtmpTurnsTheReceiveSideOff)
{
    describe(true);
    open();
    auto* tx = c<QCheckBox>("CheckEnableTx1");
    // The reference reply calls over RTP raw (code 0).
    EXPECT_TRUE(tx->isVisible());
    chooseInterface(2);  // direct SIP
    EXPECT_FALSE(tx->isVisible());
    EXPECT_TRUE(c("BIFSetup1")->isEnabled());
    // The line mode changes while no window exists, so the next checks concern how a new window
    // starts, not how an open one reacts.
    delete w.data();

    device->EditInfo().DeviceLists.Interfaces.Aoip.Line1.Config.SetMode(aoipModeRtmp);
    open();
    for (const char* name : {"BIFSetup1", "BCodecCH1Decoder", "BAudioRXCH1", "BOutGainCH1"})
        EXPECT_FALSE(c(name)->isEnabled()) << name;
    // The encoder button must stay on, which tells a receive-side rule from a window disabled as a
    // whole.
    EXPECT_TRUE(c("BCodecCH1Encoder")->isEnabled());
}

TEST_F(OstrandGeneralTest, LockedOutputAttenuationsSendBothInOrder)
{
    describe(false);
    open();
    // Output 2's attenuation reaches its edit some time after open(), and a step made earlier
    // would start from another value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c<QLineEdit>("EAnalogOut2")->text() == QStringLiteral("7"); }, 5000));
    settle();
    fake.clearReceived();
    c<TUpDown>("ud2")->Step(true);
    ASSERT_TRUE(fake.waitFor([&] { return updates().size() >= 1; }));
    settle();
    // With the lock off, one step gives exactly one update, and it names output 1: ud2 drives
    // output 1 and ud3 output 2.
    EXPECT_EQ(changeIds(), QList<int>{113});
    EXPECT_TRUE(updates()[0].contains(QLatin1String("dev_ana_aud_output_1")));

    fake.clearReceived();
    c<QCheckBox>("CheckLockOutPut")->setChecked(true);
    c<TUpDown>("ud3")->Step(true);
    // The step was made on output 2's control but the value is read from output 1's edit, so the
    // lock has to carry the change over.
    EXPECT_EQ(c<QLineEdit>("EAnalogOut1")->text(), QStringLiteral("8"));
    ASSERT_TRUE(fake.waitFor([&] { return updates().size() >= 2; }));
    const QStringList u = updates();
    // The stepped output is sent first and its locked partner second.
    EXPECT_TRUE(u[0].contains(QLatin1String("dev_ana_aud_output_2")));
    EXPECT_TRUE(u[1].contains(QLatin1String("dev_ana_aud_output_1")));
    EXPECT_EQ(changeIds(), (QList<int>{113, 113}));
}

TEST_F(OstrandGeneralTest, FamilyOpenerGivesTheOstrandWindow)
{
    describe(false);
    QWidget* window = CreateGeneralWindow(nullptr, device);
    // A null window must end the test here, because the failure message of the next check
    // dereferences it.
    ASSERT_NE(window, nullptr) << int(device->Model());
    EXPECT_NE(qobject_cast<TfmCorvaneConfiguration03*>(window), nullptr) << window->metaObject()->className();
    delete window;
}

TEST_F(OstrandGeneralTest, InterfaceSetupOpensTheAoipDialogOfLineOne)
{
    describe(false);
    open();
    // The shared check works on the open window, so open() has to come before it.
    CheckInterfaceSetupOpensAoipLineOne(*w, *device, fake);
}
