// Floods and bursts on the receive path, with device objects on loopback. The
// fake devices run in a child process on a plain epoll loop, so that what is
// measured is the program's side alone; each answers the "system" query with
// the Brisal reference reply and every keep-alive.
//
// - good devices (dialled): each sends one on-air change a second; the time
//   from its write to the device object's on-air event (p50, p95, max), and
//   how many never arrived 10 s after the end;
// - flooders (calling in on the inbound server): stream complete on-air
//   notifications as fast as their socket takes them for the flood time;
// - burst devices (dialled): each writes M notifications at once 3 s after the
//   start, and one more 5 s later; every one must be applied;
// - the peak resident memory of the run, links dropped (and by their
//   watchdog), and the longest the loop did not turn (a 20 ms timer's lateness).
//
// CORVANE_FLOOD_SECONDS sets the flood time (default 30), CORVANE_FLOOD_CAP_MIB
// the memory at which a run gives up (default 4096).
#include "BenchEpollFleet.h"
#include "device/uInboundPanelList.h"
#include "device/uTCorvane.h"
#include "device/uTCorvaneFactory.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "device/udmServerTCPIP.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstQwp.h"
#include "protocol/uProgramPaths.h"
#include "storage/uEventsRecorder.h"
#include "storage/udmADOConnection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using namespace corvane::bench;

namespace {

// CLOCK_MONOTONIC is one clock for the whole machine, so a time the child puts into a message can
// be subtracted from a time taken here in the parent.
qint64 MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Parent and child both build a flooder's address here, so its equipment row, its entry in Panels
// and its own reply agree. The number is six hex digits: FloodMac(10) gives 0050C300000a. Dialled
// devices use the prefix 0050C2 and cannot clash with these.
QString FloodMac(int i) { return QStringLiteral("0050C3%1").arg(i, 6, 16, QLatin1Char('0')); }

std::string Envelope(const char* firstLine, const std::string& body)
{
    // Content-Length counts the body alone; the line break after the body is outside it.
    return std::string(firstLine) + "\r\nMessage-ID: commandXML@127.0.0.1\r\nContent-Type: text/xml\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body + "\r\n";
}

std::string Notification(const std::string& changed)
{
    return Envelope("NOTIFICATION remote-control QWP/1.1",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<message type=\"notification\"><changed>" + changed
                        + "</changed></message>");
}

std::string OnAir(bool on)
{
    return "<device name=\"dev_channel_1\"><configuration><on_air>" + std::string(on ? "yes" : "no")
        + "</on_air></configuration></device>";
}

// A good device's change carries its number and the time it was written.
std::string Stamped(long long seq)
{
    // The stamp rides in a text field of channel 2, beside the on-air change of channel 1 that
    // raises the event. Number 3 written at 5000000000 ns becomes "3:5000000000" with on_air "no".
    // Even numbers say yes and odd ones no, so each message reverses the one before it.
    return Notification("<device name=\"dev_channel_2\"><configuration><auto_answer_caller>" + std::to_string(seq) + ":"
                        + std::to_string(MonotonicNs()) + "</auto_answer_caller></configuration></device>"
                        + OnAir(seq % 2 == 0));
}

// ---- the fake devices (child process)

enum Role { kGoodListener, kBurstListener, kGood, kBurst, kFlooder };

// One socket of the child, listener or connection. The index is its slot in the list of its role,
// "in" holds bytes not yet cut into frames, and "out" holds replies and notifications not yet
// taken by the socket.
struct End {
    int fd = -1;
    Role role = kGood;
    int index = 0;
    std::string in, out;
    bool wantsOut = false;
    bool flooding = false;
};

// State of the fake fleet, used by the single thread of RunChild. Answer turns received frames
// into queued output, Flush writes that output, and Close frees an End, after which its pointer
// must not be used.
struct Child {
    int epoll = -1;
    std::string system;
    // Slots by device index; null means not connected yet or already closed, so loops over them
    // must test for it.
    std::vector<End*> good, burst, flooders;
    // Counted when a message is queued, not when the socket has taken it.
    long long goodSent = 0, burstSent = 0, floodSent = 0;

