/*
 * Feeds hardware lists to the reader and checks both the values that reach TDeviceLists and the
 * events fired on the way. HardwareReader loads a reply and has its events append a name to a log,
 * so the log shows which items were announced and in what order. Tests call a ReadList method
 * directly, with or without a node to read from, or pass the children of the device list to
 * ReadDeviceList, which dispatches them. The lists belong to the test and not to the reader, so
 * values set before a read show what it resets and what it leaves.
 */
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesIO.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneErrors.h"
#include "reader_test_support.h"

#include <gtest/gtest.h>

using corvane::XmlNode;

namespace {

// A reader over `body` whose hardware events each write their name into `log`.
struct HardwareReader {
    // The handlers capture this object's address, so it must stay where it was constructed and
    // must not be copied or moved.
    TdmXMLCorvaneBrisal reader;
    QStringList log;

    explicit HardwareReader(const QByteArray& body)
    {
        int id = -1;
        // Non-fatal because GoogleTest's ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(reader.LoadReply(body, id));
        // Builds one handler per event. The name is kept as a pointer, which is fine for literals,
        // as they live for the whole run.
        auto note = [this](const char* name) {
            return [this, name](TdmXMLCorvaneBrisal* sender) {
                EXPECT_EQ(sender, &reader);
                log << QString::fromLatin1(name);
            };
        };
        reader.OnAnaAudInputRead = note("input");
        reader.OnAnaAudOutputRead = note("output");
        reader.OnAudioRoutingRead = note("routing");
        reader.OnVumeterRead = note("vumeter");
        reader.OnHeadphOutputRead = note("headphones");
        reader.OnBuzzerRead = note("buzzer");
        reader.OnRtcRead = note("rtc");
        // The virtual inputs report through this event too, and the virtual outputs through the
        // next one, so "gpi" and "gpo" in the log do not tell the two kinds apart.
        reader.OnDigBinInputRead = note("gpi");
        reader.OnDigBinOutputRead = note("gpo");
        reader.OnSyncOutputRead = note("sync");
        reader.OnEthernetRead = note("ethernet");
        // Logged apart from the plain read, so a test can see that reading a list does not raise
        // it.
        reader.OnEthernetChanged = note("ethernet changed");
        reader.OnHelpButtonRead = note("help");
    }
};

// Returns bytes because LoadReply is given the body as received. An empty device text still yields
// an items block, which the buzzer test depends on.
QByteArray listReply(const char* list, const char* devices)
{
    return corvane::test::ListReply(9, QString::fromUtf8(list), QString::fromUtf8(devices)).toUtf8();
}

} // namespace

