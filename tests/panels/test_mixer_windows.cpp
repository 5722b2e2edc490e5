// The mixer windows on a fake Nolk and a fake Morvik: real clicks, keys and
// double-clicks, and the updates the device received.
#include "panels/BrisalDeviceFixture.h"
#include "config/uMixerStrip.h"
#include "config/ufmMixerInGain.h"
#include "config/ufmMixerMorvik.h"
#include "config/ufmMixerNolk.h"

#include "device/uTCorvaneFactory.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::mixer;
using namespace corvane::test;

namespace {

// A test sends the device's description through the fake, opens the mixer window on the device,
// and works its controls as a user would. The updates then travel over the connection and are read
// back from the bodies the fake received. Notifications take the other way, from the fake through
// the device's lists into the window, and must cause no update. The shared fixture connects and
// describes the device first, because the window is built on it, and takes the window down before
// the device.
struct TUpdate {
    int Change = 0;
    QString Item;
    QString Body;
    // Searches the whole message, so the first element with the tag counts. An absent element
    // gives a marker that cannot be the text of any element, which lets a test check that a value
    // was not sent.
    QString value(const char* tag) const
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(tag))).match(Body);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
    }
};

// Common ground for both windows: a derived SetUp runs the base SetUp, calls describe with its
// model and reply, then creates its mixer and stores it in window, which the helpers and TearDown
// use.
class MixerWindowTest : public BrisalDeviceFixture {
protected:
    // Takes a device from its database row to a described state. Read tells when the reply has
    // arrived in the device's lists, and it is called after device has been set, so it may use
    // input() and output(). The function returns void because ASSERT_TRUE leaves it with a plain
    // return.
    void describe(TCorvaneModel Model, const char* Reply, const std::function<bool()>& Read)
    {
        id = module->AddEquipment(QString(), QStringLiteral("127.0.0.1"), Model, QStringLiteral("Mixer A"), true,
                                  fake.port());
        // The password is stored under the new id before the device is created and its link
        // opened.
        TdmDDBBCorvaneBrisal(fake.port(), QStringLiteral("127.0.0.1"), id, db()).SetRemotePass(1234);
        // release() hands the object to this fixture as a raw pointer; TearDown ends it with Free.
        device = CreateCorvaneOfModel(Model, module.get(), id, fake.port(), QStringLiteral("127.0.0.1")).release();
        LinkOf(device)->Connect();
        // The description is a reply, so the request has to reach the fake first.
        ASSERT_TRUE(fake.waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }));
        fake.send(fake.reply(FamilyFixture(QLatin1String(Reply)).toUtf8()));
        ASSERT_TRUE(fake.waitFor(Read));
        settle();
    }
    // The window was built with the device pointer, so it goes first and the device after it. A
    // window already gone leaves the QPointer null, and deleting null does nothing; device is
    // still null if describe stopped before creating it.
    void TearDown() override
    {
        delete window.data();
        if (device)
            device->Free();
        BrisalDeviceFixture::TearDown();
    }
    // Finds a control of the window by its object name. A wrong name is reported with that name
    // and null is returned; the default type is enough for clicks and enabled checks.
    template <typename T = QWidget> T* c(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Reads all received bodies again on every call and keeps the order of arrival, so an index
    // that was valid stays valid as more updates come in.
    std::vector<TUpdate> updates() const
    {
        std::vector<TUpdate> out;
        static const QRegularExpression change(QStringLiteral("<change id=\"(\\d+)\">"));
        static const QRegularExpression item(QStringLiteral("<device name=\"([^\"]+)\">"));
        for (const QString& b : ReceivedBodies(fake)) {
            // Other messages of the connection, such as the request for remote control, are left
            // out of the count.
            if (!b.contains(QLatin1String("type=\"update\"")))
                continue;
            out.push_back({change.match(b).captured(1).toInt(), item.match(b).captured(1), b});
        }
        return out;
    }
    // Waits for the device to have received Count updates in all.
    bool received(size_t Count)
    {
        const bool ok = fake.waitFor([&] { return updates().size() >= Count; });
        // The pause gives a surplus update time to arrive; the exact comparison after it then
        // fails, where the wait alone would have passed.
        settle(50);
        return ok && updates().size() == Count;
    }
    // Changed is the XML of the device elements alone; the message and changed elements are put
    // around it here.
    void notify(const char* Changed)
    {
        fake.send(fake.notification(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\">"
                                               "<changed>")
                                    + Changed + "</changed></message>"));
    }
    // Reads the lists of the device itself, so it shows what arrived over the connection, with or
    // without a window.
    TAnaAudInConfig& input(const char* Name) const
    {
        return device->EditInfo().DeviceLists.AnaAudInputs.ItemByName(QLatin1String(Name))->Config;
    }
    TAnaAudOutConfig& output(const char* Name) const
    {
        return device->EditInfo().DeviceLists.AnaAudOutputs.ItemByName(QLatin1String(Name))->Config;
    }

    TCorvane* device = nullptr;
    // Becomes null by itself when the dialog is deleted.
    QPointer<QDialog> window;
};

