// The Nolk panel: the Brisal panel with PRG and CRD, no on-air switch, its
// mixer button and the help-request notice, on a fake Nolk.
#include "PanelsFixture.h"
#include "support/CorvaneTestAccess.h"

#include "config/uMixerWindows.h"
#include "config/ufmCorvaneConfiguration06.h"
#include "device/uTCorvane.h"
#include "device/ui/ufmVumeterX.h"
#include "panels/ufmCorvaneBrisalVisualOnListItem.h"
#include "panels/ufmCorvaneNolkVisual01.h"
#include "panels/ufmHelp.h"
#include "panels/ufmMixerNolk.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include "support/WidgetTestHelpers.h"

namespace corvane::test {
namespace {

using corvane::config::MixerOf;
using corvane::config::TScopedMixerWindow;

// Builds the UTF-8 XML a device would send when its help button changes: HelpNotification(true)
// puts "yes" into the activate element, false puts "no". Callers wrap the bytes with
// fake.notification before sending them.
QByteArray HelpNotification(bool On)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
                          "<device name=\"help_button\"><configuration><activate>%1</activate></configuration>"
                          "</device></changed></message>")
        .arg(On ? QStringLiteral("yes") : QStringLiteral("no"))
        .toUtf8();
}

// Set-up builds a panel for one stored row that points at the fake, but leaves it unconnected, so
// a test can check the offline state first. connectAndDescribe then brings it up with a full
// description. After that the tests click buttons or send notifications, and read the result from
// widgets found by object name.
class NolkPanelTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        // Listening comes first because the row, the stored password and the panel all take
        // fake.port(). A fatal failure here makes the test framework skip the test body.
        ASSERT_TRUE(fake.listen());
        id = addRow(QStringLiteral("Nolk of the Barcelona studio"), fake.port(), true, modelNolk);
        TdmDDBBCorvaneBrisal(fake.port(), QStringLiteral("127.0.0.1"), id, db()).SetRemotePass(1234);
        // The cast gives null if addPanel built another panel class for this model, and the next
        // check then ends the set-up.
        panel = dynamic_cast<TfmCorvaneNolkVisual*>(addPanel(id, fake.port(), modelNolk));
        ASSERT_NE(panel, nullptr);
        panel->EnsureForm();
    }

    // Connects the panel and feeds it the description in system_nolk.xml. It returns false when a
    // wait runs out, so callers wrap it in ASSERT_TRUE and go no further with a half-described
    // device.
    bool connectAndDescribe()
    {
        panel->Connect();
        // The description is sent as a reply, so it has to wait until a request from the panel has
        // reached the fake.
        if (!fake.waitForConnected() || !waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }))
            return false;
        fake.send(fake.reply(FamilyFixture(QStringLiteral("system_nolk.xml")).toUtf8()));
        // The last list of the description.
        return waitFor([&] {
            // Waiting for this late item means the lists ahead of it have been read too, so the
            // tests can check widgets straight away.
            return panel->Device->Info().DeviceLists.AnaAudOutputs.ItemByName(QStringLiteral("dev_ana_aud_output_line"))
                       ->Status == QLatin1String("OK");
        });
    }

    // Searches the whole tree below MainPanel and gives null when no widget has both this name and
    // type T. Since the search starts at MainPanel, it does not matter which window hosts that
    // panel at the moment.
    template <class T = QWidget>
    T* child(const char* name) const
    {
        return panel->MainPanel->findChild<T*>(QLatin1String(name));
    }
    QLabel* label(const char* name) const { return child<QLabel>(name); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    // Keeps only the update requests, in the order of RemoteControlBodies, so first() is the
    // earliest one. Other requests the panel sends cannot end a wait for an acknowledgement.
    QStringList updates() const
    {
        QStringList out;
        for (const QString& b : RemoteControlBodies(fake)) {
            if (b.contains(QLatin1String("type=\"update\"")))
                out << b;
        }
        return out;
    }

    // The row's key, returned by addRow; the password storage and the panel are both opened with
    // it. It is -1 until set-up has run.
    int id = -1;
    TfmCorvaneNolkVisual* panel = nullptr;
};

