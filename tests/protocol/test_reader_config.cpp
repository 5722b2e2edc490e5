/*
 * Reads list_config replies into a TConfigList and checks the values, the events and how far an
 * error spreads. Config wraps the values of one item, Read loads the finished reply and reads it,
 * and Recorder notes which items were announced and in what order. The list belongs to the test
 * and is not cleared by the read, so values planted beforehand show what a partial reply leaves
 * alone.
 */
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesConfig.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <gtest/gtest.h>

#include "reader_test_support.h"

namespace {

QString ListConfig(const QString& items)
{
    return corvane::test::ListReply(14, QStringLiteral("list_config"), items);
}

QString Config(const char* name, const QString& values)
{
    return QStringLiteral("<config name=\"%1\"><configuration>%2</configuration></config>").arg(QLatin1String(name), values);
}

// Collects a word for each event, in the order they fire. Locks and QWP have no handler here, so
// reading them leaves no trace in the events.
struct Recorder {
    QStringList events;
    // The handlers keep a pointer to this recorder, so it has to outlive the reader. In Read it
    // does, as the reader is local to that function.
    void Bind(TdmXMLCorvaneBrisal& r)
    {
        r.OnAncillaryDataRead = [this](TdmXMLCorvaneBrisal*) { events << "ancillary"; };
        r.OnWebUserRead = [this](TdmXMLCorvaneBrisal*) { events << "webuser"; };
        r.OnVumeterSendingRead = [this](TdmXMLCorvaneBrisal*) { events << "vusending"; };
        r.OnSnmpRead = [this](TdmXMLCorvaneBrisal*) { events << "snmp"; };
        r.OnSyslogRead = [this](TdmXMLCorvaneBrisal*) { events << "syslog"; };
        r.OnRemoteControlRead = [this](TdmXMLCorvaneBrisal*) { events << "remctrl"; };
    }
};

// Returns void because ASSERT_TRUE needs that. A failed load ends this helper but not the calling
// test, which then goes on with an unchanged list.
void Read(TConfigList& list, const QString& items, Recorder& rec)
{
    TdmXMLCorvaneBrisal reader;
    rec.Bind(reader);
    int id = -1;
    ASSERT_TRUE(reader.LoadReply(ListConfig(items), id));
    reader.ReadListConfig(&list);
}

} // namespace

TEST(ReaderConfig, EveryItemOfTheList)
{
    TConfigList list;
    Recorder rec;
    Read(list,
         Config("config_ancillary_data", "<enabled>yes</enabled><channel>dev_channel_2</channel><baud_rate>19200</baud_rate>"
                                         "<ch1_enabled>YES</ch1_enabled><ch2_enabled>no</ch2_enabled>"
                                         "<ch1_baud_rate>4800</ch1_baud_rate><ch2_baud_rate>9600</ch2_baud_rate>")
             + Config("config_web_user", "<login>admin</login><password>pw</password>")
             + Config("config_vumeter_sending", "<enabled>yes</enabled><port>53124</port>")
             + Config("config_syslog", "<enabled>yes</enabled><interface>dev_ethernet_2</interface>"
                                       "<server_host>logs</server_host><server_port>514</server_port>")
             + Config("config_remctrl", "<incoming_interface>BOTH_ETH2</incoming_interface><outgoing_interface>NONE</outgoing_interface>"
                                        "<outgoing_mode>TCP</outgoing_mode><server_host>h</server_host><server_port>4422</server_port>"
                                        "<password_enabled>yes</password_enabled><password>1234</password>")
             + Config("config_locks", "<lock_flags>5</lock_flags><options_flags>3</options_flags>")
             + Config("config_qwp", "<QWP_protocol>QWP_UDP</QWP_protocol>"),
         rec);
    // Seven items give five events, in document order: locks and QWP are read, as the values
    // further down show, but are not recorded.
    EXPECT_EQ(rec.events, (QStringList{"ancillary", "webuser", "vusending", "syslog", "remctrl"}));
    const auto& a = list.AncillaryData.Conf;
    EXPECT_TRUE(a.Enabled);
    // Channels and network interfaces are stored from 0, so dev_channel_2 gives 1 here and
    // dev_ethernet_2 gives 1 for the syslog interface.
    EXPECT_EQ(a.Channel, 1);
    EXPECT_EQ(a.BaudRate, 19200);
    EXPECT_TRUE(a.Ch1Enabled);
    EXPECT_FALSE(a.Ch2Enabled);
    EXPECT_EQ(a.Ch1BaudRate, 4800);
    EXPECT_EQ(a.Ch2BaudRate, 9600);
    EXPECT_EQ(list.WebUser.Conf.Login, "admin");
    EXPECT_EQ(list.WebUser.Conf.Password, "pw");
    EXPECT_TRUE(list.VumeterSending.Present);
    EXPECT_EQ(list.VumeterSending.Conf.Port, 53124);
    EXPECT_EQ(list.SysLog.Conf.Interface, 1);
    EXPECT_EQ(list.SysLog.Conf.ServerHost, "logs");
    EXPECT_EQ(list.SysLog.Conf.ServerPort, 514);
    const auto& r = list.RemoteControl.Conf;
    // The interface is stored as a number covering more than single ports: BOTH_ETH2 is 3 and NONE
    // is 4.
    EXPECT_EQ(r.IncomingInterface, 3);
    EXPECT_EQ(r.OutgoingInterface, 4);
    EXPECT_EQ(r.OutgoingMode, "TCP");
    EXPECT_EQ(r.ServerPort, 4422);
    EXPECT_TRUE(r.PasswordEnabled);
    // This password is a number, unlike the web user's, which is text. Letters in it are therefore
    // a conversion error, which a later test uses.
    EXPECT_EQ(r.Password, 1234);
    EXPECT_EQ(list.Locks.Conf.LockFlags, 5);
    EXPECT_EQ(list.Locks.Conf.OptionsFlags, 3);
    EXPECT_EQ(list.Qwp.Conf.Protocol, 1);
}

