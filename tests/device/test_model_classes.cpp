// The forty operations of every model class: which message each one hands to
// the link, for every model type, with the link up and down.
#include "ModelClassesFixture.h"
#include "support/CorvaneTestAccess.h"

#include "device/uTCorvaneBrisal.h"
#include "device/uTCorvaneNolk.h"
#include "device/uTCorvaneOstrand.h"
#include "device/uTCorvaneTalum.h"
#include "device/uTCorvaneVastrel.h"

#include <array>
#include <functional>
#include <map>

using namespace corvane::test;

namespace {

// Runs one list of forty operations on a device of each model type from 0 to 9, with the link up
// and then down, and compares the messages sent with a table of expected texts. A row pairs a call
// with its text per class, plus overrides for single types; classOf turns a model type into the
// column. With the link down only the queries in that text are still expected. The rows run in
// order on one device and share its state, while takeSent empties the message log after each.
enum Cls { B, O, V, T, N };

// Types without a case of their own, here 0, 1 and 9, fall to B. The result indexes Row::byClass,
// so the order of Cls and the order of the texts in each row must stay the same.
Cls classOf(TCorvaneModel type)
{
    switch (type) {
    case 2: return O;
    case 3:
    case 6:
    case 7: return T;
    case 4: return V;
    case 5:
    case 8: return N;
    default: return B;
    }
}

// Numbering starts at 1: the prefix "dev_dig_bin_input_" with a count of 2 gives
// "dev_dig_bin_input_1 dev_dig_bin_input_2". A count of 0 gives an empty text.
QString names(const QString& prefix, int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << prefix + QString::number(i);
    return out.join(QLatin1Char(' '));
}

const QString AOIP2 = QStringLiteral("U110 dev_aoip_1 dev_aoip_1_1 dev_aoip_1_2");
const QString AOIP1 = QStringLiteral("U110 dev_aoip_1 dev_aoip_1_1");
const QString ISDN1 = QStringLiteral("U110 dev_isdn_1 dev_isdn_1_1 dev_isdn_1_2");
const QString ISDN2 = QStringLiteral("U110 dev_isdn_2 dev_isdn_2_1 dev_isdn_2_2");
const QString V35 = QStringLiteral("U110 dev_v35_1");
const QString CH1 = QStringLiteral("U109 dev_channel_1");
const QString CH2 = QStringLiteral("U109 dev_channel_2");
const QString GPI2 = QStringLiteral("U120 ") + names(QStringLiteral("dev_dig_bin_input_"), 2);
const QString GPI4 = QStringLiteral("U120 ") + names(QStringLiteral("dev_dig_bin_input_"), 4);
const QString GPO2 = QStringLiteral("U121 ") + names(QStringLiteral("dev_dig_bin_output_"), 2);
const QString GPO4 = QStringLiteral("U121 ") + names(QStringLiteral("dev_dig_bin_output_"), 4);
const QString GPO6 = QStringLiteral("U121 ") + names(QStringLiteral("dev_dig_bin_output_"), 6);
const QString VGPI = QStringLiteral("U135 ") + names(QStringLiteral("dev_virt_bin_input_"), 4);
const QString VGPO = QStringLiteral("U136 ") + names(QStringLiteral("dev_virt_bin_output_"), 6);
const QString ETH2 = QStringLiteral("U122 dev_ethernet_1 dev_ethernet_2");
const QString ETH1 = QStringLiteral("U122 dev_ethernet_1");
const QString VU = QStringLiteral("U115 dev_vumeter_1");
const QString HP = QStringLiteral("U116 dev_headph_output_1");
const QString SYNC = QStringLiteral("U123 dev_sync_output_1");

// For example, q(6, "list_channel") gives "Q6 list_channel".
QString q(int id, const char* list) { return QStringLiteral("Q%1 %2").arg(id).arg(QLatin1String(list)); }

// Messages in order, joined by " | "; empty: nothing sent.
struct Row {
    // Only a label for the failure message: the rows run in the order of the vector, whatever
    // number stands here.
    int slot;
    std::function<void(TCorvane&)> run;
    std::array<QString, 5> byClass; // B, O, V, T, N
    // For types that differ from the rest of their class. Types 3, 6 and 7 share column T, but row
    // 25 expects six outputs from type 7 and four from the other two.
    std::map<int, QString> byType = {};

