/*
 * Makes the contact book windows' decisions as free functions that keep no state between calls.
 * One group filters and compares contacts and words the refusals and questions shown about them.
 * The other serves the codings table: LoadInterfaceFormats fills a list from the XML file,
 * CodingRows turns it into display rows that also carry the exact values to store, and MatchingRow
 * finds a contact's stored coding among those rows. Interface ids and call-type codes are separate
 * numberings, joined in PassesInterfaceFilter.
 */
#include "calls/uContactBookRules.h"

#include "protocol/uProgramPaths.h"
#include "protocol/udmXMLCorvaneBrisal.h"

#include <QFile>

namespace corvane::books {

QString FilterName(int Code)
{
    switch (Code) {
    case 0:
    case 3:
        return QStringLiteral("RTP");
    case 1:
    case 4:
        return QStringLiteral("PROXY SIP");
    case 2:
    case 5:
        return QStringLiteral("DIRECT SIP");
    case 6:
    case 9:
        return QStringLiteral("ISDN 128");
    case 7:
    case 8:
    case 10:
    case 11:
        return QStringLiteral("ISDN 64");
    case 12:
        return QStringLiteral("V35");
    case 13:
    case 14:
        return QStringLiteral("RTMP");
    default:
        return QString();
    }
}

QString FilterCaption(int Code)
{
    const QString name = FilterName(Code);
    return name.isEmpty() ? QString() : QStringLiteral(" Filtered by %1 Interface").arg(name);
}

// Interface 1 passes codes 7, 8, 10 and 11, for example, but not 6. Code 12 has a name in
// FilterName, yet none of the interfaces 1 to 6 passes it; other interface ids pass every code.
bool PassesInterfaceFilter(int InterfaceId, int Code)
{
    switch (InterfaceId) {
    case 1:
        return Code == 7 || Code == 8 || Code == 10 || Code == 11;
    case 2:
        return Code == 6 || Code == 9;
    case 3:
        return Code == 0 || Code == 3;
    case 4:
        return Code == 2 || Code == 5;
    case 5:
        return Code == 1 || Code == 4;
    case 6:
        return Code == 13 || Code == 14;
    default:
        return true;
    }
}

QString GeneralBookRefusal(int Held, int Adding)
{
    // The sum is made in 64 bits so that large counts cannot overflow. Holding 1990, the book
    // takes 10 more and refuses 11; adding nothing is accepted even when the book is full.
    if (Adding <= 0 || qint64(Held) + Adding <= kGeneralBookSize)
        return QString();
    return QStringLiteral("The General book takes at most %1 contacts: it holds %2, so %3 more cannot be added.")
        .arg(kGeneralBookSize)
        .arg(Held)
        .arg(Adding);
}

QString FreeText(int Count)
{
    return QStringLiteral("%1 free of %2").arg(kDeviceBookSize - Count).arg(kDeviceBookSize);
}

bool DescriptionPasses(const QString& Filter, const QString& Description)
{
    return Filter.isEmpty() || Description.toUpper().contains(Filter.toUpper());
}

bool SameContact(const TContact& A, const TContact& B)
{
    // One object name is enough to decide by names, so a contact with a name never equals one
    // without, even if their ids agree.
    if (!A.ObjectName.isEmpty() || !B.ObjectName.isEmpty())
        return A.ObjectName == B.ObjectName;
    return A.Id == B.Id;
}

std::vector<int> RowsOfContacts(const std::vector<TContact>& Rows, const std::vector<TContact>& Wanted)
{
    std::vector<int> out;
    for (size_t r = 0; r < Rows.size(); ++r) {
        for (const TContact& w : Wanted) {
            if (SameContact(Rows[r], w)) {
                out.push_back(int(r));
                // One match is enough: a contact that appears twice in Wanted still gives its row
                // once.
                break;
            }
        }
    }
    return out;
}

bool SameContactUnchanged(const TContact& A, const TContact& B)
{
    return SameContact(A, B) && A.Name == B.Name && A.Phone1 == B.Phone1 && A.Phone2 == B.Phone2 && A.Uri == B.Uri;
}

namespace {
QString QuotedNames(const QStringList& Names)
{
    QStringList quoted;
    for (const QString& n : Names)
        quoted << QLatin1Char('"') + n + QLatin1Char('"');
    return quoted.join(QStringLiteral(", "));
}
} // namespace

QString GoneContactsText(const QStringList& Names, const QString& Book, const QString& Done)
{
    // The three texts go in with a single arg call, so a "%2" inside a contact's name is not taken
    // for a placeholder.
    return Names.size() == 1
        ? QStringLiteral("%1 is no longer in %2: it was not %3.").arg(QuotedNames(Names), Book, Done)
        : QStringLiteral("%1 are no longer in %2: they were not %3.").arg(QuotedNames(Names), Book, Done);
}

QString CopyQuestion(const QStringList& Names, const QString& Target, bool DeviceFieldsWarning)
{
    // Five names are still written out; from six on the question gives the number.
    const QString what = Names.size() <= kNamedInQuestion ? QuotedNames(Names)
                                                          : QStringLiteral("%1 contact(s)").arg(Names.size());
    QString text = QStringLiteral("Do you want to copy %1 to %2?").arg(what, Target);
    if (DeviceFieldsWarning)
        text += QStringLiteral("\r\nWARNING: Only the \"Description\", \"Phone\" and \"IP/URI\" fields will be stored in "
                               "the device's agenda. Advanced fields such as Interface, Coding algorithm and SIP "
                               "account information can only be stored in General contacts.");
    return text;
}

TContactFields FieldsFor(int InterfaceItem)
{
    // Every field starts in use and each case switches off what its item lacks, so an unlisted
    // item keeps them all.
    TContactFields f;
    switch (InterfaceItem) {
    case 0:
        f.Advanced = false;
        break;
    case 1:
        f.Phone2 = false;
        f.Uri = false;
        break;
    case 2:
        f.Uri = false;
        break;
    case 4:
    case 5:
        f.Phone1 = false;
        f.Phone2 = false;
        break;
    case 3:
    case 6:
        f.Phone1 = false;
        f.Phone2 = false;
        f.UriLabel = QStringLiteral("IP:Port");
        break;
    default:
        break;
    }
    return f;
}

QString PhonePattern()
{
    // The pattern also matches an empty text and carries no anchors, so whoever applies it must
    // match the whole text.
    return QStringLiteral("[0-9#*+]*");
}

QString FormatsDeviceOf(int InterfaceId)
{
    if (InterfaceId == 1 || InterfaceId == 2)
        return QStringLiteral("dev_isdn_1");
    if (InterfaceId == 3 || InterfaceId == 6)
        return QStringLiteral("dev_aoip_1");
    return QString();
}

QString FormatsFilePath()
{
    return ProgramSubPath(QStringLiteral("data/formatsCorvane.xml"));
}

bool LoadInterfaceFormats(const QString& Path, int InterfaceId, TAudioFormatsList& Formats, QString& Error)
{
    // Cleared before anything can fail, so a false result does not leave the formats of an earlier
    // interface in the list.
    Formats.Clear();
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        Error = QStringLiteral("The formats file %1 cannot be read: %2").arg(Path, file.errorString());
        return false;
    }
    TdmXMLCorvaneBrisal reader;
    if (!reader.LoadXml(file.readAll())) {
        Error = QStringLiteral("The formats file %1 is not a well-formed XML document.").arg(Path);
        return false;
    }
    // Held in a variable because FindElement gets a bare pointer into these bytes.
    const QByteArray name = FormatsDeviceOf(InterfaceId).toLatin1();
    const XmlNode device = reader.FindElement("device", "name", name.constData());
    // A file without this device entry is not an error: the result is true and the list stays
    // empty.
    if (device.isNull())
        return true;
    XmlNode tree = device.firstChild();
    // The first child can be a comment or text, so the search moves on to the first real element.
    while (!tree.isNull() && !tree.isElement())
        tree = tree.nextSibling();
    reader.ReadAudioFormats(tree, &Formats, InterfaceId == 1 || InterfaceId == 2);
    return true;
}

