/*
 * Opens the channel information popup on a device object connected to a fake device and compares
 * its labels, colours and visible controls with the device's state. That state changes in two
 * ways: a status text goes through the fake and arrives some time later, or a test writes straight
 * into the device's info structure. Either way the popup is refreshed with Refresh before the new
 * text is checked. The popup frees itself on close, so the fixture holds it weakly and can tear
 * down with or without it.
 */
#include "panels/ufmChannelInfo.h"
#include "support/CorvaneTestAccess.h"

#include "BrisalDeviceFixture.h"
#include "device/uTCorvaneFactory.h"
#include "device/ui/uShownText.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// The popup's controls, found by their names.
struct Controls {
    explicit Controls(QWidget* w) : w(w) {}
    // The name has to match the object name exactly: findChild gives null otherwise, and the tests
    // use the result without a check.
    QLabel* label(const char* name) const { return w->findChild<QLabel*>(QLatin1String(name)); }
    QWidget* widget(const char* name) const { return w->findChild<QWidget*>(QLatin1String(name)); }
    QWidget* w;
};

class ChannelInfoTest : public BrisalDeviceFixture {
protected:
    void SetUp() override
    {
        // The base goes first because module, id and fake, used on the next lines, come from it.
        BrisalDeviceFixture::SetUp();
        // release() takes the device out of its smart pointer, so from here on the fixture owns it
        // and TearDown has to call Free().
        device = CreateCorvaneOfModel(1, module.get(), id, fake.port(), QStringLiteral("127.0.0.1")).release();
        corvane::test::LinkOf(device)->Connect();
        // A fatal failure here skips the test body, but TearDown still runs and needs device to be
        // set, which it is by now.
        ASSERT_TRUE(answerSystem(device));
    }
    void TearDown() override
    {
        // The popup goes before the device it was given. After a test in which it closed itself
        // this deletes null, which does nothing.
        delete popup.data();
        device->Free();
        BrisalDeviceFixture::TearDown();
    }

    // The channel counts from zero: open(0) shows "Channel 1" and open(1) "Channel 2". The popup
    // pointer is overwritten, so an earlier popup must be gone before the next call, or TearDown
    // would no longer reach it.
    TfmChannelInfo* open(int channel)
    {
        popup = new TfmChannelInfo(nullptr, channel, device, 40, 50);
        popup->show();
        return popup.data();
    }

    TCorvane* device = nullptr;
    QPointer<TfmChannelInfo> popup;
};

} // namespace

TEST_F(ChannelInfoTest, EscClosesThePopup)
{
    open(0);
    QTest::keyClick(popup.data(), Qt::Key_Escape);
    // Closing leaves the deletion to the event loop, so the loop has to run before the pointer can
    // turn null.
    QTest::qWait(20);
    EXPECT_TRUE(popup.isNull());
}

TEST_F(ChannelInfoTest, ConnectedChannelShowsTheFormatInUseAndTheRemoteParty)
{
    TfmChannelInfo* w = open(0);
    const Controls ui(w);
    EXPECT_EQ(w->pos(), QPoint(40, 50));
    EXPECT_EQ(w->size(), QSize(368, 326));
    EXPECT_EQ(ui.label("LCorvane")->text(), QStringLiteral("Studio A"));
    EXPECT_EQ(ui.label("LChx")->text(), QStringLiteral("Channel 1"));
    EXPECT_EQ(ui.label("LInterface")->text(), QStringLiteral("DIRECT SIP"));
    EXPECT_TRUE(ui.label("LabelBackup")->isVisible());
    EXPECT_EQ(ui.label("LInterfaceBackUp")->text(), QStringLiteral("ISDN1 L1+L2 128k"));
    EXPECT_EQ(ui.label("LCH1Cloud")->text(), QStringLiteral("IP Network"));
    // The trailing blank is part of the expected text; the address after the state is shown in
    // LDestination.
    EXPECT_EQ(ui.label("LStatus")->text(), QStringLiteral("CONNECTED "));
    EXPECT_EQ(ui.label("LDestination")->text(), QStringLiteral("sip:bcn@corvane.example"));
    // No equipment has been added for this address yet, so the popup has no name to give.
    EXPECT_EQ(ui.label("LCorvaneDest")->text(), QStringLiteral("(Unknown)"));
    EXPECT_EQ(ui.label("LabelONAIRCH1")->text(), QStringLiteral("ON AIR"));
    EXPECT_TRUE(ui.widget("ShapeCH1A")->isVisible());
    EXPECT_FALSE(ui.label("LTx")->isVisible());
    // A connected channel has white text on this blue, an idle one black on white.
    EXPECT_EQ(ui.w->findChild<QPlainTextEdit*>(QStringLiteral("memoCh1Encoder"))->palette().color(QPalette::Base), QColor(128, 128, 255));
    EXPECT_EQ(ui.w->findChild<QPlainTextEdit*>(QStringLiteral("memoCh1Encoder"))->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(ui.w->findChild<QPlainTextEdit*>(QStringLiteral("memoCh1Encoder"))->toPlainText(), QStringLiteral("OPUS 128Kbps\n48KHz STEREO"));

    // A call to a device of the installation names it.
    module->AddEquipment(QString(), QStringLiteral("192.168.5.20"), 1, QStringLiteral("Remote <B>"), true, 4422);
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CONNECTED studio@192.168.5.20:5060"));
    // A loaded machine may take longer than a fixed pause to deliver the notification.
    fake.waitFor([&] { w->Refresh(); return ui.label("LCorvaneDest")->text() == QStringLiteral("Remote <B>"); }, 5000);
    // The result of the wait is not used; after a timeout this check fails and prints the text
    // that was there instead.
    EXPECT_EQ(ui.label("LCorvaneDest")->text(), QStringLiteral("Remote <B>"));
    // As rich text the label would take the <B> in the name for a tag and not show it.
    EXPECT_EQ(ui.label("LCorvaneDest")->textFormat(), Qt::PlainText);

    // A destination thousands of characters long is shown cut.
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("CONNECTED sip:") + QString(5000, u'w'));
    fake.waitFor([&] { w->Refresh(); return ui.label("LDestination")->text().startsWith(QLatin1String("sip:www")); }, 5000);
    // The address has 4 + 5000 = 5004 characters. The length must be exactly the limit, so any
    // mark for the cut would have to fit inside it.
    EXPECT_EQ(ui.label("LDestination")->text().size(), corvane::kShownTextMaxChars);
    EXPECT_TRUE(ui.label("LDestination")->text().startsWith(QLatin1String("sip:www")));
}

