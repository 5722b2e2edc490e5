// Memory of a fleet whose devices each send an unfinished reply just below the
// bound of one link: twenty links on loopback, each peer writing the header of
// a 16 MiB reply and 15 MiB of its body. Reports what the links keep together
// at the end (held_MiB), the most they kept at any moment (peak_MiB), the
// growth of the resident set (rss_MiB) and the links the bound closed.
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>

#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLinks = 20;
constexpr qsizetype kBodyBytes = 15 * 1024 * 1024;
constexpr double kMiB = 1024.0 * 1024.0;

double ResidentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / kMiB : 0;
}

void BM_UnfinishedRepliesOfAFleet(benchmark::State& state)
{
    QwpVersion = QStringLiteral("1.1");
    const QByteArray header = "QWP/1.1 200 OK\r\nMessage-ID: commandXML@127.0.0.1\r\nContent-Type: text/xml\r\n"
                              "Content-Length: 16777000\r\n\r\n";
    const QByteArray body(kBodyBytes, 'x');
    for (auto _ : state) {
        const double rssBefore = ResidentMiB();
        std::vector<std::unique_ptr<QTcpServer>> servers;
        std::vector<std::unique_ptr<TdmNetWorkCorvaneBrisal>> links;
        std::vector<QTcpSocket*> peers;
        int closed = 0;
        for (int i = 0; i < kLinks; ++i) {
            servers.push_back(std::make_unique<QTcpServer>());
            servers.back()->listen(QHostAddress::LocalHost);
            QObject::connect(servers.back().get(), &QTcpServer::newConnection, servers.back().get(),
                             [&peers, server = servers.back().get()] {
                                 while (QTcpSocket* s = server->nextPendingConnection())
                                     peers.push_back(s);
                             });
            links.push_back(std::make_unique<TdmNetWorkCorvaneBrisal>(nullptr, nullptr, i + 1,
                                                                      servers.back()->serverPort(),
                                                                      QStringLiteral("127.0.0.1")));
            links.back()->OnDisconnected = [&closed](int, const QString&) { ++closed; };
            links.back()->TimerReconect.stop();
            links.back()->Connect();
        }
        QElapsedTimer clock;
        clock.start();
        while (int(peers.size()) < kLinks && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        for (QTcpSocket* peer : peers) {
            peer->write(header);
            peer->write(body);
        }
        qsizetype peak = 0;
        const auto written = [&] {
            for (QTcpSocket* peer : peers) {
                if (peer->state() == QAbstractSocket::ConnectedState && peer->bytesToWrite() > 0)
                    return false;
            }
            return true;
        };
        clock.restart();
        while ((!written() || clock.elapsed() < 500) && clock.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            peak = qMax(peak, corvane::ReceiveHeldAllLinks());
        }
        state.counters["held_MiB"] = double(corvane::ReceiveHeldAllLinks()) / kMiB;
        state.counters["peak_MiB"] = double(peak) / kMiB;
        state.counters["rss_MiB"] = ResidentMiB() - rssBefore;
        state.counters["closed"] = closed;
        for (auto& link : links)
            link->TimerReconect.stop();
        links.clear();
        servers.clear();
        peers.clear();
    }
}
BENCHMARK(BM_UnfinishedRepliesOfAFleet)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The links read their settings beside the program: a folder of this run's own.
    const QString dir = QDir::tempPath() + QStringLiteral("/corvane-bench-link-memory-%1").arg(app.applicationPid());
    QDir().mkpath(dir);
    corvane::SetProgramFilePath(dir + QStringLiteral("/ControlCorvane"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
