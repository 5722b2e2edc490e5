#include "storage/uEquipmentPlacement.h"

#include "storage/uDBAccess.h"

#include <QSqlQuery>

int GetLastEquipmentId(const QSqlDatabase& Connection)
{
    return corvane::DbInt(corvane::SqlScalar(
        Connection, QStringLiteral("Select IdCorvaneDDBB from CORVANELIST order by IdCorvaneDDBB desc")));
}

std::unique_ptr<TBasicCorvaneNecessaryList> LoadOtherEquipmentPositions(const QSqlDatabase& Connection,
                                                                        int IdCorvaneDDBB)
{
    auto list = std::make_unique<TBasicCorvaneNecessaryList>();
    QSqlQuery q = corvane::RunSql(
        Connection,
        QStringLiteral("Select IdCorvaneDDBB, IdCorvaneDevice, Description, VisualTOP, VisualLEFT "
                       "from CORVANELIST where IdCorvaneDDBB<>?"),
        {IdCorvaneDDBB});
    while (q.next()) {
        auto entry = std::make_unique<TBasicCorvaneNecessary>(corvane::DbInt(q.value(0)), QString(), 0,
                                                              corvane::DbText(q.value(1)), corvane::DbText(q.value(2)));
        entry->VisualTOP = corvane::DbInt(q.value(3));
        entry->VisualLEFT = corvane::DbInt(q.value(4));
        list->Add(std::move(entry));
    }
    return list;
}

void SaveEquipmentPosition(const QSqlDatabase& Connection, int IdCorvaneDDBB, int Top, int Left)
{
    corvane::RunSql(Connection, QStringLiteral("Update CORVANELIST Set VisualTOP=?, VisualLEFT=? where IdCorvaneDDBB=?"),
                    {Top, Left, IdCorvaneDDBB});
}

bool IsEquipmentPositionTaken(const TBasicCorvaneNecessaryList& List, int Top)
{
    for (int i = 0; i < List.Count(); ++i) {
        if (List.GetItem(i)->VisualTOP == Top)
            return true;
    }
    return false;
}

int FindFreeEquipmentPosition(const TBasicCorvaneNecessaryList& List)
{
    int candidate = 10;
    while (IsEquipmentPositionTaken(List, candidate))
        candidate += 50;
    return candidate;
}

void PlaceNewEquipmentIcon(const QSqlDatabase& Connection, int IdCorvaneDDBB)
{
    const auto positions = LoadOtherEquipmentPositions(Connection, IdCorvaneDDBB);
    const int candidate = FindFreeEquipmentPosition(*positions);
    SaveEquipmentPosition(Connection, IdCorvaneDDBB, candidate, candidate);
}