    void Watch(End* end, bool out)
    {
        epoll_event ev{};
        ev.events = EPOLLIN | (out ? EPOLLOUT : 0u);
        ev.data.ptr = end;
        // A new End has wantsOut false, so Watch(end, false) adds it to the epoll set, while a
        // changed value modifies an entry that is already there. Calls in RunChild are the first
        // kind; later changes go through watchOut in Flush.
        epoll_ctl(epoll, end->wantsOut == out ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, end->fd, &ev);
        end->wantsOut = out;
    }
    void Close(End* end)
    {
        epoll_ctl(epoll, EPOLL_CTL_DEL, end->fd, nullptr);
        ::close(end->fd);
        // The slot is nulled rather than erased, because positions are device indexes and the
        // others must not shift.
        for (auto* list : {&good, &burst, &flooders})
            std::replace(list->begin(), list->end(), end, static_cast<End*>(nullptr));
        delete end;
    }
    // False when the peer is gone.
    bool Flush(End* end)
    {
        // A flooder is topped up to at least 256 KiB before each send, so the socket, not this
        // loop, sets the pace. The parity of floodSent alternates the yes and no forms within a
        // refill.
        if (end->flooding && end->out.size() < 256 * 1024) {
            static const std::string a = Notification(OnAir(true)), b = Notification(OnAir(false));
            while (end->out.size() < 256 * 1024) {
                end->out += (floodSent % 2) ? a : b;
                ++floodSent;
            }
        }
        if (!sendPending(end->fd, end->out))
            return false;
        // A flooder keeps asking for writability even with an empty buffer: that event is what
        // brings it back here for its next refill.
        watchOut(epoll, end->fd, end, end->wantsOut, !end->out.empty() || end->flooding);
        return true;
    }
    void Answer(End* end)
    {
        // Replies are only appended to "out"; the caller must call Flush afterwards to send them.
        takeFrames(end->in, [&](std::string_view header, std::string_view body) {
            if (isKeepAlive(header)) {
                end->out += kKeepAliveReply;
            } else if (asksSystem(body)) {
                // The flood starts with the first "system" query, and the reply is queued ahead of
                // it, so the device object gets its description before the notifications.
                end->out += system;
                if (end->role == kFlooder)
                    end->flooding = true;
            } else if (end->role == kFlooder && body.find("list_info") != std::string_view::npos
                       && body.find("id=\"3\"") != std::string_view::npos) {
                // The caller names itself with the address under which Run entered its device
                // object in Panels, which is what a lookup by MAC needs to find it.
                end->out += Envelope(
                    "QWP/1.1 200 OK",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<message type=\"query-results\">\r\n<results id=\"3\" "
                    "status=\"ok\">\r\n<list name=\"list_info\" items=\"2\">\r\n<items>\r\n<info name=\"info_product\">"
                    "<information><name>CORVANE_BRISAL</name></information></info>\r\n<info name=\"info_equipment\">"
                    "<information><equipment_id>"
                        + FloodMac(end->index).toStdString()
                        + "</equipment_id></information></info>\r\n</items>\r\n</list>\r\n</results>\r\n</message>");
            }
        });
    }
};

// Args: good burstDevices burstMessages flooders floodSeconds totalSeconds.
int RunChild(const std::vector<int>& a)
{
    // Each dialled device takes a listener and a connection: 50 good and 5000 burst devices need
    // about 10100 descriptors.
    raiseOpenFileLimit();
    const int goodCount = a[0], burstCount = a[1], burstMessages = a[2], flooderCount = a[3];
    // The seconds are widened before multiplying, since 30 * 1000000000 does not fit an int.
    const qint64 floodNs = qint64(a[4]) * 1000000000, totalNs = qint64(a[5]) * 1000000000;
    Child child;
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/tests/protocol/fixtures/families/system_brisal.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    child.system = Envelope("QWP/1.1 200 OK", file.readAll().toStdString());
    child.epoll = epoll_create1(EPOLL_CLOEXEC);
    child.good.assign(size_t(goodCount), nullptr);
    child.burst.assign(size_t(burstCount), nullptr);
    child.flooders.assign(size_t(flooderCount), nullptr);
    for (int i = 0; i < goodCount + burstCount; ++i) {
        int port = 0;
        const int fd = listenOnLoopback(64, port);
        if (fd < 0)
            return 1;
        // Good devices come first, then burst devices, whose index starts again at 0: with 50 good
        // ones, i = 53 is burst device 3. The ports are printed in the same order, and Run relies
        // on it to pair port i with device i.
        auto* end = new End{fd, i < goodCount ? kGoodListener : kBurstListener, i < goodCount ? i : i - goodCount, {}, {}};
        child.Watch(end, false);
        std::printf("%d\n", port);
    }
    std::printf("READY\n");
    // Standard output is a pipe here and would be buffered, so without the flush the parent could
    // wait for READY in vain.
    std::fflush(stdout);
    watchStdin(child.epoll);

    std::string command;
    qint64 go = -1;
    int serverPort = 0;
    std::vector<qint64> nextGood(size_t(goodCount), 0);
    std::vector<long long> seq(size_t(goodCount), 0);
    int burstStage = 0;
    bool reported = false;
    std::vector<epoll_event> events(1024);
    std::vector<char> chunk(65536);
    for (;;) {
        // The 5 ms limit lets the timed work below run when no socket has anything to report.
        // After an interrupted wait "ready" is -1 and the event loop is simply skipped.
        const int ready = epoll_wait(child.epoll, events.data(), int(events.size()), 5);
        if (ready < 0 && errno != EINTR)
            return 1;
        for (int e = 0; e < ready; ++e) {
            auto* end = static_cast<End*>(events[size_t(e)].data.ptr);
            // A null pointer marks standard input, which carries the parent's start command.
            if (!end) {
                char c[256];
                const ssize_t n = ::read(STDIN_FILENO, c, sizeof c);
                // End of input is the order to stop: Run closes its write channel when it has
                // finished.
                if (n <= 0)
                    return 0;
                command.append(c, size_t(n));
                // Input is gathered until a whole line is there, as a pipe may deliver it in
                // pieces, and the start is taken once. For "GO 40123" the number begins at offset
                // 3.
                if (go < 0 && command.find('\n') != std::string::npos) {
                    serverPort = std::atoi(command.c_str() + 3); // "GO <port>"
                    go = MonotonicNs();
                    // First sends are spread over one second so that good devices do not write
                    // together: with 50 of them, device i starts i * 20 ms after the command.
                    for (int i = 0; i < goodCount; ++i)
                        nextGood[size_t(i)] = go + qint64(i) * 1000000000 / qMax(1, goodCount);
                    for (int i = 0; i < flooderCount; ++i) {
                        // The socket does not block, so connect returns before the connection is
                        // made. Watching for input is enough, because a flooder stays silent until
                        // it is asked something.
                        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                        sockaddr_in address{};
                        address.sin_family = AF_INET;
                        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                        address.sin_port = htons(quint16(serverPort));
                        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
                        auto* f = new End{fd, kFlooder, i, {}, {}};
                        child.flooders[size_t(i)] = f;
                        child.Watch(f, false);
                    }
                }
                continue;
            }
            if (end->role == kGoodListener || end->role == kBurstListener) {
                acceptAll(end->fd, [&](int fd) {
                    // The connection inherits its listener's index, and a later connection to the
                    // same listener takes over the slot.
                    auto* c = new End{fd, end->role == kGoodListener ? kGood : kBurst, end->index, {}, {}};
                    auto& slot = c->role == kGood ? child.good[size_t(c->index)] : child.burst[size_t(c->index)];
                    if (slot)
                        child.Close(slot);
                    slot = c;
                    child.Watch(c, false);
                });
                continue;
            }
            bool alive = true;
            if (events[size_t(e)].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
                // Frames that came in before the peer closed are still handled; the End is closed
                // after that, without a flush.
                alive = readAvailable(end->fd, end->in, chunk);
                child.Answer(end);
            }
            if (alive)
                alive = child.Flush(end);
            if (!alive)
                child.Close(end);
        }
        if (go < 0)
            continue;
        const qint64 now = MonotonicNs();
        if (now - go >= floodNs) {
            for (End* f : child.flooders) {
                if (f && f->flooding) {
                    f->flooding = false;
                    // Flush counted these messages when it queued them, so those still unsent are
                    // taken back. The "yes" form is one byte longer than the "no" form and the
                    // division rounds down, so floodSent is a close estimate, not an exact count.
                    child.floodSent -= qint64(f->out.size()) / qint64(Notification(OnAir(true)).size());
                    f->out.clear();
                }
            }
        }
        // A good device sends until the total time is over: 50 devices over 30 s make 1500
        // messages if they stay connected.
        if (now - go < totalNs) {
            for (int i = 0; i < goodCount; ++i) {
                End* g = child.good[size_t(i)];
                if (g && now >= nextGood[size_t(i)]) {
                    g->out += Stamped(seq[size_t(i)]++);
                    ++child.goodSent;
                    // The next time is counted from the planned one, not from now, so a late pass
                    // causes no drift. Overdue messages are caught up one per pass.
                    nextGood[size_t(i)] += 1000000000;
                    if (!child.Flush(g))
                        child.Close(g);
                }
            }
        }
        // Stages are times since the start, 3 s and 8 s. The loop below steps through them one by
        // one, so a pass that comes late still sends both.
        const int stage = now - go >= 8000000000LL ? 2 : now - go >= 3000000000LL ? 1 : 0;
        while (burstStage < stage) {
            ++burstStage;
            // A burst of 100 ends with m = 99, "no"; the single later message has m = 0, "yes", so
            // it is again a change of state.
            const int messages = burstStage == 1 ? burstMessages : 1;
            std::string text;
            for (int m = 0; m < messages; ++m)
                text += Notification(OnAir(m % 2 == 0));
            for (End*& b : child.burst) {
                if (!b || burstMessages == 0)
                    continue;
                b->out += text;
                child.burstSent += messages;
                if (!child.Flush(b))
                    child.Close(b);
            }
        }
        // Reported once, after the flood block above has corrected floodSent. The loop then goes
        // on answering keep-alives until its input closes, so links do not fall while the parent
        // waits for late events.
        if (!reported && now - go >= totalNs) {
            reported = true;
            std::printf("SENT %lld %lld %lld\n", child.goodSent, child.burstSent, child.floodSent);
            std::fflush(stdout);
        }
    }
}

// ---- the program's side

class Panels : public corvane::InboundPanelList {
public:
    bool IsActive() const override { return true; }
    // Null for an unknown address; together with AddAndShowPanel returning null, a caller that Run
    // did not enter gets no device object from this list.
    TCorvane* DeviceByMac(const QString& mac) const override
    {
        const auto it = byMac.find(mac);
        return it == byMac.end() ? nullptr : it->second;
    }
    bool ExistsHostPort(const QString&, int) const override { return false; }
    TCorvane* AddAndShowPanel(int, const QString&, TCorvaneModel, int, const QString&) override { return nullptr; }
    // Pointers are borrowed: Run frees the devices at its end.
    std::map<QString, TCorvane*> byMac;
};

// Times left at -1 mean "not measured" or "did not happen"; a run that fails to prepare returns
// these defaults.
struct Figures {
    double peakMiB = 0;
    long long goodSent = 0, goodStored = 0, burstSent = 0, burstStored = 0, floodSent = 0, floodStored = 0;
    double p50 = -1, p95 = -1, max = -1;
    int drops = 0, watchdogs = 0, bound = 0;
    double loopGapMs = 0;
    double overCapAtS = -1;
    double burstDoneS = -1; // from the burst's write until every burst notification was applied
};

// Counts the bound's closures; every other message would only bury the figures.
void CountBoundClosures(QtMsgType, const QMessageLogContext&, const QString& text)
{
    countBoundClosure(text);
}

void Report(int good, int burstDevices, int burstMessages, int flooders, const Figures& f)
{
    // The qPrintable texts are temporaries that live until the printf call ends, so they must stay
    // inside its argument list.
    std::printf("good %d, burst %dx%d, flooders %d: peak RSS %.0f MiB%s; good events %lld of %lld stored, p50 %.0f ms, "
                "p95 %.0f ms, max %.0f ms; burst %lld of %lld stored (all %s); flood %lld of %lld applied; "
                "%d links dropped (%d by their watchdog, %d by the bound); loop stalled at most %.0f ms\n",
                good, burstDevices, burstMessages, flooders, f.peakMiB,
                f.overCapAtS >= 0 ? qPrintable(QStringLiteral(" (GAVE UP at %1 s: over the memory cap or never done)").arg(f.overCapAtS)) : "",
                f.goodStored, f.goodSent, f.p50, f.p95, f.max, f.burstStored, f.burstSent,
                f.burstDoneS >= 0 ? qPrintable(QStringLiteral("%1 s after the burst").arg(f.burstDoneS, 0, 'f', 1))
                                  : "never",
                f.floodStored, f.floodSent, f.drops, f.watchdogs, f.bound, f.loopGapMs);
    std::fflush(stdout);
}

// One measured run: start the child and read its ports, create the device objects, dial and wait
// for their descriptions, then reset the figures and send GO. Events are counted by the signal
// handlers while waitUntil turns the loop; the child's own counts are read at the end for
// comparison.
Figures Run(int good, int burstDevices, int burstMessages, int flooders)
{
    Figures figures;
    const int floodS = qEnvironmentVariableIntValue("CORVANE_FLOOD_SECONDS") > 0
                           ? qEnvironmentVariableIntValue("CORVANE_FLOOD_SECONDS")
                           : 30;
    const int capMiB = qEnvironmentVariableIntValue("CORVANE_FLOOD_CAP_MIB") > 0
                           ? qEnvironmentVariableIntValue("CORVANE_FLOOD_CAP_MIB")
                           : 4096;
    // With bursts the run lasts 20 s, which leaves 12 s after the second burst stage at 8 s.
    const int totalS = burstDevices > 0 ? 20 : floodS;
    QProcess fakes;
    QList<QByteArray> lines;
    if (!startFakes(fakes,
                    {QStringLiteral("--fakes"), QString::number(good), QString::number(burstDevices),
                     QString::number(burstMessages), QString::number(flooders),
                     QString::number(flooders > 0 ? floodS : 0), QString::number(totalS)},
                    lines))
        return figures;
    std::vector<int> ports;
    for (const QByteArray& line : lines) {
        if (!line.isEmpty() && line != "READY")
            ports.push_back(line.toInt());
    }

    // Declared outside the block below, so the scratch installation outlives the connection,
    // server and devices that use it.
    const ScratchInstallation installation(QStringLiteral("Flood"));
    if (!installation.ready())
        return figures;
    {
        TdmADOConnection connection;
        if (!connection.OpenInstallation(QStringLiteral("Flood")))
            return figures;
        Panels panels;
        // Every on-air event is stored in the register, as the program does.
        TEventsRecorder recorder;
        const auto store = [&](TCorvane* device) {
            TRegEvent entry;
            entry.DateTimeEvent = QDateTime::currentDateTime();
            entry.IdCorvaneDevice = device->DeviceMac();
            entry.Equipment = QStringLiteral("Flood");
            entry.EquipmentType = QStringLiteral("Corvane Brisal");
            entry.EventId = 7;
            entry.EventText = QStringLiteral("On air");
            recorder.Record(connection, 0, entry);
        };
        std::vector<TCorvane*> objects;
        const int dialled = good + burstDevices;
        // One flag per message number for each good device, so that a number seen twice counts
        // once as stored and gives one latency.
        std::vector<std::vector<char>> goodSeen(static_cast<size_t>(good));
        std::vector<qint64> latencies;
        int described = 0;
        bool started = false;
        for (int i = 0; i < dialled + flooders; ++i) {
            const bool flooder = i >= dialled;
            const QString mac = flooder ? FloodMac(i - dialled) : QStringLiteral("0050C2%1").arg(i, 6, 16, QLatin1Char('0'));
            // The child listens only for dialled devices, so "ports" has no entry for a flooder.
            // Its port is a filler, as the Reconnect loop stops at "dialled".
            const int port = flooder ? 1 : ports[size_t(i)];
            const int id = connection.AddEquipment(mac, QStringLiteral("127.0.0.1"), modelBrisal,
                                                   QStringLiteral("Flood %1").arg(i), !flooder, port);
            TCorvane* device = corvane::CreateCorvaneOfModel(modelBrisal, &connection, id, port,
                                                             QStringLiteral("127.0.0.1")).release();
            objects.push_back(device);
            panels.byMac[mac] = device;
            QObject::connect(device, &TCorvane::systemReceived, device, [&described](int) { ++described; });
            // Gated by "started", so links lost during preparation or while the devices are freed
            // are not counted.
            QObject::connect(device, &TCorvane::disconnected, device, [&](int, const QString&) {
                if (started)
                    ++figures.drops;
            });
            QObject::connect(device, &TCorvane::watchdogExpired, device, [&](QObject*) {
                if (started)
                    ++figures.watchdogs;
            });
            // The loop's own variables are captured by value because they are gone when the event
            // comes; the rest is captured by reference and lives until the block ends.
            QObject::connect(device, &TCorvane::channelOnAir, device, [&, i, device, flooder](TChannelItem*) {
                if (!started)
                    return; // the system reply's
                // Stored before the latency is taken, so the figure includes the cost of recording
                // the event.
                store(device);
                if (flooder) {
                    ++figures.floodStored;
                } else if (i >= good) {
                    ++figures.burstStored;
                } else {
                    const QStringList stamp =
                        device->Info().DeviceLists.Channels.Channel2.Config.auto_answer_caller.split(QLatin1Char(':'));
                    // A text without exactly one colon is not a stamp, for example a value left
                    // from the system reply, and is not counted.
                    if (stamp.size() != 2)
                        return;
                    const int seq = stamp[0].toInt();
                    auto& seen = goodSeen[size_t(i)];
                    // Numbers may be skipped: if 5 arrives while the list has three entries it
                    // grows to six, and 3 and 4 stay marked as missing.
                    if (seq >= int(seen.size()))
                        seen.resize(size_t(seq) + 1, 0);
                    if (!seen[size_t(seq)]) {
                        seen[size_t(seq)] = 1;
                        ++figures.goodStored;
                        latencies.push_back(MonotonicNs() - stamp[1].toLongLong());
                    }
                }
            });
        }
        // Created once the panel list is filled, so a flooder calling in can be found. Its port is
        // sent to the child with GO.
        TdmServerTCPIP server(QStringLiteral("Flood"), &connection, &panels, 0);
        for (int i = 0; i < dialled; ++i)
            objects[size_t(i)]->Reconnect();
        // A timeout is reported but does not end the run; devices that were not described simply
        // take part as they are.
        if (!waitUntil([&] { return described >= dialled; }, 120000))
            std::fprintf(stderr, "only %d of %d dialled devices described\n", described, dialled);

        // The loop's turns: a 20 ms timer's lateness.
        int bound0 = 0;
        QElapsedTimer tick;
        tick.start();
        qint64 lastTick = 0;
        QTimer pulse;
        pulse.setInterval(20);
        QElapsedTimer clock;
        const auto finish = [&] {
            figures.peakMiB = double(statusKiB("VmHWM:")) / 1024.0;
            figures.bound = boundClosures() - bound0;
            std::sort(latencies.begin(), latencies.end());
            if (!latencies.empty()) {
                // The position is rounded down: with 1500 latencies, 0.95 * 1499 gives entry 1424
                // of the sorted list. Values turn from ns into ms.
                const auto at = [&](double q) { return double(latencies[size_t(q * double(latencies.size() - 1))]) / 1e6; };
                figures.p50 = at(0.5);
                figures.p95 = at(0.95);
                figures.max = double(latencies.back()) / 1e6;
            }
        };
        QObject::connect(&pulse, &QTimer::timeout, [&] {
            const qint64 now = tick.elapsed();
            // Two ticks 70 ms apart mean the loop was 50 ms late.
            figures.loopGapMs = std::max(figures.loopGapMs, double(now - lastTick - 20));
            lastTick = now;
            // The pulse also runs inside loops nested in a receive: give up from here when the
            // run takes the machine's memory or never returns.
            if (statusKiB("VmRSS:") / 1024 > capMiB || clock.elapsed() > qint64(totalS + 60) * 1000) {
                figures.overCapAtS = double(clock.elapsed()) / 1000.0;
                finish();
                Report(good, burstDevices, burstMessages, flooders, figures);
                fakes.kill();
                // Leaves at once without unwinding, as this may be deep inside a receive. That is
                // why the figures are completed and printed and the child is killed first.
                std::_Exit(2);
            }
        });
        // Peak memory and the closure count start from here, so the preparation does not weigh on
        // them. Counting must be on before GO is written, or the first events would be missed.
        resetPeakResident();
        bound0 = boundClosures();
        started = true;
        fakes.write("GO " + QByteArray::number(server.ServerPort()) + "\n");
        clock.start();
        // Without this the first tick would count the time since the timer was started as a stall.
        lastTick = tick.elapsed();
        pulse.start();
        qint64 burstDone = -1;
        // Each burst device owes its burst and the one later message: 2000 devices with 100
        // messages make 202000.
        const long long burstExpected = qint64(burstDevices) * (burstMessages + 1);
        QByteArray sent;
        // The condition doubles as a regular hook: it notes when the last burst event was applied
        // and drains the child's output. It holds 10 s after the total time, which gives late
        // events their chance to count.
        waitUntil([&] {
            if (burstDevices > 0 && burstDone < 0 && figures.burstStored >= burstExpected)
                burstDone = clock.elapsed();
            sent += fakes.readAllStandardOutput();
            return clock.elapsed() > qint64(totalS + 10) * 1000;
        }, (totalS + 30) * 1000);
        pulse.stop();
        finish();
        // The child writes the burst 3 s after GO, so a burst complete at 7.4 s took about 4.4 s.
        if (burstDone >= 0)
            figures.burstDoneS = double(burstDone) / 1000.0 - 3.0;
        sent += fakes.readAllStandardOutput();
        const int at = int(sent.indexOf("SENT "));
        if (at >= 0) {
            // "SENT 1500 0 90000" yields the good, burst and flood counts in that order; a missing
            // field reads as 0.
            const QList<QByteArray> f = sent.mid(at + 5).split('\n').value(0).split(' ');
            figures.goodSent = f.value(0).toLongLong();
            figures.burstSent = f.value(1).toLongLong();
            figures.floodSent = f.value(2).toLongLong();
        }
        // Freeing the devices closes their links, which must not appear as drops.
        started = false;
        fakes.closeWriteChannel();
        for (TCorvane* device : objects)
            device->Free();
        QCoreApplication::processEvents();
    }
    if (!fakes.waitForFinished(5000))
        fakes.kill();
    return figures;
}

void BM_Receive(benchmark::State& state)
{
    const int good = int(state.range(0)), burstDevices = int(state.range(1)), burstMessages = int(state.range(2)),
              flooders = int(state.range(3));
    // Kept outside the loop because the counters and the report need it afterwards; each argument
    // set is registered for one iteration.
    Figures f;
    for (auto _ : state)
        f = Run(good, burstDevices, burstMessages, flooders);
    state.counters["peak_rss_mib"] = f.peakMiB;
    state.counters["good_p50_ms"] = f.p50;
    state.counters["good_p95_ms"] = f.p95;
    state.counters["good_max_ms"] = f.max;
    state.counters["good_lost"] = double(f.goodSent - f.goodStored);
    state.counters["burst_lost"] = double(f.burstSent - f.burstStored);
    state.counters["dropped"] = f.drops;
    state.counters["loop_gap_ms"] = f.loopGapMs;
    Report(good, burstDevices, burstMessages, flooders, f);
}
// good devices, burst devices, burst messages, flooders calling in
BENCHMARK(BM_Receive)->Args({50, 0, 0, 1})->Args({50, 0, 0, 3})->Args({50, 2000, 100, 0})->Args({50, 5000, 40, 0})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    raiseOpenFileLimit();
    // The program starts itself again as the fleet: its name, the switch and six numbers make
    // eight arguments, in the order RunChild reads them. This comes before the benchmark library
    // looks at the command line.
    if (argc >= 8 && qstrcmp(argv[1], "--fakes") == 0) {
        std::vector<int> a;
        for (int i = 2; i < 8; ++i)
            a.push_back(std::atoi(argv[i]));
        return RunChild(a);
    }
    // Matches the QWP/1.1 that the fakes write in their envelopes.
    QwpVersion = QStringLiteral("1.1");
    // Installed in the parent only, after the child has branched off.
    qInstallMessageHandler(CountBoundClosures);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
