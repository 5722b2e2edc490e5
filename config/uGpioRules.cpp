/*
 * Translates between the function codes a device stores and the list indexes the GPIO dialogs
 * show, in both directions, and checks the virtual rows before they are applied. Loading and
 * storing a physical row build the same caption and function list from variant and row, so an
 * index means the same both ways. Virtual rows use fixed tables with two choices, the row's
 * function or NONE. No function here keeps state between calls; each result depends on its
 * arguments alone.
 */
#include "config/uGpioRules.h"

#include "protocol/uQwpRequests.h"


namespace corvane::gpio {

namespace {

const QString kOpenCollector = QStringLiteral("Fixed value - Open collector");
const QString kForceZero = QStringLiteral("Fixed value - Force logic '0'");

// Integer division groups consecutive rows into channels. With two rows per channel, rows 0 and 1
// give CH1 and rows 2 and 3 give CH2; with one, row 1 already gives CH2.
QString Ch(int Row, int PerChannel)
{
    return QStringLiteral("CH%1").arg(Row / PerChannel + 1);
}

// Gives the first match, or -1, which the load functions turn into Leave.
int IndexOf(const TPhysicalList& List, quint8 Function)
{
    for (size_t i = 0; i < List.Functions.size(); ++i) {
        if (List.Functions[i] == Function)
            return int(i);
    }
    return -1;
}

} // namespace

int PhysicalGpiCount(TGpioVariant Variant)
{
    return Variant == TGpioVariant::Brisal ? 2 : 4;
}

int PhysicalGpoCount(TGpioVariant Variant)
{
    switch (Variant) {
    case TGpioVariant::Brisal: return 2;
    case TGpioVariant::Talum: return 4;
    case TGpioVariant::Talum3: return 6;
    }
    return 0;
}

TPhysicalList PhysicalGpiList(TGpioVariant Variant, int Row)
{
    // A Brisal channel has a single input, so its list offers both functions; on the other
    // variants the row fixes the function and the list only switches it on or off.
    if (Variant == TGpioVariant::Brisal) {
        const QString ch = Ch(Row, 1);
        return {{QStringLiteral("ON AIR ") + ch, QStringLiteral("CALL/REJECT ") + ch, QStringLiteral("NONE")},
                {gpiFunctionOnAir, gpiFunctionCall, gpiFunctionNone}};
    }
    // Rows CALL CH1, ON AIR CH1, CALL CH2, ON AIR CH2.
    const QString ch = Ch(Row, 2);
    if (Row % 2 == 0)
        return {{QStringLiteral("CALL/REJECT ") + ch, QStringLiteral("NONE")}, {gpiFunctionCall, gpiFunctionNone}};
    return {{QStringLiteral("ON AIR ") + ch, QStringLiteral("NONE")}, {gpiFunctionOnAir, gpiFunctionNone}};
}

TPhysicalList PhysicalGpoList(TGpioVariant Variant, int Row)
{
    if (Variant == TGpioVariant::Brisal) {
        const QString ch = Ch(Row, 1);
        // Captions and functions are matched by position alone, so a new entry must go to the same
        // place in both. The open collector caption stores gpoFunctionForce0, the logic '0'
        // caption gpoFunctionForce1.
        return {{ch + QStringLiteral(" synchronized"), ch + QStringLiteral(" incoming call"), kOpenCollector,
                 kForceZero},
                {gpoFunctionSync, gpoFunctionIncoming, gpoFunctionForce0, gpoFunctionForce1}};
    }
    // Rows: incoming CH1, sync CH1, incoming CH2, sync CH2, then (Talum3) RX alarm CH1, CH2.
    QString caption;
    quint8 function = gpoFunctionUnknown;
    if (Row < 4) {
        const QString ch = Ch(Row, 2);
        caption = Row % 2 == 0 ? ch + QStringLiteral(" incoming call") : ch + QStringLiteral(" synchronized");
        function = Row % 2 == 0 ? gpoFunctionIncoming : gpoFunctionSync;
    } else {
        // Rows 4 and 5 have one output per channel: 4 - 3 gives CH1 and 5 - 3 gives CH2.
        caption = QStringLiteral("CH%1 AudioRX Alarm").arg(Row - 3);
        function = gpoFunctionRx;
    }
    return {{caption, kOpenCollector, kForceZero}, {function, gpoFunctionForce0, gpoFunctionForce1}};
}

// Outside Brisal, index 0 is chosen for CALL and ON_AIR before the list is searched. Row 1 with
// CALL stored therefore shows "ON AIR CH1", and StoreGpi then returns ON_AIR for that index, not
// the CALL that was loaded.
TLoadStep LoadGpi(TGpioVariant Variant, int Row, TGpiFunction Stored)
{
    if (Stored == gpiFunctionUnknown)
        return {TLoadKind::Clear, -1};
    const TPhysicalList list = PhysicalGpiList(Variant, Row);
    // A Talum row shows CALL and ON_AIR alike as its own function.
    if (Variant != TGpioVariant::Brisal && (Stored == gpiFunctionCall || Stored == gpiFunctionOnAir))
        return {TLoadKind::Select, 0};
    const int index = IndexOf(list, Stored);
    if (index < 0)
        return {TLoadKind::Leave, -1};
    return {TLoadKind::Select, index};
}

// There is no aliasing as for inputs: a Talum row 0 lists incoming call but not synchronized, so a
// stored sync function gives Leave.
TLoadStep LoadGpo(TGpioVariant Variant, int Row, TGpoFunction Stored)
{
    if (Stored == gpoFunctionUnknown)
        return {TLoadKind::Clear, -1};
    const int index = IndexOf(PhysicalGpoList(Variant, Row), Stored);
    if (index < 0)
        return {TLoadKind::Leave, -1};
    return {TLoadKind::Select, index};
}

quint8 StoreGpi(TGpioVariant Variant, int Row, int Index, TGpiFunction Stored)
{
    const TPhysicalList list = PhysicalGpiList(Variant, Row);
    // The size is cast to int so that -1, no selection, is compared as a signed number and falls
    // through to the stored value.
    if (Index >= 0 && Index < int(list.Functions.size()))
        return list.Functions[size_t(Index)];
    return Stored;
}

quint8 StoreGpo(TGpioVariant Variant, int Row, int Index, TGpoFunction Stored)
{
    const TPhysicalList list = PhysicalGpoList(Variant, Row);
    if (Index >= 0 && Index < int(list.Functions.size()))
        return list.Functions[size_t(Index)];
    return Stored;
}

// Row indexes the table without a range check, so callers must keep it within 0 to kVirtualGpis -
// 1. The same holds for the output table and kVirtualGpos.
TVirtualFunction VirtualGpiFunction(int Row)
{
    static constexpr TVirtualFunction rows[kVirtualGpis] = {
        {"CALL/REJECT CH1", gpiFunctionCall},
        {"ON AIR CH1", gpiFunctionOnAir},
        {"CALL/REJECT CH2", gpiFunctionCall},
        {"ON AIR CH2", gpiFunctionOnAir},
    };
    return rows[Row];
}

TVirtualFunction VirtualGpoFunction(int Row)
{
    static constexpr TVirtualFunction rows[kVirtualGpos] = {
        {"CH1 incoming call", gpoFunctionIncoming}, {"CH1 synchronized", gpoFunctionSync},
        {"CH2 incoming call", gpoFunctionIncoming}, {"CH2 synchronized", gpoFunctionSync},
        {"CH1 AudioRX Alarm", gpoFunctionRx},       {"CH2 AudioRX Alarm", gpoFunctionRx},
    };
    return rows[Row];
}

// An unknown function also shows as index 0, so applying the row unchanged stores the row's own
// function in its place.
int VirtualGpiIndex(TGpiFunction Stored)
{
    return Stored == gpiFunctionNone ? 1 : 0;
}

int VirtualGpoIndex(TGpoFunction Stored)
{
    return Stored == gpoFunctionNone ? 1 : 0;
}

// An index other than 0 and 1, such as -1 for no selection, keeps the stored value.
TGpiFunction VirtualGpiStore(int Row, int Index, TGpiFunction Stored)
{
    if (Index == 0)
        return VirtualGpiFunction(Row).Function;
    return Index == 1 ? gpiFunctionNone : Stored;
}

TGpoFunction VirtualGpoStore(int Row, int Index, TGpoFunction Stored)
{
    if (Index == 0)
        return VirtualGpoFunction(Row).Function;
    return Index == 1 ? gpoFunctionNone : Stored;
}

int CheckVirtual(const std::array<TVirtualRow, kVirtualGpis>& Inputs,
                 const std::array<TVirtualRow, kVirtualGpos>& Outputs)
{
    // An active GPI may share its ID with no other GPI, whatever that one's function.
    for (int a = 0; a < kVirtualGpis; ++a) {
        for (int b = a + 1; b < kVirtualGpis; ++b) {
            if (Inputs[a].Active() && Inputs[a].Id == Inputs[b].Id)
                return 1;
        }
    }
    // Runs before the duplicate check, so a missing destination is reported first, and active rows
    // compared below have at least one digit in their address.
    for (const TVirtualRow& row : Outputs) {
        if (row.Active() && IsBlankAddress(row.Address))
            return 2;
    }
    for (int a = 0; a < kVirtualGpos; ++a) {
        for (int b = a + 1; b < kVirtualGpos; ++b) {
            const TVirtualRow& x = Outputs[a];
            const TVirtualRow& y = Outputs[b];
            if (x.Active() && y.Active() && x.Id == y.Id && x.Address == y.Address)
                return 3;
        }
    }
    return 0;
}

// Code 0 and unlisted codes give an empty string, so the text is also empty when no check failed.
QString CheckMessage(TGpioVariant Variant, int Failed)
{
    const bool talum3 = Variant == TGpioVariant::Talum3;
    switch (Failed) {
    case 1: return talum3 ? QStringLiteral("Virtual GPI IDs duplicated.") : QStringLiteral("Virtual GPI IDs duplicates.");
    case 2:
        return talum3 ? QStringLiteral("Virtual GPO destination IP Address needed.")
                      : QStringLiteral("Virtual GPO IP Address needed.");
    case 3:
        return talum3 ? QStringLiteral("Duplicated virtual GPO IDs with same destination IP Address.")
                      : QStringLiteral("Virtual GPO IDs duplicates with Same IP Address.");
    default: return QString();
    }
}

// Only digits count as input, so the bare separators of an empty edit ("...") are blank.
bool IsBlankAddress(const QString& Text)
{
    for (QChar c : Text) {
        if (c.isDigit())
            return false;
    }
    return true;
}

QString ShownAddress(const QString& Text)
{
    if (IsBlankAddress(Text))
        return QString();
    QStringList parts = Text.trimmed().split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QString();
    QStringList octets;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int v = parts[i].trimmed().toInt(&ok);
        octets << QString::number(ok && v >= 0 && v <= 255 ? v : 0);
    }
    return octets.join(QLatin1Char('.'));
}

// Talum3 finishes the physical pair before the virtual one; the others send both inputs before
// both outputs.
std::vector<int> UpdateOrder(TGpioVariant Variant)
{
    if (Variant == TGpioVariant::Talum3)
        return {changeIdDigBinInput, changeIdDigBinOutput, changeIdVirtBinInput, changeIdVirtBinOutput};
    return {changeIdDigBinInput, changeIdVirtBinInput, changeIdDigBinOutput, changeIdVirtBinOutput};
}

} // namespace corvane::gpio
