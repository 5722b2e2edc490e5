#pragma once
// Faults of an installation file made through a second connection, as another
// program would make them: the file locked for writing, or a table gone so
// that reads of it fail too. Each lasts as long as its object.
#include "storage/uDBAccess.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>

namespace corvane::test {

class OtherConnection {
public:
    explicit OtherConnection(const QSqlDatabase& installation)
        : m_name(QUuid::createUuid().toString())
    {
        // Writes the program still holds back would keep the lock from us.
        FlushWrites(installation);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(installation.databaseName());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        m_open = db.open();
    }
    ~OtherConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    bool exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return m_open && q.exec(sql);
    }

private:
    QString m_name;
    bool m_open = false;
};

// Another program writing: every write of ours fails ("database is locked").
class InstallationLock {
public:
    explicit InstallationLock(const QSqlDatabase& installation)
        : m_other(installation)
        , m_locked(m_other.exec(QStringLiteral("BEGIN EXCLUSIVE")))
    {
    }
    ~InstallationLock()
    {
        if (m_locked)
            m_other.exec(QStringLiteral("ROLLBACK"));
    }
    bool active() const { return m_locked; }

private:
    OtherConnection m_other;
    bool m_locked;
};

// A table renamed away: reads and writes of it fail ("no such table").
class TableAway {
public:
    TableAway(const QSqlDatabase& installation, const QString& table)
        : m_other(installation)
        , m_table(table)
        , m_away(m_other.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_away").arg(table)))
    {
    }
    ~TableAway()
    {
        if (m_away)
            m_other.exec(QStringLiteral("ALTER TABLE %1_away RENAME TO %1").arg(m_table));
    }
    bool active() const { return m_away; }

private:
    OtherConnection m_other;
    QString m_table;
    bool m_away;
};

} // namespace corvane::test
