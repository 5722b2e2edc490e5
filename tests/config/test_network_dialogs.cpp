// The network management and Ethernet dialogs: their decisions without a
// screen, then the dialogs offscreen on device objects of real model classes
// talking to the fake device, checking the exact updates the device receives.
#include "config/DialogChecks.h"
#include "panels/FamiliesFixture.h"
#include "support/CorvaneTestAccess.h"

#include "config/uNetworkRules.h"
#include "config/ufmEthernetConfig.h"
#include "config/ufmEthernetConfigConfirm.h"
#include "config/ufmNetWorkManagement.h"
#include "device/ui/uMessageService.h"
#include "device/uTCorvaneFactory.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "protocol/uCorvaneBrisalClassesConfig.h"
#include "protocol/uQwpRequests.h"
#include "storage/udmDataSettings.h"
#include "storage/uSecretStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <functional>
#include "support/WidgetTestHelpers.h"

namespace corvane::test {
namespace {

// ------------------------------------------------------------ decisions

TConfigList DeviceConfig()
{
    // The baseline report that the rule tests start from and alter. It mixes values the dialog's
    // lists can show with values they cannot: the third trap version, the syslog interface and the
    // protocol are unknown, so the forms built from it show no selection there. Several tests
    // below count on exactly those gaps, and on the numbers 514, 4422 and 1234, so a change here
    // moves their expectations too.
    TConfigList c;
    c.Snmp.Conf.First = {QStringLiteral("192.168.10.9"), snmpVersion2c};
    c.Snmp.Conf.Second = {QStringLiteral("192.168.10.10"), snmpVersion1};
    c.Snmp.Conf.Third = {QStringLiteral("0.0.0.0"), snmpVersionUnknown};
    c.SysLog.Conf.Enabled = true;
    c.SysLog.Conf.Interface = ethernetPortUnknown;
    c.SysLog.Conf.ServerHost = QStringLiteral("192.168.10.9");
    c.SysLog.Conf.ServerPort = 514;
    c.RemoteControl.Conf.IncomingInterface = remoteInterfaceBoth;
    c.RemoteControl.Conf.OutgoingInterface = remoteInterfaceEthernet2;
    c.RemoteControl.Conf.OutgoingMode = QStringLiteral("MANUAL");
    c.RemoteControl.Conf.ServerHost = QStringLiteral("10.0.0.5");
    c.RemoteControl.Conf.ServerPort = 4422;
    c.RemoteControl.Conf.PasswordEnabled = true;
    c.RemoteControl.Conf.Password = 1234;
    c.Qwp.Conf.Protocol = qwpTransportUnknown;
    return c;
}

// Runs each model through NetworkLayoutOf and NetworkFormOf with the same device report, so that a
// difference in the result can come from the model alone. The second half then drives
// FollowOutgoingMode by hand on one tied and one untied model.
TEST(NetworkRules, LayoutAndIncomingListFollowTheModelType)
{
    struct Case {
        // The incoming column is a zero-based list index. In the five-item list BOTH lands on 3,
        // "Both Gateway1". Vastrel's two items have no entry for it, so the index is -1. The four
        // tied models get 1, "ETH1", because the MANUAL mode in the report closes their list
        // whatever interface was reported.
        TCorvaneModel model;
        int items;
        bool rows;
        bool tied;
        int incoming; // BOTH as shown, MANUAL outgoing mode
        bool enabled;
    } cases[] = {
        {modelBrisal, 5, true, false, 3, true},   {modelTalum2, 5, true, false, 3, true},
        {modelTalum3, 5, true, false, 3, true},   {modelVastrel, 2, false, false, -1, true},
        {modelOstrand, 2, false, true, 1, false}, {modelTalum, 2, false, true, 1, false},
        {modelNolk, 2, false, true, 1, false},    {modelMorvik, 2, false, true, 1, false},
    };
    for (const Case& c : cases) {
        const TNetworkLayout layout = NetworkLayoutOf(c.model);
        EXPECT_EQ(layout.IncomingItems.size(), c.items) << int(c.model);
        EXPECT_EQ(layout.InterfaceRowsShown, c.rows) << int(c.model);
        EXPECT_EQ(layout.IncomingTiedToMode, c.tied) << int(c.model);
        const TNetworkForm form = NetworkFormOf(DeviceConfig(), c.model);
        EXPECT_EQ(form.Incoming, c.incoming) << int(c.model);
        EXPECT_EQ(form.IncomingEnabled, c.enabled) << int(c.model);
    }
    EXPECT_EQ(NetworkLayoutOf(modelBrisal).IncomingItems,
              QStringList({"None", "ETH1", "ETH2", "Both Gateway1", "Both Gateway2"}));

    // Tied: "Automatic" enables the list, anything else sets "ETH1" and disables it.
    TNetworkForm form = NetworkFormOf(DeviceConfig(), modelOstrand);
    // Index 1 of the mode list is "Automatic" and index 0 is "Off", which the device knows as
    // MANUAL. The form starts closed because DeviceConfig reports MANUAL, so this step has to open
    // the list again.
    form.OutgoingMode = 1;
    FollowOutgoingMode(form, modelOstrand);
    EXPECT_TRUE(form.IncomingEnabled);
    // Moves the list off "ETH1" first. Without this the final check for index 1 would pass even if
    // FollowOutgoingMode left the choice alone.
    form.Incoming = 0;
    form.OutgoingMode = 0;
    FollowOutgoingMode(form, modelOstrand);
    EXPECT_FALSE(form.IncomingEnabled);
    EXPECT_EQ(form.Incoming, 1);
    // Vastrel's list is never tied.
    form = NetworkFormOf(DeviceConfig(), modelVastrel);
    // The same two settings that closed Ostrand's list: mode 0 with incoming 0. Here both the
    // choice and the enabled state have to survive the call.
    form.OutgoingMode = 0;
    form.Incoming = 0;
    FollowOutgoingMode(form, modelVastrel);
    EXPECT_TRUE(form.IncomingEnabled);
    EXPECT_EQ(form.Incoming, 0);
}

TEST(NetworkRules, ValuesTheListsDoNotHoldShowNoSelectionAndGoBackAsTheDeviceReportedThem)
{
    TConfigList config = DeviceConfig();
    // "TCP" is neither of the modes the list offers, so it must show as -1 rather than as the
    // nearest entry. The protocol is set to UDP so that a value the list does hold, index 1, is
    // covered beside it.
    config.RemoteControl.Conf.OutgoingMode = QStringLiteral("TCP");
    config.Qwp.Conf.Protocol = qwpTransportUdp;
    const TNetworkForm form = NetworkFormOf(config, modelTalum2);
    // The version list runs V1 at 0 and V2c at 1, so the reported 2c, 1 and unknown become 1, 0
    // and -1.
    EXPECT_EQ(form.TrapVersion[0], 1);
    EXPECT_EQ(form.TrapVersion[1], 0);
    EXPECT_EQ(form.TrapVersion[2], -1);
    EXPECT_EQ(form.SysLogInterface, -1);
    EXPECT_EQ(form.SysLogPort, "514");
    EXPECT_EQ(form.OutgoingMode, -1);
    EXPECT_EQ(form.Outgoing, 1);
    EXPECT_EQ(form.Password, "1234");
    EXPECT_EQ(form.Protocol, 1);

    // Apply writes over the device's own values: a list without a choice keeps its value.
    TConfigList out = config;
    TNetworkForm unchosen = form;
    // Clears a selection the form did have. The device's protocol is UDP, so if the missing choice
    // were written as the TCP default, the last check of this group would fail.
    unchosen.Protocol = -1;
    // The target has to start as a copy of the device's configuration, because WriteNetworkForm
    // leaves a value standing where the form has no choice. Writing into an empty TConfigList
    // would lose "TCP" and UDP here.
    WriteNetworkForm(unchosen, std::nullopt, out);
    EXPECT_EQ(out.Snmp.Conf.First.Version, snmpVersion2c);
    EXPECT_EQ(out.Snmp.Conf.Second.Version, snmpVersion1);
    EXPECT_EQ(out.Snmp.Conf.Third.Version, snmpVersion2c) << "a value never reported takes the default";
    // An unknown value cannot be kept the way "TCP" is, so an unselected list falls back to a
    // default: the first port here, and 2c for the trap version above.
    EXPECT_EQ(out.SysLog.Conf.Interface, ethernetPort1);
    EXPECT_EQ(out.SysLog.Conf.ServerPort, 514);
    EXPECT_EQ(out.RemoteControl.Conf.OutgoingMode, "TCP") << "the device's mode, not MANUAL";
    EXPECT_EQ(out.RemoteControl.Conf.IncomingInterface, remoteInterfaceBoth);
    EXPECT_EQ(out.RemoteControl.Conf.OutgoingInterface, remoteInterfaceEthernet2);
    EXPECT_EQ(out.Qwp.Conf.Protocol, qwpTransportUdp);

    // "BOTH" on a two-item list: no selection, and BOTH stays.
    const TNetworkForm vastrel = NetworkFormOf(config, modelVastrel);
    // The target still holds BOTH from the first write, which makes this a second check of
    // keeping: index -1 on the short list must not turn into "None" or "ETH1".
    EXPECT_EQ(vastrel.Incoming, -1);
    WriteNetworkForm(vastrel, std::nullopt, out);
    EXPECT_EQ(out.RemoteControl.Conf.IncomingInterface, remoteInterfaceBoth);
}

// Covers two separate things: which number ends up in the configuration for a used or unused
// password, and which form errors stop an "Apply" for a given set of pages.
TEST(NetworkRules, PasswordSentAndFaultsBeforeAnything)
{
    struct Case {
        bool use;
        const char* text;
        // The default password that WriteNetworkForm receives. It counts only while the password
        // is unused: with "7" typed and 99 as the default, 7 is sent.
        std::optional<int> fallback;
        int sent;
    } cases[] = {
        {true, "0042", std::nullopt, 42}, // leading zeros go
        {true, "7", 99, 7},
        {false, "", 5678, 5678},           // the default while unused
        {false, "", std::nullopt, 1234},   // no default: the device's own
    };
    for (const Case& c : cases) {
        // A fresh configuration for each case. The last case expects the device's own 1234, which
        // an earlier case would already have overwritten in a shared copy.
        TConfigList config = DeviceConfig();
        TNetworkForm form = NetworkFormOf(config, modelBrisal);
        form.UsePassword = c.use;
        form.Password = QString::fromLatin1(c.text);
        WriteNetworkForm(form, c.fallback, config);
        EXPECT_EQ(config.RemoteControl.Conf.Password, c.sent) << c.text;
        EXPECT_EQ(config.RemoteControl.Conf.PasswordEnabled, c.use);
    }

    // The report has the password in use, so clearing the text alone is enough to make the form
    // faulty.
    TNetworkForm form = NetworkFormOf(DeviceConfig(), modelBrisal);
    form.Password.clear();
    // The four flags stand for the SNMP, syslog, remote control and protocol pages, in that order.
    // The password is demanded even for the protocol page alone, while the port checks below apply
    // only when their own page is in the set.
    const TNetworkPages protocolOnly{false, false, false, true};
    for (const TNetworkPages& pages : {kAllNetworkPages, protocolOnly})
        EXPECT_EQ(NetworkFormFault(form, pages), "Password needed.");
    form.Password = QStringLiteral("1");
    // Dots get past the address key filter, so a text like "5.1" can really be in a port field. It
    // is refused as a port because it is not a whole number.
    form.SysLogPort = QStringLiteral("5.1");
    EXPECT_FALSE(NetworkFormFault(form, {false, true, false, false}).isEmpty());
    EXPECT_TRUE(NetworkFormFault(form, protocolOnly).isEmpty()) << "a port not sent is not checked";
    form.SysLogPort = QStringLiteral("514");
    form.RemotePort.clear();
    EXPECT_FALSE(NetworkFormFault(form, {false, false, true, false}).isEmpty());

    form.Protocol = -1;
    // With no selection ProtocolToSend answers TCP, whereas WriteNetworkForm keeps the device's
    // value for the same form. Code that needs the protocol has to pick between the two on
    // purpose.
    EXPECT_EQ(ProtocolToSend(form), qwpTransportTcp);
    form.Protocol = 1;
    EXPECT_EQ(ProtocolToSend(form), qwpTransportUdp);
}

// A field counts as changed only while it differs from what was shown, or
// from the newer report it follows: a choice put back is none, on any page.
TEST(NetworkRules, APageIsChangedOnlyWhileOneOfItsFieldsDiffersFromWhatWasShown)
{
    // The report's protocol is unknown, so the form as shown has Protocol -1. That is why the
    // "UDP, then TCP again" case puts back -1 and not 0: only a return to the exact starting value
    // counts as no change.
    const TNetworkForm shown = NetworkFormOf(DeviceConfig(), modelBrisal);
    struct Case {
        const char* what;
        std::function<void(TNetworkForm&)> edit;
        // The pages expected to differ, again as SNMP, syslog, remote control, protocol. An empty
        // set of braces means that none of them does.
        TNetworkPages changed;
    } cases[] = {
        {"nothing", [](TNetworkForm&) {}, {}},
        {"UDP, then TCP again", [](TNetworkForm& f) { f.Protocol = 1; f.Protocol = -1; }, {}},
        {"UDP", [](TNetworkForm& f) { f.Protocol = 1; }, {false, false, false, true}},
        {"trap version", [](TNetworkForm& f) { f.TrapVersion[2] = 0; }, {true, false, false, false}},
        {"syslog off, then on", [](TNetworkForm& f) { f.SysLogEnabled = !f.SysLogEnabled; f.SysLogEnabled = true; },
         {}},
        {"syslog port", [](TNetworkForm& f) { f.SysLogPort = QStringLiteral("601"); }, {false, true, false, false}},
        {"password retyped as it was", [](TNetworkForm& f) { f.Password = QStringLiteral("1234"); }, {}},
        {"outgoing interface", [](TNetworkForm& f) { f.Outgoing = 0; }, {false, false, true, false}},
    };
    for (const Case& c : cases) {
        // Each case edits its own copy, so the comparison with the untouched form sees the edits
        // of that case and no earlier one.
        TNetworkForm form = shown;
        c.edit(form);
        EXPECT_EQ(ChangedPages(form, shown), c.changed) << c.what;
    }

    // The device reports the value the user chose: no longer a change.
    TConfigList reported = DeviceConfig();
    reported.Qwp.Conf.Protocol = qwpTransportUdp;
    // The protocol goes through three states: shown as -1, chosen as 1, then reported as UDP,
    // which is also 1. The choice differs from what was shown, so FollowReports keeps it, and
    // compared with the newer form there is nothing left to send.
    TNetworkForm form = shown;
    form.Protocol = 1;
    const TNetworkForm newer = NetworkFormOf(reported, modelBrisal);
    EXPECT_EQ(ChangedPages(FollowReports(form, shown, newer, modelBrisal), newer), TNetworkPages{});
}

// On the models that tie the incoming list to the outgoing mode, a list the
// user's "Off" closed stays on "ETH1" whatever the device reports for it.
TEST(NetworkRules, AFollowedReportKeepsTheTiedIncomingList)
{
    // The starting interface is Ethernet 1 on purpose. Closing a tied list also gives "ETH1", so
    // the field looks untouched when compared with the form as shown, and a plain field-by-field
    // merge would let the report's "None" replace it.
    TConfigList config = DeviceConfig();
    config.RemoteControl.Conf.OutgoingMode = QStringLiteral("AUTO");
    config.RemoteControl.Conf.IncomingInterface = remoteInterfaceEthernet1;
    TConfigList report = config;
    report.RemoteControl.Conf.IncomingInterface = remoteInterfaceNone;
    // Four tied models, then two untied ones that serve as the counterexample: the same steps have
    // to give the device's newer choice there.
    for (TCorvaneModel model : {modelOstrand, modelTalum, modelNolk, modelMorvik, modelVastrel, modelBrisal}) {
        const bool tied = NetworkLayoutOf(model).IncomingTiedToMode;
        const TNetworkForm shown = NetworkFormOf(config, model);
        TNetworkForm form = shown;
        form.OutgoingMode = 0;
        // Setting the mode field does not close the list by itself. The rule has to be applied
        // after it, as the dialog does when the user picks a mode.
        FollowOutgoingMode(form, model);
        const TNetworkForm newer = NetworkFormOf(report, model);
        const TNetworkForm followed = FollowReports(form, shown, newer, model);
        EXPECT_EQ(followed.OutgoingMode, 0) << int(model);
        // Index 1 is "ETH1", kept because the list is closed. Index 0 is "None" from the newer
        // report, taken because the user never touched the list on an untied model.
        EXPECT_EQ(followed.Incoming, tied ? 1 : 0) << int(model);
        EXPECT_EQ(followed.IncomingEnabled, !tied) << int(model);

        // The user's mode and the closed list go; untied, the device's newer choice stays.
        TConfigList out = report;
        // Once the form has followed the report, the newer form and the report serve as the
        // starting point for both the changed pages and the written edits. The password is in use
        // here, so the default 5678 plays no part.
        WriteNetworkEdits(followed, newer, report, 5678, out, ChangedPages(followed, newer));
        EXPECT_EQ(out.RemoteControl.Conf.OutgoingMode, "MANUAL") << int(model);
        EXPECT_EQ(out.RemoteControl.Conf.IncomingInterface, tied ? remoteInterfaceEthernet1 : remoteInterfaceNone)
            << int(model);
    }
}

// On a page the user edited, a field the user left takes the device's newer
// report: shown after a reload, and written at "Apply" even without one.
TEST(NetworkRules, AFieldTheUserLeftFollowsNewerReports)
{
    // The configuration as loaded and the form made from it belong together: they are the
    // reference by which WriteNetworkEdits tells a user's edit from a value that was merely
    // displayed.
    const TConfigList loaded = DeviceConfig();
    const TNetworkForm shown = NetworkFormOf(loaded, modelBrisal);
    TNetworkForm form = shown;
    // One edit on each of three pages. The syslog page is left alone so that it can show what
    // happens to a page that is not written.
    form.TrapIp[0] = QStringLiteral("192.168.10.50");
    form.RemotePort = QStringLiteral("4500");
    form.Protocol = 1;

    // The later report overlaps the user's edits in two places, the first trap address and the
    // remote port, and differs in fields the user left. The edits have to win the first kind and
    // lose the second.
    TConfigList now = loaded;
    now.Snmp.Conf.First.Ip = QStringLiteral("10.1.1.1"); // the user's edit wins over it
    now.Snmp.Conf.Second.Ip = QStringLiteral("10.7.7.7");
    now.Snmp.Conf.Third.Version = snmpVersion1;
    now.RemoteControl.Conf.ServerHost = QStringLiteral("10.0.0.77");
    now.RemoteControl.Conf.ServerPort = 4600;
    now.RemoteControl.Conf.Password = 4321;
    now.SysLog.Conf.ServerHost = QStringLiteral("10.9.9.9");

    const TNetworkForm followed = FollowReports(form, shown, NetworkFormOf(now, modelBrisal), modelBrisal);
    EXPECT_EQ(followed.TrapIp[0], "192.168.10.50");
    EXPECT_EQ(followed.TrapIp[1], "10.7.7.7");
    // The version was unknown at loading, so the form showed -1. The newer report of version 1
    // turns the untouched field into index 0.
    EXPECT_EQ(followed.TrapVersion[2], 0);
    EXPECT_EQ(followed.RemoteHost, "10.0.0.77");
    EXPECT_EQ(followed.RemotePort, "4500");
    EXPECT_EQ(followed.Password, "4321");
    EXPECT_EQ(followed.SysLogHost, "10.9.9.9");
    EXPECT_EQ(followed.Protocol, 1);

    TConfigList out = now;
    WriteNetworkEdits(form, shown, loaded, 5678, out, {true, false, true, true});
    const TConfigSNMPItem& snmp = out.Snmp.Conf;
    EXPECT_EQ(snmp.First.Ip, "192.168.10.50");
    EXPECT_EQ(snmp.Second.Ip, "10.7.7.7");
    EXPECT_EQ(snmp.Third.Version, snmpVersion1);
    EXPECT_EQ(out.RemoteControl.Conf.ServerHost, "10.0.0.77");
    EXPECT_EQ(out.RemoteControl.Conf.ServerPort, 4500);
    EXPECT_EQ(out.RemoteControl.Conf.Password, 4321);
    EXPECT_EQ(out.RemoteControl.Conf.IncomingInterface, remoteInterfaceBoth);
    EXPECT_EQ(out.SysLog.Conf.ServerHost, "10.9.9.9") << "a page not written";
    EXPECT_EQ(out.Qwp.Conf.Protocol, qwpTransportUdp);

    // Nothing newer: the form's values go, the default password among them.
    TConfigList same = loaded;
    // The target now equals the loaded configuration, so no newer password protects the field.
    // Switching the password off lets the default 5678 through, in contrast to the write above,
    // which kept the device's 4321.
    form.UsePassword = false;
    WriteNetworkEdits(form, shown, loaded, 5678, same, kAllNetworkPages);
    EXPECT_EQ(same.Snmp.Conf.Second.Ip, "192.168.10.10");
    EXPECT_EQ(same.RemoteControl.Conf.ServerHost, "10.0.0.5");
    EXPECT_EQ(same.RemoteControl.Conf.Password, 5678);
    EXPECT_FALSE(same.RemoteControl.Conf.PasswordEnabled);
}

TEST(NetworkRules, KeysTheEditsTake)
{
    // The text is what a key press produces, not a whole field. Backspace and keys without text
    // have to pass, or the fields could not be edited or left by keyboard. The dot is the one key
    // that separates the two filters.
    struct Case {
        const char* text;
        bool address;
        bool password;
    } cases[] = {
        {"7", true, true}, {".", true, false}, {"\b", true, true}, {"", true, true},
        {"a", false, false}, {"-", false, false}, {" ", false, false}, {"\x16", false, false}, // Ctrl+V
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddressKeyAccepted(QString::fromLatin1(c.text)), c.address) << c.text;
        EXPECT_EQ(PasswordKeyAccepted(QString::fromLatin1(c.text)), c.password) << c.text;
    }
}

// Feeds EthernetFault one or two modules and compares the exact message, where an empty string
// means that nothing is wrong. The four texts of a module are address, mask, gateway and DNS.
TEST(EthernetRules, GatewayAndSubnetChecks)
{
    const TEthernetEdits a{"10.0.0.5", "255.0.0.0", "10.0.0.1", "0.0.0.0"};
    const TEthernetEdits b{"10.1.0.5", "255.255.0.0", "10.1.0.1", "0.0.0.0"};
    const TEthernetEdits c{"192.168.20.5", "255.255.255.0", "192.168.20.1", "0.0.0.0"};
    // The messages end in a space and the comparison is exact, so trimming that space in the
    // dialog's text would fail these cases.
    const QString gateway1 =
        QStringLiteral("Incompatible Gateway IP Address with Device IP Module 1. Check Gateway Ip or Mask IP. ");
    const QString gateway2 =
        QStringLiteral("Incompatible Gateway IP Address with Device IP Module 2. Check Gateway Ip or Mask IP. ");
    const QString same = QStringLiteral("Both Modules must not be in the same subnet.");
    struct Case {
        TEthernetEdits one;
        // Without a second module the subnet comparison falls away and the gateway message drops
        // its module number.
        std::optional<TEthernetEdits> two;
        QString fault;
    } cases[] = {
        {{"192.168.1.10", "255.255.255.0", "0.0.0.0", ""}, c, gateway1},
        {{"192.168.1.10", "0.0.0.0", "8.8.8.8", ""}, std::nullopt, ""}, // every gateway passes a zero mask
        {{"192.168.1.10", "0.0.0.0", "8.8.8.8", ""}, c, same},          // and so does every other module
        {c, TEthernetEdits{"10.1.0.5", "255.255.0.0", "10.2.0.1", ""}, gateway2},
        {a, b, same}, // same under module 1's mask
        {b, a, same}, // and exchanged, under module 2's
        {a, c, ""},
        {{"192.168.1.10", "255.255.255.0", "0.0.0.0", ""}, std::nullopt,
         "Incompatible Gateway IP Address with Device IP. Check Gateway Ip or Mask IP. "},
        {a, std::nullopt, ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(EthernetFault(k.one, k.two), k.fault) << k.one.Ip.toStdString();

    // Octets missing at the end are filled with 0, and so is an empty one in the middle, so the
    // result has four parts in each of these cases.
    EXPECT_EQ(FourOctets("10.1"), "10.1.0.0");
    EXPECT_EQ(FourOctets("10..3.4"), "10.0.3.4");
    EXPECT_EQ(FourOctets("192.168.1.10"), "192.168.1.10");
}

// ------------------------------------------------------------ the dialogs

// Picks a list's item the way a user does, so that its change handler runs.
void Choose(QComboBox* combo, const QString& text)
{
    // A missing entry ends this helper but not the test that called it, since a fatal assertion
    // returns only from its own function. The failure is still recorded with the text that was
    // looked for.
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    // Qt emits activated only when a user picks an item; setCurrentIndex alone does not. The
    // signal is sent by hand, after the index is set, so that a handler reads the new choice.
    emit combo->activated(index);
}

// Goes through key events instead of setText, so that the key filters and edit handlers of the
// dialogs run. Select-all and Backspace empty the field first, and an empty text therefore just
// clears it.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Connects one device of a chosen model to the fake device and collects the messages a dialog
// would show. The tests open a dialog on it, act as the user, and compare the updates the fake
// received with the device's own configuration.
class NetworkDialogTest : public BrisalDeviceFixture {
protected:
    void SetUp() override
    {
        BrisalDeviceFixture::SetUp();
        // Stands in for the message box: the text is recorded and answered with true at once, so a
        // refused "Apply" does not wait for anybody. The tests then check the recorded texts.
        MessageService::SetResponder([this](const QString& text, bool) {
            told << text;
            return true;
        });
    }
    void TearDown() override
    {
        // The responder captures this fixture, so it has to be taken out before the fixture goes.
        // The device is released next, ahead of the base class, because it was built on the module
        // and the fake's port that the base provides.
        MessageService::SetResponder({});
        device.reset();
        BrisalDeviceFixture::TearDown();
    }

    // Gives back a connected device whose received messages have been cleared, so that later
    // counts start at zero. The fixture keeps ownership: the pointer is good until the device
    // member is reset or replaced.
    TCorvane* connected(TCorvaneModel model = modelBrisal)
    {
        device = CreateCorvaneOfModel(model, module.get(), id, fake.port(), QStringLiteral("127.0.0.1"));
        // Sets the model type directly on the device object, before connecting, so that the
        // dialogs see the requested model without a system reply that names it.
        TCorvaneTestAccess::ModelType(corvane::test::DeviceOf(device)) = model;
        LinkOf(device.get())->Connect();
        EXPECT_TRUE(fake.waitForConnected());
        // The reference reply describes a Brisal; the other models start empty.
        if (model == modelBrisal) {
            EXPECT_TRUE(answerSystem(device.get()));
        } else {
            // No system reply is played for these models, so their configuration stays empty until
            // a test fills it through EditInfo or sends a notification.
            EXPECT_TRUE(fake.waitFor([&] { return device->IsConnected(); }));
            settle();
        }
        fake.clearReceived();
        return device.get();
    }

    // The code stored for the device row matches Code.
    bool storedCode(int Code)
    {
        // Opens a separate storage object for the same port, host and module, so the check reads
        // the code from the database rather than from the dialog or the device object.
        return TdmDDBBCorvaneBrisal(fake.port(), QStringLiteral("127.0.0.1"), id, db()).CheckRemotePass(Code);
    }

    // The warning the dialog opened, answered.
    void answerWarning(QWidget* dialog, bool yes, bool rebootNote = false)
    {
        // The warning is a child of the dialog and does not block: the click on "Apply" has
        // already returned when this looks for it. Tests rely on that to check that nothing was
        // sent before the answer.
        auto* confirm = dialog->findChild<TfmEthernetConfigConfirm*>();
        ASSERT_NE(confirm, nullptr);
        ASSERT_TRUE(confirm->isVisible());
        // Checked on each call, not just when the note is expected. The network dialog's warnings
        // leave it hidden, while the Ethernet tests pass true for it.
        EXPECT_EQ(Child<QLabel>(confirm, "LReboot")->isVisible(), rebootNote);
        Click(Child<QPushButton>(confirm, yes ? "BOk" : "BCancel"));
    }

    // Waits for at least this many updates. On its own it would miss one too many, which is why
    // the tests usually call settle() afterwards and then compare the exact number.
    bool waitUpdates(int count) { return fake.waitFor([&] { return UpdateBodies(fake).size() >= count; }); }

    QStringList told;
    CorvanePtr device;
};

// The full path of a network "Apply": edits on three pages, the warning, three updates in a fixed
// order, the stored code and the dialog closing.
TEST_F(NetworkDialogTest, ApplySendsSnmpSyslogRemoteControlInOrderThenStoresTheCode)
{
    TCorvane* d = connected();
    // The guarded pointer turns null when the dialog deletes itself, which the end of the test
    // uses to see that a successful "Apply" closed it.
    QPointer<TfmNetWorkManagement> dlg = new TfmNetWorkManagement(nullptr, d);
    dlg->show();
    EXPECT_EQ(Child<QLabel>(dlg, "LCorvane")->text(), "Studio A");
    EXPECT_EQ(Child<QStackedWidget>(dlg, "PageControl1")->currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>(dlg, "CProtocolVersion1")->currentText(), "V2c");
    EXPECT_EQ(Child<QComboBox>(dlg, "CAcceptIncoming1")->currentText(), "Both Gateway1");
    EXPECT_TRUE(Child<QLineEdit>(dlg, "edPassword")->isEnabled());

    // The user's changes: a trap version, syslog off, a password with a leading zero.
    Choose(Child<QComboBox>(dlg, "CProtocolVersion1"), "V1");
    // Clicking a selector frame switches the page, and the index runs in the page order 0 SNMP, 1
    // syslog, 2 remote control.
    Click(Child<QFrame>(dlg, "PSYSLOG"));
    EXPECT_EQ(Child<QStackedWidget>(dlg, "PageControl1")->currentIndex(), 1);
    Click(Child<QLabel>(dlg, "ImgSysLogEnable"));
    EXPECT_FALSE(dlg->SysLogEnabled());
    Click(Child<QLabel>(dlg, "LCONTROL")); // a selector's label selects too
    EXPECT_EQ(Child<QStackedWidget>(dlg, "PageControl1")->currentIndex(), 2);
    // Four digits are typed but the number 42 is sent and stored, since the password is handled as
    // an integer.
    Retype(Child<QLineEdit>(dlg, "edPassword"), "0042");

    Click(Child<QPushButton>(dlg, "BOk"));
    EXPECT_TRUE(UpdateBodies(fake).isEmpty()) << "nothing before the warning is answered";
    answerWarning(dlg, true);
    ASSERT_TRUE(waitUpdates(3));
    settle();

    const QStringList sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 3);
    // Read after sending. Comparing the messages with XML made from the device's configuration
    // proves two things at once: the right bytes went out, and the local configuration was brought
    // to the same values.
    const TConfigList& config = d->Info().ConfigList;
    // SNMP and syslog share one change id, so the id alone cannot tell the first two updates
    // apart. Their order is checked through the content.
    EXPECT_EQ(sent[0], ItemUpdateMessage(changeIdSnmpSyslog, config.Snmp.GetXml()));
    EXPECT_EQ(sent[1], ItemUpdateMessage(changeIdSnmpSyslog, config.SysLog.GetXml()));
    EXPECT_EQ(sent[2], ItemUpdateMessage(changeIdRemoteControl, config.RemoteControl.GetXml()));
    EXPECT_TRUE(sent[0].contains("<version>SNMPv1</version>"));
    EXPECT_TRUE(sent[1].contains("<enabled>no</enabled>"));
    EXPECT_TRUE(sent[2].contains("<password>42</password>"));
    EXPECT_TRUE(sent[2].contains("<incoming_interface>BOTH</incoming_interface>"));
    EXPECT_TRUE(sent[2].contains("<outgoing_mode>TCP</outgoing_mode>")) << "a mode outside the list stays the device's";
    EXPECT_TRUE(storedCode(42)) << "the used password is the stored code";
    // The dialog is deleted through the event loop, so events have to run before the guarded
    // pointer can be null.
    QTest::qWait(20);
    EXPECT_TRUE(dlg.isNull());
}

TEST_F(NetworkDialogTest, ProtocolPageSendsTheChangedPagesThenTheProtocolAfterTheRebootWarning)
{
    TCorvane* d = connected();
    QPointer<TfmNetWorkManagement> dlg = new TfmNetWorkManagement(nullptr, d);
    dlg->show();
    // An edit on a page other than the one where "Apply" is pressed. It has to go out as well, and
    // ahead of the protocol.
    Retype(Child<QLineEdit>(dlg, "EIP1"), "10.9.9.9");
    Click(Child<QFrame>(dlg, "PPROTOCOL"));
    Choose(Child<QComboBox>(dlg, "cbQWP"), "UDP");
    Click(Child<QPushButton>(dlg, "BOk"));

    auto* warning = dlg->findChild<TfmEthernetConfigConfirm*>();
    ASSERT_NE(warning, nullptr);
    // The constant text contains carriage returns that the label does not show, so they are
    // removed before comparing. The same is done wherever the two warnings are told apart.
    EXPECT_EQ(Child<QLabel>(warning, "Label1")->text(), QString(ProtocolWarningText()).remove('\r'));
    answerWarning(dlg, true);
    ASSERT_TRUE(waitUpdates(2));
    settle();
    const QStringList sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 2);
    const TConfigList& config = d->Info().ConfigList;
    EXPECT_EQ(sent[0], ItemUpdateMessage(changeIdSnmpSyslog, config.Snmp.GetXml()));
    EXPECT_TRUE(sent[0].contains("<ip>10.9.9.9</ip>"));
    EXPECT_EQ(sent[1], ItemUpdateMessage(changeIdRemoteControl, config.Qwp.GetXml())) << "the protocol goes last";
    EXPECT_TRUE(sent[1].contains("<QWP_protocol>QWP_UDP</QWP_protocol>"));
    // The remote control page was not among the updates, yet the stored code matches the password
    // in use, 1234.
    EXPECT_TRUE(storedCode(1234));
}

// Where "Apply" is pressed does not decide what goes: a page changed elsewhere
// is sent, with the reboot warning exactly when the protocol is among them.
TEST_F(NetworkDialogTest, ApplySendsAChangedPageFromAnyPage)
{
    TCorvane* d = connected();
    struct Case {
        const char* change;
        const char* pressOn;
        bool protocolWarning;
        const char* sentText;
    } cases[] = {
        {"EIP1", "PPROTOCOL", false, "<ip>10.9.9.9</ip>"},
        {"cbQWP", "PSNMP", true, "<QWP_protocol>QWP_UDP</QWP_protocol>"},
    };
    for (const Case& c : cases) {
        fake.clearReceived();
        QPointer<TfmNetWorkManagement> dlg = new TfmNetWorkManagement(nullptr, d);
        dlg->show();
        // Wrapped in QByteArray so that the characters are compared; two plain char pointers would
        // be compared by address.
        if (QByteArray(c.change) == "EIP1") {
            Retype(Child<QLineEdit>(dlg, "EIP1"), "10.9.9.9");
        } else {
            Click(Child<QFrame>(dlg, "PPROTOCOL"));
            Choose(Child<QComboBox>(dlg, "cbQWP"), "UDP");
        }
        Click(Child<QFrame>(dlg, c.pressOn));
        Click(Child<QPushButton>(dlg, "BOk"));
        auto* warning = dlg->findChild<TfmEthernetConfigConfirm*>();
        ASSERT_NE(warning, nullptr) << c.change;
        // Compares two truth values, so the case fails both when the reboot text is missing for
        // the protocol and when it appears for a trap address.
        EXPECT_EQ(Child<QLabel>(warning, "Label1")->text() == QString(ProtocolWarningText()).remove('\r'),
                  c.protocolWarning)
            << c.change;
        answerWarning(dlg, true);
        ASSERT_TRUE(waitUpdates(1)) << c.change;
        settle();
        const QStringList sent = UpdateBodies(fake);
        ASSERT_EQ(sent.size(), 1) << c.change;
        EXPECT_TRUE(sent[0].contains(c.sentText)) << sent[0].toStdString();
        QTest::qWait(20);
        EXPECT_TRUE(dlg.isNull());
    }
}

// Walks one dialog through several refusals in a row. None of them may close it, write to the
// device's configuration or send an update, and the field contents have to last from one attempt
// to the next.
TEST_F(NetworkDialogTest, NothingIsWrittenOrSentOnAFaultOrANo)
{
    TCorvane* d = connected();
    QPointer<TfmNetWorkManagement> dlg = new TfmNetWorkManagement(nullptr, d);
    dlg->show();

    // Letters never reach an address edit: a host name cannot be typed.
    Retype(Child<QLineEdit>(dlg, "EServerRemoteHost"), "host1.a-b.20");
    // Digits and dots pass the key filter one by one: from "host1.a-b.20" remain "1", ".", "." and
    // "20". The password field drops the dot as well, so "1.2x3" becomes "123".
    EXPECT_EQ(Child<QLineEdit>(dlg, "EServerRemoteHost")->text(), "1..20");
    Retype(Child<QLineEdit>(dlg, "edPassword"), "1.2x3");
    EXPECT_EQ(Child<QLineEdit>(dlg, "edPassword")->text(), "123");

    // An empty password is refused on the Protocol page too.
    Retype(Child<QLineEdit>(dlg, "edPassword"), "");
    Click(Child<QFrame>(dlg, "PPROTOCOL"));
    Click(Child<QPushButton>(dlg, "BOk"));
    EXPECT_EQ(told, QStringList{"Password needed."});
    EXPECT_EQ(dlg->findChild<TfmEthernetConfigConfirm*>(), nullptr);

    // Unused password, a port that is no whole number: refused before the warning.
    told.clear();
    Click(Child<QFrame>(dlg, "PSNMP"));
    // Unticking takes the password out of use, so the empty text left from the step before is no
    // longer a fault, and the port is the one thing left to refuse.
    Click(Child<QCheckBox>(dlg, "ckValidate"));
    EXPECT_FALSE(Child<QLineEdit>(dlg, "edPassword")->isEnabled());
    // The key filter lets the dot through, so this text stays in the field and is caught only when
    // "Apply" checks the whole form.
    Retype(Child<QLineEdit>(dlg, "EServerport"), "51.4");
    Click(Child<QPushButton>(dlg, "BOk"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(dlg->findChild<TfmEthernetConfigConfirm*>(), nullptr);

    // A "No" to the warning.
    Retype(Child<QLineEdit>(dlg, "EServerport"), "515");
    Click(Child<QPushButton>(dlg, "BOk"));
    answerWarning(dlg, false);
    settle();
    EXPECT_TRUE(UpdateBodies(fake).isEmpty());
    ASSERT_FALSE(dlg.isNull()) << "the dialog stays open with its values";
    EXPECT_EQ(Child<QLineEdit>(dlg, "EServerport")->text(), "515");
    // The device's configuration still has the reported port and the password in use, although the
    // dialog shows 515 and an unticked box. Writing happens after a "Yes", not when the warning
    // opens.
    EXPECT_EQ(d->Info().ConfigList.SysLog.Conf.ServerPort, 514);
    EXPECT_TRUE(d->Info().ConfigList.RemoteControl.Conf.PasswordEnabled);
    dlg->close();
}

// Covers the three outcomes of an unused password: a default is sent, no default means the
// device's own number is sent, and a default that cannot be decrypted stops "Apply".
TEST_F(NetworkDialogTest, AnUnusedPasswordSendsTheDefaultOrTheDevicesOwnAndStoresNothing)
{
    TCorvane* d = connected();
    for (const std::optional<int> fallback : {std::optional<int>(5678), std::optional<int>()}) {
        SetDefaultRemotePass(fallback);
        // The round before wrote its result into the device's configuration, so both values are
        // put back. Otherwise the box would open unticked, the click would tick it, and 1234 would
        // no longer be the device's own password.
        d->EditInfo().ConfigList.RemoteControl.Conf.PasswordEnabled = true;
        d->EditInfo().ConfigList.RemoteControl.Conf.Password = 1234;
        fake.clearReceived();
        QPointer<TfmNetWorkManagement> dlg = new TfmNetWorkManagement(nullptr, d);
        dlg->show();
        Click(Child<QFrame>(dlg, "PREMOTECONTROL"));
        Click(Child<QCheckBox>(dlg, "ckValidate"));
        Click(Child<QPushButton>(dlg, "BOk"));
        answerWarning(dlg, true);
        ASSERT_TRUE(waitUpdates(1));
        settle();
        ASSERT_EQ(UpdateBodies(fake).size(), 1) << "only the page the user changed";
        const QString remote = UpdateBodies(fake).value(0);
        EXPECT_TRUE(remote.contains("<password_enabled>no</password_enabled>"));
        EXPECT_TRUE(remote.contains(fallback ? "<password>5678</password>" : "<password>1234</password>"))
            << remote.toStdString();
        EXPECT_TRUE(storedCode(1234)) << "the stored code is left as it was";
        QTest::qWait(20);
        EXPECT_TRUE(dlg.isNull());
    }

    // A default this user's key cannot read is reported; nothing goes out in its place.
    SetDefaultRemotePass(5678);
    // The default is stored first and its key removed afterwards. That leaves a stored value that
    // exists but cannot be read, which must not be treated like having no default.
    QFile::remove(SecretKeyFilePath());
    // The last round left the password off, so it is turned on again to make the click on the box
    // untick it.
    d->EditInfo().ConfigList.RemoteControl.Conf.PasswordEnabled = true;
    fake.clearReceived();
    told.clear();
    QPointer<TfmNetWorkManagement> dlg = new TfmNetWorkManagement(nullptr, d);
    dlg->show();
    Click(Child<QCheckBox>(dlg, "ckValidate"));
    Click(Child<QPushButton>(dlg, "BOk"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("cannot be read")) << told[0].toStdString();
    EXPECT_EQ(dlg->findChild<TfmEthernetConfigConfirm*>(), nullptr);
    settle();
    EXPECT_TRUE(UpdateBodies(fake).isEmpty());
    dlg->close();
}

TEST_F(NetworkDialogTest, ATiedIncomingListFollowsTheOutgoingMode)
{
    TCorvane* d = connected(modelOstrand);
    TConfigRemCtrlItemConf& remote = d->EditInfo().ConfigList.RemoteControl.Conf;
    // Set before the dialog opens, because an Ostrand device starts with an empty configuration
    // here. The pair is contradictory on purpose: mode MANUAL closes the list on "ETH1" although
    // the device holds "None".
    remote.OutgoingMode = QStringLiteral("MANUAL");
    remote.IncomingInterface = remoteInterfaceNone;
    QPointer<TfmNetWorkManagement> dlg = new TfmNetWorkManagement(nullptr, d);
    dlg->show();
    auto* incoming = Child<QComboBox>(dlg, "CAcceptIncoming1");
    EXPECT_EQ(incoming->count(), 2);
    EXPECT_FALSE(incoming->isEnabled());
    EXPECT_EQ(incoming->currentText(), "ETH1");
    // This model's layout shows no interface rows. The test looks at the list's own hidden state,
    // which does not depend on whether the window around it is visible.
    EXPECT_TRUE(Child<QComboBox>(dlg, "CSendOutGoingConnections")->isHidden());

    auto* mode = Child<QComboBox>(dlg, "Coutgoingconnectionmode");
    Choose(mode, "Automatic");
    EXPECT_TRUE(incoming->isEnabled());
    // Picks "None" while the list is open, so that "ETH1" after "Off" is the rule's doing and not
    // a leftover.
    incoming->setCurrentIndex(0);
    Choose(mode, "Off");
    EXPECT_FALSE(incoming->isEnabled());
    EXPECT_EQ(incoming->currentText(), "ETH1");

    // The mode put back is no change; a new port sends the page, the closed list's "ETH1" with it.
    Retype(Child<QLineEdit>(dlg, "EServerRemotePort"), "4500");
    Click(Child<QPushButton>(dlg, "BOk"));
    answerWarning(dlg, true);
    ASSERT_TRUE(waitUpdates(1));
    settle();
    ASSERT_EQ(UpdateBodies(fake).size(), 1);
    const QString sent = UpdateBodies(fake).value(0);
    EXPECT_TRUE(sent.contains("<server_port>4500</server_port>")) << sent.toStdString();
    EXPECT_TRUE(sent.contains("<incoming_interface>dev_ethernet_1</incoming_interface>")) << sent.toStdString();
    // The outgoing interface has no visible list on this model and was never reported, but it is
    // still part of the message and goes out as the first port.
    EXPECT_TRUE(sent.contains("<outgoing_interface>dev_ethernet_1</outgoing_interface>"));
}

// The device moves its syslog server while the user edits a trap target:
// the syslog page shows the move and Apply sends the SNMP page alone.
TEST_F(NetworkDialogTest, UntouchedPagesFollowTheDeviceAndApplySendsOnlyTheChangedPages)
{
    TCorvane* d = connected();
    QPointer<QWidget> w = config::CreateNetworkWindow(nullptr, d);
    auto* dlg = qobject_cast<TfmNetWorkManagement*>(w.data());
    // The window comes from the factory function as a plain QWidget, so the cast also checks that
    // a Brisal gets this dialog class.
    ASSERT_NE(dlg, nullptr);
    dlg->show();
    Retype(Child<QLineEdit>(dlg, "EIP1"), "192.168.10.50");
    // A second edit, on the remote control page. With the trap address that makes two changed
    // pages, hence the two updates expected further down.
    Retype(Child<QLineEdit>(dlg, "EServerRemotePort"), "4500");
    // Wraps one configuration item in a change notification, the way the fake device announces
    // something that another client altered.
    const auto report = [&](const char* items) {
        fake.send(fake.notification(
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>")
            + items + "</changed></message>"));
    };
    report("<config name=\"config_syslog\"><configuration><enabled>yes</enabled><interface>dev_ethernet_1"
           "</interface><server_host>10.9.9.9</server_host><server_port>601</server_port></configuration></config>");
    // Waits for the value to reach the device object first, then lets pending events run so that
    // the open dialog has taken it over before its fields are read.
    ASSERT_TRUE(fake.waitFor([&] { return d->Info().ConfigList.SysLog.Conf.ServerPort == 601; }));
    settle();
    EXPECT_EQ(Child<QLineEdit>(dlg, "EServerhost")->text(), "10.9.9.9");
    EXPECT_EQ(Child<QLineEdit>(dlg, "EServerport")->text(), "601");
    EXPECT_EQ(Child<QLineEdit>(dlg, "EIP1")->text(), "192.168.10.50") << "a changed page keeps the user's values";
    EXPECT_EQ(Child<QLineEdit>(dlg, "EServerRemotePort")->text(), "4500");

    Click(Child<QPushButton>(dlg, "BOk"));
    answerWarning(dlg, true);
    ASSERT_TRUE(waitUpdates(2));
    settle();
    const QStringList sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 2) << sent.join('\n').toStdString();
    const TConfigList& config = d->Info().ConfigList;
    EXPECT_EQ(sent[0], ItemUpdateMessage(changeIdSnmpSyslog, config.Snmp.GetXml()));
    EXPECT_TRUE(sent[0].contains("<ip>192.168.10.50</ip>"));
    EXPECT_EQ(sent[1], ItemUpdateMessage(changeIdRemoteControl, config.RemoteControl.GetXml()));
    EXPECT_TRUE(sent[1].contains("<server_port>4500</server_port>"));
    for (const QString& body : sent)
        EXPECT_FALSE(body.contains("config_syslog")) << "the device's newer syslog is not written over";
    // The newer syslog values also have to survive in the local configuration. Writing the whole
    // form back would have replaced them without any update showing it.
    EXPECT_EQ(config.SysLog.Conf.ServerHost, "10.9.9.9");
    EXPECT_EQ(config.SysLog.Conf.ServerPort, 601);
    QTest::qWait(20);
    EXPECT_TRUE(w.isNull());
}

// On a page the user edited, the fields the user left follow the device:
// its newer trap 2 and remote server are sent, not the values shown at opening.
TEST_F(NetworkDialogTest, FieldsTheUserLeftOnAnEditedPageFollowNewerReports)
{
    TCorvane* d = connected();
    QPointer<QWidget> w = config::CreateNetworkWindow(nullptr, d);
    auto* dlg = qobject_cast<TfmNetWorkManagement*>(w.data());
    ASSERT_NE(dlg, nullptr);
    dlg->show();
    Retype(Child<QLineEdit>(dlg, "EIP1"), "192.168.10.50");
    Click(Child<QFrame>(dlg, "PREMOTECONTROL"));
    Retype(Child<QLineEdit>(dlg, "EServerRemotePort"), "4500");
    // A partial report: only the address of trap target 2, and the server's host and port. The
    // reported port 4600 collides with the user's 4500, while the host and trap 2 touch fields the
    // user left.
    fake.send(fake.notification(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
        "<config name=\"config_snmp\"><configuration><target value=\"2\"><ip>10.7.7.7</ip></target>"
        "</configuration></config><config name=\"config_remctrl\"><configuration><server_host>10.0.0.77"
        "</server_host><server_port>4600</server_port></configuration></config></changed></message>"));
    ASSERT_TRUE(fake.waitFor([&] { return d->Info().ConfigList.RemoteControl.Conf.ServerHost == "10.0.0.77"; }));
    settle();
    EXPECT_EQ(Child<QLineEdit>(dlg, "EIP2")->text(), "10.7.7.7");
    EXPECT_EQ(Child<QLineEdit>(dlg, "EIP1")->text(), "192.168.10.50");
    EXPECT_EQ(Child<QLineEdit>(dlg, "EServerRemoteHost")->text(), "10.0.0.77");
    EXPECT_EQ(Child<QLineEdit>(dlg, "EServerRemotePort")->text(), "4500") << "the user's edit stays";

    Click(Child<QPushButton>(dlg, "BOk"));
    answerWarning(dlg, true);
    ASSERT_TRUE(waitUpdates(2));
    settle();
    const QStringList sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 2) << sent.join('\n').toStdString();
    const TConfigList& config = d->Info().ConfigList;
    EXPECT_EQ(sent[0], ItemUpdateMessage(changeIdSnmpSyslog, config.Snmp.GetXml()));
    EXPECT_TRUE(sent[0].contains("<ip>192.168.10.50</ip>"));
    EXPECT_TRUE(sent[0].contains("<ip>10.7.7.7</ip>"));
    // This is the trap 2 address from before the notification. Sending it would undo the device's
    // own change, although the user edited only trap 1 on that page.
    EXPECT_FALSE(sent[0].contains("192.168.10.10")) << sent[0].toStdString();
    EXPECT_EQ(sent[1], ItemUpdateMessage(changeIdRemoteControl, config.RemoteControl.GetXml()));
    EXPECT_TRUE(sent[1].contains("<server_host>10.0.0.77</server_host>"));
    EXPECT_TRUE(sent[1].contains("<server_port>4500</server_port>"));
}

// With no changed page "Apply" skips the warning and simply closes the dialog.
TEST_F(NetworkDialogTest, ApplyWithNothingChangedSendsNothing)
{
    TCorvane* d = connected();
    QPointer<QWidget> w = config::CreateNetworkWindow(nullptr, d);
    ASSERT_FALSE(w.isNull());
    w->show();
    Click(Child<QPushButton>(w, "BOk"));
    EXPECT_EQ(w->findChild<TfmEthernetConfigConfirm*>(), nullptr);
    settle();
    EXPECT_TRUE(UpdateBodies(fake).isEmpty());
    QTest::qWait(20);
    EXPECT_TRUE(w.isNull());
}

TEST_F(NetworkDialogTest, TheDeviceGoingWhileTheWarningIsOpenSendsNothing)
{
    TCorvane* d = connected();
    QPointer<TfmNetWorkManagement> dlg = new TfmNetWorkManagement(nullptr, d);
    dlg->show();
    Retype(Child<QLineEdit>(dlg, "EIP3"), "10.1.1.1");
    Click(Child<QPushButton>(dlg, "BOk"));
    QPointer<TfmEthernetConfigConfirm> warning = dlg->findChild<TfmEthernetConfigConfirm*>();
    ASSERT_FALSE(warning.isNull());
    // Destroys the device while the warning is still unanswered. The dialog holds a pointer to it
    // and the warning belongs to the dialog, so both have to be gone once events have run; a later
    // "Yes" would act on a device that no longer exists.
    device.reset();
    QTest::qWait(20);
    EXPECT_TRUE(dlg.isNull());
    EXPECT_TRUE(warning.isNull());
}

// ------------------------------------------------------------ opened from the panels

// Devices of several families side by side, each network dialog opened by
// its panel's "Network" button as the user opens it.
class NetworkFamiliesTest : public FamiliesTest {
protected:
    // Opens the dialog through the panel's own button and reads it from the panel's Network
    // member. The result is null when the panel is of another class or holds a different window,
    // which the tests assert against.
    static TfmNetWorkManagement* openNetwork(const Unit& u)
    {
        u.Click("BNetWorkSettings");
        auto* panel = dynamic_cast<TfmCorvaneBrisalVisual*>(u.Panel);
        return panel ? qobject_cast<TfmNetWorkManagement*>(panel->Network.data()) : nullptr;
    }

    // "Apply" answered "Yes"; false when the reboot warning was the one shown.
    static bool applyWithNetworkWarning(TfmNetWorkManagement* dlg)
    {
        Click(Child<QPushButton>(dlg, "BOk"));
        // False also covers the case that no warning opened, for example because the form was
        // refused or nothing had changed.
        auto* warning = dlg->findChild<TfmEthernetConfigConfirm*>();
        if (!warning)
            return false;
        // The text has to be read before the answer is given, because accepting closes the dialog
        // and the warning with it.
        const bool network = Child<QLabel>(warning, "Label1")->text() != QString(ProtocolWarningText()).remove('\r');
        Click(Child<QPushButton>(warning, "BOk"));
        return network;
    }
};

// UDP chosen and TCP put back, the syslog switched off and on: none of it is
// a change. Only the trap target goes, under the network warning.
TEST_F(NetworkFamiliesTest, ChoicesPutBackAreNoChangeAndSendNothing)
{
    // One tied model, Morvik, among untied ones with long and short incoming lists, since what
    // counts as a change must not depend on the layout.
    for (TCorvaneModel model : {modelBrisal, modelVastrel, modelTalum3, modelMorvik}) {
        SCOPED_TRACE(int(model));
        Unit& u = add(model, QStringLiteral("Unit %1").arg(int(model)));
        QPointer<TfmNetWorkManagement> dlg = openNetwork(u);
        ASSERT_FALSE(dlg.isNull());
        Click(Child<QFrame>(dlg, "PPROTOCOL"));
        auto* protocol = Child<QComboBox>(dlg, "cbQWP");
        ASSERT_EQ(protocol->currentText(), "TCP");
        // Both picks run the change handler. A dialog that only remembered that something had been
        // touched would count this page as changed and show the reboot warning.
        Choose(protocol, "UDP");
        Choose(protocol, "TCP");
        Click(Child<QFrame>(dlg, "PSYSLOG"));
        // Two clicks switch the syslog off and on again, leaving the field as it was shown.
        Click(Child<QLabel>(dlg, "ImgSysLogEnable"));
        Click(Child<QLabel>(dlg, "ImgSysLogEnable"));
        Click(Child<QFrame>(dlg, "PSNMP"));
        Retype(Child<QLineEdit>(dlg, "EIP1"), "10.9.9.9");

        EXPECT_TRUE(applyWithNetworkWarning(dlg)) << "no reboot warning";
        ASSERT_TRUE(u.Fake->waitFor([&] { return !u.Updates().isEmpty(); }));
        settle();
        // The list must hold exactly one entry, the id under which the SNMP page is sent. A syslog
        // update would carry the same id and make it two entries; a protocol update would add 132.
        EXPECT_EQ(u.ChangeIds(), QList<int>{130});
        const QString sent = u.Updates().value(0);
        EXPECT_TRUE(sent.contains("config_snmp") && sent.contains("<ip>10.9.9.9</ip>")) << sent.toStdString();
        EXPECT_EQ(u.Device()->Info().ConfigList.Qwp.Conf.Protocol, qwpTransportTcp);
        EXPECT_TRUE(waitFor([&] { return dlg.isNull(); }));
    }
}

// The user turns the outgoing mode off, which closes the incoming list on
// "ETH1"; the device then reports automatic mode accepting on "NONE". The
// list stays closed on "ETH1", and "Apply" sends the user's mode with it.
TEST_F(NetworkFamiliesTest, AReportKeepsTheIncomingListTheUsersOffClosed)
{
    // The four models whose layout ties the list to the mode; the rule test above covers the
    // untied ones with the same kind of report.
    for (TCorvaneModel model : {modelOstrand, modelTalum, modelNolk, modelMorvik}) {
        SCOPED_TRACE(int(model));
        Unit& u = add(model, QStringLiteral("Unit %1").arg(int(model)));
        QPointer<TfmNetWorkManagement> dlg = openNetwork(u);
        ASSERT_FALSE(dlg.isNull());
        Click(Child<QFrame>(dlg, "PREMOTECONTROL"));
        auto* mode = Child<QComboBox>(dlg, "Coutgoingconnectionmode");
        auto* incoming = Child<QComboBox>(dlg, "CAcceptIncoming1");
        Choose(mode, "Off");
        ASSERT_FALSE(incoming->isEnabled());
        ASSERT_EQ(incoming->currentText(), "ETH1");

        // The report contradicts the user twice, with automatic mode and with "NONE". Taking over
        // its interface while keeping the user's "Off" would give a closed list on a value that
        // the rule does not allow.
        u.Fake->send(u.Fake->notification(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
            "<config name=\"config_remctrl\"><configuration><incoming_interface>NONE</incoming_interface>"
            "<outgoing_mode>AUTO</outgoing_mode></configuration></config></changed></message>"));
        // The reported interface has to be in the device object before the dialog is examined, or
        // the checks below would pass simply because nothing had arrived yet.
        ASSERT_TRUE(u.Fake->waitFor([&] {
            return u.Device()->Info().ConfigList.RemoteControl.Conf.IncomingInterface == remoteInterfaceNone;
        }));
        settle();
        EXPECT_EQ(mode->currentText(), "Off");
        EXPECT_FALSE(incoming->isEnabled());
        EXPECT_EQ(incoming->currentText(), "ETH1");

        EXPECT_TRUE(applyWithNetworkWarning(dlg));
        ASSERT_TRUE(u.Fake->waitFor([&] { return !u.Updates().isEmpty(); }));
        settle();
        EXPECT_EQ(u.ChangeIds(), QList<int>{132});
        const QString sent = u.Updates().value(0);
        // MANUAL is the device's word for the "Off" entry, and the closed list's interface goes in
        // the same message, replacing the "NONE" the device had just reported.
        EXPECT_TRUE(sent.contains("<outgoing_mode>MANUAL</outgoing_mode>")) << sent.toStdString();
        EXPECT_TRUE(sent.contains("<incoming_interface>dev_ethernet_1</incoming_interface>")) << sent.toStdString();
        EXPECT_TRUE(waitFor([&] { return dlg.isNull(); }));
    }
}

// ------------------------------------------------------------ Ethernet

TEST_F(NetworkDialogTest, EthernetChecksStopApplyAndAGoodApplySendsBothModules)
{
    // Runs two refused attempts and then a good one in the same dialog, so the good "Apply" also
    // shows that a refusal leaves the dialog usable.
    TCorvane* d = connected();
    QPointer<TfmEthernetConfig> dlg = new TfmEthernetConfig(nullptr, d);
    dlg->show();
    EXPECT_EQ(Child<QLineEdit>(dlg, "EIP1")->text(), "192.168.10.41");
    EXPECT_EQ(Child<QLineEdit>(dlg, "EIP2")->text(), "10.20.0.17") << "the address in use, DHCP or not";
    EXPECT_EQ(Child<QLabel>(dlg, "LSTATUS1")->text(), "LINK_UP_100_FULL");
    EXPECT_FALSE(dlg->Dhcp(0));
    EXPECT_TRUE(dlg->Dhcp(1));

    Retype(Child<QLineEdit>(dlg, "EGateway1"), "0.0.0.0");
    Click(Child<QPushButton>(dlg, "BOk"));
    Retype(Child<QLineEdit>(dlg, "EGateway1"), "192.168.10.1");
    Retype(Child<QLineEdit>(dlg, "EIP2"), "192.168.10.77");
    Retype(Child<QLineEdit>(dlg, "EMask2"), "255.255.255.0");
    Retype(Child<QLineEdit>(dlg, "EGateway2"), "192.168.10.1");
    Click(Child<QPushButton>(dlg, "BOk"));
    // The two texts are collected over both attempts, so this also fixes their order and that each
    // attempt reports a single fault.
    EXPECT_EQ(told, QStringList({"Incompatible Gateway IP Address with Device IP Module 1. Check Gateway Ip or "
                                 "Mask IP. ",
                                 "Both Modules must not be in the same subnet."}));
    EXPECT_EQ(dlg->findChild<TfmEthernetConfigConfirm*>(), nullptr);
    settle();
    EXPECT_TRUE(UpdateBodies(fake).isEmpty());

    Retype(Child<QLineEdit>(dlg, "EIP2"), "10.30.0.8");
    Retype(Child<QLineEdit>(dlg, "EMask2"), "255.255.0.0");
    Retype(Child<QLineEdit>(dlg, "EGateway2"), "10.30.0.1");
    // Clicking the tick switches DHCP on for module 1. The typed addresses are still written to
    // its configuration, as the checks after sending show.
    Click(Child<QLabel>(dlg, "ImgTICK1"));
    EXPECT_TRUE(dlg->Dhcp(0));
    Click(Child<QPushButton>(dlg, "BOk"));
    answerWarning(dlg, true, true);
    ASSERT_TRUE(waitUpdates(1));
    settle();
    const QStringList sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 1);
    const TEthernetItems& modules = d->Info().DeviceLists.Ethernets;
    // Both modules travel in one message, which is why a single update is expected even though
    // both were altered.
    EXPECT_EQ(sent[0], ItemUpdateMessage(changeIdEthernet, modules.GetXml()));
    EXPECT_TRUE(modules.GetItem(0)->Config.dhcp);
    EXPECT_EQ(modules.GetItem(0)->Config.ip, "192.168.10.41");
    EXPECT_TRUE(modules.GetItem(1)->Config.dhcp);
    EXPECT_EQ(modules.GetItem(1)->Config.ip, "10.30.0.8") << "the edits become the configured addresses";
    EXPECT_EQ(modules.GetItem(1)->Config.gateway, "10.30.0.1");
    QTest::qWait(20);
    EXPECT_TRUE(dlg.isNull());
}

TEST_F(NetworkDialogTest, EthernetMarksTheLinksModuleAndReloadsOnARead)
{
    TCorvane* d = connected();
    TEthernetItems& modules = d->EditInfo().DeviceLists.Ethernets;
    // Marks the wrong module beforehand, so the test can tell that opening the dialog clears an
    // old mark as well as setting the new one.
    modules.GetItem(0)->UsedByLink = true;
    modules.GetItem(1)->Config.ip = d->Host(); // the program reaches the device through module 2
    QPointer<TfmEthernetConfig> dlg = new TfmEthernetConfig(nullptr, d);
    dlg->show();
    EXPECT_FALSE(modules.GetItem(0)->UsedByLink);
    EXPECT_TRUE(modules.GetItem(1)->UsedByLink);

    Retype(Child<QLineEdit>(dlg, "EDNS1"), "1.1.1.1");
    Click(Child<QLabel>(dlg, "ImgTICK2"));
    // A new read reloads the fields and drops the edits: the DNS address returns to the reported
    // one, and module 2's DHCP, switched off by the click, is on again. The network dialog differs
    // here, as it keeps the user's edits through a report.
    emit d->ethernetReceived(d);
    EXPECT_EQ(Child<QLineEdit>(dlg, "EDNS1")->text(), "192.168.10.2");
    EXPECT_TRUE(dlg->Dhcp(1));
    dlg->close();
}

TEST_F(NetworkDialogTest, OneModuleDialogSendsTheFirstModuleOnly)
{
    TCorvane* d = connected(modelOstrand);
    // The model starts empty, so module 1 gets its address, mask, gateway and DNS here. The dialog
    // shows this block, the addresses in use, rather than the configured ones.
    d->EditInfo().DeviceLists.Ethernets.GetItem(0)->Info = {"192.168.10.41", "255.255.255.0", "192.168.10.1",
                                                            "192.168.10.2"};
    QPointer<QWidget> w = config::CreateEthernetWindow(nullptr, d);
    auto* dlg = qobject_cast<TfmEthernetConfigOstrand*>(w.data());
    ASSERT_NE(dlg, nullptr);
    dlg->show();
    // The one-module dialog has no fields for a second module at all, as opposed to the two-module
    // dialog, which keeps them and disables them.
    EXPECT_EQ(dlg->findChild<QLineEdit*>("EIP2"), nullptr);
    Retype(Child<QLineEdit>(dlg, "EGateway1"), "10.0.0.1");
    Click(Child<QPushButton>(dlg, "BOk"));
    EXPECT_EQ(told, QStringList{"Incompatible Gateway IP Address with Device IP. Check Gateway Ip or Mask IP. "});
    Retype(Child<QLineEdit>(dlg, "EGateway1"), "192.168.10.254");
    Click(Child<QPushButton>(dlg, "BOk"));
    answerWarning(dlg, true, true);
    ASSERT_TRUE(waitUpdates(1));
    settle();
    const QStringList sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].contains("dev_ethernet_1"));
    EXPECT_FALSE(sent[0].contains("dev_ethernet_2"));
    EXPECT_TRUE(sent[0].contains("<gateway>192.168.10.254</gateway>"));
    QTest::qWait(20);
    EXPECT_TRUE(w.isNull());
}

