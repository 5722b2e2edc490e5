// Reading the full "system" reply of each model family into a fresh model, its
// ratio to a bare parse of the same bytes (goal: within 3 times), and the time
// to read 1,000 such replies (a fleet connecting at once).
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

void BareParse(const QByteArray& body)
{
    corvane::XmlDocument doc;
    if (!doc.loadWire(body))
        std::abort();
    benchmark::DoNotOptimize(doc.documentElement());
}

// Time of one run of `work`, min and median of several rounds of many runs.
template <typename F>
std::pair<double, double> MicrosPerRun(F work)
{
    std::vector<double> rounds;
    for (int round = 0; round < 9; ++round) {
        QElapsedTimer t;
        t.start();
        int n = 0;
        while (t.nsecsElapsed() < 100'000'000) {
            work();
            ++n;
        }
        rounds.push_back(double(t.nsecsElapsed()) / 1e3 / n);
    }
    std::sort(rounds.begin(), rounds.end());
    return {rounds.front(), rounds[rounds.size() / 2]};
}

// Whole reply read into a fresh model against a bare parse, per family.
void PrintRatios()
{
    std::printf("Whole \"system\" reply against a bare parse (us per reply, min / median of 9 rounds):\n");
    for (const char* family : kFamilies) {
        const QByteArray body = Fixture(family);
        const auto parse = MicrosPerRun([&] { BareParse(body); });
        const auto whole = MicrosPerRun([&] {
            TCorvaneInformation info;
            ReadSystem(body, info);
        });
        std::printf("  %-8s %6lld bytes: parse %7.1f / %7.1f, whole read %7.1f / %7.1f, ratio %.2f (min) %.2f (median)\n",
                    family, static_cast<long long>(body.size()), parse.first, parse.second, whole.first, whole.second,
                    whole.first / parse.first, whole.second / parse.second);
    }
}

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
    // Freed documents stay in the heap: no loop pays for faulting fresh pages in.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    PrintRatios();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintFleet();
    return 0;
}
