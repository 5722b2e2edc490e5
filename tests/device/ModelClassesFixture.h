#pragma once
// Device objects of every model class on an installation database, each with
// a link that records what the device object hands it instead of sending it.
#include "storage/InstallationFixture.h"
#include "support/CorvaneTestAccess.h"

#include "device/uTCorvane.h"
#include "device/uTCorvaneFactory.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace corvane::test {

struct SentText {
    TQwpSendKind Kind;
    QString Text;
};

// Stands where a demonstration simulator would: the link hands it every text.
class RecordingLink : public LinkSimulator {
public:
    explicit RecordingLink(std::vector<SentText>& sent)
        : m_sent(sent)
    {
    }
    void RaiseConnected() override { }
    void RaiseDisconnected() override { }
    void Send(TQwpSendKind Kind, const QString& Text) override { m_sent.push_back({Kind, Text}); }

private:
    std::vector<SentText>& m_sent;
};

// A short form of one sent text: "Q6 list_channel" for a query, "U110 dev_aoip_1
// dev_aoip_1_1 dev_aoip_1_2" for an update (its id, then every element name in it).
inline QString Signature(const SentText& sent)
{
    if (sent.Kind != qskRemoteControl)
        return QStringLiteral("K%1").arg(int(sent.Kind));
    static const QRegularExpression query(QStringLiteral("<query id=\"(\\d+)\""));
    static const QRegularExpression listName(QStringLiteral("<name>\\s*([^<\\s]+)\\s*</name>"));
    static const QRegularExpression update(QStringLiteral("<(?:add|change|delete) id=\"(\\d+)\""));
    static const QRegularExpression name(QStringLiteral("name=\"([^\"]+)\""));
    if (const auto q = query.match(sent.Text); q.hasMatch())
        return QStringLiteral("Q%1 %2").arg(q.captured(1), listName.match(sent.Text).captured(1));
    if (const auto u = update.match(sent.Text); u.hasMatch()) {
        QStringList parts{QStringLiteral("U") + u.captured(1)};
        auto it = name.globalMatch(sent.Text, u.capturedEnd());
        while (it.hasNext())
            parts << it.next().captured(1);
        return parts.join(QLatin1Char(' '));
    }
    return QStringLiteral("?") + sent.Text.left(60);
}

class ModelClassesFixture : public InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
    }

    void TearDown() override
    {
        for (TCorvane* device : devices)
            device->Free();
        devices.clear();
    }

    // A device row of that model type and the device object that the factory makes for it.
    TCorvane* make(TCorvaneModel type, bool connected = true)
    {
        qint32 id = -1;
        {
            TdmDDBBCorvaneBrisal row(4422, QStringLiteral("127.0.0.1"), -1, db());
            row.SetEquipmentType(type);
            id = row.IdCorvaneDDBB;
        }
        TCorvane* device = CreateCorvaneOfModel(type, module.get(), id, 4422, QStringLiteral("127.0.0.1")).release();
        devices.push_back(device);
        corvane::test::LinkOf(device)->TimerKeepAlive.stop();
        corvane::test::LinkOf(device)->DemoMode = true;
        corvane::test::LinkOf(device)->Simulator = std::make_unique<RecordingLink>(sent);
        corvane::test::LinkOf(device)->Connected = connected;
        return device;
    }

    // What was handed to the link since the last call, in short form.
    QStringList takeSent()
    {
        QStringList out;
        for (const SentText& s : sent)
            out << Signature(s);
        sent.clear();
        return out;
    }

    static TInterfaceTypeEquipment typeOf(int code)
    {
        return TInterfaceTypeEquipment(
            code <= 15 ? InterfaceTypeCodes[code].Kind : interfaceKindNone, static_cast<quint8>(code));
    }

    std::vector<SentText> sent;
    std::vector<TCorvane*> devices;
};

} // namespace corvane::test
