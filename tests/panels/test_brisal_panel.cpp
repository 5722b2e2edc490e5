/*
 * Runs a panel against a fake device on loopback and checks its controls, the windows it opens,
 * the requests it sends and its database row. The base fixture starts the fake, stores a row for
 * it and records call clicks and line signals. A test first calls add, which sets the panel
 * pointer that the other helpers go through, then usually connectAndDescribe, and then lineStatus
 * for each state a line should take. The logon fixture at the end adds the panel without a stored
 * code and feeds codes to the prompt. Most checks wait on a running event loop, because replies
 * and removals arrive later than the call that causes them.
 */
#include "PanelsFixture.h"
#include "support/CorvaneTestAccess.h"

#include "config/uLinkLabel.h"
#include "config/ufmCorvaneConfiguration.h"
#include "config/ufmMiscelaneousSettings.h"
#include "device/ui/uMessageService.h"
#include "device/uTCorvane.h"
#include "device/ui/ufmVumeterX.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "panels/uPanelPictures.h"
#include "panels/uPanelRules.h"
#include "panels/ufmChannelInfo.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "panels/ufmLogon.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <vector>

// Readable texts in failure messages.
#include "support/QStringPrinter.h"
#include "support/WidgetTestHelpers.h"

namespace corvane::test {
namespace {

// Gives a panel picture in the same form as icon() and lamp(), so a test can compare what a
// control shows with what it should show, pixel by pixel.
QImage Drawn(PanelPicture which) { return Image(DrawPanelPicture(which)); }

// A Brisal panel on the fake device: added as the main window adds it, its
// remote-control code already known unless a test says otherwise.
class BrisalPanelTest : public PanelsTest {
protected:
    // The order matters: the base class opens the database and the list, the fake must listen
    // before its port is known, and the row needs that port.
    void SetUp() override
    {
        PanelsTest::SetUp();
        ASSERT_TRUE(fake.listen());
        // The angle brackets are deliberate test data: a label that took its text for markup would
        // not show this name as it is written.
        id = addRow(QStringLiteral("Studio <A>"), fake.port());
        // Both recorders use device ids and channel indexes from 0, so a click on the second call
        // button is stored as {id, 1}.
        list->OnCallButton = [this](int i, int c) { calls.push_back({i, c}); };
        // The list is the receiver of this connection, so the connection ends when TearDown
        // destroys the list and the lambda cannot run on a fixture that is gone.
        QObject::connect(&list->Fleet(), &TCorvaneFleet::channelLineStatus, list.get(),
                         [this](TCorvane* d, int c, const QString& t) { lines.push_back({d->DeviceId(), c, t}); });
    }

    // Returns null if the list refuses the row or gives a panel of another class, so the tests
    // assert the result before they use the panel.
    TfmCorvaneBrisalVisual* add(bool codeKnown = true)
    {
        // The code goes into the database before the panel exists. The logon tests pass false here
        // so that the prompt has to ask for it.
        if (codeKnown)
            TdmDDBBCorvaneBrisal(fake.port(), QStringLiteral("127.0.0.1"), id, db()).SetRemotePass(1234);
        // The cast also passes on the null that addPanel returns when the row is not added.
        panel = dynamic_cast<TfmCorvaneBrisalVisual*>(addPanel(id, fake.port()));
        // The tests look at the panel's controls: its form is built at once.
        if (panel)
            panel->EnsureForm();
        return panel;
    }

    // Connects and answers the system query with the reference reply.
    bool connectAndDescribe()
    {
        // The steps wait on one another: the link must be up, then the panel's query must have
        // reached the fake, and then the reply goes out. The text of LURI2 serves as the sign that
        // the reply has been worked through.
        panel->Connect();
        if (!fake.waitForConnected() || !waitFor([&] { return label("LStatusScreen")->text() == "Connected"; }))
            return false;
        // The reply answers a query, so it is held back until the fake has received a request
        // body.
        if (!waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }))
            return false;
        fake.send(fake.reply(FamilyFixture(QStringLiteral("system_brisal.xml")).toUtf8()));
        return waitFor([&] { return label("LURI2")->text().startsWith(QLatin1String("URI2")); });
    }

    // Sends one status for a line, named as the device names it (dev_aoip_1_1 is channel index 0),
    // and returns once the matching signal has been recorded.
    void lineStatus(const QString& line, const QString& status)
    {
        // Counted before sending, so that the wait ends with this notification and not with an
        // earlier one. A status that raises no signal uses up the full 5000 ms, and the caller's
        // own checks have to notice it.
        const size_t before = lines.size();
        fake.send(fake.notification(LineStatusNotification(line, status)));
        waitFor([&] { return lines.size() > before; });
    }

    // Looks below MainPanel, which addPanel has moved into the area. Objects kept elsewhere in the
    // form have to be searched from the panel itself. An unknown name or a wrong type gives null.
    template <class T = QWidget>
    T* child(const char* name) const
    {
        return panel->MainPanel->findChild<T*>(QLatin1String(name));
    }
    QLabel* label(const char* name) const { return child<QLabel>(name); }
    QToolButton* tool(const char* name) const { return child<QToolButton>(name); }
    // Reads the top strip and takes its colour for the whole frame: red (255, 0, 0) without a
    // connection, green (0, 128, 0) with one.
    QColor frame() const { return child<QFrame>("PanelPingTop")->palette().color(QPalette::Window); }
    // Comparing images also compares their sizes, so the icon is requested at the size that
    // matches the drawn picture.
    QImage icon(const char* name) const { return Image(tool(name)->icon().pixmap(22, 22)); }
    QImage lamp(const char* name) const { return Image(label(name)->pixmap()); }