// Checks the offline look first and the connected look second; the order matters because the mixer
// button must be seen disabled before the description enables it.
TEST_F(NolkPanelTest, NamesItsChannelsPrgAndCrdHidesOnAirAndKeepsItsDesignLayout)
{
    EXPECT_EQ(panel->objectName(), QStringLiteral("TfmCorvaneNolkVisual"));
    EXPECT_EQ(panel->Device->Model(), modelNolk);
    EXPECT_EQ(panel->MainPanel->size(), QSize(439, 161));
    for (const char* name : {"LabelCH1", "LCaptionCH1"})
        EXPECT_EQ(label(name)->text(), QStringLiteral("PRG")) << name;
    for (const char* name : {"LabelCH2", "LCaptionCH2"})
        EXPECT_EQ(label(name)->text(), QStringLiteral("CRD")) << name;
    // isHidden is true for a child that was hidden explicitly, so this holds whether or not the
    // surrounding window is on screen. isVisible would also be false for widgets that merely have
    // an unshown parent.
    for (const char* name : {"BOnAirCh1", "BOnAirCh2", "LabelOnAir"})
        EXPECT_TRUE(child(name)->isHidden()) << name;
    for (const char* name : {"Sshp1", "Sshp2", "Sshp3", "Sshp4"})
        EXPECT_NE(child(name), nullptr) << name;
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("ImageScreen"))->isHidden());
    ASSERT_NE(button("bMix"), nullptr);
    EXPECT_FALSE(button("bMix")->isEnabled());

    ASSERT_TRUE(connectAndDescribe());
    EXPECT_EQ(label("LStatusScreen")->text(), QStringLiteral("Connected"));
    EXPECT_TRUE(child("BCall1")->isEnabled());
    EXPECT_TRUE(button("BConfig")->isEnabled());
    // The mixer button follows "Config".
    EXPECT_TRUE(button("bMix")->isEnabled());
    EXPECT_TRUE(child("BOnAirCh1")->isHidden());

    // "Small Size" leaves the panel as it is.
    const QSize before = panel->MainPanel->size();
    panel->SetViewMode(1);
    EXPECT_FALSE(panel->Small);
    EXPECT_EQ(panel->MainPanel->size(), before);
    EXPECT_FALSE(child("PanelScreen")->isHidden());

    // The vu-meter window names the channels as the panel does.
    panel->BVuClick();
    ASSERT_TRUE(panel->Vumeter);
    // The texts of all labels are gathered because the check is about the wording shown, wherever
    // in the window it stands.
    QStringList captions;
    for (QLabel* l : panel->Vumeter->findChildren<QLabel*>())
        captions << l->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("PRG")) && captions.contains(QStringLiteral("CRD"))) << captions.join(',').toStdString();
    EXPECT_FALSE(captions.contains(QStringLiteral("CH1")));
}

TEST_F(NolkPanelTest, TheMixButtonMirrorsConfigAndOpensOneMixer)
{
    // Held as a local so the mixer set for this model stays in force until the test ends.
    const TScopedMixerWindow mixers(modelNolk, MixerOf<TfmMixerNolk>());
    EXPECT_FALSE(button("bMix")->isEnabled());
    ASSERT_TRUE(connectAndDescribe());
    EXPECT_TRUE(button("BConfig")->isEnabled());
    EXPECT_TRUE(button("bMix")->isEnabled());

    QTest::mouseClick(button("bMix"), Qt::LeftButton);
    // The cast yields null both for no window and for a window of another class, so one ASSERT
    // covers both. The QPointer turns null when the mixer is destroyed, which the test relies on
    // after closing it.
    QPointer<TfmMixerNolk> first = qobject_cast<TfmMixerNolk*>(panel->Mixer.data());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(button("bMix")->isEnabled()) << "stays enabled while the mixer is open";
    QTest::mouseClick(button("bMix"), Qt::LeftButton);
    EXPECT_EQ(panel->Mixer, first) << "a second click only brings it forward";

    // Closed, it is forgotten; the device going down turns the button off with Config.
    first->close();
    // Runs the deferred deletes, so that the pointers below show whether the mixer has really been
    // destroyed.
    flushDeletes();
    EXPECT_FALSE(panel->Mixer);
    EXPECT_FALSE(first);
    fake.closeConnection();
    // The loss of the connection arrives through the event loop, hence the wait. The mixer button
    // is then read without a wait of its own: it has to go off together with Config.
    ASSERT_TRUE(waitFor([&] { return !button("BConfig")->isEnabled(); }));
    EXPECT_FALSE(button("bMix")->isEnabled());
}

