#pragma once
// Statements and rules of the equipment administration windows that are not a
// device's own: the names of device ids (MACNAMES), their group rows, and the
// marking of device rows that repeat an address and port.
#include <QSqlDatabase>
#include <QString>

#include <utility>
#include <vector>

namespace corvane {

// (DESCRIPTION, MAC) of every name, by description.
std::vector<std::pair<QString, QString>> ReadMacNames(const QSqlDatabase& Connection);
// Another device id (not Mac) has that name.
bool CheckMACName(const QSqlDatabase& Connection, const QString& Description, const QString& Mac);
void UpdateMACName(const QSqlDatabase& Connection, const QString& Description, const QString& Mac);
void DeletebyMAC(const QSqlDatabase& Connection, const QString& Mac);
void DeleteGroupbyMAC(const QSqlDatabase& Connection, const QString& Mac);

// For rows given as (address, port), in order: true for every row of a group
// of two or more rows with exactly the same address text and port.
std::vector<bool> MarkRepeatedAddresses(const std::vector<std::pair<QString, int>>& Rows);

// The text of the manager's total label.
QString EquipmentTotalText(int Rows, int Panels);

} // namespace corvane
