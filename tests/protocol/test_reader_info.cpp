/*
 * Feeds hand-written XML replies to a reader and checks what lands in the caller's model. One
 * helper wraps values into a named info block, another sets such blocks inside a list_info reply,
 * and Load hands the text to the reader before a Read call fills an info, socket or device
 * structure. The model belongs to the test and outlives the reader, so a second reply can be read
 * over the first to show which fields are kept. Handlers have to be set before the Read call,
 * because the events fire while it runs.
 */
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesInfo.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <gtest/gtest.h>

#include "reader_test_support.h"

namespace {

// The values go in as raw markup, so a caller passes whole child elements and does any escaping
// itself.
QString Info(const char* name, const QString& values)
{
    return QStringLiteral("<info name=\"%1\"><information>%2</information></info>").arg(QLatin1String(name), values);
}

QString Reply(const QString& inner)
{
    return corvane::test::ListReply(2, QStringLiteral("list_info"), inner);
}

using corvane::test::Load;

} // namespace

TEST(ReaderInfo, BlocksFillWhatTheyCarryAndKeepTheRest)
{
    TListInfo info;
    {
        TdmXMLCorvaneBrisal reader;
        Load(reader, Reply(Info("info_settings", "<can_restore>YES</can_restore>")
                           + Info("info_version", "<cpu>1</cpu><dsp>2</dsp><fpga>3</fpga><hw>4</hw><slot1>5</slot1><slot2>6</slot2>")
                           + Info("info_vendor", "<name>N</name><location>L</location><telephone>T</telephone><fax>F</fax><website>W</website>")
                           + Info("info_product", "<name>CORVANE_TALUM</name>")
                           + Info("info_equipment", "<equipment_id>001EC0300003</equipment_id>")));
        reader.ReadListInfo(&info);
    }
    EXPECT_TRUE(info.Settings.Info.CanRestore);
    EXPECT_EQ(info.Version.Info.Slot2, "6");
    EXPECT_EQ(info.Vendor.Info.Fax, "F");
    EXPECT_EQ(info.Product.Info.Name, "CORVANE_TALUM");
    // The model type follows from the product name: CORVANE_TALUM gives 3, and the name in the
    // second reply below gives 0, so an unrecognised name replaces the earlier type instead of
    // keeping it.
    EXPECT_EQ(info.Product.Info.ModelType, 3);
    EXPECT_EQ(info.Equipment.Info.EquipmentId, "001EC0300003");
    {
        // A later reply: vendor with two texts, an unknown product, no equipment block.
        TdmXMLCorvaneBrisal reader;
        Load(reader, Reply(Info("info_vendor", "<telephone>T2</telephone><website>W2</website><fax/>")
                           + Info("info_product", "<name>CORVANE_FUTURE</name>")));
        reader.ReadListInfo(&info);
    }
    // The second vendor block has no name or location element, so both fields still hold the first
    // reply's text: the merge works field by field, not just block by block.
    EXPECT_EQ(info.Vendor.Info.Name, "N");
    EXPECT_EQ(info.Vendor.Info.Location, "L");
    EXPECT_EQ(info.Vendor.Info.Telephone, "T2");
    EXPECT_EQ(info.Vendor.Info.Fax, "F");  // an empty element leaves its field
    EXPECT_EQ(info.Vendor.Info.Website, "W2");
    EXPECT_EQ(info.Product.Info.Name, "CORVANE_FUTURE");
    EXPECT_EQ(info.Product.Info.ModelType, 0);
    EXPECT_EQ(info.Equipment.Info.EquipmentId, "001EC0300003");
    EXPECT_TRUE(info.Settings.Info.CanRestore);
}