TEST_F(NetworkDialogTest, TwoModuleModelReportingOneModuleChecksAndWritesThatModuleOnly)
{
    TCorvane* d = connected(modelTalum2);
    fake.send(fake.notification(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
        "<device name=\"dev_ethernet_1\"><information><ip>192.168.10.41</ip><mask>255.255.255.0</mask>"
        "<gateway>192.168.10.1</gateway><dns>192.168.10.2</dns></information><configuration><dhcp>no</dhcp>"
        "<ip>192.168.10.41</ip><mask>255.255.255.0</mask><gateway>192.168.10.1</gateway><dns>192.168.10.2</dns>"
        "</configuration><status>LINK_UP_100_FULL</status></device></changed></message>"));
    // A filled status is what these tests wait for as the sign that a module has been described;
    // before the notification it is empty.
    ASSERT_TRUE(fake.waitFor([&] { return !d->Info().DeviceLists.Ethernets.GetItem(0)->Status.isEmpty(); }));
    QPointer<QWidget> w = config::CreateEthernetWindow(nullptr, d);
    auto* dlg = qobject_cast<TfmEthernetConfig*>(w.data());
    ASSERT_NE(dlg, nullptr);
    dlg->show();
    EXPECT_EQ(Child<QLineEdit>(dlg, "EIP1")->text(), "192.168.10.41");
    // Module 2 cannot be edited, and says why.
    for (const char* name : {"EIP2", "EMask2", "EGateway2", "EDNS2"})
        EXPECT_FALSE(Child<QLineEdit>(dlg, name)->isEnabled()) << name;
    EXPECT_FALSE(Child<QLabel>(dlg, "ImgTICK2")->isEnabled());
    EXPECT_EQ(Child<QLabel>(dlg, "LSTATUS2")->text(), "Not reported by the device");
    // A click on the disabled tick must do nothing. The program delivers it to the label anyway,
    // so the state of DHCP is checked and not just the look of the control.
    Click(Child<QLabel>(dlg, "ImgTICK2"));
    EXPECT_FALSE(dlg->Dhcp(1));
    EXPECT_TRUE(Child<QLineEdit>(dlg, "EIP1")->isEnabled());

    Retype(Child<QLineEdit>(dlg, "EGateway1"), "192.168.10.254");
    Click(Child<QPushButton>(dlg, "BOk"));
    // Module 2's blank fields would not pass as addresses, so a refusal here would mean that they
    // had been checked.
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
    answerWarning(dlg, true, true);
    ASSERT_TRUE(waitUpdates(1));
    settle();
    const TEthernetItems& modules = d->Info().DeviceLists.Ethernets;
    const QStringList sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 1);
    // GetXmlFirst builds the message for module 1 alone. The full GetXml would also describe
    // module 2, with values the device never reported.
    EXPECT_EQ(sent[0], ItemUpdateMessage(changeIdEthernet, modules.GetXmlFirst()));
    EXPECT_TRUE(sent[0].contains("<gateway>192.168.10.254</gateway>"));
    EXPECT_FALSE(sent[0].contains("dev_ethernet_2")) << "module 2 was not described: not sent";
    EXPECT_EQ(modules.GetItem(0)->Config.gateway, "192.168.10.254");
    EXPECT_TRUE(modules.GetItem(1)->Config.ip.isEmpty()) << "the unreported module is not written";
    QTest::qWait(20);
    EXPECT_TRUE(w.isNull());
}

