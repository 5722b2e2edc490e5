// The sending half of the device object: update messages of single items,
// book changes, on-air, call commands and the bodiless commands.
#include "device/uTCorvane.h"

#include "device/uTCorvaneFire.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uQwpRequests.h"
#include "protocol/uWireText.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QStringList>

using corvane::EscapeXmlAttr;
using corvane::EscapeXmlText;
using corvane::Fire;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString Blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

QString ValueLine(int indent, const QString& tag, const QString& value)
{
    return Blanks(indent) + QLatin1Char('<') + tag + QLatin1Char('>') + EscapeXmlText(value) + QStringLiteral("</")
        + tag + QLatin1Char('>');
}

QString ValueLine(int indent, const QString& tag, qint32 value)
{
    return ValueLine(indent, tag, QString::number(value));
}

// One profile_format element per format of the profile, joined by CR LF.
QStringList ProfileFormatLines(const TProfile& profile, int indent)
{
    QStringList lines;
    const TAudioFormatsList& formats = profile.Conf.Formats;
    for (int i = 0; i < formats.Count(); ++i) {
        const TAudioFormats* format = formats.GetItem(i);
        if (!format)
            continue;
        lines << Blanks(indent) + QStringLiteral("<profile_format>");
        const int inner = indent + 3;
        lines << ValueLine(inner, QStringLiteral("format"), format->format)
              << ValueLine(inner, QStringLiteral("display_name"), format->display_name)
              << ValueLine(inner, QStringLiteral("mode"), format->mode)
              << ValueLine(inner, QStringLiteral("samplerate"), format->samplerate);
        if (!format->law.isEmpty()) {
            lines << ValueLine(inner, QStringLiteral("bitrate"), format->bitrate)
                  << ValueLine(inner, QStringLiteral("law"), format->law);
        } else if (format->format != QLatin1String("format_pcm")) {
            lines << ValueLine(inner, QStringLiteral("bitrate"), format->bitrate);
        } else {
            lines << ValueLine(inner, QStringLiteral("samplebits"), format->samplebits);
        }
        lines << Blanks(indent) + QStringLiteral("</profile_format>");
    }
    return lines;
}

// The configuration of one profile object: its name and its formats.
QStringList ProfileConfigurationLines(const TProfile& profile, int indent)
{
    QStringList lines;
    lines << Blanks(indent) + QStringLiteral("<configuration>")
          << ValueLine(indent + 3, QStringLiteral("name"), profile.Conf.Name)
          << Blanks(indent + 3) + QStringLiteral("<profile_formats>");
    lines << ProfileFormatLines(profile, indent + 6);
    lines << Blanks(indent + 3) + QStringLiteral("</profile_formats>")
          << Blanks(indent) + QStringLiteral("</configuration>");
    return lines;
}

} // namespace

// ---- plumbing

bool TCorvane::LinkConnected() const
{
    return Link && Link->Connected;
}

bool TCorvane::SendText(const QString& Xml)
{
    return Link ? Link->Send(qskRemoteControl, Xml) : false;
}

bool TCorvane::SendItemUpdate(int ChangeId, const QString& ItemXml)
{
    if (!LinkConnected())
        return false;
    return SendText(QwpUpdateMessage(QStringLiteral("change"), ChangeId, Blanks(14) + ItemXml));
}

// ---- update senders of single items

void TCorvane::SendChannelConfig(const TChannelItem& Channel)
{
    SendItemUpdate(109, Channel.GetXml());
}

void TCorvane::SendChannelConfigNoBackup(const TChannelItem& Channel)
{
    if (!LinkConnected())
        return;
    SendItemUpdate(109, ModelType == 7 ? Channel.GetXmlNoBackupWithOutput() : Channel.GetXmlNoBackup());
    if (!OnChannelLineStatus)
        return;
    DispatchScope scope(*this);
    QString text;
    GetChannelLineStateText(Channel.Index, text);
    Fire(OnChannelLineStatus, static_cast<int>(Channel.Index), text);
}

void TCorvane::SendChannelInterface(const TChannelItem& Channel)
{
    SendItemUpdate(109, Channel.GetInterfaceXml());
}

void TCorvane::SendProviderUpdate(const TProvider& Provider)
{
    SendItemUpdate(111, Provider.GetXml());
}

void TCorvane::SendAnaAudInputUpdate(const TAnaAudInItem& Item)
{
    SendItemUpdate(112, Item.GetXml(ModelType));
}

void TCorvane::SendAnaAudOutputUpdate(const TAnaAudOutItem& Item)
{
    SendItemUpdate(113, Item.GetXml(ModelType));
}

void TCorvane::SendAnaAudOutputLevel(const TAnaAudOutItem& Item)
{
    SendItemUpdate(113, Item.GetLevelXml());
}

void TCorvane::SendAudioRoutingUpdate(const TDevAnaAudRouting& Item)
{
    SendItemUpdate(114, Item.GetXml());
}

