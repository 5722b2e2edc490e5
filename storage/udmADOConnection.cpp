#include "storage/udmADOConnection.h"

#include "protocol/uCorvaneBrisalConst.h"
#include "protocol/uProgramPaths.h"
#include "storage/uDBAccess.h"
#include "storage/uSecretStore.h"
#include "storage/udmProfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

#include <cstdio>

#include <unistd.h>

using namespace corvane;

namespace {

// Forces a file's contents to the disk.
bool syncToDisk(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0;
}

} // namespace

TdmADOConnection::TdmADOConnection()
    : m_connectionName(NewConnectionName(QStringLiteral("corvane.installation")))
{
}

TdmADOConnection::~TdmADOConnection()
{
    Disconnect();
}

QSqlDatabase TdmADOConnection::DDBBAccess() const
{
    return db();
}

QSqlDatabase TdmADOConnection::db() const
{
    if (!QSqlDatabase::contains(m_connectionName))
        return QSqlDatabase();
    return QSqlDatabase::database(m_connectionName, false);
}

bool TdmADOConnection::Connected() const
{
    return db().isOpen();
}

void TdmADOConnection::Disconnect()
{
    CloseDatabase(m_connectionName);
}

QString corvane::InstallationNameError(const QString& name)
{
    constexpr int kMaxNameLength = 50;
    if (name.isEmpty())
        return QStringLiteral("An installation needs a name.");
    if (name.size() > kMaxNameLength)
        return QStringLiteral("An installation name has at most %1 characters.").arg(kMaxNameLength);
    // The name is the file's name inside "data": one part, never hidden, never a way out.
    if (name.startsWith(QLatin1Char('.')) || SafeFileNamePart(name) != name)
        return QStringLiteral("An installation name cannot begin with '.' nor hold '/', '\\' or control characters.");
    for (const QLatin1String reserved : {QLatin1String("Projects"), QLatin1String("CorvaneBrisal")}) {
        if (name.compare(reserved, Qt::CaseInsensitive) == 0)
            return QStringLiteral("The name \"%1\" belongs to the program's own files; choose another name.").arg(name);
    }
    return {};
}

QString TdmADOConnection::InstallationFilePath(const QString& name)
{
    // The installations list and the template lie in the same folder: an
    // installation of their name would open, compact and upgrade them.
    if (const QString error = InstallationNameError(name); !error.isEmpty())
        throw EDatabaseError(error);
    return ProgramSubPath(QStringLiteral("data/") + name + QStringLiteral(".mdb"));
}

QString TdmADOConnection::CompactionTempPath(const QString& path)
{
    // The folder path without its trailing separator, then "TEMP" and the file's name:
    // a file beside the folder, not inside it.
    const QFileInfo info(path);
    QString folder = QDir::cleanPath(info.absolutePath());
    return folder + QStringLiteral("TEMP") + info.fileName();
}

TdmADOConnection::TFileKind TdmADOConnection::InstallationFileKind(const QString& path)
{
    // The equipment table with its own key and device ids is what only an
    // installation has; any other table of the template that is missing is
    // restored at the open.
    try {
        const QStringList columns = DatabaseFileColumns(path, QStringLiteral("CORVANELIST"));
        for (const char* column : {"IdCorvaneDDBB", "IdCorvaneDevice"}) {
            if (!columns.contains(QLatin1String(column), Qt::CaseInsensitive))
                return TFileKind::Other;
        }
        return TFileKind::Installation;
    } catch (const EDatabaseError& e) {
        // Locked by another program: cannot tell now.
        if (IsInUseError(e))
            return TFileKind::Unknown;
        qWarning("The file %s is no installation: %s", qUtf8Printable(path), e.what());
        return TFileKind::Other;
    }
}

TdmADOConnection::TOpenResult TdmADOConnection::TryOpenInstallation(const QString& name)
{
    InstallationName = name;
    RestoredTables.clear();
    Disconnect();
    try {
        const QString path = InstallationFilePath(name);
        // Compaction, the log and the upgrade all write: another program's
        // file (or an empty one) is recognised first and left as it is. A
        // missing file goes on to the compaction, which reports it.
        if (QFileInfo::exists(path) && InstallationFileKind(path) == TFileKind::Other)
            return TOpenResult::Refused;
        CompactDatabase(path);
        // A fleet connecting at once makes thousands of commits: with the log each
        // costs one disk sync instead of four.
        UseWriteAheadLog(OpenDatabaseFile(m_connectionName, path));
        UpgradeSchema();
        return TOpenResult::Opened;
    } catch (const std::exception& e) {
        Disconnect();
        if (IsInUseError(e)) {
            qWarning("The installation %s is in use: %s", qUtf8Printable(name), e.what());
            return TOpenResult::InUse;
        }
        return TOpenResult::Refused;
    }
}

