/*
 * Exercises the life of an installation, which is a database file in the data folder plus a row in
 * the projects list, and checks after each operation that the two still agree. The first tests
 * call the create, copy, rename and delete functions directly, where an empty string means success
 * and other text is the reason for a refusal. The later ones drive the manager and its dialogs by
 * clicks and keys, with the fixture recording each message in messages and supplying the reply
 * from answer. "Test" is the open installation throughout, so operations on it must respect a file
 * in use.
 */
#include "shell/AdminFixture.h"
#include "shell/uInstallations.h"
#include "shell/ui/ufmInstallationChangeName.h"
#include "shell/ui/ufmProjectsManagement.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace corvane;
using namespace corvane::test;

namespace {

// Gives the descriptions in the order of the list, so comparisons with it check the order of the
// rows as well as their names.
QStringList listedNames(TdmADOProjects& projects)
{
    TProjectList list;
    projects.GetProjects(list);
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.GetItem(i)->Description;
    return names;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Text that is not a number becomes 0 here; tests that care about the text itself read it
// directly.
int devicesIn(const QString& name)
{
    return InstallationDeviceCountText(name).toInt();
}

} // namespace

TEST_F(AdminTest, NamesThatAreUnsafeListedOrAlreadyAFileAreRefused)
{
    makeInstallation(QStringLiteral("Orphan")); // a file without a row
    // Each name breaks a different rule: empty, path parts, a leading dot, a line break, the
    // template's name in other letter case, the projects database, 51 characters, a listed name
    // and an unlisted file.
    for (const QString& name : {QString(), QStringLiteral("../escape"), QStringLiteral("a/b"), QStringLiteral(".hidden"),
                                QStringLiteral("line\nbreak"), QStringLiteral("corvanebrisal"), QStringLiteral("Projects"),
                                QString(51, QLatin1Char('x')), QStringLiteral("Test"), QStringLiteral("Orphan")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(NewInstallationNameError(projects, name).isEmpty());
        // Creation must refuse by itself, as a caller may not have asked for the name check first.
        EXPECT_FALSE(CreateInstallation(projects, name).isEmpty());
    }
    EXPECT_EQ(listedNames(projects), QStringList({"Test"}));
    // "../escape" would resolve from the data folder to its parent, so that is where a stray file
    // would show.
    EXPECT_FALSE(QFile::exists(folder.path("escape.mdb")));
    EXPECT_EQ(QDir(folder.path("data")).entryList({"*.mdb"}, QDir::Files).size(), 4); // Projects, template, Test, Orphan
}

TEST_F(AdminTest, NewInstallationIsAFreshTemplateCopyAndItsRow)
{
    // The quote would end an SQL string and the semicolon a statement, so this name shows that
    // both the row and the file keep it unchanged.
    EXPECT_EQ(CreateInstallation(projects, QStringLiteral("O'Brien; studio")), QString());
    const QString file = TdmADOConnection::InstallationFilePath(QStringLiteral("O'Brien; studio"));
    EXPECT_EQ(bytesOf(file), bytesOf(folder.path("data/CorvaneBrisal.mdb")));
    EXPECT_EQ(listedNames(projects), QStringList({"Test", "O'Brien; studio"}));
    // No partial file may remain beside the finished one.
    EXPECT_FALSE(QFile::exists(file + ".part"));
}

TEST_F(AdminTest, CopyOfTheOpenInstallationCarriesItsPendingWrites)
{
    addRow(QStringLiteral("Studio A"), 4422);
    addRow(QStringLiteral("Studio B"), 4423);
    // Rows just written can still sit in the write-ahead log, where a plain copy of the .mdb file
    // would miss them. This makes sure the case really arises before the copy.
    ASSERT_TRUE(QFileInfo(folder.path("data/Test.mdb-wal")).size() > 0) << "the open file writes through its log";
    EXPECT_EQ(CopyInstallation(projects, module.get(), QStringLiteral("Test"), QStringLiteral("Copy")), QString());
    EXPECT_EQ(InstallationDeviceCountText(QStringLiteral("Copy")), QStringLiteral("2"));
    EXPECT_EQ(listedNames(projects), QStringList({"Test", "Copy"}));

    // A failed copy leaves the list and the files as they were and says why.
    QFile::remove(TdmADOConnection::InstallationFilePath(QStringLiteral("Copy")));
    makeInstallation(QStringLiteral("Taken"));
    const QByteArray taken = bytesOf(TdmADOConnection::InstallationFilePath(QStringLiteral("Taken")));
    // "Taken" has a file but no row: the copy must refuse it and leave its bytes alone.
    EXPECT_FALSE(CopyInstallation(projects, module.get(), QStringLiteral("Test"), QStringLiteral("Taken")).isEmpty());
    EXPECT_EQ(bytesOf(TdmADOConnection::InstallationFilePath(QStringLiteral("Taken"))), taken);
    EXPECT_FALSE(CopyInstallation(projects, module.get(), QStringLiteral("Missing"), QStringLiteral("New")).isEmpty());
    EXPECT_EQ(listedNames(projects), QStringList({"Test", "Copy"}));
    EXPECT_FALSE(QFile::exists(TdmADOConnection::InstallationFilePath(QStringLiteral("New"))));
}

TEST_F(AdminTest, RenameCopiesTheOpenFileWholeThenRenamesTheRow)
{
    addRow(QStringLiteral("Studio A"), 4422);
    // The refused name comes first, and the rename after it still starts from an unchanged "Test".
    EXPECT_FALSE(RenameOpenInstallation(projects, *module, QStringLiteral("../x")).isEmpty());
    EXPECT_EQ(RenameOpenInstallation(projects, *module, QStringLiteral("Renamed")), QString());
    // The list holds one name, so the existing row was renamed and none was added.
    EXPECT_EQ(listedNames(projects), QStringList({"Renamed"}));
    EXPECT_EQ(devicesIn(QStringLiteral("Renamed")), 1);
    EXPECT_TRUE(QFile::exists(TdmADOConnection::InstallationFilePath(QStringLiteral("Test")))) << "the old file stays";
}

TEST_F(AdminTest, DeleteKeepsTheOpenOneAndRemovesTheRowOfAMissingFile)
{
    CreateInstallation(projects, QStringLiteral("Gone"));
    CreateInstallation(projects, QStringLiteral("Other"));
    QFile::remove(TdmADOConnection::InstallationFilePath(QStringLiteral("Gone")));
    // Deletion takes both the row's id and its name, so the id is looked up from the list first.
    const int test = projects.GetProjectId(QStringLiteral("Test"));
    EXPECT_EQ(DeleteInstallation(projects, test, QStringLiteral("Test")), TInstallationDelete::IsOpen);
    EXPECT_EQ(DeleteInstallation(projects, projects.GetProjectId("Gone"), QStringLiteral("Gone")),
              TInstallationDelete::Deleted);
    EXPECT_EQ(DeleteInstallation(projects, projects.GetProjectId("Other"), QStringLiteral("Other")),
              TInstallationDelete::Deleted);
    EXPECT_FALSE(QFile::exists(TdmADOConnection::InstallationFilePath(QStringLiteral("Other"))));
    EXPECT_EQ(listedNames(projects), QStringList({"Test"}));
    // A row whose name cannot be a file touches no file and still goes.
    RunSql(projects.DDBBProjects(), "INSERT INTO PROJECTLIST (Description) VALUES ('../Projects')");
    EXPECT_EQ(DeleteInstallation(projects, projects.GetProjectId("../Projects"), QStringLiteral("../Projects")),
              TInstallationDelete::Deleted);
    EXPECT_TRUE(QFile::exists(TdmADOProjects::ProjectsFilePath()));
}

TEST_F(AdminTest, ManagerListsCountsSelectsAndProtectsTheOpenInstallation)
{
    addRow(QStringLiteral("Studio A"), 4422);
    CreateInstallation(projects, QStringLiteral("Broken"));
    QFile::remove(TdmADOConnection::InstallationFilePath(QStringLiteral("Broken")));
    RunSql(projects.DDBBProjects(), "INSERT INTO PROJECTLIST (Description) VALUES ('../evil')");

    // The manager is created without an owner here; choosing an installation closes and frees it,
    // which the destroyed signal reports.
    auto* manager = new TfmProjectsManagement(&projects, module.get());
    int selected = -1;
    bool closed = false;
    manager->OnInstallationSelected = [&](int id) { selected = id; };
    QObject::connect(manager, &QObject::destroyed, [&] { closed = true; });
    manager->show();
    QTreeWidget* view = manager->ListViewProjects;
    // The three rows are "Test" with its one device, "Broken" without a file and "../evil", whose
    // name cannot be a file. The last two show "Bad handle" in place of a count.
    ASSERT_EQ(view->topLevelItemCount(), 3);
    EXPECT_EQ(view->topLevelItem(0)->text(1), "Test");
    EXPECT_EQ(view->topLevelItem(0)->text(2), "1");
    EXPECT_EQ(view->topLevelItem(1)->text(2), "Bad handle");
    EXPECT_EQ(view->topLevelItem(2)->text(2), "Bad handle");
    EXPECT_EQ(manager->LSelectedInstall->text(), "No installation selected");
    EXPECT_FALSE(manager->BSelect->isEnabled());
    EXPECT_FALSE(manager->BEdit->isEnabled());

    view->setCurrentItem(view->topLevelItem(0));
    EXPECT_EQ(manager->LSelectedInstall->text(), "Selected Installation: Test");
    EXPECT_TRUE(manager->BEdit->isEnabled());
    // Deleting the open installation is refused with a message and no question, and the row stays.
    QTest::mouseClick(manager->BDelete, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList({"Installation currently open. Can not perform action."}));
    EXPECT_EQ(view->topLevelItemCount(), 3);

    // The row of a missing file can be deleted.
    messages.clear();
    view->setCurrentItem(view->topLevelItem(1));
    // The question is recorded and answered yes, so the list falls from three rows to two.
    QTest::mouseClick(manager->BDelete, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList({"Selected installation (Broken) will be deleted. Are you sure?"}));
    EXPECT_EQ(view->topLevelItemCount(), 2);

    view->setCurrentItem(view->topLevelItem(0));
    QTest::mouseClick(manager->BSelect, Qt::LeftButton);
    EXPECT_EQ(selected, projects.GetProjectId("Test"));
    // The manager is freed by a deferred delete, so destroyed is not emitted until these events
    // are run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed) << "closed and freed";
}

TEST_F(AdminTest, ManagerNewAndCopyDialogsStayOpenOnARefusedName)
{
    addRow(QStringLiteral("Studio A"), 4422);
    auto* manager = new TfmProjectsManagement(&projects, module.get());
    manager->show();

    QStringList steps;
    // The handler has to be set before the click, because a modal dialog holds the click until it
    // closes; the dialog is worked from inside the handler.
    onNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<TfmProjectsManagementNew*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->e1->setText(QStringLiteral("Test")); // listed
        QTest::mouseClick(dialog->B1, Qt::LeftButton);
        // "1" records that the dialog was still visible after the refused name. It is noted here
        // and compared once the modal call is over.
        steps << QString::number(dialog->isVisible());
        dialog->e1->setText(QStringLiteral("Second"));
        QTest::mouseClick(dialog->B1, Qt::LeftButton);
    });
    QTest::mouseClick(manager->B3, Qt::LeftButton);
    EXPECT_EQ(steps, QStringList({"1"}));
    ASSERT_EQ(manager->ListViewProjects->topLevelItemCount(), 2);
    EXPECT_EQ(manager->ListViewProjects->topLevelItem(1)->text(1), "Second");
    // A new installation comes from the template and so has no devices, while the copy further
    // down shows the one device of "Test".
    EXPECT_EQ(manager->ListViewProjects->topLevelItem(1)->text(2), "0");

    onNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<TfmProjectsManagementCopy*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->C1->count(), 2);
        dialog->C1->setCurrentText(QStringLiteral("Test"));
        dialog->e1->setText(QStringLiteral("Copy of Test"));
        QTest::mouseClick(dialog->B1, Qt::LeftButton);
    });
    QTest::mouseClick(manager->BCopy, Qt::LeftButton);
    ASSERT_EQ(manager->ListViewProjects->topLevelItemCount(), 3);
    EXPECT_EQ(manager->ListViewProjects->topLevelItem(2)->text(2), "1");
    manager->close();
}

TEST_F(AdminTest, RenameDialogAsksAndHandsOverTheName)
{
    auto* dialog = new TfmInstallationChangeName(QStringLiteral("Test"));
    QString renamed;
    dialog->OnNameChanged = [&](const QString& name) { renamed = name; };
    dialog->show();
    EXPECT_FALSE(dialog->BNew->isEnabled());
    dialog->Ee1->clear();
    // Typed as keys, so the dialog sees the same edits as from a user before its button is
    // enabled.
    QTest::keyClicks(dialog->Ee1, QStringLiteral("North"));
    EXPECT_TRUE(dialog->BNew->isEnabled());
    // Refusing the question must keep the name from being handed over, so renamed is still empty
    // after the click.
    answer = false;
    QTest::mouseClick(dialog->BNew, Qt::LeftButton);
    EXPECT_EQ(renamed, QString());
    answer = true;
    // Return in the edit takes the same path as the button, including the question, which is now
    // accepted.
    QTest::keyClick(dialog->Ee1, Qt::Key_Return);
    EXPECT_EQ(renamed, QStringLiteral("North"));
    EXPECT_EQ(messages.last(), QStringLiteral("Application will close automatically.\r\nDo you want to continue ?"));
}
