/*
 * Runs a device object against a fake device on loopback, so that tests see both what it sends and
 * how it takes the answers. SetUp starts the fake device and then stores an equipment row with its
 * port; create builds the object for that row, connected brings its link up, and withSystem also
 * answers the first query from a stored reply. Received frames pile up in the fake device until
 * they are cleared, and the body helpers count over that pile. The protocol version is a global,
 * replaced for the test and put back at its end.
 */
#pragma once
// A device object of a small test model class, on an open installation, talking
// to the fake device on loopback.
#include "device/uTCorvane.h"
#include "support/CorvaneTestAccess.h"

#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstQwp.h"
#include "protocol/uQwpRequests.h"
#include "storage/InstallationFixture.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "support/FakeDevice.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace corvane::test {

// Fills the forty operations just enough for the device object's own work:
// the list queries go out and are recorded, the questions answer constants.
class TestCorvane : public TCorvane {
public:
    TestCorvane(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host)
        : TCorvane(Connection, IdCorvaneDDBB, Port, Host)
    {
        // Runs in this constructor's body, where virtual calls already reach the overrides below;
        // during the base constructor they would still go to the base class.
        CreateDeviceParts(Connection, IdCorvaneDDBB, Port, Host);
    }

    std::vector<int> Asked; // query ids asked through the slots

    bool SendQueryListInfo() override { return query(2); }
    bool SendQueryListContact() override { return query(25); }
    bool SendQueryListProfile() override { return query(26); }
    bool SendQueryListInterface() override { return query(4); }
    bool SendQueryListDevice() override { return query(5); }
    bool SendQueryListChannel() override { return query(6); }
    bool SendQueryListProvider() override { return query(8); }
    bool SendQueryListAnaAudInput() override { return query(9); }
    bool SendQueryListAnaAudOutput() override { return query(10); }
    bool SendQueryListAudioRouting() override { return query(11); }
    bool SendQueryListVumeter() override { return query(12); }
    bool SendQueryListHeadphOutput() override { return query(13); }
    bool SendQueryListBuzzer() override { return query(15); }
    bool SendQueryListDigBinInput() override { return query(17); }
    bool SendQueryListDigBinOutput() override { return query(18); }
    bool SendQueryListEthernet() override { return query(19); }
    bool SendQueryListConfig() override { return query(14); }
    bool SendQueryListSyncOutput() override { return query(20); }
    bool SendQueryListDigAudOutput() override { return query(21); }
    void AssignChannelInterface(int, const TInterfaceTypeEquipment&) override {}
    void ApplyInterfaceType(const TInterfaceTypeEquipment&) override {}
    void SendInterfaceUpdate(const QString&, int) override {}
    void SendVumeterModeUpdate(const TVUmetersItem&) override {}
    void SendHeadphOutputUpdate(const THeadPhoneOutItem&) override {}
    void SendDigBinInputUpdate(const TDigBinInputItems&) override {}
    void SendDigBinOutputUpdate(const TDigBinOutputItems&) override {}
    void SendVirtBinInputUpdate(const TDigVirInputItems&) override {}
    void SendVirtBinOutputUpdate(const TDigVirOutputItems&) override {}
    void SendSyncOutputUpdate(const TSyncOutputItem&) override {}
    void SendEthernetUpdate(const TEthernetItems&) override {}
    bool HasEnabledReplicas(int) override { return false; }
    bool CanAssignInterface(int, int) override { return true; }
    int GetBackupConflict(int, int) override { return 0; }
    TCallState GetChannelCallState(int) override { return 0; }
    void GetChannelLineStateText(int Channel, QString& Text) override
    {
        // Only the exact text MAIN_ACTIVE selects the main interface; an empty or any other state
        // falls to the backup one.
        const TChannelItem& channel = Information->DeviceLists.Channels.GetItem(Channel);
        const QString line = channel.MainBackupState == QLatin1String("MAIN_ACTIVE") ? channel.Config.interface
                                                                                     : channel.Config.backup_interface;
        Text = Information->DeviceLists.Interfaces.LineStatusText(line);
    }
    TInterfaceKind GetChannelInterfaceKind(int) override { return 3; }
    int GetChannelInterfaceType(int) override { return 15; }
    int GetChannelBackupInterfaceType(int) override { return 15; }
    int GetInterfaceBitrate(int, bool) override { return -1; }
    void ResetCodecLoop() override {}

private:
    bool query(int id)
    {
        // Noted before the send, so a query that SendText refuses still shows in Asked while the
        // caller gets the false.
        Asked.push_back(id);
        return SendText(corvane::QueryMessage(id));
    }
};

