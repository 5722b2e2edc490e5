/*
 * Turns the general settings into an ordered list of writes and carries that list out as a
 * separate step, so that checking is finished before any ini is touched. The other functions are
 * fixed mappings between versions, click positions, model types and colour groups, with no
 * changing state.
 */
#include "shell/ui/uSettingsRules.h"

#include "storage/cdsIni.h"
#include "storage/udmDataSettings.h"

namespace corvane::settings {

namespace {
// Blanks around the number are accepted, an empty text is not. The target is left alone on
// failure.
bool wholeNumber(const QString& text, int* value)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (ok && value)
        *value = number;
    return ok;
}
QString boolText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

std::vector<SettingWrite> GeneralWrites(const GeneralValues& Values, QString* Error)
{
    const QString general = QStringLiteral("GENERAL");
    const QString connection = QStringLiteral("CONNECTION_CONTROL");
    // Every field is checked before anything is written.
    const std::pair<QString, QString> numbers[] = {
        {QStringLiteral("WatchdogKeepAlive"), Values.WatchdogKeepAlive},
        {QStringLiteral("KeepAliveTimeToSend"), Values.KeepAliveTimeToSend},
        {QStringLiteral("TimePerformDataIn"), Values.TimePerformDataIn},
        {QStringLiteral("TimeGetScreen"), Values.TimeGetScreen},
    };
    std::vector<SettingWrite> writes;
    writes.push_back({general, QStringLiteral("MaxTimeDiscovering"), QString::number(Values.MaxTimeDiscovering)});
    writes.push_back(
        {general, QStringLiteral("MaxTimeListenAutoInsert"), QString::number(Values.MaxTimeListenAutoInsert)});
    // A Boolean that still goes through the settings module, as Own is false.
    writes.push_back({general, QStringLiteral("AvoidAutoDiscovering"), boolText(Values.AvoidAutoDiscovering), false, true});
    for (const auto& [key, text] : numbers) {
        int value = 0;
        if (!wholeNumber(text, &value)) {
            if (Error)
                *Error = QStringLiteral("'%1' is not a valid integer value.").arg(text);
            // Drops the writes gathered so far, so one bad field means that nothing is saved.
            return {};
        }
        // Writes the parsed number, not the typed text: " 007 " is stored as 7.
        writes.push_back({connection, key, QString::number(value)});
    }
    const std::pair<const char*, bool> own[] = {
        {"CONTACT_GRID_EDT", Values.ContactGridEdit},   {"LIST_PERM_SHOW", Values.ListPermShow},
        {"LIST_RTP_SHOW", Values.ListRtpShow},          {"LIST_DEVICE_SHOW", Values.ListDeviceShow},
        {"LIST_IP_SHOW", Values.ListIpShow},            {"INCOMING_RMT_CONNECT", Values.IncomingRemoteConnect},
        {"LIST_RTP_TX_SHOW", Values.ListRtpTxShow},
    };
    for (const auto& [key, value] : own)
        writes.push_back({general, QString::fromLatin1(key), boolText(value), true, true});
    if (Error)
        Error->clear();
    return writes;
}

void ApplyGeneralWrites(const std::vector<SettingWrite>& Writes, TdmDataSettings& Settings, TdsIni& Own)
{
    for (const SettingWrite& write : Writes) {
        // Own picks the component, IsBool the kind of write; the list order is kept.
        TdsIni& ini = write.Own ? Own : Settings.dsIni1;
        if (write.IsBool)
            ini.WriteBool(write.Section, write.Key, write.Value == QLatin1String("1"));
        else
            ini.WriteInteger(write.Section, write.Key, write.Value.toInt());
    }
}

// Anything but exactly "1.1", an empty text included, selects entry 0. QwpVersionOfIndex turns
// entries 0 and 1 back into "1.0" and "1.1".
int QwpVersionIndex(const QString& Version) { return Version == QLatin1String("1.1") ? 1 : 0; }

QString CompatibilityText(const QString& Version)
{
    return QwpVersionIndex(Version) == 1 ? QStringLiteral("Compatible with codec CPU Version 5.50 or later.")
                                         : QStringLiteral("Compatible with codec CPU Version 5.40 or earlier.");
}

QString QwpVersionOfIndex(int Index) { return QStringLiteral("1.%1").arg(Index); }

QStringList MakerPages()
{
    return {QStringLiteral("https://www.qvk-audio.example/"), QStringLiteral("https://www.qvk-audio.example/products"),
            QStringLiteral("https://www.qvk-audio.example/support"),
            QStringLiteral("https://www.qvk-audio.example/contact")};
}

QString SupportAddress() { return QStringLiteral("support@qvk-audio.example"); }

int LinkAt(int X)
{
    // The limits are inclusive: X 54 gives page 0 and 55 gives page 1. Negative values fall to 0
    // and everything above 162 to 3, so the result is a valid index into MakerPages.
    if (X <= 54)
        return 0;
    if (X <= 108)
        return 1;
    if (X <= 162)
        return 2;
    return 3;
}

int ColourGroupOf(int ModelType)
{
    switch (ModelType) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    // Types 3, 6 and 7 share one group, which is why type 8 lands in group 6.
    case 3:
    case 6:
    case 7: return 3;
    case 4: return 4;
    case 5: return 5;
    case 8: return 6;
    default: return -1;
    }
}

int GroupModelType(int Group)
{
    // One type stands for each group, at the group's index: group 3 gives type 3 and group 6 gives
    // type 8. It must agree with ColourGroupOf; a group out of range gives type 0.
    static const int types[] = {0, 1, 2, 3, 4, 5, 8};
    return Group >= 0 && Group < 7 ? types[Group] : 0;
}

const std::vector<int>& TypeWriteOrder()
{
    // Types 6 and 7 come right after 3, so the types of a shared group are written together.
    static const std::vector<int> order = {0, 1, 2, 3, 6, 7, 4, 5, 8};
    return order;
}

} // namespace corvane::settings
