// Writes that may wait (events, connection flags, a device's reply) share one
// commit per connection. What must hold: another reader of the file sees them
// once they are read back, within the batch's time, at shut-down, and with
// the next write that may not wait; a failing write undoes only itself.
#include "InstallationFixture.h"

#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmRegEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

using namespace corvane;
using namespace corvane::test;

namespace {

// The fixed day, 1 March 2024, is the one the EventsBetween read below asks for.
TRegEvent connectedEvent(const QString& equipment)
{
    TRegEvent e;
    e.DateTimeEvent = QDateTime(QDate(2024, 3, 1), QTime(12, 0, 0));
    e.IdCorvaneDevice = QStringLiteral("0050C2AA0001");
    e.Equipment = equipment;
    e.EquipmentType = QStringLiteral("Corvane Brisal");
    e.EventId = 0;
    e.EventText = QStringLiteral("Connected");
    return e;
}

// Gives the event loop about ms milliseconds to run timers, then the single shot ends the loop.
void pump(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// Holds two connections to one database file: db() writes, and other shows only what has been
// committed. Comparing the two tells a waiting write from a stored one.
class WriteBatch : public InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        // A second connection to the same file: what it sees is what is on disk.
        other = OpenDatabaseFile(QStringLiteral("batch.other"), TdmADOConnection::InstallationFilePath("Test"));
    }
    void TearDown() override
    {
        // The handle is let go before its connection is closed by name, because Qt warns about a
        // connection that is removed while a copy of it is still in use.
        other = QSqlDatabase();
        CloseDatabase(QStringLiteral("batch.other"));
    }

    // Counts through the second connection, so rows in the first connection's open batch are not
    // included.
    int eventsOnDisk()
    {
        return DbInt(SqlScalar(other, QStringLiteral("SELECT count(*) FROM REGISTERINGEVENTSTEMPLATE")), -1);
    }
    // Numbering restarts at "Studio 0" on each call, so names repeat between calls; the tests
    // count rows and don't rely on unique names.
    void addEvents(int n)
    {
        for (int i = 0; i < n; ++i)
            TdmRegEvents::AddEvent(0, db(), connectedEvent(QStringLiteral("Studio %1").arg(i)));
    }

    // Must belong to the same file as db() but be a separate connection, otherwise it would see
    // uncommitted rows too.
    QSqlDatabase other;
};

TEST_F(WriteBatch, EventsWaitForTheBatchYetTheirConnectionSeesThemAtOnce)
{
    addEvents(3);
    // The batch is an open transaction: the writing connection counts 3 rows while the other still
    // counts 0.
    EXPECT_TRUE(HasPendingWrites(db()));
    EXPECT_EQ(scalarInt("SELECT count(*) FROM REGISTERINGEVENTSTEMPLATE"), 3);
    EXPECT_EQ(eventsOnDisk(), 0);

    // Committed by the event loop alone (the bound is generous: a loaded machine's timers run late).
    QElapsedTimer t;
    // Nothing here asks for a commit; only the loop's timers can cause it. The wait ends as soon
    // as the rows appear and gives up after ten seconds.
    t.start();
    while (eventsOnDisk() != 3 && t.elapsed() < 10000)
        pump(20);
    EXPECT_EQ(eventsOnDisk(), 3);
    EXPECT_FALSE(HasPendingWrites(db()));
}

TEST_F(WriteBatch, EveryReadOfTheRegisterCommitsTheBatchFirst)
{
    // The results hardly matter here; what counts is that making the read commits the waiting
    // rows.
    const std::vector<std::function<void()>> reads = {
        [this] { TdmRegEvents::IsRegisterFull(db()); },
        [this] { TdmRegEvents viewer(db()); EXPECT_FALSE(viewer.AllEvents().empty()); },
        [this] { TdmRegEvents(db()).EventsBetween(QDate(2024, 3, 1), QDate(2024, 3, 1)); },
    };
    int expected = 0;
    for (const auto& read : reads) {
        // New events are added in each round, because the read before has emptied the batch. The
        // expected count on disk therefore runs 2, 4, 6.
        addEvents(2);
        expected += 2;
        ASSERT_TRUE(HasPendingWrites(db()));
        read();
        EXPECT_FALSE(HasPendingWrites(db()));
        EXPECT_EQ(eventsOnDisk(), expected);
    }
}

