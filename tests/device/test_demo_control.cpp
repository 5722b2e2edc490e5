// Demonstration calls between simulated devices: a placed call is matched
// against the installed devices, both ends are told, the table of simulated
// connections follows, and a hang-up records each side's call.
#include "device/udmDemoControl.h"
#include "support/CorvaneTestAccess.h"
#include "device/DemoInstallationFixture.h"

#include "device/uTCorvane.h"
#include "device/uTCorvaneFactory.h"
#include "device/udmDemoCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "storage/InstallationFixture.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <gtest/gtest.h>

using corvane::test::InstallationFixture;

namespace {

// Fixture in which the devices vector plays the installed device list. The control under test sees
// it only through the directory functions, the tests act through PlaceCall and HangUp, and results
// are read back from the devices, the Connections table and the collected errors.
class DemoCalls : public corvane::test::DemoInstallationFixture {
protected:
    void SetUp() override
    {
        DemoInstallationFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so this check keeps
        // the rest from running on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The lambdas read the vector at the time of each call, so devices added after the control
        // was built, or a changed order, are seen without registering anything again.
        directory.Count = [this] { return int(devices.size()); };
        // An index outside the list gives null, not an access past the end of the vector.
        directory.At = [this](int i) { return i >= 0 && i < int(devices.size()) ? devices[size_t(i)] : nullptr; };
        directory.ById = [this](int id) -> TCorvane* {
            for (TCorvane* d : devices)
                if (corvane::test::DatabaseOf(d).IdCorvaneDDBB == id)
                    return d;
            return nullptr;
        };
        control = std::make_unique<TdmDemoControl>(nullptr, nullptr, directory);
        // Refused calls are reported through this callback, and the tests compare the collected
        // list in full.
        control->OnCallError = [this](TCorvane* Device, const QString& Text, int Channel) {
            errors.push_back({Device, Text, Channel});
        };
    }
    void TearDown() override
    {
        // The control goes first because its directory hands out pointers to the devices freed
        // next. The devices in turn were created on the fixture's module, so the base TearDown
        // comes last.
        control.reset();
        for (TCorvane* d : devices)
            d->Free();
        DemoInstallationFixture::TearDown();
    }
    // A demonstration device at one of the demonstration sites, connected, its model filled.
    TCorvane* site(const char* description, const char* host, TCorvaneModel model, bool connect = true)
    {
        // The row must exist before the device is created, since the id returned here is what ties
        // the device to its stored data and what ById later searches for.
        const int id = module->AddEquipment(QString(), QString::fromLatin1(host), model,
                                            QString::fromLatin1(description), true, 4422);
        // release() gives up the smart pointer's ownership. From here the devices vector owns the
        // raw pointer, and TearDown ends it with Free().
        TCorvane* d = corvane::CreateCorvaneOfModel(model, module.get(), id, 4422, QString::fromLatin1(host)).release();
        devices.push_back(d);
        if (connect) {
            bool system = false;
            // The hook must be in place before Connect(), because the simulator answers inside the
            // sending call and the system reply could otherwise pass unnoticed.
            corvane::test::HooksOf(d).OnSystemReceived = [&system](int) { system = true; };
            corvane::test::LinkOf(d)->Connect();
            EXPECT_TRUE(WaitFor([&] { return system; }));
            // The hook holds a reference to a local variable, so it has to be removed before the
            // function returns. The wait above is a non-fatal check, so this line is reached on a
            // timeout too.
            corvane::test::HooksOf(d).OnSystemReceived = nullptr;
        }
        return d;
    }
    static int idOf(TCorvane* d) { return corvane::test::DatabaseOf(d).IdCorvaneDDBB; }
    // Asks the device itself, not the control's table, so a pass means that the notification
    // travelled through the device and changed its state. Channels count from 0.
    bool WaitState(TCorvane* d, int channel, TCallState state)
    {
        return WaitFor([&] { return d->GetChannelCallState(channel) == state; });
    }

