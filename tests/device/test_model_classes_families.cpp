// Each family's reference "system" reply read through the device object of
// its class, then the channel questions and an interface assignment asked of
// the model it left.
#include "ModelClassesFixture.h"
#include "support/CorvaneTestAccess.h"

#include "device/uTCorvaneInfo.h"
#include "support/FakeDevice.h"

#include <QFile>

using namespace corvane::test;

namespace {

QString familyReply(const char* file)
{
    QFile f(QStringLiteral(CORVANE_SOURCE_DIR "/tests/protocol/fixtures/families/") + QLatin1String(file));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct ChannelAnswers {
    int type;
    TInterfaceKind kind;
    int backup;
    TCallState state;
};

struct FamilyCase {
    const char* file;
    TCorvaneModel model;
    ChannelAnswers ch1, ch2;
    int assignChannel; // then this channel is given this code
    int assignCode;
    QString sent;      // what the assignment sends
    int typeAfter;     // the channel's code after it
};

const QString CH1 = QStringLiteral("U109 dev_channel_1");
const QString CH2 = QStringLiteral("U109 dev_channel_2");

} // namespace

class ModelClassesFamilies : public ModelClassesFixture {
protected:
    // The reply handed to the link as a received text/xml reply.
    void receive(TCorvane& d, const QString& body)
    {
        TCorvaneMessage message;
        message.Kind = qmkReply;
        message.ContentKind = qckTextXml;
        message.Body = body;
        message.BodyBytes = body.toUtf8();
        message.ContentLength = qint32(message.BodyBytes.size());
        corvane::test::LinkOf(d)->DispatchReply(message);
    }
};

TEST_F(ModelClassesFamilies, EveryFamilyReadThroughItsClass)
{
    const FamilyCase cases[] = {
        // Channel 1 on direct SIP line 1 (connected), backup ISDN 1 at 128k; channel 2 on SIP proxy line 2,
        // backup ISDN 2 line 1 at 64k.
        {"system_brisal.xml", modelBrisal, {2, interfaceKindAoip, 6, callStateConnected},
         {4, interfaceKindAoip, 10, callStateOk}, 0, 9,
         QStringLiteral("U110 dev_isdn_2 dev_isdn_2_1 dev_isdn_2_2 | ") + CH1, 9},
        // One channel on RTP line 1; index 1 has no channel.
        {"system_ostrand.xml", modelOstrand, {0, interfaceKindAoip, 15, callStateOk},
         {15, interfaceKindNone, 15, callStateOk}, 1, 2, QStringLiteral("U110 dev_aoip_1 dev_aoip_1_1 | ") + CH1, 15},
        // Channel 2 on RTMP line 2.
        {"system_talum.xml", modelTalum, {2, interfaceKindAoip, 15, callStateOk},
         {14, interfaceKindAoip, 15, callStateOk}, 1, 3,
         QStringLiteral("U110 dev_aoip_1 dev_aoip_1_1 dev_aoip_1_2 | ") + CH2, 3},
        {"system_talum3.xml", modelTalum3, {2, interfaceKindAoip, 15, callStateOk},
         {14, interfaceKindAoip, 15, callStateOk}, 1, 12, CH2, 14},
        // Channel 1 on ISDN 1 line 1 at 64k (connected), backup SIP proxy line 1; channel 2 on V.35,
        // backup RTP on line 2.
        {"system_vastrel.xml", modelVastrel, {7, interfaceKindIsdn, 1, callStateConnected},
         {12, interfaceKindV35, 3, callStateOk}, 0, 6,
         QStringLiteral("U110 dev_isdn_1 dev_isdn_1_1 dev_isdn_1_2 | ") + CH1, 6},
        {"system_nolk.xml", modelNolk, {2, interfaceKindAoip, 15, callStateOk},
         {4, interfaceKindAoip, 15, callStateOk}, 1, 0,
         QStringLiteral("U110 dev_aoip_1 dev_aoip_1_1 dev_aoip_1_2 | ") + CH2, 3},
        // One channel on direct SIP line 1; the AoIP interface goes out with line 1 only.
        {"system_morvik.xml", modelMorvik, {2, interfaceKindAoip, 15, callStateOk},
         {15, interfaceKindNone, 15, callStateUnknown}, 0, 13,
         QStringLiteral("U110 dev_aoip_1 dev_aoip_1_1 | ") + CH1, 13},
    };
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.file);
        const QString body = familyReply(c.file);
        ASSERT_FALSE(body.isEmpty());
        TCorvane* d = make(c.model);
        int systemReceived = 0;
        corvane::test::HooksOf(d).OnSystemReceived = [&](int) { ++systemReceived; };
        receive(*d, body);
        ASSERT_EQ(systemReceived, 1);
        EXPECT_EQ(corvane::test::InfoOf(d).ListInfo.Product.Info.ModelType, c.model);
        takeSent();

