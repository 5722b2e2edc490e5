// The fleet: which device objects it knows, in which order, and what it
// relays of them.
#include "DeviceObjectFixture.h"
#include "support/CorvaneTestAccess.h"

#include "device/uCorvaneFleet.h"
#include "protocol/uCorvaneBrisalClassesChannels.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Keeps track of the devices a test creates. The fleet does not have to delete them, and a test
// may free one itself.
class FleetTest : public DeviceObjectTest {
protected:
    TestCorvane* make(int deviceId)
    {
        auto* d = new TestCorvane(module.get(), deviceId, fake.port(), QStringLiteral("127.0.0.1"));
        made.emplace_back(d);
        return d;
    }
    // QPointer turns null when its object is destroyed, so a device a test has already deleted is
    // not deleted twice.
    std::vector<QPointer<TestCorvane>> made;
    void TearDown() override
    {
        // The devices hold a pointer to the fixture's module, so they go before the base class
        // tears down.
        for (QPointer<TestCorvane>& d : made)
            delete d.data();
        DeviceObjectTest::TearDown();
    }
};

TEST_F(FleetTest, KnowsItsDevicesInOrderAcrossReplaceRemoveAndDestruction)
{
    const int other = module->AddEquipment(QString(), QStringLiteral("127.0.0.2"), 1, QStringLiteral("B"), true, 4500);
    TCorvaneFleet fleet;
    QStringList heard;
    // Additions and removals are written into one list, so their order relative to each other is
    // checked too.
    QObject::connect(&fleet, &TCorvaneFleet::deviceAdded, [&](TCorvane* d) { heard << QStringLiteral("+%1").arg(d->DeviceId()); });
    QObject::connect(&fleet, &TCorvaneFleet::deviceRemoved, [&](TCorvane* d) {
        // Still whole while it leaves.
        heard << QStringLiteral("-%1 %2").arg(d->DeviceId()).arg(d->Description());
    });
    TestCorvane* a = make(id);
    TestCorvane* b = make(other);
    fleet.Add(a);
    fleet.Add(b);
    fleet.Add(a); // known already
    EXPECT_EQ(fleet.DeviceCount(), 2);
    EXPECT_EQ(fleet.DeviceAt(0), a);
    EXPECT_EQ(fleet.DeviceById(other), b);

    // A re-created device object takes the place of the old one.
    TestCorvane* a2 = make(id);
    // The old object leaves and the new one takes index 0, which is heard as a removal followed by
    // an addition of the same id.
    fleet.Replace(a, a2);
    EXPECT_EQ(fleet.DeviceAt(0), a2);
    EXPECT_EQ(fleet.DeviceById(id), a2);

    fleet.Remove(b);
    EXPECT_EQ(fleet.DeviceById(other), nullptr);
    EXPECT_EQ(fleet.DeviceCount(), 1);
    // Freed without leaving: forgotten, never left dangling.
    delete a2;
    EXPECT_EQ(fleet.DeviceCount(), 0);
    EXPECT_EQ(fleet.DeviceById(id), nullptr);
    // Five entries: two additions, the replacement's pair and the removal of b. Adding a again and
    // deleting a2 raise neither signal.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("+%1").arg(id), QStringLiteral("+%1").arg(other),
                                  QStringLiteral("-%1 Studio A").arg(id), QStringLiteral("+%1").arg(id),
                                  QStringLiteral("-%1 B").arg(other)}));
}

TEST_F(FleetTest, RelaysEachDeviceEventWithItsDeviceAndNothingWhileInactive)
{
    TCorvaneFleet fleet;
    TestCorvane* d = connected(false);
    fleet.Add(d);
    std::vector<std::pair<TCorvane*, QString>> lines;
    QObject::connect(&fleet, &TCorvaneFleet::channelLineStatus,
                     [&](TCorvane* from, int channel, const QString& text) {
                         // Channel and text are joined into one string, so channel 0 gives a line
                         // that starts with "0 ".
                         lines.emplace_back(from, QString::number(channel) + QLatin1Char(' ') + text);
                     });
    int panelHook = 0;
    corvane::test::HooksOf(d).OnChannelLineStatus = [&](int, const QString&) { ++panelHook; };
    // A window's interface change is announced by the device: its panel's
    // hook, then every subscriber, with the device named.
    d->AnnounceChannelLineStatus(0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, d);
    EXPECT_TRUE(lines[0].second.startsWith(QStringLiteral("0 ")));
    EXPECT_EQ(panelHook, 1);
    d->AnnounceChannelLineStatus(1);
    EXPECT_EQ(lines.size(), 2u);

    // An inactive fleet relays nothing, so the count stays at 2, and it no longer finds the device
    // by its id either.
    fleet.SetActive(false);
    d->AnnounceChannelLineStatus(0);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(fleet.DeviceById(id), nullptr);
}

// The device is never connected here: simulated audio passes through the object itself and needs
// no link.
TEST_F(FleetTest, SimulatedAudioGoesThroughTheDevice)
{
    TCorvaneFleet fleet;
    TestCorvane* d = make(id);
    fleet.Add(d);
    int heard = 0;
    QObject::connect(&fleet, &TCorvaneFleet::channelAudioPresence, [&](TCorvane* from, TChannelItem* item, bool, bool rx) {
        EXPECT_EQ(from, d);
        EXPECT_EQ(item->Index, 1);
        EXPECT_TRUE(rx);
        ++heard;
    });
    d->SimulateReceivedAudio(1, true);
    EXPECT_EQ(heard, 1);
    // The event alone is not enough; the channel's own state in the model must have changed too.
    EXPECT_TRUE(d->Info().DeviceLists.Channels.GetItem(1).Info.RxAudio);
}

} // namespace