    // One channelLineStatus signal as it was received: the device id, the channel counted from 0,
    // and the full status text, including any address after the state word.
    struct Line {
        int id;
        int channel;
        QString text;
    };
    int id = -1;
    // Not owned by the fixture. Once a test has made the list drop the device, it must look at the
    // list and the database and leave this pointer alone.
    TfmCorvaneBrisalVisual* panel = nullptr;
    std::vector<std::pair<int, int>> calls;
    std::vector<Line> lines;
};

// Two models share one panel class while their device objects stay different, so both the cast of
// the panel and the model number of the device are checked.
TEST_F(BrisalPanelTest, ListsBrisalAndTheOtherKnownModelsOnThisPanel)
{
    ASSERT_NE(add(), nullptr);
    EXPECT_EQ(corvane::test::DeviceOf(panel->Device).Model(), 1);
    const int ostrand = addRow(QStringLiteral("Ostrand"), 4100, true, 2);
    auto* other = dynamic_cast<TfmCorvaneBrisalVisual*>(addPanel(ostrand, 4100, 2));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(corvane::test::DeviceOf(other->Device).Model(), 2) << "the device object keeps its own model class";
    EXPECT_EQ(panel->MainPanel->objectName(), QStringLiteral("PanelMain"));
    for (const char* name :
         {"LName", "LIP", "LIsRemote", "LURI1", "LURI2", "ImgLogoType", "shp1", "shp2", "shp3", "shp4",
          "PanelScreen", "LStatusScreen", "PanelScreenCH1Left", "PanelScreenCH2Left", "PanelScreenCH1body",
          "PanelScreenCH2Body", "LStatusCH1", "LStatusCH1Plus", "LStatusCH2", "LStatusCH2Plus", "PanelCHs", "BCall1",
          "BCall2", "ImgSyncrCh1", "ImgSyncrCh2", "BOnAirCh1", "BOnAirCh2", "ImgAudioCH1_RX", "ImgAudioCH1_TX",
          "ImgAudioCH2_RX", "ImgAudioCH2_TX", "PCategoryButtons1", "BGeneral", "BCallBook", "BEthernetConfig",
          "BMiscellaneous", "BNetWorkSettings", "BConfig", "BVu", "PanelPingTop", "PanelPingRight", "PanelPingLeft",
          "PanelPingBottom"})
        EXPECT_NE(panel->MainPanel->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    // These labels are searched from the panel and not from MainPanel, unlike the visible controls
    // above.
    for (const char* name : {"ImOnAIRON", "ImOnAIROFF", "ImgSyncGreen", "ImgSyncRed", "ImgSyncGray", "ImageScreen"})
        EXPECT_NE(panel->findChild<QLabel*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(label("LName")->text(), QStringLiteral("Studio <A>"));
    // Names and status texts come from users and devices. Plain text format keeps something like
    // "<A>" visible instead of reading it as a tag.
    EXPECT_EQ(label("LName")->textFormat(), Qt::PlainText);
    EXPECT_EQ(label("LStatusCH1Plus")->textFormat(), Qt::PlainText);
    EXPECT_EQ(label("LURI1")->textFormat(), Qt::PlainText);
}

// Nothing in the panel is laid out: whatever appears or changes on a reply,
// every widget keeps the place and size the form gives it.
TEST_F(BrisalPanelTest, WidgetsKeepTheirPlacesAsTheDeviceIsDescribed)
{
    ASSERT_NE(add(), nullptr);
    // Layouts take effect on widgets that are shown, so the area has to be visible for a
    // comparison of places to mean anything.
    area->show();
    // Takes the name and geometry of the main panel and of each widget below it, hidden ones
    // included, in the order findChildren gives. The comparison below goes by position in that
    // list.
    const auto places = [&] {
        std::vector<std::pair<QString, QRect>> all;
        all.push_back({panel->MainPanel->objectName(), panel->MainPanel->geometry()});
        for (QWidget* w : panel->MainPanel->findChildren<QWidget*>())
            all.push_back({w->objectName(), w->geometry()});
        return all;
    };
    // Lets the events that follow show() run, so that the first snapshot is not taken halfway
    // through them.
    settle(50);
    const auto before = places();
    ASSERT_TRUE(connectAndDescribe());
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CONNECTED sip:bcn@corvane.example"));
    lineStatus(QStringLiteral("dev_aoip_1_2"), QStringLiteral("CALL_ERROR 486:Busy"));
    settle(50);
    // These two make sure that the description has brought its widgets up; otherwise equal places
    // would prove little.
    ASSERT_FALSE(child("PanelScreenCH2Body")->isHidden());
    ASSERT_FALSE(child("BVu")->isHidden());
    const auto after = places();
    // Has to hold before the loop, which uses one index for both lists. A widget created or
    // deleted on the way fails here.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << before[i].first.toStdString();
}

TEST_F(BrisalPanelTest, ConnectingAndDisconnectingShowTheirLook)
{
    ASSERT_NE(add(), nullptr);
    // The look before any connection: red frame, and the channels and the configuration button
    // disabled.
    EXPECT_EQ(label("LStatusScreen")->text(), QStringLiteral("OffLine"));
    EXPECT_EQ(frame(), QColor(255, 0, 0));
    EXPECT_FALSE(child("PanelCHs")->isEnabled());
    EXPECT_FALSE(child("BConfig")->isEnabled());
    EXPECT_TRUE(label("LIsRemote")->isHidden());

    ASSERT_TRUE(connectAndDescribe());
    EXPECT_EQ(frame(), QColor(0, 128, 0));
    EXPECT_TRUE(child("PanelCHs")->isEnabled());
    EXPECT_TRUE(tool("BCall1")->isEnabled());
    EXPECT_TRUE(tool("BOnAirCh2")->isEnabled());
    EXPECT_TRUE(child("BConfig")->isEnabled());
    // The blink belongs to the disconnected look, so its timer has to rest while the link is up.
    EXPECT_FALSE(panel->TimerNotifyExample->isActive());

    fake.closeConnection();
    ASSERT_TRUE(waitFor([&] { return frame() == QColor(255, 0, 0); }));
    EXPECT_FALSE(child("PanelCHs")->isEnabled());
    EXPECT_FALSE(child("BConfig")->isEnabled());
    // The text changes every 500 ms, so the 1500 ms allowed below leave room for about three
    // changes.
    EXPECT_EQ(panel->TimerNotifyExample->interval(), 500);
    // "Disconnected" blinks: gone, then back.
    ASSERT_TRUE(waitFor([&] { return label("LStatusScreen")->text().isEmpty(); }, 1500));
    ASSERT_TRUE(waitFor([&] { return label("LStatusScreen")->text() == "Disconnected"; }, 1500));
    // The link would otherwise try to connect again while the test is being taken down.
    corvane::test::LinkOf(panel->Device)->TimerReconect.stop();
}

TEST_F(BrisalPanelTest, TheBlinkUsesHowTheDeviceConnectsAsReadAtItsLastState)
{
    ASSERT_NE(add(), nullptr);
    // State 3 is the disconnected look. It reads from the row whether the panel calls the device
    // or the device calls in, and the blink goes on using that answer.
    panel->ShowConnectionState(3);
    // With the timer stopped, the text changes just when the test raises the timeout itself.
    panel->TimerNotifyExample->stop();
    // Changed underneath without a new state: the blink does not read the row again.
    RunSql(db(), QStringLiteral("UPDATE CORVANELIST SET IsTCPIPClient = 0 WHERE IdCorvaneDDBB = ?"), {id});
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        // Raises the signal directly, so each pass is one blink step and the text can be read
        // straight after it. Starting from the visible word, four steps give empty, word, empty,
        // word.
        QMetaObject::invokeMethod(panel->TimerNotifyExample, "timeout");
        shown << label("LStatusScreen")->text();
    }
    EXPECT_EQ(shown, (QStringList{QString(), QStringLiteral("Disconnected"), QString(), QStringLiteral("Disconnected")}));
    // The next state reads it: a device that calls in goes with its connection.
    panel->ShowConnectionState(3);
    // The row now says that the device calls in, so the same state 3 that blinked before removes
    // the panel. The removal may finish after the call, hence the wait.
    ASSERT_TRUE(waitFor([&] { return list->Count() == 0; }));
}

// Checks readability as well as looks: the font really in use, its size, labels tall enough for a
// whole line, and text inside the screen area.
TEST_F(BrisalPanelTest, StatusTextsAreCalibriInWholeLinesOnALightBodyWithTheirColours)
{
    ASSERT_NE(add(), nullptr);
    ASSERT_TRUE(connectAndDescribe());
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CONNECTED sip:bcn@corvane.example"));
    lineStatus(QStringLiteral("dev_aoip_1_2"), QStringLiteral("OK"));
    // The lower limit is the larger of 7 points and the desktop's small font. With a desktop value
    // of 9 the labels need 9, with 6 they still need 7.
    const double smallest = panels::DesktopSmallFontPoints();
    QWidget* screen = child("PanelScreen");
    for (const char* name : {"LStatusCH1", "LStatusCH1Plus", "LStatusCH2", "LStatusCH2Plus"}) {
        QLabel* text = label(name);
        // QFontInfo reports the font that was actually found. Carlito has the same metrics as
        // Calibri and takes its place here.
        EXPECT_EQ(QFontInfo(text->font()).family(), QStringLiteral("Carlito")) << name;
        EXPECT_GE(text->font().pointSizeF(), std::max(7.0, smallest)) << name;
        EXPECT_GE(text->height(), QFontMetrics(text->font()).height()) << name << ": whole lines";
        // The labels may sit in nested panels, so their corner is converted to PanelScreen
        // coordinates before the whole rectangle is tested against it.
        const QRect onScreen(text->mapTo(screen, QPoint(0, 0)), text->size());
        EXPECT_TRUE(screen->rect().contains(onScreen)) << name;
    }
    // The model's colours on a light body: connected green, idle black.
    EXPECT_EQ(label("LStatusCH1")->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(label("LStatusCH2")->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    QWidget* body = child("PanelScreenCH2Body");
    // Without its own background fill the body would not paint the Window colour that the next
    // check reads.
    EXPECT_TRUE(body->autoFillBackground());
    // Lightness runs from 0 to 255, so over 200 is light enough for the black and green texts.
    EXPECT_GT(body->palette().color(QPalette::Window).lightness(), 200);
}

TEST_F(BrisalPanelTest, ADeviceThatCallsInWaitsAndGoesWithItsConnection)
{
    // Changed before the panel is added, because the panel picks its first look from this column:
    // "Waiting ..." here, "OffLine" for a device it calls itself.
    RunSql(db(), QStringLiteral("UPDATE CORVANELIST SET IsTCPIPClient = 0 WHERE IdCorvaneDDBB = ?"), {id});
    ASSERT_NE(add(), nullptr);
    EXPECT_EQ(label("LStatusScreen")->text(), QStringLiteral("Waiting ..."));
    // State 2 is the connected look. For a device that called in it also shows the LIsRemote mark.
    panel->ShowConnectionState(2);
    EXPECT_FALSE(label("LIsRemote")->isHidden());
    EXPECT_EQ(label("LIsRemote")->palette().color(QPalette::WindowText), QColor(128, 255, 0));
    panel->SetViewMode(1);
    // The state is set again after the change of view, so that the small view has its own chance
    // to show the mark and must keep it hidden.
    panel->ShowConnectionState(2);
    EXPECT_TRUE(label("LIsRemote")->isHidden()) << "the small view never shows it";
    EXPECT_EQ(panel->MainPanel->size(), QSize(183, 58));

    // For a device that calls in, losing the connection removes both the panel and its database
    // row.
    panel->ShowConnectionState(3);
    ASSERT_TRUE(waitFor([&] { return list->Count() == 0; }));
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {id}), 0);
}

// The steps run on one panel without a reset, so each expected picture depends on the step before
// it and the order of the table must stay.
TEST_F(BrisalPanelTest, LineStatesSetGlyphsLampsAndTheStatusLine)
{
    ASSERT_NE(add(), nullptr);
    ASSERT_TRUE(connectAndDescribe());
    const QString line1 = QStringLiteral("dev_aoip_1_1");
    // A status to send, with the pictures expected afterwards on the call button and on the sync
    // lamp of channel 1.
    struct Step {
        const char* status;
        PanelPicture call;
        PanelPicture sync;
    };
    // CALL_ERROR follows CONNECTED, so "no change" means glyph on and lamp green. REMOTE_RINGING
    // follows OK: the glyph goes from off to on while the lamp keeps the gray that OK gave it. An
    // unknown word falls back to off and gray.
    const Step steps[] = {
        {"CONNECTED sip:bcn@corvane.example", PanelPicture::OnAirOn, PanelPicture::LampGreen},
        {"CALL_ERROR 486:Busy", PanelPicture::OnAirOn, PanelPicture::LampGreen}, // no change
        {"OK", PanelPicture::OnAirOff, PanelPicture::LampGray},
        {"REMOTE_RINGING sip:x@y", PanelPicture::OnAirOn, PanelPicture::LampGray}, // the lamp stays
        {"CONNECTING sip:x@y", PanelPicture::OnAirOn, PanelPicture::LampRed},
        {"CONNECTED_NO_DATA sip:x@y", PanelPicture::OnAirOn, PanelPicture::LampRed},
        {"HANGUP ", PanelPicture::OnAirOn, PanelPicture::LampRed},
        {"WHATEVER", PanelPicture::OnAirOff, PanelPicture::LampGray},
    };
    for (const Step& s : steps) {
        lineStatus(line1, QLatin1String(s.status));
        EXPECT_EQ(icon("BCall1"), Drawn(s.call)) << s.status;
        EXPECT_EQ(lamp("ImgSyncrCh1"), Drawn(s.sync)) << s.status;
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().id, id);
        // Line dev_aoip_1_1 is reported as channel index 0.
        EXPECT_EQ(lines.back().channel, 0);
        // The signal carries the status unshortened, address and trailing space included, whereas
        // the label shows the state word.
        EXPECT_EQ(lines.back().text, QLatin1String(s.status));
    }
    // The status line: interface, coding, state word; colours by call state.
    lineStatus(line1, QStringLiteral("CONNECTED sip:bcn@corvane.example"));
    // The state word ends the line and keeps a space on both sides; the address after it in the
    // status is left out.
    EXPECT_TRUE(label("LStatusCH1")->text().endsWith(QLatin1String(" CONNECTED "))) << label("LStatusCH1")->text().toStdString();
    EXPECT_FALSE(child("PanelScreenCH1Left")->isHidden());
    EXPECT_FALSE(tool("BCall2")->icon().isNull());
    EXPECT_EQ(icon("BCall2"), Drawn(PanelPicture::OnAirOff)) << "the other channel is left alone";
}

