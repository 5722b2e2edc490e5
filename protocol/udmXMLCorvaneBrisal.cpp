#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/udmXMLCorvaneBrisalValues.h"

#include "protocol/uCorvaneBrisalConstUtils.h"
#include "protocol/uCorvaneErrors.h"
#include "protocol/uLocalTimes.h"
#include "protocol/uProgramPaths.h"
#include "protocol/uXmlMask.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>

using corvane::XmlNode;

namespace corvane {

QString ParseErrorFileName(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return ProgramSubPath(QStringLiteral("log/ParseError%1%2%3%4%5%6_ms%7.txt")
                              .arg(d.year())
                              .arg(d.month())
                              .arg(d.day())
                              .arg(t.hour())
                              .arg(t.minute())
                              .arg(t.second())
                              .arg(t.msec()));
}

namespace xmlread {

namespace {

// The slot holds exactly these n ASCII bytes.
inline bool holdsAscii(const QString& slot, const char* utf8, size_t n)
{
    if (size_t(slot.size()) != n)
        return false;
    const QChar* chars = slot.constData();
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x80 || chars[i].unicode() != c)
            return false;
    }
    return true;
}

} // namespace

QString SharedText(const char* utf8)
{
    // Pairs of slots: two texts placed alike both stay.
    struct Table {
        QString texts[1024];
    };
    thread_local Table table;
    const size_t n = std::strlen(utf8);
    if (n == 0 || n > 64)
        return QString::fromUtf8(utf8, qsizetype(n));
    // Texts told apart by their length and their first and last bytes; the
    // slot's text is compared whole (and as ASCII) before it is handed out.
    quint64 head = 0;
    quint64 tail = 0;
    if (n >= 8) {
        std::memcpy(&head, utf8, 8);
        std::memcpy(&tail, utf8 + n - 8, 8);
    } else {
        for (size_t i = 0; i < n; ++i)
            head = (head << 8) | static_cast<unsigned char>(utf8[i]);
    }
    quint64 h = (head * 0x9E3779B97F4A7C15ULL) ^ (tail * 0xC2B2AE3D27D4EB4FULL) ^ n;
    h ^= h >> 29;
    const size_t pair = size_t((h * 0xBF58476D1CE4E5B9ULL) >> 55) * 2;
    QString* first = &table.texts[pair];
    QString* second = first + 1;
    if (holdsAscii(*first, utf8, n))
        return *first;
    if (holdsAscii(*second, utf8, n))
        return *second;
    // The newest text takes the first slot, the one it held moves to the second.
    *second = std::move(*first);
    *first = QString::fromUtf8(utf8, qsizetype(n));
    return *first;
}

} // namespace xmlread

int XmlTextToNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);  // white space around the digits is allowed
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text.left(64)));
    return value;
}

int XmlUtf8ToNumber(const char* utf8)
{
    // Plain digits, the usual case, without making a text first; anything else
    // (signs, white space, too many digits, other characters) as a text.
    const char* p = utf8;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    int value = 0;
    int count = 0;
    while (count < 9 && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        ++p;
        ++count;
    }
    if (*p == '\0' && count >= 1)
        return negative ? -value : value;
    return XmlTextToNumber(QString::fromUtf8(utf8));
}

