/*
 * Covers what the reader does before any list is read: parsing a body into XMLDocument,
 * classifying it by message type, giving out its ids and update errors, searching nodes,
 * converting text, and logging bodies that do not parse. Most tests walk a table of inputs and use
 * a new reader for each body, so no document carries over. Tests that look at error files first
 * create a TempProgramFolder and its log folder, because the files are written below it. The rate
 * limit on those files is the exception to the fresh start, since it is kept by source name and
 * outlives a reader.
 */
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneErrors.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using corvane::XmlNode;

namespace {

// QDir sorts by name unless told otherwise, so callers may compare the whole list in order. Files
// of other names are filtered out, and a missing folder gives an empty list.
QStringList parseErrorFiles(const corvane::test::TempProgramFolder& folder)
{
    return QDir(folder.path(QStringLiteral("log"))).entryList({QStringLiteral("ParseError*.txt")}, QDir::Files);
}

} // namespace

TEST(ReaderFrame, LoadReplyClassifiesAndGivesTheId)
{
    // What the rows fix: a query id that is absent keeps -1 and succeeds, while one that is no
    // number fails. An empty id is passed over, and the sibling's 8 wins over the nested 7. An
    // update reply gives 100 whatever its own id says. The type is matched by exact case, so
    // QUERY-RESULTS is no query reply and leaves the id alone.
    struct Case {
        const char* body;
        bool ok;
        int id;  // starts at -1
    } cases[] = {
        {"<message type=\"query-results\"><results id=\"6\"><list name=\"list_channel\"/></results></message>", true, 6},
        {"<message type=\"query-results\"><results><list name=\"list_channel\"/></results></message>", true, -1},
        {"<message type=\"query-results\"><results id=\"abc\"/></message>", false, -1},
        {"<message type=\"query-results\"><results id=\"\"><results id=\"7\"/></results><results id=\"8\"/></message>", true, 8},
        {"<message type=\"update-results\"><results id=\"109\" status=\"ok\"/></message>", true, 100},
        {"<message type=\"update-results\"><results id=\"x\"/></message>", true, 100},
        {"<message><results id=\"6\"/></message>", true, -1},
        {"<message type=\"notification\"><results id=\"6\"/></message>", true, -1},
        {"<message type=\"QUERY-RESULTS\"><results id=\"6\"/></message>", true, -1},
        {"", true, -1},  // an empty body is an empty document
    };
    corvane::test::TempProgramFolder folder;
    // Created up front, so that an empty listing at the end means nothing was written and not that
    // the folder was missing.
    QDir().mkpath(folder.path(QStringLiteral("log")));
    for (const Case& c : cases) {
        TdmXMLCorvaneBrisal reader;
        int id = -1;
        EXPECT_EQ(reader.LoadReply(QString::fromLatin1(c.body), id), c.ok) << c.body;
        EXPECT_EQ(id, c.id) << c.body;
    }
    // The body with id "abc" is refused, yet it is well-formed XML, so it leaves no error file;
    // neither does the empty body.
    EXPECT_TRUE(parseErrorFiles(folder).isEmpty());
}

TEST(ReaderFrame, UpdateResultAndErrorText)
{
    // Success needs the exact lower-case status "ok". The results element must come first: after
    // <other/> neither id nor error is found. A missing id and a malformed one both give -1, but
    // only the malformed one still lets the error text through.
    struct Case {
        const char* body;
        bool ok;
        int changeId;
        const char* error;
    } cases[] = {
        {"<message type=\"update-results\"><results id=\"109\" status=\"ok\"/></message>", true, 109, ""},
        {"<message type=\"update-results\"><results id=\"109\" status=\"OK\"/></message>", false, 109, ""},
        {"<message type=\"update-results\"><results id=\"110\" status=\"error\">"
         "<error src=\"dev_channel_1\">Invalid value</error></results></message>",
         false, 110, "Source=dev_channel_1 -Invalid value"},
        {"<message type=\"update-results\"><results id=\"110\" status=\"error\"><error>Busy</error></results></message>",
         false, 110, "Busy"},
        {"<message type=\"update-results\"><results id=\"110\" status=\"error\"><error src=\"dev_aoip_1\"/></results></message>",
         false, 110, "Source=dev_aoip_1 -"},
        {"<message type=\"update-results\"><other/><results id=\"109\" status=\"ok\"><error>x</error></results></message>",
         false, -1, ""},
        {"<message type=\"update-results\"><results status=\"ok\"><error>x</error></results></message>", false, -1, ""},
        {"<message type=\"update-results\"><results id=\"1x\" status=\"ok\"><error>e</error></results></message>",
         false, -1, "e"},
    };
    for (const Case& c : cases) {
        TdmXMLCorvaneBrisal reader;
        int id = -1;
        ASSERT_TRUE(reader.LoadReply(QString::fromLatin1(c.body), id)) << c.body;
        // A value no row expects, which proves the argument is overwritten on failure as well.
        int changeId = 12345;
        EXPECT_EQ(reader.GetUpdateResult(changeId), c.ok) << c.body;
        EXPECT_EQ(changeId, c.changeId) << c.body;
        // The source prefix depends on the src attribute alone: with src but no text the result
        // ends in the dash, and without src only the text remains.
        EXPECT_EQ(reader.GetUpdateError(), QString::fromLatin1(c.error)) << c.body;
    }
    // A reader that never loaded anything must answer these calls too, with a failure and -1
    // instead of an exception.
    TdmXMLCorvaneBrisal empty;
    int changeId = 5;
    EXPECT_FALSE(empty.GetUpdateResult(changeId));
    EXPECT_EQ(changeId, -1);
    // This 5 is the message type reported without a document; it has nothing to do with the start
    // value of changeId.
    EXPECT_EQ(empty.GetMessageType(), 5);
    EXPECT_EQ(empty.GetResultsId(), -1);
}

