#include "storage/uIniFile.h"

#include "protocol/uCorvaneErrors.h"
#include "protocol/uWireText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

#include <sys/stat.h>
#include <time.h>

namespace {
// The file's text: one leading byte-order mark is dropped and any further
// U+FEFF stays text (the plain decoder would drop a second one, so a line
// would change on every save); UTF-8 when valid, else Latin-1.
QString fileText(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}
} // namespace

namespace corvane {

namespace {

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Names differing only in case are one name: the first spelling is kept.
void appendOnce(QStringList& names, QStringView name)
{
    for (const QString& n : std::as_const(names))
        if (sameName(n, name))
            return;
    names.append(name.toString());
}

// "[Name]" -> Name. A line without the closing bracket is no header.
// Views into the line: the files are searched on every settings read.
bool parseHeader(QStringView line, QStringView* name)
{
    const QStringView t = line.trimmed();
    if (!t.startsWith(u'['))
        return false;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return false;
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

// "Key=Value" -> Key, Value. Comments and lines without '=' hold no key.
bool parseKey(QStringView line, QStringView* key, QStringView* value)
{
    const QStringView t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#') || t.startsWith(u'['))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    if (key->isEmpty())
        return false;
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return true;
}

// The last text read or written of each file, with the file's identity at
// that time. A file that did not change since is not read and split again:
// every device object and every window reads its settings on its own.
using FileStamp = IniFileStamp;

struct KnownText {
    FileStamp stamp;
    QStringList lines;
    QString eol;
};

// File times move in clock ticks of a few ms: a file changed within the last
// moments may change again without its stamp changing, so only a text read
// after the file had settled is kept.
constexpr qint64 kSettledNs = 50'000'000;

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool settled(const FileStamp& stamp)
{
    const qint64 now = nowNs();
    return now - stamp.mtimeNs >= kSettledNs && now - stamp.ctimeNs >= kSettledNs;
}

QHash<QString, KnownText>& knownTexts()
{
    static QHash<QString, KnownText> texts;
    return texts;
}

bool stampOf(const QString& path, FileStamp* stamp)
{
    // The same few files (the settings file and its mirror) are stamped at
    // every settings read: their names' bytes are kept.
    struct Name {
        QString path;
        QByteArray bytes;
    };
    thread_local Name names[4];
    thread_local int next = 0;
    const QByteArray* bytes = nullptr;
    for (const Name& name : names) {
        if (!name.bytes.isEmpty() && name.path == path) {
            bytes = &name.bytes;
            break;
        }
    }
    if (!bytes) {
        Name& name = names[next];
        next = (next + 1) % 4;
        name = {path, QFile::encodeName(path)};
        bytes = &name.bytes;
    }
    struct stat st {};
    if (::stat(bytes->constData(), &st) != 0)
        return false;
    stamp->size = qint64(st.st_size);
    stamp->inode = qint64(st.st_ino);
    stamp->mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp->ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

void remember(const QString& path, const FileStamp& stamp, const QStringList& lines, const QString& eol)
{
    if (stamp.size >= 0 && settled(stamp))
        knownTexts().insert(path, {stamp, lines, eol});
    else
        knownTexts().remove(path);
}

} // namespace

bool IniFile::SettledStamp(const QString& path, IniFileStamp* stamp)
{
    return stampOf(path, stamp) && settled(*stamp);
}

IniFile::IniFile(const QString& path)
    : m_path(path)
{
}

void IniFile::Load()
{
    m_lines.clear();
    m_eol = QStringLiteral("\n");
    m_modified = false;
    FileStamp stamp;
    if (!stampOf(m_path, &stamp)) {
        if (!QFileInfo::exists(m_path))
            return;
    } else {
        const auto known = knownTexts().constFind(m_path);
        if (known != knownTexts().constEnd() && known->stamp == stamp) {
            m_lines = known->lines;
            m_eol = known->eol;
            return;
        }
    }
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        throw ECorvaneError(QStringLiteral("Unable to read %1").arg(m_path));
    const QString text = fileText(f.readAll());
    const qsizetype firstLf = text.indexOf(u'\n');
    if (firstLf > 0 && text.at(firstLf - 1) == u'\r')
        m_eol = QStringLiteral("\r\n");
    if (!text.isEmpty()) {
        m_lines = text.split(u'\n');
        if (text.endsWith(u'\n'))
            m_lines.removeLast();
        for (QString& line : m_lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
        }
    }
    // The stamp taken before the read: a change while reading shows at the next load.
    remember(m_path, stamp, m_lines, m_eol);
}

void IniFile::Save()
{
    if (!m_modified)
        return;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    // A folder we may not create files in can still hold a writable settings file.
    f.setDirectWriteFallback(true);
    QString text;
    for (const QString& line : std::as_const(m_lines)) {
        text += line;
        text += m_eol;
    }
    QByteArray bytes = text.toUtf8();
    // A first line that starts with U+FEFF would be read back as a byte-order
    // mark and lose it; the mark in front keeps it a character.
    if (text.startsWith(QChar(0xFEFF)))
        bytes.prepend("\xEF\xBB\xBF");
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit())
        throw ECorvaneError(QStringLiteral("Unable to write to %1").arg(m_path));
    m_modified = false;
    knownTexts().remove(m_path); // just written: read again until it has settled
}

IniFile::Range IniFile::findSection(const QString& section) const
{
    Range r;
    QStringView name;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (!parseHeader(m_lines.at(i), &name))
            continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (sameName(name, section))
            r.header = i;
    }
    if (r.header >= 0)
        r.end = m_lines.size();
    return r;
}

qsizetype IniFile::findKey(const Range& r, const QString& key) const
{
    QStringView name;
    for (qsizetype i = r.header + 1; i < r.end; ++i) {
        if (parseKey(m_lines.at(i), &name, nullptr) && sameName(name, key))
            return i;
    }
    return -1;
}

QString IniFile::Value(const QString& section, const QString& key, bool* found) const
{
    if (found)
        *found = false;
    const Range r = findSection(section);
    if (r.header < 0)
        return QString();
    const qsizetype i = findKey(r, key);
    if (i < 0)
        return QString();
    QStringView name, value;
    parseKey(m_lines.at(i), &name, &value);
    if (found)
        *found = true;
    return value.toString();
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    // One value is one line: a line break must not start another key.
    QString v = value;
    v.replace(u'\r', u' ').replace(u'\n', u' ');

    const Range r = findSection(section);
    if (r.header < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(key + QLatin1Char('=') + v);
        m_modified = true;
        return;
    }
    const qsizetype i = findKey(r, key);
    if (i >= 0) {
        QStringView name;
        parseKey(m_lines.at(i), &name, nullptr);
        const QString line = name.toString() + QLatin1Char('=') + v;
        if (line != m_lines.at(i)) {
            m_lines[i] = line;
            m_modified = true;
        }
        return;
    }
    // New keys go after the section's last non-blank line, before the blank
    // lines that separate it from the next section.
    qsizetype at = r.end;
    while (at > r.header + 1 && m_lines.at(at - 1).trimmed().isEmpty())
        --at;
    m_lines.insert(at, key + QLatin1Char('=') + v);
    m_modified = true;
}

QStringList IniFile::Sections() const
{
    QStringList out;
    QStringView name;
    for (const QString& line : m_lines) {
        if (!parseHeader(line, &name))
            continue;
        appendOnce(out, name);
    }
    return out;
}

QStringList IniFile::Keys(const QString& section) const
{
    QStringList out;
    const Range r = findSection(section);
    if (r.header < 0)
        return out;
    QStringView name;
    for (qsizetype i = r.header + 1; i < r.end; ++i) {
        if (!parseKey(m_lines.at(i), &name, nullptr))
            continue;
        appendOnce(out, name);
    }
    return out;
}

} // namespace corvane
