#include "protocol/uCorvaneBrisalClassesChannels.h"

#include <gtest/gtest.h>

namespace {
QString join(const QStringList& lines)
{
    return lines.join("\r\n");
}

QStringList head(const QString& name)
{
    return {"<device name=\"" + name + "\">", "  <configuration>"};
}

const QStringList kTail = {"  </configuration>", "</device>"};

// A channel's coding element after nine blanks, with one blank after it.
QStringList formatLines(const QString& element, const QStringList& inner)
{
    QStringList out;
    out << "             <" + element + ">";
    out << inner;
    out << "    </" + element + "> ";
    return out;
}

const QStringList kFreshFormat = {"      <format></format>", "      <mode></mode>",
                                  "      <samplerate>-1</samplerate>", "      <bitrate>-1</bitrate>"};

void fill(TChannelItem& ch)
{
    TChannelConfig& c = ch.Config;
    c.SetOnAir(true);
    c.SetInterface("dev_aoip_1_1");
    c.SetAutoRecallMode(1);
    c.SetAutoAnswer(true);
    c.SetAutoAnswerCaller("sip:a&b@x");
    c.SetInputSource(2);
    c.SetOutputDest(1);
    c.SetCodecMode(3);
    c.SetCodecInputGainL(1);
    c.SetCodecInputGainR(2);
    c.SetCodecOutputGainL(3);
    c.SetCodecOutputGainR(4);
    c.SetBackupEnabled(true);
    c.SetBackupInterface("dev_isdn_1_1");
    c.SetBackupCallTimeOut(5);
    c.SetBackupSyncTimeOut(6);
    c.SetBackupMaxRetry(7);
    c.SetBackupDestination("123");
    c.SetCodecLoop(true);
    c.SetTxAudioThreshold(8);
    c.SetRxAudioThreshold(9);
    c.SetTxAudioInterval(10);
    c.SetRxAudioInterval(11);
    c.SetAutoAnswerCaller2("<c2>");
    c.SetBackupDestination2("456");
    c.SetAutoHangup(true);
    c.SetAutoHangupTime(12);
    c.SetAudioProfile("Profile \"1\"");
    c.SetBackupAudioProfile("bp");
    c.SetApplyAudioProfileIncoming(true);
    c.SetHasApplyAudioProfileIncoming(true);
    c.audio_format.format = "format_pcm";
    c.audio_format.mode = "STEREO";
    c.audio_format.samplerate = 48000;
    c.audio_format.samplebits = 24;
    c.backup_audio_format.format = "format_g711";
    c.backup_audio_format.mode = "MONO";
    c.backup_audio_format.samplerate = 8000;
    c.backup_audio_format.bitrate = 64000;
    c.backup_audio_format.law = "A_LAW";
}
} // namespace

TEST(ModelChannels, FullWriterOfFreshChannel)
{
    TChannelsItems channels;
    QStringList expected = head("dev_channel_1");
    expected << "    <on_air>no</on_air>"
             << "    <interface></interface>"
             << "    <auto_recall_mode>DISABLED</auto_recall_mode>"
             << "    <auto_answer>no</auto_answer>"
             << "    <auto_answer_caller></auto_answer_caller>"
             << "    <input_source>Unknown</input_source>"
             << "    <codec_mode>MONO_L</codec_mode>"
             << "    <codec_input_gain_l>-1</codec_input_gain_l>"
             << "    <codec_input_gain_r>-1</codec_input_gain_r>"
             << "    <codec_output_gain_l>-1</codec_output_gain_l>"
             << "    <codec_output_gain_r>-1</codec_output_gain_r>"
             << "    <codec_loop>no</codec_loop>"
             << "    <backup_enabled>no</backup_enabled>"
             << "    <backup_interface></backup_interface>"
             << "    <backup_call_time_out>-1</backup_call_time_out>"
             << "    <backup_sync_time_out>-1</backup_sync_time_out>"
             << "    <backup_max_retry>-1</backup_max_retry>"
             << "    <backup_destination></backup_destination>"
             << "    <auto_answer_caller2></auto_answer_caller2>"
             << "    <backup_destination2></backup_destination2>"
             << "    <auto_hangup>no</auto_hangup>"
             << "    <auto_hangup_time>-1</auto_hangup_time>"
             << "    <tx_audio_threshold>-1</tx_audio_threshold>"
             << "    <rx_audio_threshold>-1</rx_audio_threshold>"
             << "    <tx_audio_interval>-1</tx_audio_interval>"
             << "    <rx_audio_interval>-1</rx_audio_interval>"
             << "    <audio_profile></audio_profile>";
    expected << formatLines("audio_format", kFreshFormat);
    expected << "    <backup_audio_profile></backup_audio_profile>";
    expected << formatLines("backup_audio_format", kFreshFormat);
    expected << kTail;
    EXPECT_EQ(channels.Channel1.GetXml(), join(expected));
}

