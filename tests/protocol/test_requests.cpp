/*
 * Pins the XML text of messages built from query ids, change ids, contact and profile lists, and
 * channel indexes. Whole messages are compared with literal ones, so blanks, tabs, element order
 * and line breaks count as much as the tags, and a tidier layout is a failure. Lines are separated
 * by CR LF, with none after the last. Several functions answer input they have no message for with
 * an empty string, but an empty profile list to add and a bad channel index still yield text. The
 * tests share no objects; each one that needs a list fills its own.
 */
#include <gtest/gtest.h>

#include "model_test_support.h"

#include <QStringList>

#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uQwpRequests.h"
#include "protocol/uWireText.h"

using namespace corvane;

namespace {

using corvane::test::Lines;

// The head of this query mixes blanks and tabs while its data lines start at the margin, and all
// of that is compared. The text can be reached directly or through its query id, and both ways
// must agree.
TEST(QwpRequests, SystemQueryIsPinnedByteForByte)
{
    const QString expected = Lines({"<?xml version=\"1.0\" ?>",
                                    "   <message type=\"query\">",
                                    "   \t<query id=\"1\">",
                                    "   \t\t<filter>",
                                    "\t\t\t<name>system</name>",
                                    "  </filter>",
                                    "<retrieve>",
                                    "<data>items</data>",
                                    "<data>configuration</data>",
                                    "<data>lines</data>",
                                    "<data>status</data>",
                                    "<data>information</data>",
                                    "<data>audio_formats</data>",
                                    "</retrieve>",
                                    "<recursion>yes</recursion>",
                                    "</query>",
                                    "</message>"});
    EXPECT_EQ(SystemQueryText(), expected);
    // 307 characters in 17 lines plus 16 CR LF pairs make 339 bytes. A break after the last line
    // would give 341 and bare LF breaks 323, so the count also catches a change made in the
    // conversion to bytes.
    EXPECT_EQ(ToWire(SystemQueryText()).size(), 339);
    EXPECT_EQ(QueryMessage(queryIdSystem), SystemQueryText());
}

TEST(QwpRequests, ListInfoQueryIsPinnedByteForByte)
{
    const QString expected = Lines({"<?xml version=\"1.0\" ?>",
                                    "    <message type=\"query\">",
                                    "       <query id=\"2\">",
                                    "         <filter>",
                                    "           <name>list_info</name>",
                                    "         </filter>",
                                    "         <retrieve>",
                                    "           <data>items</data>",
                                    "           <data>information</data>",
                                    "         </retrieve>",
                                    "         <recursion>yes</recursion>",
                                    "       </query>",
                                    "     </message>"});
    EXPECT_EQ(ListInfoQueryText(), expected);
    // 305 characters in 13 lines plus 12 two-byte breaks make 329 bytes.
    EXPECT_EQ(ToWire(ListInfoQueryText()).size(), 329);
    EXPECT_EQ(QueryMessage(queryIdListInfo), expected);
    // Id 3 asks for the same list in the same layout, so its text is derived from the one above by
    // swapping the id attribute. Without an argument, ListInfoQueryText gives the text of id 2.
    QString server = expected;
    server.replace(QStringLiteral("<query id=\"2\">"), QStringLiteral("<query id=\"3\">"));
    EXPECT_EQ(ListInfoQueryText(queryIdListInfoServer), server);
    EXPECT_EQ(QueryMessage(queryIdListInfoServer), server);
}

TEST(QwpRequests, EveryQueryIdGivesItsListAndRetrieveSet)
{
    // Order matters in these sets: QStringList compares element by element, so the same names in
    // another order would fail.
    const QStringList full = {"items", "configuration", "lines", "status", "information", "audio_formats"};
    const QStringList itemsInfo = {"items", "information"};
    const QStringList linesInfo = {"lines", "information"};
    // An empty Retrieve marks an id that has a list name but no message, as with 7, 28 and 29.
    struct Case {
        TQwpQueryId Id;
        const char* List;
        QStringList Retrieve;
    };
    // A new query id needs a row here. If it is one of those listed in the loop at the end of this
    // test, such as 22 or 30, it must also be taken out there, or the two checks contradict each
    // other.
    const Case cases[] = {
        {1, "system", full},
        {2, "list_info", itemsInfo},
        {3, "list_info", itemsInfo},
        {4, "list_interface", full},
        {5, "list_device", full},
        {6, "list_channel", full},
        {7, "list_call", {}},
        {8, "list_provider", full},
        {9, "list_ana_aud_input", full},
        {10, "list_ana_aud_output", full},
        {11, "list_audio_routing", full},
        {12, "list_vumeter", full},
        {13, "list_headph_output", full},
        {14, "list_config", full},
        {15, "list_buzzer", full},
        {16, "list_rtc", full},
        {17, "list_dig_bin_input", full},
        {18, "list_dig_bin_output", full},
        {19, "list_ethernet", full},
        {20, "list_sync_output", full},
        {21, "list_dig_aud_output", full},
        {25, "list_contact", full},
        {26, "list_profile", full},
        {27, "info_socket", linesInfo},
        {28, "list_virt_bin_input", {}},
        {29, "list_virt_bin_output", {}},
    };
    for (const Case& c : cases) {
        // Puts the id into the output of a failed check, which would otherwise not tell which row
        // it came from.
        SCOPED_TRACE(c.Id);
        EXPECT_EQ(QueryListName(c.Id), QString::fromLatin1(c.List));
        EXPECT_EQ(QueryRetrieveSet(c.Id), c.Retrieve);
        const QString text = QueryMessage(c.Id);
        // The list name and the retrieve set have been checked by now; only the checks on the
        // message text are skipped for such an id.
        if (c.Retrieve.isEmpty()) {
            EXPECT_TRUE(text.isEmpty());
            continue;
        }
        // From here on only pieces of the text are looked for, because the indentation around them
        // differs from one query layout to another. The exact layouts are compared in the other
        // query tests.
        EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" ?>\r\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("<message type=\"query\">")));
        EXPECT_TRUE(text.contains(QStringLiteral("<query id=\"%1\">").arg(c.Id)));
        EXPECT_TRUE(text.contains(QStringLiteral("<name>%1</name>").arg(QString::fromLatin1(c.List))));
        EXPECT_TRUE(text.contains(QStringLiteral("<recursion>yes</recursion>")));
        EXPECT_FALSE(text.endsWith(QStringLiteral("\r\n")));
        // Rebuilds the retrieve set from the message itself, so a name that is missing, added or
        // out of order shows up. Trimming drops the indentation of the layout; then the 6
        // characters of the opening data tag go from the front and the 7 of the closing one from
        // the back, which turns the line for items into just "items". Both tags have to stand on
        // the same line for this to work.
        QStringList data;
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            if (line.trimmed().startsWith(QStringLiteral("<data>")))
                data << line.trimmed().mid(6).chopped(7);
        EXPECT_EQ(data, c.Retrieve);
    }
    // These ids lie below the table, above it and in its gap from 22 to 24. They give empty
    // strings, not the system query, unlike an unknown change id in ChangeIdToQueryId.
    for (TQwpQueryId none : {-1, 0, 22, 23, 24, 30, 100}) {
        EXPECT_TRUE(QueryListName(none).isEmpty()) << none;
        EXPECT_TRUE(QueryMessage(none).isEmpty()) << none;
    }
}

