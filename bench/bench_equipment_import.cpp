// The equipment list import: reading a file of 5,000 lines and of 1,000,000
// lines (refused by the bound, unread), and inserting 1,000 and 5,000 devices
// into an empty installation. Peak memory is the process's, after the runs.
#include "protocol/uProgramPaths.h"
#include "shell/uEquipmentCsv.h"
#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace corvane;

namespace {

QByteArray equipmentFile(int lines)
{
    QByteArray bytes = "IP;Port;Description;MAC\r\n";
    bytes.reserve(qsizetype(lines) * 40);
    for (int i = 0; i < lines; ++i)
        bytes += "10." + QByteArray::number(i / 62500) + '.' + QByteArray::number(i / 250 % 250) + '.'
                 + QByteArray::number(1 + i % 250) + ";4422;\"Unit " + QByteArray::number(i) + "\";\r\n";
    return bytes;
}

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB, so this is MiB. It is a high-water mark that never falls: a
    // later benchmark shows at least the peak of an earlier one.
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_ReadEquipmentFile(benchmark::State& state)
{
    const QByteArray bytes = equipmentFile(int(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        // Nothing installed: every line is a new device (the callback fits either reading's signature).
        TImportResult result = ReadEquipmentCsv(bytes, [](const QString&, auto&&...) { return false; });
        rows = result.Rows.size();
        // Keeps the compiler from dropping the read as unused. The result is also destroyed inside
        // the pass, so freeing its rows is part of the time.
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_mb"] = peakMb();
}

// A program folder with an empty installation "Import".
struct Folder {
    QTemporaryDir dir;
    Folder()
    {
        QDir(dir.path()).mkpath(QStringLiteral("data/wav"));
        SetProgramFilePath(dir.path() + QStringLiteral("/ControlCorvane"));
        SetRegistryMirrorDir(dir.path() + QStringLiteral("/registry"));
    }
    ~Folder()
    {
        // Runs while the folder still exists: the member dir removes it only after this body, so
        // the global paths never point at a deleted folder.
        SetProgramFilePath(QString());
        SetRegistryMirrorDir(QString());
    }
};

void BM_InsertEquipment(benchmark::State& state)
{
    Folder folder;
    const TImportResult read = ReadEquipmentCsv(equipmentFile(int(state.range(0))),
                                                [](const QString&, auto&&...) { return false; });
    const QString target = TdmADOConnection::InstallationFilePath(QStringLiteral("Import"));
    for (auto _ : state) {
        state.PauseTiming();
        TdmADOConnection module;
        // QFile::copy refuses to overwrite, so the file filled by the previous pass must go first;
        // each pass then inserts into an empty installation.
        QFile::remove(target);
        QFile::copy(QStringLiteral(CORVANE_BUILD_DATA_DIR "/CorvaneBrisal.mdb"), target);
        if (!module.OpenInstallation(QStringLiteral("Import"))) {
            state.SkipWithError("open failed");
            return;
        }
        // Every pass works on its own copy, made with the clock stopped, so changes the insert
        // makes to the rows cannot reach the next pass.
        std::vector<TImportRow> rows = read.Rows;
        bool changed = false;
        state.ResumeTiming();
        InsertImportedRows(module, rows, [](const TImportRow&, const QString& proposed) { return proposed; }, changed);
        // Kept inside the timed part so that writes still pending after the insert are paid for
        // here and not left to Disconnect, which is untimed.
        FlushWrites(module.DDBBAccess());
        state.PauseTiming();
        module.Disconnect();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(read.Rows.size());
    // The inverted rate is time divided by rows times passes, in seconds: 3 s for 3 passes of
    // 5,000 rows give 0.0002, printed as 200u.
    state.counters["per_row_us"] = benchmark::Counter(double(read.Rows.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate
                                                          | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_ReadEquipmentFile)->Arg(5000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_InsertEquipment)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
