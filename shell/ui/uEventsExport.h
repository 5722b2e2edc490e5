#pragma once
// The rules of the events export, without a window: how a field is quoted,
// how a line and the range export are made, how the chosen file is shown and
// named, and how the save is done so that nothing is deleted after a failed write.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

class QAbstractItemModel;

namespace corvane::events {

// A field holding a blank, a control character, '"' or ';' goes between
// double quotes with every inner '"' doubled; any other field as it is.
QString QuoteField(const QString& Field);
// The fields quoted and joined by ';'.
QString JoinFields(const QStringList& Fields);

// One stored entry as the range export reads it.
struct RangeRecord {
    QDateTime DateTimeEvent;
    QString Equipment;
    QString EquipmentType;
    QString EventText;
};

// Header "Date;Desc;Equipment;Event", then one line per record in the given
// order (the query gives newest first); the date column holds DateFormat's text.
QStringList RangeExportLines(const std::vector<RangeRecord>& Records, const QString& DateFormat);

// The rows that the model shows now, columns in the given order, header from
// the horizontal header captions.
QStringList ModelExportLines(const QAbstractItemModel& Model, const QList<int>& Columns);

// The date pickers' format: every lower-case 'm' of the date format in upper case.
QString PickerFormat(const QString& DateFormat);
// The file label: a name longer than 60 characters on two lines.
QString FileLabelText(const QString& FileName);

// Writes the lines with CR LF endings (UTF-8) through a temporary file that
// replaces the target only when everything was written. Empty on success,
// else the reason.
QString SaveLines(const QString& FileName, const QStringList& Lines);

} // namespace corvane::events
