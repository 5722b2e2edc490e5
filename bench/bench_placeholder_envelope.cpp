#include <benchmark/benchmark.h>
#include <QByteArray>

// Baseline: cost of scanning a receive buffer for a marker.
static void BM_FindMarker(benchmark::State& state)
{
    QByteArray buffer(static_cast<int>(state.range(0)), 'x');
    buffer.append("QWP/1.1 200\r\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(buffer.indexOf("QWP/1.1 200"));
}
BENCHMARK(BM_FindMarker)->Range(64, 1 << 20);
BENCHMARK_MAIN();
