#include "storage/uIniFile.h"

#include "protocol/uCorvaneErrors.h"
#include "protocol/uWireText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QVarLengthArray>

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

// A section's lines once cut, and its keys once indexed.
struct IniLines {
    QStringList lines;
    bool indexed = false;
    QHash<QString, qsizetype> keyAt; // folded key name -> its first line
    QStringList keyNames;            // as first spelled, in file order
    QList<qsizetype> keyLines;       // the line of each of keyNames
};

// Lines up to the next section header, after the header of their section.
// They are cut into lines and their keys indexed at the first lookup in the
// section: a start looks into a few sections of a file that may hold thousands,
// so a section not looked into is two views of the file's text.
struct IniBlock {
    QStringView header;                    // the "[Section]" line as written: in the file's text or made
    mutable QStringView raw;               // until cut: where the lines lie in the file's text
    mutable std::unique_ptr<IniLines> cut; // once cut (a section made here is)

    IniBlock() = default;
    IniBlock(IniBlock&&) noexcept = default;
    IniBlock& operator=(IniBlock&&) noexcept = default;
    IniBlock(const IniBlock& other)
        : header(other.header)
        , raw(other.raw)
        , cut(other.cut ? std::make_unique<IniLines>(*other.cut) : nullptr)
    {
    }
};