TEST_F(NetworkDialogTest, ASecondModuleReadLaterOpensItsFields)
{
    TCorvane* d = connected(modelTalum2);
    QPointer<QWidget> w = config::CreateEthernetWindow(nullptr, d);
    auto* dlg = qobject_cast<TfmEthernetConfig*>(w.data());
    ASSERT_NE(dlg, nullptr);
    dlg->show();
    EXPECT_FALSE(Child<QLineEdit>(dlg, "EIP2")->isEnabled());
    // Changes the device object directly, so nothing tells the dialog about it. Its fields stay
    // closed until the signal below is emitted.
    TEthernetITem& second = *d->EditInfo().DeviceLists.Ethernets.GetItem(1);
    second.Info = {"10.20.0.17", "255.255.0.0", "10.20.0.1", "10.20.0.2"};
    second.Status = QStringLiteral("LINK_DOWN");
    emit d->ethernetReceived(d);
    EXPECT_TRUE(Child<QLineEdit>(dlg, "EIP2")->isEnabled());
    EXPECT_TRUE(Child<QLabel>(dlg, "ImgTICK2")->isEnabled());
    EXPECT_EQ(Child<QLabel>(dlg, "LSTATUS2")->text(), "LINK_DOWN");
    EXPECT_EQ(Child<QLineEdit>(dlg, "EIP2")->text(), "10.20.0.17");
    dlg->close();
}