// Id 18 combines the indented frame of the list_info query with data lines at the margin, as in
// the system query. Id 27 is indented with tabs throughout and asks for two sets only. Evening out
// the indentation in one common builder would break these comparisons.
TEST(QwpRequests, OtherListQueryLayouts)
{
    EXPECT_EQ(QueryMessage(queryIdListDigBinOutput),
              Lines({"<?xml version=\"1.0\" ?>",
                     "    <message type=\"query\">",
                     "       <query id=\"18\">",
                     "         <filter>",
                     "           <name>list_dig_bin_output</name>",
                     "         </filter>",
                     "         <retrieve>",
                     "<data>items</data>",
                     "<data>configuration</data>",
                     "<data>lines</data>",
                     "<data>status</data>",
                     "<data>information</data>",
                     "<data>audio_formats</data>",
                     "         </retrieve>",
                     "         <recursion>yes</recursion>",
                     "       </query>",
                     "     </message>"}));
    EXPECT_EQ(QueryMessage(queryIdInfoSocket), Lines({"<?xml version=\"1.0\" ?>",
                                                      "<message type=\"query\">",
                                                      "\t<query id=\"27\">",
                                                      "\t\t<filter>",
                                                      "\t\t\t<name>info_socket</name>",
                                                      "\t\t</filter>",
                                                      "\t\t<retrieve>",
                                                      "\t\t\t<data>lines</data>",
                                                      "\t\t\t<data>information</data>",
                                                      "\t\t</retrieve>",
                                                      "\t\t<recursion>yes</recursion>",
                                                      "\t</query>",
                                                      "</message>"}));
}

