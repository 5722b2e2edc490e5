#pragma once
// A scripted QWP peer for the tests: listens on 127.0.0.1 at a free port (or
// connects in to a port), records every byte the program sends, cuts it into
// frames strictly, answers keep-alives and sends whatever the test scripts:
// replies whole, split over several writes or several in one write, junk,
// the refusal text, nothing at all. It also sends and receives UDP datagrams.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>

#include <functional>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

namespace corvane::test {

// One frame the program sent, as the device saw it.
struct QwpFrame {
    QByteArray firstLine;                            // without its CR LF
    QList<QPair<QByteArray, QByteArray>> headers;    // in order, names as sent
    QByteArray body;                                 // Content-Length bytes
    QByteArray raw;                                  // the frame's bytes, trailing CR LF included

    QByteArray header(const QByteArray& name) const; // empty when absent
    bool hasHeader(const QByteArray& name) const;
    bool isKeepAlive() const { return firstLine.startsWith("COMMAND keep-alive "); }
    bool isRemoteControl() const { return firstLine.startsWith("COMMAND remote-control "); }
};

struct Datagram {
    QByteArray data;
    QHostAddress sender;
    quint16 senderPort = 0;
};

class FakeDevice : public QObject {
    Q_OBJECT
public:
    explicit FakeDevice(const QByteArray& version = "1.1", QObject* parent = nullptr);
    ~FakeDevice() override;

    // --- the device's TCP side -------------------------------------------------
    bool listen(quint16 port = 0); // 127.0.0.1; 0: a free port
    quint16 port() const;
    void stopListening();
    bool connectIn(quint16 port, int timeoutMs = 5000); // the device opens the connection itself

    // Behaviour on a new connection and on frames.
    void setCloseOnAccept(bool on) { m_closeOnAccept = on; }
    void setRefuseOnAccept(bool on) { m_refuseOnAccept = on; }   // sends "No more connections allowed"
    void setSilent(bool on) { m_silent = on; }                   // answers nothing, not even keep-alives
    void setAnswerKeepAlives(bool on) { m_answerKeepAlives = on; }
    void setKeepAliveAnswerHasLength(bool on) { m_keepAliveWithLength = on; }
    // Envelopes end with the CR LF that follows every message's body on the wire
    // (not counted in its Content-Length). Off: each ends with its body.
    void setTrailingCrLf(bool on) { m_trailingCrLf = on; }
    // When a received frame holds `match`, `reply` is sent back in one write.
    void addReply(const QByteArray& match, const QByteArray& reply);
    // Called for every frame after the automatic answers.
    std::function<void(const QwpFrame&)> OnFrame;

    // Sending to the program on the current connection.
    bool isConnected() const;
    void send(const QByteArray& bytes);                              // one write
    void sendSplit(const QByteArray& bytes, int pieceSize, int gapMs = 30); // several writes
    void sendSplitAt(const QByteArray& bytes, const QList<int>& cuts, int gapMs = 30);
    void sendMany(const QList<QByteArray>& messages);               // all in one write
    void sendJunk(int size);
    void sendNoMoreConnections();
    void closeConnection();

    // What arrived.
    QByteArray received() const { return m_received; }
    QList<QwpFrame> frames() const { return m_frames; }
    QList<QwpFrame> framesExceptKeepAlives() const;
    int keepAliveCount() const;
    QStringList parseErrors() const { return m_errors; }
    int acceptedCount() const { return m_accepted; }
    int closedCount() const { return m_closed; }
    void clearReceived();

    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
    bool waitForConnected(int timeoutMs = 5000);
    bool waitForAccepted(int count, int timeoutMs = 5000);
    bool waitForFrames(int count, int timeoutMs = 5000);
    bool waitForClosed(int count = 1, int timeoutMs = 5000);

    // --- envelopes a device sends ----------------------------------------------
    QByteArray reply(const QByteArray& body, const QByteArray& messageId = "commandXML@127.0.0.1",
                     const QByteArray& contentType = "text/xml") const;
    QByteArray notification(const QByteArray& body, const QByteArray& contentType = "text/xml") const;
    QByteArray keepAliveAnswer(bool withLength) const;
    QByteArray version() const { return m_version; }

    // --- UDP ----------------------------------------------------------------
    bool bindUdp(quint16 port = 0, const QHostAddress& address = QHostAddress::LocalHost);
    quint16 udpPort() const;
    qint64 sendDatagram(const QByteArray& data, const QHostAddress& to, quint16 port);
    QList<Datagram> datagrams() const { return m_datagrams; }
    bool waitForDatagrams(int count, int timeoutMs = 5000);

private:
    void onNewConnection();
    void adopt(QTcpSocket* socket);
    void onReadyRead();
    void parseFrames();
    void handleFrame(const QwpFrame& frame);
    void writeNow(const QByteArray& bytes);
    void onUdpReadyRead();

    QByteArray m_version;
    QTcpServer* m_server = nullptr;
    QPointer<QTcpSocket> m_socket;
    QUdpSocket* m_udp = nullptr;
    bool m_closeOnAccept = false;
    bool m_refuseOnAccept = false;
    bool m_silent = false;
    bool m_answerKeepAlives = true;
    bool m_keepAliveWithLength = false;
    bool m_trailingCrLf = false;
    QList<QPair<QByteArray, QByteArray>> m_replies;
    QByteArray m_received;
    QByteArray m_pending;          // bytes of the current connection not yet cut into frames
    QList<QwpFrame> m_frames;
    QStringList m_errors;
    int m_accepted = 0;
    int m_closed = 0;
    QList<Datagram> m_datagrams;
};

} // namespace corvane::test
