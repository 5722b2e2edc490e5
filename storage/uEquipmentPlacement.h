#pragma once
// Where a new device's panel icon goes on the installation's equipment view:
// the rows of CORVANELIST read and written for the placement.
#include "protocol/uCorvaneBrisalClassesRecords.h"

#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSqlDatabase>

#include <memory>
#include <vector>

// All on the installation connection.
int GetLastEquipmentId(const QSqlDatabase& Connection);
std::unique_ptr<TBasicCorvaneNecessaryList> LoadOtherEquipmentPositions(const QSqlDatabase& Connection, int IdCorvaneDDBB);
void SaveEquipmentPosition(const QSqlDatabase& Connection, int IdCorvaneDDBB, int Top, int Left);

namespace corvane {
// Room kept for every panel: the largest panel of the normal view, and the gap between two.
constexpr int kPanelPlaceWidth = 450;
constexpr int kPanelPlaceHeight = 165;
constexpr int kPanelPlaceGap = 5;
// The width of the panel area a new panel is placed in when its caller has none to tell.
constexpr int kPanelAreaWidth = 1280;
// Top-left of a new panel that covers none of the panels whose top-left
// corners are Others: the first free place of a grid, row by row, whose rows
// fit in AreaWidth (one column at least).
QPoint FreePanelPlace(const std::vector<QPoint>& Others, int AreaWidth = kPanelAreaWidth);

// The places of many new panels in a row, by the rule of FreePanelPlace: each
// place is taken before the next is searched, and the search goes on where
// the last one ended (places only get taken), so n panels cost about n steps.
class TFreePanelPlaces {
public:
    explicit TFreePanelPlaces(const std::vector<QPoint>& Others, int AreaWidth = kPanelAreaWidth);
    QPoint Take();

private:
    QRect slot(qint64 Index) const;
    void block(const QPoint& Panel);

    int m_columns = 1;
    qint64 m_next = 0;     // no free slot before this one
    QSet<qint64> m_blocked; // slots (row * columns + column) a panel covers
};
} // namespace corvane

void PlaceNewEquipmentIcon(const QSqlDatabase& Connection, int IdCorvaneDDBB, int AreaWidth = corvane::kPanelAreaWidth);
