#pragma once
// A program folder in a given folder (a small file system, say) for the benches
// that run the main window: the settings file, data/ with an installation
// "Fleet" and the projects database, log/ for the text log, as the program
// lays them out.
#include "BenchMainWindow.h"
#include "protocol/uProgramPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sys/resource.h>

namespace corvane::bench {

inline void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + QLatin1Char('/') + QDir(from).relativeFilePath(src);
        QDir().mkpath(QFileInfo(dst).absolutePath());
        QFile::copy(src, dst);
    }
}

// Settings holds the whole settings file.
inline bool prepareProgramFolder(const QString& dir, const QString& mirror, const QByteArray& settings)
{
    corvane::SetProgramFilePath(dir + QStringLiteral("/ControlCorvane"));
    corvane::SetRegistryMirrorDir(mirror);
    QDir(dir).mkpath(QStringLiteral("data/wav"));
    QDir(dir).mkpath(QStringLiteral("log"));
    copyTree(QStringLiteral(CORVANE_BUILD_DATA_DIR), dir + QStringLiteral("/data"));
    copyTree(QStringLiteral(CORVANE_SOURCE_DIR "/data"), dir + QStringLiteral("/data"));
    QFile ini(dir + QStringLiteral("/ControlCorvane.INI"));
    if (!ini.open(QIODevice::WriteOnly) || ini.write(settings) != settings.size())
        return false;
    ini.close();
    if (!QFile::copy(dir + QStringLiteral("/data/CorvaneBrisal.mdb"), dir + QStringLiteral("/data/Fleet.mdb")))
        return false;
    return corvane::bench::listOpenedLast(QStringLiteral("Fleet"));
}

inline double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

} // namespace corvane::bench