class NolkMixerWindow : public MixerWindowTest {
protected:
    void SetUp() override
    {
        MixerWindowTest::SetUp();
        // The gain of 20 comes from the described file, so the window is created once the device's
        // values are in place.
        describe(modelNolk, "system_nolk.xml", [&] { return input("dev_ana_aud_input_mic1").Gain == 20; });
        mixer = new TfmMixerNolk(nullptr, device);
        window = mixer.data();
        // The window has to be shown, or the checks that some buttons are not visible would hold
        // for all of them.
        mixer->show();
    }
    QPointer<TfmMixerNolk> mixer;
};

class MorvikMixerWindow : public MixerWindowTest {
protected:
    void SetUp() override
    {
        MixerWindowTest::SetUp();
        describe(modelMorvik, "system_morvik.xml", [&] { return output("dev_ana_aud_output_hp").Gain == 20; });
        mixer = new TfmMixerMorvik(nullptr, device);
        window = mixer.data();
        mixer->show();
    }
    // Both this and picture() convert to the same pixel format, so comparing the two images
    // compares their pixels.
    QImage icon(const char* Name) const
    {
        return c<QToolButton>(Name)->icon().pixmap(QSize(64, 22)).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    static QImage picture(TMorvikImages List, int Index)
    {
        return TfmMixerMorvik::SwitchPicture(List, Index).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    QPointer<TfmMixerMorvik> mixer;
};

} // namespace

TEST_F(NolkMixerWindow, ShowsTheDeviceAndSendsNothingUntilTheUserMoves)
{
    EXPECT_EQ(mixer->windowTitle(), QStringLiteral("Corvane NOLK mixer"));
    EXPECT_EQ(c<QSlider>("SliderMIC1")->value(), 20);
    // The Nolk input table gives "-3" for position 20, three steps below its "0" at 23.
    EXPECT_EQ(c<QLabel>("LrealL")->text(), QStringLiteral("-3"));
    EXPECT_EQ(c<QSlider>("slrBassMic1")->value(), 14);
    EXPECT_EQ(c<QLabel>("lbHp2Gain")->text(), QStringLiteral("-45"));
    EXPECT_TRUE(c("spPRGMic1")->styleSheet().contains(QLatin1String("#EA3A28")));
    EXPECT_TRUE(c("bPHMic1")->styleSheet().contains(QLatin1String("#EA3A28")));
    // The line input is active: microphone 4 is grey but for its bus buttons.
    EXPECT_FALSE(c("MMSlider9")->isEnabled());
    EXPECT_FALSE(c("bPHMic4")->isEnabled());
    // The bus buttons stay enabled although the strip is off, because a click on one is how
    // microphone 4 takes the input over.
    EXPECT_TRUE(c("spPRGMic4")->isEnabled());
    EXPECT_TRUE(c("spCUEMic4")->styleSheet().contains(QLatin1String("#C0C0C0")));
    EXPECT_FALSE(c("bLPFMic1")->isVisible());
    EXPECT_FALSE(c("BInGainLineIn")->isVisible());
    EXPECT_EQ(mixer->findChild<QWidget*>(QStringLiteral("bPHLineIn")), nullptr);
    // A notification reloads the window without an echo.
    notify("<device name=\"dev_ana_aud_input_mic1\"><configuration><gain>31</gain></configuration></device>");
    EXPECT_TRUE(fake.waitFor([&] { return c<QSlider>("SliderMIC1")->value() == 31; }));
    EXPECT_EQ(c<QLabel>("LrealL")->text(), QStringLiteral("18"));
    settle();
    // Loading the window and following the notification both set sliders from code; an update here
    // would mean that such a change was taken for a move by the user.
    EXPECT_TRUE(updates().empty());
}

TEST_F(NolkMixerWindow, BusButtonsSendTheInputAndTellTheMix)
{
    QSignalSpy mix(mixer.data(), &TfmMixerNolk::mixChanged);
    QTest::mouseClick(c("spCRDMic2"), Qt::LeftButton);
    ASSERT_TRUE(received(1));
    const TUpdate u = updates()[0];
    EXPECT_EQ(u.Change, 112);
    EXPECT_EQ(u.Item, QStringLiteral("dev_ana_aud_input_mic2"));
    EXPECT_EQ(u.value("bus"), QStringLiteral("CRD"));
    // One signal for one click, with kind 1 for the bus of an input.
    ASSERT_EQ(mix.count(), 1);
    EXPECT_EQ(mix[0][0].toInt(), 1);
    EXPECT_TRUE(c("spCRDMic2")->styleSheet().contains(QLatin1String("#32A026")));
    EXPECT_TRUE(c("spPRGMic2")->styleSheet().contains(QLatin1String("#C0C0C0")));

    // Microphone 4 takes the shared input from the line input.
    QTest::mouseClick(c("spPRGMic4"), Qt::LeftButton);
    // One update from the first click and two from this one, the line input off and microphone 4
    // on.
    ASSERT_TRUE(received(3));
    EXPECT_EQ(updates()[1].Item, QStringLiteral("dev_ana_aud_input_line"));
    EXPECT_EQ(updates()[1].value("enabled"), QStringLiteral("no"));
    EXPECT_EQ(updates()[2].Item, QStringLiteral("dev_ana_aud_input_mic4"));
    EXPECT_EQ(updates()[2].value("enabled"), QStringLiteral("yes"));
    // MMSlider9 belongs to microphone 4 and MMSlider12 to the line input, so the two swap their
    // enabled state.
    EXPECT_TRUE(c("MMSlider9")->isEnabled());
    EXPECT_FALSE(c("MMSlider12")->isEnabled());

    // An output's bus: kind 2; CUE greys the balance.
    QTest::mouseClick(c("spCUEHp1"), Qt::LeftButton);
    ASSERT_TRUE(received(4));
    EXPECT_EQ(updates()[3].Change, 113);
    EXPECT_EQ(updates()[3].value("bus"), QStringLiteral("CUE"));
    EXPECT_EQ(mix.back()[0].toInt(), 2);
    // CUE on the first headphones greys their balance and leaves that of the second alone.
    EXPECT_FALSE(c("slrHp1TxRx")->isEnabled());
    EXPECT_TRUE(c("slrHp2TxRx")->isEnabled());
}

TEST_F(NolkMixerWindow, SlidersSendTheirPositions)
{
    QTest::keyClick(c("slrHp1Gain"), Qt::Key_Up);
    ASSERT_TRUE(received(1));
    EXPECT_EQ(updates()[0].Change, 113);
    // The key takes the slider to 5, and the update carries that position while the label shows
    // its table value, "-59".
    EXPECT_EQ(updates()[0].value("attenuation"), QStringLiteral("5"));
    EXPECT_EQ(c<QLabel>("lbHp1Gain")->text(), QStringLiteral("-59"));
    QTest::keyClick(c("slrTrebleMic1"), Qt::Key_Down);
    ASSERT_TRUE(received(2));
    EXPECT_EQ(updates()[1].Item, QStringLiteral("dev_ana_aud_input_mic1"));
    EXPECT_EQ(updates()[1].value("eq_treble"), QStringLiteral("9"));
    // The bass was not touched; its 14 is the described value, sent along with the whole input.
    EXPECT_EQ(updates()[1].value("eq_bass"), QStringLiteral("14"));
}

TEST_F(NolkMixerWindow, OffsetGainSendsOnlyTheUsersMoves)
{
    QTest::mouseClick(c("BInGainMic2"), Qt::LeftButton);
    auto* offset = qobject_cast<TfmMixerInGain*>(mixer->FInGain.data());
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->windowTitle(), QStringLiteral("Mixer Input Offset Gain"));
    EXPECT_EQ(offset->findChild<QLabel*>(QStringLiteral("lbInputName"))->text(), QStringLiteral("MIC2"));
    EXPECT_EQ(offset->findChild<QLabel*>(QStringLiteral("lbGainL"))->text(), QStringLiteral(" +0"));
    QTest::mouseClick(c("BInGainMic2"), Qt::LeftButton);
    // A second click on the button leaves one dialog and does not add another.
    EXPECT_EQ(mixer->findChildren<TfmMixerInGain*>().size(), 1);

