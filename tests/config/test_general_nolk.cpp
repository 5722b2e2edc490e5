// The Nolk General window on a fake Nolk: the two AoIP channels it keeps, the
// bus icons of the analogue strips with the microphone 4 / line input rule,
// and the mixer it opens.
#include "config/uGeneralWindows.h"
#include "config/uMixerBuses.h"
#include "config/uMixerWindows.h"
#include "config/ufmCorvaneConfiguration06.h"
#include "support/CorvaneTestAccess.h"

#include "device/uTCorvaneFactory.h"
#include "config/GeneralWindowFixture.h"
#include "config/ufmChannelIFAOIP.h"
#include "config/ufmMixerNolk.h"
#include "panels/FamiliesFixture.h"
#include "panels/ufmCorvaneNolkVisual01.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include "support/WidgetTestHelpers.h"

using namespace corvane;
using namespace corvane::config;
using namespace corvane::test;

namespace {

// Runs the Nolk General window against a fake device: its controls and call types, the bus icon of
// each analogue strip, the mixer and the "I/F Setup" buttons. In the tests of this fixture,
// describe connects and may adjust the model, then open builds the window from it. From there,
// changes come as notifications, as clicks in the mixer or as a choice in a combo box, and the
// tests compare the icons, the count of drawings, the model and the updates sent. The last test
// opens the window from the device's panel instead, with a second device connected.
class NolkGeneralTest : public GeneralWindowFixture<TfmCorvaneConfiguration06> {
protected:
    // The optional function edits the model after the device's reply has been read and before the
    // window exists, so the window sees its changes on opening.
    void describe(const std::function<void(TCorvaneInformation&)>& before = {})
    {
        // An output with the status "OK" shows that the reply has been read into the model, so the
        // edits in before are not overwritten by it.
        connectAs(modelNolk, QStringLiteral("Nolk A"), FamilyFixture(QStringLiteral("system_nolk.xml")), [&] {
            return device->Info().DeviceLists.AnaAudOutputs.ItemByName(QStringLiteral("dev_ana_aud_output_line"))
                       ->Status == QLatin1String("OK");
        });
        if (before)
            before(device->EditInfo());
        // Forgets the traffic of connecting, so updates() holds only what the test itself causes.
        fake.clearReceived();
    }
    // The window has no diagram to draw.
    TfmCorvaneConfiguration06* open() { return GeneralWindowFixture::open(false); }
    QImage icon(const char* name) const { return Image(c<QLabel>(QLatin1String(name))->pixmap()); }
    // Returns the entry of the live model and not a copy: tests read from it what the window's
    // rule has changed.
    TAnaAudInItem* input(const char* name) const
    {
        return device->EditInfo().DeviceLists.AnaAudInputs.ItemByName(QLatin1String(name));
    }
    TAnaAudOutItem* output(const char* name) const
    {
        return device->EditInfo().DeviceLists.AnaAudOutputs.ItemByName(QLatin1String(name));
    }
};

// Wraps one or more device elements in a notification, so a test can report several changes in a
// single message.
QByteArray AnalogNotification(const char* Items)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>") + Items
           + "</changed></message>";
}

} // namespace

