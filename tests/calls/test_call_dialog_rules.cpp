// The call dialog's decisions as plain functions: which contacts and devices
// each page lists, the texts a pick gives, what a contact re-configures, and
// the register's order and texts.
#include "calls/ufmCallOnChannelRules.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/QStringPrinter.h"

using namespace corvane;

namespace {

// Feeds hand-made contacts, calls and device settings to the dialog's rule functions and compares
// the results with tables of expected values, with no window or device involved. Most rules are
// keyed by a numeric call type code, and the same codes run through the visibility, matching, text
// and destination tests, so a change in their meaning touches several tables. The small builders
// here fill only the fields those rules are tested on. The register test chains them: Call makes
// an item, AddTo stores it in a list, and Parties reduces the result to names whose order can be
// compared.
TContact Contact(const QString& phone1, const QString& phone2, const QString& uri)
{
    TContact c;
    c.Name = QStringLiteral("Radio");
    c.Phone1 = phone1;
    c.Phone2 = phone2;
    c.Uri = uri;
    return c;
}

// The end is derived from the start, so a test states only the length in seconds; 0 gives a call
// that ends as it starts. Channel keeps its default.
TCallItem Call(quint8 direction, quint8 kind, const QString& party, const QDateTime& start, int seconds)
{
    TCallItem call;
    call.Direction = direction;
    call.Conf.InterfaceKind = kind;
    call.Conf.RemoteParty = party;
    call.Conf.StartTime = start;
    call.Conf.EndTime = start.addSecs(seconds);
    return call;
}

// AddCall takes a TCallItemConf, so the item is flattened into one. Direction must come from the
// item itself, because Call sets it there and not inside Conf.
void AddTo(TCallItemsList& list, const TCallItem& call)
{
    TCallItemConf record;
    record.Direction = call.Direction;
    record.Channel = call.Conf.Channel;
    record.InterfaceKind = call.Conf.InterfaceKind;
    record.RemoteParty = call.Conf.RemoteParty;
    record.StartTime = call.Conf.StartTime;
    record.EndTime = call.Conf.EndTime;
    list.AddCall(record);
}

// Keeps the order of the calls, so comparing two results checks sorting as well as content.
QStringList Parties(const std::vector<TCallItem>& calls)
{
    QStringList out;
    for (const TCallItem& c : calls)
        out << c.Conf.RemoteParty;
    return out;
}

} // namespace

TEST(CallDialogRules, ContactVisibleByTheChannelsCallType)
{
    const TContact uriOnly = Contact(QString(), QString(), QStringLiteral("sip:a@b"));
    const TContact phoneOnly = Contact(QStringLiteral("600100"), QString(), QString());
    const TContact phone2Only = Contact(QString(), QStringLiteral("600200"), QString());
    const TContact empty = Contact(QString(), QString(), QString());
    // Each row gives a code and whether it lists the URI-only, phone-only, second-phone-only and
    // empty contact. Codes 0 to 5, 13 and 14 need a URI; 6, 8 and 11 need the first phone, and a
    // second phone alone does not satisfy them. Code 12 lists even an empty contact, while 15, 16
    // and -1 list none.
    const struct {
        int code;
        bool uri, phone, phone2, none;
    } cases[] = {
        {0, true, false, false, false},  {1, true, false, false, false},  {2, true, false, false, false},
        {3, true, false, false, false},  {4, true, false, false, false},  {5, true, false, false, false},
        {13, true, false, false, false}, {14, true, false, false, false}, {6, false, true, false, false},
        {8, false, true, false, false},  {11, false, true, false, false}, {12, true, true, true, true},
        {15, false, false, false, false}, {16, false, false, false, false}, {-1, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ContactVisible(c.code, uriOnly), c.uri);
        EXPECT_EQ(ContactVisible(c.code, phoneOnly), c.phone);
        EXPECT_EQ(ContactVisible(c.code, phone2Only), c.phone2);
        EXPECT_EQ(ContactVisible(c.code, empty), c.none);
    }
}

TEST(CallDialogRules, QuickDestinationsMatchOnlyTheSameKindOfIpCall)
{
    // Tries every candidate code from 0 to 15 against one calling code, so an unexpected extra
    // match fails the comparison just as a missing one does.
    auto matches = [](int thisCode) {
        QList<int> out;
        for (int that = 0; that <= 15; ++that)
            if (QuickDestinationMatches(thisCode, that))
                out << that;
        return out;
    };
    for (int code : {0, 3})
        EXPECT_EQ(matches(code), (QList<int>{0, 3})) << code;
    for (int code : {1, 2, 4, 5})
        EXPECT_EQ(matches(code), (QList<int>{1, 2, 4, 5})) << code;
    // Only a first-channel RTMP line can be called.
    for (int code : {13, 14})
        EXPECT_EQ(matches(code), (QList<int>{13})) << code;
    for (int code : {6, 7, 8, 9, 10, 11, 12, 15, 16})
        EXPECT_TRUE(matches(code).isEmpty()) << code;
}

