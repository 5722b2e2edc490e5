#include "device/uPing.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

TEST(PingHost, LoopbackAnswers)
{
    EXPECT_EQ(corvane::IcmpEcho(QStringLiteral("127.0.0.1")), 1);
    EXPECT_EQ(PingHost(QStringLiteral("127.0.0.1"), false), 0);
    EXPECT_EQ(PingHost(QStringLiteral("  127.0.0.1 "), false), 0);
}

TEST(PingHost, EmptyOrAnyAddressFailsAtOnce)
{
    for (const QString& address : {QString(), QStringLiteral("   "), QStringLiteral("0.0.0.0")}) {
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(PingHost(address, true), 1) << address.toStdString();
        EXPECT_LT(t.elapsed(), 500);
    }
}

TEST(PingHost, TextThatIsNoIPv4AddressFails)
{
    for (const QString& address : {QStringLiteral("999.1.1.1"), QStringLiteral("not an address"), QStringLiteral("::1"),
                                   QStringLiteral("127.0.0.1; rm -rf /")}) {
        EXPECT_EQ(PingHost(address, false), 1) << address.toStdString();
        EXPECT_EQ(corvane::IcmpEcho(address), -1) << address.toStdString();
    }
}
