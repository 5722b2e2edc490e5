// The device object's senders on loopback: the exact message of each, and
// which of them send only while the link is up.
#include "DeviceObjectFixture.h"
#include "support/CorvaneTestAccess.h"

#include <functional>

using namespace corvane::test;

namespace {

// The last remote-control body, or "" when none came.
QString LastBody(const FakeDevice& fake)
{
    // QList::last() needs a non-empty list, so the empty case is answered first. A test that
    // compares the result then fails at its comparison instead of stopping the whole program.
    const QStringList bodies = RemoteControlBodies(fake);
    return bodies.isEmpty() ? QString() : bodies.last();
}

// Builds a profile with three audio formats that differ in what they fill in: PCM with samplebits
// and no law, G.711 with a law and no samplebits, PCM with a law and no samplebits.
// BookSendersWriteTheirObjects counts tags in the written XML, so changing a format here changes
// the counts it expects.
std::unique_ptr<TProfileDDBB> Profile(const QString& objectName, const QString& name)
{
    auto profile = std::make_unique<TProfileDDBB>();
    profile->Name = objectName;
    profile->Conf.Name = name;
    auto pcm = std::make_unique<TAudioFormats>();
    pcm->format = QStringLiteral("format_pcm");
    pcm->display_name = QStringLiteral("PCM");
    pcm->mode = QStringLiteral("STEREO");
    pcm->samplerate = 48000;
    pcm->samplebits = 24;
    pcm->bitrate = 1536;
    // The list takes over the format, and pcm is null afterwards; that is why the next format gets
    // a pointer of its own.
    profile->Conf.Formats.Add(std::move(pcm));
    auto g711 = std::make_unique<TAudioFormats>();
    g711->format = QStringLiteral("format_g711");
    g711->display_name = QStringLiteral("G.711");
    g711->mode = QStringLiteral("MONO");
    g711->samplerate = 8000;
    g711->bitrate = 64000;
    g711->law = QStringLiteral("A");
    profile->Conf.Formats.Add(std::move(g711));
    // The format name alone must not decide how a format is written. This one shares format_pcm
    // with the first but has a law.
    auto pcmWithLaw = std::make_unique<TAudioFormats>();
    pcmWithLaw->format = QStringLiteral("format_pcm");
    pcmWithLaw->display_name = QStringLiteral("PCM law");
    pcmWithLaw->mode = QStringLiteral("MONO");
    pcmWithLaw->samplerate = 16000;
    pcmWithLaw->bitrate = 256;
    pcmWithLaw->law = QStringLiteral("U");
    profile->Conf.Formats.Add(std::move(pcmWithLaw));
    return profile;
}

} // namespace

