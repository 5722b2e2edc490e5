// A fleet of N fake devices on loopback (N = 1,000, 2,000, 5,000), one device
// object each on one event loop: the time to create the device objects, then
// the time until every device is connected and described, the main thread's CPU per minute of idle keep-alive traffic, and
// the resident memory per device object.
//
// The fake devices run in a child process of this program, so that what is
// measured is the program's side alone. Each answers the "system" query with
// its family's reference reply and then only keep-alives.
#include "device/uTCorvane.h"
#include "device/uTCorvaneFactory.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalConstQwp.h"
#include "protocol/uProgramPaths.h"
#include "storage/udmADOConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

struct Family {
    const char* file;
    TCorvaneModel model;
};

const Family kFamilies[] = {
    {"system_brisal.xml", modelBrisal}, {"system_ostrand.xml", modelOstrand}, {"system_talum.xml", modelTalum},
    {"system_vastrel.xml", modelVastrel}, {"system_nolk.xml", modelNolk}, {"system_talum3.xml", modelTalum3},
    {"system_morvik.xml", modelMorvik},
};
constexpr int kFamilyCount = int(sizeof(kFamilies) / sizeof(kFamilies[0]));

QString fixturePath(const char* file)
{
    // bench/bench_fleet.cpp -> tests/protocol/fixtures/families/
    const QDir source = QFileInfo(QStringLiteral(__FILE__)).dir();
    return source.absoluteFilePath(QStringLiteral("../tests/protocol/fixtures/families/") + QLatin1String(file));
}

// Every fake device, every device link and the database need descriptors:
// 5,000 devices take about 10,000 in the fleet's process and 5,000 here.
void RaiseOpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur < 11000)
        std::fprintf(stderr, "only %llu descriptors allowed: 5,000 devices need about 11,000\n",
                     static_cast<unsigned long long>(limit.rlim_cur));
}

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// ---- the fake devices (child process)

// One connection of a fake device: answers the system query with its reply
// and every keep-alive; everything else it takes in silence.
class FakeConnection : public QObject {
public:
    FakeConnection(QTcpSocket* socket, const QByteArray& systemReply)
        : QObject(socket)
        , m_socket(socket)
        , m_systemReply(systemReply)
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void onReadyRead()
    {
        m_buffer += m_socket->readAll();
        for (;;) {
            // A frame ends with a CR LF after its body.
            qsizetype start = 0;
            while (start < m_buffer.size() && (m_buffer[start] == '\r' || m_buffer[start] == '\n'))
                ++start;
            m_buffer.remove(0, start);
            const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QByteArray header = m_buffer.left(headerEnd);
            qsizetype length = 0;
            const qsizetype at = header.indexOf("Content-Length:");
            if (at >= 0) {
                const qsizetype end = header.indexOf("\r\n", at);
                length = header.mid(at + 15, end < 0 ? -1 : end - at - 15).trimmed().toLongLong();
            }
            if (m_buffer.size() < headerEnd + 4 + length)
                return;
            const QByteArray body = m_buffer.mid(headerEnd + 4, length);
            m_buffer.remove(0, headerEnd + 4 + length);
            if (header.startsWith("COMMAND keep-alive"))
                m_socket->write("QWP/1.1 200 OK\r\nMessage-ID: commandKeepAlive@127.0.0.1\r\n\r\n");
            else if (body.contains("system</name>"))
                m_socket->write(m_systemReply);
        }
    }

    QTcpSocket* m_socket;
    QByteArray m_systemReply;
    QByteArray m_buffer;
};

