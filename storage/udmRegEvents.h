#pragma once
// The events register of the installation (table REGISTERINGEVENTSTEMPLATE),
// the texts of the event ids and of the refused-change ids.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>

#include <memory>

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

namespace corvane {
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
    // Create: lists every row (QueryEvents) and prepares the two range queries.
    explicit TdmRegEvents(const QSqlDatabase& connection);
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

    void SelectEventsBetween(const QDate& start, const QDate& end);
    void DeleteEventsBetween(const QDate& start, const QDate& end);
    void DeleteAllEvents();

    // Every row, newest first, with the columns Id, DateTimeEvent, IdCorvaneDevice,
    // EventId, EventText, Equipment, EquipmentType and the calculated TimeEvent.
    QSqlQueryModel* QueryEvents() const { return m_queryEvents.get(); }
    // Rows between the bounds set by SelectEventsBetween, newest DateTimeEvent
    // first; the caller runs exec() and reads the rows.
    QSqlQuery* QueryDateIniDateEnd() const { return m_queryRange.get(); }
    // The display format of DateTimeEvent (the DATEFORMAT setting's text).
    QString DateTimeEventDisplayFormat;

    // Reads the rows of QueryEvents again (after a change).
    void RefreshEvents();
    // The rows stored after the one of that Id, with the columns of
    // QueryEvents, newest first; read forward. The connection's own writes
    // not yet committed are among them.
    QSqlQuery EventsAfter(int Id) const;

private:
    QString m_connectionName;
    std::unique_ptr<QSqlQueryModel> m_queryEvents;
    std::unique_ptr<QSqlQuery> m_queryRange;
    std::unique_ptr<QSqlQuery> m_queryDeleteRange;
};
