// How the lists filled row by row grow with their rows: the events list of
// the main window as events arrive, and a table that keeps its columns as wide
// as its texts (the discovery list, the incoming calls, the inbound server)
// as rows arrive and change. Each at 1,000 and 5,000 rows, shown; the time per
// row stays flat when the cost is linear.
#include "BenchMainWindow.h"
#include "protocol/ui/uViewFit.h"
#include "shell/uEventsListModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

// Events one by one, the list repainting every fiftieth as turns of the loop would.
void BM_EventsListRowByRow(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        TEventsListModel model;
        QTableView view;
        view.setModel(&model);
        view.setIconSize(QSize(12, 12));
        for (int c = 0; c < TEventsListModel::ColumnCount; ++c)
            view.setColumnWidth(c, TEventsListModel::ColumnWidth(c));
        view.horizontalHeader()->setStretchLastSection(true);
        view.verticalHeader()->setDefaultSectionSize(18);
        view.resize(1200, 300);
        view.show();
        QApplication::processEvents();
        for (int i = 0; i < rows; ++i) {
            model.InsertTop({QStringLiteral("17/12/2026"), QStringLiteral("10:00:%1").arg(i % 60),
                             QStringLiteral("Demo %1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Corvane Brisal"),
                             QStringLiteral("Configuration Received")},
                            i % 20);
            if (i % 50 == 0)
                QApplication::processEvents();
        }
        QApplication::processEvents();
    }
}
BENCHMARK(BM_EventsListRowByRow)->Arg(1000)->Arg(5000)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

// Rows one by one into a table whose columns follow their texts, then each
// row's state text changed once.
void BM_FittedTableRowByRow(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        QStandardItemModel model(0, 4);
        model.setHorizontalHeaderLabels(
            {QStringLiteral("Description"), QStringLiteral("Type"), QStringLiteral("IP"), QStringLiteral("State")});
        QTableView view;
        view.setModel(&model);
        view.resize(800, 400);
        view.show();
        QApplication::processEvents();
        corvane::KeepColumnsFitted(&view);
        for (int i = 0; i < rows; ++i) {
            model.appendRow({new QStandardItem(QStringLiteral("Studio %1").arg(i)),
                             new QStandardItem(QStringLiteral("Corvane Talum3")),
                             new QStandardItem(QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250 + 1)),
                             new QStandardItem(QStringLiteral("Found"))});
            if (i % 50 == 0)
                QApplication::processEvents();
        }
        for (int i = 0; i < rows; ++i)
            model.item(i, 3)->setText(QStringLiteral("Included as Studio %1").arg(i));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_FittedTableRowByRow)->Arg(1000)->Arg(5000)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return corvane::bench::runWindowBenchmarks(argc, argv); }