TEST(ReaderInfo, SocketsTakeTheValueOfTheSocketBefore)
{
    TSocketInfoList sockets;
    // Put in before the read so that the count of 3 further down also shows the list was emptied
    // first; appending to it would give 4.
    sockets.AddSocket("old", "a", "b");
    int fired = 0;
    TdmXMLCorvaneBrisal reader;
    reader.OnSocketInfoRead = [&](TdmXMLCorvaneBrisal* sender) {
        EXPECT_EQ(sender, &reader);
        ++fired;
    };
    // The first socket sets the value 4422, the other element is passed over, the socket without a
    // value attribute takes 4422 over, and the last one brings its own 80. That leaves three
    // entries. Only the value carries over: addresses a socket lacks stay empty.
    Load(reader, Reply(QStringLiteral("<info name=\"info_socket\"><information>"
                                      "<socket value=\"4422\"><local_address>10.0.0.1:4422</local_address>"
                                      "<remote_address>10.0.0.9:50000</remote_address></socket>"
                                      "<other value=\"1\"/>"
                                      "<socket><local_address>10.0.0.1:4422</local_address></socket>"
                                      "<socket value=\"80\"/>"
                                      "</information></info>")));
    reader.ReadInfoSocket(&sockets);
    // The event belongs to the block, not to the single socket, so three sockets still give one
    // call.
    EXPECT_EQ(fired, 1);
    ASSERT_EQ(sockets.Count(), 3);
    EXPECT_EQ(sockets.GetItem(0).RemoteAddress, "10.0.0.9:50000");
    EXPECT_EQ(sockets.GetItem(1).Value, "4422");
    EXPECT_TRUE(sockets.GetItem(1).RemoteAddress.isEmpty());
    EXPECT_EQ(sockets.GetItem(2).Value, "80");
    EXPECT_TRUE(sockets.GetItem(2).LocalAddress.isEmpty());
}

TEST(ReaderInfo, SocketBlockMissingOrEmpty)
{
    // An info_socket block that is present but empty still fires the event once, while a reply
    // without the block fires nothing. The list is emptied both times, so a listener that waits
    // for the event does not hear of the second case.
    struct Case {
        QString body;
        int fired;
    } cases[] = {
        {Reply(QStringLiteral("<info name=\"info_socket\"/>")), 1},
        {Reply(Info("info_vendor", QString())), 0},
    };
    for (const Case& c : cases) {
        TSocketInfoList sockets;
        sockets.AddSocket("old", "a", "b");
        int fired = 0;
        TdmXMLCorvaneBrisal reader;
        reader.OnSocketInfoRead = [&](TdmXMLCorvaneBrisal*) { ++fired; };
        Load(reader, c.body);
        reader.ReadInfoSocket(&sockets);
        EXPECT_EQ(sockets.Count(), 0);
        EXPECT_EQ(fired, c.fired);
    }
}

TEST(ReaderInfo, DeviceListDispatchesKnownListsAndSkipsTheRest)
{
    TDeviceLists lists;
    QStringList events;
    TdmXMLCorvaneBrisal reader;
    reader.OnBuzzerRead = [&](TdmXMLCorvaneBrisal*) { events << "buzzer"; };
    reader.OnRtcRead = [&](TdmXMLCorvaneBrisal*) { events << "rtc"; };
    reader.OnVumeterRead = [&](TdmXMLCorvaneBrisal*) { events << "vumeter"; };
    // Both the tag and the name decide whether a list is read. The unknown list_future is skipped
    // together with the buzzer inside it, and list_buzzer under a device tag is skipped too, so
    // the single buzzer event comes from the real list near the end.
    Load(reader, QStringLiteral(
                     "<message type=\"query-results\"><results id=\"5\"><list name=\"list_device\"><items>"
                     "<list name=\"list_future\"><items><device name=\"dev_buzzer_1\"><configuration/></device></items></list>"
                     "<device name=\"list_buzzer\"><items><device name=\"dev_buzzer_1\"><configuration/></device></items></device>"
                     "<list name=\"list_rtc\"><items><device name=\"dev_rtc_1\"><configuration><time>never</time></configuration>"
                     "</device></items></list>"
                     "<list name=\"list_buzzer\"><items><device name=\"dev_buzzer_1\"><configuration><ring_on_call>yes</ring_on_call>"
                     "</configuration></device></items></list>"
                     "<list name=\"list_vumeter\"><items><device name=\"dev_vumeter_1\"><configuration><mode>MONO</mode>"
                     "</configuration></device></items></list>"
                     "</items></list></results></message>"));
    reader.ReadListDevice(&lists);
    // The clock's bad time ends that list only.
    EXPECT_EQ(events, (QStringList{"buzzer", "vumeter"}));
    EXPECT_TRUE(lists.Buzzers.Item.Conf.RingOnCall);
    EXPECT_EQ(lists.VUmeters.Item.Conf.Mode, 0);
}
