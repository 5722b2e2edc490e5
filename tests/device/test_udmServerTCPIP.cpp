#include "device/udmServerTCPIP.h"
#include "support/CorvaneTestAccess.h"

#include "InboundFixture.h"
#include "device/uRemoteIdentity.h"
#include "protocol/uQwpRequests.h"
#include "storage/udmDataSettings.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

const QString kMacA = QStringLiteral("001EC01A2B3C");
const QString kMacB = QStringLiteral("001EC01A2B3D");

class InboundServerTest : public InstallationFixture {
protected:
    void SetUp() override
    {
        savedVersion = QwpVersion;
        QwpVersion = QStringLiteral("1.1");
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        panels = std::make_unique<StandInPanels>(module.get());
        server = std::make_unique<TdmServerTCPIP>(QStringLiteral("Test"), module.get(), panels.get(), 0);
        ASSERT_TRUE(server->IsListening());
        server->SetAutoInsertTicks(3);
    }
    void TearDown() override
    {
        server.reset();
        panels.reset();
        QwpVersion = savedVersion;
    }

    // A known device: its row and its panel, waiting for its own connection.
    TCorvane* known(const QString& mac, const QString& host = QStringLiteral("127.0.0.1"), int port = 4000,
                    bool tcpClient = false)
    {
        const int id = module->AddEquipment(mac, host, 1, QStringLiteral("Known ") + mac, tcpClient, port);
        return panels->add(id, host, 1, port);
    }
    bool connectAndAnswer(FakeDevice& device, const QString& mac)
    {
        if (!device.connectIn(server->ServerPort()) || !device.waitForFrames(1))
            return false;
        device.send(device.reply(ListInfoAnswer(mac)));
        return true;
    }
    int rows(const QString& where, const QVariantList& values = {})
    {
        return scalarInt(QStringLiteral("SELECT COUNT(*) FROM CORVANELIST WHERE ") + where, values);
    }
    void settle(int ms = 150) { fake.waitFor([] { return false; }, ms); }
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
    std::unique_ptr<StandInPanels> panels;
    std::unique_ptr<TdmServerTCPIP> server;
};

TEST_F(InboundServerTest, NewConnectionIsAskedForItsListInfo)
{
    ASSERT_TRUE(fake.connectIn(server->ServerPort()));
    ASSERT_TRUE(fake.waitForFrames(1));
    const QwpFrame frame = fake.frames().first();
    EXPECT_EQ(frame.firstLine, "COMMAND remote-control QWP/1.1");
    EXPECT_EQ(frame.header("Message-ID"), "commandXML@127.0.0.1");
    EXPECT_EQ(frame.header("Content-Type"), "text/xml");
    EXPECT_EQ(frame.body, corvane::ListInfoQueryText(queryIdListInfoServer).toLatin1());
    EXPECT_EQ(frame.body.size(), 329);
    EXPECT_TRUE(frame.body.contains("id=\"3\""));
    EXPECT_EQ(server->Clients().Count(), 1);
}

TEST_F(InboundServerTest, NewDeviceIsInsertedAfterTheCountdownAndAskedOnTheSameConnection)
{
    int added = 0;
    server->OnEquipmentAdded = [&](QObject*) { ++added; };
    int shownRequests = 0;
    QObject::connect(server.get(), &TdmServerTCPIP::ShowRequested, [&] { ++shownRequests; });
    ASSERT_TRUE(connectAndAnswer(fake, kMacA));
    ASSERT_TRUE(fake.waitFor([&] { return server->Rows().size() == 1; }));
    EXPECT_EQ(shownRequests, 1);
    EXPECT_EQ(server->Model()->data(server->Model()->index(0, 1)).toString(), QStringLiteral("Test 00"));
    EXPECT_EQ(server->Model()->data(server->Model()->index(0, 4)).toString(), QStringLiteral("Corvane Brisal"));
    EXPECT_EQ(rows(QStringLiteral("IdCorvaneDevice = ?"), {kMacA}), 0) << "nothing before the countdown ends";

    ASSERT_TRUE(fake.waitFor([&] { return panels->devices.size() == 1; }));
    EXPECT_EQ(added, 1);
    EXPECT_EQ(panels->shown, QStringList{QStringLiteral("Test 00")});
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
    EXPECT_FALSE(device->Database->IsTCPIPClient()) << "its events read \"... by remote connection\"";
    EXPECT_EQ(panels->connectedEvents, QList<int>{id});
    ASSERT_TRUE(fake.waitFor([&] { return askedSystem(fake); }));
    EXPECT_EQ(fake.acceptedCount() + fake.closedCount(), 0) << "one connection, opened by the device";

    // Received data now reaches the device's link.
    const int before = corvane::test::LinkOf(device)->ReceivedCount;
    fake.send(fake.notification("<message type=\"changed\"/>"));
    EXPECT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->ReceivedCount > before; }));
}

