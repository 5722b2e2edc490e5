// The Morvik form of the one-channel General window on a fake Morvik: the
// controls it keeps and drops and the input icons following the device.
#include "config/uGeneralWindows.h"
#include "config/uUpDown.h"
#include "config/ufmCorvaneConfiguration08.h"
#include "panels/ufmMixerMorvik.h"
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
#include "support/WidgetTestHelpers.h"

using namespace corvane;
using namespace corvane::config;
using namespace corvane::test;

namespace {

// Runs the Morvik General window against a fake device and checks both directions: what the window
// shows of the device's state, and what it sends back. Each test first calls describe, which
// connects and loads the reference reply, and then open, which builds the window from that state.
// Changes to the model that the window should find at its start therefore belong between the two
// calls. Later changes arrive as notifications from the fake or as clicks in the mixer.
class MorvikGeneralTest : public GeneralWindowFixture<TfmCorvaneConfiguration08> {
protected:
    void describe()
    {
        connectAs(modelMorvik, QStringLiteral("Morvik A"), FamilyFixture(QStringLiteral("system_morvik.xml")), [&] {
            // The microphone input is looked up by name and is null until the device's description
            // has been read, so its presence shows that the reply has arrived.
            return device->Info().DeviceLists.AnaAudInputs.ItemByName(QStringLiteral("dev_ana_aud_input_mic")) != nullptr;
        });
    }
};

} // namespace

TEST_F(MorvikGeneralTest, KeepsTheChannelControlsAndDropsTheEncoderOnes)
{
    describe();
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Morvik configuration"));
    EXPECT_EQ(c<QLabel>("LDesc")->text(), QStringLiteral("General configuration"));
    // Two blanks and no dash between the name and the address; the "Codec"
    // button keeps its own caption.
    EXPECT_EQ(c<QLabel>("LCorvane")->text(), QStringLiteral("Morvik A  127.0.0.1"));
    EXPECT_EQ(c<QPushButton>("BCodecCH1Encoder")->text(), QStringLiteral("Select\nCodec"));
    for (const char* name : {"CComboIntefaceCH1", "BIFSetup1", "EConnectedToCh1", "BCodecCH1Encoder", "BAudioTXCH1",
                             "BAudioRXCH1", "BCh1Adv", "btnInputMixer", "btnOutputMixer", "imgMic1", "imgLineInL"})
        EXPECT_TRUE(c(name) && c(name)->isVisible()) << name;
    // These controls must not exist at all, so the lookup itself has to return null.
    for (const char* name : {"CComboCH1EncoderInput", "CComboCH1EncoderInMode", "CheckCLoopCH1", "CheckEnableTx1",
                             "BCodecCH1Decoder", "BExtSync", "EAnalogOut1", "CComboIntefaceCH2"})
        EXPECT_EQ(c(name), nullptr) << name;
    // Unlike the group above, these exist but stay hidden; a missing one would be a null pointer
    // here.
    for (const char* name : {"BInGainCH1", "BOutGainCH1", "LChannelStatusCH1", "LabelONAIRCH1"})
        EXPECT_FALSE(c(name)->isVisible()) << name;
    EXPECT_TRUE(c("btnInputMixer")->isEnabled());
    EXPECT_TRUE(c("btnOutputMixer")->isEnabled());
    EXPECT_TRUE(w->SignalFlow().Segments.empty());
    QList<int> codes;
    for (int i = 0; i < w->InterfaceTypes(0).Count(); ++i)
        codes << w->InterfaceTypes(0).At(i)->TypeCode;
    EXPECT_TRUE(codes.startsWith(0)) << codes.size();
    EXPECT_TRUE(codes.contains(1) && codes.contains(2));
    // Waits first, so that an update sent with some delay after opening would still be caught.
    settle();
    EXPECT_TRUE(updates().isEmpty()) << "opening sends nothing";
}

