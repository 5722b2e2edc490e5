/*
 * Records device events in one database table and serves them back to viewers. Inserts go through
 * BatchedWrite on the caller's connection, with their texts first put through RegisterFieldText.
 * AllEvents, EventsBetween, DeleteEventsBetween and IsRegisterFull call FlushWrites before their
 * own statement, while EventsAfter and DeleteAllEvents do not. The three reads share ReadEventRows
 * and differ only in the SQL tail and its bound values. The id-to-text tables stand apart from
 * storage: an insert writes the EventText it is handed and never looks one up.
 */
#include "storage/udmRegEvents.h"

#include "protocol/uCorvaneBrisalConst.h"
#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"
#include "storage/udmDataSettings.h"

#include <QSqlError>
#include <QTime>

using namespace corvane;

namespace corvane {
namespace {
// The getter and the setter below share this one process-wide flag. Being local to a function, it
// is initialised before its first use, whatever order static objects are built in.
bool& audioSwitch()
{
    static bool on = false;
    return on;
}
} // namespace
bool AudioEventsSwitch() { return audioSwitch(); }
void SetAudioEventsSwitch(bool on) { audioSwitch() = on; }
} // namespace corvane

namespace {

// The columns every read of entries selects, in TRegEventRow's order.
const char* const kEventColumns = "Select Id, DateTimeEvent, IdCorvaneDevice, EventId, EventText, Equipment, "
                                  "EquipmentType from REGISTERINGEVENTSTEMPLATE ";

// The day's bounds: 00:00:01 of the first day to 23:59:59 of the last.
QVariantList dayRange(const QDate& start, const QDate& end)
{
    // The order matters: the values fill the two placeholders of "between ? and ?", lower bound
    // first. The same date given twice still covers that day up to 23:59:59.
    return {DbDateTimeText(DateWithTimeText(QStringLiteral("00:00:01"), QDateTime(start, QTime(0, 0)))),
            DbDateTimeText(DateWithTimeText(QStringLiteral("23:59:59"), QDateTime(end, QTime(0, 0))))};
}

// The stored "yyyy-MM-dd HH:mm:ss" read without the general date parser,
// which costs seconds over a large register.
void StoredDateTime(const QVariant& value, QDate& Day, QTime& Time)
{
    // Only a text value can take the short path; a value the driver returns as another type goes
    // straight to DbDateTimeValue.
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        const QChar* c = text.constData();
        auto digits = [c](int at, int count) {
            int n = 0;
            for (int i = 0; i < count; ++i) {
                const int d = c[at + i].unicode() - '0';
                if (d < 0 || d > 9)
                    return -1;
                // Builds the number from left to right: "07" gives 0, then 0 * 10 + 7 = 7.
                n = n * 10 + d;
            }
            return n;
        };
        // The length is tested first, so that every fixed position up to 18 exists before it is
        // read. In "2024-03-05 14:07:09" the year starts at 0, the month at 5, the day at 8, the
        // hour at 11, the minute at 14 and the second at 17.
        if (text.size() == 19 && c[4] == u'-' && c[7] == u'-' && c[10] == u' ' && c[13] == u':' && c[16] == u':') {
            const QDate day(digits(0, 4), digits(5, 2), digits(8, 2));
            const QTime time(digits(11, 2), digits(14, 2), digits(17, 2));
            // The right shape is not enough: "2024-02-30 10:00:00" gets this far but is no valid
            // day, so it falls through to DbDateTimeValue. Both parts are checked before either is
            // assigned, so a row never mixes the two parsers.
            if (day.isValid() && time.isValid()) {
                Day = day;
                Time = time;
                return;
            }
        }
    }
    const QDateTime stored = DbDateTimeValue(value);
    Day = stored.date();
    Time = stored.time();
}

