#pragma once
// Texts on the wire and in XML: one place for the byte rules and for escaping.
#include <QByteArray>
#include <QString>

namespace corvane {

// Text to wire bytes: Latin-1, one byte per character; a character outside Latin-1 becomes '?'.
QByteArray ToWire(const QString& text);
// Wire bytes to text: UTF-8 when the bytes are valid UTF-8, else Latin-1.
QString FromWire(const QByteArray& bytes);

// Escapes a value for XML element text: & < >, and drops the C0 controls XML
// cannot hold (tab, CR and LF stay). A text without any is returned unchanged.
QString EscapeXmlText(const QString& text);
// The same for an XML attribute between double quotes, with " escaped too.
QString EscapeXmlAttr(const QString& text);

} // namespace corvane
