// The channel-button dispatcher against a Brisal device object on the fake
// device: what each call state makes the button do, byte for byte.
#include "CallsTestSupport.h"
#include "support/CorvaneTestAccess.h"
#include "calls/udmCallOnChannel.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QPointer>

using namespace corvane::test;

namespace {

// Presses channel buttons on a real device object connected to a fake device, and compares the
// messages that arrive there with the expected ones. SetLineState puts a channel into a state,
// ChannelButton reacts to it, and the outcome shows in three places: the dialogs made by the
// factory, the questions put to the prompter and the bodies the fake received. Each test starts
// with both channels at OK and no bodies recorded, so whatever is counted later comes from the
// test itself. The dispatcher finds the device by its id through a directory over the devices
// vector.
class Dispatcher : public DeviceObjectTest {
protected:
    void SetUp() override
    {
        DeviceObjectTest::SetUp();
        device = corvane::CreateCorvaneOfModel(modelBrisal, module.get(), id, fake.port(), QStringLiteral("127.0.0.1")).release();
        corvane::test::LinkOf(device)->Connect();
        ASSERT_TRUE(fake.waitFor([&] { return corvane::test::DeviceOf(device).State() == csConnected; }));
        ASSERT_TRUE(waitBodies(1)); // the system query
        // Without this the system query would be counted among the messages of the first button
        // press.
        fake.clearReceived();
        devices = {device};
        directory = DirectoryOf(devices);
        dispatcher = std::make_unique<TdmCallOnChannel>(nullptr, nullptr, directory);
        prompter = &prompts;
        dispatcher->CallDialogFactory = [this](const TCallDialogRequest& request) {
            auto* dialog = new FakeCallDialog(request);
            dialogs.push_back(dialog);
            return dialog;
        };
        SetLineState(*device, 0, QStringLiteral("dev_aoip_1_1"), QStringLiteral("OK"));
        SetLineState(*device, 1, QStringLiteral("dev_aoip_1_2"), QStringLiteral("OK"));
    }
    void TearDown() override
    {
        // The dispatcher can still reach the device through its directory, so it goes first.
        // TearDown also runs after a failed ASSERT in SetUp, when it may not have been made yet.
        dispatcher.reset();
        if (device)
            device->Free();
        DeviceObjectTest::TearDown();
    }

    QStringList bodiesAfterSettle()
    {
        // Gives messages time to arrive, so an empty list means that nothing was sent, not that it
        // is still on its way.
        settle();
        return RemoteControlBodies(fake);
    }

    // Held by this pointer alone and freed in TearDown; the devices vector only lists it for
    // lookups and may be emptied.
    TCorvane* device = nullptr;
    std::vector<TCorvane*> devices;
    corvane::TDeviceDirectoryFunctions directory;
    std::unique_ptr<TdmCallOnChannel> dispatcher;
    FakePrompter prompts;
    FakePrompter* prompter = nullptr;
    // The dispatcher decides when a dialog dies, and a QPointer turns null at that moment, so
    // tests can look at old entries.
    std::vector<QPointer<FakeCallDialog>> dialogs;
};

TEST_F(Dispatcher, EachCallStateDoesWhatTheButtonPromises)
{
    enum Action { Dialog, Nothing, Confirm, Accept, HangUp };
    const struct {
        const char* state;
        Action action;
    } cases[] = {
        {"OK", Dialog},
        {"CONNECTING 600100", Nothing},
        {"CONNECTED sip:a@10.0.0.1", Confirm},
        {"CONNECTED_NO_SYNC x", Confirm},
        {"CONNECTED_NO_DATA x", Confirm},
        {"CALLING 600100", Confirm},
        {"INCOMING_CALL 600100", Accept},
        {"REMOTE_RINGING 600100", HangUp},
        {"CALL_ERROR 404 Not Found", Dialog},
        {"HANGUP x", Nothing},
        {"SOMETHING ELSE", Nothing},
        {"REGISTERING", Dialog},
        {"REGISTRATION_ERROR", Dialog},
    };
    prompter->Answer = false; // the question is asked, the hang-up not done
    // The cases share one dispatcher, so a dialog opened by one case is still open when the next
    // press comes. CONNECTING after OK thus also checks that a press which does nothing else
    // closes it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        SetLineState(*device, 1, QStringLiteral("dev_aoip_1_2"), QString::fromLatin1(c.state));
        fake.clearReceived();
        prompter->Questions.clear();
        // Earlier dialogs stay in the vector, so a new one is seen by the difference and not by
        // the total.
        const size_t dialogsBefore = dialogs.size();
        dispatcher->ChannelButton(id, 1);

        const QStringList sent = bodiesAfterSettle();
        EXPECT_EQ(dialogs.size() - dialogsBefore, c.action == Dialog ? 1u : 0u);
        EXPECT_EQ(prompter->Questions, c.action == Confirm ? QStringList{QStringLiteral("Disconnect Channel 2. \r\nAre you sure ?")}
                                                           : QStringList{});
        // Only these two states send without asking. Confirm falls into the last branch with
        // Dialog and Nothing, because the answer is no and nothing may leave.
        if (c.action == Accept)
            EXPECT_EQ(sent, QStringList{corvane::CallAnswerMessage(1, 0)});
        else if (c.action == HangUp)
            EXPECT_EQ(sent, QStringList{corvane::CallHangupMessage(1)});
        else
            EXPECT_TRUE(sent.isEmpty()) << sent.join("|").toStdString();
        if (c.action == Dialog) {
            FakeCallDialog* dialog = dialogs.back();
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->Request.Channel, 1);
            EXPECT_EQ(dialog->Request.Device, device);
            EXPECT_EQ(dialog->Shows, 1);
            EXPECT_EQ(dispatcher->CallDialog(), dialog);
        } else {
            // Every press closes the open dialog first.
            EXPECT_EQ(dispatcher->CallDialog(), nullptr);
        }
    }
    // The accept message is the one the device knows.
    EXPECT_TRUE(corvane::CallAnswerMessage(1, 0).contains(QLatin1String("<accept id=\"1\">")));
}

