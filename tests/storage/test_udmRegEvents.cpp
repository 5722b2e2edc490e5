/*
 * Checks the event register kept in the table REGISTERINGEVENTSTEMPLATE, from the text chosen for
 * an event id to the rows read back. Tests build a TRegEvent with event() and at(), store it
 * through the static AddEvent, then read it through a TdmRegEvents object on the same connection.
 * The fixture opens a test installation before each test, and the audio switch, which changes what
 * GetEventText answers, is shared by the process and put back afterwards. The last test needs no
 * installation, as it only turns moments into stored text.
 */
#include "InstallationFixture.h"

#include "storage/udmRegEvents.h"


using namespace corvane;
using namespace corvane::test;

namespace {
// EventText is looked up when the event is built, so the audio switch must already be in the
// wanted state for ids whose text depends on it.
TRegEvent event(const QDateTime& when, int id, const QString& equipment = QStringLiteral("Studio 1"))
{
    TRegEvent e;
    e.DateTimeEvent = when;
    e.IdCorvaneDevice = QStringLiteral("0050C2AA0001");
    e.Equipment = equipment;
    e.EquipmentType = QStringLiteral("Corvane Brisal");
    e.EventId = id;
    e.EventText = TdmRegEvents::GetEventText(id);
    return e;
}

// Gives a local time in March 2024, so tests name only the day and differ by seconds where order
// or range limits matter.
QDateTime at(int day, int h, int m, int s)
{
    return QDateTime(QDate(2024, 3, day), QTime(h, m, s));
}
} // namespace

class EventsRegister : public InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
    }
    // The switch outlives the fixture, so leaving it on would give ids such as 16 a text in later
    // tests that expect none.
    void TearDown() override { SetAudioEventsSwitch(false); }
};

TEST_F(EventsRegister, EventTexts)
{
    EXPECT_EQ(TdmRegEvents::GetEventText(0), QStringLiteral("Connected"));
    EXPECT_EQ(TdmRegEvents::GetEventText(11), QStringLiteral("Line "));
    EXPECT_EQ(TdmRegEvents::GetEventText(25), QStringLiteral("force Disconnect"));
    EXPECT_EQ(TdmRegEvents::GetEventText(26), QStringLiteral("Unknown"));
    EXPECT_EQ(TdmRegEvents::GetEventText(-1), QStringLiteral("Unknown"));
    // Id 20 is left out because it lies among the audio ids without being one: its text, checked
    // below, concerns refused connections.
    for (int id : {16, 17, 18, 19, 21, 22, 23, 24})
        EXPECT_TRUE(TdmRegEvents::GetEventText(id).isEmpty()) << id;
    SetAudioEventsSwitch(true);
    EXPECT_EQ(TdmRegEvents::GetEventText(16), QStringLiteral("Channel 1 audio Rx ON"));
    EXPECT_EQ(TdmRegEvents::GetEventText(24), QStringLiteral("Channel 2 audio Tx OFF"));
    EXPECT_EQ(TdmRegEvents::GetEventText(20), QStringLiteral("NO MORE connections allowed"));

    // Change texts have their own numbering and lookup; 100, just below the first id tested here,
    // already falls back to "Unknown".
    EXPECT_EQ(TdmRegEvents::GetChangeText(101), QStringLiteral("Change onair Ch1"));
    EXPECT_EQ(TdmRegEvents::GetChangeText(111), QStringLiteral("Change provider"));
    EXPECT_EQ(TdmRegEvents::GetChangeText(100), QStringLiteral("Unknown"));
}

