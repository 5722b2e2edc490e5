#include "storage/uDBAccess.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

namespace corvane {

QString NewConnectionName(const QString& prefix)
{
    static QAtomicInt counter;
    return prefix + QLatin1Char('.') + QString::number(counter.fetchAndAddRelaxed(1) + 1);
}

namespace {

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
}

void CheckpointDatabase(const QSqlDatabase& db)
{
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
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QSqlQuery RunSql(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("The database is not connected"));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw EDatabaseError(query.lastError().text());
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        // A text is stored as a text, also when empty; only an invalid value is NULL.
        if (v.metaType().id() == QMetaType::QString && v.toString().isNull())
            query.bindValue(i, QStringLiteral(""));
        else
            query.bindValue(i, v);
    }
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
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
    QSqlQuery query = RunSql(db, sql, values);
    if (!query.next())
        return {};
    return query.value(0);
}

bool SqlHasRow(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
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
    : m_db(std::move(db))
{
    static QAtomicInt counter;
    m_name = QStringLiteral("corvane_unit_") + QString::number(counter.fetchAndAddRelaxed(1) + 1);
    try {
        RunSql(m_db, QStringLiteral("SAVEPOINT ") + m_name);
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(QStringLiteral("Cannot start a transaction: ") + QString::fromUtf8(e.what()));
    }
    m_open = true;
}

DbTransaction::~DbTransaction()
{
    if (!m_open)
        return;
    // Undo everything since the savepoint, then drop it (leaves an outer unit open).
    TrySql(m_db, QStringLiteral("ROLLBACK TO ") + m_name);
    TrySql(m_db, QStringLiteral("RELEASE ") + m_name);
}

void DbTransaction::Commit()
{
    if (!m_open)
        return;
    try {
        RunSql(m_db, QStringLiteral("RELEASE ") + m_name);
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(QStringLiteral("Cannot commit the change: ") + QString::fromUtf8(e.what()));
    }
    m_open = false;
}

} // namespace corvane
