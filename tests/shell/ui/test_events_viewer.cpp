// The events viewer and its export on a real installation file.
#include "device/ui/uMessageService.h"
#include "shell/ui/uEventsExport.h"
#include "shell/ui/uRegEventsModel.h"
#include "shell/ui/uFileDialogService.h"
#include "shell/ui/ufmRegEvents.h"
#include "shell/ui/ufmRegEventsExcelExport.h"
#include "storage/InstallationFixture.h"
#include "storage/udmRegEvents.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#include "support/QStringPrinter.h"
#include "support/WidgetTestHelpers.h"

using namespace corvane;
using namespace corvane::events;

namespace {

// Splits the file at CRLF after removing one closing CRLF, so the end of the last line does not
// count as an extra empty entry. A file that cannot be opened gives the single entry <missing>,
// which then shows up in the failed comparison.
QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing>")};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

TEST(EventsExportRules, FieldQuoting)
{
    // A field is wrapped in quotes when it holds a quote, a semicolon or a tab, and quotes inside
    // it are doubled. A lone quote therefore becomes four: the outer pair and the doubled one
    // between them. Slashes alone need no quoting, so dates stay bare.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"16/12/2026", "16/12/2026"},
        {"Studio \"A\"", "\"Studio \"\"A\"\"\""},
        {"a;b", "\"a;b\""},
        {"tab\there", "\"tab\there\""},
        {"\"", "\"\"\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteField(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(JoinFields({QStringLiteral("Date"), QStringLiteral("Desc"), QStringLiteral("Equipment"),
                          QStringLiteral("Event")}),
              QStringLiteral("Date;Desc;Equipment;Event"));
}

TEST(EventsExportRules, NamesAndFormats)
{
    // In Qt date formats mm means minutes and MM means months, so the month part has to change
    // case before a date editor can use the format.
    EXPECT_EQ(PickerFormat(QStringLiteral("dd/mm/yyyy")), QStringLiteral("dd/MM/yyyy"));
    // Only a suffix in the last path segment is replaced. The dot in the folder x.y must not be
    // taken for one, and a name without a suffix gets .txt appended.
    EXPECT_EQ(TextExportName(QStringLiteral("/tmp/x.y/events.csv")), QStringLiteral("/tmp/x.y/events.txt"));
    EXPECT_EQ(TextExportName(QStringLiteral("/tmp/events")), QStringLiteral("/tmp/events.txt"));
    // Sixty characters still fit on one line. With 62, the break comes after the sixtieth and
    // leaves "bc" on the second line.
    const QString sixty(60, u'a');
    EXPECT_EQ(FileLabelText(sixty), sixty);
    EXPECT_EQ(FileLabelText(sixty + QStringLiteral("bc")), sixty + QStringLiteral("\nbc"));
}

// Answers the message and file dialogs from members, so a test runs without anyone at the screen.
// The responders read the members at the moment of the question, which lets a test change the
// answer or the path between two clicks.
class EventsViewerTest : public test::InstallationFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before the database is opened. If opening fails, the
        // fatal assertion keeps the test body from running.
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        // Both responders capture this fixture, so TearDown has to remove them before the object
        // goes away.
        MessageService::SetResponder([this](const QString& text, bool) {
            asked << text;
            return answer;
        });
        FileDialogService::SetResponder([this](bool, const QString&) { return chosen; });
    }
    void TearDown() override
    {
        // The viewer goes first, while the rest of the fixture it works on still exists. If a test
        // made no viewer, the pointer is null and the delete does nothing.
        delete viewer.data();
        MessageService::SetResponder(nullptr);
        FileDialogService::SetResponder(nullptr);
    }

    // Writes one event straight to the register, without telling an open viewer. A test has to
    // call Requery or ShowNewEvents before the event can appear in the grid.
    void add(const QDateTime& when, const QString& equipment, const QString& type, const QString& text,
             const QString& mac = QStringLiteral("MAC1"))
    {
        TRegEvent event;
        event.DateTimeEvent = when;
        event.IdCorvaneDevice = mac;
        event.Equipment = equipment;
        event.EquipmentType = type;
        event.EventId = 0;
        event.EventText = text;
        // The first argument depends on the MAC: 1 when it is empty, otherwise 0. The tests here
        // keep the default MAC and so pass 0.
        TdmRegEvents::AddEvent(mac.isEmpty() ? 1 : 0, db(), event);
    }

    // Counts in the table itself, so neither a filter nor a grid that does not follow affects the
    // number.
    int stored() { return scalarInt(QStringLiteral("select count(*) from REGISTERINGEVENTSTEMPLATE")); }

    TfmRegEventsExcelExport* openExport()
    {
        // Keeps a viewer the test has already made, so a filter set on it beforehand is still in
        // force when the export window opens.
        if (!viewer)
            viewer = new TfmRegEvents(nullptr, QStringLiteral("Test"), *module);
        viewer->BExcelClick();
        return viewer->ExportWindow();
    }

    // Becomes null by itself when the viewer is destroyed, which keeps openExport and TearDown
    // from using a dead pointer.
    QPointer<TfmRegEvents> viewer;
    // Every text passed to the message responder, in order, so confirmations and error messages
    // are both counted here.
    QStringList asked;
    bool answer = true;
    QString chosen;
};

