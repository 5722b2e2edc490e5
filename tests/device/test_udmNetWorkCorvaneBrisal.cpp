/*
 * Runs device links over loopback connections against in-process fake devices and checks the bytes
 * sent, what reaches which handler, and when a link closes or dials again. The fixture writes an
 * ini file, builds a link from it and points the link's callbacks at recording fields; a test then
 * connects, lets the device send, and waits until the recorded state matches. Make has to come
 * before ConnectUp, which uses the link it built. The protocol version, receive gate, simulator
 * factory and the bound over all links are process-wide, so whatever changes them puts them back.
 */
#include "device/udmNetWorkCorvaneBrisal.h"

#include "protocol/uCorvaneBrisalConstUtils.h"
#include "support/FakeDevice.h"
#include "support/TempProgramFolder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace corvane::test;

// Readable failure messages for texts.
#include "support/QStringPrinter.h"

namespace {

// The defaults keep the timers out of the way: ten minutes for keep-alive, reconnect and watchdog,
// so a test sees the one it shortens. Designated initialisers have to name the fields in the order
// declared here.
struct LinkSettings {
    int keepAliveMs = 600000;
    int reconnectMs = 600000;
    // In seconds, unlike its neighbours. The same number is sent to the device in the keep-alive
    // command, so the default shows up there as "keep-alive 600".
    int watchdogSeconds = 600;
    int performMs = 100;
    // The parameterised tests run 0, 1 and 2. A value outside that range, such as 3, receives
    // nothing.
    int mode = 1;
    bool demo = false;
};

// Filled by position from the handler's arguments, so the order of the fields is part of its use.
struct Delivered {
    char via; // 'R' reply, 'S' screen, 'N' notification
    TQwpMessageKind kind;
    // Bytes of the body as received, which can exceed the number of characters in the decoded
    // text.
    qint32 length;
    QString id;
    QString body;
};

// Callbacks of the link write into this object, so the link is released in TearDown while the
// recording fields are still there.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The version is a global that goes into each frame. It is pinned because the expected
        // frames spell out QWP/1.1, and kept so that TearDown can restore it.
        m_savedVersion = QwpVersion;
        QwpVersion = QStringLiteral("1.1");
        // Make reads the port from the device, so listening has to start before a link is built.
        ASSERT_TRUE(device.listen());
    }

    void TearDown() override
    {
        // The link goes before the globals below change, so it is torn down under the same
        // settings it ran with.
        link.reset();
        QwpVersion = m_savedVersion;
        // Tests leave lambdas here that refer to their own locals, which are gone by now. Empty
        // functions remove them before the next test builds a link.
        corvane::SetLinkReceiveGate({});
        corvane::SetLinkSimulatorFactory({});
    }

    // Settings reach the link through the ini file and not through the constructor, so the file is
    // written first. Port 0 stands for the fixture's own device; another port is used as given. A
    // second call replaces the link.
    void Make(const LinkSettings& s = {}, quint16 port = 0)
    {
        QFile ini(folder.iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The markers are filled in order, one per arg call, so the calls must keep the order of
        // the keys. With the defaults the last two lines read TimePerformDataIn=100 and
        // DataIPMethod=1. The inserted numbers hold no percent sign, so none is taken for a later
        // marker.
        ini.write(QStringLiteral("[GENERAL]\r\nDEMOVERSION=%1\r\n[CONNECTION_CONTROL]\r\nKeepAliveTimeToSend=%2\r\n"
                                 "ReconnectTime=%3\r\nWatchdogKeepAlive=%4\r\nTimePerformDataIn=%5\r\nDataIPMethod=%6\r\n")
                      .arg(s.demo ? 1 : 0)
                      .arg(s.keepAliveMs)
                      .arg(s.reconnectMs)
                      .arg(s.watchdogSeconds)
                      .arg(s.performMs)
                      .arg(s.mode)
                      .toLatin1());
        // Closing flushes the text to disk; the link built next must find the file whole.
        ini.close();
        link = std::make_unique<TdmNetWorkCorvaneBrisal>(nullptr, nullptr, 1, port ? port : device.port(),
                                                         QStringLiteral("127.0.0.1"));
        // Makes three handlers from one body, each with its own letter. The letter is captured by
        // value because the handler outlives the call that made it.
        auto deliver = [this](char via) {
            return [this, via](TQwpMessageKind kind, qint32& length, const QString& id, const QString& body) {
                // The throw comes before the append, so a message whose handler failed never shows
                // up in the recorded list.
                if (throwOn == body)
                    throw std::runtime_error("handler failed");
                got.append({via, kind, length, id, body});
            };
        };
        link->OnReply = deliver('R');
        link->OnScreen = deliver('S');
        link->OnNotification = deliver('N');
        link->OnConnected = [this](int, const QString&) { ++connects; };
        link->OnDisconnected = [this](int, const QString&) { ++disconnects; };
        link->OnWatchdog = [this](QObject* sender) {
            // The sender has to be the link's own timer member, compared by address.
            EXPECT_EQ(sender, &link->TimerWatchDogKeepAlive);
            ++watchdogs;
        };
        link->OnNoMoreConnections = [this](QObject*) { ++refusals; };
        // The count is a running total and not an amount per call. The conditional yields the
        // member list itself, so the append lands in the fixture and not in a copy.
        link->OnActivity = [this](int count, int unused, bool incoming) {
            EXPECT_EQ(unused, -1);
            (incoming ? activityIn : activityOut).append(count);
        };
        // Texts are joined without a separator, so a secret cut across two of them would still be
        // found in the sum. Tests clear it between steps.
        link->OnRawData = [this](const QString& text) { raw += text; };
    }

    void ConnectUp()
    {
        // Connect returns before the connection stands. Both ends are awaited because one can
        // report it before the other, and a send from the device needs its side up.
        link->Connect();
        ASSERT_TRUE(Wait([this] { return link->Connected && device.isConnected(); }));
    }

    // Ends as soon as the condition holds, so a generous limit costs time only when a test is
    // about to fail.
    bool Wait(const std::function<bool()>& condition, int ms = 5000) { return device.waitFor(condition, ms); }
    // The condition never holds, so the full time passes. It gives something that must not happen
    // the chance to happen before a check.
    void Pump(int ms) { device.waitFor([] { return false; }, ms); }
    QStringList Bodies() const
    {
        QStringList out;
        for (const Delivered& d : got)
            out << d.body;
        return out;
    }

    TempProgramFolder folder;
    FakeDevice device;
    std::unique_ptr<TdmNetWorkCorvaneBrisal> link;
    QList<Delivered> got;
    // Starts with a control character and equals no body sent here, so handlers do not throw until
    // a test sets another text.
    QString throwOn = QStringLiteral("\x01never");
    int connects = 0, disconnects = 0, watchdogs = 0, refusals = 0;
    QList<int> activityIn, activityOut;
    QString raw;

private:
    QString m_savedVersion;
};

QByteArray Latin1(const QString& s) { return s.toLatin1(); }

} // namespace

// --- sending --------------------------------------------------------------------