    std::vector<TCorvane*> devices;
    corvane::TDeviceDirectoryFunctions directory;
    std::unique_ptr<TdmDemoControl> control;
    struct Error {
        TCorvane* device;
        QString text;
        int channel;
        // Whole vectors of errors can be compared at once, so a surplus, missing or reordered
        // error fails the test as well.
        bool operator==(const Error&) const = default;
    };
    std::vector<Error> errors;
};

TEST_F(DemoCalls, SipCallConnectsBothEndsAndHangUpRecordsBothCalls)
{
    TCorvane* madrid = site("Madrid", "172.56.21.12", modelVastrel);
    TCorvane* lugo = site("Lugo", "172.56.21.47", modelBrisal);
    int changes = 0;
    // Counts table updates from here on. One placed call is expected to give one update although
    // two devices change.
    control->OnConnectionsChanged = [&] { ++changes; };
    // Both call lists are measured before the call, so the later checks do not depend on what the
    // canned device data already put into them.
    const int madridOut = corvane::test::InfoOf(madrid).Calls.Outgoing.Count();
    const int lugoIn = corvane::test::InfoOf(lugo).Calls.Incoming.Count();

    control->PlaceCall(idOf(madrid), 1, QStringLiteral("sip:lugo1@172.56.21.47"));
    // The name lugo1 leads to Lugo's channel 0, while the caller's channel 1 is announced as
    // madrid2: names count from 1, channels from 0.
    EXPECT_TRUE(WaitState(madrid, 1, callStateConnected));
    EXPECT_TRUE(WaitState(lugo, 0, callStateConnected));
    QString lugoLine;
    lugo->GetChannelLineStateText(0, lugoLine);
    EXPECT_EQ(lugoLine, QStringLiteral("CONNECTED madrid2@172.56.21.12"));
    EXPECT_EQ(changes, 1);

    ASSERT_EQ(control->Connections.Count(), 1);
    // This refers to an item inside the table, so everything read from it comes before the hang-up
    // that empties the table.
    const TConnectedItem& c = *control->Connections.GetItem(0);
    EXPECT_EQ(c.Kind, TdmDemoControl::kindDirectSip);
    EXPECT_EQ(c.State, TdmDemoControl::stateConnected);
    EXPECT_EQ(std::make_pair(c.SideAId, int(c.SideAChannel)), std::make_pair(idOf(madrid), 1));
    EXPECT_EQ(std::make_pair(c.SideBId, int(c.SideBChannel)), std::make_pair(idOf(lugo), 0));
    EXPECT_EQ(c.SideACall->Direction, 1);
    // The caller keeps the address as dialled, with its "sip:" prefix. The called side gets the
    // caller's own address without one.
    EXPECT_EQ(c.SideACall->Conf.RemoteParty, QStringLiteral("sip:lugo1@172.56.21.47"));
    EXPECT_EQ(c.SideBCall->Direction, 0);
    EXPECT_EQ(c.SideBCall->Conf.RemoteParty, QStringLiteral("madrid2@172.56.21.12"));

    const TdmDemoControl::TConnectionRow row = control->ConnectionRow(c);
    EXPECT_EQ(row.Source, QStringLiteral("Madrid"));
    // Rows are for display and count channels from 1, so channel 1 reads "Channel 2".
    EXPECT_EQ(row.SourceChannel, QStringLiteral("Channel 2"));
    EXPECT_EQ(row.Destination, QStringLiteral("Lugo"));
    EXPECT_EQ(row.DestinationChannel, QStringLiteral("Channel 1"));
    EXPECT_EQ(row.Kind, QStringLiteral("Direct SIP"));
    EXPECT_EQ(row.Status, QStringLiteral("CONNECTED"));
    const TdmDemoControl::TCallRow call = TdmDemoControl::CallRow(*c.SideBCall);
    EXPECT_EQ(call.Direction, QStringLiteral("Incoming"));
    EXPECT_EQ(call.InterfaceType, QStringLiteral("IP Network"));
    // The program's date format (DATEFORMAT, "dd/mm/yyyy" by default), then the time.
    EXPECT_EQ(call.Start, c.SideBCall->Conf.StartTime.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));