// Runs a table of senders through one loop. A row names the change id, the call to make and the
// item XML that must come out wrapped in that change.
TEST_F(DeviceObjectTest, ItemSendersWrapTheItemXmlInTheirChange)
{
    TestCorvane* d = withSystem();
    TCorvaneInformation& info = corvane::test::InfoOf(d);
    TDeviceLists& lists = info.DeviceLists;
    TConfigList& config = info.ConfigList;
    TChannelItem& channel = lists.Channels.Channel2;
    // Both members are functions, so nothing is sent and no XML is built while the table is set
    // up. The lambdas capture locals by reference and must not outlive this test.
    struct Case {
        const char* name;
        int changeId;
        std::function<void()> send;
        std::function<QString()> item;
    };
    // Several rows share a change id and differ in the item XML alone: 109 stands for three
    // channel writers, and 113, 130 and 132 for two each. A sender that picked the wrong writer
    // would show up in the item part, not in the id.
    const std::vector<Case> cases = {
        {"channel", 109, [&] { d->SendChannelConfig(channel); }, [&] { return channel.GetXml(); }},
        {"channel interface", 109, [&] { d->SendChannelInterface(channel); },
         [&] { return channel.GetInterfaceXml(); }},
        {"channel no backup", 109, [&] { d->SendChannelConfigNoBackup(channel); },
         [&] { return channel.GetXmlNoBackup(); }},
        {"provider", 111, [&] { d->SendProviderUpdate(*info.Books.Providers.At(0)); },
         [&] { return info.Books.Providers.At(0)->GetXml(); }},
        {"analogue input", 112, [&] { d->SendAnaAudInputUpdate(*lists.AnaAudInputs.ItemByName("dev_ana_aud_input_1")); },
         [&] { return lists.AnaAudInputs.ItemByName("dev_ana_aud_input_1")->GetXml(corvane::test::DeviceOf(d).Model()); }},
        {"analogue output", 113,
         [&] { d->SendAnaAudOutputUpdate(*lists.AnaAudOutputs.ItemByName("dev_ana_aud_output_1")); },
         [&] { return lists.AnaAudOutputs.ItemByName("dev_ana_aud_output_1")->GetXml(corvane::test::DeviceOf(d).Model()); }},
        {"analogue level", 113,
         [&] { d->SendAnaAudOutputLevel(*lists.AnaAudOutputs.ItemByName("dev_ana_aud_output_2")); },
         [&] { return lists.AnaAudOutputs.ItemByName("dev_ana_aud_output_2")->GetLevelXml(); }},
        {"routing", 114, [&] { d->SendAudioRoutingUpdate(lists.AudioRouting.Item); },
         [&] { return lists.AudioRouting.Item.GetXml(); }},
        {"ancillary", 117, [&] { d->SendAncillaryDataUpdate(config.AncillaryData); },
         [&] { return config.AncillaryData.GetXml(); }},
        {"buzzer", 118, [&] { d->SendBuzzerUpdate(lists.Buzzers.Item); }, [&] { return lists.Buzzers.Item.GetXml(); }},
        {"clock", 119, [&] { d->SendRtcUpdate(lists.Rtc.Item); }, [&] { return lists.Rtc.Item.GetXml(); }},
        {"sync mode", 124, [&] { d->SendSyncModeUpdate(lists.DigAudOutputs.Item); },
         [&] { return lists.DigAudOutputs.Item.GetXml(); }},
        {"web user", 128, [&] { d->SendWebUserUpdate(config.WebUser); }, [&] { return config.WebUser.GetXml(); }},
        {"vu-meter sending", 129, [&] { d->SendVumeterSending(config.VumeterSending); },
         [&] { return config.VumeterSending.GetXml(); }},
        {"snmp", 130, [&] { d->SendSnmpUpdate(config.Snmp); }, [&] { return config.Snmp.GetXml(); }},
        {"syslog", 130, [&] { d->SendSyslogUpdate(config.SysLog); }, [&] { return config.SysLog.GetXml(); }},
        {"remote control", 132, [&] { d->SendRemoteControlUpdate(config.RemoteControl); },
         [&] { return config.RemoteControl.GetXml(); }},
        {"protocol", 132, [&] { d->SendQwpConfigUpdate(config.Qwp); }, [&] { return config.Qwp.GetXml(); }},
        {"locks", 137, [&] { d->SendConfigLocksUpdate(config.Locks); },
         [&] { return config.Locks.GetXmlLockFlags(); }},
    };
    for (const Case& c : cases) {
        // Dropping the earlier bodies lets waitBodies(1) count from zero, so a row cannot pass on
        // the message of the row before it.
        fake.clearReceived();
        c.send();
        // An assertion, because without a body the comparison below would be made against an empty
        // string. The row's name tells which sender stayed silent.
        ASSERT_TRUE(waitBodies(1)) << c.name;
        // The expected XML is taken after the send, from the same live item, so it matches the
        // item's state as the sender left it.
        EXPECT_EQ(LastBody(fake), corvane::ItemUpdateMessage(c.changeId, c.item())) << c.name;
    }

    // Model-dependent writers.
    TCorvaneTestAccess::ModelType(corvane::test::DeviceOf(d)) = 7;
    // With model type 7 the same two calls must choose other writers: the channel goes out with
    // its output and the ancillary data per channel, where the table above expected
    // GetXmlNoBackup() and GetXml().
    fake.clearReceived();
    d->SendChannelConfigNoBackup(channel);
    d->SendAncillaryDataUpdate(config.AncillaryData);
    ASSERT_TRUE(waitBodies(2));
    EXPECT_EQ(RemoteControlBodies(fake)[0], corvane::ItemUpdateMessage(109, channel.GetXmlNoBackupWithOutput()));
    // The line above compares the sender with the very writer it uses, which would also hold if
    // both lost the element. This looks for the element itself.
    EXPECT_TRUE(RemoteControlBodies(fake)[0].contains(QLatin1String("<output_dest>")));
    EXPECT_EQ(RemoteControlBodies(fake)[1], corvane::ItemUpdateMessage(117, config.AncillaryData.GetXmlPerChannel()));
    TCorvaneTestAccess::ModelType(corvane::test::DeviceOf(d)) = 8;
    // Model type 8 concerns the locks: the whole GetXml() is expected here, while the table's row
    // for the same call expected GetXmlLockFlags().
    fake.clearReceived();
    d->SendConfigLocksUpdate(config.Locks);
    ASSERT_TRUE(waitBodies(1));
    EXPECT_EQ(LastBody(fake), corvane::ItemUpdateMessage(137, config.Locks.GetXml()));
}

