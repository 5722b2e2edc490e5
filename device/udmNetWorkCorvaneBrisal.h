#pragma once
// The TCP link of one device: holds the QWP connection, keeps it alive,
// notices a silent device, reconnects, frames what is sent and cuts complete
// messages from the received stream for its owner, the device object.
#include "device/uLinkGate.h"
#include "protocol/uCorvaneBrisalClassesMessage.h"
#include "protocol/uCorvaneBrisalConstQwp.h"
#include "device/uFleetTicker.h"
#include "device/uTcpClientSocket.h"
#include "protocol/uXmlMask.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class TdmADOConnection;
class TdmNetWorkCorvaneBrisal;

// How a link assembles and dispatches received messages (setting DataIPMethod):
// 0 queued, 1 direct, 2 deferred; any other value receives nothing.
using TReceiveMode = qint32;
enum : TReceiveMode { rmQueued = 0, rmDirect = 1, rmDeferred = 2 };

namespace corvane {

// A link never keeps more than this of an unfinished message.
constexpr qsizetype kMaxReceiveBuffer = 16 * 1024 * 1024;
// All links together never keep more than this of received text not yet
// dispatched. Near it the links read no more from their sockets until the
// waiting texts are parsed; only when the unfinished messages alone would pass
// it are the links holding the most of them closed, and called again later.
constexpr qsizetype kMaxReceiveAllLinks = 64 * 1024 * 1024;
// Another bound for all links together (tests, measurements); 0: the default.
void SetReceiveBoundAllLinks(qsizetype Bytes);
// What all links together keep now.
qsizetype ReceiveHeldAllLinks();

// Cuts complete messages from the front of a receive buffer. Header fields
// (Content-Length, Content-Type, Message-ID) are read from the message's own
// header, from its marker to its first CR LF CR LF; text ahead of the marker
// goes with the message. It remembers how far an unfinished buffer was
// searched, so a buffer that only grows is not searched again from its start;
// Reset() whenever the buffer is changed other than by appending or by Cut.
class QwpMessageCutter {
public:
    enum class Result { NoMarker, Incomplete, Complete, Broken };
    Result Cut(QByteArray& buffer, TCorvaneMessage& message);
    void Reset();
    // Off: a cut message carries BodyBytes only; its Body is left empty until
    // BodyText() decodes it (a reply read from its bytes is never decoded).
    void SetDecodeBodies(bool decode) { m_decodeBodies = decode; }
    // On: replies and notifications of either protocol version are cut (the
    // inbound server's identification, before the device's version is known).
    void SetAnyVersion(bool any) { m_anyVersion = any; }

private:
    bool m_decodeBodies = true;
    bool m_anyVersion = false;
    qsizetype m_noMarkerBefore = 0;   // no marker starts ahead of this offset
    qsizetype m_markerAt = -1;        // the marker found, while its message is unfinished
    TQwpMessageKind m_kind = qmkNone; // and its kind
    qsizetype m_noHeaderEndBefore = 0;
    qsizetype m_need = 0;             // buffer size the unfinished message needs
};

// The message's body as text (UTF-8 when valid, else Latin-1), decoded from its
// bytes the first time it is asked for when the cutter left it undecoded.
const QString& BodyText(TCorvaneMessage& message);

// What a demonstration simulator does for a link in place of the network. It
// raises the link's connected and disconnected events itself
// (IPPortCorvaneBrisalConnected / IPPortCorvaneBrisalDisconnected) and answers
// through the two dispatch handlers it was given.
class LinkSimulator {
public:
    virtual ~LinkSimulator() = default;
    virtual void RaiseConnected() = 0;
    virtual void RaiseDisconnected() = 0;
    virtual void Send(TQwpSendKind Kind, const QString& Text) = 0;
};

using LinkMessageHandler = std::function<void(TCorvaneMessage&)>;
using LinkSimulatorFactory = std::function<std::unique_ptr<LinkSimulator>(
    TdmNetWorkCorvaneBrisal* Owner, LinkMessageHandler DispatchNotification, LinkMessageHandler DispatchReply,
    const QString& Host, int IdCorvaneDDBB, TdmADOConnection* Connection)>;
// Set once by the demonstration module; links created in demonstration mode use it.
void SetLinkSimulatorFactory(LinkSimulatorFactory factory);

// The inbound server's side of a connection that a device opened itself.
class LinkDaemon {
public:
    virtual ~LinkDaemon() = default;
    virtual void SetConnectionConnected(int ConnectionId, bool Value) = 0;
    virtual void CloseConnection(int ConnectionId) = 0;
    virtual void SendToConnection(int ConnectionId, const QByteArray& Frame) = 0;
    // The link takes text again after it held that connection's reading back.
    virtual void ResumeReading(int ConnectionId) { Q_UNUSED(ConnectionId); }
    // Whether text of that connection waits unread (with the server or the kernel).
    virtual bool HasUnreadInput(int ConnectionId) const
    {
        Q_UNUSED(ConnectionId);
        return false;
    }
};

} // namespace corvane

class TdmNetWorkCorvaneBrisal : public QObject {
    Q_OBJECT
public:
    using TMessageEvent = std::function<void(TQwpMessageKind Kind, qint32& ContentLength, const QString& MessageId,
                                             const QString& Body)>;
    using TStatusEvent = std::function<void(int StatusCode, const QString& Description)>;

    TdmNetWorkCorvaneBrisal(QObject* Owner, TdmADOConnection* Connection, int IdCorvaneDDBB, int Port,
                            const QString& Host);
    ~TdmNetWorkCorvaneBrisal() override;

