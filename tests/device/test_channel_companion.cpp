// The channel information popup's texts and flags, read through the device
// object of each model class.
#include "ModelClassesFixture.h"
#include "support/CorvaneTestAccess.h"

#include "device/uTCorvaneInfo.h"

using namespace corvane::test;

// Tests write states and settings straight into the device's lists and read them back as texts
// through TCorvaneInfo. Its channel index starts at 0, so the 1 used in these tests means
// Channel2.
class ChannelCompanion : public ModelClassesFixture {
protected:
    // Channel 2 of a two-channel device on AoIP line 2, its backup on ISDN module 1 line 1.
    TCorvane* twoChannelDevice(TCorvaneModel type = modelBrisal)
    {
        TCorvane* d = make(type);
        TDeviceLists& lists = corvane::test::InfoOf(d).DeviceLists;
        lists.Interfaces.Aoip.Line2.Config.SetMode(aoipModeRtp);
        lists.Interfaces.Isdn1.Config.SetMode(isdnMode64);
        TChannelItem& ch2 = lists.Channels.Channel2;
        ch2.Config.SetInterface(QStringLiteral("dev_aoip_1_2"));
        ch2.Config.SetBackupInterface(QStringLiteral("dev_isdn_1_1"));
        ch2.SetMainBackupState(QStringLiteral("MAIN_ACTIVE"));
        return d;
    }

    // Rates are in Hz and bit/s; the long texts show them divided by 1000, so 48000 reads 48KHz
    // and 128000 reads 128Kbps. The mode is always STEREO.
    static TAudioFormats coding(const char* format, const char* name, int rate, int bitrate)
    {
        TAudioFormats f;
        f.format = QLatin1String(format);
        f.display_name = QLatin1String(name);
        f.mode = QStringLiteral("STEREO");
        f.samplerate = rate;
        f.bitrate = bitrate;
        return f;
    }
};

// Every call state that a line reports, through the main and the backup line.
TEST_F(ChannelCompanion, EveryCallStateOfTheActiveLine)
{
    struct Case {
        const char* status;
        TCallState state;
        bool connected;
        const char* connection; // GetConnectionText
        const char* word;       // GetLineStateWord
    };
    // The state word keeps the space behind it when more text follows, so CONNECTED 5004 splits
    // into "CONNECTED " and "5004". Some rows pin special cases: CONNECTED_NO_SYNC with nothing
    // behind it counts as plain connected and is shown whole as the connection text; CALLING hides
    // its address where REMOTE_RINGING shows it; and the CALL_ERROR cause appears in the row with
    // a number and colon, but not in the one with bare words.
    const Case cases[] = {
        {"OK", callStateOk, false, "(not connected)", "OK"},
        {"CONNECTING sip:studio@example.net", callStateConnecting, false, "sip:studio@example.net", "CONNECTING "},
        {"CONNECTED", callStateConnected, true, "", "CONNECTED"},
        {"CONNECTED 5004", callStateConnected, true, "5004", "CONNECTED "},
        {"CONNECTED_NO_SYNC 5004", callStateConnectedNoSync, true, "5004", "CONNECTED_NO_SYNC "},
        {"CONNECTED_NO_SYNC", callStateConnected, true, "CONNECTED_NO_SYNC", "CONNECTED_NO_SYNC"},
        {"CONNECTED_NO_DATA sip:a@b", callStateConnectedNoData, true, "sip:a@b", "CONNECTED_NO_DATA "},
        {"CALLING sip:a@b", callStateCalling, false, "(not connected)", "CALLING "},
        {"INCOMING_CALL 0049301234", callStateIncomingCall, false, "0049301234", "INCOMING_CALL "},
        {"REMOTE_RINGING sip:a@b", callStateRemoteRinging, false, "sip:a@b", "REMOTE_RINGING "},
        {"CALL_ERROR 486: Busy here", callStateCallError, false, "486: Busy here", "CALL_ERROR "},
        {"CALL_ERROR no cause", callStateCallError, false, "", "CALL_ERROR "},
        {"HANGUP remote", callStateHangup, false, "remote", "HANGUP "},
        {"", callStateUnknown, false, "(not connected)", ""},
        {"SOMETHING_NEW", callStateUnknown, false, "(not connected)", "SOMETHING_NEW"},
        {"REGISTERING", callStateRegistering, false, "(not connected)", "REGISTERING"},
        {"REGISTRATION_ERROR 401", callStateRegistrationError, false, "(not connected)", "REGISTRATION_ERROR "},
    };
    TCorvane* d = twoChannelDevice();
    TDeviceLists& lists = corvane::test::InfoOf(d).DeviceLists;
    // Made once, before any status is set, so it has to read the lists at each call and not keep a
    // copy from here.
    TCorvaneInfo info(d, 1);
    for (const char* side : {"MAIN_ACTIVE", "BACKUP_ACTIVE"}) {
        lists.Channels.Channel2.SetMainBackupState(QLatin1String(side));
        const bool main = QLatin1String(side) == QLatin1String("MAIN_ACTIVE");
        for (const Case& c : cases) {
            // The other line shows something else, so a wrong pick shows.
            const QString status = QLatin1String(c.status);
            // CONNECTED 1 on the line not in use would give the connection text 1, which no row
            // expects, so reading the wrong line fails even for the connected rows.
            if (main) {
                lists.Interfaces.Aoip.Line2.SetStatus(status);
                lists.Interfaces.Isdn1.Line1.SetStatus(QStringLiteral("CONNECTED 1"));
            } else {
                lists.Interfaces.Isdn1.Line1.SetStatus(status);
                lists.Interfaces.Aoip.Line2.SetStatus(QStringLiteral("CONNECTED 1"));
            }
            ASSERT_EQ(d->GetChannelCallState(1), c.state) << c.status;
            EXPECT_EQ(info.IsConnected(), c.connected) << c.status << " " << side;
            QString text;
            info.GetConnectionText(text);
            EXPECT_EQ(text, QLatin1String(c.connection)) << c.status << " " << side;
            info.GetLineStateWord(text);
            EXPECT_EQ(text, QLatin1String(c.word)) << c.status << " " << side;
        }
    }
}