// The tail is appended as it stands to kEventColumns, which ends in a blank, so it may start with
// "where" or directly with "order by". Variable data belongs in the values, bound to the question
// marks in order.
std::vector<TRegEventRow> ReadEventRows(const QSqlDatabase& db, const QString& where, const QVariantList& values)
{
    std::vector<TRegEventRow> rows;
    DbRows read = ReadRows(db, QString::fromLatin1(kEventColumns) + where, values);
    while (read.next()) {
        TRegEventRow row;
        // The indexes 0 to 6 follow the column order of kEventColumns; a column added or moved
        // there must be changed here too.
        row.Id = DbInt(read.value(0));
        StoredDateTime(read.value(1), row.Day, row.Time);
        row.IdCorvaneDevice = DbText(read.value(2));
        row.EventId = DbInt(read.value(3));
        row.EventText = DbText(read.value(4));
        row.Equipment = DbText(read.value(5));
        row.EquipmentType = DbText(read.value(6));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

// The display format is read once, so a later change of the setting does not reach an existing
// object. Only the connection's name is kept, so the connection must stay registered under it
// while the object is used.
TdmRegEvents::TdmRegEvents(const QSqlDatabase& connection)
    : DateTimeEventDisplayFormat(GetDateFormatIndicated())
    , m_connectionName(connection.connectionName())
{
}

TdmRegEvents::TdmRegEvents(const TdmADOConnection& installation)
    : TdmRegEvents(installation.DDBBAccess())
{
}

TdmRegEvents::~TdmRegEvents() = default;

// Looks the connection up again on each call; false keeps Qt from opening it if it is closed.
QSqlDatabase TdmRegEvents::Database() const { return QSqlDatabase::database(m_connectionName, false); }

std::vector<TRegEventRow> TdmRegEvents::AllEvents() const
{
    // Not caught here, unlike in EventsBetween: an error from the flush reaches the caller instead
    // of a list.
    FlushWrites(Database());
    return ReadEventRows(Database(), QStringLiteral("order by Id DESC"), {});
}

std::vector<TRegEventRow> TdmRegEvents::EventsAfter(int Id) const
{
    // The comparison is strict, so a viewer can pass the highest Id it already shows: with rows 5,
    // 6 and 7 stored, 5 returns 7 and then 6. The batch is left open, so repeated polling forces
    // no commit.
    return ReadEventRows(Database(), QStringLiteral("where Id > ? order by Id DESC"), {Id});
}

std::vector<TRegEventRow> TdmRegEvents::EventsBetween(const QDate& start, const QDate& end) const
{
    try {
        FlushWrites(Database());
    } catch (const ECorvaneError&) {
        // Selects what is committed.
    }
    // Sorted by event time, not by Id, so entries stored out of time order come out differently
    // than from AllEvents.
    return ReadEventRows(Database(), QStringLiteral("where DateTimeEvent between ? and ? order by DateTimeEvent DESC"),
                         dayRange(start, end));
}

namespace corvane {

QString RegisterFieldText(const QString& text, int maxChars)
{
    QString out = ColumnText(text, maxChars);
    for (QChar& c : out) {
        // The two separators are named because Unicode does not class them as control characters.
        // Each is replaced one for one, so the length left by ColumnText holds: CR LF becomes two
        // blanks.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return out;
}

} // namespace corvane

// Any kind other than 0 and 1 writes nothing and reports nothing.
void TdmRegEvents::AddEvent(int kind, const QSqlDatabase& connection, const TRegEvent& event)
{
    if (kind == 0)
        AddEventWithDevice(connection, event);
    else if (kind == 1)
        AddEventWithoutDevice(connection, event);
}

// Events of a fleet share one commit (kWriteBatchMs at most); every read of
// the register commits them first.
void TdmRegEvents::AddEventWithDevice(const QSqlDatabase& connection, const TRegEvent& event)
{
    // The values must stay in the order of the column list. An event with an empty EventText is
    // inserted all the same, so leaving out switched-off audio events is up to the caller.
    BatchedWrite::Write(connection,
                        QStringLiteral("Insert into REGISTERINGEVENTSTEMPLATE (DateTimeEvent, IdCorvaneDevice, Equipment, "
                                       "EventId, EventText, EquipmentType) values (?, ?, ?, ?, ?, ?)"),
                        {DbDateTimeText(event.DateTimeEvent),
                         RegisterFieldText(event.IdCorvaneDevice, kRegIdCorvaneDeviceChars),
                         RegisterFieldText(event.Equipment, kRegEquipmentChars), event.EventId,
                         RegisterFieldText(event.EventText, kRegEventTextChars),
                         RegisterFieldText(event.EquipmentType, kRegEquipmentTypeChars)});
}

// Ignores event.IdCorvaneDevice even when it is set; the column is not named in the insert.
void TdmRegEvents::AddEventWithoutDevice(const QSqlDatabase& connection, const TRegEvent& event)
{
    BatchedWrite::Write(connection,
                        QStringLiteral("Insert into REGISTERINGEVENTSTEMPLATE (DateTimeEvent, Equipment, EventId, "
                                       "EventText, EquipmentType) values (?, ?, ?, ?, ?)"),
                        {DbDateTimeText(event.DateTimeEvent), RegisterFieldText(event.Equipment, kRegEquipmentChars),
                         event.EventId, RegisterFieldText(event.EventText, kRegEventTextChars),
                         RegisterFieldText(event.EquipmentType, kRegEquipmentTypeChars)});
}

bool TdmRegEvents::IsRegisterFull(const QSqlDatabase& connection)
{
    FlushWrites(connection);
    // Full means 10000 rows or more: 9999 still gives false. This only reports; the insert methods
    // do not consult it.
    return DbInt(SqlScalar(connection, QStringLiteral("Select count(Id) from REGISTERINGEVENTSTEMPLATE"))) > 9999;
}

QString TdmRegEvents::GetEventText(int eventId)
{
    const bool audio = AudioEventsSwitch();
    // With the switch off, ids 16 to 19 and 21 to 24 give an empty text, which differs from the
    // "Unknown" of an unlisted id such as 26. Id 20 lies between them but does not depend on the
    // switch.
    auto audioText = [audio](const char* text) { return audio ? QString::fromLatin1(text) : QString(); };
    switch (eventId) {
    case 0: return QStringLiteral("Connected");
    case 1: return QStringLiteral("Disconnected");
    case 2: return QStringLiteral("App started");
    case 3: return QStringLiteral("App closed");
    case 4: return QStringLiteral("Replaced CorvaneBrisal");
    case 5: return QStringLiteral("No KeepAlive");
    case 6: return QStringLiteral("Configuration Received");
    case 7: return QStringLiteral("Channel 1 ON AIR");
    case 8: return QStringLiteral("Channel 1 OFF AIR");
    case 9: return QStringLiteral("Channel 2 ON AIR");
    case 10: return QStringLiteral("Channel 2 OFF AIR");
    case 11: return QStringLiteral("Line ");
    case 12: return QStringLiteral("Connecting...");
    case 13: return QStringLiteral("Waiting remote connection...");
    case 14: return QStringLiteral("Channel 1 changed");
    case 15: return QStringLiteral("Channel 2 changed");
    case 16: return audioText("Channel 1 audio Rx ON");
    case 17: return audioText("Channel 1 audio Rx OFF");
    case 18: return audioText("Channel 2 audio Rx ON");
    case 19: return audioText("Channel 2 audio Rx OFF");
    case 20: return QStringLiteral("NO MORE connections allowed");
    case 21: return audioText("Channel 1 audio Tx ON");
    case 22: return audioText("Channel 1 audio Tx OFF");
    case 23: return audioText("Channel 2 audio Tx ON");
    case 24: return audioText("Channel 2 audio Tx OFF");
    case 25: return QStringLiteral("force Disconnect");
    // 27 and 28 are the values of LogonUnansweredEventId and LogonRefusedEventId in the header;
    // keep them in step.
    case 27: return QStringLiteral("Access code not given: left unconnected");
    case 28: return QStringLiteral("Access code refused: removed from the installation");
    default: return QStringLiteral("Unknown");
    }
}

// These ids, 101 to 111, are a separate series from the event ids: 5 has a text in GetEventText
// but is "Unknown" here.
QString TdmRegEvents::GetChangeText(int changeId)
{
    switch (changeId) {
    case 101: return QStringLiteral("Change onair Ch1");
    case 102: return QStringLiteral("Change onair Ch2");
    case 103: return QStringLiteral("Change offair Ch1");
    case 104: return QStringLiteral("Change offair Ch2");
    case 105: return QStringLiteral("Add contact");
    case 106: return QStringLiteral("Del contact");
    case 107: return QStringLiteral("Change contact");
    case 108: return QStringLiteral("Change device");
    case 109: return QStringLiteral("Change channel");
    case 110: return QStringLiteral("Change interface");
    case 111: return QStringLiteral("Change provider");
    default: return QStringLiteral("Unknown");
    }
}

void TdmRegEvents::DeleteEventsBetween(const QDate& start, const QDate& end)
{
    // A failed flush does not stop the delete, which still runs over the same day bounds that
    // EventsBetween uses.
    try {
        FlushWrites(Database());
    } catch (const ECorvaneError&) {
    }
    TrySql(Database(), QStringLiteral("Delete from REGISTERINGEVENTSTEMPLATE where DateTimeEvent between ? and ?"),
           dayRange(start, end)); // errors swallowed: nothing is deleted
}

void TdmRegEvents::DeleteAllEvents()
{
    // There is no catch here, so whatever RunSql raises reaches the caller, unlike in
    // DeleteEventsBetween.
    RunSql(Database(), QStringLiteral("Delete from REGISTERINGEVENTSTEMPLATE"));
}
