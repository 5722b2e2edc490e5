// The demonstration device: which canned file answers which request, the
// values put into it, and what it swallows.
#include "device/udmDemoCorvane.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uProgramPaths.h"
#include "protocol/uQwpRequests.h"
#include "storage/InstallationFixture.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Keeps copies of the message fields, because the handler only gets a reference to a message owned
// by the simulator.
struct Answer {
    char via; // 'R' reply handler, 'N' notification handler
    TQwpMessageKind kind;
    TQwpContentKind contentKind;
    qint32 length;
    QString messageId;
    QString body;
};

// Records what a simulator delivers to the link's two handlers.
struct Recorder {
    QList<Answer> answers;
    // The tag tells the two handlers apart afterwards. The returned function points at this
    // recorder, which must therefore outlive each simulator using it.
    TdmDemoCorvane::THandler handler(char via)
    {
        return [this, via](TCorvaneMessage& m) {
            answers.append({via, m.Kind, m.ContentKind, m.ContentLength, m.MessageId, m.Body});
        };
    }
};

// Expected texts go through the same loader and formatter as the replies, so line endings and
// filled places agree and a comparison tests which file and which values were chosen.
QString Canned(const QString& name, const QStringList& values)
{
    QString text;
    QString format;
    // A non-fatal check is needed because fatal ones cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(TdmDemoCorvane::LoadDemoFile(corvane::ProgramSubPath("data/Demo/") + name, format)) << name.toStdString();
    EXPECT_TRUE(TdmDemoCorvane::FormatDemoText(format, values, text)) << name.toStdString();
    return text;
}

class DemoSimulator : public corvane::test::InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
    }

    // The notification handler comes before the reply handler in the constructor; swapping them
    // would turn each recorded tag around. Without a connection the simulator has no stored row to
    // consult and falls back on the id and fixed values.
    std::unique_ptr<TdmDemoCorvane> Make(const QString& host, int id, TdmADOConnection* connection = nullptr)
    {
        return std::make_unique<TdmDemoCorvane>(nullptr, rec.handler('N'), rec.handler('R'), host, id, connection);
    }

    // Gives back the id of the new row, which a test passes on to Make so that the simulator finds
    // this device's stored values.
    int AddDevice(const QString& deviceId, const QString& host, TCorvaneModel model)
    {
        return module->AddEquipment(deviceId, host, model, QStringLiteral("Device ") + host, true, 4422);
    }

    Recorder rec;
};

} // namespace

TEST(DemoSimulatorText, FormatFillsPlacesInOrderAndRefusesWhatItCannotFill)
{
    struct Case {
        const char* format;
        QStringList values;
        bool ok;
        const char* text;
    };
    // Only %s and %% are understood. Spare values are ignored, but a missing value, another
    // placeholder or a lone percent sign makes the whole text fail.
    const Case cases[] = {
        {"<a>%s</a><b>%s</b>", {"x", "y"}, true, "<a>x</a><b>y</b>"},
        {"100%% of %s", {"it"}, true, "100% of it"},
        {"%s", {"%s and %%"}, true, "%s and %%"}, // values are never formatted again
        {"%s", {"one", "two"}, true, "one"},
        {"", {}, true, ""},
        {"%s %s", {"one"}, false, ""},
        {"%d", {"1"}, false, ""},
        {"50%", {}, false, ""},
        {"%0:s", {"x"}, false, ""},
    };
    for (const Case& c : cases) {
        QString text;
        EXPECT_EQ(TdmDemoCorvane::FormatDemoText(QString::fromUtf8(c.format), c.values, text), c.ok) << c.format;
        // On failure only the result is checked, so callers should not rely on what the text then
        // holds.
        if (c.ok) {
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.format;
        }
    }
}