TEST_F(LinkTest, SendsEveryKindFramedExactly)
{
    Make();
    ConnectUp();
    // Three bytes for the opening tag, two for CR LF, one for x, one for the accented letter and
    // four for the closing tag. As UTF-8 the letter would take two bytes and the length would be
    // 12, so this also pins the outgoing encoding to Latin-1.
    const QString body = QStringLiteral("<a>\r\nx\u00e9</a>"); // 11 bytes on the wire
    // Runs through the kinds in the order of the table below. Kind 1 is the one that carries a
    // body.
    for (TQwpSendKind kind = 0; kind <= 6; ++kind)
        EXPECT_TRUE(link->Send(kind, kind == 1 ? body : QString()));
    ASSERT_TRUE(device.waitForFrames(7));

    // Taken from the link, since the address after the @ depends on the machine the test runs on.
    const QByteArray host = Latin1(link->MessageIdHost);
    const QByteArray expected[] = {
        "COMMAND grab-screen QWP/1.1\r\nMessage-ID: commandBMP@" + host
            + "\r\nContent-Type: image/bmp\r\nContent-Length: 0\r\n\r\n",
        "COMMAND remote-control QWP/1.1\r\nMessage-ID: commandXML@" + host
            + "\r\nContent-Type: text/xml\r\nContent-Length: 11\r\n\r\n<a>\r\nx\xe9</a>\r\n",
        "COMMAND reset QWP/1.1\r\nMessage-ID: commandreset@" + host + "\r\nContent-Length: 0\r\n\r\n",
        "COMMAND config-reset QWP/1.1\r\nMessage-ID: commandconfigreset@" + host + "\r\nContent-Length: 0\r\n\r\n",
        "COMMAND config-save QWP/1.1\r\nMessage-ID: commandconfigsave@" + host + "\r\nContent-Length: 0\r\n\r\n",
        "COMMAND config-restore QWP/1.1\r\nMessage-ID: commandconfigrestore@" + host + "\r\nContent-Length: 0\r\n\r\n",
        "COMMAND keep-alive 600 QWP/1.1\r\nMessage-ID: commandKeepAlive@" + host + "\r\nContent-Length: 0\r\n\r\n",
    };
    // The stream is compared as one piece, so stray or missing bytes between frames count too. The
    // remote-control frame, for instance, ends with a CR LF that its Content-Length of 11 does not
    // include.
    QByteArray all;
    for (const QByteArray& e : expected)
        all += e;
    EXPECT_EQ(device.received(), all);
    EXPECT_TRUE(device.parseErrors().isEmpty()) << device.parseErrors().join('\n').toStdString();
    EXPECT_EQ(link->SentCount, 7);
    EXPECT_EQ(activityOut, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(link->Sending);
}

// Bodies are decoded only where a handler takes text: UTF-8 when valid, else
// Latin-1, for replies, screens and notifications alike; a handler of the whole
// message gets the bytes as received.
TEST_F(LinkTest, ReceivedBodiesReachTheirHandlersAsUtf8OrLatin1Text)
{
    // The second case cannot be UTF-8: E9 opens a three-byte sequence and FF does not continue it.
    // In the first, C3 A9 gives the accented letter and E2 82 AC the euro sign.
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"<a>x\xc3\xa9\xe2\x82\xac</a>", QStringLiteral("<a>x\u00e9\u20ac</a>")}, // UTF-8
        {"<a>x\xe9\xff</a>", QStringLiteral("<a>x\u00e9\u00ff</a>")},             // not UTF-8: Latin-1
    };
    Make();
    ConnectUp();
    for (const Case& c : cases) {
        got.clear();
        // One write carries a text reply, an image reply and a notification, which are told apart
        // by kind and content type and reach three different handlers in the order sent.
        device.send(device.reply(c.bytes) + device.reply(c.bytes, "commandBMP@127.0.0.1", "image/bmp")
                    + device.notification(c.bytes));
        ASSERT_TRUE(Wait([this] { return got.size() == 3; }));
        EXPECT_EQ(QString(QChar::fromLatin1(got[0].via)) + QChar::fromLatin1(got[1].via) + QChar::fromLatin1(got[2].via),
                  QStringLiteral("RSN"));
        EXPECT_EQ(Bodies(), QStringList({c.text, c.text, c.text}));
    }

    QList<QPair<QByteArray, QString>> whole;
    // Here the bytes stay undecoded in the message, and BodyText decodes them on request by the
    // same rule the text handlers get.
    link->OnReplyMessage = [&](TCorvaneMessage& m) { whole.append({m.BodyBytes, corvane::BodyText(m)}); };
    got.clear();
    for (const Case& c : cases)
        device.send(device.reply(c.bytes));
    ASSERT_TRUE(Wait([&] { return whole.size() == 2; }));
    EXPECT_TRUE(got.isEmpty()) << "the whole-message handler replaces the text handler";
    // Replies keep their order, so entry i belongs to case i.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(whole[i].first, cases[i].bytes);
        EXPECT_EQ(whole[i].second, cases[i].text);
    }
}

TEST_F(LinkTest, SendWhileDownIsDroppedAndNotCounted)
{
    Make();
    // No Connect has been called yet; the same refusal is checked again below after a connection
    // was lost.
    EXPECT_FALSE(link->Send(1, QStringLiteral("<x/>")));
    ConnectUp();
    device.closeConnection();
    ASSERT_TRUE(Wait([this] { return disconnects == 1; }));
    EXPECT_FALSE(link->Connected);
    EXPECT_FALSE(link->Send(2, QString()));
    // Allows time for a frame that had been kept instead of dropped to reach the device.
    Pump(100);
    EXPECT_EQ(link->SentCount, 0);
    EXPECT_TRUE(activityOut.isEmpty());
    EXPECT_TRUE(device.received().isEmpty());
}

TEST_F(LinkTest, ConnectedAndDisconnectedEventsCarryTheStatusOfEachEnd)
{
    // What the device object records for a connection's start and end; a
    // close by either side is no error.
    Make({.reconnectMs = 100});
    // Both handlers write to one list, so it also shows the order of starts and ends.
    QList<QPair<int, QString>> statuses;
    link->OnConnected = [&](int code, const QString& text) {
        ++connects;
        statuses.append({code, text});
    };
    // The replaced handlers go on counting, because the waits below depend on those counters.
    link->OnDisconnected = [&](int code, const QString& text) {
        ++disconnects;
        statuses.append({code, text});
    };
    ConnectUp();
    device.closeConnection(); // the device's end
    ASSERT_TRUE(Wait([this] { return connects == 2 && link->Connected; }));
    link->Disconnect(); // ours
    ASSERT_TRUE(Wait([this] { return disconnects == 2; }));
    EXPECT_FALSE(link->Connected);
    // Start, end by the device, start after the 100 ms reconnect, end by our side: code 0 each
    // time, with the text OK for a start and an empty text for an end.
    const QList<QPair<int, QString>> expected{{0, "OK"}, {0, ""}, {0, "OK"}, {0, ""}};
    EXPECT_EQ(statuses, expected);
}

// --- timers ---------------------------------------------------------------------

TEST_F(LinkTest, KeepAliveGoesOutEveryIntervalWithTheWatchdogSeconds)
{
    Make({.keepAliveMs = 100, .watchdogSeconds = 9});
    // Room for three keep-alive ticks while the link is down.
    Pump(350); // not connected: dropped, not counted
    EXPECT_EQ(link->SentCount, 0);
    ConnectUp();
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(Wait([this] { return device.keepAliveCount() >= 4; }));
    // Four keep-alives span three intervals, 300 ms, as the first may follow the connect at once.
    // The check leaves 50 ms of slack.
    EXPECT_GE(t.elapsed(), 250);
    // The number in the command is the watchdog time of 9 seconds and not the 100 ms interval.
    const QByteArray expected = "COMMAND keep-alive 9 QWP/1.1\r\nMessage-ID: commandKeepAlive@"
        + Latin1(link->MessageIdHost) + "\r\nContent-Length: 0\r\n\r\n";
    for (const QwpFrame& f : device.frames())
        EXPECT_EQ(f.raw, expected);
    // The device's answers (without Content-Length) are consumed, not delivered.
    ASSERT_TRUE(Wait([this] { return link->ReceivedCount >= 3; }));
    EXPECT_TRUE(got.isEmpty());
    EXPECT_TRUE(link->Buffer.isEmpty());
}

// Links made one after another with another watchdog time send their own.
TEST_F(LinkTest, EachLinkSendsTheKeepAliveOfItsOwnWatchdogTime)
{
    // Going back to 9 after 4 shows that neither the first value nor the latest one sticks for
    // later links.
    for (const int seconds : {9, 4, 9}) {
        SCOPED_TRACE(seconds);
        Make({.keepAliveMs = 100, .watchdogSeconds = seconds});
        ConnectUp();
        device.clearReceived();
        ASSERT_TRUE(Wait([this] { return device.keepAliveCount() >= 2; }));
        const QByteArray expected = "COMMAND keep-alive " + QByteArray::number(seconds)
            + " QWP/1.1\r\nMessage-ID: commandKeepAlive@" + Latin1(link->MessageIdHost)
            + "\r\nContent-Length: 0\r\n\r\n";
        for (const QwpFrame& f : device.frames())
            EXPECT_EQ(f.raw, expected);
        // The device has to see the old connection end, or ConnectUp in the next round could take
        // it for the new one.
        link.reset();
        ASSERT_TRUE(Wait([this] { return !device.isConnected(); }));
    }
}

