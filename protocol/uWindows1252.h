#pragma once
// The 8-bit code page of the program's text files (Windows-1252): Latin-1
// with typographic characters in place of the controls 0x80 to 0x9F.
#include <QByteArray>
#include <QString>

namespace corvane {

// The byte of one character; false when the code page cannot hold it.
bool Windows1252Byte(char32_t Character, char& Byte);
// The whole text; false (and Unheld set to the first such character) when a
// character cannot be held: nothing is replaced.
bool EncodeWindows1252(const QString& Text, QByteArray& Bytes, QString* Unheld = nullptr);
// Every byte read; the five bytes the code page leaves unassigned read as
// the control of the same number, and are written back as that byte.
QString DecodeWindows1252(const QByteArray& Bytes);

} // namespace corvane
