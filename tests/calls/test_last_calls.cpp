// The last-calls window of the call dialog: its three views, their texts,
// and what "Select" does with and without a row.
#include "CallDialogFixture.h"
#include "support/CorvaneTestAccess.h"
#include "calls/ui/ufmCallOnChannel.h"
#include "calls/ui/ufmLastCalls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace corvane;
using namespace corvane::test;
using namespace corvane::test::calldialog;

namespace {

// Runs the window against a register of four calls, two incoming on channel 0 and two outgoing on
// channel 1, added out of time order so that sorting shows. The helpers drive the window through
// its child widgets, while the row texts are read from its model. A taken call comes back through
// OnCallSelected into selected; the request to select a call lands in the inherited messages. The
// window frees itself after closing, so a QPointer tracks it.
class LastCalls : public CallDialogFixture {
protected:
    void SetUp() override
    {
        CallDialogFixture::SetUp();
        const QDateTime t0(QDate(2026, 5, 1), QTime(8, 0));
        add(0, 0, QStringLiteral("sip:in1@x"), t0, 30);
        // 3661 seconds are one hour, one minute and one second, so the duration text must carry
        // into all three fields.
        add(0, 1, QStringLiteral("600100"), t0.addSecs(600), 3661);
        add(1, 0, QStringLiteral("sip:out1@x"), t0.addSecs(300), 0);
        add(1, 0, QStringLiteral("sip:out2@x"), t0.addSecs(900), 59);
    }
    void TearDown() override
    {
        // The window has no parent, so the fixture frees it if a test left it open. After a close
        // the QPointer is null and the delete does nothing. It goes before the base teardown
        // because it was given a raw pointer to brisal.
        delete window.data();
        CallDialogFixture::TearDown();
    }
    void add(quint8 direction, quint8 kind, const QString& party, const QDateTime& start, int seconds)
    {
        TCallItemConf record;
        record.Direction = direction;
        record.Channel = direction; // the register's own channel, shown as is
        record.InterfaceKind = kind;
        record.RemoteParty = party;
        record.StartTime = start;
        record.EndTime = start.addSecs(seconds);
        corvane::test::InfoOf(brisal).Calls.AddCall(record);
    }
    TfmLastCalls* open(int channel)
    {
        window = new TfmLastCalls(nullptr, channel, brisal.get());
        // Appending, not overwriting, lets a test prove both that nothing was taken and that a
        // call was taken just once.
        window->OnCallSelected = [this](const QString& text) { selected << text; };
        window->show();
        return window;
    }
    QStringList column(int col) const
    {
        QStringList out;
        const auto& rows = window->Rows();
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.data(rows.index(r, col)).toString();
        return out;
    }
    QTableView* list() const { return window->findChild<QTableView*>(QStringLiteral("ListViewCalls")); }
    QComboBox* type() const { return window->findChild<QComboBox*>(QStringLiteral("CCall")); }
    void selectRow(int row) { list()->selectRow(row); }
    void clickSelect() { QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("BCall")), Qt::LeftButton); }

    QPointer<TfmLastCalls> window;
    QStringList selected;
};

