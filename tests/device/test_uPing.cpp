/*
 * IcmpEcho gives 1 for an answer and -1 for text that is no IPv4 address, while PingHost gives 0
 * for success and 1 for failure, so the tests check the two against different values.
 */
#include "device/uPing.h"

#include <gtest/gtest.h>

TEST(PingHost, LoopbackAnswers)
{
    EXPECT_EQ(corvane::IcmpEcho(QStringLiteral("127.0.0.1")), 1);
    EXPECT_EQ(PingHost(QStringLiteral("127.0.0.1"), false), 0);
    EXPECT_EQ(PingHost(QStringLiteral("  127.0.0.1 "), false), 0);
}

// Neither the ping window nor an echo: nothing to wait for.
TEST(PingHost, EmptyOrAnyAddressFailsAtOnce)
{
    int windows = 0;
    // This window would report success, so a call that reached it would show in the result as well
    // as in the count.
    corvane::SetPingWindow([&](const QString&) -> quint8 {
        ++windows;
        return 0;
    });
    for (const QString& address : {QString(), QStringLiteral("   "), QStringLiteral("0.0.0.0")})
        EXPECT_EQ(PingHost(address, true), 1) << address.toStdString();
    // The window function outlasts the test, and this one refers to a local.
    corvane::SetPingWindow(nullptr);
    EXPECT_EQ(windows, 0);
}

TEST(PingHost, TextThatIsNoIPv4AddressFails)
{
    for (const QString& address : {QStringLiteral("999.1.1.1"), QStringLiteral("not an address"), QStringLiteral("::1"),
                                   QStringLiteral("127.0.0.1; rm -rf /")}) {
        EXPECT_EQ(PingHost(address, false), 1) << address.toStdString();
        EXPECT_EQ(corvane::IcmpEcho(address), -1) << address.toStdString();
    }
}