// A notification that changes the status of one line.
inline QByteArray LineStatusNotification(const QString& line, const QString& status)
{
    // The status is escaped because an ampersand or angle bracket in it would break the XML; the
    // line name goes in as it is.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
                          "<line name=\"%1\"><status>%2</status></line></changed></message>")
        .arg(line, status.toHtmlEscaped())
        .toUtf8();
}

// A file that cannot be opened gives a null string and no failure here, so a misspelt name shows
// up only in what the test does with the empty text.
inline QString FamilyFixture(const QString& name)
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/tests/protocol/fixtures/families/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The remote-control bodies the device received, keep-alives left out.
inline QStringList RemoteControlBodies(const FakeDevice& device)
{
    QStringList out;
    for (const QwpFrame& frame : device.frames()) {
        if (frame.isRemoteControl())
            out << QString::fromLatin1(frame.body);
    }
    return out;
}

// The list a query body names, or "" when the body is no query.
inline QString QueriedList(const QString& body)
{
    static const QRegularExpression name(QStringLiteral("<name>([^<]*)</name>"));
    if (!body.contains(QLatin1String("type=\"query\"")))
        return QString();
    return name.match(body).captured(1);
}

class DeviceObjectTest : public InstallationFixture {
protected:
    void SetUp() override
    {
        // Saved before the first assertion that can leave SetUp, because TearDown runs even after
        // a failed SetUp and writes this value back.
        savedVersion = QwpVersion;
        QwpVersion = QStringLiteral("1.1");
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        ASSERT_TRUE(fake.listen());
        id = module->AddEquipment(QString(), QStringLiteral("127.0.0.1"), 1, QStringLiteral("Studio A"), true,
                                  fake.port());
        ASSERT_GT(id, 0);
    }

    void TearDown() override
    {
        // The object goes first, while the installation and the fake device it works with still
        // exist. If the test has deleted it already, the QPointer is null and the delete does
        // nothing.
        delete device.data();
        QwpVersion = savedVersion;
    }

    TestCorvane* create(int deviceId)
    {
        device = new TestCorvane(module.get(), deviceId, fake.port(), QStringLiteral("127.0.0.1"));
        return device.data();
    }

    // A device object whose link is up; the system query is not waited for.
    TestCorvane* connected(bool fullQuery = true)
    {
        TestCorvane* d = create(id);
        // Set before Connect, so that it already holds when the link comes up.
        TCorvaneTestAccess::FullQueryOnConnect(corvane::test::DeviceOf(d)) = fullQuery;
        corvane::test::LinkOf(d)->Connect();
        // The fake device can see the connection before the object has changed its own state, so
        // both ends are awaited. EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_TRUE(fake.waitForConnected());
        EXPECT_TRUE(fake.waitFor([&] { return corvane::test::DeviceOf(d).State() == csConnected; }));
        return d;
    }

    // Connected, with the system query answered from a family's reply.
    TestCorvane* withSystem(const QString& fixture = QStringLiteral("system_brisal.xml"))
    {
        TestCorvane* d = connected();
        EXPECT_TRUE(fake.waitFor([&] { return RemoteControlBodies(fake).size() >= 1; }));
        bool done = false;
        // Installed before the reply is sent, or the event could be missed. It refers to the local
        // variable done, so it has to be taken off again before this function returns.
        corvane::test::HooksOf(d).OnSystemReceived = [&](int) { done = true; };
        fake.send(fake.reply(FamilyFixture(fixture).toUtf8()));
        EXPECT_TRUE(fake.waitFor([&] { return done; }));
        corvane::test::HooksOf(d).OnSystemReceived = nullptr;
        // Drops the system query, so that a later waitBodies(1) counts from zero.
        fake.clearReceived();
        return d;
    }

    void reply(const QString& body) { fake.send(fake.reply(body.toUtf8())); }
    void notify(const QString& body) { fake.send(fake.notification(body.toUtf8())); }
    // The count is the total since the last clearReceived, not the number of new bodies: after one
    // body has come, waiting for another takes waitBodies(2).
    bool waitBodies(int count) { return fake.waitFor([&] { return RemoteControlBodies(fake).size() >= count; }); }
    // Lets the loop run so that anything due arrives.
    void settle(int ms = 150) { fake.waitFor([] { return false; }, ms); }

    int rowCount(const char* table, int deviceId)
    {
        return scalarInt(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdCorvaneDDBB = ?").arg(QLatin1String(table)),
                         {deviceId});
    }

    FakeDevice fake;
    QPointer<TestCorvane> device;
    int id = -1;
    QString savedVersion;
};

} // namespace corvane::test
