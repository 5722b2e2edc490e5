// How each model class gives a channel its interface and answers the channel
// and interface questions of the panels and dialogs.
#include "ModelClassesFixture.h"
#include "support/CorvaneTestAccess.h"

#include <map>

using namespace corvane::test;

namespace {

// Checks what an interface assignment changes in the device's settings and which messages it
// sends, then how each class answers questions about its channels and interfaces. For assignments,
// run takes a snapshot of six settings before and after the call and pairs the differences with
// the messages sent as one Outcome. For questions, the tests write lines, modes and flags straight
// into the device lists and compare the answers. Nearly all tests are tables run on a new device
// per case and model type, because expectations such as "L1=0" only hold when the setting had
// another value before.
const QString AOIP2 = QStringLiteral("U110 dev_aoip_1 dev_aoip_1_1 dev_aoip_1_2");
const QString AOIP1 = QStringLiteral("U110 dev_aoip_1 dev_aoip_1_1");
const QString ISDN1 = QStringLiteral("U110 dev_isdn_1 dev_isdn_1_1 dev_isdn_1_2");
const QString ISDN2 = QStringLiteral("U110 dev_isdn_2 dev_isdn_2_1 dev_isdn_2_2");
const QString V35 = QStringLiteral("U110 dev_v35_1");
const QString CH1 = QStringLiteral("U109 dev_channel_1");
const QString CH2 = QStringLiteral("U109 dev_channel_2");

// The settings that an assignment may change, in this order.
std::vector<std::pair<QString, QString>> snapshot(TCorvane& d)
{
    // The entries are copies, so a snapshot taken before a call keeps the old values while the
    // call changes the device. A setting not listed here can change without any test noticing
    // through run; V.35 has no entry of its own.
    TDeviceLists& lists = corvane::test::InfoOf(d).DeviceLists;
    TInterfacesItems& ifs = lists.Interfaces;
    return {{QStringLiteral("ch1"), lists.Channels.Channel1.Config.interface},
        {QStringLiteral("ch2"), lists.Channels.Channel2.Config.interface},
        {QStringLiteral("L1"), QString::number(ifs.Aoip.Line1.Config.mode)},
        {QStringLiteral("L2"), QString::number(ifs.Aoip.Line2.Config.mode)},
        {QStringLiteral("I1"), QString::number(ifs.Isdn1.Config.mode)},
        {QStringLiteral("I2"), QString::number(ifs.Isdn2.Config.mode)}};
}

// What changed between two snapshots: "ch2=dev_aoip_1_1 L1=0".
QString changes(const std::vector<std::pair<QString, QString>>& before,
                const std::vector<std::pair<QString, QString>>& after)
{
    // Entries are paired by position, so both snapshots must have the same length and order. A
    // setting that is written again with the value it already had does not appear in the result.
    QStringList out;
    for (size_t i = 0; i < after.size(); ++i)
        if (before[i].second != after[i].second)
            out << after[i].first + QLatin1Char('=') + after[i].second;
    return out.join(QLatin1Char(' '));
}

// A default Outcome has two empty texts and stands for a call that changed none of the watched
// settings and sent nothing. Both parts are compared, so a right message with a wrong setting
// still fails.
struct Outcome {
    QString changed;
    QString sent;
    bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this operator through the type's namespace and prints both texts when a
// comparison fails; without it the failure would show only raw bytes.
std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    return os << "{changed \"" << o.changed.toStdString() << "\", sent \"" << o.sent.toStdString() << "\"}";
}

} // namespace

class ModelClassesInterfaces : public ModelClassesFixture {
protected:
    // The order matters: earlier messages are dropped first, then the settings are saved, and only
    // then does the work run. What is returned therefore belongs to this one call.
    Outcome run(TCorvane& d, const std::function<void()>& work)
    {
        takeSent();
        const auto before = snapshot(d);
        work();
        return {changes(before, snapshot(d)), takeSent().join(QStringLiteral(" | "))};
    }

    // Lines and channel set so that an answer shows where it came from.
    static void setLine(TCorvane& d, int channel, const QString& line, bool backup = false)
    {
        // Writes only the name of the line into the channel, main or backup. The mode of that line
        // is set apart from it, which lets a test combine a line with a mode that an assignment
        // would not give it.
        TChannelItem& ch = corvane::test::InfoOf(d).DeviceLists.Channels.GetItem(channel);
        if (backup)
            ch.Config.SetBackupInterface(line);
        else
            ch.Config.SetInterface(line);
    }
};