namespace {

// White space as the pattern below takes it, for ASCII text.
bool isAsciiSpace(char16_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Up to `most` ASCII digits at `i` into `value`; false when there is none.
bool digits(const QChar* p, qsizetype n, qsizetype& i, int most, int& value, int* count = nullptr)
{
    int taken = 0;
    value = 0;
    while (i < n && taken < most && p[i].unicode() >= '0' && p[i].unicode() <= '9') {
        value = value * 10 + (p[i].unicode() - '0');
        ++i;
        ++taken;
    }
    if (count)
        *count = taken;
    return taken > 0;
}

// The pattern below for a text of ASCII characters only (what devices send),
// without the pattern engine; false when it does not match or is not ASCII.
bool matchAsciiDateTime(const QString& text, int& month, int& day, int& year, int& yearDigits, int& hour, int& minute,
                        int& second, int& msec)
{
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype k = 0; k < n; ++k)
        if (p[k].unicode() >= 0x80)
            return false;
    qsizetype i = 0;
    while (i < n && isAsciiSpace(p[i].unicode()))
        ++i;
    if (!digits(p, n, i, 2, month) || i >= n || p[i] != u'/')
        return false;
    ++i;
    if (!digits(p, n, i, 2, day) || i >= n || p[i] != u'/')
        return false;
    ++i;
    if (!digits(p, n, i, 4, year, &yearDigits))
        return false;
    hour = minute = second = msec = 0;
    const qsizetype afterYear = i;
    while (i < n && isAsciiSpace(p[i].unicode()))
        ++i;
    if (i < n && i > afterYear) {
        // The time of day: hour:minute[:second[.millisecond]].
        if (!digits(p, n, i, 2, hour) || i >= n || p[i] != u':')
            return false;
        ++i;
        if (!digits(p, n, i, 2, minute))
            return false;
        if (i < n && p[i] == u':') {
            ++i;
            if (!digits(p, n, i, 2, second))
                return false;
            if (i < n && p[i] == u'.') {
                ++i;
                if (!digits(p, n, i, 3, msec))
                    return false;
            }
        }
        while (i < n && isAsciiSpace(p[i].unicode()))
            ++i;
    }
    return i == n;
}

// month/day/year, then optionally hour:minute[:second[.millisecond]]; false when the text is none.
bool parseDateTimeText(const QString& text, QDate& date, QTime& time)
{
    int month = 0, day = 0, year = 0, yearDigits = 0, hour = 0, minute = 0, second = 0, msec = 0;
    if (!matchAsciiDateTime(text, month, day, year, yearDigits, hour, minute, second, msec)) {
        static const QRegularExpression re(QStringLiteral(
            R"(^\s*(\d{1,2})/(\d{1,2})/(\d{1,4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?)?\s*$)"));
        const QRegularExpressionMatch m = re.match(text);
        if (!m.hasMatch())
            return false;
        month = m.captured(1).toInt();
        day = m.captured(2).toInt();
        year = m.captured(3).toInt();
        yearDigits = int(m.captured(3).size());
        hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
        minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
        second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
        msec = m.captured(7).isEmpty() ? 0 : m.captured(7).toInt();
    }
    if (yearDigits <= 2) {
        // Two-digit years fall in the fifty years either side of today.
        const int now = QDate::currentDate().year();
        year += (now / 100) * 100;
        if (year > now + 50)
            year -= 100;
        else if (year <= now - 50)
            year += 100;
    }
    date = QDate(year, month, day);
    time = QTime(hour, minute, second, msec);
    return date.isValid() && time.isValid();
}

// The text's date and time made into a date-time by Make; a bad text throws.
template <typename Make>
QDateTime textToDateTime(const QString& text, Make make)
{
    QDate date;
    QTime time;
    if (!parseDateTimeText(text, date, time))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text.left(64)));
    return make(date, time);
}

} // namespace

QDateTime XmlTextToDateTime(const QString& text)
{
    return textToDateTime(text, [](QDate d, QTime t) { return QDateTime(d, t); });
}

QDateTime XmlTextToLocalDateTime(const QString& text)
{
    return textToDateTime(text, [](QDate d, QTime t) { return LocalDateTime(d, t); });
}

QDateTime XmlTextToLocalClockDateTime(const QString& text)
{
    return textToDateTime(text, [](QDate d, QTime t) { return LocalClockDateTime(d, t); });
}

namespace {

// The parse-error files of the log folder as the program knows them: the
// folder is read once, then every file written or removed is counted here, so
// a new file never costs a walk over thousands of others.
struct ParseErrorFiles {
    QString folder;
    std::deque<std::pair<QString, qint64>> files; // oldest first: path and size
    qint64 bytes = 0;

    void load(const QString& path)
    {
        if (path == folder)
            return;
        folder = path;
        files.clear();
        bytes = 0;
        QFileInfoList found = QDir(path).entryInfoList({QStringLiteral("ParseError*.txt")}, QDir::Files);
        std::sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
            const QDateTime ta = a.lastModified(), tb = b.lastModified();
            return ta != tb ? ta < tb : a.fileName() < b.fileName();
        });
        for (const QFileInfo& file : found) {
            files.emplace_back(file.absoluteFilePath(), file.size());
            bytes += file.size();
        }
    }

    // Removes the oldest files until `room` more bytes and one more file fit the bound.
    void makeRoom(qint64 room, const ParseErrorLogBound& bound)
    {
        while (!files.empty() && (bytes + room > bound.bytes || qint64(files.size()) + 1 > bound.files)) {
            // One that cannot be removed is forgotten all the same: the bound never stalls on it.
            QFile::remove(files.front().first);
            bytes -= files.front().second;
            files.pop_front();
        }
    }

    void added(const QString& path, qint64 size)
    {
        files.emplace_back(path, size);
        bytes += size;
    }
};