    QTest::keyClick(offset->findChild<QSlider*>(QStringLiteral("slrLeft")), Qt::Key_Up);
    ASSERT_TRUE(received(1));
    EXPECT_EQ(updates()[0].Item, QStringLiteral("dev_ana_aud_input_mic2"));
    // Position 1 is sent and "+10" is shown; the offset scale jumps from 0 to 10 in its first
    // step.
    EXPECT_EQ(updates()[0].value("reference_gain"), QStringLiteral("1"));
    EXPECT_EQ(offset->findChild<QLabel*>(QStringLiteral("lbGainL"))->text(), QStringLiteral("+10"));

    // The device's answer reloads the mixer and the dialog: no echo.
    notify("<device name=\"dev_ana_aud_input_mic2\"><configuration><reference_gain>22</reference_gain>"
           "</configuration></device>");
    // Here the value comes from the device, so the slider jumps from 1 to 22 and the label to
    // "+55" while the count of updates stays at 1.
    EXPECT_TRUE(fake.waitFor([&] { return offset->findChild<QSlider*>(QStringLiteral("slrLeft"))->value() == 22; }));
    EXPECT_EQ(offset->findChild<QLabel*>(QStringLiteral("lbGainL"))->text(), QStringLiteral("+55"));
    settle();
    EXPECT_EQ(updates().size(), 1u);