// One timer serves both channels, and IncomingCall, indexed from 0, says which buttons take part
// in the blinking.
TEST_F(BrisalPanelTest, IncomingCallsBlinkBothCallButtonsInStep)
{
    ASSERT_NE(add(), nullptr);
    ASSERT_TRUE(connectAndDescribe());
    lineStatus(QStringLiteral("dev_aoip_1_2"), QStringLiteral("INCOMING_CALL sip:mad@corvane.example"));
    ASSERT_TRUE(panel->TimerInComingCallShakeCHx->isActive());
    EXPECT_EQ(panel->TimerInComingCallShakeCHx->interval(), 1000);
    EXPECT_TRUE(panel->IncomingCall[1]);
    EXPECT_FALSE(panel->IncomingCall[0]);
    // Shortened once the real interval of 1000 ms has been checked, so that the blinks below pass
    // quickly.
    panel->TimerInComingCallShakeCHx->setInterval(30);

    const QImage on = Drawn(PanelPicture::OnAirOn);
    const QImage off = Drawn(PanelPicture::OnAirOff);
    // Both pictures have to turn up in turn; a button stuck on either of them fails one of the two
    // waits.
    ASSERT_TRUE(waitFor([&] { return icon("BCall2") == on; }, 1000));
    ASSERT_TRUE(waitFor([&] { return icon("BCall2") == off; }, 1000));

    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("INCOMING_CALL sip:bcn@corvane.example"));
    // The loop waits for button 1 and then reads button 2 at once, without a wait of its own. Two
    // buttons that changed at different moments would differ here.
    for (const QImage& want : {on, off, on, off}) {
        ASSERT_TRUE(waitFor([&] { return icon("BCall1") == want; }, 2000));
        EXPECT_EQ(icon("BCall2"), want) << "both buttons blink in step";
    }

    // Any other state of a channel stops its blinking; the last one stops the timer.
    lineStatus(QStringLiteral("dev_aoip_1_2"), QStringLiteral("OK"));
    EXPECT_FALSE(panel->IncomingCall[1]);
    EXPECT_TRUE(panel->TimerInComingCallShakeCHx->isActive());
    // Long enough for several timeouts at the shortened interval, any of which would light button
    // 2 again if its channel still took part.
    settle(100);
    EXPECT_EQ(icon("BCall2"), off);
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CONNECTED sip:bcn@corvane.example"));
    EXPECT_FALSE(panel->TimerInComingCallShakeCHx->isActive());
    EXPECT_EQ(icon("BCall1"), on);
}