TEST(DemoSimulatorText, FileLinesEachEndInCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.txt");
    // LF, CR LF and a lone CR each count as one line end, and a last line without an ending gets
    // one, so all three contents load as the same text.
    for (const QByteArray& content : {QByteArray("a\nb\n"), QByteArray("a\r\nb"), QByteArray("a\rb\r\n")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        // Closing writes the buffered bytes out, so the loader sees the complete content.
        f.close();
        QString text;
        ASSERT_TRUE(TdmDemoCorvane::LoadDemoFile(path, text));
        EXPECT_EQ(text, QStringLiteral("a\r\nb\r\n")) << content.constData();
    }
    QString text = QStringLiteral("kept?");
    // A missing file is reported by the result alone; nothing is checked about the text passed in.
    EXPECT_FALSE(TdmDemoCorvane::LoadDemoFile(dir.filePath("missing.txt"), text));
}

TEST(DemoSimulatorText, ElementTextKeepsOnlyAddressCharacters)
{
    QString text;
    const QString make = corvane::CallMakeMessage(1, QStringLiteral("sip:madrid1@172.56.21.12"));
    ASSERT_TRUE(TdmDemoCorvane::ExtractElementText(make, QStringLiteral("resource"), text));
    EXPECT_EQ(text, QStringLiteral("dev_channel_2")); // the CR LF and blanks around it are gone
    ASSERT_TRUE(TdmDemoCorvane::ExtractElementText(make, QStringLiteral("destination"), text));
    EXPECT_EQ(text, QStringLiteral("sip:madrid1@172.56.21.12"));

    // Blanks and quotes go, whether written raw or escaped by the request builder.
    const QString quoted = corvane::CallMakeMessage(0, QStringLiteral("\"Studio\" 1 <x> & 'y'"));
    ASSERT_TRUE(TdmDemoCorvane::ExtractElementText(quoted, QStringLiteral("destination"), text));
    // Quotes, blanks, angle brackets and the ampersand vanish together. Had the escapes not been
    // decoded first, letters such as "lt" or "amp" would have stayed in the address.
    EXPECT_EQ(text, QStringLiteral("Studio1xy"));
    ASSERT_TRUE(TdmDemoCorvane::ExtractElementText(QStringLiteral("<d> a\"b' c#d </d>"), QStringLiteral("d"), text));
    EXPECT_EQ(text, QStringLiteral("abcd"));

    // The old value shows that a failed search empties the text, so a caller cannot go on with the
    // previous address.
    text = QStringLiteral("stale");
    EXPECT_FALSE(TdmDemoCorvane::ExtractElementText(corvane::CallHangupMessage(0), QStringLiteral("destination"), text));
    EXPECT_TRUE(text.isEmpty());
    // An opening tag without its closing tag counts as not found, not as text running to the end.
    EXPECT_FALSE(TdmDemoCorvane::ExtractElementText(QStringLiteral("<d>open only"), QStringLiteral("d"), text));

    QString line = QStringLiteral("stale");
    EXPECT_TRUE(TdmDemoCorvane::MapChannelToLine(QStringLiteral("dev_channel_1"), line));
    EXPECT_EQ(line, QStringLiteral("dev_aoip_1_1"));
    EXPECT_TRUE(TdmDemoCorvane::MapChannelToLine(QStringLiteral("dev_channel_2"), line));
    EXPECT_EQ(line, QStringLiteral("dev_aoip_1_2"));
    EXPECT_FALSE(TdmDemoCorvane::MapChannelToLine(QStringLiteral("dev_channel_3"), line));
    EXPECT_TRUE(line.isEmpty());
}

TEST_F(DemoSimulator, ModelTypeIsTheStoredOneElseChosenByTheDatabaseId)
{
    // Without a stored type the id chooses: remainder 1 -> 2, 2 -> 3, 3 -> 4, else 1.
    const std::pair<int, TCorvaneModel> byId[] = {{4, 1}, {7, 4}, {5, 2}, {6, 3}, {8, 1}, {-3, 1}, {-1, 1}};
    // The remainder is taken by four: 7 leaves 3 and gives model 4, 8 leaves 0 and gives 1. In C++
    // -3 leaves -3, which fits none of the three cases, so negative ids give 1.
    for (const auto& [id, model] : byId)
        EXPECT_EQ(Make(QStringLiteral("10.0.0.1"), id)->Model, model) << id;
    // Having a database is not enough: an id without a row in it is treated as if there were no
    // connection.
    for (const auto& [id, model] : byId)
        EXPECT_EQ(Make(QStringLiteral("10.0.0.1"), id, module.get())->Model, model) << "no row " << id;

    const int talum2 = AddDevice(QStringLiteral("AA0006"), QStringLiteral("10.0.0.6"), modelTalum2);
    const int nolk = AddDevice(QStringLiteral("AA0005"), QStringLiteral("10.0.0.5"), modelNolk);
    // A stored model is taken whatever remainder the row's id leaves.
    EXPECT_EQ(Make(QStringLiteral("10.0.0.6"), talum2, module.get())->Model, modelTalum2);
    EXPECT_EQ(Make(QStringLiteral("10.0.0.5"), nolk, module.get())->Model, modelNolk);
}

TEST_F(DemoSimulator, SystemReplyFileChosenByHostAndModelType)
{
    struct Case {
        const char* host;
        TCorvaneModel model;
        const char* file;
    };
    // A site file needs both the exact host and the model belonging to it. With another model, or
    // a host that is merely a prefix or an extension such as .4 or .121, the model's general file
    // is used. Models without a file give an empty name.
    const Case cases[] = {
        {"172.56.21.47", 1, "BrisalLugo.txt"},  {"172.56.21.23", 2, "OstrandBarcelona.txt"},
        {"172.56.21.31", 3, "TalumBilbao.txt"}, {"172.56.21.12", 4, "VastrelMadrid.txt"},
        {"172.56.21.58", 5, "NolkCReal.txt"},   {"10.0.0.23", 2, "Ostrand.txt"},
        {"172.56.21.23", 1, "Brisal.txt"},      {"172.56.21.47", 3, "Talum.txt"},
        {"172.56.21.4", 1, "Brisal.txt"},       {"172.56.21.121", 4, "Vastrel.txt"},
        {"10.0.0.1", 5, "Nolk.txt"},            {"172.56.21.31", 6, ""},
        {"10.0.0.1", 0, ""},                    {"10.0.0.1", 8, ""},
    };
    for (const Case& c : cases) {
        auto sim = Make(QString::fromLatin1(c.host), 4);
        // Overwrites the model chosen from id 4, so each case depends only on its host and model.
        sim->Model = c.model;
        EXPECT_EQ(sim->SystemFileName(), QString::fromLatin1(c.file)) << c.host << " " << int(c.model);
    }
}

TEST_F(DemoSimulator, QueriesAreAnsweredWithHostAndDeviceId)
{
    const int id = AddDevice(QStringLiteral("001EC0AA0042"), QStringLiteral("172.56.21.23"), modelOstrand);
    auto sim = Make(QStringLiteral("172.56.21.23"), id, module.get());

    sim->Send(qskRemoteControl, corvane::SystemQueryText());
    // The answer is there as soon as Send returns, so no event loop has to run between the request
    // and the check.
    ASSERT_EQ(rec.answers.size(), 1);
    const Answer& a = rec.answers[0];
    EXPECT_EQ(a.via, 'R');
    EXPECT_EQ(a.kind, qmkReply);
    EXPECT_EQ(a.contentKind, qckTextXml);
    EXPECT_TRUE(a.messageId.isEmpty());
    // The length counts UTF-8 bytes, not characters, so the two would differ for a text with
    // accented letters.
    EXPECT_EQ(a.length, a.body.toUtf8().size());
    // The system file has three places, filled in order: the host twice, then the device id.
    EXPECT_EQ(a.body, Canned("OstrandBarcelona.txt", {"172.56.21.23", "172.56.21.23", "001EC0AA0042"}));
    EXPECT_TRUE(a.body.contains(QLatin1String("<ip>172.56.21.23</ip>")));
    EXPECT_TRUE(a.body.contains(QLatin1String("<equipment_id>001EC0AA0042</equipment_id>")));
    EXPECT_TRUE(a.body.contains(QLatin1String("</message>\r\n")));

    sim->Send(qskRemoteControl, corvane::ListInfoQueryText(queryIdListInfo));
    ASSERT_EQ(rec.answers.size(), 2);
    // The list file has one place only, for the device id.
    EXPECT_EQ(rec.answers[1].body, Canned("OstrandListInfo.txt", {"001EC0AA0042"}));

    // Rows without a device id (imported ones) each get one of their own; no row: the fixed id.
    const int bare = AddDevice(QString(), QStringLiteral("10.0.0.9"), modelVastrel);
    const int bare2 = AddDevice(QString(), QStringLiteral("10.0.0.10"), modelBrisal);
    auto other = Make(QStringLiteral("10.0.0.9"), bare, module.get());
    other->Send(qskRemoteControl, corvane::ListInfoQueryText(queryIdListInfo));
    auto unknown = Make(QStringLiteral("10.0.0.9"), 999, module.get());
    unknown->Send(qskRemoteControl, corvane::SystemQueryText());
    auto other2 = Make(QStringLiteral("10.0.0.10"), bare2, module.get());
    other2->Send(qskRemoteControl, corvane::ListInfoQueryText(queryIdListInfo));
    ASSERT_EQ(rec.answers.size(), 5);
    // The made-up id is 02AB followed by the row id as eight hexadecimal digits in capitals, so
    // row 10 would give 02AB0000000A.
    const QString own = QStringLiteral("02AB%1").arg(bare, 8, 16, QLatin1Char('0')).toUpper();
    const QString own2 = QStringLiteral("02AB%1").arg(bare2, 8, 16, QLatin1Char('0')).toUpper();
    EXPECT_EQ(rec.answers[2].body, Canned("VastrelListInfo.txt", {own}));
    // Id 999 has no row. It leaves remainder 3, hence model 4 and the Vastrel file, and the fixed
    // device id fills the last place.
    EXPECT_EQ(rec.answers[3].body, Canned("Vastrel.txt", {"10.0.0.9", "10.0.0.9", "02AB01212124"}));
    EXPECT_EQ(rec.answers[4].body, Canned("BrisalListInfo.txt", {own2}));
    EXPECT_NE(own, own2);
}

TEST_F(DemoSimulator, EverythingElseIsSwallowed)
{
    const int id = AddDevice(QStringLiteral("AA0006"), QStringLiteral("10.0.0.6"), modelTalum2);
    auto talum2 = Make(QStringLiteral("10.0.0.6"), id, module.get());
    talum2->Send(qskRemoteControl, corvane::SystemQueryText()); // a model without files
    talum2->Send(qskRemoteControl, corvane::ListInfoQueryText(queryIdListInfo));
    EXPECT_TRUE(rec.answers.isEmpty());

    // Id 4 gives a model that does have files, so silence below is due to the requests and not to
    // the model.
    auto sim = Make(QStringLiteral("10.0.0.1"), 4);
    const QString requests[] = {
        corvane::ListInfoQueryText(queryIdListInfoServer),
        corvane::QueryMessage(queryIdListChannel),
        corvane::QueryMessage(queryIdListContact),
        corvane::OnAirUpdateMessage(changeIdOnAirCh1On, QStringLiteral("dev_channel_1"), true),
        corvane::HelpAcknowledgeMessage(),
        corvane::SystemQueryText() + QStringLiteral("\r\n"), // not the query character for character
        QString(),
    };
    for (const QString& r : requests)
        sim->Send(qskRemoteControl, r);
    // The text is a valid system query, yet any of these kinds is swallowed: the kind is decided
    // on before the text matters.
    for (TQwpSendKind kind : {qskGrabScreen, qskReset, qskConfigReset, qskConfigSave, qskConfigRestore, qskKeepAlive})
        sim->Send(kind, corvane::SystemQueryText());
    EXPECT_TRUE(rec.answers.isEmpty());
}

TEST_F(DemoSimulator, CallMessagesGiveTheLineNotifications)
{
    auto sim = Make(QStringLiteral("172.56.21.47"), 4);
    const QString sip = QStringLiteral("sip:madrid1@172.56.21.12");

    sim->Send(qskRemoteControl, corvane::CallMakeMessage(1, sip));
    sim->Send(qskRemoteControl, corvane::RtpDummyCallMessage(0, QStringLiteral("172.56.21.12:5006")));
    // A call without a destination is still answered, with nothing in the address place.
    sim->Send(qskRemoteControl, corvane::RtpDummyCallMessage(1, QString()));
    sim->Send(qskRemoteControl, corvane::CallHangupMessage(0));
    // The first argument picks the line and the second makes no difference here. Answering a call
    // yields the same notification as hanging up, with status OK.
    sim->Send(qskRemoteControl, corvane::CallAnswerMessage(1, 0));
    sim->Send(qskRemoteControl, corvane::CallAnswerMessage(0, 1));
    // An unknown channel does not stop the answer; only the line name stays empty.
    sim->Send(qskRemoteControl, corvane::CallMakeMessage(5, QStringLiteral("\"Van 2\" 600 111")));

    // The answers are expected in the order of the requests above, one for each.
    const QStringList expected = {
        Canned("MakeCallNotifyConnected.txt", {"dev_aoip_1_2", sip}),
        Canned("MakeCallNotifyConnectedRTPNoSync.txt", {"dev_aoip_1_1", "172.56.21.12:5006"}),
        Canned("MakeCallNotifyConnectedRTPNoSync.txt", {"dev_aoip_1_2", ""}),
        Canned("MakeHangUpNotifyConnected.txt", {"dev_aoip_1_1"}),
        Canned("MakeHangUpNotifyConnected.txt", {"dev_aoip_1_2"}),
        Canned("MakeHangUpNotifyConnected.txt", {"dev_aoip_1_1"}),
        Canned("MakeCallNotifyConnected.txt", {"", "Van2600111"}), // no channel: no line name
    };
    // Fatal, because the loop and the checks after it index into the list.
    ASSERT_EQ(rec.answers.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rec.answers[i].via, 'N') << i;
        // These messages reach the notification handler but still carry the reply kind, so the
        // kind alone does not tell a notification from a reply.
        EXPECT_EQ(rec.answers[i].kind, qmkReply) << i;
        EXPECT_EQ(rec.answers[i].contentKind, qckTextXml) << i;
        EXPECT_EQ(rec.answers[i].body, expected[i]) << i;
    }
    EXPECT_TRUE(rec.answers[0].body.contains(QLatin1String("<line name=\"dev_aoip_1_2\">")));
    EXPECT_TRUE(rec.answers[0].body.contains(QLatin1String("<status>CONNECTED sip:madrid1@172.56.21.12</status>")));
    EXPECT_TRUE(rec.answers[1].body.contains(QLatin1String("<status>CONNECTED_NO_SYNC 172.56.21.12:5006</status>")));
    EXPECT_TRUE(rec.answers[3].body.contains(QLatin1String("<status>OK</status>")));
}