TEST_F(LinkTest, WatchdogClosesASilentDeviceAndEveryTextRestartsIt)
{
    Make({.watchdogSeconds = 1});
    device.setSilent(true);
    ConnectUp();
    // Eight rounds of 300 ms make 2.4 s, more than two watchdog times. The link's own keep-alive
    // is ten minutes away and plays no part.
    for (int i = 0; i < 8; ++i) { // a text every 300 ms keeps it from expiring
        device.send(device.keepAliveAnswer(true));
        Pump(300);
    }
    EXPECT_EQ(watchdogs, 0);
    EXPECT_TRUE(link->Connected);
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(Wait([this] { return watchdogs == 1 && disconnects == 1; }, 4000));
    // The last text came about 300 ms before the clock started, so some 700 ms of the second
    // remain; 500 allows for timing slack.
    EXPECT_GE(t.elapsed(), 500);
    EXPECT_FALSE(link->Connected);
    EXPECT_TRUE(device.waitForClosed(1));
}

// A device that accepts the connection and never says a word is closed by the
// watchdog and dialled again, each time.
TEST_F(LinkTest, DeviceSilentFromTheConnectIsClosedByTheWatchdogAndReconnected)
{
    Make({.reconnectMs = 200, .watchdogSeconds = 1});
    device.setSilent(true);
    ConnectUp();
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(Wait([this] { return watchdogs == 1 && disconnects == 1; }, 4000));
    // Nothing restarted the watchdog after the connect, so nearly the whole second must pass,
    // unlike the case where texts had arrived.
    EXPECT_GE(t.elapsed(), 800);
    EXPECT_TRUE(device.waitForClosed(1));
    ASSERT_TRUE(Wait([this] { return connects == 2 && link->Connected; }));
    // The second connection gets a watchdog run of its own; one that ran once per link would hang
    // here.
    ASSERT_TRUE(Wait([this] { return watchdogs == 2 && disconnects == 2; }, 4000));
    EXPECT_EQ(device.acceptedCount(), 2);
}

TEST_F(LinkTest, ReconnectsAfterReconnectTime)
{
    Make({.reconnectMs = 400});
    ConnectUp();
    device.closeConnection();
    ASSERT_TRUE(Wait([this] { return disconnects == 1; }));
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(Wait([this] { return connects == 2 && device.acceptedCount() == 2; }));
    // The clock starts only once the loss has been noticed, so the time measured falls a little
    // short of 400 ms.
    EXPECT_GE(t.elapsed(), 300);
    EXPECT_TRUE(link->Connected);
}

TEST_F(LinkTest, FailedConnectIsSilentAndRetried)
{
    // Remembered before listening stops, since the link has to dial a port that is closed now and
    // opens again later under the same number.
    const quint16 port = device.port();
    device.stopListening();
    Make({.reconnectMs = 200}, port);
    link->Connect();
    // Long enough for the first attempt and at least one retry at 200 ms to fail without raising
    // an event.
    Pump(500);
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(disconnects, 0);
    EXPECT_FALSE(link->Connected);
    ASSERT_TRUE(device.listen(port));
    ASSERT_TRUE(Wait([this] { return connects == 1; }));
    EXPECT_EQ(device.acceptedCount(), 1);
}

TEST_F(LinkTest, ReconnectTickDoesNothingWhileConnected)
{
    Make({.reconnectMs = 100});
    ConnectUp();
    // About six reconnect ticks; each one that dialled would raise the accepted count.
    Pump(600);
    EXPECT_EQ(device.acceptedCount(), 1);
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(device.isConnected());
}

TEST_F(LinkTest, NoMoreConnectionsMutesSendingUntilTheWatchdogClosesAndReconnects)
{
    // Three timers work together: keep-alives that must stay unsent, the watchdog that ends the
    // muted connection and the reconnect that replaces it.
    Make({.keepAliveMs = 100, .reconnectMs = 200, .watchdogSeconds = 1});
    device.setRefuseOnAccept(true);
    ConnectUp();
    ASSERT_TRUE(Wait([this] { return refusals == 1; }));
    EXPECT_TRUE(link->NoMoreConnections);
    // Drops what went out before the refusal arrived, so the check below sees only what was sent
    // while muted.
    device.clearReceived();
    device.setRefuseOnAccept(false);
    // True here means accepted by a connected link, not written: nothing reaches the device.
    EXPECT_TRUE(link->Send(1, QStringLiteral("<x/>"))); // still counts as connected
    Pump(300);
    EXPECT_TRUE(device.received().isEmpty()); // neither the text nor keep-alives
    // With no keep-alives going out there is nothing for the device to answer, so the silence lets
    // the watchdog expire.
    ASSERT_TRUE(Wait([this] { return watchdogs == 1 && disconnects == 1; }, 3000));
    ASSERT_TRUE(Wait([this] { return connects == 2; }));
    EXPECT_FALSE(link->NoMoreConnections);
    EXPECT_TRUE(link->Send(1, QStringLiteral("<x/>")));
    // Keep-alives flow again on the new connection and would otherwise mix with the frame looked
    // for.
    ASSERT_TRUE(Wait([this] { return !device.framesExceptKeepAlives().isEmpty(); }));
    EXPECT_EQ(device.framesExceptKeepAlives().first().body, QByteArray("<x/>"));
}

// --- the three receive modes --------------------------------------------------

// Each receive mode, with messages that end with their body and with messages
// followed by the CR LF that ends them on the wire.
class LinkModes : public LinkTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    void SetUp() override
    {
        // The base comes first because it starts the device; the line ending is set before any
        // message is built.
        LinkTest::SetUp();
        device.setTrailingCrLf(std::get<1>(GetParam()));
    }
    static int Mode() { return std::get<0>(GetParam()); }
};

// Three modes by two endings give six runs, named from Mode0 to Mode2TrailingCrLf. The name is
// built from a single digit, so modes above 9 would need another conversion.
INSTANTIATE_TEST_SUITE_P(Modes, LinkModes, ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string("Mode") + char('0' + std::get<0>(info.param))
                                 + (std::get<1>(info.param) ? "TrailingCrLf" : "");
                         });

TEST_P(LinkModes, SplitMessageIsDispatchedOnlyWhenComplete)
{
    Make({.watchdogSeconds = 1, .mode = Mode()});
    device.setSilent(true);
    ConnectUp();
    const QString body = QStringLiteral("<list_info>caf\u00e9</list_info>");
    const QByteArray bytes = device.reply(body.toUtf8());
    // The two cuts fall inside a header name, after "Con", and inside the opening tag, after
    // "<lis", so neither part ends at a natural border.
    const qsizetype inHeader = bytes.indexOf("Content-Type") + 3;
    const qsizetype inBody = bytes.indexOf("<list_info>") + 4;
    device.send(bytes.left(inHeader));
    // Each pause is shorter than the one-second watchdog, but the two together are longer.
    Pump(600);
    device.send(bytes.mid(inHeader, inBody - inHeader));
    Pump(600); // over 1 s since the first part: the watchdog restarted after each part
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(watchdogs, 0);
    device.send(bytes.mid(inBody));
    ASSERT_TRUE(Wait([this] { return got.size() == 1; }));
    EXPECT_EQ(got[0].via, 'R');
    EXPECT_EQ(got[0].kind, qmkReply);
    EXPECT_EQ(got[0].body, body);
    // The body has 27 characters but 28 bytes, because the accented letter takes two in UTF-8. The
    // length counts the bytes.
    EXPECT_EQ(got[0].length, qint32(body.toUtf8().size()));
    // The handler gets the header name with the command name, without an @ or a host behind it.
    EXPECT_EQ(got[0].id, QStringLiteral("Message-ID: commandXML"));
    EXPECT_EQ(link->ReceivedCount, 1);
    EXPECT_EQ(activityIn, QList<int>{1});
}

