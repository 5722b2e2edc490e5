/*
 * Checks the list of installations kept in the projects database: opening it, and adding, finding,
 * marking, renaming and deleting entries. Two plain tests open a file that is absent or lacks the
 * table; the others start from the fixture, which copies the program data and opens the list. The
 * rows in PROJECTLIST and the LastOpen fields of the module are separate state, so the tests look
 * at both.
 */
#include "support/TempProgramFolder.h"
#include "storage/uDBAccess.h"
#include "storage/udmADOProjects.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

class InstallationsList : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.copyProgramData();
        ASSERT_TRUE(projects.OpenProjectsDatabase());
    }
    // Declared before projects, so the folder is destroyed last, after the module that has the
    // database open in it.
    TempProgramFolder folder;
    TdmADOProjects projects;
};

TEST(InstallationsListFile, MissingFileFailsWithoutCreatingIt)
{
    TempProgramFolder folder;
    TdmADOProjects projects;
    EXPECT_FALSE(projects.OpenProjectsDatabase());
    EXPECT_FALSE(QFile::exists(TdmADOProjects::ProjectsFilePath()));
    EXPECT_FALSE(projects.DDBBProjects().isOpen());
}

TEST(InstallationsListFile, FileWithoutTheTableFails)
{
    TempProgramFolder folder;
    folder.copyProgramData();
    // QFile::copy refuses to overwrite, so the good file must go first; the copy is a real
    // database that lacks the list's table.
    QFile::remove(TdmADOProjects::ProjectsFilePath());
    QFile::copy(folder.path("data/CorvaneBrisal.mdb"), TdmADOProjects::ProjectsFilePath());
    TdmADOProjects projects;
    EXPECT_FALSE(projects.OpenProjectsDatabase());
}

TEST_F(InstallationsList, NoInstallationMarkedLeavesTheDefaults)
{
    EXPECT_EQ(projects.LastOpenIdProject, -1);
    EXPECT_TRUE(projects.LastOpenDescription.isEmpty());
    TProjectList list;
    projects.GetProjects(list);
    EXPECT_EQ(list.Count(), 0);
    // Out of range: a fresh default installation that the list does not hold.
    EXPECT_EQ(list.GetItem(0)->IdProject, -1);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(InstallationsList, MarkOpenRenameAndDelete)
{
    projects.AddProject("Main studio");
    projects.AddProject("O'Brien's \"OB\" van; 100%");
    projects.AddProject("Zürich 東京");
    const int second = projects.GetProjectId("o'brien's \"ob\" VAN; 100%"); // without regard to case
    ASSERT_GT(second, 0);
    EXPECT_TRUE(projects.ProjectExists("MAIN STUDIO"));
    // Lookup compares the whole name: the first word of "Main studio" finds nothing.
    EXPECT_FALSE(projects.ProjectExists("Main"));
    EXPECT_EQ(projects.GetProjectId("Nowhere"), -1);
    // The stored spelling comes back, not the one used for the lookup.
    EXPECT_EQ(projects.GetProjectName(second), QStringLiteral("O'Brien's \"OB\" van; 100%"));
    EXPECT_EQ(projects.GetProjectName(999), QString());

    projects.SetLastOpenProject(second);
    EXPECT_EQ(projects.LastOpenIdProject, second);
    EXPECT_EQ(projects.LastOpenDescription, QStringLiteral("O'Brien's \"OB\" van; 100%"));
    EXPECT_EQ(DbInt(SqlScalar(projects.DDBBProjects(), "SELECT count(*) FROM PROJECTLIST WHERE IsLastOpen = 1")), 1);

    // An id without a row unmarks every row and keeps the fields.
    projects.SetLastOpenProject(999);
    EXPECT_EQ(DbInt(SqlScalar(projects.DDBBProjects(), "SELECT count(*) FROM PROJECTLIST WHERE IsLastOpen = 1")), 0);
    EXPECT_EQ(projects.LastOpenIdProject, second);

    // RenameProject takes no id and acts on the installation last set open; the 999 call took its
    // mark off, so it is set again first.
    projects.SetLastOpenProject(second);
    projects.RenameProject("Renamed");
    TProjectList list;
    projects.GetProjects(list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetItem(0)->Description, QStringLiteral("Main studio"));
    EXPECT_EQ(list.GetItem(1)->Description, QStringLiteral("Renamed"));
    EXPECT_EQ(list.GetItem(2)->Description, QStringLiteral("Zürich 東京"));

    // A second module sees the mark.
    TdmADOProjects again;
    ASSERT_TRUE(again.OpenProjectsDatabase());
    EXPECT_EQ(again.LastOpenDescription, QStringLiteral("Renamed"));

    projects.DeleteProject(list.GetItem(0)->IdProject);
    // GetProjects refills the list rather than appending: 3 entries become 2, not 5.
    projects.GetProjects(list);
    EXPECT_EQ(list.Count(), 2);
    projects.ClearProjects();
    projects.GetProjects(list);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(InstallationsList, ReservedAndOverlongNamesAreNotListed)
{
    projects.AddProject("Studio");
    // Gives RenameProject a target, so its throw below comes from the name.
    projects.SetLastOpenProject(projects.GetProjectId("Studio"));
    for (const char* name : {"Projects", "corvanebrisal", "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"}) {
        EXPECT_THROW(projects.AddProject(name), EDatabaseError) << name;
        EXPECT_THROW(projects.RenameProject(name), EDatabaseError) << name;
        EXPECT_FALSE(projects.ProjectExists(name)) << name;
    }
    EXPECT_EQ(projects.GetProjectName(projects.GetProjectId("Studio")), QStringLiteral("Studio"));
}