    void Connect();
    void Disconnect();
    // Frames Text by Kind and writes it; answers Connected as it was on entry.
    // Dropped while not connected or after "No more connections allowed".
    bool Send(TQwpSendKind Kind, const QString& Text);
    void SetConnected(bool Value);
    void EnableWatchdog(bool Value);

    // The receive entry, also fed by the inbound server for a bound connection.
    // The text is kept in the buffer; its messages are parsed in the links'
    // shared turn, a few at each visit, never from inside this call.
    void IPPortCorvaneBrisalDataIn(const QByteArray& Text);
    // Asked before text is taken from the connection: false holds its reading
    // back (the text stays with the socket and the kernel) while this link's
    // last text waits for its turn or all links keep near their bound. The
    // link resumes the reading itself.
    bool MayReadSocket();
    void IPPortCorvaneBrisalConnected(int StatusCode, const QString& Description);
    void IPPortCorvaneBrisalDisconnected(int StatusCode, const QString& Description);
    void IPPortCorvaneBrisalError(int ErrorCode, const QString& Description);

    // Drops the receive buffer and a pending continuation, so a half message of
    // one connection is never joined to the next. Runs on every connect and
    // disconnect; the inbound server calls it when it binds or unbinds the link.
    void ClearReceiveState();

    // The delivery step, also the simulator's handlers.
    void DispatchReply(TCorvaneMessage& Message);
    void DispatchNotification(TCorvaneMessage& Message);

    bool Connected = false;
    QString MessageIdHost;
    QString Host;
    int Port = 0;
    TCorvaneMessageList Queue;
    corvane::LinkDaemon* Daemon = nullptr;
    int DaemonConnectionId = -1;
    bool Sending = false;
    bool Busy = false;
    QByteArray Buffer;
    bool RawDataTap = false;
    bool DemoMode = false;
    std::unique_ptr<corvane::LinkSimulator> Simulator;
    int ReceivedCount = 0;
    int SentCount = 0;
    TReceiveMode ReceiveMode = rmDirect;
    bool NoMoreConnections = false;
    bool Banned = false;
    bool Activity = true;

    TStatusEvent OnConnected;
    TStatusEvent OnDisconnected;
    TMessageEvent OnCommand;
    TMessageEvent OnReply;
    // An XML reply with the bytes it came in; when set, called instead of OnReply.
    std::function<void(TCorvaneMessage& Message)> OnReplyMessage;
    TMessageEvent OnScreen;
    TMessageEvent OnNotification;
    std::function<void(int Count, int Unused, bool Incoming)> OnActivity;
    std::function<void(QObject* Sender)> OnWatchdog;
    std::function<void(const QString& Text)> OnRawData;
    std::function<void(QObject* Sender)> OnNoMoreConnections;

    corvane::TcpClientSocket* IPPortCorvaneBrisal = nullptr;
    // On the fleet's shared clock: starting, restarting and stopping them costs
    // the same whatever the fleet.
    corvane::LinkTimer TimerWatchDogKeepAlive;
    corvane::LinkTimer TimerReconect;
    corvane::LinkTimer TimerKeepAlive;
    corvane::LinkTimer TimerProcessMessageList;
    corvane::LinkTimer TimerContinueDataIn;

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void CountSent();
    void CheckNoMoreConnections(const QByteArray& Text);
    void DispatchMessage(TCorvaneMessage& Message);
    void DispatchCommand(TCorvaneMessage& Message);
    bool DispatchGuarded(TCorvaneMessage& Message);
    void CloseBrokenStream(const char* why);
    void CloseReceiving();
    // Whether Adding more bytes would take the unfinished messages of all
    // links past their bound once the links holding the most of them were
    // closed; this link is closed too when it would hold the most. A closed
    // link says so and is called again later.
    bool PassesBoundAllLinks(qsizetype Adding);
    // Brings this link's share of the total up to date.
    void AccountHeld();
    void ResumeReading();
    // Whether text of the device waits on this side (unread, or read and not
    // yet parsed): then the device is not silent, whatever the watchdog says.
    bool HasUnheardText() const;
    void StartClientConnect();

    void TimerWatchDogKeepAliveTimer();
    void TimerReconectTimer();
    void TimerKeepAliveTimer();
    void TimerProcessMessageListTimer();
    void TimerContinueDataInTimer();

    void OnSocketConnected();
    void OnSocketDisconnected();
    void OnSocketReadyRead();
    void OnSocketError();
    void TapReceived(const QByteArray& Text);
    friend struct LinkReceiveTurn;
    // Again: after a visit that left text, behind the links whose text has just come.
    void JoinTurn(bool Again = false);
    // One visit of the shared turn: a few messages, until Deadline at most.
    void ServeVisit(const QElapsedTimer& Clock, qint64 DeadlineNs);
    // Dispatches one message with Busy set; false when the link was freed by it.
    bool DispatchOne(TCorvaneMessage& Message);

    corvane::QwpMessageCutter m_cutter;
    corvane::XmlSecretStreamMasker m_tap; // what the raw-data tap shows
    qsizetype m_queuedBytes = 0;          // held by Queue, roughly
    qsizetype m_held = 0;                 // this link's share of what all links keep
    qsizetype m_waiting = 0;              // of it, complete messages queued and text awaiting its turn
    qsizetype m_turnBytes = 0;            // the buffer's tail not yet parsed by a visit
    bool m_awaitingTurn = false;          // waits in the shared turn's line
    bool m_readHeld = false;              // its socket's reading is held back by this link
    std::deque<TCorvaneMessage> m_due;    // mode 0: the queue handed over for dispatch
    qsizetype m_dueBytes = 0;
    corvane::LinkTimer m_connectTimeout;
    bool m_clientUp = false;      // the own client's connection is up (its connected event came)
    int m_lastErrorCode = 0;
    QString m_lastError;
};
