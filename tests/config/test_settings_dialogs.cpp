// The first channel settings dialogs offscreen, on device objects of real
// model classes talking to the fake device: what each shows, and the exact
// update it sends on Apply.
#include "support/TextFit.h"
#include "config/DialogChecks.h"
#include "support/CorvaneTestAccess.h"

#include "config/ufmChannelAudioThreshold.h"
#include "config/ufmChannelInGain.h"
#include "config/ufmCodingSelection.h"
#include "config/ufmExtSync.h"
#include "device/ui/uOpenOnce.h"
#include "device/uTCorvaneFactory.h"
#include "protocol/uQwpRequests.h"


#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>
#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace corvane::test {
namespace {

// Builds one entry as the device would report it. The mode is fixed at STEREO, so entries differ
// just by token, rate and bitrate, both given in plain units: 48000 is shown as "48 Khz" and
// 128000 would be "128 Kbps".
std::unique_ptr<TAudioFormats> Coding(const QString& token, int rate, int bitrate)
{
    auto f = std::make_unique<TAudioFormats>();
    f->format = token;
    // "format_" is seven characters long, so "format_aac_lc" gives the display name "AAC_LC". A
    // token without that prefix would lose its first seven letters.
    f->display_name = token.mid(7).toUpper();
    f->mode = QStringLiteral("STEREO");
    f->samplerate = rate;
    f->bitrate = bitrate;
    return f;
}

// Reads top-level rows in the order shown. Comparing the result with a whole list therefore checks
// the row count and the order as well as the texts; an empty tree gives an empty list.
QStringList Column(QTreeWidget* list, int column)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(column);
    return out;
}

// The click position comes from the row's rectangle in viewport coordinates, which is why the
// mouse events go to the viewport and not to the tree itself. The tree has to be laid out and the
// row visible, so show the dialog first.
void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->setCurrentItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    // A real double click starts with a press on the same row.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// Owns the one device a test works on. The helpers make it, bring its link up and wait for its
// updates; the dialogs under test get it as a plain pointer.
class SettingsDialogTest : public BrisalDeviceFixture {
protected:
    void TearDown() override
    {
        // The device was built on the module pointer and the port of the fake, which come from the
        // base fixture, so it goes before they are torn down. This does nothing when a test has
        // already removed the device.
        device.reset();
        BrisalDeviceFixture::TearDown();
    }

    // Returns a pointer that the fixture still owns. Calling it again replaces the device, so
    // pointers and channel references taken from an earlier call must not be used afterwards.
    TCorvane* make(TCorvaneModel model = 1)
    {
        device = CreateCorvaneOfModel(model, module.get(), id, fake.port(), QStringLiteral("127.0.0.1"));
        TCorvaneTestAccess::ModelType(corvane::test::DeviceOf(device)) = model; // the row was stored as a Brisal
        return device.get();
    }

    // A Brisal device described by the reference system reply.
    TCorvane* connectedBrisal()
    {
        // The order matters: the fake can answer the system request only once connected, and the
        // received log is cleared last so that UpdateBodies later counts just what a dialog sends.
        // EXPECT is used because the ASSERT macros cannot stand in a function that returns a
        // value.
        TCorvane* d = make(1);
        corvane::test::LinkOf(d)->Connect();
        EXPECT_TRUE(fake.waitForConnected());
        EXPECT_TRUE(answerSystem(d));
        fake.clearReceived();
        return d;
    }

    // Unlike connectedBrisal it gives no system reply of its own: it waits until the device counts
    // itself connected, lets the start-up traffic settle and then clears the log.
    TCorvane* connectedModel(TCorvaneModel model)
    {
        TCorvane* d = make(model);
        corvane::test::LinkOf(d)->Connect();
        EXPECT_TRUE(fake.waitForConnected());
        EXPECT_TRUE(fake.waitFor([&] { return d->IsConnected(); }));
        settle();
        fake.clearReceived();
        return d;
    }

    // Returns as soon as at least this many updates have arrived, so it cannot show that there
    // were no more. Tests check the exact number afterwards.
    bool waitUpdates(int count) { return fake.waitFor([&] { return UpdateBodies(fake).size() >= count; }); }

    // The index starts at zero, while the dialogs' titles start at one: channel(1) is "Channel 2".
    // The reference points into the live model, so a change made through it is what a dialog reads
    // at its next load.
    TChannelItem& channel(int index) { return corvane::test::InfoOf(device).DeviceLists.Channels.GetItem(index); }

    CorvanePtr device;
};

// ---------------------------------------------------------------- coding selection

