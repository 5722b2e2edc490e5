/*
 * Runs channel XML through the reader and checks the stored fields, the events fired and their
 * order. ChannelReader loads a reply and turns each event into a line of its log, so a whole
 * sequence can be compared at once. Channels are read in two ways: through the list, which resets
 * a channel before filling it, or one device at a time with ReadChannelItem, which builds on the
 * values already there. Several cases depend on that difference, as they plant a value first and
 * look at whether it survives.
 */
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesChannels.h"
#include "protocol/uCorvaneErrors.h"
#include "reader_test_support.h"

#include <gtest/gtest.h>

using corvane::XmlNode;

namespace {

// A reader whose channel events write one line each into `log`.
struct ChannelReader {
    // Public, so that a test can call single read methods or replace a handler after construction.
    TdmXMLCorvaneBrisal reader;
    QStringList log;

    // The handlers capture this, so a ChannelReader must stay where it was built; a copy would go
    // on writing to the log of the first. A failed load is reported with EXPECT because the fatal
    // ASSERT macros of gtest cannot be used in a constructor, so the test body still runs.
    explicit ChannelReader(const QByteArray& body)
    {
        int id = -1;
        EXPECT_TRUE(reader.LoadReply(body, id));
        reader.OnChannelOnAirRead = [this](TChannelItem* i) { log << "onair " + i->Name; };
        reader.OnChannelConfigRead = [this](TChannelItem* i) { log << "config " + i->Name; };
        reader.OnChannelStatusRead = [this](TChannelItem* i) { log << "status " + i->Name; };
        // The two flags are written as 1 or 0, sending first: audio dev_channel_1 1 0 means audio
        // is sent but not received.
        reader.OnChannelAudioChanged = [this](TChannelItem* i, bool tx, bool rx) {
            log << QStringLiteral("audio %1 %2 %3").arg(i->Name).arg(tx).arg(rx);
        };
        reader.OnChannelInfoChanged = [this](TChannelItem* i) { log << "info " + i->Name; };
    }
    // Looks the list node up by its name attribute and reads both channels from it, with the reset
    // that a direct ReadChannelItem call leaves out.
    void readChannels(TChannelsItems& channels)
    {
        reader.ReadChannels(&channels, reader.FindElement("list", "name", "list_channel"));
    }
};

QByteArray channelReply(const char* devices)
{
    return corvane::test::ListReply(6, QStringLiteral("list_channel"), QString::fromUtf8(devices)).toUtf8();
}

} // namespace

TEST(ReaderChannels, ListChannelFillsBothChannelsWithEventsInOrder)
{
    TChannelsItems channels;
    // The values expected below mirror this fixture, so the two have to be changed together.
    ChannelReader r(corvane::test::ReadFixture(QStringLiteral("list_channel.xml")));
    r.readChannels(channels);
    // Within a channel the order is on air, configuration, status, audio, and channel 1 is
    // finished before channel 2 begins. No info line appears, although the audio information of
    // channel 1 was read.
    EXPECT_EQ(r.log, (QStringList{"onair dev_channel_1", "config dev_channel_1", "status dev_channel_1",
                                  "audio dev_channel_1 1 1", "onair dev_channel_2", "config dev_channel_2",
                                  "status dev_channel_2"}));
    const TChannelConfig& c = channels.Channel1.Config;
    EXPECT_TRUE(c.on_air);
    EXPECT_EQ(c.interface, QStringLiteral("dev_aoip_1_1"));
    EXPECT_EQ(c.auto_recall_mode, recallModeInterrupted);
    EXPECT_TRUE(c.auto_answer);
    EXPECT_EQ(c.auto_answer_caller, QStringLiteral("*"));
    EXPECT_EQ(c.input_source, inputSourceAnalog);
    EXPECT_EQ(c.output_dest, outputDestAnalogDigital);
    EXPECT_EQ(c.codec_mode, codecModeStereo);
    EXPECT_EQ(c.codec_input_gain_l, 0);
    EXPECT_EQ(c.codec_output_gain_r, -3);
    EXPECT_TRUE(c.backup_enabled);
    EXPECT_EQ(c.backup_interface, QStringLiteral("dev_isdn_1_1"));
    EXPECT_EQ(c.backup_call_time_out, 30);
    EXPECT_EQ(c.backup_sync_time_out, 10);
    EXPECT_EQ(c.backup_max_retry, 3);
    EXPECT_EQ(c.backup_destination, QStringLiteral("935447700"));
    EXPECT_EQ(c.auto_answer_caller2, QString());  // empty element: unchanged
    EXPECT_EQ(c.backup_destination2, QStringLiteral("935447701"));
    EXPECT_FALSE(c.auto_hangup);
    EXPECT_EQ(c.auto_hangup_time, 0);
    EXPECT_EQ(c.audio_profile, QStringLiteral("profile_1"));  // the profile's object name
    EXPECT_TRUE(c.apply_audio_profile_incoming);
    EXPECT_TRUE(c.HasApplyAudioProfileIncoming);
    EXPECT_EQ(c.backup_audio_profile, QStringLiteral("profile_2"));
    EXPECT_FALSE(c.codec_loop);
    EXPECT_EQ(c.tx_audio_threshold, -50);
    EXPECT_EQ(c.rx_audio_interval, 10);
    EXPECT_EQ(c.audio_format.format, QStringLiteral("format_opus"));
    EXPECT_EQ(c.audio_format.bitrate, 128000);
    // Both formats have the same type, and this flag tells the main one from the backup one.
    EXPECT_FALSE(c.audio_format.Backup);
    EXPECT_EQ(c.backup_audio_format.format, QStringLiteral("format_g722"));
    EXPECT_TRUE(c.backup_audio_format.Backup);
    EXPECT_EQ(channels.Channel1.MainBackupState, QStringLiteral("MAIN_ACTIVE"));
    EXPECT_TRUE(channels.Channel1.Info.TxAudio);
    EXPECT_TRUE(channels.Channel1.Info.RxAudio);
    EXPECT_EQ(channels.Channel1.Info.Format.samplerate, 48000);
    EXPECT_FALSE(channels.Channel2.Config.on_air);
    EXPECT_EQ(channels.Channel2.Config.interface, QStringLiteral("dev_aoip_1_2"));
}