TEST_F(Dispatcher, ConfirmedHangUpOfRawRtpDisablesTheReplicasFirst)
{
    // A reference into the device's own data: the dispatcher sees what is set here, and the checks
    // at the end read what it changed.
    TDeviceAOIPLine& line1 = corvane::test::InfoOf(device).DeviceLists.Interfaces.Aoip.Line1;
    line1.Config.mode = aoipModeRtp;
    for (int i = 0; i < 2; ++i) {
        auto replica = std::make_unique<TReplica>();
        replica->SetIndex(i + 1);
        replica->SetEnabled(true);
        replica->SetFecEnabled(true);
        replica->SetDestination(QStringLiteral("10.1.1.%1:5004").arg(i + 1));
        line1.Config.Replicas.Add(std::move(replica));
    }
    SetLineState(*device, 0, QStringLiteral("dev_aoip_1_1"), QStringLiteral("CONNECTED 10.1.1.9:5004"));

    // Cancel: nothing sent, replicas untouched.
    prompter->Answer = false;
    dispatcher->ChannelButton(id, 0);
    EXPECT_EQ(prompter->Questions, QStringList{QStringLiteral("Disconnect Channel 1. \r\nAre you sure ?")});
    EXPECT_TRUE(bodiesAfterSettle().isEmpty());
    EXPECT_TRUE(line1.Config.Replicas.GetItem(0)->enabled);

    // Yes: the interface update 110 with the replicas off, then the hang-up.
    prompter->Answer = true;
    dispatcher->ChannelButton(id, 0);
    // The cancelled press sent nothing, so both bodies belong to this one.
    ASSERT_TRUE(waitBodies(2));
    const QStringList sent = RemoteControlBodies(fake);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].contains(QLatin1String("<change id=\"110\">"))) << sent[0].toStdString();
    EXPECT_TRUE(sent[0].contains(QLatin1String("dev_aoip_1")));
    // One empty destination for each of the two replicas.
    EXPECT_EQ(sent[0].count(QLatin1String("0.0.0.0:0")), 2);
    EXPECT_FALSE(sent[0].contains(QLatin1String("10.1.1.1:5004")));
    EXPECT_EQ(sent[1], corvane::CallHangupMessage(0));
    for (int i = 0; i < 2; ++i) {
        // The device object's own copy has to change as well, not just the message, or a later
        // update built from it would carry the old destinations.
        const TReplica* r = line1.Config.Replicas.GetItem(i);
        EXPECT_FALSE(r->enabled);
        EXPECT_FALSE(r->fec_enabled);
        EXPECT_EQ(r->destination, QStringLiteral("0.0.0.0:0"));
    }
}

TEST_F(Dispatcher, HangUpOfOtherInterfacesSendsOnlyTheHangUp)
{
    TDeviceAOIPLine& line2 = corvane::test::InfoOf(device).DeviceLists.Interfaces.Aoip.Line2;
    line2.Config.mode = aoipModeDirectSip;
    // The line gets an enabled replica too, so the absence of an update cannot be put down to
    // having nothing to disable.
    auto replica = std::make_unique<TReplica>();
    replica->SetEnabled(true);
    replica->SetDestination(QStringLiteral("10.1.1.1:5004"));
    line2.Config.Replicas.Add(std::move(replica));
    SetLineState(*device, 1, QStringLiteral("dev_aoip_1_2"), QStringLiteral("CONNECTED sip:a@10.0.0.1"));
    prompter->Answer = true;
    dispatcher->ChannelButton(id, 1);
    EXPECT_EQ(bodiesAfterSettle(), QStringList{corvane::CallHangupMessage(1)});
    EXPECT_TRUE(line2.Config.Replicas.GetItem(0)->enabled);
}

TEST_F(Dispatcher, TheQuestionLeavesTheDeviceToBeFoundAgain)
{
    SetLineState(*device, 0, QStringLiteral("dev_aoip_1_1"), QStringLiteral("CONNECTED x"));
    prompter->Answer = true;
    // Only the lookup list is emptied; the device object lives on. A pointer kept from before the
    // question would therefore still work and send a hang-up, which the empty list of bodies rules
    // out.
    prompter->During = [&] { devices.clear(); }; // the panel went while the question was open
    dispatcher->ChannelButton(id, 0);
    EXPECT_EQ(prompter->Questions.size(), 1);
    EXPECT_TRUE(bodiesAfterSettle().isEmpty());
}