std::vector<TCodingRow> CodingRows(const TAudioFormatsList& Formats, int InterfaceId)
{
    std::vector<TCodingRow> rows;
    for (int i = 0; i < Formats.Count(); ++i) {
        const TAudioFormats& f = *Formats.GetItem(i);
        if (InterfaceId == 1 && f.bitrate == 128000)
            continue;
        if (InterfaceId == 2 && f.bitrate == 64000)
            continue;
        TCodingRow row;
        // Numbered by the rows kept, not by the position in Formats, so skipped codings leave no
        // gaps: 1, 2, 3.
        row.IdProfileItem = int(rows.size()) + 1;
        row.Format = f.display_name;
        row.Mode = f.mode;
        // Whole kHz for display, so 44100 shows as 44; Coding below keeps the exact rate, which
        // MatchingRow compares.
        row.SampleRate = f.samplerate / 1000;
        if (f.format == QLatin1String("format_pcm")) {
            // 16 bits at 48000 Hz give 768 kbps for "MONO" and 1536 for any other mode. Rows that
            // are not PCM leave SampleBits at -1.
            const int rate = f.samplebits * f.samplerate / 1000;
            row.BitRate = f.mode == QLatin1String("MONO") ? rate : rate * 2;
            row.SampleBits = f.samplebits;
        } else {
            row.BitRate = f.bitrate / 1000;
        }
        row.Law = f.law;
        row.Coding = {f.format, f.display_name, f.mode, f.law, f.samplerate, f.bitrate, f.samplebits, f.AutoSync};
        rows.push_back(row);
    }
    return rows;
}

int MatchingRow(const std::vector<TCodingRow>& Rows, const TContactCoding& Stored)
{
    for (size_t i = 0; i < Rows.size(); ++i) {
        const TContactCoding& c = Rows[i].Coding;
        // The token, not the display name: an imported coding carries names of its own.
        const bool same = c.Format == Stored.Format && c.Mode == Stored.Mode && c.Law == Stored.Law
            && c.SampleRate == Stored.SampleRate;
        const bool pcm = c.Format == QLatin1String("format_pcm");
        // PCM is told apart by sample bits and the other formats by bit rate. The first row that
        // fits wins.
        if (same && (pcm ? c.SampleBits == Stored.SampleBits : c.BitRate == Stored.BitRate))
            return int(i);
    }
    return -1;
}

} // namespace corvane::books
