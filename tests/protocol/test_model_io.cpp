/*
 * Pins the XML, defaults, resets and name lookups of the audio, GPIO, clock, buzzer and sync
 * device classes. Fields are mostly set straight on the Config or Conf member, then GetXml is
 * compared in full or by fragment. For the analogue items the model number passed to GetXml
 * decides which fields are written, while the other writers take no model. The GPIO containers own
 * a fixed number of items and hand out pointers to them, and their group writers join the single
 * documents with CRLF.
 */
#include <gtest/gtest.h>

#include "model_test_support.h"

#include <QStringList>

#include "protocol/uCorvaneBrisalClassesIO.h"

namespace {

using corvane::test::Lines;

// All values here are the defaults of a fresh item: bus CUE, enabled, no phantom and 12 for both
// equaliser bands. The third equaliser value and the on-air flag are not written for this model.
// The deeper indent of the two equaliser rows is compared too, so lining them up with the rest
// would fail.
TEST(AnaAudInItem, Model5WritesEveryValueWithSixBlankEqualiserLines)
{
    TAnaAudInItem in(QStringLiteral("dev_ana_aud_input_1"));
    EXPECT_EQ(in.GetXml(5), Lines({"<device name=\"dev_ana_aud_input_1\">",
                                   "  <configuration>",
                                   "    <gain>0</gain>",
                                   "    <reference_gain>0</reference_gain>",
                                   "    <bus>CUE</bus>",
                                   "    <enabled>yes</enabled>",
                                   "    <phantom>no</phantom>",
                                   "      <eq_bass>12</eq_bass>",
                                   "      <eq_treble>12</eq_treble>",
                                   "  </configuration>",
                                   "</device>"}));
}

// Fields outside the chosen model are dropped without notice. On-air is written for model 8 and
// not for model 5, while reference gain, bus and enabled go the other way.
TEST(AnaAudInItem, Model8AndOtherModels)
{
    TAnaAudInItem in(QStringLiteral("dev_ana_aud_input_mic"));
    in.Config.Gain = -7;
    in.Config.Phantom = true;
    in.Config.OnAir = true;
    EXPECT_EQ(in.GetXml(8), Lines({"<device name=\"dev_ana_aud_input_mic\">",
                                   "  <configuration>",
                                   "    <gain>-7</gain>",
                                   "    <phantom>yes</phantom>",
                                   "    <on_air>yes</on_air>",
                                   "  </configuration>",
                                   "</device>"}));
    const QString gainOnly = Lines({"<device name=\"dev_ana_aud_input_mic\">",
                                    "  <configuration>",
                                    "    <gain>-7</gain>",
                                    "  </configuration>",
                                    "</device>"});
    // Any model other than 5 and 8 gets the gain alone, including 0 and the out-of-range looking
    // 255. Phantom and on-air are set above, so a leak of either would show.
    for (TCorvaneModel m : {0, 1, 2, 3, 4, 6, 7, 9, 255})
        EXPECT_EQ(in.GetXml(TCorvaneModel(m)), gainOnly) << int(m);
}

// Reset on an input touches gain and status and leaves the rest as configured. Values such as the
// equaliser 12 to 4 are changed first, since a field still at its default would look the same
// whether Reset restored it or kept it.
TEST(AnaAudInItem, ResetKeepsAllButGainAndStatus)
{
    TAnaAudInItem in(QStringLiteral("dev_ana_aud_input_1"));
    in.Status = QStringLiteral("OK");
    in.Config.Gain = 5;
    in.Config.Bus = 0;
    in.Config.Phantom = true;
    in.Config.Enabled = false;
    in.Config.ReferenceGain = 3;
    in.Config.OnAir = true;
    in.Config.SetEq(1, 4);
    in.Config.SetEq(2, 5);
    in.Config.SetEq(3, 1);
    in.Reset();
    EXPECT_EQ(in.Config.Gain, 0);
    EXPECT_TRUE(in.Status.isEmpty());
    EXPECT_EQ(in.Config.Bus, 0);
    EXPECT_TRUE(in.Config.Phantom);
    EXPECT_FALSE(in.Config.Enabled);
    EXPECT_EQ(in.Config.ReferenceGain, 3);
    EXPECT_TRUE(in.Config.OnAir);
    EXPECT_EQ(in.Config.GetEq(1), 4);
    EXPECT_EQ(in.Config.GetEq(2), 5);
    EXPECT_EQ(in.Config.GetEq(3), 1);
}

// The equaliser index counts from one to three, with starting values 12, 12 and 0. A bad index is
// ignored when setting and reads as 0, so a caller cannot tell it from a band that holds 0.
TEST(AnaAudInItem, EqIndexOutsideOneToThreeIsIgnored)
{
    TAnaAudInConfig c;
    EXPECT_EQ(c.GetEq(1), 12);
    EXPECT_EQ(c.GetEq(2), 12);
    EXPECT_EQ(c.GetEq(3), 0);
    for (int bad : {-1, 0, 4, 1000}) {
        c.SetEq(bad, 99);
        EXPECT_EQ(c.GetEq(bad), 0);
    }
    // Indexes 0 and 4 lie right beside the valid ones. A bound that is off by one would have left
    // 99 in band 1 or band 3.
    EXPECT_EQ(c.GetEq(1), 12);
    EXPECT_EQ(c.GetEq(3), 0);
}

// A bus code past the table leaves an empty element, where the routing and sync writers print
// Unknown for a bad code.
TEST(AnaAudInItem, BusOutsideTheTableWritesEmptyAndNameIsEscaped)
{
    // The name goes into an attribute, so the double quote must be escaped along with the angle
    // brackets and the ampersand, or it would end the attribute early.
    TAnaAudInItem in(QStringLiteral("a\"<&>"));
    in.Config.Bus = 200;
    const QString xml = in.GetXml(5);
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<device name=\"a&quot;&lt;&amp;&gt;\">\r\n"))) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("\r\n    <bus></bus>\r\n")));
}

