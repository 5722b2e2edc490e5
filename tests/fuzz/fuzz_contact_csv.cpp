// libFuzzer target of the contact book files: any bytes as a file, read as the
// import wizard reads it into a device book and into the General book. Every
// read ends; texts are held to the import's 50 characters; a device import has
// one contact per line after the header; any line's fields written again read
// back the same; and what was read, saved in either format, reads back the
// same contacts: the file's bytes always write back.
#include "calls/uContactCsv.h"
#include "protocol/uCorvaneBrisalClassesBooks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace corvane;
using namespace corvane::csv;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool heldToSize(const TImportedContact& c)
{
    for (const QString* t : {&c.Description, &c.Phone1, &c.Phone2, &c.URI, &c.Profile, &c.AccountSIP, &c.Format,
                             &c.Mode, &c.Law})
        if (t->size() > 50)
            return false;
    for (const TContactReplica& r : c.Replicas)
        if (r.IP.size() > 50)
            return false;
    return true;
}

// Lines to file bytes and back, as saving and loading again do.
QStringList throughFile(const QStringList& lines)
{
    QByteArray bytes;
    QString error;
    check(EncodeLines(lines, bytes, error));
    return DecodeLines(bytes);
}

TContact rowOf(const TImportedContact& c)
{
    TContact row;
    row.Id = c.IdContact;
    row.Name = c.Description;
    row.Phone1 = c.Phone1;
    row.Phone2 = c.Phone2;
    row.Uri = c.URI;
    return row;
}

bool sameBasics(const TImportedContact& a, const TImportedContact& b)
{
    return a.Description == b.Description && a.Phone1 == b.Phone1 && a.Phone2 == b.Phone2 && a.URI == b.URI;
}

// What a General import stores of a contact, as text.
QString storedOf(const TImportedContact& c)
{
    const TGeneralContactData d = ImportedData(c, 0);
    QStringList parts{c.Description, c.Phone1, c.Phone2, c.URI, QString::number(d.InterfaceId), d.ProfileName};
    if (d.Coding)
        parts << d.Coding->Format << d.Coding->Mode << d.Coding->Law << QString::number(d.Coding->SampleRate)
              << QString::number(d.Coding->BitRate) << QString::number(d.Coding->SampleBits);
    for (const TContactReplica& r : d.Replicas)
        parts << QString::number(r.IdReplica) << r.IP << QString::number(r.Port) << QString::number(r.FEC);
    return parts.join(QChar(0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = DecodeLines(bytes);
    check(CountLines(bytes) == lines.size());
    check(throughFile(lines) == lines);
    if (lines.isEmpty())
        return 0;

    const QChar sep = SeparatorOf(lines.first());
    for (const QString& line : lines) {
        const QStringList fields = SplitLine(line, sep);
        check(!fields.isEmpty());
        check(SplitLine(JoinFields(fields, sep), sep) == fields);
        check(SplitLine(line, sep, 17) == fields.mid(0, 17));
    }
    (void)HeaderAccepted(SplitLine(lines.first(), sep));

    const TImportResult device = ParseLines(lines, true);
    if (device.Ok) {
        check(qsizetype(device.Contacts.size()) == lines.size() - 1);
        std::vector<TContact> rows;
        for (const TImportedContact& c : device.Contacts) {
            check(heldToSize(c) && c.IdInterface == 0 && c.Replicas.empty());
            rows.push_back(rowOf(c));
        }
        const TImportResult again = ParseLines(throughFile(DeviceBookLines(rows)), true);
        check(again.Ok && again.Contacts.size() == device.Contacts.size());
        for (size_t i = 0; i < rows.size(); ++i)
            check(sameBasics(again.Contacts[i], device.Contacts[i]));
    }

    const TImportResult general = ParseLines(lines, false);
    check(general.Ok == device.Ok);
    if (general.Ok) {
        std::vector<TContact> rows;
        std::vector<TGeneralContactExport> stored;
        for (size_t i = 0; i < general.Contacts.size(); ++i) {
            const TImportedContact& c = general.Contacts[i];
            check(heldToSize(c) && c.IdContact == int(i) + 1 && c.IdInterface >= 0 && c.IdInterface <= 6);
            rows.push_back(rowOf(c));
            const TGeneralContactData d = ImportedData(c, 0);
            TGeneralContactExport e;
            e.IdContact = c.IdContact;
            e.InterfaceId = d.InterfaceId;
            e.Profile = d.ProfileName;
            e.AccountSIP = c.IdInterface == 5 ? c.AccountSIP : QString();
            e.Coding = d.Coding;
            e.Replicas = d.Replicas;
            stored.push_back(e);
        }
        const TImportResult again = ParseLines(throughFile(GeneralBookLines(rows, stored)), false);
        check(again.Ok && again.Contacts.size() == general.Contacts.size());
        for (size_t i = 0; i < general.Contacts.size(); ++i) {
            check(storedOf(again.Contacts[i]) == storedOf(general.Contacts[i]));
            if (general.Contacts[i].IdInterface == 5)
                check(again.Contacts[i].AccountSIP == general.Contacts[i].AccountSIP);
        }
    }
    return 0;
}
