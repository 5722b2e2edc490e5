// A fleet of N fake devices on loopback (N = 1,000, 2,000, 5,000), one device
// object each on one event loop: the time to create the device objects, then
// the time until every device is connected and described, the links the bound
// of all links closed meanwhile, the peak resident memory of that start, the
// main thread's CPU per minute of idle keep-alive traffic, and the resident
// memory per device object.
//
// The fake devices run in a child process of this program, so that what is
// measured is the program's side alone. Each answers the "system" query with
// its family's reference reply and then only keep-alives.
#include "BenchEpollFleet.h"
#include "device/uTCorvane.h"
#include "device/uTCorvaneFactory.h"
#include "device/uFleetTicker.h"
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
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/epoll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <ctime>
#include <vector>

using namespace corvane::bench;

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
void AllowFleetDescriptors()
{
    const unsigned long long allowed = raiseOpenFileLimit();
    if (allowed != 0 && allowed < 11000)
        std::fprintf(stderr, "only %llu descriptors allowed: 5,000 devices need about 11,000\n", allowed);
}

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// With CORVANE_BENCH_PHASES set, the phases' monotonic times go to stderr, so a
// profile taken with the same clock (perf record -k CLOCK_MONOTONIC) can be cut by phase.
void PrintPhase(const char* name)
{
    static const bool wanted = qEnvironmentVariableIsSet("CORVANE_BENCH_PHASES");
    if (!wanted)
        return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(stderr, "phase %s %ld.%09ld\n", name, long(ts.tv_sec), long(ts.tv_nsec));
}

// The main thread's CPU split into user and system time. On loopback a
// keep-alive send also runs the fake device's receive in our thread's system
// time, and how much of that lands there varies from run to run; the user time
// is our own code.
std::pair<double, double> threadUserSystemSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

QtMessageHandler& PreviousMessageHandler()
{
    static QtMessageHandler previous = nullptr;
    return previous;
}

void CountBoundClosures(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (countBoundClosure(text))
        return; // thousands of them would only bury the figures
    if (const QtMessageHandler previous = PreviousMessageHandler())
        previous(type, context, text);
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

struct FakeEnd {
    int fd = -1;
    bool listener = false;
    int family = 0;
    std::string in;
    std::string out;
    bool wantsOut = false;
};

void CloseEnd(int epoll, FakeEnd* end)
{
    epoll_ctl(epoll, EPOLL_CTL_DEL, end->fd, nullptr);
    ::close(end->fd);
    delete end;
}

// Writes what it can; waits for the socket to drain the rest. False when the peer is gone.
bool FlushEnd(int epoll, FakeEnd* end)
{
    if (!sendPending(end->fd, end->out))
        return false;
    watchOut(epoll, end->fd, end, end->wantsOut, !end->out.empty());
    return true;
}

// Answers the system query with the family's reply and every keep-alive;
// everything else it takes in silence.
void AnswerFrames(FakeEnd* end, const std::vector<std::string>& replies)
{
    takeFrames(end->in, [&](std::string_view header, std::string_view body) {
        if (isKeepAlive(header))
            end->out += kKeepAliveReply;
        else if (asksSystem(body))
            end->out += replies[size_t(end->family)];
    });
}

int RunFleet(int count)
{
    AllowFleetDescriptors();
    std::vector<std::string> replies;
    for (const Family& family : kFamilies) {
        QFile file(fixturePath(family.file));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "no fixture %s\n", family.file);
            return 1;
        }
        const QByteArray body = file.readAll();
        replies.push_back(("QWP/1.1 200 OK\r\nMessage-ID: commandXML@127.0.0.1\r\nContent-Type: text/xml\r\n"
                           "Content-Length: "
                           + QByteArray::number(body.size()) + "\r\n\r\n" + body)
                              .toStdString());
    }
    const int epoll = epoll_create1(EPOLL_CLOEXEC);
    if (epoll < 0)
        return 1;
    for (int i = 0; i < count; ++i) {
        int port = 0;
        const int fd = listenOnLoopback(1000, port);
        if (fd < 0) {
            std::fprintf(stderr, "listen failed at device %d: %s\n", i, std::strerror(errno));
            return 1;
        }
        auto* end = new FakeEnd{fd, true, i % kFamilyCount, {}, {}, false};
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.ptr = end;
        epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &ev);
        std::printf("%d %d\n", port, i % kFamilyCount);
    }
    std::printf("READY\n");
    std::fflush(stdout);
    watchStdin(epoll);

    std::vector<epoll_event> events(1024);
    std::vector<char> chunk(65536);
    for (;;) {
        const int ready = epoll_wait(epoll, events.data(), int(events.size()), -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return 1;
        for (int e = 0; e < ready; ++e) {
            auto* end = static_cast<FakeEnd*>(events[size_t(e)].data.ptr);
            if (!end) {
                char c;
                if (::read(STDIN_FILENO, &c, 1) <= 0)
                    return 0;
                continue;
            }
            if (end->listener) {
                acceptAll(end->fd, [&](int fd) {
                    auto* connection = new FakeEnd{fd, false, end->family, {}, {}, false};
                    epoll_event ev{};
                    ev.events = EPOLLIN;
                    ev.data.ptr = connection;
                    epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &ev);
                });
                continue;
            }
            bool alive = true;
            if (events[size_t(e)].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
                alive = readAvailable(end->fd, end->in, chunk);
                AnswerFrames(end, replies);
            }
            if (alive)
                alive = FlushEnd(epoll, end);
            if (!alive)
                CloseEnd(epoll, end);
        }
    }
}

