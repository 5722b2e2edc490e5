/*
 * Checks the QWP text envelope in both directions: the exact bytes of outgoing commands, and how
 * received bytes are cut into messages. Small readers find the kind, id, content type and length
 * in a buffer and give an absent value when nothing matches. TakeQwpMessage removes one complete
 * message from the caller's buffer, ExtractQwpMessages takes as many as are complete, and an
 * unfinished remainder stays for the next bytes. Builders and kind detection depend on the global
 * QwpVersion, so the envelope tests run under a fixture that sets it. The list tests at the end
 * cover how stored messages are numbered.
 */
#include "protocol/uCorvaneBrisalClassesMessage.h"
#include "protocol/uCorvaneBrisalConstQwp.h"
#include "protocol/uCorvaneErrors.h"

#include <gtest/gtest.h>

namespace {

// Saves the global QwpVersion, sets it to 1.1 and puts the old value back after each test. The
// expected bytes spell out QWP/1.1, so they hold only with that value, and a test that switches to
// 1.0 would otherwise affect those that run after it.
class QwpEnvelope : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = QwpVersion;
        QwpVersion = QStringLiteral("1.1");
    }
    void TearDown() override { QwpVersion = saved; }
    QString saved;
};

const QString kHost = QStringLiteral("192.168.1.10");