    // Either end hangs up both.
    control->HangUp(idOf(lugo), 0);
    EXPECT_TRUE(WaitState(madrid, 1, callStateOk));
    EXPECT_TRUE(WaitState(lugo, 0, callStateOk));
    // Hanging up a SIP call from either side removes the whole row, unlike the RTP case, where the
    // other side goes on waiting.
    EXPECT_EQ(control->Connections.Count(), 0);
    // The lists hold at most ten calls: with 9 before, 10 are expected after; with 10 before,
    // still 10.
    ASSERT_EQ(corvane::test::InfoOf(madrid).Calls.Outgoing.Count(), std::min(madridOut + 1, 10));
    ASSERT_EQ(corvane::test::InfoOf(lugo).Calls.Incoming.Count(), std::min(lugoIn + 1, 10));
    // The latest call stands at index 0.
    const TCallItem& recorded = *corvane::test::InfoOf(madrid).Calls.Outgoing.GetItem(0);
    EXPECT_EQ(recorded.Conf.RemoteParty, QStringLiteral("sip:lugo1@172.56.21.47"));
    EXPECT_EQ(recorded.Conf.Channel, 1);
    // Equality is allowed because the call may start and end within one tick of the clock.
    EXPECT_GE(recorded.Conf.EndTime, recorded.Conf.StartTime);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DemoCalls, RtpCallWaitsUntilTheOtherEndDialsBack)
{
    TCorvane* madrid = site("Madrid", "172.56.21.12", modelVastrel);
    TCorvane* lugo = site("Lugo", "172.56.21.47", modelBrisal);
    TCorvane* bilbao = site("Bilbao", "172.56.21.31", modelTalum);
    const int madridIn = corvane::test::InfoOf(madrid).Calls.Incoming.Count();
    const int lugoOut = corvane::test::InfoOf(lugo).Calls.Outgoing.Count();

    // An address without "sip:" is placed as a raw RTP call. Lugo has not dialled Madrid yet, so
    // only Madrid's side is up.
    control->PlaceCall(idOf(madrid), 0, QStringLiteral("172.56.21.47:5004"));
    EXPECT_TRUE(WaitState(madrid, 0, callStateConnectedNoSync));
    ASSERT_EQ(control->Connections.Count(), 1);
    // The blank at the end belongs to the status text, and the comparison is exact.
    EXPECT_EQ(control->ConnectionRow(*control->Connections.GetItem(0)).Status, QStringLiteral("CONNECTED_NO_SYNC "));
    EXPECT_EQ(control->Connections.GetItem(0)->Kind, TdmDemoControl::kindRtpRaw);

    // Waiting without sync: busy for a SIP call, free for an RTP call.
    control->PlaceCall(idOf(bilbao), 0, QStringLiteral("sip:madrid1@172.56.21.12"));
    // A busy error names the called device and its channel, not Bilbao, which placed the call.
    EXPECT_EQ(errors, (std::vector<Error>{{madrid, QStringLiteral("Channel busy"), 0}}));
    errors.clear();

    control->PlaceCall(idOf(lugo), 0, QStringLiteral("172.56.21.12:5004"));
    EXPECT_TRUE(WaitState(madrid, 0, callStateConnected));
    EXPECT_TRUE(WaitState(lugo, 0, callStateConnected));
    // Lugo's call completes the waiting row instead of adding a second one, and Madrid stays side
    // A because it was there first.
    ASSERT_EQ(control->Connections.Count(), 1);
    const TConnectedItem* c = control->Connections.GetItem(0);
    EXPECT_EQ(c->State, TdmDemoControl::stateConnected);
    EXPECT_EQ(c->SideAId, idOf(madrid));
    EXPECT_EQ(c->SideBId, idOf(lugo));
    EXPECT_EQ(control->ConnectionRow(*c).Status, QStringLiteral("CONNECTED"));
    EXPECT_EQ(c->SideACall->Conf.RemoteParty, QStringLiteral("172.56.21.47:5004"));
    // Madrid's side now counts as incoming although it dialled first, which is why its call is
    // later looked for in the incoming list.
    EXPECT_EQ(c->SideACall->Direction, 0);

    // Now connected: busy for RTP too.
    control->PlaceCall(idOf(bilbao), 1, QStringLiteral("172.56.21.12:5004"));
    EXPECT_EQ(errors, (std::vector<Error>{{madrid, QStringLiteral("Channel busy"), 0}}));

    // Madrid (side A) hangs up: Lugo goes on waiting as side A.
    control->HangUp(idOf(madrid), 0);
    EXPECT_TRUE(WaitState(madrid, 0, callStateOk));
    EXPECT_TRUE(WaitState(lugo, 0, callStateConnectedNoSync));
    ASSERT_EQ(control->Connections.Count(), 1);
    // The pointer is fetched again because the hang-up has rearranged the table. Lugo has moved
    // from side B to side A, and -1 marks the empty side.
    c = control->Connections.GetItem(0);
    EXPECT_EQ(c->State, TdmDemoControl::stateWaiting);
    EXPECT_EQ(c->SideAId, idOf(lugo));
    EXPECT_EQ(c->SideBId, -1);
    EXPECT_EQ(c->SideACall->Direction, 1);
    EXPECT_EQ(corvane::test::InfoOf(madrid).Calls.Incoming.Count(), madridIn + 1);
    EXPECT_EQ(corvane::test::InfoOf(madrid).Calls.Incoming.GetItem(0)->Conf.RemoteParty, QStringLiteral("172.56.21.47:5004"));

    control->HangUp(idOf(lugo), 0);
    EXPECT_TRUE(WaitState(lugo, 0, callStateOk));
    // The row goes only when its last side hangs up.
    EXPECT_EQ(control->Connections.Count(), 0);
    EXPECT_EQ(corvane::test::InfoOf(lugo).Calls.Outgoing.Count(), lugoOut + 1);
    EXPECT_EQ(corvane::test::InfoOf(lugo).Calls.Outgoing.GetItem(0)->Conf.RemoteParty, QStringLiteral("172.56.21.12:5004"));
}