// ---- the program's side

struct FleetFigures {
    double createMs = -1;      // the device objects made, before any connect
    double describedMs = -1;   // from the first connect until every device is described
    double describedCpuMs = 0; // main thread's CPU until then: the rest is waiting (disk, peers)
    double idleCpuMsPerMinute = 0;
    double idleCpuProcessMsPerMinute = 0;
    double idleUserMsPerMinute = 0;   // of the main thread's idle CPU
    double idleSystemMsPerMinute = 0;
    double residentKiBPerDevice = 0;
    double peakResidentMiB = 0; // of the start, until every device is described
    int boundClosed = 0;        // links the bound of all links closed until then
    int closedWhileDescribing = 0; // every link that dropped until then
    int watchdogsWhileDescribing = 0; // of them, closed by their watchdog
    int described = 0;
    int idleDrops = 0; // links that dropped during the idle window
    double idleTickerWakeUpsPerSecond = 0;
    int connects = 0;  // connected events until the end of the idle window
    int replies = 0;   // system replies applied, likewise
};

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
    std::vector<std::pair<int, int>> devices; // port, family
    QList<QByteArray> lines;
    if (!startFakes(fleet, {QStringLiteral("--fleet"), QString::number(count)}, lines))
        return figures;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 2)
            devices.emplace_back(f[0].toInt(), f[1].toInt());
    }

    // An installation holding the fleet.
    const ScratchInstallation installation(QStringLiteral("Fleet"));
    if (!installation.ready())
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

        // Lets the peak of one fleet size be read apart from the sizes before it.
        resetPeakResident();
        const int boundClosures0 = boundClosures();
        const qint64 rss0 = residentBytes();
        std::vector<TCorvane*> objects;
        int described = 0; // distinct devices
        int replies = 0;
        int connects = 0;
        int drops = 0;
        int watchdogs = 0;
        std::vector<char> seen(devices.size(), 0);
        QElapsedTimer clock;
        clock.start();
        for (size_t i = 0; i < devices.size(); ++i) {
            TCorvane* device = corvane::CreateCorvaneOfModel(rows[i].second, &connection, rows[i].first,
                                                             devices[i].first, QStringLiteral("127.0.0.1")).release();
            QObject::connect(device, &TCorvane::systemReceived, device, [&described, &replies, &seen, i](int) {
                ++replies;
                if (!seen[i]) {
                    seen[i] = 1;
                    ++described;
                }
            });
            QObject::connect(device, &TCorvane::connected, device, [&connects](int, const QString&) { ++connects; });
            QObject::connect(device, &TCorvane::disconnected, device, [&drops](int, const QString&) { ++drops; });
            QObject::connect(device, &TCorvane::watchdogExpired, device, [&watchdogs](QObject*) { ++watchdogs; });
            objects.push_back(device);
        }
        figures.createMs = double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        PrintPhase("describe");
        const double startCpu = threadCpuSeconds();
        for (TCorvane* device : objects)
            device->Reconnect();
        const bool all = waitUntil([&] { return described >= int(objects.size()); }, 60000);
        figures.describedMs = all ? double(clock.nsecsElapsed()) / 1e6 : -1;
        figures.describedCpuMs = (threadCpuSeconds() - startCpu) * 1000.0;
        figures.described = described;
        figures.peakResidentMiB = double(statusKiB("VmHWM:")) / 1024.0;
        figures.boundClosed = boundClosures() - boundClosures0;
        figures.closedWhileDescribing = drops;
        figures.watchdogsWhileDescribing = watchdogs;
        PrintPhase("described");
        // Let the last replies settle before the memory is read.
        Idle(500);
        figures.residentKiBPerDevice = double(residentBytes() - rss0) / 1024.0 / double(objects.size());

        drops = 0;
        const quint64 wakeUps0 = corvane::FleetTickerWakeUps();
        const double thread0 = threadCpuSeconds();
        const double process0 = processCpuSeconds();
        const auto [user0, system0] = threadUserSystemSeconds();
        PrintPhase("idle");
        if (qEnvironmentVariableIsSet("CORVANE_BENCH_PHASES")) {
            // Where in the window the CPU goes: keep-alive rounds come as bursts.
            for (int slice = 0; slice < idleMs / 500; ++slice) {
                const double before = threadCpuSeconds();
                Idle(500);
                std::fprintf(stderr, "idle slice %d: %.1f ms CPU\n", slice, (threadCpuSeconds() - before) * 1000.0);
            }
        } else {
            Idle(idleMs);
        }
        PrintPhase("idled");
        const double perMinute = 60000.0 / double(idleMs);
        figures.idleCpuMsPerMinute = (threadCpuSeconds() - thread0) * 1000.0 * perMinute;
        figures.idleCpuProcessMsPerMinute = (processCpuSeconds() - process0) * 1000.0 * perMinute;
        const auto [user1, system1] = threadUserSystemSeconds();
        figures.idleUserMsPerMinute = (user1 - user0) * 1000.0 * perMinute;
        figures.idleSystemMsPerMinute = (system1 - system0) * 1000.0 * perMinute;
        figures.idleDrops = drops;
        figures.idleTickerWakeUpsPerSecond = double(corvane::FleetTickerWakeUps() - wakeUps0) * 1000.0 / double(idleMs);
        figures.connects = connects;
        figures.replies = replies;

        for (TCorvane* device : objects)
            device->Free();
        QCoreApplication::processEvents();
    }
    fleet.closeWriteChannel();
    if (!fleet.waitForFinished(5000))
        fleet.kill();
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
    state.counters["idle_user_ms_per_min"] = figures.idleUserMsPerMinute;
    state.counters["idle_system_ms_per_min"] = figures.idleSystemMsPerMinute;
    state.counters["rss_kib_per_device"] = figures.residentKiBPerDevice;
    state.counters["peak_rss_mib"] = figures.peakResidentMiB;
    state.counters["bound_closed"] = figures.boundClosed;
    state.counters["closed_describing"] = figures.closedWhileDescribing;
    state.counters["idle_drops"] = figures.idleDrops;
    state.counters["idle_ticker_wakeups_per_s"] = figures.idleTickerWakeUpsPerSecond;
    state.counters["connects"] = figures.connects;
    state.counters["system_replies"] = figures.replies;
    std::printf("fleet of %d: %d links closed by the bound of all links (%d dropped in all, %d by their watchdog) while "
                "describing; peak resident memory of the start %.0f MiB\n",
                count, figures.boundClosed, figures.closedWhileDescribing, figures.watchdogsWhileDescribing,
                figures.peakResidentMiB);
    std::printf("fleet of %d: objects made in %.0f ms; %d described in %.0f ms (%.0f ms CPU); idle main thread %.0f ms CPU per minute (%.2f%% of a core; "
                "user %.0f, system %.0f ms); %.0f KiB per device; %d links dropped while idle; %.1f shared-clock wake-ups a second while idle\n",
                count, figures.createMs, figures.described, figures.describedMs, figures.describedCpuMs, figures.idleCpuMsPerMinute,
                figures.idleCpuMsPerMinute / 600.0, figures.idleUserMsPerMinute, figures.idleSystemMsPerMinute,
                figures.residentKiBPerDevice, figures.idleDrops,
                figures.idleTickerWakeUpsPerSecond);
    if (figures.described != count)
        state.SkipWithError("not every device was described");
}
BENCHMARK(BM_Fleet)->Arg(1000)->Arg(2000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    AllowFleetDescriptors();
    if (argc >= 3 && qstrcmp(argv[1], "--fleet") == 0)
        return RunFleet(QByteArray(argv[2]).toInt());
    QwpVersion = QStringLiteral("1.1");
    PreviousMessageHandler() = qInstallMessageHandler(CountBoundClosures);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
