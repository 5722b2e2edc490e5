#include "device/uPing.h"
#include "shell/ufmPing.h"

#include <gtest/gtest.h>

TEST(TfmPing, ModalPingRunsInTheWindowAndGivesTheEchoResult)
{
    TfmPing::Install();
    EXPECT_EQ(PingHost(QStringLiteral("127.0.0.1"), true), 0);
    // Blank and unspecified addresses answer at once, without a window.
    EXPECT_EQ(PingHost(QStringLiteral("   "), true), 1);
    EXPECT_EQ(PingHost(QStringLiteral("0.0.0.0"), true), 1);
    corvane::SetPingWindow({});
}

TEST(TfmPing, TheTestRunsOncePerWindow)
{
    TfmPing window(QStringLiteral("127.0.0.1"));
    window.StartTest();
    EXPECT_TRUE(window.EchoCame());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    window.StartTest();  // a second start does nothing
    EXPECT_TRUE(window.EchoCame());
}