// All fields are set before the first write, so an element that belongs to another model or to the
// level document would show up in the exact comparison.
TEST(AnaAudOutItem, WritersByModelAndLevel)
{
    TAnaAudOutItem out(QStringLiteral("dev_ana_aud_output_1"));
    out.Config.Attenuation = 6;
    out.Config.Bus = 1;
    out.Config.Gain = 9;
    out.Config.Mic = true;
    // The level has a document of its own through GetLevelXml. None of the model forms below
    // contain it, so sending the configuration does not send the level.
    out.Config.Level = -3;
    EXPECT_EQ(out.GetXml(5), Lines({"<device name=\"dev_ana_aud_output_1\">",
                                    "  <configuration>",
                                    "    <attenuation>6</attenuation>",
                                    "    <bus>CRD</bus>",
                                    "  </configuration>",
                                    "</device>"}));
    // Model 8 writes the gain and the three source flags and leaves out attenuation and bus, even
    // though both are set.
    EXPECT_EQ(out.GetXml(8), Lines({"<device name=\"dev_ana_aud_output_1\">",
                                    "  <configuration>",
                                    "    <gain>9</gain>",
                                    "    <prog>no</prog>",
                                    "    <mic>yes</mic>",
                                    "    <line_bt>no</line_bt>",
                                    "  </configuration>",
                                    "</device>"}));
    // Model 1 stands for the models without a form of their own, which get the attenuation alone.
    EXPECT_EQ(out.GetXml(1), Lines({"<device name=\"dev_ana_aud_output_1\">",
                                    "  <configuration>",
                                    "    <attenuation>6</attenuation>",
                                    "  </configuration>",
                                    "</device>"}));
    EXPECT_EQ(out.GetLevelXml(), Lines({"<device name=\"dev_ana_aud_output_1\">",
                                        "  <configuration>",
                                        "    <level>-3</level>",
                                        "  </configuration>",
                                        "</device>"}));
}