TEST(ReaderHardware, AnalogueInputsResetFirstAndCountOnlyLowerCaseYes)
{
    TDeviceLists lists;
    // This input is missing from the reply; the values set here can only disappear through the
    // reset that precedes the reading. The pointer stays usable because items are reset in place.
    TAnaAudInItem* first = lists.AnaAudInputs.ItemByName(QStringLiteral("dev_ana_aud_input_1"));
    first->Config.Gain = 7;
    first->Status = QStringLiteral("OK");
    // The flags come in three spellings, YES, yes and Yes, to pin down which one counts.
    HardwareReader r(listReply("list_ana_aud_input",
                               "<device name=\"dev_ana_aud_input_2\"><status>CLIP</status><configuration>"
                               "<gain>-6</gain><reference_gain>4</reference_gain><bus>prg</bus><enabled>YES</enabled>"
                               "<phantom>yes</phantom><on_air>Yes</on_air><eq_bass>3</eq_bass><eq_treble>-2</eq_treble>"
                               "</configuration></device>"
                               "<device name=\"dev_ana_aud_input_mic\"><status>OK</status></device>"));
    r.reader.ReadListAnaAudInput(&lists.AnaAudInputs);
    EXPECT_EQ(first->Config.Gain, 0);
    EXPECT_EQ(first->Status, QString());
    const TAnaAudInItem* second = lists.AnaAudInputs.ItemByName(QStringLiteral("dev_ana_aud_input_2"));
    EXPECT_EQ(second->Status, QStringLiteral("CLIP"));
    EXPECT_EQ(second->Config.Gain, -6);
    EXPECT_EQ(second->Config.ReferenceGain, 4);
    // The same value as CUE gives in the output test below, so an unknown bus name cannot be told
    // from CUE afterwards.
    EXPECT_EQ(second->Config.Bus, 2);        // not a bus name: the lower-case prg
    EXPECT_FALSE(second->Config.Enabled);    // exact yes only
    EXPECT_TRUE(second->Config.Phantom);
    EXPECT_FALSE(second->Config.OnAir);
    // Index 1 is the bass and index 2 the treble; the different signs would reveal a swap.
    EXPECT_EQ(second->Config.GetEq(1), 3);
    EXPECT_EQ(second->Config.GetEq(2), -2);
    // The status is stored even though the item has no configuration; only the event depends on
    // the configuration.
    EXPECT_EQ(lists.AnaAudInputs.ItemByName(QStringLiteral("dev_ana_aud_input_mic"))->Status, QStringLiteral("OK"));
    EXPECT_EQ(r.log, QStringList{"input"});  // the status-only item is silent
}

TEST(ReaderHardware, AnalogueOutputsAndBusNames)
{
    TDeviceLists lists;
    HardwareReader r(listReply("list_ana_aud_output",
                               "<device name=\"dev_ana_aud_output_hp1\"><configuration><gain>2</gain><txrxmix>64</txrxmix>"
                               "<attenuation>12</attenuation><level>-3</level><prog>yes</prog><mic>YES</mic>"
                               "<line_bt>yes</line_bt><bus>CRD</bus></configuration></device>"
                               "<device name=\"dev_ana_aud_feedback\"><configuration><bus>CUE</bus></configuration></device>"));
    // Like the inputs, these flags accept only the exact lower-case yes, so the YES for mic reads
    // as false.
    r.reader.ReadListAnaAudOutput(&lists.AnaAudOutputs);
    const TAnaAudOutConfig& c = lists.AnaAudOutputs.ItemByName(QStringLiteral("dev_ana_aud_output_hp1"))->Config;
    EXPECT_EQ(c.Gain, 2);
    EXPECT_EQ(c.TxRxMix, 64);
    EXPECT_EQ(c.Attenuation, 12);
    EXPECT_EQ(c.Level, -3);
    EXPECT_TRUE(c.Prog);
    EXPECT_FALSE(c.Mic);
    EXPECT_TRUE(c.LineBt);
    EXPECT_EQ(c.Bus, 1);
    EXPECT_EQ(lists.AnaAudOutputs.ItemByName(QStringLiteral("dev_ana_aud_feedback"))->Config.Bus, 2);
    // One event per device with a configuration, even when it holds nothing but a bus.
    EXPECT_EQ(r.log, (QStringList{"output", "output"}));
}

TEST(ReaderHardware, ResetOnceItemsWasFound)
{
    TDeviceLists lists;
    // One set of lists runs through all three blocks, each starting from what the previous one
    // left: true, then still true, then false.
    lists.Buzzers.Item.Conf.RingOnCall = true;
    {
        // Written out by hand because listReply would add the items block that must be absent
        // here.
        HardwareReader r("<message type=\"query-results\"><results id=\"15\"><list name=\"list_buzzer\"/></results></message>");
        r.reader.ReadListBuzzer(&lists.Buzzers);
        EXPECT_TRUE(lists.Buzzers.Item.Conf.RingOnCall);  // no items block: as it was
    }
    {
        HardwareReader r(listReply("list_buzzer", ""));
        r.reader.ReadListBuzzer(&lists.Buzzers);
        EXPECT_FALSE(lists.Buzzers.Item.Conf.RingOnCall);  // empty items: reset, nothing fired
        EXPECT_TRUE(r.log.isEmpty());
    }
    {
        HardwareReader r(listReply("list_buzzer", "<device name=\"dev_buzzer_1\"><configuration><ring_on_call>YES</ring_on_call>"
                                                  "<test>no</test></configuration></device>"));
        // The buzzer compares without regard to case, unlike the analogue lists, so the two
        // conversions cannot simply be exchanged.
        r.reader.ReadListBuzzer(&lists.Buzzers);
        EXPECT_TRUE(lists.Buzzers.Item.Conf.RingOnCall);  // yes/no ignores case
        EXPECT_EQ(r.log, QStringList{"buzzer"});
    }
}