TEST_F(SettingsDialogTest, CodingSelectionListsWhatTheCallTypeAcceptsAndHandsTheChoiceOver)
{
    TCorvane* d = make(5); // Nolk: the second channel is "CRD"
    TAudioFormatsList& aoip = corvane::test::InfoOf(d).DeviceLists.Interfaces.Aoip.Formats;
    aoip.Clear();
    // Four entries go in and two are expected in the picker. For the RTMP line the 24 kHz AAC-LC
    // and the G722 entry are held back, leaving autosync on row 0 and AAC-LC at 48 kHz on row 1.
    aoip.AddAutosync();
    aoip.Add(Coding(QStringLiteral("format_aac_lc"), 48000, 128000));
    aoip.Add(Coding(QStringLiteral("format_aac_lc"), 24000, 64000));
    aoip.Add(Coding(QStringLiteral("format_g722"), 16000, 64000));

    TInterfaceTypeEquipment rtmp(interfaceKindAoip, interfaceTypeRtmpLine2);
    // A QPointer turns null when the dialog is deleted, which is how the end of the test sees that
    // the picker frees itself. The 1 is the zero-based channel, handed back later to the callback.
    QPointer<TfmCodingSelection> picker = new TfmCodingSelection(nullptr, 1, rtmp, d);
    int closed = 0;
    QString chosen;
    int chosenChannel = -1;
    // Counted, not just flagged, so that a choice which finished the dialog twice would show up.
    QObject::connect(picker, &QDialog::finished, [&] { ++closed; });
    picker->OnFormatSelected = [&](const TAudioFormats& f, int ch) {
        // Copies the values out during the call instead of keeping the reference. Token and rate
        // are joined, so "format_aac_lc48000" also proves that the 48 kHz entry was the one
        // picked.
        chosen = f.format + QString::number(f.samplerate);
        chosenChannel = ch;
    };
    picker->show();

    EXPECT_FALSE(picker->ProfileMode());
    EXPECT_TRUE(Child<QLabel>(picker, "Llable1")->text().endsWith(" -CRD"));
    EXPECT_EQ(Child<QLabel>(picker, "LInfoLabel")->text(), "Audio formats: RTMP");
    // Means something only because the picker has been shown: any child of a hidden dialog reports
    // itself as not visible.
    EXPECT_FALSE(Child<QTreeWidget>(picker, "TreeProfiles")->isVisible());
    EXPECT_EQ(Column(Child<QTreeWidget>(picker, "ListCoding"), 0), QStringList({"format_autosync", "format_aac_lc"}));
    EXPECT_EQ(Column(Child<QTreeWidget>(picker, "ListCoding"), 3), QStringList({"0 Khz", "48 Khz"}));
    ExpectColumnsShowTheirTexts(Child<QTreeWidget>(picker, "ListCoding"), "coding selection");

    // The device rebuilding its list while the picker is open touches nothing of it.
    aoip.Clear();
    // Row 1 is the AAC-LC entry. The device's list is empty by now, so a right answer here shows
    // that the picker does not go back to that list for the choice. The callback runs inside the
    // click, so its results can be checked at once.
    DoubleClick(Child<QTreeWidget>(picker, "ListCoding"), Child<QTreeWidget>(picker, "ListCoding")->topLevelItem(1));
    EXPECT_EQ(chosen, "format_aac_lc48000");
    EXPECT_EQ(chosenChannel, 1);
    EXPECT_EQ(closed, 1);
    // Finishing the dialog only schedules its deletion. Running the event loop for a moment lets
    // that happen before the pointer is checked.
    QTest::qWait(20);
    EXPECT_TRUE(picker.isNull());
    // The picker only reports the choice to its caller; it sends the device nothing.
    EXPECT_TRUE(UpdateBodies(fake).isEmpty());
}

TEST_F(SettingsDialogTest, CodingSelectionOfIsdnAndV35)
{
    TCorvane* d = make(1);
    TInterfacesItems& in = corvane::test::InfoOf(d).DeviceLists.Interfaces;
    in.Isdn2.Reset();
    in.Isdn2.Formats.Add(Coding(QStringLiteral("format_g722"), 16000, 64000));
    in.Isdn2.Formats.Add(Coding(QStringLiteral("format_mp2"), 48000, 128000));
    in.V35.Formats.Add(Coding(QStringLiteral("format_mp2"), 48000, 96000));

    // The picker is read without being shown, so the constructor has to fill the list. Autosync is
    // expected although the test did not add it, and the G722 entry at 64 kbit/s is left out.
    auto* isdn = new TfmCodingSelection(nullptr, 0, TInterfaceTypeEquipment(interfaceKindIsdn, 9), d);
    EXPECT_EQ(Column(Child<QTreeWidget>(isdn, "ListCoding"), 0), QStringList({"format_autosync", "format_mp2"}));
    isdn->close();

    // Limits never reported: only the autosync entry passes.
    auto* v35 = new TfmCodingSelection(nullptr, 0, TInterfaceTypeEquipment(interfaceKindV35, 12), d);
    EXPECT_EQ(Column(Child<QTreeWidget>(v35, "ListCoding"), 0), QStringList({"format_autosync"}));
    v35->close();
    // With limits of 64000 and 128000 the MP2 entry at 96000 lies inside the range and joins
    // autosync. The same entry was held back above, before the limits were set.
    in.V35.Info.SetMinBitrate(64000);
    in.V35.Info.SetMaxBitrate(128000);
    v35 = new TfmCodingSelection(nullptr, 0, TInterfaceTypeEquipment(interfaceKindV35, 12), d);
    EXPECT_EQ(Column(Child<QTreeWidget>(v35, "ListCoding"), 4), QStringList({"0 Kbps", "96 Kbps"}));
    v35->close();
}

