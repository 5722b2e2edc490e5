#include "storage/cdsIni.h"

#include "protocol/uCorvaneErrors.h"
#include "protocol/uProgramPaths.h"
#include "storage/uIniFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <utility>
#include <vector>

namespace {

const QString kRegistrySection = QStringLiteral("REGISTRY");
const QString kUpdatedKey = QStringLiteral("UPDATED");

// The program's file name with its extension replaced by ".INI" (appended when it has none).
QString iniPathOf(const QString& programPath)
{
    const qsizetype slash = programPath.lastIndexOf(u'/');
    const qsizetype dot = programPath.lastIndexOf(u'.');
    if (dot > slash + 1)
        return programPath.left(dot) + QStringLiteral(".INI");
    return programPath + QStringLiteral(".INI");
}

// A decimal 32-bit number, spaces around it allowed; anything else is no number.
bool parseInt(const QString& text, int* out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok)
        *out = v;
    return ok;
}

bool textToBool(const QString& text, bool defaultValue)
{
    int v = 0;
    return parseInt(text, &v) ? v != 0 : defaultValue;
}

// What names an integer read besides its key: its default, and its range when it has one.
QString defaultsText(const TdsIni::TIntegerKey& k)
{
    QString text = QString::number(k.Default);
    if (k.Floor != INT_MIN || k.Ceiling != INT_MAX)
        text += QStringLiteral(" %1..%2").arg(k.Floor).arg(k.Ceiling);
    return text;
}

QString boolText(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// Closes the files at the end of an operation, also when it fails.
class OpenGuard {
public:
    // Closes only (the files were opened by the caller).
    struct Closer {
        TdsIni& ini;
        ~Closer() { ini.CloseFiles(); }
    };
    explicit OpenGuard(TdsIni& ini)
        : m_ini(ini)
    {
        m_ini.OpenFiles();
    }
    ~OpenGuard() { m_ini.CloseFiles(); }
    OpenGuard(const OpenGuard&) = delete;
    OpenGuard& operator=(const OpenGuard&) = delete;

private:
    TdsIni& m_ini;
};

// The answer of a read with the stamps of both files it came from. A read has
// effects on the files only when they lack what it reads (the default written
// back, the mirror filled); once they hold it, the same read of the same files
// gives the same answer and changes nothing, so it needs no opening.
struct RememberedRead {
    corvane::IniFileStamp file;
    corvane::IniFileStamp registry;
    QString value;
};

// What names a read: both files, its kind, section, key and default. The
// parts are kept apart (shared, not copied into one text) for a cheap lookup.
struct ReadId {
    QString file;
    QString registry;
    char kind = 0;
    QString section;
    QString key;
    QString defaultText;
    bool operator==(const ReadId&) const = default;
};

size_t qHash(const ReadId& id, size_t seed = 0)
{
    return qHashMulti(seed, id.file, id.registry, id.kind, id.section, id.key, id.defaultText);
}

QHash<ReadId, RememberedRead>& rememberedReads()
{
    static QHash<ReadId, RememberedRead> reads;
    return reads;
}

QString& unreadableSettings()
{
    static QString why;
    return why;
}

// Defaults that reads write back and values they mirror, per file, not yet
// saved: saved together once the event loop turns (or at exit) instead of the
// whole file once per read.
struct PendingWrite {
    QString section;
    QString key;
    QString value;
};

// The writes wait on the file as it was when they were made: a file another
// program has written since takes none of them (its values win, as they would
// have over writes made at once; later reads put back what is still missing).
struct PendingFile {
    corvane::IniFileStamp stamp;
    std::vector<PendingWrite> writes;
};

QHash<QString, PendingFile>& pendingWrites()
{
    static QHash<QString, PendingFile> writes;
    return writes;
}

// The writes pending for the file, or none when it changed under them.
const std::vector<PendingWrite>* pendingFor(const QString& path)
{
    const auto it = pendingWrites().find(path);
    if (it == pendingWrites().end())
        return nullptr;
    if (it->stamp != corvane::IniFile::CurrentStamp(path)) {
        pendingWrites().erase(it);
        return nullptr;
    }
    return &it->writes;
}

bool& flushQueued()
{
    static bool queued = false;
    return queued;
}

// A file just loaded reads as it will once the pending writes are saved.
void applyPending(corvane::IniFile& file)
{
    if (const std::vector<PendingWrite>* writes = pendingFor(file.Path())) {
        for (const PendingWrite& w : *writes)
            file.SetValue(w.section, w.key, w.value);
    }
}

// Saves the file; what was pending for it is in it now.
void saveNow(corvane::IniFile& file)
{
    file.Save();
    pendingWrites().remove(file.Path());
}

// Saves what a read puts back: a file that cannot take it (too large, not
// writable) stays as it is and is still read as it holds.
void saveWriteBack(corvane::IniFile& file)
{
    try {
        saveNow(file);
    } catch (const ECorvaneError& e) {
        qWarning("The settings read could not be written back: %s", e.what());
    }
}

void flushAtExit()
{
    TdsIni::FlushPending();
}

void deferWrite(corvane::IniFile& file, const QString& section, const QString& key, const QString& value)
{
    bool found = false;
    if (file.Value(section, key, &found) == value && found)
        return;
    file.SetValue(section, key, value);
    auto it = pendingWrites().find(file.Path());
    if (it == pendingWrites().end())
        it = pendingWrites().insert(file.Path(), {corvane::IniFile::CurrentStamp(file.Path()), {}});
    it->writes.push_back({section, key, value});
    if (flushQueued())
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        TdsIni::FlushPending();
        return;
    }
    flushQueued() = true;
    static const bool atExit = [] {
        qAddPostRoutine(flushAtExit);
        return true;
    }();
    (void)atExit;
    QMetaObject::invokeMethod(app, [] { TdsIni::FlushPending(); }, Qt::QueuedConnection);
}

} // namespace