TEST_F(NolkGeneralTest, KeepsBothAoipChannelsWithoutEncoderInputsAndSendsNothingOnOpening)
{
    // HasAacLc is set because the lists expected below contain the RTMP types 13 and 14, and RTMP
    // takes only AAC-LC of the codings.
    describe([](TCorvaneInformation& info) { info.DeviceLists.Interfaces.Aoip.Formats.HasAacLc = true; });
    ASSERT_TRUE(open());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ControlCORVANE"));
    EXPECT_EQ(c<QLabel>("Label20")->text(), QStringLiteral("Corvane Nolk"));
    EXPECT_EQ(c<QLabel>("LDesc")->text(), QStringLiteral("General configuration"));
    for (const char* name : {"CComboIntefaceCH1", "CComboIntefaceCH2", "BIFSetup1", "BIFSetup2", "checkCLoopCH1",
                             "CheckCLoopCH2", "BCodecCH1Encoder", "BCodecCH2Encoder", "BAudioRXCH2", "BCh2Adv",
                             "BInGainCH2", "BOutGainCH2", "imgMic4", "imgLineInR", "imgHP2R", "imgLineOutR",
                             "btnInputMixer", "btnOutputMixer"})
        EXPECT_TRUE(c(name) && c(name)->isVisible()) << name;
    // Object names are case-sensitive: "CheckCLoopCH1" must be absent, while "checkCLoopCH1" with
    // a small first letter is among the visible controls above.
    for (const char* name : {"CComboCH1EncoderInput", "CComboCH1EncoderInMode", "CComboCH2EncoderInput",
                             "BCodecCH1Decoder", "BExtSync", "EAnalogIn1", "EAnalogOut1", "CheckCLoopCH1"})
        EXPECT_EQ(c(name), nullptr) << name;
    for (const char* name : {"BCodecCH1Encoder", "BCodecCH2Encoder"})
        EXPECT_EQ(c<QPushButton>(name)->text(), QStringLiteral("Select\nCodec")) << name;
    EXPECT_TRUE(c("btnInputMixer")->isEnabled());
    EXPECT_TRUE(c("btnOutputMixer")->isEnabled());
    const auto codes = [&](int ch) {
        QList<int> out;
        for (int i = 0; i < w->InterfaceTypes(ch).Count(); ++i)
            out << w->InterfaceTypes(ch).At(i)->TypeCode;
        return out;
    };
    // The order counts as well as the content, since a combo position is read against these lists:
    // position 3 on channel 1 is code 2, direct SIP, and position 2 on channel 2 is code 4, SIP by
    // proxy.
    EXPECT_EQ(codes(0), (QList<int>{0, 13, 1, 2}));
    EXPECT_EQ(codes(1), (QList<int>{3, 14, 4, 5}));
    EXPECT_EQ(c<QComboBox>("CComboIntefaceCH1")->currentIndex(), 3) << "DIRECT SIP on line 1";
    EXPECT_EQ(c<QComboBox>("CComboIntefaceCH2")->currentIndex(), 2) << "SIP, Proxy based on line 2";
    settle();
    EXPECT_TRUE(updates().isEmpty()) << "opening sends nothing";
}

