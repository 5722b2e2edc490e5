#pragma once
// The installations' files in "data" beside the program: their device counts,
// and making, copying, deleting and renaming them together with their rows of
// the installations list. Every name is checked (InstallationNameError) before
// a file is touched, also a name read back from the list.
#include "storage/udmADOConnection.h"

#include <QString>
#include <QStringList>

class TdmADOProjects;

namespace corvane {

// The number of devices of an installation as the manager shows it, or "Bad
// handle" when its file is missing, damaged or its name unusable. Opens a
// connection of its own and never creates a file.
QString InstallationDeviceCountText(const QString& Name);

// Why a name cannot be given to a new, copied or renamed installation: the
// storage's name rules, a name already listed, or a file of that name already
// in "data". Empty when it can.
QString NewInstallationNameError(TdmADOProjects& Projects, const QString& Name);

// Copies a database file completely to the installation file of Name, never
// over an existing file: written to a temporary file beside it, synced, then
// linked under its name. Empty on success, else why (nothing left behind).
QString CopyInstallationFile(const QString& SourcePath, const QString& Name);

// New: a fresh copy of the template, then the list's row. Empty on success.
QString CreateInstallation(TdmADOProjects& Projects, const QString& Name);

// Copy of the installation SourceName under Name, then the list's row. When
// the source is the open installation (Open connected to it) its pending
// writes and write-ahead log go into its file first. Empty on success.
QString CopyInstallation(TdmADOProjects& Projects, TdmADOConnection* Open, const QString& SourceName,
                         const QString& Name);

enum class TInstallationDelete {
    Deleted,     // file and row gone (or only the row, when the file was missing)
    IsOpen,      // the installation open now; nothing done
    NotDeleted,  // the file exists and could not be deleted; nothing else changed
};
TInstallationDelete DeleteInstallation(TdmADOProjects& Projects, int IdProject, const QString& Name);

// Rename of the open installation: its pending writes and log go into its file,
// the file is copied completely under the new name and only then the list's
// row renamed; the old file stays. Empty on success (the program then ends).
QString RenameOpenInstallation(TdmADOProjects& Projects, TdmADOConnection& Open, const QString& NewName);

// The message shown when the installation opened last cannot be opened: it
// names the real reason (the file is missing, read-only or cannot be read as
// an installation). The file itself is never touched.
QString InstallationOpenFailureText(const QString& Name);

// What the main window does when an installation does not open: the message,
// and whether the installations list forgets it. One held by another program
// (or another copy of this one) is in use, not refused: it stays listed.
struct TInstallationOpenFailure {
    QString Text;
    bool Forget = false;
};
TInstallationOpenFailure InstallationOpenFailure(const QString& Name, TdmADOConnection::TOpenResult Result);

// After that failure: the list forgets the installation opened last, and only
// it; the first of the others (if any) is opened at the next start.
void ForgetRefusedInstallation(TdmADOProjects& Projects);

// Tells which of the template's tables an installation lacked and got again, empty.
QString RestoredTablesText(const QString& Name, const QStringList& Tables);

} // namespace corvane
