// The call dialog as the program opens it: the main window on two devices of
// different families, a panel's CALL button, the channel-button dispatcher
// and the real call dialog. The call reaches the device it was dialled on.
#include "shell/MainWindowFixture.h"
#include "support/CorvaneTestAccess.h"
#include "calls/udmCallOnChannel.h"
#include "calls/ui/ufmCallOnChannel.h"
#include "panels/ufmCorvaneVisual01.h"
#include "protocol/uQwpRequests.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// Runs the main window with two fake devices and drives it the way a user would, by clicking a
// panel's CALL button and typing into the dialog that the dispatcher opens. Results are read in
// two places: the dialog's own widgets and logic, and the call commands each fake device received.
// SetUp must finish loading and describing both devices before a panel is pressed. Every test
// reaches the dialog through the dispatcher, so each new press has to be followed by a fresh
// lookup.
class CallDialogDispatch : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        prepareFolder();
        makeInstallation(QStringLiteral("Studio"));
        // The first row is the installation's device 1: the call must not land there.
        brisal = addDescribedDevice(fb, modelBrisal, QStringLiteral("A Brisal"));
        talum3 = addDescribedDevice(ft, modelTalum3, QStringLiteral("B Talum3"));
        ASSERT_GT(brisal, 0);
        // Pins the order of the ids: talum3 must not be the first device, or a call wrongly sent
        // to the first one would go unnoticed.
        ASSERT_GT(talum3, brisal);
        start();
        ASSERT_TRUE(waitLoaded());
        // Loading alone is not enough; the tests read panels and channel data, so both devices
        // must have been described first.
        ASSERT_TRUE(QTest::qWaitFor([&] { return described(brisal) && described(talum3); }, 30000));
        ASSERT_NE(main->CallDispatcher(), nullptr);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so main is checked before
        // it is used.
        if (main)
            main->CloseWithoutQuestion();
        MainWindowFixture::TearDown();
    }

    // Presses the CALL button of a channel on the device's panel.
    void pressCall(int id, int channel)
    {
        // A failed ASSERT here leaves only this helper, not the test, which is why the tests check
        // openedDialog() after pressing.
        TfmCorvaneVisual* panel = main->VisualList()->GetByDeviceId(id);
        ASSERT_NE(panel, nullptr);
        panel->EnsureForm();
        // Channels count from 0 while the button names count from 1: channel 1 presses BCall2, any
        // other value BCall1.
        auto* button = panel->MainPanel->findChild<QAbstractButton*>(channel == 1 ? "BCall2" : "BCall1");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 5000));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    TfmCallOnChannel* openedDialog() const
    {
        // Gives null both when the dispatcher has no dialog and when its dialog is of another
        // type.
        return dynamic_cast<TfmCallOnChannel*>(main->CallDispatcher()->CallDialog());
    }
    void dial(const QString& destination)
    {
        // Needs an open dialog, since the result of openedDialog() is used unchecked.
        QLineEdit* edit = openedDialog()->findChild<QLineEdit*>(QStringLiteral("ECall"));
        // A reopened dialog already holds the last destination, so without clearing, the typed
        // text would be mixed with it.
        edit->clear();
        QTest::keyClicks(edit, destination);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    FakeDevice fb;
    FakeDevice ft;
    int brisal = -1;
    int talum3 = -1;
};

TEST_F(CallDialogDispatch, TheCallReachesTheDeviceItWasDialledOnAndIsOfferedAgain)
{
    pressCall(talum3, 1);
    // The QPointer turns null once the dialog is destroyed, which is what the wait after dialling
    // relies on.
    QPointer<TfmCallOnChannel> dialog = openedDialog();
    ASSERT_TRUE(dialog) << "the panel's CALL opens the call dialog";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Logic().DeviceId(), talum3);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("LCorvane"))->text(), QStringLiteral("B Talum3"));
    // Quick Dest. offers the other device, never the calling one.
    std::vector<int> offered;
    for (const TEquipmentCallView& view : dialog->Logic().QuickDestinations())
        offered.push_back(view.IdCorvaneDDBB);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), talum3), 0);

    dial(QStringLiteral("sip:far@10.7.7.7"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !CallCommandsTo(ft).isEmpty(); }, 5000));
    // Comparing the whole list also proves that the call was sent once only, and on channel 1.
    EXPECT_EQ(CallCommandsTo(ft), QStringList{CallMakeMessage(1, QStringLiteral("sip:far@10.7.7.7"))});
    // Leaves time for a stray command to arrive; checked at once, the empty list would prove
    // little.
    QTest::qWait(100);
    EXPECT_TRUE(CallCommandsTo(fb).isEmpty()) << "nothing for the installation's first device";
    QTRY_VERIFY(!dialog);

    pressCall(talum3, 1);
    ASSERT_TRUE(openedDialog());
    EXPECT_EQ(openedDialog()->findChild<QLineEdit*>(QStringLiteral("ECall"))->text(),
              QStringLiteral("sip:far@10.7.7.7"));
    EXPECT_EQ(openedDialog()->Logic().DeviceId(), talum3);
}

TEST_F(CallDialogDispatch, RefreshesReachTheOpenDialogOfThatDeviceOnly)
{
    pressCall(talum3, 0);
    TfmCallOnChannel* dialog = openedDialog();
    ASSERT_TRUE(dialog);
    // The counts before any change are the baseline, so the test does not depend on what the
    // dialog lists at first.
    const int contacts = dialog->ContactFrames().Count();
    const int calls = dialog->CallFrames().Count();
    TCorvane* device = deviceOf(talum3);
    ASSERT_NE(device, nullptr);

    TCallItemConf record;
    record.InterfaceKind = device->GetChannelInterfaceKind(0);
    record.RemoteParty = QStringLiteral("sip:caller@x");
    record.StartTime = QDateTime::currentDateTime();
    // The record is stored before either refresh, so a dialog that wrongly answered the other
    // device's refresh would already show one call more.
    InfoOf(device).Calls.AddCall(record);
    main->CallDispatcher()->RefreshCallDestination(brisal); // another device: nothing
    EXPECT_EQ(dialog->CallFrames().Count(), calls);
    main->CallDispatcher()->RefreshCallDestination(talum3);
    EXPECT_EQ(dialog->CallFrames().Count(), calls + 1);
    main->CallDispatcher()->RefreshContacts();
    // Contacts did not change, so a refresh must rebuild the same number of frames and not append
    // a second set.
    EXPECT_EQ(dialog->ContactFrames().Count(), contacts);
}

TEST_F(CallDialogDispatch, AnotherPanelsCallButtonClosesTheDialog)
{
    pressCall(talum3, 0);
    QPointer<TfmCallOnChannel> first = openedDialog();
    ASSERT_TRUE(first);
    pressCall(brisal, 1);
    // Accepts either outcome for the first dialog: already destroyed, or still alive but hidden.
    EXPECT_FALSE(first && first->isVisible());
    ASSERT_TRUE(openedDialog());
    EXPECT_EQ(openedDialog()->Logic().DeviceId(), brisal);
    EXPECT_EQ(openedDialog()->Logic().Channel(), 1);
    // Opening a dialog and replacing it with another must not dial on either device.
    EXPECT_TRUE(CallCommandsTo(fb).isEmpty());
    EXPECT_TRUE(CallCommandsTo(ft).isEmpty());
}

} // namespace
