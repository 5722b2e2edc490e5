/*
 * Reads and writes the program's settings through dsIni1, giving each value a fixed section, key
 * and default. Timing getters pass a floor and a ceiling with the read, while their setters store
 * the number as given, so a bad value is caught when it is read and not when it is saved. Recall
 * mode, panel size, model colour and remote password need a translation between the stored form
 * and the caller's value, done here in both directions. The free functions at the end build a
 * temporary TdmDataSettings for each call, so they share no object; code that needs several values
 * can keep one instance instead.
 */
#include "storage/udmDataSettings.h"

#include "storage/uSecretStore.h"

namespace {

// Section names are part of the stored format. Renaming one makes the values already saved under
// it look missing, and their defaults come back.
const QString kGeneral = QStringLiteral("GENERAL");
const QString kConnection = QStringLiteral("CONNECTION_CONTROL");
const QString kColorTypes = QStringLiteral("COLORTYPES");
const QString kLog = QStringLiteral("LOG");
const QString kVumeters = QStringLiteral("Vumeters");
const QString kDateFormat = QStringLiteral("DATEFORMAT");

// The COLORTYPES key of a model; empty above 8.
QString colorKey(TCorvaneModel model)
{
    switch (model) {
    case modelUnknown: return QStringLiteral("CorvaneUnknown");
    case modelBrisal: return QStringLiteral("CorvaneBrisal");
    case modelOstrand: return QStringLiteral("CorvaneOstrand");
    // Three models share one key, so a colour set for any of them shows on the other two as well.
    case modelTalum:
    case modelTalum2:
    case modelTalum3: return QStringLiteral("CorvaneTalum");
    case modelVastrel: return QStringLiteral("CorvaneVastrel");
    case modelNolk: return QStringLiteral("CorvaneNolk");
    case modelMorvik: return QStringLiteral("CorvaneMorvik");
    // The empty key tells GetColorType and SetColorType to leave the settings alone, so a model
    // without a key never creates an entry.
    default: return QString();
    }
}

} // namespace

TdmDataSettings::TdmDataSettings()
{
    // Set in the constructor so that it already holds at the first read or write, also in the
    // temporaries of the one-shot forms.
    dsIni1.SaveInRegistry = false;
}

bool TdmDataSettings::GetVisualEquipmentsConnetionList()
{
    return dsIni1.ReadBool(kGeneral, QStringLiteral("VisualEquipmentsConnetionList"), true);
}

void TdmDataSettings::SetVisualEquipmentsConnetionList(bool value)
{
    dsIni1.WriteBool(kGeneral, QStringLiteral("VisualEquipmentsConnetionList"), value);
}

int TdmDataSettings::GetEquipmentSize()
{
    // The size is stored as a word, and the comparison is case sensitive: "Small" gives 1, but
    // "small" matches nothing and gives 0.
    const QString s = dsIni1.ReadString(kGeneral, QStringLiteral("EquipmentSize"), QStringLiteral("Normal"));
    if (s == QLatin1String("Small"))
        return 1;
    if (s == QLatin1String("ListVisual"))
        return 3;
    return 0;
}

void TdmDataSettings::SetEquipmentSize(int size)
{
    QString s;
    // A size outside 0 to 3 leaves the text empty, and that empty text still replaces the stored
    // word.
    switch (size) {
    case 0: s = QStringLiteral("Normal"); break;
    case 1: s = QStringLiteral("Small"); break;
    case 2: s = QStringLiteral("Big"); break;
    case 3: s = QStringLiteral("ListVisual"); break;
    default: break;
    }
    dsIni1.WriteString(kGeneral, QStringLiteral("EquipmentSize"), s);
}

int TdmDataSettings::GetIncidencesListHeight()
{
    return dsIni1.ReadInteger(kGeneral, QStringLiteral("IncidencesListHeight"), 120);
}

void TdmDataSettings::SetIncidencesListHeight(int value)
{
    dsIni1.WriteInteger(kGeneral, QStringLiteral("IncidencesListHeight"), value);
}

quint8 TdmDataSettings::GetAutoRecallMode()
{
    // Kept as int until it is checked. Narrowing to quint8 first would turn a stored 258 into 2
    // and let it pass as a real mode; here it gives 1, as do 0 and 4.
    const int v = dsIni1.ReadInteger(kGeneral, QStringLiteral("AutoRecallMode"), 1);
    return (v == 2 || v == 3) ? quint8(v) : quint8(1);
}

void TdmDataSettings::SetAutoRecallMode(quint8 mode)
{
    // Modes from 5 up are ignored and the stored mode stays. Below that, 0, 1 and 4 are written as
    // 1, so the setter stores only 1, 2 or 3, the same values the getter returns.
    if (mode >= 5)
        return;
    dsIni1.WriteInteger(kGeneral, QStringLiteral("AutoRecallMode"), (mode == 2 || mode == 3) ? mode : 1);
}

