#pragma once
// Contact book files of separated values: the device book's four columns and
// the General book's seventeen (interface, coding, SIP account and one line
// per RTP replica). Lines end in CR LF, the text is in the 8-bit code page.
#include "calls/uContactBookRules.h"
#include "storage/uContactBooksStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class TContact;

namespace corvane::csv {

// The seventeen header names of the General format; the device format is the first four.
const QStringList& GeneralHeader();

// A field as written: between double quotes (inner ones doubled) when it holds
// a space, a control character, a double quote or the separator.
QString QuoteField(const QString& Field, QChar Separator);
QString JoinFields(const QStringList& Fields, QChar Separator);
// One line into fields; a line without any double quote has every field kept
// whole. Spaces and control characters outside quotes separate fields.
// MaxFields stops the split once that many are read (the rest are not wanted).
QStringList SplitLine(const QString& Line, QChar Separator, qsizetype MaxFields = -1);
// ';' when the header line holds one, else ','.
QChar SeparatorOf(const QString& HeaderLine);

// Lines to file bytes (CR LF after each); false with the character the code page cannot hold.
bool EncodeLines(const QStringList& Lines, QByteArray& Bytes, QString& Error);
QStringList DecodeLines(const QByteArray& Bytes);

// The file lines of a device book's contacts, in the order given.
QStringList DeviceBookLines(const std::vector<TContact>& Contacts);
// The file lines of General contacts in the order given: those found in
// Stored (by IdContact) are written, each followed by its replica lines.
QStringList GeneralBookLines(const std::vector<TContact>& Contacts, const std::vector<TGeneralContactExport>& Stored);

// What one import may hold: no more contacts than its book takes, and a file
// of no more lines and bytes than those contacts fill. A device book holds 250
// contacts and every line of its import is one; the General book takes 2000
// contacts, each with at most nine replica lines.
constexpr int kGeneralImportContacts = books::kGeneralBookSize;
struct TImportBound {
    int Contacts = 0;
    qsizetype Lines = 0; // the header included
    qint64 Bytes = 0;
};
TImportBound ImportBound(bool DeviceTarget);
// The refusal of a file beyond the bound, naming it.
QString TooLargeText(bool DeviceTarget);
// The lines DecodeLines would give for these bytes, counted without decoding.
qsizetype CountLines(const QByteArray& Bytes);

// The header holds the seventeen names, or at least the first four (names compared ignoring case).
bool HeaderAccepted(const QStringList& HeaderFields);

// One contact of an imported file.
struct TImportedContact {
    int IdContact = 0;
    QString Description, Phone1, Phone2, URI;
    int IdInterface = 0;
    QString Profile, AccountSIP, Format, Mode, Law;
    int SampleRate = 0;
    int BitRate = 0;
    int SampleBits = -1;
    std::vector<TContactReplica> Replicas;
};

struct TImportResult {
    bool Ok = false;
    int Row = 0; // where parsing stopped (row 0 is the header), column from 1
    int Col = 0;
    std::vector<TImportedContact> Contacts;
};

// Parses the lines of a file (the first is the header). A device target reads
// every line as a contact line of the first four fields. Texts are cut to 50
// characters, the size of the import's fields.
TImportResult ParseLines(const QStringList& Lines, bool DeviceTarget);
// A General import's RTP contact storing more replicas than a contact takes:
// once saved, its book's file would pass the bound and not load back.
bool HasTooManyReplicas(const std::vector<TImportedContact>& Contacts);
QString TooManyReplicasText();

// What a load refuses a file for, in two steps: its size and lines before a
// byte is decoded (FileSize, the file's, may pass the bytes read), then its
// contacts and replicas once read. A save checks the bytes it is about to
// write by both steps: what it writes loads back.
enum class TLoadFault { None, TooLarge, TooManyReplicas };
TLoadFault FileFault(qint64 FileSize, const QByteArray& Bytes, bool DeviceTarget);
TLoadFault ReadFault(const TImportResult& Read, bool DeviceTarget);
TLoadFault SaveFault(const QByteArray& Bytes, bool DeviceTarget);
// The refusals, naming the limit: a load's (TooLargeText, TooManyReplicasText)
// and a save's ("The book is too large to be saved as a file that loads back: ...").
QString LoadFaultText(TLoadFault Fault, bool DeviceTarget);
QString SaveFaultText(TLoadFault Fault, bool DeviceTarget);

// The name stored with an imported format token ("format_opus" "OPUS", ...; else empty).
QString ImportedDisplayName(const QString& Format);
// The interface data a General import stores for a contact; AccountId finds a SIP account's id by description.
TGeneralContactData ImportedData(const TImportedContact& Contact, int AccountId);

} // namespace corvane::csv
