#pragma once
// The contact books windows' decisions, without a screen: the interface
// filter, the free-space text, which contact fields an interface uses, the
// keys a phone field takes and the codings offered for an interface.
#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "storage/uContactBooksStore.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace corvane::books {

constexpr int kDeviceBookSize = 250;
constexpr int kMaxReplicas = 9;
// The General book is held to what one of its files can load back: every
// addition (new contact, drag, copy, import) stops there.
constexpr int kGeneralBookSize = 2000;
// Empty when the General book holding Held contacts takes Adding more; else
// the refusal, naming the limit.
QString GeneralBookRefusal(int Held, int Adding);

// The name of a channel call-type code in the filtered caption ("RTP", "ISDN 128", ...); empty above 14.
QString FilterName(int Code);
// " Filtered by %s Interface", or nothing when the code has no name.
QString FilterCaption(int Code);
// A General contact of that interface id passes a filter on that call-type code.
bool PassesInterfaceFilter(int InterfaceId, int Code);
// "%d free of 250".
QString FreeText(int Count);
// The description filter: empty passes everything, else a case-blind substring.
bool DescriptionPasses(const QString& Filter, const QString& Description);

// The same contact after its book was read again: a device's contact by its
// object name (its row id changes when the book is stored anew), a General
// one by its id.
bool SameContact(const TContact& A, const TContact& B);
// The rows of Rows holding the contacts of Wanted that are still there, in row order.
std::vector<int> RowsOfContacts(const std::vector<TContact>& Rows, const std::vector<TContact>& Wanted);
// The same contact with its name, numbers and URI as they were: a device
// gives a deleted contact's object name to the next one it creates.
bool SameContactUnchanged(const TContact& A, const TContact& B);
// Told when chosen contacts left the book before the answer: "\"Bravo\" is no
// longer in Studio A: it was not deleted." (Done: "deleted", "changed").
QString GoneContactsText(const QStringList& Names, const QString& Book, const QString& Done = QStringLiteral("deleted"));

// The question of a copy by dragging: the contacts named when they are few, else counted.
constexpr int kNamedInQuestion = 5;
QString CopyQuestion(const QStringList& Names, const QString& Target, bool DeviceFieldsWarning);

// The sizes of the texts a grid row holds.
constexpr int kNameSize = 50;
constexpr int kPhone1Size = 50;
constexpr int kPhone2Size = 20;
constexpr int kUriSize = 100;

// Which of a contact dialog's fields an interface item uses.
struct TContactFields {
    bool Advanced = true;
    bool Phone1 = true;
    bool Phone2 = true;
    bool Uri = true;
    QString UriLabel = QStringLiteral("URI");
};
TContactFields FieldsFor(int InterfaceItem);
// What a phone field takes: digits, '#', '*' and '+'.
QString PhonePattern();

// The interface's file entry in the formats file: "dev_isdn_1" for ISDN, "dev_aoip_1" for RTP and RTMP.
QString FormatsDeviceOf(int InterfaceId);
// The formats file beside the program.
QString FormatsFilePath();
// Reads the formats an interface is offered (ISDN begins with AUTOSYNC); false with the reason.
bool LoadInterfaceFormats(const QString& Path, int InterfaceId, TAudioFormatsList& Formats, QString& Error);

// One row of the codings table; Coding is what is stored when it is chosen.
struct TCodingRow {
    int IdProfileItem = 0;
    QString Format; // display name
    QString Mode;
    int SampleRate = 0; // kHz
    int BitRate = 0;    // kbps
    int SampleBits = -1;
    QString Law;
    TContactCoding Coding;
};
// ISDN 64 Kb drops the 128000 codings, ISDN 128 Kb the 64000 ones; a PCM row's
// bit rate is its sample bits by its sample rate, doubled unless mono.
std::vector<TCodingRow> CodingRows(const TAudioFormatsList& Formats, int InterfaceId);
// The row that matches a contact's stored coding (by format token, mode, law,
// sample rate and bit rate, or sample bits for PCM); -1 when none does.
int MatchingRow(const std::vector<TCodingRow>& Rows, const TContactCoding& Stored);

} // namespace corvane::books
