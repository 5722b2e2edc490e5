#include "shell/uEquipmentAdmin.h"

#include "storage/uDBAccess.h"

#include <QSqlQuery>

namespace corvane {

std::vector<std::pair<QString, QString>> ReadMacNames(const QSqlDatabase& Connection)
{
    std::vector<std::pair<QString, QString>> names;
    QSqlQuery q = RunSql(Connection, QStringLiteral("SELECT DESCRIPTION, MAC FROM MACNAMES ORDER BY DESCRIPTION"));
    while (q.next())
        names.emplace_back(DbText(q.value(0)), DbText(q.value(1)));
    return names;
}

bool CheckMACName(const QSqlDatabase& Connection, const QString& Description, const QString& Mac)
{
    return SqlHasRow(Connection, QStringLiteral("SELECT MAC FROM MACNAMES WHERE DESCRIPTION = ? AND MAC <> ?"),
                     {Description, Mac});
}

void UpdateMACName(const QSqlDatabase& Connection, const QString& Description, const QString& Mac)
{
    RunSql(Connection, QStringLiteral("UPDATE MACNAMES SET DESCRIPTION = ? WHERE MAC = ?"), {Description, Mac});
}

void DeletebyMAC(const QSqlDatabase& Connection, const QString& Mac)
{
    RunSql(Connection, QStringLiteral("DELETE FROM MACNAMES WHERE MAC = ?"), {Mac});
}

void DeleteGroupbyMAC(const QSqlDatabase& Connection, const QString& Mac)
{
    RunSql(Connection, QStringLiteral("DELETE FROM CORVANEGROUP WHERE IdCorvaneDevice = ?"), {Mac});
}

std::vector<bool> MarkRepeatedAddresses(const std::vector<std::pair<QString, int>>& Rows)
{
    std::vector<bool> marked(Rows.size(), false);
    for (size_t i = 0; i < Rows.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (Rows[j].first == Rows[i].first && Rows[j].second == Rows[i].second)
                marked[i] = marked[j] = true;
    return marked;
}

QString EquipmentTotalText(int Rows, int Panels)
{
    return QStringLiteral(" %1 equipment in database - %2 online").arg(Rows).arg(Panels);
}

} // namespace corvane
