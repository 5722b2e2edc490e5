// Reading the full "system" reply of each model family into a fresh model, its
// ratio to a bare parse of the same bytes (goal: within 3 times), and the time
// to read 1,000 such replies (a fleet connecting at once).
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <QElapsedTimer>
#include <QFile>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
// Kept out of line, so that a profiler or instruction counter can tell it apart.
[[gnu::noinline]] void ReadSystem(const QByteArray& body, TCorvaneInformation& info)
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

// The XML library's own parse of the same bytes with the options the reader
// loads with: a document made for it, the bytes copied in, nothing else. The
// reader's own checks on load (UTF-8, NUL, prefixes) count on the reading side.
[[gnu::noinline]] void BareParse(const QByteArray& body)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(body.constData(), size_t(body.size()), pugi::parse_default | pugi::parse_fragment,
                         pugi::encoding_utf8))
        std::abort();
    benchmark::DoNotOptimize(doc.first_child().internal_object());
}

// CPU time of this thread: less disturbed than wall time by the other work of a shared machine.
qint64 ThreadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct Timing {
    double min = 0;
    double median = 0;
    std::vector<double> rounds;  // in the order run
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Min and median over rounds of one run of each piece of work, in microseconds.
// The rounds interleave the pieces, so a busy spell of the machine weighs on all of them alike.
template <size_t N>
std::array<Timing, N> MicrosPerRun(const std::array<std::function<void()>, N>& works)
{
    std::array<std::vector<double>, N> rounds;
    for (int round = 0; round < 9; ++round) {
        for (size_t w = 0; w < N; ++w) {
            const qint64 start = ThreadCpuNs();
            int n = 0;
            while (ThreadCpuNs() - start < 60'000'000) {
                works[w]();
                ++n;
            }
            rounds[w].push_back(double(ThreadCpuNs() - start) / 1e3 / n);
        }
    }
    std::array<Timing, N> result;
    for (size_t w = 0; w < N; ++w)
        result[w] = {*std::min_element(rounds[w].begin(), rounds[w].end()), Median(rounds[w]), rounds[w]};
    return result;
}

// Whole reply read against a bare parse, per family: into the model the device
// object holds (as each later "system" reply is), and into a model made for it.
void PrintRatios()
{
    std::printf("Whole \"system\" reply against a bare parse (us of thread CPU per reply, min / median of 9 interleaved rounds;\n"
                "  held: into the model the device object holds; new: into a model made for it; unseen: into the held\n"
                "  model, the call times of each reply never read before in the run; ratios: of the mins / of the medians,\n"
                "  and the median of the ratios within each round):\n");
    // The figures differ a lot when the parser's nodes cannot be read in place (another node layout).
    std::printf("  nodes read in place: %s\n", corvane::XmlDirectNodeAccess() ? "yes" : "no, through the parser's calls");
    for (const char* family : kFamilies) {
        const QByteArray body = Fixture(family);
        // The same reply with other call years: dates not made before.
        std::vector<QByteArray> unseen;
        for (int k = 0; k < 1000; ++k)
            unseen.push_back(QByteArray(body).replace("/2024 ", "/" + QByteArray::number(2100 + k) + ' '));
        size_t next = 0;
        TCorvaneInformation held;
        TCorvaneInformation other;
        const auto r = MicrosPerRun<4>({[&] { BareParse(body); }, [&] { ReadSystem(body, held); },
                                        [&] {
                                            TCorvaneInformation info;
                                            ReadSystem(body, info);
                                        },
                                        [&] { ReadSystem(unseen[next++ % unseen.size()], other); }});
        const auto& parse = r[0];
        std::printf("  %-8s %6lld bytes: parse %6.1f / %6.1f", family, static_cast<long long>(body.size()), parse.min,
                    parse.median);
        const char* names[] = {"", "held", "new", "unseen"};
        for (int w = 1; w < 4; ++w) {
            // Also the ratio within each round (the two ran side by side), its median.
            std::vector<double> ratios;
            for (size_t k = 0; k < parse.rounds.size(); ++k)
                ratios.push_back(r[w].rounds[k] / parse.rounds[k]);
            std::printf("; %s %6.1f / %6.1f (x%.2f / x%.2f, rounds x%.2f)", names[w], r[w].min, r[w].median,
                        r[w].min / parse.min, r[w].median / parse.median, Median(ratios));
        }
        std::printf("\n");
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
    // --profile=<family>: only read that family's reply into a held model for
    // a few seconds of CPU, or --runs=N times (for a profiler or an instruction
    // count: valgrind --tool=callgrind --toggle-collect='*ReadSystem*');
    // --profile=parse:<family> the bare parse (toggle '*BareParse*').
    int runs = -1;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]).startsWith("--runs="))
            runs = QByteArray(argv[i]).mid(7).toInt();
    }
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (!arg.startsWith("--profile="))
            continue;
        QByteArray family = arg.mid(10);
        const bool parseOnly = family.startsWith("parse:");
        if (parseOnly)
            family = family.mid(6);
        const QByteArray body = Fixture(family.constData());
        TCorvaneInformation held;
        const qint64 start = ThreadCpuNs();
        for (int n = 0; runs < 0 ? ThreadCpuNs() - start < 5'000'000'000LL : n < runs; ++n) {
            if (parseOnly)
                BareParse(body);
            else
                ReadSystem(body, held);
        }
        return 0;
    }
    PrintRatios();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintFleet();
    return 0;
}