    QTest::mouseClick(offset->findChild<QPushButton*>(QStringLiteral("BCancel")), Qt::LeftButton);
    // The wait allows for a dialog that is deleted after the click has been handled.
    EXPECT_TRUE(fake.waitFor([&] { return !mixer->FInGain; }));
    EXPECT_TRUE(c("BInGainMic2")->isEnabled());
}

TEST_F(MorvikMixerWindow, ShowsTheDeviceUnderItsDescription)
{
    EXPECT_EQ(mixer->windowTitle(), QStringLiteral("Mixer A  Mixer"));
    // The first load moves the sliders: labels as after a move.
    EXPECT_EQ(c<QSlider>("SliderMIC")->value(), 12);
    // The microphone gains 3 for a step from a base of 6, so position 12 gives 6 + 3 x 12 = 42.
    EXPECT_EQ(c<QLabel>("LrealL")->text(), QStringLiteral("+42"));
    EXPECT_EQ(c<QLabel>("Label8")->text(), QStringLiteral("+3"));
    EXPECT_EQ(c<QLabel>("lbHp1Gain")->text(), QStringLiteral("-7"));
    EXPECT_EQ(c<QLabel>("lbLineOutGain")->text(), QStringLiteral("+3"));
    EXPECT_EQ(c<QSlider>("slFeedback")->value(), 16);
    EXPECT_FALSE(c("lbfb")->isVisible());
    // In the OnAir and Phantom lists, index 1 is the lit picture and index 0 the dark one.
    EXPECT_EQ(icon("spPRGMic1"), picture(TMorvikImages::OnAir, 1));
    EXPECT_EQ(icon("bPHMic1"), picture(TMorvikImages::Phantom, 1));
    EXPECT_EQ(icon("spPRGLineIn"), picture(TMorvikImages::OnAir, 0));
    EXPECT_EQ(icon("spCUELineOut"), picture(TMorvikImages::Out, 0));
    EXPECT_EQ(icon("spCRDLineOut"), picture(TMorvikImages::Out, 3));
    // A reload with the sliders in place: the reference of a reload.
    notify("<device name=\"dev_ana_aud_input_line\"><configuration><on_air>no</on_air></configuration></device>");
    EXPECT_TRUE(fake.waitFor([&] { return c<QLabel>("LrealL")->text() == QStringLiteral("+42"); }));
    // The notification names the line input alone, but the window reloads as a whole. With the
    // reference of 26 the line input's 3 loses its plus, while the microphone's 42 keeps it.
    EXPECT_TRUE(fake.waitFor([&] { return c<QLabel>("Label8")->text() == QStringLiteral("3"); }));
    settle();
    EXPECT_TRUE(updates().empty());
}