TEST_F(SettingsDialogTest, CodingSelectionOfProfilesSelectsTheChannelsProfile)
{
    TCorvane* d = make(1);
    TProfileList& book = corvane::test::InfoOf(d).Books.Profiles;
    // Book order gives the row order: Voice becomes row 0 and Music row 1. Each profile has an
    // internal name in lower case, such as "profile_voice", and a separate name in its
    // configuration.
    for (const char* name : {"Voice", "Music"}) {
        auto p = std::make_unique<TProfile>();
        p->Name = QStringLiteral("profile_") + QString::fromLatin1(name).toLower();
        p->Conf.SetName(QString::fromLatin1(name));
        // The bitrates differ on purpose, 64000 for Voice and 256000 for Music, so the bitrate
        // column tells whose codings the list is showing.
        p->Conf.Formats.Add(Coding(QStringLiteral("format_opus"), 48000, name[0] == 'V' ? 64000 : 256000));
        book.Add(std::move(p));
    }
    // Written in capitals while the book holds "profile_music": the match that selects the row
    // must ignore case.
    channel(0).Config.SetAudioProfile(QStringLiteral("PROFILE_MUSIC"));

    QPointer<TfmCodingSelection> picker =
        new TfmCodingSelection(nullptr, 0, TInterfaceTypeEquipment(interfaceKindAoip, interfaceTypeDirectSipLine1), d);
    QString chosen;
    bool formatFired = false;
    // Both callbacks are set, to show that in profile mode only the profile one fires. It receives
    // the internal name, not the one from the configuration.
    picker->OnProfileSelected = [&](const TProfile& p, int) { chosen = p.Name; };
    picker->OnFormatSelected = [&](const TAudioFormats&, int) { formatFired = true; };
    picker->show();

    // ASSERT, because the lines below use rows of the profile tree, which would be missing if the
    // picker had come up in format mode as it does for RTMP.
    ASSERT_TRUE(picker->ProfileMode());
    EXPECT_TRUE(Child<QTreeWidget>(picker, "TreeProfiles")->isVisible());
    EXPECT_EQ(Child<QLabel>(picker, "LInfoLabel")->text(), "Audio formats: DIRECT SIP (from Encoding Profile list)");
    QTreeWidgetItem* music = Child<QTreeWidget>(picker, "TreeProfiles")->topLevelItem(1);
    // Two separate marks are checked. The current row is what the user has highlighted and may
    // move; bold marks the profile stored in the channel's configuration.
    EXPECT_EQ(Child<QTreeWidget>(picker, "TreeProfiles")->currentItem(), music);
    EXPECT_TRUE(music->font(0).bold());
    EXPECT_FALSE(Child<QTreeWidget>(picker, "TreeProfiles")->topLevelItem(0)->font(0).bold());
    // One row only: in this mode the list holds the profile's own codings, with no autosync entry
    // added.
    EXPECT_EQ(Column(Child<QTreeWidget>(picker, "ListCoding"), 4), QStringList({"256 Kbps"}));

    // Highlighting another profile shows its codings; the list takes no double click.
    Child<QTreeWidget>(picker, "TreeProfiles")->setCurrentItem(Child<QTreeWidget>(picker, "TreeProfiles")->topLevelItem(0));
    EXPECT_EQ(Column(Child<QTreeWidget>(picker, "ListCoding"), 4), QStringList({"64 Kbps"}));
    DoubleClick(Child<QTreeWidget>(picker, "ListCoding"), Child<QTreeWidget>(picker, "ListCoding")->topLevelItem(0));
    EXPECT_FALSE(formatFired);
    // The picker has to be there still, since the next double click, on the profile tree, is the
    // one that makes the choice.
    ASSERT_FALSE(picker.isNull());

    DoubleClick(Child<QTreeWidget>(picker, "TreeProfiles"), Child<QTreeWidget>(picker, "TreeProfiles")->topLevelItem(0));
    EXPECT_EQ(chosen, "profile_voice");

    // A profile name the book does not hold: the first is selected, none bold.
    channel(0).Config.SetAudioProfile(QStringLiteral("gone"));
    // Uses the proxy SIP line instead of the direct one, so both kinds are seen to offer profiles.
    auto* other =
        new TfmCodingSelection(nullptr, 0, TInterfaceTypeEquipment(interfaceKindAoip, interfaceTypeProxySipLine1), d);
    EXPECT_EQ(Child<QTreeWidget>(other, "TreeProfiles")->currentItem(), Child<QTreeWidget>(other, "TreeProfiles")->topLevelItem(0));
    EXPECT_FALSE(Child<QTreeWidget>(other, "TreeProfiles")->topLevelItem(0)->font(0).bold());
    other->close();
}

