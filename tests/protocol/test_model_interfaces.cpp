/*
 * Pins the XML text, reset rules, name lookups and call-type lists of the interface model classes
 * against literal expected values. The tests build their own objects, set fields by numeric code
 * through the setters and compare the words the writers give back, so they also fix which code
 * stands for which word. For AoIP, fillLine1 holds the object state and aoipXml the matching text,
 * so a change to one needs the same change in the other. The later tests compare addresses to show
 * that lookups hand out the real members, and compare type codes in list order for the builders.
 */
#include "protocol/uCorvaneBrisalClassesInterfaces.h"

#include <gtest/gtest.h>

#include "model_test_support.h"

namespace {
using corvane::test::Lines;

// Returned as a unique_ptr because TReplicasList::Add takes it over. To reach the replica
// afterwards, ask the list through GetItem.
std::unique_ptr<TReplica> replica(int index, bool enabled, bool fec, const QString& destination)
{
    auto r = std::make_unique<TReplica>();
    r->SetIndex(index);
    r->SetEnabled(enabled);
    r->SetFecEnabled(fec);
    r->SetDestination(destination);
    return r;
}

// Expected text of a line that nobody has configured. Unset choices print Unknown and unset
// numbers -1, but adaptive_buffer_max_length starts at 0 and fec_mode at OFF. An empty replica
// list still writes its opening and closing tags, with nothing between them.
const char* const kLine2Fresh[] = {
    "    <line name=\"dev_aoip_1_2\">",
    "      <configuration>",
    "        <mode>Unknown</mode>",
    "        <audio_port>-1</audio_port>",
    "        <audio_interface>Unknown</audio_interface>",
    "        <symmetric_rtp>no</symmetric_rtp>",
    "        <auto_rtp_connect>no</auto_rtp_connect>",
    "        <fec_mode>OFF</fec_mode>",
    "        <rx_buffer_mode>Unknown</rx_buffer_mode>",
    "        <fixed_buffer_length>-1</fixed_buffer_length>",
    "        <adaptive_buffer_max_length>0</adaptive_buffer_max_length>",
    "        <username></username>",
    "        <display_name></display_name>",
    "        <nat_mode>Unknown</nat_mode>",
    "        <sip_public_ip></sip_public_ip>",
    "        <sip_public_port>-1</sip_public_port>",
    "        <rtp_public_ip></rtp_public_ip>",
    "        <rtp_public_port>-1</rtp_public_port>",
    "        <sip_interface>Unknown</sip_interface>",
    "        <provider></provider>",
    "        <auth_user></auth_user>",
    "        <auth_password></auth_password>",
    "        <auth_realm></auth_realm>",
    "        <replicas>",
    "        </replicas>",
    "      </configuration>",
    "    </line>",
};

QString aoipXml(bool withLine2)
{
    QStringList out;
    out << "<device name=\"dev_aoip_1\" lines=\"2\" type=\"interface_aoip\">"
        << "  <configuration>"
        << "    <stun_server>stun.example.org</stun_server>"
        << "    <stun_port>3478</stun_port>"
        << "  </configuration>"
        << "  <lines>"
        << "    <line name=\"dev_aoip_1_1\">"
        << "      <configuration>"
        << "        <mode>PROXY_SIP</mode>"
        << "        <audio_port>5004</audio_port>"
        << "        <audio_interface>dev_ethernet_2</audio_interface>"
        << "        <symmetric_rtp>yes</symmetric_rtp>"
        << "        <auto_rtp_connect>yes</auto_rtp_connect>"
        << "        <fec_mode>HIGH</fec_mode>"
        << "        <rx_buffer_mode>ADAPTIVE</rx_buffer_mode>"
        << "        <fixed_buffer_length>200</fixed_buffer_length>"
        << "        <adaptive_buffer_max_length>500</adaptive_buffer_max_length>"
        << "        <username>studio</username>"
        << "        <display_name>Studio &amp; Co &lt;1&gt; \"A\"</display_name>"
        << "        <nat_mode>AUTO2</nat_mode>"
        << "        <sip_public_ip>1.2.3.4</sip_public_ip>"
        << "        <sip_public_port>5060</sip_public_port>"
        << "        <rtp_public_ip>1.2.3.5</rtp_public_ip>"
        << "        <rtp_public_port>5006</rtp_public_port>"
        << "        <sip_interface>dev_ethernet_1</sip_interface>"
        << "        <provider>prov</provider>"
        << "        <auth_user>user</auth_user>"
        << "        <auth_password>p&lt;w</auth_password>"
        << "        <auth_realm>realm</auth_realm>"
        << "        <replicas>"
        << "<replica>"
        << "<index>0</index>"
        << "<enabled>yes</enabled>"
        << "<fec_enabled>yes</fec_enabled>"
        << "<destination>10.0.0.1:5004</destination>"
        << "</replica>"
        << "        </replicas>"
        << "      </configuration>"
        << "    </line>";
    if (withLine2)
        for (const char* l : kLine2Fresh)
            out << l;
    out << "  </lines>"
        << "</device>";
    // Joining puts CRLF between the rows but none after the last, so the document has to end
    // exactly at the closing device tag.
    return out.join("\r\n");
}

void fillLine1(TDeviceAOIP& aoip)
{
    aoip.Config.SetStunServer("stun.example.org");
    aoip.Config.SetStunPort(3478);
    TDeviceAOIPLineConfig& c = aoip.Line1.Config;
    // Choices are set by code and written as words: mode 2 becomes PROXY_SIP here, and further
    // down FEC mode 4 becomes HIGH, buffer mode 1 ADAPTIVE and NAT mode 3 AUTO2.
    c.SetMode(2);
    c.SetAudioPort(5004);
    // Interface codes count from zero while the written names count from one, so 1 gives
    // dev_ethernet_2 here and 0 gives dev_ethernet_1 for SIP below.
    c.SetAudioInterface(1);
    c.SetSymmetricRtp(true);
    c.SetAutoRtpConnect(true);
    c.SetFecMode(4);
    c.SetRxBufferMode(1);
    c.SetFixedBufferLength(200);
    c.SetAdaptiveBufferMaxLength(500);
    c.SetUsername("studio");
    // In element text the ampersand and angle brackets are escaped but the double quotes stay as
    // they are, which is why the expected text still holds "A" in plain quotes.
    c.SetDisplayName("Studio & Co <1> \"A\"");
    c.SetNatMode(3);
    c.SetSipPublicIp("1.2.3.4");
    c.SetSipPublicPort(5060);
    c.SetRtpPublicIp("1.2.3.5");
    c.SetRtpPublicPort(5006);
    c.SetSipInterface(0);
    c.SetProvider("prov");
    c.SetAuthUser("user");
    c.SetAuthPassword("p<w");
    c.SetAuthRealm("realm");
    c.SetAudioDirection(2);  // never written by this element
    c.Replicas.Add(replica(0, true, true, "10.0.0.1:5004"));
}

// Reduces a list to its type codes in list order, so that one comparison checks the order of the
// entries as well as which ones are there.
QList<int> codes(const TInterfaceTypeEquipmentList& list)
{
    QList<int> out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.At(i)->TypeCode;
    return out;
}
} // namespace

