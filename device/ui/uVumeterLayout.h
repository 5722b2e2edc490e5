#pragma once
// The shared look of the vu-meter windows: one channel group with four meter
// panels, their captions and the dB scale.
#include <QString>

#include <array>

class QFrame;
class QLabel;
class QWidget;

namespace corvane {

constexpr int kVumeterGroupWidth = 118;
constexpr int kVumeterGroupHeight = 143;

// Fills Group with its meter panels (left to right: Tx L, Tx R, Rx L, Rx R).
std::array<QFrame*, 4> BuildVumeterGroup(QWidget* Group, int FirstPanelNumber);
QLabel* MakeVumeterLabel(QWidget* Parent, const QString& Name, const QString& Text, int X, int Y, int W,
                         int H);

} // namespace corvane
