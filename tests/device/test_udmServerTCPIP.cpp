#include "device/udmServerTCPIP.h"
#include "support/CorvaneTestAccess.h"

#include "InboundFixture.h"
#include "support/FloodingPeer.h"
#include "device/uRemoteIdentity.h"
#include "protocol/uQwpRequests.h"
#include "storage/udmDataSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

using namespace corvane::test;

namespace {

// The two ids differ in their last digit alone, so a server that compared just a prefix would
// confuse the two devices.
const QString kMacA = QStringLiteral("001EC01A2B3C");
const QString kMacB = QStringLiteral("001EC01A2B3D");

class InboundServerTest : public InstallationFixture {
protected:
    // A failed ASSERT here ends the setup and the test body is skipped, but TearDown still runs,
    // so it has to cope with panels or server being null.
    void SetUp() override
    {
        // QwpVersion is a global that outlives the test, so its value is kept here and put back in
        // TearDown. Otherwise a later test in the same process would run with this version.
        savedVersion = QwpVersion;
        QwpVersion = QStringLiteral("1.1");
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        panels = std::make_unique<StandInPanels>(module.get());
        // The tests take the port from ServerPort() when they connect and do not count on a fixed
        // number.
        server = std::make_unique<TdmServerTCPIP>(QStringLiteral("Test"), module.get(), panels.get(), 0);
        ASSERT_TRUE(server->IsListening());
        // A short countdown lets a test see an automatic insert within a fraction of a second.
        // Tests that need rows to stay listed raise the ticks to 100000.
        server->SetAutoInsertTicks(3);
    }
    void TearDown() override
    {
        // The server goes first because it holds the raw panels pointer. Resetting a pointer that
        // a test has already reset, or that was never filled, does nothing.
        server.reset();
        panels.reset();
        QwpVersion = savedVersion;
    }

    // A known device: its row and its panel, waiting for its own connection.
    TCorvane* known(const QString& mac, const QString& host = QStringLiteral("127.0.0.1"), int port = 4000,
                    bool tcpClient = false)
    {
        // The id that AddEquipment returns for the row is handed to the panel, so the two belong
        // to the same device. With tcpClient true the row describes a device that the program
        // dials; with false, one that connects in.
        const int id = module->AddEquipment(mac, host, 1, QStringLiteral("Known ") + mac, tcpClient, port);
        return panels->add(id, host, 1, port);
    }
    // Waits for the server's query before answering, as a real device would. True means that the
    // answer was sent, not that the server has handled it, so callers still wait for the effect
    // they want to see.
    bool connectAndAnswer(FakeDevice& device, const QString& mac)
    {
        if (!device.connectIn(server->ServerPort()) || !device.waitForFrames(1))
            return false;
        device.send(device.reply(ListInfoAnswer(mac)));
        return true;
    }
    // The condition is pasted into the SQL text while the values are bound to its question marks.
    // Passing "1 = 1" counts the whole table.
    int rows(const QString& where, const QVariantList& values = {})
    {
        return scalarInt(QStringLiteral("SELECT COUNT(*) FROM CORVANELIST WHERE ") + where, values);
    }
    // A wait whose condition never holds, so it lasts the full time. It is used where a test must
    // show that something does not happen and there is no event to wait for.
    void settle(int ms = 150) { fake.waitFor([] { return false; }, ms); }
    // The system query is what a device receives on its connection once it is bound, so finding it
    // among the frames shows that the link really sends over that socket.
    static bool askedSystem(const FakeDevice& device)
    {
        for (const QwpFrame& f : device.frames()) {
            if (f.isRemoteControl() && f.body == corvane::QueryMessage(queryIdSystem).toLatin1())
                return true;
        }
        return false;
    }

    QString savedVersion;
    FakeDevice fake;
    // Members are destroyed in reverse order, so even without TearDown the server would go before
    // the panels it points to.
    std::unique_ptr<StandInPanels> panels;
    std::unique_ptr<TdmServerTCPIP> server;
};

// The query goes out as soon as the connection is taken, before the peer has sent a byte.
TEST_F(InboundServerTest, NewConnectionIsAskedForItsListInfo)
{
    ASSERT_TRUE(fake.connectIn(server->ServerPort()));
    ASSERT_TRUE(fake.waitForFrames(1));
    const QwpFrame frame = fake.frames().first();
    EXPECT_EQ(frame.firstLine, "COMMAND remote-control QWP/1.1");
    EXPECT_EQ(frame.header("Message-ID"), "commandXML@127.0.0.1");
    EXPECT_EQ(frame.header("Content-Type"), "text/xml");
    EXPECT_EQ(frame.body, corvane::ListInfoQueryText(queryIdListInfoServer).toLatin1());
    // The line above compares the body with the function that builds it, so a change in that
    // function would pass unnoticed. The fixed length and the literal id pin the text itself.
    EXPECT_EQ(frame.body.size(), 329);
    EXPECT_TRUE(frame.body.contains("id=\"3\""));
    EXPECT_EQ(server->Clients().Count(), 1);
}

// Follows a new device through its stages: listed with a proposed name, inserted when the
// countdown ends, given a panel, and then bound on the connection it opened itself.
TEST_F(InboundServerTest, NewDeviceIsInsertedAfterTheCountdownAndAskedOnTheSameConnection)
{
    int added = 0;
    server->OnEquipmentAdded = [&](QObject*) { ++added; };
    int shownRequests = 0;
    QObject::connect(server.get(), &TdmServerTCPIP::ShowRequested, [&] { ++shownRequests; });
    ASSERT_TRUE(connectAndAnswer(fake, kMacA));
    ASSERT_TRUE(fake.waitFor([&] { return server->Rows().size() == 1; }));
    EXPECT_EQ(shownRequests, 1);
    // Column 1 holds the proposed description, built here from the name "Test" given to the server
    // and a number starting at 00. Column 4 holds the model's display name.
    EXPECT_EQ(server->Model()->data(server->Model()->index(0, 1)).toString(), QStringLiteral("Test 00"));
    EXPECT_EQ(server->Model()->data(server->Model()->index(0, 4)).toString(), QStringLiteral("Corvane Brisal"));
    EXPECT_EQ(rows(QStringLiteral("IdCorvaneDevice = ?"), {kMacA}), 0) << "nothing before the countdown ends";

    ASSERT_TRUE(fake.waitFor([&] { return panels->devices.size() == 1; }));
    EXPECT_EQ(added, 1);
    EXPECT_EQ(panels->shown, QStringList{QStringLiteral("Test 00")});
    // The server did the insert, so the test has to look the new row's id up by the device id
    // before it can check the related table and the connected event.
    const int id = module->GetIdByDevice(kMacA);
    EXPECT_EQ(rows(QStringLiteral("IdCorvaneDevice = ? AND Description = 'Test 00' AND IsTCPIPClient = 0 AND "
                                  "IP = '127.0.0.1'"),
                   {kMacA}),
              1);
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT IdEquipmentType FROM RELATIONEQUIPMENTTYPE WHERE IdCorvaneDDBB = ?"),
                        {id}),
              0);
    TCorvane* device = panels->devices.front();
    EXPECT_TRUE(corvane::test::LinkOf(device)->Connected);
    EXPECT_FALSE(corvane::test::DatabaseOf(device).IsTCPIPClient()) << "its events read \"... by remote connection\"";
    // The list holds exactly one id, so binding raised a single connected event.
    EXPECT_EQ(panels->connectedEvents, QList<int>{id});
    ASSERT_TRUE(fake.waitFor([&] { return askedSystem(fake); }));
    // The fake accepted no connection, so the server did not dial back, and its own connection was
    // not closed, so the binding reuses the socket that carried the identification.
    EXPECT_EQ(fake.acceptedCount() + fake.closedCount(), 0) << "one connection, opened by the device";

    // Received data now reaches the device's link.
    const int before = corvane::test::LinkOf(device)->ReceivedCount;
    fake.send(fake.notification("<message type=\"changed\"/>"));
    EXPECT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->ReceivedCount > before; }));
}

