/*
 * Gives call dialog tests a connected device, a device directory, database rows and a record of
 * what was sent and shown. SetUp connects the main device to the fake one, discards the start-up
 * traffic and points the directory's functions at the devices list. Tests then add devices or rows
 * with the Add helpers, act, and read the outcome through sent, changeIds and messages. TearDown
 * removes the message responder before it destroys the devices.
 */
#pragma once
// A Brisal device object on the fake device with a model set up by hand, more
// installed devices (not connected) for the quick destinations, and the
// database rows behind the contacts the call dialog applies.
#include "device/DeviceObjectFixture.h"
#include "support/CorvaneTestAccess.h"
#include "device/uDeviceDirectory.h"
#include "device/uTCorvaneFactory.h"
#include "device/ui/uMessageService.h"
#include "storage/uDBAccess.h"
#include "storage/udmBooks.h"
#include "storage/udmProfiles.h"

#include <QRegularExpression>

#include <ostream>

#include "support/QStringPrinter.h"

namespace corvane::test::calldialog {

class CallDialogFixture : public DeviceObjectTest {
protected:
    void SetUp() override
    {
        // Must come first: module, id and fake are used right below.
        DeviceObjectTest::SetUp();
        brisal = CreateCorvaneOfModel(modelBrisal, module.get(), id, fake.port(), QStringLiteral("127.0.0.1"));
        corvane::test::LinkOf(brisal)->Connect();
        // A failed ASSERT leaves SetUp at once; GoogleTest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(fake.waitFor([&] { return corvane::test::DeviceOf(brisal).State() == csConnected; }));
        ASSERT_TRUE(waitBodies(1)); // the system query, left unanswered
        settle(50);
        // Cleared only after the first query has arrived and the loop has settled, so that sent()
        // does not report start-up traffic as the test's own.
        fake.clearReceived();
        devices.push_back(brisal.get());
        directory.Count = [this] { return int(devices.size()); };
        // The lambdas read the devices list on each call, so a device added later by AddOther is
        // seen at once. An index outside the list gives nullptr.
        directory.At = [this](int i) { return i >= 0 && i < int(devices.size()) ? devices[size_t(i)] : nullptr; };
        directory.ById = [this](int wanted) -> TCorvane* {
            for (TCorvane* d : devices)
                if (corvane::test::DatabaseOf(d).IdCorvaneDDBB == wanted)
                    return d;
            return nullptr;
        };
        SetChannel(*brisal, 0, QStringLiteral("dev_aoip_1_1"), aoipModeDirectSip);
        SetChannel(*brisal, 1, QStringLiteral("dev_aoip_1_2"), aoipModeDirectSip);
        // Each message is recorded and answered with true. The lambda captures this fixture, so
        // TearDown has to remove it.
        MessageService::SetResponder([this](const QString& text, bool) {
            messages << text;
            return true;
        });
    }
    void TearDown() override
    {
        MessageService::SetResponder(nullptr);
        // The devices go before the base class is torn down, since they were created with its
        // module.
        others.clear();
        brisal.reset();
        DeviceObjectTest::TearDown();
    }

    // The channel's main interface is that line, the line in that mode.
    static void SetChannel(TCorvane& d, int channel, const QString& line, TAoipMode mode)
    {
        // A reference into the device's own model, so the assignments below change the device
        // itself.
        TChannelItem& item = corvane::test::InfoOf(d).DeviceLists.Channels.GetItem(channel);
        item.MainBackupState = QStringLiteral("MAIN_ACTIVE");
        item.Config.interface = line;
        // For a line of another kind the mode argument is ignored.
        if (line.startsWith(QLatin1String("dev_aoip")))
            corvane::test::InfoOf(d).DeviceLists.Interfaces.AoipLineByName(line).Config.mode = mode;
    }

    static void AddReplicaSlots(TReplicasList& list, int count)
    {
        for (int i = 0; i < count; ++i) {
            auto r = std::make_unique<TReplica>();
            r->SetIndex(i + 1);
            r->SetEnabled(true);
            r->SetDestination(QStringLiteral("10.9.9.%1:700%1").arg(i + 1));
            list.Add(std::move(r));
        }
    }

