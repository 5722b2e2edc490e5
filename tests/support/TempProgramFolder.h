#pragma once
// Gives a test its own program folder: the program path, "data", "data/wav",
// "img", "log" and the settings mirror all live in a fresh temporary folder.
#include <QString>
#include <QTemporaryDir>

namespace corvane::test {

class TempProgramFolder {
public:
    // withFolders: create "data" and "data/wav" (the program's required folders).
    explicit TempProgramFolder(bool withFolders = true);
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    QString dir() const;                       // the program's folder
    QString programPath() const;               // <dir>/ControlCorvane
    QString path(const QString& relative) const;
    QString iniPath() const;                   // <dir>/ControlCorvane.INI
    QString mirrorDir() const;                 // stands in for the user's registry
    // Copies the checked-in runtime files of data/ (templates, demo replies) into the folder.
    void copyProgramData() const;

private:
    QTemporaryDir m_dir;
};

} // namespace corvane::test