// The row order follows the order in which the devices answered. The first has a stored name,
// which is proposed as it is; it uses up no number, so the second still gets "Test 00".
TEST_F(InboundServerTest, ProposalUsesTheMacNameAndUnmarkedRowsStay)
{
    module->SetMacName(QStringLiteral("Studio Z"), kMacA);
    FakeDevice second;
    ASSERT_TRUE(connectAndAnswer(fake, kMacA));
    ASSERT_TRUE(connectAndAnswer(second, kMacB));
    ASSERT_TRUE(fake.waitFor([&] { return server->Rows().size() == 2; }));
    EXPECT_EQ(server->Rows()[0].ProposedDescription, QStringLiteral("Studio Z"));
    EXPECT_EQ(server->Rows()[1].ProposedDescription, QStringLiteral("Test 00"));
    // Rows of new devices start marked, so toggling row 1 unmarks the second device. The include
    // click then inserts the first alone and ends the countdown, which would otherwise go on to
    // act on the remaining row.
    server->ToggleRow(1);
    server->BIncludeClick();
    EXPECT_EQ(panels->shown, QStringList{QStringLiteral("Studio Z")});
    EXPECT_EQ(rows(QStringLiteral("IdCorvaneDevice = ?"), {kMacB}), 0);
    EXPECT_FALSE(server->CountdownRunning());

    // Its row goes when the device goes.
    second.closeConnection();
    EXPECT_TRUE(fake.waitFor([&] { return server->Rows().size() == 1; }));
}

// The device already has a connection that the program dialled, and now connects in from the same
// address. The incoming connection replaces the dialled one without a row or a countdown.
TEST_F(InboundServerTest, KnownDeviceIsBoundAtOnceAndItsOwnClientClosed)
{
    FakeDevice own;
    ASSERT_TRUE(own.listen());
    TCorvane* device = known(kMacA, QStringLiteral("127.0.0.1"), own.port(), true);
    corvane::test::LinkOf(device)->Connect();
    ASSERT_TRUE(own.waitForConnected());
    ASSERT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->Connected; }));

    // Same address as its current connection: a device that restarted.
    ASSERT_TRUE(connectAndAnswer(fake, kMacA));
    // Daemon pointing at the server is how the tests tell that a link runs over an incoming
    // connection. It is null for an unbound link and something other than the server for a dialled
    // one.
    ASSERT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->Daemon == server.get(); }));
    EXPECT_TRUE(own.waitForClosed());
    EXPECT_TRUE(corvane::test::LinkOf(device)->Connected);
    EXPECT_TRUE(server->Rows().empty());
    // The row is switched as well, from a device that is dialled to one that connects in.
    EXPECT_EQ(rows(QStringLiteral("IdCorvaneDevice = ? AND IsTCPIPClient = 0"), {kMacA}), 1);
    QString ip;
    qint32 port = 0;
    corvane::test::DatabaseOf(device).GetAddress(ip, port);
    EXPECT_EQ(ip, QStringLiteral("127.0.0.1"));
    EXPECT_NE(port, int(own.port())) << "the row holds the incoming connection's port";
    EXPECT_EQ(corvane::test::LinkOf(device)->Port, port);
    EXPECT_TRUE(fake.waitFor([&] { return askedSystem(fake); }));
    // The old client's close may be reported after the new binding is made. This pause lets such a
    // late event arrive, and the link must still be connected afterwards.
    settle(200);
    EXPECT_TRUE(corvane::test::LinkOf(device)->Connected) << "the closed client does not take the binding down";
}

// A stranger claims a device's id from another address while the device is
// connected; the device's connection drops; the real device comes back from
// its own address. The stranger is never bound or inserted, and never moves
// the device's row; it is only shown, unmarked and without countdown.
TEST_F(InboundServerTest, TakeoverRaceLeavesTheDeviceToItsOwnAddress)
{
    server->SetIdentifyDeadlineMs(400); // the held claims are looked at every 100 ms
    for (const bool dialled : {false, true}) {
        SCOPED_TRACE(dialled ? "dialled device" : "device that connects in");
        // Each round uses its own id, so the second one starts with a fresh row and panel. The
        // sockets below belong to the loop body and go at the end of the round.
        const QString mac = dialled ? kMacB : kMacA;
        // The flag is tested as zero or nonzero, so the check does not depend on which nonzero
        // value is stored for true.
        const QString sameRow = QStringLiteral("IdCorvaneDevice = ? AND IP = '127.0.0.1' AND IsTCPIPClient ")
                                + (dialled ? QStringLiteral("<> 0") : QStringLiteral("= 0"));
        FakeDevice own;  // the dialled device's end
        FakeDevice first; // the device that connects in
        FakeDevice back;  // and returns
        TCorvane* device = nullptr;
        if (dialled) {
            ASSERT_TRUE(own.listen());
            device = known(mac, QStringLiteral("127.0.0.1"), own.port(), true);
            // After the drop the program dials again by itself. One second leaves room for the 400
            // ms check below, during which the stranger must be listed and the device must still
            // be away.
            corvane::test::LinkOf(device)->TimerReconect.setInterval(1000);
            corvane::test::LinkOf(device)->Connect();
            ASSERT_TRUE(own.waitForConnected());
        } else {
            device = known(mac);
            ASSERT_TRUE(connectAndAnswer(first, mac));
        }
        ASSERT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->Connected; }));

        RawDevice stranger;
        ASSERT_TRUE(stranger.connectFrom(QStringLiteral("127.0.0.2"), server->ServerPort()));
        stranger.answer(fake, ListInfoAnswer(mac));
        settle(200);
        // While the device is connected, a claim from another address gets no row, so the user is
        // not asked about a device that is working.
        EXPECT_TRUE(server->Rows().empty()) << "held while the device is connected";

        // The device's connection drops: the stranger is shown, nothing more.
        if (dialled)
            own.closeConnection();
        else
            first.closeConnection();
        ASSERT_TRUE(fake.waitFor([&] { return server->Rows().size() == 1; }));
        EXPECT_TRUE(server->Rows()[0].Takeover);
        EXPECT_FALSE(server->Rows()[0].Marked);
        EXPECT_FALSE(server->CountdownRunning());
        settle(400); // longer than the countdown of 3 ticks
        EXPECT_NE(corvane::test::LinkOf(device)->Daemon, server.get()) << "the stranger is not bound";
        EXPECT_EQ(rows(QStringLiteral("IdCorvaneDevice = ?"), {mac}), 1) << "nor inserted";
        EXPECT_EQ(rows(sameRow, {mac}), 1);

        // The real device comes back from its own address and gets its panel.
        if (dialled) {
            // The first accepted connection was the one made at the start of the round, so the
            // count of two means that the program has dialled again.
            ASSERT_TRUE(own.waitForAccepted(2));
        } else {
            ASSERT_TRUE(connectAndAnswer(back, mac));
            ASSERT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->Daemon == server.get(); }));
            EXPECT_TRUE(back.waitFor([&] { return askedSystem(back); }));
        }
        ASSERT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->Connected; }));
        // The row was offered because the device was away. Once the device is connected again the
        // server withdraws it, though the stranger's socket is still open.
        EXPECT_TRUE(fake.waitFor([&] { return server->Rows().empty(); })) << "the stranger is held again";
        EXPECT_EQ(corvane::test::LinkOf(device)->Host, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(rows(sameRow, {mac}), 1);
        // Data of the held connection never reaches the device.
        const int received = corvane::test::LinkOf(device)->ReceivedCount;
        stranger.answer(fake, "<message type=\"changed\"/>");
        settle(200);
        EXPECT_EQ(corvane::test::LinkOf(device)->ReceivedCount, received);
    }
}

