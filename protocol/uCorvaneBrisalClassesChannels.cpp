/*
 * Holds the settings and state of two channels and turns a channel's settings into XML messages.
 * The Reset methods put each level back to its unset values, a container passing the call down to
 * what it holds. The writers read Config without changing it: small helpers make one line each,
 * two append functions make the runs of lines that messages share, and wrap closes the finished
 * body in its tags. Lookups by index, name or active interface hand out the stored channel itself,
 * so a change made through them shows in the next message.
 */
#include "protocol/uCorvaneBrisalClassesChannels.h"

#include "protocol/uWireText.h"

using corvane::XmlValueLine;

void TChannelInfo::Reset()
{
    Format.Reset();
    TxAudio = false;
    RxAudio = false;
}

TChannelConfig::TChannelConfig()
{
    // Marks this format as the backup one before the first Reset; Reset itself does not repeat the
    // marking.
    backup_audio_format.SetBackup(true);
    Reset();
}

void TChannelConfig::Reset()
{
    on_air = false;
    interface.clear();
    auto_recall_mode = recallModeUnknown;
    auto_answer = false;
    auto_answer_caller.clear();
    input_source = inputSourceUnknown;
    output_dest = outputDestUnknown;
    codec_mode = codecModeUnknown;
    // The number lines are written as they stand, so a message made right after a Reset carries -1
    // in these elements.
    codec_input_gain_l = -1;
    codec_input_gain_r = -1;
    codec_output_gain_l = -1;
    codec_output_gain_r = -1;
    backup_enabled = false;
    backup_interface.clear();
    backup_call_time_out = -1;
    backup_sync_time_out = -1;
    backup_max_retry = -1;
    backup_destination.clear();
    codec_loop = false;
    tx_audio_threshold = -1;
    rx_audio_threshold = -1;
    tx_audio_interval = -1;
    rx_audio_interval = -1;
    auto_answer_caller2.clear();
    backup_destination2.clear();
    auto_hangup = false;
    auto_hangup_time = -1;
    audio_profile.clear();
    audio_format.Reset();
    backup_audio_profile.clear();
    backup_audio_format.Reset();
    apply_audio_profile_incoming = false;
    // Lowered together with the value, so after a Reset the element stays out of the full message
    // until a caller raises the flag again.
    HasApplyAudioProfileIncoming = false;
}

TChannelItem::TChannelItem(const QString& name, quint8 index, qint32 onAirOnId, qint32 onAirOffId)
    : Name(name)
    , Index(index)
    , OnAirOnId(onAirOnId)
    , OnAirOffId(onAirOffId)
{
    Reset();
}

void TChannelItem::Reset()
{
    // An empty state matches neither known token, so MainBackupText answers "Unknown (M/B)" until
    // a state is set.
    MainBackupState.clear();
    Config.Reset();
    Info.Reset();
}

// Goes by the wire name, not by Index. A name other than these two gives a null string, not the
// raw name.
QString TChannelItem::DisplayName() const
{
    if (Name == u"dev_channel_1")
        return QStringLiteral("Channel 1");
    if (Name == u"dev_channel_2")
        return QStringLiteral("Channel 2");
    return QString();
}

QString TChannelItem::MainBackupText() const
{
    if (MainBackupState == u"MAIN_ACTIVE")
        return QStringLiteral("Main Active");
    if (MainBackupState == u"BACKUP_ACTIVE")
        return QStringLiteral("Backup Active");
    return QStringLiteral("Unknown (M/B)");
}

namespace {
// Two deeper than the blanks wrap puts before the configuration tag.
const int kValueIndent = 4;

QString yesNoLine(const char* tag, bool value)
{
    return XmlValueLine(kValueIndent, QString::fromLatin1(tag), BoolToYesNo(value));
}

QString textLine(const char* tag, const QString& value)
{
    return XmlValueLine(kValueIndent, QString::fromLatin1(tag), value);
}

QString numberLine(const char* tag, qint32 value)
{
    return XmlValueLine(kValueIndent, QString::fromLatin1(tag), value);
}

// A coding element stands after nine blanks and is followed by one blank.
QString formatLine(const TAudioFormats& format)
{
    return QString(9, u' ') + format.GetXml() + u' ';
}

// The lines the full and the backup-less messages both begin with; the output only where asked.
void appendCallAndCodecLines(QStringList& b, const TChannelConfig& c, bool withOutput)
{
    // Lines are added at the end of b, so their order here is the order of the elements in the
    // message.
    b << yesNoLine("on_air", c.on_air);
    b << textLine("interface", c.interface);
    b << textLine("auto_recall_mode", RecallModeToText(c.auto_recall_mode));
    b << yesNoLine("auto_answer", c.auto_answer);
    b << textLine("auto_answer_caller", c.auto_answer_caller);
    b << textLine("input_source", InputSourceToText(c.input_source));
    if (withOutput)
        b << textLine("output_dest", OutputDestToText(c.output_dest));
    b << textLine("codec_mode", CodecModeToText(c.codec_mode));
    b << numberLine("codec_input_gain_l", c.codec_input_gain_l);
    b << numberLine("codec_input_gain_r", c.codec_input_gain_r);
    b << numberLine("codec_output_gain_l", c.codec_output_gain_l);
    b << numberLine("codec_output_gain_r", c.codec_output_gain_r);
    b << yesNoLine("codec_loop", c.codec_loop);
}

// The hang-up and audio-threshold lines both messages carry, with the audio profile after them.
void appendHangupAndAudioLines(QStringList& b, const TChannelConfig& c)
{
    b << yesNoLine("auto_hangup", c.auto_hangup);
    b << numberLine("auto_hangup_time", c.auto_hangup_time);
    b << numberLine("tx_audio_threshold", c.tx_audio_threshold);
    b << numberLine("rx_audio_threshold", c.rx_audio_threshold);
    b << numberLine("tx_audio_interval", c.tx_audio_interval);
    b << numberLine("rx_audio_interval", c.rx_audio_interval);
    b << textLine("audio_profile", c.audio_profile);
}

// Escapes the name itself but inserts the body unchanged, so body lines must arrive finished. A
// body of one line gives five in all: two opening tags, the line, two closing tags.
QString wrap(const QString& name, const QStringList& body)
{
    QStringList lines;
    lines << QStringLiteral("<device name=\"") + corvane::EscapeXmlAttr(name) + QStringLiteral("\">");
    lines << QStringLiteral("  <configuration>");
    lines << body;
    lines << QStringLiteral("  </configuration>");
    lines << QStringLiteral("</device>");
    return corvane::JoinXmlLines(lines);
}
} // namespace

