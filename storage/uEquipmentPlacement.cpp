/*
 * Finds a grid slot for a new panel icon and stores it in CORVANELIST. PlaceNewEquipmentIcon reads
 * the positions of the other rows, has TFreePanelPlaces mark the slots they touch as blocked, and
 * writes back the corner of the first free slot. Slots are numbered row by row and the grid has no
 * last row, so the search ends however many panels there are.
 */
#include "storage/uEquipmentPlacement.h"

#include "storage/uDBAccess.h"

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

namespace {
constexpr int kPlaceMargin = 10;
constexpr int kPlaceStepX = kPanelPlaceWidth + kPanelPlaceGap;
constexpr int kPlaceStepY = kPanelPlaceHeight + kPanelPlaceGap;

// The slot index whose row or column starts at or before Offset from the margin.
qint64 placeFloor(qint64 Offset, int Step)
{
    // Plain division rounds toward zero, which would put a panel just left of the margin in slot
    // 0; with Step 455, Offset -3 gives -(457 / 455) = -1.
    return Offset >= 0 ? Offset / Step : -((-Offset + Step - 1) / Step);
}
} // namespace

// The gap is added to the width because the last column needs none after it: 1280 gives (1280 - 10
// + 5) / 455 = 2 columns.
TFreePanelPlaces::TFreePanelPlaces(const std::vector<QPoint>& Others, int AreaWidth)
    : m_columns(std::max(1, (AreaWidth - kPlaceMargin + kPanelPlaceGap) / kPlaceStepX))
{
    for (const QPoint& other : Others)
        block(other);
}

QRect TFreePanelPlaces::slot(qint64 Index) const
{
    const qint64 row = Index / m_columns;
    const qint64 column = Index % m_columns;
    return QRect(int(kPlaceMargin + column * kPlaceStepX), int(kPlaceMargin + row * kPlaceStepY), kPanelPlaceWidth,
                 kPanelPlaceHeight);
}

// A panel covers at most two columns and two rows of slots (a slot is larger
// than a panel by the gap): the slots around its corner are tried.
void TFreePanelPlaces::block(const QPoint& Panel)
{
    const QRect panel(Panel, QSize(kPanelPlaceWidth, kPanelPlaceHeight));
    // Widened before the subtraction, so a stored coordinate near the int minimum cannot overflow.
    const qint64 column0 = placeFloor(qint64(Panel.x()) - kPlaceMargin, kPlaceStepX);
    const qint64 row0 = placeFloor(qint64(Panel.y()) - kPlaceMargin, kPlaceStepY);
    // No slot has a negative row or column. With two columns, a panel at (200, 100) gives row0 =
    // column0 = 0 and blocks slots 0 to 3, so the next place is slot 4 at (10, 350).
    for (qint64 row = std::max<qint64>(0, row0 - 1); row <= row0 + 1; ++row) {
        for (qint64 column = std::max<qint64>(0, column0 - 1); column <= column0 + 1 && column < m_columns; ++column) {
            const qint64 index = row * m_columns + column;
            if (slot(index).intersects(panel))
                m_blocked.insert(index);
        }
    }
}

QPoint TFreePanelPlaces::Take()
{
    while (m_blocked.contains(m_next))
        ++m_next;
    const QPoint place = slot(m_next).topLeft();
    // Without this the next Take would hand out the same slot, as m_next is not moved past it.
    block(place);
    return place;
}

QPoint FreePanelPlace(const std::vector<QPoint>& Others, int AreaWidth)
{
    return TFreePanelPlaces(Others, AreaWidth).Take();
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
    // The save takes top before left, so y goes first.
    SaveEquipmentPosition(Connection, IdCorvaneDDBB, place.y(), place.x());
}