TEST_F(Dispatcher, HangUpOverrideReplacesTheWholeHangUp)
{
    TDeviceAOIPLine& line1 = corvane::test::InfoOf(device).DeviceLists.Interfaces.Aoip.Line1;
    line1.Config.mode = aoipModeRtp;
    auto replica = std::make_unique<TReplica>();
    replica->SetEnabled(true);
    line1.Config.Replicas.Add(std::move(replica));
    SetLineState(*device, 0, QStringLiteral("dev_aoip_1_1"), QStringLiteral("CONNECTED x"));
    std::vector<std::pair<int, int>> overridden;
    // Takes the id and the channel index once the question has been answered with yes.
    dispatcher->OnHangUpOverride = [&](int Id, int Channel) { overridden.emplace_back(Id, Channel); };
    prompter->Answer = true;
    dispatcher->ChannelButton(id, 0);
    EXPECT_EQ(overridden, (std::vector<std::pair<int, int>>{{id, 0}}));
    EXPECT_TRUE(bodiesAfterSettle().isEmpty());
    // The line is raw RTP and the hang-up was confirmed, so a replica left on shows that the
    // override comes in before the replicas are disabled.
    EXPECT_TRUE(line1.Config.Replicas.GetItem(0)->enabled);
}

TEST_F(Dispatcher, OneDialogAtATimeAndItsCallGoesToTheDevice)
{
    dispatcher->ChannelButton(id, 0);
    ASSERT_EQ(dialogs.size(), 1u);
    QPointer<FakeCallDialog> first = dialogs[0];
    // Channel 2's button closes channel 1's dialog and opens its own.
    dispatcher->ChannelButton(id, 1);
    ASSERT_EQ(dialogs.size(), 2u);
    // A dialog already destroyed counts as closed; one still waiting for deletion must have been
    // closed exactly once.
    EXPECT_EQ(first ? first->Closes : 1, 1);
    EXPECT_EQ(dispatcher->CallDialog(), dialogs[1]);
    EXPECT_EQ(dialogs[1]->Request.Channel, 1);

    // The dialog's call goes out as a make call.
    dialogs[1]->OnCall(id, 1, QStringLiteral("sip:studio@10.0.0.9"));
    EXPECT_EQ(bodiesAfterSettle(), QStringList{corvane::CallMakeMessage(1, QStringLiteral("sip:studio@10.0.0.9"))});

    // Refreshes reach the open dialog of that device only.
    dispatcher->RefreshCallDestination(id + 1000);
    dispatcher->RefreshCallDestination(id);
    dispatcher->RefreshContacts();
    EXPECT_EQ(dialogs[1]->Loads, 1);
    EXPECT_EQ(dialogs[1]->ContactRefreshes, 1);

    // The user closes it: the dispatcher forgets it.
    dialogs[1]->CloseDialog();
    EXPECT_EQ(dispatcher->CallDialog(), nullptr);
}

TEST_F(Dispatcher, CallOverrideReplacesTheMakeCall)
{
    std::vector<QString> placed;
    dispatcher->OnCallOverride = [&](int, int, const QString& Destination) { placed.push_back(Destination); };
    dispatcher->PlaceCall(id, 0, QStringLiteral("10.0.0.2:5004"));
    EXPECT_EQ(placed, std::vector<QString>{QStringLiteral("10.0.0.2:5004")});
    EXPECT_TRUE(bodiesAfterSettle().isEmpty());
}

TEST_F(Dispatcher, V35ChannelNeedsNoDestination)
{
    // The interface name decides here: the state is OK as for the other channels, so the dialog
    // still opens, but with its destination replaced by a text.
    SetLineState(*device, 0, QStringLiteral("dev_v35_1_1"), QStringLiteral("OK"));
    dispatcher->ChannelButton(id, 0);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->DisabledText, QStringLiteral("No destination required"));
}

TEST_F(Dispatcher, UnknownDeviceOrNoDialogFactoryDoesNothing)
{
    dispatcher->ChannelButton(id + 1000, 0);
    EXPECT_TRUE(dialogs.empty());
    // The channel is at OK, which would open a dialog; without a factory the press has to end
    // quietly, with nothing sent.
    dispatcher->CallDialogFactory = nullptr;
    dispatcher->ChannelButton(id, 0);
    EXPECT_EQ(dispatcher->CallDialog(), nullptr);
    EXPECT_TRUE(bodiesAfterSettle().isEmpty());
}

TEST_F(Dispatcher, DestroyingTheDispatcherFreesItsDialog)
{
    dispatcher->ChannelButton(id, 0);
    ASSERT_EQ(dialogs.size(), 1u);
    dispatcher.reset();
    // No events are processed in between, so the dialog must be deleted directly with the
    // dispatcher and not left to deleteLater.
    EXPECT_TRUE(dialogs[0].isNull());
}

} // namespace
