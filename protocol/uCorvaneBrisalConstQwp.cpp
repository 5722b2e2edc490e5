/*
 * Builds the outgoing command envelopes and cuts received bytes into messages. The builders make a
 * first line and hand it to envelope, which adds the header lines and the body. Parsing goes
 * through QwpScanner, which keeps a reference to the buffer and one cached Finder per searched
 * text. The single-value functions make a fresh scanner that searches from byte 0, while
 * ExtractQwpMessages keeps one scanner and moves its start forward. Both directions take the
 * protocol version from QwpVersion, so it has to be set before the first command is built or
 * buffer parsed.
 */
#include "protocol/uCorvaneBrisalConstQwp.h"

#include "protocol/uCorvaneBrisalClassesMessage.h"
#include "protocol/uWireText.h"

#include <limits>

using corvane::FromWire;
using corvane::ToWire;

QString QwpVersion;

namespace {

const QByteArray kCrLf("\r\n");

QByteArray versionText() { return QByteArrayLiteral("QWP/") + ToWire(QwpVersion); }

// Lines go out in a fixed order: first line, Message-ID, optional Content-Type, Content-Length,
// blank line, then the body. Content-Length does not count the CR LF that closes the body: a 20
// byte body is announced as 20 although 22 bytes follow the blank line.
QByteArray envelope(const QByteArray& firstLine, const char* messageId, const QString& host,
                    const char* contentType = nullptr, const QByteArray* body = nullptr)
{
    QByteArray out;
    // 160 is an allowance for the header lines; a longer header only costs a reallocation.
    out.reserve(160 + (body ? body->size() : 0));
    out += firstLine + kCrLf;
    out += QByteArray(messageId) + ToWire(host) + kCrLf;
    if (contentType)
        out += QByteArray(contentType) + kCrLf;
    // Written for commands without a body too, with the value 0.
    out += QByteArrayLiteral("Content-Length: ") + QByteArray::number(body ? body->size() : 0) + kCrLf;
    out += kCrLf;
    if (body)
        out += *body + kCrLf;
    return out;
}

// The reply and notification markers depend on the protocol version only:
// made once per version, not at every parse of a received buffer.
struct VersionMarkers {
    QString version;
    QByteArray reply;
    QByteArray notification;
};

// The cache is per thread, so it needs no lock, and the returned reference belongs to the calling
// thread.
const VersionMarkers& versionMarkers()
{
    thread_local VersionMarkers markers;
    // The isEmpty test covers the first call while QwpVersion is still empty: both version strings
    // would compare equal and the markers would stay unset.
    if (markers.reply.isEmpty() || markers.version != QwpVersion) {
        markers.version = QwpVersion;
        markers.reply = versionText() + QByteArrayLiteral(" 200");
        markers.notification = QByteArrayLiteral("NOTIFICATION remote-control ") + versionText();
    }
    return markers;
}

QByteArray command(const char* name) { return QByteArrayLiteral("COMMAND ") + name + ' ' + versionText(); }

// First occurrence of a needle at or after a start, cached: while one buffer is
// cut message after message the starts only grow, so each byte is scanned about
// once per needle instead of once per message.
struct Finder {
    QByteArray needle;
    qsizetype next = -2; // -2 not searched yet, -1 none from the last start on

    // Callers must pass starts that do not decrease, since a cached hit is not searched again.
    // With the needle at 5 and 40, at(0) gives 5, at(10) searches and gives 40, and at(20) returns
    // 40 without a search.
    qsizetype at(const QByteArray& buffer, qsizetype start)
    {
        // Nothing found from an earlier start means nothing from a later one, so -1 is final.
        if (next == -1)
            return -1;
        // The initial -2 lies below any valid start and forces the first search.
        if (next < start)
            next = buffer.indexOf(needle, start);
        return next;
    }
};

// The parse primitives over the part of a buffer that begins at `from`,
// which stands for "the whole buffer" of the primitives.
class QwpScanner {
public:
    // The buffer must outlive the scanner and stay unchanged while it is in use, because the
    // finders remember positions in it. The order of the markers follows the kinds array in
    // kind(), that of the types the TQwpContentKind values.
    explicit QwpScanner(const QByteArray& buffer)
        : m_buf(buffer)
        , m_markers{{QByteArrayLiteral("COMMAND")}, {versionMarkers().reply}, {versionMarkers().notification}}
        , m_types{{QByteArrayLiteral("text/plain")},
                  {QByteArrayLiteral("text/xml")},
                  {QByteArrayLiteral("image/bmp")},
                  {QByteArrayLiteral("application/octet-stream")}}
    {
    }

    void setStart(qsizetype from) { m_from = from; }

    // The position is 1-based and counted from m_from, not from the start of the buffer.
    TQwpMessageKind kind(qsizetype& position)
    {
        static const TQwpMessageKind kinds[] = {qmkCommand, qmkReply, qmkNotification};
        const QList<qsizetype> positions = firstPositions(m_markers, 3);
        const int index = IndexOfMinPos(positions);
        if (index < 0) {
            position = -1;
            return qmkNone;
        }
        position = positions[index];
        return kinds[index];
    }

