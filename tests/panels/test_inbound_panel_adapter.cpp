/*
 * Lets fake devices connect in to a listening server over local TCP and checks what happens to the
 * panels. The server sends a frame first, the device answers with its identity, and the adapter
 * ties the connection to the panel of the row with that identity or has a new panel made. The
 * later tests drop connections and check when panel and row go, when they stay, and what a
 * reconnect changes. All of this runs through the event loop, so results are waited for, and
 * things that must not happen are given a fixed time to show up.
 */
#include "panels/uInboundPanelAdapter.h"
#include "support/CorvaneTestAccess.h"

#include "PanelsFixture.h"
#include "device/InboundFixture.h"
#include "device/udmServerTCPIP.h"

#include "panels/ufmCorvaneBrisalVisual.h"
#include "panels/ufmLogon.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

using namespace corvane::test;

namespace {

// Adds an adapter and a server to the panel list of PanelsTest. The adapter works on the list and
// the server on the adapter, which fixes the order of building and tearing down.
class InboundPanelAdapterTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        adapter = std::make_unique<corvane::InboundPanelAdapter>(*list);
        server = std::make_unique<TdmServerTCPIP>(QStringLiteral("Test"), module.get(), adapter.get(), 0);
        server->SetAutoInsertTicks(2);
        // The link runs both ways: the server was built with the adapter, and the adapter now gets
        // the server, so this can come only when both exist.
        adapter->KeepClaimedRows(server.get());
    }
    void TearDown() override
    {
        server.reset(); // before the panel list
        // The server was given a pointer to the adapter, so the adapter may go only after it.
        adapter.reset();
        PanelsTest::TearDown();
    }
    // Plays a device that connects in and identifies itself. A failed ASSERT here leaves only this
    // helper and the test goes on, so callers still wait for the outcome they need.
    void connectAndAnswer(const QString& mac)
    {
        ASSERT_TRUE(fake.connectIn(server->ServerPort()));
        // The server speaks first, and the answer is sent only once its frame has arrived.
        ASSERT_TRUE(fake.waitForFrames(1));
        fake.send(fake.reply(ListInfoAnswer(mac)));
    }

    std::unique_ptr<corvane::InboundPanelAdapter> adapter;
    std::unique_ptr<TdmServerTCPIP> server;
};

TEST_F(InboundPanelAdapterTest, NewDeviceGetsAShownPanelWithItsDescription)
{
    connectAndAnswer(QStringLiteral("001EC01A2B3C"));
    ASSERT_TRUE(waitFor([&] { return list->Count() == 1; }));
    TfmCorvaneVisual* panel = list->GetItem(0);
    EXPECT_EQ(panel->MainPanel->parentWidget(), area.get());
    EXPECT_FALSE(panel->MainPanel->isHidden());
    // The text begins with the name "Test" that the server was built with.
    EXPECT_EQ(panel->NameLabel->text(), QStringLiteral("Test 00"));
    EXPECT_EQ(adapter->DeviceByMac(QStringLiteral("001EC01A2B3C")), panel->Device);
    EXPECT_TRUE(waitFor([&] { return corvane::test::LinkOf(panel->Device)->Connected; }));
    EXPECT_EQ(corvane::test::LinkOf(panel->Device)->Daemon, server.get());
}

TEST_F(InboundPanelAdapterTest, KnownDeviceIsBoundToItsPanelAndInactiveListStopsIt)
{
    // The row already has the identity the fake will answer with, so the connection goes to this
    // row's panel and the count stays at 1.
    const int id = addRow(QStringLiteral("Studio"), 4000, false, 1, QStringLiteral("127.0.0.1"),
                          QStringLiteral("001EC01A2B3C"));
    TfmCorvaneVisual* panel = addPanel(id, 4000);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(adapter->ExistsHostPort(QStringLiteral("127.0.0.1"), 4000));
    connectAndAnswer(QStringLiteral("001EC01A2B3C"));
    ASSERT_TRUE(waitFor([&] { return corvane::test::LinkOf(panel->Device)->Connected; }));
    EXPECT_EQ(list->Count(), 1);

    list->SetActive(false);
    EXPECT_FALSE(adapter->IsActive());
}

