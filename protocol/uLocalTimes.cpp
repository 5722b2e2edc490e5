#include "protocol/uLocalTimes.h"

#include <QByteArray>
#include <QHash>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace corvane {

namespace {

// What decides the local zone's rules, as the C library checks it before it
// reads the zone again: the TZ variable and the status of the file it names.
struct ZoneIdentity {
    QByteArray tz;
    bool tzSet = false;
    QByteArray tzDir;  // TZDIR, which places a zone named without a path
    bool tzDirSet = false;
    bool fileFound = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};

    bool operator==(const ZoneIdentity& o) const
    {
        return tzSet == o.tzSet && tz == o.tz && tzDirSet == o.tzDirSet && tzDir == o.tzDir && fileFound == o.fileFound && dev == o.dev && ino == o.ino && size == o.size
               && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec
               && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

ZoneIdentity zoneIdentity()
{
    ZoneIdentity id;
    const char* tz = std::getenv("TZ");
    id.tzSet = tz != nullptr;
    if (tz)
        id.tz = QByteArray(tz);
    const char* tzDir = std::getenv("TZDIR");
    id.tzDirSet = tzDir != nullptr;
    if (tzDir)
        id.tzDir = QByteArray(tzDir);
    QByteArray file("/etc/localtime");
    if (tz && *tz) {
        const char* name = *tz == ':' ? tz + 1 : tz;
        if (*name == '/') {
            file = name;
        } else {
            const char* dir = std::getenv("TZDIR");
            file = QByteArray(dir && *dir ? dir : "/usr/share/zoneinfo") + '/' + name;
        }
    }
    struct stat st {};
    if (::stat(file.constData(), &st) == 0) {
        id.fileFound = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
        id.size = st.st_size;
        id.mtime = st.st_mtim;
        id.ctime = st.st_ctim;
    }
    return id;
}

struct Made {
    QDateTime value;
    std::optional<qint64> epoch;
};

// The last values of device clocks: a clock reads a new second each time, but
// the devices of a fleet mostly tell the same one, and a reply comes with it.
struct Clocks {
    static constexpr int kSize = 8;
    qint64 keys[kSize];
    QDateTime values[kSize];
    int used = 0;
    int next = 0;

    void clear()
    {
        used = 0;
        next = 0;
        for (QDateTime& v : values)
            v = QDateTime();
    }
};

struct LocalTimes {
    std::optional<ZoneIdentity> zone;
    qint64 fileCheckedAt = 0;  // monotonic ms of the last status of the zone file
    int scopes = 0;  // inside a LocalZoneScope: the zone was just checked
    QHash<qint64, Made> made;  // by date and time of day in ms
    Clocks clocks;
};

qint64 g_fileCheckInterval = 1000;

qint64 monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

bool sameSetting(const QByteArray& held, bool heldSet, const char* now)
{
    return heldSet == (now != nullptr) && (now == nullptr || held == now);
}

LocalTimes& localTimes()
{
    thread_local LocalTimes cache;
    return cache;
}

qint64 keyOf(const QDate& date, const QTime& time) { return date.toJulianDay() * 86'400'000 + time.msecsSinceStartOfDay(); }

} // namespace

void CheckLocalTimeZone()
{
    LocalTimes& cache = localTimes();
    if (cache.scopes > 0)
        return;
    // The settings are looked at every time; the zone file's status at most once per interval.
    const qint64 now = monotonicMs();
    if (cache.zone && now - cache.fileCheckedAt < g_fileCheckInterval && now >= cache.fileCheckedAt
        && sameSetting(cache.zone->tz, cache.zone->tzSet, std::getenv("TZ"))
        && sameSetting(cache.zone->tzDir, cache.zone->tzDirSet, std::getenv("TZDIR")))
        return;
    ZoneIdentity zone = zoneIdentity();
    cache.fileCheckedAt = now;
    if (!cache.zone || !(*cache.zone == zone)) {
        cache.made.clear();
        cache.clocks.clear();
        cache.zone = std::move(zone);
    }
}

void SetLocalZoneFileCheckInterval(qint64 ms)
{
    g_fileCheckInterval = ms;
    localTimes().fileCheckedAt = 0;
}

LocalZoneScope::LocalZoneScope()
{
    CheckLocalTimeZone();
    ++localTimes().scopes;
}

LocalZoneScope::~LocalZoneScope() { --localTimes().scopes; }

QDateTime LocalDateTime(const QDate& date, const QTime& time)
{
    LocalTimes& cache = localTimes();
    const qint64 key = keyOf(date, time);
    if (const auto it = cache.made.constFind(key); it != cache.made.cend())
        return it->value;
    if (cache.made.size() >= 4096)
        cache.made.clear();
    const QDateTime value(date, time);
    cache.made.insert(key, Made{value, std::nullopt});
    return value;
}

QDateTime LocalClockDateTime(const QDate& date, const QTime& time)
{
    Clocks& clocks = localTimes().clocks;
    const qint64 key = keyOf(date, time);
    for (int i = 0; i < clocks.used; ++i) {
        if (clocks.keys[i] == key)
            return clocks.values[i];
    }
    const QDateTime value(date, time);
    clocks.keys[clocks.next] = key;
    clocks.values[clocks.next] = value;
    clocks.next = (clocks.next + 1) % Clocks::kSize;
    clocks.used = qMin(clocks.used + 1, Clocks::kSize);
    return value;
}

qint64 LocalMSecsSinceEpoch(const QDateTime& when)
{
    if (when.timeSpec() != Qt::LocalTime || !when.isValid())
        return when.toMSecsSinceEpoch();
    LocalTimes& cache = localTimes();
    const auto it = cache.made.find(keyOf(when.date(), when.time()));
    // Equal values are one instant, whatever was cached.
    if (it == cache.made.end() || !(it->value == when))
        return when.toMSecsSinceEpoch();
    if (!it->epoch)
        it->epoch = it->value.toMSecsSinceEpoch();
    return *it->epoch;
}

} // namespace corvane
