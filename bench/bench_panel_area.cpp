// An installation as a user makes one: N devices imported from a file (their
// addresses are elsewhere: none of them answers) and one real device (a fake
// on loopback, on a thread of its own as another machine is). The main window
// runs it at 1920 x 1080. Measured at each size:
//  - start: from the main window's creation until the window is enabled and
//    the real device is described;
//  - idle CPU: the process's CPU time per second over a window (CORVANE_AREA_IDLE_S,
//    default 10 s) once the start has settled (CORVANE_AREA_SETTLE_S after it,
//    default 30 s: the silent devices' links have timed out by then);
//  - memory: the peak resident set of the run (reset before it) and the
//    resident set at the end of the idle window;
//  - event latency: from the real device's on-air notification until its
//    entry is listed and recorded; and whether its link stayed up throughout.
// CORVANE_AREA_DEVICES="2000,5000,10000" and CORVANE_AREA_RUNS (default 1)
// choose sizes and runs; run each size in a process of its own for a clean
// peak. CORVANE_AREA_HOSTS=loopback puts the imported devices on closed
// loopback ports (refused at once) instead of 10.x addresses.
#include "BenchMainWindow.h"
#include "BenchThreadedFake.h"
#include "BenchProgramFolder.h"
#include "device/uTCorvane.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneVisual01.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "shell/uEventsListModel.h"
#include "shell/ufmMain.h"
#include "storage/uInstallationOperations.h"
#include "storage/udmADOConnection.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "support/FakeDevice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace corvane::bench;
using corvane::test::FakeDevice;