TEST_F(BrisalPanelTest, OnAirButtonsSendTheirUpdates)
{
    ASSERT_NE(add(), nullptr);
    ASSERT_TRUE(connectAndDescribe());
    std::vector<int> onAir;
    // Receiver of the connection below. It is declared after onAir and so destroyed before it,
    // which ends the connection while the vector still exists.
    QObject hearing;
    QObject::connect(&list->Fleet(), &TCorvaneFleet::channelOnAir, &hearing, [&](TCorvane* d, TChannelItem* item) {
        EXPECT_EQ(d->DeviceId(), id);
        onAir.push_back(item->Index);
    });
    // Channel 1 is on air in the reference reply, channel 2 is not.
    EXPECT_EQ(icon("BOnAirCh1"), Drawn(PanelPicture::OnAirOn));
    EXPECT_EQ(icon("BOnAirCh2"), Drawn(PanelPicture::OnAirOff));
    // Drops the requests from the connection phase, so that the bodies counted below come from the
    // four clicks.
    fake.clearReceived();
    QTest::mouseClick(tool("BOnAirCh1"), Qt::LeftButton);
    QTest::mouseClick(tool("BOnAirCh1"), Qt::LeftButton);
    QTest::mouseClick(tool("BOnAirCh2"), Qt::LeftButton);
    QTest::mouseClick(tool("BOnAirCh2"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return RemoteControlBodies(fake).size() >= 4; }));
    const QStringList bodies = RemoteControlBodies(fake);
    // Channel 1 starts on air, so its clicks send 103 (off) and then 101 (on). Channel 2 starts
    // off, so its clicks send 102 (on) and then 104 (off).
    const char* ids[] = {"103", "101", "102", "104"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(bodies[i].contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(ids[i])))) << bodies[i].toStdString();
    EXPECT_TRUE(bodies[0].contains(QLatin1String("dev_channel_1")));
    EXPECT_TRUE(bodies[2].contains(QLatin1String("dev_channel_2")));
    // Each click raises the signal once with the channel index, whichever way it switches.
    EXPECT_EQ(onAir, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(icon("BOnAirCh1"), Drawn(PanelPicture::OnAirOn));
    QTest::mouseClick(tool("BOnAirCh2"), Qt::LeftButton);
    EXPECT_EQ(icon("BOnAirCh2"), Drawn(PanelPicture::OnAirOn));
}