TEST_F(EventsRegister, StoresEntriesByKindAndReadsThemBackNewestFirst)
{
    // Gives the texts rising seconds from 1, so the text at index i is stored at 10:00:0(i+1) and
    // the order on reading back is known.
    int n = 0;
    for (const QString& text : awkwardTexts()) {
        TRegEvent e = event(at(1, 10, 0, ++n), 4, text);
        e.EventText = text;
        e.EquipmentType = text;
        TdmRegEvents::AddEvent(0, db(), e);
    }
    // Kind 1 stores a row without the device id, although event() fills one in; the check for an
    // empty IdCorvaneDevice below rests on this.
    TdmRegEvents::AddEvent(1, db(), event(at(2, 9, 0, 0), 2, "PC (user)"));
    TdmRegEvents::AddEvent(2, db(), event(at(2, 9, 0, 0), 3)); // stores nothing

    TdmRegEvents events(db());
    const std::vector<TRegEventRow> rows = events.AllEvents();
    ASSERT_EQ(rows.size(), size_t(awkwardTexts().size() + 1));
    const TRegEventRow& newest = rows.front();
    EXPECT_EQ(newest.Equipment, QStringLiteral("PC (user)"));
    EXPECT_TRUE(newest.IdCorvaneDevice.isEmpty());
    EXPECT_EQ(newest.EventText, QStringLiteral("App started"));
    EXPECT_EQ(newest.EventId, 2);
    EXPECT_EQ(newest.DateTimeEvent(), at(2, 9, 0, 0));
    for (int i = 0; i < awkwardTexts().size(); ++i) {
        // Newest first turns the order round: with N texts, row 0 is the kind 1 entry, text 0 is
        // row N and the last text is row 1.
        const TRegEventRow& r = rows[size_t(awkwardTexts().size() - i)];
        EXPECT_EQ(r.Equipment, awkwardTexts().at(i));
        EXPECT_EQ(r.EventText, awkwardTexts().at(i));
        EXPECT_EQ(r.EquipmentType, awkwardTexts().at(i));
        EXPECT_EQ(r.IdCorvaneDevice, QStringLiteral("0050C2AA0001"));
        EXPECT_EQ(r.DateTimeEvent(), at(1, 10, 0, i + 1));
        // Ids must grow with the order of storing, since EventsAfter uses an id to decide what is
        // newer.
        EXPECT_LT(r.Id, rows[size_t(awkwardTexts().size() - i - 1)].Id);
    }
    // Only what came after a shown entry, newest first.
    const std::vector<TRegEventRow> newer = events.EventsAfter(rows[2].Id);
    // The given id itself is excluded: after the third row's id only rows 0 and 1 remain, and
    // after the newest id nothing does.
    ASSERT_EQ(newer.size(), 2u);
    EXPECT_EQ(newer[0].Id, rows[0].Id);
    EXPECT_EQ(newer[1].Id, rows[1].Id);
    EXPECT_TRUE(events.EventsAfter(rows[0].Id).empty());

    events.DeleteAllEvents();
    EXPECT_EQ(scalarInt("SELECT count(*) FROM REGISTERINGEVENTSTEMPLATE"), 0);
}

// A device's text is stored as one line held to its column's size.
TEST_F(EventsRegister, StoredTextsLoseControlCharactersAndKeepToTheirColumns)
{
    // Seventy letters and a line end go in, and the column keeps the first 50 letters.
    TRegEvent e = event(at(1, 10, 0, 0), 11, QString(70, u'E') + QStringLiteral("\r\n"));
    // One space replaces each control character, so CR LF becomes two spaces and so do the two
    // codes before the x's. The text is 39 characters plus 5082, 5121 in all, which has to be cut
    // to kRegEventTextChars.
    e.EventText = QStringLiteral("Channel 1 IDLE\r\nx;Computer;App closed\x01\x7f") + QString(5082, u'x');
    e.EquipmentType = QStringLiteral("Corvane\tBrisal");
    e.IdCorvaneDevice = QString(60, u'0');
    for (int kind : {0, 1})
        TdmRegEvents::AddEvent(kind, db(), e);
    TdmRegEvents events(db());
    const std::vector<TRegEventRow> rows = events.AllEvents();
    ASSERT_EQ(rows.size(), 2u);
    for (const TRegEventRow& r : rows) {
        EXPECT_EQ(r.EventText.size(), corvane::kRegEventTextChars);
        EXPECT_TRUE(r.EventText.startsWith(QStringLiteral("Channel 1 IDLE  x;Computer;App closed  xxx")));
        EXPECT_EQ(r.Equipment, QString(50, u'E'));
        EXPECT_EQ(r.EquipmentType, QStringLiteral("Corvane Brisal"));
    }
    // Row 1 is the kind 0 entry, stored first; only that kind keeps the device id, here cut from
    // 60 to 50 characters.
    EXPECT_EQ(rows[1].IdCorvaneDevice, QString(50, u'0'));
    // The emoji takes two UTF-16 units, so a limit of 3 would cut it in half after "ab"; the whole
    // character is dropped instead.
    EXPECT_EQ(corvane::RegisterFieldText(QString::fromUtf8("ab\xF0\x9F\x98\x80"), 3), QStringLiteral("ab"));
}