    QString expected(TCorvaneModel type) const
    {
        // The lookup goes by key and not by content, so an empty text in byType would count as
        // "sends nothing" and would not fall back to the class.
        const auto it = byType.find(type);
        return it != byType.end() ? it->second : byClass[classOf(type)];
    }
};

// The rows outlive this function, so their lambdas capture the helpers below by value; a capture
// by reference would dangle once the rows are returned.
std::vector<Row> operationRows()
{
    const QString none;
    // With everyModel false only columns B and V keep the text, and the other three classes are
    // expected to send nothing for that query.
    auto query = [](int id, const char* list, bool everyModel) {
        const QString text = q(id, list);
        return std::array<QString, 5>{
            text, everyModel ? text : QString(), text, everyModel ? text : QString(), everyModel ? text : QString()};
    };
    // The return type must be spelled out: plain auto would drop the reference, and row 39 would
    // then set its loop flags on a copy instead of on the device.
    auto lists = [](TCorvane& d) -> TDeviceLists& { return corvane::test::InfoOf(d).DeviceLists; };
    // Codes above 15 are not looked up in the table and get the kind "none".
    auto typeOf = [](int code) {
        return TInterfaceTypeEquipment(
            code <= 15 ? InterfaceTypeCodes[code].Kind : interfaceKindNone, static_cast<quint8>(code));
    };
    // Settings changed by one row stay for the rows after it: row 19 moves a channel to another
    // interface before row 20 applies an ISDN type. A row put in between must not upset what later
    // rows expect.
    std::vector<Row> rows = {
        {0, [](TCorvane& d) { d.SendQueryListInfo(); }, query(2, "list_info", true)},
        {1, [](TCorvane& d) { d.SendQueryListContact(); }, query(25, "list_contact", true)},
        {2, [](TCorvane& d) { d.SendQueryListProfile(); }, query(26, "list_profile", true)},
        {3, [](TCorvane& d) { d.SendQueryListInterface(); }, query(4, "list_interface", true)},
        {4, [](TCorvane& d) { d.SendQueryListDevice(); }, query(5, "list_device", true)},
        {5, [](TCorvane& d) { d.SendQueryListChannel(); }, query(6, "list_channel", true)},
        {6, [](TCorvane& d) { d.SendQueryListProvider(); }, query(8, "list_provider", true)},
        {7, [](TCorvane& d) { d.SendQueryListAnaAudInput(); }, query(9, "list_ana_aud_input", true)},
        {8, [](TCorvane& d) { d.SendQueryListAnaAudOutput(); }, query(10, "list_ana_aud_output", true)},
        {9, [](TCorvane& d) { d.SendQueryListAudioRouting(); }, query(11, "list_audio_routing", true)},
        {10, [](TCorvane& d) { d.SendQueryListVumeter(); }, query(12, "list_vumeter", false)},
        {11, [](TCorvane& d) { d.SendQueryListHeadphOutput(); }, query(13, "list_headph_output", false)},
        {12, [](TCorvane& d) { d.SendQueryListBuzzer(); }, query(15, "list_buzzer", true)},
        {13, [](TCorvane& d) { d.SendQueryListDigBinInput(); }, query(17, "list_dig_bin_input", false)},
        {14, [](TCorvane& d) { d.SendQueryListDigBinOutput(); }, query(18, "list_dig_bin_output", false)},
        {15, [](TCorvane& d) { d.SendQueryListEthernet(); }, query(19, "list_ethernet", true)},
        {16, [](TCorvane& d) { d.SendQueryListConfig(); }, query(14, "list_config", true)},
        {17, [](TCorvane& d) { d.SendQueryListSyncOutput(); }, query(20, "list_sync_output", true)},
        {18, [](TCorvane& d) { d.SendQueryListDigAudOutput(); }, query(21, "list_dig_aud_output", true)},
        // SIP proxy on AoIP line 2 for channel 2: the one-channel model names its own channel only.
        {19, [typeOf](TCorvane& d) { d.AssignChannelInterface(1, typeOf(4)); },
            {AOIP2 + " | " + CH2, CH1, AOIP2 + " | " + CH2, AOIP2 + " | " + CH2, AOIP2 + " | " + CH2},
            {{8, AOIP1 + " | " + CH2}}},
        {20, [typeOf](TCorvane& d) { d.ApplyInterfaceType(typeOf(7)); }, {ISDN1, none, ISDN1, none, none}},
        {21, [](TCorvane& d) { d.SendInterfaceUpdate(QStringLiteral("dev_isdn_2"), interfaceKindIsdn); },
            {ISDN2, none, ISDN1, none, none}},
        {22, [lists](TCorvane& d) { d.SendVumeterModeUpdate(lists(d).VUmeters.Item); }, {VU, none, VU, none, none}},
        {23, [lists](TCorvane& d) { d.SendHeadphOutputUpdate(lists(d).HeadPhoneOutputs.Item); },
            {HP, none, HP, none, none}},
        {24, [lists](TCorvane& d) { d.SendDigBinInputUpdate(lists(d).DigBinInputs); }, {GPI2, none, GPI4, GPI4, none}},
        {25, [lists](TCorvane& d) { d.SendDigBinOutputUpdate(lists(d).DigBinOutputs); }, {GPO2, none, GPO4, GPO4, none},
            {{7, GPO6}}},
        {26, [lists](TCorvane& d) { d.SendVirtBinInputUpdate(lists(d).DigVirInputs); }, {VGPI, none, VGPI, VGPI, none}},
        {27, [lists](TCorvane& d) { d.SendVirtBinOutputUpdate(lists(d).DigVirOutputs); },
            {VGPO, none, VGPO, VGPO, none}},
        {28, [lists](TCorvane& d) { d.SendSyncOutputUpdate(lists(d).SyncOutputs.Item); },
            {SYNC, none, SYNC, none, none}},
        {29, [lists](TCorvane& d) { d.SendEthernetUpdate(lists(d).Ethernets); }, {ETH2, ETH1, ETH1, ETH1, ETH1},
            {{6, ETH2}, {7, ETH2}}},
        {30, [](TCorvane& d) { d.HasEnabledReplicas(0); }, {}},
        {31, [](TCorvane& d) { d.CanAssignInterface(0, 6); }, {}},
        {32, [](TCorvane& d) { d.GetBackupConflict(0, 6); }, {}},
        {33, [](TCorvane& d) { d.GetChannelCallState(1); }, {}},
        {34,
            [](TCorvane& d) {
                // The answer is dropped here; the row only shows that asking for it sends no
                // message.
                QString text;
                d.GetChannelLineStateText(1, text);
            },
            {}},
        {35, [](TCorvane& d) { d.GetChannelInterfaceKind(1); }, {}},
        {36, [](TCorvane& d) { d.GetChannelInterfaceType(1); }, {}},
        {37, [](TCorvane& d) { d.GetChannelBackupInterfaceType(1); }, {}},
        {38, [](TCorvane& d) { d.GetInterfaceBitrate(0, true); }, {}},
        {39,
            [lists](TCorvane& d) {
                // Both flags are switched on right before the reset, so that a class serving two
                // channels has two messages to send, while O is still expected to send channel 1
                // only.
                lists(d).Channels.Channel1.Config.SetCodecLoop(true);
                lists(d).Channels.Channel2.Config.SetCodecLoop(true);
                d.ResetCodecLoop();
            },
            {CH1 + " | " + CH2, CH1, CH1 + " | " + CH2, CH1 + " | " + CH2, CH1 + " | " + CH2}},
    };
    return rows;
}

// Gives the expectation for a link that is down: "Q6 list_channel" stays as it is, while "U109
// dev_channel_1 | U109 dev_channel_2" becomes empty.
QString onlyQueries(const QString& expected)
{
    QStringList kept;
    for (const QString& part : expected.split(QStringLiteral(" | "), Qt::SkipEmptyParts))
        if (part.startsWith(QLatin1Char('Q')))
            kept << part;
    return kept.join(QStringLiteral(" | "));
}

} // namespace