int RunFleet(int count)
{
    RaiseOpenFileLimit();
    std::vector<QByteArray> replies;
    for (const Family& family : kFamilies) {
        QFile file(fixturePath(family.file));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "no fixture %s\n", family.file);
            return 1;
        }
        const QByteArray body = file.readAll();
        replies.push_back("QWP/1.1 200 OK\r\nMessage-ID: commandXML@127.0.0.1\r\nContent-Type: text/xml\r\n"
                          "Content-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
    std::vector<QTcpServer*> servers;
    for (int i = 0; i < count; ++i) {
        auto* server = new QTcpServer(qApp);
        server->setMaxPendingConnections(1000);
        if (!server->listen(QHostAddress::LocalHost, 0)) {
            std::fprintf(stderr, "listen failed at device %d: %s\n", i, qPrintable(server->errorString()));
            return 1;
        }
        const QByteArray reply = replies[size_t(i % kFamilyCount)];
        QObject::connect(server, &QTcpServer::newConnection, server, [server, reply] {
            while (QTcpSocket* socket = server->nextPendingConnection())
                new FakeConnection(socket, reply);
        });
        std::printf("%d %d\n", int(server->serverPort()), i % kFamilyCount);
    }
    std::printf("READY\n");
    std::fflush(stdout);
    // The parent closes the pipe (or dies): the fleet ends.
    QSocketNotifier stdinClosed(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinClosed, &QSocketNotifier::activated, qApp, [] {
        char c;
        if (::read(STDIN_FILENO, &c, 1) <= 0)
            QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}

// ---- the program's side

struct FleetFigures {
    double createMs = -1;      // the device objects made, before any connect
    double describedMs = -1;   // from the first connect until every device is described
    double describedCpuMs = 0; // main thread's CPU until then: the rest is waiting (disk, peers)
    double idleCpuMsPerMinute = 0;
    double idleCpuProcessMsPerMinute = 0;
    double residentKiBPerDevice = 0;
    int described = 0;
    int idleDrops = 0; // links that dropped during the idle window
    int connects = 0;  // connected events until the end of the idle window
    int replies = 0;   // system replies applied, likewise
};

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

void Idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

FleetFigures RunProgramSide(int count, int idleMs)
{
    FleetFigures figures;
    QProcess fleet;
    fleet.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fleet.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--fleet"), QString::number(count)});
    std::vector<std::pair<int, int>> devices; // port, family
    if (!fleet.waitForStarted(10000))
        return figures;
    QByteArray out;
    while (!out.contains("READY\n")) {
        if (!fleet.waitForReadyRead(30000))
            return figures;
        out += fleet.readAllStandardOutput();
    }
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 2)
            devices.emplace_back(f[0].toInt(), f[1].toInt());
    }

    // An installation holding the fleet.
    QTemporaryDir scratch;
    QDir(scratch.path()).mkpath(QStringLiteral("data/wav"));
    corvane::SetProgramFilePath(scratch.filePath(QStringLiteral("ControlCorvane")));
    corvane::SetRegistryMirrorDir(scratch.filePath(QStringLiteral("registry")));
    // The build lays the installation template into <build>/data, beside <build>/bench.
    const QString templateFile = QCoreApplication::applicationDirPath() + QStringLiteral("/../data/CorvaneBrisal.mdb");
    if (!QFile::copy(templateFile, TdmADOConnection::InstallationFilePath(QStringLiteral("Fleet"))))
        return figures;
    {
        TdmADOConnection connection;
        if (!connection.OpenInstallation(QStringLiteral("Fleet")))
            return figures;
        std::vector<std::pair<int, TCorvaneModel>> rows;
        for (size_t i = 0; i < devices.size(); ++i) {
            const TCorvaneModel model = kFamilies[devices[i].second].model;
            const int id = connection.AddEquipment(QStringLiteral("0050C2%1").arg(i, 6, 16, QLatin1Char('0')),
                                                   QStringLiteral("127.0.0.1"), model,
                                                   QStringLiteral("Fleet %1").arg(i), true, devices[i].first);
            rows.emplace_back(id, model);
        }

        const qint64 rss0 = residentBytes();
        std::vector<TCorvane*> objects;
        int described = 0; // distinct devices
        int replies = 0;
        int connects = 0;
        int drops = 0;
        std::vector<char> seen(devices.size(), 0);
        QElapsedTimer clock;
        clock.start();
        for (size_t i = 0; i < devices.size(); ++i) {
            TCorvane* device = corvane::CreateCorvaneOfModel(rows[i].second, &connection, rows[i].first,
                                                             devices[i].first, QStringLiteral("127.0.0.1")).release();
            device->OnSystemReceived = [&described, &replies, &seen, i](int) {
                ++replies;
                if (!seen[i]) {
                    seen[i] = 1;
                    ++described;
                }
            };
            device->OnConnected = [&connects](int, const QString&) { ++connects; };
            device->OnDisconnected = [&drops](int, const QString&) { ++drops; };
            objects.push_back(device);
        }
        figures.createMs = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        const double startCpu = threadCpuSeconds();
        for (TCorvane* device : objects)
            device->Link->Connect();
        const bool all = WaitUntil([&] { return described >= int(objects.size()); }, 60000);
        figures.describedMs = all ? double(clock.nsecsElapsed()) / 1e6 : -1;
        figures.describedCpuMs = (threadCpuSeconds() - startCpu) * 1000.0;
        figures.described = described;
        // Let the last replies settle before the memory is read.
        Idle(500);
        figures.residentKiBPerDevice = double(residentBytes() - rss0) / 1024.0 / double(objects.size());

        drops = 0;
        const double thread0 = threadCpuSeconds();
        const double process0 = processCpuSeconds();
        Idle(idleMs);
        const double perMinute = 60000.0 / double(idleMs);
        figures.idleCpuMsPerMinute = (threadCpuSeconds() - thread0) * 1000.0 * perMinute;
        figures.idleCpuProcessMsPerMinute = (processCpuSeconds() - process0) * 1000.0 * perMinute;
        figures.idleDrops = drops;
        figures.connects = connects;
        figures.replies = replies;

        for (TCorvane* device : objects)
            device->Free();
        QCoreApplication::processEvents();
    }
    fleet.closeWriteChannel();
    if (!fleet.waitForFinished(5000))
        fleet.kill();
    corvane::SetProgramFilePath(QString());
    corvane::SetRegistryMirrorDir(QString());
    return figures;
}