TdsIni::TdsIni() = default;
TdsIni::~TdsIni() = default;

QString TdsIni::GetFileName() const
{
    if (!FileName.trimmed().isEmpty())
        return FileName;
    const QString program = corvane::ProgramFilePath();
    const QString dir = MyDocumentsDir.left(255);
    if (!dir.isEmpty())
        return GetCommonAppDataDir() + QLatin1Char('/') + dir + QLatin1Char('/')
            + iniPathOf(QFileInfo(program).fileName());
    return iniPathOf(program);
}

QString TdsIni::GetCommonAppDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString TdsIni::GetRegistryFileName() const
{
    const QString file = GetFileName();
    QString path = corvane::RegistryMirrorDir();
    path += QLatin1Char('/');
    path += QStringView(file).mid(file.lastIndexOf(u'/') + 1);
    return path;
}

void TdsIni::OpenFiles()
{
    try {
        m_ini = std::make_unique<corvane::IniFile>(GetFileName());
        m_ini->Load();
        applyPending(*m_ini);
        if (SaveInRegistry) {
            m_registry = std::make_unique<corvane::IniFile>(GetRegistryFileName());
            m_registry->Load();
            applyPending(*m_registry);
            synchronise();
        }
    } catch (...) {
        // Nothing stays open after a failed call.
        CloseFiles();
        throw;
    }
}

QString TdsIni::UnreadableSettings()
{
    return unreadableSettings();
}

void TdsIni::ForgetUnreadableSettings()
{
    unreadableSettings().clear();
}

template <typename Read>
QString TdsIni::openForRead(const QString& unreadable, Read read)
{
    try {
        OpenFiles();
    } catch (const ECorvaneError& e) {
        // Nothing was opened, so nothing is written: the file stays as it is.
        if (unreadableSettings().isEmpty())
            unreadableSettings() = QString::fromUtf8(e.what());
        if (!openMirrorOnly())
            return unreadable;
        m_readMirrorOnly = true;
    }
    OpenGuard::Closer closer{*this};
    return read();
}

bool TdsIni::openMirrorOnly()
{
    // As a fresh file beside a synchronised mirror would be filled from it; read
    // only, as the file it stands in for cannot take anything back.
    try {
        auto mirror = std::make_unique<corvane::IniFile>(GetRegistryFileName());
        mirror->Load();
        applyPending(*mirror);
        if (!textToBool(mirror->Value(kRegistrySection, kUpdatedKey), false))
            return false;
        m_ini = std::move(mirror);
        m_readOnly = true;
        return true;
    } catch (const ECorvaneError&) {
        return false;
    }
}

void TdsIni::CloseFiles()
{
    m_ini.reset();
    m_registry.reset();
    m_readOnly = false;
}

