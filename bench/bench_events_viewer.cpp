// The events viewer on a register of 100,000 entries: opening it (rows read
// into the table and the window shown), applying a header filter, and staying
// open while events arrive.
#include "BenchMainWindow.h"
#include "protocol/uProgramPaths.h"
#include "shell/ui/uRegEventsModel.h"
#include "shell/ui/ufmRegEvents.h"
#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"
#include "storage/udmRegEvents.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>

using namespace corvane;

namespace {

// Must stay a multiple of 50, the number of devices: the filter benchmark expects exactly kEvents
// / 50 = 2,000 rows for one of them.
constexpr int kEvents = 100000;

struct Installation {
    QTemporaryDir dir;
    TdmADOConnection module;
    Installation()
    {
        corvane::bench::openBenchInstallation(dir.path(), module);
        QSqlDatabase db = module.DDBBAccess();
        // One transaction around all the inserts; without it each of the 100,000 rows would be
        // committed by itself.
        db.transaction();
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
        // The entries are 37 s apart, so the times rise without repeats over about 43 days. Device
        // and event cycle separately: entry 7 is Studio 7 with Event 7, entry 57 is Studio 7 with
        // Event 5.
        for (int i = 0; i < kEvents; ++i)
            RunSql(db,
                   QStringLiteral("Insert into REGISTERINGEVENTSTEMPLATE (DateTimeEvent, IdCorvaneDevice, Equipment, "
                                  "EventId, EventText, EquipmentType) values (?, ?, ?, ?, ?, ?)"),
                   {DbDateTimeText(start.addSecs(i * 37)), QStringLiteral("MAC%1").arg(i % 50),
                    QStringLiteral("Studio %1").arg(i % 50), i % 26, QStringLiteral("Event %1").arg(i % 26),
                    QStringLiteral("Corvane Brisal")});
        db.commit();
    }
};

Installation& installation()
{
    // Filled at the first call and then shared by all the benchmarks here. They call it before
    // their loops, so the filling is never timed, but rows that one of them adds stay for those
    // that follow.
    static Installation once;
    return once;
}

void BM_OpenViewer100kEvents(benchmark::State& state)
{
    Installation& data = installation();
    for (auto _ : state) {
        auto* viewer = new TfmRegEvents(nullptr, QStringLiteral("Bench"), data.module);
        QApplication::processEvents(); // the first paint
        state.PauseTiming();
        // A viewer that loaded only part of the register would look fast, so the count is checked
        // off the clock. SkipWithError does not leave the loop, and the viewer is still deleted
        // below.
        if (viewer->Filter()->rowCount() != kEvents)
            state.SkipWithError("rows missing");
        delete viewer;
        state.ResumeTiming();
    }
    state.counters["events"] = kEvents;
}

void BM_FilterViewer100kEvents(benchmark::State& state)
{
    Installation& data = installation();
    auto viewer = std::make_unique<TfmRegEvents>(nullptr, QStringLiteral("Bench"), data.module);
    for (auto _ : state) {
        // The device numbers end at 49, so no "Studio 70" exists and the text fits only entries 7,
        // 57, 107 and so on, whether it is matched whole or as a part.
        viewer->Filter()->SetColumnFilter(corvane::events::RegEventsModel::ColDesc, QStringLiteral("Studio 7"));
        QApplication::processEvents();
        state.PauseTiming();
        if (viewer->Filter()->rowCount() != kEvents / 50)
            state.SkipWithError("wrong filter result");
        // Undone and repainted with the clock stopped, so the next pass starts from the full table
        // and does not pay for this redraw.
        viewer->Filter()->ClearFilters();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["events"] = kEvents;
}

// The main thread's CPU time, user and system.
double ThreadCpuSeconds()
{
    // Counts only time the calling thread spends running: waiting in the event loop and work on
    // other threads add nothing. Only the difference of two readings is of use.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The viewer open on the register while 10 events a second are stored the
// way the main window stores them (the batched insert, then the viewer told);
// what counts is the share of one core the main thread spends meanwhile.
// With range(0) = 1 the viewer reads the whole register at each event, as it
// did before it took only the new rows: the figure to compare with.
void BM_ViewerOpenWhileEventsArrive(benchmark::State& state)
{
    Installation& data = installation();
    const bool reread = state.range(0) == 1;
    constexpr int kSeconds = 4;
    constexpr int kEventsPerSecond = 10;
    auto viewer = std::make_unique<TfmRegEvents>(nullptr, QStringLiteral("Bench"), data.module);
    QApplication::processEvents();
    int added = 0;
    for (auto _ : state) {
        const int rowsBefore = viewer->Filter()->rowCount();
        QEventLoop loop;
        QTimer arrivals;
        // 100 ms between events, about 40 in the 4 s window. The division is whole, so a rate that
        // does not divide 1,000 is only approximated.
        arrivals.setInterval(1000 / kEventsPerSecond);
        QObject::connect(&arrivals, &QTimer::timeout, [&] {
            TRegEvent event;
            event.DateTimeEvent = QDateTime::currentDateTime();
            event.IdCorvaneDevice = QStringLiteral("MAC%1").arg(added % 50);
            event.Equipment = QStringLiteral("Studio %1").arg(added % 50);
            event.EquipmentType = QStringLiteral("Corvane Brisal");
            event.EventText = QStringLiteral("Connected");
            ++added;
            // The insert runs with following off, and it is on again before the viewer is told.
            // Both modes share these steps, so their figures differ only by the Requery or
            // ShowNewEvents call.
            viewer->SetFollowing(false);
            TdmRegEvents::AddEvent(0, data.module.DDBBAccess(), event);
            viewer->SetFollowing(true);
            if (reread)
                viewer->Requery();
            else
                viewer->ShowNewEvents();
        });
        // Ends the exec() below. The timer counts from here, slightly before the clocks are read,
        // so the length of the window is measured and not taken as 4 s.
        QTimer::singleShot(kSeconds * 1000, &loop, &QEventLoop::quit);
        const double cpu0 = ThreadCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        arrivals.start();
        loop.exec();
        arrivals.stop();
        const double cpu = ThreadCpuSeconds() - cpu0;
        const double seconds = double(wall.nsecsElapsed()) / 1e9;
        // UseManualTime needs this value, but it is about 4 s in both modes. The result to compare
        // is the percentage: 0.2 s of CPU in 4 s is 5 %.
        state.SetIterationTime(seconds);
        state.counters["main_thread_cpu_pct"] = 100.0 * cpu / seconds;
        // An open viewer that showed nothing new would cost little CPU and pass for a good result,
        // so the table must have grown.
        if (viewer->Filter()->rowCount() <= rowsBefore)
            state.SkipWithError("no new rows shown");
    }
    state.counters["events"] = double(viewer->Filter()->rowCount());
}

// The repetition least disturbed by other work on the machine. The vector must not be empty; the
// repetitions set below see to that.
double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// One pass per repetition gives five separate figures, from which the minimum can be taken; five
// passes in one run would give only their average.
BENCHMARK(BM_OpenViewer100kEvents)->Iterations(1)->Repetitions(5)->ComputeStatistics("min", minimum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterViewer100kEvents)->Iterations(1)->Repetitions(5)->ComputeStatistics("min", minimum)->Unit(benchmark::kMillisecond);
// Registered last because benchmarks run in this order: it adds rows to the shared register, while
// the two above check for counts based on exactly kEvents.
BENCHMARK(BM_ViewerOpenWhileEventsArrive)
    ->ArgName("reread")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->ComputeStatistics("min", minimum)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when constructed. A value already
    // set is kept, so the benchmarks can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
