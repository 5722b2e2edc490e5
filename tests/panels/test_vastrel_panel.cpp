// The Vastrel panel: the two-channel panel with its own hover, redraw and
// demonstration rules and the one-module Ethernet window.
#include "PanelsFixture.h"
#include "support/CorvaneTestAccess.h"

#include "config/ufmMiscelaneousSettings.h"
#include "device/uTCorvane.h"
#include "panels/uPanelPictures.h"
#include "panels/ufmCorvaneVastrelVisual01.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <vector>
#include "support/WidgetTestHelpers.h"

namespace corvane::test {
namespace {

// Each test starts with a listening fake device, a stored Vastrel row and a built but still
// unconnected panel. Tests that need a described device call connectAndDescribe() first.
class VastrelPanelTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        // The fake must listen before anything else is set up, because the row, the stored
        // password and the panel are all given the port it reports.
        ASSERT_TRUE(fake.listen());
        id = addRow(QStringLiteral("Vastrel"), fake.port(), true, modelVastrel);
        TdmDDBBCorvaneBrisal(fake.port(), QStringLiteral("127.0.0.1"), id, db()).SetRemotePass(1234);
        // The cast gives null if addPanel built another panel class, so the assertion below also
        // checks that this model number leads to the Vastrel panel.
        panel = qobject_cast<TfmCorvaneVastrelVisual*>(addPanel(id, fake.port(), modelVastrel));
        ASSERT_NE(panel, nullptr);
        panel->EnsureForm();
    }

    // Takes the panel through connection, request and description in that order. It returns false
    // at the first wait that fails, so callers wrap it in ASSERT_TRUE to stop the test there.
    bool connectAndDescribe()
    {
        panel->Connect();
        if (!fake.waitForConnected() || !waitFor([&] { return label("LStatusScreen")->text() == "Connected"; }))
            return false;
        // The description goes out only after the fake has received at least one remote control
        // body, so the reply cannot overtake the panel's own traffic.
        if (!waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }))
            return false;
        bool described = false;
        // Being the connection's context object, this ends the connection when the function
        // returns. Without it a later system reply would write to the dead local flag.
        QObject hearing;
        // The slot is in place before the reply is sent, so the signal cannot be missed.
        QObject::connect(&list->Fleet(), &TCorvaneFleet::systemReceived, &hearing,
                         [&](TCorvane*, int) { described = true; });
        fake.send(fake.reply(FamilyFixture(QStringLiteral("system_vastrel.xml")).toUtf8()));
        return waitFor([&] { return described; });
    }

    // Searches below MainPanel by object name and type, and gives null when nothing matches.
    template <class T = QWidget>
    T* child(const char* name) const
    {
        return panel->MainPanel->findChild<T*>(QLatin1String(name));
    }
    QLabel* label(const char* name) const { return child<QLabel>(name); }
    // The widget is used without a null check, so the name must exist on the panel.
    bool bold(const char* name) const { return child(name)->font().bold(); }

    // Hovering is simulated with an event sent straight to the widget, so the real cursor plays no
    // part. sendEvent returns after the handlers have run, and the caller can check the result at
    // once.
    void enter(QWidget* w)
    {
        QEnterEvent e(QPointF(1, 1), w->mapTo(w->window(), QPointF(1, 1)), w->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(w, &e);
    }
    void leave(QWidget* w)
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }

    int id = -1;
    TfmCorvaneVastrelVisual* panel = nullptr;
};

TEST_F(VastrelPanelTest, TypeFourGetsItsPanelInItsDesignLayoutWhateverTheViewMode)
{
    EXPECT_EQ(panel->Device->Model(), modelVastrel);
    EXPECT_EQ(panel->objectName(), QStringLiteral("TfmCorvaneVastrelVisual"));
    EXPECT_EQ(panel->size(), QSize(550, 241));
    for (const char* name : {"Sshp1", "Sshp2", "Sshp3", "Sshp4", "BCall1", "BCall2", "LURI1", "LURI2"})
        EXPECT_NE(child(name), nullptr) << name;
    // isHidden() reports the widget's own state, so these checks hold even though the panel was
    // never shown on screen.
    EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("ImageScreen"))->isHidden());
    const QSize size = panel->MainPanel->size();
    // Changing the view mode must have no effect here: Small stays false, the size is the one
    // saved before the call, and PanelScreen stays unhidden.
    panel->SetViewMode(1);
    EXPECT_FALSE(panel->Small);
    EXPECT_EQ(panel->MainPanel->size(), size);
    EXPECT_FALSE(child("PanelScreen")->isHidden());
}

