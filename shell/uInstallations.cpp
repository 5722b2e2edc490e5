/*
 * Creates, copies, renames and deletes installations, keeping each database file in step with its
 * row in the list of projects. New names follow one path: the name is checked, the file is copied
 * under it, the list is told, and the copy is removed if the list fails. An open installation is
 * settled before it is copied. These operations return an empty string on success and a text for
 * the user on failure, while DeleteInstallation answers with an enum and lets exceptions through.
 */
#include "shell/uInstallations.h"

#include "protocol/uProgramPaths.h"
#include "storage/uInstallationOperations.h"
#include "storage/udmADOConnection.h"
#include "storage/udmADOProjects.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

#include <unistd.h>

namespace corvane {

namespace {

QString templatePath()
{
    return ProgramSubPath(QStringLiteral("data/CorvaneBrisal.mdb"));
}

bool syncFile(const QString& path)
{
    QFile file(path);
    // The copy's data must be on the disk before CopyInstallationFile links it to its final name,
    // or a power cut could leave that name on an incomplete file.
    return file.open(QIODevice::ReadWrite) && ::fsync(file.handle()) == 0;
}

// Moves the open installation's pending writes and log into its file.
QString settleOpenInstallation(TdmADOConnection& Open)
{
    try {
        SettleInstallationFile(Open);
        return {};
    } catch (const std::exception& e) {
        return QStringLiteral("The open installation could not be written to its file: %1")
            .arg(QString::fromUtf8(e.what()));
    }
}

} // namespace

QString InstallationDeviceCountText(const QString& Name)
{
    const QString bad = QStringLiteral("Bad handle");
    QString path;
    // A name that gives no path and a file that cannot be counted end in the same text, so one bad
    // installation does not break a list of them.
    try {
        path = TdmADOConnection::InstallationFilePath(Name);
    } catch (const std::exception&) {
        return bad;
    }
    try {
        return QString::number(CountInstallationDevices(path));
    } catch (const std::exception&) {
        return bad;
    }
}

QString NewInstallationNameError(TdmADOProjects& Projects, const QString& Name)
{
    // Must come first: InstallationFilePath below can throw for a name that breaks the rules. The
    // file is checked besides the list because one may lie in the folder without being listed.
    if (QString error = InstallationNameError(Name); !error.isEmpty())
        return error;
    if (Projects.ProjectExists(Name))
        return QStringLiteral("An installation named \"%1\" is already listed.").arg(Name);
    if (QFileInfo::exists(TdmADOConnection::InstallationFilePath(Name)))
        return QStringLiteral("A file of the installation \"%1\" already exists in the data folder.").arg(Name);
    return {};
}

QString CopyInstallationFile(const QString& SourcePath, const QString& Name)
{
    QString target;
    try {
        target = TdmADOConnection::InstallationFilePath(Name);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    if (!QFileInfo(SourcePath).isFile())
        return QStringLiteral("The file %1 does not exist.").arg(SourcePath);
    if (QFileInfo::exists(target))
        return QStringLiteral("The file %1 already exists.").arg(target);
    if (InstallationFileInUse(SourcePath))
        return QStringLiteral("The file %1 is in use by another program.").arg(SourcePath);
    const QString partial = target + QStringLiteral(".part");
    // Clears what an interrupted copy left behind, since QFile::copy does not overwrite an
    // existing file.
    QFile::remove(partial);
    // A half-written copy never carries the installation's name: it gets it
    // only once whole and on the disk, and never over another file.
    const bool ok = QFile::copy(SourcePath, partial) && syncFile(partial)
                    && ::link(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) == 0;
    // After a successful link the data has two names, so removing this one leaves the target
    // whole. After a failure it clears the partial copy.
    QFile::remove(partial);
    if (!ok)
        return QStringLiteral("The file %1 could not be written.").arg(target);
    return {};
}

QString CreateInstallation(TdmADOProjects& Projects, const QString& Name)
{
    try {
        if (QString error = NewInstallationNameError(Projects, Name); !error.isEmpty())
            return error;
        if (QString error = CopyInstallationFile(templatePath(), Name); !error.isEmpty())
            return error;
        // Without this removal the unlisted file would stay, and NewInstallationNameError would
        // refuse the same name at the next attempt. The outer catch turns the rethrown error into
        // the returned text.
        try {
            Projects.AddProject(Name);
        } catch (...) {
            QFile::remove(TdmADOConnection::InstallationFilePath(Name));
            throw;
        }
        return {};
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

// The file is copied first; when the list refuses the name the copy goes again.
template <typename Register>
static QString copyThenRegister(const QString& source, const QString& name, Register registerName)
{
    if (QString error = CopyInstallationFile(source, name); !error.isEmpty())
        return error;
    // The exception goes on to the caller, whose own catch makes the text.
    try {
        registerName();
    } catch (...) {
        QFile::remove(TdmADOConnection::InstallationFilePath(name));
        throw;
    }
    return {};
}

QString CopyInstallation(TdmADOProjects& Projects, TdmADOConnection* Open, const QString& SourceName,
                         const QString& Name)
{
    try {
        if (QString error = NewInstallationNameError(Projects, Name); !error.isEmpty())
            return error;
        const QString source = TdmADOConnection::InstallationFilePath(SourceName);
        // Only the main file is copied, so changes still in the open database's log would be
        // missing from the copy. Other installations are copied as they stand on the disk.
        if (Open && Open->Connected() && Open->InstallationName == SourceName) {
            if (QString error = settleOpenInstallation(*Open); !error.isEmpty())
                return error;
        }
        return copyThenRegister(source, Name, [&] { Projects.AddProject(Name); });
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

TInstallationDelete DeleteInstallation(TdmADOProjects& Projects, int IdProject, const QString& Name)
{
    if (IdProject == Projects.LastOpenIdProject)
        return TInstallationDelete::IsOpen;
    // A name that cannot be a file of "data" has no file to delete: only its row goes.
    if (InstallationNameError(Name).isEmpty()) {
        const QString path = TdmADOConnection::InstallationFilePath(Name);
        // The file goes before the row: if it cannot be removed, the installation stays listed and
        // the deletion can be tried again. A file already missing does not prevent the row from
        // going.
        if (QFileInfo::exists(path) && !QFile::remove(path))
            return TInstallationDelete::NotDeleted;
        // SQLite's side files belong to the deleted database and must not meet a later file of the
        // same name. They are often absent, so the results are not checked.
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
    }
    Projects.DeleteProject(IdProject);
    return TInstallationDelete::Deleted;
}

QString RenameOpenInstallation(TdmADOProjects& Projects, TdmADOConnection& Open, const QString& NewName)
{
    try {
        if (QString error = NewInstallationNameError(Projects, NewName); !error.isEmpty())
            return error;
        // Renaming is a copy under the new name followed by a change in the list. This function
        // neither deletes the old file nor moves Open to the new one.
        const QString source = TdmADOConnection::InstallationFilePath(Open.InstallationName);
        if (Open.Connected()) {
            if (QString error = settleOpenInstallation(Open); !error.isEmpty())
                return error;
        }
        return copyThenRegister(source, NewName, [&] { Projects.RenameProject(NewName); });
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

QString InstallationOpenFailureText(const QString& Name)
{
    QString path;
    // A name that gives no path leaves it empty, which is reported below as a file not found.
    try {
        path = TdmADOConnection::InstallationFilePath(Name);
    } catch (const std::exception&) {
    }
    const QFileInfo file(path);
    // The first cause that applies is named, from missing through unreadable to read-only; the
    // last text is for a file whose access is in order. The permission bits are looked at as well
    // because, for root, isWritable can be true of a file that has no write bit.
    QString reason;
    if (path.isEmpty() || !file.exists())
        reason = QStringLiteral("No file found: %1. ");
    else if (!file.isReadable())
        reason = QStringLiteral("The file cannot be read: %1. ");
    else if (!file.isWritable() || !(file.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
        reason = QStringLiteral("The file is read-only: %1. ");
    else
        reason = QStringLiteral("The file cannot be read as an installation: %1. ");
    return QStringLiteral("We are sorry for the inconvenience.\r\n\r\nA functional error has occurred.\r\n")
           + reason.arg(Name)
           + QStringLiteral("\r\nInstallation will be initialized. Please reboot the application.");
}

TInstallationOpenFailure InstallationOpenFailure(const QString& Name, TdmADOConnection::TOpenResult Result)
{
    // The flag is false here, matching the text's promise that the installation stays listed.
    // Other failures give true, with a text that announces an initialization.
    if (Result == TdmADOConnection::TOpenResult::InUse)
        return {QStringLiteral("The installation %1 is in use by another program, or by this program started "
                               "once more.\r\nIt stays in the installations list: close it there, then start the "
                               "program again.")
                    .arg(Name),
                false};
    return {InstallationOpenFailureText(Name), true};
}

void ForgetRefusedInstallation(TdmADOProjects& Projects)
{
    // The refused project is deleted before the list is read, so it cannot be picked again. The
    // first one left becomes the last open project; with none left, the id stays at -1, which
    // means no project.
    const int refused = Projects.LastOpenIdProject;
    if (refused != -1)
        Projects.DeleteProject(refused);
    Projects.LastOpenIdProject = -1;
    Projects.LastOpenDescription.clear();
    TProjectList others;
    Projects.GetProjects(others);
    if (others.Count() > 0)
        Projects.SetLastOpenProject(others.GetItem(0)->IdProject);
}

QString RestoredTablesText(const QString& Name, const QStringList& Tables)
{
    // Both values go into one arg call, so a "%2" inside a name is not taken for the place of the
    // tables.
    return QStringLiteral("The installation %1 lacked the tables %2: they were made again, empty.")
        .arg(Name, Tables.join(QStringLiteral(", ")));
}

} // namespace corvane
