/*
 * Checks the general helpers: splitting and quoting text, address tests, date and level texts, the
 * folder check and the file writers. Text helpers are driven by small tables of input and expected
 * result, while the folder and file tests work in a TempProgramFolder. Failures are reported in
 * different ways, and the tests fix which helper does what: address checks answer false,
 * DateWithTimeText and AppendLineToFile throw, and the other two writers stay silent.
 */
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "protocol/uCorvaneErrors.h"

#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

using corvane::test::TempProgramFolder;

TEST(Utils, SplitFilterAndQuote)
{
    const struct {
        QString text;
        QStringList pieces;
    } splits[] = {
        {QStringLiteral("a.b"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a..b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a."), {QStringLiteral("a"), QString()}},
        {QString(), {QString()}},
    };
    for (const auto& s : splits) {
        // The old entry shows that SplitText replaces the list's contents instead of adding to
        // them. Empty pieces are kept, so a. gives two and empty text gives one.
        QStringList list{QStringLiteral("old")};
        SplitText(s.text, QStringLiteral("."), list);
        EXPECT_EQ(list, s.pieces) << s.text.toStdString();
    }
    QStringList list;
    // An empty separator splits nothing: the whole text becomes the single piece.
    SplitText(QStringLiteral("a.b"), QString(), list);
    EXPECT_EQ(list, QStringList{QStringLiteral("a.b")});

    EXPECT_EQ(FilterChars(QStringLiteral("a1-b2 c3"), QStringLiteral("0123456789")), QStringLiteral("123"));
    EXPECT_EQ(FilterChars(QString(), QStringLiteral("abc")), QString());

    EXPECT_EQ(QuoteDelimitedFields(QStringLiteral("a b;c;;d"), u';'), QStringLiteral("\"a b\";\"c\";\"\";\"d\""));
    // Text that already holds quotes is returned unchanged, even though its field b has none.
    EXPECT_EQ(QuoteDelimitedFields(QStringLiteral("\"a\";b"), u';'), QStringLiteral("\"a\";b"));
    // A semicolon wins even when a comma comes first.
    EXPECT_EQ(DetectDelimiter(QStringLiteral("a,b;c")), QChar(u';'));
    EXPECT_EQ(DetectDelimiter(QStringLiteral("a,b")), QChar(u','));
}

TEST(Utils, NextCounterText)
{
    const struct {
        int counter;
        QString text;
    } cases[] = {{0, "00"}, {7, "07"}, {9, "09"}, {10, "10"}, {-3, "-3"}, {123, "123"}};
    for (const auto& c : cases) {
        // The counter is changed by the call, so a copy protects the const table row. The text
        // shows the value before the increment, padded to two characters: 7 gives 07 and leaves 8.
        int counter = c.counter;
        EXPECT_EQ(NextCounterText(counter), c.text);
        EXPECT_EQ(counter, c.counter + 1);
    }
}

TEST(Utils, AddressChecksAnswerFalseForMalformedInput)
{
    // Exactly four parts of one to three digits, each at most 255. Leading zeros pass within three
    // digits, so 010 is valid and 0001 is not; signs, blanks and a line end are refused.
    const struct {
        const char* text;
        bool valid;
    } ips[] = {
        {"10.0.0.1", true}, {"255.255.255.255", true}, {"0.0.0.0", true}, {"010.0.0.1", true},
        {"10.0.0", false}, {"10.0.0.1.5", false}, {"10..0.1", false}, {"10.0.0.256", false},
        {"10.0.0.", false}, {"", false}, {"a.b.c.d", false}, {"-1.0.0.1", false}, {"+1.0.0.1", false},
        {" 10.0.0.1", false}, {"1000.0.0.1", false}, {"0001.0.0.1", false}, {"10.0.0.1\n", false},
    };
    for (const auto& c : ips)
        EXPECT_EQ(IsValidIPv4(QString::fromLatin1(c.text)), c.valid) << c.text;

    const struct {
        const char *a, *b, *mask;
        bool same;
    } subnets[] = {
        {"192.168.1.20", "192.168.1.99", "255.255.255.0", true},
        {"192.168.1.20", "192.168.1.99", "255.255.255.192", false}, // 20&192=0, 99&192=64
        {"192.168.2.20", "192.168.1.20", "255.255.255.0", false},
        {"192.168.1", "192.168.1.5", "255.255.255.0", false},
        {"192.168.1.20", "192.168.1.21", "255.255.255", false},
        {"192.168.1.x", "192.168.1.x", "255.255.255.0", false},
        {"", "", "", false},
        {"10.0.0.1", "10.9.9.9", "255.0.0.0", true},
    };
    for (const auto& c : subnets)
        EXPECT_EQ(SameSubnet(QString::fromLatin1(c.a), QString::fromLatin1(c.b), QString::fromLatin1(c.mask)), c.same)
            << c.a << " " << c.b << " " << c.mask;

    // 1 needs the last six characters to be F in either letter case; FFFF is too short and gives
    // 2, as does empty text.
    EXPECT_EQ(ClassifyEquipmentId(QStringLiteral("0050c2ffffff")), 1);
    EXPECT_EQ(ClassifyEquipmentId(QStringLiteral("FFFFFF")), 1);
    EXPECT_EQ(ClassifyEquipmentId(QStringLiteral("0050C2FFFFFE")), 2);
    EXPECT_EQ(ClassifyEquipmentId(QStringLiteral("FFFF")), 2);
    EXPECT_EQ(ClassifyEquipmentId(QString()), 2);

    EXPECT_EQ(JetConnectionString(QStringLiteral("data/p.mdb")),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=data/p.mdb;Persist Security Info=False"));
}

TEST(Utils, ComputerNamesAndAddress)
{
    const QString ip = GetLocalIPAddress();
    // An empty result is accepted, so the test also passes on a computer without a network
    // address.
    if (!ip.isEmpty()) {
        EXPECT_TRUE(IsValidIPv4(ip)) << ip.toStdString();
        EXPECT_FALSE(QHostAddress(ip).isLoopback()) << ip.toStdString();
    }
    EXPECT_LE(GetComputerNameText().size(), 15);
    EXPECT_FALSE(GetUserNameText().isEmpty());
    EXPECT_LE(GetUserNameText().size(), 256);
}

TEST(Utils, DateTextsUseTheFormatLettersAndFixedSeparators)
{
    // Single-digit day, month and hour show whether padding follows the number of format letters;
    // 45 ms must come out as 045 under zzz.
    const QDateTime t(QDate(2024, 1, 5), QTime(7, 8, 9, 45));
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"dd/mm/yyyy", "05/01/2024"},
        {"d/m/yy", "5/1/24"},
        {"mm/dd/yyyy hh:nn:ss", "01/05/2024 07:08:09"},
        {"hh:mm:ss", "07:08:09"},           // m after h is minutes
        {"hh dd/mm", "07 05/01"},           // ...but not after another letter
        {"h:n:s.zzz", "7:8:9.045"},
        {"YYYY-MM-DD", "2024-01-05"},
        {"dd 'de' mm", "05 de 01"},
        {"\"d\"d", "d5"},
        {"yyyymmdd_hhnnss", "20240105_070809"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTimeText(QString::fromLatin1(c.format), t), QString::fromLatin1(c.text)) << c.format;

    // The format covers only the date; the time is added after a blank in a fixed form.
    EXPECT_EQ(DateTimeToText(QStringLiteral("dd/mm/yyyy"), QDateTime(QDate(2026, 12, 14), QTime(23, 5, 9))),
              QStringLiteral("14/12/2026 23:05:09"));
    EXPECT_EQ(DateTimeToJetLiteral(QDateTime(QDate(2024, 1, 5), QTime(7, 8, 9))), QStringLiteral("#2024-01-05 07.08.09#"));

    // The 12:30 here must vanish: only the date is kept and the time comes from the text, with
    // missing seconds as zero.
    const QDateTime day(QDate(2024, 3, 1), QTime(12, 30));
    EXPECT_EQ(DateWithTimeText(QStringLiteral("00:00:01"), day), QDateTime(QDate(2024, 3, 1), QTime(0, 0, 1)));
    EXPECT_EQ(DateWithTimeText(QStringLiteral("23:59:59"), day), QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59)));
    EXPECT_EQ(DateWithTimeText(QStringLiteral("8:15"), day), QDateTime(QDate(2024, 3, 1), QTime(8, 15)));
    // 24:00:00 and 12:60 are just out of range; the others are not times of two or three parts.
    for (const char* bad : {"24:00:00", "12:60", "x", "", "1:2:3:4", "-1:00"})
        EXPECT_THROW(DateWithTimeText(QString::fromLatin1(bad), day), EConvertError) << bad;
}

