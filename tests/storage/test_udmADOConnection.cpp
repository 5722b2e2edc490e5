/*
 * Drives the installation database module against real SQLite files and checks what opening,
 * upgrading, compacting and querying leave on disk and in the tables. A typical test opens an
 * installation, edits tables with raw SQL through db(), disconnects and opens again, because the
 * schema upgrade, the data repair and the compaction all run inside the open. The fixture's
 * compactionErrors list carries on from one open to the next within a test, so its counts hold
 * only from a known start. The compaction renamer is a hook outside the module and has to be reset
 * after use, while the schema upgrade watcher is set only in a forked child and dies with it.
 */
#include "InstallationFixture.h"

#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uProgramPaths.h"
#include "storage/udmBooks.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmGroups.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>

#include <csignal>
#include <functional>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test;

namespace {

QStringList columnsOf(const QSqlDatabase& db, const QString& table)
{
    QStringList names;
    QSqlQuery q = RunSql(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Joins the stored CREATE statements into one string, so two schemas can be compared with a single
// equality. Indexes that SQLite makes by itself have no SQL text and are left out, and sorting by
// name takes the order of creation out of the comparison. Column order still counts, since it is
// part of each statement's text.
QString schemaText(const QSqlDatabase& db)
{
    QStringList parts;
    QSqlQuery q = RunSql(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name"));
    while (q.next())
        parts << q.value(0).toString();
    return parts.join(QLatin1Char('\n'));
}

} // namespace

using InstallationDatabase = InstallationFixture;

// The tables are checked column by column after the first open; the second open is then compared
// with a snapshot, so a step that is not repeatable shows up as a changed schema or extra rows.
TEST_F(InstallationDatabase, FirstOpenRunsTheWholeUpgradeAndSecondOpenAddsNothing)
{
    ASSERT_TRUE(open());
    EXPECT_TRUE(compactionErrors.isEmpty()) << compactionErrors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(module->InstallationName, QStringLiteral("Test"));

    EXPECT_EQ(columnsOf(db(), "AccountSIP"),
              QStringList({"IdAccountSIP", "Description", "DisplayName", "UserName", "AuthUser", "AuthPwd",
                           "AuthRealm", "ProviderName"}));
    EXPECT_EQ(columnsOf(db(), "ReplicaRTP"), QStringList({"IdContact", "IdReplica", "IP", "Port", "FEC"}));
    // mid(7) skips the columns the table had before the upgrade, so the comparison names exactly
    // the added ones in the order they were added.
    EXPECT_EQ(columnsOf(db(), "CONTACTBOOK").mid(7), QStringList({"idInterface", "idProfile", "IdAccountSIP"}));
    // endsWith on a list compares its last element, so RemotePass has to be the last column of the
    // table.
    EXPECT_TRUE(columnsOf(db(), "CORVANELIST").endsWith(QStringLiteral("RemotePass")));
    EXPECT_EQ(columnsOf(db(), "CORVANELISTITEMS").mid(11),
              QStringList({"CH1recall_mode", "CH2recall_mode", "IDGROUP", "CH1SymRTP", "CH2SymRTP", "CH1RTP_TX",
                           "CH2RTP_TX"}));
    EXPECT_EQ(columnsOf(db(), "GROUPS"), QStringList({"IDGROUP", "DESCRIPTION", "DISPLAYNAME", "SELECTED"}));
    EXPECT_EQ(columnsOf(db(), "CORVANEGROUP"), QStringList({"IDGROUP", "IDCORVANEDDBB", "IdCorvaneDevice"}));
    EXPECT_EQ(columnsOf(db(), "MACNAMES"), QStringList({"MAC", "DESCRIPTION"}));
    // Types 4 to 7 are inserted in the order of the steps: 4, 7, 5, 6.
    EXPECT_EQ(column("SELECT Id FROM EQUIPMENTTYPE ORDER BY rowid"),
              QStringList({"0", "1", "2", "3", "4", "7", "5", "6"}));
    EXPECT_EQ(column("SELECT DescDevice FROM EQUIPMENTTYPE WHERE Id = 7"), QStringList({"CORVANE_MORVIK"}));
    // The key over (IDGROUP, IDCORVANEDDBB) was dropped: a device id may be a member twice by id 0.
    RunSql(db(), "INSERT INTO CORVANEGROUP (IDGROUP, IDCORVANEDDBB, IdCorvaneDevice) VALUES (1, 0, 'A'), (1, 0, 'B')");
    // IDGROUP of the status table defaults to shown.
    RunSql(db(), "INSERT INTO CORVANELISTITEMS (IdCorvaneDDBB) VALUES (5)");
    // The row above gives no IDGROUP, so the value 1 can come only from the column's default.
    EXPECT_EQ(scalarInt("SELECT IDGROUP FROM CORVANELISTITEMS WHERE IdCorvaneDDBB = 5"), 1);

    // Both values are taken before the disconnect, while the first session's connection is still
    // there. The types are counted separately because the schema text says nothing about rows
    // inserted twice.
    const QString schema = schemaText(db());
    const int types = scalarInt("SELECT count(*) FROM EQUIPMENTTYPE");
    module->Disconnect();
    ASSERT_TRUE(open());
    EXPECT_EQ(schemaText(db()), schema);
    EXPECT_EQ(scalarInt("SELECT count(*) FROM EQUIPMENTTYPE"), types);
}

TEST_F(InstallationDatabase, AnInterruptedUpgradeGoesOnWhereItStopped)
{
    // A file that an earlier run left half-way through several steps.
    {
        // Opened by a connection of its own, not through the module, so that the statements below
        // reach the file before the upgrade has run on it.
        QSqlDatabase raw = OpenDatabaseFile("raw", TdmADOConnection::InstallationFilePath("Test"));
        RunSql(raw, "CREATE TABLE AccountSIP (IdAccountSIP INTEGER PRIMARY KEY AUTOINCREMENT, Description TEXT, "
                    "DisplayName TEXT, UserName TEXT, AuthUser TEXT, AuthPwd TEXT, AuthRealm TEXT, ProviderName TEXT)");
        // Type 7 is stored ahead of 4, 5 and 6, the reverse of what the upgrade does. The rowid
        // order expected below, 7, 4, 5, 6, shows that the upgrade adds just the missing types and
        // neither repeats nor rewrites this one.
        RunSql(raw, "INSERT INTO EQUIPMENTTYPE (Id, DescDevice, DescText) VALUES (7, 'CORVANE_MORVIK', 'Corvane Morvik')");
        // The first of the three columns the upgrade adds to this table. The upgrade must test for
        // each column separately: adding idInterface again would be an error in SQLite, and
        // skipping the table would lose the other two.
        RunSql(raw, "ALTER TABLE CONTACTBOOK ADD COLUMN idInterface INTEGER");
        RunSql(raw, "ALTER TABLE CORVANELISTITEMS ADD COLUMN CH1recall_mode INTEGER");
        RunSql(raw, "CREATE TABLE GROUPS (IDGROUP INTEGER PRIMARY KEY AUTOINCREMENT, DESCRIPTION TEXT, DISPLAYNAME TEXT)");
        // The handle is let go before the connection is closed by name, since Qt requires that no
        // QSqlDatabase object still refers to a connection when it is removed.
        raw = QSqlDatabase();
        CloseDatabase("raw");
    }
    ASSERT_TRUE(open());
    EXPECT_EQ(column("SELECT Id FROM EQUIPMENTTYPE ORDER BY rowid"),
              QStringList({"0", "1", "2", "3", "7", "4", "5", "6"}));
    EXPECT_EQ(columnsOf(db(), "CONTACTBOOK").mid(7), QStringList({"idInterface", "idProfile", "IdAccountSIP"}));
    EXPECT_TRUE(columnsOf(db(), "CORVANELISTITEMS").contains("CH2recall_mode"));
    EXPECT_EQ(columnsOf(db(), "CORVANEGROUP"), QStringList({"IDGROUP", "IDCORVANEDDBB", "IdCorvaneDevice"}));
    // Besides being listed, the columns added after the interruption have to be usable in a
    // statement.
    EXPECT_TRUE(TrySql(db(), "UPDATE CONTACTBOOK SET idProfile = 1, IdAccountSIP = 2"));
}

// A program killed between two statements of the upgrade: the next open
// finishes it, whichever statement the kill fell before.
TEST_F(InstallationDatabase, AKillDuringTheUpgradeLeavesAFileTheNextOpenCompletes)
{
    // Runs at once and gives the schema of an upgrade nobody interrupted, made in an installation
    // of its own so that the killed runs cannot affect it. It uses EXPECT because the fatal ASSERT
    // macros cannot be used in a function that returns a value. The disconnect at its end leaves
    // the module free before the first fork.
    const QString firstOpenSchema = [this] {
        makeInstallation(QStringLiteral("Reference"));
        EXPECT_TRUE(open(QStringLiteral("Reference")));
        const QString schema = schemaText(db());
        module->Disconnect();
        return schema;
    }();
    // Fragments of upgrade statements, spread over its steps. The search for them is
    // case-sensitive, so they have to be spelled as the upgrade spells them, which is why one is
    // in small letters.
    const char* killBefore[] = {"ADD COLUMN idProfile", "ADD COLUMN CH2recall_mode", "create table CORVANEGROUP",
                                "DROP TABLE CORVANEGROUP", "ADD COLUMN CH2RTP_TX"};
    const QString path = TdmADOConnection::InstallationFilePath("Test");
    for (const char* statement : killBefore) {
        SCOPED_TRACE(statement);
        // The empty suffix stands for the database file itself. The log and its index go with it,
        // because a log left by the previous round must not be applied to the new file of the same
        // name.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        makeInstallation(QStringLiteral("Test"));
        // The module is disconnected here in every round, by the lambda above or by the end of the
        // loop. This matters because an SQLite connection must not be carried across a fork.
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // Set in the child only, so the parent's later open runs without it. SIGKILL cannot be
            // caught: no destructor, rollback or orderly close runs, and the file stays just as
            // the last finished statement left it.
            SetSchemaUpgradeWatcher([statement](const QString& sql) {
                if (sql.contains(QLatin1String(statement)))
                    ::raise(SIGKILL);
            });
            TdmADOConnection dying;
            dying.OpenInstallation(QStringLiteral("Test"));
            ::_exit(0); // the statement never came: the parent sees the wrong status
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Confirms that the kill took place. If a fragment no longer matched a statement, the
        // child would finish the upgrade and the checks below would pass without testing anything.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        ASSERT_TRUE(open());
        // Equal text means the resumed upgrade also added its columns in the same order as an
        // uninterrupted one.
        EXPECT_EQ(schemaText(db()), firstOpenSchema);
        EXPECT_TRUE(TrySql(db(), "UPDATE CONTACTBOOK SET idProfile = 1"));
        module->Disconnect();
    }
}

// The rows are planted between two opens, so the changes seen afterwards come from the repair that
// the second open makes.
TEST_F(InstallationDatabase, OpenFixesGroupsNamesAndIncomingDevices)
{
    ASSERT_TRUE(open());
    // Entry 2 is the one that is no TCP/IP client and is expected to be gone after the reopen.
    // Entry 3 has no device id to pass on, and entry 4 shares its device id with entry 1.
    RunSql(db(), "INSERT INTO CORVANELIST (IdCorvaneDDBB, Description, IdCorvaneDevice, IsTCPIPClient) VALUES "
                 "(1, 'Outbound', 'AA01', 1), (2, 'Inbound', 'AA02', 0), (3, 'NoMac', '', 1), (4, 'Twin', 'AA01', 1)");
    // Group 1 gets 'AA01' from entry 1, and group 4 already has it and stays. Group 2 points to
    // entry 3, whose device id is empty, and group 3 to entry 9, which does not exist; neither can
    // be completed, so both rows are dropped.
    RunSql(db(), "INSERT INTO CORVANEGROUP (IDGROUP, IDCORVANEDDBB, IdCorvaneDevice) VALUES "
                 "(1, 1, NULL), (2, 3, NULL), (3, 9, NULL), (4, 1, 'AA01')");
    // 'BB01' has a MAC of its own but shares the name 'Gone' with the empty row, so it goes too.
    // In the result AA01 is named 'Outbound' after entry 1, not 'Twin' after entry 4. AA02 gains a
    // name although its entry is removed by the same open, so the names have to be collected
    // before incoming entries are deleted.
    RunSql(db(), "INSERT INTO MACNAMES (MAC, DESCRIPTION) VALUES ('', 'Gone'), ('BB01', 'Gone'), ('CC01', 'Kept')");
    module->Disconnect();
    ASSERT_TRUE(open());

    EXPECT_EQ(column("SELECT IdCorvaneDDBB FROM CORVANELIST ORDER BY 1"), QStringList({"1", "3", "4"}));
    EXPECT_EQ(column("SELECT IDGROUP || ':' || IdCorvaneDevice FROM CORVANEGROUP ORDER BY 1"),
              QStringList({"1:AA01", "4:AA01"}));
    // Empty-MAC names go with every row of the same name; devices gain their names once.
    EXPECT_EQ(column("SELECT MAC || '=' || DESCRIPTION FROM MACNAMES ORDER BY MAC"),
              QStringList({"AA01=Outbound", "AA02=Inbound", "CC01=Kept"}));
}

TEST_F(InstallationDatabase, LeftoverTemporaryFileIsDeletedWhileTheOriginalExists)
{
    const QString path = TdmADOConnection::InstallationFilePath("Test");
    const QString temp = TdmADOConnection::CompactionTempPath(path);
    // The temporary copy lies beside the data folder, not in it: for data/Test.mdb the folder
    // name, TEMP and the file name are joined to dataTEMPTest.mdb.
    EXPECT_EQ(temp, folder.path("dataTEMPTest.mdb"));
    QFile stale(temp);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("half a copy");
    stale.close();

    // The original is intact, so the partial copy must be neither restored nor reported.
    ASSERT_TRUE(open());
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_TRUE(compactionErrors.isEmpty());
}

TEST_F(InstallationDatabase, LeftoverCompleteCopyIsRestoredWhenTheOriginalIsMissing)
{
    ASSERT_TRUE(open());
    module->AddEquipment("AA01", "10.0.0.1", 1, "Kept device", true, 4422);
    module->Disconnect();
    const QString path = TdmADOConnection::InstallationFilePath("Test");
    // Leaves the state of a compaction that stopped after the original was gone and before the
    // copy took its name. Only the main file is moved, so the equipment added above has to be in
    // it already, which the disconnect sees to.
    ASSERT_TRUE(QFile::rename(path, TdmADOConnection::CompactionTempPath(path)));

    ASSERT_TRUE(open());
    EXPECT_EQ(module->GetEquipmentDescription(module->GetIdByDevice("AA01")), QStringLiteral("Kept device"));
    EXPECT_FALSE(QFile::exists(TdmADOConnection::CompactionTempPath(path)));
}

// Free pages stay inside an SQLite file after a delete, so the size drops only if the open really
// rewrites the file.
TEST_F(InstallationDatabase, CompactionKeepsTheDataAndShrinksTheFile)
{
    ASSERT_TRUE(open());
    // One transaction for the 2000 inserts saves a separate commit for each. They store about 400
    // KB of text, enough to make the later difference in size plain.
    db().transaction();
    for (int i = 0; i < 2000; ++i)
        RunSql(db(), "INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description) VALUES (0, ?)", {QString(200, 'x')});
    db().commit();
    RunSql(db(), "DELETE FROM CONTACTBOOK WHERE IdContact > 1");
    module->Disconnect();
    const QString path = TdmADOConnection::InstallationFilePath("Test");
    // Measured after the disconnect, when the log has been written back and the size is that of
    // the whole database.
    const qint64 before = QFileInfo(path).size();

    ASSERT_TRUE(open());
    EXPECT_LT(QFileInfo(path).size(), before / 4);
    EXPECT_EQ(column("SELECT IdContact FROM CONTACTBOOK"), QStringList({"1"}));
    // Autonumbers never reuse an id, also after compaction.
    RunSql(db(), "INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description) VALUES (0, 'next')");
    // The table holds row 1 and the new row. Numbering goes on from the 2000 ids handed out before
    // the delete, so the compacted copy must carry the counter over; counting from the highest row
    // left would give 2.
    EXPECT_EQ(scalarInt("SELECT MAX(IdContact) FROM CONTACTBOOK"), 2001);
}

// With "data" on a file system of its own the copy beside the folder cannot be
// renamed over the file (stood in for by refusing that rename): the copy is
// made inside "data"; when no copy can take the file's place the file stays
// as it is, and why is kept, with no error for the user.
TEST_F(InstallationDatabase, CompactionAcrossFileSystemsGoesThroughDataOrIsSkipped)
{
    ASSERT_TRUE(open());
    db().transaction();
    for (int i = 0; i < 2000; ++i)
        RunSql(db(), "INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description) VALUES (0, ?)", {QString(200, 'x')});
    db().commit();
    RunSql(db(), "DELETE FROM CONTACTBOOK WHERE IdContact > 1");
    module->Disconnect();
    const QString path = TdmADOConnection::InstallationFilePath("Test");
    const QString beside = TdmADOConnection::CompactionTempPath(path);
    const QString inner = TdmADOConnection::CompactionInnerTempPath(path);
    // The second temporary file lies in the same folder as the database, so renaming it over the
    // file never crosses to another file system.
    EXPECT_EQ(QFileInfo(inner).absolutePath(), QFileInfo(path).absolutePath());
    const qint64 before = QFileInfo(path).size();

    // Restores the default renamer however the test ends. A failed ASSERT returns early, and the
    // lambda set below refers to local variables that would no longer exist when a later test
    // compacts a file.
    struct RenamerReset {
        ~RenamerReset() { SetCompactionRenamer({}); }
    } renamerReset;
    QStringList renames;
    // Each attempt is recorded before it is decided, so the refused one is in the list too. For
    // the copy beside the folder the && stops before rename is called and that file is not
    // touched. std::rename replaces an existing target on POSIX systems, where QFile::rename would
    // refuse.
    SetCompactionRenamer([&](const QString& from, const QString& to) {
        renames << QFileInfo(from).fileName();
        return from != beside && std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    });
    ASSERT_TRUE(open());
    // The copy beside the folder is tried first and the one inside it second, and there is no
    // third attempt.
    EXPECT_EQ(renames, QStringList({QFileInfo(beside).fileName(), QFileInfo(inner).fileName()}));
    EXPECT_LT(QFileInfo(path).size(), before / 4);
    EXPECT_TRUE(compactionErrors.isEmpty()) << compactionErrors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(module->CompactionSkipped.isEmpty());
    EXPECT_EQ(column("SELECT IdContact FROM CONTACTBOOK"), QStringList({"1"}));
    module->Disconnect();

    // No rename works at all: skipped, the file whole and unchanged.
    SetCompactionRenamer([](const QString&, const QString&) { return false; });
    // Measured again, because the successful compaction above has already made the file smaller
    // than the first measurement.
    const qint64 compacted = QFileInfo(path).size();
    ASSERT_TRUE(open());
    SetCompactionRenamer({});
    EXPECT_TRUE(compactionErrors.isEmpty());
    // The reason is kept in CompactionSkipped and not in compactionErrors: the open succeeds and
    // the installation is usable, just not compacted.
    EXPECT_TRUE(module->CompactionSkipped.contains(QLatin1String("Cannot replace")));
    EXPECT_EQ(QFileInfo(path).size(), compacted);
    EXPECT_EQ(column("SELECT IdContact FROM CONTACTBOOK"), QStringList({"1"}));
    // Both attempts have to clear away their copies when the rename fails. A copy left behind
    // would look like the remains of a killed run at the next open.
    EXPECT_FALSE(QFileInfo::exists(beside));
    EXPECT_FALSE(QFileInfo::exists(inner));

    // A copy left inside "data" by a killed run goes at the next open.
    module->Disconnect();
    QFile stale(inner);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("half a copy");
    stale.close();
    ASSERT_TRUE(open());
    EXPECT_FALSE(QFileInfo::exists(inner));
}

// Commits go through a log beside the file; the file alone is whole again
// after a checkpoint (while open) and after the close, so copies and renames of
// it lose nothing.
TEST_F(InstallationDatabase, TheFileAloneHoldsEveryCommitAfterACheckpointOrTheClose)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(column("PRAGMA journal_mode"), QStringList({"wal"}));
    const QString path = TdmADOConnection::InstallationFilePath("Test");
    // Copies the main file without its log and looks for the row in the copy, so a commit that is
    // still only in the log is not found. A failed copy counts as not holding the row.
    auto copyHolds = [&](const QString& copyName, const QString& description) {
        const QString copy = TdmADOConnection::InstallationFilePath(copyName);
        // QFile::copy does not overwrite, so an earlier copy has to be removed first.
        QFile::remove(copy);
        if (!QFile::copy(path, copy))
            return false;
        // A name of its own keeps this connection apart from the module's. The block below ends
        // the life of the handle before the connection is closed by that name.
        const QString name = NewConnectionName(QStringLiteral("test.copy"));
        bool found = false;
        {
            QSqlDatabase other = OpenDatabaseFile(name, copy);
            found = SqlHasRow(other, "SELECT 1 FROM CONTACTBOOK WHERE Description = ?", {description});
        }
        CloseDatabase(name);
        return found;
    };

    RunSql(db(), "INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description) VALUES (0, 'while open')");
    CheckpointDatabase(db());
    // The connection is still open here: the checkpoint alone has to bring the commit into the
    // main file.
    EXPECT_FALSE(HasPendingWriteAheadLog(path));
    EXPECT_TRUE(copyHolds("CopyOpen", "while open"));

    RunSql(db(), "INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description) VALUES (0, 'before the close')");
    // Shows that the second row really is waiting in the log, which gives the opposite result
    // after the disconnect its meaning.
    EXPECT_TRUE(HasPendingWriteAheadLog(path));
    module->Disconnect();
    EXPECT_FALSE(HasPendingWriteAheadLog(path));
    EXPECT_TRUE(copyHolds("CopyClosed", "before the close"));

    // Reopening (which compacts the file by replacing it) keeps both.
    ASSERT_TRUE(open());
    EXPECT_TRUE(compactionErrors.isEmpty()) << compactionErrors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalarInt("SELECT count(*) FROM CONTACTBOOK WHERE Description IN ('while open', 'before the close')"), 2);
}

// A log that another connection keeps beside the file would be read into the
// compacted copy: the original is then left in place.
TEST_F(InstallationDatabase, CompactionLeavesAFileWhoseLogIsInUse)
{
    ASSERT_TRUE(open());
    RunSql(db(), "INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description) VALUES (0, 'kept')");
    const QString path = TdmADOConnection::InstallationFilePath("Test");
    // A reader in the middle of its read keeps the checkpoint from emptying the log.
    QSqlQuery reading(db());
    ASSERT_TRUE(reading.exec("SELECT IdContact FROM CONTACTBOOK"));
    // The statement is left unfinished after its first row, so its read transaction stays open
    // until finish() is called below.
    ASSERT_TRUE(reading.next());
    // Called directly while the module is connected, since going through Disconnect and open would
    // end the read that this test depends on.
    module->CompactDatabase(path);
    // The compaction gives up with one reported error and removes its copy, and the row is still
    // found afterwards through the same connection.
    EXPECT_EQ(compactionErrors.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(TdmADOConnection::CompactionTempPath(path)));
    reading.finish();
    EXPECT_TRUE(SqlHasRow(db(), "SELECT 1 FROM CONTACTBOOK WHERE Description = 'kept'"));
}

TEST_F(InstallationDatabase, BadFilesFailTheOpenWithoutCreatingOrLosingAnything)
{
    // Missing: the error is shown, the open fails, no file appears.
    const QString missing = TdmADOConnection::InstallationFilePath("Missing");
    // SQLite creates a missing file by default when it opens one, so the open has to find out
    // beforehand that the file is not there.
    EXPECT_FALSE(open("Missing"));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(TdmADOConnection::CompactionTempPath(missing)));
    EXPECT_EQ(compactionErrors.size(), 1);
    EXPECT_FALSE(module->Connected());
    // The name of the last attempt is kept even though the open failed.
    EXPECT_EQ(module->InstallationName, QStringLiteral("Missing"));

