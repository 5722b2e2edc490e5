/*
 * Times the parsing of QWP envelopes in a synthetic receive buffer, built once per run outside the
 * timed loop. One case queries the unchanged buffer; the other two consume a fresh copy in each
 * iteration, all at once or message by message. Throughput is counted over the whole buffer.
 */
#include "protocol/uCorvaneBrisalClassesMessage.h"
#include "protocol/uCorvaneBrisalConstQwp.h"

#include <benchmark/benchmark.h>

namespace {

// A 64 KiB receive buffer of replies and notifications of mixed sizes.
QByteArray receiveBuffer(int bodyBytes)
{
    QwpVersion = QStringLiteral("1.1");
    QByteArray buffer;
    int i = 0;
    while (buffer.size() < 64 * 1024) {
        // The tags add 38 bytes, so with bodyBytes 64 the bodies run from 102 to 162 bytes in
        // steps of 10, then start over.
        const QByteArray body = "<device name=\"dev_channel_1\">" + QByteArray(bodyBytes + (i % 7) * 10, 'x') + "</device>";
        const QByteArray first = (i % 3 == 0) ? "NOTIFICATION remote-control QWP/1.1" : "QWP/1.1 200 OK";
        buffer += first + "\r\nMessage-ID: commandXML@192.168.1.10\r\nContent-Type: text/xml\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        ++i;
    }
    return buffer;
}

void BM_ClassifyBuffer(benchmark::State& state)
{
    const QByteArray buffer = receiveBuffer(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qsizetype pos = 0;
        benchmark::DoNotOptimize(GetQwpMessageKind(buffer, pos));
        benchmark::DoNotOptimize(GetQwpContentKind(buffer));
        benchmark::DoNotOptimize(GetQwpContentLength(buffer));
        benchmark::DoNotOptimize(GetQwpMessageId(buffer));
    }
    state.SetBytesProcessed(state.iterations() * buffer.size());
}
BENCHMARK(BM_ClassifyBuffer)->Arg(64)->Arg(1024);

void BM_ExtractAll(benchmark::State& state)
{
    const QByteArray buffer = receiveBuffer(static_cast<int>(state.range(0)));
    size_t messages = 0;
    for (auto _ : state) {
        // Extraction takes work by name and may empty it, so buffer stays whole for the next
        // iteration. Qt shares the bytes until work is first modified, which puts any real copy
        // inside the timed loop.
        QByteArray work = buffer;
        messages = corvane::ExtractQwpMessages(work).size();
    }
    state.counters["messages"] = static_cast<double>(messages);
    state.SetBytesProcessed(state.iterations() * buffer.size());
}
BENCHMARK(BM_ExtractAll)->Arg(64)->Arg(1024);

// The link's way: one message at a time, the rest moved to the front each time.
void BM_TakeOneByOne(benchmark::State& state)
{
    const QByteArray buffer = receiveBuffer(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QByteArray work = buffer;
        // Ends at the first call that yields no message.
        while (corvane::TakeQwpMessage(work)) {
        }
    }
    state.SetBytesProcessed(state.iterations() * buffer.size());
}
BENCHMARK(BM_TakeOneByOne)->Arg(64)->Arg(1024);

} // namespace

BENCHMARK_MAIN();
