#pragma once
// Rules of the equipment administration windows: the marking of device rows
// that repeat an address and port, and the manager's total. The names of
// device ids and their group rows are storage's named operations.
#include "storage/uInstallationOperations.h"

#include <QString>

#include <utility>
#include <vector>

namespace corvane {

// For rows given as (address, port), in order: true for every row of a group
// of two or more rows with exactly the same address text and port.
std::vector<bool> MarkRepeatedAddresses(const std::vector<std::pair<QString, int>>& Rows);

// The text of the manager's total label.
QString EquipmentTotalText(int Rows, int Panels);

} // namespace corvane