void TdsIni::synchronise()
{
    if (textToBool(m_ini->Value(kRegistrySection, kUpdatedKey), false))
        return;
    if (textToBool(m_registry->Value(kRegistrySection, kUpdatedKey), false)) {
        // A new file on a computer that was synchronised before: take the user's settings.
        m_ini->SetValues(*m_registry);
        saveWriteBack(*m_ini);
    } else {
        m_registry->SetValues(*m_ini);
    }
    m_registry->SetValue(kRegistrySection, kUpdatedKey, boolText(true));
    saveWriteBack(*m_registry);
    m_ini->SetValue(kRegistrySection, kUpdatedKey, boolText(true));
    saveWriteBack(*m_ini);
}

QString TdsIni::readValue(const QString& section, const QString& key, const QString& defaultText,
                          bool* found)
{
    const QString v = m_ini->Value(section, key, found);
    return *found ? v : defaultText;
}

template <typename Read>
QString TdsIni::rememberedRead(char kind, const QString& section, const QString& key, const QString& defaultText,
                               Read read)
{
    const QString file = GetFileName();
    const QString registry = SaveInRegistry ? GetRegistryFileName() : QString();
    corvane::IniFileStamp fileBefore, registryBefore;
    const bool settled = corvane::IniFile::SettledStamp(file, &fileBefore)
                         && (!SaveInRegistry || corvane::IniFile::SettledStamp(registry, &registryBefore));
    const ReadId id{file, registry, kind, section, key, defaultText};
    auto& reads = rememberedReads();
    if (settled) {
        const auto it = reads.constFind(id);
        if (it != reads.constEnd() && it->file == fileBefore && it->registry == registryBefore)
            return it->value;
    }
    m_readMirrorOnly = false;
    const QString value = read();
    const bool fromMirror = std::exchange(m_readMirrorOnly, false);
    // Kept only when nothing changed either file meanwhile: not this read's
    // write-back, not another program; nor when the mirror stood in for the file.
    corvane::IniFileStamp fileAfter, registryAfter;
    if (settled && !fromMirror && corvane::IniFile::SettledStamp(file, &fileAfter) && fileAfter == fileBefore
        && (!SaveInRegistry
            || (corvane::IniFile::SettledStamp(registry, &registryAfter) && registryAfter == registryBefore)))
        reads.insert(id, {fileBefore, registryBefore, value});
    else
        reads.remove(id);
    return value;
}

void TdsIni::writeValue(const QString& section, const QString& key, const QString& text,
                        bool toFile, bool toRegistry)
{
    if (toFile) {
        m_ini->SetValue(section, key, text);
        if (m_ini->Modified())
            rememberedReads().clear();
        saveNow(*m_ini);
    }
    if (toRegistry && m_registry) {
        m_registry->SetValue(section, key, text);
        if (m_registry->Modified())
            rememberedReads().clear();
        saveNow(*m_registry);
    }
}

void TdsIni::keepRead(const QString& section, const QString& key, bool isDefault, const QString& defaultText,
                      const QString& valueText)
{
    if (m_readOnly)
        return;
    if (isDefault)
        deferWrite(*m_ini, section, key, defaultText);
    if (SaveInRegistry && m_registry)
        deferWrite(*m_registry, section, key, valueText);
}

QString TdsIni::ReadString(const QString& section, const QString& key, const QString& defaultValue)
{
    if (section.isEmpty() || key.isEmpty())
        return defaultValue;
    return rememberedRead('s', section, key, defaultValue, [&] {
        return openForRead(defaultValue, [&] {
            bool found = false;
            const QString value = readValue(section, key, defaultValue, &found);
            keepRead(section, key, value == defaultValue, defaultValue, value);
            return value;
        });
    });
}

int TdsIni::ReadInteger(const QString& section, const QString& key, int defaultValue)
{
    return ReadInteger(section, key, defaultValue, INT_MIN, INT_MAX);
}

int TdsIni::ReadInteger(const QString& section, const QString& key, int defaultValue, int floor, int ceiling)
{
    if (section.isEmpty() || key.isEmpty())
        return defaultValue;
    const QString value = rememberedRead('i', section, key, defaultsText({key, defaultValue, floor, ceiling}), [&] {
        return openForRead(QString::number(defaultValue), [&] {
            return QString::number(readIntegerOpen(section, key, defaultValue, floor, ceiling));
        });
    });
    return value.toInt();
}