bool TdmDataSettings::GetAvoidAutoDiscovering()
{
    return dsIni1.ReadBool(kGeneral, QStringLiteral("AvoidAutoDiscovering"), false);
}

void TdmDataSettings::SetAvoidAutoDiscovering(bool value)
{
    dsIni1.WriteBool(kGeneral, QStringLiteral("AvoidAutoDiscovering"), value);
}

bool TdmDataSettings::GetDemoVersion()
{
    return dsIni1.ReadBool(kGeneral, QStringLiteral("DEMOVERSION"), false);
}

QString TdmDataSettings::GetQWPVersion()
{
    return dsIni1.ReadString(kGeneral, QStringLiteral("QWPVERSION"), QStringLiteral("1.1"));
}

void TdmDataSettings::SetQWPVersion(const QString& value)
{
    dsIni1.WriteString(kGeneral, QStringLiteral("QWPVERSION"), value);
}

int TdmDataSettings::GetMaxTimeDiscovering()
{
    // Counted in ticks of 200 ms: the default of 50 is 10 seconds and the ceiling of 3000 is 10
    // minutes.
    return dsIni1.ReadInteger(kGeneral, QStringLiteral("MaxTimeDiscovering"), 50, corvane::kMaxTimeDiscoveringRange.Floor, corvane::kMaxTimeDiscoveringRange.Ceiling);
}

void TdmDataSettings::SetMaxTimeDiscovering(int value)
{
    // Written without a range check. A value of 5000 is stored as it is, but GetMaxTimeDiscovering
    // then returns 50 because 5000 is above the ceiling.
    dsIni1.WriteInteger(kGeneral, QStringLiteral("MaxTimeDiscovering"), value);
}

int TdmDataSettings::GetMaxTimeListenAutoInsert()
{
    // These ticks are 100 ms long, half those of MaxTimeDiscovering, so the default of 100 is also
    // 10 seconds. A number copied from one setting to the other changes its duration.
    return dsIni1.ReadInteger(kGeneral, QStringLiteral("MaxTimeListenAutoInsert"), 100, corvane::kMaxTimeListenAutoInsertRange.Floor, corvane::kMaxTimeListenAutoInsertRange.Ceiling);
}

void TdmDataSettings::SetMaxTimeListenAutoInsert(int value)
{
    dsIni1.WriteInteger(kGeneral, QStringLiteral("MaxTimeListenAutoInsert"), value);
}

int TdmDataSettings::GetKeepAliveTimeToSend()
{
    // In milliseconds, unlike WatchdogKeepAlive, which is in seconds. With the defaults, a
    // keep-alive every 6 seconds fits twice into the 12 seconds of the watchdog; raising this one
    // alone uses up that margin.
    return dsIni1.ReadInteger(kConnection, QStringLiteral("KeepAliveTimeToSend"), 6000, corvane::kKeepAliveTimeToSendRange.Floor, corvane::kKeepAliveTimeToSendRange.Ceiling);
}

void TdmDataSettings::SetKeepAliveTimeToSend(int value)
{
    dsIni1.WriteInteger(kConnection, QStringLiteral("KeepAliveTimeToSend"), value);
}

int TdmDataSettings::GetReconnectTime()
{
    // The default is 10 seconds and the ceiling one hour. The same default stands in
    // TLinkSettings, and the two must stay equal.
    return dsIni1.ReadInteger(kConnection, QStringLiteral("ReconnectTime"), 10000, corvane::kReconnectTimeRange.Floor, corvane::kReconnectTimeRange.Ceiling);
}

int TdmDataSettings::GetWatchdogKeepAlive()
{
    return dsIni1.ReadInteger(kConnection, QStringLiteral("WatchdogKeepAlive"), 12, corvane::kWatchdogKeepAliveRange.Floor, corvane::kWatchdogKeepAliveRange.Ceiling);
}

void TdmDataSettings::SetWatchdogKeepAlive(int value)
{
    dsIni1.WriteInteger(kConnection, QStringLiteral("WatchdogKeepAlive"), value);
}

int TdmDataSettings::GetTimeGetScreen()
{
    return dsIni1.ReadInteger(kConnection, QStringLiteral("TimeGetScreen"), 4, corvane::kTimeGetScreenRange.Floor, corvane::kTimeGetScreenRange.Ceiling);
}

void TdmDataSettings::SetTimeGetScreen(int value)
{
    dsIni1.WriteInteger(kConnection, QStringLiteral("TimeGetScreen"), value);
}