// In contrast to the analogue input, Reset here restores the whole configuration. Not all defaults
// are zero: the mix returns to 128 and the bus to 2. The name has to survive, because the writers
// use it to address the device.
TEST(AnaAudOutItem, ResetRestoresEveryField)
{
    TAnaAudOutItem out(QStringLiteral("dev_ana_aud_output_hp"));
    out.Status = QStringLiteral("x");
    out.Config.Attenuation = 1;
    out.Config.TxRxMix = 7;
    out.Config.Bus = 0;
    out.Config.Prog = out.Config.Mic = out.Config.LineBt = true;
    out.Config.Gain = 2;
    out.Config.Level = 3;
    out.Reset();
    EXPECT_TRUE(out.Status.isEmpty());
    EXPECT_EQ(out.Config.Attenuation, 0);
    EXPECT_EQ(out.Config.TxRxMix, 128);
    EXPECT_EQ(out.Config.Bus, 2);
    EXPECT_FALSE(out.Config.Prog || out.Config.Mic || out.Config.LineBt);
    EXPECT_EQ(out.Config.Gain, 0);
    EXPECT_EQ(out.Config.Level, 0);
    EXPECT_EQ(out.Name, QStringLiteral("dev_ana_aud_output_hp"));
}

TEST(RoutingVumeterHeadphones, Writers)
{
    TAudioRoutingItems routing;
    // The display text is empty until SetMode is first called, although the XML already says
    // Unknown. After a bad code such as 250 the text says Unknown too, so an empty text means the
    // mode was never set.
    EXPECT_EQ(routing.Item.Config.ModeText, QString());
    EXPECT_EQ(routing.Item.GetXml(), Lines({"<device name=\"dev_ana_aud_routing_1\">",
                                            "  <configuration>",
                                            "    <mode>Unknown</mode>",
                                            "  </configuration>",
                                            "</device>"}));
    // One call sets both the word for the XML and the text for display: code 1 gives CH2_STEREO
    // and "Stereo CH2".
    routing.Item.Config.SetMode(1);
    EXPECT_EQ(routing.Item.Config.ModeText, QStringLiteral("Stereo CH2"));
    EXPECT_TRUE(routing.Item.GetXml().contains(QStringLiteral("\r\n    <mode>CH2_STEREO</mode>\r\n")));
    routing.Item.Config.SetMode(250);
    EXPECT_EQ(routing.Item.Config.ModeText, QStringLiteral("Unknown"));

    TVUmetersItems vu;
    // The meter has its own words: STEREO_CH2 here against CH2_STEREO in the routing above.
    // Sharing one table between them would break one of the two.
    vu.Item.Conf.Mode = 2;
    EXPECT_EQ(vu.Item.GetXml(), Lines({"<device name=\"dev_vumeter_1\">",
                                       "  <configuration>",
                                       "    <mode>STEREO_CH2</mode>",
                                       "  </configuration>",
                                       "</device>"}));

    THeadPhoneOutItems hp;
    hp.Item.Conf.LeftSource = 6;
    hp.Item.Conf.RightSource = 7;
    EXPECT_EQ(hp.Item.GetXml(), Lines({"<device name=\"dev_headph_output_1\">",
                                       "  <configuration>",
                                       "    <left_source>OUT_CH2_L</left_source>",
                                       "    <right_source>OUT_CH2_R</right_source>",
                                       "  </configuration>",
                                       "</device>"}));
    // The two sides reset to different sources, 0 for left and 1 for right. Clearing both to zero
    // would put the same source on both ears.
    hp.Reset();
    EXPECT_EQ(hp.Item.Conf.LeftSource, 0);
    EXPECT_EQ(hp.Item.Conf.RightSource, 1);
}

