#pragma once
// What every one-channel General window does alike, checked on a window
// already showing its described device.
#include "panels/BrisalDeviceFixture.h"

#include "config/ufmChannelIFAOIP.h"
#include "config/ufmCorvaneConfiguration.h"

#include <QPushButton>
#include <QTest>

namespace corvane::test {

// "I/F Setup" of an AoIP channel opens the AoIP dialog of line 1 once; its
// Apply sends line 1 and the button comes back when the dialog has gone.
inline void CheckInterfaceSetupOpensAoipLineOne(TfmCorvaneConfiguration& w, TCorvane& device, FakeDevice& fake)
{
    fake.clearReceived();
    ASSERT_EQ(device.GetChannelInterfaceKind(0), interfaceKindAoip);
    auto* button = w.findChild<QPushButton*>(QStringLiteral("BIFSetup1"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    auto* aoip = qobject_cast<TfmChannelIFAOIP*>(w.FChannelIFAOIP.data());
    ASSERT_NE(aoip, nullptr);
    EXPECT_EQ(aoip->ChannelIndex(), 0);
    EXPECT_EQ(aoip->parent(), &w);
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(w.findChildren<TfmChannelIFAOIP*>().size(), 1);
    QTest::mouseClick(aoip->findChild<QPushButton*>(QStringLiteral("BOk")), Qt::LeftButton);
    const auto sent = [&] { return ReceivedBodies(fake).filter(QStringLiteral("type=\"update\"")); };
    ASSERT_TRUE(fake.waitFor([&] { return !sent().isEmpty(); }));
    EXPECT_TRUE(sent().first().contains(QLatin1String("<change id=\"110\">")));
    EXPECT_TRUE(sent().first().contains(QLatin1String("<line name=\"dev_aoip_1_1\">")));
    ASSERT_TRUE(fake.waitFor([&] { return !w.FChannelIFAOIP; }));
    EXPECT_TRUE(button->isEnabled());
}

} // namespace corvane::test