TEST(QwpRequests, RefusedChangeAsksForItsListAgain)
{
    // Each pair is a change id and the query that fetches the list it touches. The contact
    // messages 105 to 107 lead to 25, list_contact, and the profile messages 125 to 127 to 26,
    // list_profile. Query 1, the whole system, is the answer for some known changes, such as 134,
    // and also for the tested ids outside 101 to 137. A result of 1 therefore does not tell a
    // caller whether the change id was known.
    const std::pair<TQwpChangeId, TQwpQueryId> table[] = {
        {101, 6}, {102, 6}, {103, 6}, {104, 6}, {105, 25}, {106, 25}, {107, 25}, {108, 5}, {109, 6},
        {110, 4}, {111, 8}, {112, 9}, {113, 10}, {114, 11}, {115, 12}, {116, 13}, {117, 14}, {118, 15},
        {119, 1}, {120, 17}, {121, 18}, {122, 19}, {123, 20}, {124, 21}, {125, 26}, {126, 26}, {127, 26},
        {128, 14}, {129, 14}, {130, 14}, {131, 14}, {132, 14}, {133, 4}, {134, 1}, {135, 1}, {136, 1},
        {137, 14}, {-1, 1}, {0, 1}, {100, 1}, {138, 1}, {99999, 1}};
    for (const auto& [change, query] : table)
        EXPECT_EQ(ChangeIdToQueryId(change), query) << change;
}

TEST(QwpRequests, ItemUpdateAndFixedUpdates)
{
    // The item ends without a line break. The message puts its own blanks before the first line
    // only, leaves the other lines as they came and adds the break before the closing change tag.
    // The markup goes in unescaped, unlike names and destinations, so the caller has to pass
    // well-formed XML.
    const QString item = Lines({"<config name=\"config_locks\">", "  <configuration>",
                                "    <lock_flags>1</lock_flags>", "  </configuration>", "</config>"});
    EXPECT_EQ(ItemUpdateMessage(changeIdConfigLocks, item),
              Lines({"<?xml version=\"1.0\" ?>",
                     "<message type=\"update\">",
                     "   <change id=\"137\">",
                     "              <config name=\"config_locks\">",
                     "  <configuration>",
                     "    <lock_flags>1</lock_flags>",
                     "  </configuration>",
                     "</config>",
                     "   </change>",
                     "</message>"}));

    // The change id, the device name and the state are separate arguments, and the caller has to
    // pick an id that fits the state: 102 goes with true and writes yes, 104 below goes with false
    // and writes no.
    EXPECT_EQ(OnAirUpdateMessage(changeIdOnAirCh2On, QStringLiteral("dev_channel_2"), true),
              Lines({"<?xml version=\"1.0\" ?>",
                     "<message type=\"update\">",
                     "   <change id=\"102\">",
                     "      <device name=\"dev_channel_2\">",
                     "         <configuration>",
                     "            <on_air>yes</on_air>",
                     "         </configuration>",
                     "      </device>",
                     "   </change>",
                     "</message>"}));
    // One substring spans the id, the device and the state, so they must follow each other in this
    // order with the same indentation as in the full message above.
    EXPECT_TRUE(OnAirUpdateMessage(changeIdOnAirCh2Off, QStringLiteral("dev_channel_2"), false)
                    .contains(QStringLiteral("<change id=\"104\">\r\n      <device name=\"dev_channel_2\">\r\n"
                                             "         <configuration>\r\n            <on_air>no</on_air>")));

    // The first argument is a zero-based line index, the second a direction code: index 1 gives
    // dev_aoip_1_2 and code 2 gives RECVONLY. The change id is not an argument; it is 133 here.
    EXPECT_EQ(AudioDirectionUpdateMessage(1, 2),
              Lines({"<?xml version=\"1.0\" ?>",
                     "<message type=\"update\">",
                     "   <change id=\"133\">",
                     "      <line name=\"dev_aoip_1_2\">",
                     "         <configuration>",
                     "            <audio_direction>RECVONLY</audio_direction>",
                     "         </configuration>",
                     "      </line>",
                     "   </change>",
                     "</message>"}));
    EXPECT_TRUE(AudioDirectionUpdateMessage(0, 0).contains(QStringLiteral("<line name=\"dev_aoip_1_1\">")));
    // A direction code without a meaning of its own, such as 77, is written as INACTIVE, so the
    // message stays complete.
    EXPECT_TRUE(AudioDirectionUpdateMessage(0, 77).contains(QStringLiteral("<audio_direction>INACTIVE<")));
    // An index without a line does not suppress the message: it is still built, with an empty
    // name. The caller cannot detect a bad index by testing for an empty string.
    EXPECT_TRUE(AudioDirectionUpdateMessage(5, 0).contains(QStringLiteral("<line name=\"\">")));

    // Nothing can be passed in: the device and the value no are fixed, and the change id is 134,
    // for which the table above gives the system query.
    EXPECT_EQ(HelpAcknowledgeMessage(), Lines({"<?xml version=\"1.0\" ?>",
                                               "<message type=\"update\">",
                                               "   <change id=\"134\">",
                                               "      <device name=\"help_button\">",
                                               "         <configuration>",
                                               "            <activate>no</activate>",
                                               "         </configuration>",
                                               "      </device>",
                                               "   </change>",
                                               "</message>"}));
}