TEST_F(NolkGeneralTest, BusIconsFollowTheDeviceAndTheLineInputTakesMicrophoneFoursPlace)
{
    // The line input is enabled: microphone 4, enabled in the model, is not.
    describe([](TCorvaneInformation& info) {
        info.DeviceLists.AnaAudInputs.ItemByName(QStringLiteral("dev_ana_aud_input_mic4"))->Config.Enabled = true;
    });
    ASSERT_TRUE(open());
    // The four microphones come first, then line input, headphones 1 and 2 and line output. Index
    // 0 is PRG, 1 is CRD, 2 is CUE, and kBusIconUnused is 3.
    const TNolkBusIcons opened{{0, 0, 1, kBusIconUnused}, 0, 0, 1, 0};
    EXPECT_EQ(w->ShownIcons(), opened);
    // Four microphones, the line input, two headphones and the line output make eight strips. A
    // stereo strip counts once, although it has a left and a right image.
    EXPECT_EQ(w->IconDrawings(), 8) << "every strip drawn once";
    // Opening the window has already applied the rule to the model: microphone 4 was enabled by
    // the test and is now off, because the line input is on.
    EXPECT_FALSE(input("dev_ana_aud_input_mic4")->Config.Enabled);
    // ShownIcons holds only numbers, so the images on the labels are compared too, including both
    // sides of stereo strips.
    for (const auto& [image, index] : std::vector<std::pair<const char*, int>>{
             {"imgMic1", 0}, {"imgMic3", 1}, {"imgMic4", 3}, {"imgLineInL", 0}, {"imgLineInR", 0},
             {"imgHP2L", 1}, {"imgHP2R", 1}, {"imgLineOutR", 0}})
        EXPECT_EQ(icon(image), Image(TfmCorvaneConfiguration06::BusIcon(index))) << image;

    // The same buses reported again draw nothing.
    fake.send(fake.notification(AnalogNotification(
        "<device name=\"dev_ana_aud_input_mic1\"><configuration><bus>PRG</bus></configuration></device>")));
    // Nothing is expected to change, so there is no condition to wait for; the test lets the
    // message be handled and then checks that the count is still 8.
    settle();
    EXPECT_EQ(w->IconDrawings(), 8);

    // The line input disabled: its icons say "not in use", microphone 4 shows its bus (CUE).
    fake.send(fake.notification(AnalogNotification(
        "<device name=\"dev_ana_aud_input_line\"><configuration><enabled>no</enabled></configuration></device>"
        "<device name=\"dev_ana_aud_output_hp1\"><configuration><bus>CUE</bus></configuration></device>")));
    // The line input's icon is the sign that the message has been handled; the other results are
    // then read directly.
    ASSERT_TRUE(fake.waitFor([&] { return w->ShownIcons().LineIn == kBusIconUnused; }));
    EXPECT_EQ(w->ShownIcons().Mic[3], 2);
    EXPECT_EQ(w->ShownIcons().Hp1, 2);
    // The rule works in both directions: with the line input disabled, microphone 4 is enabled
    // again without a report about it from the device.
    EXPECT_TRUE(input("dev_ana_aud_input_mic4")->Config.Enabled);
    EXPECT_EQ(icon("imgLineInR"), Image(TfmCorvaneConfiguration06::BusIcon(kBusIconUnused)));
    EXPECT_EQ(icon("imgMic4"), Image(TfmCorvaneConfiguration06::BusIcon(2)));
    EXPECT_EQ(icon("imgHP1R"), Image(TfmCorvaneConfiguration06::BusIcon(2)));
    EXPECT_TRUE(updates().isEmpty()) << "the rule changes the model only";
}

TEST_F(NolkGeneralTest, ConfigMixOpensOneMixerWhoseBusChoicesRedrawTheirSideOnly)
{
    // Declared before the scoped factory, which refers to it, so the counter is destroyed after
    // the factory.
    int made = 0;
    // Replaces the mixer factory for the Nolk model with one that counts its calls and still
    // builds the real mixer, passing on the callback through which the mixer reports its changes.
    const TScopedMixerWindow mixers(modelNolk, [&](QWidget* Owner, TCorvane* Device, QObject* Context,
                                                   TMixChanged Changed) {
        ++made;
        return MixerOf<TfmMixerNolk>()(Owner, Device, Context, std::move(Changed));
    });
    describe();
    ASSERT_TRUE(open());
    ASSERT_TRUE(c("btnInputMixer")->isEnabled());
    QTest::mouseClick(c<QPushButton>("btnInputMixer"), Qt::LeftButton);
    QPointer<TfmMixerNolk> mixer = qobject_cast<TfmMixerNolk*>(w->FMixer.data());
    ASSERT_TRUE(mixer);
    QTest::mouseClick(c<QPushButton>("btnOutputMixer"), Qt::LeftButton);
    EXPECT_EQ(w->FMixer, mixer);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(c("btnInputMixer")->isEnabled());

    // CRD on microphone 2: imgMic2 only, though an output's bus changed meanwhile.
    output("dev_ana_aud_output_hp2")->Config.Bus = 2;
    // Headphone 2 has just got another bus in the model without any notification. Drawings are
    // counted from here, so a redraw of the output side would show up as more than one.
    const int drawn = w->IconDrawings();
    QTest::mouseClick(mixer->findChild<QWidget*>(QStringLiteral("spCRDMic2")), Qt::LeftButton);
    EXPECT_EQ(w->IconDrawings(), drawn + 1);
    EXPECT_EQ(icon("imgMic2"), Image(TfmCorvaneConfiguration06::BusIcon(1)));
    // Still the old icon, though the model now says 2: a change on an input must redraw inputs
    // only.
    EXPECT_EQ(w->ShownIcons().Hp2, 1);
    // CUE on headphone 2: both its images.
    QTest::mouseClick(mixer->findChild<QWidget*>(QStringLiteral("spCUEHp2")), Qt::LeftButton);
    EXPECT_EQ(icon("imgHP2L"), Image(TfmCorvaneConfiguration06::BusIcon(2)));
    EXPECT_EQ(icon("imgHP2R"), Image(TfmCorvaneConfiguration06::BusIcon(2)));
    // One more drawing for headphone 2, although two images changed, because the count goes by
    // strip.
    EXPECT_EQ(w->IconDrawings(), drawn + 2);

    // Closed, "Config Mix" opens a new one; the window takes an open mixer with it.
    mixer->close();
    // The closed mixer is deleted through a posted event, which has to be delivered here before
    // the guarded pointer becomes empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w->FMixer);
    QTest::mouseClick(c<QPushButton>("btnOutputMixer"), Qt::LeftButton);
    EXPECT_EQ(made, 2);
    QPointer<QDialog> second = w->FMixer.data();
    ASSERT_TRUE(second);
    // This time the mixer is still open, and closing the General window has to delete it as well.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
}

