// The incoming-calls list: one row per ringing channel, the ring tone, the
// answers with their one-second rest, the pending-calls report; and the window
// on the fake device.
#include "support/TextFit.h"
#include "CallsTestSupport.h"
#include "support/CorvaneTestAccess.h"
#include "calls/ui/ufmCallIncomingGeneral.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace corvane::test;

namespace {

// Feeds channel states into the incoming-calls list and follows what it does with its rows, the
// ring tone and its two timers. UpdateIncomingCall adds, updates or removes the row of one device
// and channel, and the list reports back through callbacks that the fixture records. Time moves
// only when a test fires a fake timer, so the answer rest and the pending report are checked
// without waiting. Later tests put the same list in its real window, with answers going out to the
// fake device, and the last ones try the sound player and the shipped ring file.
class IncomingCalls : public InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        a = make(QStringLiteral("Studio A"), QStringLiteral("10.0.0.1"), modelBrisal);
        b = make(QStringLiteral("Studio B"), QStringLiteral("10.0.0.2"), modelNolk);
        list = std::make_unique<TCallIncomingList>(nullptr, timers.factory());
        list->OnAnswer = [this](int Id, int Channel, int Answer) { answers.push_back({Id, Channel, Answer}); };
        list->OnPendingCalls = [this](int Count) { pending.push_back(Count); };
        // The list asks this whenever it needs to know; the flag is changed by hand, because
        // CloseWindow here only counts and hides nothing.
        list->IsWindowVisible = [this] { return visible; };
        list->CloseWindow = [this] { ++closes; };
    }
    void TearDown() override
    {
        list.reset();
        for (TCorvane* d : devices)
            d->Free();
    }
    TCorvane* make(const QString& description, const QString& host, TCorvaneModel model)
    {
        const int id = module->AddEquipment(QString(), host, model, description, true, 4422);
        devices.push_back(corvane::CreateCorvaneOfModel(model, module.get(), id, 4422, host).release());
        return devices.back();
    }
    int idOf(TCorvane* d) const { return corvane::test::DatabaseOf(d).IdCorvaneDDBB; }
    // Timers are told apart by interval alone: 1000 ms is the rest after an answer, 500 ms the
    // pending report. The lookup works only while the two differ.
    FakeTimer* rebounds() const { return timers.byInterval(1000); }
    FakeTimer* pendingTimer() const { return timers.byInterval(500); }
    QString cell(int row, int column) const { return list->Model.index(row, column).data().toString(); }

    // Nothing hands this to the list, yet it counts the list's tone: constructing it is what puts
    // it in the way of the program's sound.
    RecordingPlayer player;
    FakeTimers timers;
    std::vector<TCorvane*> devices;
    TCorvane* a = nullptr;
    TCorvane* b = nullptr;
    std::unique_ptr<TCallIncomingList> list;
    struct Answer {
        int id, channel, answer;
        // Lets whole vectors of answers be compared, so order and number are checked along with
        // the values.
        bool operator==(const Answer&) const = default;
    };
    std::vector<Answer> answers;
    std::vector<int> pending;
    bool visible = true;
    int closes = 0;
};

TEST_F(IncomingCalls, ARingingChannelIsListedOnceAndRings)
{
    EXPECT_TRUE(list->UpdateIncomingCall(a, 0, QStringLiteral("INCOMING_CALL 600100")));
    ASSERT_EQ(list->CallCount(), 1);
    EXPECT_EQ(cell(0, TCallIncomingModel::colFrom), QStringLiteral("600100"));
    EXPECT_EQ(cell(0, TCallIncomingModel::colTo), QStringLiteral("Studio A -10.0.0.1"));
    EXPECT_EQ(cell(0, TCallIncomingModel::colChannel), QStringLiteral("Channel 1"));
    // Numbers count calls from one in order of arrival; an update keeps its number, and the second
    // call below gets 2.
    EXPECT_EQ(list->Model.Item(0).Number, 1);
    EXPECT_EQ(list->SelectedRow(), 0);
    EXPECT_TRUE(list->ButtonsEnabled());
    EXPECT_EQ(player.Starts, 1);
    EXPECT_TRUE(player.LastLoop);
    EXPECT_EQ(player.LastFile, corvane::RingToneFileName());
    EXPECT_TRUE(player.LastFile.endsWith(QLatin1String("/data/wav/Ring.Wav")));
    EXPECT_EQ(player.LastLeft, 65000);
    EXPECT_EQ(player.LastRight, 65000);
    EXPECT_TRUE(pendingTimer()->Active);

    // The same call reported again updates its row; the tone goes on.
    EXPECT_TRUE(list->UpdateIncomingCall(a, 0, QStringLiteral("INCOMING_CALL sip:600100@10.9.9.9")));
    ASSERT_EQ(list->CallCount(), 1);
    EXPECT_EQ(cell(0, TCallIncomingModel::colFrom), QStringLiteral("sip:600100@10.9.9.9"));
    EXPECT_EQ(list->Model.Item(0).Number, 1);
    // Still one start and no stop: a repeated report must not begin the tone afresh.
    EXPECT_EQ(player.Starts, 1);
    EXPECT_EQ(player.Stops, 0);

    // Channel names follow the model: PRG / CRD on model 5.
    list->UpdateIncomingCall(b, 1, QStringLiteral("INCOMING_CALL 77"));
    EXPECT_EQ(cell(1, TCallIncomingModel::colChannel), QStringLiteral("CRD"));
    EXPECT_EQ(list->Model.Item(1).Number, 2);
}