ParseErrorFiles& parseErrorFiles()
{
    static ParseErrorFiles files;
    return files;
}

// When each source last had a file written, and how many of its bodies were
// not written since.
struct ParseErrorSourceState {
    QDateTime lastWritten;
    qint64 notWritten = 0;
    qint64 notWrittenInAll = 0;
};

QHash<QString, ParseErrorSourceState>& parseErrorSources()
{
    static QHash<QString, ParseErrorSourceState> sources;
    return sources;
}

} // namespace

void WriteParseErrorFile(const QByteArray& content, const QDateTime& when, const ParseErrorLogBound& bound)
{
    const QString name = ParseErrorFileName(when);
    const QByteArray text = content.left(qMax<qint64>(0, bound.bytes - 2)) + "\r\n";
    const QString folder = QFileInfo(name).absolutePath();
    ParseErrorFiles& files = parseErrorFiles();
    files.load(folder);
    files.makeRoom(text.size(), bound);
    // Two bodies within one millisecond each keep a file of their own.
    const QString stem = name.chopped(4);
    for (int n = 1; n <= 1000; ++n) {
        const QString path = n == 1 ? name : QStringLiteral("%1_%2.txt").arg(stem).arg(n);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            files.added(QFileInfo(path).absoluteFilePath(), f.write(text));
            return;
        }
        if (!f.exists()) {
            // No folder, or no room: nothing is written, and the folder is read
            // again next time (it may have been made meanwhile).
            files.folder.clear();
            return;
        }
    }
}

bool LogParseError(const QString& source, const QByteArray& content, const QDateTime& when,
                   const ParseErrorLogBound& bound)
{
    if (source.isEmpty()) {
        WriteParseErrorFile(content, when, bound);
        return true;
    }
    QHash<QString, ParseErrorSourceState>& sources = parseErrorSources();
    ParseErrorSourceState& state = sources[source];
    if (state.lastWritten.isValid() && state.lastWritten <= when && state.lastWritten.msecsTo(when) < kParseErrorFileEveryMs) {
        ++state.notWritten;
        ++state.notWrittenInAll;
        return false;
    }
    if (state.notWritten > 0)
        qWarning("%lld more bodies from %s did not parse; they were counted, not written to the log",
                 state.notWritten, qUtf8Printable(source));
    state.notWritten = 0;
    state.lastWritten = when;
    WriteParseErrorFile(content, when, bound);
    // Sources that fell silent long ago are forgotten: the table stays small.
    if (sources.size() > 1024) {
        for (auto it = sources.begin(); it != sources.end();) {
            if (it->lastWritten.msecsTo(when) > 60000 && it.key() != source)
                it = sources.erase(it);
            else
                ++it;
        }
    }
    return true;
}

qint64 ParseErrorsNotWritten(const QString& source)
{
    const auto it = parseErrorSources().constFind(source);
    return it == parseErrorSources().constEnd() ? 0 : it->notWrittenInAll;
}

} // namespace corvane

TdmXMLCorvaneBrisal::TdmXMLCorvaneBrisal() = default;
TdmXMLCorvaneBrisal::~TdmXMLCorvaneBrisal() = default;

// ------------------------------------------------------------------ loading

QDateTime TdmXMLCorvaneBrisal::readDateTime(const QString& Text)
{
    // Once per body: the zone may have changed since the last one.
    if (!m_zoneChecked) {
        corvane::CheckLocalTimeZone();
        m_zoneChecked = true;
    }
    return corvane::XmlTextToLocalDateTime(Text);
}

QDateTime TdmXMLCorvaneBrisal::readClockDateTime(const QString& Text)
{
    if (!m_zoneChecked) {
        corvane::CheckLocalTimeZone();
        m_zoneChecked = true;
    }
    return corvane::XmlTextToLocalClockDateTime(Text);
}

