/*
 * Gives the tool window tests a running fake device, a panel list and two recorders, one for
 * message texts and one for opened links. Set-up builds the base fixture first, then starts
 * listening and installs the recorders; tear-down goes the other way. A test adds panels that are
 * either idle or fully connected, acts on a window, then compares recorded texts or the request
 * bodies that arrived at the fake device since a noted count.
 */
#pragma once
// A panel list with Brisal panels on the fake device, for the tool and log windows.
#include "panels/BrisalDeviceFixture.h"
#include "panels/PanelsFixture.h"

#include "device/ui/uMessageService.h"
#include "shell/ui/uShellServices.h"

#include <QCoreApplication>

namespace corvane::test {

class ToolWindowsTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        ASSERT_TRUE(fake.listen());
        MessageService::SetResponder([this](const QString& text, bool) {
            asked << text;
            return true;
        });
        ShellServices::SetUrlOpener([this](const QUrl& url) { opened << url; });
    }
    void TearDown() override
    {
        // The responder captures this fixture, so it has to be gone before the fixture is.
        MessageService::SetResponder(nullptr);
        ShellServices::SetUrlOpener(nullptr);
        // Pending deletions run while the base fixture's objects still exist.
        flushDeletes();
        PanelsTest::TearDown();
    }

    // The device on the fake device, connected and described by the reference reply.
    TfmCorvaneVisual* connectedPanel(const QString& description = QStringLiteral("Studio A"))
    {
        const int id = addRow(description, fake.port());
        TdmDDBBCorvaneBrisal(fake.port(), QStringLiteral("127.0.0.1"), id, db()).SetRemotePass(1234);
        TfmCorvaneVisual* panel = addPanel(id, fake.port());
        if (!panel)
            return nullptr;
        panel->Connect();
        if (!fake.waitForConnected() || !waitFor([&] { return panel->Device->IsConnected(); }))
            return nullptr;
        // The reply goes out only after the panel has sent a first request.
        if (!waitFor([&] { return !ReceivedBodies(fake).isEmpty(); }))
            return nullptr;
        fake.send(fake.reply(BrisalSystemReply().toUtf8()));
        // A filled Cpu text is the sign that the reply was read.
        if (!waitFor([&] { return !panel->Device->Info().ListInfo.Version.Info.Cpu.isEmpty(); }))
            return nullptr;
        return panel;
    }
    // A device that is never connected.
    TfmCorvaneVisual* idlePanel(const QString& description, const QString& ip, quint16 port)
    {
        return addPanel(addRow(description, port, true, 1, ip), port, 1, ip);
    }
    QStringList bodiesAfter(int count) const { return ReceivedBodies(fake).mid(count); }

    // Delivers pending deleteLater calls at once, without returning to an event loop.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QStringList asked;
    QList<QUrl> opened;
};

} // namespace corvane::test