TEST_P(LinkModes, SeveralMessagesInOneWriteAreDispatchedInOrder)
{
    // A delay of 300 ms leaves time to see the queue filled before it is dispatched.
    Make({.performMs = 300, .mode = Mode()});
    ConnectUp();
    device.sendMany({device.reply("<one/>"), device.notification("<two/>"),
                     device.reply("BM..", "commandBMP@127.0.0.1", "image/bmp"), device.reply("<four/>")});
    if (Mode() == rmQueued) { // queued first, then dispatched together TimePerformDataIn later
        ASSERT_TRUE(Wait([this] { return link->Queue.Count() == 4; }));
        EXPECT_TRUE(got.isEmpty());
        // Sequence numbers start at 0, so the fourth item has 3.
        EXPECT_EQ(link->Queue.GetItem(3)->Sequence, 3);
    }
    ASSERT_TRUE(Wait([this] { return got.size() == 4; }));
    EXPECT_EQ(Bodies(), (QStringList{"<one/>", "<two/>", "BM..", "<four/>"}));
    // Starting from a QString makes each plus join text; two plain characters would be added as
    // numbers.
    EXPECT_EQ(QString(QChar(got[0].via)) + got[1].via + got[2].via + got[3].via, QStringLiteral("RNSR"));
    EXPECT_EQ(got[1].kind, qmkNotification);
    EXPECT_TRUE(link->Buffer.trimmed().isEmpty()); // a trailing CR LF waits for the next message
    EXPECT_FALSE(link->Busy);
}

TEST_P(LinkModes, TextsArrivingWhileADispatchRunsANestedLoopWaitTheirTurnInOrder)
{
    Make({.performMs = 50, .mode = Mode()});
    ConnectUp();
    bool inside = false, nested = false;
    // Dispatching again while the handler still runs would set the flag, and it stays set once
    // raised.
    link->OnReply = [&](TQwpMessageKind, qint32&, const QString&, const QString& body) {
        nested = nested || inside;
        got.append({'R', qmkReply, 0, QString(), body});
        if (body == QLatin1String("<one/>")) {
            inside = true;
            device.sendMany({device.reply("<two/>"), device.reply("<three/>")});
            QEventLoop loop; // a dialog's loop, say
            // The nested loop runs for 300 ms, well past the 50 ms queue delay, so both new texts
            // are readable while the first is still being handled.
            QTimer::singleShot(300, &loop, &QEventLoop::quit);
            loop.exec();
            inside = false;
        }
    };
    device.send(device.reply("<one/>"));
    ASSERT_TRUE(Wait([this] { return got.size() == 3; }));
    // Both texts come after the handler has returned, not lost and not swapped.
    EXPECT_EQ(Bodies(), (QStringList{"<one/>", "<two/>", "<three/>"}));
    EXPECT_FALSE(nested);
    EXPECT_FALSE(link->Busy);
}

TEST_P(LinkModes, ALinkFreedWhileItsTextWaitsIsSkippedAndTheOthersReceive)
{
    Make({.performMs = 50, .mode = Mode()});
    ConnectUp();
    FakeDevice other;
    ASSERT_TRUE(other.listen());
    // Not held by the fixture, so a handler can free it in the middle of a turn.
    auto second = std::make_unique<TdmNetWorkCorvaneBrisal>(nullptr, nullptr, 2, other.port(), QStringLiteral("127.0.0.1"));
    QStringList secondGot;
    second->OnReply = [&](TQwpMessageKind, qint32&, const QString&, const QString& body) { secondGot << body; };
    second->Connect();
    ASSERT_TRUE(Wait([&] { return second->Connected && other.isConnected(); }));
    // The first link's handler frees the second while the second's text waits in the same turn.
    link->OnReply = [&](TQwpMessageKind, qint32&, const QString&, const QString& body) {
        got.append({'R', qmkReply, 0, QString(), body});
        // Runs inside the first link's dispatch. A further call would find the pointer empty and
        // do nothing.
        second.reset();
    };
    other.send(other.reply("<lost/>"));
    device.send(device.reply("<first/>"));
    // Blocks the thread without running the event loop, so neither link reads before both texts
    // are there.
    QThread::msleep(100); // both texts wait in their sockets at once
    // Which link is served first is not fixed. The second may receive its text before it is freed,
    // so what it got is not asserted.
    ASSERT_TRUE(Wait([&] { return !got.isEmpty() && (!second || !secondGot.isEmpty()); }));
    // Time for a turn or a queue timer that still refers to the freed link to run.
    Pump(200);
    EXPECT_EQ(Bodies(), QStringList{"<first/>"});
}

TEST_P(LinkModes, MessagesSplitAnywhereAndThousandsInOneWrite)
{
    Make({.mode = Mode()});
    ConnectUp();
    const QByteArray a = device.reply("<a>first</a>");
    const QByteArray b = device.notification("<b>second</b>");
    device.sendSplit(a + b, 7, 3);
    ASSERT_TRUE(Wait([this] { return got.size() == 2; }));
    EXPECT_EQ(Bodies(), (QStringList{"<a>first</a>", "<b>second</b>"}));

    // Clears the recorded list but not the link's own counter, which is why the total below is
    // 3002 and not 3000.
    got.clear();
    QList<QByteArray> many;
    for (int i = 0; i < 3000; ++i)
        many << device.reply("<n>" + QByteArray::number(i) + "</n>");
    device.sendMany(many);
    ASSERT_TRUE(Wait([this] { return got.size() == 3000; }, 20000));
    // Each body carries its number, so the last one also shows that the order held.
    EXPECT_EQ(got.last().body, QStringLiteral("<n>2999</n>"));
    EXPECT_EQ(link->ReceivedCount, 3002);
}

TEST_P(LinkModes, AFailingHandlerDropsOnlyItsMessage)
{
    Make({.mode = Mode()});
    ConnectUp();
    int bad = 0;
    throwOn = QStringLiteral("<bad/>");
    // Counts before throwing, so a second attempt at the same message would show as 2.
    link->OnNotification = [&](TQwpMessageKind, qint32&, const QString&, const QString&) {
        ++bad;
        throw std::runtime_error("handler failed");
    };
    device.sendMany({device.reply("<bad/>"), device.notification("<also-bad/>"), device.reply("<good/>")});
    ASSERT_TRUE(Wait([this] { return got.size() == 1; }));
    EXPECT_EQ(got[0].body, QStringLiteral("<good/>"));
    // The busy mark has to be cleared on the way out of a failed dispatch as well; left set, later
    // messages would go on waiting.
    EXPECT_FALSE(link->Busy);
    device.send(device.reply("<later/>"));
    ASSERT_TRUE(Wait([this] { return got.size() == 2; }));
    // Longer than the 100 ms queue delay, so a message put back after its failure would be tried
    // again within this time.
    Pump(300);
    EXPECT_EQ(bad, 1); // never dispatched again
    EXPECT_EQ(Bodies(), (QStringList{"<good/>", "<later/>"}));
    EXPECT_EQ(link->Queue.Count(), 0);
}

TEST_P(LinkModes, JunkTruncatedFramesAndAPeerClosingMidMessageDoNoHarm)
{
    Make({.reconnectMs = 200, .mode = Mode()});
    ConnectUp();
    // The junk is followed by a header cut in the middle of a name. Its message promises 40 bytes
    // of body, of which 6 arrive before the close.
    device.sendJunk(64 * 1024);
    device.send("QWP/1.1 200 OK\r\nContent-Len");
    device.send("gth: 40\r\n\r\n<trunc");
    Pump(200);
    device.closeConnection();
    ASSERT_TRUE(Wait([this] { return disconnects == 1; }));
    ASSERT_TRUE(Wait([this] { return connects == 2; }));
    EXPECT_TRUE(link->Buffer.isEmpty());
    device.send(device.reply("<after/>"));
    // Looks for the text anywhere in the list, as junk may or may not yield deliveries. The check
    // at the end then makes sure nothing follows it.
    ASSERT_TRUE(Wait([this] { return Bodies().contains(QStringLiteral("<after/>")); }));
    Pump(300);
    EXPECT_EQ(got.last().body, QStringLiteral("<after/>"));
}

// --- receive mode 0 ------------------------------------------------------------

