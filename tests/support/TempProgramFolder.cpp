/*
 * Builds a throwaway program folder and points the program's path settings at it for as long as
 * the object lives, with an optional copy of the data files laid over it. The paths are set
 * through free functions, not kept per object, so the destruction of one object clears them for
 * any other still alive.
 */
#include "TempProgramFolder.h"

#include "protocol/uProgramPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace corvane::test {

TempProgramFolder::TempProgramFolder(bool withFolders)
{
    QDir d(m_dir.path());
    if (withFolders) {
        d.mkpath(QStringLiteral("data/wav"));
    }
    // Made even without the data folders, since the mirror path set below names it.
    d.mkpath(QStringLiteral("registry"));
    SetProgramFilePath(programPath());
    SetRegistryMirrorDir(mirrorDir());
}

TempProgramFolder::~TempProgramFolder()
{
    // Runs before m_dir, as a member, removes the folder, so the paths are cleared while it still
    // exists.
    SetProgramFilePath(QString());
    SetRegistryMirrorDir(QString());
}

QString TempProgramFolder::dir() const { return m_dir.path(); }
QString TempProgramFolder::programPath() const { return m_dir.path() + QStringLiteral("/ControlCorvane"); }
QString TempProgramFolder::path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
QString TempProgramFolder::iniPath() const { return m_dir.path() + QStringLiteral("/ControlCorvane.INI"); }
QString TempProgramFolder::mirrorDir() const { return m_dir.path() + QStringLiteral("/registry"); }

void TempProgramFolder::copyProgramData() const
{
    // The build lays generated files (database templates) into <build>/data; the
    // source tree holds the checked-in ones.
    // Source last, so a stale build copy never hides a checked-in file.
    const QStringList roots = {QStringLiteral(CORVANE_BUILD_DATA_DIR),
                               QStringLiteral(CORVANE_SOURCE_DIR "/data")};
    for (const QString& root : roots) {
        if (root.isEmpty() || !QFileInfo::exists(root))
            continue;
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString src = it.next();
            // <root>/wav/a.wav gives wav/a.wav, which lands in data/wav/a.wav.
            const QString rel = QDir(root).relativeFilePath(src);
            const QString dst = path(QStringLiteral("data/") + rel);
            QDir().mkpath(QFileInfo(dst).absolutePath());
            // QFile::copy does not overwrite: without this, the build's copy from the first pass
            // would stay.
            QFile::remove(dst);
            QFile::copy(src, dst);
        }
    }
}

} // namespace corvane::test
