// Events recorded through a full disk: the program (main window in
// demonstration mode, events to the database and to the text log) runs on an
// installation folder on a small file system, records a steady stream of
// events, and the file system is filled for a while in the middle (a filler
// file written until the disk takes no more, then deleted). Reports the
// events sent, found in the text log and in the database, lost or doubled,
// whether the user was told and "resumed" recorded, and the process CPU in
// each phase.
//
// Needs a folder on a file system of its own that may be filled:
//   bench/full_disk.sh build/release/bench/bench_full_disk   (mounts a small tmpfs)
// or CORVANE_FULLDISK_DIR=<folder on a small file system> bench_full_disk.
// CORVANE_FULLDISK_RATE (events/s, 200), _BEFORE_S (10), _FULL_S (20), _AFTER_S (40).
#include "BenchProgramFolder.h"
#include "device/udmDemoCorvane.h"
#include "device/ui/uMessageService.h"
#include "shell/uEventsListModel.h"
#include "shell/ufmMain.h"
#include "storage/uDBAccess.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <memory>

namespace {

int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v >= 0 ? v : fallback;
}

qint64 freeBytes(const QString& dir)
{
    struct statvfs s {};
    if (statvfs(QFile::encodeName(dir).constData(), &s) != 0)
        return -1;
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

// Writes the filler until the file system takes no more; answers its size.
qint64 fill(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return -1;
    const QByteArray big(1 << 20, 'x');
    const QByteArray page(4096, 'x');
    const QByteArray one(1, 'x');
    qint64 size = 0;
    for (const QByteArray* chunk : {&big, &page, &one}) {
        for (;;) {
            const qint64 n = f.write(*chunk);
            if (n <= 0)
                break;
            size += n;
        }
    }
    return size;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString dir = qEnvironmentVariable("CORVANE_FULLDISK_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        std::fprintf(stderr, "CORVANE_FULLDISK_DIR must name a folder on a small file system of its own "
                             "(see bench/full_disk.sh)\n");
        return 2;
    }
    const int rate = qMax(1, envInt("CORVANE_FULLDISK_RATE", 200));
    const int beforeMs = envInt("CORVANE_FULLDISK_BEFORE_S", 10) * 1000;
    const int fullMs = envInt("CORVANE_FULLDISK_FULL_S", 20) * 1000;
    const int afterMs = envInt("CORVANE_FULLDISK_AFTER_S", 40) * 1000;

    corvane::RegisterDemoSimulator();
    int told = 0;
    QStringList messages;
    corvane::MessageService::SetResponder([&](const QString& text, bool) {
        ++told;
        messages << text;
        return true;
    });
    QTemporaryDir mirror;
    if (!corvane::bench::prepareProgramFolder(dir, mirror.path() + QStringLiteral("/registry"),
                                     "[GENERAL]\nDEMOVERSION=1\nAvoidAutoDiscovering=1\n"
                                     "[LOG]\nTX_RX=1\nDBEVENTS=1\nTEXTEVENTS=1\n")) {
        std::fprintf(stderr, "could not prepare the program folder\n");
        return 1;
    }
    std::printf("program folder %s: %.1f MB free after preparing\n", qPrintable(dir), double(freeBytes(dir)) / 1e6);

    auto main = std::make_unique<TfmMain>();
    main->show();
    int noticeRows = 0;
    int resumedRows = 0;
    QStringList notices;
    QObject::connect(main->EventsModel(), &QAbstractItemModel::rowsInserted, main.get(), [&] {
        const QStringList row = main->EventsModel()->RowTexts(0);
        const QString text = row.join(QLatin1Char(' '));
        if (text.contains(QLatin1String("cannot be stored"), Qt::CaseInsensitive)) {
            ++noticeRows;
            notices << text;
        }
        if (text.contains(QLatin1String("resumed"), Qt::CaseInsensitive)) {
            ++resumedRows;
            notices << text;
        }
    });
    corvane::bench::runFor(2000); // started: the installation open, its first entries written

    // A steady stream: the events due by now are sent at each look, so a slow
    // turn of the loop does not lower the rate.
    int sent = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    pace.setInterval(5);
    QObject::connect(&pace, &QTimer::timeout, main.get(), [&] {
        const qint64 due = clock.elapsed() * rate / 1000;
        while (sent < due)
            main->LogTextEvent(QStringLiteral("bench event %1").arg(++sent), 4);
    });
    pace.start();

    const QString filler = dir + QStringLiteral("/filler");
    const double cpu0 = corvane::bench::processCpuMs();
    corvane::bench::runFor(beforeMs);
    const double cpu1 = corvane::bench::processCpuMs();
    const int sentBefore = sent;
    const qint64 filled = fill(filler);
    std::printf("filled: %.1f MB filler, %lld bytes free\n", double(filled) / 1e6, freeBytes(dir));
    const double fillCpu = corvane::bench::processCpuMs();
    corvane::bench::runFor(fullMs);
    const double cpu2 = corvane::bench::processCpuMs();
    const int sentFull = sent - sentBefore;
    QFile::remove(filler);
    corvane::bench::runFor(afterMs);
    pace.stop();
    const double cpu3 = corvane::bench::processCpuMs();
    const int total = sent;

    main->CloseWithoutQuestion();
    main.reset();
    corvane::FlushAllWrites();

    // The text log: one line per event, each number once.
    int logLines = 0;
    int logBench = 0;
    int logTorn = 0;
    QSet<int> logged;
    int logDoubled = 0;
    const QRegularExpression benchNo(QStringLiteral("bench event (\\d+)"));
    const QRegularExpression stamp(QStringLiteral("\\d\\d:\\d\\d:\\d\\d"));
    QDirIterator logs(dir + QStringLiteral("/log"), QDir::Files);
    while (logs.hasNext()) {
        QFile f(logs.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (const QByteArray& raw : lines) {
            if (raw.isEmpty())
                continue;
            ++logLines;
            const QString line = QString::fromUtf8(raw);
            // A line holds one entry: two times of day or a cut line show a torn write.
            if (line.count(stamp) != 1 || !raw.endsWith('\r'))
                ++logTorn;
            const auto m = benchNo.match(line);
            if (!m.hasMatch())
                continue;
            ++logBench;
            const int no = m.captured(1).toInt();
            if (logged.contains(no))
                ++logDoubled;
            logged.insert(no);
        }
    }

    int dbBench = 0;
    int dbDistinct = 0;
    QStringList resumedInDb;
    {
        QSqlDatabase db = corvane::OpenDatabaseFile(QStringLiteral("bench.count"), dir + QStringLiteral("/data/Fleet.mdb"));
        QSqlQuery q(db);
        q.exec(QStringLiteral("select count(*), count(distinct Equipment) from REGISTERINGEVENTSTEMPLATE "
                              "where Equipment like 'bench event %'"));
        if (q.next()) {
            dbBench = q.value(0).toInt();
            dbDistinct = q.value(1).toInt();
        }
        q.exec(QStringLiteral("select EventText from REGISTERINGEVENTSTEMPLATE where EventText like '%resumed%' "
                              "or EventText like '%cannot be stored%'"));
        while (q.next())
            resumedInDb << q.value(0).toString();
    }
    corvane::CloseDatabase(QStringLiteral("bench.count"));

    const auto pct = [](double cpuMs, int wallMs) { return wallMs > 0 ? 100.0 * cpuMs / wallMs : 0.0; };
    std::printf("events sent: %d (%d before the disk filled, %d while full, %d after), %d/s\n", total, sentBefore,
                sentFull, total - sentBefore - sentFull, rate);
    std::printf("text log: %d lines of bench events (%d distinct, %d doubled); %d lines in all, %d torn (two "
                "entries or a cut one)\n",
                logBench, int(logged.size()), logDoubled, logLines, logTorn);
    std::printf("database: %d bench events (%d distinct); lost %d\n", dbBench, dbDistinct, total - dbDistinct);
    std::printf("told: %d messages, %d notice rows in the events list, %d resumed rows in the list\n", told,
                noticeRows, resumedRows);
    for (const QString& m : messages)
        std::printf("  message: %s\n", qPrintable(m.left(200)));
    for (const QString& n : notices)
        std::printf("  list row: %s\n", qPrintable(n.left(200)));
    for (const QString& r : resumedInDb)
        std::printf("  in the database: %s\n", qPrintable(r.left(200)));
    std::printf("process CPU: before %.1f %% of a core, while full %.1f %%, after %.1f %% (the fill itself %.0f ms)\n",
                pct(cpu1 - cpu0, beforeMs), pct(cpu2 - fillCpu, fullMs), pct(cpu3 - cpu2, afterMs), fillCpu - cpu1);
    corvane::SetProgramFilePath(QString());
    return 0;
}
