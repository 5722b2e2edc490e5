/*
 * Checks how interface data in a reply or a notification is turned into the AoIP, ISDN and V.35
 * parts of the model. Most tests build an InterfaceReader, which loads the reply and logs line
 * events, then run one pass over the interface list and compare both the model and the log. Model
 * fields are often set to non-default values beforehand, so that a reset can be told from a field
 * nobody touched. The last test skips the pass and calls the single line and configuration readers
 * on elements found by name.
 */
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "protocol/uCorvaneErrors.h"
#include "reader_test_support.h"

#include <gtest/gtest.h>

using corvane::XmlNode;

namespace {

// Both handlers hold the address of this object, so it has to stay where it was built for as long
// as the reader can fire. Config and status events go into one log, which makes their relative
// order testable.
struct InterfaceReader {
    TdmXMLCorvaneBrisal reader;
    QStringList log;

    explicit InterfaceReader(const QByteArray& body)
    {
        int id = -1;
        EXPECT_TRUE(reader.LoadReply(body, id));
        reader.OnLineConfigRead = [this](const QString& line) { log << "config " + line; };
        reader.OnLineStatusRead = [this](const QString& line) { log << "status " + line; };
    }
    void readInterfaces(TInterfacesItems& interfaces)
    {
        // The list is picked by its name attribute, and the pass works only on what that element
        // contains.
        reader.ReadInterfaces(&interfaces, reader.FindElement("list", "name", "list_interface"));
    }
};

QByteArray interfaceReply(const char* devices)
{
    return corvane::test::ListReply(4, QStringLiteral("list_interface"), QString::fromUtf8(devices)).toUtf8();
}

} // namespace