TEST(Utils, LevelTexts)
{
    const QString infinity = QStringLiteral("- ") + QChar(0xA5);
    // A value at the lower limit gives the infinity text instead of a number.
    EXPECT_EQ(LevelToText(-60, 0, -60), infinity);
    EXPECT_EQ(LevelToText(3, 0, -60), QStringLiteral("+3"));
    EXPECT_EQ(LevelToText(0, 0, -60), QStringLiteral("0"));
    EXPECT_EQ(LevelToText(-12, 0, -60), QStringLiteral("-12"));
    // 26 against an upper limit of 26 has no plus sign, while 3 against 0 above has one.
    EXPECT_EQ(LevelToText(26, 26, -80), QStringLiteral("26"));

    // LevelToTextF uses the system's decimal separator, so the expected texts are built with it
    // and hold under any locale.
    const QString point = QLocale::system().decimalPoint();
    // The value comes last here, whereas LevelToText takes it first.
    EXPECT_EQ(LevelToTextF(0, -80, -80.0), infinity);
    EXPECT_EQ(LevelToTextF(0, -80, 1.5), QStringLiteral("+1") + point + QStringLiteral("5"));
    EXPECT_EQ(LevelToTextF(0, -80, 0.0), QStringLiteral("0"));
    // The minus sign must survive although the whole part is zero.
    EXPECT_EQ(LevelToTextF(0, -80, -0.1), QStringLiteral("-0") + point + QStringLiteral("1"));
}

