// The GPIO dialogs' decisions without a screen: the checks of the virtual
// rows and what loading and storing a physical list does.
#include "config/uGpioRules.h"

#include <gtest/gtest.h>

namespace corvane::gpio {
namespace {

using Inputs = std::array<TVirtualRow, kVirtualGpis>;
using Outputs = std::array<TVirtualRow, kVirtualGpos>;

// Every row active with distinct IDs and destinations: passes.
Inputs GoodInputs()
{
    // In the cases below a first field of 0 marks an active row and 1 a row at NONE. The addresses
    // can stay blank because the input check does not look at them.
    return {{{0, "", 1}, {0, "", 2}, {0, "", 3}, {0, "", 4}}};
}
Outputs GoodOutputs()
{
    Outputs rows;
    for (int i = 0; i < kVirtualGpos; ++i)
        rows[i] = {0, QStringLiteral("10.0.0.%1").arg(i + 1), i + 1};
    return rows;
}

TEST(GpioRules, VirtualChecksStopAtTheFirstFault)
{
    struct Case {
        const char* what;
        std::function<void(Inputs&, Outputs&)> change;
        // The number CheckVirtual returns, 0 when the rows pass: 1 for an input ID clash, 2 for an
        // active output without a destination, 3 for two active outputs with the same ID and
        // destination. An input clash is reported ahead of a blank destination.
        int failed;
    };
    const std::vector<Case> cases = {
        {"all distinct", [](Inputs&, Outputs&) {}, 0},
        {"active GPI 1 shares its ID with GPI 2 at NONE",
         [](Inputs& i, Outputs&) { i[0].Id = 5; i[1] = {1, "", 5}; }, 1},
        {"GPI 1 at NONE shares its ID with active GPI 2",
         [](Inputs& i, Outputs&) { i[0] = {1, "", 5}; i[1].Id = 5; }, 0},
        {"two GPIs at NONE share an ID", [](Inputs& i, Outputs&) { i[2] = {1, "", 9}; i[3] = {1, "", 9}; }, 0},
        {"active GPI 3 shares with GPI 4", [](Inputs& i, Outputs&) { i[3].Id = 3; }, 1},
        {"blank GPI filters are never checked", [](Inputs& i, Outputs&) { i[0].Address = QString(); }, 0},
        {"active GPO 2 without destination", [](Inputs&, Outputs& o) { o[1].Address = QString(); }, 2},
        {"GPO 2 at NONE without destination", [](Inputs&, Outputs& o) { o[1] = {1, "", 2}; }, 0},
        {"0.0.0.0 is a destination", [](Inputs&, Outputs& o) { o[1].Address = QStringLiteral("0.0.0.0"); }, 0},
        {"GPI duplicate and blank destination: the first message only",
         [](Inputs& i, Outputs& o) { i[1].Id = 1; o[0].Address = QString(); }, 1},
        {"GPO 1 and 4 with ID 7 to 10.0.0.2",
         [](Inputs&, Outputs& o) { o[0] = {0, "10.0.0.2", 7}; o[3] = {0, "10.0.0.2", 7}; }, 3},
        {"same IDs, other destinations",
         [](Inputs&, Outputs& o) { o[0] = {0, "10.0.0.2", 7}; o[3] = {0, "10.0.0.3", 7}; }, 0},
        {"same ID and destination, one at NONE",
         [](Inputs&, Outputs& o) { o[4] = {0, "10.0.0.2", 7}; o[5] = {1, "10.0.0.2", 7}; }, 0},
        {"the last pair", [](Inputs&, Outputs& o) { o[4] = {0, "10.0.0.9", 8}; o[5] = {0, "10.0.0.9", 8}; }, 3},
    };
    for (const Case& c : cases) {
        // Fresh copies keep one case's change out of the next.
        Inputs inputs = GoodInputs();
        Outputs outputs = GoodOutputs();
        c.change(inputs, outputs);
        EXPECT_EQ(CheckVirtual(inputs, outputs), c.failed) << c.what;
    }
}

TEST(GpioRules, TheAddressEditTellsBlankFromZero)
{
    EXPECT_TRUE(IsBlankAddress(QString()));
    EXPECT_TRUE(IsBlankAddress(QStringLiteral("...")));
    EXPECT_FALSE(IsBlankAddress(QStringLiteral("0.0.0.0")));
    EXPECT_EQ(ShownAddress(QStringLiteral("0.0.0.0")), QStringLiteral("0.0.0.0"));
    // Once a digit is present, missing parts are filled with 0: the two given parts stay in front
    // and 0.0 follows.
    EXPECT_EQ(ShownAddress(QStringLiteral("10.1")), QStringLiteral("10.1.0.0"));
    EXPECT_EQ(ShownAddress(QStringLiteral("10..3.")), QStringLiteral("10.0.3.0"));
    EXPECT_EQ(ShownAddress(QStringLiteral(" . . ")), QString());
}

TEST(GpioRules, PhysicalListsLoadAndStoreByTheirTables)
{
    using V = TGpioVariant;
    struct Case {
        V variant;
        bool gpo;
        int row;
        quint8 stored;
        // Select names the list index to show, Clear goes with the unknown function, and Leave
        // with a function this row's list does not hold, such as Rx on a Brisal output.
        TLoadKind load;
        int index;
    };
    // Loading.
    const std::vector<Case> loads = {
        {V::Brisal, false, 0, gpiFunctionOnAir, TLoadKind::Select, 0},
        {V::Brisal, false, 1, gpiFunctionCall, TLoadKind::Select, 1},
        {V::Brisal, false, 0, gpiFunctionNone, TLoadKind::Select, 2},
        {V::Brisal, false, 0, gpiFunctionUnknown, TLoadKind::Clear, -1},
        {V::Brisal, false, 0, 7, TLoadKind::Leave, -1},
        {V::Talum, false, 0, gpiFunctionOnAir, TLoadKind::Select, 0}, // the row's function, whichever is stored
        {V::Talum, false, 1, gpiFunctionCall, TLoadKind::Select, 0},
        {V::Talum, false, 3, gpiFunctionNone, TLoadKind::Select, 1},
        {V::Talum, false, 2, gpiFunctionUnknown, TLoadKind::Clear, -1},
        {V::Brisal, true, 1, gpoFunctionForce1, TLoadKind::Select, 3},
        {V::Brisal, true, 0, gpoFunctionRx, TLoadKind::Leave, -1},
        {V::Brisal, true, 0, gpoFunctionUnknown, TLoadKind::Clear, -1},
        {V::Talum, true, 0, gpoFunctionIncoming, TLoadKind::Select, 0},
        {V::Talum, true, 1, gpoFunctionSync, TLoadKind::Select, 0},
        {V::Talum, true, 1, gpoFunctionIncoming, TLoadKind::Leave, -1},
        {V::Talum, true, 0, gpoFunctionRx, TLoadKind::Leave, -1},
        {V::Talum, true, 3, gpoFunctionForce0, TLoadKind::Select, 1},
        {V::Talum3, true, 5, gpoFunctionRx, TLoadKind::Select, 0},
        {V::Talum3, true, 4, gpoFunctionNone, TLoadKind::Leave, -1},
    };
    for (const Case& c : loads) {
        const TLoadStep step = c.gpo ? LoadGpo(c.variant, c.row, c.stored) : LoadGpi(c.variant, c.row, c.stored);
        // The stored byte is cast to int because a quint8 would be printed as a character.
        EXPECT_EQ(step.Kind, c.load) << int(c.variant) << c.gpo << c.row << int(c.stored);
        // Clear and Leave carry no index to check; the -1 in their rows is filler.
        if (c.load == TLoadKind::Select) {
            EXPECT_EQ(step.Index, c.index) << int(c.variant) << c.gpo << c.row << int(c.stored);
        }
    }

    // Storing: Open collector is FORCE_0 and Force logic '0' FORCE_1 everywhere;
    // no selection keeps the value, except the Talum GPO lists, which write unknown.
    EXPECT_EQ(StoreGpi(V::Brisal, 0, 0, gpiFunctionNone), gpiFunctionOnAir);
    // Index 0 of a Talum input list is the row's own function, On Air on row 1 and Call on row 2,
    // so the same index stores different values by row.
    EXPECT_EQ(StoreGpi(V::Talum, 1, 0, gpiFunctionNone), gpiFunctionOnAir);
    EXPECT_EQ(StoreGpi(V::Talum, 2, 0, gpiFunctionNone), gpiFunctionCall);
    // An index of -1 means no selection, and the last argument, the value held so far, comes back.
    EXPECT_EQ(StoreGpi(V::Talum, 2, -1, gpiFunctionOnAir), gpiFunctionOnAir);
    EXPECT_EQ(StoreGpo(V::Brisal, 0, 2, gpoFunctionSync), gpoFunctionForce0);
    EXPECT_EQ(StoreGpo(V::Brisal, 0, 3, gpoFunctionSync), gpoFunctionForce1);
    EXPECT_EQ(StoreGpo(V::Brisal, 1, -1, gpoFunctionRx), gpoFunctionRx);
    // FORCE_0 sits at index 1 here and at index 2 in the Brisal list, so an index has no meaning
    // without its variant.
    EXPECT_EQ(StoreGpo(V::Talum, 0, 1, gpoFunctionSync), gpoFunctionForce0);
    EXPECT_EQ(StoreGpo(V::Talum3, 5, 2, gpoFunctionSync), gpoFunctionForce1);
    // A function the list does not hold stays as the device reported it.
    EXPECT_EQ(StoreGpo(V::Talum, 0, -1, gpoFunctionRx), gpoFunctionRx);
    EXPECT_EQ(StoreGpo(V::Talum3, 4, -1, gpoFunctionNone), gpoFunctionNone);
}

} // namespace
} // namespace corvane::gpio
