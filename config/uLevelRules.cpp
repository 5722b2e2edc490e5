/*
 * Writes level positions as negative values; ranges are not checked here.
 */
#include "config/uLevelRules.h"

namespace corvane {

QString GainText(int Position)
{
    // Zero is split off to avoid "-0".
    return Position == 0 ? QStringLiteral("0") : QStringLiteral("-") + QString::number(Position);
}

QString ThresholdText(int Position)
{
    // Position 20 gives "-20 dBV/-42 dBFS".
    return QStringLiteral("-%1 dBV/-%2 dBFS").arg(Position).arg(Position + dbfsOffset);
}

} // namespace corvane