TEST(ModelChannels, FullWriterWithValuesEscapedAndApplyFlag)
{
    TChannelsItems channels;
    TChannelItem& ch = channels.Channel2;
    fill(ch);
    QStringList expected = head("dev_channel_2");
    expected << "    <on_air>yes</on_air>"
             << "    <interface>dev_aoip_1_1</interface>"
             << "    <auto_recall_mode>ALWAYS</auto_recall_mode>"
             << "    <auto_answer>yes</auto_answer>"
             << "    <auto_answer_caller>sip:a&amp;b@x</auto_answer_caller>"
             << "    <input_source>DANTE</input_source>"
             << "    <codec_mode>STEREO</codec_mode>"
             << "    <codec_input_gain_l>1</codec_input_gain_l>"
             << "    <codec_input_gain_r>2</codec_input_gain_r>"
             << "    <codec_output_gain_l>3</codec_output_gain_l>"
             << "    <codec_output_gain_r>4</codec_output_gain_r>"
             << "    <codec_loop>yes</codec_loop>"
             << "    <backup_enabled>yes</backup_enabled>"
             << "    <backup_interface>dev_isdn_1_1</backup_interface>"
             << "    <backup_call_time_out>5</backup_call_time_out>"
             << "    <backup_sync_time_out>6</backup_sync_time_out>"
             << "    <backup_max_retry>7</backup_max_retry>"
             << "    <backup_destination>123</backup_destination>"
             << "    <auto_answer_caller2>&lt;c2&gt;</auto_answer_caller2>"
             << "    <backup_destination2>456</backup_destination2>"
             << "    <auto_hangup>yes</auto_hangup>"
             << "    <auto_hangup_time>12</auto_hangup_time>"
             << "    <tx_audio_threshold>8</tx_audio_threshold>"
             << "    <rx_audio_threshold>9</rx_audio_threshold>"
             << "    <tx_audio_interval>10</tx_audio_interval>"
             << "    <rx_audio_interval>11</rx_audio_interval>"
             << "    <audio_profile>Profile \"1\"</audio_profile>"
             << "    <apply_audio_profile_incoming>yes</apply_audio_profile_incoming>";
    expected << formatLines("audio_format", {"      <format>format_pcm</format>", "      <mode>STEREO</mode>",
                                             "      <samplerate>48000</samplerate>",
                                             "      <samplebits>24</samplebits>"});
    expected << "    <backup_audio_profile>bp</backup_audio_profile>";
    expected << formatLines("backup_audio_format",
                            {"      <format>format_g711</format>", "      <mode>MONO</mode>",
                             "      <samplerate>8000</samplerate>", "      <bitrate>64000</bitrate>",
                             "      <law>A_LAW</law>"});
    expected << kTail;
    EXPECT_EQ(ch.GetXml(), join(expected));
}

