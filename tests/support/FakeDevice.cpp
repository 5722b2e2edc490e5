/*
 * Plays a device on the local host for tests: it accepts or opens one TCP connection, splits the
 * received bytes into QWP frames, checks their form and sends prepared answers. Bytes run from
 * onReadyRead through parseFrames to handleFrame, which answers and then calls the test's hook.
 * Everything runs on the event loop of the calling thread, so tests use the waitFor methods, which
 * keep that loop turning. What arrives, what was malformed and how many connections opened or
 * closed is kept for the test to inspect.
 */
#include "FakeDevice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

namespace corvane::test {

namespace {

// Limits both a header whose end never comes and the Content-Length a frame may announce.
constexpr qsizetype kMaxFrame = 64 * 1024 * 1024;

// Runs the event loop for about ms milliseconds.
void Pump(int ms)
{
    QDeadlineTimer deadline(ms);
    do {
        // Stands in a do-while, so events are handled at least once even for 0 milliseconds.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    } while (!deadline.hasExpired());
}

} // namespace

// Names must match exactly, including case, and the first of several equal headers wins. A missing
// header and an empty one both give an empty result; hasHeader tells them apart.
QByteArray QwpFrame::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first == name)
            return h.second;
    return {};
}

bool QwpFrame::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first == name)
            return true;
    return false;
}

FakeDevice::FakeDevice(const QByteArray& version, QObject* parent)
    : QObject(parent)
    , m_version(version)
{
}

// Signals are cut off before the abort, so the disconnected handler can't run on an object that is
// being destroyed.
FakeDevice::~FakeDevice()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

bool FakeDevice::listen(quint16 port)
{
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &FakeDevice::onNewConnection);
    }
    // A second call while listening changes nothing and keeps the first port. With port 0 the
    // system picks a free one, which port() then reports.
    return m_server->isListening() || m_server->listen(QHostAddress::LocalHost, port);
}

quint16 FakeDevice::port() const { return m_server ? m_server->serverPort() : 0; }

// Only new connections are stopped; one already accepted stays open.
void FakeDevice::stopListening()
{
    if (m_server)
        m_server->close();
}

// Connects to the program instead of waiting for it. The socket is adopted only once connected, so
// a failed try leaves the current connection alone.
bool FakeDevice::connectIn(quint16 port, int timeoutMs)
{
    auto* socket = new QTcpSocket(this);
    socket->connectToHost(QHostAddress::LocalHost, port);
    const bool ok = waitFor([socket] { return socket->state() == QAbstractSocket::ConnectedState; }, timeoutMs);
    if (!ok) {
        socket->deleteLater();
        return false;
    }
    adopt(socket);
    return true;
}

void FakeDevice::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Counts connections dropped at once as well; those are added to m_closed by hand, because
        // they are never adopted and have no handler for it.
        ++m_accepted;
        if (m_closeOnAccept) {
            socket->abort();
            socket->deleteLater();
            ++m_closed;
            continue;
        }
        adopt(socket);
        // The refusal is only a message: the connection stays open until somebody closes it.
        if (m_refuseOnAccept)
            sendNoMoreConnections();
    }
}

void FakeDevice::adopt(QTcpSocket* socket)
{
    // One connection at a time, like the device towards one controller.
    if (m_socket && m_socket != socket) {
        // Disconnecting the signals first keeps the replaced socket out of m_closed, so that count
        // covers only closings of the current connection.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_socket = socket;
    // Half a frame left by the old connection would otherwise be put in front of the new one's
    // first bytes.
    m_pending.clear();
    connect(socket, &QTcpSocket::readyRead, this, &FakeDevice::onReadyRead);
    // Runs whichever side closes, so closeConnection() is counted too.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        ++m_closed;
        socket->deleteLater();
    });
    // A peer that talks first may have sent before anyone listened for it.
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &FakeDevice::onReadyRead, Qt::QueuedConnection);
}

bool FakeDevice::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void FakeDevice::addReply(const QByteArray& match, const QByteArray& reply)
{
    m_replies.append({match, reply});
}

void FakeDevice::onReadyRead()
{
    if (!m_socket)
        return;
    const QByteArray bytes = m_socket->readAll();
    // m_received keeps the raw bytes for the test, while m_pending is used up as frames are
    // completed.
    m_received += bytes;
    m_pending += bytes;
    parseFrames();
}