TEST_F(LinkTest, QueuedModeDoesNotWaitForTheNextMessage)
{
    Make({.performMs = 300, .mode = rmQueued});
    ConnectUp();
    const QByteArray next = device.reply("<next/>");
    // The first 20 bytes of the next message arrive with the first one, so the buffer is not empty
    // while a complete message is queued.
    device.send(device.reply("<first/>") + next.left(20));
    Pump(100);
    // Bytes 20 to 29 arrive within the 300 ms delay. They must not hold back the message that is
    // already whole.
    device.send(next.mid(20, 10)); // completes nothing
    ASSERT_TRUE(Wait([this] { return got.size() == 1; }, 2000));
    EXPECT_EQ(got[0].body, QStringLiteral("<first/>"));
    device.send(next.mid(30));
    ASSERT_TRUE(Wait([this] { return got.size() == 2; }));
    EXPECT_EQ(got[1].body, QStringLiteral("<next/>"));
}

TEST_F(LinkTest, QueuedModeDispatchesAFloodAtTheReceiveBound)
{
    // The queue timer is ten minutes away, so any dispatch seen here was forced by the amount
    // held.
    Make({.performMs = 600000, .mode = rmQueued});
    device.setTrailingCrLf(true);
    ConnectUp();
    const QByteArray big = device.reply(QByteArray(1024 * 1024, 'b'));
    int maxQueued = 0;
    for (int i = 0; i < 20; ++i) {
        device.send(big);
        // A message is either still queued or already counted as received, so the sum grows by one
        // per send. Waiting for it each time lets the largest queue be seen.
        ASSERT_TRUE(Wait([&] { return link->ReceivedCount + link->Queue.Count() == i + 1; }));
        maxQueued = std::max(maxQueued, link->Queue.Count());
    }
    // Follows from the limit below: of 20 messages at most 6 may wait, so at least 14 have been
    // handled.
    EXPECT_GE(got.size(), 14);
    EXPECT_LE(maxQueued, 6); // about 3 MB held per 1 MB message
}

// --- the raw-data tap -----------------------------------------------------------

// A secret split between two received texts, at every position, never reaches
// the tap; the tap still shows everything else.
TEST_F(LinkTest, RawDataTapMasksASecretSplitAtEveryPosition)
{
    Make();
    device.setTrailingCrLf(true);
    link->RawDataTap = true;
    ConnectUp();
    const QByteArray message = device.reply(
        "<message type=\"query-results\"><config name=\"sip\"><password>Pa55word</password>"
        "<sip_password>Zx81</sip_password><user>u</user></config></message>");
    // Masking the message in one piece gives the reference; the tap has to produce the same text
    // however the message is cut.
    const QString whole = QString::fromLatin1(corvane::MaskXmlPasswords(message));
    // Both parts hold at least one byte, so a message of n bytes is fed n - 1 times. That is also
    // the number of replies awaited after the loop.
    for (qsizetype cut = 1; cut < message.size(); ++cut) {
        raw.clear();
        // Calls the receive entry directly, because a socket might join the two parts and lose the
        // cut.
        link->IPPortCorvaneBrisalDataIn(message.left(cut));
        link->IPPortCorvaneBrisalDataIn(message.mid(cut));
        // Compared without waiting: the tap has to be complete when the second call returns, with
        // nothing of the message held back.
        ASSERT_EQ(raw, whole) << "cut at " << cut;
    }
    // Parsed in the shared turn, after the texts were taken.
    EXPECT_TRUE(Wait([&] { return got.size() == message.size() - 1; }));
    EXPECT_FALSE(raw.contains(QStringLiteral("Pa55")));

    // Over the wire, a read that ends inside a secret that the connection never finishes.
    raw.clear();
    // Ends two characters into the password. The closing tag never comes, so the tap has to mask
    // what it holds without seeing the end.
    device.send(message.left(message.indexOf("Pa55") + 2));
    Pump(200);
    device.closeConnection();
    ASSERT_TRUE(Wait([this] { return disconnects == 1; }));
    EXPECT_FALSE(raw.contains(QStringLiteral("Pa")));
    // Four stars stand for the unfinished secret, so not even its length shows.
    EXPECT_TRUE(raw.endsWith(QStringLiteral("<password>****")));
}

// --- what is consumed ---------------------------------------------------------

// Texts of many links ready at the same moment: a receive lets the loop run
// before it parses, but a receive inside that turn does not start a turn of its
// own, so the links are not stacked one inside the other (a fleet of links
// would otherwise wait on the stack, hundreds deep).
TEST_F(LinkTest, ReceivesOfManyLinksAreNotStackedInsideEachOther)
{
    // Called for the ini file that the links below read; the fixture's own link is never connected
    // here.
    Make();
    constexpr int kLinks = 40;
    std::vector<std::unique_ptr<FakeDevice>> devices;
    std::vector<std::unique_ptr<TdmNetWorkCorvaneBrisal>> links;
    // Holds one stack address per dispatch. Their spread shows how deep one handler ran below
    // another.
    std::vector<quintptr> frames;
    for (int i = 0; i < kLinks; ++i) {
        devices.push_back(std::make_unique<FakeDevice>());
        ASSERT_TRUE(devices.back()->listen());
        // Numbering starts at 2 because the fixture's link has number 1.
        links.push_back(std::make_unique<TdmNetWorkCorvaneBrisal>(nullptr, nullptr, i + 2, devices.back()->port(),
                                                                  QStringLiteral("127.0.0.1")));
        links.back()->OnReply = [&frames](TQwpMessageKind, qint32&, const QString&, const QString&) {
            // The address of the handler's own frame, which lies further down the stack the more
            // calls are still open above it.
            frames.push_back(quintptr(__builtin_frame_address(0)));
        };
        links.back()->Connect();
    }
    ASSERT_TRUE(Wait([&] {
        for (int i = 0; i < kLinks; ++i) {
            if (!links[size_t(i)]->Connected || !devices[size_t(i)]->isConnected())
                return false;
        }
        return true;
    }));
    for (auto& d : devices)
        d->send(d->reply("<one/>"));
    QThread::msleep(200); // every text waits in its socket at once
    ASSERT_TRUE(Wait([&] { return frames.size() == size_t(kLinks); }));
    const auto [lowest, highest] = std::minmax_element(frames.begin(), frames.end());
    // One turn inside another at most; stacked receives need far more per link.
    EXPECT_LT(*highest - *lowest, quintptr(16 * 1024));
    // The handlers refer to the list of addresses, which was declared later and would be destroyed
    // first. Freeing the links here keeps the order right.
    links.clear();
}

