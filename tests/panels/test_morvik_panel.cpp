// The Morvik panel: the one-channel panel in its black look, with clickable
// pictures, its own status-line colours, channel index 0 alone and its own
// vu-meter window.
#include "PanelsFixture.h"
#include "support/CorvaneTestAccess.h"

#include "config/uMixerWindows.h"
#include "config/ufmCorvaneConfiguration08.h"
#include "device/uTCorvane.h"
#include "device/ui/dsVuMeter.h"
#include "panels/uMorvikPictures.h"
#include "panels/uPanelPictures.h"
#include "panels/ufmCorvaneMorvikVisual01.h"
#include "panels/ufmHelp.h"
#include "panels/ufmMixerMorvik.h"
#include "panels/ufmVumeterXMorvik.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <vector>
#include "support/WidgetTestHelpers.h"

namespace corvane::test {
namespace {

using corvane::config::MixerOf;
using corvane::config::TScopedMixerWindow;

// The tests run a real panel and device against a fake peer and read the result from the panel's
// controls. The fixture prepares settings, database row and password, then creates the panel;
// connectAndDescribe opens the link and answers with the description, and after that a test sends
// notifications or calls the device's hooks directly. Pictures are checked by drawing the expected
// one and comparing images, colours by reading palettes. Windows opened from the panel are
// followed through QPointers, which show when one has been deleted.
QImage Drawn(MorvikPicture which) { return Image(DrawMorvikPicture(which)); }
// Builds the whole notification, with yes for a request and no for a cleared one.
QByteArray HelpNotification(bool On)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
                          "<device name=\"help_button\"><configuration><activate>%1</activate></configuration>"
                          "</device></changed></message>")
        .arg(On ? QStringLiteral("yes") : QStringLiteral("no"))
        .toUtf8();
}

// Leaves a panel with its form built but not yet connected, so a test can look at the offline
// state first. The status lines of the device are collected in lines from the start.
class MorvikPanelTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        // A dropped link comes back soon ("Reconnect").
        QFile ini(folder.iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[CONNECTION_CONTROL]\r\nReconnectTime=100\r\n");
        // Closing writes the settings out to the file before the row and the panel are created.
        ini.close();
        // The fake has to listen first, because its port goes into the database row and the
        // password record.
        ASSERT_TRUE(fake.listen());
        // The angle brackets in the name matter: labels and titles must show them as plain text
        // and not read them as markup.
        id = addRow(QStringLiteral("Morvik <1>"), fake.port(), true, modelMorvik);
        TdmDDBBCorvaneBrisal(fake.port(), QStringLiteral("127.0.0.1"), id, db()).SetRemotePass(1234);
        // With the list as context object, Qt drops the connection when the list is destroyed.
        QObject::connect(&list->Fleet(), &TCorvaneFleet::channelLineStatus, list.get(),
                         [this](TCorvane* d, int c, const QString& t) { lines.push_back({d->DeviceId(), c, t}); });
        // The cast checks that the model leads to the Morvik's own panel class; any other class
        // gives null and stops the set-up.
        panel = dynamic_cast<TfmCorvaneMorvikVisual*>(addPanel(id, fake.port(), modelMorvik));
        ASSERT_NE(panel, nullptr);
        // The form is built here because child() searches beneath MainPanel.
        panel->EnsureForm();
    }

    // Returns false at the first step that does not happen in time, so a test can stop with one
    // ASSERT. The reply waits for the panel's request, and the filled URI label shows that the
    // description has reached the panel.
    bool connectAndDescribe()
    {
        panel->Connect();
        if (!fake.waitForConnected() || !waitFor([&] { return child("BConfig")->isEnabled(); }))
            return false;
        if (!waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }))
            return false;
        fake.send(fake.reply(FamilyFixture(QStringLiteral("system_morvik.xml")).toUtf8()));
        return waitFor([&] { return !label("LURI1")->text().isEmpty(); });
    }

    // Waits for one more recorded line instead of a particular text, so a status that repeats the
    // one before is noticed too.
    void lineStatus(const QString& line, const QString& status)
    {
        const size_t before = lines.size();
        fake.send(fake.notification(LineStatusNotification(line, status)));
        waitFor([&] { return lines.size() > before; });
    }

    // Searches beneath MainPanel alone; a control placed elsewhere has to be looked up on the
    // panel itself, as ImageScreen is below. An unknown name gives null.
    template <class T = QWidget>
    T* child(const char* name) const
    {
        return panel->MainPanel->findChild<T*>(QLatin1String(name));
    }
    QLabel* label(const char* name) const { return child<QLabel>(name); }
    QImage callPicture() const { return Image(child<QToolButton>("BCall1")->icon().pixmap(40, 28)); }
    QImage lamp(const char* name) const { return Image(label(name)->pixmap()); }
    // Reads the colour from the palette and not from painted pixels, so the check works without
    // the panel being drawn.
    QColor back(const char* name) const { return child(name)->palette().color(QPalette::Window); }
    QColor text(const char* name) const { return child(name)->palette().color(QPalette::WindowText); }

    struct Line {
        int id;
        int channel;
        QString text;
    };
    int id = -1;
    TfmCorvaneMorvikVisual* panel = nullptr;
    // One entry for each status signal of the fleet, oldest first; lineStatus depends on it
    // growing.
    std::vector<Line> lines;
};

