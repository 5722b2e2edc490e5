// The running main window on an installation holding one fake device of every
// family and one of unknown model, as a new user tries it: each panel's CALL
// reaches its own device and no other, its General and vu-meter windows stay
// above the main window, and after everything is closed every device is
// still connected.
#include "MainWindowFixture.h"
#include "PanelWindowChecks.h"

#include "calls/udmCallOnChannel.h"
#include "calls/ui/ufmCallOnChannel.h"
#include "device/ui/ufmVumeterXBase.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "panels/ufmCorvaneUnknownVisual01.h"
#include "protocol/uQwpRequests.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

using namespace corvane;
using namespace corvane::test;

namespace {

// Runs the whole main window against nine fake devices, one per model in the list. The devices are
// stored in the installation first, then the window starts, connects and describes them from their
// replies. For each known model the test places a call through that panel and compares the
// commands received by all the fakes, then opens two panel windows and checks their stacking. The
// fakes' record of received commands is shared by the rounds, so it is cleared at the end of each.
// A last pass confirms that no link was lost or remade.
struct FleetDevice {
    TCorvaneModel model = modelUnknown;
    int id = -1;
    // Held by pointer so that the fake keeps its address when the vector grows and moves its
    // elements; addDescribedDevice was given a reference to it.
    std::unique_ptr<FakeDevice> fake = std::make_unique<FakeDevice>();
};

class MixedFleet : public MainWindowFixture {};

TEST_F(MixedFleet, EachPanelCallsItsOwnDeviceAndItsWindowsStayAboveTheMainWindow)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    std::vector<FleetDevice> fleet;
    for (const TCorvaneModel model : {modelBrisal, modelOstrand, modelTalum, modelVastrel, modelNolk, modelTalum2,
                                      modelTalum3, modelMorvik, modelUnknown}) {
        // This reference is good until the next emplace_back, which may move the elements. The
        // size already counts the new entry, so the names run from "Device 1" to "Device 9".
        FleetDevice& d = fleet.emplace_back();
        d.model = model;
        d.id = addDescribedDevice(*d.fake, model, QStringLiteral("Device %1").arg(int(fleet.size())));
        ASSERT_GT(d.id, 0);
    }
    start();
    main->show();
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The unknown model is left out of this wait and is checked for its link alone further
        // down.
        for (const FleetDevice& d : fleet) {
            if (d.model != modelUnknown && !described(d.id))
                return false;
        }
        return true;
    }, 60000)) << "every known device described by its reply";
    // Relies on modelUnknown standing last in the list of models above.
    FleetDevice& unknown = fleet.back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return unknown.fake->isConnected(); }, 10000));
    ASSERT_NE(main->CallDispatcher(), nullptr);

    for (FleetDevice& d : fleet) {
        if (d.model == modelUnknown)
            continue;
        SCOPED_TRACE(d.model);
        // One cast serves all the known families: their panels have to be this class or derive
        // from it, so the same button names work for them.
        auto* panel = qobject_cast<TfmCorvaneBrisalVisual*>(main->VisualList()->GetByDeviceId(d.id));
        ASSERT_NE(panel, nullptr);
        panel->EnsureForm();

        // CALL on the panel's first idle channel, dial, and the call reaches this device only.
        TCorvane* device = deviceOf(d.id);
        ASSERT_NE(device, nullptr);
        // Falls back to channel 1 when channel 0 is not idle, and the next line checks that
        // choice. Channel 0 goes with BCall1, channel 1 with BCall2.
        const int channel = device->GetChannelCallState(0) == callStateOk ? 0 : 1;
        ASSERT_EQ(device->GetChannelCallState(channel), callStateOk) << "the reference reply has an idle channel";
        QAbstractButton* call = PanelButton(*panel, channel == 0 ? "BCall1" : "BCall2");
        ASSERT_NE(call, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return call->isEnabled(); }, 5000));
        QTest::mouseClick(call, Qt::LeftButton);
        QPointer<TfmCallOnChannel> dialog = dynamic_cast<TfmCallOnChannel*>(main->CallDispatcher()->CallDialog());
        // No wait is needed: the dialog has to exist as soon as the click returns.
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->Logic().DeviceId(), d.id);
        for (const TEquipmentCallView& view : dialog->Logic().QuickDestinations())
            EXPECT_NE(view.IdCorvaneDDBB, d.id) << "the calling device is no quick destination";
        QLineEdit* edit = dialog->findChild<QLineEdit*>(QStringLiteral("ECall"));
        QString destination = edit->text(); // a V.35 channel needs none: the dialog says so
        // The device id is part of the typed destination, so the commands of two devices can never
        // look alike. With the field disabled there is no Return key to press, and DoCall is run
        // directly with the text the dialog put there.
        if (edit->isEnabled()) {
            destination = QStringLiteral("sip:studio%1@10.0.0.1").arg(d.id);
            edit->clear();
            QTest::keyClicks(edit, destination);
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            dialog->DoCall();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !CallCommandsTo(*d.fake).isEmpty(); }, 5000));
        // Leaves time for a repeated or misdirected command to arrive; the exact comparison with a
        // one-entry list and the loop over the other fakes would then catch it.
        QTest::qWait(50);
        EXPECT_EQ(CallCommandsTo(*d.fake), QStringList{CallMakeMessage(channel, destination)});
        for (const FleetDevice& other : fleet) {
            if (&other != &d)
                EXPECT_TRUE(CallCommandsTo(*other.fake).isEmpty()) << "a call of device " << d.id << " reached " << other.id;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog; }, 2000));

        // Its General and vu-meter windows stay above the main window after a click on it.
        QAbstractButton* generalButton = PanelButton(*panel, "BGeneral");
        QAbstractButton* vuButton = PanelButton(*panel, "BVu");
        ASSERT_TRUE(generalButton && vuButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return generalButton->isEnabled() && vuButton->isEnabled(); }));
        QTest::mouseClick(generalButton, Qt::LeftButton);
        QTest::mouseClick(vuButton, Qt::LeftButton);
        // Copies of the panel's pointers, so that the wait after close() sees the windows
        // themselves destroyed, whatever the panel does with its own members.
        const QPointer<QWidget> general = panel->General.data();
        const QPointer<QWidget> vumeter = panel->Vumeter.data();
        ASSERT_TRUE(general);
        ASSERT_TRUE(vumeter);
        ClickOnMainWindow(*main);
        EXPECT_TRUE(SitsAbove(general, main.get()));
        EXPECT_TRUE(SitsAbove(vumeter, main.get()));
        general->close();
        vumeter->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !general && !vumeter; }, 2000)) << "closed windows are freed";
        // Without this, the next round would find this device's call and take it for one of its
        // own gone astray.
        d.fake->clearReceived();
    }

    // Everything closed: every device is still connected.
    QTest::qWait(300);
    for (const FleetDevice& d : fleet) {
        EXPECT_TRUE(d.fake->isConnected()) << d.id;
        // A count of 1 tells a link that held throughout from one that dropped and was accepted
        // again, which isConnected() alone would not show.
        EXPECT_EQ(d.fake->acceptedCount(), 1) << d.id;
        if (d.model != modelUnknown) {
            ASSERT_NE(deviceOf(d.id), nullptr);
            EXPECT_TRUE(deviceOf(d.id)->IsConnected()) << d.id;
        }
    }
    EXPECT_NE(qobject_cast<TfmCorvaneUnknownVisual*>(main->VisualList()->GetByDeviceId(unknown.id)), nullptr);
    main->CloseWithoutQuestion();
}

} // namespace
