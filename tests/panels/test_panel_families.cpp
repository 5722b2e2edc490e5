// What the panels of different families do differently side by side: the
// Nolk panel's "Mix" between "Config" and the vu-meters, a channel's
// configuration redrawing that channel's line only on the Nolk panel, and the
// Miscellaneous hub's request to close the panel's other windows heard by the
// Talum, Nolk and Morvik panels alone.
#include "FamiliesFixture.h"

#include "config/uMiscHubRules.h"
#include "config/ufmMiscelaneousSettings.h"
#include "device/ui/uMessageService.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "panels/ufmCorvaneTalumVisual01.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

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

} // namespace
} // namespace corvane::test