void TCorvane::SendAncillaryDataUpdate(const TAncillaryDataItem& Item)
{
    SendItemUpdate(117, ModelType == 7 ? Item.GetXmlPerChannel() : Item.GetXml());
}

void TCorvane::SendBuzzerUpdate(const TBuzzersItem& Item)
{
    SendItemUpdate(118, Item.GetXml());
}

void TCorvane::SendRtcUpdate(const TRtcItem& Item)
{
    SendItemUpdate(119, Item.GetXml());
}

void TCorvane::SendSyncModeUpdate(const TDigAudOutputItem& Item)
{
    SendItemUpdate(124, Item.GetXml());
}

void TCorvane::SendWebUserUpdate(const TWebUserItem& Item)
{
    SendItemUpdate(128, Item.GetXml());
}

void TCorvane::SendVumeterSending(const TVumeterSending& Item)
{
    SendItemUpdate(129, Item.GetXml());
}

void TCorvane::SendSnmpUpdate(const TSNMPItem& Item)
{
    SendItemUpdate(130, Item.GetXml());
}

void TCorvane::SendSyslogUpdate(const TSysLogItem& Item)
{
    SendItemUpdate(130, Item.GetXml());
}

void TCorvane::SendRemoteControlUpdate(const TConfigRemCtrlItem& Item)
{
    SendItemUpdate(132, Item.GetXml());
}

void TCorvane::SendQwpConfigUpdate(const TQwpItem& Item)
{
    SendItemUpdate(132, Item.GetXml());
}

void TCorvane::SendHelpAcknowledge()
{
    const QString item = QStringLiteral("<device name=\"help_button\">") + kCrLf + Blanks(16)
        + QStringLiteral("<configuration>") + kCrLf + ValueLine(18, QStringLiteral("activate"), QStringLiteral("no"))
        + kCrLf + Blanks(16) + QStringLiteral("</configuration>") + kCrLf + Blanks(14) + QStringLiteral("</device>");
    SendItemUpdate(134, item);
}

void TCorvane::SendConfigLocksUpdate(const TConfiglocksItem& Item)
{
    SendItemUpdate(137, ModelType == 8 ? Item.GetXml() : Item.GetXmlLockFlags());
}

// ---- senders with a text of their own

void TCorvane::ToggleOnAir(int Channel)
{
    DispatchScope scope(*this);
    TChannelItem& channel = Information->DeviceLists.Channels.GetItem(Channel);
    const bool goingOn = !channel.Config.on_air;
    channel.Config.SetOnAir(goingOn);
    const QStringList lines = {
        Blanks(6) + QStringLiteral("<device name=\"") + EscapeXmlAttr(channel.Name) + QStringLiteral("\">"),
        Blanks(9) + QStringLiteral("<configuration>"),
        ValueLine(12, QStringLiteral("on_air"), BoolToYesNo(goingOn)),
        Blanks(9) + QStringLiteral("</configuration>"),
        Blanks(6) + QStringLiteral("</device>"),
    };
    SendText(QwpUpdateMessage(QStringLiteral("change"), goingOn ? channel.OnAirOnId : channel.OnAirOffId,
                              lines.join(kCrLf)));
    Fire(OnChannelOnAir, &channel);
}

void TCorvane::SendLineAudioDirection(int Line)
{
    if (Line != 0 && Line != 1)
        return;
    const QString name = Line == 0 ? QStringLiteral("dev_aoip_1_1") : QStringLiteral("dev_aoip_1_2");
    const TDeviceAOIPLine& line = Information->DeviceLists.Interfaces.AoipLineByName(name);
    const QStringList lines = {
        Blanks(6) + QStringLiteral("<line name=\"") + name + QStringLiteral("\">"),
        Blanks(9) + QStringLiteral("<configuration>"),
        ValueLine(12, QStringLiteral("audio_direction"), AudioDirectionToText(line.Config.audio_direction)),
        Blanks(9) + QStringLiteral("</configuration>"),
        Blanks(6) + QStringLiteral("</line>"),
    };
    SendText(QwpUpdateMessage(QStringLiteral("change"), 133, lines.join(kCrLf)));
}

void TCorvane::SendAddContacts(const TContactList& Contacts)
{
    if (Contacts.Count() == 0)
        return;
    QStringList lines;
    for (int i = 0; i < Contacts.Count(); ++i) {
        const TContact* contact = Contacts.At(i);
        if (!contact)
            continue;
        lines << Blanks(6) + QStringLiteral("<object type=\"obj_contact\">") << Blanks(9) + QStringLiteral("<configuration>")
              << ValueLine(12, QStringLiteral("name"), contact->Name) << ValueLine(12, QStringLiteral("uri"), contact->Uri)
              << ValueLine(12, QStringLiteral("phone1"), contact->Phone1)
              << ValueLine(12, QStringLiteral("phone2"), contact->Phone2) << Blanks(9) + QStringLiteral("</configuration>")
              << Blanks(6) + QStringLiteral("</object>");
    }
    SendText(QwpUpdateMessage(QStringLiteral("add"), 105, lines.join(kCrLf)));
}