int TdmDataSettings::GetTimePerformDataIn()
{
    return dsIni1.ReadInteger(kConnection, QStringLiteral("TimePerformDataIn"), 200, corvane::kTimePerformDataInRange.Floor, corvane::kTimePerformDataInRange.Ceiling);
}

void TdmDataSettings::SetTimePerformDataIn(int value)
{
    dsIni1.WriteInteger(kConnection, QStringLiteral("TimePerformDataIn"), value);
}

int TdmDataSettings::GetDataIPMethod()
{
    // No range is passed, so any stored integer reaches the caller, including ones it may not
    // know.
    return dsIni1.ReadInteger(kConnection, QStringLiteral("DataIPMethod"), 1);
}

TdmDataSettings::TLinkSettings TdmDataSettings::GetLinkSettings()
{
    // The defaults come from the member initialisers of TLinkSettings, while the single getters
    // carry their own literals. Change both together, or a missing key gets a different default
    // depending on which is read first.
    const TLinkSettings defaults;
    using corvane::kKeepAliveTimeToSendRange, corvane::kReconnectTimeRange, corvane::kTimePerformDataInRange,
        corvane::kWatchdogKeepAliveRange;
    // The result is read back by position, so the order of this list is tied to the assignments
    // below. A new key needs an entry here, an assignment and a new expected size.
    const QList<int> v = dsIni1.ReadIntegers(
        kConnection,
        QList<TdsIni::TIntegerKey>{
            {QStringLiteral("DataIPMethod"), defaults.DataIPMethod},
            {QStringLiteral("WatchdogKeepAlive"), defaults.WatchdogKeepAlive, kWatchdogKeepAliveRange.Floor,
             kWatchdogKeepAliveRange.Ceiling},
            {QStringLiteral("KeepAliveTimeToSend"), defaults.KeepAliveTimeToSend, kKeepAliveTimeToSendRange.Floor,
             kKeepAliveTimeToSendRange.Ceiling},
            {QStringLiteral("ReconnectTime"), defaults.ReconnectTime, kReconnectTimeRange.Floor,
             kReconnectTimeRange.Ceiling},
            {QStringLiteral("TimePerformDataIn"), defaults.TimePerformDataIn, kTimePerformDataInRange.Floor,
             kTimePerformDataInRange.Ceiling}});
    TLinkSettings s;
    // With any other number of values the positions cannot be relied on, so the struct keeps its
    // own defaults as a whole instead of being partly filled.
    if (v.size() == 5) {
        s.DataIPMethod = v.at(0);
        s.WatchdogKeepAlive = v.at(1);
        s.KeepAliveTimeToSend = v.at(2);
        s.ReconnectTime = v.at(3);
        s.TimePerformDataIn = v.at(4);
    }
    return s;
}

bool TdmDataSettings::GetGetScreenTriggeredDelayed()
{
    return dsIni1.ReadBool(kConnection, QStringLiteral("GetScreenTriggeredDelayed"), true);
}

int TdmDataSettings::GetColorType(TCorvaneModel model)
{
    const QString key = colorKey(model);
    // Without a key there is nothing to look up, so the default colour is returned and no entry is
    // stored.
    if (key.isEmpty())
        return modelDefaultColor;
    return dsIni1.ReadInteger(kColorTypes, key, modelDefaultColor);
}

void TdmDataSettings::SetColorType(TCorvaneModel model, int color)
{
    const QString key = colorKey(model);
    // A colour for a model without a key is dropped silently; GetColorType keeps giving
    // modelDefaultColor for it.
    if (!key.isEmpty())
        dsIni1.WriteInteger(kColorTypes, key, color);
}

std::optional<int> TdmDataSettings::GetDefaultRemotePass()
{
    // Empty text means that no password is set. It is tested before RevealSecret, which would
    // otherwise be given something that was never protected.
    const QString stored = dsIni1.ReadString(kGeneral, QStringLiteral("DefaultRemotePass"), QString());
    if (stored.isEmpty())
        return std::nullopt;
    const QString text = corvane::RevealSecret(stored);
    // The flag separates a real 0 from text that is not a number, since toInt returns 0 for both.
    // The length test is needed besides the range: "00012" converts to 12, which is in range, but
    // has five characters and is refused.
    bool ok = false;
    const int code = text.toInt(&ok);
    // Anything but four digits at most is no setting.
    if (!ok || code < 0 || code > 9999 || text.size() > 4)
        return std::nullopt;
    return code;
}

