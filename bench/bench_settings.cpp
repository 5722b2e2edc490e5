// Settings file timings on files of 10,000, 30,000 and 40,000 sections (the
// last about 5 MB): the first read of a window's instance (the registry mirror
// not yet filled: every section and key copied into it), and the reads a start
// makes, each of another key. The whole start: bench_settings_start.
#include "protocol/uProgramPaths.h"
#include "storage/cdsIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

// 40,000 sections of six keys each are about 5 MB; the program's own sections last.
QByteArray bigSettings(int sections)
{
    QByteArray text;
    text.reserve(sections * 130 + 1000);
    for (int s = 0; s < sections; ++s) {
        text += "[Window" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 6; ++k)
            text += "Column" + QByteArray::number(k) + "Width=" + QByteArray::number(100 + k) + "\r\n";
    }
    text += "[GENERAL]\r\nQWPVERSION=1.1\r\nAvoidAutoDiscovering=1\r\n[LOG]\r\nLogMode=0\r\n";
    return text;
}

struct Folder {
    QTemporaryDir dir;
    QString ini() const { return dir.path() + QStringLiteral("/ControlCorvane.INI"); }
    QString mirror() const { return dir.path() + QStringLiteral("/mirror"); }
    Folder() { corvane::SetRegistryMirrorDir(mirror()); }
    void write(const QByteArray& text) const
    {
        QDir(mirror()).removeRecursively();
        QFile f(ini());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        f.close();
        QThread::msleep(60); // settled: read as a file that changed a while ago
    }
};

// Runs `read` on a fresh instance over the file as written anew (not yet read by anyone).
template <typename Read>
void timeFreshReads(benchmark::State& state, bool mirror, Read read)
{
    Folder folder;
    const QByteArray text = bigSettings(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        folder.write(text);
        state.ResumeTiming();
        TdsIni ini;
        ini.FileName = folder.ini();
        ini.SaveInRegistry = mirror;
        read(ini);
    }
    state.counters["MB"] = double(text.size()) / 1e6;
}

// A window's instance at its first read: the mirror is filled from the whole file.
void BM_FirstMirroredRead(benchmark::State& state)
{
    timeFreshReads(state, true, [](TdsIni& ini) {
        benchmark::DoNotOptimize(ini.ReadBool(QStringLiteral("GENERAL"), QStringLiteral("SHOW_EVENT"), true));
    });
}
BENCHMARK(BM_FirstMirroredRead)->Arg(10000)->Arg(30000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The typed reads of a start: 60 keys read once each.
void BM_StartReads(benchmark::State& state)
{
    const int sections = int(state.range(0));
    timeFreshReads(state, false, [sections](TdsIni& ini) {
        for (int i = 0; i < 60; ++i)
            benchmark::DoNotOptimize(ini.ReadInteger(QStringLiteral("Window%1").arg(sections - 1 - i * 7),
                                                     QStringLiteral("Column3Width"), 0));
    });
}
BENCHMARK(BM_StartReads)->Arg(10000)->Arg(30000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
