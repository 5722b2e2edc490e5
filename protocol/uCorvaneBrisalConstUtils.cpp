/*
 * Gathers stateless helpers for splitting and checking text, formatting dates and levels, reading
 * facts about the host, and writing text files. The one piece of state kept between calls is the
 * local address, shared behind a mutex and listed afresh once it is five seconds old. Strict
 * number parsing goes through decimalInt, which SameSubnet and DateWithTimeText share. Bad input
 * mostly yields false, an empty text or a fallback; DateWithTimeText and AppendLineToFile throw
 * instead, so their callers must be ready to catch.
 */
#include "protocol/uCorvaneBrisalConstUtils.h"

#include "protocol/uCorvaneErrors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkInterface>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <mutex>
#include <optional>

#ifndef CORVANE_VERSION_TEXT
#error "CORVANE_VERSION_TEXT must be defined by the build"
#endif

namespace {

// Optional sign and decimal digits within 32 bits; anything else is no number.
std::optional<qint32> decimalInt(const QString& text)
{
    // The characters are checked by hand because toInt alone would also accept surrounding blanks.
    // A lone sign or an empty text gives no value, and so does 2147483648, which passes the digit
    // check but makes toInt report failure.
    bool ok = false;
    qsizetype i = 0;
    if (!text.isEmpty() && (text.at(0) == u'-' || text.at(0) == u'+'))
        ++i;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k)
        if (text.at(k) < u'0' || text.at(k) > u'9')
            return std::nullopt;
    const qint32 value = text.toInt(&ok, 10);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// The width is a minimum: 7 at width 2 gives "07", while 123 stays "123".
QString pad(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

} // namespace

void SplitText(const QString& Text, const QString& Separator, QStringList& List)
{
    List.clear();
    // An empty separator means "do not split", so the whole text becomes the one entry;
    // QString::split would cut between the characters instead.
    if (Separator.isEmpty()) {
        List.append(Text);
        return;
    }
    // Empty parts are kept so that positions stay meaningful: "a;;b" gives three entries, the
    // middle one empty.
    List = Text.split(Separator, Qt::KeepEmptyParts);
}

QString FilterChars(const QString& Text, const QString& Allowed)
{
    QString out;
    for (QChar c : Text)
        if (Allowed.contains(c))
            out += c;
    return out;
}

QString QuoteDelimitedFields(const QString& Line, QChar Delimiter)
{
    // A line that already holds a quote is taken as quoted and returned unchanged, so a second
    // pass adds nothing.
    if (Line.contains(u'"'))
        return Line;
    QString quoted = Line;
    // Each delimiter gets a closing quote before it and an opening one after it, then the line's
    // ends are quoted: a;b becomes "a";"b".
    quoted.replace(Delimiter, QStringLiteral("\"") + Delimiter + QStringLiteral("\""));
    return QStringLiteral("\"") + quoted + QStringLiteral("\"");
}

QChar DetectDelimiter(const QString& Line) { return Line.contains(u';') ? QChar(u';') : QChar(u','); }

// Returns the text of the current value and then advances the caller's counter: 7 gives "07" and
// leaves 8. Values outside 0..9 are written without padding.
QString NextCounterText(int& Counter)
{
    const QString text = (Counter >= 0 && Counter <= 9) ? pad(Counter, 2) : QString::number(Counter);
    // The addition is done unsigned because signed overflow is undefined; the largest int wraps to
    // the smallest.
    Counter = static_cast<int>(static_cast<unsigned>(Counter) + 1u);
    return text;
}

QString JetConnectionString(const QString& FileName)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False").arg(FileName);
}