struct IniText {
    QString fileText;                  // what the blocks not yet cut lie in
    QStringList madeHeaders;           // the headers of sections made here
    QStringList preamble;              // the lines before the first header
    std::vector<IniBlock> blocks;
    QHash<QString, qsizetype> blockOf; // folded section name -> its first block
    QStringList sectionNames;          // as first spelled, in file order
    QList<qsizetype> sectionBlocks;    // the first block of each of sectionNames
    // The lines not yet cut end as the file is written (its own line end after
    // each): a save copies them as they are.
    bool rawAsWritten = false;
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
// every device object and every window reads its settings on its own. A file
// changed a moment ago (by this program, as every read that writes a default
// back does) is read and its bytes compared, which costs far less than a split.
using FileStamp = IniFileStamp;

struct KnownText {
    FileStamp stamp;
    bool settledStamp = false; // taken once the file had settled: an equal stamp is the same contents
    std::shared_ptr<IniText> text;
    QString eol;
    QByteArray bytes; // the file as read or written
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

void remember(const QString& path, const FileStamp& stamp, const std::shared_ptr<IniText>& text, const QString& eol,
              const QByteArray& bytes)
{
    if (stamp.size >= 0)
        knownTexts().insert(path, {stamp, settled(stamp), text, eol, bytes});
    else
        knownTexts().remove(path);
}

// Calls f with each line of a stretch of the file's text: cut at LF, a CR before it dropped.
template <typename F>
void forEachLine(QStringView text, F f)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype lf = text.indexOf(u'\n', start);
        QStringView line = text.mid(start, (lf < 0 ? text.size() : lf) - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        f(line);
        if (lf < 0)
            break;
        start = lf + 1;
    }
}

IniLines& linesOf(const IniBlock& block)
{
    if (!block.cut) {
        block.cut = std::make_unique<IniLines>();
        forEachLine(block.raw, [&](QStringView line) { block.cut->lines.append(line.toString()); });
        block.raw = QStringView();
    }
    return *block.cut;
}

// Notes a key line of the block (the first spelling of a name wins).
void indexKey(IniLines& block, qsizetype line)
{
    QStringView name;
    if (!parseKey(block.lines.at(line), &name, nullptr))
        return;
    const QString key = folded(name);
    if (block.keyAt.contains(key))
        return;
    block.keyAt.insert(key, line);
    block.keyNames.append(name.toString());
    block.keyLines.append(line);
}

const IniLines& keysOf(const IniBlock& block)
{
    IniLines& cut = linesOf(block);
    if (!cut.indexed) {
        cut.indexed = true;
        for (qsizetype i = 0; i < cut.lines.size(); ++i)
            indexKey(cut, i);
    }
    return cut;
}

QStringView keepHeader(IniText& text, const QString& section)
{
    text.madeHeaders.append(QLatin1Char('[') + section + QLatin1Char(']'));
    return text.madeHeaders.constLast();
}

// Calls f(name, value) with the first line of each key of the block, in the
// order Keys() lists them. A block not indexed stays so: a mirror filled from
// thousands of sections looks into each once.
template <typename F>
void forEachFirstKey(const IniBlock& block, F f)
{
    QStringView name, value;
    if (block.cut && block.cut->indexed) {
        for (const qsizetype line : block.cut->keyLines) {
            parseKey(block.cut->lines.at(line), &name, &value);
            f(name, value);
        }
        return;
    }
    QVarLengthArray<QString, 16> few;
    QSet<QString> many;
    const auto visit = [&](QStringView line) {
        if (!parseKey(line, &name, &value))
            return;
        const QString key = folded(name);
        if (many.isEmpty()) {
            for (const QString& seen : few) {
                if (seen == key)
                    return;
            }
            if (few.size() < 16) {
                few.append(key);
                f(name, value);
                return;
            }
            for (const QString& seen : few)
                many.insert(seen);
        }
        if (many.contains(key))
            return;
        many.insert(key);
        f(name, value);
    };
    if (block.cut) {
        for (const QString& line : block.cut->lines)
            visit(line);
    } else {
        forEachLine(block.raw, visit);
    }
}

// A name written as the file would read it back: its own text, trimmed, one line,
// nothing that makes its line a header, a comment or a second key.
bool readsBackAsWritten(QStringView section, QStringView key)
{
    const auto oneLine = [](QStringView name) {
        return name == name.trimmed() && !name.contains(u'\n') && !name.contains(u'\r');
    };
    return oneLine(section) && oneLine(key) && !section.contains(u']') && !key.isEmpty() && !key.contains(u'=')
           && !key.startsWith(u'[') && !key.startsWith(u';') && !key.startsWith(u'#');
}

void addBlock(IniText& text, IniBlock&& block, QStringView name)
{
    const QString section = folded(name);
    if (!text.blockOf.contains(section)) {
        text.blockOf.insert(section, qsizetype(text.blocks.size()));
        text.sectionNames.append(name.toString());
        text.sectionBlocks.append(qsizetype(text.blocks.size()));
    }
    text.blocks.push_back(std::move(block));
}

// Finds the section headers; the lines between them stay uncut.
std::shared_ptr<IniText> splitText(const QString& fileText)
{
    auto text = std::make_shared<IniText>();
    text->fileText = fileText;
    const QStringView all(text->fileText);
    IniBlock block;
    QStringView blockName;
    bool inBlock = false;
    qsizetype bodyStart = 0;
    qsizetype start = 0;
    const auto endBlock = [&](qsizetype end) {
        block.raw = all.mid(bodyStart, end - bodyStart);
        addBlock(*text, std::move(block), blockName);
    };
    QStringView name;
    // The file's line end is the first line's; the rest are checked against it.
    const qsizetype firstLf = all.indexOf(u'\n');
    const bool crLf = firstLf > 0 && all.at(firstLf - 1) == u'\r';
    text->rawAsWritten = all.isEmpty() || all.endsWith(u'\n');
    while (start < all.size()) {
        const qsizetype lf = all.indexOf(u'\n', start);
        const qsizetype next = lf < 0 ? all.size() : lf + 1;
        QStringView line = all.mid(start, (lf < 0 ? all.size() : lf) - start);
        const bool cr = line.endsWith(u'\r');
        if (cr)
            line.chop(1);
        if (lf >= 0 && cr != crLf)
            text->rawAsWritten = false;
        if (parseHeader(line, &name)) {
            if (inBlock)
                endBlock(start);
            block = IniBlock();
            block.header = line;
            blockName = name;
            bodyStart = next;
            inBlock = true;
        } else if (!inBlock) {
            text->preamble.append(line.toString());
        }
        start = next;
    }
    if (inBlock)
        endBlock(all.size());
    return text;
}

} // namespace

bool IniFile::SettledStamp(const QString& path, IniFileStamp* stamp)
{
    return stampOf(path, stamp) && settled(*stamp);
}

