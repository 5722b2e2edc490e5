/*
 * Exercises the vumeter control and its receiver over real loopback UDP sockets, with a simulated
 * device on the other side. A control announces a port through the device callbacks, the simulated
 * device rebinds to it, and datagrams then travel both ways on that one port number. Levels the
 * control shows end up in a list that the tests compare with expected values. Sockets and timers
 * need a running event loop, so most tests wait in QTest::qWaitFor or qWait, while a few call the
 * receiver, the demo source or the tables directly.
 */
#include "device/udmVumeter.h"
#include "device/udmVumeterDEMO.h"
#include "device/uVumeterControl.h"
#include "device/uVumeterDEMOvalues.h"
#include "storage/udmDataSettings.h"
#include "support/TempProgramFolder.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

using corvane::test::TempProgramFolder;

namespace {

// The device listens on 127.0.0.1 and the program on 127.0.0.2: both use the
// same port number, so they cannot share one address.
const QHostAddress kDeviceHost(QStringLiteral("127.0.0.1"));
const QHostAddress kProgramHost(QStringLiteral("127.0.0.2"));
// Milliseconds. SetUp stores it as MaxTimeWaiting, and the tests derive their own waits from it:
// 50 ms stays well inside one period, 3 * kWaiting covers several.
constexpr int kWaiting = 250;

// Snapshot of what the device had been told at the moment a configuration was sent, so a test can
// check the order of announcements and not just the last state.
struct Update129 {
    bool enabled;
    int port;
};

// The device's side: the sending item, the updates it received and a UDP
// socket that follows the announced port like a device does.
class DeviceSide : public QObject {
public:
    DeviceSide() : udp(new QUdpSocket(this))
    {
        // Reads until nothing is pending, because QUdpSocket does not emit readyRead again while
        // an earlier datagram is still unread.
        connect(udp, &QUdpSocket::readyRead, this, [this] {
            while (udp->hasPendingDatagrams())
                datagrams.push_back(udp->receiveDatagram());
        });
    }

    // The callbacks capture this object, so it has to outlive the control built from them. The
    // tests get that by declaring the control after the device side.
    corvane::VumeterDevice device()
    {
        corvane::VumeterDevice d;
        d.Host = [] { return kDeviceHost.toString(); };
        // Channel 0 reads the first slot and any other number the second, so the index stays
        // inside the array.
        d.ChannelCallState = [this](int channel) { return callState[channel == 0 ? 0 : 1]; };
        d.SetSendingEnabled = [this](bool on) { enabled = on; };
        d.SetSendingPort = [this](int p) { port = p; };
        // The two setters above only store values; this call makes them count. The socket is moved
        // only when sending is enabled and the port differs, and abort() comes first because a
        // bound socket cannot be bound again. Before the first announcement localPort() is 0, so
        // that one binds too.
        d.SendSendingConfig = [this] {
            updates.push_back({enabled, port});
            if (enabled && udp->localPort() != port) {
                udp->abort();
                udp->bind(kDeviceHost, quint16(port));
            }
        };
        return d;
    }

    // Needs an announced port: the initial -1 would become 65535 in the cast. As the socket is
    // bound to that same port, the receiver sees matching source and destination port numbers.
    void send(const QByteArray& data) { udp->writeDatagram(data, kProgramHost, quint16(port)); }
    // Counts datagrams of exactly one zero byte that left from port p and arrived on port p. One
    // sent from another local port would not be counted.
    int zeroDatagramsOn(int p) const
    {
        int n = 0;
        for (const auto& d : datagrams)
            n += d.data() == QByteArray(1, '\0') && d.destinationPort() == p && d.senderPort() == p;
        return n;
    }