TEST(ReaderChannels, AMissingChannelIsResetAndTheOtherFilled)
{
    TChannelsItems channels;
    // Channel 1 gets old values because the reply does not mention it: they have to disappear
    // instead of passing for current ones.
    channels.Channel1.SetMainBackupState(QStringLiteral("MAIN_ACTIVE"));
    channels.Channel1.Config.SetInterface(QStringLiteral("dev_aoip_1_1"));
    ChannelReader r(channelReply("<device name=\"dev_channel_2\"><status>BACKUP_ACTIVE</status></device>"));
    r.readChannels(channels);
    EXPECT_EQ(channels.Channel1.MainBackupState, QString());
    EXPECT_EQ(channels.Channel1.Config.interface, QString());
    EXPECT_EQ(channels.Channel2.MainBackupState, QStringLiteral("BACKUP_ACTIVE"));
    // The reset of channel 1 is silent. A handler hears of what was read, not of what was cleared.
    EXPECT_EQ(r.log, QStringList{"status dev_channel_2"});

    // Without a list node the list is found by its name; an empty document only resets.
    channels.Channel2.Config.SetOnAir(true);
    // Nothing is loaded into this reader, so the search by name finds no list and the reset is all
    // that happens.
    TdmXMLCorvaneBrisal empty;
    empty.ReadListChannelItem(&channels.Channel2, XmlNode());
    EXPECT_FALSE(channels.Channel2.Config.on_air);
    EXPECT_EQ(channels.Channel2.MainBackupState, QString());
}

TEST(ReaderChannels, OnAirFiresBeforeTheRestOfTheBlock)
{
    TChannelsItems channels;
    channels.Channel1.Config.SetInterface(QStringLiteral("dev_isdn_1_1"));
    ChannelReader r(channelReply("<device name=\"dev_channel_1\"><configuration><on_air>YES</on_air>"
                                 "<interface>dev_aoip_1_1</interface></configuration></device>"));
    QString seen;
    // The handler notes the interface at the moment it is called. It sees the old dev_isdn_1_1,
    // since on_air is reported before the new interface is stored.
    r.reader.OnChannelOnAirRead = [&](TChannelItem* i) { seen = i->Config.interface; };
    TChannelItem& ch = channels.Channel1;
    // Read without the list's reset so the value held before the block is seen.
    r.reader.ReadChannelItem(r.reader.FindElement("device", "name", "dev_channel_1"), &ch, false);
    EXPECT_TRUE(ch.Config.on_air);
    EXPECT_EQ(seen, QStringLiteral("dev_isdn_1_1"));
    EXPECT_EQ(ch.Config.interface, QStringLiteral("dev_aoip_1_1"));
    // There is no onair line because the handler that wrote it was replaced above.
    EXPECT_EQ(r.log, QStringList{"config dev_channel_1"});
}