TEST_F(IncomingCalls, OtherStatesTakeOnlyThatChannelsCallOff)
{
    list->UpdateIncomingCall(a, 0, QStringLiteral("INCOMING_CALL 1"));
    list->UpdateIncomingCall(b, 0, QStringLiteral("INCOMING_CALL 2"));
    ASSERT_EQ(list->CallCount(), 2);

    // A channel without a row changes nothing while others wait.
    EXPECT_FALSE(list->UpdateIncomingCall(a, 1, QStringLiteral("OK")));
    EXPECT_EQ(list->CallCount(), 2);
    EXPECT_EQ(player.Stops, 0);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(pending.empty());

    // The result tells whether the channel is ringing, not whether a row changed: this removes a
    // row and still returns false.
    EXPECT_FALSE(list->UpdateIncomingCall(a, 0, QStringLiteral("CONNECTED 1")));
    ASSERT_EQ(list->CallCount(), 1);
    EXPECT_EQ(cell(0, TCallIncomingModel::colFrom), QStringLiteral("2"));
    // Studio B's call has moved up to row 0 and must be selected, or an answer would have no call
    // to go to.
    EXPECT_EQ(list->SelectedRow(), 0);
    EXPECT_EQ(player.Stops, 0);

    EXPECT_FALSE(list->UpdateIncomingCall(b, 0, QStringLiteral("HANGUP 2")));
    EXPECT_EQ(list->CallCount(), 0);
    // Zero is reported once, when the last call goes. The removal before it, with one call left,
    // reported nothing.
    EXPECT_EQ(pending, std::vector<int>{0});
    EXPECT_GE(player.Stops, 1);
    EXPECT_FALSE(player.Playing);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(pendingTimer()->Active);
    EXPECT_FALSE(list->ButtonsEnabled());
}

TEST_F(IncomingCalls, AnAnswerRestsTheButtonsForASecond)
{
    list->UpdateIncomingCall(b, 1, QStringLiteral("INCOMING_CALL 600100"));
    // Answer 0 accepts and 1 rejects, as the Accept and Reject buttons of the window show further
    // down.
    list->AnswerSelected(0);
    EXPECT_FALSE(list->ButtonsEnabled());
    EXPECT_TRUE(rebounds()->Active);
    list->AnswerSelected(1); // within the second: nothing
    EXPECT_EQ(answers, (std::vector<Answer>{{idOf(b), 1, 0}}));
    // The row stays until the device reports the next state.
    EXPECT_EQ(list->CallCount(), 1);

    rebounds()->Fire();
    // The rest ends after one firing; the timer has to stop itself until the next answer.
    EXPECT_FALSE(rebounds()->Active);
    EXPECT_TRUE(list->ButtonsEnabled());
    list->AnswerSelected(1);
    EXPECT_EQ(answers, (std::vector<Answer>{{idOf(b), 1, 0}, {idOf(b), 1, 1}}));
}

TEST_F(IncomingCalls, WaitingCallsAreReportedWhileTheWindowIsHidden)
{
    list->UpdateIncomingCall(a, 0, QStringLiteral("INCOMING_CALL 1"));
    list->UpdateIncomingCall(b, 1, QStringLiteral("INCOMING_CALL 2"));
    // The timer runs as long as calls wait, even with the window shown; whether to report is
    // decided at each tick.
    pendingTimer()->Fire();
    EXPECT_TRUE(pending.empty()); // shown: nothing to report

    list->CloseClicked();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(player.Stops, 1);
    visible = false;
    pendingTimer()->Fire();
    pendingTimer()->Fire();
    // Every tick repeats the full count, so two ticks with two calls waiting give 2 and 2.
    EXPECT_EQ(pending, (std::vector<int>{2, 2}));
    EXPECT_EQ(list->CallCount(), 2);

    // Freed with calls waiting (the installation closes): the tone stops.
    list->UpdateIncomingCall(a, 1, QStringLiteral("INCOMING_CALL 3"));
    EXPECT_TRUE(player.Playing);
    list.reset();
    EXPECT_FALSE(player.Playing);
}

// The window on a device object that talks to the fake device: "Accept" sends the
// answer the main window relays.
class IncomingWindow : public DeviceObjectTest {};