// Assigning every code to channel index 1, per class (Nolk type 8 writes AoIP line 1 only).
TEST_F(ModelClassesInterfaces, AssignChannelInterfaceOfEveryCode)
{
    struct Expect {
        Outcome brisal, ostrand, vastrel, talum, morvik;
    };
    // Three outcomes without a setting change: code 15 does nothing at all, while a code whose
    // interface the class lacks, and code 16, still send the channel.
    const Outcome nothing;
    const Outcome onlyCh2{QString(), CH2};
    const Outcome onlyCh1{QString(), CH1};
    auto aoip = [](const char* changed, bool onLine1Only = false) {
        return Outcome{QLatin1String(changed), (onLine1Only ? AOIP1 : AOIP2) + " | " + CH2};
    };
    // Ostrand has one channel, so an assignment to index 1 lands on channel 1 and its message
    // names channel 1.
    auto ostrand = [](const char* changed) { return Outcome{QLatin1String(changed), AOIP1 + " | " + CH1}; };
    const std::map<int, Expect> table = {
        {0,
            {aoip("ch2=dev_aoip_1_1 L1=0"), ostrand("ch1=dev_aoip_1_1 L1=0"), aoip("ch2=dev_aoip_1_1 L1=0"),
                aoip("ch2=dev_aoip_1_1 L1=0"), aoip("ch2=dev_aoip_1_1 L1=0", true)}},
        {1,
            {aoip("ch2=dev_aoip_1_1 L1=2"), ostrand("ch1=dev_aoip_1_1 L1=2"), aoip("ch2=dev_aoip_1_1 L1=2"),
                aoip("ch2=dev_aoip_1_1 L1=2"), aoip("ch2=dev_aoip_1_1 L1=2", true)}},
        {2,
            {aoip("ch2=dev_aoip_1_1 L1=1"), ostrand("ch1=dev_aoip_1_1 L1=1"), aoip("ch2=dev_aoip_1_1 L1=1"),
                aoip("ch2=dev_aoip_1_1 L1=1"), aoip("ch2=dev_aoip_1_1 L1=1", true)}},
        {3,
            {aoip("ch2=dev_aoip_1_2 L2=0"), onlyCh1, aoip("ch2=dev_aoip_1_2 L2=0"), aoip("ch2=dev_aoip_1_2 L2=0"),
                aoip("ch2=dev_aoip_1_2 L2=0", true)}},
        {4,
            {aoip("ch2=dev_aoip_1_2 L2=2"), onlyCh1, aoip("ch2=dev_aoip_1_2 L2=2"), aoip("ch2=dev_aoip_1_2 L2=2"),
                aoip("ch2=dev_aoip_1_2 L2=2", true)}},
        {5,
            {aoip("ch2=dev_aoip_1_2 L2=1"), onlyCh1, aoip("ch2=dev_aoip_1_2 L2=1"), aoip("ch2=dev_aoip_1_2 L2=1"),
                aoip("ch2=dev_aoip_1_2 L2=1", true)}},
        {6,
            {{"ch2=dev_isdn_1_1 I1=1", ISDN1 + " | " + CH2}, onlyCh1, {"ch2=dev_isdn_1_1 I1=1", ISDN1 + " | " + CH2},
                onlyCh2, onlyCh2}},
        {7,
            {{"ch2=dev_isdn_1_1 I1=0", ISDN1 + " | " + CH2}, onlyCh1, {"ch2=dev_isdn_1_1 I1=0", ISDN1 + " | " + CH2},
                onlyCh2, onlyCh2}},
        {8,
            {{"ch2=dev_isdn_1_2 I1=0", ISDN1 + " | " + CH2}, onlyCh1, {"ch2=dev_isdn_1_2 I1=0", ISDN1 + " | " + CH2},
                onlyCh2, onlyCh2}},
        {9, {{"ch2=dev_isdn_2_1 I2=1", ISDN2 + " | " + CH2}, onlyCh1, onlyCh2, onlyCh2, onlyCh2}},
        {10, {{"ch2=dev_isdn_2_1 I2=0", ISDN2 + " | " + CH2}, onlyCh1, onlyCh2, onlyCh2, onlyCh2}},
        {11, {{"ch2=dev_isdn_2_2 I2=0", ISDN2 + " | " + CH2}, onlyCh1, onlyCh2, onlyCh2, onlyCh2}},
        {12,
            {{"ch2=dev_v35_1_1", V35 + " | " + CH2}, onlyCh1, {"ch2=dev_v35_1_1", V35 + " | " + CH2}, onlyCh2,
                onlyCh2}},
        {13,
            {aoip("ch2=dev_aoip_1_1 L1=3"), ostrand("ch1=dev_aoip_1_1 L1=3"), aoip("ch2=dev_aoip_1_1 L1=3"),
                aoip("ch2=dev_aoip_1_1 L1=3"), aoip("ch2=dev_aoip_1_1 L1=3", true)}},
        {14,
            {aoip("ch2=dev_aoip_1_2 L2=3"), onlyCh1, aoip("ch2=dev_aoip_1_2 L2=3"), aoip("ch2=dev_aoip_1_2 L2=3"),
                aoip("ch2=dev_aoip_1_2 L2=3", true)}},
        {15, {nothing, nothing, nothing, nothing, nothing}},
        {16, {onlyCh2, onlyCh1, onlyCh2, onlyCh2, onlyCh2}},
    };
    for (const auto& [code, expect] : table) {
        for (const auto& [type, outcome] : std::vector<std::pair<TCorvaneModel, Outcome>>{{modelBrisal, expect.brisal},
                 {modelOstrand, expect.ostrand}, {modelVastrel, expect.vastrel}, {modelTalum, expect.talum},
                 {modelNolk, expect.talum}, {modelMorvik, expect.morvik}}) {
            // 17 codes on 6 model types make 102 new devices. Reusing one would hide changes: code
            // 1 after code 0 would no longer report "ch2=dev_aoip_1_1", since the channel would
            // already be there.
            TCorvane* d = make(type);
            EXPECT_EQ(run(*d, [&] { d->AssignChannelInterface(1, typeOf(code)); }), outcome)
                << "code " << code << ", model type " << int(type);
        }
    }
}