// A module 1 report of a two-module model, as a notification.
const char* const kTalumModule1 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
    "<device name=\"dev_ethernet_1\"><information><ip>192.168.10.41</ip><mask>255.255.255.0</mask>"
    "<gateway>192.168.10.1</gateway><dns>192.168.10.2</dns></information><configuration><dhcp>no</dhcp>"
    "<ip>192.168.10.41</ip><mask>255.255.255.0</mask><gateway>192.168.10.1</gateway><dns>192.168.10.2</dns>"
    "</configuration><status>LINK_UP_100_FULL</status></device></changed></message>";

TEST_F(NetworkDialogTest, ASecondModuleDescribedByANotificationOpensItsFieldsAndIsSent)
{
    TCorvane* d = connected(modelTalum2);
    // Module 1 is described before the dialog opens, so that it has valid addresses and a later
    // "Apply" can get past the checks.
    fake.send(fake.notification(kTalumModule1));
    ASSERT_TRUE(fake.waitFor([&] { return !d->Info().DeviceLists.Ethernets.GetItem(0)->Status.isEmpty(); }));
    QPointer<QWidget> w = config::CreateEthernetWindow(nullptr, d);
    auto* dlg = qobject_cast<TfmEthernetConfig*>(w.data());
    ASSERT_NE(dlg, nullptr);
    dlg->show();
    EXPECT_FALSE(Child<QLineEdit>(dlg, "EIP2")->isEnabled());

    // Information and status only: no configuration block.
    fake.send(fake.notification(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
        "<device name=\"dev_ethernet_2\"><information><ip>10.20.0.17</ip><mask>255.255.0.0</mask>"
        "<gateway>10.20.0.1</gateway><dns>10.20.0.2</dns></information><status>LINK_DOWN</status></device>"
        "</changed></message>"));
    // Waiting on module 2's status and then settling separates the two steps: the device object
    // takes the notification, and the dialog opens its fields in response.
    ASSERT_TRUE(fake.waitFor([&] { return !d->Info().DeviceLists.Ethernets.GetItem(1)->Status.isEmpty(); }));
    settle();
    for (const char* name : {"EIP2", "EMask2", "EGateway2", "EDNS2"})
        EXPECT_TRUE(Child<QLineEdit>(dlg, name)->isEnabled()) << name;
    EXPECT_TRUE(Child<QLabel>(dlg, "ImgTICK2")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(dlg, "EIP2")->text(), "10.20.0.17");
    EXPECT_EQ(Child<QLabel>(dlg, "LSTATUS2")->text(), "LINK_DOWN");

    Retype(Child<QLineEdit>(dlg, "EGateway1"), "192.168.10.254");
    Click(Child<QPushButton>(dlg, "BOk"));
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
    answerWarning(dlg, true, true);
    ASSERT_TRUE(waitUpdates(1));
    settle();
    const TEthernetItems& modules = d->Info().DeviceLists.Ethernets;
    const QStringList sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 1);
    // Now that both modules are described and editable the full message is used, unlike the
    // one-module case above. The single edit was on module 1, but module 2 goes along.
    EXPECT_EQ(sent[0], ItemUpdateMessage(changeIdEthernet, modules.GetXml()));
    EXPECT_TRUE(sent[0].contains("<gateway>192.168.10.254</gateway>"));
    EXPECT_TRUE(sent[0].contains("dev_ethernet_2"));
    // The notification carried no configuration for module 2, so these values come from the
    // dialog's fields, which were filled from the information block. "Apply" turns the addresses
    // in use into the configured ones.
    EXPECT_EQ(modules.GetItem(1)->Config.ip, "10.20.0.17");
    EXPECT_EQ(modules.GetItem(1)->Config.mask, "255.255.0.0");
}