TEST(ReaderFrame, FindElementAndElementAttr)
{
    TdmXMLCorvaneBrisal reader;
    // The layout serves the searches below: a nested element that also has a name, a device
    // without one, and the wanted device last.
    ASSERT_TRUE(reader.LoadNotification(QStringLiteral(
        "<message type=\"notification\"><changed><device name=\"dev_channel_2\"><x name=\"n\"/></device>"
        "<device/><device name=\"dev_channel_1\"/></changed></message>")));
    const XmlNode root = reader.XMLDocument.documentElement();
    XmlNode node;
    // Has to get past a device with another name and one with no name before it matches.
    reader.FindElement(QStringLiteral("device"), QStringLiteral("name"), QStringLiteral("dev_channel_1"), node);
    ASSERT_FALSE(node.isNull());
    EXPECT_EQ(node.attribute("name"), QStringLiteral("dev_channel_1"));
    const XmlNode second = reader.FindElement("device", "name", "dev_channel_2");
    EXPECT_EQ(reader.FindElement("device", "name", "dev_channel_2", second), second);  // StartNode itself
    EXPECT_TRUE(reader.FindElement("device", "name", "dev_channel_1", second).isNull());  // only its subtree
    // Takes the first device in the document, so the answer is dev_channel_2 although
    // dev_channel_1 exists as well.
    EXPECT_EQ(reader.GetElementAttr(QStringLiteral("device"), QStringLiteral("name")), QStringLiteral("dev_channel_2"));
    EXPECT_EQ(reader.GetElementAttr(QStringLiteral("x"), QStringLiteral("name")), QStringLiteral("n"));
    // An attribute the element lacks gives an empty string.
    EXPECT_EQ(reader.GetElementAttr(QStringLiteral("device"), QStringLiteral("id")), QString());
    EXPECT_EQ(root.localName(), QStringLiteral("message"));
}