namespace {

const QString kReal = QStringLiteral("Real desk");

// The installation "Fleet" of the program folder: the imported devices, then
// the real one, placed as the equipment manager places a new device. Returns
// the real device's row id, -1 on failure.
int fillInstallation(int count, quint16 realPort)
{
    TdmADOConnection module;
    if (!module.OpenInstallation(QStringLiteral("Fleet")))
        return -1;
    if (!importEquipment(module, count, qgetenv("CORVANE_AREA_HOSTS") == "loopback"))
        return -1;
    const int id = module.AddEquipment(QString(), QStringLiteral("127.0.0.1"), modelBrisal, kReal, true, realPort);
    if (id <= 0)
        return -1;
    corvane::PlaceNewEquipmentIcon(module, id);
    // The reference replies protect remote control with 1234.
    TdmDDBBCorvaneBrisal(realPort, QStringLiteral("127.0.0.1"), id, module.DDBBAccess()).SetRemotePass(1234);
    return id;
}

bool realDescribed(TfmMain& main, int id)
{
    const TCorvane* device = main.VisualList() ? main.VisualList()->Fleet().DeviceById(id) : nullptr;
    return device && device->IsConnected() && !device->Info().ListInfo.Equipment.Info.EquipmentId.isEmpty();
}

struct AreaFigures {
    std::vector<double> StartMs, CpuPct, PeakMb, EndMb, EventMs, Stayed;
};
std::map<int, AreaFigures>& figuresBySize()
{
    static std::map<int, AreaFigures> figures;
    return figures;
}

void BM_PanelArea(benchmark::State& state)
{
    const int count = int(state.range(0));
    const int idleS = envAtLeast("CORVANE_AREA_IDLE_S", 10, 1);
    const int settleS = envAtLeast("CORVANE_AREA_SETTLE_S", 30, 0);
    QThread fakes;
    fakes.start();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        if (!prepareProgramFolder(dir.path(), dir.path() + QStringLiteral("/registry"),
                                  "[GENERAL]\nAvoidAutoDiscovering=1\nINCOMING_RMT_CONNECT=0\n")) {
            state.SkipWithError("no program folder");
            break;
        }
        auto real = std::make_unique<ThreadedFake>(fakes);
        const QByteArray reply = brisalSystemReply();
        const quint16 port = real->run([&](FakeDevice& f) {
            f.addReply("<name>system</name>", f.reply(reply));
            return f.listen() ? f.port() : quint16(0);
        });
        const int id = port ? fillInstallation(count, port) : -1;
        if (id <= 0) {
            state.SkipWithError("could not prepare the installation");
            break;
        }
        resetPeakResident();

        QElapsedTimer clock;
        clock.start();
        auto main = std::make_unique<TfmMain>();
        main->resize(1920, 1080);
        main->show();
        const bool started =
            runUntil([&] { return main->MainEnabled() && realDescribed(*main, id); }, 600000);
        const double startMs = double(clock.nsecsElapsed()) / 1e6;
        if (!started) {
            state.SkipWithError("the installation did not start");
            break;
        }
        const int acceptedBefore = real->run([](FakeDevice& f) { return f.acceptedCount(); });
        runFor(settleS * 1000); // what the start left settles

        const double cpu0 = processCpuMs();
        QElapsedTimer idle;
        idle.start();
        runFor(idleS * 1000);
        const double cpuPct = (processCpuMs() - cpu0) / double(idle.elapsed()) * 100.0;
        const double endMb = double(statusKiB("VmRSS:")) / 1024.0;

        // The real device goes on air; its entry is listed and recorded.
        bool listed = false;
        const QMetaObject::Connection watch = QObject::connect(
            main->EventsModel(), &QAbstractItemModel::rowsInserted, main.get(),
            [&](const QModelIndex&, int first, int last) {
                for (int r = first; r <= last; ++r)
                    if (main->EventsModel()->RowEventId(r) == 7
                        && main->EventsModel()->RowTexts(r).contains(kReal))
                        listed = true;
            });
        const qint64 sent = clock.nsecsElapsed();
        QMetaObject::invokeMethod(real->raw(), [f = real->raw()] {
            f->send(f->notification("<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\">"
                                    "<changed><device name=\"dev_channel_1\"><configuration><on_air>yes</on_air>"
                                    "</configuration></device></changed></message>"));
        });
        const bool arrived = runUntil([&] { return listed; }, 120000);
        const double eventMs = double(clock.nsecsElapsed() - sent) / 1e6;
        QObject::disconnect(watch);
        const bool stayed = realDescribed(*main, id)
                            && real->run([](FakeDevice& f) { return f.acceptedCount(); }) == acceptedBefore;
        const double peakMb = double(statusKiB("VmHWM:")) / 1024.0;

        int inView = 0;
        for (QObject* o : main->PanelArea()->children())
            inView += o->isWidgetType() && o->objectName() == QLatin1String("PanelMain") ? 1 : 0;
        std::printf("  %d devices: start %.0f ms; idle CPU %.1f %% of a core; peak RSS %.0f MB, at idle end %.0f MB; "
                    "on-air event %s in %.0f ms; real link %s; %d panels are the page's children\n",
                    count, startMs, cpuPct, peakMb, endMb, arrived ? "listed" : "NOT listed", eventMs,
                    stayed ? "stayed up" : "DROPPED", inView);
        std::fflush(stdout);
        AreaFigures& f = figuresBySize()[count];
        f.StartMs.push_back(startMs);
        f.CpuPct.push_back(cpuPct);
        f.PeakMb.push_back(peakMb);
        f.EndMb.push_back(endMb);
        if (arrived)
            f.EventMs.push_back(eventMs);
        f.Stayed.push_back(stayed ? 1 : 0);
        state.counters["start_ms"] = startMs;
        state.counters["idle_cpu_pct"] = cpuPct;
        state.counters["peak_mb"] = peakMb;
        state.counters["event_ms"] = arrived ? eventMs : -1;
        main->CloseWithoutQuestion();
        main.reset();
        real.reset();
        runFor(100);
        corvane::SetProgramFilePath(QString());
        state.ResumeTiming();
    }
    fakes.quit();
    fakes.wait();
}

void printAreaSummary()
{
    if (figuresBySize().empty())
        return;
    std::printf("\npanel area (min / median): devices  start ms  idle CPU %%  peak MB  event ms  link stayed\n");
    for (const auto& [count, f] : figuresBySize())
        std::printf("  %6d  %7.0f / %7.0f  %5.1f / %5.1f  %5.0f / %5.0f  %6.0f / %6.0f  %.0f of %zu\n", count,
                    minOf(f.StartMs), medianOf(f.StartMs), minOf(f.CpuPct), medianOf(f.CpuPct), minOf(f.PeakMb),
                    medianOf(f.PeakMb), minOf(f.EventMs), medianOf(f.EventMs),
                    double(std::count(f.Stayed.begin(), f.Stayed.end(), 1.0)), f.Stayed.size());
    std::fflush(stdout);
}

void registerAreaRuns()
{
    registerSizes("BM_PanelArea", BM_PanelArea, "CORVANE_AREA_DEVICES", "2000,5000,10000",
                  envAtLeast("CORVANE_AREA_RUNS", 1, 1));
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, {true, registerAreaRuns, printAreaSummary});
}