IniFileStamp IniFile::CurrentStamp(const QString& path)
{
    IniFileStamp stamp;
    if (!stampOf(path, &stamp))
        stamp = IniFileStamp{};
    return stamp;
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
    m_readsBack = true;
    FileStamp stamp;
    const auto known = knownTexts().constFind(m_path);
    const bool isKnown = known != knownTexts().constEnd();
    if (!stampOf(m_path, &stamp)) {
        if (!QFileInfo::exists(m_path))
            return;
    } else if (isKnown && known->settledStamp && known->stamp == stamp) {
        m_text = known->text;
        m_eol = known->eol;
        return;
    }
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        throw ECorvaneError(QStringLiteral("Unable to read %1").arg(m_path));
    // The text, its index and the copy kept to compare cost many times the
    // file's size: a file beyond any the program writes is refused unread.
    const QByteArray bytes = f.size() > kMaxFileBytes ? QByteArray() : f.readAll();
    if (f.size() > kMaxFileBytes || bytes.size() > kMaxFileBytes)
        throw ECorvaneError(QStringLiteral("%1 is larger than %2 MB").arg(m_path).arg(kMaxFileBytes >> 20));
    if (isKnown && known->bytes == bytes) {
        m_text = known->text;
        m_eol = known->eol;
        // The stamp taken before the read: a change while reading shows at the next load.
        remember(m_path, stamp, m_text, m_eol, bytes);
        return;
    }
    const QString text = fileText(bytes);
    const qsizetype firstLf = text.indexOf(u'\n');
    if (firstLf > 0 && text.at(firstLf - 1) == u'\r')
        m_eol = QStringLiteral("\r\n");
    m_text = splitText(text);
    remember(m_path, stamp, m_text, m_eol, bytes);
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
    const IniText& t = text();
    // One allocation for the whole text: a file of thousands of sections is megabytes.
    qsizetype size = 0;
    for (const QString& line : t.preamble)
        size += line.size() + m_eol.size();
    for (const IniBlock& block : t.blocks) {
        size += block.header.size() + m_eol.size();
        if (!block.cut) {
            size += t.rawAsWritten ? block.raw.size() : block.raw.size() * 2; // LF may become CR LF
            continue;
        }
        for (const QString& line : block.cut->lines)
            size += line.size() + m_eol.size();
    }
    out.reserve(size);
    const auto add = [&](QStringView line) {
        out += line;
        out += m_eol;
    };
    for (const QString& line : t.preamble)
        add(line);
    for (const IniBlock& block : t.blocks) {
        add(block.header);
        if (block.cut) {
            for (const QString& line : block.cut->lines)
                add(line);
        } else if (t.rawAsWritten) {
            out += block.raw;
        } else {
            forEachLine(block.raw, add);
        }
    }
    QByteArray bytes = out.toUtf8();
    // A first line that starts with U+FEFF would be read back as a byte-order
    // mark and lose it; the mark in front keeps it a character.
    if (out.startsWith(QChar(0xFEFF)))
        bytes.prepend("\xEF\xBB\xBF");
    // Never past what Load reads: such a file would lose every setting it holds.
    if (bytes.size() > kMaxFileBytes)
        throw ECorvaneError(
            QStringLiteral("%1 would be larger than %2 MB: not written").arg(m_path).arg(kMaxFileBytes >> 20));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit())
        throw ECorvaneError(QStringLiteral("Unable to write to %1").arg(m_path));
    m_modified = false;
    // Its next load compares the bytes (the file may change again within a clock tick), and finds
    // this text when they are the same: unless a name was written that reads back otherwise.
    FileStamp stamp;
    if (m_readsBack && stampOf(m_path, &stamp))
        knownTexts().insert(m_path, {stamp, false, m_text, m_eol, bytes});
    else
        knownTexts().remove(m_path);
}

