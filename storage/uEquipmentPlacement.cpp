#include "storage/uEquipmentPlacement.h"

#include "storage/uDBAccess.h"

#include <QRect>
#include <QSqlQuery>

#include <algorithm>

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

namespace corvane {

QPoint FreePanelPlace(const std::vector<QPoint>& Others, int AreaWidth)
{
    constexpr int kMargin = 10;
    const int stepX = kPanelPlaceWidth + kPanelPlaceGap;
    const int stepY = kPanelPlaceHeight + kPanelPlaceGap;
    const int columns = std::max(1, (AreaWidth - kMargin + kPanelPlaceGap) / stepX);
    const auto covers = [&](const QRect& place) {
        for (const QPoint& other : Others) {
            if (place.intersects(QRect(other, QSize(kPanelPlaceWidth, kPanelPlaceHeight))))
                return true;
        }
        return false;
    };
    // Each other panel blocks at most four places: the rows needed are bounded.
    const int rows = int(Others.size()) * 4 / columns + 2;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QRect place(kMargin + c * stepX, kMargin + r * stepY, kPanelPlaceWidth, kPanelPlaceHeight);
            if (!covers(place))
                return place.topLeft();
        }
    }
    int bottom = 0;
    for (const QPoint& other : Others)
        bottom = std::max(bottom, other.y() + kPanelPlaceHeight);
    return QPoint(kMargin, bottom + kPanelPlaceGap);
}

} // namespace corvane

void PlaceNewEquipmentIcon(const QSqlDatabase& Connection, int IdCorvaneDDBB, int AreaWidth)
{
    const auto positions = LoadOtherEquipmentPositions(Connection, IdCorvaneDDBB);
    std::vector<QPoint> others;
    others.reserve(size_t(positions->Count()));
    for (int i = 0; i < positions->Count(); ++i)
        others.emplace_back(positions->GetItem(i)->VisualLEFT, positions->GetItem(i)->VisualTOP);
    const QPoint place = corvane::FreePanelPlace(others, AreaWidth);
    SaveEquipmentPosition(Connection, IdCorvaneDDBB, place.y(), place.x());
}
