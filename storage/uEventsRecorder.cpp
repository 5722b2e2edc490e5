#include "storage/uEventsRecorder.h"

#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"

#include <QPointer>

#include <exception>
#include <utility>

TEventsRecorder::TEventsRecorder(QObject* parent)
    : QObject(parent)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &TEventsRecorder::Retry);
}

void TEventsRecorder::Record(const QSqlDatabase& Connection, int Kind, const TRegEvent& Entry)
{
    if (Kind != 0 && Kind != 1)
        return;
    if (Connection.databaseName() != m_databaseName || Connection.connectionName() != m_connectionName) {
        // Another installation: what was kept for the last one cannot go here.
        if (!m_kept.empty())
            qWarning("%d events of the installation closed before could not be stored", int(m_kept.size()));
        m_kept.clear();
        m_unconfirmed.clear();
        m_watching = false;
        m_failing = false;
        m_dropped = 0;
        m_outage = 0;
        m_retryMs = 0;
        m_retry.stop();
        m_connectionName = Connection.connectionName();
        m_databaseName = Connection.databaseName();
    }
    m_kept.push_back({Kind, Entry});
    if (m_failing) {
        ++m_outage;
        keepWithinBound();
        return; // the retry writes them, in their order
    }
    writeKept(Connection);
}

void TEventsRecorder::keepWithinBound()
{
    while (m_kept.size() > size_t(qMax(1, MaxKept))) {
        m_kept.pop_front();
        ++m_dropped;
    }
}

void TEventsRecorder::writeKept(const QSqlDatabase& Connection)
{
    while (!m_kept.empty()) {
        // A batch the engine undid (the disk full) gives its entries back first, in their place.
        corvane::SettleUndoneBatch(Connection);
        // A batch that ended without telling (its connection closed) holds none of ours any more.
        if (m_watching && !corvane::HasPendingWrites(Connection)) {
            m_watching = false;
            m_unconfirmed.clear();
        }
        if (m_failing && !m_retrying)
            return; // lost meanwhile: the retry writes them
        const TKept& next = m_kept.front();
        try {
            TdmRegEvents::AddEvent(next.Kind, Connection, next.Entry);
        } catch (const std::exception& e) {
            // Stays first among the kept (after those of a batch undone with it).
            fail(QString::fromUtf8(e.what()));
            return;
        }
        if (!m_watching) {
            QPointer<TEventsRecorder> self(this);
            m_watching = corvane::WatchWriteBatch(Connection, [self](bool committed) {
                if (self)
                    self->batchEnded(committed);
            });
        }
        if (m_watching)
            m_unconfirmed.push_back(std::move(m_kept.front()));
        // Otherwise it went in with the unit around it, as every write of that unit.
        m_kept.pop_front();
    }
    resumeWhenDone();
}

void TEventsRecorder::batchEnded(bool Committed)
{
    m_watching = false;
    if (Committed) {
        m_unconfirmed.clear();
        resumeWhenDone();
        return;
    }
    // Undone by the engine: written again, before everything kept since.
    for (auto it = m_unconfirmed.rbegin(); it != m_unconfirmed.rend(); ++it)
        m_kept.push_front(std::move(*it));
    m_unconfirmed.clear();
    fail(QStringLiteral("the database did not keep the last events written"));
    keepWithinBound();
}

void TEventsRecorder::Retry()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen() || db.databaseName() != m_databaseName)
        return;
    m_retry.stop(); // one later retry at most, after the wait this one sets
    m_retrying = true;
    if (!(m_watching && corvane::HasPendingWrites(db)))
        writeKept(db);
    m_retrying = false;
    try {
        corvane::FlushWrites(db); // on disk now: its outcome says whether recording resumed
    } catch (const std::exception&) {
        if (!m_failing)
            fail(QStringLiteral("the database did not keep the last events written"));
    }
    if (m_failing && !m_retry.isActive())
        scheduleRetry();
}

int TEventsRecorder::StoreBeforeClose()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen() && db.databaseName() == m_databaseName) {
        if (m_failing) {
            Retry();
        } else {
            try {
                corvane::FlushWrites(db);
            } catch (const std::exception&) {
                // The batch's watcher took its entries back among the kept.
            }
        }
    }
    m_retry.stop();
    return int(m_kept.size() + m_unconfirmed.size());
}

void TEventsRecorder::fail(const QString& Error)
{
    if (!m_failing) {
        m_failing = true;
        m_retryMs = 0;
        m_outage = int(m_kept.size() + m_unconfirmed.size());
        qWarning("Events cannot be stored in the database: %s", qUtf8Printable(Error));
        if (OnFailed)
            OnFailed(Error);
    }
    if (!m_retry.isActive())
        scheduleRetry();
}

void TEventsRecorder::scheduleRetry()
{
    // Each retry that finds the disk still full waits twice as long as the last.
    m_retryMs = m_retryMs <= 0 ? qMax(1, RetryMs) : qMin(qMax(RetryMs, MaxRetryMs), m_retryMs * 2);
    m_retry.start(m_retryMs);
}

void TEventsRecorder::resumeWhenDone()
{
    if (!m_failing || !m_kept.empty() || !m_unconfirmed.empty())
        return;
    m_failing = false;
    m_retryMs = 0;
    m_retry.stop();
    const int dropped = std::exchange(m_dropped, 0);
    const int stored = qMax(0, std::exchange(m_outage, 0) - dropped);
    if (OnResumed)
        OnResumed(stored, dropped);
}

void TEventsRecorder::Record(const TdmADOConnection& Connection, int Kind, const TRegEvent& Entry)
{
    Record(Connection.DDBBAccess(), Kind, Entry);
}