// Nothing is cleared between the steps of this test, so the number given to waitBodies() grows by
// one with each send, from 1 to 5.
TEST_F(DeviceObjectTest, FixedElementsOnAirAudioDirectionAndHelp)
{
    TestCorvane* d = withSystem();
    TChannelItem& channel2 = corvane::test::InfoOf(d).DeviceLists.Channels.Channel2;
    // A toggle depends on the state it finds. Starting from off makes the first call switch on and
    // the second switch off again.
    channel2.Config.on_air = false;
    std::vector<int> onAir;
    // The hook notes the channel's index, so the list shows both how often the event came and for
    // which channel.
    corvane::test::HooksOf(d).OnChannelOnAir = [&](TChannelItem* c) { onAir.push_back(c->Index); };
    d->ToggleOnAir(1);
    ASSERT_TRUE(waitBodies(1));
    // Index 1 is the second channel, and its name in the message counts from one: dev_channel_2.
    // The change id depends on channel and direction; seen here are 102 for switching channel 2
    // on, 104 for switching it off and 103 for switching channel 1 off.
    EXPECT_EQ(LastBody(fake), corvane::OnAirUpdateMessage(102, QStringLiteral("dev_channel_2"), true));
    EXPECT_TRUE(LastBody(fake).contains(QLatin1String("<on_air>yes</on_air>")));
    EXPECT_TRUE(channel2.Config.on_air);
    d->ToggleOnAir(1);
    ASSERT_TRUE(waitBodies(2));
    EXPECT_EQ(LastBody(fake), corvane::OnAirUpdateMessage(104, QStringLiteral("dev_channel_2"), false));
    EXPECT_FALSE(channel2.Config.on_air);
    // Channel 1 is set on beforehand, so its single toggle has to take the off branch.
    corvane::test::InfoOf(d).DeviceLists.Channels.Channel1.Config.on_air = true;
    d->ToggleOnAir(0);
    ASSERT_TRUE(waitBodies(3));
    EXPECT_EQ(LastBody(fake), corvane::OnAirUpdateMessage(103, QStringLiteral("dev_channel_1"), false));
    // One event per toggle, whichever way it went: twice for index 1, then once for index 0.
    EXPECT_EQ(onAir, (std::vector<int>{1, 1, 0}));

    // Line index 1 is Line2, and the sender reads the direction from the model, so the value is
    // stored there before the call. The message names the line dev_aoip_1_2.
    corvane::test::InfoOf(d).DeviceLists.Interfaces.Aoip.Line2.Config.audio_direction = 1;
    d->SendLineAudioDirection(1);
    ASSERT_TRUE(waitBodies(4));
    EXPECT_EQ(LastBody(fake), corvane::AudioDirectionUpdateMessage(1, 1));
    EXPECT_TRUE(LastBody(fake).contains(QLatin1String("dev_aoip_1_2")));

    d->SendHelpAcknowledge();
    ASSERT_TRUE(waitBodies(5));
    EXPECT_EQ(LastBody(fake), corvane::HelpAcknowledgeMessage());
}