// Button 2 is clicked first, so neither a fixed channel nor swapped buttons could give the
// expected list. The event carries the index, from 0, and not the number on the button.
TEST_F(BrisalPanelTest, CallButtonsRaiseThePanelEventWithTheirChannel)
{
    ASSERT_NE(add(), nullptr);
    ASSERT_TRUE(connectAndDescribe());
    QTest::mouseClick(tool("BCall2"), Qt::LeftButton);
    QTest::mouseClick(tool("BCall1"), Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{id, 1}, {id, 0}}));
}

TEST_F(BrisalPanelTest, UrisFollowTheLinesUsers)
{
    ASSERT_NE(add(), nullptr);
    ASSERT_TRUE(connectAndDescribe());
    EXPECT_EQ(label("LURI1")->text(), QStringLiteral("URI1: studio1"));
    EXPECT_EQ(label("LURI2")->text(), QStringLiteral("URI2: studio2"));
    fake.send(fake.notification(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
        "<line name=\"dev_aoip_1_1\"><configuration><username>desk &amp; co</username></configuration></line>"
        "</changed></message>"));
    EXPECT_TRUE(waitFor([&] { return label("LURI1")->text() == QLatin1String("URI1: desk & co"); }));
    EXPECT_EQ(label("LURI2")->text(), QStringLiteral("URI2: studio2"));
}

TEST_F(BrisalPanelTest, StatusLineOpensOneLivePopupPerChannel)
{
    ASSERT_NE(add(), nullptr);
    ASSERT_TRUE(connectAndDescribe());
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CONNECTED sip:bcn@corvane.example"));
    QTest::mouseClick(label("LStatusCH1"), Qt::LeftButton);
    auto* popup = qobject_cast<TfmChannelInfo*>(panel->GetChannelInfo(0));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Channel(), 0);
    // Another part of the same channel's status area. It leads to the same popup, so the pointer
    // must not change.
    QTest::mouseClick(child("PanelScreenCH1Left"), Qt::LeftButton);
    EXPECT_EQ(panel->GetChannelInfo(0), popup) << "a second click keeps the open popup";
    EXPECT_EQ(popup->findChild<QLabel*>(QStringLiteral("LStatus"))->text(), QStringLiteral("CONNECTED "));
    // The popup is already open when this status arrives, so its label has to follow the line
    // without being opened again.
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("OK"));
    EXPECT_EQ(popup->findChild<QLabel*>(QStringLiteral("LStatus"))->text(), QStringLiteral("OK"));
    QTest::mouseClick(label("LStatusCH2Plus"), Qt::LeftButton);
    ASSERT_NE(panel->GetChannelInfo(1), nullptr);
    EXPECT_NE(panel->GetChannelInfo(1), popup);
    popup->close();
    // Waited for, since the popup may be deleted in a later turn of the event loop than its close.
    EXPECT_TRUE(waitFor([&] { return panel->GetChannelInfo(0) == nullptr; }));
}

TEST_F(BrisalPanelTest, VumeterWindowOpensOnceAndReportsItsClosing)
{
    ASSERT_NE(add(), nullptr);
    ASSERT_TRUE(connectAndDescribe());
    std::vector<std::pair<int, bool>> opened;
    // Collects the reports of opening and closing. The second click on the button must add
    // nothing, which leaves one true and one false.
    panel->OnVumeterOpenClose = [&](int i, bool o) { opened.push_back({i, o}); };
    auto* bvu = child<QPushButton>("BVu");
    ASSERT_TRUE(bvu->isEnabled());
    QTest::mouseClick(bvu, Qt::LeftButton);
    ASSERT_NE(panel->Vumeter, nullptr);
    QPointer<TfmVumeterX> first = qobject_cast<TfmVumeterX*>(panel->Vumeter.data());
    ASSERT_FALSE(first.isNull()) << "the two-channel meters";
    QTest::mouseClick(bvu, Qt::LeftButton);
    EXPECT_EQ(panel->Vumeter.data(), first.data());
    EXPECT_TRUE(bvu->isEnabled());
    first->close();
    // Checked without running the loop: closing clears the panel's pointer at once.
    EXPECT_EQ(panel->Vumeter, nullptr);
    EXPECT_EQ(opened, (std::vector<std::pair<int, bool>>{{id, true}, {id, false}}));
}