    QUdpSocket* udp;
    bool enabled = false;
    int port = -1;
    int callState[2] = {0, 0};
    std::vector<Update129> updates;
    std::vector<QNetworkDatagram> datagrams;
};

class RecordingControl : public TVumeterControl {
public:
    // Create() and Destroy() run in this class and not in the base, because a virtual call made
    // during base construction or destruction would not reach the SetLevels override, and the list
    // would not exist then.
    explicit RecordingControl(corvane::VumeterDevice device) : TVumeterControl(std::move(device)) { Create(); }
    ~RecordingControl() override { Destroy(); }
    void SetLevels(const TVumeterLevels& levels) override
    {
        // Recorded before the throw, so a failing meter still leaves a trace of the call.
        shown.push_back(levels);
        if (throwing)
            throw std::runtime_error("meter failed");
    }
    std::vector<TVumeterLevels> shown;
    bool throwing = false;
};

// Builds the 12-byte level datagram: a 4-byte sequence, highest byte first, then eight signed
// levels. Sequence 5000 is 0x1388 and becomes 00 00 13 88. The cast to unsigned keeps the shifts
// free of sign extension for negative sequences.
QByteArray levelDatagram(qint32 sequence, std::array<qint8, 8> levels)
{
    QByteArray d;
    const quint32 s = quint32(sequence);
    d.append(char(s >> 24)).append(char(s >> 16)).append(char(s >> 8)).append(char(s));
    for (qint8 l : levels)
        d.append(char(l));
    return d;
}

TVumeterLevels all(int v)
{
    TVumeterLevels l;
    l.fill(v);
    return l;
}

class Vumeter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Static, hence shared by all receivers in the process; TearDown puts the any-address
        // value back so that later tests do not inherit this one.
        TdmVumeter::BindAddress = kProgramHost;
        TdmDataSettings settings;
        settings.dsIni1.WriteInteger(QStringLiteral("Vumeters"), QStringLiteral("MaxTimeWaiting"), kWaiting);
    }
    void TearDown() override { TdmVumeter::BindAddress = QHostAddress(QHostAddress::AnyIPv4); }
    // Call it before creating the control, as the demonstration test does: the mode is expected to
    // be in place as soon as the control has opened.
    void setDemo(bool on)
    {
        TdmDataSettings().dsIni1.WriteBool(QStringLiteral("GENERAL"), QStringLiteral("DEMOVERSION"), on);
    }

    TempProgramFolder folder;
    DeviceSide dev;
};

TEST_F(Vumeter, OpeningAnnouncesTwoPortsAndOpensThePathOnTheSecond)
{
    RecordingControl c(dev.device());
    ASSERT_EQ(dev.updates.size(), 2u);
    const int first = dev.updates[0].port;
    EXPECT_GE(first, 50000);
    EXPECT_LE(first, 59999);
    EXPECT_TRUE(dev.updates[0].enabled);
    EXPECT_TRUE(dev.updates[1].enabled);
    EXPECT_EQ(dev.updates[1].port, TVumeterControl::PortAfter(first));
    EXPECT_EQ(c.Port, dev.updates[1].port);
    EXPECT_TRUE(c.Receiver->IsActive());
    EXPECT_EQ(c.Receiver->ipwUDPPort1->localPort(), c.Port);
    ASSERT_FALSE(c.shown.empty());
    EXPECT_EQ(c.shown.front(), all(-60)); // empty before any level
    // The three datagrams arrive through the device's socket, so they are counted only once the
    // event loop has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dev.zeroDatagramsOn(c.Port) == 3; }, 2000));
}

TEST_F(Vumeter, WithoutDatagramsThePortMovesOnEachWaitingTime)
{
    RecordingControl c(dev.device());
    const int second = c.Port;
    // Opening accounts for updates 0 and 1, so 2 and 3 come from two expired waiting times, about
    // 500 ms. The limit of 3250 ms leaves room for a slow machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dev.updates.size() >= 4; }, 5 * kWaiting + 2000));
    EXPECT_EQ(dev.updates[2].port, TVumeterControl::PortAfter(second));
    EXPECT_EQ(dev.updates[3].port, TVumeterControl::PortAfter(dev.updates[2].port));
    EXPECT_TRUE(dev.updates[3].enabled);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dev.zeroDatagramsOn(dev.updates[3].port) == 3; }, 2000));
    // The device socket has left this port by now, so its three datagrams must have been read
    // before the next move.
    EXPECT_EQ(dev.zeroDatagramsOn(dev.updates[2].port), 3);
}

TEST_F(Vumeter, AnyDatagramKeepsThePortEvenOneThatIsNotALevel)
{
    // The lengths sit one below and one above the valid 12, plus an empty datagram, which still
    // counts as a sign of life.
    for (const QByteArray& first : {QByteArray(11, '\1'), QByteArray(13, '\1'), QByteArray()}) {
        // A new device side per round keeps the update count separate. It is declared before the
        // control and therefore destroyed after it, when the closing callbacks have already run.
        DeviceSide device;
        RecordingControl c(device.device());
        const size_t updates = device.updates.size();
        device.send(first);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.Receiver->WaitingTimer->isActive(); }, 2000));
        // Long enough for three port moves if the waiting timer were still running.
        QTest::qWait(3 * kWaiting);
        EXPECT_EQ(device.updates.size(), updates) << first.size();
        // Not parsed: only the empty levels of opening and of the level timer.
        for (const auto& shown : c.shown)
            EXPECT_EQ(shown, all(-60));
    }
}

