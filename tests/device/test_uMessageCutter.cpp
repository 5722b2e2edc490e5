/*
 * Checks that QwpMessageCutter takes complete messages off the front of a growing byte buffer and
 * leaves an unfinished rest in place. Feed plays the receiving side: it appends pieces to the
 * caller's buffer, cuts until nothing more is complete, and records the results as Cut values that
 * can be compared. The tests compare these with literal expectations, with
 * corvane::ExtractQwpMessages, or with the same bytes fed in one piece. Recognition depends on the
 * global QwpVersion, so a test sets it through VersionScope before feeding anything.
 */
#include "device/udmNetWorkCorvaneBrisal.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using corvane::QwpMessageCutter;
using Result = QwpMessageCutter::Result;

namespace {

// Sets the global QwpVersion for one scope and puts the old value back in the destructor, so a
// test left early by a failed ASSERT does not leak its version into the next one.
class VersionScope {
public:
    explicit VersionScope(const QString& v) : m_saved(QwpVersion) { QwpVersion = v; }
    ~VersionScope() { QwpVersion = m_saved; }
private:
    QString m_saved;
};

// The compared fields of a TCorvaneMessage, held by value. Initialisers here are positional, so
// reordering the members means changing the braces in the tests too.
struct Cut {
    TQwpMessageKind kind;
    QString id;
    TQwpContentKind contentKind;
    qint32 length;
    QByteArray body;
    bool operator==(const Cut&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Cut.
// Without it a failed comparison would not show the fields in readable form.
void PrintTo(const Cut& c, std::ostream* os)
{
    *os << int(c.kind) << ' ' << c.id.toStdString() << ' ' << int(c.contentKind) << ' ' << c.length << " [" << c.body.toStdString() << ']';
}

// Appends each piece and cuts every complete message, as the link does.
QList<Cut> Feed(const QList<QByteArray>& pieces, QByteArray& buffer, bool* broken = nullptr)
{
    // One cutter serves all pieces of a call, because it remembers search offsets between calls to
    // Cut. A new Feed call starts with a fresh one.
    QwpMessageCutter cutter;
    QList<Cut> out;
    for (const QByteArray& piece : pieces) {
        buffer += piece;
        for (;;) {
            // A fresh message per attempt, so no field can carry over from the message cut before.
            TCorvaneMessage m;
            const Result r = cutter.Cut(buffer, m);
            if (r == Result::Broken) {
                // Only ever set to true; the caller has to initialise it and clear it before
                // reuse.
                if (broken)
                    *broken = true;
                // Buffer and cutter are reset together, since remembered offsets would point into
                // bytes that are gone. Only what has arrived so far is dropped; later pieces are
                // cut afresh.
                buffer.clear();
                cutter.Reset();
                break;
            }
            if (r != Result::Complete)
                break;
            out.append({m.Kind, m.MessageId, m.ContentKind, m.ContentLength, m.BodyBytes});
        }
    }
    return out;
}

QList<QByteArray> SplitRandomly(const QByteArray& all, QRandomGenerator& rng, int maxPiece)
{
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < all.size();) {
        // Pieces are 1 to maxPiece bytes long, the last one limited to what is left. None is
        // empty, so the loop always advances; empty input gives an empty list.
        const qsizetype n = qMin<qsizetype>(all.size() - at, 1 + rng.bounded(maxPiece));
        pieces << all.mid(at, n);
        at += n;
    }
    return pieces;
}

// The length is taken from the body itself, so a body may hold any bytes, even a blank line or a
// zero byte.
QByteArray Reply(const QByteArray& body, const QByteArray& type = "text/xml", const QByteArray& id = "commandXML@10.0.0.1")
{
    return "QWP/1.1 200 OK\r\nMessage-ID: " + id + "\r\nContent-Type: " + type + "\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

TEST(MessageCutter, HeaderFieldsComeFromTheMessagesOwnHeader)
{
    VersionScope v("1.1");
    // A keep-alive answer without Content-Length or Content-Type, then a full reply.
    const QByteArray stream = "QWP/1.1 200 OK\r\nMessage-ID: commandKeepAlive@10.0.0.1\r\n\r\n" + Reply("<a>12345</a>");
    QByteArray buffer;
    const QList<Cut> cuts = Feed({stream}, buffer);
    ASSERT_EQ(cuts.size(), 2);
    EXPECT_EQ(cuts[0], (Cut{qmkReply, "Message-ID: commandKeepAlive", qckNone, 0, {}}));
    EXPECT_EQ(cuts[1], (Cut{qmkReply, "Message-ID: commandXML", qckTextXml, 12, "<a>12345</a>"}));
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(MessageCutter, CasesOfOneBuffer)
{
    VersionScope v("1.1");
    const struct {
        const char* name;
        QByteArray buffer;
        QList<Cut> cuts;
        // What must still be in the buffer after the cuts: the untouched input if nothing was cut,
        // otherwise the bytes behind the last message.
        QByteArray rest;
    } cases[] = {
        {"no marker stays", "hello\r\n\r\nworld", {}, "hello\r\n\r\nworld"},
        {"header not ended", "QWP/1.1 200 OK\r\nContent-Length: 3\r\n", {}, "QWP/1.1 200 OK\r\nContent-Length: 3\r\n"},
        {"body short", "QWP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabc", {}, "QWP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabc"},
        {"no length: empty body at once", "NOTIFICATION remote-control QWP/1.1\r\nContent-Type: text/xml\r\n\r\nrest",
         {{qmkNotification, "", qckTextXml, 0, ""}}, "rest"},
        {"junk ahead goes with the message", "junk\r\n\r\nmoreQWP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokNEXT",
         {{qmkReply, "", qckNone, 2, "ok"}}, "NEXT"},
        {"other version not recognised", "QWP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", {}, "QWP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"},
        {"negative length counts as 0", "QWP/1.1 200 OK\r\nContent-Length: -4\r\n\r\nab", {{qmkReply, "", qckNone, 0, ""}}, "ab"},
        {"device COMMAND is a message", "COMMAND reset QWP/1.1\r\nMessage-ID: x@y\r\nContent-Length: 0\r\n\r\n",
         {{qmkCommand, "Message-ID: x", qckNone, 0, ""}}, ""},
    };
    for (const auto& c : cases) {
        QByteArray buffer;
        EXPECT_EQ(Feed({c.buffer}, buffer), c.cuts) << c.name;
        EXPECT_EQ(buffer, c.rest) << c.name;
    }
}

TEST(MessageCutter, LengthOrUnfinishedBufferPastTheBoundIsBroken)
{
    VersionScope v("1.1");
    // Both headers are complete but have no body, so the length alone must be refused instead of
    // waited for. The second value is the largest qint32, where adding a header size in 32 bits
    // would overflow.
    for (const QByteArray& header : {QByteArray("QWP/1.1 200 OK\r\nContent-Length: 999999999\r\n\r\n"),
                                     QByteArray("QWP/1.1 200 OK\r\nContent-Length: 2147483647\r\n\r\n")}) {
        QByteArray buffer;
        bool broken = false;
        Feed({header}, buffer, &broken);
        EXPECT_TRUE(broken) << header.constData();
    }
    const QByteArray chunk(1024 * 1024, 'x');
    QList<QByteArray> noMarker;
    // Seventeen chunks of 1 MiB, so the bound must be hit by 17 MiB at the latest.
    for (int i = 0; i <= 16; ++i)
        noMarker << chunk;
    QByteArray buffer;
    bool broken = false;
    Feed(noMarker, buffer, &broken);
    EXPECT_TRUE(broken);
    QList<QByteArray> endlessHeader = noMarker;
    // Now a marker is found at once but its header never ends, which must hit the bound as well.
    endlessHeader.prepend("QWP/1.1 200 OK\r\n");
    broken = false;
    buffer.clear();
    Feed(endlessHeader, buffer, &broken);
    EXPECT_TRUE(broken);
}

// For well-formed streams the cut is that of the envelope's own routine, however
// the stream is split; the remembered search offsets change nothing.
TEST(MessageCutter, WellFormedStreamsGiveTheEnvelopesResultInAnySplit)
{
    VersionScope v("1.1");
    // A fixed seed gives the same streams on every run, so a failing round can be repeated.
    QRandomGenerator rng(20240611);
    for (int round = 0; round < 40; ++round) {
        QByteArray stream;
        const int count = 1 + rng.bounded(12);
        for (int i = 0; i < count; ++i) {
            // Sizes run from 0 to 299, so empty bodies occur too; the loop below fills every byte.
            QByteArray body(rng.bounded(300), Qt::Uninitialized);
            for (char& ch : body)
                ch = char(rng.bounded(256));
            switch (rng.bounded(3)) {
            case 0: stream += Reply(body); break;
            case 1: stream += Reply(body, "image/bmp", "commandBMP@1.2.3.4"); break;
            default:
                stream += "NOTIFICATION remote-control QWP/1.1\r\nMessage-ID: n@h\r\nContent-Type: text/xml\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\n\r\n" + body;
            }
        }
        stream += "QWP/1.1 200 OK\r\nContent-Le"; // an unfinished one stays

        // A copy, because the extraction removes what it cuts; its remainder is compared with the
        // cutter's below.
        QByteArray whole = stream;
        const auto expected = corvane::ExtractQwpMessages(whole);
        QList<Cut> expectedCuts;
        for (const auto& m : expected)
            expectedCuts.append({m->Kind, m->MessageId, m->ContentKind, m->ContentLength, m->BodyBytes});

        QByteArray buffer;
        // The largest piece size is itself drawn per round, from 1 to 200, so some rounds go
        // nearly byte by byte.
        const QList<Cut> cuts = Feed(SplitRandomly(stream, rng, 1 + rng.bounded(200)), buffer);
        ASSERT_EQ(cuts, expectedCuts) << "round " << round;
        EXPECT_EQ(buffer, whole);
    }
}

// Any bytes in any split: the same messages as fed whole, nothing crashes.
TEST(MessageCutter, AnyBytesInAnySplitCutTheSameAsWhole)
{
    VersionScope v("1.1");
    QRandomGenerator rng(7);
    // Fragments join into new fields: "Content-Length: 12" followed by "7" reads as 127. The zero
    // byte needs the size constructor, as a "\0" literal would become an empty array.
    const QByteArray words[] = {"COMMAND", "QWP/1.1 200", "NOTIFICATION remote-control QWP/1.1", "\r\n\r\n", "\r\n",
                                "Content-Length: ", "Content-Length: 12", "Content-Length: 99999999999", "Message-ID: a@",
                                "text/xml", "image/bmp", "@", "0", "7", "x", QByteArray(1, '\0')};
    for (int round = 0; round < 300; ++round) {
        QByteArray stream;
        const int n = rng.bounded(60);
        for (int i = 0; i < n; ++i)
            stream += words[rng.bounded(int(std::size(words)))];
        QByteArray whole;
        // The reference is the cutter itself fed in one piece, so this shows independence from the
        // split, not that the cuts are right.
        const QList<Cut> expected = Feed({stream}, whole);
        QByteArray buffer;
        const QList<Cut> cuts = Feed(SplitRandomly(stream, rng, 1 + rng.bounded(40)), buffer);
        ASSERT_EQ(cuts, expected) << "round " << round << ": " << stream.toStdString();
        ASSERT_EQ(buffer, whole);
    }
}

// Text ahead of the first marker, of every length around the part of the buffer
// that is looked at first: the first marker of the whole buffer is the one cut.
TEST(MessageCutter, FirstMarkerIsFoundWhateverTextStandsAheadOfIt)
{
    VersionScope v("1.1");
    const QByteArray messages[] = {
        "NOTIFICATION remote-control QWP/1.1\r\nMessage-ID: n@h\r\nContent-Type: text/xml\r\nContent-Length: 3\r\n\r\n<n>",
        Reply("<r/>"),
        "COMMAND reset QWP/1.1\r\nMessage-ID: c@h\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n\r\n",
    };
    for (int first = 0; first < 3; ++first) {
        // Moves the marker one byte at a time, so it also falls across the edge of the part looked
        // at first.
        for (int ahead = 960; ahead <= 1120; ++ahead) {
            // A second message of another kind follows, so that a wrong pick shows.
            const QByteArray stream = QByteArray(ahead, 'x') + messages[first] + QByteArray(300, 'y')
                + messages[(first + 1) % 3];
            QByteArray whole = stream;
            QList<Cut> expected;
            for (const auto& m : corvane::ExtractQwpMessages(whole))
                expected.append({m->Kind, m->MessageId, m->ContentKind, m->ContentLength, m->BodyBytes});
            QByteArray buffer;
            ASSERT_EQ(Feed({stream}, buffer), expected) << "first " << first << ", " << ahead << " ahead";
            ASSERT_EQ(buffer, whole);
        }
    }
}
