#pragma once
// The decisions of the AoIP line dialogs (media settings, SIP identity, NAT
// traversal, RTP replicas, SIP providers), kept apart from the widgets so that
// they are tested without a screen.
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TDeviceAOIPLine;
class TDeviceAOIPLineConfig;
class TProviderList;
class TReplicasList;
class TCorvaneInformation;

namespace corvane::aoip {

// Models 1, 6 and 7 carry two Ethernet modules: they choose the module of
// the audio, of SIP and of a provider.
bool HasTwoEthernetModules(TCorvaneModel Model);

// The line of a channel index (0 line 1, anything else line 2).
const TDeviceAOIPLine& LineOf(const TCorvaneInformation& Info, int Channel);
TDeviceAOIPLine& LineOf(TCorvaneInformation& Info, int Channel);

// The line's own SIP address, "sip:user@host": the address of its SIP
// Ethernet module (direct SIP) or its provider's domain (proxy SIP); "" while
// the user name or the host is not known.
QString LocalSipUri(const TCorvaneInformation& Info, int Channel);

// ---- numbers typed by the user
// A whole number, blanks around it allowed; none for anything else.
std::optional<int> WholeNumber(const QString& Text);
QString NotAnIntegerText(const QString& Text);
QString NotAnAddressText(const QString& Text);
// The media ports go in steps of 4: 5007 becomes 5004.
int RoundPortDown(int Port);

// ---- media dialog
struct TMediaLayout {
    bool SipButtons = false;     // "SIP Parameters" and "NAT Traversal" shown (SIP modes)
    bool SipEnabled = false;     // ... and enabled: every mode but RTMP
    bool Multiunicast = false;   // "Multiple unicast" shown (plain RTP)
    bool MediaPanel = false;     // port, buffer, symmetric RTP and FEC shown
    QString GroupCaption;        // of the Ethernet module group
};
TMediaLayout MediaLayoutOf(TAoipMode Mode);
QString BufferLabel(bool Adaptive);
// The FEC list: index = fec_mode.
QStringList FecModeTexts();
// The list index a stored FEC mode selects: 0 to 4; -1 selects nothing (5);
// none leaves the list as it is.
std::optional<int> FecIndexOf(int FecMode);
// FEC has no meaning for a linear coding.
bool FecAllowedFor(const QString& CodingDisplayText);

// ---- SIP identity: the characters the edits take (besides backspace)
QString RealmChars();
QString DisplayNameChars();
QString UserNameChars();

// The stored account that matches the proxy fields, if any.
struct TSipAccountFields {
    QString UserName, DisplayName, ProviderName, AuthUser, AuthPwd, AuthRealm;
};
bool AccountMatches(const TSipAccountFields& Account, const TSipAccountFields& Fields);

// ---- NAT traversal
QString NatModeText(TNatMode Mode);
constexpr int kNatShortHeight = 163;
constexpr int kNatTallHeight = 380;
int NatFormHeight(TNatMode Mode);
// 0 shows the manual page, 1 the automatic one, -1 keeps the page shown.
int NatPageOf(TNatMode Mode);

// ---- RTP replicas
constexpr int kReplicaPortMin = 1024;
constexpr int kReplicaPortMax = 65535;
struct TReplicaRow {
    int Slot = -1;       // position of the slot in the line's list
    int Number = 0;      // 1, 2, ... in slot order
    QString Destination;
    bool Fec = false;
};
// One row per enabled slot, in slot order.
std::vector<TReplicaRow> ReplicaRows(const TReplicasList& List);
// "10.0.0.5:5004" -> "10.0.0.5" and "5004".
QString DestinationAddress(const QString& Destination);
QString DestinationPort(const QString& Destination);

// ---- SIP providers
struct TProviderRow {
    QString ObjectName;
    QStringList Cells;   // name, host, port, domain, register, expires, SIP interface
};
// The configured providers, from the last slot to the first.
std::vector<TProviderRow> ProviderRows(const TProviderList& List);
QString SipInterfaceText(int SipInterface);
// The configured name of the provider whose object name is ObjectName; "" when none.
QString ProviderNameOf(const TProviderList& List, const QString& ObjectName);
// A configured provider: neither empty nor the free slot's name.
bool IsConfiguredName(const QString& Name);

// An editor whose slot left its list while it was open (the device reported
// the list again without it).
QString ProviderGoneText();
QString ReplicaGoneText();

} // namespace corvane::aoip
