/*
 * Fills TRegEvent records for the events register and turns them into the texts of a screen row
 * and of a text file line. The builders start from startEntry, and those for a device add its
 * columns through fillDevice. EventRowTexts gives five texts in the order date, time, equipment,
 * type, event; EventsTextLine picks each field's size by that position, so the two must change
 * together.
 */
#include "shell/uRegEventBuilders.h"

#include "protocol/uCorvaneBrisalConstUtils.h"
#include "protocol/uProgramPaths.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <iterator>
#include <utility>


namespace corvane {

namespace {
TRegEvent startEntry(int EventId, const QDateTime& Now)
{
    TRegEvent e;
    e.DateTimeEvent = Now;
    e.EventId = EventId;
    return e;
}

// One read of the row per entry: a start registers several entries per device.
void fillDevice(TRegEvent& e, TEntryRowFields row)
{
    // The row is this function's own copy, so its strings can be moved out without emptying the
    // caller's.
    e.IdCorvaneDevice = std::move(row.DeviceId);
    e.Equipment = std::move(row.Description);
    e.EquipmentType = std::move(row.TypeText);
    if (!row.TCPIPClient)
        e.EquipmentType += QStringLiteral(" by remote connection");
}

// A format without milliseconds gives one text per second: events come in
// bursts, so the text of the last second is kept per format (two formats a row).
class SecondTexts {
public:
    QString Format(const QString& Pattern, const QDateTime& Value)
    {
        // Milliseconds change within a second, so such a pattern bypasses the slots.
        if (Pattern.contains(u'z', Qt::CaseInsensitive))
            return FormatDateTimeText(Pattern, Value);
        const QDate date = Value.date();
        const QTime time = Value.time();
        // 10:00:05.900 gives 36005, as does any time in that second. An invalid time gives -1,
        // which differs from the -2 of an unused slot, so an empty slot never matches.
        const int second = time.isValid() ? time.msecsSinceStartOfDay() / 1000 : -1;
        for (Slot& slot : FSlots) {
            if (slot.Pattern == Pattern && slot.Date == date && slot.Second == second)
                return slot.Text;
        }
        Slot& slot = FSlots[FNext];
        // The slots are overwritten in turn: a row's date and time formats fill both, and the next
        // row of the same second finds both.
        FNext = (FNext + 1) % 2;
        slot = {Pattern, date, second, FormatDateTimeText(Pattern, Value)};
        return slot.Text;
    }

private:
    struct Slot {
        QString Pattern;
        QDate Date;
        int Second = -2;
        QString Text;
    };
    Slot FSlots[2];
    int FNext = 0;
};

SecondTexts& RowTimeTexts()
{
    static SecondTexts texts;
    return texts;
}
} // namespace

TRegEvent BuildDeviceEntry(const TEntryRowFields& Row, int EventId, const QDateTime& Now)
{
    TRegEvent e = startEntry(EventId, Now);
    e.EventText = TdmRegEvents::GetEventText(EventId);
    fillDevice(e, Row);
    return e;
}

TRegEvent BuildComputerEntry(int EventId, const QDateTime& Now)
{
    return BuildTextEntry(GetComputerNameText() + QLatin1Char('(') + GetUserNameText() + QLatin1Char(')'), EventId,
                          Now);
}

TRegEvent BuildRecordingNotice(const QString& Text, const QDateTime& Now)
{
    TRegEvent e = BuildComputerEntry(RecordingNoticeEventId, Now);
    // Replaces the text looked up for the event number; the computer and user stay in Equipment.
    e.EventText = Text;
    return e;
}

QString LostEventsText(int Lost)
{
    return QStringLiteral("%1 events could not be stored in the database and are lost.").arg(Lost);
}

TRegEvent BuildTextEntry(const QString& Text, int EventId, const QDateTime& Now)
{
    TRegEvent e = startEntry(EventId, Now);
    e.EventText = TdmRegEvents::GetEventText(EventId);
    e.Equipment = Text;
    e.EquipmentType = QStringLiteral("Computer");
    return e;
}

TRegEvent BuildLineStatusEntry(const TEntryRowFields& Row, TCorvaneModel Model, int Channel,
                               const QString& LineState, const QDateTime& Now)
{
    TRegEvent e = startEntry(LineStatusEventId, Now);
    // The text is put together from the channel and its state instead of being looked up by event
    // number.
    e.EventText = ChannelCaption(Channel, Model) + QLatin1Char(' ') + LineState;
    fillDevice(e, Row);
    return e;
}

QString ReplacedEquipmentText(const QString& NewDescription, const QString& OldDescription)
{
    return QStringLiteral("Same IP:Port ") + NewDescription + QStringLiteral(" --> ") + OldDescription;
}

QStringList EventRowTexts(const TRegEvent& Entry, const QString& DateFormat, const QDateTime& Now)
{
    SecondTexts& texts = RowTimeTexts();
    // Both time fields come from Now; Entry.DateTimeEvent is not read here.
    return {texts.Format(DateFormat, Now), texts.Format(QStringLiteral("hh:nn:ss"), Now),
            Entry.Equipment, Entry.EquipmentType, Entry.EventText};
}

QString EventsTextLine(const QStringList& RowTexts)
{
    // One line of five fields whatever a device reports: no line breaks or
    // control characters, no ';' inside a field, each text held to its column's size.
    static const int sizes[] = {kRegEventTextChars, kRegEventTextChars, kRegEquipmentChars, kRegEquipmentTypeChars,
                                kRegEventTextChars};
    QStringList fields;
    fields.reserve(RowTexts.size());
    for (qsizetype i = 0; i < RowTexts.size(); ++i) {
        // A field past the fifth has no column size of its own and takes kRegEventTextChars.
        const int size = i < qsizetype(std::size(sizes)) ? sizes[i] : kRegEventTextChars;
        // One character replaces one, so the length set by RegisterFieldText holds: "A;B" becomes
        // "A,B".
        fields << RegisterFieldText(RowTexts.at(i), size).replace(QLatin1Char(';'), QLatin1Char(','));
    }
    return fields.join(QLatin1Char(';'));
}

QString EventsTextFileBase(const QDate& Day)
{
    // 5 March 2024 gives log/events05_03_24, so entries of one day share a base name; no extension
    // is added.
    return ProgramSubPath(QStringLiteral("log/events") + Day.toString(QStringLiteral("dd_MM_yy")));
}

} // namespace corvane