// ---------------------------------------------------------------- gains

TEST_F(SettingsDialogTest, GainShowsTheStoredPairAndSendsIt)
{
    TCorvane* d = connectedBrisal();
    TChannelConfig& c = channel(1).Config;
    // Gains are stored as positive numbers and shown with a minus sign, so 20 reads "-20". The
    // output pair gets values of its own to show later that editing the input side leaves it
    // alone.
    c.SetCodecInputGainL(20);
    c.SetCodecInputGainR(-1); // never reported
    c.SetCodecOutputGainL(7);
    c.SetCodecOutputGainR(9);

    QPushButton opener;
    QPointer<TfmChannelInGain> gain;
    // OpenOnce fills the pointer and switches off the listed commands, here the opener itself,
    // until the dialog has finished.
    OpenOnce<TfmChannelInGain>(gain, &opener, {&opener},
                               [&] { return new TfmChannelInGain(nullptr, TfmChannelInGain::kindInput, 1, d); });
    EXPECT_FALSE(opener.isEnabled());
    EXPECT_EQ(Child<QLabel>(gain, "LInfoChannel")->text(), "Input Gain: Channel 2");
    EXPECT_EQ(Child<QLabel>(gain, "LCorvane")->text(), "Studio A");
    EXPECT_EQ(Child<QLabel>(gain, "LrealL")->text(), "-20");
    EXPECT_EQ(Child<QLabel>(gain, "LRealR")->text(), "0");
    // The minimum is drawn at the top.
    EXPECT_TRUE(Child<QSlider>(gain, "BarLeft")->invertedAppearance());

    // End moves a slider to its maximum, here 40, shown as "-40". The right slider is left where
    // loading put it.
    QTest::keyClick(Child<QSlider>(gain, "BarLeft"), Qt::Key_End);
    EXPECT_EQ(Child<QLabel>(gain, "LrealL")->text(), "-40");
    QTest::mouseClick(Child<QPushButton>(gain, "BOk"), Qt::LeftButton);
    ASSERT_TRUE(waitUpdates(1));

    EXPECT_EQ(c.codec_input_gain_l, 40);
    // The stored -1 was shown as 0, and Apply writes both sliders back, so the value that was
    // never reported becomes a real 0 although the user did not touch it.
    EXPECT_EQ(c.codec_input_gain_r, 0);
    EXPECT_EQ(c.codec_output_gain_l, 7);
    EXPECT_EQ(c.codec_output_gain_r, 9);
    const QStringList sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 1);
    // The expected message is built from the model after Apply, so this proves that model and wire
    // agree. It would also pass if both held the same wrong number, which is why the values are
    // spelled out below.
    EXPECT_EQ(sent[0], ItemUpdateMessage(changeIdChannel, channel(1).GetXml()));
    EXPECT_TRUE(sent[0].contains("<codec_input_gain_l>40</codec_input_gain_l>"));
    EXPECT_TRUE(sent[0].contains("<codec_input_gain_r>0</codec_input_gain_r>"));
    QTest::qWait(20);
    EXPECT_TRUE(gain.isNull());
    EXPECT_TRUE(opener.isEnabled());
}