TEST_F(EventsViewerTest, ListsNewestFirstAndFiltersFromTheHeader)
{
    // Three events five minutes apart, added oldest first, so the expected order cannot come from
    // the order of insertion.
    const QDate day(2026, 12, 15);
    add(QDateTime(day, QTime(9, 0)), QStringLiteral("Studio A"), QStringLiteral("Corvane Brisal"),
        QStringLiteral("Connected"));
    add(QDateTime(day, QTime(9, 5)), QStringLiteral("Studio B"), QStringLiteral("Corvane Brisal"),
        QStringLiteral("Disconnected"));
    add(QDateTime(day, QTime(9, 10)), QStringLiteral("Studio A"), QStringLiteral("Corvane Brisal"),
        QStringLiteral("Disconnected"));
    viewer = new TfmRegEvents(nullptr, QStringLiteral("Test"), *module);
    RegEventsFilter* shown = viewer->Filter();
    ASSERT_EQ(shown->rowCount(), 3);
    EXPECT_EQ(viewer->FooterText(), QStringLiteral("Total events: 3"));
    // The hour has no leading zero, while the date always has two digits for day and month.
    EXPECT_EQ(shown->index(0, RegEventsModel::ColTime).data().toString(), QStringLiteral("9:10:00"));
    EXPECT_EQ(shown->index(0, RegEventsModel::ColDate).data().toString(), QStringLiteral("15/12/2026"));
    EXPECT_TRUE(viewer->Grid()->isColumnHidden(RegEventsModel::ColId));

    // The footer counts the rows that pass the filter, not the stored ones: the events at 9:00 and
    // 9:10 are Studio A's, so it says 2.
    shown->SetColumnFilter(RegEventsModel::ColDesc, QStringLiteral("Studio A"));
    EXPECT_EQ(viewer->FooterText(), QStringLiteral("Total events: 2"));
    // Filters on different columns add up. Of Studio A's two events only the one at 9:10 is a
    // disconnection, so one row is left.
    shown->SetColumnFilter(RegEventsModel::ColEvent, QStringLiteral("Disconnected"));
    EXPECT_EQ(shown->rowCount(), 1);
    shown->ClearFilters();
    EXPECT_EQ(shown->rowCount(), 3);

    // A new entry appears after the main window's re-query, not while the grid does not follow.
    add(QDateTime(day, QTime(9, 20)), QStringLiteral("Studio C"), QString(), QStringLiteral("Connected"));
    viewer->SetFollowing(false);
    viewer->Requery();
    EXPECT_EQ(shown->rowCount(), 3);
    viewer->SetFollowing(true);
    viewer->Requery();
    EXPECT_EQ(shown->rowCount(), 4);
}

TEST_F(EventsViewerTest, DeleteAllAsksFirst)
{
    add(QDateTime::currentDateTime(), QStringLiteral("Studio A"), QString(), QStringLiteral("Connected"));
    viewer = new TfmRegEvents(nullptr, QStringLiteral("Test"), *module);
    answer = false;
    // The first round goes through the button, to prove that it is wired to the slot. The second
    // calls the slot directly.
    viewer->findChild<QPushButton*>(QStringLiteral("Bdelete"))->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0), QStringLiteral("Warning: ALL stored events will be deleted.\r\n\r\nDo you want to continue?"));
    EXPECT_EQ(stored(), 1);
    answer = true;
    viewer->BdeleteClick();
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(viewer->Filter()->rowCount(), 0);
}

