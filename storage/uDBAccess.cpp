#include "storage/uDBAccess.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

#include <map>
#include <vector>
#include <memory>

namespace corvane {

QString NewConnectionName(const QString& prefix)
{
    static QAtomicInt counter;
    return prefix + QLatin1Char('.') + QString::number(counter.fetchAndAddRelaxed(1) + 1);
}

namespace {

// What the program keeps per open connection: its write batch, the units open
// on it and its prepared write statements.
struct ConnectionState {
    bool batchOpen = false;
    int units = 0;        // open DbTransaction units, batched ones included
    int batchedUnits = 0;
    std::unique_ptr<QTimer> timer;
    QHash<QString, QSqlQuery> writes;
    QHash<QString, QSqlQuery> reads; // single-value reads; never handed out
};

std::map<QString, std::unique_ptr<ConnectionState>>& connectionStates()
{
    static std::map<QString, std::unique_ptr<ConnectionState>> states;
    return states;
}

ConnectionState* findState(const QString& name)
{
    auto& states = connectionStates();
    const auto it = states.find(name);
    return it == states.end() ? nullptr : it->second.get();
}

ConnectionState& stateOf(const QSqlDatabase& db)
{
    auto& slot = connectionStates()[db.connectionName()];
    if (!slot)
        slot = std::make_unique<ConnectionState>();
    return *slot;
}

const QString kBatchName = QStringLiteral("corvane_batch");

bool isWriteStatement(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    const QStringView head = QStringView(sql).mid(i, 6);
    return head.compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0
           || head.compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0
           || head.compare(QLatin1String("DELETE"), Qt::CaseInsensitive) == 0;
}

// The prepared statement of a write, kept for the connection's life.
QSqlQuery cachedStatement(const QSqlDatabase& db, const QString& sql)
{
    ConnectionState& state = stateOf(db);
    const auto it = state.writes.constFind(sql);
    if (it != state.writes.constEnd())
        return *it;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw EDatabaseError(query.lastError().text());
    state.writes.insert(sql, query);
    return query;
}

bool isSelectStatement(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    return QStringView(sql).mid(i, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0;
}

void bindAll(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        // A text is stored as a text, also when empty; only an invalid value is NULL.
        if (v.metaType().id() == QMetaType::QString && v.toString().isNull())
            query.bindValue(i, QStringLiteral(""));
        else
            query.bindValue(i, v);
    }
}

// A read whose first row is all the caller wants: its statement is kept
// prepared and reset after each use, since no caller ever holds it.
template <typename Take>
auto firstRowOf(const QSqlDatabase& db, const QString& sql, const QVariantList& values, Take take)
{
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("The database is not connected"));
    ConnectionState& state = stateOf(db);
    auto it = state.reads.find(sql);
    if (it == state.reads.end()) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw EDatabaseError(query.lastError().text());
        it = state.reads.insert(sql, query);
    }
    QSqlQuery& query = *it;
    bindAll(query, values);
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
    const bool has = query.next();
    auto result = take(query, has);
    query.finish();
    return result;
}

// Savepoints and releases: prepared once, never a reason to commit the batch.
void runControl(const QSqlDatabase& db, const QString& sql)
{
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("The database is not connected"));
    QSqlQuery query = cachedStatement(db, sql);
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
}

bool tryControl(const QSqlDatabase& db, const QString& sql)
{
    try {
        runControl(db, sql);
        return true;
    } catch (const ECorvaneError&) {
        return false;
    }
}

void armBatchTimer(const QSqlDatabase& db, ConnectionState& state)
{
    if (!QCoreApplication::instance())
        return; // no event loop: the batch is committed by the next flush or the close
    if (!state.timer) {
        state.timer = std::make_unique<QTimer>();
        state.timer->setSingleShot(true);
        state.timer->setInterval(kWriteBatchMs);
        const QString name = db.connectionName();
        QObject::connect(state.timer.get(), &QTimer::timeout, [name] {
            try {
                FlushWrites(QSqlDatabase::database(name, false));
            } catch (const std::exception& e) {
                qWarning("committing the write batch failed: %s", e.what());
            }
        });
    }
    if (!state.timer->isActive())
        state.timer->start();
}

