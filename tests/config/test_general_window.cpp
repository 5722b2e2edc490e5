// The Brisal General configuration window on the fake device: what each user
// action sends, byte for byte, and that refreshes send nothing.
#include "config/ufmCorvaneConfiguration02.h"
#include "support/CorvaneTestAccess.h"
#include "config/uUpDown.h"
#include "config/uGeneralWindows.h"
#include "config/ufmChannelInGain.h"
#include "config/ufmCodingSelection.h"
#include "config/ufmExtSync.h"

#include "device/uTCorvaneFactory.h"
#include "device/ui/uMessageService.h"
#include "config/GeneralWindowFixture.h"
#include "protocol/uQwpRequests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::config;
using namespace corvane::test;

namespace {

// The fixture joins the configuration window to a model 1 device that is linked to a fake device
// on the loopback address, so that a click on a real control ends as a message the test can read.
// A typical test opens the window, calls clearReceived() to drop the traffic of opening, acts, and
// then waits for the expected number of updates. Where nothing may be sent, it calls settle()
// before it looks.
class GeneralWindowTest : public GeneralWindowFixture<TfmCorvaneConfiguration02> {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because module, id and the port of the fake are used
        // in the next step.
        GeneralWindowFixture::SetUp();
        device = CreateCorvaneOfModel(1, module.get(), id, fake.port(), QStringLiteral("127.0.0.1")).release();
        corvane::test::LinkOf(device)->Connect();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // device that did not get its system reply.
        ASSERT_TRUE(answerSystem(device));
        settle();
        answerQuestions();
    }
};

} // namespace

// The channel argument of chooseInterface counts from 0, so channel 1 here is the one whose
// controls are named CH2.
TEST_F(GeneralWindowTest, RefusedInterfaceRestoresTheComboAndSendsNothing)
{
    open();
    fake.clearReceived();
    QComboBox* combo = c<QComboBox>(QStringLiteral("CComboIntefaceCH2"));
    const int before = combo->currentIndex();
    chooseInterface(1, 15);  // "NONE"
    EXPECT_EQ(asked, QStringList{kSlotOtherChannel});
    // Checked without waiting: the combo has to be back at its old index as soon as the choice
    // returns.
    EXPECT_EQ(combo->currentIndex(), before);
    // An update could still be on its way, so the list is only known to be empty after things have
    // settled.
    settle();
    EXPECT_TRUE(updates().isEmpty());
}

// One window takes the same choice twice, first refused and then accepted. With backup disabled on
// both channels, accepting sets the stored backup interface to NO_INTERFACE; the next test enables
// backup and expects it to be kept.
TEST_F(GeneralWindowTest, BackupQuestionDecidesAndAnAcceptedChoiceSendsInterfaceThenChannel)
{
    channel(1).Config.SetBackupEnabled(false);
    channel(0).Config.SetBackupEnabled(false);
    open();
    fake.clearReceived();
    // A copy of the stored name, so that the refused choice can be shown to leave the model as it
    // was and not just the combo.
    const QString backup = channel(0).Config.backup_interface;
    QComboBox* combo = c<QComboBox>(QStringLiteral("CComboIntefaceCH1"));
    const int before = combo->currentIndex();

    answer = false;
    chooseInterface(0, 7);  // ISDN 1 holds channel 1's backup
    EXPECT_EQ(asked, QStringList{kSlotBackupQuestion});
    EXPECT_EQ(combo->currentIndex(), before);
    settle();
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_EQ(channel(0).Config.backup_interface, backup);

    answer = true;
    chooseInterface(0, 7);
    EXPECT_EQ(channel(0).Config.backup_interface, QStringLiteral("NO_INTERFACE"));
    // The refused choice sent nothing, so both updates counted here belong to the accepted one.
    ASSERT_TRUE(waitUpdates(2));
    // Lists are compared with their order: 110 has to leave before 109, and a third message would
    // fail as well.
    EXPECT_EQ(changeIds(), (QList<int>{110, 109}));
}

TEST_F(GeneralWindowTest, ConflictOneAsksAndKeepsTheBackup)
{
    channel(0).Config.SetBackupEnabled(true);
    open();
    fake.clearReceived();
    chooseInterface(0, 7);
    EXPECT_EQ(asked, QStringList{kSlotBackupQuestion});
    EXPECT_NE(channel(0).Config.backup_interface, QStringLiteral("NO_INTERFACE"));
    ASSERT_TRUE(waitUpdates(2));
    EXPECT_EQ(changeIds(), (QList<int>{110, 109}));
}

