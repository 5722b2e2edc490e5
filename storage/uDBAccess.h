#pragma once
// Shared access to the SQLite files of the program: opening an existing file by
// name without ever creating it, running statements with bound values, and the
// value conventions of the stored data (Booleans 1/0, date texts).
#include "protocol/uCorvaneErrors.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

namespace corvane {

// A database statement that failed; carries the driver's text.
class EDatabaseError : public ECorvaneError {
public:
    using ECorvaneError::ECorvaneError;
    EDatabaseError(const QString& message, int engineCode)
        : ECorvaneError(message)
        , m_engineCode(engineCode)
    {
    }
    // The engine's primary result code; 0 when the error is not the engine's.
    int EngineCode() const { return m_engineCode; }

private:
    int m_engineCode = 0;
};

// The file is held by another connection or program (the engine's busy or
// locked): a passing state of the file, not a fault of it.
bool IsInUseError(const std::exception& e);

// A connection name that no other connection of this process uses.
QString NewConnectionName(const QString& prefix);

// Opens an existing SQLite file read-write under a named connection. A missing
// file, a file that cannot be written or a file that is not a database raises
// EDatabaseError and leaves no connection and no file behind.
QSqlDatabase OpenDatabaseFile(const QString& connectionName, const QString& path);
// The names of the tables of an SQLite file, read without writing a byte to it
// (nor to a log beside it): a file that is empty or does not begin as a
// database raises EDatabaseError before any engine sees it.
QStringList DatabaseFileTables(const QString& path);
// The column names of one table of such a file, read the same way; none when it has no such table.
QStringList DatabaseFileColumns(const QString& path, const QString& table);
// Writes through a write-ahead log beside the file (every commit still synced to
// disk). A file in this mode is whole on its own only after CheckpointDatabase
// or after its last connection closed: copy, rename or replace it only then.
void UseWriteAheadLog(const QSqlDatabase& db);
// Moves everything the write-ahead log holds into the file itself and empties
// the log; raises EDatabaseError when another connection keeps it from finishing.
// Nothing for a file without a log.
void CheckpointDatabase(const QSqlDatabase& db);
// The write-ahead log beside a closed file still holds changes (a connection of
// another program has the file open, or one ended without closing).
bool HasPendingWriteAheadLog(const QString& path);
// Closes and forgets the named connection; nothing when there is none.
void CloseDatabase(const QString& connectionName);

// Runs one statement with its values bound by position; raises EDatabaseError.
// Writes (INSERT, UPDATE, DELETE) keep their prepared statement per connection
// and are not prepared again. A write outside any unit while the connection's
// write batch is open commits that batch at once: it never waits for the batch.
QSqlQuery RunSql(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// Runs one INSERT, UPDATE or DELETE on the database engine directly, on a
// statement kept prepared per connection, with its values bound by position;
// raises EDatabaseError. Answers the key of the last row inserted on the
// connection. Like RunSql, a write outside any unit commits an open write batch.
qint64 SqlWrite(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Inserts rows of `columns` values each (the values row after row) as SqlWrite
// does, several rows to a statement: `insertHead` is the statement up to its
// VALUES ("INSERT INTO T (A, B)"). The rows get their keys in their order;
// answers those keys (tables keyed by the engine, never given a key here).
// At most kRowsPerInsert rows go in one statement (so up to that many rows are
// written all or none by the statement alone).
constexpr int kRowsPerInsert = 50;
QList<qint64> SqlInsertRows(const QSqlDatabase& db, const QString& insertHead, int columns,
                            const QVariantList& values);

// The rows of a SELECT, read on the database engine directly. Its statement is
// kept prepared per connection and lent to this reader alone until it is
// destroyed or finished: a nested read of the same text gets a statement of its
// own. Values come as the Qt driver gives them: integers as 64-bit numbers,
// texts, null as a null text. The same calls as QSqlQuery's, for its readers.
class DbRows {
public:
    DbRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values);
    DbRows(DbRows&& other) noexcept;
    DbRows& operator=(DbRows&&) = delete;
    DbRows(const DbRows&) = delete;
    DbRows& operator=(const DbRows&) = delete;
    ~DbRows();
    // Moves to the next row (the first at the first call); false after the last.
    bool next();
    QVariant value(int column) const;
    // Gives the statement back before the end of the rows.
    void finish();

    struct Statement;

private:
    std::shared_ptr<Statement> m_statement;
    QVariantList m_values; // bound without copying: kept while the statement runs
    QByteArray m_texts;    // the values' texts as bound
    bool m_onRow = false;
    bool m_pending = false; // the first row, stepped at the start, not yet taken
};
DbRows ReadRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Runs a statement and answers whether it succeeded (errors swallowed).
bool TrySql(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// First column of the first row, or an invalid value when there is no row.
QVariant SqlScalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// The first row exists.
bool SqlHasRow(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// How many rows the connection's statements have inserted, updated or deleted
// since it opened (whoever ran them); -1 when it is not open.
qint64 DbChangeCount(const QSqlDatabase& db);

// Stored form of a date-time: "yyyy-MM-dd HH:mm:ss", whole seconds.
QString DbDateTimeText(const QDateTime& value);
QDateTime DbDateTimeValue(const QVariant& stored);

// The sizes of the stored texts of the installation: what enters a column is
// held to its size, whoever hands it in (an import, a dialog, a device).
constexpr int kDescriptionChars = 50;   // CORVANELIST.Description, GROUPS.DESCRIPTION
constexpr int kAddressChars = 50;       // CORVANELIST.IP, ReplicaRTP.IP
constexpr int kMacNameChars = 30;       // MACNAMES.DESCRIPTION
constexpr int kContactTextChars = 50;   // CONTACTBOOK.Description, Phone1, Phone2
constexpr int kContactUriChars = 100;   // CONTACTBOOK.URI
// A text as a column of `maxChars` characters keeps it: cut to `maxChars`
// characters, never inside a character made of two halves.
QString ColumnText(const QString& text, int maxChars);

// Reads of nullable columns with a fallback for null.
int DbInt(const QVariant& value, int fallback = 0);
QString DbText(const QVariant& value);
bool DbBool(const QVariant& value);

} // namespace corvane

namespace corvane {
// One safe file-name part made from a user's text (an installation or device
// name): no folder separators, no control characters, never "." or "..".
QString SafeFileNamePart(const QString& name);
} // namespace corvane

namespace corvane {
// One unit of work: committed by Commit(), rolled back when left without it.
// Units nest (each is a savepoint): an inner one opened while another is open
// becomes part of the outer one, and only the outermost commit reaches the disk.
// A unit that is not part of a write batch commits the open batch with itself.
class DbTransaction {
public:
    explicit DbTransaction(QSqlDatabase db);
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;
    void Commit();

private:
    friend class BatchedWrite;
    DbTransaction(QSqlDatabase db, bool batched);
    QSqlDatabase m_db;
    QString m_name;
    bool m_open = false;
    bool m_batched = false;
};

// Writes that may wait a moment (connection flags, a device's description,
// events): they join one shared transaction per connection, committed at most
// kWriteBatchMs after its first write, by FlushWrites, before the connection
// closes or is checkpointed, and with the next write that may not wait. The
// connection itself sees them at once; other connections after the commit.
// Each BatchedWrite is a unit of its own inside the batch: left without
// Commit(), only its own writes are undone.
constexpr int kWriteBatchMs = 250;

class BatchedWrite {
public:
    explicit BatchedWrite(QSqlDatabase db);
    ~BatchedWrite() = default;
    BatchedWrite(const BatchedWrite&) = delete;
    BatchedWrite& operator=(const BatchedWrite&) = delete;
    void Commit() { m_unit.Commit(); }

    // One INSERT, UPDATE or DELETE that may wait, run as SqlWrite runs it,
    // inside the batch but without a unit of its own: a single statement is
    // all or nothing by itself, so a failing one undoes only itself. Answers
    // the key of the last row inserted.
    static qint64 Write(QSqlDatabase db, const QString& sql, const QVariantList& values);

private:
    static QSqlDatabase OpenBatch(QSqlDatabase db);
    DbTransaction m_unit;
};

// Commits the connection's write batch now; nothing when none is open. Raises
// EDatabaseError when the commit fails (the batch's writes are then undone).
void FlushWrites(const QSqlDatabase& db);
// The same for every connection of the process (at shut-down).
void FlushAllWrites();
// A batch is open on the connection: some writes are not yet committed.
bool HasPendingWrites(const QSqlDatabase& db);
// A batch the engine has undone meanwhile (a statement outside it failed on a
// full disk) is ended now: its watchers learn it. Nothing otherwise.
void SettleUndoneBatch(const QSqlDatabase& db);
// Calls `watcher` once, when the connection's open write batch ends: true when
// it was committed, false when the engine undid it (it may, on a full disk).
// Answers false and keeps nothing when no batch is open (a write then commits
// with the unit around it). Watchers of a connection that closes are dropped.
bool WatchWriteBatch(const QSqlDatabase& db, std::function<void(bool committed)> watcher);
} // namespace corvane