// Claims of a known device's identity from other addresses, more than either
// cap: they never keep the device, coming back from its own address, nor a
// new device out. One address holds at most its share, the oldest claim
// that waits for nothing gives way, and one move of the device is shown.
TEST_F(InboundServerTest, ClaimsOfAKnownIdentityKeepNoDeviceOut)
{
    server->SetIdentifyDeadlineMs(400); // held claims are looked at every 100 ms
    TCorvane* device = known(kMacA);
    ASSERT_TRUE(connectAndAnswer(fake, kMacA));
    ASSERT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->Connected; }));

    std::vector<std::unique_ptr<RawDevice>> claims;
    // Opens one more claim and waits until the server has taken it, allowing for those that gave
    // way. At the twelfth claim the count must be above 12 - 8 = 4. The wait is bounded and its
    // result is not checked, so a refused claim costs a second at most.
    const auto claim = [&](const QString& address) {
        claims.push_back(std::make_unique<RawDevice>());
        EXPECT_TRUE(claims.back()->connectFrom(address, server->ServerPort()));
        fake.waitFor([&] { return server->Clients().Count() > int(claims.size()) - 8; }, 1000);
        claims.back()->answer(fake, ListInfoAnswer(kMacA));
        settle(20);
    };
    // Counts the sockets in a range of claims that are still connected. The claims are stored in
    // the order they were made, so a low index means an old one.
    const auto open = [](const std::vector<std::unique_ptr<RawDevice>>& raw, size_t from, size_t to) {
        int n = 0;
        for (size_t i = from; i < to; ++i)
            n += raw[i]->socket->state() == QAbstractSocket::ConnectedState;
        return n;
    };
    for (int i = 0; i < 12; ++i)
        claim(QStringLiteral("127.0.5.9"));
    // The wait ends as soon as the number falls to the cap or below it, and the exact comparison
    // after it then catches a server that closed too many.
    fake.waitFor([&] { return open(claims, 0, 12) <= corvane::kMaxUnboundClaimsPerAddress; }, 2000);
    EXPECT_EQ(open(claims, 0, 12), corvane::kMaxUnboundClaimsPerAddress) << "claims kept from one address";
    // Indices 8 to 11 are the last four of the twelve. With these four still open, the ones closed
    // must be among the first eight.
    EXPECT_EQ(open(claims, 8, 12), 4) << "the oldest gave way";
    for (int i = 0; i < corvane::kMaxUnboundClaims - corvane::kMaxUnboundClaimsPerAddress; ++i)
        claim(QStringLiteral("127.0.5.%1").arg(1 + i % 8));
    settle(200);
    EXPECT_EQ(open(claims, 0, claims.size()), corvane::kMaxUnboundClaims);
    EXPECT_TRUE(server->Rows().empty()) << "held while the device is connected";

    // The device's connection drops: one move is shown, the other claims wait.
    fake.closeConnection();
    fake.waitFor([&] { return !server->Rows().empty(); });
    // The first row has just appeared. The extra time gives a second one the chance to show up, so
    // the size check covers more than the first moment.
    settle(300);
    EXPECT_EQ(server->Rows().size(), 1u) << "rows shown for the claims";

    // The device comes back from its own address and gets its panel.
    FakeDevice back;
    ASSERT_TRUE(connectAndAnswer(back, kMacA)) << "the device's own connection";
    EXPECT_TRUE(back.waitFor([&] { return corvane::test::LinkOf(device)->Daemon == server.get(); }))
        << "the device coming back is bound";
    EXPECT_TRUE(back.waitFor([&] { return askedSystem(back); }));
    EXPECT_TRUE(fake.waitFor([&] { return server->Rows().empty(); }));
    EXPECT_EQ(rows(QStringLiteral("IdCorvaneDevice = ? AND IP = '127.0.0.1'"), {kMacA}), 1);

    // A new device from an address of its own is listed: the oldest claim gives way.
    RawDevice newcomer;
    ASSERT_TRUE(newcomer.connectFrom(QStringLiteral("127.0.6.1"), server->ServerPort()));
    // The claims at their cap and the returned device make kMaxUnboundClaims + 1 clients. One more
    // than that means the newcomer's connection was taken, and it then answers.
    fake.waitFor([&] { return server->Clients().Count() > corvane::kMaxUnboundClaims + 1; }, 1000);
    newcomer.answer(fake, ListInfoAnswer(kMacB));
    EXPECT_TRUE(fake.waitFor([&] { return server->Rows().size() == 1; })) << "the new device is listed";
    EXPECT_EQ(newcomer.socket->state(), QAbstractSocket::ConnectedState);
    // The newcomer waits unbound too and counts toward the same cap, so exactly one claim had to
    // go for it.
    EXPECT_EQ(open(claims, 0, claims.size()), corvane::kMaxUnboundClaims - 1);
}