TEST_F(DeviceObjectTest, BookSendersWriteTheirObjects)
{
    TestCorvane* d = withSystem();
    TContactList contacts;
    contacts.AddContact(QStringLiteral("obj_contact_1"), QStringLiteral("O'Neil & Sons"), 0, QStringLiteral("123"),
                        QString(), QStringLiteral("sip:a@b"), 7);
    TContactList empty;
    // The empty list goes first. If it did produce a message, that message would arrive ahead of
    // the real one and the count below would be 2.
    d->SendAddContacts(empty);
    d->SendAddContacts(contacts);
    ASSERT_TRUE(waitBodies(1));
    // waitBodies(1) is satisfied by the first body. The short wait gives an unwanted second one
    // time to arrive before the count is taken.
    settle(50);
    ASSERT_EQ(RemoteControlBodies(fake).size(), 1) << "an empty contact list sends nothing";
    EXPECT_EQ(LastBody(fake), corvane::AddContactsMessage(contacts));
    // The ampersand has to be escaped in XML text, while the apostrophe may stay as it is.
    EXPECT_TRUE(LastBody(fake).contains(QLatin1String("<name>O'Neil &amp; Sons</name>")));

    // Profiles differ from contacts here: an empty list is still sent, as an add element with id
    // 125 and no object inside.
    TProfileList noProfiles;
    fake.clearReceived();
    d->SendAddProfiles(noProfiles);
    ASSERT_TRUE(waitBodies(1));
    EXPECT_EQ(LastBody(fake), corvane::AddProfilesMessage(noProfiles));
    EXPECT_TRUE(LastBody(fake).contains(QLatin1String("<add id=\"125\">")));
    EXPECT_FALSE(LastBody(fake).contains(QLatin1String("<object")));

    TProfileList profiles;
    // The profile to add has an empty object name, while the ones changed and deleted further down
    // name an existing object.
    profiles.Add(Profile(QString(), QStringLiteral("Studio")));
    fake.clearReceived();
    d->SendAddProfiles(profiles);
    ASSERT_TRUE(waitBodies(1));
    EXPECT_EQ(LastBody(fake), corvane::AddProfilesMessage(profiles));
    // A PCM format with a law is written with bitrate and law, not samplebits.
    EXPECT_EQ(LastBody(fake).count(QLatin1String("<samplebits>")), 1);
    // Two of the three formats from Profile() have a law, G.711 with A and the second PCM with U.
    EXPECT_EQ(LastBody(fake).count(QLatin1String("<law>")), 2);

    auto change = Profile(QStringLiteral("obj_profile_2"), QStringLiteral("Renamed"));
    fake.clearReceived();
    d->SendProfileChange(*change);
    ASSERT_TRUE(waitBodies(1));
    // The expected text is built once and used twice, for the body that arrived and for the static
    // builder, so the two are also held equal to each other.
    const QString expectedChange = corvane::ChangeProfileMessage(*change);
    EXPECT_EQ(LastBody(fake), expectedChange);
    EXPECT_EQ(TCorvane::BuildProfileChange(*change), expectedChange);

    TContactList gone;
    // For a deletion just the object name is filled in; the other texts stay empty and the id is
    // -1.
    gone.AddContact(QStringLiteral("obj_contact_2"), QString(), 0, QString(), QString(), QString(), -1);
    gone.AddContact(QStringLiteral("obj_contact_3"), QString(), 0, QString(), QString(), QString(), -1);
    fake.clearReceived();
    d->SendDeleteContacts(gone);
    ASSERT_TRUE(waitBodies(1));
    EXPECT_EQ(LastBody(fake), corvane::DeleteContactsMessage(gone));

    TProfileList goneProfiles;
    goneProfiles.Add(Profile(QStringLiteral("obj_profile_1"), QString()));
    fake.clearReceived();
    d->SendDeleteProfiles(goneProfiles);
    ASSERT_TRUE(waitBodies(1));
    EXPECT_EQ(LastBody(fake), corvane::DeleteProfilesMessage(goneProfiles));

    TContactList changed;
    // This points into the device's own book. The changed contact is built in a separate list, so
    // the test itself leaves the book's entry alone.
    TContact* edited = corvane::test::InfoOf(d).Books.Contacts.At(0);
    ASSERT_NE(edited, nullptr);
    // Everything except the name is taken over from the book's contact, which makes the change a
    // pure rename.
    changed.AddContact(edited->ObjectName, QStringLiteral("Edited"), edited->InterfaceId, edited->Phone1,
                       edited->Phone2, edited->Uri, edited->Id);
    fake.clearReceived();
    d->SendChangeContacts(changed);
    ASSERT_TRUE(waitBodies(1));
    EXPECT_EQ(LastBody(fake), corvane::ChangeContactsMessage(changed));
}

