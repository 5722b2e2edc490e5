#pragma once
// Stores the entries of the events register in the installation database and
// keeps the ones it cannot take (a full disk) until it can: they are written
// again, in their order, first after RetryMs and then after twice as long each
// time up to MaxRetryMs; the user is told once per outage, and the caller
// learns when recording resumed. Entries that reached the write batch are
// kept too until the batch is known to be on disk.
#include "storage/udmRegEvents.h"

class TdmADOConnection;

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

class TEventsRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 1000;
    static constexpr int kMaxRetryMs = 60000;
    // At most this many entries are kept while the database takes none; the oldest go first.
    static constexpr int kMaxKept = 50000;

    explicit TEventsRecorder(QObject* parent = nullptr);

    // Stores the entry (kind 0 a device's, 1 the program's; others store
    // nothing) on the connection, or keeps it. Raises nothing.
    void Record(const QSqlDatabase& Connection, int Kind, const TRegEvent& Entry);
    void Record(const TdmADOConnection& Connection, int Kind, const TRegEvent& Entry);
    // Writes what is kept now and commits it (also run by the retry timer).
    void Retry();
    // One last try before the program closes: what is kept is written and
    // committed now, whatever the back-off. Returns how many entries are still
    // not in the database (lost if the program ends).
    int StoreBeforeClose();
    // How many entries wait until the database takes them again (not those of
    // the open write batch, which it took).
    int Kept() const { return int(m_kept.size()); }
    bool Failing() const { return m_failing; }
    // The wait before the next retry while failing.
    int RetryInterval() const { return m_retryMs; }
    int RetryMs = kRetryMs;
    int MaxRetryMs = kMaxRetryMs;
    int MaxKept = kMaxKept;

    // The database stopped taking entries (told once until it takes them again).
    std::function<void(const QString& Error)> OnFailed;
    // Every kept entry is stored now; Dropped: how many had to go meanwhile.
    std::function<void(int Stored, int Dropped)> OnResumed;

private:
    struct TKept {
        int Kind = 0;
        TRegEvent Entry;
    };
    // Writes kept entries into the write batch, oldest first, until one fails.
    void writeKept(const QSqlDatabase& Connection);
    void batchEnded(bool Committed);
    void fail(const QString& Error);
    void keepWithinBound();
    void scheduleRetry();
    void resumeWhenDone();

    QString m_connectionName;
    QString m_databaseName; // the installation the kept entries belong to
    std::deque<TKept> m_kept;          // not in the database, oldest first
    std::vector<TKept> m_unconfirmed;  // in the open write batch
    bool m_watching = false;
    bool m_failing = false;
    bool m_retrying = false;
    int m_outage = 0;  // entries kept during this outage
    int m_dropped = 0;
    int m_retryMs = 0; // 0: no retry since the outage began
    QTimer m_retry;
};