TEST_F(ChannelCompanion, InterfaceKindAndTypeTexts)
{
    TCorvane* d = twoChannelDevice();
    TCorvaneInfo info(d, 1);
    QString text;
    info.GetInterfaceKindText(text);
    EXPECT_EQ(text, QStringLiteral("IP Network"));
    // False asks for the long wording and true for the short one, here RTP raw against RTP.
    info.GetInterfaceTypeText(false, text);
    EXPECT_EQ(text, QStringLiteral("RTP raw"));
    info.GetInterfaceTypeText(true, text);
    EXPECT_EQ(text, QStringLiteral("RTP"));
    info.GetBackupInterfaceTypeText(text);
    EXPECT_EQ(text, QStringLiteral("ISDN1 L1 64k"));

    corvane::test::InfoOf(d).DeviceLists.Interfaces.Aoip.Line2.Config.SetMode(aoipModeProxySip);
    info.GetInterfaceTypeText(false, text);
    EXPECT_EQ(text, QStringLiteral("SIP, Proxy based"));
    info.GetInterfaceTypeText(true, text);
    EXPECT_EQ(text, QStringLiteral("PSIP"));

    TChannelItem& ch2 = corvane::test::InfoOf(d).DeviceLists.Channels.Channel2;
    ch2.Config.SetInterface(QStringLiteral("dev_isdn_2_2"));
    info.GetInterfaceKindText(text);
    EXPECT_EQ(text, QStringLiteral("ISDN"));
    ch2.Config.SetInterface(QStringLiteral("dev_v35_1_1"));
    info.GetInterfaceKindText(text);
    EXPECT_EQ(text, QStringLiteral("V35"));
    ch2.Config.SetInterface(QString());
    info.GetInterfaceKindText(text);
    EXPECT_EQ(text, QStringLiteral("Unknown"));
    // The variable still holds Unknown from the call before, so an empty result proves that the
    // method clears it.
    info.GetInterfaceTypeText(false, text);
    EXPECT_TRUE(text.isEmpty()) << "no interface: no call type";

    // The one-channel model has no second channel.
    TCorvane* ostrand = make(modelOstrand);
    // Index 1 lies past the last channel of this model; the calls have to answer with Unknown or
    // an empty text and not fail.
    TCorvaneInfo second(ostrand, 1);
    second.GetInterfaceKindText(text);
    EXPECT_EQ(text, QStringLiteral("Unknown"));
    second.GetInterfaceTypeText(true, text);
    EXPECT_TRUE(text.isEmpty());
    second.GetBackupInterfaceTypeText(text);
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(ChannelCompanion, CodingOfASipLineComesFromTheProfileBook)
{
    TCorvane* d = twoChannelDevice();
    TDeviceLists& lists = corvane::test::InfoOf(d).DeviceLists;
    TChannelItem& ch2 = lists.Channels.Channel2;
    ch2.Config.audio_format = coding("format_opus", "OPUS", 48000, 128000);
    ch2.Config.SetAudioProfile(QStringLiteral("OBJ_PROFILE_2"));
    auto profile = std::make_unique<TProfile>();
    // Name is the key that the channel's audio profile refers to; the name set in Conf is the
    // title shown.
    profile->Name = QStringLiteral("obj_profile_2");
    profile->Conf.SetName(QStringLiteral("Studio link"));
    corvane::test::InfoOf(d).Books.Profiles.Add(std::move(profile));
    TCorvaneInfo info(d, 1);
    QString text;

    // RTP: the channel's own coding.
    info.GetCodingText(true, text);
    EXPECT_EQ(text, QStringLiteral("OPUS"));
    info.GetCodingText(false, text);
    EXPECT_EQ(text, QStringLiteral("OPUS 128Kbps\r\n48KHz STEREO"));

    // The channel still holds its OPUS coding, so Studio link can only come from the profile book.
    for (TAoipMode sip : {aoipModeProxySip, aoipModeDirectSip}) {
        lists.Interfaces.Aoip.Line2.Config.SetMode(sip);
        info.GetCodingText(true, text);
        EXPECT_EQ(text, QStringLiteral("Studio link")) << "object names compared without regard to case";
    }
    // The line is still in direct SIP from the loop's last pass, so the profile decides the text
    // and a name missing from the book gives Unknown, not OPUS.
    ch2.Config.SetAudioProfile(QStringLiteral("obj_profile_9"));
    info.GetCodingText(false, text);
    EXPECT_EQ(text, QStringLiteral("Unknown")) << "no such profile, whatever the coding holds";

    // RTMP and ISDN take the channel's coding too.
    lists.Interfaces.Aoip.Line2.Config.SetMode(aoipModeRtmp);
    // The profile name still matches nothing, so OPUS shows that it is not consulted in this mode.
    info.GetCodingText(true, text);
    EXPECT_EQ(text, QStringLiteral("OPUS"));
}

TEST_F(ChannelCompanion, ConnectionFormatAudioAndOnAir)
{
    TCorvane* d = twoChannelDevice();
    TChannelItem& ch2 = corvane::test::InfoOf(d).DeviceLists.Channels.Channel2;
    // This is Info.Format, separate from the Config.audio_format that the coding texts read. The
    // latter is not set in this test, so G722 can only come from Info.
    ch2.Info.Format = coding("format_g722", "G722", 16000, 64000);
    TCorvaneInfo info(d, 1);
    QString text;
    info.GetConnectionFormatText(true, text);
    EXPECT_EQ(text, QStringLiteral("G722"));
    info.GetConnectionFormatText(false, text);
    EXPECT_EQ(text, QStringLiteral("G722 64Kbps\r\n16KHz STEREO"));

    // Both start out false. The audio flag is set in Info and the on-air flag in Config, and the
    // existing info object has to see both changes.
    EXPECT_FALSE(info.GetTxAudio());
    EXPECT_FALSE(info.IsOnAir());
    ch2.Info.SetTxAudio(true);
    ch2.Config.SetOnAir(true);
    EXPECT_TRUE(info.GetTxAudio());
    EXPECT_TRUE(info.IsOnAir());
    EXPECT_FALSE(TCorvaneInfo(d, 0).IsOnAir()) << "channel 1 is another channel";
}

TEST_F(ChannelCompanion, TxDisabledOnlyForRtpWithADirectionThatSendsNothing)
{
    TCorvane* d = make(modelTalum);
    TDeviceLists& lists = corvane::test::InfoOf(d).DeviceLists;
    TDeviceAOIP& aoip = lists.Interfaces.Aoip;
    // Channel 2 on AoIP line 1 in RTP: the line looked at follows the index, line 2.
    lists.Channels.Channel2.Config.SetInterface(QStringLiteral("dev_aoip_1_1"));
    aoip.Line1.Config.SetMode(aoipModeRtp);
    aoip.Line1.Config.SetAudioDirection(audioDirectionInactive);
    TCorvaneInfo info(d, 1);
    EXPECT_FALSE(info.IsTxDisabled());
    for (const auto& [direction, disabled] : std::vector<std::pair<TAudioDirection, bool>>{
             {audioDirectionSendRecv, false},
             {audioDirectionSendOnly, false},
             {audioDirectionRecvOnly, true},
             {audioDirectionInactive, true}}) {
        aoip.Line2.Config.SetAudioDirection(direction);
        EXPECT_EQ(info.IsTxDisabled(), disabled) << int(direction);
    }
    aoip.Line1.Config.SetMode(aoipModeDirectSip);
    EXPECT_FALSE(info.IsTxDisabled()) << "SIP: the direction does not matter";
}
