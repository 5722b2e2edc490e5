// The fake device is what every device test stands on: its strict framing must
// reject what a device would not accept, and its other sides must work.
#include "support/FakeDevice.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

// The program's side: a plain socket connected to the fake device.
struct Peer {
    // Waits through the device until both ends see the connection. A constructor cannot use
    // ASSERT, so a timeout leaves ok false and the test has to check it.
    explicit Peer(FakeDevice& device)
    {
        socket.connectToHost(QHostAddress::LocalHost, device.port());
        ok = device.waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState && device.isConnected(); });
    }
    QTcpSocket socket;
    bool ok = false;
};

} // namespace

TEST(FakeDevice, CutsFramesStrictlyAndAnswersKeepAlives)
{
    FakeDevice device;
    ASSERT_TRUE(device.listen());
    Peer peer(device);
    ASSERT_TRUE(peer.ok);
    const QByteArray keepAlive = "COMMAND keep-alive 12 QWP/1.1\r\nMessage-ID: commandKeepAlive@1.2.3.4\r\nContent-Length: 0\r\n\r\n";
    // Content-Length counts the four bytes of the body alone; the CR LF behind it still belongs to
    // the frame, as the comparison with raw below shows.
    const QByteArray remote = "COMMAND remote-control QWP/1.1\r\nMessage-ID: commandXML@1.2.3.4\r\nContent-Type: text/xml\r\n"
                              "Content-Length: 4\r\n\r\n<a/>\r\n";
    // The second message is cut after 20 bytes, inside the word remote-control. Waiting for the
    // first frame before writing the rest keeps the two parts from arriving together.
    peer.socket.write(keepAlive + remote.left(20));
    peer.socket.flush();
    ASSERT_TRUE(device.waitForFrames(1));
    peer.socket.write(remote.mid(20));
    ASSERT_TRUE(device.waitForFrames(2));
    EXPECT_TRUE(device.frames()[0].isKeepAlive());
    EXPECT_EQ(device.frames()[1].body, QByteArray("<a/>"));
    EXPECT_EQ(device.frames()[1].header("Content-Type"), QByteArray("text/xml"));
    EXPECT_EQ(device.frames()[1].raw, remote);
    EXPECT_TRUE(device.parseErrors().isEmpty());
    ASSERT_TRUE(device.waitFor([&] { return peer.socket.bytesAvailable() > 0; }));
    // All bytes waiting are compared with a single keep-alive answer, so an extra answer to the
    // remote-control message among them would fail here.
    EXPECT_EQ(peer.socket.readAll(), device.keepAliveAnswer(false));
}

TEST(FakeDevice, RejectsWhatADeviceWouldNot)
{
    const QByteArray bad[] = {
        "COMMAND reset QWP/1.0\r\nMessage-ID: commandreset@h\r\nContent-Length: 0\r\n\r\n",   // other version
        "COMMAND reset QWP/1.1\r\nMessage-ID: commandreset@h\r\n\r\n",                         // no length
        "COMMAND reset QWP/1.1\r\nContent-Length: x\r\n\r\n",                                  // not a number
        "COMMAND remote-control QWP/1.1\r\nContent-Length: 2\r\n\r\nabXY",                     // no CR LF after the body
        "junk\r\n\r\n",
    };
    // Each entry gets a new device and peer, so that an error or leftover bytes from one cannot
    // make the next one pass.
    for (const QByteArray& bytes : bad) {
        FakeDevice device;
        ASSERT_TRUE(device.listen());
        Peer peer(device);
        ASSERT_TRUE(peer.ok);
        peer.socket.write(bytes);
        peer.socket.flush();
        EXPECT_TRUE(device.waitFor([&] { return !device.parseErrors().isEmpty(); })) << bytes.constData();
        // An error alone is not enough: the broken message must not be recorded as a frame too.
        EXPECT_TRUE(device.frames().isEmpty()) << bytes.constData();
    }
}

TEST(FakeDevice, ConnectsInAndTalksUdp)
{
    FakeDevice device;
    QTcpServer server;
    // Port 0 lets the system pick a free port, which serverPort then reports.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(device.connectIn(server.serverPort()));
    ASSERT_TRUE(device.waitFor([&] { return server.hasPendingConnections(); }));
    // The socket is a child of the server and is deleted with it.
    QTcpSocket* program = server.nextPendingConnection();
    device.send("id 1 port 2\r\n");
    ASSERT_TRUE(device.waitFor([&] { return program->bytesAvailable() > 0; }));
    EXPECT_EQ(program->readAll(), QByteArray("id 1 port 2\r\n"));

    ASSERT_TRUE(device.bindUdp());
    QUdpSocket other;
    ASSERT_TRUE(other.bind(QHostAddress::LocalHost, 0));
    other.writeDatagram("id 'x' discovering product all", QHostAddress::LocalHost, device.udpPort());
    ASSERT_TRUE(device.waitForDatagrams(1));
    EXPECT_EQ(device.datagrams()[0].data, QByteArray("id 'x' discovering product all"));
    // The system chose this port at bind, so it is compared with localPort and not with a fixed
    // number.
    EXPECT_EQ(device.datagrams()[0].senderPort, other.localPort());
    EXPECT_GT(device.sendDatagram("discovered", QHostAddress::LocalHost, other.localPort()), 0);
    ASSERT_TRUE(device.waitFor([&] { return other.hasPendingDatagrams(); }));
}
