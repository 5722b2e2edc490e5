#pragma once
// Decisions of the settings menu's windows, without a window: the general
// settings' values checked and written in their order, the About box's texts,
// the colours dialog's type groups and order.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TdmDataSettings;
class TdsIni;

namespace corvane::settings {

// What the general settings dialog holds when "OK" is pressed.
struct GeneralValues {
    int MaxTimeDiscovering = 50;
    int MaxTimeListenAutoInsert = 100;
    bool AvoidAutoDiscovering = false;
    QString WatchdogKeepAlive;
    QString KeepAliveTimeToSend;
    QString TimePerformDataIn;
    QString TimeGetScreen;
    bool ContactGridEdit = true;
    bool ListPermShow = true;
    bool ListRtpShow = true;
    bool ListDeviceShow = true;
    bool ListIpShow = true;
    bool IncomingRemoteConnect = true;
    bool ListRtpTxShow = true;
};

// One write of the dialog: section, key and the text written.
struct SettingWrite {
    QString Section;
    QString Key;
    QString Value;
    bool Own = false;    // the dialog's own key (settings mirror on)
    bool IsBool = false; // written as a Boolean, else as an integer
};

// Every write in the order "OK" makes them, or the first field that is not a
// whole number (its caption in Error) and no writes at all.
std::vector<SettingWrite> GeneralWrites(const GeneralValues& Values, QString* Error);
// Applies the writes: the typed keys through the settings module, the
// dialog's own keys through its own component.
void ApplyGeneralWrites(const std::vector<SettingWrite>& Writes, TdmDataSettings& Settings, TdsIni& Own);

// About box: the list's entry and the compatibility text for a protocol version.
int QwpVersionIndex(const QString& Version);
QString CompatibilityText(const QString& Version);
// The version written for the list's entry.
QString QwpVersionOfIndex(int Index);
// The maker's pages, left to right on the links picture, and the support address.
QStringList MakerPages();
QString SupportAddress();
// The page under a click at X on the links picture (each 54 wide): 0 to 3.
int LinkAt(int X);

// Colours: the colour group (preview page) of a model type, -1 above 8.
int ColourGroupOf(int ModelType);
// The model type whose colour a group shows.
int GroupModelType(int Group);
// The order in which the types' colours are written.
const std::vector<int>& TypeWriteOrder();
constexpr int DefaultColour = 9803157;

} // namespace corvane::settings