TEST_F(NolkGeneralTest, RtmpOnChannelTwoTurnsOnlyItsReceiveSideOff)
{
    describe([](TCorvaneInformation& info) { info.DeviceLists.Interfaces.Aoip.Formats.HasAacLc = true; });
    ASSERT_TRUE(open());
    // Checks that the controls of both channels start enabled; otherwise the disabled state below
    // could have been there from the beginning.
    for (const char* name : {"BIFSetup1", "BAudioRXCH1", "BOutGainCH1", "BIFSetup2", "BAudioRXCH2", "BOutGainCH2"})
        ASSERT_TRUE(c(name)->isEnabled()) << name;
    auto* combo = c<QComboBox>("CComboIntefaceCH2");
    const int rtmp = combo->findText(w->InterfaceTypes(1).At(1)->Text);
    ASSERT_EQ(w->InterfaceTypes(1).At(1)->TypeCode, 14);
    combo->setCurrentIndex(rtmp);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it itself to run the window's handler.
    emit combo->activated(rtmp);
    for (const char* name : {"BIFSetup2", "BAudioRXCH2", "BOutGainCH2"})
        EXPECT_FALSE(c(name)->isEnabled()) << name;
    // Channel 1 is untouched, and the transmit button of channel 2 stays on because only the
    // receive side is cut.
    for (const char* name : {"BIFSetup1", "BAudioRXCH1", "BOutGainCH1", "BAudioTXCH2"})
        EXPECT_TRUE(c(name)->isEnabled()) << name;
    // The AoIP line goes out, then the channel: wait for the line's update, not for the first to come.
    const auto rtmpSent = [&] { return updates().filter(QLatin1String("<mode>RTMP</mode>")); };
    ASSERT_TRUE(fake.waitFor([&] { return !rtmpSent().isEmpty(); })) << updates().join('\n').toStdString();
    EXPECT_TRUE(rtmpSent().first().contains(QLatin1String("<change id=\"110\">"))) << rtmpSent().first().toStdString();
}

// "I/F Setup" stays off while its AoIP dialog is open, whichever other child
// of the window closes meanwhile (the mixer, an advanced or a gain dialog),
// opened from the Nolk's panel beside a device of another family.
class NolkGeneralBesideOthersTest : public FamiliesTest {};