// The clock checks go from a normal time through Reset to an invalid value, because the writer
// must produce a complete document in all three states.
TEST(BuzzerClock, Writers)
{
    TBuzzersItems buzzer;
    buzzer.Item.Conf.RingOnCall = true;
    EXPECT_EQ(buzzer.Item.GetXml(), Lines({"<device name=\"dev_buzzer_1\">",
                                           "  <configuration>",
                                           "    <ring_on_call>yes</ring_on_call>",
                                           "    <test>no</test>",
                                           "  </configuration>",
                                           "</device>"}));
    buzzer.Reset();
    EXPECT_FALSE(buzzer.Item.Conf.RingOnCall);

    TRtcItems rtc;
    // Day 31 cannot be a month, so a swap of day and month would show at once. The second date
    // below has single-digit parts, which checks the padding with zeros: 5 January at 7:08:09
    // becomes 01/05/2024 07:08:09.
    rtc.Item.Conf.Time = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59));
    EXPECT_EQ(rtc.Item.GetXml(), Lines({"<device name=\"dev_rtc_1\">",
                                        "  <configuration>",
                                        "    <time>12/31/2024 23:59:59</time>",
                                        "  </configuration>",
                                        "</device>"}));
    rtc.Item.Conf.Time = QDateTime(QDate(2024, 1, 5), QTime(7, 8, 9));
    EXPECT_TRUE(rtc.Item.GetXml().contains(QStringLiteral("<time>01/05/2024 07:08:09</time>")));
    rtc.Reset();
    // A reset clock holds a real date and not an invalid QDateTime, and it is written as
    // 12/30/1899 at midnight. Code that looks for an unset time has to compare with ZeroDateTime.
    EXPECT_EQ(rtc.Item.Conf.Time, corvane::ZeroDateTime());
    EXPECT_TRUE(rtc.Item.GetXml().contains(QStringLiteral("<time>12/30/1899 00:00:00</time>")));
    // A value the device could not give still writes without harm.
    rtc.Item.Conf.Time = QDateTime();
    // The text between the time tags is left open for an invalid value. What is fixed is the frame
    // around it, so the document stays well formed.
    const QString invalid = rtc.Item.GetXml();
    EXPECT_TRUE(invalid.contains(QStringLiteral("\r\n    <time>")));
    EXPECT_TRUE(invalid.endsWith(QStringLiteral("</time>\r\n  </configuration>\r\n</device>")));
}

TEST(Gpi, NeverReportedWritesUnknownAndLookupFallsBackToFourth)
{
    TDigBinInputItems gpis;
    // ASSERT rather than EXPECT, because the lines below dereference GetItem results, and GetItem
    // gives nullptr outside the range.
    ASSERT_EQ(gpis.Count(), 4);
    EXPECT_EQ(gpis.GetItem(0)->GetXml(), Lines({"<device name=\"dev_dig_bin_input_1\">",
                                                "  <configuration>",
                                                "    <mode>Unknown</mode>",
                                                "    <function>Unknown</function>",
                                                "  </configuration>",
                                                "</device>"}));
    EXPECT_EQ(gpis.ItemByName(QStringLiteral("dev_dig_bin_input_2")), gpis.GetItem(1));
    EXPECT_EQ(gpis.ItemByName(QStringLiteral("dev_dig_bin_input_3")), gpis.GetItem(2));
    // A name that is not found, even an empty one, gives the fourth input and not nullptr. A
    // caller that writes through the result would then change that input.
    EXPECT_EQ(gpis.ItemByName(QString()), gpis.GetItem(3));
    EXPECT_EQ(gpis.ItemByName(QStringLiteral("dev_dig_bin_input_9")), gpis.GetItem(3));
    EXPECT_EQ(gpis.GetItem(4), nullptr);
    EXPECT_EQ(gpis.GetItem(-1), nullptr);

    gpis.GetItem(0)->Config.Mode = 0;
    gpis.GetItem(0)->Config.Function = 1;
    // Gives the fourth input a setting of its own, so that it is not just another fresh item when
    // the group of four is compared.
    gpis.GetItem(3)->Config.Mode = 1;
    const QString two = gpis.GetXmlTwo();
    // The group writer is the single documents joined by one CRLF, with nothing before the first
    // or after the last. GetXmlFour continues the same text with items 2 and 3.
    EXPECT_EQ(two, gpis.GetItem(0)->GetXml() + QStringLiteral("\r\n") + gpis.GetItem(1)->GetXml());
    EXPECT_TRUE(two.contains(QStringLiteral("<mode>PULSE</mode>\r\n    <function>ON_AIR</function>")));
    EXPECT_EQ(gpis.GetXmlFour(), two + QStringLiteral("\r\n") + gpis.GetItem(2)->GetXml() + QStringLiteral("\r\n")
                                     + gpis.GetItem(3)->GetXml());
    gpis.Reset();
    for (int i = 0; i < 4; ++i) {
        // Reset goes to 2 and 3 and not to zero, since low codes are real settings: mode 0 is
        // PULSE and function 1 is ON_AIR.
        EXPECT_EQ(gpis.GetItem(i)->Config.Mode, 2);
        EXPECT_EQ(gpis.GetItem(i)->Config.Function, 3);
    }
}

