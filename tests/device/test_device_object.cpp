// The device object on loopback: connect and the first query, the system reply
// of each model family into the model and the database, notifications,
// update results and the life of the object.
#include "DeviceObjectFixture.h"
#include "support/CorvaneTestAccess.h"
#include "storage/InstallationFaults.h"

#include "protocol/uProgramPaths.h"
#include "protocol/udmXMLCorvaneBrisal.h"
#include "storage/cdsIni.h"
#include "storage/uSecretStore.h"
#include "storage/udmDataSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <memory>

using namespace corvane::test;

namespace {

// The first query, character for character. Whole strings are compared, so the uneven indentation,
// the tabs and the line ends are part of what is expected. Other tests look for this text to know
// that the device has asked for its full description.
const QString kSystemQuery = QStringLiteral(
    "<?xml version=\"1.0\" ?>\r\n"
    "   <message type=\"query\">\r\n"
    "   \t<query id=\"1\">\r\n"
    "   \t\t<filter>\r\n"
    "\t\t\t<name>system</name>\r\n"
    "  </filter>\r\n"
    "<retrieve>\r\n"
    "<data>items</data>\r\n"
    "<data>configuration</data>\r\n"
    "<data>lines</data>\r\n"
    "<data>status</data>\r\n"
    "<data>information</data>\r\n"
    "<data>audio_formats</data>\r\n"
    "</retrieve>\r\n"
    "<recursion>yes</recursion>\r\n"
    "</query>\r\n"
    "</message>");

// The shorter query, with id 2, that takes the place of the system query while the model is
// unknown. It too is compared as a whole.
const QString kListInfoQuery = QStringLiteral(
    "<?xml version=\"1.0\" ?>\r\n"
    "    <message type=\"query\">\r\n"
    "       <query id=\"2\">\r\n"
    "         <filter>\r\n"
    "           <name>list_info</name>\r\n"
    "         </filter>\r\n"
    "         <retrieve>\r\n"
    "           <data>items</data>\r\n"
    "           <data>information</data>\r\n"
    "         </retrieve>\r\n"
    "         <recursion>yes</recursion>\r\n"
    "       </query>\r\n"
    "     </message>");

// Builds the answer to an update. The id attribute is passed complete with its leading space, such
// as ' id="110"', so that a test can leave it out altogether; the error is XML and goes in
// unescaped.
QString UpdateResult(const QString& status, const QString& idAttribute, const QString& error = QString())
{
    return QStringLiteral("<?xml version=\"1.0\"?>\r\n<message type=\"update-results\">\r\n<results status=\"")
        + status + QLatin1Char('"') + idAttribute + QStringLiteral(">") + error
        + QStringLiteral("</results>\r\n</message>");
}

// Wraps lists in a query reply. The id is put in before the lists: a percent sign and number
// inside the lists' text is then not taken for a place still to be filled.
QString QueryReply(int id, const QString& lists)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\r\n<message type=\"query-results\">\r\n<results id=\"%1\" "
                          "status=\"ok\">\r\n%2\r\n</results>\r\n</message>")
        .arg(id)
        .arg(lists);
}

// The configuration list, reply id 14, with nothing but the remote-control item. Both values go in
// as text, so a test can also send another spelling of yes.
QString RemoteControlConfig(const QString& enabled, const QString& password)
{
    return QueryReply(14, QStringLiteral("<list name=\"list_config\"><items><config name=\"config_remctrl\">"
                                         "<configuration><password_enabled>%1</password_enabled>"
                                         "<password>%2</password></configuration></config></items></list>")
                              .arg(enabled, password));
}

// A notification that the device's Ethernet settings changed. The address is not checked here,
// which lets a test push unusable ones.
QString EthernetChange(const QString& module, const QString& ip)
{
    return QStringLiteral("<?xml version=\"1.0\"?><message type=\"notification\"><changed><device name=\"%1\">"
                          "<configuration><dhcp>no</dhcp><ip>%2</ip><mask>255.255.255.0</mask></configuration>"
                          "</device></changed></message>")
        .arg(module, ip);
}

} // namespace

// ---- connect and the first query

TEST_F(DeviceObjectTest, ConnectSendsTheSystemQueryFiftyMillisecondsLater)
{
    // The handler runs while Connect's work is half done: the state is still csCreated and the row
    // is not yet marked connected. Code that reacts to OnConnected must not rely on either of
    // them.
    TestCorvane* d = create(id);
    EXPECT_EQ(corvane::test::DeviceOf(d).State(), csCreated);
    QElapsedTimer sinceConnected;
    QStringList order;
    corvane::test::HooksOf(d).OnConnected = [&](int, const QString&) {
        // The event comes before the database flag and the state change.
        order << QStringLiteral("event");
        EXPECT_EQ(corvane::test::DeviceOf(d).State(), csCreated);
        EXPECT_EQ(TdmDDBBCorvaneBrisal::IsConnected(db(), id), false);
        sinceConnected.start();
    };
    corvane::test::LinkOf(d)->Connect();
    ASSERT_TRUE(waitBodies(1));
    const qint64 delay = sinceConnected.elapsed();
    // The time runs from the event to the moment the query is seen. The limit is 45 and not 50 to
    // leave room for timer rounding; there is no upper limit, as a busy machine may take longer.
    EXPECT_GE(delay, 45);
    // One entry also proves that the event was raised only once.
    EXPECT_EQ(order, QStringList{QStringLiteral("event")});
    EXPECT_EQ(corvane::test::DeviceOf(d).State(), csConnected);
    EXPECT_TRUE(TdmDDBBCorvaneBrisal::IsConnected(db(), id));

    const QStringList bodies = RemoteControlBodies(fake);
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies.first(), kSystemQuery);
    EXPECT_EQ(bodies.first().size(), 339);
}

TEST_F(DeviceObjectTest, UnknownModelAsksListInfoAtOnce)
{
    TestCorvane* d = connected(false);
    ASSERT_TRUE(waitBodies(1));
    // Longer than the 50 ms delay of the system query, so that query would have arrived by now if
    // it had been scheduled as well.
    settle(120);
    const QStringList bodies = RemoteControlBodies(fake);
    ASSERT_EQ(bodies.size(), 1) << "no system query follows";
    EXPECT_EQ(bodies.first(), kListInfoQuery);
    EXPECT_EQ(bodies.first().size(), 329);
    EXPECT_EQ(d->Asked, std::vector<int>{2});
}

