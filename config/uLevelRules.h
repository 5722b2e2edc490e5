#pragma once
// Texts of the level dialogs: a codec gain position N means -N dB, an
// audio-presence threshold position N means -N dBV, which is -(N + 22) dBFS.
#include <QString>

namespace corvane {

constexpr int gainMin = 0;
constexpr int gainMax = 40;
constexpr int thresholdMin = 5;
constexpr int thresholdMax = 60;
constexpr int thresholdIntervalMin = 1;
constexpr int thresholdIntervalMax = 30;
constexpr int dbfsOffset = 22;

// "0" for 0, else "-N".
QString GainText(int Position);
// "-N dBV/-M dBFS".
QString ThresholdText(int Position);

} // namespace corvane