    // Another installed device of that model, whose channels are on those lines and modes.
    TCorvane* AddOther(const QString& description, TCorvaneModel model, TAoipMode mode1, TAoipMode mode2)
    {
        // The device is registered first because its new id is needed to create the object;
        // nothing here connects it.
        const int otherId = module->AddEquipment(QString(), QStringLiteral("127.0.0.2"), model, description, true,
                                                 4422);
        others.push_back(CreateCorvaneOfModel(model, module.get(), otherId, 4422, QStringLiteral("127.0.0.2")));
        // The others list keeps ownership; the returned pointer is valid until TearDown clears
        // that list.
        TCorvane* d = others.back().get();
        SetChannel(*d, 0, QStringLiteral("dev_aoip_1_1"), mode1);
        SetChannel(*d, 1, QStringLiteral("dev_aoip_1_2"), mode2);
        devices.push_back(d);
        return d;
    }

    // A contact row of the device's book with what the dialog reads of it; returns its IdContact.
    int AddContactRow(const QString& name, int interfaceId)
    {
        TdmBooks books(db());
        // The address and object id are derived from the name: "Ana" gives sip:Ana@x and
        // obj_contact_Ana. Use different names to tell contacts apart.
        return books.AddContact(id, interfaceId, name, QString(), QString(), QStringLiteral("sip:%1@x").arg(name),
                                QStringLiteral("obj_contact_%1").arg(name));
    }
    int AddProfileWithFormat(const QString& description, const QString& mode)
    {
        TdmProfiles profiles(db());
        // Stored under 0 rather than under this device's id.
        const int profile = profiles.AddProfile(0, QString(), description);
        TdmBooks(db()).AddProfileFormat(profile, 48000, 128, 16, QStringLiteral("format_aac_lc"),
                                        QStringLiteral("AAC-LC"), mode, QString());
        return profile;
    }
    int AddSipAccount(const QString& provider, const QString& password)
    {
        RunSql(db(),
               QStringLiteral("INSERT INTO AccountSIP (Description, DisplayName, UserName, AuthUser, AuthPwd, "
                              "AuthRealm, ProviderName) VALUES ('acc', 'Studio Nine', 'nine', 'auth9', ?, "
                              "'realm9', ?)"),
               {password, provider});
        // Takes the highest id as that of the row just inserted, which relies on ids growing.
        return DbInt(SqlScalar(db(), QStringLiteral("SELECT MAX(IdAccountSIP) FROM AccountSIP")));
    }

    // The remote-control bodies sent since the last clear, after letting the loop run.
    QStringList sent(int ms = 100)
    {
        // Does not clear what was received; call fake.clearReceived() between two steps to see
        // only the second one's bodies.
        settle(ms);
        return RemoteControlBodies(fake);
    }
    static int changeId(const QString& body)
    {
        static const QRegularExpression re(QStringLiteral("<change id=\"(\\d+)\">"));
        const auto m = re.match(body);
        // A change id wins: <change id="105"> gives 105. Without one, a call body gives 0 and
        // anything else -1. Only the first change in a body is reported.
        return m.hasMatch() ? m.captured(1).toInt() : (body.contains(QLatin1String("type=\"call\"")) ? 0 : -1);
    }
    static std::vector<int> changeIds(const QStringList& bodies)
    {
        // One entry per body, in the order given, so a test can compare the whole sequence, such
        // as 105 then 0.
        std::vector<int> out;
        for (const QString& b : bodies)
            out.push_back(changeId(b));
        return out;
    }

    CorvanePtr brisal;
    std::vector<CorvanePtr> others;
    // Borrowed pointers, owned by brisal and others; the main device comes first, then those of
    // AddOther in order of creation.
    std::vector<TCorvane*> devices;
    TDeviceDirectoryFunctions directory;
    QStringList messages;
};

} // namespace corvane::test::calldialog