    TQwpContentKind contentKind()
    {
        const int index = IndexOfMinPos(firstPositions(m_types, 4));
        // The index is cast straight to the enum, so reordering m_types would change the reported
        // kind.
        return index < 0 ? TQwpContentKind(qckNone) : static_cast<TQwpContentKind>(index);
    }

    QString messageId()
    {
        const qsizetype start = m_messageId.at(m_buf, m_from);
        if (start < 0)
            return QString();
        // Searching from the Message-ID, not from m_from, skips any '@' ahead of it; this start
        // also only grows, as Finder requires.
        qsizetype end = m_at.at(m_buf, start);
        if (end < 0)
            end = m_buf.size() - 1;
        return FromWire(m_buf.mid(start, end - start));
    }

    // Takes the characters after the label up to a CR, the tenth character or the buffer's end.
    // For "Content-Length: 42" followed by CR LF, end stops two past start and "42" is converted.
    qint32 contentLength()
    {
        const qsizetype found = m_contentLength.at(m_buf, m_from);
        if (found < 0)
            return 0;
        const qsizetype start = found + m_contentLength.needle.size();
        qsizetype end = start;
        while (end < m_buf.size()) {
            // The step comes before the test, so a CR directly after the label is taken as text,
            // which toInt32 turns into 0.
            ++end;
            if (end - start == 10 || (end < m_buf.size() && m_buf.at(end) == '\r'))
                break;
        }
        return toInt32(QByteArrayView(m_buf.constData() + start, end - start));
    }

    qsizetype headerEnd() { return m_headerEnd.at(m_buf, m_from); }

    // One complete message from `from` on; `end` receives the index after it.
    std::unique_ptr<TCorvaneMessage> take(qsizetype& end)
    {
        qsizetype position = -1;
        const TQwpMessageKind messageKind = kind(position);
        if (messageKind == qmkNone)
            return nullptr;
        const qsizetype header = headerEnd();
        if (header < 0)
            return nullptr;
        // A negative length would cut into the header and never move on.
        const qint32 length = qMax<qint32>(0, contentLength());
        // 4 is the length of the CR LF CR LF that headerEnd found.
        const qsizetype bodyStart = header + 4;
        // The body has not fully arrived. Nothing has been changed yet, so the same bytes can be
        // tried again once more have been received.
        if (m_buf.size() - bodyStart < length)
            return nullptr;
        auto message = std::make_unique<TCorvaneMessage>();
        message->Kind = messageKind;
        message->ContentLength = length;
        // The message holds its own bytes and stays valid when the caller removes them from the
        // buffer.
        message->BodyBytes = m_buf.mid(bodyStart, length);
        message->Body = FromWire(message->BodyBytes);
        message->ContentKind = contentKind();
        message->MessageId = messageId();
        // With the header end at 80 and a length of 20, the body is bytes 84 to 103 and end is
        // 104. A CR LF after the body stays behind and goes with the next message's header.
        end = bodyStart + length;
        return message;
    }

private:
    // Turns each hit into a 1-based position from m_from, as PosOrMax reserves 0 for not found.
    // With m_from at 100, a hit at 100 becomes 1 and a missing text becomes QwpPosNotFound.
    QList<qsizetype> firstPositions(Finder* finders, int count)
    {
        QList<qsizetype> positions;
        positions.reserve(count);
        for (int i = 0; i < count; ++i) {
            const qsizetype at = finders[i].at(m_buf, m_from);
            positions.append(PosOrMax(at < 0 ? 0 : at - m_from + 1));
        }
        return positions;
    }

    // Optional sign and decimal digits only; anything else, or a value outside 32 bits, is 0.
    static qint32 toInt32(QByteArrayView text)
    {
        qsizetype i = 0;
        bool negative = false;
        if (!text.isEmpty() && (text.at(0) == '-' || text.at(0) == '+')) {
            negative = text.at(0) == '-';
            ++i;
        }
        if (i == text.size())
            return 0;
        qint64 value = 0;
        for (; i < text.size(); ++i) {
            const char c = text.at(i);
            if (c < '0' || c > '9')
                return 0;
            value = value * 10 + (c - '0'); // at most 10 digits: no overflow
        }
        if (negative)
            value = -value;
        // Ten digits can exceed 32 bits: "3000000000" fits the 64-bit sum but is answered with 0.
        if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
            return 0;
        return static_cast<qint32>(value);
    }

    const QByteArray& m_buf;
    qsizetype m_from = 0;
    Finder m_markers[3];
    Finder m_types[4];
    Finder m_messageId{QByteArrayLiteral("Message-ID: ")};
    Finder m_at{QByteArrayLiteral("@")};
    Finder m_contentLength{QByteArrayLiteral("Content-Length: ")};
    Finder m_headerEnd{QByteArrayLiteral("\r\n\r\n")};
};

} // namespace

