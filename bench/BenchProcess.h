#pragma once
// This process's limits and memory, as the benches read and set them.
#include <QByteArray>
#include <QFile>

#include <sys/resource.h>

#include <cstring>

namespace corvane::bench {

// Lifts the open descriptors' soft limit to the hard one (thousands of links
// need thousands of descriptors); returns the soft limit now in force.
inline unsigned long long raiseOpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    return static_cast<unsigned long long>(limit.rlim_cur);
}

// A field of /proc/self/status in KiB ("VmHWM:", "VmRSS:"); 0 when unreadable.
inline qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Lets the peak resident memory (VmHWM) of what follows be read apart from what came before.
inline void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace corvane::bench