// Frames body as a 200 reply. Content-Length comes from the byte count of body, so CR LF pairs and
// non-ASCII bytes inside it are covered. The version is fixed text, so the result is recognised as
// a reply only while QwpVersion is 1.1.
QByteArray reply(const QByteArray& id, const QByteArray& type, const QByteArray& body)
{
    return "QWP/1.1 200 OK\r\nMessage-ID: " + id + "@192.168.1.10\r\nContent-Type: " + type
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

TEST_F(QwpEnvelope, BuildersGiveExactBytesForEverySendKind)
{
    // The commands differ in more than their names: grab-screen states a content type although its
    // body is empty, keep-alive carries its number in the start line, and remote-control adds a CR
    // LF after the body that Content-Length leaves out, hence 4 for the four characters sent.
    const struct {
        QByteArray built;
        QByteArray expected;
    } cases[] = {
        {BuildGrabScreenCommand(kHost),
         "COMMAND grab-screen QWP/1.1\r\nMessage-ID: commandBMP@192.168.1.10\r\n"
         "Content-Type: image/bmp\r\nContent-Length: 0\r\n\r\n"},
        {BuildRemoteControlCommand(kHost, QStringLiteral("<a/>")),
         "COMMAND remote-control QWP/1.1\r\nMessage-ID: commandXML@192.168.1.10\r\n"
         "Content-Type: text/xml\r\nContent-Length: 4\r\n\r\n<a/>\r\n"},
        {BuildResetCommand(kHost),
         "COMMAND reset QWP/1.1\r\nMessage-ID: commandreset@192.168.1.10\r\nContent-Length: 0\r\n\r\n"},
        {BuildConfigResetCommand(kHost),
         "COMMAND config-reset QWP/1.1\r\nMessage-ID: commandconfigreset@192.168.1.10\r\nContent-Length: 0\r\n\r\n"},
        {BuildConfigSaveCommand(kHost),
         "COMMAND config-save QWP/1.1\r\nMessage-ID: commandconfigsave@192.168.1.10\r\nContent-Length: 0\r\n\r\n"},
        {BuildConfigRestoreCommand(kHost),
         "COMMAND config-restore QWP/1.1\r\nMessage-ID: commandconfigrestore@192.168.1.10\r\n"
         "Content-Length: 0\r\n\r\n"},
        {BuildKeepAliveCommand(kHost, 12),
         "COMMAND keep-alive 12 QWP/1.1\r\nMessage-ID: commandKeepAlive@192.168.1.10\r\nContent-Length: 0\r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected);

    // The version is read at each build, so a change takes effect on the next command.
    QwpVersion = QStringLiteral("1.0");
    EXPECT_TRUE(BuildResetCommand(kHost).startsWith("COMMAND reset QWP/1.0\r\n"));
}

TEST_F(QwpEnvelope, RemoteControlBodyIsCountedInBytes)
{
    // Empty body: the length line, the empty line, then the (empty) body line.
    EXPECT_TRUE(BuildRemoteControlCommand(kHost, QString()).endsWith("Content-Length: 0\r\n\r\n\r\n"));

    // Inner CR LF pairs count; the CR LF after the body does not.
    QString body = QStringLiteral("<config>\r\n") + QString(79, u'x') + QStringLiteral("\r\n</config>");
    // The opening tag with its CR LF makes 10 characters, the filler 79 and the CR LF with the
    // closing tag 11, together 100.
    ASSERT_EQ(body.size(), 100);
    const QByteArray env = BuildRemoteControlCommand(kHost, body);
    EXPECT_TRUE(env.contains("\r\nContent-Length: 100\r\n\r\n<config>\r\n"));
    EXPECT_TRUE(env.endsWith(body.toLatin1() + "\r\n"));

    // Latin-1 out, one byte per character; outside Latin-1 becomes '?'.
    const QByteArray accented = BuildRemoteControlCommand(kHost, QStringLiteral("Est\u00fadio \u20ac"));
    // Nine characters give nine bytes; UTF-8 would need 12. The expected literal is split after
    // \xfa because the d that follows is a hex digit and would be read as part of the escape.
    EXPECT_TRUE(accented.endsWith("Content-Length: 9\r\n\r\nEst\xfa" "dio ?\r\n"));
}

TEST_F(QwpEnvelope, ClassificationTakesTheFirstMarkerOfTheCurrentVersion)
{
    // The position comes back through pos and counts from 1, so a marker at the very start gives
    // 1. When no marker is found, pos becomes -1.
    qsizetype pos = 0;
    const QByteArray r = reply("commandXML", "text/xml", "<a/>");
    EXPECT_EQ(GetQwpMessageKind(r, pos), qmkReply);
    EXPECT_EQ(pos, 1);

    QwpVersion = QStringLiteral("1.0");
    EXPECT_EQ(GetQwpMessageKind(r, pos), qmkNone);
    EXPECT_EQ(pos, -1);
    QwpVersion = QStringLiteral("1.1");

    // Position decides, not kind: NOTIFICATION starts at index 3, which gives 4, and the COMMAND
    // further on is ignored.
    const QByteArray notif = "xx NOTIFICATION remote-control QWP/1.1\r\n\r\nCOMMAND";
    EXPECT_EQ(GetQwpMessageKind(notif, pos), qmkNotification);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(GetQwpMessageKind("abc COMMAND x QWP/1.1 200", pos), qmkCommand);
    EXPECT_EQ(pos, 5);
    // Another status than 200 is no reply; a later marker still counts.
    EXPECT_EQ(GetQwpMessageKind("QWP/1.1 404 Not found\r\n", pos), qmkNone);
    // The 500 line and the empty line after it take 11 + 4 = 15 bytes, so the 200 marker is at
    // position 16.
    EXPECT_EQ(GetQwpMessageKind("QWP/1.1 500\r\n\r\nQWP/1.1 200\r\n", pos), qmkReply);
    EXPECT_EQ(pos, 16);

    // Zero means "not found" in 1-based positions. PosOrMax turns it into a large value so that a
    // search for the smallest position passes over it.
    EXPECT_EQ(PosOrMax(0), QwpPosNotFound);
    EXPECT_EQ(PosOrMax(7), 7);
    // On a tie the earlier index wins, so 9, 3, 3 gives 1. Without a real position the answer is
    // -1.
    EXPECT_EQ(IndexOfMinPos({9, 3, 3}), 1);
    EXPECT_EQ(IndexOfMinPos({QwpPosNotFound, QwpPosNotFound}), -1);
    EXPECT_EQ(IndexOfMinPos({}), -1);
}

TEST_F(QwpEnvelope, HeaderReadersFollowTheirCuttingRules)
{
    // At most ten characters after the header name are converted, and they must form a whole
    // 32-bit number or the result is 0. A caller therefore cannot tell a missing or malformed
    // length from a real 0. Negative numbers pass through here, and the first header wins.
    const struct {
        QByteArray buffer;
        qint32 length;
    } lengths[] = {
        {"Content-Length: 25\r\n", 25},
        {"Content-Length: 25", 25},                 // ends with the buffer
        {"Content-Length: 12345678901\r\n", 1234567890}, // first ten digits only
        {"Content-Length: 99999999999\r\n", 0},     // ten digits beyond 32 bits
        {"Content-Length: 2x\r\n", 0},
        {"Content-Length: \r\n", 0},
        {"Content-Length: ", 0},
        {"Content-Length: -7\r\n", -7},
        {"Content-length: 25\r\n", 0},              // header name is exact
        {"no length here", 0},
        {"Content-Length: 3\r\nContent-Length: 9\r\n", 3},
    };
    for (const auto& c : lengths)
        EXPECT_EQ(GetQwpContentLength(c.buffer), c.length) << c.buffer.constData();

    // The result keeps the header name and ends just before the @ sign.
    EXPECT_EQ(GetQwpMessageId("Message-ID: commandXML@192.168.1.10\r\n"), QStringLiteral("Message-ID: commandXML"));
    // Without an @ sign the last character of the buffer is dropped, so abc becomes ab, and in the
    // next case the trailing space goes.
    EXPECT_EQ(GetQwpMessageId("x\r\nMessage-ID: abc"), QStringLiteral("Message-ID: ab"));
    EXPECT_EQ(GetQwpMessageId("Message-ID: "), QStringLiteral("Message-ID:"));
    EXPECT_EQ(GetQwpMessageId("Message-Id: a@b"), QString());
    // An @ sign ahead of the header does not count; the search for the end begins at the header.
    EXPECT_EQ(GetQwpMessageId("a@b Message-ID: k@h"), QStringLiteral("Message-ID: k"));

    EXPECT_EQ(GetQwpContentKind("Content-Type: text/xml\r\n\r\ntext/plain"), qckTextXml);
    EXPECT_EQ(GetQwpContentKind("body mentions image/bmp"), qckImageBmp); // anywhere, not only the header
    EXPECT_EQ(GetQwpContentKind("application/octet-stream text/plain"), qckOctetStream);
    EXPECT_EQ(GetQwpContentKind("Content-Type: text/html"), qckNone);
}

TEST_F(QwpEnvelope, PrimitivesAnswerTheirAbsentValueForAnyBytes)
{
    // The header text is 16 bytes long and replaces 16 bytes, so the size stays the same. NUL
    // bytes follow it, which is no number, so the length reads as 0.
    QByteArray big(6 * 1024 * 1024, '\0');
    big.replace(big.size() / 2, 16, "Content-Length: ");
    // The bytes are computed rather than random, so a failure can be repeated. Since 131 is odd,
    // each run of 256 steps produces every byte value once.
    QByteArray noise;
    for (int i = 0; i < 4096; ++i)
        noise.append(static_cast<char>((i * 131 + 7) & 0xFF));
    // None of these buffers holds a complete message. Entries with embedded NUL bytes pass their
    // size, 20 or 9, because building from a plain C string would stop at the first NUL.
    const struct {
        const char* name;
        QByteArray buffer;
        qsizetype pos;
        TQwpMessageKind kind;
        QString id;
        TQwpContentKind content;
        qint32 length;
    } cases[] = {
        {"empty", QByteArray(), -1, qmkNone, {}, qckNone, 0},
        {"nul bytes", QByteArray(64, '\0'), -1, qmkNone, {}, qckNone, 0},
        {"several MB", big, -1, qmkNone, {}, qckNone, 0},
        {"noise", noise, -1, qmkNone, {}, qckNone, 0},
        {"cut marker", "QWP/1.1 20", -1, qmkNone, {}, qckNone, 0},
        {"cut id", QByteArray("QWP/1.1 200\r\nMessage-I"), 1, qmkReply, {}, qckNone, 0},
        {"id at the end", QByteArray("QWP/1.1 200\r\nMessage-ID: @"), 1, qmkReply, QStringLiteral("Message-ID: "), qckNone, 0},
        {"cut length", QByteArray("COMMAND\r\nContent-Len"), 1, qmkCommand, {}, qckNone, 0},
        {"nul in length", QByteArray("Content-Length: 1\0\r\n", 20), -1, qmkNone, {}, qckNone, 0},
        {"cut type", QByteArray("COMMAND\r\nContent-Type: text/xm"), 1, qmkCommand, {}, qckNone, 0},
        {"nul before marker", QByteArray("\0\0COMMAND", 9), 3, qmkCommand, {}, qckNone, 0},
    };
    for (const auto& c : cases) {
        qsizetype pos = 0;
        EXPECT_EQ(GetQwpMessageKind(c.buffer, pos), c.kind) << c.name;
        EXPECT_EQ(pos, c.pos) << c.name;
        EXPECT_EQ(GetQwpMessageId(c.buffer), c.id) << c.name;
        EXPECT_EQ(GetQwpContentKind(c.buffer), c.content) << c.name;
        EXPECT_EQ(GetQwpContentLength(c.buffer), c.length) << c.name;
        // Extraction cuts from the buffer it is given, so it works on a copy, which must come back
        // unchanged when nothing is complete.
        QByteArray buffer = c.buffer;
        EXPECT_TRUE(corvane::ExtractQwpMessages(buffer).empty()) << c.name;
        EXPECT_EQ(buffer, c.buffer) << c.name;
    }
}

TEST_F(QwpEnvelope, ExtractionCutsCompleteMessagesAndKeepsTheRest)
{
    // The body is 3 + 2 + 4 = 9 bytes. Its CR LF must not be taken for the end of the message; the
    // length alone decides.
    const QByteArray first = reply("commandXML", "text/xml", "<a>\r\n</a>");
    const QByteArray second = "NOTIFICATION remote-control QWP/1.1\r\nContent-Type: text/xml\r\n"
                              "Content-Length: 3\r\n\r\n<b>";
    QByteArray buffer = first + second;
    auto messages = corvane::ExtractQwpMessages(buffer);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]->Kind, qmkReply);
    EXPECT_EQ(messages[0]->Body, QStringLiteral("<a>\r\n</a>"));
    EXPECT_EQ(messages[0]->ContentLength, 9);
    EXPECT_EQ(messages[0]->ContentKind, qckTextXml);
    EXPECT_EQ(messages[0]->MessageId, QStringLiteral("Message-ID: commandXML"));
    EXPECT_EQ(messages[1]->Kind, qmkNotification);
    EXPECT_EQ(messages[1]->Body, QStringLiteral("<b>"));
    EXPECT_TRUE(buffer.isEmpty());

    // One and a half: the half waits, byte for byte, and completes later.
    buffer = first + second.left(second.size() - 2);
    // The second message has its whole header but just one of its three body bytes, so it has to
    // stay in the buffer.
    messages = corvane::ExtractQwpMessages(buffer);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(buffer, second.left(second.size() - 2));
    buffer += second.right(2);
    auto last = corvane::TakeQwpMessage(buffer);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->BodyBytes, QByteArray("<b>"));
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_FALSE(corvane::TakeQwpMessage(buffer));

    // A header still open waits too.
    buffer = "QWP/1.1 200\r\nContent-Length: 0\r\n";
    EXPECT_FALSE(corvane::TakeQwpMessage(buffer));
    // The two lines take 13 + 19 = 32 bytes. Only the empty line that would close the header is
    // absent, and no byte may be consumed before it arrives.
    EXPECT_EQ(buffer.size(), 32);
}