TEST(QwpRequests, Contacts)
{
    // For contacts an empty list gives an empty string in all three messages, so callers can test
    // for that before sending. Profiles differ: adding an empty list still gives a message.
    TContactList none;
    EXPECT_TRUE(AddContactsMessage(none).isEmpty());
    EXPECT_TRUE(DeleteContactsMessage(none).isEmpty());
    EXPECT_TRUE(ChangeContactsMessage(none).isEmpty());

    TContactList list;
    // The expected texts show where the arguments go: first the object name, then the display
    // name, and after the number phone1, phone2 and the uri. The two numbers, 3 and the last one,
    // appear in none of the messages.
    list.AddContact(QStringLiteral("obj_contact_1"), QStringLiteral("Studio A"), 3, QStringLiteral("111"),
                    QString(), QStringLiteral("sip:a@b"), 0);
    // The display name holds an ampersand and angle brackets to prove that text is escaped, and
    // the two missing values to prove that empty fields are still written as empty elements.
    list.AddContact(QStringLiteral("obj_contact_2"), QStringLiteral("R&D <lab>"), 3, QString(), QStringLiteral("2"),
                    QString(), 1);
    // An added object carries only its type; the names obj_contact_1 and obj_contact_2 from the
    // list are left out. The uri comes before the phones, although AddContact takes it after them.
    EXPECT_EQ(AddContactsMessage(list), Lines({"<?xml version=\"1.0\" ?>",
                                               "<message type=\"update\">",
                                               "   <add id=\"105\">",
                                               "      <object type=\"obj_contact\">",
                                               "         <configuration>",
                                               "            <name>Studio A</name>",
                                               "            <uri>sip:a@b</uri>",
                                               "            <phone1>111</phone1>",
                                               "            <phone2></phone2>",
                                               "         </configuration>",
                                               "      </object>",
                                               "      <object type=\"obj_contact\">",
                                               "         <configuration>",
                                               "            <name>R&amp;D &lt;lab&gt;</name>",
                                               "            <uri></uri>",
                                               "            <phone1></phone1>",
                                               "            <phone2>2</phone2>",
                                               "         </configuration>",
                                               "      </object>",
                                               "   </add>",
                                               "</message>"}));
    // Deleting needs the object name and the type but none of the contact's fields. The change
    // message below uses the name without the type, writes the fields again and keeps a blank
    // after each closing field tag; that blank is part of the comparison.
    EXPECT_EQ(DeleteContactsMessage(list),
              Lines({"<?xml version=\"1.0\" ?>",
                     "<message type=\"update\">",
                     "   <delete id=\"106\">",
                     "      <object name=\"obj_contact_1\" type=\"obj_contact\"></object>",
                     "      <object name=\"obj_contact_2\" type=\"obj_contact\"></object>",
                     "   </delete>",
                     "</message>"}));
    // The objects follow each other on the wire as the device has always received them.
    EXPECT_EQ(ChangeContactsMessage(list),
              Lines({"<?xml version=\"1.0\" ?>",
                     "<message type=\"update\">",
                     "   <change id=\"107\">",
                     "                       <object name=\"obj_contact_1\">",
                     "           <configuration>",
                     "              <name>Studio A</name> ",
                     "              <uri>sip:a@b</uri> ",
                     "              <phone1>111</phone1> ",
                     "              <phone2></phone2> ",
                     "           </configuration>",
                     "         </object>         <object name=\"obj_contact_2\">",
                     "           <configuration>",
                     "              <name>R&amp;D &lt;lab&gt;</name> ",
                     "              <uri></uri> ",
                     "              <phone1></phone1> ",
                     "              <phone2>2</phone2> ",
                     "           </configuration>",
                     "         </object>",
                     "   </change>",
                     "</message>"}));
}