TEST_F(DemoCalls, UnreachableExternalAndUnknownHangUp)
{
    TCorvane* madrid = site("Madrid", "172.56.21.12", modelVastrel);
    TCorvane* lugo = site("Lugo", "172.56.21.47", modelBrisal);

    control->PlaceCall(idOf(madrid), 0, QStringLiteral("sip:nobody@172.56.21.47"));
    control->PlaceCall(idOf(madrid), 1, QStringLiteral("172.56.21.47:6000"));
    // Both addresses lead to Lugo's host, but one names no user and the other no port of its
    // lines. Here the error names the caller and the calling channel, the opposite of the busy
    // case.
    EXPECT_EQ(errors, (std::vector<Error>{{madrid, QStringLiteral("Destination unreachable"), 0},
                                          {madrid, QStringLiteral("Destination unreachable"), 1}}));
    EXPECT_EQ(control->Connections.Count(), 0);

    // A destination that names no installed device connects as an external call.
    const int lugoOut = corvane::test::InfoOf(lugo).Calls.Outgoing.Count();
    control->PlaceCall(idOf(lugo), 1, QStringLiteral("sip:someone@192.0.2.7"));
    EXPECT_TRUE(WaitState(lugo, 1, callStateConnected));
    ASSERT_EQ(control->Connections.Count(), 1);
    EXPECT_EQ(control->Connections.GetItem(0)->Kind, TdmDemoControl::kindExternal);
    // No installed device stands on side B, so the row has no name to show as its destination.
    EXPECT_EQ(control->ConnectionRow(*control->Connections.GetItem(0)).Destination, QString());

    // A channel whose call the simulation did not place: nothing happens.
    int changes = 0;
    control->OnConnectionsChanged = [&] { ++changes; };
    control->HangUp(idOf(madrid), 0);
    EXPECT_EQ(control->Connections.Count(), 1);
    // The change callback fires once even though the table keeps its row, so a listener must not
    // take it as proof that something was added or removed.
    EXPECT_EQ(changes, 1);

    control->HangUp(idOf(lugo), 1);
    EXPECT_TRUE(WaitState(lugo, 1, callStateOk));
    EXPECT_EQ(control->Connections.Count(), 0);
    EXPECT_EQ(corvane::test::InfoOf(lugo).Calls.Outgoing.Count(), lugoOut + 1);
    EXPECT_EQ(corvane::test::InfoOf(lugo).Calls.Outgoing.GetItem(0)->Conf.RemoteParty, QStringLiteral("sip:someone@192.0.2.7"));
}