// The device is known but not connected, and its id arrives from a new address. The server lists
// it unmarked with its stored description, and it takes the user's click to rewrite the row's
// address.
TEST_F(InboundServerTest, TakeoverConfirmedByTheUserMovesTheDevice)
{
    TCorvane* device = known(kMacA, QStringLiteral("127.0.0.1"), 4000, true); // dialled, never reached
    RawDevice moved;
    ASSERT_TRUE(moved.connectFrom(QStringLiteral("127.0.0.2"), server->ServerPort()));
    moved.answer(fake, ListInfoAnswer(kMacA));
    ASSERT_TRUE(fake.waitFor([&] { return server->Rows().size() == 1; }));
    EXPECT_EQ(server->Rows()[0].ProposedDescription, QStringLiteral("Known ") + kMacA);
    EXPECT_FALSE(server->Rows()[0].Marked);
    // A takeover row carries a tooltip on its description column, which tells the user that this
    // is not an ordinary new device.
    EXPECT_FALSE(server->Model()->data(server->Model()->index(0, 1), Qt::ToolTipRole).toString().isEmpty());
    EXPECT_FALSE(server->CountdownRunning());

    // Marked, it is still not taken over by a countdown that a new device started.
    server->ToggleRow(0);
    ASSERT_TRUE(connectAndAnswer(fake, kMacB));
    // One panel existed from the start, so two mean that the countdown has ended and inserted the
    // new device. At that point the marked takeover row must still have been passed over.
    ASSERT_TRUE(fake.waitFor([&] { return panels->devices.size() == 2; }));
    EXPECT_NE(corvane::test::LinkOf(device)->Daemon, server.get());
    EXPECT_EQ(corvane::test::LinkOf(device)->Host, QStringLiteral("127.0.0.1"));

    server->BIncludeClick();
    ASSERT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->Daemon == server.get(); }));
    EXPECT_EQ(corvane::test::LinkOf(device)->Host, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(rows(QStringLiteral("IdCorvaneDevice = ? AND IP = '127.0.0.2' AND IsTCPIPClient = 0"), {kMacA}), 1);
    // The known device and the new one make two rows. A takeover changes the existing row, and an
    // insert instead would have made a third.
    EXPECT_EQ(rows(QStringLiteral("1 = 1")), 2);
}

// Two connections carry the same device id, but just one is bound. The server must match a
// disconnect by connection and not by id, or the claimant's leaving would take the real device
// down.
TEST_F(InboundServerTest, DisconnectUnbindsOnlyItsOwnDevice)
{
    TCorvane* device = known(kMacA);
    ASSERT_TRUE(connectAndAnswer(fake, kMacA));
    ASSERT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->Connected; }));

    RawDevice other; // claims the same id from elsewhere, then goes
    ASSERT_TRUE(other.connectFrom(QStringLiteral("127.0.0.3"), server->ServerPort()));
    other.answer(fake, ListInfoAnswer(kMacA));
    // The claim needs time to be taken and identified first. Without the pause, the wait below for
    // a count of one could be met before the server had ever seen the second connection.
    settle(200);
    other.socket->disconnectFromHost();
    ASSERT_TRUE(fake.waitFor([&] { return server->Clients().Count() == 1; }));
    EXPECT_TRUE(corvane::test::LinkOf(device)->Connected);
    EXPECT_EQ(corvane::test::LinkOf(device)->Daemon, server.get());
    EXPECT_TRUE(panels->disconnectedEvents.isEmpty());

    fake.closeConnection();
    ASSERT_TRUE(fake.waitFor([&] { return !corvane::test::LinkOf(device)->Connected; }));
    // The link must let go of both the server pointer and the connection id. With either left
    // behind it could send into a connection that no longer exists; -1 stands for none.
    EXPECT_EQ(corvane::test::LinkOf(device)->Daemon, nullptr);
    EXPECT_EQ(corvane::test::LinkOf(device)->DaemonConnectionId, -1);
    EXPECT_EQ(panels->disconnectedEvents.size(), 1);
}

TEST_F(InboundServerTest, SplitIdentificationIsRecognised)
{
    ASSERT_TRUE(fake.connectIn(server->ServerPort()));
    ASSERT_TRUE(fake.waitForFrames(1));
    // The answer arrives in pieces, so the server has to keep what it has received until the frame
    // is complete instead of judging a single read.
    fake.sendSplit(fake.reply(ListInfoAnswer(kMacA)), 40, 20);
    EXPECT_TRUE(fake.waitFor([&] { return server->Rows().size() == 1; }));
    // The value 1 is what ModelFromText returns for CORVANE_BRISAL, so the model was read from the
    // reassembled answer.
    EXPECT_EQ(server->RowClient(0)->ModelType, 1);
}

TEST_F(InboundServerTest, IdsThatAreNotTakenListNothing)
{
    // One well-formed id that is not accepted, one of 65 characters, one with a control character
    // and an empty one. The third literal is split because a hex escape takes in the hex digits
    // that follow: "\x01EC" would be one single character.
    const QList<QString> bad = {QStringLiteral("001EC0FFFFFF"), QString(65, QLatin1Char('A')),
                                QStringLiteral("00\x01" "EC"), QString()};
    // The list keeps the devices alive until the end of the test, since a destroyed device would
    // close its socket and spoil the client count. QList copies its elements, so they are held by
    // shared_ptr.
    QList<std::shared_ptr<FakeDevice>> devices;
    for (const QString& id : bad) {
        auto d = std::make_shared<FakeDevice>();
        ASSERT_TRUE(connectAndAnswer(*d, id));
        devices << d;
    }
    settle(300);
    EXPECT_TRUE(server->Rows().empty());
    EXPECT_EQ(rows(QStringLiteral("1 = 1")), 0);
    EXPECT_EQ(server->Clients().Count(), bad.size()) << "the connections stay, unbound";
}

// Three inputs of over 70 KiB each go too far at a different stage: bytes that form no header, a
// header that does not end, and a body that is too long.
TEST_F(InboundServerTest, BadBytesCloseTheConnectionAndChangeNothing)
{
    TCorvane* device = known(kMacA);
    // The status line and the filler lines are well formed and just the closing blank line is
    // missing, so it is the header's length that has to stop the server.
    QByteArray endlessHeader = "QWP/1.1 200 OK\r\n";
    while (endlessHeader.size() < 70 * 1024)
        endlessHeader += "X-Filler: abcdefghijklmnopqrstuvwxyz\r\n";
    QByteArray huge = ListInfoAnswer(kMacB);
    // The padding is inserted before the answer is framed, so the header describes the enlarged
    // body correctly and its size is the one thing out of order.
    huge.insert(huge.indexOf("<items>"), QByteArray(70 * 1024, ' '));
    const QList<QByteArray> inputs = {QByteArray(70 * 1024, '\x7f'), endlessHeader, fake.reply(huge)};
    for (const QByteArray& input : inputs) {
        FakeDevice d;
        ASSERT_TRUE(d.connectIn(server->ServerPort()));
        ASSERT_TRUE(d.waitForFrames(1));
        d.send(input);
        EXPECT_TRUE(d.waitForClosed()) << input.left(20).toStdString();
    }
    EXPECT_TRUE(server->Rows().empty());
    // The one row is that of the known device from the top of the test; the id inside the
    // oversized answer was not inserted.
    EXPECT_EQ(rows(QStringLiteral("1 = 1")), 1);
    EXPECT_FALSE(corvane::test::LinkOf(device)->Connected);

    // Still serving.
    ASSERT_TRUE(connectAndAnswer(fake, kMacA));
    EXPECT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->Connected; }));
}