// Sets bitrate and samplebits in every format, whatever the token, so the expected text can show
// which of the two a format writes and which it drops. The caller owns the result and hands it on
// to a format list.
std::unique_ptr<TAudioFormats> Format(const char* token, const char* law)
{
    auto f = std::make_unique<TAudioFormats>();
    f->format = QString::fromLatin1(token);
    f->display_name = QStringLiteral("D");
    f->mode = QStringLiteral("MONO");
    f->samplerate = 48000;
    f->bitrate = 64;
    f->samplebits = 16;
    f->law = QString::fromLatin1(law);
    return f;
}

TEST(QwpRequests, Profiles)
{
    // With no profiles the add message is still built, with nothing between its add tags, while
    // the delete message is an empty string. A caller that tests only for an empty string would
    // therefore send the empty add.
    TProfileList none;
    EXPECT_EQ(AddProfilesMessage(none), Lines({"<?xml version=\"1.0\" ?>",
                                               "<message type=\"update\">",
                                               "   <add id=\"125\">",
                                               "   </add>",
                                               "</message>"}));
    EXPECT_TRUE(DeleteProfilesMessage(none).isEmpty());

    TProfileList list;
    // Two names are in play: Name identifies the object in change and delete messages, while
    // Conf.Name is the text written into the name element. Here they are obj_profile_3 and Voice.
    auto p = std::make_unique<TProfile>();
    p->Name = QStringLiteral("obj_profile_3");
    p->Conf.Name = QStringLiteral("Voice");
    // The three formats cover the choices made per format. format_pcm writes samplebits and no
    // bitrate, format_g711 writes bitrate and no samplebits, and the law element appears for ALAW
    // but is left out when the law is empty.
    p->Conf.Formats.Add(Format("format_pcm", ""));
    p->Conf.Formats.Add(Format("format_g711", "ALAW"));
    p->Conf.Formats.Add(Format("format_g711", ""));
    // The list takes ownership and p is null afterwards. The returned pointer is how the test
    // still reaches the profile, and it must not be used after the list is gone.
    TProfile* profile = list.Add(std::move(p));
    // The add and the change message nest their object equally deep, so one expected block,
    // indentation included, serves both. A change to the format layout must reach both messages,
    // or one of the comparisons fails.
    const QStringList formats = {"            <profile_formats>",
                                 "               <profile_format>",
                                 "                  <format>format_pcm</format>",
                                 "                  <display_name>D</display_name>",
                                 "                  <mode>MONO</mode>",
                                 "                  <samplerate>48000</samplerate>",
                                 "                  <samplebits>16</samplebits>",
                                 "               </profile_format>",
                                 "               <profile_format>",
                                 "                  <format>format_g711</format>",
                                 "                  <display_name>D</display_name>",
                                 "                  <mode>MONO</mode>",
                                 "                  <samplerate>48000</samplerate>",
                                 "                  <bitrate>64</bitrate>",
                                 "                  <law>ALAW</law>",
                                 "               </profile_format>",
                                 "               <profile_format>",
                                 "                  <format>format_g711</format>",
                                 "                  <display_name>D</display_name>",
                                 "                  <mode>MONO</mode>",
                                 "                  <samplerate>48000</samplerate>",
                                 "                  <bitrate>64</bitrate>",
                                 "               </profile_format>",
                                 "            </profile_formats>"};
    const QString crlf = QStringLiteral("\r\n");
    // Lines puts no break after its last line, so a CR LF has to be added by hand on each side of
    // the formats block.
    EXPECT_EQ(AddProfilesMessage(list),
              Lines({"<?xml version=\"1.0\" ?>", "<message type=\"update\">", "   <add id=\"125\">",
                     "      <object type=\"obj_profile\">", "         <configuration>",
                     "            <name>Voice</name>"})
                  + crlf + formats.join(crlf) + crlf
                  + Lines({"         </configuration>", "      </object>", "   </add>", "</message>"}));
    // Takes a single profile, not a list. The object is addressed by its name and, unlike in the
    // add message, has no type attribute; the formats are sent in full again.
    EXPECT_EQ(ChangeProfileMessage(*profile),
              Lines({"<?xml version=\"1.0\" ?>", "<message type=\"update\">", "   <change id=\"127\">",
                     "      <object name=\"obj_profile_3\">", "         <configuration>",
                     "            <name>Voice</name>"})
                  + crlf + formats.join(crlf) + crlf
                  + Lines({"         </configuration>", "      </object>", "   </change>", "</message>"}));
    EXPECT_EQ(DeleteProfilesMessage(list),
              Lines({"<?xml version=\"1.0\" ?>",
                     "<message type=\"update\">",
                     "   <delete id=\"126\">",
                     "      <object name=\"obj_profile_3\" type=\"obj_profile\"></object>",
                     "   </delete>",
                     "</message>"}));
}

