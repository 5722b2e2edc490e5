#pragma once
// An installation with one Brisal device row whose device is the fake device
// on loopback, and helpers that answer the system query and send notifications.
#include "device/DeviceObjectFixture.h"
#include "support/CorvaneTestAccess.h"
#include "device/uTCorvane.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstQwp.h"
#include "storage/InstallationFixture.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "support/FakeDevice.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>

// Readable texts in failure messages.
#include "support/QStringPrinter.h"

namespace corvane::test {

inline QString BrisalSystemReply()
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/tests/protocol/fixtures/families/system_brisal.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The remote-control bodies the device received, keep-alives left out.
inline QStringList ReceivedBodies(const FakeDevice& device)
{
    QStringList out;
    for (const QwpFrame& frame : device.frames()) {
        if (frame.isRemoteControl())
            out << QString::fromLatin1(frame.body);
    }
    return out;
}

class BrisalDeviceFixture : public InstallationFixture {
protected:
    void SetUp() override
    {
        savedVersion = QwpVersion;
        QwpVersion = QStringLiteral("1.1");
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        ASSERT_TRUE(fake.listen());
        id = module->AddEquipment(QString(), QStringLiteral("127.0.0.1"), 1, QStringLiteral("Studio A"), true,
                                  fake.port());
        ASSERT_GT(id, 0);
        // The reference reply protects remote control with 1234: known here, so no prompt.
        TdmDDBBCorvaneBrisal(fake.port(), QStringLiteral("127.0.0.1"), id, db()).SetRemotePass(1234);
    }

    void TearDown() override { QwpVersion = savedVersion; }

    // Waits for the system query of a new connection and answers it.
    bool answerSystem(TCorvane* device, const QString& body = BrisalSystemReply())
    {
        if (!fake.waitFor([&] {
                for (const QString& b : ReceivedBodies(fake)) {
                    if (b.contains(QLatin1String("system")))
                        return true;
                }
                return false;
            }))
            return false;
        fake.send(fake.reply(body.toUtf8()));
        return fake.waitFor([&] {
            return corvane::test::InfoOf(device).DeviceLists.Channels.Channel2.MainBackupState == QLatin1String("MAIN_ACTIVE");
        });
    }

    // A notification that switches a channel between its main and backup interface.
    void channelStatus(const QString& channel, const QString& status)
    {
        fake.send(fake.notification(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><message "
                                                   "type=\"notification\"><changed><device name=\"%1\"><status>%2"
                                                   "</status></device></changed></message>")
                                        .arg(channel, status)
                                        .toUtf8()));
    }

    void lineStatus(const QString& line, const QString& status)
    {
        fake.send(fake.notification(LineStatusNotification(line, status)));
    }
    // Lets the loop run so that anything due arrives.
    void settle(int ms = 100) { fake.waitFor([] { return false; }, ms); }

    FakeDevice fake;
    int id = -1;
    QString savedVersion;
};

} // namespace corvane::test