TEST_F(ChannelInfoTest, IdleChannelShowsTheConfiguredCoding)
{
    TfmChannelInfo* w = open(1);
    const Controls ui(w);
    EXPECT_EQ(ui.label("LChx")->text(), QStringLiteral("Channel 2"));
    EXPECT_EQ(ui.label("LStatus")->text(), QStringLiteral("OK"));
    EXPECT_EQ(ui.label("LabelONAIRCH1")->text(), QStringLiteral("OFF AIR"));
    EXPECT_FALSE(ui.widget("ShapeCH1A")->isVisible());
    // Without a call there is no remote party, so the field is empty and not "(Unknown)".
    EXPECT_EQ(ui.label("LCorvaneDest")->text(), QString());
    EXPECT_EQ(ui.w->findChild<QPlainTextEdit*>(QStringLiteral("memoCh1Encoder"))->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(ui.w->findChild<QPlainTextEdit*>(QStringLiteral("memoCh1Encoder"))->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(ui.w->findChild<QPlainTextEdit*>(QStringLiteral("memoCh1Encoder"))->toPlainText(), QStringLiteral("G722")); // the profile of its SIP line
}

TEST_F(ChannelInfoTest, OnlyTheActiveInterfaceIsHighlighted)
{
    TfmChannelInfo* w = open(0);
    const Controls ui(w);
    // The highlight exists only in the style sheet, so a label counts as highlighted when its
    // style mentions bold.
    const auto bold = [&](const char* name) { return ui.label(name)->styleSheet().contains(QLatin1String("bold")); };
    EXPECT_TRUE(bold("LInterface"));
    EXPECT_FALSE(bold("LInterfaceBackUp"));

    channelStatus(QStringLiteral("dev_channel_1"), QStringLiteral("BACKUP_ACTIVE"));
    // The device must have taken in the new state before Refresh, or the popup would be drawn
    // again from the old one.
    ASSERT_TRUE(fake.waitFor([&] { return corvane::test::InfoOf(device).DeviceLists.Channels.Channel1.MainBackupState
                                          == QLatin1String("BACKUP_ACTIVE"); }));
    w->Refresh();
    EXPECT_FALSE(bold("LInterface"));
    EXPECT_TRUE(bold("LInterfaceBackUp"));

    // Without a backup configured the line reads "not selected".
    corvane::test::InfoOf(device).DeviceLists.Channels.Channel1.Config.backup_enabled = false;
    // The setting was written directly into the device's info, so nothing has to arrive first and
    // one Refresh shows it.
    w->Refresh();
    EXPECT_EQ(ui.label("LInterfaceBackUp")->text(), QStringLiteral("not selected"));
}

TEST_F(ChannelInfoTest, SendingOffOverRtpIsMarkedAndNolkHasNoOnAir)
{
    // Channel 1 connected over RTP on a line that only receives.
    TChannelItem& channel = corvane::test::InfoOf(device).DeviceLists.Channels.Channel1;
    // Both references point into the device's own info, so the writes below change what the popup
    // reads.
    TDeviceAOIPLine& line = corvane::test::InfoOf(device).DeviceLists.Interfaces.Aoip.Line1;
    line.Config.mode = aoipModeRtp;
    line.Config.audio_direction = audioDirectionRecvOnly;
    // The test holds only while channel 1 uses the line edited here; on another interface the
    // changes to Line1 would not show in its popup.
    ASSERT_EQ(channel.Config.interface, QStringLiteral("dev_aoip_1_1"));
    TfmChannelInfo* w = open(0);
    const Controls ui(w);
    EXPECT_TRUE(ui.label("LTx")->isVisible());
    EXPECT_TRUE(ui.label("ImgAudioDirectionRTP")->isVisible());
    EXPECT_EQ(ui.widget("ShapeCH1A")->palette().color(QPalette::Window), QColor(Qt::red));

    line.Config.audio_direction = audioDirectionSendRecv;
    w->Refresh();
    EXPECT_FALSE(ui.label("LTx")->isVisible());
    EXPECT_EQ(ui.widget("ShapeCH1A")->palette().color(QPalette::Window), QColor(Qt::blue));
    w->close();
    // close() only schedules the deletion. Running it now proves that the popup is freed and
    // leaves the pointer null for the next open().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull()) << "freed on close";

    // Set before the second popup opens, so that it is built for this model type: its second
    // channel is titled "CRD" and the on-air and backup labels are hidden.
    TCorvaneTestAccess::ModelType(corvane::test::DeviceOf(device)) = 5;
    TfmChannelInfo* nolk = open(1);
    const Controls n(nolk);
    EXPECT_EQ(n.label("LChx")->text(), QStringLiteral("CRD"));
    EXPECT_FALSE(n.label("ImgONAIRCH1")->isVisible());
    EXPECT_FALSE(n.label("LabelONAIRCH1")->isVisible());
    EXPECT_FALSE(n.label("LabelBackup")->isVisible());
}