// Both writers run on the same object one after the other, so the first call must not change any
// state that the second one writes.
TEST(ModelInterfaces, AoipWriterTwoLinesAndOneLine)
{
    TInterfacesItems items;
    fillLine1(items.Aoip);
    EXPECT_EQ(items.Aoip.GetXml(), aoipXml(true));
    EXPECT_EQ(items.Aoip.GetXmlOneLine(), aoipXml(false));
}

TEST(ModelInterfaces, IsdnWriter)
{
    // The line names grow from the name given here by adding _1 and _2, so this device has
    // dev_isdn_2_1 and dev_isdn_2_2.
    TDeviceISDN isdn("dev_isdn_2");
    isdn.Line1.Config.SetMsn("123&4");
    isdn.Line1.Config.SetSpid("s");
    isdn.Line1.Config.SetRecall(true);
    isdn.Line1.Config.SetRecallTime(30);
    // The four codes map to 128, S, NATIONAL1 and DYNAMIC. Code 0 is a real choice for the
    // interface and the TEI mode, so it cannot serve as a mark for unset.
    isdn.Config.SetMode(1);
    isdn.Config.SetInterface(0);
    isdn.Config.SetProtocol(1);
    isdn.Config.SetTeiMode(0);
    EXPECT_EQ(isdn.GetXml(), Lines({
                                 "<device name=\"dev_isdn_2\" lines=\"2\" type=\"interface_isdn\">",
                                 "  <lines>",
                                 "    <line name=\"dev_isdn_2_1\">",
                                 "      <configuration>",
                                 "        <msn>123&amp;4</msn>",
                                 "        <spid>s</spid>",
                                 "        <recall>yes</recall>",
                                 "        <recall_time>30</recall_time>",
                                 "      </configuration>",
                                 "    </line>",
                                 "    <line name=\"dev_isdn_2_2\">",
                                 "      <configuration>",
                                 "        <msn></msn>",
                                 "        <spid></spid>",
                                 "        <recall>no</recall>",
                                 "        <recall_time>-1</recall_time>",
                                 "      </configuration>",
                                 "    </line>",
                                 "  </lines>",
                                 "  <configuration>",
                                 "    <mode>128</mode>",
                                 "    <interface>S</interface>",
                                 "    <protocol>NATIONAL1</protocol>",
                                 "    <tei_mode>DYNAMIC</tei_mode>",
                                 "  </configuration>",
                                 "</device>",
                             }));
}

