/*
 * Device discovery is tested in three layers: the broadcast address worked out from an interface,
 * the reading of a reply's text, and whole searches. A search sends one request per usable
 * interface to its broadcast address, reads replies until its ticks run out and keeps a row for
 * each new device. Fake devices bound to loopback broadcast addresses play the other side, and an
 * installation on disk supplies the devices and names already known. The demonstration mode fills
 * the same rows from a timer without opening a port.
 */
#include "device/udmIPConnections.h"

#include "device/uAutoDiscoverySearch.h"
#include "storage/InstallationFixture.h"
#include "storage/udmDataSettings.h"
#include "support/FakeDevice.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

TEST(DiscoveryAddresses, DirectedBroadcastSetsEveryHostBit)
{
    // The broadcast address keeps the network bits and sets all the others. For the /20 case the
    // mask's third octet is 240, so 37 keeps 32 and gains 15, which makes 47; the last octet
    // becomes 255. For the /26 case 130 keeps 128 and gains 63, which makes 191.
    const struct {
        const char* address;
        const char* mask;
        const char* broadcast;
    } cases[] = {{"192.168.1.20", "255.255.255.0", "192.168.1.255"},
                 {"172.16.4.9", "255.255.0.0", "172.16.255.255"},
                 {"10.1.37.5", "255.255.240.0", "10.1.47.255"},  // /20
                 {"192.168.4.77", "255.255.254.0", "192.168.5.255"}, // /23
                 {"10.0.0.130", "255.255.255.192", "10.0.0.191"}};
    for (const auto& c : cases) {
        TIPValuesList list;
        ASSERT_TRUE(list.AddInterfaceText(QLatin1String(c.address), QLatin1String(c.mask)));
        EXPECT_EQ(list.GetItem(0)->AddressText, QLatin1String(c.address));
        EXPECT_EQ(list.GetItem(0)->MaskText, QLatin1String(c.mask));
        EXPECT_EQ(list.GetItem(0)->BroadcastText(), QLatin1String(c.broadcast)) << c.address << "/" << c.mask;
    }
    TIPValuesList list;
    EXPECT_EQ(list.GetItem(3)->AddressText, QStringLiteral("0.0.0.0")) << "a fresh default out of range";
    // The bytes from the lowest up are 7F, 00, 00 and 01, which read 127.0.0.1.
    EXPECT_EQ(IpToText(0x0100007Fu), QStringLiteral("127.0.0.1")) << "first octet in the lowest byte";
}

TEST(DiscoveryReplies, PartsAreReadByTheirMarkers)
{
    EXPECT_EQ(corvane::DiscoveryRequest(), QByteArray("id '3B1F09C2E4D5A6F0' discovering product all"));
    EXPECT_EQ(corvane::DiscoveryRequest().size(), 45);

    // The three readers judge a reply separately. A port that isn't a number from 1 to 65535 gives
    // -1 but leaves the id and model readable, while a missing "port" or "discovered" costs both
    // the id and the port and still leaves the model. Text without a known product gives model 0.
    const struct {
        const char* reply;
        const char* id;
        int port;
        TCorvaneModel model;
    } cases[] = {
        {"id 001EC01A2B3C port 4422 product CORVANE_BRISAL discovered", "001EC01A2B3C", 4422, 1},
        {"id 001EC01A2B3C port 4422 product CORVANE_TALUM2 discovered", "001EC01A2B3C", 4422, 6},
        {"id 001EC01A2B3C port 44x2 product CORVANE_BRISAL discovered", "001EC01A2B3C", -1, 1},
        {"id 001EC01A2B3C port 0 product CORVANE_BRISAL discovered", "001EC01A2B3C", -1, 1},
        {"id 001EC01A2B3C port 65536 product CORVANE_BRISAL discovered", "001EC01A2B3C", -1, 1},
        {"id 001EC01A2B3C port 4422 product CORVANE_BRISAL", "", -1, 1},
        {"id 001EC01A2B3C product CORVANE_BRISAL discovered", "", -1, 1},
        {"garbage", "", -1, 0},
    };
    for (const auto& c : cases) {
        const QString reply = QLatin1String(c.reply);
        EXPECT_EQ(corvane::DeviceIdFromReply(reply), QLatin1String(c.id)) << c.reply;
        EXPECT_EQ(corvane::PortFromReply(reply), c.port) << c.reply;
        EXPECT_EQ(corvane::ModelFromReply(reply), c.model) << c.reply;
    }
}

