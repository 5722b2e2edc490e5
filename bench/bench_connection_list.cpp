// The main window on one device that does not answer, its row blinking in the
// connection list, with a short or a 1 MB description in the installation (a
// file written by another program or an older version): the program's CPU
// time per second of a 10 s window, with the list shown and without it.
#include "BenchMainWindow.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "shell/uMainCommands.h"
#include "shell/ufmMain.h"
#include "shell/ui/ufmEquipmentConnection.h"
#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"
#include "support/TempProgramFolder.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <vector>

using namespace corvane::bench;
using corvane::test::TempProgramFolder;

namespace {

double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Arguments: description length in characters, whether the connection list is shown.
void BM_ConnectionListBlinking(benchmark::State& state)
{
    const int chars = int(state.range(0));
    const bool shown = state.range(1) != 0;
    QString description;
    while (description.size() < chars)
        description += QStringLiteral("Studio desk ");
    description.truncate(chars);
    for (auto _ : state) {
        state.PauseTiming();
        TempProgramFolder folder;
        if (!prepareStudio(folder, QByteArray("[GENERAL]\nAvoidAutoDiscovering=1\nINCOMING_RMT_CONNECT=0\n"
                                              "VisualEquipmentsConnetionList=")
                                       + (shown ? "1" : "0") + "\n")) {
            state.SkipWithError("no program folder");
            break;
        }
        const QString file = TdmADOConnection::InstallationFilePath(QStringLiteral("Studio"));
        int id = -1;
        {
            TdmADOConnection module;
            if (module.OpenInstallation(QStringLiteral("Studio"))) // nothing listens on port 1
                id = module.AddEquipment(QString(), QStringLiteral("127.0.0.1"), modelBrisal, QStringLiteral("Desk"),
                                         true, 1);
        }
        {
            // The text as the file holds it, whatever the program would have kept of it.
            QSqlDatabase db = corvane::OpenDatabaseFile(QStringLiteral("bench.blink"), file);
            corvane::RunSql(db, QStringLiteral("UPDATE CORVANELIST SET Description = ? WHERE IdCorvaneDDBB = ?"),
                            {description, id});
        }
        corvane::CloseDatabase(QStringLiteral("bench.blink"));
        auto main = std::make_unique<TfmMain>();
        main->showMaximized();
        if (id <= 0 || !runUntil([&] { return main->MainEnabled(); }, 60000)) {
            state.SkipWithError("the installation did not load");
            break;
        }
        if (shown) {
            main->Commands()->ShowConnectionList();
            TfmEquipmentConnection* list = main->Commands()->ConnectionList();
            if (!list || !runUntil([&] { return list->List()->topLevelItemCount() == 1; }, 10000)) {
                state.SkipWithError("no row in the connection list");
                break;
            }
        }
        runFor(2000); // the start's own work settles
        state.ResumeTiming();

        const double cpu0 = processCpuMs();
        QElapsedTimer clock;
        clock.start();
        runFor(10000);
        const double cpuPerSecond = (processCpuMs() - cpu0) / (double(clock.elapsed()) / 1e3);

        state.PauseTiming();
        state.counters["cpu_ms_per_s"] = cpuPerSecond;
        if (shown)
            state.counters["row_text_chars"] = double(main->Commands()->ConnectionList()->List()->topLevelItem(0)->text(1).size());
        main->CloseWithoutQuestion();
        main.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConnectionListBlinking)
    ->ArgNames({"chars", "shown"})
    ->Args({20, 1})
    ->Args({1 << 20, 1})
    ->Args({1 << 20, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", minOf);

} // namespace

int main(int argc, char** argv) { return corvane::bench::runWindowBenchmarks(argc, argv); }