TEST(ModelChannels, NoBackupWritersAndInterfaceWriter)
{
    TChannelsItems channels;
    TChannelItem& ch = channels.Channel1;
    fill(ch);
    QStringList body;
    body << "    <on_air>yes</on_air>"
         << "    <interface>dev_aoip_1_1</interface>"
         << "    <auto_recall_mode>ALWAYS</auto_recall_mode>"
         << "    <auto_answer>yes</auto_answer>"
         << "    <auto_answer_caller>sip:a&amp;b@x</auto_answer_caller>"
         << "    <input_source>DANTE</input_source>"
         << "    <codec_mode>STEREO</codec_mode>"
         << "    <codec_input_gain_l>1</codec_input_gain_l>"
         << "    <codec_input_gain_r>2</codec_input_gain_r>"
         << "    <codec_output_gain_l>3</codec_output_gain_l>"
         << "    <codec_output_gain_r>4</codec_output_gain_r>"
         << "    <codec_loop>yes</codec_loop>"
         << "    <auto_answer_caller2>&lt;c2&gt;</auto_answer_caller2>"
         << "    <auto_hangup>yes</auto_hangup>"
         << "    <auto_hangup_time>12</auto_hangup_time>"
         << "    <tx_audio_threshold>8</tx_audio_threshold>"
         << "    <rx_audio_threshold>9</rx_audio_threshold>"
         << "    <tx_audio_interval>10</tx_audio_interval>"
         << "    <rx_audio_interval>11</rx_audio_interval>"
         << "    <audio_profile>Profile \"1\"</audio_profile>";
    body << formatLines("audio_format", {"      <format>format_pcm</format>", "      <mode>STEREO</mode>",
                                         "      <samplerate>48000</samplerate>", "      <samplebits>24</samplebits>"});
    EXPECT_EQ(ch.GetXmlNoBackup(), join(head("dev_channel_1") + body + kTail));

    QStringList withOutput = body;
    withOutput.insert(6, "    <output_dest>ANALOG_DANTE</output_dest>");
    EXPECT_EQ(ch.GetXmlNoBackupWithOutput(), join(head("dev_channel_1") + withOutput + kTail));

    EXPECT_EQ(ch.GetInterfaceXml(),
              join(head("dev_channel_1") + QStringList{"    <interface>dev_aoip_1_1</interface>"} + kTail));
}

TEST(ModelChannels, CreationAndResetRules)
{
    TChannelsItems channels;
    EXPECT_EQ(channels.Channel1.Name, QString("dev_channel_1"));
    EXPECT_EQ(channels.Channel2.Index, 1);
    EXPECT_EQ(channels.Channel1.OnAirOnId, 101);
    EXPECT_EQ(channels.Channel1.OnAirOffId, 103);
    EXPECT_EQ(channels.Channel2.OnAirOnId, 102);
    EXPECT_EQ(channels.Channel2.OnAirOffId, 104);
    EXPECT_TRUE(channels.Channel1.Config.backup_audio_format.Backup);
    EXPECT_FALSE(channels.Channel1.Config.audio_format.Backup);
    EXPECT_TRUE(channels.Channel1.LastDestination.isEmpty());

    TChannelItem& ch = channels.Channel2;
    fill(ch);
    ch.SetMainBackupState("MAIN_ACTIVE");
    ch.SetLastDestination("sip:studio@example.org");
    ch.Info.SetTxAudio(true);
    ch.Info.Format.format = "format_opus";
    ch.Info.Format.bitrate = 64000;
    const TChannelConfig* config = &ch.Config;
    channels.Reset();
    EXPECT_EQ(&ch.Config, config);
    EXPECT_TRUE(ch.MainBackupState.isEmpty());
    EXPECT_EQ(ch.LastDestination, QString("sip:studio@example.org"));
    EXPECT_FALSE(ch.Info.TxAudio);
    EXPECT_EQ(ch.Info.Format.format, QString("format_opus"));
    EXPECT_EQ(ch.Info.Format.bitrate, -1);
    EXPECT_FALSE(ch.Config.on_air);
    EXPECT_TRUE(ch.Config.interface.isEmpty());
    EXPECT_EQ(ch.Config.auto_recall_mode, 4);
    EXPECT_EQ(ch.Config.input_source, 3);
    EXPECT_EQ(ch.Config.output_dest, 2);
    EXPECT_EQ(ch.Config.codec_mode, 4);
    EXPECT_EQ(ch.Config.rx_audio_interval, -1);
    EXPECT_FALSE(ch.Config.HasApplyAudioProfileIncoming);
    EXPECT_FALSE(ch.Config.apply_audio_profile_incoming);
    EXPECT_TRUE(ch.Config.backup_audio_format.Backup);
    EXPECT_EQ(ch.Config.audio_format.format, QString("format_pcm"));
    EXPECT_EQ(ch.Config.audio_format.samplerate, -1);
    EXPECT_EQ(ch.Name, QString("dev_channel_2"));
    EXPECT_EQ(ch.OnAirOnId, 102);
}