// 32 silent and 32 dripping connections from two addresses: a device still
// gets in and is identified, and the deadline closes the others however much
// they drip.
TEST_F(InboundServerTest, SilentAndDrippingConnectionsDoNotLockDevicesOut)
{
    server->SetIdentifyDeadlineMs(600);
    std::vector<std::unique_ptr<RawDevice>> silent;
    std::vector<std::unique_ptr<RawDevice>> dripping;
    for (int i = 0; i < 32; ++i) {
        silent.push_back(std::make_unique<RawDevice>());
        ASSERT_TRUE(silent.back()->connectFrom(QStringLiteral("127.0.0.2"), server->ServerPort()));
        dripping.push_back(std::make_unique<RawDevice>());
        ASSERT_TRUE(dripping.back()->connectFrom(QStringLiteral("127.0.0.3"), server->ServerPort()));
        QCoreApplication::processEvents(); // the server takes them as they come
    }
    // Declared after the vector it writes to, so the timer is destroyed first and cannot fire on
    // sockets that are gone.
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
        for (auto& d : dripping) {
            if (d->socket->state() == QAbstractSocket::ConnectedState)
                d->socket->write("Q");
        }
    });
    drip.start(20);
    settle(100);
    EXPECT_LE(server->Clients().Count(), 2 * corvane::kMaxUnidentifiedPerAddress);

    ASSERT_TRUE(connectAndAnswer(fake, kMacA));
    EXPECT_TRUE(fake.waitFor([&] { return server->Rows().size() == 1; })) << "the device is identified";

    const auto allClosed = [](const std::vector<std::unique_ptr<RawDevice>>& raw) {
        for (const auto& d : raw) {
            if (d->socket->state() != QAbstractSocket::UnconnectedState)
                return false;
        }
        return true;
    };
    // The 600 ms deadline has to close both groups, and the wait is several times longer to allow
    // for a loaded machine. The one client left is the identified device.
    EXPECT_TRUE(fake.waitFor([&] { return allClosed(silent) && allClosed(dripping); }, 3000));
    EXPECT_EQ(server->Clients().Count(), 1);
    EXPECT_TRUE(fake.isConnected()) << "the identified device stays";
}

// Room for a new connection: the newest connection of the busiest address
// goes, never one within its grace time; when none may go, or the new one's
// address is the busiest, the new one goes.
TEST_F(InboundServerTest, NewConnectionsMakeRoomByClosingTheNewestOfTheBusiestAddress)
{
    // With no grace time a connection may be closed as soon as it is open, so the choice of which
    // one goes depends on address and age alone.
    server->SetEvictionGraceMs(0);
    server->SetIdentifyDeadlineMs(60 * 1000); // none closes for its silence on a loaded machine
    std::vector<std::unique_ptr<RawDevice>> raw;
    // Returns once the client count has changed or a refusal was counted. At the cap one
    // connection goes as another comes, so the count can look unchanged. The wait may then simply
    // run out, and its result is not used.
    const auto open = [&](const QString& address) {
        const int before = server->Clients().Count();
        raw.push_back(std::make_unique<RawDevice>());
        EXPECT_TRUE(raw.back()->connectFrom(address, server->ServerPort()));
        fake.waitFor([&] { return server->Clients().Count() != before || server->RefusedConnections() > 0; }, 2000);
        return raw.back().get();
    };
    const auto closed = [](RawDevice* d) { return d->socket->state() == QAbstractSocket::UnconnectedState; };
    std::vector<RawDevice*> busiest;
    for (int i = 0; i < 8; ++i)
        busiest.push_back(open(QStringLiteral("127.0.1.1")));
    for (int i = 0; i < corvane::kMaxUnidentifiedConnections - 8; ++i)
        open(QStringLiteral("127.0.1.%1").arg(2 + i % 6));
    ASSERT_EQ(server->Clients().Count(), corvane::kMaxUnidentifiedConnections);

    struct Case {
        const char* address;
        int closesBusiest; // index into busiest of the one that makes room
    };
    for (const Case& k : {Case{"127.0.1.9", 7}, Case{"127.0.1.2", 6}}) {
        SCOPED_TRACE(k.address);
        RawDevice* newcomer = open(QString::fromLatin1(k.address));
        EXPECT_TRUE(fake.waitFor([&] { return closed(busiest[size_t(k.closesBusiest)]); }));
        EXPECT_FALSE(closed(busiest[size_t(k.closesBusiest) - 1])) << "only the newest";
        EXPECT_EQ(newcomer->socket->state(), QAbstractSocket::ConnectedState);
        EXPECT_EQ(server->Clients().Count(), corvane::kMaxUnidentifiedConnections);
    }

    // Within their grace time nobody makes room: the new one goes.
    server->SetEvictionGraceMs(60 * 1000);
    RawDevice* late = open(QStringLiteral("127.0.1.10"));
    EXPECT_TRUE(fake.waitFor([&] { return closed(late); }));
    // Still one in total, so the two connections closed above to make room were not counted as
    // refusals.
    EXPECT_EQ(server->RefusedConnections(), 1);
    EXPECT_FALSE(closed(busiest[5]));
    EXPECT_EQ(server->Clients().Count(), corvane::kMaxUnidentifiedConnections);

    // The shorter deadline also applies to connections that are already open, and it empties the
    // server.
    server->SetIdentifyDeadlineMs(200);
    EXPECT_TRUE(fake.waitFor([&] { return server->Clients().Count() == 0; }, 3000));
}

// About 400 connections a second from eight addresses that never answer, and
// five devices from addresses of their own that answer only after a second:
// every device gets in.
TEST_F(InboundServerTest, AFloodOfConnectionsLeavesRoomForDevicesThatTakeTheirTime)
{
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    int opened = 0;
    QTimer flooding;
    QObject::connect(&flooding, &QTimer::timeout, [&] {
        // Drops the sockets the server has closed, so the vector does not grow for the whole
        // flood. Those still connecting are in another state and stay.
        std::erase_if(flood, [](const auto& s) { return s->state() == QAbstractSocket::UnconnectedState; });
        // The counter advances even when a bind fails and the loop continues, so it moves on to
        // the next of the eight addresses instead of trying the same one again.
        for (int i = 0; i < 3; ++i, ++opened) {
            auto s = std::make_unique<QTcpSocket>();
            if (!s->bind(QHostAddress(QStringLiteral("127.0.3.%1").arg(1 + opened % 8)), 0))
                continue;
            s->connectToHost(QHostAddress::LocalHost, server->ServerPort());
            flood.push_back(std::move(s));
        }
    });
    flooding.start(5);
    // The flood runs alone first, so the unidentified slots are already under pressure when the
    // first device arrives.
    settle(1500);

    constexpr int kDevices = 5;
    std::vector<std::unique_ptr<RawDevice>> devices;
    // Flood connections opened while each device waited to answer: the flood
    // lasted when they could have taken every unidentified slot over.
    std::vector<int> floodWhileWaiting(kDevices, -1);
    for (int i = 0; i < kDevices; ++i) {
        devices.push_back(std::make_unique<RawDevice>());
        ASSERT_TRUE(devices.back()->connectFrom(QStringLiteral("127.0.4.%1").arg(i + 1), server->ServerPort()));
        RawDevice* d = devices.back().get();
        // The number is written as two hex digits, so the ids run from 001EC01A2B40 to
        // 001EC01A2B44.
        const QString mac = QStringLiteral("001EC01A2B%1").arg(0x40 + i, 2, 16, QLatin1Char('0')).toUpper();
        const int openedAtConnect = opened;
        // The socket is the timer's context object, so the call is dropped if the socket is
        // destroyed first. The per-device values are captured by copy because the loop has moved
        // on when the timer fires.
        QTimer::singleShot(1000, d->socket.get(), [&, i, d, mac, openedAtConnect] {
            floodWhileWaiting[size_t(i)] = opened - openedAtConnect;
            d->answer(fake, ListInfoAnswer(mac));
        });
        settle(100);
    }
    const auto listed = [&] { return int(server->Rows().size()); };
    fake.waitFor([&] { return listed() == kDevices; }, 10000);
    flooding.stop();
    EXPECT_EQ(listed(), kDevices) << "devices that got in, of " << kDevices << ", after " << opened
                                  << " flood connections";
    for (int i = 0; i < kDevices; ++i)
        EXPECT_GE(floodWhileWaiting[size_t(i)], corvane::kMaxUnidentifiedConnections) << "device " << i;
}