void TCorvane::SendAddProfiles(const TProfileList& Profiles)
{
    QStringList lines;
    for (int i = 0; i < Profiles.Count(); ++i) {
        const TProfile* profile = Profiles.GetItem(i);
        if (!profile)
            continue;
        lines << Blanks(6) + QStringLiteral("<object type=\"obj_profile\">");
        lines << ProfileConfigurationLines(*profile, 9);
        lines << Blanks(6) + QStringLiteral("</object>");
    }
    SendText(QwpUpdateMessage(QStringLiteral("add"), 125, lines.join(kCrLf)));
}

void TCorvane::SendDeleteContacts(TContactList& Contacts)
{
    if (!LinkConnected() || Contacts.Count() == 0)
        return;
    Database->DeleteContacts(Contacts);
    Database->GetContacts(Information->Books.Contacts);
    QStringList lines;
    for (int i = 0; i < Contacts.Count(); ++i) {
        if (const TContact* contact = Contacts.At(i))
            lines << Blanks(6) + QStringLiteral("<object name=\"") + EscapeXmlAttr(contact->ObjectName)
                    + QStringLiteral("\" type=\"obj_contact\"/>");
    }
    SendText(QwpUpdateMessage(QStringLiteral("delete"), 106, lines.join(kCrLf)));
}

void TCorvane::SendDeleteProfiles(TProfileList& Profiles)
{
    if (!LinkConnected() || Profiles.Count() == 0)
        return;
    Database->DeleteProfiles(Profiles);
    Database->GetProfiles(Information->Books.Profiles);
    QStringList lines;
    for (int i = 0; i < Profiles.Count(); ++i) {
        if (const TProfile* profile = Profiles.GetItem(i))
            lines << Blanks(6) + QStringLiteral("<object name=\"") + EscapeXmlAttr(profile->Name)
                    + QStringLiteral("\" type=\"obj_profile\"/>");
    }
    SendText(QwpUpdateMessage(QStringLiteral("delete"), 126, lines.join(kCrLf)));
}

void TCorvane::SendChangeContacts(TContactList& Contacts)
{
    if (!LinkConnected() || Contacts.Count() == 0)
        return;
    Database->UpdateContacts(Contacts);
    Database->GetContacts(Information->Books.Contacts);
    QString items;
    for (int i = 0; i < Contacts.Count(); ++i) {
        if (const TContact* contact = Contacts.At(i))
            items += contact->GetXml();
    }
    SendText(QwpUpdateMessage(QStringLiteral("change"), 107, Blanks(14) + items));
}

QString TCorvane::BuildProfileChange(const TProfileDDBB& Profile)
{
    QStringList lines;
    lines << Blanks(6) + QStringLiteral("<object name=\"") + EscapeXmlAttr(Profile.Name) + QStringLiteral("\">");
    lines << ProfileConfigurationLines(Profile, 9);
    lines << Blanks(6) + QStringLiteral("</object>");
    return QwpUpdateMessage(QStringLiteral("change"), 127, lines.join(kCrLf));
}

void TCorvane::SendProfileChange(TProfileDDBB& Profile)
{
    if (!LinkConnected())
        return;
    Database->ReplaceProfileDDBB(Profile);
    Database->GetProfiles(Information->Books.Profiles);
    SendText(BuildProfileChange(Profile));
}

void TCorvane::SendCallCommand(int Channel, bool Make, const QString& Destination)
{
    const QString resource = ChannelIndexToText(Channel);
    SendText(Make ? QwpCallMessage(QStringLiteral("call"), QStringLiteral("make"), resource, &Destination)
                  : QwpCallMessage(QStringLiteral("call"), QStringLiteral("hangup"), resource, nullptr));
}

void TCorvane::SendRtpDummyCall(int Channel, const QString& Destination)
{
    SendText(QwpCallMessage(QStringLiteral("RTPDummycall"), QStringLiteral("make"), ChannelIndexToText(Channel),
                            &Destination));
}

void TCorvane::SendAnswerCall(int Channel, int Answer)
{
    if (Answer != 0 && Answer != 1)
        return;
    const QString element = TChannelsItems::AnswerToken(Answer);
    const TChannelItem& channel = Information->DeviceLists.Channels.GetItem(Channel);
    SendText(QwpCallMessage(QStringLiteral("call"), element, channel.Name, nullptr));
}

bool TCorvane::SendReset()
{
    return Link ? Link->Send(qskReset, QString()) : false;
}

bool TCorvane::SendConfigReset()
{
    return Link ? Link->Send(qskConfigReset, QString()) : false;
}

bool TCorvane::SendConfigSave()
{
    return Link ? Link->Send(qskConfigSave, QString()) : false;
}

bool TCorvane::SendConfigRestore()
{
    return Link ? Link->Send(qskConfigRestore, QString()) : false;
}