TEST_F(ModelClassesInterfaces, ApplyInterfaceTypeWithoutAChannel)
{
    // Without a channel only the interface message goes out, never a U109. Brisal ignores codes 13
    // and 14 here although it accepts both in AssignChannelInterface, and Vastrel ignores 9 and
    // 11, which belong to a second ISDN module. Code 12 shows no change because the snapshot has
    // no V.35 setting, but the V.35 message is still expected.
    const std::map<int, std::pair<Outcome, Outcome>> table = {
        // code: Brisal, Vastrel (the other classes do nothing)
        {0, {{"L1=0", AOIP2}, {"L1=0", AOIP2}}},
        {5, {{"L2=1", AOIP2}, {"L2=1", AOIP2}}},
        {6, {{"I1=1", ISDN1}, {"I1=1", ISDN1}}},
        {8, {{"I1=0", ISDN1}, {"I1=0", ISDN1}}},
        {9, {{"I2=1", ISDN2}, {}}},
        {11, {{"I2=0", ISDN2}, {}}},
        {12, {{"", V35}, {"", V35}}},
        {13, {{}, {"L1=3", AOIP2}}},
        {14, {{}, {"L2=3", AOIP2}}},
        {15, {{}, {}}},
        {16, {{}, {}}},
    };
    for (const auto& [code, expect] : table) {
        TCorvane* brisal = make(modelBrisal);
        EXPECT_EQ(run(*brisal, [&] { brisal->ApplyInterfaceType(typeOf(code)); }), expect.first) << "code " << code;
        TCorvane* vastrel = make(modelVastrel);
        EXPECT_EQ(run(*vastrel, [&] { vastrel->ApplyInterfaceType(typeOf(code)); }), expect.second) << "code " << code;
        for (TCorvaneModel type : {modelOstrand, modelTalum, modelNolk, modelMorvik}) {
            TCorvane* d = make(type);
            EXPECT_EQ(run(*d, [&] { d->ApplyInterfaceType(typeOf(code)); }), Outcome{}) << "code " << code;
        }
    }
}

TEST_F(ModelClassesInterfaces, SendInterfaceUpdateByKind)
{
    // The kind decides which interface is sent: 0 AoIP, 1 ISDN, 2 V.35, 3 nothing. The line name
    // matters only for ISDN on Brisal, where exactly "dev_isdn_2" selects the second module and
    // other names give the first; Vastrel sends its first module even for "dev_isdn_2". A class
    // without the interface sends nothing.
    struct Case {
        TCorvaneModel type;
        const char* line;
        int kind;
        QString sent;
    };
    const Case cases[] = {
        {modelBrisal, "dev_aoip_1_2", 0, AOIP2},
        {modelBrisal, "dev_isdn_2", 1, ISDN2},
        {modelBrisal, "dev_isdn_2_1", 1, ISDN1}, // a line's name is no module name
        {modelBrisal, "", 2, V35},
        {modelBrisal, "dev_aoip_1_1", 3, {}},
        {modelOstrand, "", 0, AOIP1},
        {modelOstrand, "dev_isdn_1", 1, {}},
        {modelOstrand, "", 2, {}},
        {modelVastrel, "", 0, AOIP2},
        {modelVastrel, "dev_isdn_2", 1, ISDN1},
        {modelVastrel, "", 2, V35},
        {modelVastrel, "", 3, {}},
        {modelTalum, "", 0, AOIP2},
        {modelTalum3, "dev_isdn_1", 1, {}},
        {modelNolk, "", 0, AOIP2},
        {modelMorvik, "", 0, AOIP1},
        {modelMorvik, "", 2, {}},
    };
    for (const Case& c : cases) {
        TCorvane* d = make(c.type);
        takeSent();
        d->SendInterfaceUpdate(QLatin1String(c.line), c.kind);
        EXPECT_EQ(takeSent().join(QStringLiteral(" | ")), c.sent)
            << "model type " << int(c.type) << ", " << c.line << ", kind " << c.kind;
    }
}