TEST_F(Vumeter, LevelsFollowTheSequenceRules)
{
    RecordingControl c(dev.device());
    c.shown.clear();
    // 6 arrives after 7 and is dropped, which leaves 5, 7 and 8. The fixed levels include -128 and
    // 30 to show that signed values pass through unchanged.
    for (qint32 seq : {5, 7, 6, 8})
        dev.send(levelDatagram(seq, {qint8(seq), -1, 22, -60, -128, 30, 0, qint8(-seq)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.Receiver->LastSequence == 8; }, 2000));
    // The last sequence has been reached; the extra wait gives a wrongly accepted datagram time to
    // appear in the count.
    QTest::qWait(50);
    ASSERT_EQ(c.shown.size(), 3u);
    EXPECT_EQ(c.shown[0], (TVumeterLevels{5, -1, 22, -60, -128, 30, 0, -5}));
    EXPECT_EQ(c.shown[1][0], 7);
    EXPECT_EQ(c.shown[2][0], 8);

    // A restarted sequence and a negative one are dropped; the next higher one shows.
    for (qint32 seq : {0, 3, qint32(0x80000010), 9})
        dev.send(levelDatagram(seq, {qint8(seq), 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.Receiver->LastSequence == 9; }, 2000));
    QTest::qWait(50);
    ASSERT_EQ(c.shown.size(), 4u);
    EXPECT_EQ(c.shown[3][0], 9);
}

