#pragma once
// A program folder in a given folder (a small file system, say) for the benches
// that run the main window: the settings file, data/ with an installation
// "Fleet" and the projects database, log/ for the text log, as the program
// lays them out; and devices imported into an installation as a user imports them.
#include "BenchMainWindow.h"
#include "protocol/uProgramPaths.h"
#include "shell/uEquipmentCsv.h"
#include "storage/uInstallationOperations.h"
#include "storage/udmADOConnection.h"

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

// The equipment file a user imports: Count devices, on closed loopback ports
// (refused at once) or on 10.x addresses (nobody answers).
inline QByteArray equipmentImportFile(int Count, bool Loopback)
{
    QByteArray bytes = "IP;Port;Description;MAC\r\n";
    for (int i = 0; i < Count; ++i) {
        const QByteArray host = Loopback ? "127.1." + QByteArray::number(i / 250) + '.' + QByteArray::number(1 + i % 250)
                                         : "10." + QByteArray::number(i / 62500) + '.'
                                               + QByteArray::number(i / 250 % 250) + '.'
                                               + QByteArray::number(1 + i % 250);
        bytes += host + (Loopback ? ";1;\"Unit " : ";4422;\"Unit ") + QByteArray::number(i) + "\";\r\n";
    }
    return bytes;
}

// Imports equipmentImportFile(Count, Loopback) into the open installation, as
// the import does; false when the file would not import whole.
inline bool importEquipment(TdmADOConnection& Module, int Count, bool Loopback)
{
    corvane::TImportResult read =
        corvane::ReadEquipmentCsv(equipmentImportFile(Count, Loopback), [](const QString&, int) { return false; });
    if (!read.CanInsert() || int(read.Rows.size()) != Count)
        return false;
    bool changed = false;
    corvane::InsertImportedRows(Module, read.Rows, [](const corvane::TImportRow&, const QString& p) { return p; },
                                changed);
    return true;
}

inline double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

} // namespace corvane::bench