TEST(ReaderConfig, MissingValuesKeepTheirFieldsExceptThePasswordSwitch)
{
    TConfigList list;
    list.WebUser.Conf.Password = "kept";
    list.RemoteControl.Conf.PasswordEnabled = true;
    list.SysLog.Conf.ServerHost = "kept";
    Recorder rec;
    Read(list, Config("config_web_user", "<login>op</login>") + Config("config_remctrl", "<server_host>h</server_host>"), rec);
    EXPECT_EQ(list.WebUser.Conf.Password, "kept");
    // The switch was on and the reply says nothing about it, yet it ends up off. A partial remote
    // control item therefore turns the password off, while a missing web password keeps its old
    // value.
    EXPECT_FALSE(list.RemoteControl.Conf.PasswordEnabled);
    EXPECT_EQ(list.SysLog.Conf.ServerHost, "kept");  // not in the reply
}

TEST(ReaderConfig, ABadNumberEndsThatItemOnly)
{
    TConfigList list;
    Recorder rec;
    // The password 12ab breaks the first item. Next come an unknown config name and a device
    // element that borrows the name config_syslog, and both must be passed over before the real
    // syslog item.
    Read(list,
         Config("config_remctrl", "<server_host>h</server_host><password>12ab</password>")
             + QStringLiteral("<config name=\"config_unknown\"><configuration/></config><device name=\"config_syslog\"/>")
             + Config("config_syslog", "<server_port>1514</server_port>"),
         rec);
    // The broken item is not announced, and the error does not leave ReadListConfig. A single
    // syslog event also shows that the device element was not taken for a config.
    EXPECT_EQ(rec.events, QStringList{"syslog"});
    EXPECT_EQ(list.RemoteControl.Conf.ServerHost, "h");  // read before the error
    EXPECT_EQ(list.SysLog.Conf.ServerPort, 1514);
}

TEST(ReaderConfig, SnmpTargetsByTheirNumber)
{
    TConfigList list;
    Recorder rec;
    // The targets come out of order and one is numbered 5, so storing them by position would put
    // the wrong address in each slot.
    Read(list,
         Config("config_snmp", "<target value=\"2\"><ip>10.0.0.2</ip><version>SNMPv1</version></target>"
                               "<target value=\"5\"><ip>10.0.0.5</ip></target>"
                               "<target value=\"1\"><ip>10.0.0.1</ip><version>v3</version></target>"
                               "<target><ip>10.0.0.11</ip></target>"),
         rec);
    // The last target carries no number: it is target 1 again.
    EXPECT_EQ(rec.events, (QStringList{"snmp", "snmp", "snmp"}));
    EXPECT_EQ(list.Snmp.Conf.First.Ip, "10.0.0.11");
    // The later target has no version, and the slot still holds 2 after the v3 of the earlier one;
    // SNMPv1 gives 0 in the second slot.
    EXPECT_EQ(list.Snmp.Conf.First.Version, 2);
    EXPECT_EQ(list.Snmp.Conf.Second.Ip, "10.0.0.2");
    EXPECT_EQ(list.Snmp.Conf.Second.Version, 0);
    // Target 5 matches no slot. It is dropped without an event, which is why four targets gave
    // three, and it must not spill into the third slot.
    EXPECT_NE(list.Snmp.Conf.Third.Ip, "10.0.0.5");
}
