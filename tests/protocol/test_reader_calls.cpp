/*
 * Reads call lists and single call records, and checks their order, their direction and the
 * handling of calls that cannot be read. One list_call reply nests an incoming and an outgoing
 * list, and a single ReadListCall fills both halves of a TCallList from it. The helpers put each
 * call's name into its remote party as well, so the order after sorting can be compared as plain
 * strings. ReadCallItem is also tried directly, to pin down what it leaves in the record when it
 * returns false.
 */
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesCalls.h"

#include <gtest/gtest.h>

#include "reader_test_support.h"

namespace {

// The name is used twice, as the attribute and behind an R in the remote party. Anything in extra
// lands inside the information element, after the start time.
QString CallXml(const QString& name, const QString& start, const QString& extra = QString())
{
    return QStringLiteral("<call name=\"%1\"><information><channel>dev_channel_2</channel>"
                          "<interface_type>interface_isdn</interface_type><remote_party>R %1</remote_party>"
                          "<start_time>%2</start_time>%3</information></call>")
        .arg(name, start, extra);
}

QString ListCall(const QString& incoming, const QString& outgoing)
{
    return QStringLiteral("<message type=\"query-results\"><results id=\"7\"><list name=\"list_call\"><items>"
                          "<list name=\"list_incoming_call\"><items>%1</items></list>"
                          "<list name=\"list_outgoing_call\"><items>%2</items></list>"
                          "</items></list></results></message>")
        .arg(incoming, outgoing);
}

using corvane::test::Load;

// Gives the calls in list order by their remote party, which still carries the name written in the
// XML.
QStringList Names(const TCallItemsList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.GetItem(i)->Conf.RemoteParty;
    return out;
}

} // namespace

TEST(ReaderCalls, ListsAreSortedNewestFirstAndDirectionComesFromTheName)
{
    TCallList calls;
    calls.Incoming.AddCall(TCallItemConf{});  // emptied by the read
    TdmXMLCorvaneBrisal reader;
    // The days in document order are 2, 5, 1, 4 and 3 March. Newest first that makes calls 2, 9,
    // 5, 1 and 3, so neither document order nor name order would pass.
    Load(reader, ListCall(CallXml("incoming_call_1", "03/02/2024 10:00:00") + CallXml("incoming_call_2", "03/05/2024 10:00:00")
                              + CallXml("incoming_call_3", "03/01/2024 10:00:00") + CallXml("outgoing_call_9", "03/04/2024 10:00:00")
                              + CallXml("incoming_call_5", "03/03/2024 10:00:00"),
                          CallXml("outgoing_call_1", "03/01/2024 09:00:00")));
    reader.ReadListCall(&calls);
    ASSERT_EQ(calls.Incoming.Count(), 5);
    EXPECT_EQ(Names(calls.Incoming), (QStringList{"R incoming_call_2", "R outgoing_call_9", "R incoming_call_5",
                                                  "R incoming_call_1", "R incoming_call_3"}));
    // An "outgoing" name in the incoming sub-list stays there, but as an outgoing call.
    const TCallItem* second = calls.Incoming.GetItem(1);
    EXPECT_EQ(second->Direction, 1);
    // Channel numbers lose one on the way in: dev_channel_2 is stored as 1.
    EXPECT_EQ(second->Conf.Channel, 1);
    EXPECT_EQ(second->Conf.InterfaceKind, 1);
    EXPECT_EQ(second->Conf.StartTime, QDateTime(QDate(2024, 3, 4), QTime(10, 0)));
    EXPECT_EQ(calls.Outgoing.Count(), 1);
    EXPECT_EQ(calls.Outgoing.GetItem(0)->Direction, 1);
}

TEST(ReaderCalls, UnreadableCallsAreSkippedAndTheOthersRead)
{
    TCallList calls;
    TdmXMLCorvaneBrisal reader;
    Load(reader, ListCall(CallXml("incoming_call_1", "03/02/2024 10:00:00", "<end_time>03/02/2024 11:30:00</end_time>")
                              + CallXml("incoming_call_2", "yesterday")      // bad date: skipped
                              + QStringLiteral("<call><information/></call>")   // no name
                              + QStringLiteral("<call name=\"incoming_call_4\"/>")  // no information
                              + CallXml("incoming_call_5", "03/03/2024 10:00:00"),
                          QString()));
    reader.ReadListCall(&calls);
    // A date that cannot be read costs that one call and not the list: calls 1 and 5 remain out of
    // five.
    ASSERT_EQ(calls.Incoming.Count(), 2);
    // Sorting puts call 5 of 3 March first. It has no end time and gets the zero date; the end
    // time of call 1 is found at index 1.
    EXPECT_EQ(calls.Incoming.GetItem(0)->Conf.EndTime, corvane::ZeroDateTime());
    EXPECT_EQ(calls.Incoming.GetItem(1)->Conf.EndTime, QDateTime(QDate(2024, 3, 2), QTime(11, 30)));
}

TEST(ReaderCalls, CallItemRecord)
{
    // Here ok is the expected return value, while name and kind are what the record must hold
    // afterwards, also when the read fails.
    struct Case {
        const char* xml;
        bool ok;
        const char* name;
        quint8 kind;
    } cases[] = {
        {"<call name=\"outgoing_call_1\"><information><interface_type>interface_v35</interface_type></information></call>", true, "outgoing_call_1", 2},
        {"<call name=\"incoming_call_1\"><information><interface_type>INTERFACE_AOIP</interface_type></information></call>", true, "incoming_call_1", 3},
        {"<call name=\"incoming_call_1\"/>", false, "incoming_call_1", 3},  // the record holds the name alone
        {"<call><information/></call>", false, "kept", 0},                  // left as it was
    };
    for (const Case& c : cases) {
        TdmXMLCorvaneBrisal reader;
        ASSERT_TRUE(reader.LoadNotification(QString::fromLatin1(c.xml)));
        TCallItemConf record;
        // These two values show whether the record was touched. Without an information element the
        // name is taken and the kind goes from 0 to 3, so the record was reset; without a name
        // both stay.
        record.Name = QStringLiteral("kept");
        record.InterfaceKind = 0;
        // INTERFACE_AOIP in capitals must still give kind 3, so the interface type is matched
        // without regard to case.
        EXPECT_EQ(reader.ReadCallItem(reader.XMLDocument.documentElement(), record), c.ok) << c.xml;
        EXPECT_EQ(record.Name, QString::fromLatin1(c.name)) << c.xml;
        EXPECT_EQ(record.InterfaceKind, c.kind) << c.xml;
    }
}

TEST(ReaderCalls, MissingItemsBlockLeavesBothListsEmpty)
{
    TCallList calls;
    TCallItemConf outgoing;
    outgoing.Direction = 1;
    // A call is put in beforehand so that the final 0 proves the list was emptied even though the
    // reply has no sub-list to read.
    calls.Outgoing.AddCall(outgoing);
    TdmXMLCorvaneBrisal reader;
    Load(reader, QStringLiteral("<message type=\"query-results\"><results id=\"7\"><list name=\"list_call\"/></results></message>"));
    reader.ReadListCall(&calls);
    EXPECT_EQ(calls.Incoming.Count(), 0);
    EXPECT_EQ(calls.Outgoing.Count(), 0);
}