TEST_F(BrisalPanelTest, ConfigButtonSwitchesChannelsAndOpeners)
{
    ASSERT_NE(add(), nullptr);
    ASSERT_TRUE(connectAndDescribe());
    // The button swaps two areas: the first click shows the opener buttons in place of the
    // channels, and the second swaps them back.
    QTest::mouseClick(child("BConfig"), Qt::LeftButton);
    EXPECT_FALSE(child("PCategoryButtons1")->isHidden());
    EXPECT_TRUE(child("PanelCHs")->isHidden());
    QTest::mouseClick(child("BConfig"), Qt::LeftButton);
    EXPECT_TRUE(child("PCategoryButtons1")->isHidden());
    EXPECT_FALSE(child("PanelCHs")->isHidden());
}

// The General window opens once from the panel, owned by it. Its device drops
// the connection while the window's backup question is open: the panel closes
// the window, which takes the question with it; the answer never runs and
// nothing is sent (under the sanitizers: no freed memory touched).
TEST_F(BrisalPanelTest, AGeneralWindowClosedUnderItsOpenBackupQuestionTakesTheQuestionWithIt)
{
    ASSERT_NE(add(), nullptr);
    ASSERT_TRUE(connectAndDescribe());
    QTest::mouseClick(child("BConfig"), Qt::LeftButton);
    QTest::mouseClick(child("BGeneral"), Qt::LeftButton);
    QPointer<TfmCorvaneConfiguration> general = qobject_cast<TfmCorvaneConfiguration*>(panel->General.data());
    ASSERT_FALSE(general.isNull());
    EXPECT_EQ(general->parentWidget(), panel);
    EXPECT_FALSE(child("BGeneral")->isEnabled());
    QTest::mouseClick(child("BConfig"), Qt::LeftButton);
    QTest::mouseClick(child("BGeneral"), Qt::LeftButton);
    EXPECT_EQ(panel->General.data(), general.data()) << "one window per panel";

    // Channel 2 onto ISDN 1, which holds channel 1's backup: the question.
    const TInterfaceTypeEquipmentList& types = general->InterfaceTypes(1);
    // The position in the channel's type list is also used as the combo box entry. It stays -1 if
    // the type is not offered, and the assertion then stops the test.
    int entry = -1;
    for (int i = 0; i < types.Count(); ++i) {
        if (types.At(i)->TypeCode == interfaceTypeIsdn1Line2)
            entry = i;
    }
    ASSERT_GE(entry, 0);
    auto* combo = general->findChild<QComboBox*>(QStringLiteral("CComboIntefaceCH2"));
    ASSERT_TRUE(combo->isEnabled());
    fake.clearReceived();

    // Whether the question returns at once or runs a loop of its own, the
    // device drops while it is up, and the window goes with the connection.
    QPointer<QMessageBox> question;
    bool dropped = false;
    // Queued before the choice is made, so it runs in whichever event loop turns first: one
    // started by the question itself, or the wait further down.
    QTimer::singleShot(0, [&] {
        question = general ? general->findChild<QMessageBox*>() : nullptr;
        // Records that the question was really on screen; without this the test could pass
        // although no question had ever been asked.
        dropped = question && question->isVisible();
        fake.closeConnection();
        waitFor([&] { return general.isNull(); });
    });
    // Setting the index from code does not raise activated, which Qt keeps for a choice by the
    // user, so the signal is raised by hand.
    combo->setCurrentIndex(entry);
    emit combo->activated(entry);
    ASSERT_TRUE(waitFor([&] { return general.isNull(); }));
    EXPECT_TRUE(dropped) << "the question was up when the device dropped";
    EXPECT_TRUE(question.isNull());
    // Gives a late answer time to send something before the fake's received requests are checked.
    settle();
    EXPECT_TRUE(RemoteControlBodies(fake).isEmpty()) << "the unanswered question sent nothing";
    // The button is back (its row of buttons waits for the next connection).
    EXPECT_TRUE(child("BGeneral")->isEnabledTo(child("PCategoryButtons1")));
    EXPECT_TRUE(panel->General.isNull());
}

// "Network" and "Ethernet" open their dialogs once, owned by the panel, with
// the button disabled until the dialog has closed.
TEST_F(BrisalPanelTest, NetworkAndEthernetOpenTheirDialogsOnce)
{
    ASSERT_NE(add(), nullptr);
    ASSERT_TRUE(connectAndDescribe());
    struct Opener {
        const char* button;
        // Points at the panel's own guarded pointer and not at the window, so the test can see the
        // panel's reference go null after the close.
        QPointer<QWidget>* ref;
        const char* window;
    } openers[] = {{"BNetWorkSettings", &panel->Network, "TfmNetWorkManagement"},
                   {"BEthernetConfig", &panel->Ethernet, "TfmEthernetConfig"}};
    for (const Opener& o : openers) {
        // Opening a window hides the row of buttons, so each round starts with one click that
        // brings the row back.
        QTest::mouseClick(child("BConfig"), Qt::LeftButton);
        QTest::mouseClick(child(o.button), Qt::LeftButton);
        QPointer<QWidget> window = o.ref->data();
        ASSERT_FALSE(window.isNull()) << o.button;
        // Compared by class name, which needs no header of either dialog.
        EXPECT_STREQ(window->metaObject()->className(), o.window);
        EXPECT_EQ(window->parentWidget(), panel);
        EXPECT_FALSE(child(o.button)->isEnabled());
        EXPECT_TRUE(child("PCategoryButtons1")->isHidden());
        window->close();
        ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
        EXPECT_TRUE(o.ref->isNull());
        // Asks about the button's own state up to its row and leaves the row and everything above
        // it out of account.
        EXPECT_TRUE(child(o.button)->isEnabledTo(child("PCategoryButtons1")));
    }
}

