/*
 * Turns device rows into a Windows-1252 file of separated values, reads such files back, and
 * writes the rows read into an installation. Reading counts the lines on the raw bytes, lets the
 * first line choose the variant and separator, and gives each accepted row a status.
 * TEquipmentImport then acts on that status: it names, adds or skips. It works on the caller's row
 * vector and connection by reference, so both must outlive it, and names given by the user are
 * written back into the rows.
 */
#include "shell/uEquipmentCsv.h"

#include "protocol/uCorvaneBrisalConstUtils.h"
#include "protocol/uWindows1252.h"
#include "storage/udmADOConnection.h"

#include <QLocale>


namespace corvane {

namespace {

// Taken when a port field is not a number. TImportRow has the same default, which address lists
// rely on, so the two must change together.
constexpr int kDefaultPort = 4422;

bool isBlankOrControl(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// A first field of four dot-separated parts with one that is not a number at all.
bool hasNonNumericPart(const QString& Address)
{
    // Decides between an error and a skipped line: 10.0.x.5 gives true and stops the reading,
    // while 10.0.0 has only three parts, gives false and is passed over. An empty part, as in
    // 10..0.5, counts as not a number.
    const QStringList parts = Address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        part.trimmed().toInt(&ok);
        if (!ok)
            return true;
    }
    return false;
}

// The lines of a file, counted without reading them, up to Stop.
qsizetype csvLineCount(const QByteArray& Bytes, qsizetype Stop)
{
    qsizetype lines = 0;
    // Tells whether text follows the last line end, so that a final line without one is counted
    // too. The counting must agree with SplitCsvFileLines: "a", CR LF, "b" is two lines in both.
    bool open = false;
    for (qsizetype i = 0; i < Bytes.size() && lines < Stop; ++i) {
        const char c = Bytes.at(i);
        if (c == '\r' || c == '\n') {
            ++lines;
            open = false;
            if (c == '\r' && i + 1 < Bytes.size() && Bytes.at(i + 1) == '\n')
                ++i;
        } else {
            open = true;
        }
    }
    return lines + (open ? 1 : 0);
}

TCsvVariant csvVariantOf(const QString& FirstLine)
{
    // MAC is looked for first, since a four-column header also contains IP.
    const QString first = FirstLine.toUpper();
    if (first.contains(QLatin1String("MAC")))
        return TCsvVariant::FourColumns;
    if (first.contains(QLatin1String("IP")))
        return TCsvVariant::ThreeColumns;
    return TCsvVariant::AddressList;
}

QString csvDeviceKey(const QString& IP, int Port)
{
    return IP + QLatin1Char(':') + QString::number(Port);
}

} // namespace

QString ImportFileTooLargeText()
{
    return QStringLiteral("The file holds more than %1 lines of equipment: at most %1 are read from one file.\r\n"
                          "Please split it into smaller files.")
        .arg(QLocale(QLocale::English).toString(kMaxImportLines));
}

QString EquipmentCsvField(const QString& Field)
{
    // Blanks need the quotes because SplitCsvLine, once a line holds any double quote, ends an
    // unquoted field at a blank. Hall "A" is written as "Hall ""A""".
    bool quote = false;
    for (const QChar c : Field) {
        if (c == QLatin1Char('"') || c == QLatin1Char(';') || isBlankOrControl(c)) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return Field;
    QString out = Field;
    out.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QByteArray WriteEquipmentCsv(const std::vector<TEquipmentCsvRow>& Rows, QString* Refused)
{
    // ReadEquipmentCsv looks for these names but takes the fields by position, so the order of the
    // columns here and there must stay the same.
    QByteArray bytes = "IP;Port;Description;MAC\r\n";
    for (const TEquipmentCsvRow& row : Rows) {
        const QString line = EquipmentCsvField(row.IP) + QLatin1Char(';') + QString::number(row.Port)
                             + QLatin1Char(';') + EquipmentCsvField(row.Description) + QLatin1Char(';')
                             + EquipmentCsvField(row.MAC) + QStringLiteral("\r\n");
        QByteArray encoded;
        QString unheld;
        // Encoding line by line lets a refusal name the very row that caused it. The lines already
        // gathered are dropped, so the caller gets a whole file or none.
        if (!EncodeWindows1252(line, encoded, &unheld)) {
            // Never a changed name in the file: the user renames the device.
            if (Refused)
                *Refused = QStringLiteral("The equipment list cannot be saved: the device \"%1\" (MAC %2, address "
                                          "%3) has the character \"%4\", which the file's code page (Windows-1252) "
                                          "cannot hold.\r\nPlease change its description and save again.")
                               .arg(row.Description, row.MAC, row.IP, unheld);
            return {};
        }
        bytes += encoded;
    }
    return bytes;
}

QStringList SplitCsvFileLines(const QByteArray& Bytes)
{
    const QString text = DecodeWindows1252(Bytes);
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // Empty lines are kept, so that index + 1 remains the line number shown in rows and
            // errors.
            lines << line;
            line.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    // A last line without a line end still counts; a file that ends in one gets no extra empty
    // line.
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QStringList SplitCsvLine(const QString& Line, QChar Separator)
{
    // Without a double quote the line is cut at separators alone, and blanks stay part of the
    // fields.
    if (!Line.contains(QLatin1Char('"')))
        return Line.split(Separator);
    QStringList fields;
    const qsizetype n = Line.size();
    qsizetype i = 0;
    while (i < n && isBlankOrControl(Line.at(i)))
        ++i;
    // Each turn reads one field, then the blanks and at most one separator after it. A blank alone
    // also ends an unquoted field here: Hall A;"x" gives Hall, A and x. Two separators in a row
    // give an empty field between them.
    while (i < n) {
        QString field;
        if (Line.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (Line.at(i) == QLatin1Char('"')) {
                    // Two double quotes inside a quoted field stand for one; a single one closes
                    // the field.
                    if (i + 1 < n && Line.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += Line.at(i++);
            }
        } else {
            while (i < n && !isBlankOrControl(Line.at(i)) && Line.at(i) != Separator)
                field += Line.at(i++);
        }
        fields << field;
        while (i < n && isBlankOrControl(Line.at(i)))
            ++i;
        if (i < n && Line.at(i) == Separator) {
            // A separator that ends the line has an empty field after it, which the loop would not
            // reach: "a"; gives two fields.
            if (i + 1 == n)
                fields << QString();
            ++i;
            while (i < n && isBlankOrControl(Line.at(i)))
                ++i;
        }
    }
    return fields;
}

QString ImportStatusText(int Status)
{
    switch (Status) {
    case isDuplicateIP:
        return QStringLiteral("Duplicate IP.");
    case isNoDescription:
        return QStringLiteral("Descrption is Null.");
    case isOffLine:
        return QStringLiteral("OffLine");
    default:
        return QStringLiteral("Ok.");
    }
}

TImportResult ReadEquipmentCsv(const QByteArray& Bytes,
                               const std::function<bool(const QString& IP, int Port)>& Installed)
{
    TImportResult result;
    // Counted before anything is read: a huge file costs neither time nor memory.
    const qsizetype lineCount = csvLineCount(Bytes, kMaxImportLines + 2);
    // Only an empty file counts zero lines, so past this return lines.first() has a line to give.
    if (lineCount == 0)
        return result;
    // The first line ends at whichever of LF and CR comes first; with neither, it is the whole
    // file. Only this much is decoded before the size is checked.
    qsizetype firstEnd = Bytes.indexOf('\n');
    const qsizetype cr = Bytes.indexOf('\r');
    if (firstEnd < 0 || (cr >= 0 && cr < firstEnd))
        firstEnd = cr;
    result.Variant = csvVariantOf(DecodeWindows1252(firstEnd < 0 ? Bytes : Bytes.left(firstEnd)));
    const qsizetype headerLines = result.Variant == TCsvVariant::AddressList ? 0 : 1;
    // The count stops at 10,002, which is still too many once a header is taken off: 10,002 - 1 =
    // 10,001. A header and exactly 10,000 lines pass.
    if (lineCount - headerLines > kMaxImportLines) {
        result.Error = ImportFileTooLargeText();
        return result;
    }
    const QStringList lines = SplitCsvFileLines(Bytes);

    // Address and port name a device: a second row of one device is refused
    // as one of an installed device is.
    QSet<QString> listed;
    // Asking also records the address and port, so it must be asked once per row: a second call
    // for the same row would answer true.
    const auto duplicate = [&](const QString& IP, int Port) {
        if (Installed(IP, Port))
            return true;
        const QString key = csvDeviceKey(IP, Port);
        if (listed.contains(key))
            return true;
        listed.insert(key);
        return false;
    };

    if (result.Variant == TCsvVariant::AddressList) {
        // Lines that are not an address are passed over without an error. The port stays at
        // TImportRow's default, and a new address gets isNoDescription because the list has no
        // names.
        for (int i = 0; i < lines.size(); ++i) {
            if (!IsValidIPv4(lines.at(i)))
                continue;
            TImportRow row;
            row.Line = i + 1;
            row.IP = lines.at(i);
            row.Status = duplicate(row.IP, row.Port) ? isDuplicateIP : isNoDescription;
            result.Rows.push_back(row);
        }
        return result;
    }

    // A semicolon anywhere in the header decides for the whole file; the comma is used only when
    // there is none.
    const QChar separator = lines.first().contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    QStringList names;
    for (const QString& name : SplitCsvLine(lines.first(), separator))
        names << name.trimmed().toUpper();
    for (const char* required : {"IP", "PORT", "DESCRIPTION"}) {
        if (!names.contains(QLatin1String(required))) {
            result.WrongHeader = true;
            return result;
        }
    }
    const int needed = result.Variant == TCsvVariant::FourColumns ? 4 : 3;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = SplitCsvLine(lines.at(i), separator);
        const QString address = fields.value(0);
        // A line with a malformed number part stops the reading with an error; other lines without
        // a valid address, empty ones included, are skipped.
        if (!IsValidIPv4(address)) {
            if (hasNonNumericPart(address)) {
                result.Error = QStringLiteral("Line %1: \"%2\" is not an address made of numbers.").arg(i + 1).arg(address);
                return result;
            }
            continue;
        }
        // Protects the fields.at calls below, which need indexes up to needed - 1. Extra fields
        // are ignored.
        if (fields.size() < needed) {
            result.Error = QStringLiteral("Line %1 has fewer than %2 fields.").arg(i + 1).arg(needed);
            return result;
        }
        TImportRow row;
        row.Line = i + 1;
        row.IP = address;
        bool ok = false;
        row.Port = fields.at(1).toInt(&ok);
        if (!ok)
            row.Port = kDefaultPort;
        row.Description = fields.at(2);
        if (needed == 4)
            row.MAC = fields.at(3);
        if (needed == 4 && row.IP == QLatin1String("0.0.0.0"))
            row.Status = isOffLine;
        else if (duplicate(row.IP, row.Port))
            row.Status = isDuplicateIP;
        else if (row.Description.isEmpty())
            row.Status = isNoDescription;
        else
            row.Status = isOk;
        result.Rows.push_back(row);
    }
    return result;
}

TEquipmentImport::TEquipmentImport(TdmADOConnection& Connection, std::vector<TImportRow>& Rows, TAskImportName AskName)
    : FConnection(Connection)
    , FRows(Rows)
    , FAskName(std::move(AskName))
    , FPlaces(ReadEquipmentPlaces(Connection))
{
    FCounter = Connection.GetMaxId();
    const auto devices = Connection.GetEquipmentTCPIPClientList();
    // Names are compared case-folded, so Hall and HALL count as the same description.
    for (int i = 0; i < devices->Count(); ++i)
        FDescriptions.insert(devices->GetItem(i)->Description.toCaseFolded());
}

bool TEquipmentImport::Step(const std::function<bool()>& More)
{
    // More is asked only after a row is done, so each call that finds rows left makes progress
    // even when More answers no at once.
    do {
        if (FStopped || FNext >= FRows.size())
            return true;
        TImportRow& row = FRows[FNext];
        if (row.Status == isOffLine) {
            FConnection.SetMacName(row.Description, row.MAC);
            ++FWritten;
        } else if (row.Status != isDuplicateIP) {
            // A missing or used name is replaced by the user's answer, which is written as given
            // without a second look at FDescriptions.
            if (row.Description.isEmpty() || FDescriptions.contains(row.Description.toCaseFolded())) {
                const QString proposed = FConnection.InstallationName + QLatin1Char(' ') + NextCounterText(FCounter);
                const QString answer = FAskName(row, proposed);
                if (answer.isEmpty()) {
                    // FNext is not advanced, so Handled() leaves the unanswered row out, and later
                    // calls return true at once.
                    FStopped = true;
                    return true;
                }
                row.Description = answer;
            }
            const int id = FConnection.AddEquipment(QString(), row.IP, 0, row.Description, true, row.Port);
            const QPoint place = FPlaces.Take();
            // The vertical position is passed before the horizontal one.
            SetEquipmentPlace(FConnection, id, place.y(), place.x());
            // Read back by id instead of taken from the row, so that later rows are compared with
            // the description the database holds.
            FDescriptions.insert(FConnection.GetEquipmentDescription(id).toCaseFolded());
            ++FWritten;
        }
        // Duplicates pass here too and count as handled, but not as written. An exception above
        // leaves FNext on the failing row.
        ++FNext;
    } while (More());
    return FNext >= FRows.size();
}

void InsertImportedRows(TdmADOConnection& Connection, std::vector<TImportRow>& Rows, const TAskImportName& AskName,
                        bool& Changed)
{
    TEquipmentImport import(Connection, Rows, AskName);
    // More answers yes each time, so Step returns only when the rows are done or a name went
    // unanswered.
    while (!import.Step([] { return true; })) {
    }
    Changed = Changed || import.Written() > 0;
}

} // namespace corvane