TEST_F(SettingsDialogTest, GainCancelTouchesNothingAndAReportedConfigurationReloads)
{
    TCorvane* d = connectedBrisal();
    channel(0).Config.SetCodecOutputGainL(10);
    channel(0).Config.SetCodecOutputGainR(10);
    auto* gain = new TfmChannelInGain(nullptr, TfmChannelInGain::kindOutput, 0, d);
    gain->show();
    EXPECT_EQ(Child<QLabel>(gain, "LInfoChannel")->text(), "Output Gain: Channel 1");
    // Moves the slider without applying it, so there is an unsaved edit for the reload to replace.
    QTest::keyClick(Child<QSlider>(gain, "BarRight"), Qt::Key_End);
    EXPECT_EQ(Child<QLabel>(gain, "LRealR")->text(), "-40");

    // Either channel's report reloads it, as its opener reloads it.
    channel(0).Config.SetCodecOutputGainR(12);
    // This is channel 2's report while the dialog shows channel 1. The unsaved -40 still gives way
    // to the stored 12. Setting the value in the model alone does not refresh the label; the
    // signal does.
    emit d->channelConfiguration(&channel(1));
    EXPECT_EQ(Child<QLabel>(gain, "LRealR")->text(), "-12");
    // Moved away again, because otherwise the second reload would find "-12" already there and
    // prove nothing.
    QTest::keyClick(Child<QSlider>(gain, "BarRight"), Qt::Key_End);
    EXPECT_EQ(Child<QLabel>(gain, "LRealR")->text(), "-40");
    emit d->channelConfiguration(&channel(0));
    EXPECT_EQ(Child<QLabel>(gain, "LRealR")->text(), "-12");

    QTest::mouseClick(Child<QPushButton>(gain, "BCancel"), Qt::LeftButton);
    // Gives a stray update time to arrive; checking at once could miss one still on its way.
    settle();
    EXPECT_TRUE(UpdateBodies(fake).isEmpty());
    EXPECT_EQ(channel(0).Config.codec_output_gain_r, 12);
}

// ---------------------------------------------------------------- thresholds

TEST_F(SettingsDialogTest, ThresholdShowsLevelAndTimeoutAndSendsThem)
{
    TCorvane* d = connectedBrisal();
    TChannelConfig& c = channel(0).Config;
    // Receive and transmit get different pairs, so a dialog that read or wrote the wrong side
    // would be caught.
    c.SetRxAudioThreshold(35);
    c.SetRxAudioInterval(29);
    c.SetTxAudioThreshold(12);
    c.SetTxAudioInterval(4);

    QPointer<TfmChannelAudioThreshold> dlg =
        new TfmChannelAudioThreshold(nullptr, TfmChannelAudioThreshold::kindRx, 0, d);
    // Opened with show() and not exec(): the dialog is still application modal, but the test keeps
    // control and can drive it.
    dlg->show();
    EXPECT_EQ(dlg->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(Child<QLabel>(dlg, "LInfoChannel")->text(), "Audio Rx threshold");
    EXPECT_EQ(Child<QLabel>(dlg, "LChannel")->text(), "Channel 1");
    // The second figure is 22 below the first: 35 gives -35 dBV and -57 dBFS, and the maximum of
    // 60 gives -60 and -82.
    EXPECT_EQ(Child<QLabel>(dlg, "LrealtxAudio")->text(), "-35 dBV/-57 dBFS");
    EXPECT_TRUE(Child<QSlider>(dlg, "Bar00")->invertedAppearance());
    // The time-out is filled in shortly after the level, so the test waits for it. Key presses
    // sent earlier would start from the wrong value.
    ASSERT_TRUE(fake.waitFor([&] { return Child<QSpinBox>(dlg, "EInterval")->value() == 29; }, 1000));

    QTest::keyClick(Child<QSlider>(dlg, "Bar00"), Qt::Key_End);
    EXPECT_EQ(Child<QLabel>(dlg, "LrealtxAudio")->text(), "-60 dBV/-82 dBFS");

    // Typed keys never reach the time-out; the arrows stop at 30 and at 1.
    QTest::keyClicks(Child<QSpinBox>(dlg, "EInterval"), "5");
    QTest::keyClick(Child<QSpinBox>(dlg, "EInterval"), Qt::Key_Backspace);
    // Value and text are both checked, since a spin box can show half-typed text while its value
    // is still the old one.
    EXPECT_EQ(Child<QSpinBox>(dlg, "EInterval")->value(), 29);
    EXPECT_EQ(Child<QSpinBox>(dlg, "EInterval")->findChild<QLineEdit*>()->text(), "29");
    // From 29 the first press gives 30 and the second has no effect.
    QTest::keyClick(Child<QSpinBox>(dlg, "EInterval"), Qt::Key_Up);
    QTest::keyClick(Child<QSpinBox>(dlg, "EInterval"), Qt::Key_Up);
    EXPECT_EQ(Child<QSpinBox>(dlg, "EInterval")->value(), 30);
    Child<QSpinBox>(dlg, "EInterval")->setValue(1);
    QTest::keyClick(Child<QSpinBox>(dlg, "EInterval"), Qt::Key_Down);
    EXPECT_EQ(Child<QSpinBox>(dlg, "EInterval")->value(), 1);
    // Leaves the time-out at 2, a value neither stored before nor at a limit, so the update below
    // can only have taken it from this edit.
    QTest::keyClick(Child<QSpinBox>(dlg, "EInterval"), Qt::Key_Up);

    QTest::mouseClick(Child<QPushButton>(dlg, "BOk"), Qt::LeftButton);
    ASSERT_TRUE(waitUpdates(1));
    EXPECT_EQ(c.rx_audio_threshold, 60);
    EXPECT_EQ(c.rx_audio_interval, 2);
    EXPECT_EQ(c.tx_audio_threshold, 12);
    EXPECT_EQ(c.tx_audio_interval, 4);
    const QStringList sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], ItemUpdateMessage(changeIdChannel, channel(0).GetXml()));
    EXPECT_TRUE(sent[0].contains("<rx_audio_threshold>60</rx_audio_threshold>"));
    EXPECT_TRUE(sent[0].contains("<rx_audio_interval>2</rx_audio_interval>"));
    QTest::qWait(20);
    EXPECT_TRUE(dlg.isNull());
}

