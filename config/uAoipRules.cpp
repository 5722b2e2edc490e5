/*
 * Holds the decisions behind the AoIP line dialogs: which line and host apply, how typed numbers
 * are checked, what a mode shows, and how replica and provider lists become table rows. The
 * functions read the device information or plain values passed in and return texts, indexes or
 * small structs, leaving widgets to the caller. Numbers that double as list indexes or slot
 * positions tie several functions together, so their order matters.
 */
#include "config/uAoipRules.h"

#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

namespace corvane::aoip {

bool HasTwoEthernetModules(TCorvaneModel Model)
{
    return Model == modelBrisal || Model == modelTalum2 || Model == modelTalum3;
}

const TDeviceAOIPLine& LineOf(const TCorvaneInformation& Info, int Channel)
{
    const TDeviceAOIP& aoip = Info.DeviceLists.Interfaces.Aoip;
    return Channel == 0 ? aoip.Line1 : aoip.Line2;
}

// Returns a reference into Info, so changes made through it alter Info itself, and it must not
// outlive Info.
TDeviceAOIPLine& LineOf(TCorvaneInformation& Info, int Channel)
{
    TDeviceAOIP& aoip = Info.DeviceLists.Interfaces.Aoip;
    return Channel == 0 ? aoip.Line1 : aoip.Line2;
}

// In a mode other than direct or proxy SIP the host stays empty, so the result is empty too.
QString LocalSipUri(const TCorvaneInformation& Info, int Channel)
{
    const TDeviceAOIPLineConfig& c = LineOf(Info, Channel).Config;
    const auto moduleAddress = [&Info](int Module) {
        const TEthernetITem* item = Info.DeviceLists.Ethernets.GetItem(Module);
        if (!item)
            return QString();
        // Info.ip comes first; Config.ip stands in while it is empty.
        return item->Info.ip.isEmpty() ? item->Config.ip : item->Info.ip;
    };
    QString host;
    if (c.mode == aoipModeDirectSip) {
        host = moduleAddress(c.sip_interface);
    } else if (c.mode == aoipModeProxySip) {
        // A provider name that is not found leaves the host empty, which ends in an empty address
        // below.
        if (const TProvider* provider = Info.Books.Providers.FindByName(c.provider))
            host = provider->Conf.Domain;
    }
    if (c.username.isEmpty() || host.isEmpty())
        return QString();
    // Both values go into one arg call, so a "%2" inside the user name is not replaced by the
    // host.
    return QStringLiteral("sip:%1@%2").arg(c.username, host);
}

// An empty optional keeps bad input apart from a typed 0. Text beyond the int range, or with
// trailing letters such as "12a", is bad input.
std::optional<int> WholeNumber(const QString& Text)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QString NotAnIntegerText(const QString& Text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(Text);
}

QString NotAnAddressText(const QString& Text)
{
    return QStringLiteral("'%1' is not a valid IP address").arg(Text);
}

// A multiple of 4 is left as it is. The top port 65535 becomes 65532, while 1 to 3 become 0, so a
// range check on the typed value does not cover the result.
int RoundPortDown(int Port)
{
    return Port - Port % 4;
}

TMediaLayout MediaLayoutOf(TAoipMode Mode)
{
    TMediaLayout l;
    const bool sip = Mode == aoipModeDirectSip || Mode == aoipModeProxySip;
    // Plain RTP also sets this flag, although its SIP buttons are hidden.
    l.SipEnabled = Mode != aoipModeRtmp;
    l.SipButtons = sip;
    l.Multiunicast = Mode == aoipModeRtp;
    l.MediaPanel = l.SipEnabled;
    l.GroupCaption = l.MediaPanel ? QStringLiteral("RTP Audio Interface") : QStringLiteral("RTMP Audio Interface");
    return l;
}

QString BufferLabel(bool Adaptive)
{
    return Adaptive ? QStringLiteral("Adaptive buffer max") : QStringLiteral("Fixed buffer length");
}

// The order must follow the FEC mode values, because FecIndexOf returns the mode itself as the
// index: mode 2 selects the LOW entry.
QStringList FecModeTexts()
{
    return {QStringLiteral("OFF"), QStringLiteral("LOWEST --> Overhead 40% / Latency 575 ms"),
            QStringLiteral("LOW --> Overhead 50% / Latency 375 ms"),
            QStringLiteral("MIDDLE --> Overhead 66% / Latency 225 ms"),
            QStringLiteral("HIGH --> Overhead 100% / Latency 125 ms")};
}

std::optional<int> FecIndexOf(int FecMode)
{
    if (FecMode >= fecModeOff && FecMode <= fecModeHigh)
        return FecMode;
    // The unknown mode clears the selection with -1, whereas an empty optional tells the caller
    // not to touch the list.
    if (FecMode == fecModeUnknown)
        return -1;
    return std::nullopt;
}

bool FecAllowedFor(const QString& CodingDisplayText)
{
    // The search is case-sensitive and works on the displayed text, so renaming a coding there can
    // change the answer.
    return !CodingDisplayText.contains(QLatin1String("PCM"));
}

namespace {
const QString kLettersDigits = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
// '@' is left out: LocalSipUri uses it to separate the user name from the host.
const QString kUriMarks = QStringLiteral(";:&=+$,-_.!~*'()");
} // namespace

QString RealmChars()
{
    return kLettersDigits + QStringLiteral("-.");
}

QString DisplayNameChars()
{
    return kLettersDigits + QLatin1Char(' ') + kUriMarks;
}

QString UserNameChars()
{
    return kLettersDigits + kUriMarks;
}

// All six fields must be equal, case included. A field added to TSipAccountFields has to be added
// here, or accounts differing only in it would match.
bool AccountMatches(const TSipAccountFields& A, const TSipAccountFields& F)
{
    return A.UserName == F.UserName && A.DisplayName == F.DisplayName && A.ProviderName == F.ProviderName
           && A.AuthUser == F.AuthUser && A.AuthPwd == F.AuthPwd && A.AuthRealm == F.AuthRealm;
}

QString NatModeText(TNatMode Mode)
{
    return NatModeToDisplayText(Mode);
}

int NatFormHeight(TNatMode Mode)
{
    // Relies on the manual mode coming before the automatic ones in TNatMode.
    return Mode >= natModeManual && Mode <= natModeAuto4 ? kNatTallHeight : kNatShortHeight;
}

int NatPageOf(TNatMode Mode)
{
    if (Mode == natModeManual)
        return 0;
    if (Mode >= natModeAuto1 && Mode <= natModeAuto4)
        return 1;
    return -1;
}

std::vector<TReplicaRow> ReplicaRows(const TReplicasList& List)
{
    std::vector<TReplicaRow> rows;
    for (int i = 0; i < List.Count(); ++i) {
        const TReplica* r = List.GetItem(i);
        if (!r || !r->enabled)
            continue;
        // Slot keeps the position in the list, while Number counts only the rows made so far. With
        // slots 0 and 2 enabled, the rows are slot 0 as number 1 and slot 2 as number 2.
        rows.push_back({i, static_cast<int>(rows.size()) + 1, r->destination, r->fec_enabled});
    }
    return rows;
}

// Cuts at the first colon, as DestinationPort does. Without a colon the whole text is the address
// and the port is empty.
QString DestinationAddress(const QString& Destination)
{
    const qsizetype colon = Destination.indexOf(QLatin1Char(':'));
    return colon < 0 ? Destination : Destination.left(colon);
}

QString DestinationPort(const QString& Destination)
{
    const qsizetype colon = Destination.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : Destination.mid(colon + 1);
}

bool IsConfiguredName(const QString& Name)
{
    return !Name.isEmpty() && Name != TProviderConf::EmptyName();
}

QString ProviderGoneText()
{
    return QStringLiteral("This provider no longer exists on the equipment: it was deleted meanwhile.");
}

QString ReplicaGoneText()
{
    return QStringLiteral("This replica no longer exists on the equipment: it was deleted meanwhile.");
}

QString SipInterfaceText(int SipInterface)
{
    switch (SipInterface) {
    case ethernetPort1: return QStringLiteral("Ethernet 1");
    case ethernetPort2: return QStringLiteral("Ethernet 2");
    default: return QStringLiteral("Unknown");
    }
}

std::vector<TProviderRow> ProviderRows(const TProviderList& List)
{
    std::vector<TProviderRow> rows;
    // The index must stay signed, since the loop ends when it drops to -1.
    for (int i = List.Count() - 1; i >= 0; --i) {
        const TProvider* p = List.At(i);
        if (!p || p->Conf.Name == TProviderConf::EmptyName())
            continue;
        const TProviderConf& c = p->Conf;
        // The object name travels beside the cells because the displayed name is a separate value;
        // ProviderNameOf leads from the first to the second. The cells must keep the column order.
        rows.push_back({p->Name,
                        {c.Name, c.Host, QString::number(c.Port), c.Domain,
                         c.Register ? QStringLiteral("True") : QStringLiteral("False"), QString::number(c.Expires),
                         SipInterfaceText(c.SipInterface)}});
    }
    return rows;
}

QString ProviderNameOf(const TProviderList& List, const QString& ObjectName)
{
    const TProvider* p = List.FindByName(ObjectName);
    return p ? p->Conf.Name : QString();
}

} // namespace corvane::aoip