TEST_F(ModelClassesInterfaces, ChannelInterfaceTypeOfEveryKindOfLine)
{
    // The last four fields are the expected codes per class; Nolk is checked against the talum
    // value.
    struct Case {
        const char* line;
        TAoipMode lineMode; // of the AoIP line named, and of no other
        TIsdnMode isdnMode; // of both modules
        int index;
        int brisal, vastrel, talum, ostrand;
    };
    // On AoIP the named line supplies the mode and the index supplies the code group: RTP on
    // dev_aoip_1_1 reads as 0 at index 0 but as 3 at index 1. On ISDN at 128k the module alone
    // counts, so dev_isdn_2_2 gives 9. At 64k the line counts too, giving 7 and 8 or 10 and 11,
    // except that Vastrel reads both lines of module 2 as 7. Talum and Ostrand answer 15 for ISDN
    // and V.35.
    const Case cases[] = {
        {"dev_aoip_1_1", aoipModeRtp, 0, 0, 0, 0, 0, 0},
        {"dev_aoip_1_1", aoipModeRtp, 0, 1, 3, 3, 3, 15}, // the code follows the index, not the line
        {"dev_aoip_1_2", aoipModeDirectSip, 0, 0, 2, 2, 2, 2},
        {"dev_aoip_1_2", aoipModeProxySip, 0, 1, 4, 4, 4, 15},
        {"dev_aoip_1_1", aoipModeRtmp, 0, 0, 13, 13, 13, 13},
        {"dev_aoip_1_2", aoipModeRtmp, 0, 1, 14, 14, 14, 15},
        {"dev_aoip_1_1", aoipModeUnknown, 0, 0, 15, 15, 15, 15},
        {"dev_aoip_1_1", 9, 0, 0, 0, 0, 0, 0},
        {"dev_aoip_1_1", aoipModeRtp, 0, 2, 0, 0, 0, 15}, // another index: channel 1, code 0
        {"dev_aoip_1_1", aoipModeUnknown, 0, 2, 15, 15, 15, 15}, // the unset mode: 15 whatever the index
        {"dev_isdn_1_1", aoipModeUnknown, isdnMode128, 0, 6, 6, 15, 15},
        {"dev_isdn_2_2", aoipModeUnknown, isdnMode128, 1, 9, 9, 15, 15},
        {"dev_isdn_1_1", aoipModeUnknown, isdnMode64, 0, 7, 7, 15, 15},
        {"dev_isdn_1_2", aoipModeUnknown, isdnMode64, 0, 8, 8, 15, 15},
        {"dev_isdn_2_1", aoipModeUnknown, isdnMode64, 1, 10, 7, 15, 15},
        {"dev_isdn_2_2", aoipModeUnknown, isdnMode64, 1, 11, 7, 15, 15},
        {"dev_isdn_1_1", aoipModeUnknown, isdnModeUnknown, 0, 0, 0, 15, 15},
        {"dev_v35_1_1", aoipModeUnknown, 0, 1, 12, 12, 15, 15},
        {"", aoipModeUnknown, 0, 0, 15, 15, 15, 15},
    };
    for (const Case& c : cases) {
        for (const auto& [type, expected] : std::vector<std::pair<TCorvaneModel, int>>{{modelBrisal, c.brisal},
                 {modelVastrel, c.vastrel}, {modelTalum, c.talum}, {modelNolk, c.talum}, {modelOstrand, c.ostrand}}) {
            TCorvane* d = make(type);
            TInterfacesItems& ifs = corvane::test::InfoOf(d).DeviceLists.Interfaces;
            // Both lines are set to the unknown mode first, so an answer taken from the wrong line
            // shows up as 15. The named line must be set after this or its mode would be lost. For
            // ISDN, V.35 and empty names the row's line mode is unknown as well, so it makes no
            // difference which line the lookup returns.
            ifs.Aoip.Line1.Config.SetMode(aoipModeUnknown);
            ifs.Aoip.Line2.Config.SetMode(aoipModeUnknown);
            ifs.AoipLineByName(QLatin1String(c.line)).Config.SetMode(c.lineMode);
            ifs.Isdn1.Config.SetMode(c.isdnMode);
            ifs.Isdn2.Config.SetMode(c.isdnMode);
            setLine(*d, c.index, QLatin1String(c.line));
            EXPECT_EQ(d->GetChannelInterfaceType(c.index), expected)
                << c.line << " index " << c.index << ", model type " << int(type);
            // The backup interface is judged the same way by the classes that have backups.
            setLine(*d, c.index, QLatin1String(c.line), true);
            // The other classes must answer 15 even though a backup line has just been written
            // into the channel.
            const bool hasBackups = type == modelBrisal || type == modelVastrel;
            EXPECT_EQ(d->GetChannelBackupInterfaceType(c.index), hasBackups ? expected : 15)
                << c.line << " as backup, index " << c.index << ", model type " << int(type);
        }
    }
}

