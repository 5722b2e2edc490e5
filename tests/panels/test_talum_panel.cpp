// The Talum family's panel: the Brisal panel with its logo per model, one or
// two Ethernet modules, the Talum hub, and a screen that keeps "Connected"
// until the disconnected blink's first tick.
#include "PanelsFixture.h"
#include "support/CorvaneTestAccess.h"

#include "config/ufmCorvaneConfiguration04.h"
#include "config/ufmCorvaneConfiguration07.h"
#include "config/ufmEthernetConfig.h"
#include "config/ufmMiscelaneousSettings.h"
#include "device/uTCorvaneTalum.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "device/ui/ufmVumeterX.h"
#include "panels/uPanelPictures.h"
#include "panels/ufmCorvaneTalumVisual01.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include "support/WidgetTestHelpers.h"

namespace corvane::test {
namespace {

// One model with the name of the reply file that describes it. The flag says which of the two
// Ethernet windows the panel is expected to open.
struct TalumType {
    TCorvaneModel Model;
    const char* Reply;
    bool TwoEthernetModules;
};

// Each test calls add() first, since the model decides which panel is made, and then
// connectAndDescribe(), which uses the reply name and panel that add() stored.
class TalumPanelTest : public PanelsTest {
protected:
    // Returns void because the ASSERT macros can only be used in functions that return nothing.
    void add(const TalumType& type)
    {
        ASSERT_TRUE(fake.listen());
        reply = QString::fromLatin1(type.Reply);
        id = addRow(QStringLiteral("Talum <1>"), fake.port(), true, type.Model);
        // The pass is stored under the row's id before the panel exists, so it is already there
        // when the device connects.
        TdmDDBBCorvaneBrisal(fake.port(), QStringLiteral("127.0.0.1"), id, db()).SetRemotePass(1234);
        panel = dynamic_cast<TfmCorvaneTalumVisual*>(addPanel(id, fake.port(), type.Model));
        ASSERT_NE(panel, nullptr);
        panel->EnsureForm();
    }

    // The reply is sent only after the panel's own query has arrived, so it answers a real
    // question. The second URI appearing on the panel is the sign that the description was taken
    // in.
    bool connectAndDescribe()
    {
        panel->Connect();
        if (!fake.waitForConnected() || !waitFor([&] { return label("LStatusScreen")->text() == "Connected"; }))
            return false;
        if (!waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }))
            return false;
        fake.send(fake.reply(FamilyFixture(reply).toUtf8()));
        // The text for a missing user or realm, "URI Not defined", does not begin with "URI2", so
        // only a complete second URI ends this wait.
        return waitFor([&] { return label("LURI2")->text().startsWith(QLatin1String("URI2")); });
    }

    // Gives null when no child of that name and type exists; the search goes through all levels
    // below MainPanel.
    template <class T = QWidget>
    T* child(const char* name) const
    {
        return panel->MainPanel->findChild<T*>(QLatin1String(name));
    }
    QLabel* label(const char* name) const { return child<QLabel>(name); }
    void click(const char* name) { QTest::mouseClick(child(name), Qt::LeftButton); }
    // The colour of this frame is how the tests recognise a disconnection: it turns pure red.
    QColor frame() const { return child<QFrame>("PanelPingTop")->palette().color(QPalette::Window); }

    QString reply;
    int id = -1;
    TfmCorvaneTalumVisual* panel = nullptr;
};

// Joins the fixture with the parameter, so tests that need a single model can use TalumPanelTest
// directly and run once.
class TalumPanelPerType : public TalumPanelTest, public ::testing::WithParamInterface<TalumType> {};

