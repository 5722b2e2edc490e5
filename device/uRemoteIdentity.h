#pragma once
// What a device says about itself when it connects in or answers a search:
// its model from the product tokens of a text, and whether a self-declared
// equipment id may be taken at all.
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QString>

namespace corvane {

// Ids longer than this never reach the database.
constexpr int kMaxEquipmentIdLength = 64;

// The model named by the product tokens of Text, searched case-sensitively in
// the order Brisal, Ostrand, Talum, Vastrel, Nolk, Talum2, Talum3, Morvik; a
// later token found overrides an earlier one (so "CORVANE_TALUM3" gives 7
// although it also holds "CORVANE_TALUM"). 0 when no token occurs.
TCorvaneModel ModelFromText(const QString& Text);

// True when the id is 1 to 64 printable ASCII characters and not a
// broadcast-like id (ClassifyEquipmentId answers 2).
bool IsAcceptedEquipmentId(const QString& EquipmentId);

// The text between the first "<equipment_id>" and the first "</equipment_id>"
// after it; empty when either is missing.
QString EquipmentIdFromText(const QString& Text);

} // namespace corvane
