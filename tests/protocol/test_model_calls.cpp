/*
 * Checks the incoming and outgoing call lists: how calls are named, ordered, limited, removed and
 * copied. Names are built from direction and position, so a call gets a new name when it is copied
 * into another list. Two ways of adding exist: AddCall appends without a limit, while
 * AddRecentCall keeps ten calls sorted newest first. The helpers place calls by minutes after one
 * fixed time, so the order never depends on the clock. Interface type texts are checked at the
 * end.
 */
#include "protocol/uCorvaneBrisalClassesCalls.h"

#include <gtest/gtest.h>

namespace {
const QDateTime kBase(QDate(2024, 3, 1), QTime(10, 0));

// The name is a marker that shows whether a list gave the call a name of its own or kept this one.
// Each call lasts 30 seconds.
TCallItemConf record(quint8 direction, const QString& party, int minutes)
{
    TCallItemConf r;
    r.Name = "device_name";
    r.Direction = direction;
    r.Channel = 1;
    r.InterfaceKind = 0;
    r.RemoteParty = party;
    r.StartTime = kBase.addSecs(minutes * 60);
    r.EndTime = r.StartTime.addSecs(30);
    return r;
}

// Only direction, party and start time are set, as the ordering tests need no more.
TCallItem call(quint8 direction, const QString& party, int minutes)
{
    TCallItem c;
    c.Direction = direction;
    c.Conf.SetRemoteParty(party);
    c.Conf.SetStartTime(kBase.addSecs(minutes * 60));
    return c;
}

QStringList names(const TCallItemsList& list)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.GetItem(i)->Name;
    return out;
}
} // namespace

// Interface kind starts at 3, not 0, and the start time at the zero date-time. A reset goes back
// to the default direction, channel and kind but keeps the call's name.
TEST(ModelCalls, DefaultsAndReset)
{
    TCallItem c;
    EXPECT_TRUE(c.Name.isEmpty());
    EXPECT_EQ(c.Direction, 0);
    EXPECT_EQ(c.Conf.Channel, 0);
    EXPECT_EQ(c.Conf.InterfaceKind, 3);
    EXPECT_EQ(c.Conf.StartTime, corvane::ZeroDateTime());
    c.Name = "outgoing_call_2";
    c.Direction = 1;
    c.Conf.SetChannel(1);
    c.Conf.SetInterfaceType(2);
    c.Conf.SetRemoteParty("sip:a@b");
    c.Reset();
    EXPECT_EQ(c.Name, QString("outgoing_call_2"));
    EXPECT_EQ(c.Direction, 0);
    EXPECT_EQ(c.Conf.Channel, 0);
    EXPECT_EQ(c.Conf.InterfaceKind, 3);
    EXPECT_TRUE(c.Conf.RemoteParty.isEmpty());

    TCallList calls;
    EXPECT_EQ(calls.Incoming.Name, QString("list_incoming_call"));
    EXPECT_EQ(calls.Outgoing.Name, QString("list_outgoing_call"));
    EXPECT_EQ(calls.Incoming.MaxCount, 10);
}

// MaxCount is 10, yet AddCall accepts an eleventh call, so the limit is not applied here.
TEST(ModelCalls, AddCallNamesByDirectionAndCountWithoutLimit)
{
    TCallItemsList list("list_incoming_call");
    for (int i = 0; i < 11; ++i)
        list.AddCall(record(0, "p", i));
    EXPECT_EQ(list.Count(), 11);
    EXPECT_EQ(list.GetItem(0)->Name, QString("incoming_call_1"));
    EXPECT_EQ(list.GetItem(10)->Name, QString("incoming_call_11"));
    // The number is the position in the list, counted over both directions, so the first outgoing
    // call is number 12.
    EXPECT_EQ(list.AddCall(record(1, "p", 0))->Name, QString("outgoing_call_12"));
    // A direction other than 0 or 1 has no name pattern, so the call keeps the name it came with.
    TCallItem* other = list.AddCall(record(7, "p", 0));
    EXPECT_EQ(other->Name, QString("device_name"));
    EXPECT_EQ(other->Direction, 7);
    EXPECT_EQ(other->Conf.Channel, 1);
    EXPECT_EQ(other->Conf.InterfaceKind, 0);
    EXPECT_EQ(other->Conf.EndTime, kBase.addSecs(30));
    EXPECT_EQ(list.GetItem(13), nullptr);
}

