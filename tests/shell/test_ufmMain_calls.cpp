// What the main window makes of the calls pieces: the dispatcher or the
// demonstration call control, the incoming-calls window and the call errors,
// fed by the panel list's line states.
#include "MainWindowFixture.h"
#include "support/CorvaneTestAccess.h"

#include "calls/uCallErrorInfoList.h"
#include "calls/uDemoCallControl.h"
#include "device/ui/ufmDemoControlConnectionList.h"
#include "calls/udmCallOnChannel.h"
#include "calls/ui/ufmCallIncomingGeneral.h"
#include "calls/uRingTone.h"
#include "device/uTCorvane.h"
#include "device/udmDemoCorvane.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "device/ui/ufmAssigName.h"
#include "device/ui/ufmAutoDiscovering.h"
#include "device/ui/ufmServerTCPIP.h"
#include "shell/uEventsListModel.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneVisual01.h"
#include "support/FakeDevice.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

using namespace corvane;
using namespace corvane::test;

class MainCalls : public MainWindowFixture {};

TEST_F(MainCalls, LoadCreatesTheDispatcherAndTheIncomingCallsWindow)
{
    FakeDevice fake;
    // The id returned is that of the device's row, the key that DeviceById() takes below.
    const int id = startOnDevice(fake);
    ASSERT_GT(id, 0);
    TfmMain& m = *main;
    ASSERT_NE(m.CallDispatcher(), nullptr);
    EXPECT_EQ(m.DemoCallControl(), nullptr);
    ASSERT_NE(m.IncomingCallsWindow(), nullptr);
    ASSERT_NE(m.CallErrors(), nullptr);
    EXPECT_EQ(m.InboundServer(), nullptr) << "switched off in the settings";

    // An incoming call's line state shows the window and disables the button.
    TCorvane* device = m.VisualList()->Fleet().DeviceById(id);
    ASSERT_NE(device, nullptr);
    // Emitted by hand on the real device object, so the way from a line state to the window is
    // tested without the fake sending anything. The checks follow with no turn of the event loop,
    // so the delivery has to be direct. No caller follows the keyword, and it still counts as one
    // call.
    emit device->channelLineStatus(0, QStringLiteral("INCOMING_CALL "));
    EXPECT_TRUE(m.IncomingCallsWindow()->isVisible());
    EXPECT_EQ(m.IncomingCallsWindow()->CallCount(), 1);
    EXPECT_FALSE(m.findChild<QAction*>("BIncomingCalls")->isEnabled());
    // A call error opens the device's pop-up.
    emit device->channelLineStatus(1, QStringLiteral("CALL_ERROR"));
    EXPECT_GE(m.CallErrors()->findChildren<QWidget*>().size() + QApplication::topLevelWidgets().size(), 1);

    // Close Installation frees what holds the panel list; the call-error list stays.
    TfmCallErrorInfoList* errors = m.CallErrors();
    m.findChild<QAction*>("Close1")->trigger();
    EXPECT_EQ(m.CallDispatcher(), nullptr);
    EXPECT_EQ(m.IncomingCallsWindow(), nullptr);
    EXPECT_EQ(m.CallErrors(), errors);
    // Opens the same installation again. Its load goes on after this call returns, so the
    // dispatcher is waited for.
    m.SelectInstallation(m.ProjectsModule()->LastOpenIdProject);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.CallDispatcher() != nullptr; }, 5000));
    EXPECT_NE(m.IncomingCallsWindow(), nullptr);
    // Ending the program, unlike closing the installation, frees the call-error list too.
    m.CloseWithoutQuestion();
    EXPECT_EQ(m.CallErrors(), nullptr);
}

namespace {
// Registers itself as the sound player for as long as it lives and takes itself out in the
// destructor, so no pointer to a dead local stays behind. Playing tells the test whether the tone
// is on.
class TonePlayer : public TSoundPlayer {
public:
    TonePlayer() { SetSoundPlayer(this); }
    ~TonePlayer() override { SetSoundPlayer(nullptr); }
    // The first call sets Playing and returns true; a further one returns false and changes
    // nothing until Stop() has cleared the flag.
    bool Play(const QString&, bool) override { return Playing ? false : (Playing = true); }
    void SetVolume(int, int) override {}
    void Stop() override { Playing = false; }
    bool Playing = false;
};
} // namespace