// Reads a full fixture. The V.35 values set first differ from the defaults, so the checks after
// the read can show that an interface the reply does not fill goes back to its initial state.
TEST(ReaderInterfaces, ListInterfaceFillsAoipAndIsdnAndResetsV35)
{
    TInterfacesItems interfaces;
    interfaces.V35.Config.SetMode(v35ModePermanent);
    interfaces.V35.Formats.HasAacLc = false;
    InterfaceReader r(corvane::test::ReadFixture(QStringLiteral("list_interface.xml")));
    r.readInterfaces(interfaces);
    // Each line reports its configuration before its status, and the lines follow the order AoIP,
    // first ISDN module, second ISDN module. No V.35 line shows up in the log.
    EXPECT_EQ(r.log, (QStringList{"config dev_aoip_1_1", "status dev_aoip_1_1", "config dev_aoip_1_2",
                                  "status dev_aoip_1_2", "config dev_isdn_1_1", "status dev_isdn_1_1",
                                  "config dev_isdn_1_2", "status dev_isdn_1_2", "config dev_isdn_2_1",
                                  "status dev_isdn_2_1", "config dev_isdn_2_2", "status dev_isdn_2_2"}));

    EXPECT_EQ(interfaces.V35.Config.mode, v35ModeUnknown);
    // The reset does not leave the format list empty: it puts back the single autosync entry, so
    // index 0 is valid even without a V.35 device in the reply.
    ASSERT_EQ(interfaces.V35.Formats.Count(), 1);
    EXPECT_EQ(interfaces.V35.Formats.GetItem(0)->format, QStringLiteral("format_autosync"));

    const TDeviceAOIP& aoip = interfaces.Aoip;
    EXPECT_EQ(aoip.Info.display_name, QStringLiteral("IP Network"));
    EXPECT_EQ(aoip.Info.min_bitrate, 12000);
    EXPECT_EQ(aoip.Info.max_bitrate, 384000);
    EXPECT_EQ(aoip.Config.stun_server, QStringLiteral("stun.corvane.example"));
    EXPECT_EQ(aoip.Config.stun_port, 3478);
    EXPECT_TRUE(aoip.Formats.HasAacLc);
    EXPECT_EQ(aoip.Formats.Count(), 203);  // every combination of the fixture's nine formats
    EXPECT_EQ(aoip.Formats.GetItem(0)->format, QStringLiteral("format_opus"));  // no autosync entry

    const TDeviceAOIPLine& l1 = aoip.Line1;
    EXPECT_EQ(l1.Status, QStringLiteral("CONNECTED 192.168.10.77:5004"));
    EXPECT_EQ(l1.Info.display_name, QStringLiteral("Net1"));
    EXPECT_EQ(l1.Info.sip_local_port, 5060);
    EXPECT_EQ(l1.Info.internet_acccess_sip, stunStateConeNat);
    EXPECT_EQ(l1.Info.Format.bitrate, 128000);
    const TDeviceAOIPLineConfig& c = l1.Config;
    EXPECT_EQ(c.mode, aoipModeDirectSip);
    EXPECT_EQ(c.audio_port, 5004);
    EXPECT_EQ(c.audio_interface, ethernetPort1);
    EXPECT_EQ(c.fec_mode, fecModeLow);
    EXPECT_TRUE(c.symmetric_rtp);
    EXPECT_FALSE(c.auto_rtp_connect);
    EXPECT_EQ(c.rx_buffer_mode, rxBufferModeAdaptive);
    EXPECT_EQ(c.fixed_buffer_length, 200);
    EXPECT_EQ(c.adaptive_buffer_max_length, 1000);
    EXPECT_EQ(c.username, QStringLiteral("studio1"));
    EXPECT_EQ(c.nat_mode, natModeAuto1);
    EXPECT_EQ(c.sip_public_port, 5060);
    EXPECT_EQ(c.sip_interface, ethernetPort1);
    EXPECT_EQ(c.provider, QStringLiteral("SIP Provider A"));
    // A bare ampersand is not allowed in XML text, so this match also shows that the reader hands
    // back the unescaped value.
    EXPECT_EQ(c.auth_password, QStringLiteral("s3cr&t1"));
    EXPECT_EQ(c.auth_realm, QStringLiteral("sip.corvane.example"));
    EXPECT_EQ(c.audio_direction, audioDirectionSendRecv);
    ASSERT_EQ(c.Replicas.Count(), 3);
    EXPECT_TRUE(c.Replicas.GetItem(0)->enabled);
    EXPECT_EQ(c.Replicas.GetItem(2)->destination, QStringLiteral("10.0.0.22:6004"));
    EXPECT_EQ(aoip.Line2.Config.mode, aoipModeRtp);

    // Both ISDN modules must come out alike. Their format lists keep autosync at index 0 and the
    // reported formats start at index 1, whereas the AoIP list starts with a reported format at
    // index 0.
    for (const TDeviceISDN* isdn : {&interfaces.Isdn1, &interfaces.Isdn2}) {
        EXPECT_TRUE(isdn->Present);
        EXPECT_EQ(isdn->Config.mode, isdnMode128);
        EXPECT_EQ(isdn->Config.interface, isdnInterfaceS);
        EXPECT_EQ(isdn->Config.protocol, isdnProtocolEuroIsdn);
        EXPECT_EQ(isdn->Config.tei_mode, teiModeDynamic);
        EXPECT_EQ(isdn->Line2.Config.recall_time, 30);
        EXPECT_EQ(isdn->Line2.Config.spid, QString());
        EXPECT_EQ(isdn->Formats.GetItem(0)->format, QStringLiteral("format_autosync"));
        EXPECT_EQ(isdn->Formats.GetItem(1)->format, QStringLiteral("format_g722"));
    }
    EXPECT_EQ(interfaces.Isdn2.Line1.Config.msn, QStringLiteral("9354477021"));
}

