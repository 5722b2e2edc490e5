/*
 * Does the installation's database work for callers that hold just a TdmADOConnection. Most
 * functions take the database handle from it and either run one SQL statement with bound values or
 * pass the call on to the storage module concerned. Nothing is kept here between calls, so lists
 * are copies that do not follow later changes. Two functions take a file path instead of a
 * connection. Removing a device id's name and removing its group rows are separate calls.
 */
#include "storage/uInstallationOperations.h"

#include "storage/uDBAccess.h"
#include "storage/uEquipmentPlacement.h"
#include "storage/udmADOConnection.h"
#include "storage/udmBooks.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmProfiles.h"
#include "storage/udmRegEvents.h"

#include <QSqlQuery>

namespace corvane {

namespace {
constexpr int kDefaultPort = 4422;
}

std::vector<std::pair<QString, QString>> ReadMacNames(const TdmADOConnection& Connection)
{
    std::vector<std::pair<QString, QString>> names;
    QSqlQuery q = RunSql(Connection.DDBBAccess(),
                         QStringLiteral("SELECT DESCRIPTION, MAC FROM MACNAMES ORDER BY DESCRIPTION"));
    while (q.next())
        names.emplace_back(DbText(q.value(0)), DbText(q.value(1)));
    return names;
}

// Leaves Mac's own row out, so that saving a device under its present name is no clash. With
// "Hall" stored for id A, asking for ("Hall", A) gives false and ("Hall", B) gives true.
bool CheckMACName(const TdmADOConnection& Connection, const QString& Description, const QString& Mac)
{
    return SqlHasRow(Connection.DDBBAccess(),
                     QStringLiteral("SELECT MAC FROM MACNAMES WHERE DESCRIPTION = ? AND MAC <> ?"), {Description, Mac});
}

// Changes an existing row only: a Mac without a name row matches nothing, and the caller is not
// told.
void UpdateMACName(const TdmADOConnection& Connection, const QString& Description, const QString& Mac)
{
    RunSql(Connection.DDBBAccess(), QStringLiteral("UPDATE MACNAMES SET DESCRIPTION = ? WHERE MAC = ?"),
           {ColumnText(Description, kMacNameChars), Mac});
}

void DeletebyMAC(const TdmADOConnection& Connection, const QString& Mac)
{
    RunSql(Connection.DDBBAccess(), QStringLiteral("DELETE FROM MACNAMES WHERE MAC = ?"), {Mac});
}

// CORVANEGROUP keeps the same id under IdCorvaneDevice that MACNAMES keeps under MAC. The name row
// stays; DeletebyMAC removes that one.
void DeleteGroupbyMAC(const TdmADOConnection& Connection, const QString& Mac)
{
    RunSql(Connection.DDBBAccess(), QStringLiteral("DELETE FROM CORVANEGROUP WHERE IdCorvaneDevice = ?"), {Mac});
}

std::vector<TEquipmentCsvRow> ReadEquipmentExportRows(const TdmADOConnection& Connection)
{
    std::vector<TEquipmentCsvRow> rows;
    // The names half supplies port 0 and a blank address to fit the four columns of the device
    // half. The IS NOT NULL test is needed: in SQL, NOT IN against a list holding a NULL is never
    // true, so one device row without an id would drop every name from the export.
    QSqlQuery q = RunSql(Connection.DDBBAccess(), QStringLiteral(
        "SELECT IP, Port, Description, IdCorvaneDevice FROM CORVANELIST "
        "UNION SELECT '0.0.0.0', 0, DESCRIPTION, MAC FROM MACNAMES "
        "WHERE MAC NOT IN (SELECT IdCorvaneDevice FROM CORVANELIST WHERE IdCorvaneDevice IS NOT NULL)"));
    while (q.next()) {
        TEquipmentCsvRow row;
        row.Port = DbInt(q.value(1), 0);
        row.IP = row.Port == kDefaultPort ? DbText(q.value(0)) : QStringLiteral("0.0.0.0");
        row.Description = DbText(q.value(2));
        row.MAC = DbText(q.value(3));
        rows.push_back(row);
    }
    return rows;
}

bool InstallationFileInUse(const QString& FilePath)
{
    return HasPendingWriteAheadLog(FilePath);
}

// Opens the file under a connection name made for this call, so the open installation's connection
// is not disturbed.
int CountInstallationDevices(const QString& FilePath)
{
    const QString connection = NewConnectionName(QStringLiteral("corvane.count"));
    int count = 0;
    try {
        // The handle and the query live inside the try block so that both are gone before
        // CloseDatabase runs, on success and on an exception alike; Qt wants no handle or query
        // left when a connection is removed.
        QSqlDatabase db = OpenDatabaseFile(connection, FilePath);
        QSqlQuery q = RunSql(db, QStringLiteral("SELECT IdCorvaneDDBB FROM CORVANELIST"));
        while (q.next())
            ++count;
    } catch (...) {
        CloseDatabase(connection);
        throw;
    }
    CloseDatabase(connection);
    return count;
}

void FlushInstallationWrites(const TdmADOConnection& Connection) { FlushWrites(Connection.DDBBAccess()); }

// The flush must come first: writes still pending at the checkpoint would reach the log after it
// and be missing from the file.
void SettleInstallationFile(const TdmADOConnection& Connection)
{
    FlushWrites(Connection.DDBBAccess());
    CheckpointDatabase(Connection.DDBBAccess());
}

void ClearDeviceBooks(const TdmADOConnection& Connection)
{
    TdmBooks::ClearEquipmentContacts(Connection.DDBBAccess());
    TdmProfiles::ClearEquipmentProfiles(Connection.DDBBAccess());
}

TCorvaneModel EquipmentTypeOf(const TdmADOConnection& Connection, int IdCorvaneDDBB)
{
    return TdmDDBBCorvaneBrisal::GetEquipmentTypeOf(Connection.DDBBAccess(), IdCorvaneDDBB);
}

qint32 EquipmentColourOf(const TdmADOConnection& Connection, int IdCorvaneDDBB)
{
    return TdmDDBBCorvaneBrisal::GetColorIntOf(Connection.DDBBAccess(), IdCorvaneDDBB);
}

void SetEquipmentColour(const TdmADOConnection& Connection, int IdCorvaneDDBB, qint32 Colour)
{
    TdmDDBBCorvaneBrisal::SetColorIntOf(Connection.DDBBAccess(), IdCorvaneDDBB, Colour);
}

void SetEquipmentColourForType(const TdmADOConnection& Connection, TCorvaneModel Model, qint32 Colour)
{
    TdmDDBBCorvaneBrisal::SetColorIntForType(Connection.DDBBAccess(), Model, Colour);
}

void SetEquipmentColourForAll(const TdmADOConnection& Connection, qint32 Colour)
{
    TdmDDBBCorvaneBrisal::SetColorIntForAll(Connection.DDBBAccess(), Colour);
}

void PlaceNewEquipmentIcon(const TdmADOConnection& Connection, int IdCorvaneDDBB)
{
    ::PlaceNewEquipmentIcon(Connection.DDBBAccess(), IdCorvaneDDBB);
}

std::vector<QPoint> ReadEquipmentPlaces(const TdmADOConnection& Connection)
{
    // With -1 as the id no device is left out, so the list covers every row.
    const auto rows = LoadOtherEquipmentPositions(Connection.DDBBAccess(), -1);
    std::vector<QPoint> places;
    places.reserve(size_t(rows->Count()));
    for (int i = 0; i < rows->Count(); ++i)
        places.emplace_back(rows->GetItem(i)->VisualLEFT, rows->GetItem(i)->VisualTOP);
    return places;
}

// Takes Top before Left, while ReadEquipmentPlaces gives points as (left, top): the place
// QPoint(120, 40) is stored with Top 40 and Left 120.
void SetEquipmentPlace(const TdmADOConnection& Connection, int IdCorvaneDDBB, int Top, int Left)
{
    SaveEquipmentPosition(Connection.DDBBAccess(), IdCorvaneDDBB, Top, Left);
}

bool IsEventRegisterFull(const TdmADOConnection& Connection)
{
    return TdmRegEvents::IsRegisterFull(Connection.DDBBAccess());
}

} // namespace corvane
