#pragma once
// Where the program lives: its file path decides the settings file and the
// folders "data", "img" and "log" beside it. Tests point it at a temporary folder.
#include <QString>

namespace corvane {

// Full path of the program's file (by default the running executable).
QString ProgramFilePath();
// Folder of the program's file, without a trailing '/'.
QString ProgramDir();
// A path beside the program, e.g. ProgramSubPath("data/Projects.mdb").
QString ProgramSubPath(const QString& relative);
// Overrides the program's file path; an empty text returns to the executable's.
void SetProgramFilePath(const QString& path);

// Folder that stands in for the current user's registry (the settings mirror).
// Default: $XDG_CONFIG_HOME/QVK, or ~/.config/QVK.
QString RegistryMirrorDir();
void SetRegistryMirrorDir(const QString& dir);

} // namespace corvane
