#include "storage/uIniFile.h"

#include "protocol/uCorvaneErrors.h"
#include "protocol/uWireText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

#include <vector>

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

// Lines up to the next section header, after the header of their section.
struct IniBlock {
    QString header;                  // the "[Section]" line as written
    QStringList lines;
    QHash<QString, qsizetype> keyAt; // folded key name -> its first line
    QStringList keyNames;            // as first spelled, in file order
};

struct IniText {
    QStringList preamble;              // the lines before the first header
    std::vector<IniBlock> blocks;
    QHash<QString, qsizetype> blockOf; // folded section name -> its first block
    QStringList sectionNames;          // as first spelled, in file order
};

namespace {

// The form a name is looked up by: names differing only in case are one name.
QString folded(QStringView name)
{
    return name.toString().toCaseFolded();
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
    std::shared_ptr<IniText> text;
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

void remember(const QString& path, const FileStamp& stamp, const std::shared_ptr<IniText>& text, const QString& eol)
{
    if (stamp.size >= 0 && settled(stamp))
        knownTexts().insert(path, {stamp, text, eol});
    else
        knownTexts().remove(path);
}

// Notes a key line of the block (the first spelling of a name wins).
void indexKey(IniBlock& block, qsizetype line)
{
    QStringView name;
    if (!parseKey(block.lines.at(line), &name, nullptr))
        return;
    const QString key = folded(name);
    if (block.keyAt.contains(key))
        return;
    block.keyAt.insert(key, line);
    block.keyNames.append(name.toString());
}

void addBlock(IniText& text, IniBlock&& block, QStringView name)
{
    const QString section = folded(name);
    if (!text.blockOf.contains(section)) {
        text.blockOf.insert(section, qsizetype(text.blocks.size()));
        text.sectionNames.append(name.toString());
    }
    text.blocks.push_back(std::move(block));
}

std::shared_ptr<IniText> splitText(const QStringList& lines)
{
    auto text = std::make_shared<IniText>();
    IniBlock block;
    QStringView blockName;
    bool inBlock = false;
    QStringView name;
    for (const QString& line : lines) {
        if (parseHeader(line, &name)) {
            if (inBlock)
                addBlock(*text, std::move(block), blockName);
            block = IniBlock();
            block.header = line;
            blockName = name;
            inBlock = true;
            continue;
        }
        if (!inBlock) {
            text->preamble.append(line);
            continue;
        }
        block.lines.append(line);
        indexKey(block, block.lines.size() - 1);
    }
    if (inBlock)
        addBlock(*text, std::move(block), blockName);
    return text;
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

IniFile::~IniFile() = default;

const IniText& IniFile::text() const
{
    static const IniText empty;
    return m_text ? *m_text : empty;
}

IniText& IniFile::editable()
{
    if (!m_text) {
        m_text = std::make_shared<IniText>();
        return *m_text;
    }
    // The file is about to change: its remembered text is forgotten rather than
    // copied (it would be at the save anyway); a text shared otherwise is copied.
    const auto known = knownTexts().constFind(m_path);
    if (known != knownTexts().constEnd() && known->text == m_text)
        knownTexts().remove(m_path);
    if (m_text.use_count() > 1)
        m_text = std::make_shared<IniText>(*m_text);
    return *m_text;
}

void IniFile::Load()
{
    m_text.reset();
    m_eol = QStringLiteral("\n");
    m_modified = false;
    FileStamp stamp;
    if (!stampOf(m_path, &stamp)) {
        if (!QFileInfo::exists(m_path))
            return;
    } else {
        const auto known = knownTexts().constFind(m_path);
        if (known != knownTexts().constEnd() && known->stamp == stamp) {
            m_text = known->text;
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
    QStringList lines;
    if (!text.isEmpty()) {
        lines = text.split(u'\n');
        if (text.endsWith(u'\n'))
            lines.removeLast();
        for (QString& line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
        }
    }
    m_text = splitText(lines);
    // The stamp taken before the read: a change while reading shows at the next load.
    remember(m_path, stamp, m_text, m_eol);
}

void IniFile::Save()
{
    if (!m_modified)
        return;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    // A folder we may not create files in can still hold a writable settings file.
    f.setDirectWriteFallback(true);
    QString out;
    const auto add = [&](const QString& line) {
        out += line;
        out += m_eol;
    };
    const IniText& t = text();
    for (const QString& line : t.preamble)
        add(line);
    for (const IniBlock& block : t.blocks) {
        add(block.header);
        for (const QString& line : block.lines)
            add(line);
    }
    QByteArray bytes = out.toUtf8();
    // A first line that starts with U+FEFF would be read back as a byte-order
    // mark and lose it; the mark in front keeps it a character.
    if (out.startsWith(QChar(0xFEFF)))
        bytes.prepend("\xEF\xBB\xBF");
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit())
        throw ECorvaneError(QStringLiteral("Unable to write to %1").arg(m_path));
    m_modified = false;
    knownTexts().remove(m_path); // just written: read again until it has settled
}

QString IniFile::Value(const QString& section, const QString& key, bool* found) const
{
    if (found)
        *found = false;
    const IniText& t = text();
    const auto block = t.blockOf.constFind(folded(section));
    if (block == t.blockOf.cend())
        return QString();
    const IniBlock& b = t.blocks.at(size_t(*block));
    const auto line = b.keyAt.constFind(folded(key));
    if (line == b.keyAt.cend())
        return QString();
    QStringView name, value;
    parseKey(b.lines.at(*line), &name, &value);
    if (found)
        *found = true;
    return value.toString();
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    // One value is one line: a line break must not start another key.
    QString v = value;
    v.replace(u'\r', u' ').replace(u'\n', u' ');

    const QString sectionName = folded(section);
    const auto known = text().blockOf.constFind(sectionName);
    if (known == text().blockOf.cend()) {
        IniText& t = editable();
        QStringList& last = t.blocks.empty() ? t.preamble : t.blocks.back().lines;
        const QString& lastLine = last.isEmpty() ? (t.blocks.empty() ? QString() : t.blocks.back().header) : last.last();
        if (!lastLine.trimmed().isEmpty())
            last.append(QString());
        IniBlock block;
        block.header = QLatin1Char('[') + section + QLatin1Char(']');
        block.lines.append(key + QLatin1Char('=') + v);
        indexKey(block, 0);
        addBlock(t, std::move(block), section);
        m_modified = true;
        return;
    }
    const qsizetype at = *known;
    const IniBlock& current = text().blocks.at(size_t(at));
    const auto line = current.keyAt.constFind(folded(key));
    if (line != current.keyAt.cend()) {
        QStringView name;
        parseKey(current.lines.at(*line), &name, nullptr);
        const QString newLine = name.toString() + QLatin1Char('=') + v;
        if (newLine != current.lines.at(*line)) {
            const qsizetype i = *line;
            editable().blocks.at(size_t(at)).lines[i] = newLine;
            m_modified = true;
        }
        return;
    }
    // New keys go after the section's last non-blank line, before the blank
    // lines that separate it from the next section (they hold no key: the
    // lines of the keys stay where they are).
    IniBlock& block = editable().blocks.at(size_t(at));
    qsizetype i = block.lines.size();
    while (i > 0 && block.lines.at(i - 1).trimmed().isEmpty())
        --i;
    block.lines.insert(i, key + QLatin1Char('=') + v);
    indexKey(block, i);
    m_modified = true;
}

QStringList IniFile::Sections() const
{
    return text().sectionNames;
}

QStringList IniFile::Keys(const QString& section) const
{
    const IniText& t = text();
    const auto block = t.blockOf.constFind(folded(section));
    return block == t.blockOf.cend() ? QStringList() : t.blocks.at(size_t(*block)).keyNames;
}

} // namespace corvane