TEST_F(QwpEnvelope, ExtractionSearchesTheWholeBuffer)
{
    // No Content-Length alone: complete at its header end, empty body.
    QByteArray buffer = "xx QWP/1.1 200\r\nMessage-ID: commandreset@h\r\n\r\ntail";
    auto one = corvane::TakeQwpMessage(buffer);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->ContentLength, 0);
    EXPECT_TRUE(one->Body.isEmpty());
    EXPECT_EQ(buffer, QByteArray("tail")); // text ahead of the marker went with the message

    // The first message lacks Content-Length: it takes the second one's.
    buffer = "QWP/1.1 200\r\n\r\nabcQWP/1.1 200\r\nContent-Length: 3\r\n\r\nxyz";
    auto all = corvane::ExtractQwpMessages(buffer);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Body, QStringLiteral("abc"));
    EXPECT_EQ(all[1]->Body, QStringLiteral("xyz"));

    // A negative length cuts no body and still moves on.
    buffer = "COMMAND\r\nContent-Length: -20\r\n\r\nCOMMAND\r\n\r\n";
    all = corvane::ExtractQwpMessages(buffer);
    ASSERT_EQ(all.size(), 2u);
    // GetQwpContentLength hands out negative numbers as they are, but the extracted message
    // reports 0.
    EXPECT_EQ(all[0]->ContentLength, 0);
    EXPECT_TRUE(buffer.isEmpty());

    // A body that is not UTF-8 is read as Latin-1; the bytes stay as received.
    buffer = reply("commandXML", "text/xml", "caf\xe9");
    one = corvane::TakeQwpMessage(buffer);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Body, QStringLiteral("caf\u00e9"));
    EXPECT_EQ(one->BodyBytes, QByteArray("caf\xe9"));
    // The same text as UTF-8 takes five bytes and decodes to the same string. A lone e9 byte at
    // the end is an incomplete UTF-8 sequence, which is why the body above is read as Latin-1.
    buffer = reply("commandXML", "text/xml", "caf\xc3\xa9");
    EXPECT_EQ(corvane::TakeQwpMessage(buffer)->Body, QStringLiteral("caf\u00e9"));
}

