#pragma once
// What the GPIO dialogs decide, without a screen: which list index shows and
// stores which function, the checks of the virtual rows, and the order of the
// four updates. The three dialogs (config/ufmGPIOConfig.h) only move values
// between these tables and their controls.
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace corvane::gpio {

// The three dialogs: two-channel Brisal; Talum, Talum2 and Vastrel; Talum3.
enum class TGpioVariant { Brisal, Talum, Talum3 };

// ---------------------------------------------------------------- physical lists

// One drop-down list of a physical GPI or GPO: its captions and the function
// each index stores. With nothing selected (the device reported a function
// the list does not hold) Apply keeps the device's value.
struct TPhysicalList {
    QStringList Captions;
    std::vector<quint8> Functions;
};

int PhysicalGpiCount(TGpioVariant Variant);
int PhysicalGpoCount(TGpioVariant Variant);
TPhysicalList PhysicalGpiList(TGpioVariant Variant, int Row); // Row 0-based
TPhysicalList PhysicalGpoList(TGpioVariant Variant, int Row);

// What loading a stored function does to a list.
enum class TLoadKind { Select, Clear, Leave };
struct TLoadStep {
    TLoadKind Kind = TLoadKind::Leave;
    int Index = -1;
};
// GPI lists clear on unknown (3); the Talum GPI lists show CALL and ON_AIR
// alike as the row's function.
TLoadStep LoadGpi(TGpioVariant Variant, int Row, TGpiFunction Stored);
// GPO lists clear on unknown (6); a function a list cannot show leaves it.
TLoadStep LoadGpo(TGpioVariant Variant, int Row, TGpoFunction Stored);
// The function Apply writes for Index; Stored when the list keeps its value.
quint8 StoreGpi(TGpioVariant Variant, int Row, int Index, TGpiFunction Stored);
quint8 StoreGpo(TGpioVariant Variant, int Row, int Index, TGpoFunction Stored);

// ---------------------------------------------------------------- virtual rows

constexpr int kVirtualGpis = 4;
constexpr int kVirtualGpos = 6;

// Item 0 of a virtual row's list: its caption and the function it stores.
struct TVirtualFunction {
    const char* Caption;
    quint8 Function;
};
TVirtualFunction VirtualGpiFunction(int Row);
TVirtualFunction VirtualGpoFunction(int Row);

// Index 1 ("NONE") for NONE, 0 for anything else.
int VirtualGpiIndex(TGpiFunction Stored);
int VirtualGpoIndex(TGpoFunction Stored);
// Index 0 the row's function, 1 NONE, no selection the stored value.
TGpiFunction VirtualGpiStore(int Row, int Index, TGpiFunction Stored);
TGpoFunction VirtualGpoStore(int Row, int Index, TGpoFunction Stored);

// One virtual row as shown: the list index, the address edit's text ("" when
// no octet was entered) and the ID.
struct TVirtualRow {
    int Index = 0;
    QString Address;
    int Id = 0;
    bool Active() const { return Index == 0; }
};

// The first failed check of the Virtual page: 0 none, 1 a GPI ID shared by an
// active GPI, 2 an active GPO without destination, 3 two active GPOs with
// the same ID and destination.
int CheckVirtual(const std::array<TVirtualRow, kVirtualGpis>& Inputs,
                 const std::array<TVirtualRow, kVirtualGpos>& Outputs);
// The message of a failed check, in the variant's words.
QString CheckMessage(TGpioVariant Variant, int Failed);

// ---------------------------------------------------------------- the address edit

// No octet entered: "0.0.0.0" is an address, not a blank.
bool IsBlankAddress(const QString& Text);
// The address as the edit shows it: four octets, an octet left empty reading
// 0; "" for a blank edit.
QString ShownAddress(const QString& Text);

// ---------------------------------------------------------------- Apply

// The change ids Apply sends, in order.
std::vector<int> UpdateOrder(TGpioVariant Variant);

} // namespace corvane::gpio