// A forged datagram from anywhere neither freezes the meters nor keeps a port
// the device does not send to.
TEST_F(Vumeter, DatagramsFromAnotherHostCountForNothing)
{
    RecordingControl c(dev.device());
    c.shown.clear();
    const int port = c.Port;
    QUdpSocket stranger;
    // Port 0 lets the system pick a free one; what matters here is the differing source address.
    ASSERT_TRUE(stranger.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    // Uses the highest possible sequence: had it been accepted, the device's level with sequence 1
    // would look old and be dropped.
    stranger.writeDatagram(levelDatagram(0x7FFFFFFF, {1, 2, 3, 4, 5, 6, 7, 8}), kProgramHost, quint16(port));
    // Much shorter than kWaiting, so the timer checked next is still in its first period and the
    // port has not moved on.
    QTest::qWait(50);
    EXPECT_TRUE(c.Receiver->WaitingTimer->isActive());
    EXPECT_EQ(c.Receiver->LastSequence, -1);
    EXPECT_TRUE(c.shown.empty());
    // The device's own levels still show, whatever the forged sequence was.
    dev.send(levelDatagram(1, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.shown.empty(); }, 2000));
    EXPECT_EQ(c.shown[0], (TVumeterLevels{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(c.Port, port);
}

// A device that restarts counts from 0 again: its levels show once a waiting
// time passed without levels, and on a new port at once.
TEST_F(Vumeter, ARestartedDeviceIsShownAgain)
{
    RecordingControl c(dev.device());
    dev.send(levelDatagram(5000, {1, 1, 1, 1, 1, 1, 1, 1}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.Receiver->LastSequence == 5000; }, 2000));
    dev.send(levelDatagram(0, {2, 2, 2, 2, 2, 2, 2, 2}));
    QTest::qWait(50);
    EXPECT_EQ(c.Receiver->LastSequence, 5000); // within a run: dropped
    // 300 ms without an accepted level exceeds the waiting time of 250 ms, after which the low
    // sequence 1 is taken although 5000 came before it.
    QTest::qWait(kWaiting + 50);
    c.shown.clear();
    dev.send(levelDatagram(1, {3, 3, 3, 3, 3, 3, 3, 3}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.shown.empty() && c.shown.back() == all(3); }, 2000));
    EXPECT_EQ(c.Receiver->LastSequence, 1);

    c.NextPort(nullptr);
    // With -1 as the last sequence, a device counting from 0 is accepted on the new port straight
    // away.
    EXPECT_EQ(c.Receiver->LastSequence, -1);
}

// Random 12-byte datagrams from the device's own address, three between every
// two of the device's levels: every level of the device shows, none of the
// random ones does, and each of them is counted.
TEST_F(Vumeter, RandomDatagramsFromTheDeviceAddressHideNoLevels)
{
    RecordingControl c(dev.device());
    c.shown.clear();
    // The fixed seed makes the random bytes the same in each run, so a failure can be repeated.
    std::mt19937 random(57);
    constexpr int kReal = 182;
    constexpr int kForgedPerReal = 3;
    for (int i = 1; i <= kReal; ++i) {
        const qint8 level = qint8(-40 + i % 50);
        // The device's levels carry a mark: seven equal values and a final 9. The values run from
        // -40 to 9, so they cannot be mistaken for the empty -60 that is skipped when counting.
        dev.send(levelDatagram(1000 + i, {level, level, level, level, level, level, level, 9}));
        for (int k = 0; k < kForgedPerReal; ++k) {
            QByteArray forged(12, '\0');
            for (char& b : forged)
                b = char(random() & 0xFF);
            dev.send(forged);
        }
        if (i % 16 == 0)
            QTest::qWait(5); // let the receiver keep up with the socket
    }
    // The result is not asserted here; if levels went missing, the counts below say how many.
    QTest::qWaitFor([&] { return c.Receiver->LastSequence == 1000 + kReal; }, 3000);
    QTest::qWait(50);
    int real = 0;
    int other = 0;
    for (const TVumeterLevels& l : c.shown) {
        if (l == all(-60))
            continue; // the level timer's empty meters
        (l[7] == 9 && l[0] == l[6] ? real : other) += 1;
    }
    EXPECT_EQ(real, kReal) << "levels of the device shown";
    EXPECT_EQ(other, 0) << "random datagrams shown";
    EXPECT_EQ(c.Receiver->DroppedDatagrams, kReal * kForgedPerReal);

    // Next in the stream, but with a level no meter sends: dropped as well.
    dev.send(levelDatagram(1001 + kReal, {0, 0, 0, 0, 0, 0, 0, 31}));
    // 1183 carried a 31 and is dropped, while 30 was accepted in the sequence test. 1184 then
    // follows 1182 directly, so the gap does no harm, and the counter ends at 546 + 1 = 547.
    dev.send(levelDatagram(1002 + kReal, {0, 0, 0, 0, 0, 0, 0, 5}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.Receiver->LastSequence == 1002 + kReal; }, 2000));
    EXPECT_EQ(c.Receiver->DroppedDatagrams, kReal * kForgedPerReal + 1);
}

TEST_F(Vumeter, JunkOfAnyLengthIsSurvivedAndAFailingMeterIsSwallowed)
{
    RecordingControl c(dev.device());
    c.throwing = true;
    QByteArray junk;
    // The 12-byte entry is the one with the size of a level datagram. Its first level byte is 0x5A
    // ^ 4 = 94, above the accepted range.
    for (int len : {0, 1, 4, 11, 12, 13, 100, 1500, 9000, 20000}) {
        junk.resize(len);
        for (int i = 0; i < len; ++i)
            junk[i] = char(0x5A ^ i);
        dev.send(junk);
    }
    dev.send(levelDatagram(0x7FFFFFFF, {0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.Receiver->LastSequence == 0x7FFFFFFF; }, 2000));
    // The flag has to be cleared even when SetLevels throws; if it stayed set, later datagrams
    // would be dropped as arriving during handling.
    EXPECT_FALSE(c.Receiver->Busy);
}

TEST_F(Vumeter, ADatagramArrivingWhileOneIsHandledIsDropped)
{
    // A bare receiver fed by direct calls, so that the nested arrival happens at a known point
    // without depending on socket timing.
    TdmVumeter r(nullptr, dev.device());
    std::vector<qint32> seen;
    r.OnLevels = [&](qint32 sequence, const TVumeterLevels&) {
        seen.push_back(sequence);
        // Re-enters the receiver from its own callback. Handling 1 offers 2 and handling 3 offers
        // 4; both are dropped, so LastSequence ends at 3. Were they accepted, this would recurse
        // on and on.
        r.ipwUDPPort1DataIn(levelDatagram(sequence + 1, {}), kDeviceHost);
    };
    r.ipwUDPPort1DataIn(levelDatagram(1, {}), kDeviceHost);
    r.ipwUDPPort1DataIn(levelDatagram(3, {}), kDeviceHost);
    EXPECT_EQ(seen, (std::vector<qint32>{1, 3}));
    EXPECT_EQ(r.LastSequence, 3);
    EXPECT_FALSE(r.Busy);
}

