/*
 * Holds a connection name instead of a database handle, and the last open project as plain fields
 * that callers read directly.
 */
#pragma once
// The installations list "data/Projects.mdb" and the installation opened last.
#include "protocol/uCorvaneBrisalClassesRecords.h"

#include <QSqlDatabase>
#include <QString>

class TdmADOProjects {
public:
    TdmADOProjects();
    ~TdmADOProjects();
    TdmADOProjects(const TdmADOProjects&) = delete;
    TdmADOProjects& operator=(const TdmADOProjects&) = delete;

    // The connection component; open after OpenProjectsDatabase.
    QSqlDatabase DDBBProjects() const;
    static QString ProjectsFilePath();

    // -1 until a marked row has been loaded; RenameProject uses this value as the key of the row
    // it changes.
    int LastOpenIdProject = -1;
    QString LastOpenDescription;

    bool OpenProjectsDatabase();
    void LoadLastOpenProject();
    void SetLastOpenProject(int IdProject);
    void AddProject(const QString& name);
    bool ProjectExists(const QString& name);
    int GetProjectId(const QString& name);
    QString GetProjectName(int IdProject);
    void GetProjects(TProjectList& list);
    void DeleteProject(int IdProject);
    void ClearProjects();
    void RenameProject(const QString& newName);

private:
    QSqlDatabase db() const;
    // Owned by this object: the destructor closes the connection of this name, which is why
    // copying is disabled.
    QString m_connectionName;
};