TEST_F(EventsViewerTest, DeleteAllAsksInAWarningWithYesAndNo)
{
    add(QDateTime::currentDateTime(), QStringLiteral("Studio A"), QString(), QStringLiteral("Connected"));
    viewer = new TfmRegEvents(nullptr, QStringLiteral("Test"), *module);
    MessageService::SetResponder(nullptr); // the real box
    // No has to come before Yes, because Yes empties the table and the first round needs the row
    // to still be there. The loop variable hides the fixture's answer, which has no part here
    // since its responder is gone.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        viewer->findChild<QPushButton*>(QStringLiteral("Bdelete"))->click();
        QMessageBox* box = nullptr;
        // The click returns while the question is still open, so the test polls for the box as a
        // child of the viewer and answers it afterwards.
        QTRY_VERIFY((box = viewer->findChild<QMessageBox*>()) != nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box->text(), QStringLiteral("Warning: ALL stored events will be deleted.\r\n\r\nDo you want to continue?"));
        box->button(answer)->click();
        // The answered box has to be gone before the next round, or findChild could return it
        // instead of the new one.
        flushDeletes();
        EXPECT_EQ(stored(), answer == QMessageBox::No ? 1 : 0);
    }
    EXPECT_EQ(viewer->Filter()->rowCount(), 0);
}

namespace {
// Every shown row's texts, in the shown order.
QStringList shownRows(TfmRegEvents& viewer)
{
    QStringList rows;
    RegEventsFilter* shown = viewer.Filter();
    for (int r = 0; r < shown->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < shown->columnCount(); ++c)
            cells << shown->index(r, c).data().toString();
        // An icon has no text to compare, so the row records only whether there is one, as 1 or 0.
        cells << QString::number(shown->index(r, RegEventsModel::ColIcon).data(Qt::DecorationRole).isValid());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}
} // namespace

// After each batch the open viewer, which takes in only the new entries, is compared with a second
// viewer built from scratch. Both must show the same rows, order, icons and footer.
TEST_F(EventsViewerTest, NewEntriesShowAsAReReadWouldWithoutReadingTheRegisterAgain)
{
    const QDateTime start(QDate(2026, 12, 15), QTime(9, 0));
    // Odd numbers give Studio A, so events 1, 3 and 5 pass the filter set below. Events 0 and 3
    // are disconnections, so the filtered rows hold both kinds of text.
    for (int i = 0; i < 6; ++i)
        add(start.addSecs(60 * i), QStringLiteral("Studio %1").arg(QLatin1String(i % 2 ? "A" : "B")), QStringLiteral("Corvane Brisal"),
            i % 3 ? QStringLiteral("Connected") : QStringLiteral("Disconnected"));
    viewer = new TfmRegEvents(nullptr, QStringLiteral("Test"), *module);
    viewer->Filter()->SetColumnFilter(RegEventsModel::ColDesc, QStringLiteral("Studio A"));
    int resets = 0;
    // Connected after the viewer has loaded, so the first fill is not counted and any reset seen
    // later means a full read.
    QObject::connect(viewer->Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });

    // One at a time, several at once, none passing the filter, one while the grid does not follow.
    const std::vector<std::vector<QString>> batches = {
        {QStringLiteral("Studio A")},
        {QStringLiteral("Studio B"), QStringLiteral("Studio A"), QStringLiteral("Studio A")},
        {QStringLiteral("Studio B")},
        {},
    };
    // The seeded events end at minute 5 and this counter runs on across the batches, so each added
    // event is newer than all before it.
    int minute = 10;
    for (const auto& batch : batches) {
        for (const QString& equipment : batch)
            add(start.addSecs(60 * minute++), equipment, QStringLiteral("Corvane Brisal"), QStringLiteral("Connected"));
        // Also called for the empty batch, where it must leave the rows and the footer as they
        // are.
        viewer->ShowNewEvents();

        TfmRegEvents reread(nullptr, QStringLiteral("Test"), *module);
        reread.Filter()->SetColumnFilter(RegEventsModel::ColDesc, QStringLiteral("Studio A"));
        EXPECT_EQ(shownRows(*viewer), shownRows(reread)) << batch.size();
        EXPECT_EQ(viewer->FooterText(), reread.FooterText());
        // Without the filter too.
        viewer->Filter()->ClearFilters();
        // Clearing the filter brings out rows that were hidden when they arrived, such as those of
        // Studio B. The filter is set again afterwards so that the next batch arrives under it as
        // well.
        reread.Filter()->ClearFilters();
        EXPECT_EQ(shownRows(*viewer), shownRows(reread));
        viewer->Filter()->SetColumnFilter(RegEventsModel::ColDesc, QStringLiteral("Studio A"));
    }
    EXPECT_EQ(resets, 0) << "the register was read again";

    viewer->SetFollowing(false);
    add(start.addSecs(60 * minute++), QStringLiteral("Studio A"), QString(), QStringLiteral("Late"));
    const int before = viewer->Filter()->rowCount();
    viewer->ShowNewEvents();
    EXPECT_EQ(viewer->Filter()->rowCount(), before) << "not while the grid does not follow";
    // An entry skipped while the grid did not follow is not lost: the next call after following is
    // switched on again picks it up and puts it on top.
    viewer->SetFollowing(true);
    viewer->ShowNewEvents();
    EXPECT_EQ(viewer->Filter()->rowCount(), before + 1);
    EXPECT_EQ(viewer->Filter()->index(0, RegEventsModel::ColEvent).data().toString(), QStringLiteral("Late"));
}