TEST_F(DeviceObjectTest, DelayedQueryNeverRunsOnAFreedObject)
{
    // Freed from inside its connected event: gone after the handler, and the
    // query that was due 50 ms later never goes out.
    TestCorvane* d = create(id);
    // Free is called while the object is still raising this event, so the object can only go after
    // the handler has returned. That is why the test waits for the pointer to become null.
    corvane::test::HooksOf(d).OnConnected = [&](int, const QString&) { d->Free(); };
    corvane::test::LinkOf(d)->Connect();
    ASSERT_TRUE(fake.waitFor([&] { return device.isNull(); }));
    EXPECT_EQ(fake.acceptedCount(), 1);
    // Three times the delay of the query, so one left pending would have run.
    settle(150);
    EXPECT_TRUE(RemoteControlBodies(fake).isEmpty());

    // Freed outside any handler, between connect and the delay.
    TestCorvane* second = create(id);
    bool connectedSeen = false;
    corvane::test::HooksOf(second).OnConnected = [&](int, const QString&) { connectedSeen = true; };
    corvane::test::LinkOf(second)->Connect();
    ASSERT_TRUE(fake.waitFor([&] { return connectedSeen; }));
    second->Free();
    // Outside a handler the object is gone as soon as Free returns; nothing is waited for here.
    EXPECT_TRUE(device.isNull());
    settle(150);
    EXPECT_TRUE(RemoteControlBodies(fake).isEmpty());
}

// ---- the system reply of every family

class SystemReplyTest : public DeviceObjectTest, public ::testing::WithParamInterface<const char*> {};

// Follows one family's books through a whole cycle: filled by the system reply, emptied when the
// link drops and filled again after the next connect. The expected values are taken from the
// fixture's own text, so a new family needs only its file in the list of parameters.
TEST_P(SystemReplyTest, FillsModelAndRowsThatGoWithTheLink)
{
    const QString fixture = FamilyFixture(QString::fromLatin1(GetParam()));
    ASSERT_FALSE(fixture.isEmpty());
    // Counts the objects in the raw text, without the reader, so the reader is checked against
    // something independent of it. The closing quote keeps longer type names out of the count.
    const int contacts = fixture.count(QStringLiteral("type=\"obj_contact\""));
    const int profiles = fixture.count(QStringLiteral("type=\"obj_profile\""));
    ASSERT_GT(contacts, 0);

    TestCorvane* d = withSystem(QString::fromLatin1(GetParam()));
    const TCorvaneInformation& info = corvane::test::InfoOf(d);
    // The product name is looked for only right after the opening of info_product, since other
    // items of the reply have name elements too.
    const QString product = QRegularExpression(QStringLiteral("<info name=\"info_product\">\\s*<information>\\s*"
                                                              "<name>([A-Z0-9_]+)</name>"))
                                .match(fixture)
                                .captured(1);
    EXPECT_EQ(info.ListInfo.Product.Info.Name, product);
    const QString equipmentId =
        QRegularExpression(QStringLiteral("<equipment_id>([^<]+)</equipment_id>")).match(fixture).captured(1);
    EXPECT_EQ(info.ListInfo.Equipment.Info.EquipmentId, equipmentId);

    // The row learnt the device id and its model.
    EXPECT_EQ(corvane::test::DatabaseOf(d).IdCorvaneDevice, equipmentId);
    EXPECT_EQ(corvane::test::DatabaseOf(d).GetEquipmentType(), info.ListInfo.Product.Info.ModelType);
    // The comparison above would also hold if both sides were 0, that is, if no model had been
    // recognised.
    EXPECT_NE(info.ListInfo.Product.Info.ModelType, 0);

    // Books in the model and in the database, calls and configuration in the model.
    EXPECT_EQ(info.Books.Contacts.Count(), contacts);
    EXPECT_EQ(info.Books.Profiles.Count(), profiles);
    EXPECT_EQ(rowCount("CONTACTBOOK", id), contacts);
    EXPECT_EQ(rowCount("PROFILES", id), profiles);
    EXPECT_GT(info.Books.Providers.Count(), 0);
    EXPECT_GT(info.Calls.Incoming.Count() + info.Calls.Outgoing.Count(), 0);
    EXPECT_FALSE(info.DeviceLists.Channels.Channel1.Config.interface.isEmpty());

    // The link drops: model and rows emptied before the event.
    bool dropped = false;
    // The checks sit inside the handler because the order is what matters: whoever is told of the
    // disconnect must already find the state, the rows and the contacts cleared.
    corvane::test::HooksOf(d).OnDisconnected = [&](int, const QString&) {
        dropped = true;
        EXPECT_EQ(corvane::test::DeviceOf(d).State(), csDisconnected);
        EXPECT_EQ(rowCount("CONTACTBOOK", id), 0);
        EXPECT_EQ(rowCount("PROFILES", id), 0);
        EXPECT_FALSE(TdmDDBBCorvaneBrisal::IsConnected(db(), id));
        EXPECT_EQ(corvane::test::InfoOf(d).Books.Contacts.Count(), 0);
    };
    fake.closeConnection();
    ASSERT_TRUE(fake.waitFor([&] { return dropped; }));
    EXPECT_GT(corvane::test::InfoOf(d).Books.Providers.Count(), 0) << "the provider book stays";

    // The next connect writes them again from the next system reply.
    corvane::test::HooksOf(d).OnDisconnected = nullptr;
    corvane::test::LinkOf(d)->Connect();
    ASSERT_TRUE(fake.waitFor([&] { return RemoteControlBodies(fake).contains(kSystemQuery); }));
    bool again = false;
    // Set after the query was seen and before the reply goes out, so the event can only belong to
    // the second reply.
    corvane::test::HooksOf(d).OnSystemReceived = [&](int) { again = true; };
    reply(fixture);
    ASSERT_TRUE(fake.waitFor([&] { return again; }));
    // The same counts as the first time: the books are written afresh and not added to what an
    // earlier connection stored.
    EXPECT_EQ(rowCount("CONTACTBOOK", id), contacts);
    EXPECT_EQ(rowCount("PROFILES", id), profiles);
}

INSTANTIATE_TEST_SUITE_P(Families, SystemReplyTest,
                         ::testing::Values("system_brisal.xml", "system_ostrand.xml", "system_talum.xml",
                                           "system_talum3.xml", "system_vastrel.xml", "system_nolk.xml",
                                           "system_morvik.xml"));