TEST(ModelCalls, PositionNamesHoldForLongListsToo)
{
    // Past the names made ahead, and both directions at every position.
    TCallItemsList list("list_incoming_call");
    for (int i = 1; i <= 40; ++i) {
        // Every third call is outgoing, so position 3 must give outgoing_call_3 and position 4
        // incoming_call_4.
        const quint8 direction = i % 3 == 0 ? 1 : 0;
        const QString want = QLatin1String(direction ? "outgoing_call_" : "incoming_call_") + QString::number(i);
        EXPECT_EQ(list.AddCall(record(direction, "p", i))->Name, want);
    }
}

TEST(ModelCalls, AddRecentCallKeepsTenNewestFirstOverwritingOldest)
{
    TCallItemsList list("list_incoming_call");
    // incoming_call_4 is the oldest.
    const int minutes[] = {5, 6, 7, 1, 8, 9, 10, 11, 12, 13};
    for (int m : minutes)
        list.AddCall(record(0, QString::number(m), m));
    // The list is full, so the new call takes over the oldest entry, the one from minute 1. That
    // entry keeps its name incoming_call_4 and moves to the front because minute 20 is the latest.
    list.AddRecentCall(call(0, "new", 20));
    ASSERT_EQ(list.Count(), 10);
    EXPECT_EQ(list.GetItem(0)->Name, QString("incoming_call_4"));
    EXPECT_EQ(list.GetItem(0)->Conf.RemoteParty, QString("new"));
    // A result of -1 for each pair of neighbours means strictly newest first.
    for (int i = 1; i < list.Count(); ++i)
        EXPECT_EQ(CompareCallItemsByStartTime(*list.GetItem(i - 1), *list.GetItem(i)), -1);

    // Below ten calls each one is appended and named by its position before sorting. The starts at
    // minutes 1, 3 and 2 therefore give the order 2, 3, 1.
    TCallItemsList few("list_outgoing_call");
    few.AddRecentCall(call(1, "a", 1));
    few.AddRecentCall(call(1, "b", 3));
    few.AddRecentCall(call(1, "c", 2));
    EXPECT_EQ(names(few), QStringList({"outgoing_call_2", "outgoing_call_3", "outgoing_call_1"}));
}

// Calls b and c both start at minute 1 and the earlier entry wins. An empty list has no oldest
// call and gives null.
TEST(ModelCalls, OldestItemPrefersLowerIndexOnTies)
{
    TCallItemsList list;
    EXPECT_EQ(list.OldestItem(), nullptr);
    list.AddCall(record(0, "a", 5));
    list.AddCall(record(0, "b", 1));
    list.AddCall(record(0, "c", 1));
    EXPECT_EQ(list.OldestItem()->Conf.RemoteParty, QString("b"));
}

// The sign is the reverse of a usual comparison: -1 means the first call started later, so sorting
// with it puts the newest first.
TEST(ModelCalls, CompareByStartTime)
{
    TCallItem early = call(0, "", 0);
    TCallItem late = call(0, "", 1);
    EXPECT_EQ(CompareCallItemsByStartTime(late, early), -1);
    EXPECT_EQ(CompareCallItemsByStartTime(early, late), 1);
    EXPECT_EQ(CompareCallItemsByStartTime(early, early), 0);
    TCallItem unset = call(0, "", 0);
    unset.Conf.StartTime = QDateTime();  // counts as the zero date-time
    EXPECT_EQ(CompareCallItemsByStartTime(unset, early), 1);
}

TEST(ModelCalls, RemoveByNameChoosesListByName)
{
    TCallList calls;
    calls.AddCall(record(0, "in1", 0));
    calls.AddCall(record(0, "in2", 0));
    calls.AddCall(record(1, "out1", 0));
    calls.AddCall(record(1, "out2", 0));
    calls.AddCall(record(1, "out3", 0));
    // Direction 2 belongs to neither list, so the call is dropped and the counts stay at two and
    // three.
    calls.AddCall(record(2, "ignored", 0));
    EXPECT_EQ(calls.Incoming.Count(), 2);
    EXPECT_EQ(calls.Outgoing.Count(), 3);

    calls.RemoveByName("outgoing_call_3");
    EXPECT_EQ(names(calls.Outgoing), QStringList({"outgoing_call_1", "outgoing_call_2"}));
    calls.RemoveByName("xincoming_call_2x");  // contains the marker: incoming list, no exact match
    EXPECT_EQ(calls.Incoming.Count(), 2);
    calls.RemoveByName("incoming_call_2");
    EXPECT_EQ(names(calls.Incoming), QStringList({"incoming_call_1"}));
    // A name that matches no entry leaves the list as it was.
    calls.RemoveByName("outgoing_call_9");
    EXPECT_EQ(calls.Outgoing.Count(), 2);

    calls.Clear();
    EXPECT_EQ(calls.Incoming.Count() + calls.Outgoing.Count(), 0);
}