// "Miscellaneous" opens the model's hub once; its reboot sends the reset and
// drops the link, and the disconnection closes the hub and gives the button back.
TEST_F(BrisalPanelTest, MiscellaneousOpensTheHubOnceAndTheRebootsDisconnectionClosesIt)
{
    ASSERT_NE(add(), nullptr);
    ASSERT_TRUE(connectAndDescribe());
    QTest::mouseClick(child("BConfig"), Qt::LeftButton);
    QTest::mouseClick(child("BMiscellaneous"), Qt::LeftButton);
    QPointer<TfmMiscelaneousSettings> hub = qobject_cast<TfmMiscelaneousSettings*>(panel->Miscellaneous.data());
    ASSERT_FALSE(hub.isNull());
    EXPECT_EQ(hub->Variant(), misc::TMiscVariant::Brisal);
    EXPECT_EQ(hub->parentWidget(), panel);
    EXPECT_FALSE(child("BMiscellaneous")->isEnabled());
    QTest::mouseClick(child("BConfig"), Qt::LeftButton);
    QTest::mouseClick(child("BMiscellaneous"), Qt::LeftButton);
    EXPECT_EQ(panel->Miscellaneous.data(), hub.data()) << "one hub per panel";

    // Answers yes to any question from the message service, since the reboot asks before it acts
    // and nobody is there to click.
    MessageService::SetResponder([](const QString&, bool) { return true; });
    fake.clearReceived();
    QTest::mouseClick(hub->Link(misc::TMiscLink::Reboot), Qt::LeftButton);
    // The responder is shared by the whole program. It is taken back before the next assertion,
    // which could leave the test early and hand it to later tests.
    MessageService::SetResponder({});
    ASSERT_TRUE(fake.waitForClosed());
    const QList<QwpFrame> frames = fake.frames();
    // Looks through all frames, because the reset need not be the sole one sent after the click.
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(),
                            [](const QwpFrame& f) { return f.firstLine.startsWith("COMMAND reset "); }));
    // The hub is closed by the disconnection that follows the reset, so it goes some time after
    // the click.
    ASSERT_TRUE(waitFor([&] { return hub.isNull(); }));
    EXPECT_TRUE(panel->Miscellaneous.isNull());
    EXPECT_TRUE(child("BMiscellaneous")->isEnabledTo(child("PCategoryButtons1")));
}

TEST_F(BrisalPanelTest, DemoModeLightsRxWhileConnected)
{
    ASSERT_NE(add(), nullptr);
    ASSERT_TRUE(connectAndDescribe());
    // With this flag the receive lamp follows the line state: green for CONNECTED, red as soon as
    // the line is CONNECTING again.
    panel->DemoMode = true;
    lineStatus(QStringLiteral("dev_aoip_1_2"), QStringLiteral("CONNECTED sip:x@y"));
    EXPECT_EQ(lamp("ImgAudioCH2_RX"), Drawn(PanelPicture::LampGreen));
    lineStatus(QStringLiteral("dev_aoip_1_2"), QStringLiteral("CONNECTING sip:x@y"));
    EXPECT_EQ(lamp("ImgAudioCH2_RX"), Drawn(PanelPicture::LampRed));
}

TEST_F(BrisalPanelTest, AChannelTwoConfigurationRedrawsChannelOnesLineToo)
{
    ASSERT_NE(add(), nullptr);
    ASSERT_TRUE(connectAndDescribe());
    // Empties both status lines first, so that any text found afterwards must have been written in
    // response to the notification.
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
    // One signal, for channel index 1 alone, yet the line of channel 1 has to be drawn again as
    // well.
    EXPECT_EQ(changed, std::vector<int>{1});
    EXPECT_FALSE(label("LStatusCH2")->text().isEmpty());
    EXPECT_FALSE(label("LStatusCH1")->text().isEmpty());
}

TEST_F(BrisalPanelTest, DeleteAsksFirstThenRemovesTheDevice)
{
    ASSERT_NE(add(), nullptr);
    bool confirm = false;
    int asked = 0;
    // Stands in for the question box. Calling ok means yes, and returning without calling it means
    // Cancel.
    panel->ConfirmDelete = [&](QWidget*, std::function<void()> ok) {
        ++asked;
        if (confirm)
            ok();
    };
    QAction* del = panel->findChild<QAction*>(QStringLiteral("Delete1"));
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->text(), QStringLiteral("Delete"));
    del->trigger();
    // Removal can happen after the trigger returns, so the list is checked once the loop has had
    // time to run it.
    settle();
    EXPECT_EQ(list->Count(), 1) << "Cancel keeps it";
    confirm = true;
    del->trigger();
    ASSERT_TRUE(waitFor([&] { return list->Count() == 0; }));
    // One question for each trigger, the cancelled one included.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {id}), 0);
}