// In log mode the whole system reply is kept in a file named after the device. The name is free
// text and the reply holds passwords, so the test checks where the file lands and what is left in
// it.
TEST_F(DeviceObjectTest, SystemReplyInLogModeIsKeptMaskedInsideTheLogFolder)
{
    TdsIni().WriteBool(QStringLiteral("LOG"), QStringLiteral("LogMode"), true);
    QDir(folder.dir()).mkpath(QStringLiteral("log")); // made at start-up
    ASSERT_TRUE(GetLogMode());
    TestCorvane* d = connected();
    // The description must be set before the reply, because the file takes its name from it. Of
    // this one, the dots, the slashes and the tab are dropped and hiddenStudioB remains.
    corvane::test::DatabaseOf(d).SetDeviceDescription(QStringLiteral("../../.hidden/Studio\tB"));
    ASSERT_TRUE(waitBodies(1));
    bool done = false;
    corvane::test::HooksOf(d).OnSystemReceived = [&](int) { done = true; };
    reply(FamilyFixture(QStringLiteral("system_brisal.xml")));
    ASSERT_TRUE(fake.waitFor([&] { return done; }));

    const QString logDir = QDir(corvane::ProgramSubPath(QStringLiteral("log"))).absolutePath();
    // Compares the parent folder itself, so a file in a subfolder of the log folder would fail
    // too.
    EXPECT_EQ(QFileInfo(TCorvaneTestAccess::LogFileName(corvane::test::DeviceOf(d))).absolutePath(), logDir);
    EXPECT_EQ(QFileInfo(TCorvaneTestAccess::LogFileName(corvane::test::DeviceOf(d))).fileName(), QStringLiteral("hiddenStudioB.txt"));
    QFile file(TCorvaneTestAccess::LogFileName(corvane::test::DeviceOf(d)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(file.readAll());
    for (const QString& text : {saved, corvane::test::DeviceOf(d).SystemXml()}) {
        // Makes sure that the block with the password is there at all; without it the next check
        // would pass on an empty text.
        EXPECT_TRUE(text.contains(QLatin1String("config_remctrl")));
        // Matches a password tag, with or without a prefix, followed by anything but a star or the
        // next tag. A value such as 4711 would be found, while a masked or an empty one is not.
        EXPECT_FALSE(QRegularExpression(QStringLiteral("<(\\w*_)?password>[^<*]")).match(text).hasMatch());
    }
}


// A device that sends nothing but malformed replies, with the log folder
// already at its bound of files: one file a second is written (the folder
// read for it), the rest are only counted, so another device's notification
// sent at the same moment is handled.
TEST_F(DeviceObjectTest, ParseErrorStormWithAFullLogFolderHoldsNoOneUp)
{
    const QString log = folder.path(QStringLiteral("log"));
    QDir().mkpath(log);
    const corvane::ParseErrorLogBound bound;
    // Fills the folder up to its limit of files, so that each further file forces an old one out.
    for (int i = 0; i < bound.files; ++i) {
        QFile old(QStringLiteral("%1/ParseError20240101%2_ms0.txt").arg(log).arg(i));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("<x\r\n");
    }
    // The quiet device talks to the fixture's own fake, the faulty one to a second fake further
    // down. Both objects share the event loop of this test, so time spent on the bad replies would
    // delay the notification.
    TestCorvane* quiet = withSystem();
    bool notified = false;
    corvane::test::HooksOf(quiet).OnChannelConnectionFormat = [&](TChannelItem*) { notified = true; };

    FakeDevice faulty;
    ASSERT_TRUE(faulty.listen());
    // The second device needs its own row, with the port of its own server.
    const int faultyId = module->AddEquipment(QString(), QStringLiteral("127.0.0.1"), 1, QStringLiteral("Studio F"),
                                              true, faulty.port());
    QPointer<TestCorvane> storm = new TestCorvane(module.get(), faultyId, faulty.port(), QStringLiteral("127.0.0.1"));
    // Without the full query the device asks only for the list information on connect, so no
    // system reply is needed here.
    TCorvaneTestAccess::FullQueryOnConnect(corvane::test::DeviceOf(storm)) = false;
    LinkOf(storm.data())->Connect();
    ASSERT_TRUE(faulty.waitForConnected());
    ASSERT_TRUE(faulty.waitFor([&] { return corvane::test::DeviceOf(storm).State() == csConnected; }));
    bool stormEnded = false;
    // The storm ends with a well-formed refusal. Replies on one connection are handled in order,
    // so this event means that all the malformed ones before it have been dealt with.
    corvane::test::HooksOf(storm).OnUpdateRejected = [&](int, const QString&) { stormEnded = true; };

    constexpr int kBadBodies = 400;
    QList<QByteArray> bodies;
    for (int i = 0; i < kBadBodies; ++i)
        bodies << faulty.reply(QByteArray("<message type=\"query-results\"><results id=\"6\"><list name=\"") + QByteArray::number(i));
    bodies << faulty.reply("<message type=\"update-results\"><results id=\"109\" status=\"error\"><error>end</error>"
                           "</results></message>");
    QElapsedTimer wall;
    wall.start();
    faulty.sendMany(bodies);
    // Sent right behind the storm, on the other connection, so it has to be handled while the bad
    // replies are still coming in.
    notify(FamilyFixture(QStringLiteral("notify_changed_channels.xml")));
    ASSERT_TRUE(fake.waitFor([&] { return notified && stormEnded; }, 30000));

    const QString source = QStringLiteral("127.0.0.1:%1").arg(faulty.port());
    // One file a second per source: a slow run may write one more per second it took.
    const qint64 written = kBadBodies - corvane::ParseErrorsNotWritten(source);
    // The allowance grows with the time taken: at one file a second, a run of 3500 ms may write 2
    // + 3 = 5 files.
    EXPECT_LE(written, 2 + wall.elapsed() / corvane::kParseErrorFileEveryMs);
    // New files were written into a full folder, yet the number stays within the limit, so older
    // ones had to make way.
    EXPECT_LE(QDir(log).entryList({QStringLiteral("ParseError*.txt")}, QDir::Files).size(), bound.files);
    // Deleted by hand because the fixture does not hold this device. It has to go before the local
    // server and the flags that its handler refers to.
    delete storm.data();
}

// The part must fit into one file name: separators, a zero character and leading dots go, inner
// spaces stay and the length stops at 100. A name of nothing but dots becomes empty, so a caller
// has to be ready for an empty part.
TEST_F(DeviceObjectTest, LogFileNamePartStaysOneSafePart)
{
    EXPECT_EQ(corvane::LogFileNamePart(QStringLiteral("Studio A")), QStringLiteral("Studio A"));
    EXPECT_EQ(corvane::LogFileNamePart(QStringLiteral("..\\..\\win")), QStringLiteral("win"));
    EXPECT_EQ(corvane::LogFileNamePart(QString(QChar(0)) + QStringLiteral("a/b")), QStringLiteral("ab"));
    EXPECT_EQ(corvane::LogFileNamePart(QStringLiteral("...")), QString());
    EXPECT_EQ(corvane::LogFileNamePart(QString(500, QLatin1Char('x'))).size(), 100);
}

// ---- notifications

TEST_F(DeviceObjectTest, NotificationReachesTheRightChannelAndLine)
{
    TestCorvane* d = withSystem();
    std::vector<int> statusChannels, audioChannels, formatChannels;
    QList<QPair<int, QString>> lineStatus;
    // Index counts from 0, so the 1 expected below is channel 2.
    corvane::test::HooksOf(d).OnChannelStatus = [&](TChannelItem* c) { statusChannels.push_back(c->Index); };
    corvane::test::HooksOf(d).OnChannelAudioPresence = [&](TChannelItem* c, bool tx, bool rx) {
        audioChannels.push_back(c->Index);
        EXPECT_TRUE(tx || rx);
    };
    corvane::test::HooksOf(d).OnChannelConnectionFormat = [&](TChannelItem* c) { formatChannels.push_back(c->Index); };
    corvane::test::HooksOf(d).OnChannelLineStatus = [&](int index, const QString& text) { lineStatus << qMakePair(index, text); };

    notify(FamilyFixture(QStringLiteral("notify_changed_channels.xml")));
    ASSERT_TRUE(fake.waitFor([&] { return !formatChannels.empty(); }));
    // Comparing whole vectors checks two things at once: the right channel was told, and each
    // event came just once.
    EXPECT_EQ(statusChannels, std::vector<int>{1});
    EXPECT_EQ(audioChannels, std::vector<int>{1});
    EXPECT_EQ(formatChannels, std::vector<int>{1});
    const TChannelItem& channel2 = corvane::test::InfoOf(d).DeviceLists.Channels.Channel2;
    EXPECT_EQ(channel2.MainBackupState, QStringLiteral("BACKUP_ACTIVE"));
    // The model has to agree with the events: channel 2 has changed, while channel 1 still has the
    // interface from the system reply.
    EXPECT_TRUE(channel2.Info.TxAudio);
    EXPECT_EQ(corvane::test::InfoOf(d).DeviceLists.Channels.Channel1.Config.interface, QStringLiteral("dev_aoip_1_2"));

    // Channel 2 now works on its backup (ISDN 2 line 1); channel 1 on AoIP
    // line 2. A status of each line goes to the channel that uses it.
    notify(QStringLiteral("<?xml version=\"1.0\"?><message type=\"notification\"><changed>"
                          "<line name=\"dev_isdn_2_1\"><status>CALLING</status></line>"
                          "<line name=\"dev_aoip_1_2\"><status>CONNECTED sip:a@b</status></line>"
                          "<line name=\"dev_v35_1_1\"><status>IDLE</status></line>"
                          "</changed></message>"));
    ASSERT_TRUE(fake.waitFor([&] { return lineStatus.size() >= 2; }));
    // The V.35 status is the last of the three in the message. The pause gives an unwanted third
    // event time to appear before the count is checked.
    settle(50);
    ASSERT_EQ(lineStatus.size(), 2) << "no channel uses the V.35 line";
    EXPECT_EQ(lineStatus[0].first, 1);
    // The event carries the text the model itself gives for the line, so the model must have been
    // updated before the event was raised.
    EXPECT_EQ(lineStatus[0].second, corvane::test::InfoOf(d).DeviceLists.Interfaces.LineStatusText(QStringLiteral("dev_isdn_2_1")));
    // Channel 1 uses dev_aoip_1_2, as checked above, so its index 0 comes with the second line of
    // the message.
    EXPECT_EQ(lineStatus[1].first, 0);
}

TEST_F(DeviceObjectTest, TwoChannelsOnOneLineGiveItsStatusToChannelTwo)
{
    // Both channels are put on the same active line directly in the model, since the fixture has
    // them on different ones. A line status is reported for one channel only, and with a shared
    // line that is channel 2, index 1.
    TestCorvane* d = withSystem();
    TChannelsItems& channels = corvane::test::InfoOf(d).DeviceLists.Channels;
    channels.Channel1.MainBackupState = QStringLiteral("MAIN_ACTIVE");
    channels.Channel1.Config.interface = QStringLiteral("dev_aoip_1_1");
    channels.Channel2.MainBackupState = QStringLiteral("MAIN_ACTIVE");
    channels.Channel2.Config.interface = QStringLiteral("dev_aoip_1_1");
    std::vector<int> indexes;
    corvane::test::HooksOf(d).OnChannelLineStatus = [&](int index, const QString&) { indexes.push_back(index); };
    notify(QStringLiteral("<?xml version=\"1.0\"?><message type=\"notification\"><changed>"
                          "<line name=\"dev_aoip_1_1\"><status>IDLE</status></line></changed></message>"));
    ASSERT_TRUE(fake.waitFor([&] { return !indexes.empty(); }));
    EXPECT_EQ(indexes, std::vector<int>{1});
}

TEST_F(DeviceObjectTest, NotifiedBooksAndCallsAreStoredAndAnnounced)
{
    TestCorvane* d = withSystem();
    const int contactsBefore = rowCount("CONTACTBOOK", id);
    const int profilesBefore = rowCount("PROFILES", id);
    QStringList seen;
    // The list holds just the added contacts, 2 here, while the table and the model's book already
    // hold the whole: the old count plus 2.
    corvane::test::HooksOf(d).OnContactsAdded = [&](int deviceId, TContactList* list) {
        EXPECT_EQ(deviceId, id);
        ASSERT_NE(list, nullptr);
        seen << QStringLiteral("contacts %1").arg(list->Count());
        // Stored before the event, and the model book re-read.
        EXPECT_EQ(rowCount("CONTACTBOOK", id), contactsBefore + 2);
        EXPECT_EQ(corvane::test::InfoOf(d).Books.Contacts.Count(), contactsBefore + 2);
    };
    corvane::test::HooksOf(d).OnProfilesAdded = [&](int, TProfileList* list) { seen << QStringLiteral("profiles %1").arg(list->Count()); };
    // Counted apart from the order of events, because each call event must match one more call in
    // the model.
    int callEvents = 0;
    corvane::test::HooksOf(d).OnCallListChanged = [&](QObject* sender) {
        EXPECT_EQ(sender, d);
        ++callEvents;
        seen << QStringLiteral("calls");
    };
    // Taken from the model before the notification, as the fixture's file decides how many calls
    // come in.
    const int calls = corvane::test::InfoOf(d).Calls.Incoming.Count() + corvane::test::InfoOf(d).Calls.Outgoing.Count();
    notify(FamilyFixture(QStringLiteral("notify_added.xml")));
    ASSERT_TRUE(fake.waitFor([&] { return seen.contains(QStringLiteral("calls")); }));
    settle(50);
    // Book events first, then the calls, each one in the model.
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen.mid(0, 2), (QStringList{QStringLiteral("contacts 2"), QStringLiteral("profiles 1")}));
    // Everything after the first two entries must be a call: with 5 entries seen, 3 of them.
    EXPECT_EQ(seen.count(QStringLiteral("calls")), seen.size() - 2);
    EXPECT_EQ(rowCount("PROFILES", id), profilesBefore + 1);
    EXPECT_EQ(corvane::test::InfoOf(d).Calls.Incoming.Count() + corvane::test::InfoOf(d).Calls.Outgoing.Count(), calls + callEvents);

    seen.clear();
    corvane::test::HooksOf(d).OnContactsDeleted = [&](int, TContactList* list) { seen << QStringLiteral("deleted %1").arg(list->Count()); };
    notify(QStringLiteral("<?xml version=\"1.0\"?><message type=\"notification\"><deleted>"
                          "<object type=\"obj_contact\" name=\"obj_contact_6\"/></deleted></message>"));
    ASSERT_TRUE(fake.waitFor([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen, QStringList{QStringLiteral("deleted 1")});
    // Two contacts were added and one is now deleted, which leaves one more than at the start. The
    // count drops only because obj_contact_6 was in the stored book.
    EXPECT_EQ(rowCount("CONTACTBOOK", id), contactsBefore + 1);
}

TEST_F(DeviceObjectTest, ChangedProviderIsCopiedOnlyIntoTheProviderOfItsName)
{
    TestCorvane* d = withSystem();
    TProviderList& providers = corvane::test::InfoOf(d).Books.Providers;
    ASSERT_GT(providers.Count(), 0);
    // Taken from the book as read, so the test does not depend on the names in the fixture.
    const QString name = providers.At(0)->Name;
    int fired = 0;
    corvane::test::HooksOf(d).OnProviderChanged = [&](TProvider* p) {
        ++fired;
        EXPECT_EQ(p->Name, name);
    };
    const QString change = QStringLiteral(
        "<?xml version=\"1.0\"?><message type=\"notification\"><changed><object type=\"obj_provider\" name=\"%1\">"
        "<configuration><name>New Carrier</name><host>sip.example.net</host><port>5070</port>"
        "<domain>example.net</domain><register>no</register><expires>300</expires></configuration>"
        "</object></changed></message>");
    // The provider that is not in the book goes first. Once the second message has raised its
    // event, the first has been handled too, and a count of 1 proves that it changed nothing.
    notify(change.arg(name.toUpper() + QStringLiteral("_other")));
    notify(change.arg(name));
    ASSERT_TRUE(fake.waitFor([&] { return fired > 0; }));
    settle(50);
    EXPECT_EQ(fired, 1);
    // Only the values inside Conf are replaced. The object name stays as it was, which the handler
    // checks, because it is the key by which the change found its provider.
    EXPECT_EQ(providers.At(0)->Conf.Host, QStringLiteral("sip.example.net"));
    EXPECT_EQ(providers.At(0)->Conf.Port, 5070);
    EXPECT_EQ(providers.At(0)->Conf.Name, QStringLiteral("New Carrier"));
    EXPECT_FALSE(providers.At(0)->Conf.Register);
}

TEST_F(DeviceObjectTest, PushedEthernetAddressMovesTheRowOnlyToAUsableAddress)
{
    TestCorvane* d = withSystem();
    int moved = 0;
    corvane::test::HooksOf(d).OnAddressChanged = [&](QObject* sender) {
        EXPECT_EQ(sender, d);
        ++moved;
    };
    // Five values that can't serve as the address of a device: the unspecified address, the
    // broadcast address, a multicast address, an incomplete one and a host name.
    for (const QString& bad : {QStringLiteral("0.0.0.0"), QStringLiteral("255.255.255.255"),
                               QStringLiteral("224.0.0.5"), QStringLiteral("10.0.0"), QStringLiteral("host.example")}) {
        notify(EthernetChange(QStringLiteral("dev_ethernet_1"), bad));
    }
    // The usable address comes last, so its event also shows that the five before it were handled
    // without one.
    notify(EthernetChange(QStringLiteral("dev_ethernet_1"), QStringLiteral("10.20.30.40")));
    ASSERT_TRUE(fake.waitFor([&] { return moved > 0; }));
    settle(50);
    EXPECT_EQ(moved, 1);
    QString ip;
    int port = 0;
    corvane::test::DatabaseOf(d).GetAddress(ip, port);
    EXPECT_EQ(ip, QStringLiteral("10.20.30.40"));
    // A pushed address changes only the host of the row; the port must survive, or the next
    // connect would fail.
    EXPECT_EQ(port, fake.port());
}

TEST_F(DeviceObjectTest, DeviceFreedByItsOwnEventGoesAfterTheHandler)
{
    // The panel re-creates its device object when the address moves.
    TestCorvane* d = withSystem();
    bool handlerDone = false;
    int laterEvents = 0;
    corvane::test::HooksOf(d).OnAddressChanged = [&](QObject*) {
        // The device is still working through the notification when its handler frees it. Deleting
        // it at once would pull the object away beneath its own code, so it stays until the
        // handler has returned.
        d->Free();
        EXPECT_FALSE(device.isNull()) << "still alive inside its handler";
        handlerDone = true;
    };
    // The same message goes on with a buzzer change, which would raise this event. After Free the
    // rest of the message must pass in silence.
    corvane::test::HooksOf(d).OnDeviceItemsChanged = [&](QObject*) { ++laterEvents; };
    notify(QStringLiteral("<?xml version=\"1.0\"?><message type=\"notification\"><changed>"
                          "<device name=\"dev_ethernet_1\"><configuration><ip>10.1.1.1</ip></configuration></device>"
                          "<device name=\"dev_buzzer_1\"><configuration><enabled>yes</enabled></configuration></device>"
                          "</changed></message>"));
    // From here on the pointer d is dead; only the local flags may be read.
    ASSERT_TRUE(fake.waitFor([&] { return device.isNull(); }));
    EXPECT_TRUE(handlerDone);
    EXPECT_EQ(laterEvents, 0) << "a freed device raises nothing more";
}

// ---- update results

TEST_F(DeviceObjectTest, RefusedUpdateAsksAgainForItsList)
{
    // When the device refuses a change, the model may hold a value the device did not take. Each
    // refusal is therefore followed by a query for the list the change belongs to, which brings
    // the real values back.
    TestCorvane* d = withSystem();
    // Pairs each change id with the list asked for again. Several ids share a list, such as 101,
    // 104 and 109 for the channels; those paired with system, 42 among them, ask for the whole
    // description.
    const std::vector<std::pair<int, QString>> table = {
        {101, "list_channel"}, {104, "list_channel"},     {109, "list_channel"},      {105, "list_contact"},
        {107, "list_contact"}, {108, "list_device"},      {110, "list_interface"},    {133, "list_interface"},
        {111, "list_provider"}, {112, "list_ana_aud_input"}, {113, "list_ana_aud_output"},
        {114, "list_audio_routing"}, {115, "list_vumeter"}, {116, "list_headph_output"}, {117, "list_config"},
        {128, "list_config"},  {131, "list_config"},      {132, "list_config"},       {137, "list_config"},
        {118, "list_buzzer"},  {120, "list_dig_bin_input"}, {121, "list_dig_bin_output"}, {122, "list_ethernet"},
        {123, "list_sync_output"}, {124, "list_dig_aud_output"}, {125, "list_profile"}, {127, "list_profile"},
        {119, "system"},       {134, "system"},           {135, "system"},            {136, "system"},
        {138, "system"},       {42, "system"},
    };
    QList<QPair<int, QString>> rejected;
    corvane::test::HooksOf(d).OnUpdateRejected = [&](int changeId, const QString& text) { rejected << qMakePair(changeId, text); };
    for (const auto& [changeId, list] : table) {
        // Cleared on each round, so the one body counted below is the answer to this refusal and
        // not to the one before.
        fake.clearReceived();
        reply(UpdateResult(QStringLiteral("error"), QStringLiteral(" id=\"%1\"").arg(changeId),
                           QStringLiteral("<error src=\"dev_channel_1\">Bad value</error>")));
        ASSERT_TRUE(waitBodies(1)) << changeId;
        const QStringList bodies = RemoteControlBodies(fake);
        ASSERT_EQ(bodies.size(), 1) << changeId;
        EXPECT_EQ(QueriedList(bodies.first()), list) << changeId;
        ASSERT_FALSE(rejected.isEmpty());
        EXPECT_EQ(rejected.last().first, changeId);
        // The text for the user is put together from the src attribute of the error and its
        // content.
        EXPECT_EQ(rejected.last().second, QStringLiteral("Source=dev_channel_1 -Bad value"));
    }

    // A refusal without an id asks for the whole description, with no handler as well.
    corvane::test::HooksOf(d).OnUpdateRejected = nullptr;
    fake.clearReceived();
    reply(UpdateResult(QStringLiteral("error"), QString()));
    ASSERT_TRUE(waitBodies(1));
    EXPECT_EQ(RemoteControlBodies(fake).first(), kSystemQuery);
}

TEST_F(DeviceObjectTest, AcceptedUpdatesStoreAcknowledgedBooksAndChangeNothingElse)
{
    TestCorvane* d = withSystem();
    int events = 0;
    corvane::test::HooksOf(d).OnUpdateRejected = [&](int, const QString&) { ++events; };
    corvane::test::HooksOf(d).OnSystemReceived = [&](int) { ++events; };
    reply(UpdateResult(QStringLiteral("ok"), QStringLiteral(" id=\"110\"")));
    // An answer to the inbound server's own query (id 3) is read by nothing.
    reply(QueryReply(3, QStringLiteral("<list name=\"list_info\"><items/></list>")));
    // Neither reply should cause anything, so there is no event to wait for; the pause gives a
    // wrong reaction time to show.
    settle(150);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(RemoteControlBodies(fake).isEmpty());

    const int before = rowCount("CONTACTBOOK", id);
    TContactList* added = nullptr;
    int addedCount = -1;
    // The count is taken inside the handler while the list is surely valid. The pointer kept
    // beside it is not read later.
    corvane::test::HooksOf(d).OnContactsAdded = [&](int, TContactList* list) {
        added = list;
        addedCount = list->Count();
    };
    // The accepted update carries the new contact with the object name the device gave it, and
    // that is what gets stored.
    reply(QStringLiteral("<?xml version=\"1.0\"?><message type=\"update-results\"><results status=\"ok\" id=\"105\">"
                         "<object type=\"obj_contact\" name=\"obj_contact_9\"><configuration><name>Desk</name>"
                         "<uri>sip:desk@x</uri><phone1>1</phone1><phone2>2</phone2></configuration></object>"
                         "</results></message>"));
    ASSERT_TRUE(fake.waitFor([&] { return addedCount >= 0; }));
    EXPECT_EQ(addedCount, 1);
    EXPECT_EQ(rowCount("CONTACTBOOK", id), before + 1);

    bool deletedWithoutList = false;
    // An accepted deletion, id 106, names no contacts, so the event comes with a null list.
    // Handlers of OnContactsDeleted must check for that, unlike after a deletion notified by the
    // device, which brings a list.
    corvane::test::HooksOf(d).OnContactsDeleted = [&](int deviceId, TContactList* list) {
        deletedWithoutList = deviceId == id && list == nullptr;
    };
    QObject* rtcSender = nullptr;
    corvane::test::HooksOf(d).OnRtcReceived = [&](QObject* sender) { rtcSender = sender; };
    reply(UpdateResult(QStringLiteral("ok"), QStringLiteral(" id=\"106\"")));
    // Sent behind the deletion, so once its event has arrived the deletion has been handled as
    // well.
    reply(UpdateResult(QStringLiteral("ok"), QStringLiteral(" id=\"119\"")));
    ASSERT_TRUE(fake.waitFor([&] { return rtcSender != nullptr; }));
    EXPECT_TRUE(deletedWithoutList);
    EXPECT_EQ(rtcSender, d);
    (void)added;
}

// ---- remote-control code

TEST_F(DeviceObjectTest, RemoteControlCodeIsCheckedAgainstTheStoredCode)
{
    TestCorvane* d = connected();
    // The code that the replies below are compared with; it has to be stored before the first of
    // them.
    corvane::test::DatabaseOf(d).SetRemotePass(4711);
    int changes = 0;
    corvane::test::HooksOf(d).OnNetworkConfigChanged = [&](QObject*) { ++changes; };
    // Only an enabled password is compared. With no, the code 1234 passes although it differs from
    // 4711; with YES in capitals the check counts as enabled, and 9 fails.
    const std::vector<std::tuple<QString, QString, bool>> cases = {
        {QStringLiteral("yes"), QStringLiteral("4711"), true},
        {QStringLiteral("yes"), QStringLiteral("1234"), false},
        {QStringLiteral("no"), QStringLiteral("1234"), true},
        {QStringLiteral("YES"), QStringLiteral("9"), false},
    };
    for (const auto& [enabled, code, expected] : cases) {
        const int before = changes;
        // Set to the opposite of the expected result, so every round passes only if the reply
        // really changes it.
        TCorvaneTestAccess::RemotePasswordOk(corvane::test::DeviceOf(d)) = !expected;
        reply(RemoteControlConfig(enabled, code));
        // The network event serves as the sign that the reply has been worked through; it comes
        // whether the code was right or not.
        ASSERT_TRUE(fake.waitFor([&] { return changes > before; })) << code.toStdString();
        EXPECT_EQ(corvane::test::DeviceOf(d).RemoteCodeVerified(), expected) << enabled.toStdString() << " " << code.toStdString();
    }

    // The stored code went with a lost key: the user is asked for it, not let in.
    QFile::remove(corvane::SecretKeyFilePath());
    // The device again sends the right code, and the flag starts as true. It must turn false,
    // because without the key file there is no stored code to compare with.
    TCorvaneTestAccess::RemotePasswordOk(corvane::test::DeviceOf(d)) = true;
    const int before = changes;
    reply(RemoteControlConfig(QStringLiteral("yes"), QStringLiteral("4711")));
    ASSERT_TRUE(fake.waitFor([&] { return changes > before; }));
    EXPECT_FALSE(corvane::test::DeviceOf(d).RemoteCodeVerified());
}

TEST_F(DeviceObjectTest, RemoteControlCodeThatCannotBeCheckedIsNotVerifiedAndTheReplyGoesOn)
{
    TestCorvane* d = connected();
    corvane::test::DatabaseOf(d).SetRemotePass(4711);
    int changes = 0;
    int vumeterSending = 0;
    corvane::test::HooksOf(d).OnNetworkConfigChanged = [&](QObject*) { ++changes; };
    // This event belongs to the item behind the remote-control one. When it arrives, the reader
    // has gone on past the failed check.
    corvane::test::HooksOf(d).OnVumeterSendingConfig = [&](QObject*) { ++vumeterSending; };
    // The remote-control item first: what follows it must still be read.
    const QString config = QueryReply(
        14, QStringLiteral("<list name=\"list_config\"><items><config name=\"config_remctrl\"><configuration>"
                           "<password_enabled>yes</password_enabled><password>4711</password></configuration></config>"
                           "<config name=\"config_vumeter_sending\"><configuration><enabled>yes</enabled>"
                           "</configuration></config></items></list>"));
    const QString key = corvane::SecretKeyFilePath();
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner;
    // A fault is switched on by make and lasts as long as the pointer it returns; letting go of
    // the pointer puts things right again, even if an ASSERT leaves the test early.
    struct Fault {
        const char* name;
        std::function<std::shared_ptr<void>()> make;
    };
    const std::vector<Fault> faults = {
        {"a key file others may read",
         [&] {
             QFile::setPermissions(key, own | QFile::ReadOther);
             // The pointer is null, but a shared_ptr made with a deleter still calls it when the
             // last owner goes. That call gives the key file its own permissions back.
             return std::shared_ptr<void>(nullptr, [&](void*) { QFile::setPermissions(key, own); });
         }},
        {"a database error while comparing",
         [&] {
             // The table is missing while this object lives, so the comparison of the code runs
             // into a database error.
             auto away = std::make_shared<TableAway>(db(), QStringLiteral("CORVANELIST"));
             EXPECT_TRUE(away->active());
             return std::shared_ptr<void>(away);
         }},
    };
    for (const Fault& fault : faults) {
        // Checked while nothing fails, the code is right.
        TCorvaneTestAccess::RemotePasswordOk(corvane::test::DeviceOf(d)) = false;
        int before = vumeterSending;
        reply(config);
        ASSERT_TRUE(fake.waitFor([&] { return vumeterSending > before; })) << fault.name;
        // First proves that the code passes with nothing wrong. The false found further down is
        // then due to the fault alone.
        ASSERT_TRUE(corvane::test::DeviceOf(d).RemoteCodeVerified()) << fault.name;

        // Has to be a named variable: it keeps the fault active until the end of this round, while
        // an unused result would end it at once.
        const std::shared_ptr<void> active = fault.make();
        const int changesBefore = changes;
        before = vumeterSending;
        reply(config);
        ASSERT_TRUE(fake.waitFor([&] { return vumeterSending > before; })) << fault.name << ": the rest of the reply";
        EXPECT_FALSE(corvane::test::DeviceOf(d).RemoteCodeVerified()) << fault.name;
        EXPECT_GT(changes, changesBefore) << fault.name << ": the panel is told, so it asks for the code";
    }
}

// ---- events and life of the object

TEST_F(DeviceObjectTest, DeviceWithoutHandlersTakesEveryMessageQuietly)
{
    TestCorvane* d = withSystem();
    for (const char* name : {"notify_changed_channels.xml", "notify_changed_lines.xml", "notify_changed_devices.xml",
                             "notify_changed_config.xml", "notify_changed_objects.xml", "notify_added.xml",
                             "notify_deleted.xml"})
        notify(FamilyFixture(QString::fromLatin1(name)));
    // The refusal makes the device ask for its list again, and that query is the body waited for
    // below. It also shows that the device still answers after all the notifications.
    reply(UpdateResult(QStringLiteral("error"), QStringLiteral(" id=\"112\"")));
    // A reply that is not XML must not close the link, so the state is checked last.
    fake.send(fake.reply("<not xml"));
    ASSERT_TRUE(waitBodies(1));
    EXPECT_EQ(corvane::test::DeviceOf(d).State(), csConnected);
}

TEST_F(DeviceObjectTest, ClearEventsKeepsListInfoAndSync)
{
    // Five handlers are set and then cleared. The two for the list information and the sync output
    // must still be called, the other three fall silent.
    TestCorvane* d = connected(false);
    int listInfo = 0, sync = 0, other = 0;
    corvane::test::HooksOf(d).OnListInfoReceived = [&](int) { ++listInfo; };
    corvane::test::HooksOf(d).OnSyncChanged = [&](QObject*) { ++sync; };
    corvane::test::HooksOf(d).OnDeviceItemsChanged = [&](QObject*) { ++other; };
    corvane::test::HooksOf(d).OnChannelOnAir = [&](TChannelItem*) { ++other; };
    d->ClearEvents();
    reply(QueryReply(2, QStringLiteral("<list name=\"list_info\"><items/></list>")));
    reply(QueryReply(20, QStringLiteral("<list name=\"list_sync_output\"><items><device name=\"dev_sync_output_1\">"
                                        "<configuration><source>INTERNAL</source></configuration></device></items>"
                                        "</list>")));
    reply(QueryReply(15, QStringLiteral("<list name=\"list_buzzer\"><items><device name=\"dev_buzzer_1\">"
                                        "<configuration><enabled>yes</enabled></configuration></device></items></list>")));
    ASSERT_TRUE(fake.waitFor([&] { return listInfo == 1 && sync == 1; }));
    // Would raise the on-air event of channel 0 if its handler were still set.
    d->ToggleOnAir(0);
    // The buzzer reply was sent last and may still be on its way when the two expected events have
    // come.
    settle(50);
    EXPECT_EQ(other, 0);
}

TEST_F(DeviceObjectTest, LinkEventsAreRelayed)
{
    TestCorvane* d = create(id);
    QString screen;
    int incoming = 0, outgoing = 0, seconds = 0;
    QObject* renamed = nullptr;
    bool refused = false;
    // Starts as the device and not as null, so the null found at the end must have been passed by
    // the event.
    QObject* refusedSender = d;
    corvane::test::HooksOf(d).OnScreenImage = [&](const QString& data) { screen = data; };
    corvane::test::HooksOf(d).OnActivity = [&](int, int second, bool in) {
        (in ? incoming : outgoing)++;
        seconds = second;
    };
    corvane::test::HooksOf(d).OnNameChanged = [&](QObject* sender) { renamed = sender; };
    corvane::test::HooksOf(d).OnNoMoreConnections = [&](QObject* sender) {
        refused = true;
        refusedSender = sender;
    };

    corvane::test::DatabaseOf(d).SetDeviceDescription(QStringLiteral("Studio B"));
    // The rename reaches the handler during the call itself, with no link and no wait.
    EXPECT_EQ(renamed, d);

    corvane::test::LinkOf(d)->Connect();
    ASSERT_TRUE(waitBodies(1));
    // The content type and the sender's name mark this body as a screen image and not as an XML
    // reply; its content is handed on unchanged.
    fake.send(fake.reply("BM-screen-bits", "commandBMP@127.0.0.1", "image/bmp"));
    ASSERT_TRUE(fake.waitFor([&] { return !screen.isEmpty(); }));
    EXPECT_EQ(screen, QStringLiteral("BM-screen-bits"));
    EXPECT_GE(outgoing, 1);
    EXPECT_GE(incoming, 1);
    EXPECT_EQ(seconds, -1);

    fake.sendNoMoreConnections();
    ASSERT_TRUE(fake.waitFor([&] { return refused; }));
    // This event comes without a sender, so a handler must not use the argument to find the
    // device.
    EXPECT_EQ(refusedSender, nullptr);
}

TEST_F(DeviceObjectTest, VumeterAccessOutlivesNothing)
{
    TestCorvane* d = connected();
    ASSERT_TRUE(waitBodies(1));
    // The vumeter window gets this small object in place of the device. It is used here both while
    // the device lives and after it has gone.
    const corvane::VumeterDevice access = d->VumeterAccess();
    EXPECT_EQ(access.GetHost(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(access.GetDescription(), QStringLiteral("Studio A"));
    // Renamed in the installation by someone else: the window title shows the row's name.
    corvane::RunSql(db(), QStringLiteral("UPDATE CORVANELIST SET Description = ? WHERE IdCorvaneDDBB = ?"),
           {QStringLiteral("Studio B"), id});
    EXPECT_EQ(access.GetDescription(), QStringLiteral("Studio B"));
    access.SetSendingEnabled(true);
    access.SetSendingPort(50123);
    // The two setters change only the model; this call sends it. The second body waited for is
    // this update, the first having been the query after the connect.
    access.SendSendingConfig();
    ASSERT_TRUE(waitBodies(2));
    EXPECT_EQ(RemoteControlBodies(fake).last(),
              corvane::ItemUpdateMessage(129, corvane::test::InfoOf(d).ConfigList.VumeterSending.GetXml()));
    EXPECT_EQ(corvane::test::InfoOf(d).ConfigList.VumeterSending.Conf.Port, 50123);

    d->Free();
    // With the device gone the host is empty, and the calls below must simply do nothing. Reaching
    // the end of the test is their check.
    EXPECT_EQ(access.GetHost(), QString());
    access.SendSendingConfig();
    access.SetSendingPort(1);
}

TEST_F(DeviceObjectTest, NewDeviceTakesTheKeyOfItsNewRow)
{
    // With -1 instead of a key, the object makes its own row in the installation. Its new key must
    // be higher than that of the fixture's row and be found in the table exactly once.
    TestCorvane* d = create(-1);
    const int newId = corvane::test::DatabaseOf(d).IdCorvaneDDBB;
    EXPECT_GT(newId, id);
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {newId}), 1);
    int carried = -1;
    corvane::test::HooksOf(d).OnListInfoReceived = [&](int deviceId) { carried = deviceId; };
    // Makes the device ask for the list information on connect, so the short reply below is enough
    // to raise the event.
    TCorvaneTestAccess::FullQueryOnConnect(corvane::test::DeviceOf(d)) = false;
    corvane::test::LinkOf(d)->Connect();
    ASSERT_TRUE(waitBodies(1));
    reply(QueryReply(2, QStringLiteral("<list name=\"list_info\"><items/></list>")));
    // Had the event carried the -1 the object was created with, this wait would run out.
    ASSERT_TRUE(fake.waitFor([&] { return carried != -1; }));
    EXPECT_EQ(carried, newId);
}

TEST_F(DeviceObjectTest, ProfileToIncomingNeedsTheFlagAndASipLine)
{
    TestCorvane* d = create(id);
    TChannelsItems& channels = corvane::test::InfoOf(d).DeviceLists.Channels;
    TInterfacesItems& interfaces = corvane::test::InfoOf(d).DeviceLists.Interfaces;
    // One setting of a channel and the two AoIP lines: the flag, the main and backup interface,
    // the mode of each line, and whether the profile may be applied to incoming calls.
    struct Case {
        bool flag;
        const char* main;
        const char* backup;
        TAoipMode line1;
        TAoipMode line2;
        bool expected;
    };
    const Case cases[] = {
        {true, "dev_aoip_1_1", "", 1, 0, true},
        {true, "dev_aoip_1_1", "", 0, 2, false},
        {false, "dev_aoip_1_1", "", 2, 2, false},
        {true, "dev_isdn_1_1", "", 2, 2, false},
        {true, "dev_isdn_1_1", "dev_aoip_1_2", 0, 2, true},
        {true, "dev_aoip_1_2", "dev_aoip_1_1", 0, 2, false}, // line 1 is looked at first
        {true, "dev_v35_1_1", "dev_aoip_1_2", 0, 3, false},
    };
    for (const Case& c : cases) {
        // Every case is tried on both channels, since each has its own configuration while the two
        // lines are shared.
        for (int index : {0, 1}) {
            TChannelItem& channel = channels.GetItem(index);
            channel.Config.HasApplyAudioProfileIncoming = c.flag;
            channel.Config.interface = QString::fromLatin1(c.main);
            channel.Config.backup_interface = QString::fromLatin1(c.backup);
            interfaces.Aoip.Line1.Config.mode = c.line1;
            interfaces.Aoip.Line2.Config.mode = c.line2;
            EXPECT_EQ(d->CanApplyProfileToIncoming(index), c.expected) << c.main << " " << c.backup << " " << index;
        }
    }
    // There are two channels, 0 and 1; an index beyond them gives false and is not an error.
    EXPECT_FALSE(d->CanApplyProfileToIncoming(2));
}

// A reply's text arrives as UTF-8 or, when its bytes are no valid UTF-8, as
// Latin-1: the model and the stored book hold the same text either way.
TEST_F(DeviceObjectTest, SystemReplyTextIsTheSameInEitherWireEncoding)
{
    // All three accented letters exist in Latin-1, where each is a single byte followed here by a
    // plain character. Such a sequence is not valid UTF-8, so the reader can tell the two
    // encodings apart.
    const QString name = QStringLiteral("Estudi Bar\u00e7a \u00e0 l'\u00e9s");
    TestCorvane* d = connected();
    for (const bool latin1 : {false, true}) {
        SCOPED_TRACE(latin1 ? "Latin-1" : "UTF-8");
        // The first round uses the link that connected() opened; the second needs a new one, as
        // each round ends by closing it.
        if (latin1)
            corvane::test::LinkOf(d)->Connect();
        ASSERT_TRUE(fake.waitFor([&] { return RemoteControlBodies(fake).contains(kSystemQuery); }));
        // The replaced name must be that of the first contact, because the checks below read entry
        // 0 of the book.
        const QString body =
            FamilyFixture(QStringLiteral("system_brisal.xml")).replace(QStringLiteral("Studio Barcelona"), name);
        bool done = false;
        corvane::test::HooksOf(d).OnSystemReceived = [&](int) { done = true; };
        fake.send(fake.reply(latin1 ? body.toLatin1() : body.toUtf8()));
        ASSERT_TRUE(fake.waitFor([&] { return done; }));
        ASSERT_GT(corvane::test::InfoOf(d).Books.Contacts.Count(), 0);
        EXPECT_EQ(corvane::test::InfoOf(d).Books.Contacts.GetItem(0).Name, name);
        // Read back from the database and not from the model, so a letter lost on the way into the
        // table would be noticed.
        TContactList stored;
        corvane::test::DatabaseOf(d).GetContacts(stored);
        ASSERT_GT(stored.Count(), 0);
        EXPECT_EQ(stored.GetItem(0).Name, name);
        fake.closeConnection();
        ASSERT_TRUE(fake.waitFor([&] { return corvane::test::DeviceOf(d).State() == csDisconnected; }));
        // Without this the second round would find the query of the first and send its reply
        // before the device had asked.
        fake.clearReceived();
    }
}
