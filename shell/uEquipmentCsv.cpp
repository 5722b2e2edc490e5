#include "shell/uEquipmentCsv.h"

#include "protocol/uCorvaneBrisalConstUtils.h"
#include "protocol/uWindows1252.h"
#include "storage/uEquipmentPlacement.h"
#include "storage/udmADOConnection.h"


namespace corvane {

namespace {

constexpr int kDefaultPort = 4422;

bool isBlankOrControl(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// A first field of four dot-separated parts with one that is not a number at all.
bool hasNonNumericPart(const QString& Address)
{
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

} // namespace

QString EquipmentCsvField(const QString& Field)
{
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
    QByteArray bytes = "IP;Port;Description;MAC\r\n";
    for (const TEquipmentCsvRow& row : Rows) {
        const QString line = EquipmentCsvField(row.IP) + QLatin1Char(';') + QString::number(row.Port)
                             + QLatin1Char(';') + EquipmentCsvField(row.Description) + QLatin1Char(';')
                             + EquipmentCsvField(row.MAC) + QStringLiteral("\r\n");
        QByteArray encoded;
        QString unheld;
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
            lines << line;
            line.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QStringList SplitCsvLine(const QString& Line, QChar Separator)
{
    if (!Line.contains(QLatin1Char('"')))
        return Line.split(Separator);
    QStringList fields;
    const qsizetype n = Line.size();
    qsizetype i = 0;
    while (i < n && isBlankOrControl(Line.at(i)))
        ++i;
    while (i < n) {
        QString field;
        if (Line.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (Line.at(i) == QLatin1Char('"')) {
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

TImportResult ReadEquipmentCsv(const QByteArray& Bytes, const std::function<bool(const QString&)>& ExistingAddress)
{
    TImportResult result;
    const QStringList lines = SplitCsvFileLines(Bytes);
    if (lines.isEmpty())
        return result;
    const QString first = lines.first().toUpper();
    if (first.contains(QLatin1String("MAC")))
        result.Variant = TCsvVariant::FourColumns;
    else if (first.contains(QLatin1String("IP")))
        result.Variant = TCsvVariant::ThreeColumns;
    else
        result.Variant = TCsvVariant::AddressList;

    if (result.Variant == TCsvVariant::AddressList) {
        for (int i = 0; i < lines.size(); ++i) {
            if (!IsValidIPv4(lines.at(i)))
                continue;
            TImportRow row;
            row.Line = i + 1;
            row.IP = lines.at(i);
            row.Status = ExistingAddress(row.IP) ? isDuplicateIP : isNoDescription;
            result.Rows.push_back(row);
        }
        return result;
    }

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
        if (!IsValidIPv4(address)) {
            if (hasNonNumericPart(address)) {
                result.Error = QStringLiteral("Line %1: \"%2\" is not an address made of numbers.").arg(i + 1).arg(address);
                return result;
            }
            continue;
        }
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
        else if (ExistingAddress(row.IP))
            row.Status = isDuplicateIP;
        else if (row.Description.isEmpty())
            row.Status = isNoDescription;
        else
            row.Status = isOk;
        result.Rows.push_back(row);
    }
    return result;
}

void InsertImportedRows(TdmADOConnection& Connection, std::vector<TImportRow>& Rows,
                        const std::function<QString(const TImportRow&, const QString&)>& AskName, bool& Changed)
{
    int counter = Connection.GetMaxId();
    for (TImportRow& row : Rows) {
        if (row.Status == isDuplicateIP)
            continue;
        if (row.Status == isOffLine) {
            Connection.SetMacName(row.Description, row.MAC);
            Changed = true;
            continue;
        }
        bool used = row.Description.isEmpty();
        if (!used) {
            const auto list = Connection.GetEquipmentTCPIPClientList();
            for (int i = 0; i < list->Count() && !used; ++i)
                used = list->GetItem(i)->Description.compare(row.Description, Qt::CaseInsensitive) == 0;
        }
        if (used) {
            const QString proposed = Connection.InstallationName + QLatin1Char(' ') + NextCounterText(counter);
            row.Description = AskName(row, proposed);
        }
        const int id = Connection.AddEquipment(QString(), row.IP, 0, row.Description, true, row.Port);
        PlaceNewEquipmentIcon(Connection, id);
        Changed = true;
    }
}

} // namespace corvane
