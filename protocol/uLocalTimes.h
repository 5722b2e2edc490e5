#pragma once
// Local date-times made once per date and time of day. Making a local
// QDateTime, or asking one for its instant, has the C library look the time
// zone up, which reads the zone file's status every time; the same date and
// time give the same value while the zone's setting and file stay the same.
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace corvane {

// Drops what was made before when the TZ setting or the zone file it names (the
// system's one when unset) changed since the last check. The settings are
// compared at every check, the file's status is read at most once a second
// (a change of the system's zone file is seen within that second).
void CheckLocalTimeZone();
// How often the zone file's status is read again, in ms (tests set 0: every check).
void SetLocalZoneFileCheckInterval(qint64 ms);
// Checks the zone once; the checks asked for while it lives (one piece of work
// on one thread, such as one list read and its sorting) are skipped.
class LocalZoneScope {
public:
    LocalZoneScope();
    ~LocalZoneScope();
    LocalZoneScope(const LocalZoneScope&) = delete;
    LocalZoneScope& operator=(const LocalZoneScope&) = delete;
};
// QDateTime(date, time): the same value, made once per date and time.
QDateTime LocalDateTime(const QDate& date, const QTime& time);
// The same for device clocks: the last few values are kept apart from the
// dates above, so that a clock's ever new seconds do not crowd them out.
QDateTime LocalClockDateTime(const QDate& date, const QTime& time);
// when.toMSecsSinceEpoch(), taken from the value made by LocalDateTime when
// `when` equals it.
qint64 LocalMSecsSinceEpoch(const QDateTime& when);

} // namespace corvane