TEST_F(LinkTest, AnswersCommandsAndOtherContentAreConsumedAndCountedNotDelivered)
{
    Make();
    ConnectUp();
    // Seven messages, one delivery. The reply to commandconfigsave differs from the last one in
    // its id alone, so the id decides as well as the content type.
    device.sendMany({device.keepAliveAnswer(true),
                     "COMMAND reset QWP/1.1\r\nMessage-ID: commandreset@10.0.0.9\r\nContent-Length: 0\r\n\r\n",
                     device.reply("plain", "commandXML@127.0.0.1", "text/plain"),
                     device.reply("bytes", "commandXML@127.0.0.1", "application/octet-stream"),
                     device.reply("<saved/>", "commandconfigsave@127.0.0.1"),
                     device.notification("BM", "image/bmp"),
                     device.reply("<delivered/>")});
    ASSERT_TRUE(Wait([this] { return link->ReceivedCount == 7; }));
    EXPECT_EQ(Bodies(), QStringList{"<delivered/>"});
    EXPECT_EQ(activityIn, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
}

// --- mended faults ------------------------------------------------------------

TEST_F(LinkTest, AnswerWithoutLengthDoesNotSwallowTheNextMessage)
{
    Make();
    ConnectUp();
    // Without its own Content-Length the keep-alive answer used to take the reply's.
    device.sendMany({device.keepAliveAnswer(false), device.reply("<system>whole</system>"),
                     "QWP/1.1 200 OK\r\nMessage-ID: commandXML@h\r\nContent-Length: 3\r\n\r\nabc",
                     device.reply("<typed/>")});
    // Two of the four are consumed without delivery: the keep-alive answer and the reply that
    // names no content type.
    ASSERT_TRUE(Wait([this] { return link->ReceivedCount == 4; }));
    // The untyped reply does not borrow the next message's text/xml either.
    EXPECT_EQ(Bodies(), (QStringList{"<system>whole</system>", "<typed/>"}));
}

TEST_F(LinkTest, HalfMessageOfAnOldConnectionIsNotJoinedToTheNext)
{
    Make({.reconnectMs = 200});
    ConnectUp();
    const QByteArray old = device.reply(QByteArray(40, 'o'));
    // Withholds the last 30 bytes. The next reply is longer than that, so if the two were joined
    // its first bytes would complete the old message.
    device.send(old.left(old.size() - 30));
    Pump(100);
    // Makes sure the half message really was stored; otherwise the rest would prove nothing.
    EXPECT_FALSE(link->Buffer.isEmpty());
    device.closeConnection();
    ASSERT_TRUE(Wait([this] { return connects == 2; }));
    device.send(device.reply("<fresh>connection of its own</fresh>"));
    ASSERT_TRUE(Wait([this] { return !got.isEmpty(); }));
    Pump(100);
    EXPECT_EQ(Bodies(), QStringList{"<fresh>connection of its own</fresh>"});
}

TEST_F(LinkTest, HugeContentLengthClosesTheConnection)
{
    Make();
    ConnectUp();
    // The largest signed 32-bit number; adding a header length to it in that type would overflow.
    // The link has to judge the announced size, since only three bytes of body arrive.
    device.send("QWP/1.1 200 OK\r\nMessage-ID: commandXML@h\r\nContent-Length: 2147483647\r\n\r\n<a>");
    ASSERT_TRUE(Wait([this] { return disconnects == 1 && device.closedCount() == 1; }));
    EXPECT_TRUE(link->Buffer.isEmpty());
    EXPECT_TRUE(got.isEmpty());
}

TEST_F(LinkTest, EndlessTextWithoutAMessageClosesAtTheBound)
{
    Make();
    ConnectUp();
    const QByteArray chunk(1024 * 1024, 'x');
    device.send("QWP/1.1 200 OK\r\n"); // a header that never ends
    // At most 17 MiB go out, so the close has to come by then. The loop ends early once the device
    // sees the connection drop.
    for (int i = 0; i < 17 && device.isConnected(); ++i) {
        device.send(chunk);
        // Lets the link read between chunks, so the text piles up in its buffer and not in the
        // device's socket.
        Pump(20);
    }
    ASSERT_TRUE(Wait([this] { return disconnects == 1; }, 10000));
    EXPECT_TRUE(link->Buffer.isEmpty());
}

// Devices that each keep an unfinished reply below the bound of one link: all
// links together stay within their own bound. The link whose text would pass
// it is closed, says so, and is connected again later; the others keep theirs.
// Four peers keep unfinished replies; a fifth device's reply would take all
// links past their bound: the link holding the most is closed, not the one
// that received last, and the fifth device's reply is delivered.
TEST_F(LinkTest, AllLinksTogetherKeepNoMoreThanTheirBound)
{
    Make({.reconnectMs = 300});
    // Lies between what four links hold and what five would need: 3000 KiB fit in 3584, but 700
    // more make 3700. Closing the link with 900 leaves 2100, and with the 700 added the total is
    // 2800.
    constexpr qsizetype kBound = 3584 * 1024;
    corvane::SetReceiveBoundAllLinks(kBound);
    // A destructor does this because a failed ASSERT returns from the middle of the test, and the
    // bound would stay low for later tests.
    struct Restore {
        ~Restore() { corvane::SetReceiveBoundAllLinks(0); }
    } restore;
    // Static because Qt takes a plain function pointer as message handler, so the lambda below
    // cannot capture. It is cleared since it outlives a single run.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        logged << m;
    });
    // Declared after the bound's guard and so destroyed before it, which gives Qt its former
    // handler back first.
    struct Unhook {
        QtMessageHandler previous;
        ~Unhook() { qInstallMessageHandler(previous); }
    } unhook{previous};

    constexpr int kLinks = 5;
    std::vector<std::unique_ptr<FakeDevice>> devices;
    std::vector<std::unique_ptr<TdmNetWorkCorvaneBrisal>> links;
    std::vector<int> drops(kLinks, 0);
    std::vector<int> ups(kLinks, 0);
    int replies = 0;
    for (int i = 0; i < kLinks; ++i) {
        devices.push_back(std::make_unique<FakeDevice>());
        ASSERT_TRUE(devices.back()->listen());
        links.push_back(std::make_unique<TdmNetWorkCorvaneBrisal>(nullptr, nullptr, i + 2, devices.back()->port(),
                                                                  QStringLiteral("127.0.0.1")));
        links.back()->OnConnected = [&ups, i](int, const QString&) { ++ups[size_t(i)]; };
        links.back()->OnDisconnected = [&drops, i](int, const QString&) { ++drops[size_t(i)]; };
        links.back()->Connect();
        ASSERT_TRUE(Wait([&] { return links.back()->Connected && devices.back()->isConnected(); }));
    }
    links[4]->OnReply = [&replies](TQwpMessageKind, qint32&, const QString&, const QString&) { ++replies; };
    // Unfinished 1 MiB replies: 600, 700, 900 and 800 KiB of them, 3000 KiB in all.
    const QByteArray whole = device.reply(QByteArray(1024 * 1024, 'r'));
    const qsizetype kept[] = {600 * 1024, 700 * 1024, 900 * 1024, 800 * 1024};
    for (int i = 0; i < 4; ++i) {
        devices[size_t(i)]->send(whole.left(kept[i]));
        // The exact size is awaited each time, headers included, so the amounts held are known
        // before the fifth device sends.
        ASSERT_TRUE(Wait([&] { return links[size_t(i)]->Buffer.size() == kept[i]; }, 3000)) << "device " << i;
    }
    // The fifth device's whole reply of 700 KiB does not fit beside them.
    devices[4]->send(device.reply(QByteArray(700 * 1024, 's')));
    EXPECT_TRUE(Wait([&] { return replies == 1; }, 3000)) << "the fifth device's reply is delivered";
    EXPECT_LE(corvane::ReceiveHeldAllLinks(), kBound);
    EXPECT_EQ(drops, (std::vector<int>{0, 0, 1, 0, 0})) << "only the link holding the most is closed";
    EXPECT_TRUE(links[2]->Buffer.isEmpty());
    // The remaining three still hold their parts to the byte; their replies could still be
    // completed.
    for (int i : {0, 1, 3})
        EXPECT_EQ(links[size_t(i)]->Buffer.size(), kept[i]) << "device " << i;
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [](const QString& m) { return m.contains(QLatin1String("links together")); }));
    EXPECT_TRUE(Wait([&] { return ups[2] == 2 && links[2]->Connected; })) << "connected again later";

    // A link that would itself hold the most is the one closed.
    devices[4]->send(device.reply(QByteArray(3 * 1024 * 1024, 't')).left(2000 * 1024));
    // The other links hold 2100 KiB, so the bound is met once this one has about 1484. By then it
    // holds more than the 800 of the next largest and is itself the one to close.
    EXPECT_TRUE(Wait([&] { return drops[4] == 1; }, 3000));
    EXPECT_EQ(drops, (std::vector<int>{0, 0, 1, 0, 1}));
    EXPECT_LE(corvane::ReceiveHeldAllLinks(), kBound);
    links.clear();
    // Freed links must give back what they held, here 2100 KiB of unfinished replies. Otherwise
    // the shared count would creep up until later links were closed for nothing.
    EXPECT_EQ(corvane::ReceiveHeldAllLinks(), 0);
}

