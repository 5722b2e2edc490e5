// The program's start on a large settings file: the main window opened on a
// program folder whose settings file holds N sections of six keys besides the
// program's own, from its creation until the installation is open ("App
// started" listed), each start a process of its own. The first start fills the
// settings mirror from the file and writes the program's defaults into it; the
// next start of the same folder finds both filled.
//
// CORVANE_SETTINGS_SECTIONS="10000,30000,40000" (40,000 sections: about 5 MB),
// or CORVANE_SETTINGS_LINE_KB="7000,20000": one foreign key whose value is one line of that size,
// CORVANE_SETTINGS_RUNS (5), CORVANE_SETTINGS_CAP_S (a start taking longer is
// cut and reported as such; 300).
#include "BenchProgramFolder.h"
#include "device/udmDemoCorvane.h"
#include "device/ui/uMessageService.h"
#include "shell/uEventsListModel.h"
#include "shell/ufmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// One section of the program and one foreign key holding a line of `kb` KB.
QByteArray longLineOf(int kb)
{
    return "[GENERAL]\r\nDEMOVERSION=1\r\nAvoidAutoDiscovering=1\r\n[Notes]\r\nText=" + QByteArray(kb * 1024, 'n')
           + "\r\n";
}

QByteArray settingsOf(int sections)
{
    QByteArray text = "[GENERAL]\r\nDEMOVERSION=1\r\nAvoidAutoDiscovering=1\r\n";
    text.reserve(sections * 130 + 1000);
    for (int s = 0; s < sections; ++s) {
        text += "[Window" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 6; ++k)
            text += "Column" + QByteArray::number(k) + "Width=" + QByteArray::number(100 + k) + "\r\n";
    }
    return text;
}

struct Start {
    double wallMs = 0;
    double cpuMs = 0;
    bool done = false;
};

// One start of the folder's program until the installation is open.
Start startOnce(int capMs)
{
    Start result;
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = corvane::bench::processCpuMs();
    auto main = std::make_unique<TfmMain>();
    main->show();
    bool started = false;
    QObject::connect(main->EventsModel(), &QAbstractItemModel::rowsInserted, main.get(), [&] {
        if (main->EventsModel()->RowTexts(0).join(QLatin1Char(' ')).contains(QLatin1String("App started")))
            started = true;
    });
    while (!started && clock.elapsed() < capMs)
        corvane::bench::runFor(2);
    QCoreApplication::sendPostedEvents();
    result.wallMs = double(clock.nsecsElapsed()) / 1e6;
    result.cpuMs = corvane::bench::processCpuMs() - cpu0;
    result.done = started;
    main->CloseWithoutQuestion();
    main.reset();
    corvane::bench::runFor(50);
    return result;
}

void report(const char* what, int sections, qint64 bytes, std::vector<Start> runs)
{
    std::vector<double> wall, cpu;
    int cut = 0;
    for (const Start& s : runs) {
        wall.push_back(s.wallMs);
        cpu.push_back(s.cpuMs);
        cut += s.done ? 0 : 1;
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%s, %d sections (%.2f MB): wall min %.0f ms, median %.0f ms; CPU min %.0f ms, median %.0f ms "
                "over %zu runs%s\n",
                what, sections, double(bytes) / 1e6, wall.front(), wall[wall.size() / 2], cpu.front(),
                cpu[cpu.size() / 2], runs.size(), cut ? " (some cut at the cap: not started)" : "");
    std::fflush(stdout);
}

// One start in this process: "--start <folder>" prints "<wall ms> <cpu ms> <started>".
int startChild(const QString& dir, int capMs)
{
    corvane::SetProgramFilePath(dir + QStringLiteral("/ControlCorvane"));
    corvane::SetRegistryMirrorDir(dir + QStringLiteral("/registry"));
    const Start s = startOnce(capMs);
    std::printf("%.1f %.1f %d\n", s.wallMs, s.cpuMs, s.done ? 1 : 0);
    return 0;
}

// Each start in a process of its own, as the program starts: nothing read by
// an earlier start is remembered.
Start startInChild(const QString& dir, int capMs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start"), dir});
    Start s;
    if (!child.waitForFinished(capMs + 60000)) {
        child.kill();
        child.waitForFinished();
        return s;
    }
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() == 3) {
        s.wallMs = parts[0].toDouble();
        s.cpuMs = parts[1].toDouble();
        s.done = parts[2] == "1";
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    corvane::RegisterDemoSimulator();
    corvane::MessageService::SetResponder([](const QString& text, bool) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return true;
    });
    const int capMs = 1000 * (qEnvironmentVariableIntValue("CORVANE_SETTINGS_CAP_S") ?: 300);
    if (argc == 3 && QByteArray(argv[1]) == "--start")
        return startChild(QString::fromLocal8Bit(argv[2]), capMs);
    const QByteArray lines = qgetenv("CORVANE_SETTINGS_LINE_KB");
    QByteArray sizes = lines.isEmpty() ? qgetenv("CORVANE_SETTINGS_SECTIONS") : lines;
    if (sizes.isEmpty())
        sizes = "10000,30000,40000";
    const int runs = std::max(1, qEnvironmentVariableIntValue("CORVANE_SETTINGS_RUNS") ?: 5);
    for (const QByteArray& size : sizes.split(',')) {
        const int sections = lines.isEmpty() ? size.trimmed().toInt() : 1;
        const QByteArray settings = lines.isEmpty() ? settingsOf(sections) : longLineOf(size.trimmed().toInt());
        std::vector<Start> first, again;
        for (int r = 0; r < runs; ++r) {
            QTemporaryDir dir;
            // CORVANE_SETTINGS_KEEP=1 leaves the folder for a look (or "--start <folder>" under a profiler).
            if (qEnvironmentVariableIsSet("CORVANE_SETTINGS_KEEP")) {
                dir.setAutoRemove(false);
                std::printf("  folder %s\n", qPrintable(dir.path()));
            }
            if (!corvane::bench::prepareProgramFolder(dir.path(), dir.path() + QStringLiteral("/registry"), settings)) {
                std::fprintf(stderr, "could not prepare the program folder\n");
                return 1;
            }
            corvane::bench::runFor(100); // the file settled, as a file written a while ago
            first.push_back(startInChild(dir.path(), capMs));
            if (!first.back().done) {
                std::printf("  run %d: first start cut at %d s\n", r + 1, capMs / 1000);
                break;
            }
            corvane::bench::runFor(100);
            again.push_back(startInChild(dir.path(), capMs));
            std::printf("  run %d: first start %.0f ms (CPU %.0f), next start %.0f ms (CPU %.0f)\n", r + 1,
                        first.back().wallMs, first.back().cpuMs, again.back().wallMs, again.back().cpuMs);
            std::fflush(stdout);
        }
        report("first start (mirror filled)", sections, settings.size(), first);
        if (!again.empty())
            report("next start", sections, settings.size(), again);
    }
    return 0;
}