TEST(Gpo, GroupWritersAndLookup)
{
    TDigBinOutputItems gpos;
    ASSERT_EQ(gpos.Count(), 6);
    // Names count from one and positions from zero, so output 5 sits at position 4. Unknown names
    // fall back to the last output, at position 5.
    EXPECT_EQ(gpos.ItemByName(QStringLiteral("dev_dig_bin_output_5")), gpos.GetItem(4));
    EXPECT_EQ(gpos.ItemByName(QStringLiteral("dev_dig_bin_output_9")), gpos.GetItem(5));
    gpos.GetItem(1)->Config.Function = 4;
    EXPECT_EQ(gpos.GetItem(1)->GetXml(), Lines({"<device name=\"dev_dig_bin_output_2\">",
                                                "  <configuration>",
                                                "    <function>RX</function>",
                                                "  </configuration>",
                                                "</device>"}));
    const QString six = gpos.GetXmlSix();
    EXPECT_EQ(six.count(QStringLiteral("<device name=")), 6);
    // Six documents have five joins. Together with the check that the text ends in the closing
    // tag, this rules out a missing or a trailing line break.
    EXPECT_EQ(six.count(QStringLiteral("</device>\r\n<device name=")), 5);
    EXPECT_TRUE(six.endsWith(QStringLiteral("</device>")));
    EXPECT_TRUE(six.contains(QStringLiteral("dev_dig_bin_output_6")));
    EXPECT_EQ(gpos.GetXmlFour().count(QStringLiteral("<device name=")), 4);
    // The shorter groups are exact beginnings of the longer ones: two within four, and four within
    // six. The outputs therefore have to keep the same order in all three writers.
    EXPECT_TRUE(six.startsWith(gpos.GetXmlFour() + QStringLiteral("\r\n")));
    EXPECT_TRUE(gpos.GetXmlFour().startsWith(gpos.GetXmlTwo() + QStringLiteral("\r\n")));
    EXPECT_EQ(gpos.GetXmlTwo().count(QStringLiteral("<device name=")), 2);
    gpos.Reset();
    EXPECT_EQ(gpos.GetItem(1)->Config.Function, 6);
}