// The single blank before the device tag is part of the expected output, and the whole text is
// compared, so trimming it makes this fail. The header says lines="1", yet no lines element
// follows.
TEST(ModelInterfaces, V35WriterBeginsWithOneBlank)
{
    TDeviceV35 v35;
    EXPECT_EQ(v35.GetXml(), Lines({
                                " <device name=\"dev_v35_1\" lines=\"1\" type=\"interface_v35\">",
                                "  <configuration>",
                                "    <mode>Unknown</mode>",
                                "  </configuration>",
                                "</device>",
                            }));
    v35.Config.SetMode(1);
    EXPECT_TRUE(v35.GetXml().contains("<mode>DCD_CONTROLLED</mode>"));
}

// Two replicas are needed to see the join: the closing tag of the first and the opening tag of the
// second share a row, while the elements inside a replica stay on rows of their own.
TEST(ModelInterfaces, ReplicasWithoutLineBreaksBetween)
{
    TReplicasList list;
    // In Qt a null and an empty QString compare equal, so this accepts either as the text of an
    // empty list.
    EXPECT_EQ(list.GetXml(), QString());
    EXPECT_EQ(list.IndexOfDisabled(), -1);
    EXPECT_FALSE(list.AnyEnabled());
    EXPECT_FALSE(list.HasDisabledReplica());
    EXPECT_TRUE(list.Add(replica(0, true, true, "10.0.0.1:5004")));
    EXPECT_TRUE(list.Add(replica(1, false, false, "0.0.0.0:0")));
    EXPECT_EQ(list.GetXml(), Lines({
                                 "<replica>",
                                 "<index>0</index>",
                                 "<enabled>yes</enabled>",
                                 "<fec_enabled>yes</fec_enabled>",
                                 "<destination>10.0.0.1:5004</destination>",
                                 "</replica><replica>",
                                 "<index>1</index>",
                                 "<enabled>no</enabled>",
                                 "<fec_enabled>no</fec_enabled>",
                                 "<destination>0.0.0.0:0</destination>",
                                 "</replica>",
                             }));
    EXPECT_EQ(list.EnabledCount(), 1);
    EXPECT_TRUE(list.AnyEnabled());
    EXPECT_TRUE(list.HasDisabledReplica());
    // The position in the list and the index field are both 1 for this replica, so the check holds
    // for either meaning. -1 stays reserved for finding none.
    EXPECT_EQ(list.IndexOfDisabled(), 1);
    EXPECT_EQ(list.GetItem(2), nullptr);

    TReplica* r = list.GetItem(0);
    r->Disable();
    EXPECT_EQ(r->index, 0);
    EXPECT_FALSE(r->enabled || r->fec_enabled);
    EXPECT_EQ(r->destination, QString("0.0.0.0:0"));
    // Now both replicas are disabled, and the answer is the first one in the list.
    EXPECT_EQ(list.IndexOfDisabled(), 0);
    r->Reset();
    EXPECT_EQ(r->index, -1);
    EXPECT_TRUE(r->destination.isEmpty());
}

