#pragma once
// Where a new device's panel icon goes on the installation's equipment view:
// the rows of CORVANELIST read and written for the placement.
#include "protocol/uCorvaneBrisalClassesRecords.h"

#include <QPoint>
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
// fit in AreaWidth (one column at least); below them all when the area is full.
QPoint FreePanelPlace(const std::vector<QPoint>& Others, int AreaWidth = kPanelAreaWidth);
} // namespace corvane

void PlaceNewEquipmentIcon(const QSqlDatabase& Connection, int IdCorvaneDDBB, int AreaWidth = corvane::kPanelAreaWidth);
