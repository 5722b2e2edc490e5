/*
 * Shows a bare main window and expects it to be visible and titled with the program's display
 * name.
 */
#include "shell/ufmMain.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(TfmMain, StartsAsTheProgramsTitledWindow)
{
    QApplication::setApplicationDisplayName(QStringLiteral("QVK ControlCORVANE"));
    TfmMain main;
    main.show();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.windowTitle(), QStringLiteral("QVK ControlCORVANE"));
}