TEST(ReaderInterfaces, AnInterfaceTheReplyLacksIsReset)
{
    TInterfacesItems interfaces;
    // Marks both modules as present and gives one line a number, so the checks below fail if the
    // pass merely skips interfaces that the reply does not mention.
    interfaces.Isdn1.SetPresent(true);
    interfaces.Isdn2.SetPresent(true);
    interfaces.Isdn1.Line1.Config.SetMsn(QStringLiteral("1"));
    InterfaceReader r(interfaceReply("<device name=\"dev_aoip_1\"><lines><line name=\"dev_aoip_1_2\">"
                                     "<status>OK</status></line></lines></device>"));
    r.readInterfaces(interfaces);
    EXPECT_FALSE(interfaces.Isdn1.Present);
    EXPECT_FALSE(interfaces.Isdn2.Present);
    EXPECT_EQ(interfaces.Isdn1.Line1.Config.msn, QString());
    // A reset ISDN module keeps one format entry, while the AoIP device, which is in the reply but
    // lists no formats, ends with none. Code that indexes the AoIP list has to check its count
    // first.
    EXPECT_EQ(interfaces.Isdn1.Formats.Count(), 1);
    EXPECT_EQ(interfaces.Aoip.Formats.Count(), 0);
    // The line has a status block but no configuration block, and only the block that is present
    // fires an event.
    EXPECT_EQ(r.log, QStringList{"status dev_aoip_1_2"});
}

TEST(ReaderInterfaces, V35LineAndReplicas)
{
    TInterfacesItems interfaces;
    // The V.35 line carries a configuration block as well as a status, to show that only the
    // status is reported for it. The first AoIP line has three children under replicas, one of
    // them with a different tag, and the second line has an empty replicas block.
    InterfaceReader r(interfaceReply(
        "<device name=\"dev_v35_1\" type=\"interface_v35\"><configuration><mode>DCD_CONTROLLED</mode></configuration>"
        "<lines><line name=\"dev_v35_1_1\"><information><display_name>V35</display_name></information>"
        "<configuration><x>1</x></configuration><status>CONNECTED</status></line></lines>"
        "<audio_formats><coding_format name=\"format_g722\"><information><display_name>G.722</display_name>"
        "<mode value=\"MONO\"><samplerate value=\"16000\"><bitrate value=\"64000\"/></samplerate></mode>"
        "</information></coding_format></audio_formats></device>"
        "<device name=\"dev_aoip_1\"><lines><line name=\"dev_aoip_1_1\"><configuration><replicas>"
        "<replica><index>0</index><enabled>yes</enabled><fec_enabled>yes</fec_enabled><destination>10.1.1.1:5004</destination></replica>"
        "<other/><replica><index>2</index></replica></replicas></configuration></line>"
        "<line name=\"dev_aoip_1_2\"><configuration><replicas/></configuration></line></lines></device>"));
    // Without an entry here, the count of 0 at the end would hold even if the empty block were
    // ignored.
    interfaces.Aoip.Line2.Config.Replicas.Add(std::make_unique<TReplica>());
    r.readInterfaces(interfaces);
    EXPECT_EQ(r.log, (QStringList{"status dev_v35_1_1", "config dev_aoip_1_1", "config dev_aoip_1_2"}));
    EXPECT_EQ(interfaces.V35.Config.mode, v35ModeDcdControlled);
    EXPECT_EQ(interfaces.V35.Line.Status, QStringLiteral("CONNECTED"));
    EXPECT_EQ(interfaces.V35.Line.Info.display_name, QStringLiteral("V35"));
    // One entry is autosync and the other is the reported G.722 combination of one mode, one
    // sample rate and one bitrate, hence 1 + 1 = 2.
    ASSERT_EQ(interfaces.V35.Formats.Count(), 2);
    EXPECT_EQ(interfaces.V35.Formats.GetItem(1)->bitrate, 64000);
    const TReplicasList& replicas = interfaces.Aoip.Line1.Config.Replicas;
    // Every child of replicas takes a place whatever its tag, so index 0, the other element and
    // index 2 make three entries, and a replica's position still matches its reported index.
    ASSERT_EQ(replicas.Count(), 3);
    EXPECT_TRUE(replicas.GetItem(0)->fec_enabled);
    EXPECT_EQ(replicas.GetItem(0)->destination, QStringLiteral("10.1.1.1:5004"));
    EXPECT_EQ(replicas.GetItem(1)->index, -1);  // a child without values: defaults
    EXPECT_EQ(replicas.GetItem(2)->index, 2);
    EXPECT_EQ(interfaces.Aoip.Line2.Config.Replicas.Count(), 0);  // an empty block empties the list
}

