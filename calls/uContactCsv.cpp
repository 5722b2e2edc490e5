/*
 * Turns contact books into separated-value text and back. A save goes from DeviceBookLines or
 * GeneralBookLines through EncodeLines to bytes; a load checks size and line count, decodes,
 * splits and parses the lines, then checks the contacts found. SaveFault runs that load over the
 * bytes of a save, so the writing and reading halves must change together. Lines carry no type
 * mark: where a General file has an Interface column, a line whose fifth field names no interface
 * kind is a replica of the contact above it, so line order matters.
 */
#include "calls/uContactCsv.h"

#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "protocol/uWindows1252.h"

#include "calls/uContactBookRules.h"

#include <algorithm>
#include <map>

namespace corvane::csv {

namespace {
// Spaces and control characters, NUL included, separate fields; a field
// holding one is written between quotes.
bool IsBlank(QChar c)
{
    return c.unicode() <= u' ';
}

// Imported texts are held to the size of the import's table fields.
constexpr qsizetype kImportedTextSize = 50;

QString Cut(const QString& text)
{
    return text.left(kImportedTextSize);
}

// -1 stands for "no value" and is written as an empty field; ParseLines reads an empty SampleBits
// back as -1, which keeps 0 and "none" apart.
QString IntText(int value)
{
    return value == -1 ? QString() : QString::number(value);
}

// The interface kind a contact line's fifth field names; -1: a replica line.
int InterfaceOfText(const QString& text)
{
    // The first match wins. A kind numbered above 6 needs this limit raised, or its contact lines
    // would be taken for replica lines.
    for (int id = 0; id <= 6; ++id)
        if (text.compare(ChannelInterfaceKindToText(TChannelInterfaceKind(id)), Qt::CaseInsensitive) == 0)
            return id;
    return -1;
}

// Empty text gives emptyValue and text that is no int gives 0: with emptyValue -1, "" becomes -1,
// "24" becomes 24 and "abc" becomes 0.
int ToInt(const QString& text, int emptyValue = 0)
{
    if (text.isEmpty())
        return emptyValue;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}
} // namespace

const QStringList& GeneralHeader()
{
    // The order is part of the format: ParseLines switches on a name's index here and the book
    // writers add their fields in this order, so a name moved or inserted shifts the columns after
    // it.
    static const QStringList names = {
        QStringLiteral("Description"), QStringLiteral("Phone 1"),    QStringLiteral("Phone 2"),
        QStringLiteral("URI"),         QStringLiteral("Interface"),  QStringLiteral("Profile"),
        QStringLiteral("AccountSIP"),  QStringLiteral("Format"),     QStringLiteral("Mode"),
        QStringLiteral("SampleRate"),  QStringLiteral("BitRate"),    QStringLiteral("Law"),
        QStringLiteral("SampleBits"),  QStringLiteral("Replica"),    QStringLiteral("IP"),
        QStringLiteral("Port"),        QStringLiteral("FEC")};
    return names;
}

// One quote anywhere makes SplitLine cut that line at blanks, so each field with a blank has to be
// quoted. Main Studio is written "Main Studio", a"b becomes "a""b", and an empty field stays
// empty.
QString QuoteField(const QString& Field, QChar Separator)
{
    const bool quote = std::any_of(Field.begin(), Field.end(), [Separator](QChar c) {
        return IsBlank(c) || c == QLatin1Char('"') || c == Separator;
    });
    if (!quote)
        return Field;
    QString out = Field;
    out.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString JoinFields(const QStringList& Fields, QChar Separator)
{
    QStringList quoted;
    quoted.reserve(Fields.size());
    for (const QString& f : Fields)
        quoted << QuoteField(f, Separator);
    return quoted.join(Separator);
}

// A quote in the line decides how it is cut. Main Studio;5 gives two fields, while Main Studio;"5"
// gives three, since a blank outside quotes then ends a field. A negative MaxFields sets no limit.
QStringList SplitLine(const QString& Line, QChar Separator, qsizetype MaxFields)
{
    QStringList fields;
    const auto full = [&fields, MaxFields] { return MaxFields >= 0 && fields.size() >= MaxFields; };
    if (!Line.contains(QLatin1Char('"'))) {
        // Spaces inside fields stay: every field is whole between separators,
        // as if each were written between quotes.
        for (const QStringView f : QStringView(Line).tokenize(Separator)) {
            if (full())
                break;
            fields << f.toString();
        }
        return fields;
    }
    const QString& text = Line;
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p < n && IsBlank(text[p]))
        ++p;
    while (p < n && !full()) {
        const qsizetype passStart = p;
        QString field;
        if (text[p] == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (text[p] == QLatin1Char('"')) {
                    // A doubled quote is one quote of the text, a single one ends the field.
                    // Without a closing quote the field runs to the end of the line.
                    if (p + 1 < n && text[p + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += text[p++];
            }
        } else {
            // Stops at a blank or the separator, both consumed below: every pass moves on.
            const qsizetype start = p;
            while (p < n && !IsBlank(text[p]) && text[p] != Separator)
                ++p;
            field = text.mid(start, p - start);
        }
        fields << field;
        while (p < n && IsBlank(text[p]))
            ++p;
        if (p < n && text[p] == Separator) {
            // A separator that ends the line has one more empty field after it: "a"; gives a and
            // an empty field. The limit is tested again because the field just added may have
            // reached it.
            if (p + 1 == n && !full())
                fields << QString();
            do
                ++p;
            while (p < n && IsBlank(text[p]));
        }
        if (p == passStart)
            ++p; // never twice at the same place
    }
    return fields;
}

// ParseLines uses the header's answer for all the rows, so in a semicolon file a comma is plain
// text.
QChar SeparatorOf(const QString& HeaderLine)
{
    return HeaderLine.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
}

bool EncodeLines(const QStringList& Lines, QByteArray& Bytes, QString& Error)
{
    QString text;
    for (const QString& line : Lines)
        text += line + QStringLiteral("\r\n");
    QString unheld;
    if (!EncodeWindows1252(text, Bytes, &unheld)) {
        Error = QStringLiteral("The character \"%1\" cannot be written in the file's code page.").arg(unheld);
        return false;
    }
    return true;
}

QStringList DecodeLines(const QByteArray& Bytes)
{
    QString text = DecodeWindows1252(Bytes);
    // CR LF goes first: were lone CRs replaced before it, each CR LF would become two line ends,
    // with an empty line between the rows.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The line end after the last line leaves one empty piece, dropped here. Only one goes, so a
    // blank line at the end of the file stays a line, as CountLines counts it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList DeviceBookLines(const std::vector<TContact>& Contacts)
{
    const QChar sep(QLatin1Char(';'));
    QStringList lines{JoinFields(GeneralHeader().mid(0, 4), sep)};
    for (const TContact& c : Contacts)
        lines << JoinFields({c.Name, c.Phone1, c.Phone2, c.Uri}, sep);
    return lines;
}

QStringList GeneralBookLines(const std::vector<TContact>& Contacts, const std::vector<TGeneralContactExport>& Stored)
{
    const QChar sep(QLatin1Char(';'));
    std::map<int, const TGeneralContactExport*> byId;
    // The map points into Stored, which must stay unchanged while the lines are built. Of two
    // entries with the same IdContact the later one is used.
    for (const TGeneralContactExport& s : Stored)
        byId[s.IdContact] = &s;
    QStringList lines{JoinFields(GeneralHeader(), sep)};
    for (const TContact& c : Contacts) {
        const auto found = byId.find(c.Id);
        if (found == byId.end())
            continue;
        const TGeneralContactExport& s = *found->second;
        QStringList fields{c.Name, c.Phone1, c.Phone2, c.Uri, ChannelInterfaceKindToText(TChannelInterfaceKind(s.InterfaceId)),
                           s.Profile, s.AccountSIP};
        if (s.Coding) {
            const TContactCoding& k = *s.Coding;
            fields << k.Format << k.Mode << QString::number(k.SampleRate) << QString::number(k.BitRate) << k.Law
                   << IntText(k.SampleBits);
        } else {
            // Six empty fields hold the coding's place, so the replica columns stay at positions
            // 14 to 17.
            fields << QString() << QString() << QString() << QString() << QString() << QString();
        }
        fields << QString() << QString() << QString() << QString();
        lines << JoinFields(fields, sep);
        for (const TContactReplica& r : s.Replicas) {
            // Thirteen empty fields put the replica number in the fourteenth column and leave the
            // fifth empty, which is how ParseLines tells a replica line from a contact line.
            QStringList replica(13);
            replica << QString::number(r.IdReplica) << r.IP << QString::number(r.Port)
                    << (r.FEC ? QStringLiteral("ON") : QStringLiteral("OFF"));
            lines << JoinFields(replica, sep);
        }
    }
    return lines;
}

TImportBound ImportBound(bool DeviceTarget)
{
    // The widest line a book writes is some 900 bytes (seventeen full
    // fields); the average over a whole book is far less.
    if (DeviceTarget)
        return {books::kDeviceBookSize, books::kDeviceBookSize + 1, 256 * 1024};
    // With 2000 contacts of up to nine replicas this is 2000 * (1 + 9) + 1 = 20001 lines. The cast
    // comes first so that the product is worked out in qsizetype.
    return {kGeneralImportContacts, qsizetype(kGeneralImportContacts) * (1 + books::kMaxReplicas) + 1, 2048 * 1024};
}

namespace {
QString CsvBookNameOf(bool DeviceTarget)
{
    return DeviceTarget ? QStringLiteral("a device book") : QStringLiteral("the General book");
}

QString CsvBoundText(bool DeviceTarget)
{
    const TImportBound b = ImportBound(DeviceTarget);
    return QStringLiteral("at most %1 contacts, a file of at most %2 lines and %3 KB.")
        .arg(b.Contacts)
        .arg(b.Lines)
        .arg(b.Bytes / 1024);
}
} // namespace

QString TooLargeText(bool DeviceTarget)
{
    return QStringLiteral("The file holds more than %1 can take: %2")
        .arg(CsvBookNameOf(DeviceTarget), CsvBoundText(DeviceTarget));
}

// Asks ImportedData what would be stored, so replica lines under a contact whose kind keeps none
// do not count. The account id has no effect on replicas, hence the 0.
bool HasTooManyReplicas(const std::vector<TImportedContact>& Contacts)
{
    return std::any_of(Contacts.begin(), Contacts.end(), [](const TImportedContact& c) {
        return ImportedData(c, 0).Replicas.size() > size_t(books::kMaxReplicas);
    });
}

QString TooManyReplicasText()
{
    return QStringLiteral("A contact of the file has more than %1 RTP replicas: a contact takes at most %1.")
        .arg(books::kMaxReplicas);
}

TLoadFault FileFault(qint64 FileSize, const QByteArray& Bytes, bool DeviceTarget)
{
    const TImportBound b = ImportBound(DeviceTarget);
    if (FileSize > b.Bytes || Bytes.size() > b.Bytes || CountLines(Bytes) > b.Lines)
        return TLoadFault::TooLarge;
    return TLoadFault::None;
}

// Looks at the contacts and not at Ok: a parse that stopped at the header has no contacts and
// gives None here. A device import reads no replica lines, so only General contacts are checked
// for them.
TLoadFault ReadFault(const TImportResult& Read, bool DeviceTarget)
{
    if (qsizetype(Read.Contacts.size()) > ImportBound(DeviceTarget).Contacts)
        return TLoadFault::TooLarge;
    if (!DeviceTarget && HasTooManyReplicas(Read.Contacts))
        return TLoadFault::TooManyReplicas;
    return TLoadFault::None;
}

TLoadFault SaveFault(const QByteArray& Bytes, bool DeviceTarget)
{
    const TLoadFault fault = FileFault(Bytes.size(), Bytes, DeviceTarget);
    if (fault != TLoadFault::None)
        return fault;
    // Parsing the encoded bytes costs a full read, but it judges what the file gives back, not
    // what the book held.
    return ReadFault(ParseLines(DecodeLines(Bytes), DeviceTarget), DeviceTarget);
}

// Any value but TooManyReplicas, None included, gets the too-large text, so ask only once a fault
// is known.
QString LoadFaultText(TLoadFault Fault, bool DeviceTarget)
{
    return Fault == TLoadFault::TooManyReplicas ? TooManyReplicasText() : TooLargeText(DeviceTarget);
}

QString SaveFaultText(TLoadFault Fault, bool DeviceTarget)
{
    if (Fault == TLoadFault::TooManyReplicas)
        return QStringLiteral("The book cannot be saved as a file that loads back: a contact has more than %1 RTP "
                              "replicas, and a contact takes at most %1.")
            .arg(books::kMaxReplicas);
    return QStringLiteral("The book is too large to be saved as a file that loads back: %1 takes %2")
        .arg(CsvBookNameOf(DeviceTarget), CsvBoundText(DeviceTarget));
}

qsizetype CountLines(const QByteArray& Bytes)
{
    // As DecodeLines cuts: CR LF, CR or LF end a line, and a last line needs no end.
    qsizetype lines = 0;
    const char* p = Bytes.constData();
    const qsizetype n = Bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A CR counts only when no LF follows it, so CR LF ends one line: a, CR LF, b gives 1 here
        // and 1 more below for the unended b.
        if (p[i] == '\n' || (p[i] == '\r' && (i + 1 == n || p[i + 1] != '\n')))
            ++lines;
    }
    if (n > 0 && p[n - 1] != '\n' && p[n - 1] != '\r')
        ++lines;
    return lines;
}

// Order, repeats and further names are not looked at here; ParseLines maps the order and stops at
// a name it does not know.
bool HeaderAccepted(const QStringList& HeaderFields)
{
    const auto has = [&HeaderFields](const QString& name) {
        return std::any_of(HeaderFields.begin(), HeaderFields.end(),
                           [&name](const QString& f) { return f.compare(name, Qt::CaseInsensitive) == 0; });
    };
    const QStringList& names = GeneralHeader();
    return std::all_of(names.begin(), names.end(), has) || std::all_of(names.begin(), names.begin() + 4, has);
}

// Maps the header's columns to names, then takes the rows in order. Only an empty list or an
// unknown header name leaves Ok false; no row can fail, as missing or unreadable values become
// empty text, 0 or -1.
TImportResult ParseLines(const QStringList& Lines, bool DeviceTarget)
{
    TImportResult result;
    if (Lines.isEmpty())
        return result;
    const QChar sep = SeparatorOf(Lines.first());
    const QStringList header = SplitLine(Lines.first(), sep);
    // Column -> index in the seventeen names.
    std::vector<int> names;
    bool hasInterface = false;
    for (int col = 0; col < header.size(); ++col) {
        const QStringList& known = GeneralHeader();
        qsizetype index = -1;
        for (qsizetype k = 0; k < known.size() && index < 0; ++k)
            if (known[k].compare(header[col], Qt::CaseInsensitive) == 0)
                index = k;
        if (index < 0) {
            result.Row = 0;
            result.Col = col + 1;
            return result;
        }
        names.push_back(int(index));
        hasInterface = hasInterface || index == 4;
    }
    int counter = 0;
    int replicaNumber = 0;
    for (qsizetype row = 1; row < Lines.size(); ++row) {
        // Fields after the seventeenth are never read.
        const QStringList fields = SplitLine(Lines[row], sep, GeneralHeader().size());
        const auto field = [&fields](int i) { return i < fields.size() ? fields[i] : QString(); };
        // 0 stays for a device book or a header without an Interface column: every row is then a
        // contact of at most four columns.
        int kind = 0;
        if (hasInterface && !DeviceTarget)
            kind = InterfaceOfText(field(4));
        if (kind >= 0) {
            TImportedContact c;
            c.IdContact = ++counter;
            c.IdInterface = kind;
            replicaNumber = 0;
            // Kind 0 reads four columns and the others thirteen, but no more than the header has.
            // If the header gives a name twice, the later column wins.
            const int count = std::min<int>(kind == 0 ? 4 : 13, int(names.size()));
            for (int col = 0; col < count; ++col) {
                const QString v = field(col);
                switch (names[size_t(col)]) {
                case 0: c.Description = Cut(v); break;
                case 1: c.Phone1 = Cut(v); break;
                case 2: c.Phone2 = Cut(v); break;
                case 3: c.URI = Cut(v); break;
                case 5: c.Profile = Cut(v); break;
                case 6: c.AccountSIP = Cut(v); break;
                case 7: c.Format = Cut(v); break;
                case 8: c.Mode = Cut(v); break;
                case 9: c.SampleRate = ToInt(v); break;
                case 10: c.BitRate = ToInt(v); break;
                case 11: c.Law = Cut(v); break;
                // An empty SampleBits is how the export writes "none".
                case 12: c.SampleBits = ToInt(v, -1); break;
                default: break;
                }
            }
            result.Contacts.push_back(std::move(c));
            continue;
        }
        // A replica line; one before any contact belongs to nobody.
        TContactReplica r;
        // The number is counted, not read from the Replica column: the second replica line under a
        // contact gets 2 whatever the file says.
        r.IdReplica = ++replicaNumber;
        if (fields.size() > 14) {
            for (int col = 14; col < std::min<int>(17, int(names.size())); ++col) {
                const QString v = field(col);
                switch (names[size_t(col)]) {
                case 14: r.IP = Cut(v); break;
                case 15: r.Port = ToInt(v); break;
                case 16: r.FEC = v.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0; break;
                default: break;
                }
            }
        }
        // counter is above 0 only once a contact has been stored, and back() needs one.
        if (counter > 0)
            result.Contacts.back().Replicas.push_back(r);
    }
    result.Ok = true;
    return result;
}

QString ImportedDisplayName(const QString& Format)
{
    static const std::map<QString, QString> names = {
        {QStringLiteral("format_opus"), QStringLiteral("OPUS")},
        {QStringLiteral("format_g722"), QStringLiteral("G722")},
        {QStringLiteral("format_qvk_ld_plus"), QStringLiteral("QVK LD+")},
        {QStringLiteral("format_pcm"), QStringLiteral("PCM")},
        {QStringLiteral("format_g711"), QStringLiteral("G711")},
        {QStringLiteral("format_mp2"), QStringLiteral("MPEG L2")}};
    const auto found = names.find(Format);
    return found == names.end() ? QString() : found->second;
}

TGeneralContactData ImportedData(const TImportedContact& Contact, int AccountId)
{
    TGeneralContactData data;
    data.InterfaceId = Contact.IdInterface;
    // Keeps only what the contact's kind uses: 1, 2, 3 and 6 a coding, 3 its replicas too, 4 a
    // profile, 5 a profile and an account. Kind 0 keeps just its InterfaceId.
    switch (Contact.IdInterface) {
    case 1:
    case 2:
    case 3:
    case 6:
        // Without a format no coding is stored, even if the row gave rates or a mode.
        if (!Contact.Format.isEmpty()) {
            TContactCoding k;
            k.Format = Contact.Format;
            k.DisplayName = ImportedDisplayName(Contact.Format);
            k.Mode = Contact.Mode;
            k.Law = Contact.Law;
            k.SampleRate = Contact.SampleRate;
            k.BitRate = Contact.BitRate;
            k.SampleBits = Contact.SampleBits;
            data.Coding = k;
        }
        if (Contact.IdInterface == 3)
            data.Replicas = Contact.Replicas;
        break;
    case 4:
        data.ProfileName = Contact.Profile;
        break;
    case 5:
        data.ProfileName = Contact.Profile;
        data.IdAccountSIP = AccountId;
        break;
    default:
        break;
    }
    return data;
}

} // namespace corvane::csv