// The received messages are not cleared between the steps, so the numbers given to waitUpdates are
// running totals from 1 to 5, and last() is the message of the newest step.
TEST_F(GeneralWindowTest, ModeInputLoopAndTxEnableEachSendTheirUpdate)
{
    // RTP raw with a mono coding: the Tx enable check and the three mono modes are offered.
    corvane::test::InfoOf(device).DeviceLists.Interfaces.Aoip.Line1.Config.SetMode(aoipModeRtp);
    // Set before open(), because the mono entries must already be on offer when the list is used
    // below.
    channel(0).Config.audio_format.mode = QStringLiteral("MONO");
    open();
    fake.clearReceived();
    TChannelItem& ch1 = channel(0);

    choose(QStringLiteral("CComboCH1EncoderInMode"), QStringLiteral("Mono L+ R"));
    EXPECT_EQ(ch1.Config.codec_mode, codecModeMonoLR);
    // The expected message is built from the channel as it stands after the choice. It shows that
    // the update carries the new state, while the check of codec_mode shows that the choice
    // reached the model.
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_EQ(updates().last(), ItemUpdateMessage(109, ch1.GetXmlNoBackup()));

    choose(QStringLiteral("CComboCH1EncoderInput"), QStringLiteral("Digital"));
    EXPECT_EQ(ch1.Config.input_source, inputSourceDigital);
    ASSERT_TRUE(waitUpdates(2));
    EXPECT_EQ(updates().last(), ItemUpdateMessage(109, ch1.GetXmlNoBackup()));

    // A simulated click also emits clicked(), which setChecked() would not do.
    QTest::mouseClick(c<QCheckBox>(QStringLiteral("CheckCLoopCH1")), Qt::LeftButton);
    EXPECT_TRUE(ch1.Config.codec_loop);
    ASSERT_TRUE(waitUpdates(3));
    EXPECT_EQ(updates().last(), ItemUpdateMessage(109, ch1.GetXmlNoBackup()));
    EXPECT_TRUE(c<QPlainTextEdit>(QStringLiteral("memoCh1EncoderINFOCONNEX"))->isVisible());

    QCheckBox* tx = c<QCheckBox>(QStringLiteral("CheckEnableTx1"));
    ASSERT_TRUE(tx->isVisible());
    ASSERT_TRUE(tx->isChecked());
    // Starts at -1, which is no channel, so that a final 0 proves the callback ran and named the
    // first channel.
    int txChanged = -1;
    w->OnTxEnableChange = [&](int ch) { txChanged = ch; };
    QTest::mouseClick(tx, Qt::LeftButton);
    ASSERT_TRUE(waitUpdates(4));
    // Unchecking leaves the channel receive only, and checking it again restores send and receive.
    // These go out as 133, not as the 109 of the channel settings.
    EXPECT_EQ(updates().last(), AudioDirectionUpdateMessage(0, audioDirectionRecvOnly));
    EXPECT_EQ(txChanged, 0);
    QTest::mouseClick(tx, Qt::LeftButton);
    ASSERT_TRUE(waitUpdates(5));
    EXPECT_EQ(updates().last(), AudioDirectionUpdateMessage(0, audioDirectionSendRecv));
    EXPECT_EQ(changeIds(), (QList<int>{109, 109, 109, 133, 133}));
}

// Filling a combo or check box from code emits Qt's change signals just as a user's choice can, so
// a refresh could echo the device's own values back to it. Both a direct refresh and incoming
// status reports are tried.
TEST_F(GeneralWindowTest, RefreshingFromTheModelSendsNothing)
{
    open();
    fake.clearReceived();
    channel(1).Config.SetCodecLoop(true);
    channel(1).Config.SetCodecMode(codecModeMonoR);
    w->RefreshChannel(1);
    lineStatus(QStringLiteral("dev_aoip_1_2"), QStringLiteral("OK"));
    channelStatus(QStringLiteral("dev_channel_2"), QStringLiteral("BACKUP_ACTIVE"));
    settle(200);
    // These two checks prove that the refresh reached the controls; without them an empty update
    // list could simply mean that nothing had happened.
    EXPECT_TRUE(c<QCheckBox>(QStringLiteral("CheckCLoopCH2"))->isChecked());
    EXPECT_EQ(c<QComboBox>(QStringLiteral("CComboCH2EncoderInMode"))->currentText(), QStringLiteral("Mono R"));
    EXPECT_TRUE(updates().isEmpty());
}