TEST_P(TalumPanelPerType, ShowsItsLogoAndOpensTheWindowsOfItsModel)
{
    const TalumType type = GetParam();
    add(type);
    EXPECT_EQ(panel->objectName(), QStringLiteral("TfmCorvaneTalumVisual"));
    EXPECT_NE(dynamic_cast<TCorvaneTalum*>(panel->Device), nullptr);
    EXPECT_EQ(panel->Device->Model(), type.Model);
    EXPECT_EQ(Image(label("ImgLogoType")->pixmap()), Image(DrawModelLogo(TfmCorvaneTalumVisual::LogoMark(type.Model))));
    for (const char* name : {"Sshp1", "Sshp2", "Sshp3", "Sshp4"})
        EXPECT_NE(child(name), nullptr) << name;
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("ImageScreen"))->isHidden());

    ASSERT_TRUE(connectAndDescribe());
    EXPECT_EQ(label("LURI1")->text(), QStringLiteral("URI1: studio1"));

    // "Small Size" leaves the panel as it is.
    const QSize before = panel->MainPanel->size();
    panel->SetViewMode(1);
    EXPECT_FALSE(panel->Small);
    EXPECT_EQ(panel->MainPanel->size(), before);
    EXPECT_FALSE(child("PanelScreen")->isHidden());

    click("BConfig");
    click("BEthernetConfig");
    ASSERT_NE(panel->Ethernet.data(), nullptr);
    // Both casts are checked, so the right window must be there and the wrong one must not. A
    // model without two modules gets the Ostrand window.
    EXPECT_EQ(qobject_cast<TfmEthernetConfig*>(panel->Ethernet.data()) != nullptr, type.TwoEthernetModules);
    EXPECT_EQ(qobject_cast<TfmEthernetConfigOstrand*>(panel->Ethernet.data()) != nullptr, !type.TwoEthernetModules);
    // An open window keeps its button disabled; the end of this test checks that closing gives it
    // back.
    EXPECT_FALSE(child("BEthernetConfig")->isEnabled());

    click("BConfig");
    click("BMiscellaneous");
    auto* hub = qobject_cast<TfmMiscelaneousSettings*>(panel->Miscellaneous.data());
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->Variant(), misc::TMiscVariant::Talum);

    // Its General window by model, one reference set.
    click("BConfig");
    click("BGeneral");
    ASSERT_NE(panel->General.data(), nullptr);
    // This split differs from the Ethernet one: modelTalum2 has two modules yet opens the 04
    // window, so neither choice can be derived from the other.
    const bool talum3 = type.Model == modelTalum3;
    EXPECT_EQ(qobject_cast<TfmCorvaneConfiguration07*>(panel->General07()) != nullptr, talum3);
    EXPECT_EQ(qobject_cast<TfmCorvaneConfiguration04*>(panel->General04()) != nullptr, !talum3);
    // General must hold the same kind of window as the accessor for the model, since the closing
    // check below looks at General alone.
    EXPECT_EQ(qobject_cast<TfmCorvaneConfiguration07*>(panel->General.data()) != nullptr, talum3);
    EXPECT_FALSE(child("BGeneral")->isEnabled());

    panel->BVuClick();
    auto* vu = qobject_cast<TfmVumeterX*>(panel->Vumeter.data());
    ASSERT_NE(vu, nullptr);
    vu->close();

    // A disconnection closes the open Ethernet window with the others.
    fake.closeConnection();
    ASSERT_TRUE(waitFor([&] { return frame() == QColor(255, 0, 0); }));
    // The fake device may accept another call, so the reconnect timer is stopped to keep the panel
    // disconnected during the remaining checks.
    corvane::test::LinkOf(panel->Device)->TimerReconect.stop();
    EXPECT_TRUE(waitFor([&] { return !panel->Ethernet && !panel->Miscellaneous && !panel->General; }));
    // Their buttons are given back (their box stays off while disconnected).
    EXPECT_TRUE(child("BEthernetConfig")->isEnabledTo(child("PCategoryButtons1")));
    // isEnabledTo ignores the state of the box itself, so a button can count as enabled while the
    // disabled box still makes isEnabled false.
    EXPECT_TRUE(child("BGeneral")->isEnabledTo(child("PCategoryButtons1")));
}