TEST_F(Vumeter, MetersFallBackToEmptyWhenLevelsStop)
{
    RecordingControl c(dev.device());
    dev.send(levelDatagram(1, {10, 10, 10, 10, 10, 10, 10, 10}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.shown.empty() && c.shown.back() == all(10); }, 2000));
    // No further datagram is sent, so the change back to -60 can only come from the level timer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.shown.back() == all(-60); }, 3 * kWaiting + 1000));
    EXPECT_EQ(c.LevelTimer->interval(), kWaiting);
}

TEST_F(Vumeter, KeepAlivePathDatagramRepeats)
{
    RecordingControl c(dev.device());
    EXPECT_EQ(c.Receiver->TimerImAlive->interval(), 30000);
    EXPECT_TRUE(c.Receiver->TimerImAlive->isActive());
    dev.send(QByteArray(1, '\0')); // keep the port
    ASSERT_TRUE(QTest::qWaitFor([&] { return dev.zeroDatagramsOn(c.Port) == 3; }, 2000));
    // Restarting with 60 ms replaces the 30-second interval. Three datagrams came from opening, so
    // reaching five proves that the timer sent more.
    c.Receiver->TimerImAlive->start(60);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dev.zeroDatagramsOn(c.Port) >= 5; }, 2000));
}

TEST_F(Vumeter, ClosingTellsTheDeviceToStopAndKeepsThePort)
{
    auto c = std::make_unique<RecordingControl>(dev.device());
    const int port = c->Port;
    const size_t before = dev.updates.size();
    // Destroys the control in the middle of the test, so that the closing announcement can be
    // inspected while the device side still exists.
    c.reset();
    ASSERT_EQ(dev.updates.size(), before + 1);
    EXPECT_FALSE(dev.updates.back().enabled);
    EXPECT_EQ(dev.updates.back().port, port);
    // The port is free again.
    QUdpSocket s;
    // An exclusive bind fails while another socket holds the address and port, so success shows
    // that the receiver let go.
    EXPECT_TRUE(s.bind(kProgramHost, quint16(port), QAbstractSocket::DontShareAddress));
}

TEST_F(Vumeter, PortsStayInRangeAndABoundPortIsSkipped)
{
    struct Case {
        int from;
        int next;
    };
    // Ports count up by one within 50000 to 59999; the last one and values outside the range lead
    // back to 50000.
    for (const Case& k : {Case{50000, 50001}, Case{55555, 55556}, Case{59998, 59999}, Case{59999, 50000},
                          Case{60000, 50000}, Case{0, 50000}})
        EXPECT_EQ(TVumeterControl::PortAfter(k.from), k.next) << k.from;

    RecordingControl c(dev.device());
    const int taken = TVumeterControl::PortAfter(c.Port);
    QUdpSocket holder;
    // Held exclusively on the program's address, so the receiver cannot bind it. With the control
    // on 50001, 50002 is taken and NextPort has to settle on 50003.
    ASSERT_TRUE(holder.bind(kProgramHost, quint16(taken), QAbstractSocket::DontShareAddress));
    const size_t before = dev.updates.size();
    c.NextPort(nullptr);
    EXPECT_EQ(c.Port, TVumeterControl::PortAfter(taken));
    EXPECT_TRUE(c.Receiver->IsActive());
    ASSERT_EQ(dev.updates.size(), before + 1); // the taken port was never announced
    EXPECT_EQ(dev.updates.back().port, c.Port);
}

