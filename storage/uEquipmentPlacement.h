#pragma once
// Where a new device's panel icon goes on the installation's equipment view:
// the rows of CORVANELIST read and written for the placement.
#include "protocol/uCorvaneBrisalClassesRecords.h"

#include <QSqlDatabase>

#include <memory>

// All on the installation connection.
int GetLastEquipmentId(const QSqlDatabase& Connection);
std::unique_ptr<TBasicCorvaneNecessaryList> LoadOtherEquipmentPositions(const QSqlDatabase& Connection, int IdCorvaneDDBB);
void SaveEquipmentPosition(const QSqlDatabase& Connection, int IdCorvaneDDBB, int Top, int Left);
bool IsEquipmentPositionTaken(const TBasicCorvaneNecessaryList& List, int Top);
int FindFreeEquipmentPosition(const TBasicCorvaneNecessaryList& List);
void PlaceNewEquipmentIcon(const QSqlDatabase& Connection, int IdCorvaneDDBB);
