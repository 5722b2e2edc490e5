// The one-channel panel: the Brisal panel's behaviour on channel 1 alone.
#include "PanelsFixture.h"
#include "support/CorvaneTestAccess.h"

#include "config/ufmCorvaneConfiguration03.h"
#include "config/ufmEthernetConfig.h"
#include "config/ufmMiscelaneousSettings.h"
#include "device/uTCorvane.h"
#include "device/ui/ufmVumeterXOstrand.h"
#include "panels/uPanelPictures.h"
#include "panels/ufmCorvaneOstrandVisual01.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <vector>
#include "support/WidgetTestHelpers.h"

namespace corvane::test {
namespace {

// The expected picture, passed through the same Image conversion as icon() and lamp(), so that the
// two sides can be compared as images.
QImage Drawn(PanelPicture which) { return Image(DrawPanelPicture(which)); }

// Besides the panel, this fixture listens to the fleet and records its line events in lines. That
// record gives lineStatus something to wait on and lets a test see the channel index the device
// reported, apart from what the panel drew.
class OstrandPanelTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        ASSERT_TRUE(fake.listen());
        id = addRow(QStringLiteral("Van Ostrand"), fake.port(), true, modelOstrand);
        TdmDDBBCorvaneBrisal(fake.port(), QStringLiteral("127.0.0.1"), id, db()).SetRemotePass(1234);
        // Subscribed before the panel exists, so no line event of its device is missed. With the
        // list as context object, the connection ends when the list is destroyed.
        QObject::connect(&list->Fleet(), &TCorvaneFleet::channelLineStatus, list.get(),
                         [this](TCorvane* d, int c, const QString& t) { lines.push_back({d->DeviceId(), c, t}); });
        panel = dynamic_cast<TfmCorvaneOstrandVisual*>(addPanel(id, fake.port(), modelOstrand));
        ASSERT_NE(panel, nullptr);
        panel->EnsureForm();
    }

    // Goes step by step: the connection, the call button enabled, a request received, then the
    // description as its reply. The address label is empty until then, so text in it shows that
    // the description has been read.
    bool connectAndDescribe()
    {
        panel->Connect();
        if (!fake.waitForConnected() || !waitFor([&] { return tool("BCall1")->isEnabled(); }))
            return false;
        if (!waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }))
            return false;
        fake.send(fake.reply(FamilyFixture(QStringLiteral("system_ostrand.xml")).toUtf8()));
        return waitFor([&] { return !label("LURI1")->text().isEmpty(); });
    }

    // Sends one line state and waits until lines has grown. The count is taken before sending,
    // since events from earlier calls are still in the list.
    void lineStatus(const QString& line, const QString& status)
    {
        const size_t before = lines.size();
        fake.send(fake.notification(LineStatusNotification(line, status)));
        waitFor([&] { return lines.size() > before; });
    }

    template <class T = QWidget>
    T* child(const char* name) const
    {
        return panel->MainPanel->findChild<T*>(QLatin1String(name));
    }
    QLabel* label(const char* name) const { return child<QLabel>(name); }
    QToolButton* tool(const char* name) const { return child<QToolButton>(name); }
    // Renders the button's icon at 22 by 22 pixels. Images of different sizes never compare equal,
    // so the size has to match that of the drawn pictures.
    QImage icon(const char* name) const { return Image(tool(name)->icon().pixmap(22, 22)); }
    QImage lamp(const char* name) const { return Image(label(name)->pixmap()); }
    // The connection state is shown as the background colour of this strip, read here from its
    // palette.
    QColor frame() const { return child<QFrame>("PanelPingTop")->palette().color(QPalette::Window); }

    // One recorded fleet event. The field order matters, because SetUp fills it from a brace list:
    // device id, channel, text. The channel counts from zero.
    struct Line {
        int id;
        int channel;
        QString text;
    };
    int id = -1;
    TfmCorvaneOstrandVisual* panel = nullptr;
    std::vector<Line> lines;
};

// Follows the screen from "OffLine" to blank: on this panel a connection is shown by the green
// frame and the enabled buttons, with no text.
TEST_F(OstrandPanelTest, ConnectedShowsAnEmptyScreenOneChannelAndTheDesignLayout)
{
    EXPECT_EQ(panel->objectName(), QStringLiteral("TfmCorvaneOstrandVisual"));
    EXPECT_EQ(panel->Device->Model(), modelOstrand);
    EXPECT_EQ(label("LStatusScreen")->text(), QStringLiteral("OffLine"));
    EXPECT_TRUE(label("LURI1")->text().isEmpty());
    for (const char* name : {"Sshp1", "Sshp2", "Sshp3"})
        EXPECT_NE(child(name), nullptr) << name;
    // The second channel's widgets exist on this panel too and are hidden, so a look-up by name
    // finds them.
    for (const char* name : {"BCall2", "BOnAirCh2", "ImgSyncrCh2", "ImgAudioCH2_RX", "ImgAudioCH2_TX",
                             "PanelScreenCH2Left", "LURI2"})
        EXPECT_TRUE(child(name)->isHidden()) << name;
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("ImageScreen"))->isHidden());

    ASSERT_TRUE(connectAndDescribe());
    EXPECT_EQ(frame(), QColor(0, 128, 0));
    EXPECT_TRUE(label("LStatusScreen")->text().isEmpty()) << "no connected text";
    EXPECT_TRUE(tool("BCall1")->isEnabled());
    EXPECT_TRUE(tool("BOnAirCh1")->isEnabled());
    EXPECT_EQ(label("LURI1")->text(), QStringLiteral("URI1: ostrand"));
    EXPECT_TRUE(label("LStatusScreen")->text().isEmpty());

    // "Small Size" leaves the panel as it is.
    const QSize before = panel->MainPanel->size();
    panel->SetViewMode(1);
    EXPECT_FALSE(panel->Small);
    EXPECT_EQ(panel->MainPanel->size(), before);
    EXPECT_FALSE(child("PanelScreen")->isHidden());

    // The on-air button toggles channel 1 on the device.
    fake.clearReceived();
    // The record was cleared just before, so the first body to arrive is the one this click
    // caused. It must name channel 1.
    QTest::mouseClick(tool("BOnAirCh1"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }));
    EXPECT_TRUE(RemoteControlBodies(fake).first().contains(QLatin1String("dev_channel_1")));
}