TEST(ReaderChannels, ExactYesAndSeenFlagOfApplyAudioProfileIncoming)
{
    TChannelsItems channels;
    ChannelReader r(channelReply(
        "<device name=\"dev_channel_1\"><configuration><apply_audio_profile_incoming>YES</apply_audio_profile_incoming>"
        "<auto_answer>YES</auto_answer></configuration></device>"
        "<device name=\"dev_channel_2\"><configuration><auto_answer>no</auto_answer></configuration></device>"));
    // Planted to show that a missing element leaves the value alone. The setter does not raise the
    // seen flag, which is still false at the end.
    channels.Channel2.Config.SetApplyAudioProfileIncoming(true);
    r.reader.ReadChannelItem(r.reader.FindElement("device", "name", "dev_channel_1"), &channels.Channel1, false);
    r.reader.ReadChannelItem(r.reader.FindElement("device", "name", "dev_channel_2"), &channels.Channel2, false);
    // Capital YES counts as false for this field, while auto_answer accepts it. The seen flag is
    // true all the same: it records that the element was there, not what it said.
    EXPECT_FALSE(channels.Channel1.Config.apply_audio_profile_incoming);
    EXPECT_TRUE(channels.Channel1.Config.HasApplyAudioProfileIncoming);
    EXPECT_TRUE(channels.Channel1.Config.auto_answer);  // yes/no ignores case
    EXPECT_TRUE(channels.Channel2.Config.apply_audio_profile_incoming);  // absent: both unchanged
    EXPECT_FALSE(channels.Channel2.Config.HasApplyAudioProfileIncoming);
}

TEST(ReaderChannels, AudioPresenceChangesAndNotificationInformation)
{
    TChannelsItems channels;
    ChannelReader r(channelReply(
        "<device name=\"dev_channel_1\"><information><tx_audio>yes</tx_audio><rx_audio>no</rx_audio>"
        "<connection_audio_format><bitrate>64000</bitrate></connection_audio_format></information></device>"
        "<device name=\"dev_channel_2\"><information/><status><x>MAIN_ACTIVE</x></status></device>"));
    const XmlNode ch1 = r.reader.FindElement("device", "name", "dev_channel_1");
    const XmlNode ch2 = r.reader.FindElement("device", "name", "dev_channel_2");
    r.reader.ReadChannelItem(ch1, &channels.Channel1, false);
    r.reader.ReadChannelItem(ch1, &channels.Channel1, false);  // the same again: no change
    // Two reads, one line: the first turns sending on, the second finds the same values and stays
    // quiet.
    EXPECT_EQ(r.log, QStringList{"audio dev_channel_1 1 0"});
    EXPECT_EQ(channels.Channel1.Info.Format.bitrate, 64000);
    r.log.clear();
    // With true as the last argument the information block is reported as info, even though its
    // values are the same as before.
    r.reader.ReadChannelItem(ch1, &channels.Channel1, true);
    r.reader.ReadChannelItem(ch2, &channels.Channel2, true);  // empty information still fires; status not a text
    EXPECT_EQ(r.log, (QStringList{"info dev_channel_1", "info dev_channel_2"}));
    EXPECT_EQ(channels.Channel2.MainBackupState, QString());
}

TEST(ReaderChannels, ConversionErrorKeepsWhatWasReadAndStopsTheChannels)
{
    TChannelsItems channels;
    // Channel 2 keeps this state to the end, so the list read cannot reset both channels up front;
    // each reset belongs to the reading of its own channel.
    channels.Channel2.SetMainBackupState(QStringLiteral("MAIN_ACTIVE"));
    ChannelReader r(channelReply(
        "<device name=\"dev_channel_1\"><configuration><on_air>yes</on_air><codec_mode>MONO_L</codec_mode>"
        "<codec_input_gain_l>-3</codec_input_gain_l><codec_input_gain_r>loud</codec_input_gain_r>"
        "<codec_output_gain_l>2</codec_output_gain_l></configuration><status>MAIN_ACTIVE</status></device>"
        "<device name=\"dev_channel_2\"><status>BACKUP_ACTIVE</status></device>"));
    // Values are stored one by one and nothing is rolled back. The text loud stops the read at the
    // right input gain, so the mode and left gain before it stay, and the output gain and status
    // after it are never reached.
    EXPECT_THROW(r.readChannels(channels), EConvertError);
    const TChannelConfig& c = channels.Channel1.Config;
    EXPECT_TRUE(c.on_air);
    EXPECT_EQ(c.codec_mode, codecModeMonoL);
    EXPECT_EQ(c.codec_input_gain_l, -3);
    // The field that failed keeps the -1 it had after the reset, not a 0 or part of the text.
    EXPECT_EQ(c.codec_input_gain_r, -1);
    EXPECT_EQ(c.codec_output_gain_l, -1);
    EXPECT_EQ(channels.Channel1.MainBackupState, QString());  // status not read
    EXPECT_EQ(channels.Channel2.MainBackupState, QStringLiteral("MAIN_ACTIVE"));  // channel 2 untouched
    // The on-air event had already gone out when the error came. The config event belongs to the
    // end of the block and is missing.
    EXPECT_EQ(r.log, QStringList{"onair dev_channel_1"});
}