// Which General window a mixer redraws is settled when the mixer opens. The test therefore runs
// both opening orders against the same General window.
TEST_F(NolkPanelTest, AMixerOpenedFromThePanelRedrawsOnlyTheGeneralWindowOpenBeforeIt)
{
    const TScopedMixerWindow mixers(modelNolk, MixerOf<TfmMixerNolk>());
    ASSERT_TRUE(connectAndDescribe());
    // Clicks a bus switch by object name in whichever mixer is open at that moment, so a mixer
    // must be open when it is called.
    const auto choose = [&](const char* Switch) {
        QTest::mouseClick(panel->Mixer->findChild<QWidget*>(QLatin1String(Switch)), Qt::LeftButton);
    };

    // Mixer first, then the General window: the mixer's bus choices reach no window.
    panel->bMixClick();
    panel->BGeneralClick();
    QPointer<TfmCorvaneConfiguration06> general = qobject_cast<TfmCorvaneConfiguration06*>(panel->General.data());
    ASSERT_TRUE(general);
    // Mic counts from zero: Mic[1] belongs to the switches ending in Mic2. It starts at 0 and must
    // still be 0 after the CRD choice.
    ASSERT_EQ(general->ShownIcons().Mic[1], 0);
    choose("spCRDMic2");
    EXPECT_EQ(general->ShownIcons().Mic[1], 0);
    // Only the mixer is closed here. The General window stays open, so the next mixer finds it
    // already there.
    panel->Mixer->close();
    flushDeletes();

    // General window first: each bus choice redraws its icons, until it closes.
    panel->bMixClick();
    ASSERT_TRUE(panel->Mixer);
    choose("spCUEMic2");
    // The same entry that stayed at 0 under the first mixer now goes to 2, which shows that the
    // choice reached the window.
    EXPECT_EQ(general->ShownIcons().Mic[1], 2);
    general->close();
    flushDeletes();
    EXPECT_FALSE(general);
    choose("spPRGMic2"); // nothing left to redraw
    // The click above came after the General window was destroyed; the mixer has to get through it
    // and stay open.
    EXPECT_TRUE(panel->Mixer);

    panel->CloseChildForms(true);
    flushDeletes();
    EXPECT_FALSE(panel->Mixer);
}

TEST_F(NolkPanelTest, HelpNoticeFollowsTheHelpButtonAndOkAcknowledges)
{
    ASSERT_TRUE(connectAndDescribe());
    EXPECT_FALSE(panel->Help) << "the description reports no request";

    fake.send(fake.notification(HelpNotification(true)));
    // The notice is opened when the notification has travelled through the socket, so it cannot be
    // expected right after send.
    ASSERT_TRUE(waitFor([&] { return panel->Help; }));
    auto* notice = qobject_cast<TfmHelp*>(panel->Help.data());
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->isModal());
    // The text is cut, the caption keeps the whole description.
    EXPECT_EQ(notice->windowTitle(), QStringLiteral("Help request from Nolk of the Barcelona studio"));
    // The description has 28 characters. The text keeps the first 17, "Nolk of the Barce", and
    // adds three dots, which makes 20.
    EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("lbText"))->text(),
              QStringLiteral("Audiocodec Nolk of the Barce... is asking for your assistance"));

    // A request while one is shown replaces the notice; a cleared one closes it.
    QPointer<QDialog> first = panel->Help;
    fake.send(fake.notification(HelpNotification(true)));
    // Help is already set from the first request, so waiting for a non-null pointer alone would
    // end at once. The wait also asks for a window other than the first.
    ASSERT_TRUE(waitFor([&] { return panel->Help && panel->Help != first; }));
    flushDeletes();
    EXPECT_FALSE(first);
    QPointer<QDialog> second = panel->Help;
    fake.send(fake.notification(HelpNotification(false)));
    ASSERT_TRUE(waitFor([&] { return !panel->Help; }));
    flushDeletes();
    EXPECT_FALSE(second);

    // OK closes the notice, then acknowledges with change 134.
    fake.send(fake.notification(HelpNotification(true)));
    ASSERT_TRUE(waitFor([&] { return panel->Help; }));
    QPointer<QDialog> third = panel->Help;
    // Empties the fake's record, so that the update found below can only come from the click on
    // OK.
    fake.clearReceived();
    QTest::mouseClick(third->findChild<QPushButton*>(QStringLiteral("bOK")), Qt::LeftButton);
    // The notice is gone as soon as the click returns, while the acknowledgement still has to
    // cross the socket and needs a wait.
    EXPECT_FALSE(panel->Help);
    ASSERT_TRUE(waitFor([&] { return !updates().isEmpty(); }));
    const QString ack = updates().first();
    EXPECT_TRUE(ack.contains(QLatin1String("id=\"134\""))) << ack.toStdString();
    EXPECT_TRUE(ack.contains(QLatin1String("<device name=\"help_button\">"))) << ack.toStdString();
    EXPECT_TRUE(ack.contains(QLatin1String("<activate>no</activate>"))) << ack.toStdString();
    flushDeletes();
    EXPECT_FALSE(third);

    // The panel's child windows close with it, the notice too.
    fake.send(fake.notification(HelpNotification(true)));
    ASSERT_TRUE(waitFor([&] { return panel->Help; }));
    panel->CloseChildForms(false);
    EXPECT_FALSE(panel->Help);
}

