// The program's start on an installation of N devices in demonstration mode:
// the time from the main window's creation until every panel's device is
// connected, and the resident memory per device with its panel. A summary at
// the end gives each size and how the time grows from 1,000 to 2,000 devices.
#include "BenchMainWindow.h"
#include "BenchProgramFolder.h"
#include "device/uTCorvane.h"
#include "device/udmDemoCorvane.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneVisual01.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "protocol/uProgramPaths.h"
#include "device/ui/uMessageService.h"
#include "shell/uEventsListModel.h"
#include "shell/ufmMain.h"
#include "storage/uDBAccess.h"
#include "storage/uSecretStore.h"
#include "storage/udmADOProjects.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// The second field of /proc/self/statm is the number of resident pages; times the page size it
// gives bytes. With 4,096-byte pages, 25,000 pages are 102,400,000 bytes. A file that can't be
// opened, or a line without a second field, gives 0.
qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// A program folder in demonstration mode with one installation of Count devices.
bool prepare(const QTemporaryDir& dir, int count)
{
    corvane::SetProgramFilePath(dir.path() + QStringLiteral("/ControlCorvane"));
    corvane::SetRegistryMirrorDir(dir.path() + QStringLiteral("/registry"));
    QDir(dir.path()).mkpath(QStringLiteral("data/wav"));
    // Both trees go into the same data folder. The template CorvaneBrisal.mdb has to be among the
    // copied files, since the installation below is a copy of it.
    corvane::bench::copyTree(QStringLiteral(CORVANE_BUILD_DATA_DIR), dir.path() + QStringLiteral("/data"));
    corvane::bench::copyTree(QStringLiteral(CORVANE_SOURCE_DIR "/data"), dir.path() + QStringLiteral("/data"));
    QFile ini(dir.path() + QStringLiteral("/ControlCorvane.INI"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write("[GENERAL]\nDEMOVERSION=1\nAvoidAutoDiscovering=1\n");
    ini.close();
    const QString file = dir.path() + QStringLiteral("/data/Fleet.mdb");
    // QFile::copy never overwrites, so this also fails when Fleet.mdb is already there; each run
    // brings a new temporary folder.
    if (!QFile::copy(dir.path() + QStringLiteral("/data/CorvaneBrisal.mdb"), file))
        return false;
    {
        // Each row holds an access code, as in an installation in use (the
        // canned replies ask for none, so the start prompts nothing either way).
        // CORVANE_START_PROMPTS=1 leaves it out.
        const QVariant code = qEnvironmentVariableIsEmpty("CORVANE_START_PROMPTS")
                                  ? QVariant(corvane::ProtectCode(1234))
                                  : QVariant();
        // Qt counts a connection as in use while a QSqlDatabase copy of it exists. The handle
        // lives in this block so that it is gone before CloseDatabase is called on the same name.
        QSqlDatabase db = corvane::OpenDatabaseFile(QStringLiteral("bench.fleet"), file);
        // The column is added only where the template lacks it, as adding an existing column is an
        // SQL error.
        if (!db.record(QStringLiteral("CORVANELIST")).contains(QStringLiteral("RemotePass")))
            corvane::RunSql(db, QStringLiteral("ALTER TABLE CORVANELIST ADD COLUMN RemotePass INTEGER"));
        // One transaction spans all the rows, so that the inserts are not each a commit of their
        // own.
        corvane::DbTransaction unit(db);
        for (int i = 0; i < count; ++i) {
            // Models 1 to 5 in turn: device 0 gets 1, device 4 gets 5, device 7 gets 3.
            const TCorvaneModel model = TCorvaneModel(1 + i % 5); // the families with canned replies
            corvane::RunSql(db,
                            QStringLiteral("INSERT INTO CORVANELIST (IP, Port, Description, IdCorvaneDevice, "
                                           "IsTCPIPClient, RemotePass) VALUES (?, 4422, ?, '', 1, ?)"),
                            {QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256 + 1),
                             QStringLiteral("Demo %1").arg(i, 4, 10, QLatin1Char('0')), code});
            // max(IdCorvaneDDBB) finds the row inserted just above. This holds as long as a new
            // row gets the highest id and nothing else writes the table in between.
            corvane::RunSql(db, QStringLiteral("INSERT INTO RELATIONEQUIPMENTTYPE (IdCorvaneDDBB, IdEquipmentType) "
                                               "VALUES ((SELECT max(IdCorvaneDDBB) FROM CORVANELIST), ?)"),
                            {ModelToIndex(model)});
        }
        unit.Commit();
    }
    corvane::CloseDatabase(QStringLiteral("bench.fleet"));
    return corvane::bench::listOpenedLast(QStringLiteral("Fleet"));
}

// User plus system time of the calling thread alone, so both readings of a difference must come
// from the same thread. For example 1 s 250,000 us user and 50,000 us system give 1,300 ms.
double threadCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Gives 0 while the window has no panel list yet, and passes over empty places and panels without
// a device, so it can be polled from the moment the window exists. Each call walks the whole list.
int connectedCount(TfmMain& main)
{
    TCorvaneBrisalVisualList* list = main.VisualList();
    if (!list)
        return 0;
    int n = 0;
    for (int i = 0; i < list->Count(); ++i) {
        TfmCorvaneVisual* panel = list->GetItem(i);
        if (panel && panel->Device && panel->Device->IsConnected())
            ++n;
    }
    return n;
}

using corvane::bench::medianOf;
using corvane::bench::minOf;
using corvane::bench::runUntil;

// Every size's times (ms), for the summary after the last run.
struct SizeTimes {
    // Milliseconds from the window's creation until all devices were connected, one value per run
    // that got there.
    std::vector<double> Connected;
    // Milliseconds from the same starting point until as many "Configuration Received" entries as
    // devices were listed. A run that timed out on this adds nothing, so this can be shorter than
    // Connected, or empty.
    std::vector<double> Described;
};
// Built at the first call and shared by the benchmark, which adds to it, and the summary, which
// reads it. The map keeps the sizes in rising order, and so the summary's lines.
std::map<int, SizeTimes>& timesBySize()
{
    static std::map<int, SizeTimes> times;
    return times;
}

// Start-up at each size, and how the time grows from 1,000 to 2,000 devices
// (2.0 is linear).
void printSummary()
{
    const auto& times = timesBySize();
    // Nothing was recorded, for instance because every run ended in an error: no heading without
    // lines.
    if (times.empty())
        return;
    std::printf("\nstart-up (ms, min / median): devices  connected  described\n");
    // The run count printed is that of Connected; the described figures may rest on fewer runs.
    for (const auto& [count, t] : times)
        std::printf("  %5d  %6.0f / %6.0f  %6.0f / %6.0f  (%zu runs)\n", count, minOf(t.Connected),
                    medianOf(t.Connected), minOf(t.Described), medianOf(t.Described), t.Connected.size());
    const auto small = times.find(1000);
    const auto large = times.find(2000);
    // Needs both sizes measured, and a median above zero to divide by. As an example, 800 ms
    // growing to 1,800 ms prints 2.25, a little worse than linear.
    if (small != times.end() && large != times.end() && medianOf(small->second.Described) > 0)
        std::printf("ratio 2,000 / 1,000 devices: connected %.2f (min %.2f), described %.2f (min %.2f)\n",
                    medianOf(large->second.Connected) / medianOf(small->second.Connected),
                    minOf(large->second.Connected) / minOf(small->second.Connected),
                    medianOf(large->second.Described) / medianOf(small->second.Described),
                    minOf(large->second.Described) / minOf(small->second.Described));
    std::fflush(stdout);
}

// Each pass builds a new folder with the timer paused, opens the window on it, waits for the
// devices and takes the window down again. A failed pass ends the whole benchmark, so the figures
// after the loop come from complete passes.
void BM_StartInstallation(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<double> ms;
    std::vector<double> kib;
    std::vector<double> cpuMs;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        if (!prepare(dir, count)) {
            state.SkipWithError("could not prepare the program folder");
            return;
        }
        // Memory the earlier runs freed goes back first, so that it does not hide this run's.
        malloc_trim(0);
        // Taken before the window exists; the growth from here to rss1 is what the devices and
        // panels are charged with.
        const qint64 rss0 = residentBytes();
        state.ResumeTiming();

        // Started before the constructor, so that the window's creation counts too.
        QElapsedTimer clock;
        clock.start();
        const double cpu0 = threadCpuMs();
        auto main = std::make_unique<TfmMain>();
        main->showMaximized(); // as the program shows it
        // Every system reply applied shows as a "Configuration Received" entry.
        int described = 0;
        // Looks only at row 0 and so counts one entry at most per signal. The texts are indexed
        // one below ColEvent, and value() gives an empty string where the row is shorter.
        QObject::connect(main->EventsModel(), &QAbstractItemModel::rowsInserted, main.get(), [&] {
            if (main->EventsModel()->RowTexts(0).value(TEventsListModel::ColEvent - 1)
                == QLatin1String("Configuration Received"))
                ++described;
        });
        // Runs the event loop until the counts are equal, for at most 120 seconds.
        const bool all = runUntil([&] { return connectedCount(*main) == count; }, 120000);
        // What the last turns posted (layouts, paints) is part of showing the panels.
        QCoreApplication::sendPostedEvents();
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        const double cpu = threadCpuMs() - cpu0;

        state.PauseTiming();
        // Read before the wait for the descriptions, so the memory per device is that of the
        // moment all were connected.
        const qint64 rss1 = residentBytes();
        if (!all) {
            state.SkipWithError("not every device connected");
            return;
        }
        // The clock is not restarted, so describedMs includes the connecting. This compares the
        // number of entries, not which device each came from. A timeout here does not end the
        // benchmark; it is printed and kept out of the summary.
        const bool allDescribed = runUntil([&] { return described >= count; }, 120000);
        // Panels build their controls when first seen: count how many were.
        int formsBuilt = 0;
        // Counted before the pictures below, since organizing and scrolling bring more panels into
        // view and build their forms.
        for (int i = 0; i < main->VisualList()->Count(); ++i)
            formsBuilt += main->VisualList()->GetItem(i)->FormBuilt() ? 1 : 0;
        const double describedMs = double(clock.nsecsElapsed()) / 1e6;
        const double describedCpu = threadCpuMs() - cpu0;
        // CORVANE_START_GRAB=/tmp/x_ saves the first panels and the window, to compare looks between builds.
        if (const QString grab = qEnvironmentVariable("CORVANE_START_GRAB"); !grab.isEmpty()) {
            // Gives the window time to paint before it is grabbed; the benchmark's timer is paused
            // throughout.
            QTest::qWait(300);
            for (int i = 0; i < 6 && i < main->VisualList()->Count(); ++i)
                main->VisualList()->GetItem(i)->MainPanel->grab().save(grab + QString::number(i) + QStringLiteral(".png"));
            main->grab().save(grab + QStringLiteral("main.png"));
            // The panels side by side, then scrolled: each one seen gets its form.
            const auto built = [&] {
                int n = 0;
                for (int i = 0; i < main->VisualList()->Count(); ++i)
                    n += main->VisualList()->GetItem(i)->FormBuilt() ? 1 : 0;
                return n;
            };
            main->VisualList()->Organize();
            if (auto* area = main->findChild<QScrollArea*>(QStringLiteral("PanelBody")); area && area->widget()) {
                const QRect used = area->widget()->childrenRect();
                // Makes the scrolled widget as large as its panels reach, plus a margin, so that
                // the scroll bars get a range to move in.
                area->widget()->setMinimumSize(used.right() + 20, used.bottom() + 20);
                QTest::qWait(100);
                main->grab().save(grab + QStringLiteral("organized.png"));
                std::printf("  organized: %d panel forms built\n", built());
                // Half way down and a third across: a vertical maximum of 3,000 scrolls to 1,500.
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
                area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum() / 3);
                QTest::qWait(100);
                main->grab().save(grab + QStringLiteral("scrolled.png"));
                std::printf("  scrolled: %d panel forms built\n", built());
            }
        }
        std::printf("  run: connected in %.0f ms (main thread CPU %.0f ms); %s in %.0f ms (CPU %.0f ms); %d events "
                    "listed; %d panel forms built\n",
                    elapsed, cpu, allDescribed ? "all described" : "NOT all described", describedMs, describedCpu,
                    main->EventsModel()->rowCount(), formsBuilt);
        std::fflush(stdout);
        ms.push_back(elapsed);
        timesBySize()[count].Connected.push_back(elapsed);
        if (allDescribed)
            timesBySize()[count].Described.push_back(describedMs);
        cpuMs.push_back(cpu);
        // Bytes to KiB, then shared among the devices: a growth of 104,857,600 bytes over 1,000
        // devices is 102.4 KiB each.
        kib.push_back(double(rss1 - rss0) / 1024.0 / double(count));
        // The window goes first, then the event loop runs briefly for what its end left posted,
        // and then the program path is cleared, all before the temporary folder is removed at the
        // end of the pass.
        main->CloseWithoutQuestion();
        main.reset();
        QTest::qWait(50);
        corvane::SetProgramFilePath(QString());
        // The library stops the timer itself after the last pass and expects it to be running
        // then.
        state.ResumeTiming();
    }
    // Sorted, the first value is the minimum and the one at size / 2 the median: index 1 of three
    // runs, and the upper of the two middle values for an even number.
    std::sort(ms.begin(), ms.end());
    std::sort(kib.begin(), kib.end());
    std::sort(cpuMs.begin(), cpuMs.end());
    state.counters["min_cpu_ms"] = cpuMs.front();
    state.counters["median_cpu_ms"] = cpuMs[cpuMs.size() / 2];
    state.counters["min_ms"] = ms.front();
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["min_kib_per_device"] = kib.front();
    state.counters["median_kib_per_device"] = kib[kib.size() / 2];
    std::printf("start of %d devices: all connected in min %.0f ms, median %.0f ms (main thread CPU min %.0f, "
                "median %.0f ms); %.0f / %.0f KiB per device (min / median) over %zu runs\n",
                count, ms.front(), ms[ms.size() / 2], cpuMs.front(), cpuMs[cpuMs.size() / 2], kib.front(),
                kib[kib.size() / 2], ms.size());
}
// 500, 1,000 and 2,000 devices, three runs each; CORVANE_START_DEVICES="200,400"
// and CORVANE_START_RUNS measure other sizes and counts in place of these.
void registerRuns()
{
    corvane::bench::registerSizes("BM_StartInstallation", BM_StartInstallation, "CORVANE_START_DEVICES",
                                  "500,1000,2000", corvane::bench::envAtLeast("CORVANE_START_RUNS", 3, 1));
}

} // namespace

int main(int argc, char** argv)
{
    // Handed to runWindowBenchmarks together with printSummary, which needs the times of all sizes
    // and so belongs after the runs.
    const auto setUp = [] {
        corvane::RegisterDemoSimulator();
        registerRuns();
    };
    return corvane::bench::runWindowBenchmarks(argc, argv, {true, setUp, printSummary});
}