// A device that connects in drops while another device's access-code prompt is
// open: its panel goes at once. When its own prompt holds the removal back, the
// device connecting again cancels it and keeps its panel, row and connection.
TEST_F(InboundPanelAdapterTest, DropRemovalWaitsOnlyForItsOwnPromptAndAReconnectCancelsIt)
{
    const QString macA = QStringLiteral("001EC01A2B3C");
    const QString macC = QStringLiteral("001EC01A2B3D");
    const int other = addRow(QStringLiteral("Other"), 4001, true, 1);
    auto* otherPanel = dynamic_cast<TfmCorvaneBrisalVisual*>(addPanel(other, 4001, 1));
    ASSERT_NE(otherPanel, nullptr);
    // With the flag still set, Request would find the code accepted and open no prompt.
    TCorvaneTestAccess::RemotePasswordOk(corvane::test::DeviceOf(otherPanel->Device)) = false;
    otherPanel->Logon.Request(otherPanel->Device); // the real prompt, application modal
    ASSERT_TRUE(waitFor([] { return qobject_cast<TfmLogon*>(QApplication::activeModalWidget()) != nullptr; }));
    QPointer<TfmLogon> otherPrompt = qobject_cast<TfmLogon*>(QApplication::activeModalWidget());

    const int a = addRow(QStringLiteral("A"), 4002, false, 1, QStringLiteral("127.0.0.1"), macA);
    TfmCorvaneVisual* panelA = addPanel(a, 4002, 1);
    connectAndAnswer(macA);
    ASSERT_TRUE(waitFor([&] { return corvane::test::LinkOf(panelA->Device)->Connected; }));
    fake.closeConnection();
    EXPECT_TRUE(waitFor([&] { return list->GetByDeviceId(a) == nullptr; })) << "not held back by the other prompt";
    // The row went together with the panel, so its identity is free again.
    EXPECT_TRUE(module->IsDeviceIdFree(macA));
    EXPECT_TRUE(otherPanel->Logon.Running());

    const int c = addRow(QStringLiteral("C"), 4003, false, 1, QStringLiteral("127.0.0.1"), macC);
    auto* panelC = dynamic_cast<TfmCorvaneBrisalVisual*>(addPanel(c, 4003, 1));
    ASSERT_NE(panelC, nullptr);
    TfmLogon::TDone answerC;
    // Keeps the callback instead of opening a window, so this prompt stays open until the test
    // calls answerC.
    panelC->Logon.Prompt = [&](const QString&, int, TfmLogon::TDone Done) { answerC = std::move(Done); };
    // A device object of its own, so that its connection can be dropped and later replaced by a
    // second one with the same identity.
    FakeDevice first;
    ASSERT_TRUE(first.connectIn(server->ServerPort()));
    ASSERT_TRUE(first.waitForFrames(1));
    first.send(first.reply(ListInfoAnswer(macC)));
    ASSERT_TRUE(waitFor([&] { return corvane::test::LinkOf(panelC->Device)->Connected; }));
    TCorvaneTestAccess::RemotePasswordOk(corvane::test::DeviceOf(panelC->Device)) = false;
    panelC->Logon.Request(panelC->Device);
    ASSERT_TRUE(panelC->Logon.Running());

    first.closeConnection();
    ASSERT_TRUE(waitFor([&] { return !corvane::test::LinkOf(panelC->Device)->Connected; }));
    // A removal that must not happen cannot be waited for, so it gets time to happen before the
    // check.
    settle(200);
    ASSERT_EQ(list->GetByDeviceId(c), panelC) << "held back by its own prompt";
    FakeDevice back;
    ASSERT_TRUE(back.connectIn(server->ServerPort()));
    ASSERT_TRUE(back.waitForFrames(1));
    back.send(back.reply(ListInfoAnswer(macC)));
    ASSERT_TRUE(waitFor([&] { return corvane::test::LinkOf(panelC->Device)->Connected; }));

    // Both prompts are answered: nothing is removed any more.
    answerC(1234);
    // The pointer turns null if the window is destroyed, so this proves that the first prompt
    // outlasted the whole exchange with C.
    ASSERT_FALSE(otherPrompt.isNull());
    otherPrompt->findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(QStringLiteral("1234"));
    otherPrompt->accept();
    // A removal still pending from the drop would run now that no prompt holds it back.
    settle(300);
    EXPECT_EQ(list->GetByDeviceId(c), panelC);
    EXPECT_TRUE(corvane::test::LinkOf(panelC->Device)->Connected);
    EXPECT_FALSE(module->IsDeviceIdFree(macC));
    // The new connection itself must survive, not just the panel.
    EXPECT_TRUE(back.isConnected());
    EXPECT_NE(list->GetByDeviceId(other), nullptr);
}

// A device that connects in drops while a stranger claims its identity from
// another address: its row stays and its panel waits for it, and the device
// coming back from its own address gets it again.
TEST_F(InboundPanelAdapterTest, ADroppedDeviceKeepsItsRowWhileItsIdentityIsClaimed)
{
    const QString mac = QStringLiteral("001EC01A2B3C");
    const int id = addRow(QStringLiteral("Studio"), 4000, false, 1, QStringLiteral("127.0.0.1"), mac);
    ASSERT_NE(addPanel(id, 4000, 1), nullptr);
    connectAndAnswer(mac);
    // The panel is looked up anew on each pass and tested for null first, as the list may not hold
    // it at that moment.
    ASSERT_TRUE(waitFor([&] { return list->GetByDeviceId(id) && corvane::test::LinkOf(list->GetByDeviceId(id)->Device)->Connected; }));

    RawDevice stranger;
    ASSERT_TRUE(stranger.connectFrom(QStringLiteral("127.0.0.2"), server->ServerPort()));
    stranger.answer(fake, ListInfoAnswer(mac));
    // The claim must be known before the drop. Without one, the drop would remove panel and row,
    // as it does for device A in the test above.
    ASSERT_TRUE(waitFor([&] { return server->IsClaimed(mac); }));

    fake.closeConnection();
    settle(300);
    EXPECT_FALSE(module->IsDeviceIdFree(mac)) << "the device's row stays";
    TfmCorvaneVisual* waiting = list->GetByDeviceId(id);
    ASSERT_NE(waiting, nullptr) << "its panel waits for it";
    // The panel stays without a connection: the stranger's has not been given to it.
    EXPECT_FALSE(corvane::test::LinkOf(waiting->Device)->Connected);

    FakeDevice back;
    ASSERT_TRUE(back.connectIn(server->ServerPort()));
    ASSERT_TRUE(back.waitForFrames(1));
    back.send(back.reply(ListInfoAnswer(mac)));
    EXPECT_TRUE(waitFor([&] {
        TfmCorvaneVisual* panel = list->GetByDeviceId(id);
        return panel && corvane::test::LinkOf(panel->Device)->Connected;
    }));
    // The stranger got no panel of its own, and the returning device did not get a second one.
    EXPECT_EQ(list->Count(), 1);
}

} // namespace