TEST(ModelCalls, CopyCallsRenumbersAndFirstRemoteParty)
{
    TCallList calls;
    EXPECT_TRUE(calls.FirstRemoteParty().isEmpty());
    calls.AddCall(record(0, "incoming at 10:00", 0));
    calls.AddCall(record(1, "outgoing at 11:00", 60));
    // With a call in each list, the outgoing party is returned, not the incoming one that was
    // added first.
    EXPECT_EQ(calls.FirstRemoteParty(), QString("outgoing at 11:00"));
    EXPECT_EQ(calls.Incoming.Count(), 1);

    TCallItemsList copy;
    TCallList::CopyCalls(calls.Outgoing, copy);
    // The second copy is appended, not put in place of the first. Its source is named
    // outgoing_call_1 but becomes outgoing_call_2, after its place in the target.
    TCallList::CopyCalls(calls.Outgoing, copy);
    EXPECT_EQ(names(copy), QStringList({"outgoing_call_1", "outgoing_call_2"}));
}

// Codes from 15 up have no text here. The second argument selects a shorter form: code 9 loses its
// "128k" when it is true.
TEST(ModelCalls, InterfaceTypeTexts)
{
    EXPECT_EQ(TInterfaceTypeEquipment::InterfaceTypeText(15, true), QString());
    EXPECT_EQ(TInterfaceTypeEquipment::InterfaceTypeText(15, false), QString());
    EXPECT_EQ(TInterfaceTypeEquipment::InterfaceTypeText(16, false), QString());
    EXPECT_EQ(TInterfaceTypeEquipment::InterfaceTypeText(255, true), QString());
    EXPECT_EQ(TInterfaceTypeEquipment::InterfaceTypeText(3, true), QString("RTP"));
    EXPECT_EQ(TInterfaceTypeEquipment::InterfaceTypeText(4, false), QString("SIP, Proxy based"));
    EXPECT_EQ(TInterfaceTypeEquipment::InterfaceTypeText(9, false), QString("ISDN2 L1+L2 128k"));
    EXPECT_EQ(TInterfaceTypeEquipment::InterfaceTypeText(9, true), QString("ISDN2 L1+L2"));
    EXPECT_EQ(TInterfaceTypeEquipment::InterfaceTypeText(14, true), QString("RTMP"));

    // An entry built with code 15 shows "NONE", although the text function gives an empty string
    // for that code.
    EXPECT_EQ(TInterfaceTypeEquipment(3, 15).Text, QString("NONE"));
    EXPECT_EQ(TInterfaceTypeEquipment(2, 12).Text, QString("V35"));
    TInterfaceTypeEquipment e(0, 2);
    e.TypeCode = 40;
    e.UpdateText();
    EXPECT_EQ(e.Text, QString("DIRECT SIP"));  // above 15 the text stays
}

TEST(ModelCalls, InterfaceTypeListOutOfRangeGivesNone)
{
    TInterfaceTypeEquipmentList list;
    list.AddType(0, 0);
    list.AddType(0, 1);
    list.AddType(0, 2);
    EXPECT_EQ(list.GetItem(1).Text, QString("SIP, Proxy based"));
    // With three entries, index 3 is the first one past the end. GetItem returns a "NONE" entry by
    // value for all of these, while At returns null, and neither makes the list grow.
    for (int index : {5, -1, 3}) {
        TInterfaceTypeEquipment none = list.GetItem(index);
        EXPECT_EQ(none.InterfaceKind, 3);
        EXPECT_EQ(none.TypeCode, 15);
        EXPECT_EQ(none.Text, QString("NONE"));
    }
    EXPECT_EQ(list.At(5), nullptr);
    EXPECT_EQ(list.Count(), 3);
}
