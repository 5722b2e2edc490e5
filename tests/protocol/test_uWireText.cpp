#include "protocol/uWireText.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(WireText, LatinOneOutAndUtf8OrLatinOneIn)
{
    EXPECT_EQ(ToWire(QStringLiteral("caf\u00e9 \u20ac")), QByteArray("caf\xe9 ?"));
    EXPECT_EQ(FromWire(QByteArray("caf\xc3\xa9")), QStringLiteral("caf\u00e9"));  // valid UTF-8
    EXPECT_EQ(FromWire(QByteArray("caf\xe9")), QStringLiteral("caf\u00e9"));      // not UTF-8: Latin-1
    EXPECT_EQ(FromWire(QByteArray("a\0b", 3)).size(), 3);
}

TEST(WireText, EscapingTouchesOnlyMarkupCharacters)
{
    EXPECT_EQ(EscapeXmlText(QStringLiteral("Studio 1")), QStringLiteral("Studio 1"));
    EXPECT_EQ(EscapeXmlText(QStringLiteral("R&D <x> \"q\"")), QStringLiteral("R&amp;D &lt;x&gt; \"q\""));
    EXPECT_EQ(EscapeXmlAttr(QStringLiteral("a\"b&")), QStringLiteral("a&quot;b&amp;"));
}
