/*
 * Checks the text conversions at the message boundary: Latin-1 bytes going out, UTF-8 or else
 * Latin-1 coming in, and XML escaping for element text and attribute values. The last test joins
 * escaping and encoding and lets a real XML parser judge the result.
 */
#include "protocol/uWireText.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace corvane;

TEST(WireText, LatinOneOutAndUtf8OrLatinOneIn)
{
    // The euro sign has no Latin-1 code and goes out as a question mark.
    EXPECT_EQ(ToWire(QStringLiteral("caf\u00e9 \u20ac")), QByteArray("caf\xe9 ?"));
    EXPECT_EQ(FromWire(QByteArray("caf\xc3\xa9")), QStringLiteral("caf\u00e9"));  // valid UTF-8
    EXPECT_EQ(FromWire(QByteArray("caf\xe9")), QStringLiteral("caf\u00e9"));      // not UTF-8: Latin-1
    // The explicit length keeps the zero byte and what follows; a plain literal would end at the
    // zero.
    EXPECT_EQ(FromWire(QByteArray("a\0b", 3)).size(), 3);
}

TEST(WireText, EscapingTouchesOnlyMarkupCharacters)
{
    EXPECT_EQ(EscapeXmlText(QStringLiteral("Studio 1")), QStringLiteral("Studio 1"));
    EXPECT_EQ(EscapeXmlText(QStringLiteral("R&D <x> \"q\"")), QStringLiteral("R&amp;D &lt;x&gt; \"q\""));
    EXPECT_EQ(EscapeXmlAttr(QStringLiteral("a\"b&")), QStringLiteral("a&quot;b&amp;"));
}

// XML 1.0 holds no C0 control but tab, CR and LF: the others are dropped,
// so every text written by the routine leaves a well-formed message.
TEST(WireText, EscapingDropsControlsXmlCannotHold)
{
    // The literal is split after \x01 and \x1f because the b and e that follow would otherwise be
    // read as more hex digits.
    const QString controls = QString::fromLatin1("a\x01" "b\tc\r\nd\x1f" "e\x0b\x0c", 12) + QChar(0) + u'f';
    EXPECT_EQ(EscapeXmlText(controls), QStringLiteral("ab\tc\r\ndef"));
    EXPECT_EQ(EscapeXmlAttr(controls + u'"'), QStringLiteral("ab\tc\r\ndef&quot;"));
    EXPECT_EQ(EscapeXmlText(QString(QChar(0x7f)) + QChar(0x85)), QString(QChar(0x7f)) + QChar(0x85))
        << "DEL and C1 are allowed";

    QString every;
    for (char16_t c = 0; c < 0x100; ++c)
        every += QChar(c);
    const QByteArray doc = ToWire(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"%1\">%2</a>")
                                      .arg(EscapeXmlAttr(every), EscapeXmlText(every)));
    QXmlStreamReader reader(doc);
    while (!reader.atEnd())
        reader.readNext();
    // The reader also reaches its end on a parse error, so only this check tells success from
    // failure.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
}