TEST(ReaderFrame, ParseErrorFileHoldsTheMaskedBody)
{
    // The date and time parts are joined without padding: 2024, 3, 5, 7, 8, 9 become 202435789,
    // and the milliseconds follow after "_ms".
    EXPECT_TRUE(corvane::ParseErrorFileName(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45)))
                    .endsWith(QStringLiteral("/log/ParseError202435789_ms45.txt")));

    corvane::test::TempProgramFolder folder;
    QDir().mkpath(folder.path(QStringLiteral("log")));
    // Cut off inside a closing tag, so parsing must fail. The byte e9 is not valid UTF-8 at this
    // place, so the comparison below also shows that the file keeps the body's raw bytes.
    const QByteArray body("<message type=\"query-results\"><results id=\"1\"><config name=\"config_web_user\">"
                          "<configuration><login>admin</login><password>W3b\xe9</password>"
                          "<auth_password>x</auth_password></configuration></config></resu");
    TdmXMLCorvaneBrisal reader;
    int id = -1;
    EXPECT_FALSE(reader.LoadReply(body, id));
    EXPECT_EQ(id, -1);
    // After a failure no partial document may stay behind for later searches.
    EXPECT_TRUE(reader.XMLDocument.isEmpty());
    const QStringList files = parseErrorFiles(folder);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().contains(QStringLiteral("_ms")));
    QFile f(folder.path(QStringLiteral("log/") + files.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray expected = body;
    // Both secrets become four stars whatever their length, so the file does not tell how long
    // they were; the login stays readable. The angle brackets tie the second replacement to
    // element text.
    expected.replace("W3b\xe9", "****").replace(">x<", ">****<");
    EXPECT_EQ(f.readAll(), expected + "\r\n");

    // The same for a notification given as text; a missing log folder is swallowed.
    QDir(folder.path(QStringLiteral("log"))).removeRecursively();
    TdmXMLCorvaneBrisal other;
    EXPECT_FALSE(other.LoadNotification(QStringLiteral("<a><password>1</password>")));
}

// A device that sends many bad bodies fills the log only up to a bound, and
// two bodies within one millisecond keep a file each.
TEST(ReaderFrame, ParseErrorFilesTakeASuffixAndStayUnderTheBound)
{
    corvane::test::TempProgramFolder folder;
    const QString log = folder.path(QStringLiteral("log"));
    QDir().mkpath(log);
    // One fixed time for three bodies, which forces the same base name each time.
    const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9, 45));
    for (const char* body : {"<a", "<b", "<c"})
        corvane::WriteParseErrorFile(body, when);
    // The dot sorts before the underscore, so the file without a suffix comes first. The first
    // repeat gets _2, not _1.
    EXPECT_EQ(parseErrorFiles(folder), (QStringList{"ParseError202435789_ms45.txt", "ParseError202435789_ms45_2.txt",
                                                    "ParseError202435789_ms45_3.txt"}));
    QFile second(log + QStringLiteral("/ParseError202435789_ms45_2.txt"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    // The content shows that the second body went to its own file and did not overwrite the first.
    EXPECT_EQ(second.readAll(), QByteArray("<b\r\n"));
    // Emptied so that the three files above do not count towards the bound tested next.
    QDir(log).removeRecursively();
    QDir().mkpath(log);

    // Oldest first, by bytes and by files; other files of the folder stay.
    QFile other(log + QStringLiteral("/events05_03_24.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // Alone five times the byte bound below: if foreign files were counted, no error file could
    // stay.
    other.write(QByteArray(5000, 'e'));
    other.close();
    // A body of 298 bytes plus the line end makes 300, so three files take 900 bytes and fit. A
    // fourth would break both limits, with 1200 bytes and four files.
    const corvane::ParseErrorLogBound bound{.bytes = 1000, .files = 3};
    for (int i = 0; i < 6; ++i) {
        const QDateTime at = when.addSecs(i);
        corvane::WriteParseErrorFile(QByteArray(298, char('0' + i)), at, bound);
        // ReadWrite opens the file without truncating it, and setFileTime needs an open file.
        // Files written in this loop could otherwise share one modification time; set a second
        // apart, their age agrees with their names.
        QFile written(corvane::ParseErrorFileName(at));
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        written.setFileTime(at, QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(parseErrorFiles(folder).size(), 3);
    // Of the six files, those at seconds 0, 1 and 2 have been removed.
    for (int i = 3; i < 6; ++i)
        EXPECT_TRUE(QFile::exists(corvane::ParseErrorFileName(when.addSecs(i)))) << i;
    EXPECT_TRUE(other.exists());

    // Here bytes decide, as 100 files is out of reach: two files are 600 bytes, a third would make
    // 900.
    const corvane::ParseErrorLogBound small{.bytes = 700, .files = 100};
    // Its modification time is left as written, which is later than the 2024 times given to the
    // others, so it counts as newest.
    corvane::WriteParseErrorFile(QByteArray(298, 'n'), when.addSecs(10), small);
    EXPECT_EQ(parseErrorFiles(folder).size(), 2); // the two newest, 600 bytes
    EXPECT_TRUE(QFile::exists(corvane::ParseErrorFileName(when.addSecs(10))));
    EXPECT_TRUE(QFile::exists(corvane::ParseErrorFileName(when.addSecs(5))));
}

// One file a second per source; the rest are counted. Sources apart, and a
// reader without a source writes every body.
TEST(ReaderFrame, ParseErrorFilesOfOneSourceAtMostOneASecond)
{
    corvane::test::TempProgramFolder folder;
    QDir().mkpath(folder.path(QStringLiteral("log")));
    const QDateTime t(QDate(2024, 3, 5), QTime(7, 8, 9, 0));
    // Names used in this test only, because the counts are kept per source outside any reader.
    const QString a = QStringLiteral("rate-a"), b = QStringLiteral("rate-b");
    struct Step {
        QString source;
        int ms;
        bool written;
    };
    // Source a writes at 0, is held back at 100 and 999, and writes again at 1000, so exactly one
    // second is enough. Source b wrote at 200, so 1100 is only 900 later and is held back. The
    // empty source writes twice within a millisecond.
    const Step steps[] = {{a, 0, true},   {a, 100, false}, {b, 200, true},  {a, 999, false},
                          {a, 1000, true}, {b, 1100, false}, {{}, 1150, true}, {{}, 1151, true}};
    for (const Step& step : steps)
        EXPECT_EQ(corvane::LogParseError(step.source, "<x", t.addMSecs(step.ms)), step.written) << step.ms;
    EXPECT_EQ(corvane::ParseErrorsNotWritten(a), 2);
    EXPECT_EQ(corvane::ParseErrorsNotWritten(b), 1);
    // Two files from a, one from b and two without a source.
    EXPECT_EQ(parseErrorFiles(folder).size(), 5);

    // Through the reader: a named source's second bad body within the second is counted.
    for (int i = 0; i < 2; ++i) {
        // A new reader for each pass: the second body is still held back, so the limit follows the
        // source name and not the object. This part runs on the real clock and relies on both
        // passes falling within one second.
        TdmXMLCorvaneBrisal reader;
        reader.ParseErrorSource = QStringLiteral("rate-reader");
        int id = -1;
        EXPECT_FALSE(reader.LoadReply(QByteArray("<unclosed"), id));
    }
    EXPECT_EQ(parseErrorFiles(folder).size(), 6);
    EXPECT_EQ(corvane::ParseErrorsNotWritten(QStringLiteral("rate-reader")), 1);
}

TEST(ReaderFrame, NumberAndDateTimeConversions)
{
    EXPECT_EQ(corvane::XmlTextToNumber(QStringLiteral("-42")), -42);
    // The largest 32-bit value is accepted; one more, in the list below, must throw and not wrap
    // round.
    EXPECT_EQ(corvane::XmlTextToNumber(QStringLiteral("2147483647")), 2147483647);
    // The whole text has to be a decimal integer: a fraction, a trailing letter, a hex prefix and
    // an empty text are all refused.
    for (const char* bad : {"", "abc", "1.5", "2147483648", "12x", "0x10"})
        EXPECT_THROW(corvane::XmlTextToNumber(QString::fromLatin1(bad)), EConvertError) << bad;
    // The month comes first, so 03/05 is the fifth of March.
    EXPECT_EQ(corvane::XmlTextToDateTime(QStringLiteral("03/05/2024 07:08:09")),
              QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    EXPECT_EQ(corvane::XmlTextToDateTime(QStringLiteral("12/31/2024 23:59:59")),
              QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));
    // Single digits are accepted, and a missing time means midnight.
    EXPECT_EQ(corvane::XmlTextToDateTime(QStringLiteral("3/5/2024")), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // The second text fails because 31 cannot be a month; day-first dates are not guessed at.
    for (const char* bad : {"", "31/12/2024 10:00:00", "2024-03-05 07:08:09", "03/05/2024 25:00:00", "now"})
        EXPECT_THROW(corvane::XmlTextToDateTime(QString::fromLatin1(bad)), EConvertError) << bad;
}

TEST(ReaderFrame, BodyBytesAreUtf8WhenValidElseLatin1)
{
    // Holds a character Latin-1 does not have, so this body can only come out right when read as
    // UTF-8.
    const QByteArray utf8("<message type=\"query-results\"><results id=\"2\"><v>Vall\xc3\xa8s \xe6\x97\xa5</v></results></message>");
    // The byte e8 followed by a plain letter is not valid UTF-8, which triggers the fallback for
    // the whole body.
    const QByteArray latin1("<message type=\"query-results\"><results id=\"2\"><v>Vall\xe8s</v></results></message>");
    for (const auto& [body, text] : {std::pair{utf8, QStringLiteral("Vall\u00e8s \u65e5")}, std::pair{latin1, QStringLiteral("Vall\u00e8s")}}) {
        TdmXMLCorvaneBrisal reader;
        int id = -1;
        ASSERT_TRUE(reader.LoadReply(body, id));
        EXPECT_EQ(id, 2);
        EXPECT_EQ(reader.FindElement("results", "id", "2").firstChildElement("v").singleText(), text);
    }
}
