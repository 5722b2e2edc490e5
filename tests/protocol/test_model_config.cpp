#include <gtest/gtest.h>

#include "model_test_support.h"

#include <QStringList>

#include "protocol/uCorvaneBrisalClassesConfig.h"

namespace {

using corvane::test::Lines;

TEST(ConfigRemCtrl, DefaultWriterAndResetKeepsAccessCode)
{
    TConfigRemCtrlItem rc;
    EXPECT_EQ(rc.GetXml(), Lines({"<config name=\"config_remctrl\">",
                                  "  <configuration>",
                                  "    <incoming_interface>Unknown</incoming_interface>",
                                  "    <outgoing_interface>Unknown</outgoing_interface>",
                                  "    <outgoing_mode></outgoing_mode>",
                                  "    <server_host></server_host>",
                                  "    <server_port>-1</server_port>",
                                  "    <password_enabled>no</password_enabled>",
                                  "    <password>0</password>",
                                  "  </configuration>",
                                  "</config>"}));
    rc.Conf.IncomingInterface = 2;
    rc.Conf.OutgoingInterface = 0;
    rc.Conf.OutgoingMode = QStringLiteral("AUTO");
    rc.Conf.ServerHost = QStringLiteral("ctl.example");
    rc.Conf.ServerPort = 4422;
    rc.Conf.PasswordEnabled = true;
    rc.Conf.Password = 1234;
    EXPECT_EQ(rc.GetXml(), Lines({"<config name=\"config_remctrl\">",
                                  "  <configuration>",
                                  "    <incoming_interface>BOTH</incoming_interface>",
                                  "    <outgoing_interface>dev_ethernet_1</outgoing_interface>",
                                  "    <outgoing_mode>AUTO</outgoing_mode>",
                                  "    <server_host>ctl.example</server_host>",
                                  "    <server_port>4422</server_port>",
                                  "    <password_enabled>yes</password_enabled>",
                                  "    <password>1234</password>",
                                  "  </configuration>",
                                  "</config>"}));
    rc.Reset();
    EXPECT_EQ(rc.Conf.IncomingInterface, 5);
    EXPECT_EQ(rc.Conf.OutgoingInterface, 5);
    EXPECT_TRUE(rc.Conf.OutgoingMode.isEmpty());
    EXPECT_TRUE(rc.Conf.ServerHost.isEmpty());
    EXPECT_EQ(rc.Conf.ServerPort, -1);
    EXPECT_TRUE(rc.Conf.PasswordEnabled);
    EXPECT_EQ(rc.Conf.Password, 1234);
}

TEST(ConfigAncillaryData, BothFormsAndChannelText)
{
    TAncillaryDataItem ad;
    ad.Conf.Enabled = true;
    ad.Conf.Channel = 1;
    ad.Conf.BaudRate = 9600;
    EXPECT_EQ(ad.GetXml(), Lines({"<config name=\"config_ancillary_data\">",
                                  "  <configuration>",
                                  "    <enabled>yes</enabled>",
                                  "    <channel>dev_channel_2</channel>",
                                  "    <baud_rate>9600</baud_rate>",
                                  "  </configuration>",
                                  "</config>"}));
    EXPECT_EQ(ad.Conf.ChannelText(), QStringLiteral("Channel 2"));
    ad.Conf.Channel = 0;
    EXPECT_EQ(ad.Conf.ChannelText(), QStringLiteral("Channel 1"));
    EXPECT_TRUE(ad.GetXml().contains(QStringLiteral("<channel>dev_channel_1</channel>")));
    ad.Conf.Channel = 7;
    EXPECT_EQ(ad.Conf.ChannelText(), QStringLiteral("Channel 1"));
    EXPECT_TRUE(ad.GetXml().contains(QStringLiteral("\r\n    <channel></channel>\r\n")));

    ad.Conf.Ch1Enabled = true;
    ad.Conf.Ch1BaudRate = 19200;
    EXPECT_EQ(ad.GetXmlPerChannel(), Lines({"<config name=\"config_ancillary_data\">",
                                            "  <configuration>",
                                            "    <ch1_enabled>yes</ch1_enabled>",
                                            "    <ch1_baud_rate>19200</ch1_baud_rate>",
                                            "    <ch2_enabled>no</ch2_enabled>",
                                            "    <ch2_baud_rate>-1</ch2_baud_rate>",
                                            "  </configuration>",
                                            "</config>"}));
    ad.Reset();
    EXPECT_FALSE(ad.Conf.Enabled);
    EXPECT_EQ(ad.Conf.Channel, 0);
    EXPECT_EQ(ad.Conf.BaudRate, -1);
    EXPECT_FALSE(ad.Conf.Ch1Enabled);
    EXPECT_EQ(ad.Conf.Ch1BaudRate, -1);
}

TEST(ConfigWebUser, WriterEscapesLoginAndPassword)
{
    TWebUserItem web;
    web.Conf.Login = QStringLiteral("admin");
    web.Conf.Password = QStringLiteral("secret");
    EXPECT_EQ(web.GetXml(), Lines({"<config name=\"config_web_user\">",
                                   "  <configuration>",
                                   "    <login>admin</login>",
                                   "    <password>secret</password>",
                                   "  </configuration>",
                                   "</config>"}));
    web.Conf.Login = QStringLiteral("a</login><x>");
    web.Conf.Password = QStringLiteral("p&w\"");
    const QString xml = web.GetXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("<login>a&lt;/login&gt;&lt;x&gt;</login>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<password>p&amp;w\"</password>")));
    web.Reset();
    EXPECT_TRUE(web.Conf.Login.isEmpty());
    EXPECT_TRUE(web.Conf.Password.isEmpty());
}

