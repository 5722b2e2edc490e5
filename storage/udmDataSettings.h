#pragma once
// Typed access to every setting of the settings file: key, type and default in
// one place. Reads store the default of a missing key; the registry mirror is
// never used here.
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "storage/cdsIni.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace corvane {
// Every timing setting's range: a value outside it reads as the default.
// Zero would make a timer spin, and a huge value overflow its conversion to
// milliseconds or stop the work it paces.
struct TSettingRange {
    int Floor;
    int Ceiling;
};
constexpr TSettingRange kKeepAliveTimeToSendRange{100, 600000};       // ms
constexpr TSettingRange kWatchdogKeepAliveRange{1, 3600};             // s
constexpr TSettingRange kReconnectTimeRange{100, 3600000};           // ms
constexpr TSettingRange kTimePerformDataInRange{10, 60000};           // ms
constexpr TSettingRange kTimeGetScreenRange{1, 3600};
constexpr TSettingRange kMaxTimeWaitingRange{100, 600000};            // ms
constexpr TSettingRange kMaxTimeDiscoveringRange{1, 3000};            // ticks of 200 ms
constexpr TSettingRange kMaxTimeListenAutoInsertRange{1, 36000};      // ticks of 100 ms
constexpr TSettingRange kDownTimeRange{100, 86400000};               // ms
} // namespace corvane

class TdmDataSettings {
public:
    TdmDataSettings();

    TdsIni dsIni1;

    bool GetVisualEquipmentsConnetionList();
    void SetVisualEquipmentsConnetionList(bool value);
    // Panel size: 0 normal, 1 small, 2 big, 3 list view.
    int GetEquipmentSize();
    void SetEquipmentSize(int size);
    int GetIncidencesListHeight();
    void SetIncidencesListHeight(int value);
    quint8 GetAutoRecallMode();
    void SetAutoRecallMode(quint8 mode);
    bool GetAvoidAutoDiscovering();
    void SetAvoidAutoDiscovering(bool value);
    bool GetDemoVersion();
    QString GetQWPVersion();
    void SetQWPVersion(const QString& value);
    int GetMaxTimeDiscovering();
    void SetMaxTimeDiscovering(int value);
    int GetMaxTimeListenAutoInsert();
    void SetMaxTimeListenAutoInsert(int value);

    int GetKeepAliveTimeToSend();
    void SetKeepAliveTimeToSend(int value);
    int GetReconnectTime();
    int GetWatchdogKeepAlive();
    void SetWatchdogKeepAlive(int value);
    int GetTimeGetScreen();
    void SetTimeGetScreen(int value);
    int GetTimePerformDataIn();
    void SetTimePerformDataIn(int value);
    int GetDataIPMethod();
    bool GetGetScreenTriggeredDelayed();
    // What a device link reads at its creation, in one opening of the file
    // (each value read and its default stored as by its own getter).
    struct TLinkSettings {
        int DataIPMethod = 1;
        int WatchdogKeepAlive = 12;
        int KeepAliveTimeToSend = 6000;
        int ReconnectTime = 10000;
        int TimePerformDataIn = 200;
    };
    TLinkSettings GetLinkSettings();

    // Colour (0x00BBGGRR) of a model's panels.
    int GetColorType(TCorvaneModel model);
    void SetColorType(TCorvaneModel model, int color);

    // The remote-control password a device receives when its password is not
    // used: four decimal digits the user sets, kept in the protected form, no
    // value until set. Reading raises corvane::ESecretUnreadable when this
    // user's key cannot read it; none clears the setting.
    std::optional<int> GetDefaultRemotePass();
    void SetDefaultRemotePass(std::optional<int> code);

    bool GetLogMode();
    int GetMaxTimeWaiting();
    int GetMaxVuToShow();
    QString GetDateFormatIndicated();
};

// One-shot forms: each reads or writes through a temporary module.
bool GetDemoVersion();
QString GetQWPVersion();
void SetQWPVersion(const QString& value);
int GetEquipmentSize();
void SetEquipmentSize(int size);
bool GetVisualEquipmentsConnetionList();
void SetVisualEquipmentsConnetionList(bool value);
int GetIncidencesListHeight();
void SetIncidencesListHeight(int value);
int GetMaxTimeDiscovering();
bool GetAvoidAutoDiscovering();
int GetMaxTimeListenAutoInsert();
bool GetLogMode();
int GetKeepAliveTimeToSend();
int GetReconnectTime();
int GetWatchdogKeepAlive();
int GetTimePerformDataIn();
int GetDataIPMethod();
TdmDataSettings::TLinkSettings GetLinkSettings();
bool GetGetScreenTriggeredDelayed();
int GetColorType(TCorvaneModel model);
void SetColorType(TCorvaneModel model, int color);
quint8 GetAutoRecallMode();
void SetAutoRecallMode(quint8 mode);
QString GetDateFormatIndicated();
int GetMaxVuToShow();
int GetMaxTimeWaiting();
int GetTimeGetScreen();
std::optional<int> GetDefaultRemotePass();
void SetDefaultRemotePass(std::optional<int> code);
