/*
 * TcpClientSocket is driven against real loopback connections, with a QTcpServer as the other end
 * and QTcpSocket as the model for its failures. Client, server and handlers all run on the test's
 * thread, so nothing moves until WaitFor or Pump processes events, and what a call does before
 * that can be checked as its immediate effect. The sockets also share one poll descriptor, whose
 * socket count must return to zero once they are freed; several tests end with that check.
 */
#include "device/uTcpClientSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <functional>
#include <memory>
#include <vector>

using corvane::TcpClientSocket;

namespace {

// Alternates between testing the condition and processing events, and gives up once more than ms
// milliseconds have passed. The condition is tested first, so one that already holds succeeds
// without any event being handled. It runs on the same thread as the signal handlers, which is why
// the conditions read their variables without locks.
bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// The condition never holds, so events are processed for the whole time. Tests use this to give an
// unwanted late signal the chance to appear.
void Pump(int ms) { WaitFor([] { return false; }, ms); }

// The device's end: a loopback server that keeps every accepted connection.
class Peer : public QObject {
public:
    Peer()
    {
        // No port is named, so the system picks a free one and parallel runs don't collide; port()
        // reads it back.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { received[s] += s->readAll(); });
                accepted.push_back(s);
                // The hook runs last, when the connection is already listed and its bytes are
                // being collected, so it may write to or close the socket at once.
                if (onAccepted)
                    onAccepted(s);
            }
        });
    }
    quint16 port() const { return server.serverPort(); }

    QTcpServer server;
    std::vector<QTcpSocket*> accepted;
    QHash<QTcpSocket*, QByteArray> received;
    std::function<void(QTcpSocket*)> onAccepted;
};

// Every signal of a socket, in order, with the error code and text where one is set.
template <typename Socket>
void Record(Socket* socket, QStringList& log)
{
    QObject::connect(socket, &Socket::connected, socket, [&log] { log << QStringLiteral("connected"); });
    QObject::connect(socket, &Socket::disconnected, socket, [&log] { log << QStringLiteral("disconnected"); });
    // Reading here empties the socket, so each entry holds just the bytes that came since the
    // previous one.
    QObject::connect(socket, &Socket::readyRead, socket, [&log, socket] {
        log << QStringLiteral("read ") + QString::fromLatin1(socket->readAll());
    });
    // The state is logged as it is during the signal, so a socket that reports the right error but
    // changes state too early or too late gives a different line.
    QObject::connect(socket, &Socket::errorOccurred, socket, [&log, socket](QAbstractSocket::SocketError e) {
        log << QStringLiteral("error %1 %2 (%3)").arg(int(e)).arg(socket->errorString()).arg(int(socket->state()));
    });
}

// The arrangement runs twice for each case, once for the platform's socket and once for ours, each
// time with a new Peer. It must therefore build the whole situation itself and keep nothing
// between the runs.
struct FailureCase {
    const char* name;
    // Makes the situation and returns host and port to connect to.
    std::function<std::pair<QString, quint16>(Peer&)> arrange;
};

} // namespace