class DiscoveryTest : public InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        // Two devices answering at the directed broadcast addresses of a /24
        // and a /20 interface, both on loopback.
        ASSERT_TRUE(net24.bindUdp(0, QHostAddress(QStringLiteral("127.0.0.255"))));
        // A search sends to one port on every interface, so the second device has to take the
        // number the system gave the first.
        ASSERT_TRUE(net20.bindUdp(net24.udpPort(), QHostAddress(QStringLiteral("127.1.47.255"))));
        interfaces.AddInterfaceText(QStringLiteral("127.0.0.1"), QStringLiteral("255.0.0.0"));
        interfaces.AddInterfaceText(QStringLiteral("127.0.0.2"), QStringLiteral("255.255.255.0"));
        interfaces.AddInterfaceText(QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0"));
        interfaces.AddInterfaceText(QStringLiteral("127.1.37.5"), QStringLiteral("255.255.240.0"));
    }

    std::unique_ptr<TAutoDiscoverySearch> search()
    {
        auto s = std::make_unique<TAutoDiscoverySearch>(QStringLiteral("Test"), module.get());
        // Ticks come every 200 ms, as the timing test below relies on, so a search lasts about 1.6
        // seconds.
        s->TickLimit = 8;
        return s;
    }
    void answer(FakeDevice& device, const QByteArray& text)
    {
        // Replies go to wherever the last request came from. A test must therefore wait for the
        // device's first datagram before calling this, since the list would otherwise be empty.
        const Datagram request = device.datagrams().last();
        device.sendDatagram(text, request.sender, request.senderPort);
    }

    FakeDevice net24, net20;
    TIPValuesList interfaces;
};

TEST_F(DiscoveryTest, OneRequestPerInterfaceAndRepliesListNewDevices)
{
    module->AddEquipment(QStringLiteral("001EC0000001"), QStringLiteral("127.0.0.9"), 1, QStringLiteral("Old"), true,
                         4422);
    // A name stored for an id that is not yet in the equipment list; the search should propose it
    // when that device answers.
    module->SetMacName(QStringLiteral("Named"), QStringLiteral("001EC0000003"));
    auto s = search();
    QSignalSpy finished(s.get(), &TAutoDiscoverySearch::Finished);
    QSignalSpy ended(s.get(), &TAutoDiscoverySearch::SearchEnded);
    s->Start(interfaces, net24.udpPort());

    EXPECT_EQ(s->SearchedAddresses(), (QStringList{QStringLiteral("127.0.0.255"), QStringLiteral("127.1.47.255")}));
    ASSERT_EQ(s->ShownInterfaces.size(), 3) << "loopback is not shown, 0.0.0.0 is";
    ASSERT_TRUE(net24.waitForDatagrams(1));
    ASSERT_TRUE(net20.waitForDatagrams(1));
    EXPECT_EQ(net24.datagrams().first().data, corvane::DiscoveryRequest());
    EXPECT_EQ(net20.datagrams().first().data, corvane::DiscoveryRequest());

    answer(net24, "id 001EC0000001 port 4422 product CORVANE_BRISAL discovered"); // held already
    answer(net24, "id 001EC0000002 port 4500 product CORVANE_OSTRAND discovered");
    answer(net20, "id 001EC0000003 port 4422 product CORVANE_TALUM3 discovered");
    answer(net20, "id 001EC0FFFFFF port 4422 product CORVANE_BRISAL discovered");  // not an id
    answer(net20, "id 001EC0000004 port 4422 product CORVANE_XYZ discovered");     // no model
    answer(net20, "id 001EC0000005 port 99999 product CORVANE_BRISAL discovered"); // no port
    answer(net20, QByteArray(3000, 'x'));
    ASSERT_TRUE(net24.waitFor([&] { return s->Rows().size() == 2; }));
    // The condition never holds, so this simply gives the rejected replies another 100 ms in which
    // to add a row by mistake.
    net24.waitFor([] { return false; }, 100);
    ASSERT_EQ(s->Rows().size(), 2u);
    EXPECT_EQ(s->Rows()[0].Entry->IdCorvaneDevice, QStringLiteral("001EC0000002"));
    EXPECT_EQ(s->Rows()[0].Entry->Port, 4500);
    EXPECT_EQ(s->Rows()[0].Entry->IP, QStringLiteral("127.0.0.255")) << "the reply's source";
    // With one device added above the proposal ends in 01; the next test adds none and gets "Test
    // 00".
    EXPECT_EQ(s->Rows()[0].ProposedDescription, QStringLiteral("Test 01"));
    EXPECT_EQ(s->Model()->data(s->Model()->index(0, 4)).toString(), QStringLiteral("Corvane Ostrand"));
    EXPECT_EQ(s->Rows()[1].ProposedDescription, QStringLiteral("Named"));
    EXPECT_EQ(s->Rows()[1].Entry->ModelType, 7);

    // The end of the search and its being finished are separate signals: with rows listed only
    // SearchEnded comes, and Finished is left for a search that found nothing.
    ASSERT_TRUE(net24.waitFor([&] { return ended.count() == 1; }));
    EXPECT_EQ(finished.count(), 0) << "with rows the user chooses";
    answer(net24, "id 001EC0000006 port 4422 product CORVANE_BRISAL discovered");
    net24.waitFor([] { return false; }, 150);
    EXPECT_EQ(s->Rows().size(), 2u) << "nothing is read after the search";

    EXPECT_FALSE(s->HasCheckedRow());
    s->ToggleRow(1);
    EXPECT_TRUE(s->HasCheckedRow());
    // The apostrophe would break an SQL statement put together from text, so finding the row
    // afterwards shows that the name was stored as it is.
    s->InsertRow(1, QStringLiteral("Studio O'Brien"));
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM CORVANELIST WHERE IdCorvaneDevice = ? AND "
                                       "Description = ? AND IsTCPIPClient = 1 AND Port = 4422"),
                        {QStringLiteral("001EC0000003"), QStringLiteral("Studio O'Brien")}),
              1);
}

