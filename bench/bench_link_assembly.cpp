// Message assembly of a device link: back-to-back replies of a full "system"
// reply's size, fed in 1-byte, 1,400-byte and 64 KiB writes, against one pass
// of an XML reader over the same bodies.
#include "device/udmNetWorkCorvaneBrisal.h"

#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

namespace {

constexpr int kBodyBytes = 83626; // the two-channel "system" reply of the reader's fixtures
constexpr int kReplies = 8;

QByteArray Body()
{
    QByteArray body = "<?xml version=\"1.0\"?>\r\n<results id=\"1\"><list name=\"system\">\r\n";
    int i = 0;
    // The closing tags add 19 bytes and an item about 106, so the body ends between 83,605 and
    // 83,710 bytes, near kBodyBytes but not tied to it.
    while (body.size() < kBodyBytes - 40) {
        body += "<device name=\"dev_item_" + QByteArray::number(i++)
            + "\"><configuration><value>yes</value><level>-12</level></configuration></device>\r\n";
    }
    body += "</list></results>\r\n";
    return body;
}

QByteArray Stream()
{
    // A global setting, matched here to the QWP/1.1 written into each header below.
    QwpVersion = QStringLiteral("1.1");
    const QByteArray body = Body();
    QByteArray stream;
    for (int i = 0; i < kReplies; ++i)
        stream += "QWP/1.1 200 OK\r\nMessage-ID: commandXML@192.168.1.10\r\nContent-Type: text/xml\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return stream;
}

void BM_AssembleReplies(benchmark::State& state)
{
    const QByteArray stream = Stream();
    const qsizetype piece = state.range(0);
    for (auto _ : state) {
        corvane::QwpMessageCutter cutter;
        QByteArray buffer;
        int messages = 0;
        // With a piece of 1, Cut runs for each of roughly 670,000 bytes, so any work repeated per
        // call dominates that case.
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            buffer.append(stream.constData() + at, qMin(piece, stream.size() - at));
            TCorvaneMessage m;
            // Asking again after each Complete lets bytes of the next reply, already in the
            // buffer, be tried before more are appended.
            while (cutter.Cut(buffer, m) == corvane::QwpMessageCutter::Result::Complete)
                ++messages;
        }
        if (messages != kReplies)
            state.SkipWithError("wrong number of messages");
    }
    // Headers count here, while the XML benchmark counts bodies only.
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_AssembleReplies)->Arg(1)->Arg(1400)->Arg(65536)->Unit(benchmark::kMillisecond);

void BM_ReadXmlOfReplies(benchmark::State& state)
{
    const QByteArray body = Body();
    for (auto _ : state) {
        qint64 tokens = 0;
        for (int i = 0; i < kReplies; ++i) {
            // One reader accepts a single document, so each body needs its own.
            QXmlStreamReader reader(body);
            // atEnd also turns true on a parse error, so malformed XML would shorten the pass.
            while (!reader.atEnd()) {
                reader.readNext();
                ++tokens;
            }
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * qint64(body.size()) * kReplies);
}
BENCHMARK(BM_ReadXmlOfReplies)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
