/*
 * Checks the device model's containers: which items they start with and in what order, how a
 * lookup by name or index answers, and what Reset and Clear leave in place. The reset tests follow
 * one pattern: give fields values that differ from the defaults, reset, then compare. Each test
 * builds its own objects on the stack, so no state passes between them. The containers do not
 * share one rule for resets or for unknown names, so each rule is pinned on its own.
 */
#include <gtest/gtest.h>

#include "model_test_support.h"

#include <QStringList>

#include "protocol/uCorvaneBrisalClassesRoot.h"

namespace {

using corvane::test::Lines;

TEST(AnaAudInputItems, EightInputsInOrderLineInputDisabled)
{
    TAnaAudInputItems ins;
    const QStringList names = {"dev_ana_aud_input_1",    "dev_ana_aud_input_2",    "dev_ana_aud_input_mic",
                               "dev_ana_aud_input_mic1", "dev_ana_aud_input_mic2", "dev_ana_aud_input_mic3",
                               "dev_ana_aud_input_mic4", "dev_ana_aud_input_line"};
    // The count is asserted rather than expected because the loop dereferences GetItem(i), which
    // returns nullptr past the end.
    ASSERT_EQ(ins.Count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ins.GetItem(i)->Name, names[i]);
        EXPECT_EQ(ins.ItemByName(names[i]), ins.GetItem(i));
        // Index 7 is dev_ana_aud_input_line, the one input that starts disabled.
        EXPECT_EQ(ins.GetItem(i)->Config.Enabled, i != 7) << i;
    }
    EXPECT_EQ(ins.ItemByName(QStringLiteral("dev_ana_aud_input_3")), nullptr);
    // A null name must match no item, just like an unknown one.
    EXPECT_EQ(ins.ItemByName(QString()), nullptr);
    EXPECT_EQ(ins.GetItem(8), nullptr);

    // Both ends of the list are changed, the enabled first input and the disabled last one. Reset
    // has to bring Gain back to 0 without switching the line input on.
    ins.GetItem(0)->Config.Gain = 4;
    ins.GetItem(7)->Config.Gain = 5;
    ins.Reset();
    EXPECT_EQ(ins.GetItem(0)->Config.Gain, 0);
    EXPECT_EQ(ins.GetItem(7)->Config.Gain, 0);
    EXPECT_FALSE(ins.GetItem(7)->Config.Enabled);
}