TEST_F(IncomingWindow, AcceptAndRejectReachTheDevice)
{
    RecordingPlayer player;
    FakeTimers timers;
    TCorvane* brisal = corvane::CreateCorvaneOfModel(modelBrisal, module.get(), id, fake.port(), QStringLiteral("127.0.0.1")).release();
    corvane::test::LinkOf(brisal)->Connect();
    ASSERT_TRUE(fake.waitFor([&] { return corvane::test::DeviceOf(brisal).State() == csConnected; }));
    ASSERT_TRUE(waitBodies(1));
    // Drops the system query sent on connecting, so the answers are counted from zero.
    fake.clearReceived();
    {
        // The inner block destroys the window before the device whose call it lists is freed.
        TfmCallIncomingGeneral window(nullptr, QStringLiteral("Main site"), timers.factory());
        window.OnAnswer = [&](int Id, int Channel, int Answer) {
            ASSERT_EQ(Id, id);
            brisal->SendAnswerCall(Channel, Answer);
        };
        int hidden = 0;
        window.OnHidden = [&](QWidget*) { ++hidden; };
        EXPECT_EQ(window.findChild<QLabel*>("LInsta")->text(), QStringLiteral("Main site"));
        EXPECT_FALSE(window.findChild<QPushButton*>("BAccept")->isEnabled());

        ASSERT_TRUE(window.UpdateIncomingCall(brisal, 1, QStringLiteral("INCOMING_CALL 600100")));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(window.findChild<QPushButton*>("BAccept")->isEnabled());
        window.grab().save(QStringLiteral("/tmp/i20_incoming.png"));
        QTest::mouseClick(window.findChild<QPushButton*>("BAccept"), Qt::LeftButton);
        // The click itself must disable both buttons, before the device has replied.
        EXPECT_FALSE(window.findChild<QPushButton*>("BAccept")->isEnabled());
        EXPECT_FALSE(window.findChild<QPushButton*>("BReject")->isEnabled());
        ASSERT_TRUE(waitBodies(1));
        // Ends the rest at once. Without it Reject would still be disabled and the click would do
        // nothing.
        timers.byInterval(1000)->Fire();
        QTest::mouseClick(window.findChild<QPushButton*>("BReject"), Qt::LeftButton);
        // Nothing was cleared since Accept, so the wait is for two bodies in total.
        ASSERT_TRUE(waitBodies(2));
        EXPECT_EQ(RemoteControlBodies(fake),
                  (QStringList{corvane::CallAnswerMessage(1, 0), corvane::CallAnswerMessage(1, 1)}));

        // "close" hides the window and stops the tone; the call stays listed.
        QTest::mouseClick(window.findChild<QPushButton*>("BCancel"), Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(hidden, 1);
        EXPECT_FALSE(player.Playing);
        EXPECT_EQ(window.CallCount(), 1);
    }
    brisal->Free();
}

TEST_F(IncomingWindow, EveryColumnShowsItsWholeText)
{
    FakeTimers timers;
    // This device object is never connected: the list needs only its identity and the state text
    // passed in.
    TCorvane* brisal = corvane::CreateCorvaneOfModel(modelBrisal, module.get(), id, fake.port(), QStringLiteral("127.0.0.1")).release();
    {
        TfmCallIncomingGeneral window(nullptr, QStringLiteral("Main site"), timers.factory());
        window.show();
        // The call comes in after the window is shown, so the columns have to adapt to a long
        // caller address while already on screen.
        ASSERT_TRUE(window.UpdateIncomingCall(
            brisal, 1, QStringLiteral("INCOMING_CALL sip:outside-broadcast-van-seven@sip.provider.example.com")));
        corvane::test::ExpectColumnsShowTheirTexts(window.findChild<QTableView*>("ListCallVisual"), "incoming calls");
        // The device called is read without scrolling.
        corvane::test::ExpectColumnsInSight(window.findChild<QTableView*>("ListCallVisual"), "incoming calls");
    }
    brisal->Free();
}

} // namespace

namespace {

// The program's own player: a missing file is silent, never an error.
TEST(RingTone, MissingFileIsSilent)
{
    // Moves the program's folder to a temporary one without a ring tone. No recording player
    // exists here, so the real one is used.
    corvane::test::TempProgramFolder folder;
    EXPECT_FALSE(QFileInfo::exists(corvane::RingToneFileName()));
    EXPECT_FALSE(PlaySoundFile(corvane::RingToneFileName(), corvane::RingToneVolume, true));
    // A second try must fail just as quietly, and StopSound must cope with nothing playing.
    EXPECT_FALSE(PlaySoundFile(corvane::RingToneFileName(), corvane::RingToneVolume, true));
    StopSound();
}

// The build lays the ring tone beside the program: a PCM wave file of our own.
TEST(RingTone, ShippedFileIsPcmWave)
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/data/wav/Ring.Wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The 12-byte RIFF header, the 8-byte chunk header and the 16 bytes of a basic format chunk
    // make 36. Bytes 4 to 7 hold a size and are not checked; byte 20 is the low byte of the format
    // tag.
    const QByteArray head = file.read(36);
    ASSERT_EQ(head.size(), 36);
    EXPECT_EQ(head.left(4), QByteArray("RIFF"));
    EXPECT_EQ(head.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(quint8(head[20]), 1); // PCM
}

} // namespace