TEST_F(InboundServerTest, ProposalUsesTheMacNameAndUnmarkedRowsStay)
{
    module->SetMacName(QStringLiteral("Studio Z"), kMacA);
    FakeDevice second;
    ASSERT_TRUE(connectAndAnswer(fake, kMacA));
    ASSERT_TRUE(connectAndAnswer(second, kMacB));
    ASSERT_TRUE(fake.waitFor([&] { return server->Rows().size() == 2; }));
    EXPECT_EQ(server->Rows()[0].ProposedDescription, QStringLiteral("Studio Z"));
    EXPECT_EQ(server->Rows()[1].ProposedDescription, QStringLiteral("Test 00"));
    server->ToggleRow(1);
    server->BIncludeClick();
    EXPECT_EQ(panels->shown, QStringList{QStringLiteral("Studio Z")});
    EXPECT_EQ(rows(QStringLiteral("IdCorvaneDevice = ?"), {kMacB}), 0);
    EXPECT_FALSE(server->CountdownRunning());

    // Its row goes when the device goes.
    second.closeConnection();
    EXPECT_TRUE(fake.waitFor([&] { return server->Rows().size() == 1; }));
}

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
    ASSERT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->Daemon == server.get(); }));
    EXPECT_TRUE(own.waitForClosed());
    EXPECT_TRUE(corvane::test::LinkOf(device)->Connected);
    EXPECT_TRUE(server->Rows().empty());
    EXPECT_EQ(rows(QStringLiteral("IdCorvaneDevice = ? AND IsTCPIPClient = 0"), {kMacA}), 1);
    QString ip;
    qint32 port = 0;
    device->Database->GetAddress(ip, port);
    EXPECT_EQ(ip, QStringLiteral("127.0.0.1"));
    EXPECT_NE(port, int(own.port())) << "the row holds the incoming connection's port";
    EXPECT_EQ(corvane::test::LinkOf(device)->Port, port);
    EXPECT_TRUE(fake.waitFor([&] { return askedSystem(fake); }));
    settle(200);
    EXPECT_TRUE(corvane::test::LinkOf(device)->Connected) << "the closed client does not take the binding down";
}

TEST_F(InboundServerTest, ClaimOfAConnectedDeviceFromAnotherAddressIsHeldUntilTheFirstDrops)
{
    TCorvane* device = known(kMacA);
    ASSERT_TRUE(connectAndAnswer(fake, kMacA));
    ASSERT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->Connected; }));
    const int firstConnection = corvane::test::LinkOf(device)->DaemonConnectionId;

    RawDevice intruder;
    ASSERT_TRUE(intruder.connectFrom(QStringLiteral("127.0.0.2"), server->ServerPort()));
    intruder.answer(fake, ListInfoAnswer(kMacA));
    settle(300);
    EXPECT_EQ(corvane::test::LinkOf(device)->DaemonConnectionId, firstConnection) << "the claim is held";
    QString ip;
    qint32 port = 0;
    device->Database->GetAddress(ip, port);
    EXPECT_EQ(ip, QStringLiteral("127.0.0.1")) << "no address rewritten for a held claim";

    // Data of the held connection never reaches the device.
    const int received = corvane::test::LinkOf(device)->ReceivedCount;
    intruder.answer(fake, "<message type=\"changed\"/>");
    settle(200);
    EXPECT_EQ(corvane::test::LinkOf(device)->ReceivedCount, received);

    fake.closeConnection();
    ASSERT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->Connected && corvane::test::LinkOf(device)->DaemonConnectionId != firstConnection; }));
    device->Database->GetAddress(ip, port);
    EXPECT_EQ(ip, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(corvane::test::LinkOf(device)->Host, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(panels->disconnectedEvents.size(), 1);
    EXPECT_EQ(panels->connectedEvents.size(), 2);
}

TEST_F(InboundServerTest, DisconnectUnbindsOnlyItsOwnDevice)
{
    TCorvane* device = known(kMacA);
    ASSERT_TRUE(connectAndAnswer(fake, kMacA));
    ASSERT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->Connected; }));

    RawDevice other; // claims the same id from elsewhere, then goes
    ASSERT_TRUE(other.connectFrom(QStringLiteral("127.0.0.3"), server->ServerPort()));
    other.answer(fake, ListInfoAnswer(kMacA));
    settle(200);
    other.socket->disconnectFromHost();
    ASSERT_TRUE(fake.waitFor([&] { return server->Clients().Count() == 1; }));
    EXPECT_TRUE(corvane::test::LinkOf(device)->Connected);
    EXPECT_EQ(corvane::test::LinkOf(device)->Daemon, server.get());
    EXPECT_TRUE(panels->disconnectedEvents.isEmpty());

    fake.closeConnection();
    ASSERT_TRUE(fake.waitFor([&] { return !corvane::test::LinkOf(device)->Connected; }));
    EXPECT_EQ(corvane::test::LinkOf(device)->Daemon, nullptr);
    EXPECT_EQ(corvane::test::LinkOf(device)->DaemonConnectionId, -1);
    EXPECT_EQ(panels->disconnectedEvents.size(), 1);
}