TEST_F(DemoSimulator, AddedContactsAreNumberedAfterTheLargestInTheBook)
{
    const int id = AddDevice(QStringLiteral("AA0001"), QStringLiteral("10.0.0.1"), modelBrisal);
    const int other = AddDevice(QStringLiteral("AA0002"), QStringLiteral("10.0.0.2"), modelBrisal);
    {
        TdmDDBBCorvaneBrisal device(4422, QStringLiteral("10.0.0.1"), id, db());
        TContactList book;
        // The largest number is stored first and a smaller one after it, so taking the last
        // contact's number would give 3 instead of 5.
        book.AddContact(QStringLiteral("obj_contact_4"), QStringLiteral("Madrid"), 0, {}, {}, {}, -1);
        book.AddContact(QStringLiteral("obj_contact_2"), QStringLiteral("Bilbao"), 0, {}, {}, {}, -1);
        // A contact without an object name has no number and must not disturb the search for the
        // largest.
        book.AddContact(QString(), QStringLiteral("local only"), 0, {}, {}, {}, -1);
        device.SaveContacts(book, false);
        TdmDDBBCorvaneBrisal second(4422, QStringLiteral("10.0.0.2"), other, db());
        TContactList big;
        // Number 40 belongs to another device's book. If books were mixed, the new contacts would
        // start at 41.
        big.AddContact(QStringLiteral("obj_contact_40"), QStringLiteral("not this device"), 0, {}, {}, {}, -1);
        second.SaveContacts(big, false);
    }

    TContactList added;
    added.AddContact({}, QStringLiteral("Van"), 0, QStringLiteral("600111222"), {}, QStringLiteral("sip:van@x"), -1);
    // The ampersand has to survive being escaped in the request, parsed by the simulator and
    // escaped again in the reply.
    added.AddContact({}, QStringLiteral("Sports & Events"), 0, {}, QStringLiteral("935"), {}, -1);
    added.AddContact({}, QStringLiteral("Stadium"), 0, {}, {}, QStringLiteral("10.8.0.31"), -1);
    const QString request = corvane::AddContactsMessage(added);

    auto sim = Make(QStringLiteral("10.0.0.1"), id, module.get());
    sim->Send(qskRemoteControl, request);
    ASSERT_EQ(rec.answers.size(), 1);
    EXPECT_EQ(rec.answers[0].via, 'R');
    TContactList expected;
    // Numbers continue from 4 in the order of the request, giving 5, 6 and 7, and the other fields
    // come back unchanged.
    expected.AddContact(QStringLiteral("obj_contact_5"), QStringLiteral("Van"), 0, QStringLiteral("600111222"), {},
                        QStringLiteral("sip:van@x"), -1);
    expected.AddContact(QStringLiteral("obj_contact_6"), QStringLiteral("Sports & Events"), 0, {}, QStringLiteral("935"),
                        {}, -1);
    expected.AddContact(QStringLiteral("obj_contact_7"), QStringLiteral("Stadium"), 0, {}, {},
                        QStringLiteral("10.8.0.31"), -1);
    // The contacts are joined by CR LF with none after the last one, as the file supplies what
    // follows its place.
    const QString xml = expected.At(0)->GetXml() + "\r\n" + expected.At(1)->GetXml() + "\r\n" + expected.At(2)->GetXml();
    EXPECT_EQ(rec.answers[0].body, Canned("AddContacts.txt", {xml}));

    // A book without numbered contacts starts after 1; an empty add sends nothing at all.
    auto fresh = Make(QStringLiteral("10.0.0.3"), 77, module.get());
    TContactList one;
    one.AddContact({}, QStringLiteral("First"), 0, {}, {}, {}, -1);
    fresh->Send(qskRemoteControl, corvane::AddContactsMessage(one));
    // Two answers in all: this request added just one more to the first.
    ASSERT_EQ(rec.answers.size(), 2);
    // With no numbers in the book the count starts from 1, so the first new contact becomes 1 + 1
    // = 2.
    EXPECT_TRUE(rec.answers[1].body.contains(QLatin1String("<object name=\"obj_contact_2\">")));

    // A child without configuration still counts, without a name of its own.
    fresh->Send(qskRemoteControl, QStringLiteral("<message type=\"update\"><add id=\"105\"><object/>"
                                                 "<object><configuration><name>B</name></configuration></object>"
                                                 "</add></message>"));
    ASSERT_EQ(rec.answers.size(), 3);
    // The child without configuration uses up number 2 unseen, so B gets 3. It also shows that the
    // previous obj_contact_2 was not kept in the book, or B would have got 4.
    EXPECT_TRUE(rec.answers[2].body.contains(QLatin1String("<object name=\"\">")));
    EXPECT_TRUE(rec.answers[2].body.contains(QLatin1String("<object name=\"obj_contact_3\">")));
}