int TdsIni::readIntegerOpen(const QString& section, const QString& key, int defaultValue, int floor, int ceiling)
{
    bool found = false;
    int value = defaultValue;
    const QString text = readValue(section, key, QString(), &found);
    if (!found || !parseInt(text, &value) || value < floor || value > ceiling)
        value = defaultValue;
    keepRead(section, key, value == defaultValue, QString::number(defaultValue), QString::number(value));
    return value;
}

// Remembered as one read: the keys and their defaults name it, the answer is
// the values as numbers, one per line.
template <typename T, typename ReadOne>
QList<T> TdsIni::readSeveral(char kind, const QString& section, const QList<TIntegerKey>& keys, ReadOne readOne)
{
    QList<T> values;
    values.reserve(keys.size());
    if (section.isEmpty()) {
        for (const TIntegerKey& k : keys)
            values.append(T(k.Default));
        return values;
    }
    QString names;
    QString defaults;
    for (const TIntegerKey& k : keys) {
        names += k.Key;
        names += QChar(u'\t');
        defaults += defaultsText(k);
        defaults += QChar(u'\t');
    }
    QString unreadable;
    for (const TIntegerKey& k : keys) {
        unreadable += QString::number(int(T(k.Default)));
        unreadable += QChar(u'\n');
    }
    const QString answer = rememberedRead(kind, section, names, defaults, [&] {
        return openForRead(unreadable, [&] {
            QString read;
            for (const TIntegerKey& k : keys) {
                read += QString::number(int(k.Key.isEmpty() ? T(k.Default) : readOne(section, k)));
                read += QChar(u'\n');
            }
            return read;
        });
    });
    const QList<QStringView> numbers = QStringView(answer).split(u'\n', Qt::SkipEmptyParts);
    for (const QStringView number : numbers)
        values.append(T(number.toInt()));
    return values;
}

QList<int> TdsIni::ReadIntegers(const QString& section, const QList<TIntegerKey>& keys)
{
    return readSeveral<int>('I', section, keys, [this](const QString& s, const TIntegerKey& k) {
        return readIntegerOpen(s, k.Key, k.Default, k.Floor, k.Ceiling);
    });
}

bool TdsIni::ReadBool(const QString& section, const QString& key, bool defaultValue)
{
    if (section.isEmpty() || key.isEmpty())
        return defaultValue;
    return rememberedRead('b', section, key, boolText(defaultValue), [&] {
               return openForRead(boolText(defaultValue),
                                  [&] { return boolText(readBoolOpen(section, key, defaultValue)); });
           })
        == boolText(true);
}

QList<bool> TdsIni::ReadBools(const QString& section, const QList<std::pair<QString, bool>>& keysAndDefaults)
{
    QList<TIntegerKey> keys;
    keys.reserve(keysAndDefaults.size());
    for (const auto& [key, defaultValue] : keysAndDefaults)
        keys.append({key, int(defaultValue)});
    return readSeveral<bool>('B', section, keys, [this](const QString& s, const TIntegerKey& k) {
        return readBoolOpen(s, k.Key, k.Default != 0);
    });
}

bool TdsIni::readBoolOpen(const QString& section, const QString& key, bool defaultValue)
{
    bool found = false;
    const QString text = readValue(section, key, QString(), &found);
    const bool value = found ? textToBool(text, defaultValue) : defaultValue;
    keepRead(section, key, value == defaultValue, boolText(defaultValue), boolText(value));
    return value;
}

void TdsIni::WriteString(const QString& section, const QString& key, const QString& value)
{
    if (section.isEmpty() || key.isEmpty())
        return;
    OpenGuard guard(*this);
    writeValue(section, key, value, true, true);
}

void TdsIni::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TdsIni::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, boolText(value));
}

void TdsIni::FlushPending()
{
    flushQueued() = false;
    const QHash<QString, PendingFile> pending = std::exchange(pendingWrites(), {});
    for (auto it = pending.constBegin(); it != pending.constEnd(); ++it) {
        if (it->stamp != corvane::IniFile::CurrentStamp(it.key()))
            continue; // written by another program since
        try {
            corvane::IniFile file(it.key());
            file.Load();
            for (const PendingWrite& w : it->writes)
                file.SetValue(w.section, w.key, w.value);
            file.Save();
        } catch (const std::exception& e) {
            qWarning("The settings read could not be written back: %s", e.what());
        }
    }
}