// Fixes the starting values and then what Reset clears and what it leaves, which differs between
// the interface kinds. Fields are moved away from their fresh values first, so that a kept value
// can be told from a restored one.
TEST(ModelInterfaces, FreshInterfacesAndResetRules)
{
    TInterfacesItems items;
    EXPECT_EQ(items.Aoip.Formats.Count(), 0);
    // V.35 and both ISDN devices start with one autosync format, while AoIP starts with an empty
    // list. Reset has to bring back the same counts, as checked at the end of each part.
    for (const TAudioFormatsList* formats : {&items.V35.Formats, &items.Isdn1.Formats, &items.Isdn2.Formats}) {
        ASSERT_EQ(formats->Count(), 1);
        EXPECT_EQ(formats->GetItem(0)->format, QString("format_autosync"));
    }
    EXPECT_EQ(items.Isdn2.Line2.Name, QString("dev_isdn_2_2"));
    // Mode 4 is the unset state, the one written as Unknown. Codes below it are real modes, such
    // as 2 for PROXY_SIP, so zero would be wrong as a default.
    EXPECT_EQ(items.Aoip.Line1.Config.mode, 4);
    EXPECT_EQ(items.Aoip.Line1.Info.internet_acccess_sip, 8);
    EXPECT_EQ(items.Aoip.Line1.Config.audio_direction, 0);

    TDeviceAOIPLine& line = items.Aoip.Line2;
    // These three values survive Reset on an AoIP line: FEC mode, adaptive buffer maximum and
    // status. The ones set after them go back to their fresh state.
    line.Config.SetFecMode(3);
    line.Config.SetAdaptiveBufferMaxLength(400);
    line.SetStatus("CONNECTED");
    line.Config.SetMode(0);
    line.Config.SetAuthPassword("x");
    line.Config.Replicas.Add(replica(0, true, false, "a:1"));
    line.Info.SetSipLocalPort(5060);
    // Reset must work in place. The address is taken before and compared after, because references
    // such as line above would otherwise point at an object no longer in use.
    const TDeviceAOIPLine* before = &items.AoipLineByName("dev_aoip_1_2");
    items.Aoip.Formats.AddAutosync();
    items.Aoip.Reset();
    EXPECT_EQ(&items.AoipLineByName("dev_aoip_1_2"), before);
    EXPECT_EQ(line.Config.fec_mode, 3);
    EXPECT_EQ(line.Config.adaptive_buffer_max_length, 400);
    EXPECT_EQ(line.Status, QString("CONNECTED"));
    EXPECT_EQ(line.Config.mode, 4);
    EXPECT_TRUE(line.Config.auth_password.isEmpty());
    EXPECT_EQ(line.Config.Replicas.Count(), 0);
    EXPECT_EQ(line.Info.sip_local_port, -1);
    EXPECT_EQ(items.Aoip.Formats.Count(), 0);

    // Unlike an AoIP line, an ISDN line loses its status on Reset, and the device goes back to not
    // present.
    items.Isdn1.SetPresent(true);
    items.Isdn1.Line1.SetStatus("OK");
    items.Isdn1.Formats.AddAutosync();
    items.Isdn1.Reset();
    EXPECT_FALSE(items.Isdn1.Present);
    EXPECT_TRUE(items.Isdn1.Line1.Status.isEmpty());
    EXPECT_EQ(items.Isdn1.Formats.Count(), 1);

    items.V35.Line.SetStatus("OK");
    items.V35.Reset();
    EXPECT_TRUE(items.V35.Line.Status.isEmpty());
    EXPECT_EQ(items.V35.Formats.Count(), 1);
}