bool IsValidIPv4(const QString& Text)
{
    const QStringList parts = Text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        // The length limit also keeps toInt far from overflow. Leading zeros pass, so "010" counts
        // as 10.
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

// Compares the addresses part by part under the mask, and all three texts must have the same
// number of parts. With a mask part of 192, 130 and 190 both give 128 and match, while 200 gives
// 192 and does not.
bool SameSubnet(const QString& Address1, const QString& Address2, const QString& Mask)
{
    QStringList a, b, m;
    SplitText(Address1.toLower(), QStringLiteral("."), a);
    SplitText(Address2.toLower(), QStringLiteral("."), b);
    SplitText(Mask.toLower(), QStringLiteral("."), m);
    if (a.size() != b.size() || a.size() != m.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const auto x = decimalInt(a[i]), y = decimalInt(b[i]), mask = decimalInt(m[i]);
        if (!x || !y || !mask)
            return false;
        if ((*x & *mask) != (*y & *mask))
            return false;
    }
    return true;
}

// Only the last six characters count, in either letter case; an id shorter than six gives 2.
int ClassifyEquipmentId(const QString& EquipmentId)
{
    return EquipmentId.right(6).toUpper() == QLatin1String("FFFFFF") ? 1 : 2;
}

namespace {

constexpr qint64 kLocalAddressSharedMs = 5000;

// The lock guards all the other fields; hold it for reading as well as for writing.
struct SharedLocalAddress {
    std::mutex lock;
    QString address;
    QElapsedTimer age; // invalid until the first listing
    quint64 lookups = 0;
};

SharedLocalAddress& LocalAddress()
{
    // A function-local static is built on first use, and C++ makes that safe when several threads
    // arrive together.
    static SharedLocalAddress shared;
    return shared;
}

QString ListLocalIPAddress()
{
    // The host name resolves to 127.0.1.1 on Debian, which no device can reach:
    // take the first real IPv4 address of an interface that is up instead.
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return QString();
}

} // namespace

QString GetLocalIPAddress()
{
    SharedLocalAddress& shared = LocalAddress();
    const std::lock_guard<std::mutex> guard(shared.lock);
    // The lock stays held during the listing, so threads arriving meanwhile wait and then share
    // its result. An empty address is kept for the full period too, so a host without a network is
    // not listed again on every call.
    if (!shared.age.isValid() || shared.age.elapsed() >= kLocalAddressSharedMs) {
        shared.address = ListLocalIPAddress();
        shared.age.start();
        ++shared.lookups;
    }
    return shared.address;
}

// Counts real listings, not calls to GetLocalIPAddress; calls answered from the shared address
// leave it unchanged.
quint64 LocalIPAddressLookups()
{
    SharedLocalAddress& shared = LocalAddress();
    const std::lock_guard<std::mutex> guard(shared.lock);
    return shared.lookups;
}

QString GetComputerNameText() { return QSysInfo::machineHostName().left(15); }

QString GetUserNameText()
{
    QString name;
    // The account of the effective user comes first, the environment only when that gives no name.
    // The name is copied at once because getpwuid may reuse its storage on a later call.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        name = QString::fromLocal8Bit(pw->pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name.left(256);
}

// Walks the format in runs of one letter, ignoring case, and expands each run. "m" is the month
// unless the last letter before it was "h": in "hh:mm dd.mm" the first "mm" gives minutes, the
// second the month.
QString FormatDateTimeText(const QString& Format, const QDateTime& Value)
{
    const QDate date = Value.date();
    const QTime time = Value.time();
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    while (i < Format.size()) {
        const QChar c = Format.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype close = Format.indexOf(c, i + 1);
            // A quote without a partner takes the rest of the format literally; i then ends beyond
            // the size and the loop stops.
            const qsizetype end = close < 0 ? Format.size() : close;
            out += Format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const QChar letter = c.toLower();
        qsizetype run = 1;
        while (i + run < Format.size() && Format.at(i + run).toLower() == letter)
            ++run;
        // Two letters at most are consumed by default; the year and millisecond cases set their
        // own count.
        qsizetype used = qMin<qsizetype>(run, 2);
        switch (letter.unicode()) {
        case u'd': out += used == 1 ? QString::number(date.day()) : pad(date.day(), 2); break;
        case u'm': {
            const int v = afterHour ? time.minute() : date.month();
            out += used == 1 ? QString::number(v) : pad(v, 2);
            break;
        }
        case u'y':
            used = run;
            out += run <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
            break;
        case u'h': out += used == 1 ? QString::number(time.hour()) : pad(time.hour(), 2); break;
        case u'n': out += used == 1 ? QString::number(time.minute()) : pad(time.minute(), 2); break;
        case u's': out += used == 1 ? QString::number(time.second()) : pad(time.second(), 2); break;
        case u'z':
            used = run >= 3 ? 3 : 1;
            out += used == 1 ? QString::number(time.msec()) : pad(time.msec(), 3);
            break;
        default: used = 1; out += c; break;
        }
        // Separators leave the flag alone, so the colon in "h:m" does not break the link; any
        // other letter, "m" included, clears it.
        if (c.isLetter())
            afterHour = letter == u'h';
        i += used;
    }
    return out;
}

QString DateTimeToText(const QString& DateFormat, const QDateTime& Value)
{
    return FormatDateTimeText(DateFormat + QStringLiteral(" hh:nn:ss"), Value);
}

// Keeps the date of Value and replaces its time. "7:30" gives 7, 30 and 0 seconds; "24:00" exceeds
// the hour limit and throws EConvertError.
QDateTime DateWithTimeText(const QString& TimeText, const QDateTime& Value)
{
    const QStringList parts = TimeText.trimmed().split(u':');
    int hms[3] = {0, 0, 0};
    const int limits[3] = {23, 59, 59};
    bool good = parts.size() == 2 || parts.size() == 3;
    // Testing good first keeps the index within the three limits when there are too many parts.
    for (qsizetype i = 0; good && i < parts.size(); ++i) {
        const auto v = decimalInt(parts[i]);
        // decimalInt accepts a sign, so it is refused here; otherwise "-0" would pass as 0.
        good = v && !parts[i].startsWith(u'-') && !parts[i].startsWith(u'+') && *v <= limits[i];
        if (good)
            hms[i] = *v;
    }
    if (!good)
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(TimeText));
    QDateTime result = Value;
    result.setTime(QTime(hms[0], hms[1], hms[2]));
    return result;
}

