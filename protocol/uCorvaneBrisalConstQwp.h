#pragma once
// The QWP envelope: building the seven commands the program sends and taking
// received messages apart. Everything works on bytes; texts go out through
// corvane::ToWire and come back through corvane::FromWire.
#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TCorvaneMessage; // protocol/uCorvaneBrisalClassesMessage.h

// Version token of every first line built and expected ("1.0" or "1.1").
// Set once at start-up from the settings; empty before that.
extern QString QwpVersion;

// What a device link is asked to send (the number its Send takes).
using TQwpSendKind = quint8;
enum : TQwpSendKind {
    qskGrabScreen = 0,
    qskRemoteControl = 1,
    qskReset = 2,
    qskConfigReset = 3,
    qskConfigSave = 4,
    qskConfigRestore = 5,
    qskKeepAlive = 6,
};

// Kind of a received message, by the marker that opens it. 3 and 4 are unused.
using TQwpMessageKind = quint8;
enum : TQwpMessageKind {
    qmkCommand = 0,
    qmkReply = 1,
    qmkNotification = 2,
    qmkNone = 5,
};

// Kind of a received body, by the first content type text in the buffer.
using TQwpContentKind = quint8;
enum : TQwpContentKind {
    qckTextPlain = 0,
    qckTextXml = 1,
    qckImageBmp = 2,
    qckOctetStream = 3,
    qckNone = 4,
};

// A search result that found nothing, as the classification counts it.
constexpr qsizetype QwpPosNotFound = 99999999;

// Builders: the whole envelope, lines ended by CR LF. Host goes after the '@'
// of the Message-ID (this computer's IPv4 address).
QByteArray BuildGrabScreenCommand(const QString& Host);
QByteArray BuildRemoteControlCommand(const QString& Host, const QString& Body);
QByteArray BuildResetCommand(const QString& Host);
QByteArray BuildConfigResetCommand(const QString& Host);
QByteArray BuildConfigSaveCommand(const QString& Host);
QByteArray BuildConfigRestoreCommand(const QString& Host);
QByteArray BuildKeepAliveCommand(const QString& Host, int Seconds);

// Parse primitives. Each searches the whole buffer from its first byte and
// answers with its "absent" value for any bytes at all; none throws.

// Kind of the marker that occurs first ("COMMAND", "QWP/<v> 200",
// "NOTIFICATION remote-control QWP/<v>"), ties to that order; Position is the
// marker's 1-based position. qmkNone and -1 when no marker occurs.
TQwpMessageKind GetQwpMessageKind(const QByteArray& Buffer, qsizetype& Position);
// The same with the reply and notification markers of either protocol version
// ("1.0" and "1.1"), whatever QwpVersion says.
TQwpMessageKind GetQwpMessageKindAnyVersion(const QByteArray& Buffer, qsizetype& Position);
// From the 'M' of the first "Message-ID: " up to (not including) the next '@';
// without a following '@', up to the buffer's last byte (excluded). Empty when absent.
QString GetQwpMessageId(const QByteArray& Buffer);
// Content type text that occurs first anywhere in the buffer; qckNone when none.
TQwpContentKind GetQwpContentKind(const QByteArray& Buffer);
// Value after the first "Content-Length: " (at most 10 characters, up to CR);
// 0 when absent or not a 32-bit decimal integer.
qint32 GetQwpContentLength(const QByteArray& Buffer);
// 0 (not found) becomes QwpPosNotFound; anything else is returned unchanged.
qsizetype PosOrMax(qsizetype Position);
// Index of the smallest value, the first one on ties; -1 when the smallest is
// QwpPosNotFound (or the list is empty).
int IndexOfMinPos(const QList<qsizetype>& Positions);

namespace corvane {

// Cuts the first complete message from the front of a receive buffer:
// classify (no marker: nothing cut, buffer untouched), header ends at the first
// CR LF CR LF, then Content-Length body bytes. All header searches run over the
// whole buffer, so a message lacking a header takes the next message's value.
// The message gets Kind, MessageId, ContentKind, ContentLength, Body and
// BodyBytes; the header (with whatever stood ahead of the marker) and the body
// are removed from the buffer. Returns nullptr, buffer unchanged, when no
// complete message is there yet. A negative Content-Length counts as 0.
// Include protocol/uCorvaneBrisalClassesMessage.h to use the result.
std::unique_ptr<TCorvaneMessage> TakeQwpMessage(QByteArray& buffer);

// TakeQwpMessage repeated: every complete message in order; the rest (an
// incomplete message or text without a marker) stays in the buffer.
std::vector<std::unique_ptr<TCorvaneMessage>> ExtractQwpMessages(QByteArray& buffer);

} // namespace corvane