    // Not a database: the file stays as it was.
    const QString junkPath = TdmADOConnection::InstallationFilePath("Junk");
    QFile junk(junkPath);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    EXPECT_FALSE(open("Junk"));
    QFile check(junkPath);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // A byte comparison, because a file that cannot be read as a database could still have been
    // overwritten or had something added.
    EXPECT_EQ(check.readAll(), QByteArray(4096, 'j'));

    // Read-only: left alone.
    const QString roPath = TdmADOConnection::InstallationFilePath("Test");
    QFile::setPermissions(roPath, QFile::ReadOwner | QFile::ReadUser);
    EXPECT_FALSE(open("Test"));
    // The open must not make the file writable in order to get on with the upgrade.
    EXPECT_EQ(QFile::permissions(roPath) & QFile::WriteOwner, 0);
}

// An empty file or another program's database under an installation's name:
// recognised before anything writes to it, and left exactly as it was.
TEST_F(InstallationDatabase, EmptyAndForeignFilesAreRefusedBeforeAnyByteIsWritten)
{
    const auto makeForeign = [](const QString& path, const char* journal) {
        const QString conn = QStringLiteral("foreign.") + QString::fromLatin1(journal);
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            other.setDatabaseName(path);
            ASSERT_TRUE(other.open());
            QSqlQuery q(other);
            ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode = %1").arg(QLatin1String(journal))));
            // Holds one of our tables, yet is no installation.
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE CORVANELIST (Notes TEXT)")));
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO CORVANELIST VALUES ('theirs')")));
            other.close();
        }
        // Comes after the inner block has destroyed both the handle and the query, as Qt requires
        // before a connection is removed.
        QSqlDatabase::removeDatabase(conn);
    };
    struct Case {
        const char* name;
        // std::function lets lambdas of different types, with and without captures, stand in one
        // table.
        std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"Empty", [](const QString& path) { QFile f(path); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }},
        {"Foreign", [&](const QString& path) { makeForeign(path, "DELETE"); }},
        {"ForeignWal", [&](const QString& path) { makeForeign(path, "WAL"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString path = TdmADOConnection::InstallationFilePath(name);
        c.make(path);
        const QDir data(QFileInfo(path).absolutePath());
        // Two folders are listed because a compaction copy can appear either in the data folder or
        // beside it.
        const QStringList filesBefore = data.entryList(QDir::Files, QDir::Name);
        const QStringList besideBefore = QDir(folder.dir()).entryList(QDir::Files, QDir::Name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        // The modification time also reveals a write that puts back the same bytes, which the
        // comparison of contents cannot see.
        const QDateTime changed = QFileInfo(path).lastModified();
        // Emptied for each case so that the check at the end speaks for this file alone.
        compactionErrors.clear();

        // The kind is asked for before the open, so the later comparisons also cover whatever this
        // check does to the file.
        EXPECT_EQ(TdmADOConnection::InstallationFileKind(path), TdmADOConnection::TFileKind::Other);
        EXPECT_FALSE(open(name));
        EXPECT_FALSE(module->Connected());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        f.close();
        EXPECT_EQ(QFileInfo(path).lastModified(), changed);
        EXPECT_EQ(data.entryList(QDir::Files, QDir::Name), filesBefore) << "no log, no copy beside it";
        EXPECT_EQ(QDir(folder.dir()).entryList(QDir::Files, QDir::Name), besideBefore);
        // A refused file never gets as far as compaction, so no compaction error may be reported
        // for it.
        EXPECT_TRUE(compactionErrors.isEmpty()) << compactionErrors.join('|').toStdString();
    }
    // The installation itself is still recognised, and opens.
    EXPECT_EQ(TdmADOConnection::InstallationFileKind(TdmADOConnection::InstallationFilePath("Test")),
              TdmADOConnection::TFileKind::Installation);
    EXPECT_TRUE(open("Test"));
}

// A file another connection holds, whether it blocks readers too (rollback
// journal) or only writers (log), is in use: not refused, and left as it is.
TEST_F(InstallationDatabase, LockedFileReportsTheCompactionAndIsInUse)
{
    const QString path = TdmADOConnection::InstallationFilePath("Test");
    for (const char* journal : {"DELETE", "WAL"}) {
        SCOPED_TRACE(journal);
        compactionErrors.clear();
        {
            QSqlDatabase other = OpenDatabaseFile("other", path);
            // The mode is set before the transaction begins, since SQLite cannot switch to or from
            // WAL inside one.
            RunSql(other, QStringLiteral("PRAGMA journal_mode = %1").arg(QLatin1String(journal)));
            RunSql(other, "BEGIN EXCLUSIVE");
            RunSql(other, "INSERT INTO CORVANELIST (Description) VALUES ('mid-write')");
            // InUse tells the caller that the file may open later, as it does after the loop.
            // Refused, at the end of this test, is for a file that is no installation or does not
            // exist.
            EXPECT_EQ(module->TryOpenInstallation("Test"), TdmADOConnection::TOpenResult::InUse);
            EXPECT_FALSE(module->Connected());
            EXPECT_EQ(compactionErrors.size(), 1);
            RunSql(other, "COMMIT");
        }
        CloseDatabase("other");
        EXPECT_FALSE(QFile::exists(TdmADOConnection::CompactionTempPath(path)));
    }
    ASSERT_TRUE(open());
    // One row for each of the two journal modes: the failed opens neither lost nor undid what the
    // other connection went on to commit.
    EXPECT_EQ(column("SELECT Description FROM CORVANELIST"), QStringList({"mid-write", "mid-write"}));
    // What is no installation is refused.
    QFile junk(TdmADOConnection::InstallationFilePath("Junk"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    EXPECT_EQ(module->TryOpenInstallation("Junk"), TdmADOConnection::TOpenResult::Refused);
    EXPECT_EQ(module->TryOpenInstallation("Missing"), TdmADOConnection::TOpenResult::Refused);
}

TEST_F(InstallationDatabase, InstallationNamesStayInsideTheDataFolder)
{
    // Covers a path leading upwards, the parent folder itself, a leading dot, a backslash, a
    // control character and a null string. InstallationNameError describes the trouble as text,
    // while InstallationFilePath throws and so never yields a path for such a name.
    for (const QString& name : {QStringLiteral("../../etc/passwd"), QStringLiteral(".."), QStringLiteral(".hidden"),
                                QStringLiteral("a\\b"), QStringLiteral("tab\there"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(InstallationNameError(name).isEmpty());
        EXPECT_THROW(TdmADOConnection::InstallationFilePath(name), EDatabaseError);
    }
    // Quotes, semicolons and percent signs are allowed and reach the file name unchanged, without
    // escaping.
    EXPECT_EQ(TdmADOConnection::InstallationFilePath("O'Brien; 100%"), ProgramSubPath("data/O'Brien; 100%.mdb"));
}

TEST_F(InstallationDatabase, NamesWithQuotesAndOddCharactersRoundTrip)
{
    // Has characters with a meaning in SQL text or in a file URI, and letters outside ASCII, all
    // of which must survive the way to the file name and back.
    const QString name = QStringLiteral("O'Brien; 100% Zürich #1? 東京");
    makeInstallation(name);
    ASSERT_TRUE(open(name));
    EXPECT_TRUE(compactionErrors.isEmpty()) << compactionErrors.join(QLatin1Char('\n')).toStdString();
    // Counts up so that each text gets an address of its own. With the same IP and port, each new
    // entry would replace the one before and the final count would be 1.
    int port = 5000;
    for (const QString& text : awkwardTexts()) {
        const int id = module->AddEquipment(text, "10.0.0.1", 1, text, true, ++port);
        EXPECT_EQ(module->GetEquipmentDescription(id), text);
        EXPECT_EQ(module->GetIdByDevice(text), id);
        EXPECT_TRUE(module->DescriptionExists(text));
        // The name comes first and the MAC second. The text serves as both, but only the name is
        // cut: the lookup by the full text still finds the row.
        module->SetMacName(text, text);
        EXPECT_EQ(module->GetMacName(text), text.left(kMacNameChars)) << "the name column holds 30 characters";
    }
    EXPECT_EQ(scalarInt("SELECT count(*) FROM CORVANELIST"), awkwardTexts().size());
}

TEST_F(InstallationDatabase, AddEquipmentReplacesARowOfTheSameAddress)
{
    ASSERT_TRUE(open());
    QStringList replaced;
    // The callback receives the new description first and the replaced one second, which gives
    // 'Morvik<-Studio' below.
    module->OnEquipmentReplaced = [&](const QString& ip, int port, const QString& now, const QString& before) {
        replaced << QStringLiteral("%1:%2 %3<-%4").arg(ip).arg(port).arg(now, before);
    };
    const int first = module->AddEquipment("AA01", "10.0.0.1", 1, "Studio", true, 4422);
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(replaced.isEmpty());
    // The second contact belongs to entry 0, so it is tied to no device and has to outlive the
    // replacement.
    RunSql(db(), "INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description) VALUES (?, 'c'), (0, 'general')", {first});
    RunSql(db(), "INSERT INTO PROFILES (IdCorvaneDDBB, Description) VALUES (?, 'p')", {first});
    // Formats refer to a profile and not to the equipment, so removing them has to go through
    // PROFILES while its rows still exist.
    RunSql(db(), "INSERT INTO PROFILEAUDIOFORMATS (IdProfile, Format) SELECT IdProfile, 'f' FROM PROFILES");
    // A group member known only by its device id, stored before the device is added. Adding 'BB02'
    // must fill in the new entry's id, 2, in place of the 0.
    RunSql(db(), "INSERT INTO CORVANEGROUP (IDGROUP, IDCORVANEDDBB, IdCorvaneDevice) VALUES (7, 0, 'BB02')");

    // Same IP and port as 'Studio' but another device id: the address alone decides that the old
    // entry is replaced.
    const int second = module->AddEquipment("BB02", "10.0.0.1", 8, "Morvik", false, 4422);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(replaced, QStringList({"10.0.0.1:4422 Morvik<-Studio"}));
    EXPECT_EQ(column("SELECT IdCorvaneDDBB FROM CORVANELIST"), QStringList({"2"}));
    EXPECT_EQ(column("SELECT Description FROM CONTACTBOOK"), QStringList({"general"}));
    EXPECT_EQ(scalarInt("SELECT count(*) FROM PROFILES"), 0);
    EXPECT_EQ(scalarInt("SELECT count(*) FROM PROFILEAUDIOFORMATS"), 0);
    EXPECT_EQ(column("SELECT IDCORVANEDDBB FROM CORVANEGROUP WHERE IdCorvaneDevice = 'BB02'"), QStringList({"2"}));
    // The stored type is the model type less one: model 1 gives 0 and model 8 gives 7. The
    // relation of the replaced entry 1 is still there.
    EXPECT_EQ(column("SELECT IdCorvaneDDBB || ':' || IdEquipmentType FROM RELATIONEQUIPMENTTYPE ORDER BY 1"),
              QStringList({"1:0", "2:7"}));
    EXPECT_EQ(scalarInt("SELECT ColorInt FROM CORVANELIST WHERE IdCorvaneDDBB = 2"), 0);

    auto entry = module->GetEquipmentEntry(second);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Description, QStringLiteral("Morvik"));
    EXPECT_EQ(entry->DescriptionCopy, QStringLiteral("Morvik"));
    EXPECT_FALSE(entry->IsTCPIPClient);
    EXPECT_EQ(entry->IdCorvaneDevice, QStringLiteral("BB02"));
    EXPECT_EQ(entry->IP, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(entry->Port, 4422);
    EXPECT_FALSE(module->GetEquipmentEntry(99));
    // An unknown model type is related as -1; the default colour stays grey.
    const int third = module->AddEquipment("CC03", "10.0.0.3", 0, "Other", true, 4422);
    EXPECT_EQ(scalarInt("SELECT IdEquipmentType FROM RELATIONEQUIPMENTTYPE WHERE IdCorvaneDDBB = ?", {third}), -1);
    // 9803157 is 0x959595, three equal colour bytes of 149, hence the grey.
    EXPECT_EQ(scalarInt("SELECT ColorInt FROM CORVANELIST WHERE IdCorvaneDDBB = ?", {third}), 9803157);
}

TEST_F(InstallationDatabase, EquipmentQueries)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(module->GetMaxId(), 0);
    EXPECT_EQ(module->FindIdByDevice("AA01"), -1);
    EXPECT_TRUE(module->IsDeviceIdFree("AA01"));

    // The first and third entries share an IP and differ in port, so the address lookups below
    // have to compare both. The mixed case of the descriptions puts the sorting to the test.
    module->AddEquipment("AA01", "10.0.0.1", 1, "beta", true, 4422);
    module->AddEquipment("AA02", "10.0.0.2", 2, "Alpha", true, 4423);
    module->AddEquipment("AA03", "10.0.0.1", 3, "gamma", true, 4424);

    auto list = module->GetEquipmentList();
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->GetItem(0)->Description, QStringLiteral("Alpha")); // ordered without regard to case
    EXPECT_EQ(list->GetItem(0)->IdCorvaneDevice, QStringLiteral("AA02"));
    EXPECT_EQ(list->GetItem(0)->Port, 4423);
    // An index just past the end gives a null pointer, not an exception.
    EXPECT_EQ(list->GetItem(3), nullptr);
    auto colours = module->GetEquipmentDescAndColorList();
    // This list carries the description in DeviceText and leaves Description empty, unlike
    // GetEquipmentList.
    EXPECT_EQ(colours->GetItem(1)->DeviceText, QStringLiteral("beta"));
    EXPECT_TRUE(colours->GetItem(1)->Description.isEmpty());
    auto clients = module->GetEquipmentTCPIPClientList();
    EXPECT_EQ(clients->GetItem(2)->DescriptionCopy, QStringLiteral("gamma"));

    EXPECT_EQ(module->FindIdByDevice("aa02"), 2); // device ids compare without regard to case
    EXPECT_FALSE(module->IsDeviceIdFree("AA03"));
    EXPECT_EQ(module->FindIdByAddress("10.0.0.1", 4424), 3);
    EXPECT_EQ(module->FindIdByAddress("10.0.0.1", 9999), -1);
    // The entry named first is left out of the search. Entry 3 holds this address itself, so
    // nothing is found for it, while entry 1 is told that 3 has it.
    EXPECT_EQ(module->FindOtherIdByAddress(3, "10.0.0.1", 4424), -1);
    EXPECT_EQ(module->FindOtherIdByAddress(1, "10.0.0.1", 4424), 3);
    EXPECT_TRUE(module->DescriptionExists("ALPHA"));
    EXPECT_EQ(module->GetEquipmentDescription(42), QString());
    EXPECT_EQ(module->GetMaxId(), 3);

    module->SetEquipmentAddress(1, "10.0.0.9", 80);
    EXPECT_EQ(module->FindIdByAddress("10.0.0.9", 80), 1);
    module->SetTCPIPClient("AA02", false);
    EXPECT_FALSE(module->GetEquipmentEntry(2)->IsTCPIPClient);

    // Gives entry 3 a row in each dependent table, the format again only through its profile, so
    // that the deletion below has to clear all four.
    RunSql(db(), "INSERT INTO CORVANELISTITEMS (IdCorvaneDDBB) VALUES (3)");
    RunSql(db(), "INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description) VALUES (3, 'c')");
    RunSql(db(), "INSERT INTO PROFILES (IdCorvaneDDBB, Description) VALUES (3, 'p')");
    RunSql(db(), "INSERT INTO PROFILEAUDIOFORMATS (IdProfile, Format) SELECT IdProfile, 'f' FROM PROFILES");
    module->DeleteEquipment(3);
    EXPECT_EQ(scalarInt("SELECT count(*) FROM CORVANELISTITEMS"), 0);
    EXPECT_EQ(scalarInt("SELECT count(*) FROM CONTACTBOOK"), 0);
    EXPECT_EQ(scalarInt("SELECT count(*) FROM PROFILES"), 0);
    EXPECT_EQ(scalarInt("SELECT count(*) FROM PROFILEAUDIOFORMATS"), 0);
    // Follows the rows that are left, not the highest number ever handed out.
    EXPECT_EQ(module->GetMaxId(), 2);

    auto types = module->GetEquipmentTypes();
    // Six of the eight rows in EQUIPMENTTYPE are offered. ModelType is Id plus one here too: Id 7
    // gives 8.
    ASSERT_EQ(types->Count(), 6);
    EXPECT_EQ(types->GetItem(5)->Id, 7);
    EXPECT_EQ(types->GetItem(5)->ModelType, 8);
    EXPECT_EQ(types->GetItem(5)->Text, QStringLiteral("Corvane Morvik"));
    EXPECT_EQ(types->GetItem(4)->ModelType, 5);

    // Without a connection the guarded lookups answer "not found".
    module->Disconnect();
    EXPECT_EQ(module->FindIdByDevice("AA01"), -1);
    // False means that the id could not be shown to be free. With a connection an unknown id
    // counts as free, as at the start of this test. GetIdByDevice is not guarded in this way and
    // throws.
    EXPECT_FALSE(module->IsDeviceIdFree("nothing"));
    EXPECT_THROW(module->GetIdByDevice("AA01"), ECorvaneError);
}

TEST_F(InstallationDatabase, MacNamesUpdateAnExactMatchOrInsert)
{
    ASSERT_TRUE(open());
    module->SetMacName("First", "AA01");
    // The second call for the same MAC has to change the row and not add another.
    module->SetMacName("Second", "AA01");
    EXPECT_EQ(column("SELECT DESCRIPTION FROM MACNAMES"), QStringList({"Second"}));
    EXPECT_EQ(module->GetMacName("AA01"), QStringLiteral("Second"));
    EXPECT_EQ(module->GetMacName("ZZ99"), QString());
    // The key compares without regard to case, as the lookups do: the same id in
    // other letters names the row it already has, never a second one.
    EXPECT_NO_THROW(module->SetMacName("Third", "aa01"));
    EXPECT_EQ(column("SELECT MAC || '=' || DESCRIPTION FROM MACNAMES"), QStringList({"AA01=Third"}));
}

// The installations list and the template share the folder of the
// installations: no installation may take their names.
TEST_F(InstallationDatabase, TheProgramsOwnDatabasesAndOverlongNamesAreRefused)
{
    const QString projects = folder.path("data/Projects.mdb");
    const QString templateFile = folder.path("data/CorvaneBrisal.mdb");
    // Returns the whole contents, so the comparison after the loop notices any change to these two
    // files.
    auto bytesOf = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray projectsBefore = bytesOf(projects);
    const QByteArray templateBefore = bytesOf(templateFile);
    // Reserved names are refused whatever their case. The last name has 51 characters, one more
    // than the longest accepted.
    for (const QString& name : {QStringLiteral("Projects"), QStringLiteral("projects"), QStringLiteral("CORVANEBRISAL"),
                                QStringLiteral("CorvaneBrisal"), QString(51, QLatin1Char('n'))}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(InstallationNameError(name).isEmpty());
        EXPECT_THROW(TdmADOConnection::InstallationFilePath(name), EDatabaseError);
        EXPECT_FALSE(open(name));
        EXPECT_FALSE(module->Connected());
    }
    EXPECT_EQ(bytesOf(projects), projectsBefore);
    EXPECT_EQ(bytesOf(templateFile), templateBefore);
    EXPECT_TRUE(compactionErrors.isEmpty());

    // The other side of both limits: exactly 50 characters is accepted, and a reserved name is
    // refused only as the whole name, not as part of a longer one.
    for (const QString& name : {QString(50, QLatin1Char('n')), QStringLiteral("Projects 2"), QStringLiteral("MyCorvaneBrisal")})
        EXPECT_TRUE(InstallationNameError(name).isEmpty()) << name.toStdString();
}

// A 1 MB text handed to any door of the installation is held to its column's
// size there: what is stored, and what the device's module keeps of it.
TEST_F(InstallationDatabase, StoredTextsAreHeldToTheirColumnsAtEveryEntry)
{
    ASSERT_TRUE(open());
    // Eight characters, the line break counting as two, followed by 1048576 letters. The line
    // break shows that the cut shortens the text without cleaning it, so the expected description
    // below has kDescriptionChars - 8 letters after it.
    const QString huge = QStringLiteral("Studio\r\n") + QString(1 << 20, u'x');
    const int id = module->AddEquipment(QStringLiteral("AA01"), huge, 1, huge, true, 4422);
    // Binds the id to the query's one parameter and takes the first row; with no row it gives an
    // empty string, which fails the comparisons.
    const auto stored = [&](const QString& sql) { return column(sql, {id}).value(0); };
    EXPECT_EQ(stored("SELECT Description FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
              QStringLiteral("Studio\r\n") + QString(kDescriptionChars - 8, u'x'));
    EXPECT_EQ(stored("SELECT length(IP) FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), QString::number(kAddressChars));
    module->SetEquipmentAddress(id, huge, 4423);
    EXPECT_EQ(stored("SELECT length(IP) FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), QString::number(kAddressChars));
    module->SetMacName(huge, QStringLiteral("AA01"));
    EXPECT_EQ(module->GetMacName(QStringLiteral("AA01")).size(), kMacNameChars);

    // The device's own module: a dialog's or an import's description, the address the device reports.
    TdmDDBBCorvaneBrisal device(4422, QStringLiteral("10.0.0.1"), id, db());
    device.SetDeviceDescription(huge);
    // The copy in memory is cut as well as the row, so what the module shows and what a later open
    // reads are the same.
    EXPECT_EQ(device.DeviceDescription.size(), kDescriptionChars);
    EXPECT_EQ(stored("SELECT length(Description) FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
              QString::number(kDescriptionChars));
    device.SetAddress(huge, 4422);
    EXPECT_EQ(stored("SELECT length(IP) FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), QString::number(kAddressChars));

    // A group's name, and a contact of a device's book.
    TdmGroups groups(*module);
    // There is no group yet, and the call with id 0 creates one.
    groups.SaveGroup(huge, 0);
    EXPECT_EQ(column("SELECT length(DESCRIPTION) FROM GROUPS"), QStringList{QString::number(kDescriptionChars)});
    TdmBooks books(db());
    TContactList contacts;
    contacts.AddContact(QStringLiteral("obj_contact_1"), huge, 0, huge, huge, huge, -1);
    books.AddContacts(id, contacts);
    EXPECT_EQ(column("SELECT length(Description) || '/' || length(Phone1) || '/' || length(Phone2) || '/' || "
                     "length(URI) FROM CONTACTBOOK WHERE IdCorvaneDDBB = ?",
                     {id}),
              QStringList{QStringLiteral("50/50/50/100")});
    // Updating matches contacts by object and is a separate way into the table, so it has to hold
    // the URI to 100 characters as well.
    books.UpdateContactsByObject(id, contacts);
    EXPECT_EQ(column("SELECT length(URI) FROM CONTACTBOOK WHERE IdCorvaneDDBB = ?", {id}), QStringList{"100"});
}