TEST_F(MorvikPanelTest, ABlackPanelWithPicturesThatFollowTheConnection)
{
    // Provides a mixer window for this model while the test runs. Without one the mixer button
    // stays disabled even when connected, as a later test shows.
    const TScopedMixerWindow mixers(modelMorvik, MixerOf<TfmMixerMorvik>());
    EXPECT_EQ(panel->objectName(), QStringLiteral("TfmCorvaneMorvikVisual"));
    EXPECT_EQ(panel->Device->Model(), modelMorvik);
    // Kept to compare with the size after the view mode is changed below.
    const QSize designed = panel->MainPanel->size();
    EXPECT_EQ(designed.width(), 446);
    EXPECT_GE(designed.height(), 105) << "taller only for a large desktop font";
    EXPECT_EQ(label("LStatusScreen")->text(), QStringLiteral("OffLine"));
    EXPECT_EQ(label("LName")->text(), QStringLiteral("Morvik <1>"));
    EXPECT_EQ(text("LName"), QColor(162, 218, 46));
    EXPECT_EQ(label("LCaptionCH1")->text(), QStringLiteral("PRG"));
    for (const char* name : {"Image2", "Image1", "BConfig", "bmix", "bvu", "BCall1", "ImgSyncrCh1", "ImgAudioCH1_RX",
                             "ImgAudioCH1_TX", "PCategoryButtons1", "BGeneral", "BCallBook", "BEthernetConfig",
                             "BMiscellaneous", "BNetWorkSettings"})
        EXPECT_NE(child(name), nullptr) << name;
    // No frame, no on-air switch, no second channel, no front-panel picture.
    for (const char* name : {"PanelPingTop", "PanelPingLeft", "shp1", "shp2", "BOnAirCh1", "BCall2", "LURI2",
                             "PanelScreenCH2Left", "ImgAudioCH2_RX"})
        EXPECT_TRUE(child(name)->isHidden()) << name;
    // This one is searched from the panel, not from MainPanel as child() does.
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("ImageScreen"))->isHidden());
    // The three pictures need a connection and start disabled.
    for (const char* name : {"BConfig", "bmix", "bvu"})
        EXPECT_FALSE(child(name)->isEnabled()) << name;

    ASSERT_TRUE(connectAndDescribe());
    EXPECT_EQ(label("LStatusScreen")->text(), QStringLiteral("Connected"));
    EXPECT_TRUE(child("BConfig")->isEnabled());
    EXPECT_TRUE(child("bvu")->isEnabled());
    EXPECT_TRUE(child("bmix")->isEnabled());
    EXPECT_TRUE(child<QToolButton>("BCall1")->isEnabled());
    EXPECT_EQ(label("LURI1")->text(), QStringLiteral("URI: morvik"));
    EXPECT_EQ(callPicture(), Drawn(MorvikPicture::HangDown));

    // "Small Size" leaves the panel as it is.
    panel->SetViewMode(1);
    EXPECT_FALSE(panel->Small);
    EXPECT_EQ(panel->MainPanel->size(), designed);

    // The call picture raises the call button event of channel 0.
    std::vector<int> calls;
    list->OnCallButton = [&](int, int c) { calls.push_back(c); };
    QTest::mouseClick(child("BCall1"), Qt::LeftButton);
    // One click gives one event, and it names channel index 0.
    EXPECT_EQ(calls, std::vector<int>{0});

    // Disconnected: every picture and the buttons go off, the text says so.
    QStringList onWhenDown;
    QString screen;
    // The state is read inside the signal, because the link is soon restored and the controls
    // would be on again. Qt runs slots in the order they were connected, so those connected during
    // set-up have already run.
    QObject::connect(panel->Device, &TCorvane::disconnected, panel, [&](int, const QString&) {
        screen = label("LStatusScreen")->text();
        for (const char* name : {"BConfig", "bmix", "bvu", "PCategoryButtons1", "PanelCHs"})
            if (child(name)->isEnabled())
                onWhenDown << QLatin1String(name);
    });
    fake.closeConnection();
    // screen stays a null string until the slot has run, which makes it the sign that the signal
    // came.
    ASSERT_TRUE(waitFor([&] { return !screen.isNull(); }));
    EXPECT_EQ(screen, QStringLiteral("Disconnected"));
    EXPECT_TRUE(onWhenDown.isEmpty()) << onWhenDown.join(QLatin1Char(' ')).toStdString();
}