// What the link reports (codes, texts, the order of the signals) comes from the
// socket: each failure must look exactly as the platform's socket shows it.
TEST(TcpClientSocket, FailuresReportTheSameCodesTextsAndOrderAsThePlatformSocket)
{
    const FailureCase cases[] = {
        {"refused",
         [](Peer&) {
             QTcpServer closed; // a port that was free a moment ago
             closed.listen(QHostAddress::LocalHost);
             const quint16 port = closed.serverPort();
             closed.close();
             return std::make_pair(QStringLiteral("127.0.0.1"), port);
         }},
        {"host not found", [](Peer&) { return std::make_pair(QStringLiteral("no-such-host.invalid"), quint16(80)); }},
        {"peer sends and closes",
         [](Peer& peer) {
             peer.onAccepted = [](QTcpSocket* s) {
                 s->write("last words");
                 s->flush();
                 s->disconnectFromHost();
             };
             return std::make_pair(QStringLiteral("127.0.0.1"), peer.port());
         }},
        {"peer resets",
         [](Peer& peer) {
             peer.onAccepted = [](QTcpSocket* s) {
                 QTimer::singleShot(100, s, [s] { // once the client is surely up
                     // Linger switched on with a time of zero makes the close send a reset instead
                     // of the normal end of stream, so the client sees a broken connection and not
                     // an orderly one.
                     const linger hard{1, 0};
                     setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
                     s->abort();
                 });
             };
             return std::make_pair(QStringLiteral("127.0.0.1"), peer.port());
         }},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The logs are declared outside the blocks because the recording handlers refer to them
        // for as long as the sockets live.
        QStringList expected, got;
        {
            Peer peer;
            const auto [host, port] = c.arrange(peer);
            QTcpSocket platform;
            Record(&platform, expected);
            platform.connectToHost(host, port);
            ASSERT_TRUE(WaitFor([&] { return platform.state() == QAbstractSocket::UnconnectedState; }, 10000));
            // The state can reach Unconnected before the last signal is out, so the log is given
            // time to complete. The same pause for both sockets also catches a signal that comes
            // twice.
            Pump(50);
        }
        {
            Peer peer;
            const auto [host, port] = c.arrange(peer);
            TcpClientSocket ours;
            Record(&ours, got);
            ours.connectToHost(host, port);
            EXPECT_TRUE(got.isEmpty()) << "an outcome reported from inside connectToHost";
            ASSERT_TRUE(WaitFor([&] { return ours.state() == QAbstractSocket::UnconnectedState; }, 10000));
            Pump(50);
        }
        EXPECT_EQ(got, expected);
        // Two empty logs would be equal too, so this makes sure that the failure was reported at
        // all.
        EXPECT_FALSE(got.isEmpty());
    }
}

TEST(TcpClientSocket, BytesGoBothWaysExactly)
{
    Peer peer;
    TcpClientSocket socket;
    QByteArray in;
    QObject::connect(&socket, &TcpClientSocket::readyRead, &socket, [&] { in += socket.readAll(); });
    EXPECT_EQ(socket.write("early"), -1); // not connected
    socket.connectToHost(QStringLiteral("127.0.0.1"), peer.port());
    EXPECT_EQ(socket.state(), QAbstractSocket::ConnectingState);
    ASSERT_TRUE(WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState && !peer.accepted.empty(); }));

    // Every byte value occurs once, including zero, line ends and values above 127, so any
    // treatment of the data as text would change it.
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    EXPECT_EQ(socket.write(all), all.size());
    EXPECT_EQ(socket.bytesToWrite(), 0); // taken by the kernel at once
    ASSERT_TRUE(WaitFor([&] { return peer.received[peer.accepted[0]].size() == all.size(); }));
    // The exact match also shows that the refused "early" was not kept and sent after connecting.
    EXPECT_EQ(peer.received[peer.accepted[0]], all);

    // The 512 bytes may come in several pieces, which is why the handler appends and the wait
    // looks at the total.
    peer.accepted[0]->write(all + all);
    ASSERT_TRUE(WaitFor([&] { return in.size() == 2 * all.size(); }));
    EXPECT_EQ(in, all + all);

    // A host name is looked up first.
    TcpClientSocket named;
    named.connectToHost(QStringLiteral("localhost"), peer.port());
    EXPECT_EQ(named.state(), QAbstractSocket::HostLookupState);
    ASSERT_TRUE(WaitFor([&] { return named.state() == QAbstractSocket::ConnectedState; }));
}

