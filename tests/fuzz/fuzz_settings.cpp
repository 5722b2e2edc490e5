// libFuzzer target of the settings file: any bytes as the file, then one value
// set through the settings component and the file read again. The value reads
// back as written, and every other line keeps its text and its place; a
// setting whose section is missing is added at the end.
// Input: the file's bytes, then NUL, section, NUL, key, NUL, value; without
// three NULs the whole input is the file and a fixed setting is written.
#include "protocol/uProgramPaths.h"
#include "protocol/uWireText.h"
#include "storage/cdsIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString g_path;

// A name the program could use: trimmed, not empty, nothing that the file's
// syntax gives a meaning to.
bool usableName(const QString& name)
{
    if (name.isEmpty() || name != name.trimmed())
        return false;
    for (const QChar c : name) {
        if (c == u'[' || c == u']' || c == u'=' || c == u';' || c == u'#' || c.unicode() < 0x20)
            return false;
    }
    return true;
}

// The file's lines, read here on their own terms: UTF-8 when valid, else
// Latin-1, split at LF. CRs at a line's end belong to its line end.
QStringList linesOf(const QByteArray& file)
{
    QByteArray bytes = file;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // A further U+FEFF is text, not a second mark.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        lines.removeLast();
    for (QString& line : lines) {
        while (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

QByteArray readFile()
{
    QFile f(g_path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool isHeaderOf(const QString& line, const QString& section)
{
    const QString t = line.trimmed();
    return t.startsWith(u'[') && t.endsWith(u']') && sameName(t.mid(1, t.size() - 2).trimmed(), section);
}

bool isKeyLine(const QString& line, const QString& key)
{
    const QString t = line.trimmed();
    const qsizetype eq = t.indexOf(u'=');
    return !t.startsWith(u'[') && eq > 0 && sameName(t.left(eq).trimmed(), key);
}

// The file after one set is the file before with the setting's line changed
// in place, or one line of it inserted, or its section appended at the end
// (after a blank line when the file did not end with one).
bool onlyTheSettingChanged(const QStringList& before, const QStringList& after, const QString& section,
                           const QString& key)
{
    const qsizetype n = before.size();
    qsizetype k = 0;
    while (k < n && k < after.size() && before[k] == after[k])
        ++k;
    if (after.size() == n)
        return k == n || (isKeyLine(before[k], key) && isKeyLine(after[k], key) && after.mid(k + 1) == before.mid(k + 1));
    if (after.size() == n + 1)
        return isKeyLine(after[k], key) && after.mid(k + 1) == before.mid(k);
    if (k < n)
        return false;
    const QStringList tail = after.mid(n);
    if (tail.size() == 3 && !tail[0].isEmpty())
        return false;
    return tail.size() <= 3 && tail.size() >= 2 && isHeaderOf(tail[tail.size() - 2], section)
           && isKeyLine(tail.last(), key);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One folder per process: parallel workers (-jobs, -workers) never share a file.
    const QString dir = QDir::tempPath() + QStringLiteral("/corvane-fuzz-settings-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    corvane::SetProgramFilePath(dir + QStringLiteral("/ControlCorvane"));
    corvane::SetRegistryMirrorDir(dir + QStringLiteral("/mirror"));
    g_path = dir + QStringLiteral("/ControlCorvane.INI");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray file = input;
    QString section = QStringLiteral("GENERAL"), key = QStringLiteral("DEMOVERSION"), value = QStringLiteral("1");
    const QList<QByteArray> parts = input.split('\0');
    if (parts.size() >= 4) {
        const qsizetype n = parts.size();
        const QString s = QString::fromUtf8(parts[n - 3]), k = QString::fromUtf8(parts[n - 2]);
        if (usableName(s) && usableName(k)) {
            section = s;
            key = k;
        }
        value = QString::fromUtf8(parts[n - 1]);
        file = input.left(input.size() - parts[n - 1].size() - parts[n - 2].size() - parts[n - 3].size() - 3);
    }
    {
        QFile f(g_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(file);
    }
    const QStringList before = linesOf(file);

    TdsIni ini;
    ini.SaveInRegistry = false;
    ini.FileName = g_path;
    ini.WriteString(section, key, value);
    QString expected = value;
    expected.replace(u'\r', u' ').replace(u'\n', u' ');
    if (ini.ReadString(section, key, QStringLiteral("\x01none")) != expected.trimmed())
        std::abort();

    if (!onlyTheSettingChanged(before, linesOf(readFile()), section, key))
        std::abort();
    return 0;
}