// A slow flood of silent connections, each from an address of its own, keeps
// every room taken: the oldest that had its grace time makes room, so devices
// that answer within a second get in.
TEST_F(InboundServerTest, AFloodFromFreshAddressesLeavesRoomForDevices)
{
    server->SetAutoInsertTicks(100000); // they stay listed
    int opened = 0;
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    const auto openOne = [&] {
        auto s = std::make_unique<QTcpSocket>();
        const int n = opened++;
        if (!s->bind(QHostAddress(QStringLiteral("127.0.%1.%2").arg(10 + n / 250).arg(1 + n % 250)), 0))
            return;
        s->connectToHost(QHostAddress::LocalHost, server->ServerPort());
        flood.push_back(std::move(s));
    };
    for (int i = 0; i < corvane::kMaxUnidentifiedConnections; ++i)
        openOne();
    ASSERT_TRUE(fake.waitFor([&] { return server->Clients().Count() == corvane::kMaxUnidentifiedConnections; }));
    // After this pause the connections that fill the server are past their grace time and may be
    // closed. Before it, a newcomer would be the one to go.
    settle(corvane::kEvictionGraceMs + 100);
    QTimer flooding; // about ten a second
    QObject::connect(&flooding, &QTimer::timeout, openOne);
    flooding.start(100);

    constexpr int kDevices = 5;
    std::vector<std::unique_ptr<RawDevice>> devices;
    for (int i = 0; i < kDevices; ++i) {
        devices.push_back(std::make_unique<RawDevice>());
        // The flood would need 5000 attempts to reach the 127.0.30 range, so the devices do not
        // share an address with it.
        ASSERT_TRUE(devices.back()->connectFrom(QStringLiteral("127.0.30.%1").arg(i + 1), server->ServerPort()));
        RawDevice* d = devices.back().get();
        const QString mac = QStringLiteral("001EC01A2C%1").arg(0x40 + i, 2, 16, QLatin1Char('0')).toUpper();
        QTimer::singleShot(500, d->socket.get(), [this, d, mac] { d->answer(fake, ListInfoAnswer(mac)); });
        settle(300);
    }
    fake.waitFor([&] { return server->Rows().size() == size_t(kDevices); }, 5000);
    flooding.stop();
    EXPECT_EQ(server->Rows().size(), size_t(kDevices)) << "devices that got in, after " << opened << " flood connections";
    // An identified device no longer takes up an unidentified slot, so the listed devices come on
    // top of that cap.
    EXPECT_LE(server->Clients().Count(), corvane::kMaxUnidentifiedConnections + kDevices);
}

// Thirty-two claims of offline devices from four addresses, each listed for
// the user: a new device and a moved one still get in (the oldest listed
// claim of the busiest address gives way); Cancel closes the declined; and
// listed claims left silent, or undecided however much they send, go.
TEST_F(InboundServerTest, ListedClaimsGiveWayGoOnCancelAndExpire)
{
    server->SetAutoInsertTicks(100000); // the new device stays listed
    constexpr int kClaims = corvane::kMaxUnboundClaims;
    // The index is written as four hex digits, which makes 001EC01B0000 the first id and
    // 001EC01B0020 the id for index 32.
    const auto mac = [](int i) { return QStringLiteral("001EC01B%1").arg(i, 4, 16, QLatin1Char('0')).toUpper(); };
    for (int i = 0; i < kClaims + 4; ++i)
        known(mac(i), QStringLiteral("127.0.0.1"), 4000 + i, true); // dialled, never reached
    std::vector<std::unique_ptr<RawDevice>> claims;
    const auto claim = [&](const QString& address, const QString& id) {
        claims.push_back(std::make_unique<RawDevice>());
        EXPECT_TRUE(claims.back()->connectFrom(address, server->ServerPort()));
        claims.back()->answer(fake, ListInfoAnswer(id));
        // The pointer stays valid when the vector grows, because the vector moves the owning
        // pointers and not the devices.
        return claims.back().get();
    };
    const auto listed = [&](const QString& id) {
        for (int r = 0; r < int(server->Rows().size()); ++r) {
            // RowClient may return null for a row, so it is checked before its id is read.
            if (server->RowClient(r) && server->RowClient(r)->EquipmentId == id)
                return true;
        }
        return false;
    };
    const auto closed = [](const RawDevice* d) { return d->socket->state() == QAbstractSocket::UnconnectedState; };
    // Thirty-two claims over four addresses make eight for each, so no address starts out busier
    // than another.
    for (int i = 0; i < kClaims; ++i)
        claim(QStringLiteral("127.0.7.%1").arg(1 + i % 4), mac(i));
    ASSERT_TRUE(fake.waitFor([&] { return server->Rows().size() == size_t(kClaims); }, 5000));
    EXPECT_TRUE(std::all_of(server->Rows().begin(), server->Rows().end(), [](auto& r) { return r.Takeover; }));

    RawDevice* newcomer = claim(QStringLiteral("127.0.6.1"), kMacA);
    RawDevice* moved = claim(QStringLiteral("127.0.6.2"), mac(kClaims));
    EXPECT_TRUE(fake.waitFor([&] { return listed(kMacA) && listed(mac(kClaims)); })) << "new and moved devices listed";
    // The first claim to go is claims[0] of 127.0.7.1. That address then has seven and the other
    // three still have eight, so the next is claims[1], the oldest among those.
    EXPECT_TRUE(fake.waitFor([&] { return closed(claims[0].get()) && closed(claims[1].get()); })) << "the oldest gave way";
    // Two claims went and two were listed, so the number of rows is back at the cap.
    EXPECT_EQ(server->Rows().size(), size_t(kClaims));
    EXPECT_FALSE(closed(newcomer));
    EXPECT_FALSE(closed(moved));

    server->BCancelClick();
    EXPECT_TRUE(fake.waitFor([&] { return std::all_of(claims.begin(), claims.end(), [&](auto& d) { return closed(d.get()); }); }))
        << "Cancel closes the declined connections";
    EXPECT_TRUE(server->Rows().empty());
    EXPECT_TRUE(server->IsDeclined(kMacA));

    server->SetUnboundSilenceMs(600);
    RawDevice* silent = claim(QStringLiteral("127.0.8.1"), mac(kClaims + 1));
    // With a limit of 600 ms the row could come and go between two looks, so a connection that is
    // already closed is accepted here too.
    ASSERT_TRUE(fake.waitFor([&] { return listed(mac(kClaims + 1)) || closed(silent); }));
    EXPECT_TRUE(fake.waitFor([&] { return closed(silent); }, 5000)) << "a listed claim left silent";

    // The silence limit is raised out of the way, so the close awaited below has to come from the
    // time limit on listed claims.
    server->SetUnboundSilenceMs(60 * 1000);
    server->SetListedClaimMs(1500);
    RawDevice* dripping = claim(QStringLiteral("127.0.8.2"), mac(kClaims + 2));
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
        if (!closed(dripping))
            dripping->socket->write("Q");
    });
    drip.start(50);
    ASSERT_TRUE(fake.waitFor([&] { return listed(mac(kClaims + 2)) || closed(dripping); }));
    EXPECT_TRUE(fake.waitFor([&] { return closed(dripping); }, 8000)) << "a listed claim left undecided";
    EXPECT_TRUE(server->Rows().empty());
}