TEST_F(DemoSimulator, AContactWithoutNumberInTheBookLeavesAddedContactsUnanswered)
{
    const int id = AddDevice(QStringLiteral("AA0001"), QStringLiteral("10.0.0.1"), modelBrisal);
    {
        TdmDDBBCorvaneBrisal device(4422, QStringLiteral("10.0.0.1"), id, db());
        TContactList book;
        // The name has the usual prefix but no number after it, so the largest number cannot be
        // worked out and the whole request goes unanswered, not just one contact.
        book.AddContact(QStringLiteral("obj_contact_x"), QStringLiteral("Madrid"), 0, {}, {}, {}, -1);
        device.SaveContacts(book, false);
    }
    TContactList added;
    added.AddContact({}, QStringLiteral("Van"), 0, {}, {}, {}, -1);
    auto sim = Make(QStringLiteral("10.0.0.1"), id, module.get());
    sim->Send(qskRemoteControl, corvane::AddContactsMessage(added));
    sim->Send(qskRemoteControl, QStringLiteral("<message type=\"update\"><add id=\"105\"></add></message>"));
    // This holds the opening add tag but cannot be parsed as a message.
    sim->Send(qskRemoteControl, QStringLiteral("<add id=\"105\"> not xml"));
    EXPECT_TRUE(rec.answers.isEmpty());
}