QString IniFile::Value(const QString& section, const QString& key, bool* found) const
{
    if (found)
        *found = false;
    const IniText& t = text();
    const auto block = t.blockOf.constFind(folded(section));
    if (block == t.blockOf.cend())
        return QString();
    const IniLines& b = keysOf(t.blocks.at(size_t(*block)));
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
    const bool readsBack = readsBackAsWritten(section, key);

    const QString sectionName = folded(section);
    const auto known = text().blockOf.constFind(sectionName);
    if (known == text().blockOf.cend()) {
        IniText& t = editable();
        QStringList& last = t.blocks.empty() ? t.preamble : linesOf(t.blocks.back()).lines;
        const QStringView lastLine = last.isEmpty() ? (t.blocks.empty() ? QStringView() : t.blocks.back().header)
                                                    : QStringView(last.last());
        if (!lastLine.trimmed().isEmpty())
            last.append(QString());
        IniBlock block;
        block.header = keepHeader(t, section);
        block.cut = std::make_unique<IniLines>();
        block.cut->lines.append(key + QLatin1Char('=') + v);
        block.cut->indexed = true;
        indexKey(*block.cut, 0);
        addBlock(t, std::move(block), section);
        m_modified = true;
        m_readsBack = m_readsBack && readsBack;
        return;
    }
    const qsizetype at = *known;
    const IniLines& current = keysOf(text().blocks.at(size_t(at)));
    const auto line = current.keyAt.constFind(folded(key));
    if (line != current.keyAt.cend()) {
        QStringView name;
        parseKey(current.lines.at(*line), &name, nullptr);
        const QString newLine = name.toString() + QLatin1Char('=') + v;
        if (newLine != current.lines.at(*line)) {
            const qsizetype i = *line;
            editable().blocks.at(size_t(at)).cut->lines[i] = newLine;
            m_modified = true;
        }
        return;
    }
    // New keys go after the section's last non-blank line, before the blank
    // lines that separate it from the next section (they hold no key: the
    // lines of the keys stay where they are).
    IniLines& block = *editable().blocks.at(size_t(at)).cut;
    qsizetype i = block.lines.size();
    while (i > 0 && block.lines.at(i - 1).trimmed().isEmpty())
        --i;
    block.lines.insert(i, key + QLatin1Char('=') + v);
    indexKey(block, i);
    m_modified = true;
    m_readsBack = m_readsBack && readsBack;
}

void IniFile::SetValues(const IniFile& from)
{
    const IniText& source = from.text();
    if (!text().preamble.isEmpty() || !text().blocks.empty()) {
        for (const QString& section : source.sectionNames)
            for (const QString& key : from.Keys(section))
                SetValue(section, key, from.Value(section, key));
        return;
    }
    // Into an empty file (a mirror filled the first time): the text SetValue
    // would make of the keys (a section of them in their order, sections apart
    // by a blank line) built at once, its lines left uncut.
    IniText& t = editable();
    struct Made {
        qsizetype section;
        qsizetype from;
        qsizetype to;
    };
    std::vector<Made> made;
    QString all;
    all.reserve(source.fileText.size() + source.fileText.size() / 4 + 1024);
    for (qsizetype s = 0; s < source.sectionNames.size(); ++s) {
        const QString& section = source.sectionNames.at(s);
        const qsizetype blankAt = all.size();
        if (!made.empty())
            all += m_eol; // the previous section's blank line, when this one has keys
        const qsizetype from = all.size();
        forEachFirstKey(source.blocks.at(size_t(source.sectionBlocks.at(s))), [&](QStringView key, QStringView value) {
            all += key;
            all += u'=';
            const qsizetype v = all.size();
            all += value;
            for (qsizetype i = v; i < all.size(); ++i) {
                if (all.at(i) == u'\r' || all.at(i) == u'\n')
                    all[i] = u' '; // one value is one line
            }
            all += m_eol;
            m_readsBack = m_readsBack && readsBackAsWritten(section, key);
        });
        if (all.size() == from) {
            all.truncate(blankAt);
            continue;
        }
        if (!made.empty())
            made.back().to = from;
        made.push_back({s, from, all.size()});
    }
    if (made.empty())
        return;
    t.fileText = all;
    t.rawAsWritten = true;
    const QStringView text(t.fileText);
    for (const Made& m : made) {
        const QString& section = source.sectionNames.at(m.section);
        IniBlock block;
        block.header = keepHeader(t, section);
        block.raw = text.mid(m.from, m.to - m.from);
        addBlock(t, std::move(block), section);
    }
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
    return block == t.blockOf.cend() ? QStringList() : keysOf(t.blocks.at(size_t(*block))).keyNames;
}

} // namespace corvane