void BM_Fleet(benchmark::State& state)
{
    const int count = int(state.range(0));
    // Two periods of the default keep-alive (6 s), so that every size sees the same traffic; scaled to a minute.
    const int idleMs = 12000;
    FleetFigures figures;
    for (auto _ : state)
        figures = RunProgramSide(count, idleMs);
    state.counters["devices_described"] = figures.described;
    state.counters["create_ms"] = figures.createMs;
    state.counters["described_ms"] = figures.describedMs;
    state.counters["described_cpu_ms"] = figures.describedCpuMs;
    state.counters["idle_cpu_ms_per_min"] = figures.idleCpuMsPerMinute;
    state.counters["idle_cpu_pct_core"] = figures.idleCpuMsPerMinute / 600.0;
    state.counters["idle_process_cpu_ms_per_min"] = figures.idleCpuProcessMsPerMinute;
    state.counters["rss_kib_per_device"] = figures.residentKiBPerDevice;
    state.counters["idle_drops"] = figures.idleDrops;
    state.counters["connects"] = figures.connects;
    state.counters["system_replies"] = figures.replies;
    std::printf("fleet of %d: objects made in %.0f ms; %d described in %.0f ms (%.0f ms CPU); idle main thread %.0f ms CPU per minute (%.2f%% of a core); "
                "%.0f KiB per device; %d links dropped while idle\n",
                count, figures.createMs, figures.described, figures.describedMs, figures.describedCpuMs, figures.idleCpuMsPerMinute,
                figures.idleCpuMsPerMinute / 600.0, figures.residentKiBPerDevice, figures.idleDrops);
    if (figures.described != count)
        state.SkipWithError("not every device was described");
}
BENCHMARK(BM_Fleet)->Arg(1000)->Arg(2000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RaiseOpenFileLimit();
    if (argc >= 3 && qstrcmp(argv[1], "--fleet") == 0)
        return RunFleet(QByteArray(argv[2]).toInt());
    QwpVersion = QStringLiteral("1.1");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