class ModelClassesTable : public ModelClassesFixture { };

TEST_F(ModelClassesTable, FactoryPicksTheClassOfEveryModelType)
{
    // The range goes one step past the known types 1 to 8 at both ends, so that 0 and 9 show the
    // fallback: class TCorvaneBrisal with a stored model of 0.
    for (int type = 0; type <= 9; ++type) {
        TCorvane* d = make(static_cast<TCorvaneModel>(type));
        const char* expected = "TCorvaneBrisal";
        switch (classOf(static_cast<TCorvaneModel>(type))) {
        case O: expected = "TCorvaneOstrand"; break;
        case V: expected = "TCorvaneVastrel"; break;
        case T: expected = "TCorvaneTalum"; break;
        case N: expected = "TCorvaneNolk"; break;
        default: break;
        }
        // metaObject() is virtual, so this names the class actually created and not the TCorvane
        // type of the pointer.
        EXPECT_STREQ(d->metaObject()->className(), expected) << "model type " << type;
        // The class constructor reads the type from the device row, which keeps the known types only.
        EXPECT_EQ(corvane::test::DeviceOf(d).Model(), type >= 1 && type <= 8 ? type : 0) << "model type " << type;
    }
}

TEST_F(ModelClassesTable, EveryOperationOfEveryModelTypeWithTheLinkUpAndDown)
{
    const std::vector<Row> rows = operationRows();
    // Catches a row that was dropped or added, but not a wrong slot number. It is an ASSERT so
    // that a shortened table stops the test here.
    ASSERT_EQ(rows.size(), 40u);
    for (bool connected : {true, false}) {
        for (int type = 0; type <= 9; ++type) {
            // A new device for each pair of type and link state keeps the settings left by the
            // forty rows away from the next type.
            TCorvane* d = make(static_cast<TCorvaneModel>(type), connected);
            // Drops whatever making the device may have logged, so that the first row is compared
            // with its own messages only.
            takeSent();
            for (const Row& row : rows) {
                row.run(*d);
                const QString expected = connected ? row.expected(type) : onlyQueries(row.expected(type));
                EXPECT_EQ(takeSent().join(QStringLiteral(" | ")), expected)
                    << "slot " << row.slot << ", model type " << type << (connected ? ", link up" : ", link down");
            }
        }
    }
}

TEST_F(ModelClassesTable, QueriesReturnTheLinkStateAndTheEmptySlotsFalse)
{
    // The log is not emptied between the two devices, so the check at the end covers both: one
    // channel query from each, and nothing from the meter query that class O leaves empty.
    TCorvane* up = make(modelOstrand, true);
    EXPECT_TRUE(up->SendQueryListChannel());
    EXPECT_FALSE(up->SendQueryListVumeter()) << "no message: nothing to report";
    TCorvane* down = make(modelBrisal, false);
    EXPECT_FALSE(down->SendQueryListChannel());
    EXPECT_EQ(takeSent(), QStringList({q(6, "list_channel"), q(6, "list_channel")}))
        << "a query goes to the link whatever its state";
}