// The Morvik's own colours: light texts on the dark screen, a yellow-green
// connected channel with a black caption.
TEST_F(MorvikPanelTest, StatusLinesTakeTheMorvikColours)
{
    ASSERT_TRUE(connectAndDescribe());
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("OK"));
    // The caption's background tells the state: light grey when idle, yellow-green when connected,
    // red after an error. Its text is black on the first two and white on the red.
    EXPECT_EQ(back("PanelScreenCH1Left"), QColor(234, 234, 234));
    EXPECT_EQ(text("PanelScreenCH1Left"), QColor(0, 0, 0));
    EXPECT_EQ(text("LStatusCH1"), QColor(255, 255, 255));
    EXPECT_EQ(back("PanelScreenCH1body"), QColor(41, 41, 41));

    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CONNECTED sip:bcn@corvane.example"));
    EXPECT_EQ(back("PanelScreenCH1Left"), QColor(162, 218, 46));
    EXPECT_EQ(text("PanelScreenCH1Left"), QColor(0, 0, 0));
    EXPECT_EQ(text("LStatusCH1"), QColor(162, 218, 46));
    EXPECT_EQ(text("LStatusCH1Plus"), QColor(162, 218, 46));
    // The spaces around the word are part of the label's text, so the comparison includes them.
    EXPECT_TRUE(label("LStatusCH1")->text().endsWith(QLatin1String(" CONNECTED ")));
    QWidget* screen = child("PanelScreen");
    for (const char* name : {"LStatusCH1", "LStatusCH1Plus"}) {
        // The label's corner is converted to the coordinates of the screen panel, so contains()
        // tells whether the whole label lies inside it, however deep it is nested.
        const QRect onScreen(label(name)->mapTo(screen, QPoint(0, 0)), label(name)->size());
        EXPECT_TRUE(screen->rect().contains(onScreen)) << name;
    }

    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CALL_ERROR 503"));
    EXPECT_EQ(back("PanelScreenCH1Left"), QColor(255, 0, 0));
    EXPECT_EQ(text("PanelScreenCH1Left"), QColor(255, 255, 255));
}

