/*
 * Works out the program's file, its folder and the settings folder, each from an override when one
 * is set and from the system otherwise. The overrides are process-wide and have no lock, so set
 * them before other threads ask for a path.
 */
#include "protocol/uProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace corvane {

namespace {
QString& programOverride()
{
    static QString path;
    return path;
}
QString& mirrorOverride()
{
    static QString dir;
    return dir;
}
} // namespace

QString ProgramFilePath()
{
    if (!programOverride().isEmpty())
        return programOverride();
    // applicationFilePath needs the application object; until one exists, a name in the working
    // directory serves.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QDir::currentPath() + QStringLiteral("/ControlCorvane");
}

QString ProgramDir()
{
    return QFileInfo(ProgramFilePath()).absolutePath();
}

QString ProgramSubPath(const QString& relative)
{
    return ProgramDir() + QLatin1Char('/') + relative;
}

void SetProgramFilePath(const QString& path)
{
    programOverride() = path;
}

QString RegistryMirrorDir()
{
    if (!mirrorOverride().isEmpty())
        return mirrorOverride();
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/QVK");
}

void SetRegistryMirrorDir(const QString& dir)
{
    mirrorOverride() = dir;
}

} // namespace corvane