// The model describing module 2 behind the dialog's back: its closed, blank
// fields are neither checked nor sent.
TEST_F(NetworkDialogTest, EthernetApplyChecksOnlyTheFieldsTheUserCanEdit)
{
    TCorvane* d = connected(modelTalum2);
    fake.send(fake.notification(kTalumModule1));
    ASSERT_TRUE(fake.waitFor([&] { return !d->Info().DeviceLists.Ethernets.GetItem(0)->Status.isEmpty(); }));
    QPointer<QWidget> w = config::CreateEthernetWindow(nullptr, d);
    ASSERT_FALSE(w.isNull());
    w->show();
    // Fills module 2 without emitting ethernetReceived. The device object and the dialog now
    // disagree, and what "Apply" handles has to follow the fields on screen.
    TEthernetITem& second = *d->EditInfo().DeviceLists.Ethernets.GetItem(1);
    second.Status = QStringLiteral("LINK_DOWN");
    second.Info = {"10.20.0.17", "255.255.0.0", "10.20.0.1", "10.20.0.2"};
    ASSERT_FALSE(Child<QLineEdit>(w, "EIP2")->isEnabled());

    Retype(Child<QLineEdit>(w, "EGateway1"), "192.168.10.254");
    Click(Child<QPushButton>(w, "BOk"));
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
    answerWarning(w, true, true);
    ASSERT_TRUE(waitUpdates(1));
    settle();
    const QStringList sent = UpdateBodies(fake);
    ASSERT_EQ(sent.size(), 1);
    // The message is the one for module 1 alone although the device object knows both by now.
    // Deciding by the object would have sent module 2 with the blank texts of its closed fields.
    EXPECT_EQ(sent[0], ItemUpdateMessage(changeIdEthernet, d->Info().DeviceLists.Ethernets.GetXmlFirst()));
    EXPECT_FALSE(sent[0].contains("dev_ethernet_2"));
    EXPECT_TRUE(d->Info().DeviceLists.Ethernets.GetItem(1)->Config.ip.isEmpty());
}