TEST_F(EventsViewerTest, BetweenWritesTheRangeNewestFirstWithDatesOnly)
{
    // The four events sit at the edges of a one-day range. Those at 00:00:01 and 23:59:59 are
    // expected in the file; the one at exactly midnight and the one on the next day are not.
    const QDate day(2026, 12, 15);
    add(QDateTime(day, QTime(0, 0, 0)), QStringLiteral("Midnight"), QStringLiteral("Computer"), QStringLiteral("out"));
    add(QDateTime(day, QTime(0, 0, 1)), QStringLiteral("Studio \"A\""), QStringLiteral("Corvane Brisal"),
        QStringLiteral("Connected"));
    add(QDateTime(day, QTime(23, 59, 59)), QStringLiteral("Studio B"), QStringLiteral("Corvane Brisal"),
        QStringLiteral("Line ONLINE;x"));
    add(QDateTime(day.addDays(1), QTime(0, 0, 1)), QStringLiteral("Tomorrow"), QString(), QStringLiteral("out"));

    TfmRegEventsExcelExport* window = openExport();
    ASSERT_TRUE(window);
    QPointer<TfmRegEventsExcelExport> alive(window);
    // The export button stays disabled while its window is open and comes back once that window
    // has closed.
    EXPECT_FALSE(viewer->findChild<QPushButton*>(QStringLiteral("BExcel"))->isEnabled());
    // The path has to be set before the click, because the click is what asks the file dialog for
    // it.
    chosen = folder.path("range.csv");
    window->BExcelClick();
    // Switches from the rows shown in the grid, the mode the window opens in, to the range between
    // the two dates.
    window->R2Click();
    window->DateFrom()->setDate(day);
    window->DateTo()->setDate(day);
    window->BOkClick();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Please, confirm the process.")});
    // The clock time is left out, yet the rows still follow it, newest first. A space is enough to
    // put a field in quotes: Studio B is quoted and Connected is not.
    EXPECT_EQ(fileLines(chosen), (QStringList{QStringLiteral("Date;Desc;Equipment;Event"),
                                              QStringLiteral("15/12/2026;\"Studio B\";\"Corvane Brisal\";\"Line ONLINE;x\""),
                                              QStringLiteral("15/12/2026;\"Studio \"\"A\"\"\";\"Corvane Brisal\";Connected")}));
    EXPECT_EQ(stored(), 4) << "the delete switch was off";
    // The window is deleted later, through the event loop, so the pointer is checked only after
    // the pending deletes have run.
    flushDeletes();
    EXPECT_TRUE(alive.isNull()) << "a finished export closes its window";
    EXPECT_TRUE(viewer->findChild<QPushButton*>(QStringLiteral("BExcel"))->isEnabled());
}