TEST(QwpRequests, CallMessages)
{
    // Channel indexes count from zero while device names count from one, so 0 becomes
    // dev_channel_1 and the 1 in the hangup below becomes dev_channel_2. The values stand on lines
    // of their own, which makes the blanks and breaks around them part of the element's content.
    EXPECT_EQ(CallMakeMessage(0, QStringLiteral("sip:studio@10.0.0.2")),
              Lines({"<?xml version=\"1.0\" ?>",
                     "<message type=\"call\">",
                     "   <make id=\"1\">",
                     "      <resource>",
                     "         dev_channel_1",
                     "      </resource>",
                     "      <destination>",
                     "         sip:studio@10.0.0.2",
                     "      </destination>",
                     "   </make>",
                     "</message>"}));
    EXPECT_EQ(CallHangupMessage(1), Lines({"<?xml version=\"1.0\" ?>",
                                           "<message type=\"call\">",
                                           "   <hangup id=\"1\">",
                                           "      <resource>",
                                           "         dev_channel_2",
                                           "      </resource>",
                                           "   </hangup>",
                                           "</message>"}));
    // The second argument chooses the answer, 0 for accept and 1 for decline. The two full
    // comparisons vary the channel along with it, so a swap of the arguments would not show in
    // them; the calls with 2 and -1 would catch it.
    EXPECT_EQ(CallAnswerMessage(0, 0), Lines({"<?xml version=\"1.0\" ?>",
                                              "<message type=\"call\">",
                                              "   <accept id=\"1\">",
                                              "      <resource>",
                                              "         dev_channel_1",
                                              "      </resource>",
                                              "   </accept>",
                                              "</message>"}));
    EXPECT_EQ(CallAnswerMessage(1, 1), Lines({"<?xml version=\"1.0\" ?>",
                                              "<message type=\"call\">",
                                              "   <decline id=\"1\">",
                                              "      <resource>",
                                              "         dev_channel_2",
                                              "      </resource>",
                                              "   </decline>",
                                              "</message>"}));
    // Any other answer code tried here gives no message at all, even though the channel is valid.
    // A bad channel index is treated differently, as the last checks show.
    EXPECT_TRUE(CallAnswerMessage(0, 2).isEmpty());
    EXPECT_TRUE(CallAnswerMessage(0, -1).isEmpty());
    // Has the same make body as an ordinary call; the message type is what sets it apart. The
    // destination is written as given, here an address with a port and without a sip prefix.
    EXPECT_EQ(RtpDummyCallMessage(1, QStringLiteral("10.0.0.9:5004")),
              Lines({"<?xml version=\"1.0\" ?>",
                     "<message type=\"RTPDummycall\">",
                     "   <make id=\"1\">",
                     "      <resource>",
                     "         dev_channel_2",
                     "      </resource>",
                     "      <destination>",
                     "         10.0.0.9:5004",
                     "      </destination>",
                     "   </make>",
                     "</message>"}));
    // A bad index gives an empty resource; a destination cannot inject elements.
    const QString odd = CallMakeMessage(7, QStringLiteral("x</destination><hangup>"));
    // Index 7 has no channel, so the resource line holds only its nine blanks of indentation. The
    // message is not empty, which means a caller has to check the index before sending.
    EXPECT_TRUE(odd.contains(QStringLiteral("<resource>\r\n         \r\n      </resource>")));
    // Both angle brackets are escaped, so the closing tag inside the destination stays plain text
    // and the element ends only where the message itself closes it.
    EXPECT_TRUE(odd.contains(QStringLiteral("x&lt;/destination&gt;&lt;hangup&gt;")));
}

} // namespace
