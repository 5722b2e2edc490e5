#include "storage/uDBAccess.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlDriver>
#include <QStringEncoder>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <utility>

namespace corvane {

QString NewConnectionName(const QString& prefix)
{
    static QAtomicInt counter;
    return prefix + QLatin1Char('.') + QString::number(counter.fetchAndAddRelaxed(1) + 1);
}

// A statement prepared on the engine; null once its connection closed.
struct DbRows::Statement {
    sqlite3_stmt* handle = nullptr;
    QString sql;
    QString connectionName;
};

namespace {

using StatementPtr = std::shared_ptr<DbRows::Statement>;

// What the program keeps per open connection: its write batch, the units open
// on it and its prepared statements.
struct ConnectionState {
    bool batchOpen = false;
    int units = 0;        // open DbTransaction units, batched ones included
    int batchedUnits = 0;
    std::unique_ptr<QTimer> timer;
    QHash<QString, QSqlQuery> writes; // RunSql's writes
    sqlite3* engine = nullptr;
    QHash<QString, std::vector<StatementPtr>> idle; // engine statements not lent out
    std::vector<StatementPtr> statements;           // all of them, lent ones too
    std::vector<std::function<void(bool)>> batchWatchers; // told how the open batch ends

    ConnectionState() = default;
    ConnectionState(const ConnectionState&) = delete;
    ConnectionState& operator=(const ConnectionState&) = delete;
    ~ConnectionState()
    {
        // Before the connection closes: the engine does not close with statements open.
        for (const StatementPtr& statement : statements) {
            sqlite3_finalize(statement->handle);
            statement->handle = nullptr;
        }
    }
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

// A failure the driver reports, with the engine's primary code.
EDatabaseError driverError(const QSqlError& error)
{
    return EDatabaseError(error.text(), error.nativeErrorCode().toInt() & 0xff);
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
        throw driverError(query.lastError());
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

sqlite3* engineOf(const QSqlDatabase& db, ConnectionState& state)
{
    if (!state.engine) {
        const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            throw EDatabaseError(QStringLiteral("The database is not an SQLite database"));
        state.engine = *static_cast<sqlite3* const*>(handle.constData());
        if (!state.engine)
            throw EDatabaseError(QStringLiteral("The database is not connected"));
    }
    return state.engine;
}

EDatabaseError engineError(sqlite3* engine)
{
    return EDatabaseError(QString::fromUtf8(sqlite3_errmsg(engine)), sqlite3_errcode(engine) & 0xff);
}

// A statement of that text for one user: an idle one, or a new one when every
// statement of that text is lent out (a nested read).
StatementPtr lendStatement(const QSqlDatabase& db, const QString& sql)
{
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("The database is not connected"));
    ConnectionState& state = stateOf(db);
    sqlite3* engine = engineOf(db, state);
    const auto it = state.idle.find(sql);
    if (it != state.idle.end() && !it->empty()) {
        StatementPtr statement = std::move(it->back());
        it->pop_back();
        return statement;
    }
    sqlite3_stmt* handle = nullptr;
    const int rc = sqlite3_prepare16_v3(engine, sql.utf16(), int(sql.size() * sizeof(QChar)),
                                        SQLITE_PREPARE_PERSISTENT, &handle, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(handle);
        throw engineError(engine);
    }
    if (!handle)
        throw EDatabaseError(QStringLiteral("No statement in: %1").arg(sql));
    auto statement = std::make_shared<DbRows::Statement>();
    statement->handle = handle;
    statement->sql = sql;
    statement->connectionName = db.connectionName();
    state.statements.push_back(statement);
    return statement;
}

// Back to its connection's idle statements, reset and without its values.
void returnStatement(StatementPtr statement)
{
    if (!statement || !statement->handle)
        return; // its connection closed meanwhile
    sqlite3_reset(statement->handle);
    sqlite3_clear_bindings(statement->handle);
    ConnectionState* state = findState(statement->connectionName);
    if (!state)
        return;
    state->idle[statement->sql].push_back(std::move(statement));
}

bool hasSurrogate(const QString& text)
{
    for (const QChar c : text)
        if (c.isSurrogate())
            return true;
    return false;
}

// Binds the values by position as the Qt driver would. Numbers and byte
// arrays are bound without a copy: the caller keeps the values alive while the
// statement runs. Texts go in as UTF-8, the file's own encoding, written into
// `texts` (one buffer for all of them, kept as long as the values): the engine
// then neither converts nor allocates per text.
void bindEngine(sqlite3_stmt* handle, const QVariantList& values, QByteArray& texts)
{
    static const char kEmpty[] = "";
    if (values.size() != sqlite3_bind_parameter_count(handle))
        throw EDatabaseError(QStringLiteral("Parameter count mismatch"));
    qsizetype room = 0;
    for (const QVariant& v : values)
        if (v.metaType().id() == QMetaType::QString)
            room += static_cast<const QString*>(v.constData())->size() * 3;
    texts.clear();
    texts.resize(room); // never grows below: the bound texts stay where they are
    char* out = texts.data();
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        const int at = i + 1;
        int rc = SQLITE_OK;
        const int type = v.metaType().id();
        if (type == QMetaType::QString) {
            // A text is stored as a text, also when empty; only an invalid value is NULL.
            const QString& text = *static_cast<const QString*>(v.constData());
            if (text.isEmpty()) {
                rc = sqlite3_bind_text(handle, at, kEmpty, 0, SQLITE_STATIC);
            } else if (hasSurrogate(text)) {
                // Left to the engine's own conversion, as the driver does it.
                rc = sqlite3_bind_text16(handle, at, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_STATIC);
            } else {
                QStringEncoder utf8(QStringEncoder::Utf8);
                char* end = utf8.appendToBuffer(out, text);
                rc = sqlite3_bind_text(handle, at, out, int(end - out), SQLITE_STATIC);
                out = end;
            }
        } else if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(handle, at);
        } else {
            switch (type) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(handle, at, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                rc = sqlite3_bind_int(handle, at, v.toInt());
                break;
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(handle, at, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(handle, at, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray& bytes = *static_cast<const QByteArray*>(v.constData());
                rc = sqlite3_bind_blob(handle, at, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
                break;
            }
            case QMetaType::QDateTime: {
                const QString text = v.toDateTime().toString(Qt::ISODateWithMs);
                rc = sqlite3_bind_text16(handle, at, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QString text = v.toString();
                rc = sqlite3_bind_text16(handle, at, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw engineError(sqlite3_db_handle(handle));
    }
}

// Runs a statement that returns no rows the caller wants; answers the key of
// the last row inserted on the connection.
qint64 runEngine(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    StatementPtr statement = lendStatement(db, sql);
    sqlite3_stmt* handle = statement->handle;
    sqlite3* engine = sqlite3_db_handle(handle);
    QByteArray texts;
    try {
        bindEngine(handle, values, texts);
    } catch (...) {
        returnStatement(std::move(statement));
        throw;
    }
    int rc = sqlite3_step(handle);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(handle);
    if (rc != SQLITE_DONE) {
        const EDatabaseError error(QString::fromUtf8(sqlite3_errmsg(engine)), rc & 0xff);
        returnStatement(std::move(statement));
        throw error;
    }
    const qint64 id = sqlite3_last_insert_rowid(engine);
    returnStatement(std::move(statement));
    return id;
}

// Savepoints and releases: prepared once, never a reason to commit the batch.
void runControl(const QSqlDatabase& db, const QString& sql)
{
    runEngine(db, sql, {});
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

// The open batch ended: its watchers learn whether it reached the disk.
void endBatch(ConnectionState& state, bool committed)
{
    if (state.timer)
        state.timer->stop();
    state.batchOpen = false;
    for (const auto& watcher : std::exchange(state.batchWatchers, {}))
        watcher(committed);
}

// The engine undid the whole transaction (it may, on a full disk): the batch is gone.
bool batchWasUndone(ConnectionState& state)
{
    return state.batchOpen && state.engine && sqlite3_get_autocommit(state.engine) != 0;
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

bool IsInUseError(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const EDatabaseError*>(&e)) {
        if (db->EngineCode() == SQLITE_BUSY || db->EngineCode() == SQLITE_LOCKED)
            return true;
    }
    // An error passed on as text alone still names it.
    const QString text = QString::fromUtf8(e.what());
    return text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive)
           || text.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive);
}

QSqlDatabase OpenDatabaseFile(const QString& connectionName, const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw EDatabaseError(QStringLiteral("File not found: %1").arg(path));
    if (!fileIsWritable(info))
        throw EDatabaseError(QStringLiteral("The file is read-only: %1").arg(path));

    CloseDatabase(connectionName);
    QString error;
    int code = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        // mode=rw: an existing file only; SQLite must never create an empty one.
        const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                            + QStringLiteral("?mode=rw");
        db.setDatabaseName(uri);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=1000"));
        const auto failed = [&](const QSqlError& e) {
            error = e.text();
            code = e.nativeErrorCode().toInt() & 0xff;
        };
        if (!db.open()) {
            failed(db.lastError());
        } else {
            // A file that is not a database opens; its first read tells.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                failed(probe.lastError());
        }
        if (error.isEmpty())
            return db;
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    throw EDatabaseError(error.isEmpty() ? QStringLiteral("Cannot open %1").arg(path) : error, code);
}

namespace {

// The first column of every row `sql` yields on the file, read as DatabaseFileTables reads.
QStringList readOnlyColumn(const QString& path, const QString& sql, const QVariantList& values = {})
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Cannot read %1").arg(path));
    // Every database file starts with its format's name; an empty file is none.
    static const QByteArray kHeader("SQLite format 3\0", 16);
    const QByteArray head = file.read(20);
    if (!head.startsWith(kHeader))
        throw EDatabaseError(QStringLiteral("Not a database: %1").arg(path));
    file.close();
    // A file written through a log, with no log beside it now: read as it is,
    // or the engine would make the log's files beside it.
    const bool walWithoutLog = head.size() == 20 && head.at(18) == 2 && !QFileInfo::exists(path + QStringLiteral("-wal"));
    const QString name = NewConnectionName(QStringLiteral("corvane.probe"));
    QStringList rows;
    QString error;
    int code = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + (walWithoutLog ? QStringLiteral("?mode=ro&immutable=1") : QStringLiteral("?mode=ro")));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        if (db.open()) {
            QSqlQuery q(db);
            const bool prepared = q.prepare(sql);
            for (const QVariant& value : values)
                q.addBindValue(value);
            if (prepared && q.exec()) {
                while (q.next())
                    rows << q.value(0).toString();
            } else {
                error = q.lastError().text();
                code = q.lastError().nativeErrorCode().toInt() & 0xff;
            }
        } else {
            error = db.lastError().text();
            code = db.lastError().nativeErrorCode().toInt() & 0xff;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty())
        throw EDatabaseError(error, code);
    return rows;
}

} // namespace

QStringList DatabaseFileTables(const QString& path)
{
    return readOnlyColumn(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
}

QStringList DatabaseFileColumns(const QString& path, const QString& table)
{
    return readOnlyColumn(path, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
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
            throw driverError(query.lastError());
    }
    bindAll(query, values);
    if (!query.exec())
        throw driverError(query.lastError());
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
    if (isSelectStatement(sql)) {
        DbRows rows(db, sql, values);
        return rows.next() ? rows.value(0) : QVariant();
    }
    QSqlQuery query = RunSql(db, sql, values);
    if (!query.next())
        return {};
    return query.value(0);
}

bool SqlHasRow(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    if (isSelectStatement(sql))
        return DbRows(db, sql, values).next();
    QSqlQuery query = RunSql(db, sql, values);
    return query.next();
}

qint64 DbChangeCount(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return -1;
    return sqlite3_total_changes64(engineOf(db, stateOf(db)));
}

qint64 SqlWrite(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    const qint64 id = runEngine(db, sql, values);
    // A write that may not wait commits what the batch holds with it.
    const ConnectionState* state = findState(db.connectionName());
    if (state && state->batchOpen && state->units == 0)
        FlushWrites(db);
    return id;
}

QList<qint64> SqlInsertRows(const QSqlDatabase& db, const QString& insertHead, int columns,
                            const QVariantList& values)
{
    // A statement per row costs the engine as much again as the row itself;
    // 50 rows keep every statement well inside the engine's limit of values.
    constexpr int kRowsPerStatement = kRowsPerInsert;
    if (columns <= 0 || values.size() % columns != 0)
        throw EDatabaseError(QStringLiteral("Parameter count mismatch"));
    const int rows = int(values.size() / columns);
    QList<qint64> keys;
    keys.reserve(rows);
    QString row = QStringLiteral("(?");
    for (int c = 1; c < columns; ++c)
        row += QStringLiteral(", ?");
    row += QLatin1Char(')');
    const QLatin1StringView valuesWord(" VALUES ");
    const QLatin1StringView comma(", ");
    for (int first = 0; first < rows; first += kRowsPerStatement) {
        const int count = std::min(kRowsPerStatement, rows - first);
        QString sql;
        sql.reserve(insertHead.size() + valuesWord.size() + count * (row.size() + comma.size()));
        sql += insertHead;
        sql += valuesWord;
        sql += row;
        for (int r = 1; r < count; ++r) {
            sql += comma;
            sql += row;
        }
        // The engine numbers the rows of one statement one after another.
        const qint64 last =
            SqlWrite(db, sql, count == rows ? values : values.mid(qsizetype(first) * columns, qsizetype(count) * columns));
        for (int r = count - 1; r >= 0; --r)
            keys.append(last - r);
    }
    return keys;
}

DbRows::DbRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
    : m_statement(lendStatement(db, sql))
    , m_values(values)
{
    sqlite3_stmt* handle = m_statement->handle;
    try {
        bindEngine(handle, m_values, m_texts);
    } catch (...) {
        returnStatement(std::move(m_statement));
        throw;
    }
    // The first step at once: a failing read raises here, as RunSql's does.
    const int rc = sqlite3_step(handle);
    if (rc == SQLITE_ROW) {
        m_pending = true;
    } else if (rc != SQLITE_DONE) {
        const EDatabaseError error(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(handle))), rc & 0xff);
        returnStatement(std::move(m_statement));
        throw error;
    }
}

DbRows::DbRows(DbRows&& other) noexcept
    : m_statement(std::move(other.m_statement))
    , m_values(std::move(other.m_values))
    , m_texts(std::move(other.m_texts))
    , m_onRow(std::exchange(other.m_onRow, false))
    , m_pending(std::exchange(other.m_pending, false))
{
}

DbRows::~DbRows()
{
    finish();
}

void DbRows::finish()
{
    m_onRow = false;
    m_pending = false;
    returnStatement(std::move(m_statement));
    m_statement.reset();
}

bool DbRows::next()
{
    if (m_pending) {
        m_pending = false;
        m_onRow = true;
        return true;
    }
    if (!m_onRow || !m_statement || !m_statement->handle) {
        m_onRow = false;
        return false;
    }
    sqlite3_stmt* handle = m_statement->handle;
    const int rc = sqlite3_step(handle);
    if (rc == SQLITE_ROW)
        return true;
    m_onRow = false;
    if (rc != SQLITE_DONE)
        throw engineError(sqlite3_db_handle(handle));
    sqlite3_reset(handle); // no read lock held past the last row
    return false;
}

QVariant DbRows::value(int column) const
{
    if (!m_onRow || !m_statement || !m_statement->handle)
        return {};
    sqlite3_stmt* handle = m_statement->handle;
    if (column < 0 || column >= sqlite3_column_count(handle))
        return {};
    switch (sqlite3_column_type(handle, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(handle, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(handle, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(handle, column)),
                                   sqlite3_column_bytes(handle, column)));
    default: {
        const auto* text = static_cast<const QChar*>(sqlite3_column_text16(handle, column));
        return QVariant(QString(text, sqlite3_column_bytes16(handle, column) / qsizetype(sizeof(QChar))));
    }
    }
}

DbRows ReadRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    return DbRows(db, sql, values);
}

QString DbDateTimeText(const QDateTime& value)
{
    // Events come in bursts within one second: its text is made once.
    thread_local QDate lastDate;
    thread_local int lastSecond = -1;
    thread_local QString lastText;
    if (!value.isValid())
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDate date = value.date();
    const int second = value.time().msecsSinceStartOfDay() / 1000;
    if (second != lastSecond || date != lastDate) {
        lastText = value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        lastDate = date;
        lastSecond = second;
    }
    return lastText;
}

QDateTime DbDateTimeValue(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    if (stored.metaType().id() == QMetaType::QDateTime)
        return stored.toDateTime();
    return QDateTime::fromString(stored.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString ColumnText(const QString& text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    qsizetype keep = qMax(0, maxChars);
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep);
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
        throw EDatabaseError(QStringLiteral("Cannot start a transaction: ") + QString::fromUtf8(e.what()), e.EngineCode());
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
        throw EDatabaseError(QStringLiteral("Cannot commit the change: ") + QString::fromUtf8(e.what()), e.EngineCode());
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
    // Undone by the engine since (a statement outside it failed on a full
    // disk): its watchers learn it before a new batch opens.
    if (batchWasUndone(state))
        endBatch(state, false);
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

qint64 BatchedWrite::Write(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("Cannot start a transaction: The database is not connected"));
    // Never a reason to commit the batch, unlike SqlWrite.
    QSqlDatabase batch = OpenBatch(std::move(db));
    try {
        return runEngine(batch, sql, values);
    } catch (const EDatabaseError&) {
        ConnectionState& state = stateOf(batch);
        if (batchWasUndone(state))
            endBatch(state, false);
        throw;
    }
}

bool WatchWriteBatch(const QSqlDatabase& db, std::function<void(bool committed)> watcher)
{
    ConnectionState* state = findState(db.connectionName());
    if (!state || !state->batchOpen)
        return false;
    state->batchWatchers.push_back(std::move(watcher));
    return true;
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
            endBatch(*state, true);
            return;
        }
        // A commit that fails otherwise than on another connection's lock is
        // undone whole by the engine (a full disk), even where the connection
        // still seems to be inside it: the rest of that transaction is ended
        // so that the next write starts a batch of its own.
        const int code = e.EngineCode();
        if (batchWasUndone(*state) || (code != SQLITE_BUSY && code != SQLITE_LOCKED)) {
            if (!batchWasUndone(*state))
                tryControl(db, QStringLiteral("ROLLBACK"));
            endBatch(*state, false);
            throw EDatabaseError(QStringLiteral("The batched changes were lost: ") + error, code);
        }
        armBatchTimer(db, *state); // kept: the next flush tries again
        throw EDatabaseError(QStringLiteral("Cannot commit the batched changes: ") + error, code);
    }
    endBatch(*state, true);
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

void SettleUndoneBatch(const QSqlDatabase& db)
{
    ConnectionState* state = findState(db.connectionName());
    if (state && batchWasUndone(*state))
        endBatch(*state, false);
}

bool HasPendingWrites(const QSqlDatabase& db)
{
    const ConnectionState* state = findState(db.connectionName());
    return state && state->batchOpen;
}

} // namespace corvane