// Frames as the program must send them: a COMMAND first line ending in the
// protocol version, "Name: value" headers, a Content-Length in bytes, the body,
// and for remote-control the CR LF after the body.
void FakeDevice::parseFrames()
{
    const QByteArray versionTail = " QWP/" + m_version;
    // One read may hold several frames or only part of one, so parsing goes on until the buffer is
    // empty or a frame is incomplete.
    while (!m_pending.isEmpty()) {
        const qsizetype headerEnd = m_pending.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            if (m_pending.size() > kMaxFrame) {
                m_errors << QStringLiteral("header never ends");
                m_pending.clear();
            }
            return;
        }
        QwpFrame frame;
        // The cut leaves out the final CR LF, so after splitting at LF each line but the last must
        // still end in CR; one that doesn't had a bare LF.
        const QList<QByteArray> lines = m_pending.left(headerEnd).split('\n');
        QString error;
        for (int i = 0; i < lines.size() && error.isEmpty(); ++i) {
            QByteArray line = lines[i];
            if (!line.endsWith('\r') && i + 1 < lines.size())
                error = QStringLiteral("bare LF in header");
            if (line.endsWith('\r'))
                line.chop(1);
            if (i == 0) {
                frame.firstLine = line;
                if (!line.startsWith("COMMAND ") || !line.endsWith(versionTail))
                    error = QStringLiteral("bad first line: ") + QString::fromLatin1(line);
                continue;
            }
            const qsizetype colon = line.indexOf(": ");
            // Catches a line without ": " and one with an empty name, where the position is 0.
            if (colon <= 0) {
                error = QStringLiteral("bad header line: ") + QString::fromLatin1(line);
                continue;
            }
            frame.headers.append({line.left(colon), line.mid(colon + 2)});
        }
        bool lengthOk = false;
        // A missing Content-Length gives an empty text, which fails to convert and is reported, so
        // the header is required. The leading plus is refused separately because the conversion
        // accepts it.
        const QByteArray lengthText = frame.header("Content-Length");
        const qlonglong length = lengthText.toLongLong(&lengthOk);
        if (error.isEmpty() && (!lengthOk || length < 0 || length > kMaxFrame || lengthText.startsWith('+')))
            error = QStringLiteral("bad Content-Length: ") + QString::fromLatin1(lengthText);
        // Only the first error of a frame is recorded. The rest of the buffer is dropped, since it
        // is no longer known where the next frame starts.
        if (!error.isEmpty()) {
            m_errors << error;
            m_pending.clear();
            return;
        }
        // With the header ending at byte 100, the body starts at 104; a remote-control body of 20
        // bytes then needs 126 bytes in the buffer, including its CR LF.
        const qsizetype bodyStart = headerEnd + 4;
        const qsizetype trailer = frame.isRemoteControl() ? 2 : 0;
        if (m_pending.size() < bodyStart + length + trailer)
            return; // wait for the rest
        frame.body = m_pending.mid(bodyStart, length);
        if (trailer && m_pending.mid(bodyStart + length, 2) != "\r\n") {
            m_errors << QStringLiteral("remote-control body not followed by CR LF");
            m_pending.clear();
            return;
        }
        frame.raw = m_pending.left(bodyStart + length + trailer);
        // The frame leaves the buffer before it is handled, because the hook may run the event
        // loop and come back into this parser, which must then find only what follows.
        m_pending.remove(0, bodyStart + length + trailer);
        m_frames.append(frame);
        handleFrame(frame);
    }
}

void FakeDevice::handleFrame(const QwpFrame& frame)
{
    // A silent device still records frames and calls the hook; it only sends no answers.
    if (!m_silent) {
        if (frame.isKeepAlive() && m_answerKeepAlives)
            send(keepAliveAnswer(m_keepAliveWithLength));
        // Prepared replies are looked for anywhere in the raw frame, headers included, and every
        // match is sent in the order added, not just the first.
        for (const auto& r : std::as_const(m_replies))
            if (frame.raw.contains(r.first))
                send(r.second);
    }
    if (OnFrame)
        OnFrame(frame);
}

void FakeDevice::writeNow(const QByteArray& bytes)
{
    // Without a connection the bytes are dropped silently.
    if (!isConnected())
        return;
    m_socket->write(bytes);
    // Hands the bytes to the system now, so pieces sent with a gap between them really leave
    // separately.
    m_socket->flush();
}

void FakeDevice::send(const QByteArray& bytes) { writeNow(bytes); }

// pieceSize must be above 0, or the loop would not advance. Ten bytes in pieces of 4 give cuts at
// 4 and 8, so 4, 4 and 2 bytes are sent.
void FakeDevice::sendSplit(const QByteArray& bytes, int pieceSize, int gapMs)
{
    QList<int> cuts;
    for (int at = pieceSize; at < bytes.size(); at += pieceSize)
        cuts << at;
    sendSplitAt(bytes, cuts, gapMs);
}

void FakeDevice::sendSplitAt(const QByteArray& bytes, const QList<int>& cuts, int gapMs)
{
    int from = 0;
    for (int cut : cuts) {
        // Cuts must rise and lie inside the message; others are skipped. For 10 bytes, cuts 3, 3
        // and 12 give pieces of 3 and 7.
        if (cut <= from || cut >= bytes.size())
            continue;
        writeNow(bytes.mid(from, cut - from));
        from = cut;
        Pump(gapMs); // lets the program read this piece on its own
    }
    writeNow(bytes.mid(from));
}

// Joins the messages into one write, so the program may find several in a single read.
void FakeDevice::sendMany(const QList<QByteArray>& messages)
{
    QByteArray all;
    for (const QByteArray& m : messages)
        all += m;
    writeNow(all);
}