INSTANTIATE_TEST_SUITE_P(Types, TalumPanelPerType,
                         ::testing::Values(TalumType{modelTalum, "system_talum.xml", false},
                                           TalumType{modelTalum2, "system_talum.xml", true},
                                           TalumType{modelTalum3, "system_talum3.xml", true}),
                         [](const ::testing::TestParamInfo<TalumType>& info) {
                             // Test names must be unique and alphanumeric, and the model number
                             // gives both; the reply name would not, as two models share one.
                             return std::string("Model") + std::to_string(int(info.param.Model));
                         });

// "Connected" stays after a disconnection until the blink's first tick
// empties it; from then on "Disconnected" blinks.
TEST_F(TalumPanelTest, TheScreenKeepsConnectedUntilTheFirstBlink)
{
    add({modelTalum, "system_talum.xml", false});
    ASSERT_TRUE(connectAndDescribe());
    fake.closeConnection();
    ASSERT_TRUE(waitFor([&] { return frame() == QColor(255, 0, 0); }));
    corvane::test::LinkOf(panel->Device)->TimerReconect.stop();
    ASSERT_TRUE(panel->TimerNotifyExample->isActive());
    EXPECT_EQ(panel->TimerNotifyExample->interval(), 500);
    // The real timer is stopped and its timeout raised by hand, so each pass is exactly one tick
    // and no stray tick can slip in between.
    panel->TimerNotifyExample->stop();
    QStringList shown{label("LStatusScreen")->text()};
    for (int i = 0; i < 3; ++i) {
        QMetaObject::invokeMethod(panel->TimerNotifyExample, "timeout");
        shown << label("LStatusScreen")->text();
    }
    // The first entry was read before any tick. Three ticks then give empty, "Disconnected" and
    // empty again.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Connected"), QString(), QStringLiteral("Disconnected"), QString()}));
    EXPECT_FALSE(child("PanelCHs")->isEnabled());
    EXPECT_FALSE(child("BConfig")->isEnabled());
}

// A configuration of channel 2 redraws channel 2's line, not channel 1's.
TEST_F(TalumPanelTest, AChannelConfigurationRedrawsOnlyThatChannelsLine)
{
    add({modelTalum3, "system_talum3.xml", true});
    ASSERT_TRUE(connectAndDescribe());
    TDeviceLists& lists = InfoOf(panel->Device).DeviceLists;
    // Both lines get a new status, so a redraw of the wrong channel would show up as well.
    lists.Interfaces.Aoip.Line1.Status = QStringLiteral("CONNECTING sip:one@corvane.example");
    lists.Interfaces.Aoip.Line2.Status = QStringLiteral("CONNECTING sip:two@corvane.example");
    const QString before = label("LStatusCH1")->text();
    // Read after the lists were changed: writing to them must not redraw anything by itself, or
    // the comparison below would prove nothing.
    ASSERT_FALSE(before.contains(QLatin1String("CONNECTING")));

    // The hook is called directly, without a reply from the device. Items count from zero, so item
    // 1 is channel 2.
    HooksOf(panel->Device).OnChannelConfiguration(&lists.Channels.GetItem(1));
    EXPECT_TRUE(label("LStatusCH2")->text().contains(QLatin1String("CONNECTING"))) << label("LStatusCH2")->text().toStdString();
    EXPECT_EQ(label("LStatusCH1")->text(), before);

    // Channel 1 does show its new status once its own configuration arrives, so its earlier
    // silence came from the choice of channel and not from a status that cannot be shown.
    HooksOf(panel->Device).OnChannelConfiguration(&lists.Channels.GetItem(0));
    EXPECT_TRUE(label("LStatusCH1")->text().contains(QLatin1String("CONNECTING")));
}

} // namespace
} // namespace corvane::test