TEST_F(SettingsDialogTest, ThresholdReloadsWhenTheDeviceReportsTheChannel)
{
    TCorvane* d = connectedBrisal();
    channel(1).Config.SetTxAudioThreshold(20);
    channel(1).Config.SetTxAudioInterval(3);
    auto* dlg = new TfmChannelAudioThreshold(nullptr, TfmChannelAudioThreshold::kindTx, 1, d);
    dlg->show();
    EXPECT_EQ(Child<QLabel>(dlg, "LrealtxAudio")->text(), "-20 dBV/-42 dBFS");
    // The first delayed load must be over before the model changes; the old 3 is then known to be
    // on show when the report arrives.
    ASSERT_TRUE(fake.waitFor([&] { return Child<QSpinBox>(dlg, "EInterval")->value() == 3; }, 1000));

    channel(1).Config.SetTxAudioThreshold(44);
    channel(1).Config.SetTxAudioInterval(17);
    // The label follows within the signal itself. The event loop does not run between here and the
    // check of the time-out, so its delayed load cannot have happened yet.
    emit d->channelConfiguration(&channel(1));
    EXPECT_EQ(Child<QLabel>(dlg, "LrealtxAudio")->text(), "-44 dBV/-66 dBFS");
    EXPECT_EQ(Child<QSpinBox>(dlg, "EInterval")->value(), 3); // the time-out follows 50 ms later
    EXPECT_TRUE(fake.waitFor([&] { return Child<QSpinBox>(dlg, "EInterval")->value() == 17; }, 1000));
    dlg->close();
}

// ---------------------------------------------------------------- external sync

TEST_F(SettingsDialogTest, ExtSyncOfBrisalSendsSourceThenMode)
{
    TCorvane* d = connectedBrisal();
    corvane::test::InfoOf(d).DeviceLists.SyncOutputs.Item.Conf.Source = syncSourceCh2;
    // True stands for SLAVE and false for MASTER, in the combo box as in the message sent.
    corvane::test::InfoOf(d).DeviceLists.DigAudOutputs.Item.Conf.SyncMode = true;

    QPointer<TfmExtSync> dlg = new TfmExtSync(nullptr, d);
    dlg->show();
    EXPECT_EQ(Child<QComboBox>(dlg, "CCSynOut")->currentText(), "Channel 2 extracted sync");
    EXPECT_EQ(Child<QComboBox>(dlg, "CC2Sync")->currentText(), "SLAVE");
    EXPECT_FALSE(Child<QPushButton>(dlg, "BOk")->isEnabled());

    // A reported change follows, and loading never enables Apply.
    corvane::test::InfoOf(d).DeviceLists.SyncOutputs.Item.Conf.Source = syncSourceCh1;
    emit d->syncChanged(d);
    EXPECT_EQ(Child<QComboBox>(dlg, "CCSynOut")->currentText(), "Channel 1 extracted sync");
    EXPECT_FALSE(Child<QPushButton>(dlg, "BOk")->isEnabled());
    // Puts the source back to channel 2 and reports it, so the update further down is expected to
    // carry CH2.
    corvane::test::InfoOf(d).DeviceLists.SyncOutputs.Item.Conf.Source = syncSourceCh2;
    emit d->syncChanged(d);

    Child<QComboBox>(dlg, "CC2Sync")->setFocus();
    // Up selects the entry above, so MASTER comes before SLAVE in the list. Being a user's change,
    // it enables Apply, which the loads above did not.
    QTest::keyClick(Child<QComboBox>(dlg, "CC2Sync"), Qt::Key_Up);
    EXPECT_EQ(Child<QComboBox>(dlg, "CC2Sync")->currentText(), "MASTER");
    EXPECT_TRUE(Child<QPushButton>(dlg, "BOk")->isEnabled());
    QTest::mouseClick(Child<QPushButton>(dlg, "BOk"), Qt::LeftButton);
    ASSERT_TRUE(waitUpdates(2));

    const QStringList sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 2);
    // Both items go out although only the mode was edited, the source first and the mode second.
    // Swapping the two sends in the dialog would break this test.
    EXPECT_EQ(sent[0], ItemUpdateMessage(changeIdSyncOutput, d->Info().DeviceLists.SyncOutputs.Item.GetXml()));
    EXPECT_TRUE(sent[0].contains("<source>CH2</source>"));
    EXPECT_EQ(sent[1], ItemUpdateMessage(changeIdSyncMode, d->Info().DeviceLists.DigAudOutputs.Item.GetXml()));
    EXPECT_TRUE(sent[1].contains("<sync_mode>MASTER</sync_mode>"));
    EXPECT_FALSE(d->Info().DeviceLists.DigAudOutputs.Item.Conf.SyncMode);
    QTest::qWait(20);
    EXPECT_TRUE(dlg.isNull());
}

