#pragma once
// The program's settings component: single reads and writes of the settings
// file, each call opening and closing the file, optionally mirrored into the
// user's registry (here an ini file per settings file under RegistryMirrorDir()).
#include <QList>
#include <QString>

#include <climits>

#include <memory>
#include <utility>

namespace corvane {
class IniFile;
}

class TdsIni {
public:
    TdsIni();
    ~TdsIni();
    TdsIni(const TdsIni&) = delete;
    TdsIni& operator=(const TdsIni&) = delete;

    bool SaveInRegistry = true;
    // When not empty the file lives in this folder under the common data folder.
    QString MyDocumentsDir;
    // An explicit path that wins over both rules when not blank.
    QString FileName;

    QString GetFileName() const;
    static QString GetCommonAppDataDir();
    // Path of the registry mirror that belongs to the settings file.
    QString GetRegistryFileName() const;

    void OpenFiles();
    void CloseFiles();

    // A settings file that cannot be read (a folder in its place, no right to
    // read it, too large) gives every read the value of the user's mirror when
    // that was synchronised, else its default, written nowhere; the first such
    // failure of the run is kept here for the user to be told. Writes still raise.
    static QString UnreadableSettings();
    static void ForgetUnreadableSettings();

    // Defaults that reads put back into a file (and values they mirror) are
    // saved together when the event loop next turns, or at exit; this saves
    // them now. Writes save at once, with what is pending for their file.
    static void FlushPending();

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue);
    int ReadInteger(const QString& section, const QString& key, int defaultValue);
    // An integer that must lie within [floor, ceiling]: a value outside reads as
    // the default and is replaced by it in the file, as a malformed one is.
    int ReadInteger(const QString& section, const QString& key, int defaultValue, int floor, int ceiling);
    bool ReadBool(const QString& section, const QString& key, bool defaultValue);
    // Several booleans of one section in one opening of the files: each is read,
    // written back and mirrored as ReadBool does it, in the order given.
    QList<bool> ReadBools(const QString& section, const QList<std::pair<QString, bool>>& keysAndDefaults);
    // One integer key with its default and the range it must lie in.
    struct TIntegerKey {
        QString Key;
        int Default = 0;
        int Floor = INT_MIN;
        int Ceiling = INT_MAX;
    };
    // The same for integers, each as ReadInteger does it.
    QList<int> ReadIntegers(const QString& section, const QList<TIntegerKey>& keys);
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

private:
    QString readValue(const QString& section, const QString& key, const QString& defaultText,
                      bool* found);
    void writeValue(const QString& section, const QString& key, const QString& text,
                    bool toFile, bool toRegistry);
    // After a read: a value equal to the default puts the default in the file; the registry copy
    // takes the value read when asked to.
    void keepRead(const QString& section, const QString& key, bool isDefault, const QString& defaultText,
                  const QString& valueText);
    void synchronise();
    // Opens the user's mirror alone, read only, in the file's place; false when
    // it cannot be read or was never synchronised.
    bool openMirrorOnly();
    bool readBoolOpen(const QString& section, const QString& key, bool defaultValue);
    int readIntegerOpen(const QString& section, const QString& key, int defaultValue, int floor = INT_MIN,
                        int ceiling = INT_MAX);
    // A read answered from the last identical read while neither file changed
    // since; otherwise `read` runs (opening the files) and its answer is kept.
    // Opens the files for a read, runs `read` and closes them; when they
    // cannot be opened, answers `unreadable` and notes why.
    template <typename Read>
    QString openForRead(const QString& unreadable, Read read);
    template <typename Read>
    QString rememberedRead(char kind, const QString& section, const QString& key, const QString& defaultText,
                           Read read);
    // Several keys of one section read as one remembered read; ReadOne reads a key of an open file.
    template <typename T, typename ReadOne>
    QList<T> readSeveral(char kind, const QString& section, const QList<TIntegerKey>& keys, ReadOne readOne);

    std::unique_ptr<corvane::IniFile> m_ini;
    std::unique_ptr<corvane::IniFile> m_registry;
    bool m_readOnly = false;       // the mirror stands in for the file: nothing is written
    bool m_readMirrorOnly = false; // the last read was answered that way
};
