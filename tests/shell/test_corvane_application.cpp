// The application's dispatch: an error that a handler lets escape is caught,
// reported, and the program goes on with the next event.
#include "protocol/uCorvaneErrors.h"
#include "shell/uCorvaneApplication.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

class EscapedErrors : public ::testing::Test {
protected:
    void SetUp() override
    {
        TCorvaneApplication::SetEscapedErrorHandler([this](const QString& error) { escaped << error; });
    }
    void TearDown() override
    {
        // Back to what the test program listens with.
        TCorvaneApplication::SetEscapedErrorHandler(
            [](const QString& Error) { ADD_FAILURE() << "an error escaped its handler: " << Error.toStdString(); });
    }
    QStringList escaped;
};

} // namespace

// A timer's handler and a posted call: unwound through Qt's dispatch only.
// (Through a widget's own event handling Qt, not built for exceptions, loses
// a little memory on the way; the catch still holds there.)
TEST_F(EscapedErrors, FromATimerAndAPostedCallTheProgramGoesOn)
{
    ASSERT_NE(qobject_cast<TCorvaneApplication*>(QCoreApplication::instance()), nullptr);
    QObject context;
    QTimer timer;
    timer.setSingleShot(true);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, &context, [&] {
        if (++ticks == 1)
            throw ECorvaneError(QStringLiteral("database is locked"));
    });
    struct Case {
        const char* source;
        std::function<void()> raise;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"a timer", [&] { timer.start(0); }, "database is locked"},
        {"a posted call",
         [&] { QMetaObject::invokeMethod(&context, [] { throw std::runtime_error("the call's error"); }, Qt::QueuedConnection); },
         "the call's error"},
        {"something else thrown",
         [&] { QMetaObject::invokeMethod(&context, [] { throw 42; }, Qt::QueuedConnection); }, "Unknown error."},
    };
    for (const Case& c : cases) {
        escaped.clear();
        c.raise();
        QTRY_COMPARE(escaped.size(), 1);
        EXPECT_EQ(escaped.front(), QString::fromLatin1(c.error)) << c.source;
    }
    // The timer still works: its next tick is handled as usual.
    escaped.clear();
    timer.start(0);
    QTRY_COMPARE(ticks, 2);
    EXPECT_TRUE(escaped.isEmpty());
}