TEST(ReaderInterfaces, ConversionErrorStopsTheInterfacesThatFollow)
{
    TInterfacesItems interfaces;
    interfaces.Isdn1.SetPresent(true);
    interfaces.Isdn1.Config.SetMode(isdnMode64);
    // The port text is not a number. It comes after the server name and before the lines and the
    // ISDN device, so the checks can tell what was done before the error from what was not.
    InterfaceReader r(interfaceReply(
        "<device name=\"dev_aoip_1\"><configuration><stun_server>stun</stun_server><stun_port>x</stun_port></configuration>"
        "<lines><line name=\"dev_aoip_1_1\"><status>OK</status></line></lines></device>"
        "<device name=\"dev_isdn_1\"><configuration><mode>128</mode></configuration></device>"));
    EXPECT_THROW(r.readInterfaces(interfaces), EConvertError);
    // Values read before the error stay in the model; nothing is rolled back. The port holds -1,
    // not a partly converted number, and the line's status is never reached, so the log stays
    // empty.
    EXPECT_EQ(interfaces.Aoip.Config.stun_server, QStringLiteral("stun"));
    EXPECT_EQ(interfaces.Aoip.Config.stun_port, -1);
    // The reset is done for one interface at a time as its turn comes, not for all of them up
    // front. Were it done first, this module would be absent here.
    EXPECT_TRUE(interfaces.Isdn1.Present);  // neither reset nor read
    EXPECT_EQ(interfaces.Isdn1.Config.mode, isdnMode64);
    EXPECT_TRUE(r.log.isEmpty());
}

TEST(ReaderInterfaces, NotificationLineReadersByName)
{
    TInterfacesItems interfaces;
    TdmXMLCorvaneBrisal reader;
    ASSERT_TRUE(reader.LoadNotification(QStringLiteral(
        "<message type=\"notification\"><changed><line name=\"dev_isdn_2_2\"><status>CALLING</status>"
        "<configuration><recall>YES</recall></configuration></line>"
        "<device name=\"dev_isdn_2\"><configuration><tei_mode>FIXED</tei_mode><protocol>bogus</protocol></configuration>"
        "</device></changed></message>")));
    QStringList log;
    reader.OnLineConfigRead = [&](const QString& l) { log << "config " + l; };
    reader.OnLineStatusRead = [&](const QString& l) { log << "status " + l; };
    // These readers take the element and the target object separately, so the caller has to pair
    // dev_isdn_2_2 with the second line of the second module.
    reader.ReadIsdnLine(reader.FindElement("line", "name", "dev_isdn_2_2"), &interfaces.Isdn2.Line2);
    reader.ReadIsdnConfig(reader.FindElement("device", "name", "dev_isdn_2"), &interfaces.Isdn2.Config);
    // The message puts the status before the configuration, yet the configuration event comes
    // first: the order is set by the reader, not by the document. ReadIsdnConfig adds no line
    // event.
    EXPECT_EQ(log, (QStringList{"config dev_isdn_2_2", "status dev_isdn_2_2"}));
    EXPECT_TRUE(interfaces.Isdn2.Line2.Config.recall);
    EXPECT_EQ(interfaces.Isdn2.Line2.Status, QStringLiteral("CALLING"));
    EXPECT_EQ(interfaces.Isdn2.Config.tei_mode, teiModeFixed);
    // An unknown word becomes the unknown value and raises nothing, unlike the bad port number
    // above, and the tei_mode next to it is still applied.
    EXPECT_EQ(interfaces.Isdn2.Config.protocol, isdnProtocolUnknown);
}