TEST_F(EventsViewerTest, BetweenDeletesOnlyAfterACompleteWrite)
{
    const QDate day(2026, 12, 15);
    add(QDateTime(day, QTime(10, 0)), QStringLiteral("Studio A"), QString(), QStringLiteral("Connected"));
    // Two days after the first event and so outside the range. This is the row that has to survive
    // the deletion.
    add(QDateTime(day.addDays(2), QTime(10, 0)), QStringLiteral("Studio A"), QString(), QStringLiteral("Later"));

    TfmRegEventsExcelExport* window = openExport();
    QPointer<TfmRegEventsExcelExport> alive(window);
    // A folder that does not exist: the write fails, the user is told, nothing is deleted.
    chosen = folder.path("missing/range.csv");
    window->BExcelClick();
    window->R2Click();
    window->ImgDeleteCurrentClick();
    ASSERT_TRUE(window->DeleteAfterExport());
    window->DateFrom()->setDate(day);
    window->DateTo()->setDate(day);
    window->BOkClick();
    flushDeletes();
    ASSERT_FALSE(alive.isNull()) << "the window stays after an error";
    // The first text is the confirmation and the second the error, so the user was asked once and
    // told once.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked.at(1).startsWith(QStringLiteral("The events could not be exported:")));
    EXPECT_EQ(stored(), 2);

    chosen = folder.path("range.csv");
    // Only the file is picked again. The mode, the dates and the delete switch are still those of
    // the failed attempt.
    window->BExcelClick();
    window->BOkClick();
    flushDeletes();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(fileLines(chosen).size(), 2);
    EXPECT_EQ(stored(), 1) << "only the exported range is deleted";
}

TEST_F(EventsViewerTest, CurrentEventsWritesTheFilteredRowsAsTextAndCancelChangesNothing)
{
    const QDate day(2026, 12, 15);
    add(QDateTime(day, QTime(10, 0)), QStringLiteral("Studio A"), QStringLiteral("Corvane Brisal"),
        QStringLiteral("Connected"));
    add(QDateTime(day, QTime(11, 0)), QStringLiteral("Studio B"), QStringLiteral("Corvane Brisal"),
        QStringLiteral("Connected"));
    viewer = new TfmRegEvents(nullptr, QStringLiteral("Test"), *module);
    viewer->Filter()->SetColumnFilter(RegEventsModel::ColDesc, QStringLiteral("Studio B"));

    TfmRegEventsExcelExport* window = openExport();
    QPointer<TfmRegEventsExcelExport> alive(window);
    // Deleting is offered for a date range only, so the switch is disabled in the mode the window
    // opens in.
    EXPECT_FALSE(window->findChild<QCheckBox*>(QStringLiteral("ImgDeleteCurrent"))->isEnabled());
    // Cancel at the confirmation: nothing written, the window stays.
    answer = false;
    chosen = folder.path("current.csv");
    window->BExcelClick();
    window->BOkClick();
    flushDeletes();
    EXPECT_FALSE(alive.isNull());
    // Checks the .txt name, because that is where this mode would have written, whatever suffix
    // was chosen.
    EXPECT_FALSE(QFile::exists(folder.path("current.txt")));
    answer = true;
    window->BOkClick();
    flushDeletes();
    EXPECT_TRUE(alive.isNull());
    // The chosen .csv name is not used: this mode writes to the same name with .txt.
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_EQ(fileLines(folder.path("current.txt")),
              (QStringList{QStringLiteral("Date;Desc;Equipment;Event"),
                           QStringLiteral("15/12/2026;\"Studio B\";\"Corvane Brisal\";Connected")}));
    // The file has no time column, but the grid must still show its own after the export.
    EXPECT_FALSE(viewer->Grid()->isColumnHidden(RegEventsModel::ColTime));
    EXPECT_EQ(stored(), 2);
}

TEST_F(EventsViewerTest, CancelLeavesTheRegisterAndTellsTheViewer)
{
    add(QDateTime::currentDateTime(), QStringLiteral("Studio A"), QString(), QStringLiteral("Connected"));
    TfmRegEventsExcelExport* window = openExport();
    QPointer<TfmRegEventsExcelExport> alive(window);
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("BOk"))->isEnabled()) << "no file yet";
    window->findChild<QPushButton*>(QStringLiteral("BCancel"))->click();
    flushDeletes();
    EXPECT_TRUE(alive.isNull());
    // The viewer has to drop its pointer to the closed window and enable the button again, so that
    // another export can be started.
    EXPECT_EQ(viewer->ExportWindow(), nullptr);
    EXPECT_TRUE(viewer->findChild<QPushButton*>(QStringLiteral("BExcel"))->isEnabled());
    EXPECT_EQ(stored(), 1);
}

} // namespace
