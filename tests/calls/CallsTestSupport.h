/*
 * Replaces what the call windows depend on, so a test can answer their questions, fire their
 * timers and read back what they asked for. FakePrompter and RecordingPlayer install themselves in
 * their constructors and clear themselves in their destructors, so one of each at a time must
 * outlive the windows that use it. The timers, the player and the dialog count or store their
 * calls in public fields for the test to check. DirectoryOf and SetLineState shape the device
 * side: which devices are listed and what a channel's line reports.
 */
#pragma once
// Stand-ins for the call windows' services: a prompter the test answers, timers
// the test fires, a sound player that records, a call dialog that records, and
// device objects on the fake device.
#include "calls/uCallDialogPort.h"
#include "support/CorvaneTestAccess.h"
#include "calls/uCallsServices.h"
#include "calls/uRingTone.h"
#include "device/DeviceObjectFixture.h"
#include "device/uDeviceDirectory.h"
#include "device/uTCorvaneFactory.h"
#include "device/ui/uMessageService.h"

#include <QWidget>

#include <vector>

namespace corvane::test {

// Answers the program's questions in place of the user.
class FakePrompter {
public:
    FakePrompter()
    {
        // The text is recorded before During runs, so During can already read it in Questions. A
        // plain message returns false even when Answer is true, because only a question can be
        // accepted.
        MessageService::SetResponder([this](const QString& Text, bool Question) {
            Questions << Text;
            if (During)
                During();
            return Question && Answer;
        });
    }
    ~FakePrompter() { MessageService::SetResponder(nullptr); }
    FakePrompter(const FakePrompter&) = delete;
    FakePrompter& operator=(const FakePrompter&) = delete;

    bool Answer = false;
    QStringList Questions;
    // Runs while the question is open.
    std::function<void()> During;
};

class FakeTimer : public TCallsTimer {
public:
    explicit FakeTimer(int interval) : Interval(interval) {}
    void Start() override { Active = true; }
    void Stop() override { Active = false; }
    bool IsActive() const override { return Active; }
    // Runs the handler whether or not the timer is active, and leaves Active unchanged. A test
    // that cares must check IsActive itself.
    void Fire()
    {
        if (OnTimer)
            OnTimer();
    }
    int Interval;
    bool Active = false;
};

// Keeps the timers it made, by interval.
struct FakeTimers {
    std::vector<FakeTimer*> made;
    // The factory captures this, and made holds plain pointers to timers that their receiver owns.
    // FakeTimers must outlive the factory, and a pointer in made is good only while its owner
    // keeps the timer.
    TCallsTimerFactory factory()
    {
        return [this](int interval) {
            auto timer = std::make_unique<FakeTimer>(interval);
            made.push_back(timer.get());
            return timer;
        };
    }
    // With two timers of the same interval the one made first is returned; nullptr means none was
    // made.
    FakeTimer* byInterval(int interval) const
    {
        for (FakeTimer* t : made)
            if (t->Interval == interval)
                return t;
        return nullptr;
    }
};

class RecordingPlayer : public TSoundPlayer {
public:
    RecordingPlayer() { SetSoundPlayer(this); }
    ~RecordingPlayer() override { SetSoundPlayer(nullptr); }
    bool Play(const QString& FileName, bool Loop) override
    {
        ++Plays;
        LastFile = FileName;
        LastLoop = Loop;
        // A second Play without a Stop is counted and its file remembered, but it does not start:
        // two calls give Plays 2 and Starts 1.
        if (Playing)
            return false;
        Playing = true;
        ++Starts;
        return true;
    }
    void SetVolume(int Left, int Right) override
    {
        LastLeft = Left;
        LastRight = Right;
    }
    void Stop() override
    {
        ++Stops;
        Playing = false;
    }
    int Plays = 0, Starts = 0, Stops = 0, LastLeft = -1, LastRight = -1;
    bool Playing = false, LastLoop = false;
    QString LastFile;
};

class FakeCallDialog : public QWidget, public TCallDialogPort {
public:
    explicit FakeCallDialog(const TCallDialogRequest& request) : Request(request) {}
    QWidget* Window() override { return this; }
    void ShowDialog() override { ++Shows; }
    void CloseDialog() override
    {
        // deleteLater keeps the object alive until the deferred deletion is processed, so Closes
        // can still be read just after the call.
        ++Closes;
        close();
        deleteLater();
    }
    void DisableDestination(const QString& Text) override { DisabledText = Text; }
    void LoadDestination() override { ++Loads; }
    void RefreshContacts() override { ++ContactRefreshes; }
    int DeviceId() const override { return corvane::test::DatabaseOf(Request.Device).IdCorvaneDDBB; }

    TCallDialogRequest Request;
    int Shows = 0, Closes = 0, Loads = 0, ContactRefreshes = 0;
    QString DisabledText;
};

// A directory over a list of device objects.
inline TDeviceDirectoryFunctions DirectoryOf(std::vector<TCorvane*>& devices)
{
    TDeviceDirectoryFunctions d;
    // The list is captured by reference, so devices added or removed later are seen at once; the
    // vector must outlive the directory.
    d.Count = [&devices] { return int(devices.size()); };
    d.At = [&devices](int i) { return i >= 0 && i < int(devices.size()) ? devices[size_t(i)] : nullptr; };
    d.ById = [&devices](int id) -> TCorvane* {
        for (TCorvane* device : devices)
            if (corvane::test::DatabaseOf(device).IdCorvaneDDBB == id)
                return device;
        return nullptr;
    };
    return d;
}

// The channel's active line reports the state text.
inline void SetLineState(TCorvane& device, int channel, const QString& lineName, const QString& state)
{
    // The main line is made the active one first, then named, so the status written below belongs
    // to the line the channel uses.
    TChannelItem& item = corvane::test::InfoOf(device).DeviceLists.Channels.GetItem(channel);
    item.MainBackupState = QStringLiteral("MAIN_ACTIVE");
    item.Config.interface = lineName;
    TInterfacesItems& interfaces = corvane::test::InfoOf(device).DeviceLists.Interfaces;
    if (lineName == interfaces.V35.Line.Name)
        interfaces.V35.Line.Status = state;
    else
        interfaces.AoipLineByName(lineName).Status = state;
}

} // namespace corvane::test