TEST_F(MorvikGeneralTest, InputIconsFollowTheOnAirFlagsTheDeviceReports)
{
    describe();
    open();
    // Icon 0 stands for on air and icon 3 for off. They are first checked to differ, since equal
    // images would let the comparisons below pass whatever was drawn.
    const QImage on = Image(TfmCorvaneConfiguration08::MixerIcon(0));
    const QImage off = Image(TfmCorvaneConfiguration08::MixerIcon(3));
    ASSERT_NE(on, off);
    EXPECT_EQ(Image(c<QLabel>("imgMic1")->pixmap()), on);
    EXPECT_EQ(Image(c<QLabel>("imgLineInL")->pixmap()), off);
    // Swaps both flags against the reference state, where the microphone is on air and the line
    // input is off. Both come in one message, so after the wait for the line icon the microphone
    // is checked without another.
    fake.send(fake.notification(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
        "<device name=\"dev_ana_aud_input_line\"><configuration><on_air>yes</on_air></configuration></device>"
        "<device name=\"dev_ana_aud_input_mic\"><configuration><on_air>no</on_air></configuration></device>"
        "</changed></message>"));
    EXPECT_TRUE(fake.waitFor([&] { return Image(c<QLabel>("imgLineInL")->pixmap()) == on; }));
    EXPECT_EQ(Image(c<QLabel>("imgMic1")->pixmap()), off);
}

TEST_F(MorvikGeneralTest, RtmpOnLineOneTurnsTheReceiveSideOff)
{
    describe();
    // The mode is set in the model before the window opens, so this covers the state on opening
    // and not the reaction to a change.
    device->EditInfo().DeviceLists.Interfaces.Aoip.Line1.Config.SetMode(aoipModeRtmp);
    open();
    for (const char* name : {"BIFSetup1", "BAudioRXCH1", "BOutGainCH1"})
        EXPECT_FALSE(c(name)->isEnabled()) << name;
    EXPECT_TRUE(c("BAudioTXCH1")->isEnabled());
    // The factory must choose the same form for this device. The window has no owner, so the test
    // deletes it.
    QWidget* window = CreateGeneralWindow(nullptr, device);
    EXPECT_NE(qobject_cast<TfmCorvaneConfiguration08*>(window), nullptr);
    delete window;
}

TEST_F(MorvikGeneralTest, InterfaceSetupOpensTheAoipDialogOfLineOne)
{
    describe();
    open();
    CheckInterfaceSetupOpensAoipLineOne(*w, *device, fake);
}

TEST_F(MorvikGeneralTest, MixerButtonsOpenOneMixerThatRedrawsTheIconsAndClosesWithTheWindow)
{
    describe();
    open();
    QTest::mouseClick(c("btnInputMixer"), Qt::LeftButton);
    QPointer<QDialog> mixer = w->FMixer;
    ASSERT_TRUE(qobject_cast<TfmMixerMorvik*>(mixer.data()));
    // The second button must reuse the open mixer: the pointer stays the same and the window has
    // only one mixer child.
    QTest::mouseClick(c("btnOutputMixer"), Qt::LeftButton);
    EXPECT_EQ(w->FMixer, mixer);
    EXPECT_EQ(w->findChildren<TfmMixerMorvik*>().size(), 1);
    EXPECT_TRUE(c("btnInputMixer")->isEnabled());

    // Switching the line input on air in the mixer redraws its icon at once.
    const QImage on = Image(TfmCorvaneConfiguration08::MixerIcon(0));
    // The icon is compared right after the click, without waiting, so the redraw may not depend on
    // an answer from the device. The update to the device is waited for separately.
    QTest::mouseClick(mixer->findChild<QWidget*>(QStringLiteral("spPRGLineIn")), Qt::LeftButton);
    EXPECT_EQ(Image(c<QLabel>("imgLineInL")->pixmap()), on);
    EXPECT_TRUE(fake.waitFor([&] {
        const QStringList sent = updates();
        // Looks through all updates for one that holds both the line input and the flag, so other
        // messages may come before it.
        return std::any_of(sent.begin(), sent.end(), [](const QString& b) {
            return b.contains(QLatin1String("dev_ana_aud_input_line")) && b.contains(QLatin1String("<on_air>yes"));
        });
    }));

    w->close();
    // The mixer may be deleted or only hidden by now; the guarded pointer covers both cases.
    EXPECT_FALSE(mixer && mixer->isVisible());
}
