// What the panels of different families do differently side by side: the
// Nolk panel's "Mix" between "Config" and the vu-meters, a channel's
// configuration redrawing that channel's line only on the Nolk panel, and the
// Miscellaneous hub's request to close the panel's other windows heard by the
// Talum, Nolk and Morvik panels alone.
#include "FamiliesFixture.h"

#include "config/uMiscHubRules.h"
#include "config/ufmMiscelaneousSettings.h"
#include "device/ui/uMessageService.h"
#include "config/ufmMixerInGain.h"
#include "config/ufmMixerNolk.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "panels/ufmCorvaneMorvikVisual01.h"
#include "panels/ufmCorvaneNolkVisual01.h"
#include "panels/ufmCorvaneTalumVisual01.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace corvane::test {
namespace {

class PanelFamiliesTest : public FamiliesTest {
protected:
    void TearDown() override
    {
        MessageService::SetResponder({});
        FamiliesTest::TearDown();
    }
    static QByteArray ChannelTwoConfiguration()
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
               "<device name=\"dev_channel_2\"><configuration><codec_mode>MONO_LR</codec_mode></configuration>"
               "</device></changed></message>";
    }
    static QByteArray HelpButton(bool On)
    {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
                          "<device name=\"help_button\"><configuration><activate>")
               + (On ? "yes" : "no") + "</activate></configuration></device></changed></message>";
    }
    static QPointer<QDialog> helpNotice(const Unit& u)
    {
        if (auto* nolk = dynamic_cast<TfmCorvaneNolkVisual*>(u.Panel))
            return nolk->Help;
        return static_cast<TfmCorvaneMorvikVisual*>(u.Panel)->Help;
    }
    static QWidget* general(const Unit& u)
    {
        if (auto* talum = dynamic_cast<TfmCorvaneTalumVisual*>(u.Panel))
            return talum->General04() ? talum->General04() : talum->General07();
        return static_cast<TfmCorvaneBrisalVisual*>(u.Panel)->General.data();
    }
};

TEST_F(PanelFamiliesTest, NolkMixSitsBetweenConfigAndVuInPlaceAndInTheKeyboardsOrder)
{
    Unit& nolk = add(modelNolk, QStringLiteral("Nolk"));
    add(modelBrisal, QStringLiteral("Brisal"));
    auto* config = nolk.Child<QPushButton>("BConfig");
    auto* mix = nolk.Child<QPushButton>("bMix");
    auto* vu = nolk.Child<QPushButton>("BVu");
    ASSERT_TRUE(config && mix && vu);
    EXPECT_LT(config->geometry().right(), mix->geometry().left());
    EXPECT_LT(mix->geometry().right(), vu->geometry().left());
    EXPECT_EQ(mix->y(), config->y());
    // Tab moves Config, Mix, Vu-meters.
    QList<QWidget*> chain;
    for (QWidget* w = config->nextInFocusChain(); w && w != config && chain.size() < 200; w = w->nextInFocusChain()) {
        if (w == mix || w == vu)
            chain << w;
    }
    EXPECT_EQ(chain, (QList<QWidget*>{mix, vu}));
}

// A configuration of channel 2 redraws channel 2's line; the Brisal panel
// redraws channel 1's as well, the Nolk panel does not.
TEST_F(PanelFamiliesTest, AChannelTwoConfigurationRedrawsChannelOneOnTheBrisalPanelOnly)
{
    Unit& nolk = add(modelNolk, QStringLiteral("Nolk"));
    Unit& brisal = add(modelBrisal, QStringLiteral("Brisal"));
    for (Unit* u : {&nolk, &brisal}) {
        SCOPED_TRACE(u->Model);
        TDeviceLists& lists = InfoOf(u->Device()).DeviceLists;
        // The lines' states change in the model without an event of their own.
        lists.Interfaces.Aoip.Line1.Status = QStringLiteral("CONNECTING sip:one@corvane.example");
        lists.Interfaces.Aoip.Line2.Status = QStringLiteral("CONNECTING sip:two@corvane.example");
        const QString before = u->Child<QLabel>("LStatusCH1")->text();
        ASSERT_FALSE(before.contains(QLatin1String("CONNECTING")));
        int heard = 0;
        QObject hearing;
        QObject::connect(u->Device(), &TCorvane::channelConfiguration, &hearing, [&] { ++heard; });
        u->Fake->send(u->Fake->notification(ChannelTwoConfiguration()));
        ASSERT_TRUE(waitFor([&] { return heard > 0; }));
        EXPECT_TRUE(u->Child<QLabel>("LStatusCH2")->text().contains(QLatin1String("CONNECTING")));
        if (u == &nolk)
            EXPECT_EQ(u->Child<QLabel>("LStatusCH1")->text(), before);
        else
            EXPECT_TRUE(u->Child<QLabel>("LStatusCH1")->text().contains(QLatin1String("CONNECTING")));
    }
}