        int index = 0;
        for (const ChannelAnswers& a : {c.ch1, c.ch2}) {
            EXPECT_EQ(d->GetChannelInterfaceType(index), a.type) << "channel index " << index;
            EXPECT_EQ(d->GetChannelInterfaceKind(index), a.kind) << "channel index " << index;
            EXPECT_EQ(d->GetChannelBackupInterfaceType(index), a.backup) << "channel index " << index;
            // The one-channel models answer the call state of their channel for any index.
            if (c.model != modelOstrand) {
                EXPECT_EQ(d->GetChannelCallState(index), a.state) << "channel index " << index;
            }
            ++index;
        }
        EXPECT_TRUE(takeSent().isEmpty()) << "questions send nothing";

        EXPECT_TRUE(d->CanAssignInterface(c.assignChannel, c.assignCode));
        d->AssignChannelInterface(c.assignChannel, typeOf(c.assignCode));
        EXPECT_EQ(takeSent().join(QStringLiteral(" | ")), c.sent);
        EXPECT_EQ(d->GetChannelInterfaceType(c.assignChannel), c.typeAfter);
    }
}

TEST_F(ModelClassesFamilies, VastrelRulesOnItsOwnReply)
{
    TCorvane* d = make(modelVastrel);
    receive(*d, familyReply("system_vastrel.xml"));
    // Channel 2 uses V.35, so channel 1 may not; ISDN 1 line 2 beside line 1 at 64k may be.
    EXPECT_FALSE(d->CanAssignInterface(0, 12));
    EXPECT_TRUE(d->CanAssignInterface(1, 8));
    EXPECT_FALSE(d->CanAssignInterface(1, 6));
    // Channel 1's backup is an enabled AoIP backup.
    EXPECT_EQ(d->GetBackupConflict(0, 1), 1);
    EXPECT_EQ(d->GetBackupConflict(0, 12), 0);

    TCorvaneInfo info(d, 0);
    QString text;
    info.GetConnectionText(text);
    EXPECT_EQ(text, QStringLiteral("935440100"));
    info.GetInterfaceTypeText(false, text);
    EXPECT_EQ(text, QStringLiteral("ISDN1 L1 64k"));
    info.GetBackupInterfaceTypeText(text);
    EXPECT_EQ(text, QStringLiteral("SIP, Proxy based"));
    EXPECT_TRUE(info.IsConnected());
}

// A channel names its coding profile by the profile's object name in the
// book, so the popup shows the profile's own name for a SIP channel.
TEST_F(ModelClassesFamilies, SipChannelsShowTheirProfileByName)
{
    struct Case {
        const char* file;
        TCorvaneModel model;
        int channel;
        const char* coding;
    };
    const Case cases[] = {
        {"system_brisal.xml", modelBrisal, 0, "Opus 128k"},
        {"system_brisal.xml", modelBrisal, 1, "G722"},
        {"system_talum.xml", modelTalum, 0, "Opus 128k"},
        {"system_talum3.xml", modelTalum3, 0, "Opus 128k"},
        {"system_nolk.xml", modelNolk, 1, "Opus 128k"},
        {"system_morvik.xml", modelMorvik, 0, "Opus 128k"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TCorvane* d = make(c.model);
        receive(*d, familyReply(c.file));
        QString text;
        TCorvaneInfo(d, c.channel).GetCodingText(false, text);
        EXPECT_EQ(text, QLatin1String(c.coding)) << "channel index " << c.channel;
    }
}

// The whole road once over loopback: connect, the system query answered by a
// fake device, an assignment that reaches it.
TEST_F(ModelClassesFamilies, OverTheWire)
{
    QwpVersion = QStringLiteral("1.1");
    FakeDevice device;
    ASSERT_TRUE(device.listen());
    const QByteArray body = familyReply("system_talum3.xml").toUtf8();
    device.addReply("system</name>", device.reply(body));

    qint32 id = -1;
    {
        TdmDDBBCorvaneBrisal row(device.port(), QStringLiteral("127.0.0.1"), -1, db());
        row.SetEquipmentType(modelTalum3);
        id = row.IdCorvaneDDBB;
    }
    TCorvane* d = corvane::CreateCorvaneOfModel(modelTalum3, module.get(), id, device.port(), QStringLiteral("127.0.0.1")).release();
    devices.push_back(d);
    int described = 0;
    corvane::test::HooksOf(d).OnSystemReceived = [&](int) { ++described; };
    corvane::test::LinkOf(d)->Connect();
    ASSERT_TRUE(device.waitFor([&] { return described == 1; }, 10000));
    EXPECT_EQ(d->GetChannelInterfaceType(1), 14);

    device.clearReceived();
    d->SendEthernetUpdate(corvane::test::InfoOf(d).DeviceLists.Ethernets);
    ASSERT_TRUE(device.waitFor([&] { return !device.framesExceptKeepAlives().isEmpty(); }));
    const QByteArray sent = device.framesExceptKeepAlives().first().body;
    EXPECT_TRUE(sent.contains("<change id=\"122\">"));
    EXPECT_TRUE(sent.contains("dev_ethernet_2")) << "type 7 sends both Ethernet modules";
}
