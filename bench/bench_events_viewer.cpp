// The events viewer on a register of 100,000 entries: opening it (rows read
// into the table and the window shown) and applying a header filter.
#include "protocol/uProgramPaths.h"
#include "shell/ui/uRegEventsModel.h"
#include "shell/ui/ufmRegEvents.h"
#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace corvane;

namespace {

constexpr int kEvents = 100000;

struct Installation {
    QTemporaryDir dir;
    TdmADOConnection module;
    Installation()
    {
        QDir(dir.path()).mkpath(QStringLiteral("data/wav"));
        SetProgramFilePath(dir.path() + QStringLiteral("/ControlCorvane"));
        SetRegistryMirrorDir(dir.path() + QStringLiteral("/registry"));
        QFile::copy(QStringLiteral(CORVANE_BUILD_DATA_DIR "/CorvaneBrisal.mdb"),
                    TdmADOConnection::InstallationFilePath(QStringLiteral("Bench")));
        if (!module.OpenInstallation(QStringLiteral("Bench")))
            qFatal("cannot open the bench installation");
        QSqlDatabase db = module.DDBBAccess();
        db.transaction();
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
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
    static Installation once;
    return once;
}

void BM_OpenViewer100kEvents(benchmark::State& state)
{
    Installation& data = installation();
    for (auto _ : state) {
        auto* viewer = new TfmRegEvents(nullptr, QStringLiteral("Bench"), data.module.DDBBAccess());
        QApplication::processEvents(); // the first paint
        state.PauseTiming();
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
    auto viewer = std::make_unique<TfmRegEvents>(nullptr, QStringLiteral("Bench"), data.module.DDBBAccess());
    for (auto _ : state) {
        viewer->Filter()->SetColumnFilter(corvane::events::RegEventsModel::ColDesc, QStringLiteral("Studio 7"));
        QApplication::processEvents();
        state.PauseTiming();
        if (viewer->Filter()->rowCount() != kEvents / 50)
            state.SkipWithError("wrong filter result");
        viewer->Filter()->ClearFilters();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["events"] = kEvents;
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_OpenViewer100kEvents)->Iterations(1)->Repetitions(5)->ComputeStatistics("min", minimum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterViewer100kEvents)->Iterations(1)->Repetitions(5)->ComputeStatistics("min", minimum)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