TEST_F(ModelClassesInterfaces, InterfaceKindOfTheChannel)
{
    // The kind follows from the name of the line alone. No mode is set here, and Talum and Nolk
    // report ISDN and V.35 from the name although GetChannelInterfaceType answers 15 for such
    // lines.
    for (TCorvaneModel type : {modelBrisal, modelVastrel, modelTalum, modelNolk}) {
        TCorvane* d = make(type);
        setLine(*d, 0, QStringLiteral("dev_isdn_2_1"));
        setLine(*d, 1, QStringLiteral("dev_v35_1_1"));
        EXPECT_EQ(d->GetChannelInterfaceKind(0), interfaceKindIsdn);
        EXPECT_EQ(d->GetChannelInterfaceKind(1), interfaceKindV35);
        setLine(*d, 1, QStringLiteral("dev_aoip_1_1"));
        EXPECT_EQ(d->GetChannelInterfaceKind(1), interfaceKindAoip);
        setLine(*d, 1, QString());
        EXPECT_EQ(d->GetChannelInterfaceKind(1), interfaceKindNone);
    }
    // Ostrand goes by the index instead: index 0 is AoIP even with an ISDN name in the channel,
    // and index 1 has no kind.
    TCorvane* ostrand = make(modelOstrand);
    setLine(*ostrand, 0, QStringLiteral("dev_isdn_1_1"));
    EXPECT_EQ(ostrand->GetChannelInterfaceKind(0), interfaceKindAoip) << "the model is not looked at";
    EXPECT_EQ(ostrand->GetChannelInterfaceKind(1), interfaceKindNone);
}

TEST_F(ModelClassesInterfaces, CallStateAndLineTextFollowTheActiveLine)
{
    for (TCorvaneModel type : {modelBrisal, modelVastrel, modelTalum, modelNolk}) {
        TCorvane* d = make(type);
        TDeviceLists& lists = corvane::test::InfoOf(d).DeviceLists;
        // The main and the backup line get different states, so each answer tells which line was
        // read. The call state comes from the first word of the status, while the line text
        // returns the status whole, with the number behind it.
        lists.Interfaces.Aoip.Line2.SetStatus(QStringLiteral("CONNECTED_NO_SYNC 5004"));
        lists.Interfaces.Isdn1.Line1.SetStatus(QStringLiteral("CALLING 0049301234"));
        TChannelItem& ch2 = lists.Channels.Channel2;
        ch2.Config.SetInterface(QStringLiteral("dev_aoip_1_2"));
        ch2.Config.SetBackupInterface(QStringLiteral("dev_isdn_1_1"));
        QString text;
        ch2.SetMainBackupState(QStringLiteral("MAIN_ACTIVE"));
        EXPECT_EQ(d->GetChannelCallState(1), callStateConnectedNoSync);
        d->GetChannelLineStateText(1, text);
        EXPECT_EQ(text, QStringLiteral("CONNECTED_NO_SYNC 5004"));
        ch2.SetMainBackupState(QStringLiteral("BACKUP_ACTIVE"));
        EXPECT_EQ(d->GetChannelCallState(1), callStateCalling) << "model type " << int(type);
        d->GetChannelLineStateText(1, text);
        EXPECT_EQ(text, QStringLiteral("CALLING 0049301234"));
        // Only indexes 0 and 1 name a channel.
        EXPECT_EQ(d->GetChannelCallState(2), callStateUnknown);
        // The text still holds the ISDN status from the call before, so the check below also shows
        // that an index without a channel clears it.
        d->GetChannelLineStateText(2, text);
        EXPECT_TRUE(text.isEmpty());
    }
}

TEST_F(ModelClassesInterfaces, OstrandAnswersForItsOneChannelWhateverTheIndex)
{
    TCorvane* d = make(modelOstrand);
    TDeviceLists& lists = corvane::test::InfoOf(d).DeviceLists;
    lists.Interfaces.Aoip.Line1.SetStatus(QStringLiteral("CONNECTED"));
    lists.Interfaces.Aoip.Line1.Config.SetMode(aoipModeRtp);
    lists.Channels.Channel1.Config.SetInterface(QStringLiteral("dev_aoip_1_1"));
    lists.Channels.Channel1.SetMainBackupState(QStringLiteral("MAIN_ACTIVE"));
    for (int index : {0, 1, 5}) {
        EXPECT_EQ(d->GetChannelCallState(index), callStateConnected) << index;
        QString text;
        d->GetChannelLineStateText(index, text);
        EXPECT_EQ(text, QStringLiteral("CONNECTED"));
    }
    EXPECT_EQ(d->GetChannelInterfaceKind(1), interfaceKindNone);
    EXPECT_EQ(d->GetChannelInterfaceType(1), 15);
    EXPECT_EQ(d->GetChannelInterfaceType(0), 0);
}

