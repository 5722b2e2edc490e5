/*
 * Lays out one channel group at fixed pixel positions: four empty frames for the meters, a letter
 * under each, Tx and Rx under the pairs and three scale marks on the left. Everything is a child
 * of the group, which frees it; the frames are returned so that the caller can put meters on them.
 */
#include "device/ui/uVumeterLayout.h"

#include <QFrame>
#include <QLabel>

namespace corvane {

namespace {
constexpr int kMeterTop = 6;
constexpr int kMeterWidth = 12;
constexpr int kMeterHeight = 87;
constexpr int kMeterX[4] = {34, 50, 72, 88};
} // namespace

QLabel* MakeVumeterLabel(QWidget* Parent, const QString& Name, const QString& Text, int X, int Y, int W, int H)
{
    auto* label = new QLabel(Text, Parent);
    label->setObjectName(Name);
    label->setGeometry(X, Y, W, H);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

std::array<QFrame*, 4> BuildVumeterGroup(QWidget* Group, int FirstPanelNumber)
{
    std::array<QFrame*, 4> panels{};
    const char* sides[4] = {"L", "R", "L", "R"};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QFrame(Group);
        // With FirstPanelNumber 5 the frames are named Panel5 to Panel8.
        panel->setObjectName(QStringLiteral("Panel%1").arg(FirstPanelNumber + i));
        panel->setGeometry(kMeterX[i], kMeterTop, kMeterWidth, kMeterHeight);
        panels[size_t(i)] = panel;
        MakeVumeterLabel(Group, QString(), QString::fromLatin1(sides[i]), kMeterX[i] - 2, kMeterTop + kMeterHeight + 3,
                         kMeterWidth + 4, 14);
    }
    const int pairY = kMeterTop + kMeterHeight + 19;
    // Spans both meters of the pair: 50 + 12 - 34 = 28 wide.
    MakeVumeterLabel(Group, QString(), QStringLiteral("Tx"), kMeterX[0], pairY, kMeterX[1] + kMeterWidth - kMeterX[0], 14);
    MakeVumeterLabel(Group, QString(), QStringLiteral("Rx"), kMeterX[2], pairY, kMeterX[3] + kMeterWidth - kMeterX[2], 14);

    // Scale: +22 at the top, 0 at step 60 of 82, -60 at the bottom.
    const int zeroY = kMeterTop + (kMeterHeight - 2) * 22 / 82 + 1;
    const auto scale = [&](const QString& text, int centreY) {
        QLabel* l = MakeVumeterLabel(Group, QString(), text, 2, centreY - 7, 28, 14);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    scale(QStringLiteral("+22"), kMeterTop + 4);
    // zeroY is 6 + 85 * 22 / 82 + 1 = 29, level with the lowest red row of VumeterLedPicture (row
    // 23). The product comes first because 22 / 82 alone is 0 in integers.
    scale(QStringLiteral("0"), zeroY);
    scale(QStringLiteral("-60"), kMeterTop + kMeterHeight - 5);
    return panels;
}

} // namespace corvane