void FakeDevice::sendJunk(int size)
{
    QByteArray junk(size, Qt::Uninitialized);
    // Takes byte values from the whole range 0 to 255, different on each run.
    for (char& c : junk)
        c = char(QRandomGenerator::global()->bounded(256));
    writeNow(junk);
}

void FakeDevice::sendNoMoreConnections() { writeNow("No more connections allowed\r\n"); }

void FakeDevice::closeConnection()
{
    // Unlike abort(), this sends what is still waiting to be written before it closes.
    if (m_socket)
        m_socket->disconnectFromHost();
}

QList<QwpFrame> FakeDevice::framesExceptKeepAlives() const
{
    QList<QwpFrame> out;
    for (const QwpFrame& f : m_frames)
        if (!f.isKeepAlive())
            out << f;
    return out;
}

int FakeDevice::keepAliveCount() const
{
    int n = 0;
    for (const QwpFrame& f : m_frames)
        n += f.isKeepAlive() ? 1 : 0;
    return n;
}

// Leaves the connection counts, the datagrams and an unfinished frame in m_pending as they are, so
// a frame half received now is still completed later.
void FakeDevice::clearReceived()
{
    m_received.clear();
    m_frames.clear();
    m_errors.clear();
}

bool FakeDevice::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool FakeDevice::waitForConnected(int timeoutMs)
{
    return waitFor([this] { return isConnected(); }, timeoutMs);
}

// The count is a total since the device was made, not the number of new connections from now on.
bool FakeDevice::waitForAccepted(int count, int timeoutMs)
{
    return waitFor([this, count] { return m_accepted >= count; }, timeoutMs);
}

// Counts frames since the last clearReceived(), keep-alives included.
bool FakeDevice::waitForFrames(int count, int timeoutMs)
{
    return waitFor([this, count] { return m_frames.size() >= count; }, timeoutMs);
}

bool FakeDevice::waitForClosed(int count, int timeoutMs)
{
    return waitFor([this, count] { return m_closed >= count; }, timeoutMs);
}

QByteArray FakeDevice::reply(const QByteArray& body, const QByteArray& messageId, const QByteArray& contentType) const
{
    QByteArray out = "QWP/" + m_version + " 200 OK\r\n";
    out += "Message-ID: " + messageId + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    // Content-Length covers the body alone. With m_trailingCrLf a body of 5 bytes is announced as
    // 5, but 7 bytes follow the header.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    out += body;
    if (m_trailingCrLf)
        out += "\r\n";
    return out;
}

// Differs from reply() in its first line and fixed Message-ID; length and trailing CR LF follow
// the same rule.
QByteArray FakeDevice::notification(const QByteArray& body, const QByteArray& contentType) const
{
    QByteArray out = "NOTIFICATION remote-control QWP/" + m_version + "\r\n";
    out += "Message-ID: notification@127.0.0.1\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    out += body;
    if (m_trailingCrLf)
        out += "\r\n";
    return out;
}

QByteArray FakeDevice::keepAliveAnswer(bool withLength) const
{
    QByteArray out = "QWP/" + m_version + " 200 OK\r\nMessage-ID: commandKeepAlive@127.0.0.1\r\n";
    if (withLength)
        out += "Content-Length: 0\r\n";
    // One CR LF gives the empty line that ends the header; the second, if wanted, is the trailer
    // after an empty body.
    return out + (m_trailingCrLf ? "\r\n\r\n" : "\r\n");
}

bool FakeDevice::bindUdp(quint16 port, const QHostAddress& address)
{
    if (!m_udp) {
        m_udp = new QUdpSocket(this);
        connect(m_udp, &QUdpSocket::readyRead, this, &FakeDevice::onUdpReadyRead);
    }
    // Sharing the address allows another socket on this machine, such as the program's own, to use
    // the same port if it shares too.
    return m_udp->bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
}

quint16 FakeDevice::udpPort() const { return m_udp ? m_udp->localPort() : 0; }

// Works without bindUdp(): the socket is made on demand and gets a local port when it sends, and
// answers to that port are collected as well. A result of -1 means the send failed.
qint64 FakeDevice::sendDatagram(const QByteArray& data, const QHostAddress& to, quint16 port)
{
    if (!m_udp) {
        m_udp = new QUdpSocket(this);
        connect(m_udp, &QUdpSocket::readyRead, this, &FakeDevice::onUdpReadyRead);
    }
    return m_udp->writeDatagram(data, to, port);
}

void FakeDevice::onUdpReadyRead()
{
    // Reads until nothing is left, because Qt doesn't signal again for new datagrams while an
    // earlier one is unread.
    while (m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_udp->receiveDatagram();
        m_datagrams.append({d.data(), d.senderAddress(), quint16(d.senderPort())});
    }
}

bool FakeDevice::waitForDatagrams(int count, int timeoutMs)
{
    return waitFor([this, count] { return m_datagrams.size() >= count; }, timeoutMs);
}

} // namespace corvane::test