TEST_F(InboundServerTest, SplitIdentificationIsRecognised)
{
    ASSERT_TRUE(fake.connectIn(server->ServerPort()));
    ASSERT_TRUE(fake.waitForFrames(1));
    fake.sendSplit(fake.reply(ListInfoAnswer(kMacA)), 40, 20);
    EXPECT_TRUE(fake.waitFor([&] { return server->Rows().size() == 1; }));
    EXPECT_EQ(server->RowClient(0)->ModelType, 1);
}

TEST_F(InboundServerTest, IdsThatAreNotTakenListNothing)
{
    const QList<QString> bad = {QStringLiteral("001EC0FFFFFF"), QString(65, QLatin1Char('A')),
                                QStringLiteral("00\x01" "EC"), QString()};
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

TEST_F(InboundServerTest, BadBytesCloseTheConnectionAndChangeNothing)
{
    TCorvane* device = known(kMacA);
    QByteArray endlessHeader = "QWP/1.1 200 OK\r\n";
    while (endlessHeader.size() < 70 * 1024)
        endlessHeader += "X-Filler: abcdefghijklmnopqrstuvwxyz\r\n";
    QByteArray huge = ListInfoAnswer(kMacB);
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
    EXPECT_EQ(rows(QStringLiteral("1 = 1")), 1);
    EXPECT_FALSE(corvane::test::LinkOf(device)->Connected);

    // Still serving.
    ASSERT_TRUE(connectAndAnswer(fake, kMacA));
    EXPECT_TRUE(fake.waitFor([&] { return corvane::test::LinkOf(device)->Connected; }));
}

TEST_F(InboundServerTest, UnboundConnectionsAreBoundedInNumberAndSilence)
{
    std::vector<std::unique_ptr<RawDevice>> raw;
    for (int i = 0; i < corvane::kMaxUnboundConnections; ++i) {
        raw.push_back(std::make_unique<RawDevice>());
        ASSERT_TRUE(raw.back()->connectFrom(QStringLiteral("127.0.0.1"), server->ServerPort()));
    }
    ASSERT_TRUE(fake.waitFor([&] { return server->Clients().Count() == corvane::kMaxUnboundConnections; }));
    RawDevice oneMore;
    ASSERT_TRUE(oneMore.connectFrom(QStringLiteral("127.0.0.1"), server->ServerPort()));
    EXPECT_TRUE(fake.waitFor([&] { return oneMore.socket->state() == QAbstractSocket::UnconnectedState; }))
        << "one more is refused";
    EXPECT_EQ(server->Clients().Count(), corvane::kMaxUnboundConnections);

    server->SetUnboundSilenceMs(200);
    EXPECT_TRUE(fake.waitFor([&] { return server->Clients().Count() == 0; }, 3000));
}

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
    server.reset();
    EXPECT_TRUE(fake.waitForClosed());
    EXPECT_FALSE(corvane::test::LinkOf(device)->Connected);
    EXPECT_EQ(corvane::test::LinkOf(device)->Daemon, nullptr);
}

TEST(InboundServerSetting, OffOrDemonstrationMeansNoServer)
{
    TempProgramFolder folder;
    EXPECT_TRUE(corvane::InboundServerWanted()) << "on by default";
    TdmDataSettings().dsIni1.WriteBool(QStringLiteral("GENERAL"), QStringLiteral("INCOMING_RMT_CONNECT"), false);
    EXPECT_FALSE(corvane::InboundServerWanted());
    TdmDataSettings().dsIni1.WriteBool(QStringLiteral("GENERAL"), QStringLiteral("INCOMING_RMT_CONNECT"), true);
    TdmDataSettings().dsIni1.WriteBool(QStringLiteral("GENERAL"), QStringLiteral("DEMOVERSION"), true);
    EXPECT_FALSE(corvane::InboundServerWanted());
}

TEST(RemoteIdentity, ModelFromTextLaterTokensWin)
{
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
    EXPECT_EQ(corvane::EquipmentIdFromText(QStringLiteral("<equipment_id>X1")), QString());
}

} // namespace