QByteArray BuildGrabScreenCommand(const QString& Host)
{
    return envelope(command("grab-screen"), "Message-ID: commandBMP@", Host, "Content-Type: image/bmp");
}

QByteArray BuildRemoteControlCommand(const QString& Host, const QString& Body)
{
    // Converted before the envelope is built, so that Content-Length counts wire bytes and not
    // QString characters.
    const QByteArray body = ToWire(Body);
    return envelope(command("remote-control"), "Message-ID: commandXML@", Host, "Content-Type: text/xml", &body);
}

QByteArray BuildResetCommand(const QString& Host)
{
    return envelope(command("reset"), "Message-ID: commandreset@", Host);
}

QByteArray BuildConfigResetCommand(const QString& Host)
{
    return envelope(command("config-reset"), "Message-ID: commandconfigreset@", Host);
}

QByteArray BuildConfigSaveCommand(const QString& Host)
{
    return envelope(command("config-save"), "Message-ID: commandconfigsave@", Host);
}

QByteArray BuildConfigRestoreCommand(const QString& Host)
{
    return envelope(command("config-restore"), "Message-ID: commandconfigrestore@", Host);
}

QByteArray BuildKeepAliveCommand(const QString& Host, int Seconds)
{
    // The seconds stand between name and version, as in "COMMAND keep-alive 30 QWP/1.0", which
    // command() cannot produce.
    const QByteArray first = QByteArrayLiteral("COMMAND keep-alive ") + QByteArray::number(Seconds) + ' ' + versionText();
    return envelope(first, "Message-ID: commandKeepAlive@", Host);
}

TQwpMessageKind GetQwpMessageKind(const QByteArray& Buffer, qsizetype& Position)
{
    QwpScanner scanner(Buffer);
    return scanner.kind(Position);
}

TQwpMessageKind GetQwpMessageKindAnyVersion(const QByteArray& Buffer, qsizetype& Position)
{
    // In the order that breaks ties: command, reply, notification.
    static const struct {
        const char* marker;
        TQwpMessageKind kind;
    } markers[] = {{"COMMAND", qmkCommand},
                   {"QWP/1.0 200", qmkReply},
                   {"QWP/1.1 200", qmkReply},
                   {"NOTIFICATION remote-control QWP/1.0", qmkNotification},
                   {"NOTIFICATION remote-control QWP/1.1", qmkNotification}};
    qsizetype first = -1;
    TQwpMessageKind kind = qmkNone;
    for (const auto& m : markers) {
        // Searches from byte 0 for each marker, without the cache of QwpScanner.
        const qsizetype at = Buffer.indexOf(m.marker);
        if (at >= 0 && (first < 0 || at < first)) {
            first = at;
            kind = m.kind;
        }
    }
    Position = first < 0 ? -1 : first + 1;
    return kind;
}

QString GetQwpMessageId(const QByteArray& Buffer)
{
    QwpScanner scanner(Buffer);
    return scanner.messageId();
}

TQwpContentKind GetQwpContentKind(const QByteArray& Buffer)
{
    QwpScanner scanner(Buffer);
    return scanner.contentKind();
}

qint32 GetQwpContentLength(const QByteArray& Buffer)
{
    QwpScanner scanner(Buffer);
    return scanner.contentLength();
}

qsizetype PosOrMax(qsizetype Position) { return Position == 0 ? QwpPosNotFound : Position; }

int IndexOfMinPos(const QList<qsizetype>& Positions)
{
    int best = -1;
    // The strict comparison keeps the earlier index on ties: {QwpPosNotFound, 12, 12} gives 1.
    for (int i = 0; i < Positions.size(); ++i)
        if (best < 0 || Positions[i] < Positions[best])
            best = i;
    if (best < 0 || Positions[best] == QwpPosNotFound)
        return -1;
    return best;
}

namespace corvane {

std::unique_ptr<TCorvaneMessage> TakeQwpMessage(QByteArray& buffer)
{
    QwpScanner scanner(buffer);
    qsizetype end = 0;
    auto message = scanner.take(end);
    // The bytes go only after take has finished, because the scanner reads this same buffer; it
    // must not be used after the removal.
    if (message)
        buffer.remove(0, end);
    return message;
}

// Parses all messages in place and removes their bytes once at the end, so the remainder is not
// moved for each message.
std::vector<std::unique_ptr<TCorvaneMessage>> ExtractQwpMessages(QByteArray& buffer)
{
    std::vector<std::unique_ptr<TCorvaneMessage>> messages;
    QwpScanner scanner(buffer);
    qsizetype from = 0;
    while (from < buffer.size()) {
        scanner.setStart(from);
        qsizetype end = from;
        auto message = scanner.take(end);
        if (!message)
            break;
        messages.push_back(std::move(message));
        // Each message moves from on by at least the four bytes of its header end, so the loop
        // terminates.
        from = end;
    }
    buffer.remove(0, from);
    return messages;
}

} // namespace corvane