TEST_F(DemoSimulator, MissingOrBrokenFilesAnswerNothing)
{
    auto sim = Make(QStringLiteral("10.0.0.1"), 4);
    // Id 4 selects the Brisal model, so these are the files its two queries need.
    ASSERT_TRUE(QFile::remove(folder.path("data/Demo/Brisal.txt")));
    QFile broken(folder.path("data/Demo/BrisalListInfo.txt"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The %s alone could be filled, but the percent sign before a blank is no valid place. The
    // reply is dropped whole instead of being sent half filled.
    broken.write("<equipment_id>%s</equipment_id> 100% sure\n");
    broken.close();
    sim->Send(qskRemoteControl, corvane::SystemQueryText());
    sim->Send(qskRemoteControl, corvane::ListInfoQueryText(queryIdListInfo));
    EXPECT_TRUE(rec.answers.isEmpty());
}

// Files are read once per run, but an edited or removed file answers as it now stands.
TEST_F(DemoSimulator, RepliesFollowTheFileAsItStandsWhenEditedOrRemoved)
{
    // Ids 4 and 8 are both divisible by four, so both simulators use the Brisal files and share
    // what has been read of them.
    auto first = Make(QStringLiteral("10.0.0.1"), 4);
    auto second = Make(QStringLiteral("10.0.0.2"), 8);
    const QString path = folder.path("data/Demo/BrisalListInfo.txt");
    // The file is closed when f goes out of scope, so each change is on disk before the next
    // request. A fatal check is allowed because the lambda returns nothing.
    auto write = [&](const QByteArray& content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    };
    const QString query = corvane::ListInfoQueryText(queryIdListInfo);
    first->Send(qskRemoteControl, query);
    second->Send(qskRemoteControl, query);
    write("<id>%s</id>\n<edited/>\n");
    first->Send(qskRemoteControl, query);
    // The request after the removal must stay silent instead of being answered from text read
    // earlier.
    ASSERT_TRUE(QFile::remove(path));
    second->Send(qskRemoteControl, query);
    write("<again>%s</again>");
    second->Send(qskRemoteControl, query);

    // Five requests give four answers, the one sent while the file was gone being the gap.
    ASSERT_EQ(rec.answers.size(), 4);
    EXPECT_EQ(rec.answers[0].body, rec.answers[1].body);
    // Neither simulator has a database connection, so the fixed device id is filled in.
    EXPECT_TRUE(rec.answers[0].body.contains(QLatin1String("02AB01212124")));
    EXPECT_EQ(rec.answers[2].body, QStringLiteral("<id>02AB01212124</id>\r\n<edited/>\r\n"));
    // A file that appears again is read afresh, and its only line gets the CR LF it lacks on disk.
    EXPECT_EQ(rec.answers[3].body, QStringLiteral("<again>02AB01212124</again>\r\n"));
}

namespace {

// Puts the simulator behind a real link object instead of calling it directly. The settings and
// the simulator factory have to be in place before a test creates the link.
class DemoLink : public DemoSimulator {
protected:
    void SetUp() override
    {
        DemoSimulator::SetUp();
        QFile ini(folder.iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Switches demonstration mode on and sets the two times low, so that a test does not have
        // to wait long to see the timers at work.
        ini.write("[GENERAL]\r\nDEMOVERSION=1\r\n[CONNECTION_CONTROL]\r\nReconnectTime=100\r\nKeepAliveTimeToSend=100\r\n");
        // Closed here so that the settings are written before a link is made.
        ini.close();
        corvane::RegisterDemoSimulator();
    }
    void TearDown() override
    {
        // The link was built on the fixture's module, so it goes before the base TearDown.
        link.reset();
        // The factory is registered for the whole program, not for this fixture, so an empty one
        // is set to keep later tests from getting simulators.
        corvane::SetLinkSimulatorFactory({});
        DemoSimulator::TearDown();
    }
    // Runs the event loop for the full time without stopping early, since it is used to show that
    // nothing happens. A single pass lasts at most about 10 ms, which keeps the overrun small.
    static void Pump(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    std::unique_ptr<TdmNetWorkCorvaneBrisal> link;
};

} // namespace

TEST_F(DemoLink, ConnectsAtOnceAndAnswersBeforeSendReturns)
{
    const int id = AddDevice(QStringLiteral("001EC0AA0047"), QStringLiteral("172.56.21.47"), modelBrisal);
    link = std::make_unique<TdmNetWorkCorvaneBrisal>(nullptr, module.get(), id, 4422, QStringLiteral("172.56.21.47"));
    ASSERT_TRUE(link->DemoMode);
    // Checks that the registered factory supplied the simulator; demonstration mode alone would
    // not prove it.
    ASSERT_NE(dynamic_cast<TdmDemoCorvane*>(link->Simulator.get()), nullptr);
    int connects = 0;
    int disconnects = 0;
    QStringList replies;
    QStringList notifications;
    // The handlers are set before Connect() because it reports the connection before it returns.
    link->OnConnected = [&](int status, const QString& text) {
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(text.isEmpty());
        ++connects;
    };
    link->OnDisconnected = [&](int, const QString&) { ++disconnects; };
    link->OnReply = [&](TQwpMessageKind, qint32&, const QString&, const QString& body) { replies << body; };
    link->OnNotification = [&](TQwpMessageKind, qint32&, const QString&, const QString& body) { notifications << body; };

    link->Connect();
    // No events have been processed since the call, so the count proves that connecting was
    // immediate.
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(link->Connected);
    EXPECT_TRUE(link->Send(qskRemoteControl, corvane::SystemQueryText()));
    // Fatal because the first reply is read next. It also shows that the answer came back inside
    // Send.
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0], Canned("BrisalLugo.txt", {"172.56.21.47", "172.56.21.47", "001EC0AA0047"}));

    // The reconnect timer and keep-alives run; while up nothing happens.
    link->TimerReconect.start();
    Pump(300);
    // The running timer must not connect a link that is already up, and keep-alives get no reply,
    // so both counts stay at one.
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(replies.size(), 1);

    link->Disconnect();
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(link->Connected);
    // A notification arrives even with the link down: the simulator answers whatever the state.
    link->Send(qskRemoteControl, corvane::CallMakeMessage(0, QStringLiteral("sip:bcn1@172.56.21.23")));
    // Only the notification is counted; the result of sending while disconnected is left
    // unchecked.
    EXPECT_EQ(notifications.size(), 1);
}