TEST(CorvaneMessageList, StampsSequenceAndNeverResetsTheCounter)
{
    TCorvaneMessageList list;
    // Add returns the index of the new message, which equals its Sequence only until something is
    // removed.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.Add(std::make_unique<TCorvaneMessage>()), i);
    EXPECT_EQ(list.GetItem(0)->Sequence, 0);
    EXPECT_EQ(list.GetItem(2)->Sequence, 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.Add(std::make_unique<TCorvaneMessage>());
    // The index starts again at 0 after Clear, but the counter goes on after 0, 1 and 2, so
    // Sequence is 3.
    EXPECT_EQ(list.GetItem(0)->Sequence, 3);

    list.Add(std::make_unique<TCorvaneMessage>());
    // Removing the message numbered 3 leaves the one numbered 4 at index 0; the rest are not
    // renumbered.
    list.Delete(0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0)->Sequence, 4);
    // With one message left, index 1 is already out of range. Delete throws there, whereas GetItem
    // below hands out a default message.
    EXPECT_THROW(list.Delete(1), ECorvaneError);
    EXPECT_THROW(list.Delete(-1), ECorvaneError);

    // Out of range: a message with the defaults, even after someone changed it.
    TCorvaneMessage* outside = list.GetItem(5);
    ASSERT_NE(outside, nullptr);
    outside->Body = QStringLiteral("changed");
    outside = list.GetItem(-1);
    EXPECT_EQ(outside->Kind, qmkNone);
    EXPECT_EQ(outside->ContentKind, qckNone);
    EXPECT_EQ(outside->ContentLength, -1);
    EXPECT_EQ(outside->Sequence, -1);
    EXPECT_TRUE(outside->Body.isEmpty());
    EXPECT_EQ(list.Count(), 1);
}

TEST(CorvaneMessage, ResetRestoresTheDefaults)
{
    // Each field first gets a value other than its default, so one that Reset left out would show.
    // ContentLength and Sequence return to -1, since 0 is a valid length and the first valid
    // sequence number.
    TCorvaneMessage m;
    m.Kind = qmkReply;
    m.MessageId = QStringLiteral("Message-ID: x");
    m.ContentKind = qckTextXml;
    m.ContentLength = 5;
    m.Body = QStringLiteral("hello");
    m.BodyBytes = "hello";
    m.Sequence = 9;
    m.Reset();
    EXPECT_EQ(m.Kind, qmkNone);
    EXPECT_TRUE(m.MessageId.isEmpty());
    EXPECT_EQ(m.ContentKind, qckNone);
    EXPECT_EQ(m.ContentLength, -1);
    EXPECT_TRUE(m.Body.isEmpty());
    EXPECT_TRUE(m.BodyBytes.isEmpty());
    EXPECT_EQ(m.Sequence, -1);
}
