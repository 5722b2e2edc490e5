// The application's dispatch: an error that a handler lets escape is caught,
// reported, and the program goes on with the next event.
#include "protocol/uCorvaneErrors.h"
#include "shell/uCorvaneApplication.h"

#include <QPushButton>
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

TEST_F(EscapedErrors, FromAClickATimerAndAPostedCallTheProgramGoesOn)
{
    ASSERT_NE(qobject_cast<TCorvaneApplication*>(QCoreApplication::instance()), nullptr);
    QPushButton button(QStringLiteral("Go"));
    button.show();
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &button, [] { throw std::runtime_error("the timer's error"); });
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, [&] {
        if (++clicks == 1)
            throw ECorvaneError(QStringLiteral("database is locked"));
    });
    struct Case {
        const char* source;
        std::function<void()> raise;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"a click", [&] { QTest::mouseClick(&button, Qt::LeftButton); }, "database is locked"},
        {"a timer",
         [&] { timer.start(0); },
         "the timer's error"},
        {"a posted call",
         [&] {
             QMetaObject::invokeMethod(&button, [] { throw 42; }, Qt::QueuedConnection);
         },
         "Unknown error."},
    };
    for (const Case& c : cases) {
        escaped.clear();
        c.raise();
        QTRY_COMPARE(escaped.size(), 1);
        EXPECT_EQ(escaped.front(), QString::fromLatin1(c.error)) << c.source;
    }
    // The button still works: the next click is handled as usual.
    escaped.clear();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(escaped.isEmpty());
}