TEST(Utils, AppVersionAndFolders)
{
    EXPECT_EQ(GetAppVersionText(), QStringLiteral("1.0.0.0"));

    TempProgramFolder ready;
    EXPECT_TRUE(CheckAppFolders(ready.dir()));
    EXPECT_TRUE(QFileInfo(ready.path("img")).isDir());
    EXPECT_TRUE(QFileInfo(ready.path("log")).isDir());

    // Created without the ready-made folders. After the refusal img must still be absent, so a
    // failed check adds nothing.
    TempProgramFolder bare(false);
    EXPECT_FALSE(CheckAppFolders(bare.dir()));
    EXPECT_FALSE(QFileInfo(bare.path("img")).exists());
    QDir(bare.dir()).mkpath(QStringLiteral("data"));
    EXPECT_FALSE(CheckAppFolders(bare.dir())); // data/wav still missing
    EXPECT_FALSE(CheckAppFolders(QString()));
}

TEST(Utils, FileWriters)
{
    TempProgramFolder folder;
    const QString name = folder.path("out.xml");
    WriteTextFile(name, QStringLiteral("first"));
    SaveTextFile(name, QStringLiteral("caf\u00e9"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the second text remains: SaveTextFile replaces the file, writes UTF-8 and ends it with
    // CR LF.
    EXPECT_EQ(file.readAll(), QByteArray("caf\xc3\xa9\r\n"));
    file.close();

    // Errors are swallowed by the writers...
    WriteTextFile(folder.path("missing/dir/x.txt"), QStringLiteral("x"));
    SaveTextFile(QString(), QStringLiteral("x"));

    // ...and raised by the appender.
    const QString base = folder.path("log/events");
    QDir(folder.dir()).mkpath(QStringLiteral("log"));
    AppendLineToFile(base, QStringLiteral("one"));
    AppendLineToFile(base, QStringLiteral("two"));
    QFile log(base + QStringLiteral(".txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("one\r\ntwo\r\n"));
    EXPECT_THROW(AppendLineToFile(folder.path("missing/dir/events"), QStringLiteral("x")), ECorvaneError);
}

// A line the disk takes only part of (full, or the size limit) leaves no part
// behind: the line written later starts a line of its own.
TEST(Utils, AppendedLineTakenInPartLeavesNothing)
{
    TempProgramFolder folder;
    const QString base = folder.path("events");
    AppendLineToFile(base, QStringLiteral("one"));
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit unlimited = limit;
    // The file holds 5 bytes, one plus CR LF, so the limit is 9. The next line needs 17 bytes, of
    // which only 4 fit, and that forces a partial write.
    limit.rlim_cur = rlim_t(QFileInfo(base + QStringLiteral(".txt")).size() + 4);
    // Going over the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
    // write fail with an error instead.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_THROW(AppendLineToFile(base, QStringLiteral("a line too long")), ECorvaneError);
    // Limit and handler hold for the whole process, so both are put back before the next append
    // and for later tests. The check above is an EXPECT, so these lines run even when it fails.
    setrlimit(RLIMIT_FSIZE, &unlimited);
    signal(SIGXFSZ, oldHandler);
    AppendLineToFile(base, QStringLiteral("two"));
    QFile log(base + QStringLiteral(".txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Any leftover of the refused line would show between the two, as would a missing line break.
    EXPECT_EQ(log.readAll(), QByteArray("one\r\ntwo\r\n"));
}