TEST_F(EventsRegister, DateRangesRunFromOneSecondAfterMidnightToTheLastSecond)
{
    // The stamps sit on both sides of the limits for 5 to 6 March, with one entry well inside.
    const QList<QDateTime> stamps = {at(4, 23, 59, 59), at(5, 0, 0, 0),  at(5, 0, 0, 1), at(5, 12, 0, 0),
                                     at(6, 23, 59, 59), at(7, 0, 0, 0), at(7, 0, 0, 1)};
    for (const QDateTime& when : stamps)
        TdmRegEvents::AddEvent(0, db(), event(when, 0));

    TdmRegEvents events(db());
    QList<QDateTime> got;
    for (const TRegEventRow& row : events.EventsBetween(QDate(2024, 3, 5), QDate(2024, 3, 6)))
        got << row.DateTimeEvent();
    // Midnight of the first day is outside the range and 23:59:59 of the last day is inside, so
    // three of the seven stamps match.
    EXPECT_EQ(got, QList<QDateTime>({at(6, 23, 59, 59), at(5, 12, 0, 0), at(5, 0, 0, 1)}));

    // One day only.
    EXPECT_EQ(events.EventsBetween(QDate(2024, 3, 7), QDate(2024, 3, 7)).size(), 1u);

    // The delete has the same limits as the read: the 5th at 00:00:00 survives, and four of the
    // seven rows stay.
    events.DeleteEventsBetween(QDate(2024, 3, 5), QDate(2024, 3, 6));
    EXPECT_EQ(column("SELECT DateTimeEvent FROM REGISTERINGEVENTSTEMPLATE ORDER BY Id"),
              QStringList({"2024-03-04 23:59:59", "2024-03-05 00:00:00", "2024-03-07 00:00:00",
                           "2024-03-07 00:00:01"}));
}

TEST_F(EventsRegister, RegisterIsFullAboveNineThousandNineHundredNinetyNineRows)
{
    // An explicit transaction puts the 9999 inserts into one commit, which keeps filling the table
    // quick.
    db().transaction();
    for (int i = 0; i < 9999; ++i)
        TdmRegEvents::AddEvent(1, db(), event(at(1, 0, 0, 0), 2));
    db().commit();
    // 9999 rows are still not full; the next insert makes 10000 and turns the answer. Being full
    // is only reported, as AddEvent still stores row 10001.
    EXPECT_FALSE(TdmRegEvents::IsRegisterFull(db()));
    TdmRegEvents::AddEvent(1, db(), event(at(1, 0, 0, 0), 2));
    EXPECT_TRUE(TdmRegEvents::IsRegisterFull(db()));
    TdmRegEvents::AddEvent(1, db(), event(at(1, 0, 0, 0), 2)); // storing goes on
    EXPECT_EQ(scalarInt("SELECT count(*) FROM REGISTERINGEVENTSTEMPLATE"), 10001);
}

TEST_F(EventsRegister, ReadsAndInsertsRaiseWhileTheRangeDeleteSwallowsErrors)
{
    TdmRegEvents events(db());
    // Without its table, the statements below that touch the register fail, which shows which
    // methods pass the error on.
    RunSql(db(), "DROP TABLE REGISTERINGEVENTSTEMPLATE");
    EXPECT_THROW(TdmRegEvents::AddEvent(0, db(), event(at(1, 0, 0, 0), 0)), ECorvaneError);
    EXPECT_THROW(TdmRegEvents::IsRegisterFull(db()), ECorvaneError);
    EXPECT_THROW(events.AllEvents(), ECorvaneError);
    EXPECT_THROW(events.EventsAfter(0), ECorvaneError);
    EXPECT_THROW(events.EventsBetween(QDate(2024, 1, 1), QDate(2024, 1, 2)), ECorvaneError);
    EXPECT_NO_THROW(events.DeleteEventsBetween(QDate(2024, 1, 1), QDate(2024, 1, 2)));
}

// Fractions of a second are cut, not rounded: 10:00:00.900 keeps second 0 and 23:59:59.999 stays
// on its day. An invalid moment gives an empty text. Neighbouring cases differ by as little as a
// second, a day, a year or the time zone kind, so a text wrongly kept from the case before would
// show.
TEST(StoredDateTimes, EachMomentGetsItsOwnSecondsText)
{
    // In order: a text made for one moment must never be answered for another.
    const struct {
        QDateTime when;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0, 100)), "2024-03-05 10:00:00"},
        {QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0, 900)), "2024-03-05 10:00:00"},
        {QDateTime(QDate(2024, 3, 5), QTime(10, 0, 1)), "2024-03-05 10:00:01"},
        {QDateTime(QDate(2024, 3, 6), QTime(10, 0, 1)), "2024-03-06 10:00:01"},
        {QDateTime(QDate(2024, 3, 6), QTime(23, 59, 59, 999)), "2024-03-06 23:59:59"},
        {QDateTime(QDate(2024, 3, 7), QTime(0, 0, 0)), "2024-03-07 00:00:00"},
        {QDateTime(QDate(2025, 3, 7), QTime(0, 0, 0)), "2025-03-07 00:00:00"},
        {QDateTime(), ""},
        {QDateTime(QDate(2025, 3, 7), QTime(0, 0, 0), Qt::UTC), "2025-03-07 00:00:00"},
        {QDateTime(QDate(2025, 3, 7), QTime(0, 0, 0)), "2025-03-07 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DbDateTimeText(c.when), QString::fromLatin1(c.text)) << c.text;
}
