#pragma once
// The events register of the installation (table REGISTERINGEVENTSTEMPLATE),
// the texts of the event ids and of the refused-change ids.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTime>

#include <memory>
#include <vector>

class TdmADOConnection;

// One entry of the events register.
struct TRegEvent {
    QDateTime DateTimeEvent;
    QString IdCorvaneDevice;
    QString Equipment;
    QString EquipmentType;
    int EventId = 0;
    QString EventText;
};

using TRegEventId = int;

// One stored entry as the events viewer and its export read it.
struct TRegEventRow {
    int Id = 0;
    // Kept apart: a local date-time costs a time-zone lookup per row.
    QDate Day;
    QTime Time;
    QString IdCorvaneDevice; // empty for an entry without a device
    int EventId = 0;
    QString EventText;
    QString Equipment;
    QString EquipmentType;
    QDateTime DateTimeEvent() const { return QDateTime(Day, Time); }
};

namespace corvane {
// A logon prompt nobody answered left its device in the installation, not
// connected; a refused logon removed its device. Each names the device.
constexpr int LogonUnansweredEventId = 27;
constexpr int LogonRefusedEventId = 28;

// The sizes of the register's text columns: a stored text is held to them.
constexpr int kRegIdCorvaneDeviceChars = 50;
constexpr int kRegEquipmentChars = 50;
constexpr int kRegEquipmentTypeChars = 50;
constexpr int kRegEventTextChars = 250;
// A text of an entry as the register keeps it: every control character (CR
// and LF among them, and the line and paragraph separators) becomes a blank,
// so a device's text can never start a line of its own, and the text is cut
// to `maxChars` characters (never inside a character made of two halves).
QString RegisterFieldText(const QString& text, int maxChars);

// The audio-events switch: off at program start; while off, the audio event
// ids have no text (and so are not recorded).
bool AudioEventsSwitch();
void SetAudioEventsSwitch(bool on);
} // namespace corvane

class TdmRegEvents {
public:
    explicit TdmRegEvents(const QSqlDatabase& connection);
    // On the open installation's register.
    explicit TdmRegEvents(const TdmADOConnection& installation);
    ~TdmRegEvents(); // DataModuleDestroy

    TdmRegEvents(const TdmRegEvents&) = delete;
    TdmRegEvents& operator=(const TdmRegEvents&) = delete;

    // Class operations.
    static void AddEvent(int kind, const QSqlDatabase& connection, const TRegEvent& event);
    static void AddEventWithDevice(const QSqlDatabase& connection, const TRegEvent& event);
    static void AddEventWithoutDevice(const QSqlDatabase& connection, const TRegEvent& event);
    static bool IsRegisterFull(const QSqlDatabase& connection);
    static QString GetEventText(int eventId);
    static QString GetChangeText(int changeId);

    // Entries from 00:00:01 of the first day to 23:59:59 of the last; errors
    // swallowed (nothing is deleted).
    void DeleteEventsBetween(const QDate& start, const QDate& end);
    void DeleteAllEvents();

    // Every entry, newest first; the write batch is committed first. Raises
    // EDatabaseError.
    std::vector<TRegEventRow> AllEvents() const;
    // The entries stored after the one of that Id, newest first. The
    // connection's own writes not yet committed are among them. Raises
    // EDatabaseError.
    std::vector<TRegEventRow> EventsAfter(int Id) const;
    // The entries of the days from start to end (00:00:01 of the first to
    // 23:59:59 of the last), newest DateTimeEvent first. Raises EDatabaseError.
    std::vector<TRegEventRow> EventsBetween(const QDate& start, const QDate& end) const;
    // The display format of DateTimeEvent (the DATEFORMAT setting's text).
    QString DateTimeEventDisplayFormat;

private:
    QSqlDatabase Database() const;

    QString m_connectionName;
};
