// One 11 MB notification naming a line's change 200,000 times: the time to
// read it into a model and the reader events it fires (each a line status the
// device object passes on, and an entry of the events register).
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/udmXMLCorvaneBrisal.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

QByteArray hugeNotification()
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>";
    for (int i = 0; i < 200000; ++i)
        body += "<line name=\"dev_aoip_1_1\"><status>CONNECTED sip:studio@x.example " + QByteArray::number(i)
                + "</status></line>";
    body += "</changed></message>";
    return body;
}

void BM_HugeNotification(benchmark::State& state)
{
    const QByteArray body = hugeNotification();
    long events = 0;
    for (auto _ : state) {
        TCorvaneInformation info;
        TdmXMLCorvaneBrisal reader;
        events = 0;
        reader.OnLineStatusRead = [&](const QString&) { ++events; };
        reader.LoadNotification(body);
        reader.ReadNotification(&info);
    }
    state.counters["MB"] = double(body.size()) / 1e6;
    state.counters["events"] = double(events);
}
BENCHMARK(BM_HugeNotification)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