// A confirmed reboot asks the panel to close its other windows: the Talum,
// Nolk and Morvik panels close them at once and keep the hub; the Brisal
// panel leaves them to the disconnection.
TEST_F(PanelFamiliesTest, TheHubsCloseRequestClosesTheOtherWindowsOfTalumNolkAndMorvikPanels)
{
    MessageService::SetResponder([](const QString&, bool) { return true; });
    struct Case {
        TCorvaneModel Model;
        bool Heard;
    };
    for (const Case& c : {Case{modelTalum, true}, Case{modelBrisal, false}, Case{modelNolk, true},
                          Case{modelMorvik, true}, Case{modelTalum3, true}}) {
        Unit& u = add(c.Model, QStringLiteral("Unit %1").arg(c.Model));
        SCOPED_TRACE(c.Model);
        auto* panel = static_cast<TfmCorvaneBrisalVisual*>(u.Panel);
        u.Click("BGeneral");
        QPointer<QWidget> window = general(u);
        ASSERT_TRUE(window);
        u.Click("BMiscellaneous");
        QPointer<TfmMiscelaneousSettings> hub = qobject_cast<TfmMiscelaneousSettings*>(panel->Miscellaneous.data());
        ASSERT_TRUE(hub);
        // What the request left open, seen right after the panel heard it
        // (the reset's disconnection then closes everything).
        bool windowOpen = true;
        bool hubOpen = false;
        QObject::connect(hub.data(), &TfmMiscelaneousSettings::closeOtherWindowsRequested, hub.data(), [&] {
            windowOpen = window && window->isVisible();
            hubOpen = hub && hub->isVisible();
        });
        hub->LinkClick(corvane::misc::TMiscLink::Reboot); // answered at once
        EXPECT_EQ(windowOpen, !c.Heard);
        EXPECT_TRUE(hubOpen) << "the hub stays";
        ASSERT_TRUE(u.Fake->waitFor([&] {
            for (const QwpFrame& f : u.Fake->frames()) {
                if (f.firstLine.startsWith("COMMAND reset "))
                    return true;
            }
            return false;
        }));
        // The disconnection closes every window, the hub too.
        ASSERT_TRUE(waitFor([&] { return hub.isNull() && window.isNull(); }));
    }
}

// The help notice acknowledges once whenever the user closes it: OK, Esc, or
// the window manager's close (Alt+F4, a close box some draw all the same).
// The device clearing the request closes it without an acknowledge.
TEST_F(PanelFamiliesTest, TheHelpNoticeAcknowledgesOnceHoweverTheUserClosesIt)
{
    Unit& nolk = add(modelNolk, QStringLiteral("Nolk"));
    Unit& morvik = add(modelMorvik, QStringLiteral("Morvik"));
    enum TClose { WindowManager, Escape, Ok, Cleared };
    struct Case {
        Unit* U;
        TClose How;
        int Acknowledges;
    };
    for (const Case& c : {Case{&nolk, WindowManager, 1}, Case{&morvik, WindowManager, 1}, Case{&nolk, Escape, 1},
                          Case{&morvik, Ok, 1}, Case{&morvik, Cleared, 0}}) {
        SCOPED_TRACE(testing::Message() << c.U->Model << " closed by " << c.How);
        for (const Unit* u : {&nolk, &morvik})
            u->Fake->clearReceived();
        c.U->Fake->send(c.U->Fake->notification(HelpButton(true)));
        ASSERT_TRUE(waitFor([&] { return helpNotice(*c.U); }));
        QPointer<QDialog> notice = helpNotice(*c.U);
        ASSERT_TRUE(notice->isVisible());
        switch (c.How) {
        case WindowManager: {
            // What the window system sends to the notice's window.
            QCloseEvent close;
            QCoreApplication::sendEvent(notice->windowHandle(), &close);
            break;
        }
        case Escape: QTest::keyClick(notice, Qt::Key_Escape); break;
        case Ok: QTest::mouseClick(notice->findChild<QPushButton*>(QStringLiteral("bOK")), Qt::LeftButton); break;
        case Cleared: c.U->Fake->send(c.U->Fake->notification(HelpButton(false))); break;
        }
        ASSERT_TRUE(waitFor([&] { return notice.isNull() || !notice->isVisible(); }));
        EXPECT_FALSE(helpNotice(*c.U));
        if (c.Acknowledges)
            ASSERT_TRUE(c.U->Fake->waitFor([&] { return !c.U->Updates().isEmpty(); }));
        settle();
        EXPECT_EQ(c.U->ChangeIds(), QList<int>(c.Acknowledges, 134));
        if (c.Acknowledges) {
            const QString ack = c.U->Updates().first();
            EXPECT_TRUE(ack.contains(QLatin1String("<device name=\"help_button\">"))) << ack.toStdString();
            EXPECT_TRUE(ack.contains(QLatin1String("<activate>no</activate>"))) << ack.toStdString();
        }
        for (const Unit* u : {&nolk, &morvik}) {
            if (u != c.U)
                EXPECT_TRUE(u->Updates().isEmpty());
        }
        flushDeletes();
    }
}