TEST(VumeterDemoValues, TablesFollowTheConnectedChannels)
{
    const auto levels = [](int table, int index) {
        const QByteArray d = VumeterDemoDatagram(table, index);
        std::array<int, 8> l{};
        // Skips the four sequence bytes. The qint8 cast matters because plain char may be
        // unsigned, which would turn -112 into 144.
        for (int i = 0; i < 8; ++i)
            l[i] = qint8(d[4 + i]);
        return l;
    };
    EXPECT_EQ(levels(0, 0), (std::array<int, 8>{-10, 0, -112, -112, -10, 0, -112, -112}));
    EXPECT_EQ(levels(0, 1), (std::array<int, 8>{-12, 13, -112, -112, -12, 13, -112, -112}));
    EXPECT_EQ(levels(0, 2), (std::array<int, 8>{-14, 13, -112, -112, -14, 13, -112, -112}));
    EXPECT_EQ(levels(1, 0), (std::array<int, 8>{-10, 0, -10, 0, -10, 0, -112, -112}));
    EXPECT_EQ(levels(1, 1), (std::array<int, 8>{-12, 13, -12, 13, -12, 13, -112, -112}));
    // A table or an index out of range gives an empty datagram instead of a read past the table.
    EXPECT_TRUE(VumeterDemoDatagram(4, 0).isEmpty());
    EXPECT_TRUE(VumeterDemoDatagram(0, 40).isEmpty());
    int differing = 0;
    for (int i = 0; i < VumeterDemoEntries; ++i) {
        for (int t = 0; t < 4; ++t) {
            const QByteArray d = VumeterDemoDatagram(t, i);
            ASSERT_EQ(d.size(), 12);
            EXPECT_EQ(d.left(4), QByteArray(4, '\0'));
            const auto l = levels(t, i);
            for (int k = 0; k < 2; ++k) {
                EXPECT_GE(l[k], -16);
                EXPECT_LE(l[k], 13);
                EXPECT_EQ(l[k + 4], l[k]); // both channels transmit alike
            }
            // Table 2 is the counterpart of table 1: the second pair stays at -112 and the last
            // pair repeats the first.
            if (t == 2) {
                EXPECT_EQ((std::array<int, 4>{l[2], l[3], l[6], l[7]}),
                          (std::array<int, 4>{-112, -112, l[0], l[1]}));
            }
        }
        const auto both = levels(3, i);
        differing += both[2] != both[0] || both[3] != both[1];
    }
    // In table 3 the second pair normally equals the first; exactly four entries deviate, which
    // pins the table down against accidental edits.
    EXPECT_EQ(differing, 4);
}

TEST_F(Vumeter, DemonstrationFeedsTheTablesWithoutNetwork)
{
    setDemo(true);
    dev.callState[0] = 2; // channel 1 connected
    RecordingControl c(dev.device());
    EXPECT_TRUE(c.Receiver->DemoMode);
    EXPECT_FALSE(c.Receiver->IsActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.shown.size() >= 4; }, 3000));
    // Every entry is taken although all sequences are 0.
    EXPECT_EQ(c.shown[1], (TVumeterLevels{-10, 0, -10, 0, -10, 0, -112, -112}));
    EXPECT_EQ(c.shown[2], (TVumeterLevels{-12, 13, -12, 13, -12, 13, -112, -112}));
    // The call state is looked up while running, so the next entry already comes from table 0,
    // whose third level is -112. No events are processed before the count is taken, so no older
    // entry can slip in between.
    dev.callState[0] = 0;
    const size_t n = c.shown.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.shown.size() > n; }, 2000));
    EXPECT_EQ(c.shown.back()[2], -112);
    // No network: nothing reached the device, and the port never moves.
    QTest::qWait(2 * kWaiting);
    // Two waiting times have passed, in which a networked receiver without datagrams would have
    // moved its port; just the two updates from opening remain.
    EXPECT_TRUE(dev.datagrams.empty());
    EXPECT_EQ(dev.updates.size(), 2u);
}

TEST_F(Vumeter, DemoSourceWrapsAfterTheLastEntry)
{
    std::vector<QByteArray> seen;
    TdmVumeterDEMO demo(nullptr, dev.device(), [&](const QByteArray& d, const QHostAddress& a) {
        seen.push_back(d);
        EXPECT_EQ(a, kDeviceHost);
    });
    // Calls the timer's handler directly. The event loop does not run here, so the 50 ms timer
    // adds no entries of its own and the count stays exact.
    for (int i = 0; i < VumeterDemoEntries + 1; ++i)
        demo.TimerDataPortInTimer();
    ASSERT_EQ(seen.size(), size_t(VumeterDemoEntries + 1));
    EXPECT_EQ(seen.back(), VumeterDemoDatagram(0, 0));
    // The extra call sent entry 0 again and moved on, so the index points at the entry that comes
    // next.
    EXPECT_EQ(demo.Index, 1);
    EXPECT_TRUE(demo.TimerDataPortIn->isActive());
    EXPECT_EQ(demo.TimerDataPortIn->interval(), 50);
}

} // namespace
