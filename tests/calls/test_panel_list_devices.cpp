// The call logic finds devices through the panel list's fleet: the dispatcher
// answers a ringing channel of a panel's device on the fake device.
#include "CallsTestSupport.h"
#include "support/CorvaneTestAccess.h"
#include "calls/udmCallOnChannel.h"
#include "panels/PanelsFixture.h"
#include "panels/ufmCorvaneVisual01.h"

#include <QAbstractButton>

using namespace corvane::test;

namespace {

// Connects a panel's device to the fake device, sets one of its channels ringing and checks the
// answer request that arrives over the link. The first test calls the dispatcher directly and also
// checks the fleet's lookups by position and by id; the second goes through the panel's own button
// and the list's callback. Both wait for the connection's first requests and clear them before the
// call, so that the answer is the message compared.
class PanelListDevices : public PanelsTest {};

TEST_F(PanelListDevices, DispatcherReachesThePanelsDevice)
{
    ASSERT_TRUE(fake.listen());
    // This first row shifts the tested device to position 1, so a lookup that simply took the
    // first device would fail.
    const int other = addRow(QStringLiteral("Other"), 1, true, 1, QStringLiteral("10.0.0.1"));
    const int id = addRow(QStringLiteral("Studio"), fake.port());
    ASSERT_TRUE(addPanel(other, 1, 1, QStringLiteral("10.0.0.1")));
    TfmCorvaneVisual* panel = addPanel(id, fake.port());
    ASSERT_TRUE(panel);
    corvane::TDeviceDirectory& devices = list->Fleet();
    EXPECT_EQ(devices.DeviceCount(), 2);
    EXPECT_EQ(devices.DeviceAt(1), panel->Device);
    // A position just past the end and an unknown id both give null, not a failure.
    EXPECT_EQ(devices.DeviceAt(2), nullptr);
    EXPECT_EQ(devices.DeviceById(id), panel->Device);
    EXPECT_EQ(devices.DeviceById(id + 1000), nullptr);

    corvane::test::LinkOf(panel->Device)->Connect();
    ASSERT_TRUE(waitFor([&] { return corvane::test::DeviceOf(panel->Device).State() == csConnected; }));
    // Connecting makes the device send remote control requests of its own. They must have arrived
    // before clearReceived, or one could be mistaken for the answer.
    ASSERT_TRUE(waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }));
    fake.clearReceived();
    SetLineState(*panel->Device, 0, QStringLiteral("dev_aoip_1_1"), QStringLiteral("INCOMING_CALL 600100"));
    TdmCallOnChannel dispatcher(nullptr, nullptr, devices);
    dispatcher.ChannelButton(id, 0);
    ASSERT_TRUE(waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }));
    EXPECT_EQ(RemoteControlBodies(fake), QStringList{corvane::CallAnswerMessage(0, 0)});

    // An inactive list (shut-down) finds nothing.
    list->SetActive(false);
    // The same fleet reference and the same id that worked above now yield null, so a caller has
    // to check the result of each lookup.
    EXPECT_EQ(devices.DeviceById(id), nullptr);
}

} // namespace

namespace {

// The Brisal panel's call button, relayed by the panel list as the main window
// wires it, reaches the dispatcher: a ringing channel is accepted.
TEST_F(PanelListDevices, PanelCallButtonReachesTheDispatcher)
{
    ASSERT_TRUE(fake.listen());
    const int id = addRow(QStringLiteral("Studio"), fake.port());
    TfmCorvaneVisual* panel = addPanel(id, fake.port(), 1);
    ASSERT_TRUE(panel);
    // The form is ensured first because the button is looked up inside MainPanel further down.
    panel->EnsureForm();
    corvane::TDeviceDirectory& devices = list->Fleet();
    TdmCallOnChannel dispatcher(nullptr, nullptr, devices);
    // The lambda refers to the local dispatcher, so the relay must not fire after this test body
    // ends.
    list->OnCallButton = [&](int Id, int Channel) { dispatcher.ChannelButton(Id, Channel); };

    corvane::test::LinkOf(panel->Device)->Connect();
    ASSERT_TRUE(waitFor([&] { return corvane::test::DeviceOf(panel->Device).State() == csConnected; }));
    ASSERT_TRUE(waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }));
    fake.clearReceived();
    SetLineState(*panel->Device, 1, QStringLiteral("dev_aoip_1_2"), QStringLiteral("INCOMING_CALL 600100"));
    // Button names count from one and channels from zero: BCall2 belongs to channel 1, the first
    // argument of the expected answer.
    auto* button = panel->MainPanel->findChild<QAbstractButton*>(QStringLiteral("BCall2"));
    ASSERT_TRUE(button);
    // click() does nothing on a disabled button, so the test waits until the ringing state has
    // reached the panel.
    ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }));
    button->click();
    ASSERT_TRUE(waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }));
    EXPECT_EQ(RemoteControlBodies(fake), QStringList{corvane::CallAnswerMessage(1, 0)});
}

} // namespace
