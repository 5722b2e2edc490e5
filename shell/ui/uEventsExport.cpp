/*
 * Turns event records or a table model into lines of ';'-separated text and writes such lines to a
 * file. Both line builders go through JoinFields and QuoteField, so headers and rows follow one
 * quoting rule.
 */
#include "shell/ui/uEventsExport.h"

#include "protocol/uCorvaneBrisalConstUtils.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QSaveFile>

namespace corvane::events {

QString QuoteField(const QString& Field)
{
    bool quote = false;
    for (const QChar c : Field) {
        // A plain space (0x20) is enough to need quotes: say "hi" becomes "say ""hi""". An empty
        // field stays empty, without quotes.
        if (c.unicode() <= 0x20 || c == u'"' || c == u';') {
            quote = true;
            break;
        }
    }
    if (!quote)
        return Field;
    QString inner = Field;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString JoinFields(const QStringList& Fields)
{
    QStringList quoted;
    quoted.reserve(Fields.size());
    for (const QString& field : Fields)
        quoted << QuoteField(field);
    return quoted.join(u';');
}

QStringList RangeExportLines(const std::vector<RangeRecord>& Records, const QString& DateFormat)
{
    QStringList lines;
    lines.reserve(qsizetype(Records.size()) + 1);
    // The captions do not match the member names: Equipment goes under "Desc" and EquipmentType
    // under "Equipment", the same pairing that RegEventsModel uses.
    lines << JoinFields({QStringLiteral("Date"), QStringLiteral("Desc"), QStringLiteral("Equipment"),
                         QStringLiteral("Event")});
    for (const RangeRecord& record : Records)
        lines << JoinFields({FormatDateTimeText(DateFormat, record.DateTimeEvent), record.Equipment,
                             record.EquipmentType, record.EventText});
    return lines;
}

QStringList ModelExportLines(const QAbstractItemModel& Model, const QList<int>& Columns)
{
    QStringList lines;
    QStringList fields;
    for (int column : Columns)
        fields << Model.headerData(column, Qt::Horizontal).toString();
    lines << JoinFields(fields);
    const int rows = Model.rowCount();
    lines.reserve(rows + 1);
    for (int row = 0; row < rows; ++row) {
        fields.clear();
        for (int column : Columns)
            fields << Model.data(Model.index(row, column)).toString();
        lines << JoinFields(fields);
    }
    return lines;
}

QString PickerFormat(const QString& DateFormat)
{
    QString format = DateFormat;
    // In Qt formats 'm' is minutes and 'M' is months, so dd/mm/yyyy becomes dd/MM/yyyy. The format
    // must hold a date only, since minutes would turn into months too.
    format.replace(u'm', u'M');
    return format;
}

QString FileLabelText(const QString& FileName)
{
    if (FileName.size() <= 60)
        return FileName;
    // There is one break only: 130 characters give lines of 60 and 70.
    return FileName.left(60) + u'\n' + FileName.mid(60);
}

QString SaveLines(const QString& FileName, const QStringList& Lines)
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    for (const QString& line : Lines) {
        const QByteArray bytes = line.toUtf8() + "\r\n";
        // A short write counts as a failure. The reason is read before cancelWriting so that the
        // cancelling cannot change it.
        if (file.write(bytes) != bytes.size()) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return reason;
        }
    }
    // The target gets its new content only here, so a full disk or a failed rename is also
    // reported as a reason.
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace corvane::events