bool TdmXMLCorvaneBrisal::loadParsed(bool parsed, const QByteArray* rawBody, const QString* text)
{
    m_names.clear();
    m_zoneChecked = false;
    if (parsed)
        return true;
    try {
        // The device's secrets never reach the disk in the clear.
        corvane::LogParseError(ParseErrorSource,
                               rawBody ? corvane::MaskXmlPasswords(*rawBody) : corvane::MaskXmlPasswords(*text).toUtf8(),
                               QDateTime::currentDateTime());
    } catch (...) {
    }
    return false;
}

bool TdmXMLCorvaneBrisal::LoadXml(const QString& Text)
{
    bool parsed = false;
    try {
        parsed = XMLDocument.load(Text);
    } catch (...) {
        parsed = false;
    }
    return loadParsed(parsed, nullptr, &Text);
}

bool TdmXMLCorvaneBrisal::LoadXml(const QByteArray& Body)
{
    bool parsed = false;
    try {
        parsed = XMLDocument.loadWire(Body);
    } catch (...) {
        parsed = false;
    }
    return loadParsed(parsed, &Body, nullptr);
}

bool TdmXMLCorvaneBrisal::reply(int& Id)
{
    switch (GetMessageType()) {
    case 1:
        Id = GetResultsId();
        return true;
    case 2:
        Id = 100;
        return true;
    default:
        return true;
    }
}

bool TdmXMLCorvaneBrisal::LoadReply(const QString& Text, int& Id)
{
    try {
        return LoadXml(Text) && reply(Id);
    } catch (...) {
        return false;
    }
}

bool TdmXMLCorvaneBrisal::LoadReply(const QByteArray& Body, int& Id)
{
    try {
        return LoadXml(Body) && reply(Id);
    } catch (...) {
        return false;
    }
}

bool TdmXMLCorvaneBrisal::LoadNotification(const QString& Text)
{
    try {
        return LoadXml(Text);
    } catch (...) {
        return false;
    }
}

bool TdmXMLCorvaneBrisal::LoadNotification(const QByteArray& Body)
{
    try {
        return LoadXml(Body);
    } catch (...) {
        return false;
    }
}

// ------------------------------------------------------------ classifying

int TdmXMLCorvaneBrisal::GetMessageType() const
{
    const XmlNode root = XMLDocument.documentElement();
    if (root.isNull() || !root.hasAttribute("type"))
        return 5;
    const QString type = root.attribute("type");
    if (type == QLatin1String("query-results"))
        return 1;
    if (type == QLatin1String("update-results"))
        return 2;
    return 5;
}

int TdmXMLCorvaneBrisal::GetResultsId() const
{
    const QString id = GetElementAttr(QStringLiteral("results"), QStringLiteral("id"));
    if (id.isEmpty())
        return -1;
    return corvane::XmlTextToNumber(id);
}

bool TdmXMLCorvaneBrisal::GetUpdateResult(int& ChangeId) const
{
    ChangeId = -1;
    try {
        const XmlNode root = XMLDocument.documentElement();
        if (root.isNull())
            return false;
        const XmlNode first = root.firstChild();
        if (!first.hasLocalName("results") || !first.hasAttribute("status") || !first.hasAttribute("id"))
            return false;
        ChangeId = corvane::XmlTextToNumber(first.attribute("id"));
        return first.attribute("status") == QLatin1String("ok");
    } catch (...) {
        return false;
    }
}

QString TdmXMLCorvaneBrisal::GetUpdateError() const
{
    try {
        const XmlNode root = XMLDocument.documentElement();
        if (root.isNull())
            return QString();
        const XmlNode first = root.firstChild();
        if (!first.hasLocalName("results") || !first.hasAttribute("status") || !first.hasAttribute("id"))
            return QString();
        const XmlNode error = first.firstChildElement("error");
        if (error.isNull())
            return QString();
        QString result;
        if (error.hasAttribute("src"))
            result = QStringLiteral("Source=") + error.attribute("src") + QStringLiteral(" -");
        if (error.isSingleText())
            result += error.singleText();
        return result;
    } catch (...) {
        return QString();
    }
}

// ------------------------------------------------------------- searching