// The user said no (Cancel, or the row unmarked when the countdown ended):
// Cancel closes the connection, an unmarked row goes when left silent, and
// the device connecting again is not listed, nor inserted, this session.
TEST_F(InboundServerTest, DeclinedDeviceStaysOut)
{
    server->SetUnboundSilenceMs(100);
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel" : "unmarked");
        const QString mac = cancel ? kMacA : kMacB;
        FakeDevice first;
        ASSERT_TRUE(connectAndAnswer(first, mac));
        ASSERT_TRUE(first.waitFor([&] { return server->Rows().size() == 1; }));
        if (cancel) {
            server->BCancelClick();
        } else {
            // Unmarks the row and lets the countdown run out. The server takes a row left unmarked
            // at that moment as a refusal, just like Cancel.
            server->ToggleRow(0);
            ASSERT_TRUE(first.waitFor([&] { return !server->CountdownRunning(); }));
        }
        EXPECT_TRUE(server->IsDeclined(mac));
        if (cancel)
            EXPECT_TRUE(first.waitForClosed()) << "Cancel closes it";
        EXPECT_TRUE(first.waitFor([&] { return server->Rows().empty(); }));
        // After Cancel the server has already closed this connection. In the other round the
        // silence sweep has removed the row, and the device's end is closed here before it calls
        // again.
        first.closeConnection();
        FakeDevice again;
        ASSERT_TRUE(connectAndAnswer(again, mac));
        settle(600); // longer than a countdown and the silence sweep
        EXPECT_TRUE(server->Rows().empty()) << "not listed again";
        EXPECT_FALSE(server->CountdownRunning());
        EXPECT_EQ(rows(QStringLiteral("1 = 1")), 0);
        // A refused device that calls again is neither listed nor closed. The pause above was six
        // times the 100 ms silence limit, so that limit does not apply to it.
        EXPECT_TRUE(again.isConnected()) << "kept, as the user decided";
    }
}

// A device answering the identification with the other protocol version than
// the program's is still recognised.
TEST_F(InboundServerTest, EitherVersionIdentifies)
{
    for (const bool programNew : {false, true}) {
        // The global is changed while the server is running, so the version has to be read when a
        // connection comes in. TearDown restores the value from before the test.
        QwpVersion = programNew ? QStringLiteral("1.1") : QStringLiteral("1.0");
        FakeDevice other(programNew ? "1.0" : "1.1");
        SCOPED_TRACE(QwpVersion.toStdString());
        ASSERT_TRUE(other.connectIn(server->ServerPort()));
        // Waits for raw bytes and not for a frame, because here the query arrives in a version
        // other than the one the fake device speaks.
        ASSERT_TRUE(other.waitFor([&] { return !other.received().isEmpty(); }));
        const size_t before = server->Rows().size();
        other.send(other.reply(ListInfoAnswer(programNew ? kMacA : kMacB)));
        EXPECT_TRUE(other.waitFor([&] { return server->Rows().size() == before + 1; }));
    }
}

// connectAndAnswer succeeds, so the connection is still taken and queried. It is the answer that
// is left unhandled while the panels are inactive.
TEST_F(InboundServerTest, NothingIsHandledWhileThePanelListIsInactive)
{
    panels->active = false;
    ASSERT_TRUE(connectAndAnswer(fake, kMacA));
    settle(300);
    EXPECT_TRUE(server->Rows().empty());
}

TEST_F(InboundServerTest, ClosingTheServerClosesAndUnbindsItsConnections)
{
    TCorvane* device = known(kMacA);
    ASSERT_TRUE(connectAndAnswer(fake, kMacA));
    ASSERT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->Connected; }));
    // The device and its panel outlive the server here, so the link must have dropped its Daemon
    // pointer or it would point at a destroyed object. TearDown's own reset then does nothing.
    server.reset();
    EXPECT_TRUE(fake.waitForClosed());
    EXPECT_FALSE(corvane::test::LinkOf(device)->Connected);
    EXPECT_EQ(corvane::test::LinkOf(device)->Daemon, nullptr);
}

// --- floods ----------------------------------------------------------------------

QByteArray OnAirChange(const FakeDevice& format, bool on = true)
{
    // The value can be switched between yes and no, so a caller that alternates it sends a real
    // change each time.
    return format.notification(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\">"
                                          "<changed><device name=\"dev_channel_1\"><configuration><on_air>")
                               + (on ? "yes" : "no") + "</on_air></configuration></device></changed></message>");
}

// A device calling in that streams complete notifications as fast as its
// connection takes them is read no faster than its link handles them: what
// the program has taken and not yet handled stays small, and the link stays up.
TEST_F(InboundServerTest, AFloodCallingInIsReadNoFasterThanItIsHandled)
{
    TCorvane* device = known(kMacA);
    TdmNetWorkCorvaneBrisal* link = corvane::test::LinkOf(device).get();
    const QByteArray change = OnAirChange(fake);
    FloodingPeer peer(change, fake.reply(ListInfoAnswer(kMacA)), "system");
    // The limit is six times the 16 MiB allowed below, so it is not the limit that keeps the
    // measured figure under the bound.
    peer.setLimit(96 * 1024 * 1024);
    std::atomic<qint64> handled{0};
    peer.watchHandled(&handled);
    ASSERT_TRUE(peer.connectIn(server->ServerPort()));
    ASSERT_TRUE(fake.waitFor([&] { return link->Daemon == server.get(); }));
    // Taken as a copy, so the wrapper can call the original handler without ending up in itself.
    // The bytes are counted as they are handed over, and the peer is given this counter to compare
    // with what it has sent.
    const auto handle = link->OnNotification;
    link->OnNotification = [&](TQwpMessageKind k, qint32& l, const QString& id, const QString& body) {
        handled += change.size();
        handle(k, l, id, body);
    };
    settle(3000);
    peer.stop();
    // The kernel's buffers and one read of the socket: a few MiB, never the flood.
    EXPECT_LT(peer.mostAhead(), 16 * 1024 * 1024) << "taken ahead of the handling";
    // A server that had stopped reading would also stay within the bound above, so this shows that
    // notifications kept flowing.
    EXPECT_GT(link->ReceivedCount, 100);
    EXPECT_LE(corvane::ReceiveHeldAllLinks(), corvane::kMaxReceiveAllLinks);
    EXPECT_TRUE(link->Connected);
}