TEST_F(NolkGeneralBesideOthersTest, IfSetupStaysOffWhileItsAoipDialogIsOpenWhateverOtherChildCloses)
{
    Unit& nolk = add(modelNolk, QStringLiteral("Nolk"));
    Unit& ostrand = add(modelOstrand, QStringLiteral("Ostrand"));
    nolk.Click("BGeneral");
    QPointer<TfmCorvaneConfiguration06> general =
        qobject_cast<TfmCorvaneConfiguration06*>(static_cast<TfmCorvaneNolkVisual*>(nolk.Panel)->General.data());
    ASSERT_TRUE(general);
    const auto button = [](QWidget* w, const char* name) { return w->findChild<QPushButton*>(QLatin1String(name)); };
    QPushButton* setup[2] = {button(general, "BIFSetup1"), button(general, "BIFSetup2")};
    ASSERT_TRUE(setup[0]->isEnabled() && setup[1]->isEnabled());
    QTest::mouseClick(setup[0], Qt::LeftButton);
    QPointer<TfmChannelIFAOIP> aoip = qobject_cast<TfmChannelIFAOIP*>(general->FChannelIFAOIP.data());
    ASSERT_TRUE(aoip);
    EXPECT_FALSE(setup[0]->isEnabled());
    EXPECT_FALSE(setup[1]->isEnabled());

    // One child dialog to open and close. Opened is a function and not a pointer because the
    // dialog exists only after its opener has been clicked.
    struct Child {
        const char* Opener;
        std::function<QDialog*()> Opened;
        const char* Close; // its closing button, or nothing: closed as a window
    };
    for (const Child& child :
         {Child{"btnInputMixer", [&]() -> QDialog* { return general->FMixer.data(); }, nullptr},
          Child{"BCh2Adv", [&]() -> QDialog* { return general->FChannelAdvanced[1].data(); }, "BCancel"},
          Child{"BInGainCH1", [&]() -> QDialog* { return general->FInGain.data(); }, nullptr}}) {
        SCOPED_TRACE(child.Opener);
        QTest::mouseClick(button(general, child.Opener), Qt::LeftButton);
        QPointer<QDialog> opened = child.Opened();
        ASSERT_TRUE(opened);
        if (child.Close)
            QTest::mouseClick(button(opened, child.Close), Qt::LeftButton);
        else
            opened->close();
        // Waits until the child is really deleted, since a handler that wrongly enables the
        // buttons could run as late as that.
        ASSERT_TRUE(waitFor([&] { return opened.isNull(); }));
        EXPECT_TRUE(aoip);
        EXPECT_FALSE(setup[0]->isEnabled()) << "re-enabled while its AoIP dialog is open";
        EXPECT_FALSE(setup[1]->isEnabled()) << "re-enabled while an AoIP dialog is open";
    }
    // Opening and closing the children must send nothing, so the first update after this point
    // comes from the AoIP dialog's Apply.
    settle();
    EXPECT_TRUE(nolk.Updates().isEmpty());

    // Its Apply sends line 1 to the Nolk alone; then both buttons come back.
    QTest::mouseClick(button(aoip, "BOk"), Qt::LeftButton);
    ASSERT_TRUE(nolk.Fake->waitFor([&] { return !nolk.Updates().isEmpty(); }));
    EXPECT_EQ(nolk.ChangeIds(), QList<int>{110});
    EXPECT_TRUE(nolk.Updates().first().contains(QLatin1String("<line name=\"dev_aoip_1_1\">")));
    // The buttons may come back only when the AoIP dialog is gone, so its deletion is awaited
    // before they are checked.
    ASSERT_TRUE(waitFor([&] { return aoip.isNull(); }));
    EXPECT_TRUE(setup[0]->isEnabled());
    EXPECT_TRUE(setup[1]->isEnabled());
    // Gives a message to the wrong device time to arrive before the other unit's updates are
    // checked for being empty.
    settle();
    EXPECT_TRUE(ostrand.Updates().isEmpty());
    general->close();
    flushDeletes();
}
