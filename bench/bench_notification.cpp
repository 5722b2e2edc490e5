// One 12.7 MB notification naming a line's change 200,000 times (argument 1:
// 14.6 MB, each change also carrying an empty element of a name of its own).
//  - BM_HugeNotification: the reader alone, into a model, and the reader
//    events it fires (each a line status the device object passes on).
//  - BM_HugeNotificationInTheProgram: the main window on two devices on
//    loopback (fakes on a thread of their own, as other machines are); one
//    sends the notification. Measured: the time until its last change is in
//    the events list, the main thread's longest stall meanwhile, the longest
//    wait of the other device's keep-alive beyond its interval, the entries
//    added and whether the other device stayed connected.
#include "BenchMainWindow.h"
#include "BenchThreadedFake.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "protocol/udmXMLCorvaneBrisal.h"
#include "shell/uEventsListModel.h"
#include "shell/ufmMain.h"
#include "storage/udmADOConnection.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "support/FakeDevice.h"
#include "support/TempProgramFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace corvane::bench;
using corvane::test::FakeDevice;
using corvane::test::QwpFrame;
using corvane::test::TempProgramFolder;

namespace {

constexpr int kChanges = 200000;

// Variant 0: the same change again and again; 1: each change also carries an
// empty element of a name of its own.
QByteArray hugeNotification(int variant)
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>";
    for (int i = 0; i < kChanges - 1; ++i) {
        const QByteArray n = QByteArray::number(i);
        body += "<line name=\"dev_aoip_1_1\"><status>CALLING " + n + "</status>";
        if (variant == 1)
            body += "<x" + n + "/>";
        body += "</line>";
    }
    body += "<line name=\"dev_aoip_1_1\"><status>CONNECTED last</status></line></changed></message>";
    return body;
}

const QByteArray& body(int variant)
{
    static const QByteArray b[] = {hugeNotification(0), hugeNotification(1)};
    return b[variant];
}

void BM_HugeNotification(benchmark::State& state)
{
    long events = 0;
    for (auto _ : state) {
        TCorvaneInformation info;
        TdmXMLCorvaneBrisal reader;
        events = 0;
        reader.OnLineStatusRead = [&](const QString&) { ++events; };
        reader.LoadNotification(body(int(state.range(0))));
        reader.ReadNotification(&info);
    }
    state.counters["MB"] = double(body(int(state.range(0))).size()) / 1e6;
    state.counters["events"] = double(events);
}
BENCHMARK(BM_HugeNotification)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ComputeStatistics("min", minOf);

int addDevice(ThreadedFake& fake, const QString& description)
{
    const QByteArray reply = brisalSystemReply();
    const quint16 port = fake.run([&](FakeDevice& f) {
        f.addReply("<name>system</name>", f.reply(reply));
        return f.listen() ? f.port() : quint16(0);
    });
    TdmADOConnection module;
    if (port == 0 || !module.OpenInstallation(QStringLiteral("Studio")))
        return -1;
    const int id = module.AddEquipment(QString(), QStringLiteral("127.0.0.1"), modelBrisal, description, true, port);
    if (id > 0) // the reference replies protect remote control with 1234
        TdmDDBBCorvaneBrisal(port, QStringLiteral("127.0.0.1"), id, module.DDBBAccess()).SetRemotePass(1234);
    return id;
}

bool described(TfmMain& main, int id)
{
    const TCorvane* device = main.VisualList() ? main.VisualList()->Fleet().DeviceById(id) : nullptr;
    return device && device->IsConnected() && !device->Info().ListInfo.Equipment.Info.EquipmentId.isEmpty();
}