void TdmDataSettings::SetDefaultRemotePass(std::optional<int> code)
{
    // A code out of range counts as none: passing 12345 clears the password stored before and does
    // not keep it. Zero is valid and differs from no value, which is why the parameter is
    // optional.
    const bool valid = code && *code >= 0 && *code <= 9999;
    // The number is stored without leading zeros, so 0042 is kept as "42" and read back as 42.
    // Whoever needs four digits must pad it.
    dsIni1.WriteString(kGeneral, QStringLiteral("DefaultRemotePass"),
                       valid ? corvane::ProtectSecret(QString::number(*code)) : QString());
}

bool TdmDataSettings::GetLogMode()
{
    return dsIni1.ReadBool(kLog, QStringLiteral("LogMode"), false);
}

int TdmDataSettings::GetMaxTimeWaiting()
{
    // In milliseconds: 4 seconds by default, and from 100 ms to 10 minutes when set.
    return dsIni1.ReadInteger(kVumeters, QStringLiteral("MaxTimeWaiting"), 4000, corvane::kMaxTimeWaitingRange.Floor, corvane::kMaxTimeWaitingRange.Ceiling);
}

int TdmDataSettings::GetMaxVuToShow()
{
    return dsIni1.ReadInteger(kVumeters, QStringLiteral("MaxVuToShow"), 2);
}

QString TdmDataSettings::GetDateFormatIndicated()
{
    // Returned as plain text without a check. The default writes the month as mm, whereas Qt date
    // formats use MM for it, so the text needs converting before it goes to Qt.
    return dsIni1.ReadString(kDateFormat, QStringLiteral("DateFormatIndicated"), QStringLiteral("dd/mm/yyyy"));
}

// One-shot forms.

bool GetDemoVersion() { return TdmDataSettings().GetDemoVersion(); }
QString GetQWPVersion() { return TdmDataSettings().GetQWPVersion(); }
void SetQWPVersion(const QString& value) { TdmDataSettings().SetQWPVersion(value); }
int GetEquipmentSize() { return TdmDataSettings().GetEquipmentSize(); }
void SetEquipmentSize(int size) { TdmDataSettings().SetEquipmentSize(size); }
bool GetVisualEquipmentsConnetionList() { return TdmDataSettings().GetVisualEquipmentsConnetionList(); }
void SetVisualEquipmentsConnetionList(bool value) { TdmDataSettings().SetVisualEquipmentsConnetionList(value); }
int GetIncidencesListHeight() { return TdmDataSettings().GetIncidencesListHeight(); }
void SetIncidencesListHeight(int value) { TdmDataSettings().SetIncidencesListHeight(value); }
int GetMaxTimeDiscovering() { return TdmDataSettings().GetMaxTimeDiscovering(); }
bool GetAvoidAutoDiscovering() { return TdmDataSettings().GetAvoidAutoDiscovering(); }
int GetMaxTimeListenAutoInsert() { return TdmDataSettings().GetMaxTimeListenAutoInsert(); }
bool GetLogMode() { return TdmDataSettings().GetLogMode(); }
int GetKeepAliveTimeToSend() { return TdmDataSettings().GetKeepAliveTimeToSend(); }
int GetReconnectTime() { return TdmDataSettings().GetReconnectTime(); }
int GetWatchdogKeepAlive() { return TdmDataSettings().GetWatchdogKeepAlive(); }
int GetTimePerformDataIn() { return TdmDataSettings().GetTimePerformDataIn(); }
int GetDataIPMethod() { return TdmDataSettings().GetDataIPMethod(); }
// Uses one temporary for the five link values, where five separate one-shot calls would build
// five.
TdmDataSettings::TLinkSettings GetLinkSettings() { return TdmDataSettings().GetLinkSettings(); }
bool GetGetScreenTriggeredDelayed() { return TdmDataSettings().GetGetScreenTriggeredDelayed(); }
int GetColorType(TCorvaneModel model) { return TdmDataSettings().GetColorType(model); }
void SetColorType(TCorvaneModel model, int color) { TdmDataSettings().SetColorType(model, color); }
quint8 GetAutoRecallMode() { return TdmDataSettings().GetAutoRecallMode(); }
void SetAutoRecallMode(quint8 mode) { TdmDataSettings().SetAutoRecallMode(mode); }
QString GetDateFormatIndicated() { return TdmDataSettings().GetDateFormatIndicated(); }
// An exception raised while revealing the password passes through this form too, so callers must
// be ready for it.
std::optional<int> GetDefaultRemotePass() { return TdmDataSettings().GetDefaultRemotePass(); }
void SetDefaultRemotePass(std::optional<int> code) { TdmDataSettings().SetDefaultRemotePass(code); }
int GetMaxVuToShow() { return TdmDataSettings().GetMaxVuToShow(); }
int GetMaxTimeWaiting() { return TdmDataSettings().GetMaxTimeWaiting(); }
int GetTimeGetScreen() { return TdmDataSettings().GetTimeGetScreen(); }
