#include "protocol/uWindows1252.h"

#include <gtest/gtest.h>

using namespace corvane;

// Every byte reads and writes back as itself, the five the code page leaves
// unassigned included (read as the control of the same number), so a file
// read can always be written again.
TEST(Windows1252, EveryByteReadsAndWritesBackAndOthersAreRefused)
{
    const QByteArray unassigned("\x81\x8d\x8f\x90\x9d", 5);
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeWindows1252(all);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    EXPECT_EQ(DecodeWindows1252(unassigned), QString::fromLatin1(unassigned));
    QByteArray back;
    ASSERT_TRUE(EncodeWindows1252(text, back));
    EXPECT_EQ(back, all);

    const struct {
        QString text;
        QString unheld;
    } refused[] = {
        {QStringLiteral("Studio \u6771"), QStringLiteral("\u6771")},
        {QStringLiteral("a\u0080b"), QStringLiteral("\u0080")},         // a control whose byte holds the euro sign
        {QStringLiteral("x \U0001F600"), QStringLiteral("\U0001F600")}, // outside the basic plane, whole
    };
    for (const auto& c : refused) {
        QString unheld;
        EXPECT_FALSE(EncodeWindows1252(c.text, back, &unheld)) << c.text.toStdString();
        EXPECT_EQ(unheld, c.unheld);
        EXPECT_TRUE(back.isEmpty());
    }
}
