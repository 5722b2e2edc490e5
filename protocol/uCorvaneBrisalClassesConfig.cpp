/*
 * Clears the device's general settings and writes each group as a config element. An item keeps
 * its values in Conf; its Reset passes on to Conf, and its GetXml gives Element a fixed item name
 * with the tags and their texts. Numbers go through Num and coded values through their own text
 * functions, so what reaches Element is text throughout. The groups share no state, so they can be
 * reset and written in any order.
 */
#include "protocol/uCorvaneBrisalClassesConfig.h"

#include "protocol/uItemXmlWriter.h"
#include "protocol/uWireText.h"

using corvane::itemxml::Element;
using corvane::itemxml::ValueLine;

namespace {

const QString kConfig = QStringLiteral("config");

QString Num(int value)
{
    return QString::number(value);
}

} // namespace

// --------------------------------------------------------------- remote control

void TConfigRemCtrlItemConf::Reset()
{
    // The two interface codes repeat the header's starting values, so the two places must change
    // together.
    IncomingInterface = 5;
    OutgoingInterface = 5;
    OutgoingMode.clear();
    ServerHost.clear();
    ServerPort = -1;
}

void TConfigRemCtrlItem::Reset()
{
    Conf.Reset();
}

// The access-code fields survive a Reset, so a message written afterwards still carries them. The
// code is an int written in plain decimal without padding: 42 goes out as "42".
QString TConfigRemCtrlItem::GetXml() const
{
    return Element(kConfig, QStringLiteral("config_remctrl"),
                   {{QStringLiteral("incoming_interface"), RemoteInterfaceToText(Conf.IncomingInterface)},
                    {QStringLiteral("outgoing_interface"), RemoteInterfaceToText(Conf.OutgoingInterface)},
                    {QStringLiteral("outgoing_mode"), Conf.OutgoingMode},
                    {QStringLiteral("server_host"), Conf.ServerHost},
                    {QStringLiteral("server_port"), Num(Conf.ServerPort)},
                    {QStringLiteral("password_enabled"), BoolToYesNo(Conf.PasswordEnabled)},
                    {QStringLiteral("password"), Num(Conf.Password)}});
}

// --------------------------------------------------------------- ancillary data

void TAncillaryDataItemConf::Reset()
{
    *this = TAncillaryDataItemConf();
}

// A label for display; the wire text in GetXml comes from ChannelIndexToText instead. Any value
// other than 1 reads as channel 1.
QString TAncillaryDataItemConf::ChannelText() const
{
    return Channel == 1 ? QStringLiteral("Channel 2") : QStringLiteral("Channel 1");
}

void TAncillaryDataItem::Reset()
{
    // Conf.Reset assigns a newly made object, so the fields return to their header defaults, and a
    // field added there is covered without a change to the reset code.
    Conf.Reset();
}

// The one-channel form: a single switch and rate, with the channel named in an element of its own.
QString TAncillaryDataItem::GetXml() const
{
    return Element(kConfig, QStringLiteral("config_ancillary_data"),
                   {{QStringLiteral("enabled"), BoolToYesNo(Conf.Enabled)},
                    {QStringLiteral("channel"), ChannelIndexToText(Conf.Channel)},
                    {QStringLiteral("baud_rate"), Num(Conf.BaudRate)}});
}

// The two-channel form. It reads the Ch1 and Ch2 fields and ignores Enabled, Channel and BaudRate,
// so a change to those three does not show here.
QString TAncillaryDataItem::GetXmlPerChannel() const
{
    return Element(kConfig, QStringLiteral("config_ancillary_data"),
                   {{QStringLiteral("ch1_enabled"), BoolToYesNo(Conf.Ch1Enabled)},
                    {QStringLiteral("ch1_baud_rate"), Num(Conf.Ch1BaudRate)},
                    {QStringLiteral("ch2_enabled"), BoolToYesNo(Conf.Ch2Enabled)},
                    {QStringLiteral("ch2_baud_rate"), Num(Conf.Ch2BaudRate)}});
}

// --------------------------------------------------------------------- web user

void TWebUserItemConf::Reset()
{
    Login.clear();
    Password.clear();
}

void TWebUserItem::Reset()
{
    Conf.Reset();
}

QString TWebUserItem::GetXml() const
{
    return Element(kConfig, QStringLiteral("config_web_user"),
                   {{QStringLiteral("login"), Conf.Login}, {QStringLiteral("password"), Conf.Password}});
}

// ------------------------------------------------------------ vu-meter sending