TEST_F(WriteBatch, AWriteThatMayNotWaitCommitsTheBatchWithIt)
{
    addEvents(2);
    TdmDDBBCorvaneBrisal device(4422, QStringLiteral("10.0.0.9"), -1, db());
    // The new device's row is a unit that may not wait: the events go with it.
    EXPECT_FALSE(HasPendingWrites(db()));
    EXPECT_EQ(eventsOnDisk(), 2);

    device.SetConnected(true); // a flag waits for the batch
    EXPECT_TRUE(HasPendingWrites(db()));
    // The flag is set but not committed, so the second connection still reads the old value 0.
    EXPECT_EQ(DbInt(SqlScalar(other, QStringLiteral("SELECT Connected FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                              {device.IdCorvaneDDBB})),
              0);
    // The colour write has nothing to do with the flag, yet its commit takes the waiting flag
    // along, and the second connection then reads 1.
    TdmDDBBCorvaneBrisal::SetColorIntOf(db(), device.IdCorvaneDDBB, 255); // a single plain write
    EXPECT_FALSE(HasPendingWrites(db()));
    EXPECT_EQ(DbInt(SqlScalar(other, QStringLiteral("SELECT Connected FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                              {device.IdCorvaneDDBB})),
              1);
}

TEST_F(WriteBatch, NothingIsLostWhenTheProgramStopsNormally)
{
    // These five events reach the disk with the row of the new device, so it is the connection
    // flag that is still waiting at the check below.
    addEvents(5);
    TdmDDBBCorvaneBrisal device(4422, QStringLiteral("10.0.0.9"), -1, db());
    device.SetConnected(true);
    ASSERT_TRUE(HasPendingWrites(db()));
    const int id = device.IdCorvaneDDBB;
    // The first connection is gone after this, so the remaining checks use the second one and the
    // id copied above.
    module.reset(); // the installation closes at shut-down

    EXPECT_EQ(eventsOnDisk(), 5);
    EXPECT_EQ(DbInt(SqlScalar(other, QStringLiteral("SELECT Connected FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                              {id})),
              1);
}

TEST_F(WriteBatch, AFailingWriteUndoesOnlyItselfAndTheBatchGoesOn)
{
    addEvents(2);
    // SQLite's RAISE(ABORT) undoes the failing statement but keeps the transaction open, which is
    // the case wanted here: an error in the middle of a batch that holds good rows.
    RunSql(db(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON REGISTERINGEVENTSTEMPLATE "
                                "WHEN NEW.Equipment = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // (The trigger was a write that may not wait: the first two are on disk.)
    addEvents(1);
    // The refused insert must raise to its caller, while the event added just before it stays in
    // the batch.
    EXPECT_THROW(TdmRegEvents::AddEvent(0, db(), connectedEvent(QStringLiteral("bad"))), EDatabaseError);
    addEvents(1);
    // Commits at once instead of waiting for the timer. The count of 4 is two rows before the
    // trigger, one before the failure and one after it.
    FlushWrites(db());
    EXPECT_EQ(eventsOnDisk(), 4);
}

TEST_F(WriteBatch, SystemReplyWritesShareTheBatch)
{
    // Creating the device commits its own row, so what is pending later comes from the reply's
    // writes alone.
    TdmDDBBCorvaneBrisal device(4422, QStringLiteral("10.0.0.9"), -1, db());
    TContactList book;
    book.AddContact(QStringLiteral("c1"), QStringLiteral("Studio"), 3, QString(), QString(), QStringLiteral("sip:a@b"), -1);
    // Grouping the flag and the contacts doesn't commit when the function ends: the group joins
    // the waiting batch, and the second connection still counts 0 contacts.
    device.InOneCommit([&] {
        device.SetConnected(true);
        device.SaveContacts(book, true);
    });
    EXPECT_TRUE(HasPendingWrites(db()));
    EXPECT_EQ(DbInt(SqlScalar(other, QStringLiteral("SELECT count(*) FROM CONTACTBOOK WHERE IdCorvaneDDBB = ?"),
                              {device.IdCorvaneDDBB})),
              0);
    FlushWrites(db());
    EXPECT_EQ(DbInt(SqlScalar(other, QStringLiteral("SELECT count(*) FROM CONTACTBOOK WHERE IdCorvaneDDBB = ?"),
                              {device.IdCorvaneDDBB})),
              1);
}

TEST_F(WriteBatch, ABookThatDidNotChangeIsNotWrittenAgain)
{
    TdmDDBBCorvaneBrisal device(4422, QStringLiteral("10.0.0.9"), -1, db());
    TContactList book;
    book.AddContact(QStringLiteral("c1"), QStringLiteral("Studio"), 3, QStringLiteral("1"), QString(),
                    QStringLiteral("sip:a@b"), -1);
    book.AddContact(QStringLiteral("c2"), QStringLiteral("Remote"), 1, QStringLiteral("2"), QStringLiteral("3"),
                    QString(), -1);
    // Row ids show whether a book was rewritten: rows that are deleted and inserted again get new
    // ids, while rows left alone keep theirs.
    const QString ids = QStringLiteral("SELECT IdContact FROM CONTACTBOOK WHERE IdCorvaneDDBB = ? ORDER BY IdContact");
    device.SaveContacts(book, true);
    const QStringList first = column(ids, {device.IdCorvaneDDBB});
    ASSERT_EQ(first.size(), 2);
    // Saving an equal book must write nothing, so the ids stay as they were.
    device.SaveContacts(book, true);
    EXPECT_EQ(column(ids, {device.IdCorvaneDDBB}), first); // the same rows

    // One field of one contact changes, from "3" to "4", and the book is expected to be stored
    // again with different ids but still two rows.
    book.At(1)->Phone2 = QStringLiteral("4");
    device.SaveContacts(book, true);
    const QStringList changed = column(ids, {device.IdCorvaneDDBB});
    ASSERT_EQ(changed.size(), 2);
    EXPECT_NE(changed, first);
    // The first contact was given a null Phone2, which reads back as an empty text.
    EXPECT_EQ(column("SELECT Phone2 FROM CONTACTBOOK WHERE IdCorvaneDDBB = ? ORDER BY IdContact",
                     {device.IdCorvaneDDBB}),
              QStringList({"", "4"}));
}

namespace {

// Builds a new list on each call, so a test can edit one copy and still save an untouched one.
// Profile i gets i - 1 formats, which covers a profile without formats, with one and with several.
std::unique_ptr<TProfileList> sampleProfiles(int count = 3)
{
    auto list = std::make_unique<TProfileList>();
    for (int i = 1; i <= count; ++i) {
        auto p = std::make_unique<TProfile>();
        p->Name = QStringLiteral("obj_profile_%1").arg(i);
        p->Conf.Name = QStringLiteral("Profile %1").arg(i);
        for (int k = 0; k < i - 1; ++k) { // 0, 1 and 2 formats
            auto f = std::make_unique<TAudioFormats>();
            f->format = QStringLiteral("format_%1").arg(k);
            f->display_name = QStringLiteral("F%1").arg(k);
            f->mode = QStringLiteral("STEREO");
            f->samplerate = 48000;
            // The rates are 64000 for the first format and 128000 for the second, so two formats
            // in the wrong order would be noticed.
            f->bitrate = 64000 * (k + 1);
            // The first format has a null law and later ones "A_LAW", so both an absent and a set
            // value are stored.
            f->law = k ? QStringLiteral("A_LAW") : QString();
            p->Conf.Formats.Add(std::move(f));
        }
        list->Add(std::move(p));
    }
    return list;
}

} // namespace

// Whatever differs in a received book (a field of any row, a row more or
// less, the order) rewrites it, and then reads back as received; an equal book
// keeps its rows.
TEST_F(WriteBatch, EveryChangeOfABookIsWrittenAndAnEqualOneKept)
{
    // Pairs a label with an edit of the received book. Two labels also steer the loop below:
    // "nothing" expects the ids to stay, and "a profile less" is made by building a shorter list,
    // so its edit is empty.
    const std::vector<std::pair<const char*, std::function<void(TProfileList&)>>> profileChanges = {
        {"nothing", [](TProfileList&) {}},
        {"a profile's name", [](TProfileList& l) { l.GetItem(0)->Conf.Name = QStringLiteral("Other"); }},
        {"a profile's object name", [](TProfileList& l) { l.GetItem(2)->Name = QStringLiteral("obj_x"); }},
        {"a format's rate", [](TProfileList& l) { l.GetItem(2)->Conf.Formats.GetItem(1)->bitrate = 1; }},
        {"a format's law", [](TProfileList& l) { l.GetItem(2)->Conf.Formats.GetItem(0)->law = QStringLiteral("U_LAW"); }},
        {"a profile less", [](TProfileList&) {}},
        {"a format more", [](TProfileList& l) {
             // Goes to the first profile, which had no formats, so its count grows from 0 to 1.
             auto f = std::make_unique<TAudioFormats>();
             f->format = QStringLiteral("format_new");
             l.GetItem(0)->Conf.Formats.Add(std::move(f));
         }},
        {"a format less", [](TProfileList& l) { l.GetItem(1)->Conf.Formats.Clear(); }},
        {"a profile more", [](TProfileList& l) {
             // This profile has neither a display name nor formats, so a nearly empty row must
             // also survive the round trip.
             auto p = std::make_unique<TProfile>();
             p->Name = QStringLiteral("obj_profile_9");
             l.Add(std::move(p));
         }},
    };
    const QString ids = QStringLiteral("SELECT IdProfile FROM PROFILES WHERE IdCorvaneDDBB = ? ORDER BY IdProfile");
    for (const auto& [what, change] : profileChanges) {
        // A new device object is made for each change and the sample book saved first, so a round
        // starts from the same book whatever the round before left behind.
        TdmDDBBCorvaneBrisal device(4422, QStringLiteral("10.0.0.9"), -1, db());
        device.SaveProfiles(*sampleProfiles(), true);
        // Taken after the first save, so a difference later can only come from the second one.
        const QStringList before = column(ids, {device.IdCorvaneDDBB});
        // The label is a plain char pointer; string_view compares its characters rather than its
        // address.
        const bool fewer = std::string_view(what) == "a profile less";
        auto received = sampleProfiles(fewer ? 2 : 3);
        change(*received);
        device.SaveProfiles(*received, true);
        if (std::string_view(what) == "nothing")
            EXPECT_EQ(column(ids, {device.IdCorvaneDDBB}), before);
        else
            EXPECT_NE(column(ids, {device.IdCorvaneDDBB}), before) << what;
        TProfileList back;
        device.GetProfiles(back);
        // The counts must agree before rows are compared by index. A failed ASSERT leaves the
        // whole test, so later changes are then not tried.
        ASSERT_EQ(back.Count(), received->Count()) << what;
        for (int i = 0; i < back.Count(); ++i) {
            // Rows are matched by position, so a book read back in another order fails as well.
            const TProfile* a = back.GetItem(i);
            const TProfile* b = received->GetItem(i);
            EXPECT_EQ(a->Name, b->Name) << what;
            EXPECT_EQ(a->Conf.Name, b->Conf.Name) << what;
            ASSERT_EQ(a->Conf.Formats.Count(), b->Conf.Formats.Count()) << what;
            for (int k = 0; k < b->Conf.Formats.Count(); ++k) {
                EXPECT_EQ(a->Conf.Formats.GetItem(k)->bitrate, b->Conf.Formats.GetItem(k)->bitrate) << what;
                // Qt treats a null and an empty QString as equal, so a null law matches whichever
                // of the two is read back.
                EXPECT_EQ(a->Conf.Formats.GetItem(k)->law, b->Conf.Formats.GetItem(k)->law) << what;
            }
        }
    }

    // These rounds check only that the changed book reads back as it was given, not whether row
    // ids changed.
    const std::vector<std::pair<const char*, std::function<void(TContactList&)>>> contactChanges = {
        {"a contact's interface", [](TContactList& l) { l.At(0)->InterfaceId = 4; }},
        {"a contact's address", [](TContactList& l) { l.At(1)->Uri = QStringLiteral("sip:c@d"); }},
        {"two object names swapped", [](TContactList& l) { std::swap(l.At(0)->ObjectName, l.At(1)->ObjectName); }},
        {"a contact less", [](TContactList& l) {
             // The name is copied first because Clear() removes the contact it belongs to. The
             // book then holds the first contact alone, with its old values.
             const QString name = l.At(0)->ObjectName;
             l.Clear();
             l.AddContact(name, QStringLiteral("Studio"), 3, QStringLiteral("1"), QString(), QStringLiteral("sip:a@b"), -1);
         }},
        {"all contacts gone", [](TContactList& l) { l.Clear(); }},
    };
    for (const auto& [what, change] : contactChanges) {
        TdmDDBBCorvaneBrisal device(4422, QStringLiteral("10.0.0.8"), -1, db());
        TContactList book;
        book.AddContact(QStringLiteral("c1"), QStringLiteral("Studio"), 3, QStringLiteral("1"), QString(),
                        QStringLiteral("sip:a@b"), -1);
        book.AddContact(QStringLiteral("c2"), QStringLiteral("Remote"), 1, QString(), QStringLiteral("3"), QString(), -1);
        device.SaveContacts(book, true);
        // The same object is edited in place and saved again, so the change has to be found from
        // its contents.
        change(book);
        device.SaveContacts(book, true);
        TContactList back;
        device.GetContacts(back);
        // For the emptied book this is the whole check: both counts must be 0, and the loop below
        // doesn't run.
        ASSERT_EQ(back.Count(), book.Count()) << what;
        for (int i = 0; i < book.Count(); ++i) {
            EXPECT_EQ(back.At(i)->ObjectName, book.At(i)->ObjectName) << what;
            EXPECT_EQ(back.At(i)->InterfaceId, book.At(i)->InterfaceId) << what;
            EXPECT_EQ(back.At(i)->Uri, book.At(i)->Uri) << what;
        }
    }
}
