/*
 * Checks that, while a TempProgramFolder exists, the program folder, its subpaths and the registry
 * mirror resolve to that object's paths.
 */
#include "protocol/uProgramPaths.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

TEST(ProgramPaths, TempFolderRedirectsProgramAndMirror)
{
    corvane::test::TempProgramFolder folder;
    EXPECT_EQ(corvane::ProgramDir(), folder.dir());
    EXPECT_EQ(corvane::ProgramSubPath("data"), folder.path("data"));
    EXPECT_EQ(corvane::RegistryMirrorDir(), folder.mirrorDir());
}