// Complete replies of many devices arrive within one turn and together pass
// the bound: they are honest work waiting for their parse, so the program reads
// no more until the turn frees memory, and no link is closed for them.
TEST_F(LinkTest, CompleteRepliesWaitingTheirTurnPastTheBoundCloseNoLink)
{
    Make();
    // Less than half of the 2400 KiB that arrive together, so the replies cannot all be held at
    // once.
    constexpr qsizetype kBound = 1024 * 1024;
    corvane::SetReceiveBoundAllLinks(kBound);
    struct Restore {
        ~Restore() { corvane::SetReceiveBoundAllLinks(0); }
    } restore;

    constexpr int kLinks = 60; // 40 KiB replies, 2.4 MiB in all
    std::vector<std::unique_ptr<FakeDevice>> devices;
    std::vector<std::unique_ptr<TdmNetWorkCorvaneBrisal>> links;
    int replies = 0, drops = 0;
    qsizetype mostHeld = 0;
    for (int i = 0; i < kLinks; ++i) {
        devices.push_back(std::make_unique<FakeDevice>());
        ASSERT_TRUE(devices.back()->listen());
        links.push_back(std::make_unique<TdmNetWorkCorvaneBrisal>(nullptr, nullptr, i + 2, devices.back()->port(),
                                                                  QStringLiteral("127.0.0.1")));
        links.back()->OnReply = [&](TQwpMessageKind, qint32& length, const QString&, const QString&) {
            EXPECT_EQ(length, 40 * 1024);
            ++replies;
            // Sampled inside each dispatch, while other replies are still waiting, because the
            // amount has gone down again by the end.
            mostHeld = std::max(mostHeld, corvane::ReceiveHeldAllLinks());
        };
        links.back()->OnDisconnected = [&drops](int, const QString&) { ++drops; };
        links.back()->Connect();
    }
    ASSERT_TRUE(Wait([&] {
        for (int i = 0; i < kLinks; ++i) {
            if (!links[size_t(i)]->Connected || !devices[size_t(i)]->isConnected())
                return false;
        }
        return true;
    }));
    for (auto& d : devices)
        d->send(d->reply(QByteArray(40 * 1024, 'c')));
    // The event loop stands still, so the links find all replies ready in the same turn.
    QThread::msleep(200); // every reply waits in its socket at once
    EXPECT_TRUE(Wait([&] { return replies == kLinks; }, 10000)) << replies << " replies";
    EXPECT_EQ(drops, 0);
    EXPECT_LE(mostHeld, kBound);
    links.clear();
    EXPECT_EQ(corvane::ReceiveHeldAllLinks(), 0);
}

