/*
 * Drives the dialog that names an installation through its own field and button, against a
 * temporary program folder and a projects database. A name leads to one of three ends: the dialog
 * accepts with Created set, closes as rejected because the name is already listed, or stays open
 * after a message. Messages go to a recording responder, so no test waits for a user.
 */
#include "support/TempProgramFolder.h"

#include "device/ui/uMessageService.h"
#include "shell/ufmFirstExecution.h"
#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"
#include "storage/udmADOProjects.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

TEST(InstallationName, OneSafeNamePartThatIsNeitherTemplateNorList)
{
    struct Case { QString name; bool ok; };
    // The length limit is 50 characters, so 50 pass and 51 fail. The template's name is refused in
    // any case shown, as is that of the projects list, since both belong to files of the program.
    const QList<Case> cases = {
        {"Studio North", true}, {"Zürich 2", true}, {QString(50, 'a'), true},
        {"", false}, {QString(51, 'a'), false}, {"a/b", false}, {"a\\b", false}, {"..", false},
        {".hidden", false}, {"tab\there", false}, {"CorvaneBrisal", false}, {"corvanebrisal", false},
        {"Projects", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUsableInstallationName(c.name), c.ok) << c.name.toStdString();
}

class FirstExecution : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.copyProgramData();
        ASSERT_TRUE(projects.OpenProjectsDatabase());
        // The responder captures this fixture, so TearDown must remove it before the fixture goes
        // away.
        MessageService::SetResponder([this](const QString& text, bool) {
            messages << text;
            return true;
        });
    }
    void TearDown() override { MessageService::SetResponder(nullptr); }
    // Types the name and clicks the button; the handler has finished on return, so results can be
    // read at once. The dialog need not be shown first.
    void ok(TfmFirstExecution& d, const QString& name)
    {
        d.findChild<QLineEdit*>("e1")->setText(name);
        QTest::mouseClick(d.findChild<QPushButton*>("BNew"), Qt::LeftButton);
    }

    // Members are destroyed in reverse order, so projects goes before the folder that holds its
    // files.
    TempProgramFolder folder;
    TdmADOProjects projects;
    QStringList messages;
};

TEST_F(FirstExecution, CreatesTheFileFromTheTemplateAndMarksItOpenedLast)
{
    TfmFirstExecution d(&projects);
    d.show();
    EXPECT_FALSE(d.findChild<QLabel*>("LVersion")->text().isEmpty());
    EXPECT_FALSE(d.findChild<QLabel*>("PanelDemo")->isVisible());
    ok(d, QStringLiteral("Studio"));
    EXPECT_TRUE(d.Created);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(QFile::exists(folder.path("data/Studio.mdb")));
    EXPECT_EQ(projects.LastOpenDescription, QStringLiteral("Studio"));
}

TEST_F(FirstExecution, EnterInTheNameFieldActsAsOk)
{
    TfmFirstExecution d(&projects);
    d.show();
    d.findChild<QLineEdit*>("e1")->setText(QStringLiteral("Studio"));
    QTest::keyClick(d.findChild<QLineEdit*>("e1"), Qt::Key_Return);
    EXPECT_TRUE(d.Created);
}

TEST_F(FirstExecution, ExistingFileOfTheNameIsRegisteredNotReplaced)
{
    const QString file = folder.path("data/Kept.mdb");
    ASSERT_TRUE(QFile::copy(folder.path("data/CorvaneBrisal.mdb"), file));
    {
        // The marker row is absent from the template, so finding it later proves that the existing
        // file was kept. The inner block ends the handle before its connection is closed, as Qt
        // requires no handle to be left on a connection being removed.
        QSqlDatabase db = OpenDatabaseFile("kept", file);
        RunSql(db, "INSERT INTO CORVANELIST (IP, Port, Description) VALUES ('10.0.0.1', 4422, 'marker')");
    }
    CloseDatabase("kept");
    TfmFirstExecution d(&projects);
    ok(d, QStringLiteral("Kept"));
    EXPECT_TRUE(d.Created);
    QSqlDatabase db = OpenDatabaseFile("kept2", file);
    EXPECT_EQ(DbText(SqlScalar(db, "SELECT Description FROM CORVANELIST WHERE IP = '10.0.0.1'")), "marker");
    // Assigning an empty handle drops the last reference to the connection, which must happen
    // before it is closed.
    db = QSqlDatabase();
    CloseDatabase("kept2");
}

TEST_F(FirstExecution, ListedNameClosesWithoutCreating)
{
    projects.AddProject(QStringLiteral("Listed"));
    TfmFirstExecution d(&projects);
    d.show();
    ok(d, QStringLiteral("Listed"));
    EXPECT_FALSE(d.Created);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
    // -1 means that no installation was marked as opened last.
    EXPECT_EQ(projects.LastOpenIdProject, -1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FirstExecution, EmptyNameIsAskedForAndTheDialogStays)
{
    for (const QString& name : {QString(), QStringLiteral("   ")}) {
        TfmFirstExecution d(&projects);
        d.show();
        messages.clear();
        ok(d, name);
        EXPECT_FALSE(d.Created);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(messages, QStringList{"Insert an identifying description for the installation."});
        // Blanks alone count as no name, yet the field keeps what was typed.
        EXPECT_EQ(d.findChild<QLineEdit*>("e1")->text(), name);
    }
    EXPECT_EQ(projects.LastOpenIdProject, -1);
}

TEST_F(FirstExecution, UnusableNameIsRefusedAndTheDialogStays)
{
    for (const QString& name : {QStringLiteral("../escape"), QStringLiteral("CorvaneBrisal")}) {
        TfmFirstExecution d(&projects);
        d.show();
        messages.clear();
        ok(d, name);
        EXPECT_FALSE(d.Created);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(messages.size(), 1);
    }
    // Installation files go into data, so "../escape" would have landed one level up, directly in
    // the program folder.
    EXPECT_FALSE(QFile::exists(folder.path("escape.mdb")));
    EXPECT_FALSE(projects.ProjectExists(QStringLiteral("CorvaneBrisal")));
}

TEST_F(FirstExecution, ErrorOnTheWayShowsTheWarningAndStays)
{
    TdmADOProjects closed; // never opened: every statement fails
    TfmFirstExecution d(&closed);
    d.show();
    ok(d, QStringLiteral("Studio"));
    EXPECT_FALSE(d.Created);
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(messages.size(), 1);
    // Only the beginning is compared; the rest of the message is left open.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Please, check directories and files necessaries\r\n")));
}

TEST_F(FirstExecution, DemonstrationPanelBlinksFiveTimesThenStays)
{
    QFile ini(folder.iniPath());
    // The ini file has to be written before the dialog is built for the demonstration panel to
    // appear.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[GENERAL]\nDEMOVERSION=1\n");
    ini.close();
    TfmFirstExecution d(&projects);
    d.show();
    auto* panel = d.findChild<QLabel*>("PanelDemo");
    int changes = 0;
    bool last = panel->isVisible();
    // The condition returns false every time on purpose, so the wait runs its full 2000 ms and
    // serves as a sampling loop that counts visibility changes. Sampling can miss a quick change,
    // so at least 3 are asked for and no exact number; after that time the panel must be visible.
    QTest::qWaitFor([&] {
        if (panel->isVisible() != last) {
            ++changes;
            last = panel->isVisible();
        }
        return false;
    }, 2000);
    EXPECT_GE(changes, 3);
    EXPECT_TRUE(panel->isVisible());
}
