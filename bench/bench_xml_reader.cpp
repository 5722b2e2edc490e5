// The reader of a complete "system" reply of a two-channel device with AoIP and
// ISDN interfaces: the bare DOM parse of its bytes against parse plus filling
// the hardware tree (every list of list_device through the dispatcher). Prints
// both rates and their ratio; the goal is a full read within 3 times the parse.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <QElapsedTimer>
#include <QFile>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {

const QByteArray& systemReply()
{
    static const QByteArray body = [] {
        QFile f(QStringLiteral(CORVANE_SOURCE_DIR "/tests/protocol/fixtures/system_two_channel.xml"));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "fixture missing\n");
            std::exit(1);
        }
        return f.readAll();
    }();
    return body;
}

// The XML library's own parse of the same bytes with the options the reader
// loads with; the reader's own checks on load count on the reading side.
void bareParse(const QByteArray& body)
{
    pugi::xml_document doc;
    doc.load_buffer(body.constData(), size_t(body.size()), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
    benchmark::DoNotOptimize(doc.first_child().internal_object());
}

void fullRead(const QByteArray& body, TDeviceLists& lists)
{
    TdmXMLCorvaneBrisal reader;
    int id = -1;
    if (!reader.LoadReply(body, id))
        std::abort();
    const corvane::XmlNode items = reader.FindElement("list", "name", "list_device").firstChildElement("items");
    for (corvane::XmlNode l = items.firstChild(); !l.isNull(); l = l.nextSibling())
        reader.ReadDeviceList(l, &lists);
}

void BM_SystemReplyBareParse(benchmark::State& state)
{
    const QByteArray& body = systemReply();
    for (auto _ : state)
        bareParse(body);
    state.SetBytesProcessed(state.iterations() * body.size());
}

void BM_SystemReplyFullRead(benchmark::State& state)
{
    const QByteArray& body = systemReply();
    TDeviceLists lists;
    for (auto _ : state)
        fullRead(body, lists);
    state.SetBytesProcessed(state.iterations() * body.size());
}

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Best of several rounds of thread CPU time, in MB/s; the rounds of the two
// pieces of work interleave, so a busy spell of the machine weighs on both.
template <typename A, typename B>
std::pair<double, double> rates(A a, B b)
{
    const double mb = systemReply().size() / 1e6;
    double best[2] = {0, 0};
    for (int round = 0; round < 7; ++round) {
        for (int w = 0; w < 2; ++w) {
            const qint64 start = threadCpuNs();
            int n = 0;
            while (threadCpuNs() - start < 150'000'000) {
                if (w == 0)
                    a();
                else
                    b();
                ++n;
            }
            best[w] = std::max(best[w], n * mb / ((threadCpuNs() - start) / 1e9));
        }
    }
    return {best[0], best[1]};
}

} // namespace

BENCHMARK(BM_SystemReplyBareParse);
BENCHMARK(BM_SystemReplyFullRead);

int main(int argc, char** argv)
{
    // Large blocks stay in the heap once freed: otherwise each parse gives its
    // document back to the system and faults fresh pages in at the next one,
    // and the ratio measures the page faults, not the reading.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    TDeviceLists lists;
    const auto [parse, full] = rates([] { bareParse(systemReply()); }, [&] { fullRead(systemReply(), lists); });
    std::printf("system reply %lld bytes: bare parse %.1f MB/s, parse and fill %.1f MB/s, full read takes %.2f times the parse\n",
                static_cast<long long>(systemReply().size()), parse, full, parse / full);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