// Nothing is prepared here: the state comes from the fixture, with channel 1 in a call and channel
// 2 idle, so each pair of checks shows both sides of a rule.
TEST_F(GeneralWindowTest, ShowsConnectedOnAirAndIdleChannels)
{
    open();
    EXPECT_EQ(c<QLabel>(QStringLiteral("LabelONAIRCH1"))->text(), QStringLiteral("ON AIR"));
    EXPECT_EQ(c<QLabel>(QStringLiteral("LabelONAIRCH2"))->text(), QStringLiteral("OFF AIR"));
    // The trailing blank is part of the expected text.
    EXPECT_EQ(c<QLabel>(QStringLiteral("LStatusCH1"))->text(), QStringLiteral("CONNECTED "));
    EXPECT_TRUE(c<QWidget>(QStringLiteral("ShapeCH1a"))->isVisible());
    EXPECT_FALSE(c<QWidget>(QStringLiteral("ShapeCH2a"))->isVisible());
    // The interface cannot be changed during a call, so the combo is off for channel 1 and on for
    // channel 2.
    EXPECT_FALSE(c<QComboBox>(QStringLiteral("CComboIntefaceCH1"))->isEnabled());
    EXPECT_TRUE(c<QComboBox>(QStringLiteral("CComboIntefaceCH2"))->isEnabled());
    EXPECT_TRUE(c<QPlainTextEdit>(QStringLiteral("memoCh1EncoderINFOCONNEX"))->isVisible());
    EXPECT_FALSE(c<QPlainTextEdit>(QStringLiteral("memoCh2EncoderINFOCONNEX"))->isVisible());
    EXPECT_EQ(c<QLabel>(QStringLiteral("LCH1Cloud"))->text(), QStringLiteral("IP Network"));
    // A SIP interface: no loop.
    EXPECT_FALSE(c<QCheckBox>(QStringLiteral("CheckCLoopCH1"))->isEnabled());
    EXPECT_EQ(c<QLabel>(QStringLiteral("LChannelStatusCH1"))->text(), channel(0).MainBackupText());
    EXPECT_TRUE(c<QLabel>(QStringLiteral("LCorvane"))->text().startsWith(QStringLiteral("Studio A   -127.0.0.1")));

    // The call ends: the combo comes back.
    lineStatus(QStringLiteral("dev_aoip_1_1"), QStringLiteral("OK"));
    // The report has to pass through the link first, so the combo is polled instead of being read
    // at once.
    ASSERT_TRUE(fake.waitFor([&] { return c<QComboBox>(QStringLiteral("CComboIntefaceCH1"))->isEnabled(); }));
    EXPECT_FALSE(c<QWidget>(QStringLiteral("ShapeCH1a"))->isVisible());
}

TEST_F(GeneralWindowTest, DiagramIsPaintedFromTheWindowsLists)
{
    open();
    // The expected lines are computed from the window's own state, so this compares the drawing
    // with that state only; the literal "Analog" below ties the state to a known value.
    const TFlowDrawing expected = ComputeSignalFlow(BrisalFlowLayout(), w->FlowState());
    EXPECT_EQ(w->SignalFlow().Segments, expected.Segments);
    EXPECT_EQ(w->FlowState().InputText[1], QStringLiteral("Analog"));
    // Channel 1 analogue stereo: a blue line from analogue input 1 to the encoder, repainted on every paint.
    const QImage shot = w->grab().toImage();
    // The position is in image pixels, so it hits the line only when the window is grabbed at a
    // device pixel ratio of 1.
    const QColor mid = shot.pixelColor(226, 259);
    // Limits instead of an exact colour: white, with red 255, fails the second check, and black,
    // with blue 0, fails this one.
    EXPECT_GT(mid.blue(), 150);
    EXPECT_LT(mid.red(), 100);
}

TEST_F(GeneralWindowTest, LockedInputGainsSendBothInOrder)
{
    open();
    // The levels are shown 50 ms after opening; a loaded machine may take longer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c<QLineEdit>(QStringLiteral("EAnalogIn1"))->text() == QStringLiteral("4"); },
                                5000));
    // Opening may still cause traffic after the level is shown; it has to arrive before the list
    // is cleared or it would be counted as the step's.
    settle();
    fake.clearReceived();
    auto* ud1 = c<TUpDown>(QStringLiteral("ud1"));
    ud1->Step(true);
    ASSERT_TRUE(waitUpdates(1));
    // waitUpdates(1) is content with the first message, so this pause gives an unwanted second one
    // time to show up while the inputs are not locked together.
    settle();
    EXPECT_EQ(changeIds(), QList<int>{112});

    fake.clearReceived();
    c<QCheckBox>(QStringLiteral("CheckLockInput"))->setChecked(true);
    ud1->Step(true);
    // Input 1 opened at 4 and has been stepped twice. Input 2 was not stepped itself and shows 6
    // because of the lock.
    EXPECT_EQ(c<QLineEdit>(QStringLiteral("EAnalogIn2"))->text(), QStringLiteral("6"));
    ASSERT_TRUE(waitUpdates(2));
    const QStringList u = updates();
    EXPECT_TRUE(u[0].contains(QLatin1String("dev_ana_aud_input_1")));
    EXPECT_TRUE(u[1].contains(QLatin1String("dev_ana_aud_input_2")));
    EXPECT_EQ(changeIds(), (QList<int>{112, 112}));

    fake.clearReceived();
    // An output gain goes out as 113, where the input gains used 112.
    c<TUpDown>(QStringLiteral("ud3"))->Step(true);
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_EQ(changeIds(), QList<int>{113});
}

