#include "protocol/uLocalTimes.h"

#include <QByteArray>
#include <QHash>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>

namespace corvane {

namespace {

// What decides the local zone's rules, as the C library checks it before it
// reads the zone again: the TZ variable and the status of the file it names.
struct ZoneIdentity {
    QByteArray tz;
    bool tzSet = false;
    bool fileFound = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};

    bool operator==(const ZoneIdentity& o) const
    {
        return tzSet == o.tzSet && tz == o.tz && fileFound == o.fileFound && dev == o.dev && ino == o.ino && size == o.size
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

struct LocalTimes {
    std::optional<ZoneIdentity> zone;
    int scopes = 0;  // inside a LocalZoneScope: the zone was just checked
    QHash<qint64, Made> made;  // by date and time of day in ms
};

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
    ZoneIdentity zone = zoneIdentity();
    if (!cache.zone || !(*cache.zone == zone)) {
        cache.made.clear();
        cache.zone = std::move(zone);
    }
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
