#pragma once
// The decisions of the device-wide dialogs a "Miscellaneous settings" hub
// opens (vu-meter mode, headphones, ancillary data, date and time, versions,
// buzzer, configuration management, web user), as plain functions tested
// without a screen.
#include "protocol/uCorvaneBrisalConst.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

namespace corvane {

// ---- vu-meter mode
// The texts of the mode list; the index is the mode.
QStringList VumeterModeEntries();
// What a load does with the list for a stored mode: the index to select,
// kClearSelection for the unknown mode (3), kLeaveSelection for any other value.
constexpr int kClearSelection = -1;
constexpr int kLeaveSelection = -2;
int VumeterModeSelection(TVumeterMode Mode);
// The mode Apply writes for a list index: 1 and 2 as such, anything else 0.
TVumeterMode VumeterModeOfIndex(int Index);

// ---- headphones
// The eight source entries, in list order (index = source).
QStringList HeadphoneSourceEntries();
// The side label of a list entry ("CH2\nOutput R"); "Unknown" without one.
QString HeadphoneSideLabel(const QString& Entry);

// ---- ancillary data
// The baud rates a port offers on an interface kind.
QStringList AncillaryBaudRates(TInterfaceKind Kind);
// The entry to select for a stored rate: its own, else the first, else none (-1).
int AncillaryBaudIndex(const QStringList& Rates, int BaudRate);
// The ISDN note: shown (1), hidden (0) or left as it is (-1) for a model type.
int AncillaryIsdnNote(TCorvaneModel Model);
// The channel a baud list follows: channel 2 (1) unless the entry is "Channel 1".
int AncillaryChannelOfEntry(const QString& Entry);

// ---- date and time
// The date picker's format from the display format: every "m" becomes "M".
QString DatePickerFormat(const QString& DisplayFormat);
// What "Apply" sets the device clock to: while locked, the pickers' date with
// the time picker's time; unlocked, the computer's date and time at that moment.
QDateTime ClockToSend(bool Locked, const QDate& PickerDate, const QTime& PickerTime, const QDateTime& Now);

// ---- configuration management
QString ConfigSaveQuestion();
QString ConfigRestoreQuestion();
QString ConfigResetQuestion();

} // namespace corvane