TEST(ReaderHardware, VirtualItemsDigitalOutputAndClock)
{
    TDeviceLists lists;
    // Devices of four kinds share one list, so each method must pick its own by device name and
    // pass over the rest.
    HardwareReader r(listReply(
        "list_virt_bin_output",
        "<device name=\"dev_virt_bin_output_3\"><configuration><virt_id>7</virt_id><function>INCOMING</function>"
        "<filter_ip>10.0.0.1</filter_ip><dest_ip>10.0.0.2</dest_ip></configuration></device>"
        "<device name=\"dev_virt_bin_input_2\"><configuration><function>ON_AIR</function><filter_ip>10.0.0.9</filter_ip>"
        "</configuration></device>"
        "<device name=\"dev_dig_aud_output_1\"><status>x</status></device>"
        "<device name=\"dev_rtc_1\"><configuration><time>12/31/2024 23:59:59</time></configuration></device>"));
    r.reader.ReadListVirtBinOutput(&lists.DigVirOutputs);
    // Finds the list element itself; the methods below look for the items block inside it.
    const XmlNode items = r.reader.FindElement("list", "name", "list_virt_bin_output");
    r.reader.ReadListVirtBinInput(&lists.DigVirInputs, items);  // a list node is used without a test of its name
    // Given only a status, the device is still marked present.
    r.reader.ReadListDigAudOutput(&lists.DigAudOutputs, items);
    r.reader.ReadListRtc(&lists.Rtc, items);
    const TDigVirtualtem* out = lists.DigVirOutputs.ItemByName(QStringLiteral("dev_virt_bin_output_3"));
    EXPECT_EQ(out->Config.VirtId, 7);
    // Expected values come from the same text conversion as the reader's, so this checks which
    // text was read, not which number it maps to.
    EXPECT_EQ(out->Config.OutputFunction, TextToGpoFunction(QStringLiteral("INCOMING")));
    // An output takes its address from dest_ip and ignores filter_ip, while the input further down
    // takes filter_ip.
    EXPECT_EQ(out->Config.Ip, QStringLiteral("10.0.0.2"));
    const TDigVirtualtem* in = lists.DigVirInputs.ItemByName(QStringLiteral("dev_virt_bin_input_2"));
    EXPECT_EQ(in->Config.InputFunction, TextToGpiFunction(QStringLiteral("ON_AIR")));
    EXPECT_EQ(in->Config.Ip, QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(lists.DigAudOutputs.Item.Present);
    EXPECT_EQ(lists.Rtc.Item.Conf.Time, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(r.log, (QStringList{"gpo", "gpi", "rtc"}));  // the digital output without configuration is silent
}

TEST(ReaderHardware, EthernetEventsInListAndNotification)
{
    TDeviceLists lists;
    // The address in use and the configured one differ, so a mix-up of the two blocks would be
    // noticed.
    HardwareReader r(listReply(
        "list_ethernet",
        "<device name=\"dev_ethernet_2\"><information><ip>10.20.0.17</ip><mask>255.255.0.0</mask></information>"
        "<configuration><dhcp>yes</dhcp><ip>0.0.0.0</ip></configuration><status>LINK_UP</status></device>"));
    r.reader.ReadListEthernet(&lists.Ethernets);
    // Reading a list fires the read event alone; the changed event belongs to notifications.
    EXPECT_EQ(r.log, QStringList{"ethernet"});
    TEthernetITem* eth2 = lists.Ethernets.ItemByName(QStringLiteral("dev_ethernet_2"));
    EXPECT_EQ(eth2->Info.ip, QStringLiteral("10.20.0.17"));
    EXPECT_EQ(eth2->Info.mask, QStringLiteral("255.255.0.0"));
    EXPECT_TRUE(eth2->Config.dhcp);
    EXPECT_EQ(eth2->Config.ip, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(eth2->Status, QStringLiteral("LINK_UP"));

    r.log.clear();
    // Cleared so that the handlers can show whether the status has been read by the time they run.
    eth2->Status.clear();
    QString statusAtRead;
    QString statusAtChange;
    // These replace the logging handlers and capture locals by reference, so they may only fire
    // while this test is running.
    r.reader.OnEthernetRead = [&](TdmXMLCorvaneBrisal*) { statusAtRead = eth2->Status; r.log << "read"; };
    r.reader.OnEthernetChanged = [&](TdmXMLCorvaneBrisal*) { statusAtChange = eth2->Status; r.log << "changed"; };
    // The last argument marks the item as coming from a notification, which adds the changed event
    // after the read event.
    r.reader.ReadEthernetItem(r.reader.FindElement("device", "name", "dev_ethernet_2"), eth2, true);
    EXPECT_EQ(r.log, (QStringList{"read", "changed"}));
    // The read event comes before the status is read, so its handler sees the old value. Code that
    // needs the current status has to use the changed event.
    EXPECT_EQ(statusAtRead, QString());
    EXPECT_EQ(statusAtChange, QStringLiteral("LINK_UP"));
}

TEST(ReaderHardware, ConversionErrorKeepsEarlierItemsAndEndsOnlyThatList)
{
    TDeviceLists lists;
    // The first list breaks at its second device and the clock list at its date. A device element
    // named like a list and a list of unknown name follow, and a valid vumeter list comes last to
    // show that reading goes on.
    const QByteArray body(
        "<message type=\"query-results\"><results id=\"5\"><list name=\"list_device\"><items>"
        "<list name=\"list_ana_aud_input\"><items>"
        "<device name=\"dev_ana_aud_input_1\"><configuration><gain>3</gain></configuration></device>"
        "<device name=\"dev_ana_aud_input_2\"><configuration><eq_bass>x</eq_bass><reference_gain>1</reference_gain></configuration></device>"
        "<device name=\"dev_ana_aud_input_mic1\"><configuration><gain>5</gain></configuration></device>"
        "</items></list>"
        "<list name=\"list_rtc\"><items><device name=\"dev_rtc_1\"><configuration><time>31/12/2024</time></configuration></device></items></list>"
        "<device name=\"list_vumeter\"/>"
        "<list name=\"list_unknown\"><items/></list>"
        "<list name=\"list_vumeter\"><items><device name=\"dev_vumeter_1\"><configuration><mode>MONO</mode></configuration></device></items></list>"
        "</items></list></results></message>");
    HardwareReader r(body);
    // Called directly, the method lets the conversion error out to the caller.
    EXPECT_THROW(r.reader.ReadListAnaAudInput(&lists.AnaAudInputs, r.reader.FindElement("list", "name", "list_ana_aud_input")),
                 EConvertError);
    EXPECT_EQ(lists.AnaAudInputs.ItemByName(QStringLiteral("dev_ana_aud_input_1"))->Config.Gain, 3);
    // The reply gives eq_bass first, yet reference_gain is already stored: fields are read in the
    // reader's own order, not in that of the document.
    EXPECT_EQ(lists.AnaAudInputs.ItemByName(QStringLiteral("dev_ana_aud_input_2"))->Config.ReferenceGain, 1);  // read before eq_bass
    // Still at its reset value, because the error ended the list before this device was reached.
    EXPECT_EQ(lists.AnaAudInputs.ItemByName(QStringLiteral("dev_ana_aud_input_mic1"))->Config.Gain, 0);
    // Only the first device was finished; the second failed before its event.
    EXPECT_EQ(r.log, QStringList{"input"});

    // Through the dispatcher each list ends quietly and the next one is still read.
    r.log.clear();
    const XmlNode items = r.reader.FindElement("list", "name", "list_device").firstChildElement("items");
    // Passes on every child without filtering, so the dispatcher has to cope with nodes that are
    // no known list.
    for (XmlNode l = items.firstChild(); !l.isNull(); l = l.nextSibling())
        r.reader.ReadDeviceList(l, &lists);
    // The input list logs its first device before it fails, the clock logs nothing, and the
    // misnamed device and the unknown list are ignored, which leaves the real vumeter list.
    EXPECT_EQ(r.log, (QStringList{"input", "vumeter"}));
    EXPECT_EQ(lists.VUmeters.Item.Conf.Mode, vumeterModeMono);
}

TEST(ReaderHardware, SystemReplyThroughTheDispatcher)
{
    TDeviceLists lists;
    HardwareReader r(corvane::test::ReadFixture(QStringLiteral("system_two_channel.xml")));
    QStringList lines;
    // Line status has an event of its own that passes text and not the reader, so it is collected
    // separately and does not appear in the log.
    r.reader.OnLineStatusRead = [&](const QString& l) { lines << l; };
    const XmlNode items = r.reader.FindElement("list", "name", "list_device").firstChildElement("items");
    for (XmlNode l = items.firstChild(); !l.isNull(); l = l.nextSibling())
        r.reader.ReadDeviceList(l, &lists);
    // The order is that of the walk over the fixture's lists, so rearranging the fixture changes
    // this expectation.
    EXPECT_EQ(r.log, (QStringList{"routing", "ethernet", "ethernet", "input", "input", "output", "output", "vumeter",
                                  "headphones", "buzzer", "help", "rtc", "gpi", "gpi", "gpi", "gpi", "gpo", "gpo", "gpo",
                                  "gpo", "gpo", "gpo", "gpi", "gpi", "gpi", "gpi", "gpo", "gpo", "gpo", "gpo", "gpo",
                                  "gpo", "sync", "sync"}));
    EXPECT_EQ(lines.size(), 6);
    EXPECT_EQ(lists.AudioRouting.Item.Config.ModeText, QStringLiteral("Mono CH1/CH2"));
    EXPECT_EQ(lists.Channels.Channel1.MainBackupState, QStringLiteral("MAIN_ACTIVE"));
    EXPECT_TRUE(lists.Interfaces.Isdn2.Present);
    EXPECT_EQ(lists.HeadPhoneOutputs.Item.Conf.LeftSource, TextToHeadphSource(QStringLiteral("OUT_CH1_L")));
    EXPECT_EQ(lists.DigBinOutputs.ItemByName(QStringLiteral("dev_dig_bin_output_3"))->Config.Function,
              TextToGpoFunction(QStringLiteral("RX")));
    EXPECT_EQ(lists.SyncOutputs.Item.Conf.Source, TextToSyncSource(QStringLiteral("CH1")));
    EXPECT_FALSE(lists.DigAudOutputs.Item.Conf.SyncMode);
    EXPECT_TRUE(lists.DigAudOutputs.Item.Present);

    // The single list replies find their list anywhere in the document.
    TDeviceLists other;
    // Called without a node, the method searches the whole document and finds the list although it
    // is nested in the device list.
    r.reader.ReadListChannel(&other);
    r.reader.ReadListInterface(&other);
    EXPECT_TRUE(other.Channels.Channel1.Config.on_air);
    EXPECT_EQ(other.Interfaces.Aoip.Line1.Config.audio_port, 5004);
}
