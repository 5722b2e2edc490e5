#pragma once
// What the benches that run the main window share: an installation "Studio"
// in a temporary program folder, the event loop run until a condition holds,
// the smallest and the median of the repetitions, the sizes and settings read
// from the environment, and a main that answers every message box.
#include "BenchProcess.h"
#include "device/ui/uMessageService.h"
#include "protocol/uProgramPaths.h"
#include "storage/udmADOConnection.h"
#include "storage/udmADOProjects.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace corvane::bench {

// Runs the event loop until Done holds, looking every 2 ms: unlike a wait
// that sleeps between its looks, the program's own work never waits on it.
template <typename Pred>
bool runUntil(Pred Done, int TimeoutMs)
{
    if (Done())
        return true;
    QEventLoop loop;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    look.setInterval(2);
    QElapsedTimer waited;
    waited.start();
    bool done = false;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        done = Done();
        if (done || waited.elapsed() > TimeoutMs)
            loop.quit();
    });
    look.start();
    loop.exec();
    return done;
}

// Runs the event loop for Ms, adding no wake-up of its own.
inline void runFor(int Ms)
{
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline double minOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// The upper median; 0 for none.
inline double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The whole number in environment variable Name, at least Least; Fallback when it is unset or empty.
inline int envAtLeast(const char* Name, int Fallback, int Least)
{
    return qEnvironmentVariableIsEmpty(Name) ? Fallback : std::max(Least, qEnvironmentVariableIntValue(Name));
}

// Registers Fn as Name once per size in environment variable SizesVar (a
// comma-separated list, DefaultSizes when unset), Runs iterations each.
inline void registerSizes(const char* Name, void (*Fn)(benchmark::State&), const char* SizesVar,
                          const char* DefaultSizes, int Runs)
{
    QByteArray sizes = qgetenv(SizesVar);
    if (sizes.isEmpty())
        sizes = DefaultSizes;
    for (const QByteArray& size : sizes.split(','))
        benchmark::RegisterBenchmark(Name, Fn)
            ->Arg(size.trimmed().toInt())
            ->Iterations(Runs)
            ->Unit(benchmark::kMillisecond);
}

// The installations list of the current program folder holds Name, the one opened last.
inline bool listOpenedLast(const QString& Name)
{
    TdmADOProjects projects;
    if (!projects.OpenProjectsDatabase())
        return false;
    projects.AddProject(Name);
    projects.SetLastOpenProject(projects.GetProjectId(Name));
    return true;
}

// The program folder's (a TempProgramFolder's) settings file holds Ini;
// installation "Studio", from the template, is the one opened last. False
// when any of it failed.
template <typename ProgramFolder>
bool prepareStudio(const ProgramFolder& Folder, const QByteArray& Ini)
{
    Folder.copyProgramData();
    QFile ini(Folder.iniPath());
    if (!ini.open(QIODevice::WriteOnly) || ini.write(Ini) != Ini.size())
        return false;
    if (!QFile::copy(Folder.path(QStringLiteral("data/CorvaneBrisal.mdb")),
                     TdmADOConnection::InstallationFilePath(QStringLiteral("Studio"))))
        return false;
    return listOpenedLast(QStringLiteral("Studio"));
}

#ifdef CORVANE_BUILD_DATA_DIR
// The program's folder in `dir` with installation "Bench", a copy of the
// template, open on `module`.
inline void openBenchInstallation(const QString& dir, TdmADOConnection& module)
{
    QDir(dir).mkpath(QStringLiteral("data/wav"));
    SetProgramFilePath(dir + QStringLiteral("/ControlCorvane"));
    SetRegistryMirrorDir(dir + QStringLiteral("/registry"));
    QFile::copy(QStringLiteral(CORVANE_BUILD_DATA_DIR "/CorvaneBrisal.mdb"),
                TdmADOConnection::InstallationFilePath(QStringLiteral("Bench")));
    if (!module.OpenInstallation(QStringLiteral("Bench")))
        qFatal("cannot open the bench installation");
}
#endif

// How a window bench's main differs: a large installation wants every
// descriptor allowed; SetUp runs once the application exists (registering the
// runs, say), Summary after the last run.
struct WindowBenchMain {
    bool AllDescriptors = false;
    std::function<void()> SetUp;
    std::function<void()> Summary;
};

inline int runWindowBenchmarks(int argc, char** argv, const WindowBenchMain& How = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (How.AllDescriptors)
        raiseOpenFileLimit();
    corvane::MessageService::SetResponder([](const QString& text, bool) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return true;
    });
    if (How.SetUp)
        How.SetUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (How.Summary)
        How.Summary();
    benchmark::Shutdown();
    return 0;
}

} // namespace corvane::bench