TEST_F(MorvikPanelTest, OnlyChannelIndexZeroChangesThePictures)
{
    ASSERT_TRUE(connectAndDescribe());
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CONNECTED sip:bcn@corvane.example"));
    EXPECT_EQ(callPicture(), Drawn(MorvikPicture::HangUp));
    EXPECT_EQ(lamp("ImgSyncrCh1"), Image(DrawPanelPicture(PanelPicture::LampGreen)));
    // The device's item dev_aoip_1_1 arrives as channel index 0.
    EXPECT_EQ(lines.back().channel, 0);

    // Events naming index 1 leave every picture and line as it is (the panel
    // still reports them as its own event).
    const QImage call = callPicture();
    const QImage sync = lamp("ImgSyncrCh1");
    const QString status = label("LStatusCH1")->text();
    std::vector<int> reported;
    panel->OnLineStatus = [&](int, int c, const QString&) { reported.push_back(c); };
    // The hook is called directly, so the event for index 1 does not have to come from the fake.
    HooksOf(panel->Device).OnChannelLineStatus(1, QStringLiteral("INCOMING_CALL sip:mad@corvane.example"));
    // Ends the recording here, so the later status lines of channel 0 do not reach the local
    // vector.
    panel->OnLineStatus = nullptr;
    EXPECT_EQ(reported, std::vector<int>{1});
    EXPECT_FALSE(panel->IncomingCall[0]);
    EXPECT_FALSE(panel->IncomingCall[1]);
    // An incoming call on index 1 must not start the blinking, since there is no picture for it to
    // blink.
    EXPECT_FALSE(panel->TimerInComingCallShakeCHx->isActive());
    TChannelItem& second = InfoOf(panel->Device).DeviceLists.Channels.GetItem(1);
    // The flag is turned over so that the item really differs; a lamp that followed this channel
    // would then change.
    second.Info.TxAudio = !second.Info.TxAudio;
    const QImage tx = lamp("ImgAudioCH1_TX");
    HooksOf(panel->Device).OnChannelAudioPresence(&second, true, false);
    EXPECT_EQ(lamp("ImgAudioCH1_TX"), tx);
    EXPECT_EQ(callPicture(), call);
    EXPECT_EQ(lamp("ImgSyncrCh1"), sync);
    EXPECT_EQ(label("LStatusCH1")->text(), status);

    // Channel 0's audio lamps are the Morvik's Tx and Rx pictures.
    TChannelItem& first = InfoOf(panel->Device).DeviceLists.Channels.GetItem(0);
    // The flags are set before the hook runs, because the hook is handed the item and the lamps
    // are expected to show its values.
    first.Info.TxAudio = true;
    first.Info.RxAudio = false;
    HooksOf(panel->Device).OnChannelAudioPresence(&first, true, true);
    EXPECT_EQ(lamp("ImgAudioCH1_TX"), Drawn(MorvikPicture::TxOn));
    EXPECT_EQ(lamp("ImgAudioCH1_RX"), Drawn(MorvikPicture::RxOff));

    // An incoming call alternates the call picture every second until the state changes.
    panel->TimerInComingCallShakeCHx->setInterval(30);
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("INCOMING_CALL sip:mad@corvane.example"));
    EXPECT_TRUE(panel->IncomingCall[0]);
    ASSERT_TRUE(waitFor([&] { return callPicture() == Drawn(MorvikPicture::HangUp); }, 1000));
    // The connected channel already showed HangUp, so it is the change to HangDown that proves the
    // timer is running.
    ASSERT_TRUE(waitFor([&] { return callPicture() == Drawn(MorvikPicture::HangDown); }, 1000));
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("OK"));
    EXPECT_FALSE(panel->TimerInComingCallShakeCHx->isActive());
    // Whichever picture the blinking had reached, the idle state puts HangDown back.
    EXPECT_EQ(callPicture(), Drawn(MorvikPicture::HangDown));
}