TEST_F(SettingsDialogTest, ExtSyncOfOneChannelModelsSendsTheModeAlone)
{
    TCorvane* d = connectedModel(3);
    QPointer<TfmExtSyncOstrand> dlg = new TfmExtSyncOstrand(nullptr, d);
    dlg->show();
    // Looked up with findChild, which gives null for a missing child; this dialog has no source to
    // choose.
    EXPECT_EQ(dlg->findChild<QComboBox*>("CCSynOut"), nullptr);
    EXPECT_EQ(Child<QComboBox>(dlg, "CC2Sync")->currentText(), "MASTER");
    EXPECT_FALSE(Child<QPushButton>(dlg, "BOk")->isEnabled());
    Child<QComboBox>(dlg, "CC2Sync")->setFocus();
    QTest::keyClick(Child<QComboBox>(dlg, "CC2Sync"), Qt::Key_Down);
    QTest::mouseClick(Child<QPushButton>(dlg, "BOk"), Qt::LeftButton);
    ASSERT_TRUE(waitUpdates(1));
    // waitUpdates returned at the first update. Settling gives a second one time to arrive, so
    // that the count of exactly one means something.
    settle();
    const QStringList sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], ItemUpdateMessage(changeIdSyncMode, d->Info().DeviceLists.DigAudOutputs.Item.GetXml()));
    EXPECT_TRUE(sent[0].contains("<sync_mode>SLAVE</sync_mode>"));
    QTest::qWait(20);
    EXPECT_TRUE(dlg.isNull());
}

TEST_F(SettingsDialogTest, ALinkDownDropsTheUpdateKeepsTheModelAndClosesTheDialog)
{
    TCorvane* d = make(1); // never connected
    corvane::test::InfoOf(d).DeviceLists.SyncOutputs.Item.Conf.Source = 7; // outside the list
    QPointer<TfmExtSync> sync = new TfmExtSync(nullptr, d);
    sync->show();
    EXPECT_EQ(Child<QComboBox>(sync, "CCSynOut")->currentIndex(), -1);
    Child<QComboBox>(sync, "CC2Sync")->setFocus();
    // Changing the mode enables Apply, so the click that follows really reaches its handler while
    // no source is selected.
    QTest::keyClick(Child<QComboBox>(sync, "CC2Sync"), Qt::Key_Down);
    QTest::mouseClick(Child<QPushButton>(sync, "BOk"), Qt::LeftButton);
    EXPECT_FALSE(sync.isNull()) << "no source selected: Apply does nothing";
    // Entry 0 stands for syncSourceLoop. With a valid source chosen, Apply goes through and writes
    // the model even though there is no link to send on.
    Child<QComboBox>(sync, "CCSynOut")->setCurrentIndex(0);
    QTest::mouseClick(Child<QPushButton>(sync, "BOk"), Qt::LeftButton);
    EXPECT_EQ(d->Info().DeviceLists.SyncOutputs.Item.Conf.Source, syncSourceLoop);

    QPointer<TfmChannelInGain> gain = new TfmChannelInGain(nullptr, TfmChannelInGain::kindInput, 0, d);
    gain->show();
    QTest::keyClick(Child<QSlider>(gain, "BarLeft"), Qt::Key_End);
    QTest::mouseClick(Child<QPushButton>(gain, "BOk"), Qt::LeftButton);
    EXPECT_EQ(channel(0).Config.codec_input_gain_l, 40);
    QTest::qWait(20);
    EXPECT_TRUE(sync.isNull());
    EXPECT_TRUE(gain.isNull());
    // Looks at the raw frames, not just the updates: the fake must have received nothing at all.
    EXPECT_TRUE(fake.frames().isEmpty());
}