TEST(ConfigVumeterSending, Writer)
{
    TVumeterSending vs;
    EXPECT_FALSE(vs.Present);
    vs.Conf.Enabled = true;
    vs.Conf.Port = 50123;
    EXPECT_EQ(vs.GetXml(), Lines({"<config name=\"config_vumeter_sending\">",
                                  "  <configuration>",
                                  "    <enabled>yes</enabled>",
                                  "    <port>50123</port>",
                                  "  </configuration>",
                                  "</config>"}));
    vs.Present = true;
    vs.Reset();
    EXPECT_EQ(vs.Conf.Port, -1);
    EXPECT_FALSE(vs.Conf.Enabled);
    EXPECT_FALSE(vs.Present);
}

TEST(ConfigSnmp, NewItemWritesThreeUnknownTargets)
{
    TSNMPItem snmp;
    EXPECT_EQ(snmp.GetXml(), Lines({"<config name=\"config_snmp\">",
                                    "  <configuration>",
                                    "    <trap_target value=\"1\">",
                                    "       <ip></ip>",
                                    "       <version>Unknown</version>",
                                    "    </trap_target>",
                                    "    <trap_target value=\"2\">",
                                    "       <ip></ip>",
                                    "       <version>Unknown</version>",
                                    "    </trap_target>",
                                    "    <trap_target value=\"3\">",
                                    "       <ip></ip>",
                                    "       <version>Unknown</version>",
                                    "    </trap_target>",
                                    "  </configuration>",
                                    "</config>"}));
    snmp.Conf.Second.Ip = QStringLiteral("10.1.1.1");
    snmp.Conf.Second.Version = 1;
    snmp.Conf.Third.Version = 0;
    const QString xml = snmp.GetXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("<trap_target value=\"2\">\r\n       <ip>10.1.1.1</ip>\r\n"
                                            "       <version>SNMPv2c</version>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<version>SNMPv1</version>")));
    EXPECT_EQ(snmp.Conf.Target(0), nullptr);
    EXPECT_EQ(snmp.Conf.Target(4), nullptr);
    EXPECT_EQ(snmp.Conf.Target(2), &snmp.Conf.Second);
    snmp.Reset();
    EXPECT_TRUE(snmp.Conf.Second.Ip.isEmpty());
    EXPECT_EQ(snmp.Conf.Third.Version, 2);
}

TEST(ConfigSyslogLocksQwp, Writers)
{
    TSysLogItem sys;
    sys.Conf.Enabled = true;
    sys.Conf.Interface = 1;
    sys.Conf.ServerHost = QStringLiteral("log.local");
    sys.Conf.ServerPort = 514;
    EXPECT_EQ(sys.GetXml(), Lines({"<config name=\"config_syslog\">",
                                   "  <configuration>",
                                   "    <enabled>yes</enabled>",
                                   "    <interface>dev_ethernet_2</interface>",
                                   "    <server_host>log.local</server_host>",
                                   "    <server_port>514</server_port>",
                                   "  </configuration>",
                                   "</config>"}));
    sys.Reset();
    EXPECT_EQ(sys.Conf.Interface, 2);
    EXPECT_TRUE(sys.GetXml().contains(QStringLiteral("<interface>Unknown</interface>")));

    TConfiglocksItem locks;
    locks.Conf.LockFlags = 5;
    locks.Conf.OptionsFlags = 3;
    EXPECT_EQ(locks.GetXml(), Lines({"<config name=\"config_locks\">",
                                     "  <configuration>",
                                     "    <lock_flags>5</lock_flags>",
                                     "    <options_flags>3</options_flags>",
                                     "  </configuration>",
                                     "</config>"}));
    EXPECT_EQ(locks.GetXmlLockFlags(), Lines({"<config name=\"config_locks\">",
                                              "  <configuration>",
                                              "    <lock_flags>5</lock_flags>",
                                              "  </configuration>",
                                              "</config>"}));

    TQwpItem qwp;
    EXPECT_EQ(qwp.GetXml(), Lines({"<config name=\"config_qwp\">",
                                   "  <configuration>",
                                   "    <QWP_protocol>Unknown</QWP_protocol>",
                                   "  </configuration>",
                                   "</config>"}));
    qwp.Conf.Protocol = 1;
    EXPECT_TRUE(qwp.GetXml().contains(QStringLiteral("<QWP_protocol>QWP_UDP</QWP_protocol>")));
}

} // namespace