QString DateTimeToJetLiteral(const QDateTime& Value)
{
    const QDate d = Value.date();
    const QTime t = Value.time();
    return QString::asprintf("#%.4d-%.2d-%.2d %.2d.%.2d.%.2d#", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

// With reference 0, 3 gives "+3", 0 gives "0" and -5 gives "-5". The floor value is tested first
// and shown as a fixed mark instead of a number.
QString LevelToText(int Value, int Reference, int Floor)
{
    if (Value == Floor)
        return QStringLiteral("- ") + QChar(0xA5);
    const QString text = QString::number(Value);
    return Value > Reference ? QStringLiteral("+") + text : text;
}

QString LevelToTextF(int Reference, int Floor, double Value)
{
    if (Value == Floor)
        return QStringLiteral("- ") + QChar(0xA5);
    QString text = QString::number(Value, 'g', 15);
    // QString::number writes a point whatever the locale, so the system's decimal sign is put in
    // afterwards.
    text.replace(u'.', QLocale::system().decimalPoint());
    return Value > Reference ? QStringLiteral("+") + text : text;
}

QString GetAppVersionText() { return QStringLiteral(CORVANE_VERSION_TEXT); }

bool CheckAppFolders(const QString& ProgramDir)
{
    const QDir dir(ProgramDir);
    // An empty path is refused explicitly because QDir would take it as the current directory.
    // Both data folders must exist before img and log are created.
    if (ProgramDir.isEmpty() || !QFileInfo(dir.filePath(QStringLiteral("data"))).isDir()
        || !QFileInfo(dir.filePath(QStringLiteral("data/wav"))).isDir())
        return false;
    dir.mkpath(QStringLiteral("img"));
    dir.mkpath(QStringLiteral("log"));
    return true;
}

// Replaces the former content and ends the text with CR LF. A file that cannot be opened is passed
// over silently, whereas AppendLineToFile throws.
void WriteTextFile(const QString& FileName, const QString& Text)
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(Text.toUtf8() + "\r\n");
}

void SaveTextFile(const QString& FileName, const QString& Text) { WriteTextFile(FileName, Text); }

void AppendLineToFile(const QString& BaseName, const QString& Text)
{
    QFile file(BaseName + QStringLiteral(".txt"));
    // Unbuffered: what the disk did not take is not tried again at the closing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw ECorvaneError(QStringLiteral("Cannot open %1: %2").arg(file.fileName(), file.errorString()));
    // The size must be taken before the write, as it is the point to cut back to if the line does
    // not fit.
    const qint64 before = file.size();
    const QByteArray line = Text.toUtf8() + "\r\n";
    const qint64 written = file.write(line);
    if (written != line.size()) {
        // The error text is fetched before the resize, which could replace it with its own. After
        // a partial write the byte counts are reported instead.
        const QString why = written > 0 ? QStringLiteral("the disk took %1 of %2 bytes").arg(written).arg(line.size())
                                        : file.errorString();
        // No part of the line stays: the next line would run on from it.
        file.resize(before);
        throw ECorvaneError(QStringLiteral("Cannot write %1: %2").arg(file.fileName(), why));
    }
}