// A device repeating its reply, on both interfaces, keeps one row that follows
// its last reply; a storm of devices fills the list up to its bound only.
TEST_F(DiscoveryTest, RepliesKeepOneRowPerDeviceUpToABound)
{
    auto s = search();
    // At 200 ms a tick this is over three minutes, so the search can't end in the middle of the
    // storm; Finish ends it at the bottom.
    s->TickLimit = 1000;
    s->Start(interfaces, net24.udpPort());
    ASSERT_TRUE(net24.waitForDatagrams(1));
    ASSERT_TRUE(net20.waitForDatagrams(1));
    const auto paced = [&](FakeDevice& device, int count, const std::function<QByteArray(int)>& reply,
                           const std::function<bool()>& done) {
        for (int i = 0; i < count; ++i) {
            // A short pause after every sixteenth reply lets the search empty its port, because
            // UDP drops what doesn't fit and the exact counts below would then fail.
            answer(device, reply(i));
            if (i % 16 == 15)
                device.waitFor([] { return false; }, 10); // the port's buffer is small
        }
        device.waitFor(done, 2000);
    };
    // The port rises from 4400 to 4499, so seeing 4499 shows that the row took over the last reply
    // and not the first.
    paced(net24, 100, [](int i) { return QStringLiteral("id 001EC0000002 port %1 product CORVANE_BRISAL discovered")
                                      .arg(4400 + i).toLatin1(); },
          [&] { return !s->Rows().empty() && s->Rows().back().Entry->Port == 4499; });
    paced(net20, 100, [](int) { return QByteArray("id 001EC0000002 port 4500 product CORVANE_OSTRAND discovered"); },
          [&] { return !s->Rows().empty() && s->Rows().back().Entry->Port == 4500; });
    ASSERT_EQ(s->Rows().size(), 1u) << "rows for one device";
    EXPECT_EQ(s->Rows()[0].Entry->IP, QStringLiteral("127.1.47.255"));
    EXPECT_EQ(s->Rows()[0].Entry->ModelType, 2);
    EXPECT_EQ(s->Rows()[0].ProposedDescription, QStringLiteral("Test 00"));

    const int devices = corvane::kMaxDiscoveredRows + 50;
    // The number is padded to seven hex digits to complete a twelve-digit id: device 0 becomes
    // 001EC0100000.
    paced(net24, devices, [](int i) { return QStringLiteral("id 001EC%1 port 4422 product CORVANE_BRISAL discovered")
                                          .arg(0x100000 + i, 7, 16, QLatin1Char('0')).toLatin1(); },
          [&] { return s->UnlistedReplies + int(s->Rows().size()) >= devices + 1; });
    // The device from the first half already holds a row, hence the one extra. With the list full,
    // 51 of the replies have to be counted as unlisted.
    const int answered = int(s->Rows().size()) + s->UnlistedReplies;
    EXPECT_EQ(s->Rows().size(), size_t(corvane::kMaxDiscoveredRows));
    EXPECT_EQ(answered, devices + 1) << "every reply read";
    s->Finish();
}

