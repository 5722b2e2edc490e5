#include "shell/uCorvaneApplication.h"

#include <gtest/gtest.h>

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
    return RUN_ALL_TESTS();
}
