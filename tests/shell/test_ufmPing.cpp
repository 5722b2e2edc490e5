/*
 * Pings the loopback address, first through PingHost and then through a TfmPing window driven
 * directly. It checks that the echo arrives, that a second start changes nothing, and that the
 * event loop keeps turning during the wait.
 */
#include "device/uPing.h"
#include "shell/ufmPing.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(TfmPing, ModalPingRunsInTheWindowAndGivesTheEchoResult)
{
    TfmPing::Install();
    EXPECT_EQ(PingHost(QStringLiteral("127.0.0.1"), true), 0);
    // Blank and unspecified addresses answer at once, without a window.
    EXPECT_EQ(PingHost(QStringLiteral("   "), true), 1);
    EXPECT_EQ(PingHost(QStringLiteral("0.0.0.0"), true), 1);
    // Leaves no ping window set for tests that run later in the same process.
    corvane::SetPingWindow({});
}

TEST(TfmPing, TheTestRunsOncePerWindow)
{
    TfmPing window(QStringLiteral("127.0.0.1"));
    window.StartTest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Finished(); }, 5000));
    EXPECT_TRUE(window.EchoCame());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    window.StartTest();  // a second start does nothing
    EXPECT_TRUE(window.EchoCame());
}

TEST(TfmPing, TheWindowKeepsRunningWhileTheEchoIsAwaited)
{
    TfmPing window(QStringLiteral("127.0.0.1"));
    window.StartTest();
    // Checked before the event loop turns again: a StartTest that waited for the echo itself would
    // already have finished here.
    EXPECT_FALSE(window.Finished()) << "the echo does not run on the window's thread";
    bool ticked = false;
    QTimer::singleShot(0, &window, [&] { ticked = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Finished(); }, 5000));
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(window.EchoCame());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}
