/*
 * Keeps the list of installations in the PROJECTLIST table and mirrors the row marked IsLastOpen
 * in two public fields. OpenProjectsDatabase comes first: it opens the file under this object's
 * connection name and loads the mark, and the other queries then go through db() by that name.
 * SetLastOpenProject moves the mark and reloads the fields, and RenameProject takes its target
 * from them.
 */
#include "storage/udmADOProjects.h"

#include "protocol/uProgramPaths.h"
#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"

#include <QSqlQuery>

using namespace corvane;

TdmADOProjects::TdmADOProjects()
    : m_connectionName(NewConnectionName(QStringLiteral("corvane.projects")))
{
}

TdmADOProjects::~TdmADOProjects()
{
    CloseDatabase(m_connectionName);
}

// Before a connection of this name exists the result is a default, invalid handle. The false
// argument keeps Qt from opening a closed connection as a side effect.
QSqlDatabase TdmADOProjects::db() const
{
    if (!QSqlDatabase::contains(m_connectionName))
        return QSqlDatabase();
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlDatabase TdmADOProjects::DDBBProjects() const
{
    return db();
}

QString TdmADOProjects::ProjectsFilePath()
{
    return ProgramSubPath(QStringLiteral("data/Projects.mdb"));
}

// Reading the mark is part of opening: an exception from either step closes the connection again
// and gives false. A list with no marked row still counts as opened.
bool TdmADOProjects::OpenProjectsDatabase()
{
    try {
        OpenDatabaseFile(m_connectionName, ProjectsFilePath());
        LoadLastOpenProject();
        return true;
    } catch (const std::exception&) {
        CloseDatabase(m_connectionName);
        return false;
    }
}

// Leaves both fields as they were when no row is marked, so after a first open LastOpenIdProject
// stays -1.
void TdmADOProjects::LoadLastOpenProject()
{
    QSqlQuery q = RunSql(db(), QStringLiteral("SELECT IdProject, Description FROM PROJECTLIST "
                                              "WHERE IsLastOpen = 1 ORDER BY IdProject LIMIT 1"));
    if (!q.next())
        return;
    LastOpenIdProject = DbInt(q.value(0), -1);
    LastOpenDescription = DbText(q.value(1));
}

void TdmADOProjects::SetLastOpenProject(int IdProject)
{
    // The new mark is set before the old one is cleared. If 2 was marked and 5 is chosen, both
    // carry 1 for a moment, then only 5 does.
    RunSql(db(), QStringLiteral("UPDATE PROJECTLIST SET IsLastOpen = 1 WHERE IdProject = ?"), {IdProject});
    RunSql(db(), QStringLiteral("UPDATE PROJECTLIST SET IsLastOpen = 0 WHERE IdProject <> ?"), {IdProject});
    LoadLastOpenProject();
}

void TdmADOProjects::AddProject(const QString& name)
{
    // The description also has to serve as a file name inside "data", so a refused name raises
    // before anything is written.
    if (const QString error = InstallationNameError(name); !error.isEmpty())
        throw EDatabaseError(error);
    RunSql(db(), QStringLiteral("INSERT INTO PROJECTLIST (Description) VALUES (?)"), {name});
}

bool TdmADOProjects::ProjectExists(const QString& name)
{
    return SqlHasRow(db(), QStringLiteral("SELECT IdProject FROM PROJECTLIST WHERE Description = ?"), {name});
}

// Among equal descriptions the lowest id wins; -1 is the fallback for a name not in the list.
int TdmADOProjects::GetProjectId(const QString& name)
{
    return DbInt(SqlScalar(db(), QStringLiteral("SELECT IdProject FROM PROJECTLIST WHERE Description = ? "
                                                "ORDER BY IdProject LIMIT 1"),
                           {name}),
                 -1);
}

QString TdmADOProjects::GetProjectName(int IdProject)
{
    return DbText(SqlScalar(db(), QStringLiteral("SELECT Description FROM PROJECTLIST WHERE IdProject = ?"), {IdProject}));
}

void TdmADOProjects::GetProjects(TProjectList& list)
{
    list.Clear();
    QSqlQuery q = RunSql(db(), QStringLiteral("SELECT IdProject, Description FROM PROJECTLIST ORDER BY IdProject"));
    while (q.next())
        list.AddProject(DbInt(q.value(0), -1), DbText(q.value(1)));
}

void TdmADOProjects::DeleteProject(int IdProject)
{
    RunSql(db(), QStringLiteral("DELETE FROM PROJECTLIST WHERE IdProject = ?"), {IdProject});
}

void TdmADOProjects::ClearProjects()
{
    RunSql(db(), QStringLiteral("DELETE FROM PROJECTLIST"));
}

void TdmADOProjects::RenameProject(const QString& newName)
{
    // The new name passes the same check as in AddProject. The row changed is the one in
    // LastOpenIdProject, so a last open project must have been loaded first.
    if (const QString error = InstallationNameError(newName); !error.isEmpty())
        throw EDatabaseError(error);
    RunSql(db(), QStringLiteral("UPDATE PROJECTLIST SET Description = ? WHERE IdProject = ?"),
           {newName, LastOpenIdProject});
}
