#pragma once
// Small shared routines: texts and lists, addresses, dates and levels, the
// program's version, files and folders. None keeps state.
// GetMousePos lives with the windows (protocol/ui/uMousePos.h).
#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Texts and lists
// Empties List, then adds the pieces between separators, as if the text ended
// with one more separator ("a." gives a and "", "" gives one empty piece).
// An empty separator gives the whole text as one piece.
void SplitText(const QString& Text, const QString& Separator, QStringList& List);
// The characters of Text that occur in Allowed, in their order.
QString FilterChars(const QString& Text, const QString& Allowed);
// Every field enclosed in double quotes; a line already holding '"' is returned unchanged.
QString QuoteDelimitedFields(const QString& Line, QChar Delimiter);
// ';' when the line holds one, else ','.
QChar DetectDelimiter(const QString& Line);
// Counter in decimal ("0" ahead of 0 to 9), then Counter + 1.
QString NextCounterText(int& Counter);

// Addresses
QString JetConnectionString(const QString& FileName);
// Four parts of 1 to 3 digits, each at most 255. Never raises.
bool IsValidIPv4(const QString& Text);
// Same part count, and (part AND mask) equal at every position; false for
// parts that are not decimal integers.
bool SameSubnet(const QString& Address1, const QString& Address2, const QString& Mask);
// 1 when the last six characters, upper-cased, are "FFFFFF" (broadcast-like id); else 2.
int ClassifyEquipmentId(const QString& EquipmentId);
// First non-loopback IPv4 address of an interface that is up; empty when none.
// One answer is shared by the calls of a few seconds (a fleet's links are made
// together, and listing the interfaces costs more than making a link); a later
// call lists the interfaces again, so a changed address is seen.
QString GetLocalIPAddress();
// How many times the interfaces were listed (for measurements and tests).
quint64 LocalIPAddressLookups();
// This computer's name, at most 15 characters; empty when unknown.
QString GetComputerNameText();
// The logged-on user's name, at most 256 characters; empty when unknown.
QString GetUserNameText();

// Dates and levels. Format letters (any case): d dd m mm yy yyyy h hh n nn
// s ss z zzz; m or mm after an h means minutes. Text in '...' or "..." is
// copied without its quotes; every other character, "/" and ":" included,
// stands for itself (never the locale's separators).
QString FormatDateTimeText(const QString& Format, const QDateTime& Value);
// The date format followed by " hh:nn:ss".
QString DateTimeToText(const QString& DateFormat, const QDateTime& Value);
// The day of Value at the time of TimeText ("h:n" or "h:n:s"); EConvertError
// when TimeText is not such a time.
QDateTime DateWithTimeText(const QString& TimeText, const QDateTime& Value);
// "#yyyy-mm-dd hh.nn.ss#": the date-time literal of the installation database.
QString DateTimeToJetLiteral(const QDateTime& Value);
// "- " and char 0xA5 (the symbol font's infinity) at the floor; otherwise the
// value, with "+" when above the reference.
QString LevelToText(int Value, int Reference, int Floor);
// The same for a floating-point value: shortest form, up to 15 significant
// digits, the system's decimal separator.
QString LevelToTextF(int Reference, int Floor, double Value);

// The program and its files
// The program's version, "major.minor.release.build".
QString GetAppVersionText();
// True when "data" and "data/wav" exist in ProgramDir; then creates "img" and
// "log" there when missing (failures ignored).
bool CheckAppFolders(const QString& ProgramDir);
// Create or overwrite the file with Text and CR LF (UTF-8); errors are swallowed.
void WriteTextFile(const QString& FileName, const QString& Text);
void SaveTextFile(const QString& FileName, const QString& Text);
// Appends Text and CR LF to BaseName + ".txt", creating it when missing;
// raises ECorvaneError when the file cannot take the whole line (and then
// holds no part of it).
void AppendLineToFile(const QString& BaseName, const QString& Text);
