#pragma once
// Which bus icon each analogue strip of a Nolk shows in its General window:
// the decisions, without a screen.
#include <array>

class TDeviceLists;

namespace corvane::config {

// The icons of the mixer's image list: the bus (0 PRG, 1 CRD, 2 CUE) or an
// input that is not in use.
constexpr int kBusIconUnused = 3;

struct TNolkBusIcons {
    std::array<int, 4> Mic{kBusIconUnused, kBusIconUnused, kBusIconUnused, kBusIconUnused};
    int LineIn = kBusIconUnused;
    int Hp1 = kBusIconUnused;
    int Hp2 = kBusIconUnused;
    int LineOut = kBusIconUnused;
    bool operator==(const TNolkBusIcons&) const = default;
};

// Microphone 4 and the line input share one input of the device: microphone
// 4 is enabled exactly when the line input is not. Sets that in the model
// (nothing is sent).
void ApplyMic4LineRule(TDeviceLists& Lists);

// The icons the strips show as the model holds them (after ApplyMic4LineRule):
// the line input and microphone 4 show "not in use" while disabled, and so
// does a strip the device did not list.
TNolkBusIcons NolkBusIcons(const TDeviceLists& Lists);

} // namespace corvane::config