TEST_F(MorvikPanelTest, PicturesOpenGeneralAndTheVumeters)
{
    // An empty entry takes the mixer window away for this model, so bmix must stay disabled
    // through connecting and through the opening and closing of the General window.
    const TScopedMixerWindow noMixer(modelMorvik, {});
    ASSERT_TRUE(connectAndDescribe());
    EXPECT_FALSE(child("bmix")->isEnabled()) << "no mixer window to open";
    // The configuration picture switches the channel area and the buttons.
    QTest::mouseClick(child("BConfig"), Qt::LeftButton);
    // One click swaps the two areas: the category buttons appear and the channels are hidden.
    EXPECT_FALSE(child("PCategoryButtons1")->isHidden());
    EXPECT_TRUE(child("PanelCHs")->isHidden());
    QTest::mouseClick(child("BGeneral"), Qt::LeftButton);
    QPointer<QWidget> general = panel->General.data();
    ASSERT_NE(qobject_cast<TfmCorvaneConfiguration08*>(general.data()), nullptr);
    // The button stays disabled while its window is open and is enabled again once the window is
    // gone.
    EXPECT_FALSE(child("BGeneral")->isEnabled());
    EXPECT_FALSE(child("bmix")->isEnabled());
    EXPECT_FALSE(child("PanelCHs")->isHidden()) << "the buttons went away";
    general->close();
    ASSERT_TRUE(waitFor([&] { return general.isNull(); }));
    EXPECT_TRUE(child("BGeneral")->isEnabled());
    EXPECT_FALSE(child("bmix")->isEnabled()) << "still no mixer window";

    // The vu-meter picture: the Morvik window at the mouse, once.
    std::vector<std::pair<int, bool>> opened;
    panel->OnVumeterOpenClose = [&](int i, bool o) { opened.push_back({i, o}); };
    QCursor::setPos(QPoint(300, 200));
    QTest::mouseClick(child("bvu"), Qt::LeftButton);
    QPointer<TfmVumeterXmorvik> vu = qobject_cast<TfmVumeterXmorvik*>(panel->Vumeter.data());
    ASSERT_FALSE(vu.isNull());
    EXPECT_EQ(vu->windowTitle(), QStringLiteral("Morvik"));
    EXPECT_EQ(vu->LCorvane->text(), QStringLiteral("Morvik <1>"));
    // With plain text the name's angle brackets are shown as typed.
    EXPECT_EQ(vu->LCorvane->textFormat(), Qt::PlainText);
    EXPECT_EQ(vu->lbCH1->text(), QStringLiteral("PRG"));
    EXPECT_EQ(vu->size(), QSize(248, 232));
    EXPECT_EQ(vu->LIP, nullptr) << "no host address";
    // Four meters, left to right; the levels after the first come from the right.
    const QWidget* order[] = {vu->Panel1, vu->Panel4, vu->Panel3, vu->Panel2};
    ASSERT_NE(vu->Control, nullptr);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(vu->Control->Meters->GetItem(i), nullptr);
        EXPECT_EQ(vu->Control->Meters->GetItem(i)->parentWidget(), order[i]) << i;
    }
    EXPECT_LT(vu->Panel1->x(), vu->Panel2->x());
    EXPECT_LT(vu->Panel3->x(), vu->Panel4->x());
    QTest::mouseClick(child("bvu"), Qt::LeftButton);
    // The second click keeps the open window, and the event list below confirms it: one opening
    // and one closing, with nothing between them.
    EXPECT_EQ(panel->Vumeter.data(), vu.data());
    vu->close();
    // The panel forgets the window as soon as it closes, so no wait is needed before this check.
    EXPECT_EQ(panel->Vumeter, nullptr);
    EXPECT_EQ(opened, (std::vector<std::pair<int, bool>>{{id, true}, {id, false}}));
}

// The mixer picture opens one mixer; the General window, which has mixer
// buttons of its own, closes it and takes the picture until it closes.
TEST_F(MorvikPanelTest, TheMixerAndTheGeneralWindowAreNeverOpenTogether)
{
    const TScopedMixerWindow mixers(modelMorvik, MixerOf<TfmMixerMorvik>());
    ASSERT_TRUE(connectAndDescribe());
    QTest::mouseClick(child("bmix"), Qt::LeftButton);
    QPointer<TfmMixerMorvik> mixer = qobject_cast<TfmMixerMorvik*>(panel->Mixer.data());
    ASSERT_TRUE(mixer);
    EXPECT_TRUE(mixer->isVisible());
    // The panel is the parent of the mixer window.
    EXPECT_EQ(mixer->parentWidget(), panel);
    QTest::mouseClick(child("bmix"), Qt::LeftButton);
    EXPECT_EQ(panel->Mixer.data(), mixer.data()) << "a second click only brings it forward";
    EXPECT_TRUE(child("bmix")->isEnabled());

    QTest::mouseClick(child("BConfig"), Qt::LeftButton);
    QTest::mouseClick(child("BGeneral"), Qt::LeftButton);
    // Closed windows are deleted later, so the pending deletions are carried out before the
    // pointers are checked.
    flushDeletes();
    EXPECT_FALSE(mixer) << "the General window closed the mixer";
    EXPECT_FALSE(panel->Mixer);
    QPointer<QWidget> general = panel->General.data();
    ASSERT_TRUE(general);
    // While the General window is open the picture is disabled, so a second mixer cannot be opened
    // from here.
    EXPECT_FALSE(child("bmix")->isEnabled());
    general->close();
    ASSERT_TRUE(waitFor([&] { return general.isNull(); }));
    EXPECT_TRUE(child("bmix")->isEnabled());

    // A mixer closed by the user is forgotten; the panel's closing of its windows takes an open one.
    QTest::mouseClick(child("bmix"), Qt::LeftButton);
    mixer = qobject_cast<TfmMixerMorvik*>(panel->Mixer.data());
    ASSERT_TRUE(mixer);
    mixer->close();
    flushDeletes();
    // The panel must drop its pointer when the user closes the window; the next click then creates
    // a new mixer instead of raising a deleted one.
    EXPECT_FALSE(panel->Mixer);
    EXPECT_TRUE(child("bmix")->isEnabled());
    QTest::mouseClick(child("bmix"), Qt::LeftButton);
    mixer = qobject_cast<TfmMixerMorvik*>(panel->Mixer.data());
    ASSERT_TRUE(mixer);
    // Here the mixer is still open, and closing the panel's child windows has to take it along.
    panel->CloseChildForms(false);
    flushDeletes();
    EXPECT_FALSE(mixer);
}