void TVumeterSendingConf::Reset()
{
    Port = -1;
    Enabled = false;
}

void TVumeterSending::Reset()
{
    // GetXml does not look at this flag and writes the element either way.
    Present = false;
    Conf.Reset();
}

QString TVumeterSending::GetXml() const
{
    return Element(kConfig, QStringLiteral("config_vumeter_sending"),
                   {{QStringLiteral("enabled"), BoolToYesNo(Conf.Enabled)}, {QStringLiteral("port"), Num(Conf.Port)}});
}

// ------------------------------------------------------------------------- SNMP

void TConfigSNMPItemsConfigTarget::Reset()
{
    Ip.clear();
    // Equal to the header's starting value, so a cleared target is the same as a new one.
    Version = 2;
}

// Targets count from 1, like the value attribute in the XML. The pointer leads into this object,
// so the caller must not delete it or keep it longer than the object.
TConfigSNMPItemsConfigTarget* TConfigSNMPItem::Target(int number)
{
    switch (number) {
    case 1: return &First;
    case 2: return &Second;
    case 3: return &Third;
    default: return nullptr;
    }
}

const TConfigSNMPItemsConfigTarget* TConfigSNMPItem::Target(int number) const
{
    // The cast lets the const version share the one switch. It is harmless because the other
    // Target changes nothing and the result turns const again on return.
    return const_cast<TConfigSNMPItem*>(this)->Target(number);
}

void TConfigSNMPItem::Reset()
{
    First.Reset();
    Second.Reset();
    Third.Reset();
}

void TSNMPItem::Reset()
{
    Conf.Reset();
}

QString TSNMPItem::GetXml() const
{
    QStringList body;
    // Covers exactly the numbers Target knows, so the dereference below does not meet a null
    // pointer. A higher limit would need a new case in Target first.
    for (int n = 1; n <= 3; ++n) {
        const TConfigSNMPItemsConfigTarget& t = *Conf.Target(n);
        // With n at 2 the opening tag carries the value 2, and the ip and version of Second follow
        // before the closing tag.
        body << QStringLiteral("    <trap_target value=\"%1\">").arg(n);
        body << ValueLine(7, QStringLiteral("ip"), t.Ip);
        body << ValueLine(7, QStringLiteral("version"), SnmpVersionToText(t.Version));
        body << QStringLiteral("    </trap_target>");
    }
    // Hands over ready-made lines, because the nested trap_target blocks do not fit the flat list
    // of tags and texts used by the other items.
    return Element(kConfig, QStringLiteral("config_snmp"), body);
}

// ----------------------------------------------------------------------- syslog

void TSysLogItemConfig::Reset()
{
    *this = TSysLogItemConfig();
}

void TSysLogItem::Reset()
{
    Conf.Reset();
}

QString TSysLogItem::GetXml() const
{
    return Element(kConfig, QStringLiteral("config_syslog"),
                   {{QStringLiteral("enabled"), BoolToYesNo(Conf.Enabled)},
                    {QStringLiteral("interface"), EthernetToText(Conf.Interface)},
                    {QStringLiteral("server_host"), Conf.ServerHost},
                    {QStringLiteral("server_port"), Num(Conf.ServerPort)}});
}

// ------------------------------------------------------------------------ locks

void TConfigLocksItemConf::Reset()
{
    LockFlags = 0;
    OptionsFlags = 0;
}

void TConfiglocksItem::Reset()
{
    Conf.Reset();
}

// Each set of flags goes out as one decimal number: with bits 0 and 2 set, for example, the text
// is "5".
QString TConfiglocksItem::GetXml() const
{
    return Element(kConfig, QStringLiteral("config_locks"),
                   {{QStringLiteral("lock_flags"), Num(Conf.LockFlags)},
                    {QStringLiteral("options_flags"), Num(Conf.OptionsFlags)}});
}

// Leaves options_flags out, so the message carries no value for it.
QString TConfiglocksItem::GetXmlLockFlags() const
{
    return Element(kConfig, QStringLiteral("config_locks"), {{QStringLiteral("lock_flags"), Num(Conf.LockFlags)}});
}

// ------------------------------------------------------------- control protocol

void TQwpItemConf::Reset()
{
    Protocol = 2;
}

void TQwpItem::Reset()
{
    Conf.Reset();
}

QString TQwpItem::GetXml() const
{
    // XML names are case-sensitive, so the mixed case of this tag has to be kept.
    return Element(kConfig, QStringLiteral("config_qwp"),
                   {{QStringLiteral("QWP_protocol"), QwpTransportToText(Conf.Protocol)}});
}