// A reference gain past the offset slider's top shows as +65 and leaves as
// the top position with the next change of that input; the other device
// hears nothing.
TEST_F(PanelFamiliesTest, TheNolkMixerSendsTheOffsetGainItShows)
{
    Unit& nolk = add(modelNolk, QStringLiteral("Nolk"));
    Unit& brisal = add(modelBrisal, QStringLiteral("Brisal"));
    const auto mic2 = [&] {
        return nolk.Device()->Info().DeviceLists.AnaAudInputs.ItemByName(QStringLiteral("dev_ana_aud_input_mic2"));
    };
    ASSERT_TRUE(mic2());
    nolk.Fake->send(nolk.Fake->notification(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
        "<device name=\"dev_ana_aud_input_mic2\"><configuration><reference_gain>40</reference_gain>"
        "</configuration></device></changed></message>"));
    ASSERT_TRUE(waitFor([&] { return mic2()->Config.ReferenceGain == 40; }));

    auto* panel = static_cast<TfmCorvaneNolkVisual*>(nolk.Panel);
    QTest::mouseClick(panel->bMix, Qt::LeftButton);
    QPointer<TfmMixerNolk> mixer = qobject_cast<TfmMixerNolk*>(panel->Mixer.data());
    ASSERT_TRUE(mixer);
    QTest::mouseClick(mixer->findChild<QWidget*>(QStringLiteral("BInGainMic2")), Qt::LeftButton);
    QPointer<QDialog> offset = mixer->FInGain.data();
    ASSERT_TRUE(qobject_cast<TfmMixerInGain*>(offset.data()));
    EXPECT_EQ(offset->findChild<QSlider*>(QStringLiteral("slrLeft"))->value(), 24);
    EXPECT_EQ(offset->findChild<QLabel*>(QStringLiteral("lbGainL"))->text(), QStringLiteral("+65"));
    QTest::mouseClick(offset->findChild<QPushButton*>(QStringLiteral("BCancel")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return offset.isNull(); }));

    QTest::mouseClick(mixer->findChild<QWidget*>(QStringLiteral("spCRDMic2")), Qt::LeftButton);
    ASSERT_TRUE(nolk.Fake->waitFor([&] { return !nolk.Updates().isEmpty(); }));
    settle();
    ASSERT_EQ(nolk.ChangeIds(), QList<int>{112});
    const QString sent = nolk.Updates().first();
    EXPECT_TRUE(sent.contains(QLatin1String("<device name=\"dev_ana_aud_input_mic2\">"))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QLatin1String("<reference_gain>24</reference_gain>"))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QLatin1String("<bus>CRD</bus>"))) << sent.toStdString();
    EXPECT_EQ(mic2()->Config.ReferenceGain, 24);
    EXPECT_TRUE(brisal.Updates().isEmpty());
    mixer->close();
    flushDeletes();
}

} // namespace
} // namespace corvane::test
