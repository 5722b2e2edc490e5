#include "protocol/uWindows1252.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(Windows1252, EveryAssignedByteReadsAndWritesBackAndOthersAreRefused)
{
    const QByteArray unassigned("\x81\x8d\x8f\x90\x9d", 5);
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (!unassigned.contains(char(b)))
            all.append(char(b));
    const QString text = DecodeWindows1252(all);
    EXPECT_EQ(text.at(0x80 - 1), QChar(0x20AC));
    EXPECT_EQ(text.indexOf(QChar(0x0178)), text.size() - 1 - 0x60) << "0x9F";
    QByteArray back;
    ASSERT_TRUE(EncodeWindows1252(text, back));
    EXPECT_EQ(back, all);

    const struct {
        QString text;
        QString unheld;
    } refused[] = {
        {QStringLiteral("Studio \u6771"), QStringLiteral("\u6771")},
        {QStringLiteral("a\u0081b"), QStringLiteral("\u0081")},     // a control the code page leaves out
        {QStringLiteral("x \U0001F600"), QStringLiteral("\U0001F600")}, // outside the basic plane, whole
    };
    for (const auto& c : refused) {
        QString unheld;
        EXPECT_FALSE(EncodeWindows1252(c.text, back, &unheld)) << c.text.toStdString();
        EXPECT_EQ(unheld, c.unheld);
        EXPECT_TRUE(back.isEmpty());
    }
    EXPECT_EQ(DecodeWindows1252(unassigned), QString::fromLatin1(unassigned));
}