// The equipment list's row hosts the panel's main panel and gives it back,
// closing the panel's child windows, the Miscellaneous hub and the notice too.
TEST_F(NolkPanelTest, ListItemWindowTakesThePanelInAndGivesItBackClosingItsWindows)
{
    QFrame* body = panel->MainPanel;
    QWidget* area = body->parentWidget();
    // A position other than the origin, so that the return to (40, 70) can be told from the (0, 0)
    // used while hosted.
    body->move(40, 70);
    panel->BMiscellaneousClick();
    ASSERT_TRUE(panel->Miscellaneous);
    // This test never connects: the request is put straight into the device's data and
    // DoHelpRequest is called by hand.
    panel->Device->EditInfo().DeviceLists.Helps.Item.Conf.Activate = true;
    panel->DoHelpRequest();
    ASSERT_TRUE(panel->Help);

    QWidget grid;
    grid.resize(800, 300);
    // The body counts as visible only if every ancestor is shown, so the grid must be on screen
    // before the check on isVisible.
    grid.show();
    QPointer<TfmCorvaneBrisalVisualOnListItem> item = new TfmCorvaneBrisalVisualOnListItem(&grid, panel);
    item->show();
    EXPECT_TRUE(item->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel->HostedInListItem);
    EXPECT_EQ(body->parentWidget(), item->findChild<QFrame*>(QStringLiteral("PanelBody")));
    EXPECT_EQ(body->pos(), QPoint(0, 0));
    EXPECT_TRUE(body->isVisible());
    EXPECT_TRUE(panel->Miscellaneous) << "hosting closes nothing";

    int closed = 0;
    // Runs inside close(), after the panel has gone back and while the item still exists, so
    // Sender can be compared with it.
    item->OnClose = [&](QObject* Sender) {
        ++closed;
        // By now the panel is back.
        EXPECT_EQ(Sender, item.data());
        EXPECT_EQ(body->parentWidget(), area);
    };
    item->close();
    // Exactly one call, made before close() returned. The item itself is destroyed later, by the
    // deferred delete flushed below.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(panel->HostedInListItem);
    EXPECT_EQ(body->pos(), QPoint(40, 70));
    EXPECT_FALSE(panel->Miscellaneous);
    EXPECT_FALSE(panel->Help);
    flushDeletes();
    EXPECT_FALSE(item) << "it frees itself";
    EXPECT_EQ(body->parentWidget(), area);
}

// The limit is 20 characters including the dots: a description of 20 stays whole, while one of 21
// is cut to its first 17 plus "...". The caption is built from the full description in each case.
TEST(HelpNoticeText, CutsALongDescriptionNeverTheCaption)
{
    using corvane::panels::HelpNoticeCaption;
    using corvane::panels::HelpNoticeText;
    const struct {
        const char* Description;
        const char* Shown;
    } cases[] = {
        {"", ""},
        {"Studio A", "Studio A"},
        {"Exactly twenty chars", "Exactly twenty chars"},
        {"Twenty-one characters", "Twenty-one charac..."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HelpNoticeText(QLatin1String(c.Description)),
                  QStringLiteral("Audiocodec %1 is asking for your assistance").arg(QLatin1String(c.Shown)))
            << c.Description;
        EXPECT_EQ(HelpNoticeCaption(QLatin1String(c.Description)),
                  QStringLiteral("Help request from ") + QLatin1String(c.Description));
    }
}

} // namespace
} // namespace corvane::test