TEST_F(DiscoveryTest, WithoutNewDevicesTheSearchEndsByItself)
{
    auto s = search();
    QSignalSpy finished(s.get(), &TAutoDiscoverySearch::Finished);
    QElapsedTimer clock;
    clock.start();
    s->Start(interfaces, net24.udpPort());
    ASSERT_TRUE(net24.waitFor([&] { return finished.count() == 1; }, 5000));
    // Eight ticks take 1600 ms; one tick less is asked for, which gives 1400.
    EXPECT_GE(clock.elapsed(), 7 * 200) << "not before its ticks (timers may fire a little early)";
}

TEST_F(DiscoveryTest, AFailedStartStillFinishesThroughTheEventLoop)
{
    auto s = search();
    QSignalSpy finished(s.get(), &TAutoDiscoverySearch::Finished);
    module->Disconnect(); // the installation cannot be read
    s->Start(interfaces, net24.udpPort());
    EXPECT_EQ(finished.count(), 0) << "posted, so the caller can still connect to it";
    // The wait only succeeds if the signal comes while it runs, so together with the count of zero
    // this shows that Finished did not come from inside Start.
    EXPECT_TRUE(finished.wait(2000));
}

TEST_F(DiscoveryTest, DemonstrationReportsFiveDevices750msApart)
{
    // Has to be written before the search is created, since DemoMode is already expected to be set
    // before Start.
    TdmDataSettings().dsIni1.WriteBool(QStringLiteral("GENERAL"), QStringLiteral("DEMOVERSION"), true);
    module->AddEquipment(QStringLiteral("02AB01212142"), QStringLiteral("172.56.21.31"), 3, QStringLiteral("Held"),
                         true, 4422);
    auto s = search();
    // Thirty ticks are 6 seconds, enough for the 4.5 that six steps of 750 ms take.
    s->TickLimit = 30;
    ASSERT_TRUE(s->DemoMode);
    QList<qint64> times;
    QElapsedTimer clock;
    QObject::connect(s->Model(), &QAbstractItemModel::rowsInserted, [&] { times << clock.elapsed(); });
    clock.start();
    s->Start(interfaces);
    EXPECT_EQ(s->Ports.Count(), 0) << "no network in demonstration mode";
    // Waits for the counter and not for five rows, because one of the five devices is already held
    // and never gets a row.
    ASSERT_TRUE(net24.waitFor([&] { return s->Demo && s->Demo->Counter >= 6; }, 6000));
    ASSERT_EQ(s->Rows().size(), 4u) << "the device the installation holds does not reappear";
    EXPECT_EQ(s->Rows()[0].Entry->IP, QStringLiteral("172.56.21.47"));
    EXPECT_EQ(s->Rows()[3].Entry->IdCorvaneDevice, QStringLiteral("02AB01212144"));
    EXPECT_EQ(s->Rows()[3].Entry->ModelType, 5);
    for (const auto& row : s->Rows())
        EXPECT_EQ(row.Entry->Port, 4422);
    // 100 ms less than the interval, to allow for timers that fire early.
    EXPECT_GE(times[0], 650);
    EXPECT_GE(times[1] - times[0], 650);
}

} // namespace