// These fields filter nothing while typing, unlike the address fields of the network dialog, so a
// bad address is caught at "Apply" and quoted back as it was typed.
TEST_F(NetworkDialogTest, EthernetKeepsAMistypedAddressAndNamesIt)
{
    TCorvane* d = connected();
    QPointer<TfmEthernetConfig> dlg = new TfmEthernetConfig(nullptr, d);
    dlg->show();
    // One text with a stray letter and an octet above 255, and one whose single fault is the last
    // octet, 300. Both must be refused as addresses before any gateway or subnet comparison is
    // reported.
    for (const char* typed : {"999.1.1.1x", "10.1.1.300"}) {
        // Cleared on each round so that the comparison below sees one message and not the one from
        // the round before.
        told.clear();
        Retype(Child<QLineEdit>(dlg, "EGateway2"), typed);
        EXPECT_EQ(Child<QLineEdit>(dlg, "EGateway2")->text(), typed) << "nothing typed is dropped";
        Click(Child<QPushButton>(dlg, "BOk"));
        EXPECT_EQ(told, QStringList{QStringLiteral("'%1' is not a valid IP address").arg(typed)});
        EXPECT_EQ(dlg->findChild<TfmEthernetConfigConfirm*>(), nullptr);
    }
    settle();
    EXPECT_TRUE(UpdateBodies(fake).isEmpty());
    dlg->close();
}

} // namespace
} // namespace corvane::test