TEST(ModelChannels, LookupsWithFallbacks)
{
    TChannelsItems channels;
    EXPECT_EQ(&channels.GetItem(1), &channels.Channel2);
    for (int index : {0, 5, -1, 2})
        EXPECT_EQ(&channels.GetItem(index), &channels.Channel1) << index;
    EXPECT_EQ(&channels.ItemByName("dev_channel_1"), &channels.Channel1);
    for (const char* name : {"dev_channel_2", "dev_channel_3", "", "DEV_CHANNEL_1"})
        EXPECT_EQ(&channels.ItemByName(name), &channels.Channel2) << name;
}

TEST(ModelChannels, ItemByActiveInterface)
{
    TChannelsItems channels;
    TChannelItem& one = channels.Channel1;
    TChannelItem& two = channels.Channel2;
    one.SetMainBackupState("MAIN_ACTIVE");
    one.Config.SetInterface("dev_aoip_1_1");
    one.Config.SetBackupInterface("dev_aoip_1_2");
    two.SetMainBackupState("BACKUP_ACTIVE");
    two.Config.SetInterface("dev_isdn_1_1");
    two.Config.SetBackupInterface("dev_aoip_1_2");
    EXPECT_EQ(channels.ItemByActiveInterface("dev_aoip_1_2"), &two);
    EXPECT_EQ(channels.ItemByActiveInterface("dev_aoip_1_1"), &one);
    EXPECT_EQ(channels.ItemByActiveInterface("dev_isdn_1_1"), nullptr);

    // Only channel 1 runs on its backup: it is found by it.
    one.SetMainBackupState("BACKUP_ACTIVE");
    two.SetMainBackupState("MAIN_ACTIVE");
    EXPECT_EQ(channels.ItemByActiveInterface("dev_aoip_1_2"), &one);
    EXPECT_EQ(channels.ItemByActiveInterface("dev_isdn_1_1"), &two);

    // Both active on the same line: channel 2.
    two.Config.SetInterface("dev_aoip_1_2");
    EXPECT_EQ(channels.ItemByActiveInterface("dev_aoip_1_2"), &two);
    EXPECT_EQ(channels.ItemByActiveInterface("dev_v35_1_1"), nullptr);
}

TEST(ModelChannels, Texts)
{
    TChannelsItems channels;
    EXPECT_EQ(channels.Channel1.DisplayName(), QString("Channel 1"));
    EXPECT_EQ(channels.Channel2.DisplayName(), QString("Channel 2"));
    EXPECT_EQ(TChannelItem("dev_channel_3", 2, 0, 0).DisplayName(), QString());

    TChannelItem& ch = channels.Channel1;
    struct Case {
        const char* state;
        const char* text;
    };
    for (Case k : {Case{"MAIN_ACTIVE", "Main Active"}, Case{"BACKUP_ACTIVE", "Backup Active"},
                   Case{"", "Unknown (M/B)"}, Case{"main_active", "Unknown (M/B)"}}) {
        ch.SetMainBackupState(k.state);
        EXPECT_EQ(ch.MainBackupText(), QString(k.text)) << k.state;
    }

    EXPECT_EQ(TChannelsItems::AnswerToken(0), QString("accept"));
    EXPECT_EQ(TChannelsItems::AnswerToken(1), QString("decline"));
    EXPECT_EQ(TChannelsItems::AnswerToken(2), QString("decline"));
    EXPECT_EQ(TChannelsItems::AnswerToken(3), QString());
    EXPECT_EQ(TChannelsItems::AnswerToken(-1), QString());
}

TEST(ModelChannels, OutOfRangeValuesAndOddTextsWriteSafely)
{
    TChannelsItems channels;
    TChannelConfig& c = channels.Channel1.Config;
    c.SetAutoRecallMode(200);
    c.SetInputSource(200);
    c.SetCodecMode(255);
    c.SetInterface(QString(100000, QChar(0x4E2D)));
    const QString xml = channels.Channel1.GetXml();
    EXPECT_TRUE(xml.contains("<auto_recall_mode>Unknown</auto_recall_mode>"));
    EXPECT_TRUE(xml.contains("<input_source>Unknown</input_source>"));
    EXPECT_TRUE(xml.contains("<codec_mode>Unknown</codec_mode>"));
    EXPECT_FALSE(xml.endsWith("\r\n"));
}