TEST(VirtualGpio, WritersResetAndLookup)
{
    TDigVirOutputItems outs;
    ASSERT_EQ(outs.Count(), 6);
    // An output writes its address as dest_ip and an input writes the same Ip field as filter_ip.
    // IsInput tells the two apart, and the input case follows below.
    EXPECT_EQ(outs.GetItem(0)->GetXml(), Lines({"<device name=\"dev_virt_bin_output_1\">",
                                                "  <configuration>",
                                                "    <virt_id>0</virt_id>",
                                                "    <function>NONE</function>",
                                                "    <dest_ip>0.0.0.0</dest_ip>",
                                                "  </configuration>",
                                                "</device>"}));
    TDigVirInputItems ins;
    ASSERT_EQ(ins.Count(), 4);
    // Points into the container and is read again after ins.Reset(), so Reset has to change the
    // items in place and not create new ones.
    TDigVirtualtem* in = ins.ItemByName(QStringLiteral("dev_virt_bin_input_2"));
    ASSERT_EQ(in, ins.GetItem(1));
    EXPECT_TRUE(in->IsInput);
    in->Config.VirtId = 42;
    // Inputs and outputs keep separate function codes, and the input document takes its word from
    // this one: 0 is CALL.
    in->Config.InputFunction = 0;
    // The address is not a valid IP and is still written, with its special characters escaped. The
    // writer does no check of the format.
    in->Config.Ip = QStringLiteral("10.0.0.<&>");
    EXPECT_EQ(in->GetXml(), Lines({"<device name=\"dev_virt_bin_input_2\">",
                                   "  <configuration>",
                                   "    <virt_id>42</virt_id>",
                                   "    <function>CALL</function>",
                                   "    <filter_ip>10.0.0.&lt;&amp;&gt;</filter_ip>",
                                   "  </configuration>",
                                   "</device>"}));
    EXPECT_EQ(ins.ItemByName(QStringLiteral("dev_virt_bin_input_4")), ins.GetItem(3));
    EXPECT_EQ(ins.ItemByName(QStringLiteral("whatever")), ins.GetItem(3));
    EXPECT_EQ(outs.ItemByName(QStringLiteral("whatever")), outs.GetItem(5));
    EXPECT_FALSE(outs.GetItem(5)->IsInput);

    const QString all = ins.GetXml();
    EXPECT_EQ(all.count(QStringLiteral("</device>\r\n<device name=")), 3);
    EXPECT_FALSE(all.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(outs.GetXml().count(QStringLiteral("<device name=")), 6);

    ins.Reset();
    EXPECT_EQ(in->Config.VirtId, 0);
    // Both function codes are restored on an input, though its document shows one of them. The
    // resting codes differ, 2 for the input function and 5 for the output function.
    EXPECT_EQ(in->Config.InputFunction, 2);
    EXPECT_EQ(in->Config.OutputFunction, 5);
    EXPECT_EQ(in->Config.Ip, QStringLiteral("0.0.0.0"));
}

// A fresh sync output is set to LOOP, and a code outside its table, such as 9, is written as
// Unknown.
TEST(SyncAndDigitalOutputs, Writers)
{
    TSyncOutputItems sync;
    EXPECT_EQ(sync.Item.GetXml(), Lines({"<device name=\"dev_sync_output_1\">",
                                         "  <configuration>",
                                         "    <source>LOOP</source>",
                                         "  </configuration>",
                                         "</device>"}));
    sync.Item.Conf.Source = 9;
    EXPECT_TRUE(sync.Item.GetXml().contains(QStringLiteral("<source>Unknown</source>")));

    TDigAudOutputItems dig;
    // The digital output starts as not present and still writes a full document. Whether to send
    // it is for the caller to decide from Present.
    EXPECT_FALSE(dig.Item.Present);
    EXPECT_EQ(dig.Item.GetXml(), Lines({"<device name=\"dev_dig_aud_output_1\">",
                                        "  <configuration>",
                                        "    <sync_mode>MASTER</sync_mode>",
                                        "  </configuration>",
                                        "</device>"}));
    // SyncMode is a flag and not a code: false is written as MASTER and true as SLAVE, so a fresh
    // output is master.
    dig.Item.Conf.SyncMode = true;
    EXPECT_TRUE(dig.Item.GetXml().contains(QStringLiteral("<sync_mode>SLAVE</sync_mode>")));
}

// The flag is set first, because a fresh item might already be inactive and Reset could then pass
// by doing nothing.
TEST(HelpButton, Reset)
{
    THelpsItems helps;
    helps.Item.Conf.Activate = true;
    helps.Reset();
    EXPECT_FALSE(helps.Item.Conf.Activate);
}

} // namespace