bool fileIsWritable(const QFileInfo& info)
{
    // The mode bits as well as access(): a root process may write anything,
    // yet a file marked read-only must still be treated as read-only.
    const QFile::Permissions writeBits =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.isWritable() && (info.permissions() & writeBits);
}

} // namespace

QSqlDatabase OpenDatabaseFile(const QString& connectionName, const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw EDatabaseError(QStringLiteral("File not found: %1").arg(path));
    if (!fileIsWritable(info))
        throw EDatabaseError(QStringLiteral("The file is read-only: %1").arg(path));

    CloseDatabase(connectionName);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        // mode=rw: an existing file only; SQLite must never create an empty one.
        const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                            + QStringLiteral("?mode=rw");
        db.setDatabaseName(uri);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=1000"));
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            // A file that is not a database opens; its first read tells.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                error = probe.lastError().text();
        }
        if (error.isEmpty())
            return db;
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    throw EDatabaseError(error.isEmpty() ? QStringLiteral("Cannot open %1").arg(path) : error);
}

void UseWriteAheadLog(const QSqlDatabase& db)
{
    // Where the log cannot be made (a folder without write access) the rollback journal stays.
    TrySql(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    RunSql(db, QStringLiteral("PRAGMA synchronous = FULL"));
    // Units nest as savepoints inside the open write batch: each page they change
    // is first copied into the savepoint journal. Kept in memory, that copy is no
    // file write (the journal only serves undoing a unit, never crash recovery).
    RunSql(db, QStringLiteral("PRAGMA temp_store = MEMORY"));
}

void CheckpointDatabase(const QSqlDatabase& db)
{
    FlushWrites(db);
    QSqlQuery q = RunSql(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    if (q.next() && q.value(0).toInt() != 0)
        throw EDatabaseError(QStringLiteral("The database is in use: its log cannot be written into the file"));
}

bool HasPendingWriteAheadLog(const QString& path)
{
    const QFileInfo log(path + QStringLiteral("-wal"));
    return log.exists() && log.size() > 0;
}

void CloseDatabase(const QString& connectionName)
{
    if (connectionName.isEmpty() || !QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        try {
            FlushWrites(db);
        } catch (const std::exception& e) {
            qWarning("committing the write batch before closing failed: %s", e.what());
        }
        // Its statements go before the connection does.
        connectionStates().erase(connectionName);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QSqlQuery RunSql(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("The database is not connected"));
    const bool write = isWriteStatement(sql);
    QSqlQuery query(write ? cachedStatement(db, sql) : QSqlQuery(db));
    if (!write) {
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw EDatabaseError(query.lastError().text());
    }
    bindAll(query, values);
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
    if (!query.isSelect()) {
        // A write that may not wait commits what the batch holds with it.
        const ConnectionState* state = findState(db.connectionName());
        if (state && state->batchOpen && state->units == 0)
            FlushWrites(db);
    }
    return query;
}

bool TrySql(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    try {
        RunSql(db, sql, values);
        return true;
    } catch (const ECorvaneError&) {
        return false;
    }
}

QVariant SqlScalar(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    if (isSelectStatement(sql))
        return firstRowOf(db, sql, values, [](QSqlQuery& q, bool has) { return has ? q.value(0) : QVariant(); });
    QSqlQuery query = RunSql(db, sql, values);
    if (!query.next())
        return {};
    return query.value(0);
}

bool SqlHasRow(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    if (isSelectStatement(sql))
        return firstRowOf(db, sql, values, [](QSqlQuery&, bool has) { return has; });
    QSqlQuery query = RunSql(db, sql, values);
    return query.next();
}

QString DbDateTimeText(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime DbDateTimeValue(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    if (stored.metaType().id() == QMetaType::QDateTime)
        return stored.toDateTime();
    return QDateTime::fromString(stored.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

int DbInt(const QVariant& value, int fallback)
{
    if (value.isNull() || !value.isValid())
        return fallback;
    bool ok = false;
    const int result = value.toInt(&ok);
    return ok ? result : fallback;
}

QString DbText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

bool DbBool(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return false;
    if (value.metaType().id() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const int n = t.toInt(&ok);
        return ok && n != 0;
    }
    return value.toInt() != 0;
}

} // namespace corvane

namespace corvane {

QString SafeFileNamePart(const QString& name)
{
    QString part;
    part.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            part += QLatin1Char('_');
        else
            part += c;
    }
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
        part = QStringLiteral("_") + part;
    return part;
}

} // namespace corvane

namespace corvane {

DbTransaction::DbTransaction(QSqlDatabase db)
    : DbTransaction(std::move(db), false)
{
}

DbTransaction::DbTransaction(QSqlDatabase db, bool batched)
    : m_db(std::move(db))
    , m_batched(batched)
{
    if (!m_db.isOpen())
        throw EDatabaseError(QStringLiteral("Cannot start a transaction: The database is not connected"));
    ConnectionState& state = stateOf(m_db);
    // Units nest strictly, so a name per depth is enough (and each is prepared once).
    m_name = QStringLiteral("corvane_unit_") + QString::number(state.units + 1);
    try {
        runControl(m_db, QStringLiteral("SAVEPOINT ") + m_name);
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(QStringLiteral("Cannot start a transaction: ") + QString::fromUtf8(e.what()));
    }
    ++state.units;
    if (m_batched)
        ++state.batchedUnits;
    m_open = true;
}

DbTransaction::~DbTransaction()
{
    if (!m_open)
        return;
    // Undo everything since the savepoint, then drop it (leaves an outer unit open).
    tryControl(m_db, QStringLiteral("ROLLBACK TO ") + m_name);
    tryControl(m_db, QStringLiteral("RELEASE ") + m_name);
    ConnectionState& state = stateOf(m_db);
    --state.units;
    if (m_batched)
        --state.batchedUnits;
}

void DbTransaction::Commit()
{
    if (!m_open)
        return;
    try {
        runControl(m_db, QStringLiteral("RELEASE ") + m_name);
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(QStringLiteral("Cannot commit the change: ") + QString::fromUtf8(e.what()));
    }
    m_open = false;
    ConnectionState& state = stateOf(m_db);
    --state.units;
    if (m_batched)
        --state.batchedUnits;
    else if (state.units == 0 && state.batchOpen)
        FlushWrites(m_db); // a unit that may not wait: on disk with its commit
}

QSqlDatabase BatchedWrite::OpenBatch(QSqlDatabase db)
{
    if (!db.isOpen())
        return db; // the unit raises
    ConnectionState& state = stateOf(db);
    // Inside another unit the writes commit with that unit.
    if (!state.batchOpen && state.units == 0) {
        runControl(db, QStringLiteral("SAVEPOINT ") + kBatchName);
        state.batchOpen = true;
    }
    if (state.batchOpen)
        armBatchTimer(db, state);
    return db;
}

BatchedWrite::BatchedWrite(QSqlDatabase db)
    : m_unit(OpenBatch(std::move(db)), true)
{
}

void FlushWrites(const QSqlDatabase& db)
{
    ConnectionState* state = findState(db.connectionName());
    if (!state || !state->batchOpen)
        return;
    if (state->units > 0) {
        // A unit is open on it (a flush from inside its work): commit a little later.
        armBatchTimer(db, *state);
        return;
    }
    try {
        runControl(db, QStringLiteral("RELEASE ") + kBatchName);
    } catch (const EDatabaseError& e) {
        const QString error = QString::fromUtf8(e.what());
        if (error.contains(QLatin1String("no such savepoint"), Qt::CaseInsensitive)) {
            // Ended with a transaction that someone else began on the connection.
            qWarning("the write batch ended with another transaction");
            if (state->timer)
                state->timer->stop();
            state->batchOpen = false;
            return;
        }
        armBatchTimer(db, *state); // kept: the next flush tries again
        throw EDatabaseError(QStringLiteral("Cannot commit the batched changes: ") + error);
    }
    if (state->timer)
        state->timer->stop();
    state->batchOpen = false;
}

void FlushAllWrites()
{
    std::vector<QString> names;
    for (const auto& [name, state] : connectionStates())
        if (state->batchOpen)
            names.push_back(name);
    for (const QString& name : names) {
        try {
            FlushWrites(QSqlDatabase::database(name, false));
        } catch (const std::exception& e) {
            qWarning("committing the write batch failed: %s", e.what());
        }
    }
}

bool HasPendingWrites(const QSqlDatabase& db)
{
    const ConnectionState* state = findState(db.connectionName());
    return state && state->batchOpen;
}

} // namespace corvane