TEST(TcpClientSocket, MoreThanTheKernelTakesIsSentWholeInOrderAndAGracefulCloseWaitsForIt)
{
    Peer peer;
    TcpClientSocket socket;
    // A small send buffer, asked for before connecting, makes the kernel refuse data early, so
    // that the socket has to queue the rest itself.
    socket.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 65536);
    int disconnects = 0;
    QObject::connect(&socket, &TcpClientSocket::disconnected, &socket, [&] { ++disconnects; });
    socket.connectToHost(QStringLiteral("127.0.0.1"), peer.port());
    ASSERT_TRUE(WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState && !peer.accepted.empty(); }));
    QTcpSocket* end = peer.accepted[0];

    QByteArray expected;
    for (int i = 0; i < 400; ++i) {
        // Each frame carries its number, its own length and its own letter: frame 27 is "00000027"
        // followed by 20027 times 'b'. A lost, repeated or swapped frame therefore changes the
        // result. All 400 make 8,083,000 bytes, and the peer reads none of them during the loop
        // because no events are processed.
        QByteArray frame = QByteArray::number(i).rightJustified(8, '0') + QByteArray(20000 + i, char('a' + i % 26));
        EXPECT_EQ(socket.write(frame), frame.size());
        expected += frame;
    }
    // Without queued bytes the close below would finish at once and the test would prove nothing
    // about waiting.
    ASSERT_GT(socket.bytesToWrite(), 0) << "the kernel took everything: nothing waited";
    socket.disconnectFromHost();
    EXPECT_EQ(socket.state(), QAbstractSocket::ClosingState);
    EXPECT_EQ(disconnects, 0);
    ASSERT_TRUE(WaitFor([&] { return disconnects == 1; }, 20000));
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
    // The client is finished as soon as the kernel has its last byte. The peer still has to read
    // what is in transit and then see the end of the stream, so it gets a wait of its own.
    ASSERT_TRUE(WaitFor([&] { return end->state() == QAbstractSocket::UnconnectedState; }, 20000));
    EXPECT_EQ(peer.received[end].size(), expected.size());
    // Compared inside EXPECT_TRUE so that a failure does not print both buffers of 8 MB.
    EXPECT_TRUE(peer.received[end] == expected);
}

// A socket whose reading is held back takes nothing more from the kernel: TCP
// flow control stops the peer, sending goes on, and after the resume every
// byte arrives in order. The hold ends with the connection.
TEST(TcpClientSocket, HeldReadingTakesNothingUntilResumedAndSendingGoesOn)
{
    Peer peer;
    TcpClientSocket socket;
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 65536);
    struct Permit {
        bool allow = true;
        int asked = 0;
    } permit;
    // The permit is a plain function with a context pointer, so the lambda can capture nothing and
    // reaches its state through that pointer. The count shows how often the socket asks.
    socket.setReadPermit(
        [](void* p) {
            auto* permit = static_cast<Permit*>(p);
            ++permit->asked;
            return permit->allow;
        },
        &permit);
    QByteArray in;
    QObject::connect(&socket, &TcpClientSocket::readyRead, &socket, [&] { in += socket.readAll(); });
    socket.connectToHost(QStringLiteral("127.0.0.1"), peer.port());
    ASSERT_TRUE(WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState && !peer.accepted.empty(); }));
    QTcpSocket* end = peer.accepted[0];

    // Refused before the peer writes anything, so the very first data meets the refusal. The count
    // of 1 checked below covers the whole connection so far, which means that connecting alone
    // asks for no permit.
    permit.allow = false;
    QByteArray sent;
    for (int i = 0; i < 256; ++i) // 8 MiB: more than the kernel's buffers of both ends take
        sent += QByteArray::number(i).rightJustified(8, '0') + QByteArray(32 * 1024, char('a' + i % 26));
    end->write(sent);
    Pump(300);
    EXPECT_TRUE(socket.readingHeld());
    EXPECT_EQ(permit.asked, 1) << "a held socket is not asked again";
    EXPECT_TRUE(in.isEmpty());
    EXPECT_GT(end->bytesToWrite(), 0) << "the peer is held back by flow control";
    // 13 is the length of the text: the write is taken in full although reading is held.
    EXPECT_EQ(socket.write("still sending"), 13);
    EXPECT_TRUE(WaitFor([&] { return peer.received[end] == "still sending"; }));

    // The permit has to be given before the resume. Reading that starts again asks anew, as the
    // second hold below shows, and a refusal would stop it once more.
    permit.allow = true;
    socket.resumeReading();
    EXPECT_FALSE(socket.readingHeld());
    ASSERT_TRUE(WaitFor([&] { return in.size() == sent.size(); }, 10000)) << in.size();
    EXPECT_TRUE(in == sent);

    // Held again, then the connection ends: the next one reads from its start.
    permit.allow = false;
    // One byte is enough: the hold comes from the permit's answer, not from the amount of data
    // waiting.
    end->write("x");
    ASSERT_TRUE(WaitFor([&] { return socket.readingHeld(); }));
    socket.abort();
    EXPECT_FALSE(socket.readingHeld());
}