TEST_F(GeneralWindowTest, OutputModeSendsRoutingAndEnablesTheRightEdits)
{
    open();
    fake.clearReceived();
    choose(QStringLiteral("CComboANALOGOutMode1"), QStringLiteral("Stereo CH2"));
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_EQ(changeIds(), QList<int>{114});
    // With "Stereo CH2" on the first output pair, edit 1 and the lock are off while edit 2 stays
    // usable.
    EXPECT_FALSE(c<QLineEdit>(QStringLiteral("EAnalogOut1"))->isEnabled());
    EXPECT_TRUE(c<QLineEdit>(QStringLiteral("EAnalogOut2"))->isEnabled());
    EXPECT_FALSE(c<QCheckBox>(QStringLiteral("CheckLockOutPut"))->isEnabled());
    const auto& s = w->SignalFlow().Segments;
    EXPECT_NE(std::find(s.begin(), s.end(), TFlowSegment{12, 16}), s.end());

    // A routing text that is none of the entries: no selection, every edit enabled.
    corvane::test::InfoOf(device).DeviceLists.AudioRouting.Item.Config.ModeText = QStringLiteral("ODD");
    // The text was written straight into the model, so the window has to be told to show it and to
    // redraw the diagram.
    w->ShowAnalogOutMode();
    w->RedrawSignalFlow();
    EXPECT_EQ(c<QComboBox>(QStringLiteral("CComboANALOGOutMode1"))->currentIndex(), -1);
    EXPECT_TRUE(c<QLineEdit>(QStringLiteral("EAnalogOut1"))->isEnabled());
    EXPECT_TRUE(c<QCheckBox>(QStringLiteral("CheckLockOutPut"))->isEnabled());
}

TEST_F(GeneralWindowTest, LoopOnAtOpeningSendsOnceAndClosingResetsIt)
{
    channel(1).Config.SetCodecLoop(true);
    // Cleared before open(), unlike in the other tests, because the message sent by opening is the
    // one under test.
    fake.clearReceived();
    open();
    ASSERT_TRUE(waitUpdates(1));
    // Gives a repeated message time to arrive, so that the check below means exactly one.
    settle();
    EXPECT_EQ(changeIds(), QList<int>{109});
    EXPECT_TRUE(c<QPlainTextEdit>(QStringLiteral("memoCh2EncoderINFOCONNEX"))->isVisible());

    fake.clearReceived();
    int finished = 0;
    QObject::connect(w.data(), &QDialog::finished, [&] { ++finished; });
    // From here on the test reads only the model and the fake, not the window, which may be gone
    // after closing.
    w->close();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(channel(1).Config.codec_loop);
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_EQ(changeIds(), QList<int>{109});
}

TEST_F(GeneralWindowTest, FamilyOpenerGivesTheBrisalWindowOnlyForABrisal)
{
    // Created without a parent, so the test owns the window and deletes it.
    QWidget* window = CreateGeneralWindow(nullptr, device);
    EXPECT_NE(qobject_cast<TfmCorvaneConfiguration02*>(window), nullptr);
    delete window;
    // The accessor gives a reference, so the model number is changed in place; with 0 the opener
    // has to return null. The old number is put back afterwards for the teardown.
    TCorvaneTestAccess::ModelType(corvane::test::DeviceOf(device)) = 0;
    EXPECT_EQ(CreateGeneralWindow(nullptr, device), nullptr);
    TCorvaneTestAccess::ModelType(corvane::test::DeviceOf(device)) = 1;
}

// The channel dialogs open from the window once each, with their buttons off until they close.
TEST_F(GeneralWindowTest, ChannelDialogsOpenOnceAndGiveTheirButtonsBack)
{
    open();
    auto* gain = c<QPushButton>(QStringLiteral("BInGainCH1"));
    QTest::mouseClick(gain, Qt::LeftButton);
    auto* dialog = w->findChild<TfmChannelInGain*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(gain->isEnabled());
    dialog->close();
    // The dialog may be destroyed only once the event loop runs, so its absence is polled. The
    // dialog pointer must not be used after this.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->findChild<TfmChannelInGain*>() == nullptr; }, 5000));
    EXPECT_TRUE(gain->isEnabled());

    QTest::mouseClick(c<QPushButton>(QStringLiteral("BExtSync")), Qt::LeftButton);
    EXPECT_NE(w->findChild<TfmExtSync*>(), nullptr);  // a Brisal has the two-channel sync dialog

    QTest::mouseClick(c<QPushButton>(QStringLiteral("BCodecCH1Encoder")), Qt::LeftButton);
    EXPECT_NE(w->findChild<TfmCodingSelection*>(), nullptr);
}