// Channel 1's body, status and detail bring the panel to the front instead
// of highlighting; its left panel highlights; channel 2 highlights from all.
TEST_F(VastrelPanelTest, ChannelOneHighlightsOnlyFromItsLeftPanel)
{
    area->show();
    // A sibling covering the panel gives the test something to be brought in front of. The area is
    // its parent and deletes it.
    auto* above = new QWidget(area.get());
    above->setGeometry(panel->MainPanel->geometry());
    above->show();
    struct Case {
        const char* control;
        const char* line[3]; // the line's left panel caption, status and detail
        bool highlights;
    };
    const Case cases[] = {
        {"PanelScreenCH1Left", {"LCaptionCH1", "LStatusCH1", "LStatusCH1Plus"}, true},
        {"PanelScreenCH1body", {"LCaptionCH1", "LStatusCH1", "LStatusCH1Plus"}, false},
        {"LStatusCH1", {"LCaptionCH1", "LStatusCH1", "LStatusCH1Plus"}, false},
        {"LStatusCH1Plus", {"LCaptionCH1", "LStatusCH1", "LStatusCH1Plus"}, false},
        {"PanelScreenCH2Left", {"LCaptionCH2", "LStatusCH2", "LStatusCH2Plus"}, true},
        {"PanelScreenCH2Body", {"LCaptionCH2", "LStatusCH2", "LStatusCH2Plus"}, true},
        {"LStatusCH2", {"LCaptionCH2", "LStatusCH2", "LStatusCH2Plus"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Puts the cover back on top before each case. Otherwise a panel raised by one case would
        // still be in front in the next and look as if it had been raised again.
        above->raise();
        enter(child(c.control));
        for (const char* part : c.line)
            EXPECT_EQ(bold(part), c.highlights) << part;
        // Raising a widget moves it to the end of its parent's child list, so the last child is
        // the topmost one.
        const QObjectList order = area->children();
        // The two reactions exclude each other: a control that turns the line bold must leave the
        // cover on top, and one that does not must raise the panel.
        EXPECT_EQ(order.last() == panel->MainPanel.data(), !c.highlights) << "brought to the front";
        leave(child(c.control));
        // Leaving must end with plain text in every case, including those where entering never
        // made it bold.
        for (const char* part : c.line)
            EXPECT_FALSE(bold(part)) << part;
    }
}

TEST_F(VastrelPanelTest, AChannelConfigurationRedrawsOnlyItsOwnLine)
{
    ASSERT_TRUE(connectAndDescribe());
    settle(); // the lines drawn once the reply was read whole
    // With both lines emptied, any text found later must come from a redraw caused by the
    // notifications below.
    panel->ClearChannelLines();
    std::vector<int> changed;
    QObject hearing;
    QObject::connect(&list->Fleet(), &TCorvaneFleet::channelConfiguration, &hearing,
                     [&](TCorvane*, TChannelItem* item) { changed.push_back(item->Index); });
    fake.send(fake.notification(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
        "<device name=\"dev_channel_2\"><configuration><codec_mode>MONO_LR</codec_mode></configuration></device>"
        "</changed></message>"));
    ASSERT_TRUE(waitFor([&] { return !changed.empty(); }));
    // Channel indexes start at 0, so dev_channel_2 is reported once, as index 1.
    EXPECT_EQ(changed, std::vector<int>{1});
    EXPECT_FALSE(label("LStatusCH2")->text().isEmpty());
    EXPECT_TRUE(label("LStatusCH1")->text().isEmpty());
    fake.send(fake.notification(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
        "<device name=\"dev_channel_1\"><configuration><codec_mode>MONO_LR</codec_mode></configuration></device>"
        "</changed></message>"));
    // The first notification already left one entry, so the second is complete at two.
    ASSERT_TRUE(waitFor([&] { return changed.size() == 2; }));
    EXPECT_FALSE(label("LStatusCH1")->text().isEmpty());
}

TEST_F(VastrelPanelTest, InDemonstrationModeTheRxLampsFollowOnlyTheDevicesAudio)
{
    ASSERT_TRUE(connectAndDescribe());
    panel->DemoMode = true;
    // Kept from before the notification, so a lamp that changes its picture shows up as a
    // difference.
    const QImage before = Image(label("ImgAudioCH2_RX")->pixmap());
    int lines = 0;
    QObject hearing;
    QObject::connect(&list->Fleet(), &TCorvaneFleet::channelLineStatus, &hearing,
                     [&](TCorvane*, int, const QString&) { ++lines; });
    fake.send(fake.notification(LineStatusNotification(QStringLiteral("dev_v35_1_1"), QStringLiteral("CONNECTED 1234"))));
    // Waiting for the signal proves the line status was handled. Without it, an unchanged lamp
    // could simply mean that nothing had arrived yet.
    ASSERT_TRUE(waitFor([&] { return lines == 1; }));
    EXPECT_EQ(Image(label("ImgAudioCH2_RX")->pixmap()), before);
    // Index 1 is channel 2. Its line is connected but no received audio is flagged, which is why
    // the lamp keeps its picture.
    EXPECT_FALSE(panel->Device->Info().DeviceLists.Channels.GetItem(1).Info.RxAudio);
}

TEST_F(VastrelPanelTest, EthernetAndMiscellaneousOpenTheVastrelWindows)
{
    ASSERT_TRUE(connectAndDescribe());
    QTest::mouseClick(child("BConfig"), Qt::LeftButton);
    QTest::mouseClick(child("BEthernetConfig"), Qt::LeftButton);
    ASSERT_FALSE(panel->Ethernet.isNull());
    // Comparing the class name demands this exact class, where a cast would also accept a
    // subclass.
    EXPECT_STREQ(panel->Ethernet->metaObject()->className(), "TfmEthernetConfigOstrand") << "one Ethernet module";
    QTest::mouseClick(child("BConfig"), Qt::LeftButton);
    QTest::mouseClick(child("BMiscellaneous"), Qt::LeftButton);
    auto* hub = qobject_cast<TfmMiscelaneousSettings*>(panel->Miscellaneous.data());
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->Variant(), misc::TMiscVariant::Vastrel);
}

} // namespace
} // namespace corvane::test
