// Dragging a panel in a large installation: N devices imported from a file
// (on closed loopback ports: refused at once), the main window at 1920 x 1080.
// Once the start has settled, a panel in view is pressed and moved (the drag
// starts: the area turns white, the guides appear) and moved back and let go
// (the drag ends: guides gone, colour back, place stored). Each step is timed
// from the mouse event until the view has been drawn again.
// CORVANE_DRAG_DEVICES="2000,5000,10000", CORVANE_DRAG_RUNS (drags per size,
// default 7), CORVANE_DRAG_SETTLE_S (default 5).
#include "BenchMainWindow.h"
#include "BenchProgramFolder.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneVisual01.h"
#include "shell/ufmMain.h"
#include "storage/udmADOConnection.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace corvane::bench;

namespace {

bool fillFleet(int count)
{
    TdmADOConnection module;
    return module.OpenInstallation(QStringLiteral("Fleet")) && importEquipment(module, count, true);
}

void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

struct DragFigures {
    std::vector<double> StartMs, EndMs;
};
std::map<int, DragFigures>& dragFigures()
{
    static std::map<int, DragFigures> figures;
    return figures;
}

void BM_PanelDrag(benchmark::State& state)
{
    const int count = int(state.range(0));
    const int settleS = envAtLeast("CORVANE_DRAG_SETTLE_S", 5, 0);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        if (!prepareProgramFolder(dir.path(), dir.path() + QStringLiteral("/registry"),
                                  "[GENERAL]\nAvoidAutoDiscovering=1\nINCOMING_RMT_CONNECT=0\n")
            || !fillFleet(count)) {
            state.SkipWithError("could not prepare the installation");
            break;
        }
        auto main = std::make_unique<TfmMain>();
        main->resize(1920, 1080);
        main->show();
        if (!runUntil([&] { return main->MainEnabled() && main->VisualList() && main->VisualList()->Count() == count; },
                      600000)) {
            state.SkipWithError("the installation did not start");
            break;
        }
        runFor(settleS * 1000);
        auto* view = main->findChild<QScrollArea*>(QStringLiteral("PanelBody"));
        QFrame* body = nullptr;
        for (int i = 0; i < count && !body; ++i)
            if (TfmCorvaneVisual* p = main->VisualList()->GetItem(i); p && p->MainPanel && p->MainPanel->isVisible())
                body = p->MainPanel;
        if (!view || !body) {
            state.SkipWithError("no panel in view");
            break;
        }
        DragFigures& f = dragFigures()[count];
        const int drags = envAtLeast("CORVANE_DRAG_RUNS", 7, 1);
        for (int d = 0; d < drags; ++d) {
            QElapsedTimer clock;
            clock.start();
            sendMouse(body, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
            sendMouse(body, QEvent::MouseMove, {60, 90}, Qt::LeftButton);
            QCoreApplication::sendPostedEvents();
            view->viewport()->repaint();
            const double startMs = double(clock.nsecsElapsed()) / 1e6;
            sendMouse(body, QEvent::MouseMove, {5, 5}, Qt::LeftButton); // back where it was
            clock.restart();
            sendMouse(body, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
            QCoreApplication::sendPostedEvents();
            view->viewport()->repaint();
            const double endMs = double(clock.nsecsElapsed()) / 1e6;
            f.StartMs.push_back(startMs);
            f.EndMs.push_back(endMs);
            std::printf("  %d devices: drag start %.1f ms, end %.1f ms\n", count, startMs, endMs);
            std::fflush(stdout);
            runFor(200);
        }
        state.counters["start_ms"] = medianOf(f.StartMs);
        state.counters["end_ms"] = medianOf(f.EndMs);
        main->CloseWithoutQuestion();
        main.reset();
        runFor(100);
        corvane::SetProgramFilePath(QString());
        state.ResumeTiming();
    }
}

void printDragSummary()
{
    if (dragFigures().empty())
        return;
    std::printf("\npanel drag (min / median ms): devices  start  end\n");
    for (const auto& [count, f] : dragFigures())
        std::printf("  %6d  %8.1f / %8.1f  %8.1f / %8.1f\n", count, minOf(f.StartMs), medianOf(f.StartMs),
                    minOf(f.EndMs), medianOf(f.EndMs));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    return runWindowBenchmarks(
        argc, argv,
        {true, [] { registerSizes("BM_PanelDrag", BM_PanelDrag, "CORVANE_DRAG_DEVICES", "2000,5000,10000", 1); },
         printDragSummary});
}