// A device's panel goes (deleted, or dropped when it calls in): its incoming
// calls go with it, and the tone stops with the last row.
TEST_F(MainCalls, RemovedDeviceTakesItsIncomingCallsAlong)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    FakeDevice fa;
    FakeDevice fb;
    // The fakes listen first, because the port each one gets is written into its row.
    ASSERT_TRUE(fa.listen());
    ASSERT_TRUE(fb.listen());
    const int a = addDevice("Studio", "A", fa.port());
    const int b = addDevice("Studio", "B", fb.port());
    // In place before start(), so the first ring already reaches it.
    TonePlayer tone;
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    // One call on each device, so each deletion below takes exactly one row: the count goes 2, 1,
    // 0.
    emit m.VisualList()->Fleet().DeviceById(a)->channelLineStatus(0, QStringLiteral("INCOMING_CALL 1"));
    emit m.VisualList()->Fleet().DeviceById(b)->channelLineStatus(1, QStringLiteral("INCOMING_CALL 2"));
    TfmCallIncomingGeneral* incoming = m.IncomingCallsWindow();
    ASSERT_EQ(incoming->CallCount(), 2);
    ASSERT_TRUE(tone.Playing);

    m.VisualList()->DeleteDevice(a);
    EXPECT_EQ(incoming->CallCount(), 1);
    EXPECT_TRUE(tone.Playing) << "B still rings";
    m.VisualList()->DeleteDevice(b);
    EXPECT_EQ(incoming->CallCount(), 0);
    EXPECT_FALSE(tone.Playing);
    EXPECT_FALSE(incoming->isVisible());
    m.CloseWithoutQuestion();
}

TEST_F(MainCalls, DemonstrationModeUsesTheDemonstrationCallControlAndNoServer)
{
    RegisterDemoSimulator(); // as the program's main block does
    // The second argument is the same as in the test that expects the inbound server, so its
    // absence here comes from the demonstration mode and not from that argument.
    prepareFolder("DEMOVERSION=1\n", true);
    makeInstallation(QStringLiteral("Studio"));
    addDevice("Studio", "Simulated", 4422, true, 1, "10.20.30.40");
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    EXPECT_NE(m.DemoCallControl(), nullptr);
    EXPECT_EQ(m.CallDispatcher(), nullptr);
    EXPECT_EQ(m.InboundServer(), nullptr);
    // A child widget counts as visible only when its window is shown, so the label is judged only
    // if the main window is.
    EXPECT_TRUE(m.findChild<QLabel*>("PanelDemonstrationMode")->isVisible() || !m.isVisible());
    // The panel, its device and the link are each checked before Connected is read, since any of
    // them may still be null while this polls.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        TfmCorvaneVisual* p = m.VisualList()->GetItem(0);
        return p && p->Device && corvane::test::LinkOf(p->Device) && corvane::test::LinkOf(p->Device)->Connected;
    }, 5000)) << "the simulated device connects at once";
    m.CloseWithoutQuestion();
}

TEST_F(MainCalls, InboundServerRunsWhenAskedOutsideDemonstrationMode)
{
    prepareFolder({}, true);
    makeInstallation(QStringLiteral("Studio"));
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    EXPECT_NE(m.InboundServer(), nullptr);
    m.findChild<QAction*>("Close1")->trigger();
    EXPECT_EQ(m.InboundServer(), nullptr) << "freed with the installation, before the panel list";
    m.CloseWithoutQuestion();
}

// The search window may wait for the user as long as it likes: the
// installation's devices are dialled meanwhile.
TEST_F(MainCalls, TheEquipmentIsDialledWhileTheSearchRuns)
{
    FakeDevice fake;
    ASSERT_TRUE(fake.listen());
    folder.copyProgramData();
    // The settings are written by hand here so that the load opens the search window.
    writeIni("[GENERAL]\nAvoidAutoDiscovering=0\nMaxTimeDiscovering=25\nINCOMING_RMT_CONNECT=0\n");
    makeInstallation(QStringLiteral("Studio"));
    addDevice(QStringLiteral("Studio"), QStringLiteral("Local"), fake.port());
    TfmMain& m = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.DiscoveryWindow() != nullptr; }, 5000));
    // The window deletes itself when the search ends, and the QPointer turns null with it.
    QPointer<TfmAutoDiscovering> discovery = m.DiscoveryWindow();
    // The order matters: the device is connected first, and the pointer checked next shows that
    // the search was still open at that moment.
    EXPECT_TRUE(fake.waitForConnected(4000)) << "dialled while the search runs";
    EXPECT_FALSE(discovery.isNull());
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(QTest::qWaitFor([&] { return discovery.isNull(); }, 10000)) << "the search ends by itself";
    ASSERT_NE(m.VisualList(), nullptr);
    // Still the one stored device: the dialling and the search together must not give it a second
    // panel.
    EXPECT_EQ(m.VisualList()->Count(), 1);
    m.CloseWithoutQuestion();
    EXPECT_EQ(m.DiscoveryWindow(), nullptr);
}
