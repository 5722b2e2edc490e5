/*
 * Translates device values into list entries, list indexes and message texts for the dialogs, and
 * back again. The functions keep no state; even the current time comes in as an argument.
 */
#include "config/uPeripheryRules.h"

namespace corvane {

QStringList VumeterModeEntries()
{
    return {QStringLiteral("Monitor CH1 and CH2"), QStringLiteral("Stereo monitoring of CH1 only"),
            QStringLiteral("Stereo monitoring of CH2 only")};
}

// Modes 0 to 2 double as list indexes. The -2 for a mode such as 4 is a signal to the caller and
// not an index to select.
int VumeterModeSelection(TVumeterMode Mode)
{
    if (Mode <= 2)
        return Mode;
    return Mode == 3 ? kClearSelection : kLeaveSelection;
}

TVumeterMode VumeterModeOfIndex(int Index)
{
    // No selection (-1) also ends up as mode 0.
    return Index == 1 || Index == 2 ? static_cast<TVumeterMode>(Index) : 0;
}

QStringList HeadphoneSourceEntries()
{
    QStringList out;
    for (THeadphSource source = 0; source < 8; ++source)
        out << HeadphSourceToDisplayText(source);
    return out;
}

QString HeadphoneSideLabel(const QString& Entry)
{
    const QStringList parts = Entry.split(u' ', Qt::SkipEmptyParts);
    // The word count guards the indexing below, and the entry must match a source text exactly. A
    // listed "CH2 Output R" becomes "CH2" above "Output R".
    if (parts.size() != 3 || !HeadphoneSourceEntries().contains(Entry))
        return QStringLiteral("Unknown");
    return parts[0] + u'\n' + parts[1] + u' ' + parts[2];
}

QStringList AncillaryBaudRates(TInterfaceKind Kind)
{
    switch (Kind) {
    case interfaceKindAoip:
        return {QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                QStringLiteral("19200"), QStringLiteral("38400")};
    case interfaceKindIsdn:
        return {QStringLiteral("9600")};
    // Other interfaces offer no rates; AncillaryBaudIndex answers such an empty list with -1.
    default:
        return {};
    }
}

int AncillaryBaudIndex(const QStringList& Rates, int BaudRate)
{
    // Rates are compared as text: on the AoIP list 9600 gives index 3, while an unlisted 300 falls
    // back to 0.
    const int at = static_cast<int>(Rates.indexOf(QString::number(BaudRate)));
    if (at >= 0)
        return at;
    return Rates.isEmpty() ? -1 : 0;
}

int AncillaryIsdnNote(TCorvaneModel Model)
{
    if (Model == modelBrisal || Model == modelVastrel)
        return 1;
    return Model == modelTalum3 ? -1 : 0;
}

int AncillaryChannelOfEntry(const QString& Entry)
{
    // An empty text, as from a list without a selection, counts as channel 2.
    return Entry == QLatin1String("Channel 1") ? 0 : 1;
}

QString DatePickerFormat(const QString& DisplayFormat)
{
    QString out = DisplayFormat;
    // Qt reads "mm" as minutes and "MM" as the month, so "dd/mm/yyyy" has to become "dd/MM/yyyy".
    out.replace(u'm', u'M');
    return out;
}

QDateTime ClockToSend(bool Locked, const QDate& PickerDate, const QTime& PickerTime, const QDateTime& Now)
{
    if (!Locked) {
        // Whole seconds: the device's clock text carries no fraction.
        const QTime t = Now.time();
        return QDateTime(Now.date(), QTime(t.hour(), t.minute(), t.second()));
    }
    return QDateTime(PickerDate, PickerTime);
}

QString ConfigSaveQuestion()
{
    return QStringLiteral("Save current configuration:\nPlease note that the last saved configuration will be "
                          "lost.\n\nContinue ?");
}

QString ConfigRestoreQuestion()
{
    return QStringLiteral("Load last saved configuration:\nPlease note that your current configuration will be "
                          "lost.\nConnection will be re-established in aprox. 15 s.\n\nContinue ?");
}

QString ConfigResetQuestion()
{
    return QStringLiteral("Restore default values:\nPlease note that your current configuration will be "
                          "lost.\nConnection will be re-established in aprox. 15 s.\n\nContinue ?");
}

} // namespace corvane