// Whatever channel index an event names, the one channel shows it.
TEST_F(OstrandPanelTest, EveryLineStateIsShownOnChannelOne)
{
    ASSERT_TRUE(connectAndDescribe());
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CONNECTED sip:bcn@corvane.example"));
    // back() on an empty vector is undefined, so the test stops here if no event was recorded.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().channel, 0);
    EXPECT_EQ(icon("BCall1"), Drawn(PanelPicture::OnAirOn));
    EXPECT_EQ(lamp("ImgSyncrCh1"), Drawn(PanelPicture::LampGreen));
    // Nothing may follow the state word: the peer's address, sent in the same status, does not
    // appear at the end of the label.
    EXPECT_TRUE(label("LStatusCH1")->text().endsWith(QLatin1String(" CONNECTED ")));
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("OK"));
    EXPECT_EQ(icon("BCall1"), Drawn(PanelPicture::OnAirOff));

    // The device object knows one line and never names the second channel;
    // should an event do so, it is raised here as the device would raise it.
    // The panel reports it as its own event on the channel that shows it.
    std::vector<int> reported;
    panel->OnLineStatus = [&](int, int c, const QString&) { reported.push_back(c); };
    // Raises the hook directly with index 1, the second channel. The panel must report it as 0,
    // and does so before the call returns, so no wait is needed.
    HooksOf(panel->Device).OnChannelLineStatus(1, QStringLiteral("INCOMING_CALL sip:mad@corvane.example"));
    // The handler holds a reference to the local vector, so it is removed before later events can
    // call it.
    panel->OnLineStatus = nullptr;
    EXPECT_EQ(reported, std::vector<int>{0});
    // The incoming call blinks the one call button; another state stops it.
    EXPECT_TRUE(panel->IncomingCall[0]);
    EXPECT_FALSE(panel->IncomingCall[1]);
    // A short interval lets both blink phases appear well within the one-second waits below.
    panel->TimerInComingCallShakeCHx->setInterval(30);
    // Seeing the icon on and then off proves that it alternates; a single picture could be a
    // steady state.
    ASSERT_TRUE(waitFor([&] { return icon("BCall1") == Drawn(PanelPicture::OnAirOn); }, 1000));
    ASSERT_TRUE(waitFor([&] { return icon("BCall1") == Drawn(PanelPicture::OnAirOff); }, 1000));
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("OK"));
    EXPECT_FALSE(panel->TimerInComingCallShakeCHx->isActive());

    // Demonstration devices: channel 1's Rx lamp follows the line state.
    panel->DemoMode = true;
    // The lamp is checked in two states, green for CONNECTED and red for CONNECTING, so a lamp
    // stuck on one colour fails.
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CONNECTED sip:x@y"));
    EXPECT_EQ(lamp("ImgAudioCH1_RX"), Drawn(PanelPicture::LampGreen));
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CONNECTING sip:x@y"));
    EXPECT_EQ(lamp("ImgAudioCH1_RX"), Drawn(PanelPicture::LampRed));
}

// Clicks the real buttons, then checks the class of the window each one opened; a null cast means
// no window or one of another kind. The three settings windows are reached through BConfig, which
// is clicked again before each of them.
TEST_F(OstrandPanelTest, OpenersReachTheOneChannelWindows)
{
    ASSERT_TRUE(connectAndDescribe());
    QTest::mouseClick(child("BVu"), Qt::LeftButton);
    EXPECT_NE(qobject_cast<TfmVumeterXOstrand*>(panel->Vumeter.data()), nullptr);
    panel->Vumeter->close();

    QTest::mouseClick(child("BConfig"), Qt::LeftButton);
    QTest::mouseClick(child("BEthernetConfig"), Qt::LeftButton);
    EXPECT_NE(qobject_cast<TfmEthernetConfigOstrand*>(panel->Ethernet.data()), nullptr);

    QTest::mouseClick(child("BConfig"), Qt::LeftButton);
    QTest::mouseClick(child("BMiscellaneous"), Qt::LeftButton);
    auto* hub = qobject_cast<TfmMiscelaneousSettings*>(panel->Miscellaneous.data());
    ASSERT_NE(hub, nullptr);
    // The class alone does not prove the one-channel form here, because the hub carries its
    // variant as a value.
    EXPECT_EQ(hub->Variant(), misc::TMiscVariant::Ostrand);

    QTest::mouseClick(child("BConfig"), Qt::LeftButton);
    QTest::mouseClick(child("BGeneral"), Qt::LeftButton);
    EXPECT_NE(qobject_cast<TfmCorvaneConfiguration03*>(panel->General.data()), nullptr);
}

} // namespace
} // namespace corvane::test