// A burst of every device at once, whose handling takes several watchdog
// times: the devices keep answering their keep-alives, so no link is silent;
// no link drops, and every message is handled, in order per link.
TEST_F(LinkTest, ABurstAcrossManyLinksDropsNoLinkAndLosesNoMessage)
{
    Make();
    constexpr int kLinks = 60;
    constexpr int kMessages = 100;
    // Replaces the file that Make wrote. The fixture's link was already built from the old one and
    // stays unconnected; the sixty links below read this one.
    QFile ini(folder.iniPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Four keep-alives fit into one watchdog time, so an answering device is heard from often
    // enough if the link reads during the burst.
    ini.write("[GENERAL]\r\nDEMOVERSION=0\r\n[CONNECTION_CONTROL]\r\nKeepAliveTimeToSend=250\r\n"
              "WatchdogKeepAlive=1\r\nDataIPMethod=1\r\n");
    ini.close();
    std::vector<std::unique_ptr<FakeDevice>> devices;
    std::vector<std::unique_ptr<TdmNetWorkCorvaneBrisal>> links;
    std::vector<QList<int>> handled(kLinks);
    int drops = 0;
    for (int i = 0; i < kLinks; ++i) {
        devices.push_back(std::make_unique<FakeDevice>());
        ASSERT_TRUE(devices.back()->listen());
        links.push_back(std::make_unique<TdmNetWorkCorvaneBrisal>(nullptr, nullptr, i + 2, devices.back()->port(),
                                                                  QStringLiteral("127.0.0.1")));
        links.back()->OnNotification = [&handled, i](TQwpMessageKind, qint32&, const QString&, const QString& body) {
            // Strips three characters in front and four behind: for "<n>42</n>", nine long, two
            // characters are taken from position 3, giving 42.
            handled[size_t(i)] << body.mid(3, body.size() - 7).toInt();
            // What storing and listing an event costs, about.
            QElapsedTimer spent;
            spent.start();
            // Spins instead of sleeping or running a loop, so the thread stays occupied and timers
            // cannot fire meanwhile, as with real handling.
            while (spent.nsecsElapsed() < 600000) {
            }
        };
        links.back()->OnDisconnected = [&drops](int, const QString&) { ++drops; };
        links.back()->Connect();
    }
    ASSERT_TRUE(Wait([&] {
        return std::all_of(links.begin(), links.end(), [](const auto& l) { return l->Connected; })
            && std::all_of(devices.begin(), devices.end(), [](const auto& d) { return d->isConnected(); });
    }));
    // 6,000 messages of 0.6 ms: some 4 s of handling, four watchdog times.
    for (auto& d : devices) {
        QList<QByteArray> burst;
        for (int m = 0; m < kMessages; ++m)
            burst << d->notification("<n>" + QByteArray::number(m) + "</n>");
        d->sendMany(burst);
    }
    const auto all = [&] {
        // At least, not exactly, so a message handled twice ends the wait and is reported by the
        // comparison below.
        return std::all_of(handled.begin(), handled.end(), [](const QList<int>& h) { return h.size() >= kMessages; });
    };
    EXPECT_TRUE(Wait(all, 60000));
    // Longer than the one-second watchdog, so a close that was merely late, or a repeated message,
    // still shows.
    Pump(1500);
    EXPECT_EQ(drops, 0);
    QList<int> expected;
    for (int m = 0; m < kMessages; ++m)
        expected << m;
    for (int i = 0; i < kLinks; ++i)
        EXPECT_EQ(handled[size_t(i)], expected) << "link " << i;
    // The handlers write into lists declared after the links, so the links go first.
    links.clear();
}

// --- other receive rules ------------------------------------------------------

TEST_F(LinkTest, ModeOutsideTheRangeReceivesNothingButRestartsTheWatchdog)
{
    Make({.watchdogSeconds = 1, .mode = 3});
    device.setSilent(true);
    ConnectUp();
    // Six rounds of 300 ms are well over the one-second watchdog, so texts that are not parsed
    // still count as a sign of life.
    for (int i = 0; i < 6; ++i) {
        device.send(device.reply("<ignored/>"));
        Pump(300);
    }
    EXPECT_EQ(watchdogs, 0);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(link->ReceivedCount, 0);
    // With the texts stopped the watchdog fires, which shows that it was running all along.
    ASSERT_TRUE(Wait([this] { return watchdogs == 1; }, 3000));
}

TEST_F(LinkTest, RawDataTapAndTheReceiveGate)
{
    Make();
    ConnectUp();
    const QByteArray a = device.reply("<a/>");
    device.send(a);
    ASSERT_TRUE(Wait([this] { return got.size() == 1; }));
    EXPECT_TRUE(raw.isEmpty()); // tap off at creation

    link->RawDataTap = true;
    const QByteArray b = device.reply("<b/>");
    device.send(b);
    ASSERT_TRUE(Wait([this] { return got.size() == 2; }));
    // Contains the second message alone: the tap shows nothing of what came before it was switched
    // on.
    EXPECT_EQ(raw, QString::fromLatin1(b));

    // Read through a reference each time the gate is asked, so the test can open and close it
    // without installing a new one.
    bool active = false;
    corvane::SetLinkReceiveGate([&active] { return active; });
    device.send(device.reply("<during-shutdown/>"));
    Pump(200);
    // A text that arrives while the gate is closed reaches neither handler nor tap, and the later
    // count of three shows that it is not made up for either.
    EXPECT_EQ(got.size(), 2);
    EXPECT_EQ(raw, QString::fromLatin1(b));
    active = true;
    device.send(device.reply("<c/>"));
    ASSERT_TRUE(Wait([this] { return got.size() == 3; }));
    EXPECT_EQ(got.last().body, QStringLiteral("<c/>"));

    // What the tap hands on is shown in windows: the device's secrets are masked.
    raw.clear();
    device.send(device.reply("<w><password>s3cret</password><sip_password>x9</sip_password></w>"));
    ASSERT_TRUE(Wait([this] { return got.size() == 4; }));
    EXPECT_FALSE(raw.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(raw.contains(QStringLiteral("x9")));
    // The tags stay readable and the value becomes four stars whatever its length.
    EXPECT_TRUE(raw.contains(QStringLiteral("<password>****</password>")));
}

// --- demonstration mode and the inbound server ---------------------------------

namespace {

// Drives the link from the other side: it raises the link's own connected and disconnected events
// and answers a send before that send returns. The link is a back pointer and not owned.
class FakeSimulator : public corvane::LinkSimulator {
public:
    FakeSimulator(TdmNetWorkCorvaneBrisal* link, corvane::LinkMessageHandler reply) : m_link(link), m_reply(std::move(reply)) {}
    void RaiseConnected() override { m_link->IPPortCorvaneBrisalConnected(0, QString()); }
    void RaiseDisconnected() override { m_link->IPPortCorvaneBrisalDisconnected(0, QString()); }
    void Send(TQwpSendKind kind, const QString& text) override
    {
        sent.append({kind, text});
        // Marked as an XML reply because other kinds of content would be consumed without reaching
        // the reply handler.
        TCorvaneMessage answer;
        answer.Kind = qmkReply;
        answer.ContentKind = qckTextXml;
        answer.Body = QStringLiteral("<answer/>");
        m_reply(answer);
    }
    QList<QPair<int, QString>> sent;

private:
    TdmNetWorkCorvaneBrisal* m_link;
    corvane::LinkMessageHandler m_reply;
};

// Records the calls and changes nothing in the link, so a test has to report the resulting state
// itself through SetConnected.
class FakeDaemon : public corvane::LinkDaemon {
public:
    void SetConnectionConnected(int id, bool value) override { connected.append({id, value}); }
    void CloseConnection(int id) override { closed.append(id); }
    void SendToConnection(int id, const QByteArray& frame) override { sent.append({id, frame}); }
    QList<QPair<int, bool>> connected;
    QList<int> closed;
    QList<QPair<int, QByteArray>> sent;
};

} // namespace

TEST_F(LinkTest, DemonstrationModeTalksToTheSimulatorOnly)
{
    FakeSimulator* sim = nullptr;
    // Has to be set before Make, since the link asks for its simulator while it is being built.
    // The first of the two handlers is not used here.
    corvane::SetLinkSimulatorFactory([&sim](TdmNetWorkCorvaneBrisal* owner, corvane::LinkMessageHandler,
                                            corvane::LinkMessageHandler reply, const QString& host, int id,
                                            TdmADOConnection*) {
        EXPECT_EQ(host, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(id, 1);
        auto s = std::make_unique<FakeSimulator>(owner, std::move(reply));
        // Kept as a plain pointer for looking at the recorded sends; ownership goes back to the
        // caller of the factory.
        sim = s.get();
        return s;
    });
    Make({.reconnectMs = 150, .watchdogSeconds = 1, .demo = true});
    ASSERT_TRUE(link->DemoMode);
    ASSERT_NE(sim, nullptr);
    link->Connect();
    // No wait is needed: the simulator raises the event within the call to Connect.
    EXPECT_EQ(connects, 1); // at once
    EXPECT_TRUE(link->Send(1, QStringLiteral("<q/>")));
    EXPECT_EQ(sim->sent.size(), 1);
    EXPECT_EQ(Bodies(), QStringList{"<answer/>"});
    link->EnableWatchdog(true);
    // Even when enabled outright the watchdog stays off, as there is no real peer whose silence
    // would mean anything.
    EXPECT_FALSE(link->TimerWatchDogKeepAlive.isActive());
    link->Disconnect();
    EXPECT_EQ(disconnects, 1);
    ASSERT_TRUE(Wait([this] { return connects == 2; })); // the reconnect tick
    // About three reconnect ticks of 150 ms pass without another connect.
    Pump(500);
    EXPECT_EQ(connects, 2); // nothing while up
    EXPECT_EQ(device.acceptedCount(), 0);
}

TEST_F(LinkTest, BoundToTheInboundServerItSendsAndClosesThroughIt)
{
    Make({.reconnectMs = 100});
    FakeDaemon daemon;
    // The server object and the connection number together make the binding. The link opens no
    // socket of its own, so SetConnected has to tell it that it is up.
    link->Daemon = &daemon;
    link->DaemonConnectionId = 5;
    link->SetConnected(true);
    EXPECT_TRUE(link->Send(2, QString()));
    ASSERT_EQ(daemon.sent.size(), 1);
    EXPECT_EQ(daemon.sent[0].first, 5);
    EXPECT_TRUE(daemon.sent[0].second.startsWith("COMMAND reset QWP/1.1\r\n"));

    // Handed in directly, the way the server passes on received bytes. Parsing follows in a later
    // turn, hence the wait.
    link->IPPortCorvaneBrisalDataIn(device.reply("<via-server/>"));
    EXPECT_TRUE(Wait([this] { return Bodies() == QStringList{"<via-server/>"}; }));

    link->Disconnect();
    // Disconnect only asks the server to close number 5; the link's own state changes with the
    // SetConnected call that follows.
    EXPECT_EQ(daemon.closed, QList<int>{5});
    link->SetConnected(false);
    link->Connect();
    // Connect on a bound link marks the server's connection as connected and does not dial.
    EXPECT_EQ(daemon.connected, (QList<QPair<int, bool>>{{5, true}}));
    link->TimerReconect.start(); // running from before the binding
    // Four ticks of 100 ms while the link is down, which would make an unbound link dial.
    Pump(400); // still bound: the reconnect tick does not dial out
    EXPECT_EQ(device.acceptedCount(), 0);
}

// --- writing and the shared host ------------------------------------------------

TEST_F(LinkTest, FramesThatOverfillTheSocketArriveWholeAndInOrder)
{
    // Written without the loop running, the frames fill the kernel's buffers:
    // what it does not take waits in the socket and follows in order.
    Make();
    ConnectUp();
    device.setSilent(true);
    // With a little over 20,000 bytes per body this comes to about 3.2 MB, queued without a single
    // turn of the event loop.
    const int frames = 160;
    const QString filler(20000, QLatin1Char('x'));
    QByteArray expected;
    for (int i = 0; i < frames; ++i) {
        const QString body = QStringLiteral("<n>%1</n>").arg(i) + filler;
        EXPECT_TRUE(link->Send(1, body));
        expected += BuildRemoteControlCommand(link->MessageIdHost, body);
    }
    // Guards the premise: if nothing were left waiting, the checks on order would pass without
    // testing the overflow.
    EXPECT_GT(link->IPPortCorvaneBrisal->bytesToWrite(), 0) << "the kernel took everything: nothing was split";
    ASSERT_TRUE(device.waitForFrames(frames, 20000));
    EXPECT_EQ(device.received().size(), expected.size());
    // Compared inside EXPECT_TRUE, so a difference does not print megabytes; the size check above
    // gives the first hint.
    EXPECT_TRUE(device.received() == expected);
    EXPECT_TRUE(device.parseErrors().isEmpty());

    // Once drained, a frame goes out at once again.
    ASSERT_TRUE(Wait([this] { return link->IPPortCorvaneBrisal->bytesToWrite() == 0; }));
    device.clearReceived();
    EXPECT_TRUE(link->Send(2, QString()));
    // No event loop has run since the send, so an empty buffer means the frame was written within
    // the call and did not wait behind anything.
    EXPECT_EQ(link->IPPortCorvaneBrisal->bytesToWrite(), 0);
    ASSERT_TRUE(device.waitForFrames(1));
    EXPECT_EQ(device.received(), BuildResetCommand(link->MessageIdHost));
}

TEST_F(LinkTest, LinksMadeTogetherShareOneLookupOfTheHostAddress)
{
    Make();
    // The counter runs for the whole process, so only its growth says something about these links.
    const quint64 before = LocalIPAddressLookups();
    std::vector<std::unique_ptr<TdmNetWorkCorvaneBrisal>> fleet;
    for (int i = 0; i < 50; ++i)
        fleet.push_back(std::make_unique<TdmNetWorkCorvaneBrisal>(nullptr, nullptr, i + 2, device.port(),
                                                                  QStringLiteral("127.0.0.1")));
    // None if the address found earlier is still in use, one if it has to be looked up again, and
    // in no case one per link.
    EXPECT_LE(LocalIPAddressLookups() - before, 1u);
    for (const auto& other : fleet)
        EXPECT_EQ(other->MessageIdHost, link->MessageIdHost);
    EXPECT_EQ(link->MessageIdHost, GetLocalIPAddress());
}