TEST(AnaAudOuputItems, ResetSparesTheHeadphoneOutputOnly)
{
    TAnaAudOuputItems outs;
    const QStringList names = {"dev_ana_aud_output_1",   "dev_ana_aud_output_2",    "dev_ana_aud_output_3",
                               "dev_ana_aud_output_4",   "dev_ana_aud_output_hp",   "dev_ana_aud_output_hp1",
                               "dev_ana_aud_output_hp2", "dev_ana_aud_output_line", "dev_ana_aud_feedback"};
    ASSERT_EQ(outs.Count(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(outs.GetItem(i)->Name, names[i]);
        EXPECT_EQ(outs.ItemByName(names[i]), outs.GetItem(i));
        // Each output gets its own value, 10 to 18, so a survivor can be told from its neighbours.
        // The headphone output sits at index 4 and therefore keeps 10 + 4 = 14.
        outs.GetItem(i)->Config.Attenuation = 10 + i;
        outs.GetItem(i)->Status = QStringLiteral("s");
    }
    EXPECT_EQ(outs.ItemByName(QStringLiteral("dev_ana_aud_output_5")), nullptr);
    outs.Reset();
    for (int i = 0; i < 9; ++i) {
        // The whole name is compared, so dev_ana_aud_output_hp1 and dev_ana_aud_output_hp2 count
        // as ordinary outputs and must be cleared.
        const bool hp = names[i] == QLatin1String("dev_ana_aud_output_hp");
        EXPECT_EQ(outs.GetItem(i)->Config.Attenuation, hp ? 14 : 0) << i;
        EXPECT_EQ(outs.GetItem(i)->Status.isEmpty(), !hp) << i;
    }
}

TEST(EthernetItems, LookupsAndReset)
{
    TEthernetItems eth;
    ASSERT_NE(eth.GetItem(0), nullptr);
    ASSERT_NE(eth.GetItem(1), nullptr);
    EXPECT_EQ(eth.GetItem(0)->Name, QStringLiteral("dev_ethernet_1"));
    EXPECT_EQ(eth.GetItem(1)->Name, QStringLiteral("dev_ethernet_2"));
    EXPECT_EQ(eth.GetItem(2), nullptr);
    EXPECT_EQ(eth.GetItem(-1), nullptr);
    EXPECT_EQ(eth.ItemByName(QStringLiteral("dev_ethernet_2")), eth.GetItem(1));
    EXPECT_EQ(eth.ItemByName(QStringLiteral("dev_ethernet_1")), eth.GetItem(0));
    // An unknown name yields the first module here, where the analogue lists return nullptr, so a
    // caller cannot detect a wrong name by testing for null.
    EXPECT_EQ(eth.ItemByName(QStringLiteral("dev_ethernet_3")), eth.GetItem(0));

    // The pointer is taken before Reset and read after it, so Reset must clear the module in place
    // and keep its name. Replacing the object would leave m dangling.
    TEthernetITem* m = eth.GetItem(1);
    m->Status = QStringLiteral("UP");
    m->Info.ip = QStringLiteral("1.1.1.1");
    m->Config.dhcp = true;
    m->Config.dns = QStringLiteral("8.8.8.8");
    m->UsedByLink = true;
    eth.Reset();
    EXPECT_EQ(m->Name, QStringLiteral("dev_ethernet_2"));
    EXPECT_TRUE(m->Status.isEmpty());
    EXPECT_TRUE(m->Info.ip.isEmpty());
    EXPECT_FALSE(m->Config.dhcp);
    EXPECT_TRUE(m->Config.dns.isEmpty());
    EXPECT_FALSE(m->UsedByLink);
}

TEST(EthernetItems, WritersForOneAndTwoModules)
{
    TEthernetItems eth;
    TEthernetITem* a = eth.GetItem(0);
    a->Config.ip = QStringLiteral("192.168.1.20");
    a->Config.mask = QStringLiteral("255.255.255.0");
    a->Config.gateway = QStringLiteral("192.168.1.1");
    a->Config.dns = QStringLiteral("192.168.1.2");
    a->Info.ip = QStringLiteral("10.9.9.9"); // in use, never written
    a->Status = QStringLiteral("LINK");
    // The second module has just dhcp set. Its other settings are empty, and the writer must still
    // give each one an opening and a closing tag.
    eth.GetItem(1)->Config.dhcp = true;
    const QString first = Lines({"<device name=\"dev_ethernet_1\">",
                                 "  <configuration>",
                                 "    <dhcp>no</dhcp>",
                                 "    <ip>192.168.1.20</ip>",
                                 "    <mask>255.255.255.0</mask>",
                                 "    <gateway>192.168.1.1</gateway>",
                                 "    <dns>192.168.1.2</dns>",
                                 "  </configuration>",
                                 "</device>"});
    const QString second = Lines({"<device name=\"dev_ethernet_2\">",
                                  "  <configuration>",
                                  "    <dhcp>yes</dhcp>",
                                  "    <ip></ip>",
                                  "    <mask></mask>",
                                  "    <gateway></gateway>",
                                  "    <dns></dns>",
                                  "  </configuration>",
                                  "</device>"});
    EXPECT_EQ(eth.GetXmlFirst(), first);
    // GetXml is the first module's text, one CR LF, then the second's, while GetXmlFirst stops
    // after the first.
    EXPECT_EQ(eth.GetXml(), first + QStringLiteral("\r\n") + second);

    // Markup characters inside a value have to come out as entities, or the value would be read as
    // part of the XML structure.
    a->Config.ip = QStringLiteral("<x>&");
    EXPECT_TRUE(eth.GetXmlFirst().contains(QStringLiteral("<ip>&lt;x&gt;&amp;</ip>")));
}

TEST(ConfigList, ResetKeepsTheLocks)
{
    TConfigList cl;
    cl.Locks.Conf.LockFlags = 7;
    cl.Locks.Conf.OptionsFlags = 2;
    cl.SysLog.Conf.ServerPort = 514;
    cl.WebUser.Conf.Login = QStringLiteral("u");
    cl.Snmp.Conf.First.Ip = QStringLiteral("1.2.3.4");
    // Protocol falls back to 2, not to -1 as the ports do, so 0 serves here as a value that
    // differs from the default.
    cl.Qwp.Conf.Protocol = 0;
    cl.VumeterSending.Conf.Port = 50000;
    cl.AncillaryData.Conf.BaudRate = 9600;
    cl.RemoteControl.Conf.ServerPort = 1;
    // ServerPort and Password sit in the same Conf, yet Reset treats them differently: the port
    // returns to -1 and the password stays 77. Replacing the whole Conf with a fresh one would
    // lose the password.
    cl.RemoteControl.Conf.Password = 77;
    cl.Reset();
    EXPECT_EQ(cl.Locks.Conf.LockFlags, 7);
    EXPECT_EQ(cl.Locks.Conf.OptionsFlags, 2);
    EXPECT_EQ(cl.SysLog.Conf.ServerPort, -1);
    EXPECT_TRUE(cl.WebUser.Conf.Login.isEmpty());
    EXPECT_TRUE(cl.Snmp.Conf.First.Ip.isEmpty());
    EXPECT_EQ(cl.Qwp.Conf.Protocol, 2);
    EXPECT_EQ(cl.VumeterSending.Conf.Port, -1);
    EXPECT_EQ(cl.AncillaryData.Conf.BaudRate, -1);
    EXPECT_EQ(cl.RemoteControl.Conf.ServerPort, -1);
    EXPECT_EQ(cl.RemoteControl.Conf.Password, 77);
}

TEST(DeviceLists, WholeTreeWithElementNames)
{
    // A newly constructed tree must already hold its fixed devices with their element names,
    // before any XML is read.
    TDeviceLists t;
    EXPECT_EQ(t.DigAudOutputs.Item.Name, QStringLiteral("dev_dig_aud_output_1"));
    EXPECT_EQ(t.SyncOutputs.Item.Name, QStringLiteral("dev_sync_output_1"));
    EXPECT_EQ(t.DigBinOutputs.Count(), 6);
    EXPECT_EQ(t.DigBinInputs.Count(), 4);
    EXPECT_EQ(t.HeadPhoneOutputs.Item.Name, QStringLiteral("dev_headph_output_1"));
    EXPECT_EQ(t.VUmeters.Item.Name, QStringLiteral("dev_vumeter_1"));
    EXPECT_EQ(t.AnaAudOutputs.Count(), 9);
    EXPECT_EQ(t.AnaAudInputs.Count(), 8);
    EXPECT_EQ(t.AudioRouting.Item.Name, QStringLiteral("dev_ana_aud_routing_1"));
    EXPECT_EQ(t.DigVirOutputs.Count(), 6);
    EXPECT_EQ(t.DigVirInputs.Count(), 4);
    EXPECT_EQ(t.Ethernets.GetItem(1)->Name, QStringLiteral("dev_ethernet_2"));
}

TEST(CorvaneInformation, ClearEmptiesListsAndKeepsProvidersAndTree)
{
    TCorvaneInformation info;
    // What the device reported before the link dropped.
    auto provider = std::make_unique<TProvider>();
    provider->SetName(QStringLiteral("obj_provider_1"));
    info.Books.Providers.Add(std::move(provider));
    info.Books.Contacts.AddContact(QStringLiteral("obj_contact_1"), QStringLiteral("A"), 3, QString(), QString(),
                                   QString(), 0);
    info.Books.Profiles.Add(std::make_unique<TProfile>());
    // The configuration part follows the rule of TConfigList::Reset: the syslog port goes back to
    // -1, the locks stay at 3.
    info.ConfigList.SysLog.Conf.ServerPort = 514;
    info.ConfigList.Locks.Conf.LockFlags = 3;
    info.DeviceLists.HeadPhoneOutputs.Item.Conf.LeftSource = 5;
    info.DeviceLists.AnaAudInputs.GetItem(0)->Config.Gain = 9;
    info.DeviceLists.Ethernets.GetItem(0)->Config.ip = QStringLiteral("10.0.0.5");
    info.DeviceLists.DigBinInputs.GetItem(0)->Config.Mode = 0;
    // The address is kept, not a value. If Clear rebuilt the channels, pointers taken earlier
    // would go stale.
    TChannelItem* channel = &info.DeviceLists.Channels.GetItem(0);

    info.Clear();

    EXPECT_EQ(info.Books.Providers.Count(), 1);
    EXPECT_EQ(info.Books.Contacts.Count(), 0);
    EXPECT_EQ(info.Books.Profiles.Count(), 0);
    EXPECT_EQ(info.ConfigList.SysLog.Conf.ServerPort, -1);
    EXPECT_EQ(info.ConfigList.Locks.Conf.LockFlags, 3);
    EXPECT_EQ(info.DeviceLists.HeadPhoneOutputs.Item.Conf.LeftSource, 5);
    EXPECT_EQ(info.DeviceLists.AnaAudInputs.GetItem(0)->Config.Gain, 9);
    EXPECT_EQ(info.DeviceLists.Ethernets.GetItem(0)->Config.ip, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(info.DeviceLists.DigBinInputs.GetItem(0)->Config.Mode, 0);
    EXPECT_EQ(&info.DeviceLists.Channels.GetItem(0), channel);
}

} // namespace
