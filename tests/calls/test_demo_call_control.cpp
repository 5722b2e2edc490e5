// The call button in demonstration mode: the dispatcher's call and hang-up go
// to the simulation, its errors to the control's own pop-ups, and the
// connection list shows the table.
#include "CallsTestSupport.h"
#include "support/CorvaneTestAccess.h"
#include "device/DemoInstallationFixture.h"
#include "calls/uDemoCallControl.h"
#include "device/udmDemoCorvane.h"
#include "device/ui/ufmDemoControlConnectionList.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTableView>
#include <QTest>

using namespace corvane::test;

namespace {

// Runs two simulated sites, Madrid and Lugo, behind one demo call control and presses its channel
// buttons as a user would. A press reaches the dispatcher, which asks the factory for a dialog.
// The test then calls that dialog's OnCall in place of a chosen destination, and the simulation
// moves the channel states of both devices. Refused calls go to the error view factory instead,
// which records their arguments. The sites must be connected before the control is used, and the
// control must go before them.
class DemoCallButton : public corvane::test::DemoInstallationFixture {
protected:
    void SetUp() override
    {
        DemoInstallationFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Taken while the vector is still empty: the sites added next are found only because the
        // directory looks at the vector itself on each lookup.
        directory = DirectoryOf(devices);
        madrid = site("Madrid", "172.56.21.12", modelVastrel);
        lugo = site("Lugo", "172.56.21.47", modelBrisal);
        control = std::make_unique<TDemoCallControl>(nullptr, nullptr, directory);
        prompter = &prompts;
        prompter->Answer = true;
        control->Dispatcher().CallDialogFactory = [this](const TCallDialogRequest& request) {
            auto* dialog = new FakeCallDialog(request);
            dialogs.push_back(dialog);
            return dialog;
        };
        control->CallErrors().ViewFactory = [this](const TCallErrorViewArgs& args) -> TCallErrorView* {
            // The arguments are kept before the view exists, so tests check what a pop-up was
            // asked to show without opening one.
            errorPopups.push_back(args);
            return new NullView;
        };
    }
    void TearDown() override
    {
        // The control goes before the devices its directory leads to, and the devices before the
        // base fixture, whose module they were created with.
        control.reset();
        for (TCorvane* d : devices)
            d->Free();
        DemoInstallationFixture::TearDown();
    }
    TCorvane* site(const char* description, const char* host, TCorvaneModel model)
    {
        const int id = module->AddEquipment(QString(), QString::fromLatin1(host), model,
                                            QString::fromLatin1(description), true, 4422);
        TCorvane* d = corvane::CreateCorvaneOfModel(model, module.get(), id, 4422, QString::fromLatin1(host)).release();
        devices.push_back(d);
        bool system = false;
        // Set before Connect() so that the first system report cannot be missed.
        corvane::test::HooksOf(d).OnSystemReceived = [&system](int) { system = true; };
        corvane::test::LinkOf(d)->Connect();
        EXPECT_TRUE(WaitFor([&] { return system; }));
        // The hook refers to the local flag, so it must be removed before returning; a later
        // report would write to a variable that is gone.
        corvane::test::HooksOf(d).OnSystemReceived = nullptr;
        return d;
    }
    static int idOf(TCorvane* d) { return corvane::test::DatabaseOf(d).IdCorvaneDDBB; }

    struct NullView : QWidget, TCallErrorView {
        void InsertRow(const QString&, const QString&) override {}
        void MoveTo(const QPoint&) override {}
        void MoveOverOwner() override {}
        QPoint Position() const override { return {}; }
        void ShowView() override {}
        void FreeView(bool Deferred) override
        {
            // A deferred free lets a handler still running in the view finish first; otherwise the
            // view, made with new, is deleted on the spot.
            if (Deferred)
                deleteLater();
            else
                delete this;
        }
        QWidget* Window() override { return this; }
    };

    std::vector<TCorvane*> devices;
    corvane::TDeviceDirectoryFunctions directory;
    TCorvane* madrid = nullptr;
    TCorvane* lugo = nullptr;
    std::unique_ptr<TDemoCallControl> control;
    FakePrompter prompts;
    FakePrompter* prompter = nullptr;
    std::vector<QPointer<FakeCallDialog>> dialogs;
    std::vector<TCallErrorViewArgs> errorPopups;
};

TEST_F(DemoCallButton, CallAndHangUpFromTheButtonAreSimulated)
{
    control->ChannelButton(idOf(madrid), 0);
    ASSERT_EQ(dialogs.size(), 1u);
    // The digit in the user name is the channel counted from one: lugo2 rings Lugo's channel index
    // 1, and madrid1 below is Madrid's index 0.
    dialogs[0]->OnCall(idOf(madrid), 0, QStringLiteral("sip:lugo2@172.56.21.47"));
    ASSERT_TRUE(WaitFor([&] { return madrid->GetChannelCallState(0) == callStateConnected; }));
    ASSERT_TRUE(WaitFor([&] { return lugo->GetChannelCallState(1) == callStateConnected; }));

    control->ShowConnectionList();
    TfmDemoControlConnectionList* window = control->ConnectionList();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(window->Connections.rowCount(), 1);
    const QStringList row = {window->Connections.Text(0, 1), window->Connections.Text(0, 2),
                             window->Connections.Text(0, 3), window->Connections.Text(0, 4),
                             window->Connections.Text(0, 5), window->Connections.Text(0, 6)};
    EXPECT_EQ(row, (QStringList{"Madrid", "Channel 1", "Lugo", "Channel 2", "Direct SIP", "CONNECTED"}));
    EXPECT_EQ(window->CallSource.Text(0, 1), QStringLiteral("Outgoing"));
    EXPECT_EQ(window->CallDestination.Text(0, 1), QStringLiteral("Incoming"));
    EXPECT_EQ(window->CallDestination.Text(0, 4), QStringLiteral("madrid1@172.56.21.12"));
    window->grab().save(QStringLiteral("/tmp/i20_demolist.png"));

    // The connected channel's button asks, then the simulation hangs up both ends.
    control->ChannelButton(idOf(lugo), 1);
    EXPECT_EQ(prompter->Questions, QStringList{QStringLiteral("Disconnect Channel 2. \r\nAre you sure ?")});
    EXPECT_TRUE(WaitFor([&] { return madrid->GetChannelCallState(0) == callStateOk; }));
    EXPECT_TRUE(WaitFor([&] { return lugo->GetChannelCallState(1) == callStateOk; }));
    // The open window must follow the simulation: its table empties with the connection, without
    // being shown again.
    EXPECT_EQ(control->Simulation().Connections.Count(), 0);
    EXPECT_EQ(window->Connections.rowCount(), 0);
}

TEST_F(DemoCallButton, SimulatedErrorsGoToTheControlsOwnPopups)
{
    control->ChannelButton(idOf(madrid), 1);
    ASSERT_EQ(dialogs.size(), 1u);
    dialogs[0]->OnCall(idOf(madrid), 1, QStringLiteral("sip:nobody@172.56.21.47"));
    // There is no wait here, so the error has to reach the factory before OnCall returns.
    ASSERT_EQ(errorPopups.size(), 1u);
    EXPECT_EQ(errorPopups[0].Device, madrid);
    EXPECT_EQ(errorPopups[0].Description, QStringLiteral("Madrid"));
    EXPECT_EQ(control->CallErrors().Count(), 1);
}

} // namespace