QString TChannelItem::GetXml() const
{
    const TChannelConfig& c = Config;
    QStringList b;
    // The full message leaves output_dest out; false here is what does it.
    appendCallAndCodecLines(b, c, false);
    b << yesNoLine("backup_enabled", c.backup_enabled);
    b << textLine("backup_interface", c.backup_interface);
    b << numberLine("backup_call_time_out", c.backup_call_time_out);
    b << numberLine("backup_sync_time_out", c.backup_sync_time_out);
    b << numberLine("backup_max_retry", c.backup_max_retry);
    b << textLine("backup_destination", c.backup_destination);
    b << textLine("auto_answer_caller2", c.auto_answer_caller2);
    b << textLine("backup_destination2", c.backup_destination2);
    appendHangupAndAudioLines(b, c);
    // A missing element is not the same as one sent with a "no" value, so the value goes out only
    // when the flag marks it as present.
    if (c.HasApplyAudioProfileIncoming)
        b << yesNoLine("apply_audio_profile_incoming", c.apply_audio_profile_incoming);
    b << formatLine(c.audio_format);
    b << textLine("backup_audio_profile", c.backup_audio_profile);
    b << formatLine(c.backup_audio_format);
    return wrap(Name, b);
}

QString TChannelItem::GetInterfaceXml() const
{
    return wrap(Name, {textLine("interface", Config.interface)});
}

QString TChannelItem::GetXmlNoBackup() const
{
    return noBackupXml(false);
}

QString TChannelItem::GetXmlNoBackupWithOutput() const
{
    return noBackupXml(true);
}

// Both backup-less writers end here and differ in output_dest alone. The second caller still goes
// out, while backup_destination2 and apply_audio_profile_incoming do not.
QString TChannelItem::noBackupXml(bool withOutput) const
{
    const TChannelConfig& c = Config;
    QStringList b;
    appendCallAndCodecLines(b, c, withOutput);
    b << textLine("auto_answer_caller2", c.auto_answer_caller2);
    appendHangupAndAudioLines(b, c);
    b << formatLine(c.audio_format);
    return wrap(Name, b);
}

TChannelsItems::TChannelsItems()
{
    Reset();
}

void TChannelsItems::Reset()
{
    Channel1.Reset();
    Channel2.Reset();
}

TChannelItem& TChannelsItems::GetItem(int index)
{
    return index == 1 ? Channel2 : Channel1;
}

TChannelItem& TChannelsItems::ItemByName(const QString& name)
{
    return name == u"dev_channel_1" ? Channel1 : Channel2;
}

namespace {
// Anything but MAIN_ACTIVE counts as backup, the empty state after a Reset included. With
// interface "A" and backup interface "B", MAIN_ACTIVE gives "A" and any other state gives "B". The
// reference points into the channel, so it must not outlive it.
const QString& activeInterface(const TChannelItem& channel)
{
    return channel.MainBackupState == u"MAIN_ACTIVE" ? channel.Config.interface : channel.Config.backup_interface;
}
} // namespace

TChannelItem* TChannelsItems::ItemByActiveInterface(const QString& lineName)
{
    // Asking channel 2 first is what settles the case where both channels match; swapping the
    // tests would change the answer.
    if (activeInterface(Channel2) == lineName)
        return &Channel2;
    if (activeInterface(Channel1) == lineName)
        return &Channel1;
    return nullptr;
}

// Answers 1 and 2 differ for the caller but share one token; any number outside 0 to 2 gives a
// null string.
QString TChannelsItems::AnswerToken(int answer)
{
    switch (answer) {
    case 0: return QStringLiteral("accept");
    case 1:
    case 2: return QStringLiteral("decline");
    default: return QString();
    }
}
