#pragma once
// What the network management and Ethernet dialogs decide, without a screen:
// the model's network items as control values and back, the layout by model
// type, the checks made before anything reaches the model.
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class TConfigList;
class TEthernetITem;

namespace corvane {

// ---------------------------------------------------------- network management

// Pages of the network management dialog.
enum TNetworkPage { pageSnmp = 0, pageSysLog = 1, pageRemoteControl = 2, pageProtocol = 3 };

// The colour of the selected page selector (0x00BBGGRR).
constexpr int kSelectedPageColour = 16438987;

// What the model type changes in the dialog.
struct TNetworkLayout {
    QStringList IncomingItems;     // "Accept incoming connections on:"
    bool InterfaceRowsShown = true; // "Send log through:" and "Send outgoing connections on:"
    bool IncomingTiedToMode = false; // enabled only while the outgoing mode is "Automatic"
};
TNetworkLayout NetworkLayoutOf(TCorvaneModel Model);

// The controls' values; a list's value is its index, -1 for no selection.
struct TNetworkForm {
    std::array<QString, 3> TrapIp;
    std::array<int, 3> TrapVersion{-1, -1, -1}; // 0 "V1", 1 "V2c"
    bool SysLogEnabled = false;
    QString SysLogHost;
    QString SysLogPort;
    int SysLogInterface = -1;    // 0 "ETH1", 1 "ETH2"
    int OutgoingMode = -1;       // 0 "Off", 1 "Automatic"
    QString RemoteHost;
    QString RemotePort;
    int Incoming = -1;           // 0 "None", 1 "ETH1", 2 "ETH2", 3 "Both Gateway1", 4 "Both Gateway2"
    bool IncomingEnabled = true;
    int Outgoing = -1;           // 0 "ETH1", 1 "ETH2"
    bool UsePassword = false;
    QString Password;
    int Protocol = -1;           // 0 "TCP", 1 "UDP"
};

// The form a device's items open with, the model type's layout applied.
TNetworkForm NetworkFormOf(const TConfigList& Config, TCorvaneModel Model);

// One flag per page (TNetworkPage): the pages the user changed, or the pages to write.
using TNetworkPages = std::array<bool, 4>;
constexpr TNetworkPages kAllNetworkPages{true, true, true, true};
// The pages with a field the user changed: a field counts as changed only
// while it differs from Shown, what the dialog last showed of the device (a
// choice put back is no change).
TNetworkPages ChangedPages(const TNetworkForm& Form, const TNetworkForm& Shown);
// The form to show after a device report: each field the user changed
// (Current differs from Shown) as Current, the others as Reported; the
// incoming list then tied to the outgoing mode as the model type wants.
TNetworkForm FollowReports(const TNetworkForm& Current, const TNetworkForm& Shown, const TNetworkForm& Reported,
                           TCorvaneModel Model);
// Ties the incoming list to the outgoing mode on the model types that tie it:
// open unless the mode is "Off", and set to "ETH1" while closed.
void FollowOutgoingMode(TNetworkForm& Form, TCorvaneModel Model);

// The first fault that stops "Apply" sending Pages, or "" when there is none.
QString NetworkFormFault(const TNetworkForm& Form, const TNetworkPages& Pages);

// Writes the SNMP, syslog, remote-control and protocol items of Pages from a
// form that passed NetworkFormFault. DefaultPassword is sent while " Use
// Password" is off; without one the device keeps the password the model holds.
void WriteNetworkForm(const TNetworkForm& Form, std::optional<int> DefaultPassword, TConfigList& Config,
                      const TNetworkPages& Pages = kAllNetworkPages);
// WriteNetworkForm over Config, the model as it is now, for a dialog filled
// once: a field the user left (Form holds it as Shown) keeps what the device
// reported since Loaded, the items Shown was made from.
void WriteNetworkEdits(const TNetworkForm& Form, const TNetworkForm& Shown, const TConfigList& Loaded,
                       std::optional<int> DefaultPassword, TConfigList& Config, const TNetworkPages& Pages);
// The protocol item sent: UDP for "UDP", TCP otherwise.
TQwpTransport ProtocolToSend(const TNetworkForm& Form);
// The number of a password text (0 when it is no number).
int PasswordNumber(const QString& Text);

// The warning when the protocol item goes, in place of the network warning.
QString ProtocolWarningText();

// Keys the address and port edits take: digits, "." and Backspace.
bool AddressKeyAccepted(const QString& Text);
// Keys the password edit takes: digits and Backspace.
bool PasswordKeyAccepted(const QString& Text);

// ------------------------------------------------------------------- Ethernet

// One module's edits.
struct TEthernetEdits {
    QString Ip;
    QString Mask;
    QString Gateway;
    QString Dns;
};

// The dialogs with two modules: model types 1, 6 and 7.
bool HasTwoEthernetModules(TCorvaneModel Model);

// An address edit's text as four dotted parts (a missing or empty part reads 0).
QString FourOctets(const QString& Text);

// The first fault that stops "Apply", or "" when there is none. Module2 is
// absent in the one-module dialog.
QString EthernetFault(const TEthernetEdits& Module1, const std::optional<TEthernetEdits>& Module2);

// Writes a module's configuration block from its edits and DHCP flag.
void WriteEthernetModule(const TEthernetEdits& Edits, bool Dhcp, TEthernetITem& Module);

} // namespace corvane
