/*
 * Converts a device's network settings to plain form values and back, and decides what may be
 * sent. NetworkFormOf fills a form, ChangedPages and FollowReports compare it with the form last
 * shown, NetworkFormFault checks the pages to go, and the two write functions put them into the
 * configuration. Comparison works from one list of fields, so a new form field has to join that
 * list and its page table. The Ethernet part normalises addresses, checks subnets and fills a
 * module's block. No state is kept between calls.
 */
#include "config/uNetworkRules.h"

#include "config/uDialogKit.h"

#include "protocol/uCorvaneBrisalClassesConfig.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstUtils.h"

#include <iterator>
#include <tuple>
#include <utility>

namespace corvane {

namespace {

// Decides the longer incoming list, the interface rows and the two-module Ethernet dialog alike.
bool TwoInterfaces(TCorvaneModel Model)
{
    return Model == modelBrisal || Model == modelTalum2 || Model == modelTalum3;
}

// Turns a reported value into a list index, or -1 for no selection when the list has no such row:
// with Count 2, values 0 and 1 pass while 2 and -1 both give -1.
int IndexOrNone(int Value, int Count)
{
    return Value >= 0 && Value < Count ? Value : -1;
}

// List order of "Accept incoming connections on:".
constexpr TRemoteInterface kIncoming[] = {remoteInterfaceNone, remoteInterfaceEthernet1, remoteInterfaceEthernet2,
                                          remoteInterfaceBoth, remoteInterfaceBothEth2};

// Value becomes 0 when the text is empty, not a number or too large for an int, so callers need
// the returned flag to tell that from a typed 0.
bool WholeNumber(const QString& Text, int& Value)
{
    bool ok = false;
    Value = Text.toInt(&ok);
    return ok;
}

} // namespace

TNetworkLayout NetworkLayoutOf(TCorvaneModel Model)
{
    TNetworkLayout layout;
    // These items must keep the order of kIncoming, because an index here is used directly as an
    // index there. The one-interface models use just its first two entries.
    layout.IncomingItems = {QStringLiteral("None"), QStringLiteral("ETH1")};
    if (TwoInterfaces(Model))
        layout.IncomingItems << QStringLiteral("ETH2") << QStringLiteral("Both Gateway1")
                             << QStringLiteral("Both Gateway2");
    layout.InterfaceRowsShown = TwoInterfaces(Model);
    layout.IncomingTiedToMode = !TwoInterfaces(Model) && Model != modelVastrel;
    return layout;
}

TNetworkForm NetworkFormOf(const TConfigList& Config, TCorvaneModel Model)
{
    const TNetworkLayout layout = NetworkLayoutOf(Model);
    TNetworkForm form;
    for (int n = 0; n < 3; ++n) {
        // The targets are numbered from 1 while the form's arrays start at 0.
        const TConfigSNMPItemsConfigTarget& target = *Config.Snmp.Conf.Target(n + 1);
        form.TrapIp[n] = target.Ip;
        form.TrapVersion[n] = IndexOrNone(target.Version, 2);
    }
    const TSysLogItemConfig& syslog = Config.SysLog.Conf;
    form.SysLogEnabled = syslog.Enabled;
    form.SysLogHost = syslog.ServerHost;
    form.SysLogPort = QString::number(syslog.ServerPort);
    form.SysLogInterface = IndexOrNone(syslog.Interface, 2);

    const TConfigRemCtrlItemConf& remote = Config.RemoteControl.Conf;
    // The texts must match exactly; any other mode, an empty one included, becomes -1, and the
    // write functions then treat it as no choice made.
    form.OutgoingMode = remote.OutgoingMode == QLatin1String("MANUAL") ? 0
                        : remote.OutgoingMode == QLatin1String("AUTO") ? 1
                                                                       : -1;
    form.RemoteHost = remote.ServerHost;
    form.RemotePort = QString::number(remote.ServerPort);
    form.UsePassword = remote.PasswordEnabled;
    form.Password = QString::number(remote.Password);
    form.Incoming = -1;
    // Searches only the rows this model shows. A one-interface device that reports Ethernet 2
    // therefore ends with -1, no selection, instead of an index beyond its two-row list.
    for (int i = 0; i < layout.IncomingItems.size(); ++i) {
        if (kIncoming[i] == remote.IncomingInterface)
            form.Incoming = i;
    }
    form.Outgoing = IndexOrNone(remote.OutgoingInterface, 2);
    form.Protocol = IndexOrNone(Config.Qwp.Conf.Protocol, 2);

    // A mode outside the list ("MANUAL" alone is "Off") leaves a tied list open.
    FollowOutgoingMode(form, Model);
    return form;
}

namespace {

// The fields the user edits, page by page (kFieldPages), as references.
// Whether the incoming list is open is none: it goes with the outgoing mode.
template <typename Form>
auto FieldsOf(Form& F)
{
    // The template takes a const form too and then yields const references. The order must match
    // kFieldPages entry by entry, as a field's position is what gives it its page.
    return std::tie(F.TrapIp[0], F.TrapVersion[0], F.TrapIp[1], F.TrapVersion[1], F.TrapIp[2], F.TrapVersion[2],
                    F.SysLogEnabled, F.SysLogHost, F.SysLogPort, F.SysLogInterface, F.OutgoingMode, F.RemoteHost,
                    F.RemotePort, F.Incoming, F.Outgoing, F.UsePassword, F.Password, F.Protocol);
}
constexpr TNetworkPage kFieldPages[] = {pageSnmp,          pageSnmp,          pageSnmp,          pageSnmp,
                                        pageSnmp,          pageSnmp,          pageSysLog,        pageSysLog,
                                        pageSysLog,        pageSysLog,        pageRemoteControl, pageRemoteControl,
                                        pageRemoteControl, pageRemoteControl, pageRemoteControl, pageRemoteControl,
                                        pageRemoteControl, pageProtocol};
// Catches a field added to one list and not to the other. It compares counts alone, so two entries
// in the wrong order would still compile.
static_assert(std::size(kFieldPages) == std::tuple_size_v<decltype(FieldsOf(std::declval<TNetworkForm&>()))>);

// Visit(page, field of Out, the same field of Now, of Shown) for every field.
template <typename Visit>
void EachField(TNetworkForm& Out, const TNetworkForm& Now, const TNetworkForm& Shown, Visit visit)
{
    auto out = FieldsOf(Out);
    const auto now = FieldsOf(Now);
    const auto shown = FieldsOf(Shown);
    // Unfolds at compile time into one visit call per field, in list order. The visitor has to
    // accept QString, int and bool, hence the generic lambdas passed in.
    [&]<size_t... I>(std::index_sequence<I...>) {
        (visit(kFieldPages[I], std::get<I>(out), std::get<I>(now), std::get<I>(shown)), ...);
    }(std::make_index_sequence<std::size(kFieldPages)>{});
}

// The one test of a user's change, whatever the field.
template <typename T>
bool FieldChanged(const T& Now, const T& Shown)
{
    return !(Now == Shown);
}

} // namespace

TNetworkPages ChangedPages(const TNetworkForm& Form, const TNetworkForm& Shown)
{
    TNetworkPages pages{};
    // EachField needs a form to write to; this visitor ignores it, and just the page flags matter.
    TNetworkForm unused;
    EachField(unused, Form, Shown, [&pages](TNetworkPage Page, auto&, const auto& Now, const auto& WasShown) {
        if (FieldChanged(Now, WasShown))
            pages[size_t(Page)] = true;
    });
    return pages;
}

TNetworkForm FollowReports(const TNetworkForm& Current, const TNetworkForm& Shown, const TNetworkForm& Reported,
                           TCorvaneModel Model)
{
    // Starts from the report and lays the user's edits over it. If the port was shown as 514, the
    // user typed 515 and the device now reports 600, the form keeps 515, while an untouched host
    // takes the reported one.
    TNetworkForm form = Reported;
    EachField(form, Current, Shown, [](TNetworkPage, auto& Out, const auto& Now, const auto& WasShown) {
        if (FieldChanged(Now, WasShown))
            Out = Now;
    });
    // A list the user's mode closes shows "ETH1", whatever the device reported for it.
    FollowOutgoingMode(form, Model);
    return form;
}

void FollowOutgoingMode(TNetworkForm& Form, TCorvaneModel Model)
{
    if (!NetworkLayoutOf(Model).IncomingTiedToMode)
        return;
    // Only mode 0 closes the list; an unknown mode, -1, leaves it open. Reopening does not bring
    // back an earlier choice, because closing has overwritten Incoming with 1.
    Form.IncomingEnabled = Form.OutgoingMode != 0;
    if (!Form.IncomingEnabled)
        Form.Incoming = 1;
}

QString NetworkFormFault(const TNetworkForm& Form, const TNetworkPages& Pages)
{
    // Asked whatever goes, as the field is on every page's way out.
    if (Form.UsePassword && Form.Password.isEmpty())
        return QStringLiteral("Password needed.");
    // Receives the parsed ports, which are not used here; just the success of the conversion
    // counts. Pages that are not going out may hold unfinished port text without stopping the
    // others.
    int port = 0;
    if (Pages[pageSysLog] && !WholeNumber(Form.SysLogPort, port))
        return QStringLiteral("The SysLog port must be a whole number.");
    if (Pages[pageRemoteControl] && !WholeNumber(Form.RemotePort, port))
        return QStringLiteral("The remote control port must be a whole number.");
    return QString();
}

int PasswordNumber(const QString& Text)
{
    // A text such as "007" gives 7, so leading zeros are not kept. Empty text and numbers beyond
    // the int range give 0.
    bool ok = false;
    const int value = Text.toInt(&ok);
    return ok ? value : 0;
}

namespace {

void WriteRemoteControl(const TNetworkForm& Form, std::optional<int> DefaultPassword, TConfigRemCtrlItemConf& remote)
{
    // With no choice made, a mode text the device reported stays, even one the list cannot show.
    // Mode -1 over an empty text writes "MANUAL", as does mode 0.
    if (Form.OutgoingMode >= 0 || remote.OutgoingMode.isEmpty())
        remote.OutgoingMode = Form.OutgoingMode == 1 ? QStringLiteral("AUTO") : QStringLiteral("MANUAL");
    remote.ServerHost = Form.RemoteHost;
    remote.ServerPort = Form.RemotePort.toInt();
    // The bounds keep -1 from indexing the table. Without a choice, a reported interface stays and
    // just the unknown value is replaced by none.
    if (Form.Incoming >= 0 && Form.Incoming < 5)
        remote.IncomingInterface = kIncoming[Form.Incoming];
    else if (remote.IncomingInterface == remoteInterfaceUnknown)
        remote.IncomingInterface = remoteInterfaceNone;
    // Index 1 selects Ethernet 2; index 0, or no choice over an unknown value, gives Ethernet 1.
    if (Form.Outgoing >= 0 || remote.OutgoingInterface == remoteInterfaceUnknown)
        remote.OutgoingInterface = Form.Outgoing == 1 ? remoteInterfaceEthernet2 : remoteInterfaceEthernet1;
    remote.PasswordEnabled = Form.UsePassword;
    // With the password off and no default given, neither branch runs and the stored number stays
    // as it was.
    if (Form.UsePassword)
        remote.Password = PasswordNumber(Form.Password);
    else if (DefaultPassword)
        remote.Password = *DefaultPassword;
}

} // namespace

void WriteNetworkForm(const TNetworkForm& Form, std::optional<int> DefaultPassword, TConfigList& Config,
                      const TNetworkPages& Pages)
{
    // The page flag is part of the loop condition, so an unselected page skips all three targets.
    for (int n = 0; n < 3 && Pages[pageSnmp]; ++n) {
        TConfigSNMPItemsConfigTarget& target = *Config.Snmp.Conf.Target(n + 1);
        target.Ip = Form.TrapIp[n];
        // A list left without a choice keeps a value the device reported that the
        // list does not show; only a value never reported takes the default.
        if (Form.TrapVersion[n] >= 0 || target.Version == snmpVersionUnknown)
            target.Version = Form.TrapVersion[n] == 0 ? snmpVersion1 : snmpVersion2c;
    }
    TSysLogItemConfig& syslog = Config.SysLog.Conf;
    if (Pages[pageSysLog]) {
        syslog.Enabled = Form.SysLogEnabled;
        syslog.ServerHost = Form.SysLogHost;
        syslog.ServerPort = Form.SysLogPort.toInt();
        if (Form.SysLogInterface >= 0 || syslog.Interface == ethernetPortUnknown)
            syslog.Interface = Form.SysLogInterface == 1 ? ethernetPort2 : ethernetPort1;
    }
    if (Pages[pageRemoteControl])
        WriteRemoteControl(Form, DefaultPassword, Config.RemoteControl.Conf);
    // Protocol -1 leaves a known transport alone and turns an unknown one into TCP.
    if (Pages[pageProtocol] && (Form.Protocol >= 0 || Config.Qwp.Conf.Protocol == qwpTransportUnknown))
        Config.Qwp.Conf.Protocol = ProtocolToSend(Form);
}

namespace {

template <typename T>
void KeepNewer(T& Now, bool UserChanged, const T& Loaded, const T& Written)
{
    // The order of arguments changes here: the helper takes the value as loaded, then the current
    // one, then the one to write. Loaded and current share a type, so swapping them would compile
    // unnoticed.
    Now = KeepNewerReport<T>(UserChanged, Loaded, Now, Written);
}

} // namespace

void WriteNetworkEdits(const TNetworkForm& Form, const TNetworkForm& Shown, const TConfigList& Loaded,
                       std::optional<int> DefaultPassword, TConfigList& Config, const TNetworkPages& Pages)
{
    // The plain write goes to a copy, so defaults and conversions are worked out there while
    // Config still holds the current values. Each field is then settled on its own from four
    // facts: whether the user changed it, its value when loaded, its value now and the value
    // written to the copy.
    TConfigList written = Config;
    WriteNetworkForm(Form, DefaultPassword, written, Pages);
    if (Pages[pageSnmp]) {
        for (int n = 0; n < 3; ++n) {
            TConfigSNMPItemsConfigTarget& now = *Config.Snmp.Conf.Target(n + 1);
            const TConfigSNMPItemsConfigTarget& loaded = *Loaded.Snmp.Conf.Target(n + 1);
            const TConfigSNMPItemsConfigTarget& wrote = *written.Snmp.Conf.Target(n + 1);
            // Change is judged on the form's values, not on the configuration's, because a value
            // the list cannot show appears as -1 in both forms and so counts as untouched.
            KeepNewer(now.Ip, FieldChanged(Form.TrapIp[n], Shown.TrapIp[n]), loaded.Ip, wrote.Ip);
            KeepNewer(now.Version, FieldChanged(Form.TrapVersion[n], Shown.TrapVersion[n]), loaded.Version,
                      wrote.Version);
        }
    }
    if (Pages[pageSysLog]) {
        TSysLogItemConfig& now = Config.SysLog.Conf;
        const TSysLogItemConfig& loaded = Loaded.SysLog.Conf;
        const TSysLogItemConfig& wrote = written.SysLog.Conf;
        KeepNewer(now.Enabled, FieldChanged(Form.SysLogEnabled, Shown.SysLogEnabled), loaded.Enabled, wrote.Enabled);
        KeepNewer(now.ServerHost, FieldChanged(Form.SysLogHost, Shown.SysLogHost), loaded.ServerHost, wrote.ServerHost);
        KeepNewer(now.ServerPort, FieldChanged(Form.SysLogPort, Shown.SysLogPort), loaded.ServerPort, wrote.ServerPort);
        KeepNewer(now.Interface, FieldChanged(Form.SysLogInterface, Shown.SysLogInterface), loaded.Interface,
                  wrote.Interface);
    }
    if (Pages[pageRemoteControl]) {
        TConfigRemCtrlItemConf& now = Config.RemoteControl.Conf;
        const TConfigRemCtrlItemConf& loaded = Loaded.RemoteControl.Conf;
        const TConfigRemCtrlItemConf& wrote = written.RemoteControl.Conf;
        KeepNewer(now.OutgoingMode, FieldChanged(Form.OutgoingMode, Shown.OutgoingMode), loaded.OutgoingMode,
                  wrote.OutgoingMode);
        KeepNewer(now.ServerHost, FieldChanged(Form.RemoteHost, Shown.RemoteHost), loaded.ServerHost, wrote.ServerHost);
        KeepNewer(now.ServerPort, FieldChanged(Form.RemotePort, Shown.RemotePort), loaded.ServerPort, wrote.ServerPort);
        KeepNewer(now.IncomingInterface, FieldChanged(Form.Incoming, Shown.Incoming), loaded.IncomingInterface,
                  wrote.IncomingInterface);
        KeepNewer(now.OutgoingInterface, FieldChanged(Form.Outgoing, Shown.Outgoing), loaded.OutgoingInterface,
                  wrote.OutgoingInterface);
        // Kept in a variable because two fields depend on it: switching the password off can send
        // the default although the password text itself was not edited.
        const bool usePassword = FieldChanged(Form.UsePassword, Shown.UsePassword);
        KeepNewer(now.PasswordEnabled, usePassword, loaded.PasswordEnabled, wrote.PasswordEnabled);
        // " Use Password" decides which password goes: the default or the typed one.
        KeepNewer(now.Password, usePassword || FieldChanged(Form.Password, Shown.Password), loaded.Password,
                  wrote.Password);
    }
    // A single field, so it needs no local references; the same four facts decide it.
    if (Pages[pageProtocol])
        KeepNewer(Config.Qwp.Conf.Protocol, FieldChanged(Form.Protocol, Shown.Protocol), Loaded.Qwp.Conf.Protocol,
                  written.Qwp.Conf.Protocol);
}

TQwpTransport ProtocolToSend(const TNetworkForm& Form)
{
    // No selection, -1, also ends as TCP.
    return Form.Protocol == 1 ? qwpTransportUdp : qwpTransportTcp;
}

QString ProtocolWarningText()
{
    return QStringLiteral("Warning: The equipment needs to reboot in order to\n\rapply the new control protocol. This "
                          "version of software\n\rwill no longer be able to control this device.\n\rPlease use the "
                          "proper version.");
}

namespace {

bool KeyAccepted(const QString& Text, bool Dot)
{
    if (Text.isEmpty())
        return true; // no character: a cursor or modifier key
    for (QChar c : Text) {
        // Every character must pass, so one letter in a longer text refuses the whole text.
        // Control characters other than Backspace are refused as well, for example the carriage
        // return of the Enter key.
        if (c == u'\b' || (c >= u'0' && c <= u'9') || (Dot && c == u'.'))
            continue;
        return false;
    }
    return true;
}

} // namespace

bool AddressKeyAccepted(const QString& Text)
{
    return KeyAccepted(Text, true);
}

bool PasswordKeyAccepted(const QString& Text)
{
    return KeyAccepted(Text, false);
}

// ------------------------------------------------------------------- Ethernet

bool HasTwoEthernetModules(TCorvaneModel Model)
{
    return TwoInterfaces(Model);
}

QString FourOctets(const QString& Text)
{
    QStringList parts = Text.split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QString();
    parts = parts.mid(0, 4);
    for (QString& p : parts) {
        p = p.trimmed();
        if (p.isEmpty())
            p = QStringLiteral("0");
    }
    return parts.join(QLatin1Char('.'));
}

QString EthernetFault(const TEthernetEdits& Module1, const std::optional<TEthernetEdits>& Module2)
{
    // Each module is first checked against its own gateway, and the first fault found is the one
    // returned. The text names module 1 only when there is a second module to confuse it with.
    if (!SameSubnet(Module1.Ip, Module1.Gateway, Module1.Mask))
        return Module2 ? QStringLiteral("Incompatible Gateway IP Address with Device IP Module 1. Check Gateway Ip or "
                                        "Mask IP. ")
                       : QStringLiteral("Incompatible Gateway IP Address with Device IP. Check Gateway Ip or Mask IP. ");
    if (!Module2)
        return QString();
    if (!SameSubnet(Module2->Ip, Module2->Gateway, Module2->Mask))
        return QStringLiteral("Incompatible Gateway IP Address with Device IP Module 2. Check Gateway Ip or Mask IP. ");
    // The two addresses are compared under both masks, since the modules may use different ones: a
    // narrow mask can separate addresses that the other module's wider mask puts together, and
    // either match is a fault.
    if (SameSubnet(Module1.Ip, Module2->Ip, Module1.Mask) || SameSubnet(Module1.Ip, Module2->Ip, Module2->Mask))
        return QStringLiteral("Both Modules must not be in the same subnet.");
    return QString();
}

void WriteEthernetModule(const TEthernetEdits& Edits, bool Dhcp, TEthernetITem& Module)
{
    // The typed addresses are stored whether or not DHCP is on, and just the Config block of the
    // module is touched.
    Module.Config.dhcp = Dhcp;
    Module.Config.ip = Edits.Ip;
    Module.Config.mask = Edits.Mask;
    Module.Config.gateway = Edits.Gateway;
    Module.Config.dns = Edits.Dns;
}

} // namespace corvane