TEST_F(DeviceObjectTest, CallMessages)
{
    TestCorvane* d = connected();
    // Connecting already puts a body on the wire. It is waited for before the clear, since it
    // could otherwise arrive afterwards and shift the indexes checked below.
    ASSERT_TRUE(waitBodies(1));
    fake.clearReceived();
    d->SendCallCommand(0, true, QStringLiteral("sip:studio@example.net"));
    // With false the command becomes a hang-up, whose message takes the channel and no address.
    d->SendCallCommand(1, false, QString());
    d->SendRtpDummyCall(1, QStringLiteral("10.0.0.2:5004"));
    // The answer value 2 must send nothing. It stands in the middle on purpose: a message from it
    // would move the two valid answers after it out of places 3 and 4.
    d->SendAnswerCall(1, 2);
    d->SendAnswerCall(0, 0);
    d->SendAnswerCall(1, 1);
    ASSERT_TRUE(waitBodies(5));
    settle(50);
    const QStringList bodies = RemoteControlBodies(fake);
    ASSERT_EQ(bodies.size(), 5) << "answer 2 sends nothing";
    EXPECT_EQ(bodies[0], corvane::CallMakeMessage(0, QStringLiteral("sip:studio@example.net")));
    EXPECT_EQ(bodies[1], corvane::CallHangupMessage(1));
    EXPECT_EQ(bodies[2], corvane::RtpDummyCallMessage(1, QStringLiteral("10.0.0.2:5004")));
    EXPECT_EQ(bodies[3], corvane::CallAnswerMessage(0, 0));
    EXPECT_EQ(bodies[4], corvane::CallAnswerMessage(1, 1));
    // Answer value 1 is written as a decline element, checked here in plain text besides the
    // comparison with the message builder.
    EXPECT_TRUE(bodies[4].contains(QLatin1String("<decline id=\"1\">")));
}

// These commands go out as a first line without a remote-control body, so the test reads the raw
// frames and not the bodies.
TEST_F(DeviceObjectTest, BodilessCommandsAnswerTheLinkState)
{
    // The device is created without connecting, because the first check needs the link down.
    TestCorvane* d = create(id);
    EXPECT_FALSE(d->SendReset()) << "link down";
    corvane::test::LinkOf(d)->Connect();
    // Connect() does not finish at once; the sends below need the connected state, so it is
    // awaited first.
    ASSERT_TRUE(fake.waitFor([&] { return corvane::test::DeviceOf(d).State() == csConnected; }));
    EXPECT_TRUE(d->SendReset());
    EXPECT_TRUE(d->SendConfigReset());
    EXPECT_TRUE(d->SendConfigSave());
    EXPECT_TRUE(d->SendConfigRestore());
    QStringList firstLines;
    ASSERT_TRUE(fake.waitFor([&] {
        // The condition is evaluated again until it holds. Without the clear, a later pass would
        // add the same frames a second time.
        firstLines.clear();
        // Keep-alives and remote-control messages share the connection and may fall between the
        // commands, so they are left out before the order is compared.
        for (const QwpFrame& f : fake.frames())
            if (!f.isKeepAlive() && !f.isRemoteControl())
                firstLines << QString::fromLatin1(f.firstLine);
        return firstLines.size() >= 4;
    }));
    // Exactly four lines with a single reset: the one refused while the link was down was not kept
    // and sent later.
    EXPECT_EQ(firstLines, (QStringList{QStringLiteral("COMMAND reset QWP/1.1"), QStringLiteral("COMMAND config-reset QWP/1.1"),
                                       QStringLiteral("COMMAND config-save QWP/1.1"),
                                       QStringLiteral("COMMAND config-restore QWP/1.1")}));
}