QString TdmADOConnection::CompactionInnerTempPath(const QString& path)
{
    // Inside the installation's folder, under a name no installation file can have.
    return path + QStringLiteral(".compacting");
}

namespace {

std::function<bool(const QString&, const QString&)>& CompactionRenamer()
{
    static std::function<bool(const QString&, const QString&)> renamer;
    return renamer;
}

bool renameOver(const QString& from, const QString& to)
{
    if (const auto& renamer = CompactionRenamer())
        return renamer(from, to);
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Only the last step, putting the compacted copy in the file's place, failed:
// the copy lies on another file system than the file.
class ERenameFailed : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// A temporary copy left by an earlier run: deleted while the original is
// whole, else (the original went missing after its copy was complete) it
// becomes the installation.
void settleLeftover(const QString& temp, const QString& path)
{
    if (!QFileInfo::exists(temp))
        return;
    if (QFileInfo::exists(path)) {
        if (!QFile::remove(temp))
            throw EDatabaseError(QStringLiteral("Cannot delete the file %1").arg(temp));
    } else if (!renameOver(temp, path)) {
        throw EDatabaseError(QStringLiteral("Cannot restore the file %1").arg(path));
    }
}

// Compacts the file into `temp` and puts the copy in the file's place.
void compactThrough(const QString& path, const QString& temp)
{
    const QString compactName = NewConnectionName(QStringLiteral("corvane.compact"));
    bool madeTemp = false;
    try {
        {
            QSqlDatabase source = OpenDatabaseFile(compactName, path);
            CheckpointDatabase(source);
            madeTemp = true;
            RunSql(source, QStringLiteral("VACUUM INTO ?"), {temp});
        }
        CloseDatabase(compactName);
        // A log left beside the original would be read into the copy that replaces it.
        if (HasPendingWriteAheadLog(path))
            throw EDatabaseError(QStringLiteral("The file is in use: %1").arg(path));
        // The original is replaced only by a complete copy, in one rename. VACUUM INTO
        // leaves its output unsynced: a power cut after the rename could leave a torn file.
        if (!syncToDisk(temp))
            throw EDatabaseError(QStringLiteral("Cannot write the file %1").arg(temp));
        QFile::setPermissions(temp, QFile::permissions(path));
        if (!renameOver(temp, path))
            throw ERenameFailed(QStringLiteral("Cannot replace the file %1 by %2").arg(path, temp));
    } catch (...) {
        CloseDatabase(compactName);
        if (madeTemp && QFileInfo::exists(path))
            QFile::remove(temp);
        throw;
    }
}

} // namespace

bool TdmADOConnection::CompactDatabase(const QString& path)
{
    const QString temp = CompactionTempPath(path);
    const QString inner = CompactionInnerTempPath(path);
    CompactionSkipped.clear();
    try {
        settleLeftover(temp, path);
        settleLeftover(inner, path);
        try {
            compactThrough(path, temp);
        } catch (const ERenameFailed& e) {
            // The folder beside "data" is another file system: the copy is made
            // inside "data" instead; failing that too, the file stays as it is.
            try {
                compactThrough(path, inner);
            } catch (const std::exception& inside) {
                CompactionSkipped = QStringLiteral("%1; %2").arg(QString::fromUtf8(e.what()),
                                                                 QString::fromUtf8(inside.what()));
                qWarning("The installation was not compacted: %s", qUtf8Printable(CompactionSkipped));
            }
        }
    } catch (const std::exception& e) {
        if (OnCompactionError)
            OnCompactionError(QString::fromStdString(e.what()));
    }
    return true;
}

void corvane::SetCompactionRenamer(std::function<bool(const QString& from, const QString& to)> renamer)
{
    CompactionRenamer() = std::move(renamer);
}

namespace {

std::function<void(const QString&)>& UpgradeWatcher()
{
    static std::function<void(const QString&)> watcher;
    return watcher;
}

bool HasColumn(const QSqlDatabase& d, const QString& table, const QString& column)
{
    return TrySql(d, QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(column, table));
}

bool HasTable(const QSqlDatabase& d, const QString& table)
{
    return SqlHasRow(d, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                     {table});
}

// Runs one statement of the upgrade.
QSqlQuery UpgradeSql(const QSqlDatabase& d, const QString& sql)
{
    if (const auto& watcher = UpgradeWatcher())
        watcher(sql);
    return RunSql(d, sql);
}

// Adds each of the columns that the table lacks; a step that stopped half-way
// in an earlier run is finished here.
void AddMissingColumns(const QSqlDatabase& d, const char* table, std::initializer_list<const char*> columns)
{
    const QString name = QString::fromLatin1(table);
    for (const char* column : columns) {
        const QString definition = QString::fromLatin1(column);
        const QString columnName = definition.section(QLatin1Char(' '), 0, 0);
        if (HasColumn(d, name, columnName))
            continue;
        try {
            UpgradeSql(d, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(name, definition));
        } catch (const EDatabaseError&) {
            // as before: a column the file refuses does not end the open
        }
    }
}

} // namespace

void corvane::SetSchemaUpgradeWatcher(std::function<void(const QString& sql)> watcher)
{
    UpgradeWatcher() = std::move(watcher);
}

void TdmADOConnection::UpgradeSchema()
{
    QSqlDatabase d = db();
    auto ensureType = [&](int id, const char* token, const char* text) {
        if (!SqlHasRow(d, QStringLiteral("Select * From EQUIPMENTTYPE WHERE ID = ?"), {id}))
            RunSql(d, QStringLiteral("Insert Into EQUIPMENTTYPE (Id, DescDevice, DescText) VALUES (?, ?, ?)"),
                   {id, QString::fromLatin1(token), QString::fromLatin1(text)});
    };

    {
        // The whole upgrade is one unit: a program killed half-way leaves the file
        // as it was, and the next open runs the upgrade again.
        DbTransaction upgrade(d);
        RestoreTemplateTables();
        if (!HasTable(d, QStringLiteral("AccountSIP")))
            CreateAccountSIPTable();
        if (!HasTable(d, QStringLiteral("ReplicaRTP")))
            CreateReplicaRTPTable();
        AddMissingColumns(d, "CONTACTBOOK", {"idInterface INTEGER", "idProfile INTEGER", "IdAccountSIP INTEGER"});
        if (RestoredTables.contains(QStringLiteral("EQUIPMENTTYPE"))) {
            ensureType(0, "CORVANE_BRISAL", "Corvane Brisal");
            ensureType(1, "CORVANE_OSTRAND", "Corvane Ostrand");
            ensureType(2, "CORVANE_TALUM", "Corvane Talum");
            ensureType(3, "CORVANE_VASTREL", "Corvane Vastrel");
        }
        ensureType(4, "CORVANE_NOLK", "Corvane Nolk");
        ensureType(7, "CORVANE_MORVIK", "Corvane Morvik");
        ensureType(5, "CORVANE_TALUM2", "Corvane Talum2");
        AddMissingColumns(d, "CORVANELIST", {"RemotePass INTEGER"});
        ensureType(6, "CORVANE_TALUM3", "Corvane Talum3");
        AddMissingColumns(d, "CORVANELISTITEMS", {"CH1recall_mode INTEGER", "CH2recall_mode INTEGER"});
        CreateGroupsTables();
        AddMissingColumns(d, "CORVANELISTITEMS", {"IDGROUP INTEGER DEFAULT 1"});
        AddMissingColumns(d, "GROUPS", {"SELECTED INTEGER"});
        AddMissingColumns(d, "CORVANELISTITEMS", {"CH1SymRTP INTEGER", "CH2SymRTP INTEGER"});
        AddMissingColumns(d, "CORVANELISTITEMS", {"CH1RTP_TX INTEGER", "CH2RTP_TX INTEGER"});
        if (!HasTable(d, QStringLiteral("MACNAMES")))
            CreateMacNamesTable();
        const bool hasDeviceId = HasColumn(d, QStringLiteral("CORVANEGROUP"), QStringLiteral("IdCorvaneDevice"));
        const bool hasKey = SqlHasRow(d, QStringLiteral("SELECT name FROM pragma_table_info('CORVANEGROUP') WHERE pk > 0"));
        if (!hasDeviceId || hasKey) {
            // The device id joins and the primary key over (IDGROUP, IDCORVANEDDBB)
            // goes: SQLite drops a constraint by building the table again without it.
            UpgradeSql(d, QStringLiteral("DROP TABLE IF EXISTS CORVANEGROUP_REBUILD"));
            UpgradeSql(d, QStringLiteral("CREATE TABLE CORVANEGROUP_REBUILD (IDGROUP INTEGER NOT NULL, "
                                         "IDCORVANEDDBB INTEGER NOT NULL, IdCorvaneDevice TEXT(50) COLLATE NOCASE)"));
            UpgradeSql(d, QStringLiteral("INSERT INTO CORVANEGROUP_REBUILD (IDGROUP, IDCORVANEDDBB, IdCorvaneDevice) "
                                         "SELECT IDGROUP, IDCORVANEDDBB, %1 FROM CORVANEGROUP")
                              .arg(hasDeviceId ? QStringLiteral("IdCorvaneDevice") : QStringLiteral("NULL")));
            UpgradeSql(d, QStringLiteral("DROP TABLE CORVANEGROUP"));
            UpgradeSql(d, QStringLiteral("ALTER TABLE CORVANEGROUP_REBUILD RENAME TO CORVANEGROUP"));
        }
        if (SqlHasRow(d, QStringLiteral("Select * From CORVANEGROUP where IdCorvaneDevice IS  null")))
            RepairGroupDeviceIds();
        RepairMacNames();
        // Every device's books are read, replaced and deleted by its id at each
        // connection: without these a fleet's writes scan whole tables.
        for (const char* sql : {"CREATE INDEX IF NOT EXISTS IX_CONTACTBOOK_DEVICE ON CONTACTBOOK (IdCorvaneDDBB)",
                                "CREATE INDEX IF NOT EXISTS IX_PROFILES_DEVICE ON PROFILES (IdCorvaneDDBB)",
                                "CREATE INDEX IF NOT EXISTS IX_PROFILEAUDIOFORMATS_PROFILE ON PROFILEAUDIOFORMATS (IdProfile)",
                                "CREATE INDEX IF NOT EXISTS IX_RELATIONEQUIPMENTTYPE_DEVICE ON RELATIONEQUIPMENTTYPE (IdCorvaneDDBB)",
                                // The caller of every incoming call is looked up by these, and devices by their
                                // address. An empty number is never looked up: leaving it out keeps each
                                // contact written at a connect to the indexes of the numbers it has.
                                "DROP INDEX IF EXISTS IX_CONTACTBOOK_URI",
                                "DROP INDEX IF EXISTS IX_CONTACTBOOK_PHONE1",
                                "DROP INDEX IF EXISTS IX_CONTACTBOOK_PHONE2",
                                "CREATE INDEX IF NOT EXISTS IX_CONTACTBOOK_URI_SET ON CONTACTBOOK (URI) WHERE URI <> ''",
                                "CREATE INDEX IF NOT EXISTS IX_CONTACTBOOK_PHONE1_SET ON CONTACTBOOK (Phone1) WHERE Phone1 <> ''",
                                "CREATE INDEX IF NOT EXISTS IX_CONTACTBOOK_PHONE2_SET ON CONTACTBOOK (Phone2) WHERE Phone2 <> ''",
                                "CREATE INDEX IF NOT EXISTS IX_CORVANELIST_ADDRESS ON CORVANELIST (IP, Port)",
                                // A device's group memberships follow its device id at every connect.
                                "CREATE INDEX IF NOT EXISTS IX_CORVANEGROUP_DEVICE ON CORVANEGROUP (IdCorvaneDevice)"})
            TrySql(d, QString::fromLatin1(sql));
        DeleteIncomingEquipment();
        WidenContactUri();
        upgrade.Commit();
    }
    DropEquipmentForeignKeys(); // a pragma that does nothing inside a transaction
}

void TdmADOConnection::RestoreTemplateTables()
{
    // The template's tables as the template makes them (the equipment table
    // itself is what makes a file an installation, so it is never missing).
    static const char* const kTemplateTables[][2] = {
        {"CORVANELISTITEMS", "CREATE TABLE CORVANELISTITEMS (IdCorvaneDDBB INTEGER, CH1Status INTEGER, CH2Status INTEGER, "
                             "CH1StatusStr TEXT COLLATE NOCASE, CH2StatusStr TEXT COLLATE NOCASE, CH1OnAir INTEGER, "
                             "CH2OnAir INTEGER, CH1AudioTx INTEGER, CH1AudioRx INTEGER, CH2AudioTx INTEGER, "
                             "CH2AudioRx INTEGER)"},
        {"EQUIPMENTTYPE", "CREATE TABLE EQUIPMENTTYPE (Id INTEGER, DescDevice TEXT COLLATE NOCASE, "
                          "DescText TEXT COLLATE NOCASE)"},
        {"RELATIONEQUIPMENTTYPE", "CREATE TABLE RELATIONEQUIPMENTTYPE (IdCorvaneDDBB INTEGER, IdEquipmentType INTEGER)"},
        {"CONTACTBOOK", "CREATE TABLE CONTACTBOOK (IdContact INTEGER PRIMARY KEY AUTOINCREMENT, IdCorvaneDDBB INTEGER, "
                        "Description TEXT(50) COLLATE NOCASE, Phone1 TEXT(50) COLLATE NOCASE, "
                        "Phone2 TEXT(50) COLLATE NOCASE, URI TEXT(100) COLLATE NOCASE, IdObject TEXT COLLATE NOCASE)"},
        {"PROFILES", "CREATE TABLE PROFILES (IdProfile INTEGER PRIMARY KEY AUTOINCREMENT, IdCorvaneDDBB INTEGER, "
                     "Description TEXT COLLATE NOCASE, IdObj TEXT COLLATE NOCASE)"},
        {"PROFILEAUDIOFORMATS", "CREATE TABLE PROFILEAUDIOFORMATS (IdProfileItem INTEGER PRIMARY KEY AUTOINCREMENT, "
                                "IdProfile INTEGER, Format TEXT(50) COLLATE NOCASE, DisplayName TEXT(50) COLLATE NOCASE, "
                                "Mode TEXT(50) COLLATE NOCASE, Law TEXT(50) COLLATE NOCASE, "
                                "AutoSync TEXT(50) COLLATE NOCASE, SampleRate INTEGER, BitRate INTEGER, SampleBits INTEGER)"},
        {"REGISTERINGEVENTSTEMPLATE", "CREATE TABLE REGISTERINGEVENTSTEMPLATE (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "DateTimeEvent TEXT, IdCorvaneDevice TEXT COLLATE NOCASE, "
                                      "Equipment TEXT(50) COLLATE NOCASE, EventId INTEGER, "
                                      "EventText TEXT(250) COLLATE NOCASE, EquipmentType TEXT(50) COLLATE NOCASE)"},
    };
    QSqlDatabase d = db();
    for (const auto& [table, sql] : kTemplateTables) {
        const QString name = QString::fromLatin1(table);
        if (HasTable(d, name))
            continue;
        UpgradeSql(d, QString::fromLatin1(sql));
        RestoredTables << name;
    }
    if (RestoredTables.contains(QStringLiteral("REGISTERINGEVENTSTEMPLATE")))
        UpgradeSql(d, QStringLiteral("CREATE INDEX IF NOT EXISTS IX_REGISTERINGEVENTS_DATE "
                                     "ON REGISTERINGEVENTSTEMPLATE (DateTimeEvent)"));
}

void TdmADOConnection::CreateAccountSIPTable()
{
    UpgradeSql(db(), QStringLiteral("create table AccountSIP\n(\n"
                                "IdAccountSIP    INTEGER CONSTRAINT PK_AccountSIP PRIMARY KEY AUTOINCREMENT NOT NULL,\n"
                                "Description     TEXT(50) COLLATE NOCASE,\n"
                                "DisplayName     TEXT(50) COLLATE NOCASE,\n"
                                "UserName     TEXT(50) COLLATE NOCASE,\n"
                                "AuthUser     TEXT(50) COLLATE NOCASE,\n"
                                "AuthPwd     TEXT(50),\n"
                                "AuthRealm     TEXT(50) COLLATE NOCASE,\n"
                                "ProviderName     TEXT(50) COLLATE NOCASE\n)"));
}

void TdmADOConnection::CreateReplicaRTPTable()
{
    UpgradeSql(db(), QStringLiteral("create table ReplicaRTP\n(\n"
                                "IdContact     INTEGER  not null,\n"
                                "IdReplica     INTEGER  not null,\n"
                                "IP            TEXT(50) COLLATE NOCASE,\n"
                                "Port          INTEGER  not null,\n"
                                "FEC           BOOLEAN NOT NULL DEFAULT 0,\n"
                                "constraint PK_ReplicaRTP primary key (IdContact, IdReplica)\n)"));
}

void TdmADOConnection::CreateGroupsTables()
{
    // Each table on its own: a file may hold one of them without the other.
    if (!HasTable(db(), QStringLiteral("GROUPS")))
        UpgradeSql(db(), QStringLiteral("create table GROUPS\n(\n"
                                        "IDGROUP    INTEGER CONSTRAINT PK_Group PRIMARY KEY AUTOINCREMENT NOT NULL,\n"
                                        "DESCRIPTION     TEXT(50) COLLATE NOCASE,\n"
                                        "DISPLAYNAME     TEXT(50) COLLATE NOCASE\n)"));
    if (!HasTable(db(), QStringLiteral("CORVANEGROUP")))
        UpgradeSql(db(), QStringLiteral("create table CORVANEGROUP\n(\n"
                                        "IDGROUP    INTEGER   not null,\n"
                                        "IDCORVANEDDBB    INTEGER   not null,\n"
                                        "constraint PK_CorvaneGroup primary key (IDGROUP, IDCORVANEDDBB)\n)"));
}

void TdmADOConnection::CreateMacNamesTable()
{
    UpgradeSql(db(), QStringLiteral("create table MACNAMES\n(\n"
                                "MAC     TEXT(12) COLLATE NOCASE  not null,\n"
                                "DESCRIPTION     TEXT(30) COLLATE NOCASE,\n"
                                "constraint PK_MACNAMES primary key (MAC)\n)"));
}

void TdmADOConnection::RepairGroupDeviceIds()
{
    QSqlDatabase d = db();
    QHash<int, QString> deviceOf;
    {
        QSqlQuery q = RunSql(d, QStringLiteral("Select IdCorvaneDDBB, IdCorvaneDevice From CORVANELIST"));
        while (q.next())
            deviceOf.insert(DbInt(q.value(0)), DbText(q.value(1)));
    }
    DbTransaction step(d); // one commit for the whole repair, not one per row
    QList<int> members;
    {
        QSqlQuery q = RunSql(d, QStringLiteral("Select IDCORVANEDDBB From CORVANEGROUP where IdCorvaneDevice IS null"));
        while (q.next())
            members.append(DbInt(q.value(0)));
    }
    for (int member : members) {
        const auto it = deviceOf.constFind(member);
        if (it != deviceOf.constEnd() && !it.value().isEmpty())
            RunSql(d, QStringLiteral("UPDATE CORVANEGROUP SET IdCorvaneDevice = ? WHERE IDCORVANEDDBB = ?"),
                   {it.value(), member});
        else
            RunSql(d, QStringLiteral("DELETE FROM CORVANEGROUP WHERE IDCORVANEDDBB = ?"), {member});
    }
    step.Commit();
}

void TdmADOConnection::RepairMacNames()
{
    QSqlDatabase d = db();
    DbTransaction step(d); // one commit for the whole repair, not one per row
    QStringList emptyMacNames;
    {
        QSqlQuery q = RunSql(d, QStringLiteral("SELECT DESCRIPTION FROM MACNAMES WHERE MAC = ''"));
        while (q.next())
            emptyMacNames.append(DbText(q.value(0)));
    }
    for (const QString& name : emptyMacNames)
        RunSql(d, QStringLiteral("DELETE FROM MACNAMES WHERE DESCRIPTION = ?"), {name});

    QList<QPair<QString, QString>> missing; // (description, device id)
    {
        QSqlQuery q = RunSql(d, QStringLiteral("SELECT L.Description, L.IdCorvaneDevice FROM CORVANELIST L "
                                               "LEFT JOIN MACNAMES M ON M.MAC = L.IdCorvaneDevice "
                                               "WHERE M.MAC IS NULL AND L.IdCorvaneDevice IS NOT NULL"));
        while (q.next())
            missing.append({DbText(q.value(0)), DbText(q.value(1))});
    }
    for (const auto& [description, device] : missing) {
        // Two rows of one device give one name, not a key violation that ends the open.
        if (device.isEmpty() || SqlHasRow(d, QStringLiteral("SELECT MAC FROM MACNAMES WHERE MAC = ?"), {device}))
            continue;
        RunSql(d, QStringLiteral("INSERT INTO MACNAMES (DESCRIPTION, MAC) VALUES (?, ?)"),
               {ColumnText(description, kMacNameChars), device});
    }
    step.Commit();
}

void TdmADOConnection::DeleteIncomingEquipment()
{
    RunSql(db(), QStringLiteral("DELETE FROM CORVANELIST WHERE IsTCPIPClient = 0"));
}

void TdmADOConnection::WidenContactUri()
{
    // SQLite text columns have no length limit: URI already holds 100 characters
    // and more. The column must still be there.
    RunSql(db(), QStringLiteral("SELECT URI FROM CONTACTBOOK LIMIT 0"));
}

void TdmADOConnection::DropEquipmentForeignKeys()
{
    // Books and profiles must hold rows of ids missing from CORVANELIST (the
    // computer's own book is id 0): foreign keys are never enforced here.
    RunSql(db(), QStringLiteral("PRAGMA foreign_keys = OFF"));
}

std::unique_ptr<TBasicCorvaneNecessaryTPCIPClient> TdmADOConnection::GetEquipmentEntry(int IdCorvaneDDBB)
{
    QSqlQuery q = RunSql(db(),
                         QStringLiteral("SELECT IdCorvaneDDBB, Description, IsTCPIPClient, IdCorvaneDevice, Port, IP "
                                        "FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                         {IdCorvaneDDBB});
    if (!q.next())
        return nullptr;
    return std::make_unique<TBasicCorvaneNecessaryTPCIPClient>(DbInt(q.value(0)), DbText(q.value(5)), DbInt(q.value(4)),
                                                               DbText(q.value(3)), DbBool(q.value(2)),
                                                               DbText(q.value(1)));
}

std::unique_ptr<TBasicCorvaneNecessaryList> TdmADOConnection::GetEquipmentList()
{
    auto list = std::make_unique<TBasicCorvaneNecessaryList>();
    QSqlQuery q = RunSql(db(), QStringLiteral("SELECT IdCorvaneDDBB, IP, Description, IdCorvaneDevice, Port "
                                              "FROM CORVANELIST ORDER BY DESCRIPTION"));
    while (q.next())
        list->AddEquipment(DbInt(q.value(0)), DbText(q.value(1)), DbInt(q.value(4)), DbText(q.value(3)),
                           DbText(q.value(2)));
    return list;
}

std::unique_ptr<TBasicCorvaneNecessaryDescAndColorList> TdmADOConnection::GetEquipmentDescAndColorList()
{
    auto list = std::make_unique<TBasicCorvaneNecessaryDescAndColorList>();
    QSqlQuery q = RunSql(db(), QStringLiteral("SELECT IdCorvaneDDBB, IP, Description, Port "
                                              "FROM CORVANELIST ORDER BY DESCRIPTION"));
    while (q.next())
        list->AddEquipment(DbInt(q.value(0)), DbText(q.value(1)), DbInt(q.value(3)), DbText(q.value(2)));
    return list;
}

void corvane::ReadEquipmentTCPIPClientList(const QSqlDatabase& connection,
                                           TBasicCorvaneNecessaryListTCPIPClient& list)
{
    list.Clear();
    QSqlQuery q = RunSql(connection, QStringLiteral("SELECT IdCorvaneDDBB, IP, Description, IsTCPIPClient, Port "
                                                    "FROM CORVANELIST ORDER BY DESCRIPTION"));
    while (q.next())
        list.AddEquipment(DbInt(q.value(0)), DbText(q.value(1)), DbInt(q.value(4)), DbBool(q.value(3)),
                          DbText(q.value(2)));
}

std::unique_ptr<TBasicCorvaneNecessaryListTCPIPClient> TdmADOConnection::GetEquipmentTCPIPClientList()
{
    auto list = std::make_unique<TBasicCorvaneNecessaryListTCPIPClient>();
    ReadEquipmentTCPIPClientList(db(), *list);
    return list;
}

int TdmADOConnection::AddEquipment(const QString& IdCorvaneDevice, const QString& AnyIP, TCorvaneModel ModelType,
                                   const QString& AnyDescription, bool IsTCPIPClient, int Port)
{
    const QString IP = ColumnText(AnyIP, kAddressChars);
    const QString Description = ColumnText(AnyDescription, kDescriptionChars);
    QSqlDatabase d = db();
    DbTransaction unit(d); // the old row goes only together with the new one's arrival
    const int oldId = FindIdByAddress(IP, Port);
    const bool replaced = oldId != -1;
    QString oldDescription;
    if (replaced) {
        oldDescription = GetEquipmentDescription(oldId);
        DeleteEquipmentByAddress(IP, Port);
    }
    if (ModelType == 8)
        RunSql(d, QStringLiteral("INSERT INTO CORVANELIST (IP, Port, Description, IdCorvaneDevice, IsTCPIPClient, "
                                 "ColorInt) VALUES (?, ?, ?, ?, ?, 0)"),
               {IP, Port, Description, IdCorvaneDevice, IsTCPIPClient ? 1 : 0});
    else
        RunSql(d, QStringLiteral("INSERT INTO CORVANELIST (IP, Port, Description, IdCorvaneDevice, IsTCPIPClient) "
                                 "VALUES (?, ?, ?, ?, ?)"),
               {IP, Port, Description, IdCorvaneDevice, IsTCPIPClient ? 1 : 0});
    const int newId = GetMaxId();
    RunSql(d, QStringLiteral("INSERT INTO RELATIONEQUIPMENTTYPE (IdCorvaneDDBB, IdEquipmentType) VALUES (?, ?)"),
           {newId, ModelToIndex(ModelType)});
    RunSql(d, QStringLiteral("UPDATE CORVANEGROUP SET IDCORVANEDDBB = ? WHERE IdCorvaneDevice = ?"),
           {newId, IdCorvaneDevice});
    unit.Commit();
    if (replaced && OnEquipmentReplaced)
        OnEquipmentReplaced(IP, Port, GetEquipmentDescription(newId), oldDescription);
    return newId;
}

void TdmADOConnection::SetEquipmentAddress(int IdCorvaneDDBB, const QString& IP, int Port)
{
    RunSql(db(), QStringLiteral("UPDATE CORVANELIST SET IP = ?, Port = ? WHERE IdCorvaneDDBB = ?"),
           {ColumnText(IP, kAddressChars), Port, IdCorvaneDDBB});
}

void TdmADOConnection::SetTCPIPClient(const QString& IdCorvaneDevice, bool Value)
{
    RunSql(db(), QStringLiteral("UPDATE CORVANELIST SET IsTCPIPClient = ? WHERE IdCorvaneDevice = ?"),
           {Value ? 1 : 0, IdCorvaneDevice});
}

void TdmADOConnection::DeleteEquipment(int IdCorvaneDDBB)
{
    QSqlDatabase d = db();
    DbTransaction unit(d);
    RunSql(d, QStringLiteral("DELETE FROM CORVANELISTITEMS WHERE IdCorvaneDDBB = ?"), {IdCorvaneDDBB});
    RunSql(d, QStringLiteral("DELETE FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {IdCorvaneDDBB});
    TdmProfiles(d).DeleteProfilesOf(IdCorvaneDDBB); // with their formats
    RunSql(d, QStringLiteral("DELETE FROM CONTACTBOOK WHERE IdCorvaneDDBB = ?"), {IdCorvaneDDBB});
    unit.Commit();
}

void TdmADOConnection::DeleteEquipmentByAddress(const QString& IP, int Port)
{
    QSqlDatabase d = db();
    const int id = DbInt(SqlScalar(d, QStringLiteral("SELECT IdCorvaneDDBB FROM CORVANELIST WHERE IP = ? AND Port = ?"),
                                   {IP, Port}),
                         -1);
    if (id <= 0)
        return;
    RunSql(d, QStringLiteral("DELETE FROM CORVANELIST WHERE IP = ? AND Port = ?"), {IP, Port});
    TdmProfiles(d).DeleteProfilesOf(id); // with their formats
    RunSql(d, QStringLiteral("DELETE FROM CONTACTBOOK WHERE IdCorvaneDDBB = ?"), {id});
}

int TdmADOConnection::FindIdByDevice(const QString& IdCorvaneDevice)
{
    try {
        return GetIdByDevice(IdCorvaneDevice);
    } catch (const std::exception&) {
        return -1;
    }
}

int TdmADOConnection::GetIdByDevice(const QString& IdCorvaneDevice)
{
    return DbInt(SqlScalar(db(), QStringLiteral("SELECT IdCorvaneDDBB FROM CORVANELIST WHERE IdCorvaneDevice = ?"),
                           {IdCorvaneDevice}),
                 -1);
}

bool TdmADOConnection::IsDeviceIdFree(const QString& IdCorvaneDevice)
{
    try {
        return !SqlHasRow(db(), QStringLiteral("SELECT IdCorvaneDDBB FROM CORVANELIST WHERE IdCorvaneDevice = ?"),
                          {IdCorvaneDevice});
    } catch (const std::exception&) {
        return false;
    }
}

int TdmADOConnection::FindIdByAddress(const QString& IP, int Port)
{
    return DbInt(SqlScalar(db(), QStringLiteral("SELECT IdCorvaneDDBB FROM CORVANELIST WHERE IP = ? AND Port = ?"),
                           {IP, Port}),
                 -1);
}

int TdmADOConnection::FindOtherIdByAddress(int IdCorvaneDDBB, const QString& IP, int Port)
{
    return DbInt(SqlScalar(db(),
                           QStringLiteral("SELECT IdCorvaneDDBB FROM CORVANELIST "
                                          "WHERE IP = ? AND Port = ? AND IdCorvaneDDBB <> ?"),
                           {IP, Port, IdCorvaneDDBB}),
                 -1);
}

bool TdmADOConnection::DescriptionExists(const QString& Description)
{
    return SqlHasRow(db(), QStringLiteral("SELECT IdCorvaneDDBB FROM CORVANELIST WHERE Description = ?"),
                     {Description});
}

QString TdmADOConnection::GetEquipmentDescription(int IdCorvaneDDBB)
{
    return DbText(
        SqlScalar(db(), QStringLiteral("SELECT Description FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {IdCorvaneDDBB}));
}

int TdmADOConnection::GetMaxId()
{
    QSqlQuery q = RunSql(db(), QStringLiteral("SELECT MAX(IdCorvaneDDBB) FROM CORVANELIST"));
    if (!q.next())
        return -1;
    return DbInt(q.value(0), 0);
}

std::unique_ptr<TEquipmentTypeItemList> TdmADOConnection::GetEquipmentTypes()
{
    auto list = std::make_unique<TEquipmentTypeItemList>();
    QSqlQuery q = RunSql(db(), QStringLiteral("SELECT Id, DescDevice, DescText FROM EQUIPMENTTYPE ORDER BY ID"));
    while (q.next()) {
        const QString token = DbText(q.value(1));
        if (token == QLatin1String("CORVANE_TALUM2") || token == QLatin1String("CORVANE_TALUM3"))
            continue;
        list->AddType(DbInt(q.value(0)), ModelTokenToModel(token), DbText(q.value(2)));
    }
    return list;
}

void TdmADOConnection::SetMacName(const QString& Description, const QString& IdCorvaneDevice)
{
    QSqlDatabase d = db();
    // Found as the key compares (without regard to case): an id in other letters
    // updates its row instead of failing on the key.
    const bool found = SqlHasRow(d, QStringLiteral("SELECT MAC FROM MACNAMES WHERE MAC = ?"), {IdCorvaneDevice});
    if (found)
        RunSql(d, QStringLiteral("UPDATE MACNAMES SET DESCRIPTION = ? WHERE MAC = ?"),
               {ColumnText(Description, kMacNameChars), IdCorvaneDevice});
    else
        RunSql(d, QStringLiteral("Insert into MACNAMES(DESCRIPTION,MAC) values (?,?)"),
               {ColumnText(Description, kMacNameChars), IdCorvaneDevice});
}

QString TdmADOConnection::GetMacName(const QString& IdCorvaneDevice)
{
    return DbText(SqlScalar(db(), QStringLiteral("SELECT DESCRIPTION FROM MACNAMES WHERE MAC = ?"), {IdCorvaneDevice}));
}