TEST(CallDialogRules, ContactCallTextByCallType)
{
    const TContact both = Contact(QStringLiteral("600100"), QStringLiteral("600200"), QStringLiteral("sip:r@x"));
    const TContact single = Contact(QStringLiteral("600100"), QString(), QStringLiteral("sip:r@x"));
    // Codes 6 and 9 join two numbers with a slash, and a contact without a second phone repeats
    // the first, hence 600100/600100. Codes 7, 8, 10 and 11 use the first phone alone, 0, 4, 13
    // and 14 the URI, while 12 and 15 give a fixed message in place of a destination.
    const struct {
        int code;
        const TContact& contact;
        const char* text;
    } cases[] = {
        {6, both, "600100/600200"},  {9, single, "600100/600100"},
        {7, both, "600100"},         {8, both, "600100"},          {10, both, "600100"}, {11, both, "600100"},
        {12, both, "Call over V35 mode"}, {15, both, "No Interface on Channel defined"},
        {0, both, "sip:r@x"},        {4, both, "sip:r@x"},         {13, both, "sip:r@x"}, {14, both, "sip:r@x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContactCallText(c.code, c.contact), QString::fromLatin1(c.text)) << c.code;
}

TEST(CallDialogRules, WhatEachContactInterfaceReconfigures)
{
    using S = TContactStep;
    // Steps are compared as a vector, so their order counts too. code1 and code2 are the call type
    // codes for channels 0 and 1, with -1 where the interface sets none: id 3 gives 0 on the first
    // channel and 3 on the second. Ids 1 and 2 have an Interface step and still give -1. Only ids
    // 4 and 5, the ones with a Profile step, do not copy the contact's format.
    const struct {
        int id;
        std::vector<S> steps;
        int code1, code2;
        bool format;
    } cases[] = {
        {0, {}, -1, -1, true},
        {1, {S::Interface}, -1, -1, true},
        {2, {S::Interface}, -1, -1, true},
        {3, {S::Interface, S::Replicas}, 0, 3, true},
        {4, {S::Interface, S::Profile}, 2, 5, false},
        {5, {S::Interface, S::Profile, S::SipAccount}, 1, 4, false},
        {6, {S::Interface}, 13, 14, true},
        {7, {}, -1, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ContactSteps(c.id), c.steps);
        EXPECT_EQ(ContactInterfaceTypeCode(c.id, 0), c.code1);
        EXPECT_EQ(ContactInterfaceTypeCode(c.id, 1), c.code2);
        EXPECT_EQ(CopiesContactFormat(c.id), c.format);
    }
}

TEST(CallDialogRules, CodecModeFollowsTheCopiedCoding)
{
    // Both stereo codings give codecModeStereo whatever the current mode. MONO replaces a stereo
    // or unknown mode by the channel's side, left for channel 0 and right for channel 1. A mode
    // that is already mono stays: codecModeMonoR on channel 0 is not turned into left.
    const struct {
        const char* mode;
        TCodecMode current;
        int channel;
        TCodecMode expected;
    } cases[] = {
        {"STEREO", codecModeMonoL, 0, codecModeStereo},  {"JOINT_STEREO", codecModeMonoLR, 1, codecModeStereo},
        {"MONO", codecModeStereo, 0, codecModeMonoL},    {"MONO", codecModeStereo, 1, codecModeMonoR},
        {"MONO", codecModeUnknown, 1, codecModeMonoR},   {"MONO", codecModeMonoLR, 0, codecModeMonoLR},
        {"MONO", codecModeMonoR, 0, codecModeMonoR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodecModeForContactFormat(QString::fromLatin1(c.mode), c.current, c.channel), c.expected)
            << c.mode << " " << int(c.current) << " ch" << c.channel;
}

TEST(CallDialogRules, DestinationTextOfAnotherDevicesChannel)
{
    TCorvaneInformation info;
    info.DeviceLists.Ethernets.GetItem(0)->Info.ip = QStringLiteral("192.168.10.41");
    info.DeviceLists.Ethernets.GetItem(1)->Info.ip = QStringLiteral("10.20.0.17");
    auto provider = std::make_unique<TProvider>();
    provider->SetName(QStringLiteral("obj_provider_2"));
    provider->Conf.SetDomain(QStringLiteral("sip.example"));
    // Add takes over the provider, so its name and domain have to be set before the move;
    // afterwards the local pointer is null.
    info.Books.Providers.Add(std::move(provider));
    // These are references into info, so every later assignment, including the cleared username
    // near the end, changes what DestinationText reads.
    TDeviceAOIPLineConfig& line1 = info.DeviceLists.Interfaces.Aoip.Line1.Config;
    TDeviceAOIPLineConfig& line2 = info.DeviceLists.Interfaces.Aoip.Line2.Config;
    line1.username = QStringLiteral("studio1");
    line1.provider = QStringLiteral("obj_provider_2");
    // The two interfaces differ on purpose: SIP on the second port and audio on the first, so an
    // address taken from the wrong one shows up in the text.
    line1.sip_interface = ethernetPort2;
    line1.audio_interface = ethernetPort1;
    line1.audio_port = 5004;
    line2.provider = QStringLiteral("obj_provider_9"); // no such provider
    line2.username = QStringLiteral("studio2");
    line2.audio_interface = ethernetPortUnknown;      // no such module
    line2.sip_interface = ethernetPortUnknown;

    const QString l1 = QStringLiteral("dev_aoip_1_1"), l2 = QStringLiteral("dev_aoip_1_2");
    // Code 1 looks up the line's provider by name and joins user and domain. Code 2 takes the
    // address of the SIP port instead, and code 0 the address of the audio port with the audio
    // port number, which needs no user.
    EXPECT_EQ(DestinationText(info, l1, 1), QStringLiteral("studio1@sip.example"));
    EXPECT_EQ(DestinationText(info, l1, 2), QStringLiteral("studio1@10.20.0.17"));
    EXPECT_EQ(DestinationText(info, l1, 0), QStringLiteral("192.168.10.41:5004"));
    // A provider name that matches nothing gives an empty text, not a user without a domain.
    EXPECT_EQ(DestinationText(info, l2, 4), QString());
    EXPECT_EQ(DestinationText(info, l2, 3), QString());
    EXPECT_EQ(DestinationText(info, l2, 5), QString()) << "direct SIP without its Ethernet module";
    EXPECT_EQ(DestinationText(info, l1, 13), QString());
    EXPECT_EQ(DestinationText(info, l1, 12), QString());
    // Provider and SIP port still resolve, so these two empty results are due to the missing user
    // alone.
    line1.username.clear();
    EXPECT_EQ(DestinationText(info, l1, 1), QString());
    EXPECT_EQ(DestinationText(info, l1, 5), QString());
}

TEST(CallDialogRules, RegisterOrderAndLastCallTexts)
{
    const QDateTime t0(QDate(2026, 3, 14), QTime(9, 0, 0));
    TCallList calls;
    // The starts are 09:00 for in-old, 10:00 for in-new, 09:01 for out-mid and 11:00 for
    // out-newest. They interleave the two lists, so joining one list after the other cannot give
    // the expected order.
    AddTo(calls.Incoming, Call(0, 0, QStringLiteral("in-old"), t0, 5));
    AddTo(calls.Incoming, Call(0, 1, QStringLiteral("in-new"), t0.addSecs(3600), 3725));
    AddTo(calls.Outgoing, Call(1, 0, QStringLiteral("out-mid"), t0.addSecs(60), 0));
    AddTo(calls.Outgoing, Call(1, 2, QStringLiteral("out-newest"), t0.addSecs(7200), 90061));

    EXPECT_EQ(Parties(CallsNewestFirst(calls)),
              (QStringList{"out-newest", "in-new", "out-mid", "in-old"}));
    // View 0 merges both lists, newest first. Views 1 and 2 show only the incoming or only the
    // outgoing calls, in the order they were added, which here is oldest first.
    EXPECT_EQ(Parties(LastCallsOfView(calls, 0)), Parties(CallsNewestFirst(calls)));
    EXPECT_EQ(Parties(LastCallsOfView(calls, 1)), (QStringList{"in-old", "in-new"}));
    EXPECT_EQ(Parties(LastCallsOfView(calls, 2)), (QStringList{"out-mid", "out-newest"}));

    const std::vector<TCallItem> all = LastCallsOfView(calls, 0);
    // Index 0 is out-newest, 1 is in-new and 2 is out-mid, following the order checked above.
    const TLastCallRow newest = LastCallRow(all[0], QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(newest.Mode, QStringLiteral("V35"));
    // 90061 seconds are 25 hours, 1 minute and 1 second; the hours run past 24 and do not roll
    // over into days.
    EXPECT_EQ(newest.Duration, QStringLiteral("25:01:01"));
    EXPECT_EQ(newest.Channel, QStringLiteral("Channel 1"));
    // The lower-case mm of the mask stands for the month, and the time is appended although the
    // mask has none: 09:00 plus 7200 seconds is 11:00:00.
    EXPECT_EQ(newest.Date, QStringLiteral("14/03/2026 11:00:00"));
    EXPECT_EQ(newest.Desc, QStringLiteral("out-newest"));
    EXPECT_EQ(LastCallRow(all[1], QString()).Mode, QStringLiteral("ISDN"));
    EXPECT_EQ(LastCallRow(all[1], QString()).Duration, QStringLiteral("01:02:05"));
    EXPECT_EQ(LastCallRow(all[2], QString()).Mode, QStringLiteral("IP Network"));
    // Kinds 0, 1 and 2 have names; a kind outside them, such as 7, must still give a readable row.
    TCallItem odd = Call(0, 7, QStringLiteral("x"), t0, 0);
    EXPECT_EQ(LastCallRow(odd, QString()).Mode, QStringLiteral("Unknown"));
    // A call still open (its end before its start) lasts nothing yet.
    EXPECT_EQ(CallDurationText(t0, ZeroDateTime()), QStringLiteral("00:00:00"));
}