TEST(TcpClientSocket, AbortAndAQuietCloseEmitDisconnectedAtOnceOnlyWhenUp)
{
    Peer peer;
    TcpClientSocket socket;
    QStringList log;
    Record(&socket, log);
    socket.connectToHost(QStringLiteral("127.0.0.1"), peer.port());
    socket.abort(); // still connecting: nothing to report, and nothing later
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
    socket.connectToHost(QStringLiteral("no-such-host.invalid"), 80);
    socket.abort(); // the lookup's answer finds nothing to do
    {
        TcpClientSocket gone; // freed while its lookup runs
        gone.connectToHost(QStringLiteral("localhost"), peer.port());
    }
    // Time for the lookups and the abandoned connection attempt to finish, so that a result
    // wrongly passed on would reach the log.
    Pump(300);
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();

    socket.connectToHost(QStringLiteral("127.0.0.1"), peer.port());
    ASSERT_TRUE(WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.abort();
    // No events are processed between the abort and this check, so "disconnected" must have been
    // emitted from inside the call. The same holds for the graceful close below.
    EXPECT_EQ(log, (QStringList{"connected", "disconnected"}));

    socket.connectToHost(QStringLiteral("127.0.0.1"), peer.port());
    ASSERT_TRUE(WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.disconnectFromHost(); // nothing waits: closed now
    EXPECT_EQ(log, (QStringList{"connected", "disconnected", "connected", "disconnected"}));
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
}

// Receivers free or close the socket inside every signal; other sockets of
// the same wait go on. Run under the address sanitizer.
TEST(TcpClientSocket, FreeingOrAbortingInsideAHandlerIsSafe)
{
    // Every action is tried in every signal, sixteen rounds in all. In each round sockets 0 and 2
    // perform the action, while 1 and 3 only read and show whether the others were disturbed.
    enum class Act { Delete, DeleteLater, Abort, Close };
    enum class When { Connected, ReadyRead, Error, Disconnected };
    for (When when : {When::Connected, When::ReadyRead, When::Error, When::Disconnected}) {
        for (Act act : {Act::Delete, Act::DeleteLater, Act::Abort, Act::Close}) {
            SCOPED_TRACE(testing::Message() << "when " << int(when) << " act " << int(act));
            Peer peer;
            peer.onAccepted = [](QTcpSocket* s) {
                s->write("data");
                s->flush();
                s->disconnectFromHost(); // the peer closes: error, then disconnected
            };
            // A QPointer becomes null when its socket is freed, so the wait and the cleanup can
            // tell a freed socket from a closed one.
            std::vector<QPointer<TcpClientSocket>> sockets;
            int otherReads = 0;
            for (int i = 0; i < 4; ++i) {
                auto* s = new TcpClientSocket;
                sockets.emplace_back(s);
                // The socket and the action are captured by value because the handler runs long
                // after this loop pass has ended. Nothing captured is read after the delete, which
                // may free the sender in the middle of its own signal.
                const auto handle = [s, act] {
                    switch (act) {
                    case Act::Delete: delete s; break;
                    case Act::DeleteLater: s->deleteLater(); break;
                    case Act::Abort: s->abort(); break;
                    case Act::Close: s->disconnectFromHost(); break;
                    }
                };
                if (i % 2 == 0) {
                    switch (when) {
                    case When::Connected: QObject::connect(s, &TcpClientSocket::connected, s, handle); break;
                    case When::ReadyRead: QObject::connect(s, &TcpClientSocket::readyRead, s, handle); break;
                    case When::Error: QObject::connect(s, &TcpClientSocket::errorOccurred, s, handle); break;
                    case When::Disconnected: QObject::connect(s, &TcpClientSocket::disconnected, s, handle); break;
                    }
                } else {
                    QObject::connect(s, &TcpClientSocket::readyRead, s, [s, &otherReads] {
                        if (s->readAll() == "data")
                            ++otherReads;
                    });
                }
                s->connectToHost(QStringLiteral("127.0.0.1"), peer.port());
            }
            // A round is over when every socket is either freed or unconnected. One that acted in
            // an early signal gets there by its own action, the rest through the peer's close.
            EXPECT_TRUE(WaitFor([&] {
                for (const auto& s : sockets)
                    if (s && s->state() != QAbstractSocket::UnconnectedState)
                        return false;
                return true;
            }));
            // One for each of the two reading sockets: both got the whole "data", and exactly
            // once, whatever their neighbours did.
            EXPECT_EQ(otherReads, 2);
            // Sockets already freed give a null pointer here, for which delete does nothing.
            for (auto& s : sockets)
                delete s.data();
            Pump(20); // deferred deletes
        }
    }
    // Whichever way a socket went, it has to leave the shared poll, or the poll would keep an
    // entry for freed memory.
    EXPECT_EQ(TcpClientSocket::SharedPollSocketCount(), 0);
}

// A link's socket calls its reader straight, without the signal. Taking the
// readyRead subscribers away (one by one, or the receiver from every signal)
// takes the reader away too; a reader may free its socket.
TEST(TcpClientSocket, AReadHandlerStandsInForReadyReadUntilItsSubscribersGo)
{
    enum class Leave { ReadyRead, EverySignal, FreeInside };
    for (Leave leave : {Leave::ReadyRead, Leave::EverySignal, Leave::FreeInside}) {
        SCOPED_TRACE(int(leave));
        Peer peer;
        QPointer<TcpClientSocket> socket = new TcpClientSocket;
        QObject receiver;
        int signalled = 0;
        // An ordinary subscriber beside the handler. Its count has to stay at zero throughout,
        // since the handler takes the place of the signal while it is set, and disconnecting
        // removes both.
        QObject::connect(socket, &TcpClientSocket::readyRead, &receiver, [&] { ++signalled; });
        struct Reader {
            QPointer<TcpClientSocket> socket;
            QByteArray in;
            bool freeInside = false;
        } reader{socket, {}, leave == Leave::FreeInside};
        socket->setReadyReadHandler(
            [](void* context) {
                auto* r = static_cast<Reader*>(context);
                r->in += r->socket->readAll();
                // Freeing is the last step. The reader itself belongs to the test, so only the
                // socket disappears while its handler is still running.
                if (r->freeInside)
                    delete r->socket.data();
            },
            &reader);
        socket->connectToHost(QStringLiteral("127.0.0.1"), peer.port());
        ASSERT_TRUE(WaitFor([&] { return !peer.accepted.empty(); }));
        peer.accepted[0]->write("one");
        ASSERT_TRUE(WaitFor([&] { return reader.in == "one"; }));
        EXPECT_EQ(signalled, 0);
        if (leave == Leave::FreeInside) {
            EXPECT_TRUE(socket.isNull());
            continue;
        }
        // The first form removes all subscribers of this one signal, the second removes one
        // receiver from all signals. The handler has to notice either.
        if (leave == Leave::ReadyRead)
            QObject::disconnect(socket, &TcpClientSocket::readyRead, nullptr, nullptr);
        else
            QObject::disconnect(socket, nullptr, &receiver, nullptr);
        peer.accepted[0]->write("two");
        // The socket goes on taking data from the kernel with nobody reading it, so the three
        // bytes of "two" stay in its buffer.
        ASSERT_TRUE(WaitFor([&] { return socket->bytesAvailable() == 3; }));
        Pump(20);
        EXPECT_EQ(reader.in, "one");
        EXPECT_EQ(signalled, 0);
        delete socket.data();
    }
    EXPECT_EQ(TcpClientSocket::SharedPollSocketCount(), 0);
}

TEST(TcpClientSocket, ManySocketsShareOneDescriptorAndEachGetsItsOwnData)
{
    Peer peer;
    const int count = 300;
    std::vector<std::unique_ptr<TcpClientSocket>> sockets;
    // Sized once for all sockets, so the handlers can refer to their own element while other
    // sockets are still being added.
    std::vector<QByteArray> got(count);
    for (int i = 0; i < count; ++i) {
        sockets.push_back(std::make_unique<TcpClientSocket>());
        TcpClientSocket* s = sockets.back().get();
        QObject::connect(s, &TcpClientSocket::readyRead, s, [s, &got, i] { got[size_t(i)] += s->readAll(); });
        QObject::connect(s, &TcpClientSocket::connected, s, [s, i] { s->write("hello " + QByteArray::number(i) + "\n"); });
        s->connectToHost(QStringLiteral("127.0.0.1"), peer.port());
    }
    // No events have been processed since the first connectToHost, so the sockets are counted from
    // that call on, not from the moment they are connected.
    const int shared = TcpClientSocket::SharedPollDescriptor();
    EXPECT_GE(shared, 0);
    EXPECT_EQ(TcpClientSocket::SharedPollSocketCount(), count);

    // Each connection answers what its own client said, so a mix-up shows.
    ASSERT_TRUE(WaitFor([&] {
        int lines = 0;
        for (QTcpSocket* end : peer.accepted)
            lines += peer.received[end].endsWith('\n') ? 1 : 0;
        return lines == count;
    }, 20000));
    // The server may accept in a different order from the one in which the clients were created.
    // Each answer is therefore built from what its connection said: client 7 must read back "you
    // said hello 7", on whichever connection it came.
    for (QTcpSocket* end : peer.accepted)
        end->write("you said " + peer.received[end]);
    ASSERT_TRUE(WaitFor([&] {
        for (const QByteArray& g : got)
            if (!g.endsWith('\n'))
                return false;
        return true;
    }, 20000));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(got[size_t(i)], "you said hello " + QByteArray::number(i) + "\n");
    // All that traffic took place on the same descriptor as at the start.
    EXPECT_EQ(TcpClientSocket::SharedPollDescriptor(), shared);

    sockets.clear();
    EXPECT_EQ(TcpClientSocket::SharedPollSocketCount(), 0);
    EXPECT_EQ(TcpClientSocket::SharedPollDescriptor(), -1); // nothing outlives the last socket
}

TEST(TcpClientSocket, OptionsSetBeforeConnectingHoldForEveryConnection)
{
    Peer peer;
    TcpClientSocket socket;
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 65536);
    socket.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 65536);
    // Asks the kernel about the current descriptor instead of trusting what the socket remembers.
    // If the call fails, the value stays -1 and every check below fails with it.
    const auto option = [&socket](int level, int name) {
        int value = -1;
        socklen_t size = sizeof(value);
        getsockopt(int(socket.socketDescriptor()), level, name, &value, &size);
        return value;
    };
    // The second round uses a new connection after an abort, so the options have to be kept by the
    // socket and applied again, not just set once on a descriptor.
    for (int round = 0; round < 2; ++round) {
        socket.connectToHost(QStringLiteral("127.0.0.1"), peer.port());
        ASSERT_TRUE(WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
        EXPECT_GE(option(SOL_SOCKET, SO_RCVBUF), 65536); // the kernel doubles what it is given
        EXPECT_GE(option(SOL_SOCKET, SO_SNDBUF), 65536);
        socket.abort();
    }
}