TEST_F(MorvikPanelTest, TheHelpNoticeFollowsTheDevicesHelpButton)
{
    ASSERT_TRUE(connectAndDescribe());
    EXPECT_FALSE(panel->Help) << "the description reports no request";
    // The notification goes the whole way, from the fake through the device to the panel.
    fake.send(fake.notification(HelpNotification(true)));
    ASSERT_TRUE(waitFor([&] { return panel->Help; }));
    // Kept as a QPointer so that the test can tell the first notice from its replacement and see
    // it deleted.
    QPointer<QDialog> first = panel->Help;
    ASSERT_NE(qobject_cast<TfmHelp*>(first.data()), nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Help request from Morvik <1>"));
    // A second request replaces the notice; a cleared one closes it.
    fake.send(fake.notification(HelpNotification(true)));
    // Waiting for any notice would succeed at once with the first one, so the wait also asks for a
    // different pointer.
    ASSERT_TRUE(waitFor([&] { return panel->Help && panel->Help != first; }));
    flushDeletes();
    EXPECT_FALSE(first);
    QPointer<QDialog> second = panel->Help;
    fake.send(fake.notification(HelpNotification(false)));
    // The panel's pointer is cleared first; the dialog itself is checked after the pending
    // deletions.
    ASSERT_TRUE(waitFor([&] { return !panel->Help; }));
    flushDeletes();
    EXPECT_FALSE(second);
}

TEST_F(MorvikPanelTest, TheMenuOffersDeleteAndReconnectWhichDropsTheLinkUntilItReturns)
{
    ASSERT_TRUE(connectAndDescribe());
    QStringList shown;
    for (QAction* a : panel->PopupMenu()->actions()) {
        // Hidden entries and separators are skipped, so the list is what a user would see, in menu
        // order.
        if (a->isVisible() && !a->isSeparator())
            shown << a->text();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Delete"), QStringLiteral("Reconnect")}));

    // 3 stands for disconnected and 2 for connected; the numbers just record the order of the two
    // signals.
    std::vector<int> states;
    QObject::connect(panel->Device, &TCorvane::disconnected, panel, [&](int, const QString&) { states.push_back(3); });
    QObject::connect(panel->Device, &TCorvane::connected, panel, [&](int, const QString&) { states.push_back(2); });
    for (QAction* a : panel->PopupMenu()->actions()) {
        if (a->text() == QStringLiteral("Reconnect"))
            a->trigger();
    }
    // The second signal needs the link to come back by itself, which the short reconnect time in
    // the settings file keeps within the wait.
    ASSERT_TRUE(waitFor([&] { return states.size() >= 2; }));
    // The exact list shows that the link dropped once and returned once, in that order.
    EXPECT_EQ(states, (std::vector<int>{3, 2}));
}

} // namespace
} // namespace corvane::test