void TdmXMLCorvaneBrisal::FindElement(const QString& ElementName, const QString& AttrName, const QString& AttrValue,
                                      XmlNode& Node, XmlNode StartNode) const
{
    Node = FindElement(ElementName.toUtf8().constData(), AttrName.toUtf8().constData(), AttrValue.toUtf8().constData(),
                       StartNode);
}

XmlNode TdmXMLCorvaneBrisal::FindElement(const char* ElementName, const char* AttrName, const char* AttrValue,
                                         XmlNode StartNode) const
{
    XmlNode found;
    const size_t length = std::strlen(AttrValue);
    FindElements(ElementName, AttrName, &AttrValue, &length, 1, &found, StartNode);
    return found;
}

void TdmXMLCorvaneBrisal::FindElements(const char* ElementName, const char* AttrName, const char* const* AttrValues,
                                       const size_t* Lengths, int Count, XmlNode* Found, XmlNode StartNode) const
{
    if (StartNode.isNull())
        StartNode = XMLDocument.documentElement();
    // Every list read looks its list, then its items, up by name: one walk of the
    // document serves them all, with the answers each search would give.
    if (std::strcmp(AttrName, "name") == 0) {
        if (const corvane::XmlNameIndex* index = namedElements(StartNode)) {
            if (const int kind = index->kindOf(ElementName); kind >= 0) {
                for (int i = 0; i < Count; ++i)
                    Found[i] = index->find(StartNode, kind, AttrValues[i], Lengths[i]);
                return;
            }
        }
    }
    corvane::FindXmlElements(StartNode, ElementName, AttrName, AttrValues, Lengths, Count, Found);
}

void TdmXMLCorvaneBrisal::FindElements(const char* ElementName, const char* AttrName,
                                       std::initializer_list<const char*> AttrValues, XmlNode* Found,
                                       XmlNode StartNode) const
{
    const int count = static_cast<int>(AttrValues.size());
    size_t lengths[32];
    if (count > 32)
        throw std::length_error("FindElements: too many values");
    int i = 0;
    for (const char* v : AttrValues)
        lengths[i++] = std::strlen(v);
    FindElements(ElementName, AttrName, AttrValues.begin(), lengths, count, Found, StartNode);
}

const corvane::XmlNameIndex* TdmXMLCorvaneBrisal::namedElements(XmlNode start) const
{
    const XmlNode root = XMLDocument.documentElement();
    if (root.isNull() || start.isNull())
        return nullptr;
    if (!(start == root)) {
        // A node of another document is searched on its own.
        XmlNode n = start;
        while (!n.isNull() && !(n == root))
            n = n.parent();
        if (n.isNull())
            return nullptr;
    }
    if (!(m_names.root() == root))
        m_names.build(root, {"list", "device", "line", "info"}, "name");
    return &m_names;
}

QString TdmXMLCorvaneBrisal::GetElementAttr(const QString& ElementName, const QString& AttrName) const
{
    // Depth first from the document element; an element of that name that has the
    // attribute answers with it, even when empty, and its subtree is not searched.
    const XmlNode root = XMLDocument.documentElement();
    if (root.isNull())
        return QString();
    const QByteArray element = ElementName.toUtf8();
    const QByteArray attr = AttrName.toUtf8();
    XmlNode n = root;
    while (!n.isNull()) {
        bool descend = true;
        if (n.hasLocalName(element.constData()) && n.hasAttribute(attr.constData())) {
            const QString value = n.attribute(attr.constData());
            if (!value.isEmpty())
                return value;
            descend = false;
        }
        if (descend) {
            if (const XmlNode child = n.firstChild()) {
                n = child;
                continue;
            }
        }
        while (!n.isNull() && !(n == root) && n.nextSibling().isNull())
            n = n.parent();
        if (n.isNull() || n == root)
            break;
        n = n.nextSibling();
    }
    return QString();
}

XmlNode TdmXMLCorvaneBrisal::listItems(XmlNode ListNode, const char* ListName) const
{
    if (ListNode.isNull()) {
        if (XMLDocument.isEmpty())
            return XmlNode();
        ListNode = FindElement("list", "name", ListName);
    }
    if (ListNode.isNull())
        return XmlNode();
    return ListNode.firstChildElement("items");
}
