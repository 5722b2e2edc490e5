#include "shell/uCorvaneApplication.h"

#include <gtest/gtest.h>

namespace {
// Windows freed with deleteLater by a test's last steps go before the next test
// (and before the leak check at the end).
class DeferredDeletes : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TCorvaneApplication app(argc, argv);
    // The program's own dispatch catches what a handler lets escape; in a test
    // such an escape is a fault of the test that was running.
    TCorvaneApplication::SetEscapedErrorHandler(
        [](const QString& Error) { ADD_FAILURE() << "an error escaped its handler: " << Error.toStdString(); });
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DeferredDeletes);
    return RUN_ALL_TESTS();
}
