#include "panels/uInboundPanelAdapter.h"
#include "support/CorvaneTestAccess.h"

#include "PanelsFixture.h"
#include "device/InboundFixture.h"
#include "device/udmServerTCPIP.h"

#include <QLabel>

using namespace corvane::test;

namespace {

class InboundPanelAdapterTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        adapter = std::make_unique<corvane::InboundPanelAdapter>(*list);
        server = std::make_unique<TdmServerTCPIP>(QStringLiteral("Test"), module.get(), adapter.get(), 0);
        server->SetAutoInsertTicks(2);
    }
    void TearDown() override
    {
        server.reset(); // before the panel list
        adapter.reset();
        PanelsTest::TearDown();
    }
    void connectAndAnswer(const QString& mac)
    {
        ASSERT_TRUE(fake.connectIn(server->ServerPort()));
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
    EXPECT_EQ(panel->NameLabel->text(), QStringLiteral("Test 00"));
    EXPECT_EQ(adapter->DeviceByMac(QStringLiteral("001EC01A2B3C")), panel->Device);
    EXPECT_TRUE(waitFor([&] { return corvane::test::LinkOf(panel->Device)->Connected; }));
    EXPECT_EQ(corvane::test::LinkOf(panel->Device)->Daemon, server.get());
}

TEST_F(InboundPanelAdapterTest, KnownDeviceIsBoundToItsPanelAndInactiveListStopsIt)
{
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

} // namespace
