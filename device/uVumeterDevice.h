#pragma once
// What the vu-meters need of their device object. The device object fills it
// in; the vu-meter classes never see the device object itself.
#include <QString>

#include <functional>

namespace corvane {

struct VumeterDevice {
    // The device link's host: levels are taken from this address only and
    // path datagrams go to it.
    std::function<QString()> Host;
    // Call state of a channel (0 or 1); 2 is connected. Used by the
    // demonstration level tables.
    std::function<int(int Channel)> ChannelCallState;
    // The device's vu-meter sending item.
    std::function<void(bool Enabled)> SetSendingEnabled;
    std::function<void(int Port)> SetSendingPort;
    // Sends the sending item as update 129; sends only while connected.
    std::function<void()> SendSendingConfig;
    // The device's description, for the window title.
    std::function<QString()> Description;

    QString GetHost() const { return Host ? Host() : QString(); }
    int GetChannelCallState(int channel) const { return ChannelCallState ? ChannelCallState(channel) : 0; }
    QString GetDescription() const { return Description ? Description() : QString(); }
};

} // namespace corvane
