// A device object in demonstration mode: it connects at once, fills its model
// from the studio's canned reply and follows the simulated calls and contacts.
#include "device/udmDemoCorvane.h"
#include "support/CorvaneTestAccess.h"
#include "DeviceObjectFixture.h"
#include "device/DemoInstallationFixture.h"
#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using corvane::test::InstallationFixture;
using corvane::test::TestCorvane;

// The device is built on the raw pointer of the base fixture's module, so the fixture owns it here
// and decides the order in which the two go away.
class DemoDevice : public corvane::test::DemoInstallationFixture {
protected:
    void SetUp() override
    {
        DemoInstallationFixture::SetUp();
        if (HasFatalFailure())
            return;
    }
    void TearDown() override
    {
        // The device goes first: it was given module.get(), and the base TearDown must not take
        // the installation away beneath it.
        device.reset();
        DemoInstallationFixture::TearDown();
    }

    // Counts the rows in the database and not the entries of the model, so that a test can hold
    // one against the other.
    int ContactRows(int deviceId)
    {
        return scalarInt(QStringLiteral("SELECT COUNT(*) FROM CONTACTBOOK WHERE IdCorvaneDDBB = ?"), {deviceId});
    }

    std::unique_ptr<TestCorvane> device;
};

} // namespace

TEST_F(DemoDevice, MadridConnectsFillsItsModelAndFollowsCallsAndContacts)
{
    // The device id is left empty, so the id found in the model later can only be the one derived
    // from the row's key.
    const int id = module->AddEquipment(QString(), QStringLiteral("172.56.21.12"), modelVastrel,
                                        QStringLiteral("Madrid"), true, 4422);
    device = std::make_unique<TestCorvane>(module.get(), id, 4422, QStringLiteral("172.56.21.12"));
    int systems = 0;
    corvane::test::HooksOf(device).OnSystemReceived = [&](int) { ++systems; };
    QList<QPair<int, QString>> lines;
    corvane::test::HooksOf(device).OnChannelLineStatus = [&](int channel, const QString& text) { lines.append({channel, text}); };

    corvane::test::LinkOf(device)->Connect();
    EXPECT_EQ(corvane::test::DeviceOf(device).State(), csConnected); // at once
    // The state is checked with no wait after Connect, but the canned reply may come later and is
    // waited for.
    ASSERT_TRUE(WaitFor([&] { return systems == 1; }));

    // A reference into the device, so the checks after the calls and the added contacts see the
    // changed model without fetching it again.
    TCorvaneInformation& info = corvane::test::InfoOf(device);
    EXPECT_EQ(info.ListInfo.Product.Info.ModelType, modelVastrel);
    EXPECT_EQ(info.ListInfo.Equipment.Info.EquipmentId, TdmDemoCorvane::OwnDeviceId(id)); // its row has none
    EXPECT_EQ(info.DeviceLists.Interfaces.Aoip.Line1.Config.username, QStringLiteral("madrid1"));
    EXPECT_EQ(info.DeviceLists.Ethernets.GetItem(0)->Config.ip, QStringLiteral("172.56.21.12"));
    EXPECT_EQ(ContactRows(id), info.Books.Contacts.Count());
    // Kept as the base for the counts and object numbers below. It must not be zero, or the
    // comparison with the table would also hold for two empty books.
    const int bookSize = info.Books.Contacts.Count();
    ASSERT_GT(bookSize, 0);

    device->SendCallCommand(1, true, QStringLiteral("sip:lugo1@172.56.21.47"));
    device->SendRtpDummyCall(0, QStringLiteral("172.56.21.31:5004"));
    device->SendCallCommand(1, false, QString());
    const QList<QPair<int, QString>> expected = {{1, QStringLiteral("CONNECTED sip:lugo1@172.56.21.47")},
                                                 {0, QStringLiteral("CONNECTED_NO_SYNC 172.56.21.31:5004")},
                                                 {1, QStringLiteral("OK")}};
    EXPECT_EQ(lines, expected); // each before its sender returned
    // Only channel 1 was hung up. Channel 0 keeps its call without sync on the first AoIP line,
    // which counts as call state 3.
    EXPECT_EQ(info.DeviceLists.Interfaces.LineCallState(QStringLiteral("dev_aoip_1_1")), 3);

    // Contacts added from the program come back numbered after the book's last.
    int added = 0;
    corvane::test::HooksOf(device).OnContactsAdded = [&](int, TContactList*) { ++added; };
    TContactList contacts;
    contacts.AddContact({}, QStringLiteral("Unidad Movil 2"), 0, QStringLiteral("615120202"), {}, {}, -1);
    contacts.AddContact({}, QStringLiteral("Corresponsal Toledo"), 0, {}, {}, QStringLiteral("sip:tol@x"), -1);
    device->SendAddContacts(contacts);
    // Both contacts arrive in one event, and before SendAddContacts returns, since nothing waits
    // here.
    EXPECT_EQ(added, 1);
    ASSERT_EQ(info.Books.Contacts.Count(), bookSize + 2);
    const QStringList objects = column(QStringLiteral("SELECT IdObject FROM CONTACTBOOK WHERE IdCorvaneDDBB = ? "
                                                      "AND Description = ?"),
                                       {id, QStringLiteral("Corresponsal Toledo")});
    // Toledo is the second contact added: with a book of 5 it becomes obj_contact_7, and the
    // stored row must carry that name.
    EXPECT_EQ(objects, QStringList{QStringLiteral("obj_contact_%1").arg(bookSize + 2)});

    corvane::test::LinkOf(device)->Disconnect();
    EXPECT_EQ(corvane::test::DeviceOf(device).State(), csDisconnected);
    // The contact rows live only as long as the connection, so a disconnect leaves none for this
    // device.
    EXPECT_EQ(ContactRows(id), 0);
}

TEST_F(DemoDevice, AModelWithoutFilesConnectsButLearnsNothing)
{
    // This row does have a device id, yet the model's id must stay empty at the end: the row alone
    // does not fill the model.
    const int id = module->AddEquipment(QStringLiteral("AA0006"), QStringLiteral("10.0.0.6"), modelTalum2,
                                        QStringLiteral("Talum 2"), true, 4422);
    device = std::make_unique<TestCorvane>(module.get(), id, 4422, QStringLiteral("10.0.0.6"));
    int systems = 0;
    corvane::test::HooksOf(device).OnSystemReceived = [&](int) { ++systems; };
    corvane::test::LinkOf(device)->Connect();
    EXPECT_EQ(corvane::test::DeviceOf(device).State(), csConnected);
    // The condition is never true, so this spends the full time, giving an unwanted reply the
    // chance to arrive. The result is ignored on purpose.
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(systems, 0);
    EXPECT_TRUE(corvane::test::InfoOf(device).ListInfo.Equipment.Info.EquipmentId.isEmpty());
}