TEST_F(BrisalPanelTest, ANewAddressGivesANewDeviceObjectOnIt)
{
    ASSERT_NE(add(), nullptr);
    ASSERT_TRUE(connectAndDescribe());
    FakeDevice moved;
    ASSERT_TRUE(moved.listen());
    // Changes the stored address alone; the panel keeps its old device until it is asked to
    // recreate it.
    module->SetEquipmentAddress(id, QStringLiteral("127.0.0.1"), moved.port());
    // Turns null when the device object is deleted, which proves that a new object was made and
    // not the old one redirected.
    QPointer<TCorvane> old = panel->Device;
    panel->RequestRecreateDevice();
    ASSERT_TRUE(moved.waitForConnected());
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(corvane::test::LinkOf(panel->Device)->Port, moved.port());
    EXPECT_EQ(label("LIP")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(waitFor([&] { return label("LStatusScreen")->text() == "Connected"; }));
}

// ------------------------------------------------------------------ logon

class BrisalLogonTest : public BrisalPanelTest {
protected:
    // Queues the codes for successive prompts. The panel must exist, as its prompt function is
    // replaced here.
    void script(std::vector<int> codes)
    {
        answers = std::move(codes);
        // Takes the place of the real prompt and notes each call. The done callback is copied into
        // the timer's function because it is used after this call has returned.
        panel->Logon.Prompt = [this](const QString& name, int attempt, TfmLogon::TDone done) {
            names.push_back(name);
            attempts.push_back(attempt);
            // Once the script has run out, further prompts are answered with 0.
            const int code = answers.empty() ? 0 : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            // Answered later, as a user would.
            QTimer::singleShot(0, [done, code] { done(code); });
        };
    }
    // Unlike connectAndDescribe, this returns as soon as the reply is sent. The logon comes next,
    // and each test waits for that itself.
    bool describe()
    {
        panel->Connect();
        if (!fake.waitForConnected() || !waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }))
            return false;
        fake.send(fake.reply(FamilyFixture(QStringLiteral("system_brisal.xml")).toUtf8()));
        return true;
    }
    std::vector<int> answers;
    // Attempt numbers as passed to the prompt, counted from 1.
    std::vector<int> attempts;
    std::vector<QString> names;
};

TEST_F(BrisalLogonTest, AWrongCodeThenTheRightOneKeepsTheDevice)
{
    ASSERT_NE(add(false), nullptr);
    script({1111, 1234});
    ASSERT_TRUE(describe());
    // The second attempt is noted when its prompt opens, before its answer is handled, so the end
    // of the logon has to be awaited too.
    ASSERT_TRUE(waitFor([&] { return attempts.size() == 2 && !panel->Logon.Running(); }));
    EXPECT_EQ(names.front(), QStringLiteral("Studio <A>"));
    EXPECT_TRUE(corvane::test::DeviceOf(panel->Device).RemoteCodeVerified());
    // Leaves time for a removal, which would show here if the first wrong code had counted as a
    // refusal.
    settle(200);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_TRUE(corvane::test::DatabaseOf(panel->Device).CheckRemotePass(1234));
}

TEST_F(BrisalLogonTest, ANewAddressWaitsForTheOpenPrompt)
{
    ASSERT_NE(add(false), nullptr);
    TfmLogon::TDone pending;
    // Keeps the callback and gives no answer, so the logon stays open until the test calls it.
    panel->Logon.Prompt = [&](const QString&, int, TfmLogon::TDone done) { pending = std::move(done); };
    ASSERT_TRUE(describe());
    ASSERT_TRUE(waitFor([&] { return bool(pending); }));
    FakeDevice moved;
    ASSERT_TRUE(moved.listen());
    module->SetEquipmentAddress(id, QStringLiteral("127.0.0.1"), moved.port());
    QPointer<TCorvane> old = panel->Device;
    panel->RequestRecreateDevice();
    settle(200);
    EXPECT_FALSE(old.isNull()) << "kept while its prompt is open";
    // The new address must not be contacted either, while the old device is held by its prompt.
    EXPECT_EQ(moved.acceptedCount(), 0);
    // The answer ends the logon, and the recreation asked for earlier goes ahead: a connection to
    // the new port, and the old object gone.
    pending(1234);
    ASSERT_TRUE(moved.waitForConnected());
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(list->Count(), 1);
}

TEST_F(BrisalLogonTest, TenWrongCodesRemoveTheDeviceAndCloseItsLink)
{
    ASSERT_NE(add(false), nullptr);
    // Parentheses give ten entries of 4321; braces would give a list of the two numbers.
    script(std::vector<int>(10, 4321));
    ASSERT_TRUE(describe());
    ASSERT_TRUE(waitFor([&] { return list->Count() == 0; }));
    // The tenth refusal is final: an eleventh prompt would add another number to this list.
    EXPECT_EQ(attempts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(fake.waitForClosed());
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {id}), 0);
}

TEST_F(BrisalLogonTest, AnUnansweredPromptTimesOutAndLeavesTheDeviceUnconnected)
{
    ASSERT_NE(add(false), nullptr); // the real prompt
    ASSERT_TRUE(describe());
    TfmLogon* prompt = nullptr;
    // The real prompt is its own window, so it is searched for among the visible top-level windows
    // of the application.
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<TfmLogon*>(w); p && p->isVisible())
                prompt = p;
        }
        return prompt != nullptr;
    }));
    EXPECT_EQ(prompt->findChild<QLabel*>(QStringLiteral("lbDesc"))->text(), QStringLiteral("Studio <A>"));
    EXPECT_EQ(prompt->Timer1->interval(), 30000);
    EXPECT_TRUE(prompt->Timer1->isActive());
    EXPECT_EQ(list->Count(), 1);
    // A running timer starts afresh with its new interval, so the timeout comes after 10 ms
    // instead of 30 seconds.
    prompt->Timer1->setInterval(10);
    EXPECT_TRUE(fake.waitForClosed());
    // Time for a removal to show. Unlike ten wrong codes, a prompt left unanswered closes the link
    // but keeps the panel and its row.
    settle(300);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {id}), 1);
    EXPECT_FALSE(panel->Device->IsConnected());
    EXPECT_FALSE(corvane::test::DeviceOf(panel->Device).RemoteCodeVerified());
}

} // namespace
} // namespace corvane::test
