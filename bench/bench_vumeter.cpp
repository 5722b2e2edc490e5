// CPU of one two-channel vu-meter window fed with level datagrams over
// loopback UDP: per datagram (receive, parse, meters, repaint) and as the
// share of one core at the devices' rate of 50 datagrams a second.
#include "device/ui/ufmVumeterX.h"
#include "device/udmVumeter.h"
#include "protocol/uProgramPaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

const QHostAddress kDeviceHost(QStringLiteral("127.0.0.1"));
const QHostAddress kProgramHost(QStringLiteral("127.0.0.2"));

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A device that follows the announced port and sends levels to it.
struct Rig {
    Rig()
    {
        TdmVumeter::BindAddress = kProgramHost;
        corvane::VumeterDevice d;
        d.Host = [] { return kDeviceHost.toString(); };
        d.Description = [] { return QStringLiteral("Bench"); };
        d.SetSendingPort = [this](int p) { port = p; };
        d.SendSendingConfig = [this] {
            if (udp.localPort() != port) {
                udp.abort();
                udp.bind(kDeviceHost, quint16(port));
            }
        };
        window = new TfmVumeterX(nullptr, false, d);
        window->show();
        QApplication::processEvents();
    }
    ~Rig() { delete window; }

    // One datagram with moving levels; waits until the window took it and repainted.
    void feed()
    {
        ++sequence;
        QByteArray data(4, '\0');
        data[0] = char(sequence >> 24);
        data[1] = char(sequence >> 16);
        data[2] = char(sequence >> 8);
        data[3] = char(sequence);
        for (int i = 0; i < 8; ++i)
            data.append(char(-60 + (sequence * 7 + i * 11) % 83));
        udp.writeDatagram(data, kProgramHost, quint16(port));
        while (window->Control->Receiver->LastSequence != sequence)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents); // blocks: no spinning
        QApplication::processEvents(); // the meters' repaint
    }

    QUdpSocket udp;
    int port = 0;
    qint32 sequence = 0;
    TfmVumeterX* window = nullptr;
};

void BM_VumeterDatagramToScreen(benchmark::State& state)
{
    Rig rig;
    for (auto _ : state)
        rig.feed();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VumeterDatagramToScreen)->Unit(benchmark::kMicrosecond);

// Real time at 50 datagrams a second; reports the process CPU used as a
// percentage of one core.
void runAt50PerSecond(benchmark::State& state, bool feeding)
{
    Rig rig;
    const int seconds = 2;
    for (auto _ : state) {
        const double cpu0 = processCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 50 * seconds; ++i) {
            if (feeding)
                rig.feed();
            const qint64 due = qint64(i + 1) * 20;
            if (clock.elapsed() < due) {
                // Sleep in the event loop until the next datagram is due.
                QEventLoop idle;
                QTimer::singleShot(int(due - clock.elapsed()), Qt::PreciseTimer, &idle, &QEventLoop::quit);
                idle.exec();
            }
        }
        const double cpu = processCpuSeconds() - cpu0;
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / (double(clock.elapsed()) / 1000.0);
    }
}
void BM_VumeterWindowAt50PerSecond(benchmark::State& state)
{
    runAt50PerSecond(state, true);
}
// The same open window and loop without datagrams: what the figure above
// costs beyond an idle window.
void BM_VumeterWindowIdle(benchmark::State& state)
{
    runAt50PerSecond(state, false);
}
BENCHMARK(BM_VumeterWindowIdle)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VumeterWindowAt50PerSecond)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Settings go to a scratch folder, never beside the real program.
    QTemporaryDir scratch;
    corvane::SetProgramFilePath(scratch.filePath(QStringLiteral("ControlCorvane")));
    corvane::SetRegistryMirrorDir(scratch.filePath(QStringLiteral("registry")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
