#pragma once
// The installation's named operations that the windows use: each takes the
// installation's database module (or an installation's name), so that no
// window holds the database handle or writes a statement of its own.
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QPoint>
#include <QString>

#include <utility>
#include <vector>

class TdmADOConnection;
struct TRegEvent;

namespace corvane {

// ---- names of device ids (MACNAMES) and their group rows
// (DESCRIPTION, MAC) of every name, by description.
std::vector<std::pair<QString, QString>> ReadMacNames(const TdmADOConnection& Connection);
// Another device id (not Mac) has that name.
bool CheckMACName(const TdmADOConnection& Connection, const QString& Description, const QString& Mac);
void UpdateMACName(const TdmADOConnection& Connection, const QString& Description, const QString& Mac);
void DeletebyMAC(const TdmADOConnection& Connection, const QString& Mac);
void DeleteGroupbyMAC(const TdmADOConnection& Connection, const QString& Mac);

// ---- the equipment list file
struct TEquipmentCsvRow {
    QString IP;
    int Port = 0;
    QString Description;
    QString MAC;
};
// Every device row, then every name of a device id that no device row has, as
// the export writes them: a device's address only on port 4422, else "0.0.0.0".
std::vector<TEquipmentCsvRow> ReadEquipmentExportRows(const TdmADOConnection& Connection);

// ---- installation files
// The number of device rows of the installation file at FilePath, read on a
// connection of its own that never creates the file; raises when the file is
// missing or damaged.
int CountInstallationDevices(const QString& FilePath);
// Another program is writing the installation file at FilePath: changes wait
// in its write-ahead log, so a copy of the file alone would lose them.
bool InstallationFileInUse(const QString& FilePath);
// The open installation's pending writes go into the database now.
void FlushInstallationWrites(const TdmADOConnection& Connection);
// ... and its write-ahead log into its file, which is then whole on its own.
void SettleInstallationFile(const TdmADOConnection& Connection);

// ---- what the main window and the equipment windows read and write
// The devices' contact books and profile copies of an earlier run go.
void ClearDeviceBooks(const TdmADOConnection& Connection);
TCorvaneModel EquipmentTypeOf(const TdmADOConnection& Connection, int IdCorvaneDDBB);
qint32 EquipmentColourOf(const TdmADOConnection& Connection, int IdCorvaneDDBB);
void SetEquipmentColour(const TdmADOConnection& Connection, int IdCorvaneDDBB, qint32 Colour);
void SetEquipmentColourForType(const TdmADOConnection& Connection, TCorvaneModel Model, qint32 Colour);
void SetEquipmentColourForAll(const TdmADOConnection& Connection, qint32 Colour);
// The first free place of a new device's panel, stored with its row.
void PlaceNewEquipmentIcon(const TdmADOConnection& Connection, int IdCorvaneDDBB);
// For placing many new devices in one go: the panel places (left, top) of
// every device row, and a place stored with one row.
std::vector<QPoint> ReadEquipmentPlaces(const TdmADOConnection& Connection);
void SetEquipmentPlace(const TdmADOConnection& Connection, int IdCorvaneDDBB, int Top, int Left);
bool IsEventRegisterFull(const TdmADOConnection& Connection);

} // namespace corvane
