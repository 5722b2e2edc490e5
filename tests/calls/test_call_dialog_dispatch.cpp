// The call dialog opened by the channel-button dispatcher, as the program
// does it: the call reaches the device through the dispatcher.
#include "CallDialogFixture.h"
#include "support/CorvaneTestAccess.h"
#include "calls/udmCallOnChannel.h"
#include "calls/ui/ufmCallOnChannel.h"

#include <QLineEdit>
#include <QTest>

using namespace corvane;
using namespace corvane::test;
using namespace corvane::test::calldialog;

namespace {

class CallDialogDispatch : public CallDialogFixture {
protected:
    void SetUp() override
    {
        CallDialogFixture::SetUp();
        dispatcher = std::make_unique<TdmCallOnChannel>(nullptr, nullptr, directory);
        corvane::test::InfoOf(brisal).DeviceLists.Interfaces.Aoip.Line1.Status = QStringLiteral("OK");
        corvane::test::InfoOf(brisal).DeviceLists.Interfaces.Aoip.Line2.Status = QStringLiteral("OK");
    }
    void TearDown() override
    {
        dispatcher.reset();
        CallDialogFixture::TearDown();
    }
    TfmCallOnChannel* openedDialog() const { return dynamic_cast<TfmCallOnChannel*>(dispatcher->CallDialog()); }

    std::unique_ptr<TdmCallOnChannel> dispatcher;
};

TEST_F(CallDialogDispatch, TypedDestinationOnAnIdleChannelIsCalledAndOfferedAgain)
{
    dispatcher->ChannelButton(id, 1);
    QPointer<TfmCallOnChannel> dialog = openedDialog();
    ASSERT_TRUE(dialog) << "the dispatcher makes the call dialog by default";
    EXPECT_TRUE(dialog->isVisible());
    QLineEdit* edit = dialog->findChild<QLineEdit*>(QStringLiteral("ECall"));
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("sip:far@10.7.7.7"));
    QTest::keyClick(edit, Qt::Key_Return);

    EXPECT_EQ(sent(), QStringList{CallMakeMessage(1, QStringLiteral("sip:far@10.7.7.7"))});
    EXPECT_EQ(dispatcher->CallDialog(), nullptr);
    QTRY_VERIFY(!dialog);

    dispatcher->ChannelButton(id, 1);
    ASSERT_TRUE(openedDialog());
    EXPECT_EQ(openedDialog()->findChild<QLineEdit*>(QStringLiteral("ECall"))->text(),
              QStringLiteral("sip:far@10.7.7.7"));
}

TEST_F(CallDialogDispatch, RefreshesReachTheOpenDialog)
{
    dispatcher->ChannelButton(id, 0);
    TfmCallOnChannel* dialog = openedDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->ContactFrames().Count(), 0);
    corvane::test::InfoOf(brisal).Books.Contacts.AddContact(QStringLiteral("o1"), QStringLiteral("New"), 0, QString(),
                                                  QString(), QStringLiteral("sip:new@x"), 0);
    dispatcher->RefreshContacts();
    EXPECT_EQ(dialog->ContactFrames().Count(), 1);

    TCallItemConf record;
    record.InterfaceKind = interfaceKindAoip;
    record.RemoteParty = QStringLiteral("sip:caller@x");
    record.StartTime = QDateTime::currentDateTime();
    corvane::test::InfoOf(brisal).Calls.AddCall(record);
    dispatcher->RefreshCallDestination(id + 1000); // another device: nothing
    EXPECT_EQ(dialog->CallFrames().Count(), 0);
    dispatcher->RefreshCallDestination(id);
    EXPECT_EQ(dialog->CallFrames().Count(), 1);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("ECall"))->text(), QStringLiteral("sip:caller@x"));
}

TEST_F(CallDialogDispatch, AnotherChannelButtonClosesTheDialog)
{
    dispatcher->ChannelButton(id, 0);
    QPointer<TfmCallOnChannel> first = openedDialog();
    ASSERT_TRUE(first);
    dispatcher->ChannelButton(id, 1);
    EXPECT_FALSE(first && first->isVisible());
    ASSERT_TRUE(openedDialog());
    EXPECT_EQ(openedDialog()->Logic().Channel(), 1);
    EXPECT_TRUE(sent().isEmpty());
}

} // namespace