// Flooding peers, calling in or dialled, beside a good device: every change
// of the good device is handled within a second, and no link drops.
TEST_F(InboundServerTest, FloodingPeersLeaveAGoodDevicesEventsOnTime)
{
    for (const bool callingIn : {true, false}) {
        SCOPED_TRACE(callingIn ? "calling in" : "dialled");
        FakeDevice goodPeer;
        ASSERT_TRUE(goodPeer.listen());
        TCorvane* good = known(callingIn ? QStringLiteral("001EC01A2B3E") : QStringLiteral("001EC01A2B3F"),
                               QStringLiteral("127.0.0.1"), goodPeer.port(), true);
        TdmNetWorkCorvaneBrisal* goodLink = corvane::test::LinkOf(good).get();
        goodLink->Connect();
        // The good device is connected before the flooding starts, so what is measured is how its
        // changes are handled and not how it gets in.
        ASSERT_TRUE(goodPeer.waitFor([&] { return goodLink->Connected && goodPeer.isConnected(); }));
        int goodChanges = 0;
        const auto handle = goodLink->OnNotification;
        goodLink->OnNotification = [&](TQwpMessageKind k, qint32& l, const QString& id, const QString& body) {
            ++goodChanges;
            handle(k, l, id, body);
        };

        std::vector<std::unique_ptr<FloodingPeer>> floods;
        std::vector<TdmNetWorkCorvaneBrisal*> floodLinks;
        for (int f = 0; f < 2; ++f) {
            const QString mac = QStringLiteral("001EC01A%1%2").arg(callingIn ? "2C" : "2D").arg(40 + f);
            const QByteArray change = OnAirChange(goodPeer);
            // The order differs by direction. A peer that calls in needs its row first, to be
            // recognised as known. A dialled peer has to listen first, because its port goes into
            // the row.
            if (callingIn) {
                floodLinks.push_back(corvane::test::LinkOf(known(mac, QStringLiteral("127.0.0.1"), 4100 + f)).get());
                floods.push_back(std::make_unique<FloodingPeer>(change, goodPeer.reply(ListInfoAnswer(mac)), "system"));
                floods.back()->setLimit(48 * 1024 * 1024);
                ASSERT_TRUE(floods.back()->connectIn(server->ServerPort()));
            } else {
                floods.push_back(std::make_unique<FloodingPeer>(change));
                const quint16 port = floods.back()->listen();
                floodLinks.push_back(corvane::test::LinkOf(known(mac, QStringLiteral("127.0.0.1"), port, true)).get());
                floodLinks.back()->Connect();
            }
        }
        // Measuring starts when both floods are running, with over 100 notifications handled on
        // each link.
        ASSERT_TRUE(goodPeer.waitFor([&] {
            return std::all_of(floodLinks.begin(), floodLinks.end(),
                               [](TdmNetWorkCorvaneBrisal* l) { return l->Connected && l->ReceivedCount > 100; });
        }, 30000));
        // Events from before this point belong to the setup or to an earlier round, so the check
        // below starts after them.
        const qsizetype dropsBefore = panels->disconnectedEvents.size();
        qint64 latest = 0;
        for (int i = 0; i < 10; ++i) {
            const int before = goodChanges;
            QElapsedTimer clock;
            clock.start();
            goodPeer.send(OnAirChange(goodPeer, i % 2 == 0));
            // The wait is far longer than the one second allowed, so a slow change gives a
            // measured time in the failure message instead of a bare timeout. The loop ends after
            // the first one that is too slow.
            ASSERT_TRUE(goodPeer.waitFor([&] { return goodChanges > before; }, 120000)) << "change " << i;
            latest = std::max(latest, clock.elapsed());
            if (latest >= 1000)
                break;
            settle(100);
        }
        for (auto& f : floods)
            f->stop();
        EXPECT_LT(latest, 1000) << "ms for the good device's change";
        QList<int> ours{corvane::test::DatabaseOf(good).IdCorvaneDDBB};
        // The good device was added before the two flooding ones, so the last two panels are this
        // round's. The drops are filtered to these three because devices of the first round may
        // disconnect during the second.
        for (TCorvane* d : std::vector<TCorvane*>(panels->devices.end() - 2, panels->devices.end()))
            ours << corvane::test::DatabaseOf(d).IdCorvaneDDBB;
        for (int id : panels->disconnectedEvents.mid(dropsBefore))
            EXPECT_FALSE(ours.contains(id)) << "device " << id << " dropped";
        // Here the floods are shown to have been received as well, so the good device was not on
        // time merely because the others were shut out.
        for (TdmNetWorkCorvaneBrisal* l : floodLinks)
            EXPECT_GT(l->ReceivedCount, 100);
    }
}

// The settings are written under a temporary program folder, so the test neither reads nor changes
// a real installation.
TEST(InboundServerSetting, OffOrDemonstrationMeansNoServer)
{
    TempProgramFolder folder;
    EXPECT_TRUE(corvane::InboundServerWanted()) << "on by default";
    TdmDataSettings().dsIni1.WriteBool(QStringLiteral("GENERAL"), QStringLiteral("INCOMING_RMT_CONNECT"), false);
    EXPECT_FALSE(corvane::InboundServerWanted());
    // Incoming connections are switched on again first, so the last result can come from the
    // demonstration setting alone.
    TdmDataSettings().dsIni1.WriteBool(QStringLiteral("GENERAL"), QStringLiteral("INCOMING_RMT_CONNECT"), true);
    TdmDataSettings().dsIni1.WriteBool(QStringLiteral("GENERAL"), QStringLiteral("DEMOVERSION"), true);
    EXPECT_FALSE(corvane::InboundServerWanted());
}

TEST(RemoteIdentity, ModelFromTextLaterTokensWin)
{
    // The match is case-sensitive and finds the token inside other text. CORVANE_TALUM2 also
    // contains CORVANE_TALUM, so 3 matches first and 6 replaces it. In the last case
    // CORVANE_MORVIK stands first in the text and still wins, so "later" means the order of
    // checking and not the position.
    const struct {
        const char* text;
        TCorvaneModel model;
    } cases[] = {{"", 0},
                 {"corvane_brisal", 0},
                 {"<name>CORVANE_BRISAL</name>", 1},
                 {"CORVANE_TALUM", 3},
                 {"CORVANE_TALUM2", 6},
                 {"CORVANE_TALUM3", 7},
                 {"CORVANE_MORVIK CORVANE_BRISAL", 8}};
    for (const auto& c : cases)
        EXPECT_EQ(corvane::ModelFromText(QLatin1String(c.text)), c.model) << c.text;
    EXPECT_EQ(corvane::EquipmentIdFromText(QStringLiteral("a<equipment_id>X1</equipment_id>")), QStringLiteral("X1"));
    // Without the closing tag the id may have been cut off, so an empty string is returned instead
    // of the part that was read.
    EXPECT_EQ(corvane::EquipmentIdFromText(QStringLiteral("<equipment_id>X1")), QString());
}

} // namespace