TEST_F(LastCalls, ThreeViewsInTheirOrderWithTheirTexts)
{
    open(0);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LCorvane"))->text(), QStringLiteral("Studio A"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LChannelname"))->text(), QStringLiteral("Channel 1"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LChannelmode"))->text(), QStringLiteral("DIRECT SIP"));
    EXPECT_EQ(type()->currentText(), QStringLiteral("All calls"));
    const auto& rows = window->Rows();
    QStringList headers;
    for (int c = 0; c < rows.columnCount(); ++c)
        headers << rows.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Type", "Channel", "Date", "Desc", "Mode", "Duration"}));

    // The view of all calls runs from newest to oldest: 08:15, 08:10, 08:05, 08:00.
    EXPECT_EQ(column(3), (QStringList{"sip:out2@x", "600100", "sip:out1@x", "sip:in1@x"}));
    EXPECT_EQ(column(4), (QStringList{"IP Network", "ISDN", "IP Network", "IP Network"}));
    EXPECT_EQ(column(5), (QStringList{"00:00:59", "01:01:01", "00:00:00", "00:00:30"}));
    // Channels are stored from zero and shown from one, so the outgoing calls on channel 1 read
    // "Channel 2".
    EXPECT_EQ(column(1), (QStringList{"Channel 2", "Channel 1", "Channel 2", "Channel 1"}));
    EXPECT_EQ(column(2).first(), QStringLiteral("01/05/2026 08:15:00"));
    EXPECT_FALSE(rows.data(rows.index(0, 0), Qt::DecorationRole).isNull());

    type()->setCurrentIndex(1);
    // The views by direction run the other way, oldest first.
    EXPECT_EQ(column(3), (QStringList{"sip:in1@x", "600100"}));
    type()->setCurrentIndex(2);
    EXPECT_EQ(column(3), (QStringList{"sip:out1@x", "sip:out2@x"}));
    window->ShowAll();
    EXPECT_EQ(type()->currentIndex(), 0);
    EXPECT_EQ(column(3).size(), 4);
}

TEST_F(LastCalls, SelectTakesOnlyACallOfTheChannelsKind)
{
    open(0);
    clickSelect();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Select a call.")});
    EXPECT_TRUE(selected.isEmpty());

    selectRow(1); // ISDN on an AoIP channel: nothing, the window stays
    clickSelect();
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_TRUE(window->isVisible());

    // Row 2 of the newest-first view is out1, an IP call like the channel, so this one is
    // accepted.
    selectRow(2);
    clickSelect();
    EXPECT_EQ(selected, QStringList{QStringLiteral("sip:out1@x")});
    // Right after the click the window may be hidden or already freed, hence the null test before
    // isVisible. The wait below gives a deferred deletion time to run.
    EXPECT_FALSE(window && window->isVisible()) << "a taken call closes the window";
    QTRY_VERIFY(!window);
}

TEST_F(LastCalls, EmptyRegisterAsksForACall)
{
    corvane::test::InfoOf(brisal).Calls.Clear();
    open(1);
    EXPECT_EQ(window->Rows().rowCount(), 0);
    // A double click on the empty list must stay silent: the single message expected below belongs
    // to the Select button.
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton);
    clickSelect();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Select a call.")});
}

TEST_F(LastCalls, OpenedFromTheCallDialogFillsItsDestination)
{
    TCallDialogRequest request;
    request.Devices = &directory;
    request.Device = brisal.get();
    QPointer<TfmCallOnChannel> dialog = new TfmCallOnChannel(request);
    dialog->ShowDialog();
    auto* button = dialog->findChild<QToolButton*>(QStringLiteral("BLastCalls"));
    dialog->BLastCallsClick();
    // Handing the dialog's window to the fixture makes type(), selectRow() and clickSelect() work
    // on it.
    window = dialog->LastCallsWindow();
    ASSERT_TRUE(window);
    EXPECT_FALSE(button->isEnabled());
    // Calling the handler directly gets past the disabled button, so the handler itself has to
    // refuse a second window.
    dialog->BLastCallsClick();
    EXPECT_EQ(dialog->LastCallsWindow(), window.data()) << "one at a time";

    type()->setCurrentIndex(2);
    dialog->LoadDestination(); // a reload shows all calls again
    EXPECT_EQ(type()->currentIndex(), 0);

    // Row 0 is out2 with all calls on show, but would be out1 in the outgoing view, so the text
    // below also confirms the reset.
    selectRow(0);
    clickSelect();
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("ECall"))->text(), QStringLiteral("sip:out2@x"));
    EXPECT_TRUE(button->isEnabled());
    QTRY_VERIFY(!window);

    // Closing the dialog frees an open last-calls window.
    dialog->BLastCallsClick();
    window = dialog->LastCallsWindow();
    ASSERT_TRUE(window);
    dialog->CloseDialog();
    // The window must be gone as soon as CloseDialog returns, whereas the dialog itself may be
    // freed later.
    EXPECT_FALSE(window);
    QTRY_VERIFY(!dialog);
}

} // namespace