TEST_F(ModelClassesInterfaces, CanAssignInterfaceBesideTheOtherChannel)
{
    // The question is asked for one channel while the other one holds otherLine. An ISDN module at
    // 128k is taken whole, so 6 excludes 7 and the reverse, whereas at 64k its two lines can be
    // shared: 8 is allowed beside 7. V.35 serves one channel only, and 15 and 16 are refused.
    // Vastrel also refuses 13 and 14, and code 11 for lack of a second module.
    struct Case {
        const char* otherLine; // the other channel's main interface
        TIsdnMode isdnMode;
        int channel;
        int code;
        bool brisal, vastrel;
    };
    const Case cases[] = {
        {"dev_isdn_1_1", isdnMode128, 0, 7, false, false}, // the other channel uses code 6
        {"dev_isdn_1_2", isdnMode64, 0, 7, true, true},    // the other uses 8
        {"dev_isdn_1_1", isdnMode128, 0, 6, false, false},
        {"dev_isdn_1_1", isdnMode64, 0, 6, false, false}, // 7
        {"dev_isdn_1_1", isdnMode64, 0, 8, true, true},
        {"dev_isdn_1_2", isdnMode64, 1, 8, false, false}, // the other of index 1 is channel 1
        {"dev_isdn_2_1", isdnMode64, 0, 11, true, false}, // 10 beside 11; Vastrel has no module 2
        {"dev_isdn_2_2", isdnMode64, 0, 11, false, false},
        {"dev_isdn_2_1", isdnMode128, 0, 10, false, false},
        {"dev_v35_1_1", isdnMode64, 0, 12, false, false},
        {"dev_aoip_1_1", isdnMode64, 0, 12, true, true},
        {"dev_v35_1_1", isdnMode64, 0, 3, true, true},
        {"dev_v35_1_1", isdnMode64, 0, 13, true, false},
        {"dev_v35_1_1", isdnMode64, 0, 14, true, false},
        {"dev_v35_1_1", isdnMode64, 0, 15, false, false},
        {"dev_v35_1_1", isdnMode64, 0, 16, false, false},
    };
    for (const Case& c : cases) {
        for (const auto& [type, expected] :
            std::vector<std::pair<TCorvaneModel, bool>>{{modelBrisal, c.brisal}, {modelVastrel, c.vastrel}}) {
            TCorvane* d = make(type);
            corvane::test::InfoOf(d).DeviceLists.Interfaces.Isdn1.Config.SetMode(c.isdnMode);
            corvane::test::InfoOf(d).DeviceLists.Interfaces.Isdn2.Config.SetMode(c.isdnMode);
            // The line goes to the channel that is not being asked about: a question for index 1
            // looks at index 0 and the other way round.
            setLine(*d, c.channel == 1 ? 0 : 1, QLatin1String(c.otherLine));
            EXPECT_EQ(d->CanAssignInterface(c.channel, c.code), expected)
                << "code " << c.code << " beside " << c.otherLine << ", model type " << int(type);
        }
    }
    // These classes make no check: they accept V.35 beside V.35, and even 15 and 16, which Brisal
    // and Vastrel refuse.
    for (TCorvaneModel type : {modelOstrand, modelTalum, modelNolk, modelMorvik}) {
        TCorvane* d = make(type);
        setLine(*d, 1, QStringLiteral("dev_v35_1_1"));
        for (int code : {0, 6, 12, 15, 16})
            EXPECT_TRUE(d->CanAssignInterface(0, code)) << "code " << code << ", model type " << int(type);
    }
}