// Comparing addresses instead of contents shows that the lookups return the members themselves, so
// a caller can change the model through the result.
TEST(ModelInterfaces, LookupsWithFallbacks)
{
    TInterfacesItems items;
    EXPECT_EQ(&items.AoipLineByName("dev_aoip_1_2"), &items.Aoip.Line2);
    EXPECT_EQ(&items.AoipLineByName("dev_aoip_1_3"), &items.Aoip.Line1);
    EXPECT_EQ(&items.AoipLineByName(""), &items.Aoip.Line1);

    EXPECT_EQ(&items.IsdnLineByName("dev_isdn_1_2"), &items.Isdn1.Line2);
    EXPECT_EQ(&items.IsdnLineByName("dev_isdn_2_1"), &items.Isdn2.Line1);
    EXPECT_EQ(&items.IsdnLineByName("dev_isdn_2_2"), &items.Isdn2.Line2);
    EXPECT_EQ(&items.IsdnLineByName("dev_isdn_3_1"), &items.Isdn1.Line1);

    EXPECT_EQ(&items.IsdnByName("dev_isdn_2"), &items.Isdn2);
    // The match is case-sensitive, so the upper-case name counts as unknown and falls back to the
    // first device.
    EXPECT_EQ(&items.IsdnByName("DEV_ISDN_2"), &items.Isdn1);

    EXPECT_EQ(items.IsdnOfLine("dev_isdn_1_2"), &items.Isdn1);
    EXPECT_EQ(items.IsdnOfLine("dev_isdn_2_1"), &items.Isdn2);
    // This lookup returns a pointer and reports an unknown line as nullptr, so its result has to
    // be checked, unlike the reference lookups above.
    EXPECT_EQ(items.IsdnOfLine("dev_isdn_3_1"), nullptr);

    struct KindCase {
        const char* name;
        int kind;
    };
    // Kinds are 0 for AoIP, 1 for ISDN, 2 for V.35 and 3 for no match. "dev_v35_1" names the
    // device and not its line, so it gives 3 as the empty name does.
    for (KindCase k : {KindCase{"dev_v35_1_1", 2}, KindCase{"dev_isdn_2_2", 1}, KindCase{"dev_aoip_1_1", 0},
                       KindCase{"dev_aoip_1_2", 0}, KindCase{"dev_v35_1", 3}, KindCase{"", 3}})
        EXPECT_EQ(TInterfacesItems::InterfaceKindOfLine(k.name), k.kind) << k.name;

    // The status carries extra text after the keyword. LineStatusText returns it whole, while
    // LineCallState still recognises it and gives 3.
    items.Aoip.Line2.SetStatus("CONNECTED_NO_SYNC 5004");
    items.Isdn2.Line1.SetStatus("CALLING");
    items.V35.Line.SetStatus("OK");
    EXPECT_EQ(items.LineStatusText("dev_aoip_1_2"), QString("CONNECTED_NO_SYNC 5004"));
    EXPECT_EQ(items.LineCallState("dev_aoip_1_2"), 3);
    EXPECT_EQ(items.LineCallState("dev_isdn_2_1"), 5);
    EXPECT_EQ(items.LineCallState("dev_v35_1_1"), 0);
    EXPECT_EQ(items.LineStatusText("dev_nothing"), QString());
    EXPECT_EQ(items.LineCallState("dev_nothing"), 10);
}

TEST(ModelInterfaces, DisplayNames)
{
    TInterfacesItems items;
    struct Case {
        const TDeviceAOIPLine* line;
        int model;
        const char* text;
    };
    for (Case k : {Case{&items.Aoip.Line1, 8, "PRG"}, Case{&items.Aoip.Line1, 5, "PRG"},
                   Case{&items.Aoip.Line1, 1, "Net1"}, Case{&items.Aoip.Line2, 8, "Net2"},
                   Case{&items.Aoip.Line2, 5, "CRD"}, Case{&items.Aoip.Line2, 0, "Net2"}})
        EXPECT_EQ(k.line->DisplayName(k.model), QString(k.text)) << k.model;
    EXPECT_EQ(TDeviceAOIPLine("dev_aoip_2_1").DisplayName(5), QString("Unknown"));
    EXPECT_EQ(items.Isdn1.DisplayName(), QString("ISDN 1"));
    EXPECT_EQ(items.Isdn2.DisplayName(), QString("ISDN 2"));
    // An ISDN device with an unlisted name gives an empty label, whereas an AoIP line in the same
    // position gives Unknown.
    EXPECT_EQ(TDeviceISDN("dev_isdn_3").DisplayName(), QString());
}