TEST_F(MorvikMixerWindow, SwitchesAndSlidersSendTheirItems)
{
    QSignalSpy mix(mixer.data(), &TfmMixerMorvik::mixChanged);
    QTest::mouseClick(c("spPRGLineIn"), Qt::LeftButton);
    ASSERT_TRUE(received(1));
    EXPECT_EQ(updates()[0].Change, 112);
    EXPECT_EQ(updates()[0].Item, QStringLiteral("dev_ana_aud_input_line"));
    EXPECT_EQ(updates()[0].value("on_air"), QStringLiteral("yes"));
    EXPECT_EQ(mix.count(), 1);
    EXPECT_EQ(icon("spPRGLineIn"), picture(TMorvikImages::OnAir, 1));
    // The microphone was on air before the click and remains so, since the switches do not exclude
    // each other.
    EXPECT_EQ(icon("spPRGMic1"), picture(TMorvikImages::OnAir, 1));

    QTest::mouseClick(c("spCUEHp1"), Qt::LeftButton);
    ASSERT_TRUE(received(2));
    EXPECT_EQ(updates()[1].Change, 113);
    EXPECT_EQ(updates()[1].value("line_bt"), QStringLiteral("yes"));
    // The described source stays on beside the new one, and the update carries both.
    EXPECT_EQ(updates()[1].value("prog"), QStringLiteral("yes"));
    EXPECT_EQ(mix.count(), 1) << "an output's switch is no mix change";

    QTest::keyClick(c("SliderMIC"), Qt::Key_Up);
    ASSERT_TRUE(received(3));
    EXPECT_EQ(updates()[2].value("gain"), QStringLiteral("13"));
    // One step up from 12 adds 3 to the 42 shown before.
    EXPECT_EQ(c<QLabel>("LrealL")->text(), QStringLiteral("+45"));
}

TEST_F(MorvikMixerWindow, DoubleClickCentresThePanoramaOnlyWhenItMoves)
{
    // The slider already stands at its centre, 16, so the double-click has nothing to send.
    QTest::mouseDClick(c("LIP"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(updates().empty());
    notify("<device name=\"dev_ana_aud_feedback\"><configuration><level>10</level></configuration></device>");
    // The slider must have followed the device to 10 before the next double-click, or that one
    // would find it still centred.
    EXPECT_TRUE(fake.waitFor([&] { return c<QSlider>("slFeedback")->value() == 10; }));
    QTest::mouseDClick(c("LIP"), Qt::LeftButton);
    ASSERT_TRUE(received(1));
    EXPECT_EQ(updates()[0].Change, 113);
    EXPECT_EQ(updates()[0].Item, QStringLiteral("dev_ana_aud_feedback"));
    EXPECT_EQ(updates()[0].value("level"), QStringLiteral("16"));
    EXPECT_EQ(updates()[0].value("gain"), QStringLiteral("<none>"));
    EXPECT_EQ(c<QSlider>("slFeedback")->value(), 16);
}