TEST_F(DeviceObjectTest, ConnectedOnlySendersTouchNothingWhileTheLinkIsDown)
{
    TestCorvane* d = withSystem();
    // The row counts are the measure for "touched nothing", and they are taken before the link is
    // marked down. A book without contacts would prove nothing, hence the assertion that follows.
    const int contactRows = rowCount("CONTACTBOOK", id);
    const int profileRows = rowCount("PROFILES", id);
    ASSERT_GT(contactRows, 0);
    // The link says it is down while the socket stays open: whatever a sender
    // hands over would still reach the device.
    corvane::test::LinkOf(d)->Connected = false;

    TContactList contacts;
    const TContact* first = corvane::test::InfoOf(d).Books.Contacts.At(0);
    // Object name and id come from a stored contact, so a delete or change that slipped through
    // would find its row. The new name "Changed" is searched for below.
    contacts.AddContact(first->ObjectName, QStringLiteral("Changed"), 0, QString(), QString(), QString(), first->Id);
    TProfileList profiles;
    profiles.Add(Profile(corvane::test::InfoOf(d).Books.Profiles.GetItem(0)->Name, QString()));
    auto profile = Profile(corvane::test::InfoOf(d).Books.Profiles.GetItem(0)->Name, QStringLiteral("Other"));
    int lineStatus = 0;
    // Counts the redraws of the line state, which must stay at 0 while the link is down and come
    // once after it is up again.
    corvane::test::HooksOf(d).OnChannelLineStatus = [&](int, const QString&) { ++lineStatus; };

    d->SendDeleteContacts(contacts);
    d->SendChangeContacts(contacts);
    d->SendDeleteProfiles(profiles);
    d->SendProfileChange(*profile);
    d->SendChannelConfigNoBackup(corvane::test::InfoOf(d).DeviceLists.Channels.Channel1);
    d->SendChannelConfig(corvane::test::InfoOf(d).DeviceLists.Channels.Channel1);
    d->SendHelpAcknowledge();
    // Equal row counts rule out a deletion but not an edit, so the query for 'Changed' below
    // covers the contact change as well.
    EXPECT_EQ(rowCount("CONTACTBOOK", id), contactRows);
    EXPECT_EQ(rowCount("PROFILES", id), profileRows);
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM CONTACTBOOK WHERE Description = 'Changed'")), 0);
    EXPECT_EQ(lineStatus, 0);

    // The "always" senders change the model and fire, sent or not.
    TChannelItem& channel1 = corvane::test::InfoOf(d).DeviceLists.Channels.Channel1;
    // The starting state is remembered, not assumed; the toggle only has to turn it round.
    const bool wasOnAir = channel1.Config.on_air;
    int onAir = 0;
    corvane::test::HooksOf(d).OnChannelOnAir = [&](TChannelItem*) { ++onAir; };
    d->ToggleOnAir(0);
    EXPECT_NE(channel1.Config.on_air, wasOnAir);
    EXPECT_EQ(onAir, 1);
    // Nothing is awaited here because nothing should come. The pause lets a message sent by
    // mistake arrive over the open socket before the list is checked.
    settle(100);
    EXPECT_TRUE(RemoteControlBodies(fake).isEmpty());

    // Up again: the same senders store first, then send; the line state is redrawn.
    corvane::test::LinkOf(d)->Connected = true;
    // The row count and the book's count are read straight after the call, without waiting: one
    // contact is gone from both the table and the model by the time the sender returns.
    d->SendDeleteContacts(contacts);
    EXPECT_EQ(rowCount("CONTACTBOOK", id), contactRows - 1);
    EXPECT_EQ(corvane::test::InfoOf(d).Books.Contacts.Count(), contactRows - 1);
    d->SendChannelConfigNoBackup(channel1);
    EXPECT_EQ(lineStatus, 1);
    // Two bodies, one for the deletion and one for the channel; what the same senders were given
    // while the link was down is not sent afterwards.
    ASSERT_TRUE(waitBodies(2));
}