void BM_HugeNotificationInTheProgram(benchmark::State& state)
{
    QThread fakes;
    fakes.start();
    const QByteArray bytes = body(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TempProgramFolder folder;
        // Keep-alives every 100 ms, so the other device's wait shows to a tenth of a second.
        if (!prepareStudio(folder, "[GENERAL]\nAvoidAutoDiscovering=1\nINCOMING_RMT_CONNECT=0\n"
                                   "[CONNECTION_CONTROL]\nKeepAliveTimeToSend=100\n")) {
            state.SkipWithError("no program folder");
            break;
        }
        ThreadedFake sender(fakes), other(fakes);
        const int senderId = addDevice(sender, QStringLiteral("Sender"));
        const int otherId = addDevice(other, QStringLiteral("Other"));
        auto main = std::make_unique<TfmMain>();
        main->showMaximized();
        if (senderId <= 0 || otherId <= 0
            || !runUntil([&] { return main->MainEnabled() && described(*main, senderId) && described(*main, otherId); },
                         60000)) {
            state.SkipWithError("the devices did not connect");
            break;
        }
        runFor(500); // the connects' queries settle

        // The other device's keep-alives, as it sees them arrive.
        QMutex lock;
        QElapsedTimer clock;
        clock.start();
        std::vector<qint64> arrivals;
        const int acceptedBefore = other.run([&](FakeDevice& f) {
            f.OnFrame = [&](const QwpFrame& frame) {
                if (frame.isKeepAlive()) {
                    QMutexLocker hold(&lock);
                    arrivals.push_back(clock.nsecsElapsed());
                }
            };
            return f.acceptedCount();
        });
        // The main thread's turns, as a 1 ms timer sees them.
        qint64 lastTurn = clock.nsecsElapsed();
        qint64 longestStall = 0;
        QTimer turns;
        turns.setTimerType(Qt::PreciseTimer);
        turns.setInterval(1);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestStall = std::max(longestStall, now - lastTurn);
            lastTurn = now;
        });
        bool last = false;
        int entries = 0;
        QObject::connect(main->EventsModel(), &QAbstractItemModel::rowsInserted, main.get(),
                         [&](const QModelIndex&, int first, int lastRow) {
                             entries += lastRow - first + 1;
                             for (int r = first; r <= lastRow; ++r)
                                 if (main->EventsModel()->RowTexts(r).value(TEventsListModel::ColEvent - 1).endsWith(
                                         QLatin1String("CONNECTED last")))
                                     last = true;
                         });
        turns.start();
        runFor(300);
        state.ResumeTiming();

        const qint64 sent = clock.nsecsElapsed();
        QMetaObject::invokeMethod(sender.raw(), [f = sender.raw(), &bytes] { f->send(f->notification(bytes)); });
        const bool done = runUntil([&] { return last; }, 180000);
        const double elapsed = double(clock.nsecsElapsed() - sent) / 1e6;

        state.PauseTiming();
        runFor(1000); // what the message left for later turns
        turns.stop();
        if (!done) {
            state.SkipWithError("the last change never reached the events list");
            break;
        }
        qint64 longestWait = 0;
        {
            QMutexLocker hold(&lock);
            for (size_t i = 1; i < arrivals.size(); ++i)
                if (arrivals[i] > sent)
                    longestWait = std::max(longestWait, arrivals[i] - arrivals[i - 1]);
        }
        const bool stayed = described(*main, otherId)
                            && other.run([](FakeDevice& f) { return f.acceptedCount(); }) == acceptedBefore;
        other.run([](FakeDevice& f) {
            f.OnFrame = nullptr;
            return 0;
        });
        state.counters["handled_ms"] = elapsed;
        state.counters["stall_ms"] = double(longestStall) / 1e6;
        state.counters["keepalive_wait_ms"] = std::max(0.0, double(longestWait) / 1e6 - 100.0);
        state.counters["entries"] = entries;
        state.counters["other_stayed"] = stayed ? 1 : 0;
        main->CloseWithoutQuestion();
        main.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
    fakes.quit();
    fakes.wait();
}
BENCHMARK(BM_HugeNotificationInTheProgram)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", minOf);

} // namespace

int main(int argc, char** argv) { return corvane::bench::runWindowBenchmarks(argc, argv); }
