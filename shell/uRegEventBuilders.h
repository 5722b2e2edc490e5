#pragma once
// The entries of the events register as the main window builds them, and the
// daily text file they are appended to. Plain functions: no window needed.
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "storage/uDeviceRowFields.h"
#include "storage/udmRegEvents.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class TdmDDBBCorvaneBrisal;

namespace corvane {

// Registration kinds: a device entry is stored with its device id, a program entry without.
constexpr int RegKindDevice = 0;
constexpr int RegKindProgram = 1;
constexpr int LineStatusEventId = 11;
constexpr int ReplacedEquipmentEventId = 4;
// The program's own notes on recording the register (the database stopped
// taking entries, recording resumed): an id of their own, their text given.
constexpr int RecordingNoticeEventId = 26;

// A device's entry: its row's device id, description and type text (with
// " by remote connection" when the device connects in).
TRegEvent BuildDeviceEntry(const TEntryRowFields& Row, int EventId,
                           const QDateTime& Now = QDateTime::currentDateTime());
// A program entry: "<computer>(<user>)" as equipment, "Computer" as type.
TRegEvent BuildComputerEntry(int EventId, const QDateTime& Now = QDateTime::currentDateTime());
// A program entry whose equipment is the given text.
TRegEvent BuildTextEntry(const QString& Text, int EventId, const QDateTime& Now = QDateTime::currentDateTime());
// A line state: the channel's caption, one blank and the state as the device reported it.
TRegEvent BuildLineStatusEntry(const TEntryRowFields& Row, TCorvaneModel Model, int Channel,
                               const QString& LineState, const QDateTime& Now = QDateTime::currentDateTime());
// A program entry with id RecordingNoticeEventId and the given text.
TRegEvent BuildRecordingNotice(const QString& Text, const QDateTime& Now = QDateTime::currentDateTime());
// Told at the closing when events kept through a full disk still could not be stored.
QString LostEventsText(int Lost);
// The equipment text of a replaced device row.
QString ReplacedEquipmentText(const QString& NewDescription, const QString& OldDescription);

// The texts of one row of the screen list: date (in DateFormat), time, equipment, type, event text.
QStringList EventRowTexts(const TRegEvent& Entry, const QString& DateFormat, const QDateTime& Now);
// The daily file's line: the row's texts joined by ';', each made one field of
// one line (control characters blank, ';' as ',', cut to its column's size).
QString EventsTextLine(const QStringList& RowTexts);
// "<program>/log/events<dd_mm_yy>" (without ".txt", as AppendLineToFile takes it).
QString EventsTextFileBase(const QDate& Day);

} // namespace corvane