// One instance per opener: the commands stay off until the dialog has finished
// (closed by Esc here), a second open only brings the first to the front, and
// the dialog is freed.
TEST_F(SettingsDialogTest, OpenOnceKeepsOneDialogAndGivesTheCommandsBackWhenItFinishes)
{
    TCorvane* d = make(1);
    QWidget opener;
    auto* in1 = new QPushButton(&opener);
    auto* in2 = new QPushButton(&opener);
    // Widgets and actions can be mixed in the list of commands to switch off.
    QAction action(nullptr);
    opener.show();
    QPointer<TfmChannelInGain> ref;
    int built = 0, closed = 0, finished = 0;
    // Called twice with the same arguments. The inner function builds the dialog and runs only
    // when none is open, which the built counter checks.
    const auto open = [&] {
        return OpenOnce<TfmChannelInGain>(ref, &opener, {in1, in2, &action}, [&] {
            ++built;
            return new TfmChannelInGain(&opener, TfmChannelInGain::kindInput, 0, d);
        }, TOpenMode::Show, [&] { ++closed; });
    };
    TfmChannelInGain* gain = open();
    ASSERT_NE(gain, nullptr);
    QObject::connect(gain, &QDialog::finished, [&] { ++finished; });
    EXPECT_EQ(gain->parentWidget(), &opener) << "owned by its opener, so it stays above it";
    EXPECT_FALSE(in1->isEnabled() || in2->isEnabled() || action.isEnabled());
    EXPECT_EQ(open(), gain);
    EXPECT_EQ(built, 1);

    QTest::keyClick(gain, Qt::Key_Escape);
    // Closing again after Esc must not finish the dialog a second time. The pointer can still be
    // used here because the deletion waits for the event loop.
    gain->close();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(ref.isNull());
    EXPECT_TRUE(in1->isEnabled() && in2->isEnabled() && action.isEnabled());
    // OpenOnce has already cleared its own pointer at the finish, so a second one is needed to see
    // the object itself being deleted.
    QPointer<TfmChannelInGain> gone(gain);
    QTest::qWait(20);
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(UpdateBodies(fake).isEmpty()) << "Esc is Cancel";
}

// A dialog whose device is removed closes itself: its opener gets its commands
// back, and nothing is left holding the freed device. Each kind of dialog on the base.
TEST_F(SettingsDialogTest, ADialogClosesItselfWhenItsDeviceIsRemoved)
{
    // One factory for each kind, so the loop can treat them alike as QDialog. A new dialog class
    // on the same base should get an entry here.
    const std::vector<std::function<QDialog*(QWidget*, TCorvane*)>> kinds = {
        [](QWidget* o, TCorvane* d) { return new TfmChannelInGain(o, TfmChannelInGain::kindOutput, 1, d); },
        [](QWidget* o, TCorvane* d) { return new TfmChannelAudioThreshold(o, TfmChannelAudioThreshold::kindRx, 0, d); },
        [](QWidget* o, TCorvane* d) { return new TfmExtSync(o, d); },
        [](QWidget* o, TCorvane* d) { return new TfmExtSyncOstrand(o, d); },
        [](QWidget* o, TCorvane* d) {
            return new TfmCodingSelection(o, 0, TInterfaceTypeEquipment(interfaceKindAoip, interfaceTypeRtpLine1), d);
        },
    };
    for (size_t k = 0; k < kinds.size(); ++k) {
        // Every round needs a fresh device, because the one before was destroyed while its dialog
        // was open.
        TCorvane* d = connectedBrisal();
        QWidget opener;
        auto* button = new QPushButton(&opener);
        opener.show();
        QPointer<QDialog> ref;
        OpenOnce<QDialog>(ref, &opener, {button}, [&] { return kinds[k](&opener, d); });
        ASSERT_FALSE(ref.isNull()) << k;
        // The opener's pointer is cleared as soon as the dialog finishes; this copy follows the
        // object until it is really deleted.
        QPointer<QDialog> dialog = ref;
        device.reset(); // the device is removed under the open dialog
        // Checked before the event loop runs, so the dialog has to finish while the device is
        // being destroyed, not some time later.
        EXPECT_TRUE(ref.isNull()) << k;
        EXPECT_TRUE(button->isEnabled()) << k;
        QTest::qWait(20);
        EXPECT_TRUE(dialog.isNull()) << k;
        // Waits until the fake has noticed the lost link. Otherwise the next round could take the
        // old connection for its own.
        ASSERT_TRUE(fake.waitFor([&] { return !fake.isConnected(); })) << k;
    }
}

} // namespace
} // namespace corvane::test
