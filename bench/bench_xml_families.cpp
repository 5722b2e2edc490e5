// Reading the full "system" reply of each model family into a fresh model, and
// the time to read 1,000 such replies (a fleet connecting at once).
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const kFamilies[] = {"brisal", "ostrand", "talum", "talum3", "vastrel", "nolk", "morvik"};

QByteArray Fixture(const char* family)
{
    QFile f(QStringLiteral(CORVANE_SOURCE_DIR "/tests/protocol/fixtures/families/system_%1.xml").arg(QLatin1String(family)));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fixture of %s missing\n", family);
        std::exit(1);
    }
    return f.readAll();
}

// What the device object does with a "system" reply, without the database.
void ReadSystem(const QByteArray& body, TCorvaneInformation& info)
{
    TdmXMLCorvaneBrisal reader;
    int id = -1;
    if (!reader.LoadReply(body, id))
        std::abort();
    reader.ReadListInfo(&info.ListInfo);
    reader.ReadListContact(&info.Books.Contacts);
    reader.ReadListProfile(&info.Books.Profiles);
    reader.ReadListProvider(&info.Books.Providers);
    reader.ReadListDevice(&info.DeviceLists);
    reader.ReadListCall(&info.Calls);
    reader.ReadListConfig(&info.ConfigList);
}

void BM_SystemReply(benchmark::State& state)
{
    const char* family = kFamilies[state.range(0)];
    const QByteArray body = Fixture(family);
    for (auto _ : state) {
        TCorvaneInformation info;
        ReadSystem(body, info);
        benchmark::ClobberMemory();
    }
    state.SetLabel(family);
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_SystemReply)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// 1,000 devices, each with its own model, the families in turn.
void PrintFleet()
{
    QByteArray bodies[7];
    qint64 bytes = 0;
    for (int i = 0; i < 7; ++i)
        bodies[i] = Fixture(kFamilies[i]);
    std::vector<std::unique_ptr<TCorvaneInformation>> fleet;
    fleet.reserve(1000);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 1000; ++i) {
        fleet.push_back(std::make_unique<TCorvaneInformation>());
        ReadSystem(bodies[i % 7], *fleet.back());
        bytes += bodies[i % 7].size();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    std::printf("Fleet: 1000 \"system\" replies of the seven families (%.1f MB) read in %.1f ms (%.3f ms per device)\n",
                bytes / 1e6, ms, ms / 1000);
    for (int f = 0; f < 7; ++f) {
        TCorvaneInformation info;
        t.restart();
        for (int i = 0; i < 1000; ++i)
            ReadSystem(bodies[f], info);
        std::printf("  1000 x %-8s (%6lld bytes): %.1f ms\n", kFamilies[f], static_cast<long long>(bodies[f].size()),
                    t.nsecsElapsed() / 1e6);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintFleet();
    return 0;
}