TEST_F(DemoCalls, MatchingByHostUserNameAndPort)
{
    // These devices stay unconnected, because matching needs only their host and line settings.
    TCorvane* first = site("First", "10.0.0.1", modelBrisal, false);
    TCorvane* second = site("Second", "10.0.0.12", modelBrisal, false);
    // By substring, in list order.
    EXPECT_EQ(control->FindDeviceByHost(QStringLiteral("10.0.0.12")), idOf(first));
    std::swap(devices[0], devices[1]);
    EXPECT_EQ(control->FindDeviceByHost(QStringLiteral("10.0.0.12")), idOf(second));
    EXPECT_EQ(control->FindDeviceByHost(QStringLiteral("192.0.2.1")), -1);

    // The settings are changed in place through this reference, and the matchers read them from
    // the device on each call.
    TDeviceAOIP& aoip = corvane::test::InfoOf(second).DeviceLists.Interfaces.Aoip;
    aoip.Line1.Config.username = QStringLiteral("studio");
    aoip.Line2.Config.username = QStringLiteral("studio2");
    aoip.Line1.Config.audio_port = 5004;
    aoip.Line2.Config.audio_port = 5004;
    // Each destination goes through both matchers, and -1 means no match. Ties are settled
    // differently: SIP takes the first line whose user name occurs in the text, ignoring case,
    // while RTP takes the second line when both ports are equal. Results count lines from 0.
    const struct {
        const char* destination;
        int sip, rtp;
    } cases[] = {
        {"sip:STUDIO2@10.0.0.12", 0, -1}, // both user names occur: line 1
        {"sip:studio@10.0.0.12", 0, -1},
        {"10.0.0.12:5004", -1, 1},        // both ports equal: line 2
        {"5004", -1, 1},
        {"10.0.0.12:5006", -1, -1},
        {"10.0.0.12:", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.destination);
        EXPECT_EQ(control->MatchSipUser(*second, QString::fromLatin1(c.destination)), c.sip);
        EXPECT_EQ(control->MatchRtpPort(*second, QString::fromLatin1(c.destination)), c.rtp);
    }
    aoip.Line1.Config.username.clear();
    EXPECT_EQ(control->MatchSipUser(*second, QStringLiteral("sip:studio2@x")), 1);
    aoip.Line2.Config.username.clear();
    EXPECT_EQ(control->MatchSipUser(*second, QStringLiteral("sip:@x")), -1); // an empty name never matches
    // Without a user name the address keeps its @ and the host. The RTP address is built from host
    // and port, so the cleared names do not touch it.
    EXPECT_EQ(TdmDemoControl::SipAddressOf(*second, 1), QStringLiteral("@10.0.0.12"));
    EXPECT_EQ(TdmDemoControl::RtpAddressOf(*second, 0), QStringLiteral("10.0.0.12:5004"));
}

} // namespace