TEST_F(ModelClassesInterfaces, BackupConflicts)
{
    // The answer is 0 for no conflict, 1 for a conflict with an enabled backup or a code the class
    // does not take here, such as 13 or 16, and 2 when the backup in the way is disabled. ISDN
    // backups of both channels count, and sharing the module is enough: code 11 meets an enabled
    // backup on 10 and gives 1, though CanAssignInterface allows the two side by side. For AoIP
    // only the channel's own backup counts.
    struct Case {
        const char* backup1;
        bool enabled1;
        const char* backup2;
        bool enabled2;
        int channel;
        int code;
        int brisal, vastrel;
    };
    // ISDN modules at 64k: dev_isdn_1_1 is 7, dev_isdn_1_2 8, dev_isdn_2_1 10.
    const Case cases[] = {
        {"", false, "", false, 0, 13, 1, 1},
        {"", false, "", false, 0, 16, 1, 1},
        {"", false, "", false, 0, 9, 0, 1},
        {"", false, "dev_isdn_2_1", false, 0, 10, 2, 1},
        {"", false, "dev_isdn_2_1", true, 0, 11, 1, 1},
        {"dev_isdn_1_1", true, "", false, 1, 6, 1, 1},
        {"dev_isdn_1_1", false, "dev_isdn_1_2", true, 0, 8, 1, 1}, // channel 2 looked at after a 2
        {"dev_isdn_1_1", true, "dev_isdn_1_2", false, 0, 8, 1, 1}, // channel 1's 1 stands
        {"dev_isdn_1_1", false, "", false, 0, 7, 2, 2},
        {"dev_isdn_2_1", true, "", false, 0, 7, 0, 1}, // one module: any ISDN line at 64k reads as 7
        {"", false, "dev_v35_1_1", true, 0, 12, 1, 1},
        {"", false, "dev_v35_1_1", false, 0, 12, 2, 2},
        {"dev_aoip_1_1", true, "", false, 0, 3, 1, 1}, // the channel's own backup on AoIP
        {"dev_aoip_1_1", false, "", false, 0, 0, 2, 2},
        {"dev_aoip_1_1", true, "", false, 1, 0, 0, 0}, // the other channel's AoIP backup is no conflict
        {"dev_isdn_1_1", true, "", false, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        for (const auto& [type, expected] :
            std::vector<std::pair<TCorvaneModel, int>>{{modelBrisal, c.brisal}, {modelVastrel, c.vastrel}}) {
            TCorvane* d = make(type);
            TDeviceLists& lists = corvane::test::InfoOf(d).DeviceLists;
            lists.Interfaces.Aoip.Line1.Config.SetMode(aoipModeRtp);
            lists.Interfaces.Isdn1.Config.SetMode(isdnMode64);
            lists.Interfaces.Isdn2.Config.SetMode(isdnMode64);
            setLine(*d, 0, QLatin1String(c.backup1), true);
            setLine(*d, 1, QLatin1String(c.backup2), true);
            lists.Channels.Channel1.Config.SetBackupEnabled(c.enabled1);
            lists.Channels.Channel2.Config.SetBackupEnabled(c.enabled2);
            EXPECT_EQ(d->GetBackupConflict(c.channel, c.code), expected)
                << "code " << c.code << " on channel " << c.channel << ", model type " << int(type);
        }
    }
    // An enabled backup on the very channel asked about still gives 0 for these classes, also for
    // codes 13 and 16, which Brisal and Vastrel answer with 1.
    for (TCorvaneModel type : {modelOstrand, modelTalum, modelNolk}) {
        TCorvane* d = make(type);
        setLine(*d, 0, QStringLiteral("dev_aoip_1_1"), true);
        corvane::test::InfoOf(d).DeviceLists.Channels.Channel1.Config.SetBackupEnabled(true);
        for (int code : {0, 6, 13, 16})
            EXPECT_EQ(d->GetBackupConflict(0, code), 0) << "code " << code << ", model type " << int(type);
    }
}

TEST_F(ModelClassesInterfaces, InterfaceBitrateOfTheInterfaceThatOwnsTheCode)
{
    // Each interface gets its own pair of rates, so the number returned names the interface that
    // answered: 3000 or 300 can only come from the second ISDN module. Each minimum is a tenth of
    // its maximum, which lets the table list the maxima alone.
    auto fill = [](TCorvane& d) {
        TInterfacesItems& ifs = corvane::test::InfoOf(d).DeviceLists.Interfaces;
        ifs.Aoip.Info.SetMaxBitrate(1000), ifs.Aoip.Info.SetMinBitrate(100);
        ifs.Isdn1.Info.SetMaxBitrate(2000), ifs.Isdn1.Info.SetMinBitrate(200);
        ifs.Isdn2.Info.SetMaxBitrate(3000), ifs.Isdn2.Info.SetMinBitrate(300);
        ifs.V35.Info.SetMaxBitrate(4000), ifs.V35.Info.SetMinBitrate(400);
    };
    // The maximum of codes 0 to 16; -1 where no interface of the class owns the code.
    const std::vector<std::pair<TCorvaneModel, std::vector<int>>> table = {
        {modelBrisal, {1000, 1000, 1000, 1000, 1000, 1000, 2000, 2000, 2000, 3000, 3000, 3000, 4000, -1, -1, -1, -1}},
        {modelOstrand, {1000, 1000, 1000, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {modelVastrel, {1000, 1000, 1000, 1000, 1000, 1000, 2000, 2000, 2000, -1, -1, -1, 4000, -1, -1, -1, -1}},
        {modelTalum, {1000, 1000, 1000, 1000, 1000, 1000, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {modelNolk, {1000, 1000, 1000, 1000, 1000, 1000, -1, -1, -1, -1, -1, -1, -1, 1000, 1000, -1, -1}},
    };
    // Each list must hold 17 entries, one for each code from 0 to 16, since it is indexed by the
    // code without a check. One device serves all of them because the rates are filled in once.
    for (const auto& [type, maxima] : table) {
        TCorvane* d = make(type);
        fill(*d);
        for (int code = 0; code <= 16; ++code) {
            EXPECT_EQ(d->GetInterfaceBitrate(code, true), maxima[code]) << "code " << code << ", type " << int(type);
            // The -1 has to be kept apart: integer division would turn -1 / 10 into 0, while a
            // code without an interface answers -1 for the minimum too.
            const int minimum = maxima[code] < 0 ? -1 : maxima[code] / 10;
            EXPECT_EQ(d->GetInterfaceBitrate(code, false), minimum) << "code " << code << ", type " << int(type);
        }
    }
}

TEST_F(ModelClassesInterfaces, EnabledReplicasOfTheLineOfTheChannelIndex)
{
    // The line takes ownership of the replica through the move, so the enabled flag is set before
    // the pointer is handed over.
    auto addReplica = [](TDeviceAOIPLine& line, bool enabled) {
        auto replica = std::make_unique<TReplica>();
        replica->SetEnabled(enabled);
        line.Config.Replicas.Add(std::move(replica));
    };
    for (TCorvaneModel type : {modelBrisal, modelVastrel, modelTalum, modelNolk}) {
        TCorvane* d = make(type);
        TInterfacesItems& ifs = corvane::test::InfoOf(d).DeviceLists.Interfaces;
        ifs.Aoip.Line1.Config.SetMode(aoipModeRtp);
        setLine(*d, 1, QStringLiteral("dev_aoip_1_1")); // channel 2 on line 1: code 3
        addReplica(ifs.Aoip.Line1, true);
        EXPECT_FALSE(d->HasEnabledReplicas(1)) << "the line follows the index: line 2 has none";
        // A disabled replica is not enough; the answer turns true only when an enabled one is
        // added beside it.
        addReplica(ifs.Aoip.Line2, false);
        EXPECT_FALSE(d->HasEnabledReplicas(1));
        addReplica(ifs.Aoip.Line2, true);
        EXPECT_TRUE(d->HasEnabledReplicas(1)) << "model type " << int(type);
        ifs.Aoip.Line1.Config.SetMode(aoipModeDirectSip);
        EXPECT_FALSE(d->HasEnabledReplicas(1)) << "SIP has no replicas";
    }
    TCorvane* ostrand = make(modelOstrand);
    TInterfacesItems& ifs = corvane::test::InfoOf(ostrand).DeviceLists.Interfaces;
    ifs.Aoip.Line1.Config.SetMode(aoipModeRtp);
    setLine(*ostrand, 0, QStringLiteral("dev_aoip_1_1"));
    addReplica(ifs.Aoip.Line1, true);
    EXPECT_TRUE(ostrand->HasEnabledReplicas(0));
    EXPECT_FALSE(ostrand->HasEnabledReplicas(1));
}

TEST_F(ModelClassesInterfaces, ResetCodecLoopClearsAndSendsOnlyTheLoopsThatWereOn)
{
    for (TCorvaneModel type : {modelBrisal, modelVastrel, modelTalum, modelNolk, modelOstrand}) {
        TCorvane* d = make(type);
        TChannelsItems& channels = corvane::test::InfoOf(d).DeviceLists.Channels;
        // With no loop switched on the reset must stay silent, so a message later in the test can
        // only come from a flag set there.
        d->ResetCodecLoop();
        EXPECT_TRUE(takeSent().isEmpty());
        channels.Channel2.Config.SetCodecLoop(true);
        d->ResetCodecLoop();
        if (type == modelOstrand) {
            EXPECT_TRUE(takeSent().isEmpty());
            EXPECT_TRUE(channels.Channel2.Config.codec_loop) << "the one-channel model leaves channel 2 alone";
        } else {
            // Exactly one message is expected: channel 1 had no loop on, so it must not be sent
            // along.
            EXPECT_EQ(takeSent(), QStringList{CH2}) << "model type " << int(type);
            EXPECT_FALSE(channels.Channel2.Config.codec_loop);
        }
        // Link down: the flags are cleared all the same.
        channels.Channel1.Config.SetCodecLoop(true);
        // From here on nothing can be sent, but the flag on channel 1 must still go off. As the
        // reset sends only loops that are on, a later reset would not send this one either.
        corvane::test::LinkOf(d)->Connected = false;
        d->ResetCodecLoop();
        EXPECT_TRUE(takeSent().isEmpty());
        EXPECT_FALSE(channels.Channel1.Config.codec_loop);
    }
}