// Covers the builders called directly with explicit channel and RTMP arguments, first without any
// ISDN module and then with one and with two present.
TEST(ModelInterfaces, CallTypeBuilders)
{
    TInterfacesItems items;
    struct Case {
        const char* what;
        std::function<void(TInterfaceTypeEquipmentList&)> fill;
        QList<int> codes;
    };
    // Channel 0 uses codes 0, 1, 2 and channel 1 uses 3, 4, 5. The RTMP flag puts 13 or 14 right
    // after the first of them. The combined builders put 12 in front, and the dual one puts 15
    // before that. The lambdas hold items by reference, so the ISDN devices must still be absent
    // when the loop runs.
    const Case cases[] = {
        {"one channel", [&](auto& l) { FillInterfaceTypesAoipOneChannel(items, l, false); }, {0, 1, 2}},
        {"one channel rtmp", [&](auto& l) { FillInterfaceTypesAoipOneChannel(items, l, true); }, {0, 13, 1, 2}},
        {"two channel 1 rtmp", [&](auto& l) { FillInterfaceTypesAoipTwoChannel(items, l, 1, true); }, {3, 14, 4, 5}},
        {"two channel 1", [&](auto& l) { FillInterfaceTypesAoipTwoChannel(items, l, 1, false); }, {3, 4, 5}},
        {"two channel 0", [&](auto& l) { FillInterfaceTypesAoipTwoChannel(items, l, 0, false); }, {0, 1, 2}},
        {"aoip isdn v35, no module", [&](auto& l) { FillInterfaceTypesAoipIsdnV35(items, l, 0, false); },
         {12, 0, 1, 2}},
        {"dual isdn, no module", [&](auto& l) { FillInterfaceTypesAoipDualIsdnV35(items, l, 1, false); },
         {15, 12, 3, 4, 5}},
    };
    for (const Case& k : cases) {
        TInterfaceTypeEquipmentList list;
        k.fill(list);
        EXPECT_EQ(codes(list), k.codes) << k.what;
    }

    // One present ISDN device adds 6, 7 and 8 at the end, even for channel 1. The second device
    // adds 9, 10 and 11 further down.
    items.Isdn1.SetPresent(true);
    TInterfaceTypeEquipmentList single;
    FillInterfaceTypesAoipIsdnV35(items, single, 1, true);
    EXPECT_EQ(codes(single), QList<int>({12, 3, 14, 4, 5, 6, 7, 8}));
    // Code 12 is of kind 2, the same number InterfaceKindOfLine gives for V.35. Position 5 holds
    // code 6, the first ISDN entry, which is of kind 1.
    EXPECT_EQ(single.At(0)->InterfaceKind, 2);
    EXPECT_EQ(single.At(1)->InterfaceKind, 0);
    EXPECT_EQ(single.At(5)->InterfaceKind, 1);
    EXPECT_EQ(single.At(5)->Text, QString("ISDN1 L1+L2 128k"));

    items.Isdn2.SetPresent(true);
    TInterfaceTypeEquipmentList dual;
    dual.AddType(0, 0);  // builders append
    FillInterfaceTypesAoipDualIsdnV35(items, dual, 0, false);
    EXPECT_EQ(codes(dual), QList<int>({0, 15, 12, 0, 1, 2, 6, 7, 8, 9, 10, 11}));
    // Position 1 rather than 0, because the entry added beforehand keeps its place. Code 15 is the
    // NONE choice and has kind 3, the value used elsewhere for no interface.
    EXPECT_EQ(dual.At(1)->InterfaceKind, 3);
    EXPECT_EQ(dual.At(1)->Text, QString("NONE"));
}

TEST(ModelInterfaces, BuilderChosenByModel)
{
    TInterfacesItems items;
    items.Isdn1.SetPresent(true);
    // FillInterfaceTypesForModel has no RTMP argument. With this flag set, 13 or 14 turns up in
    // all the lists expected below.
    items.Aoip.Formats.HasAacLc = true;
    struct Case {
        int model;
        int channel;
        QList<int> codes;
    };
    // ISDN 1 is present throughout, yet 6, 7 and 8 are listed for models 1 and 4 alone. Model 2
    // gives the channel 0 codes although channel 1 is asked for, while the unlisted model 200 does
    // follow the channel.
    for (const Case& k : {Case{1, 0, {15, 12, 0, 13, 1, 2, 6, 7, 8}}, Case{2, 1, {0, 13, 1, 2}},
                          Case{4, 1, {12, 3, 14, 4, 5, 6, 7, 8}}, Case{8, 1, {3, 14, 4, 5}},
                          Case{0, 0, {0, 13, 1, 2}}, Case{200, 1, {3, 14, 4, 5}}}) {
        // A new list for each case, since the builders append and would otherwise carry codes over
        // from the model before.
        TInterfaceTypeEquipmentList list;
        corvane::FillInterfaceTypesForModel(k.model, items, list, k.channel);
        EXPECT_EQ(codes(list), k.codes) << k.model;
    }
}
