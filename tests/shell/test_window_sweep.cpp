// Every window and dialog the main window and a panel open, one after
// another, on a device described by its family's reference reply, with the
// device taken away underneath: its link dropped, the device removed, or the
// installation closed (with the window's question open where it asks one).
// Under the sanitizers nothing may touch freed memory, and no window may
// outlive the program. A new window is one line of kSweepWindows; a window
// that runs a loop of its own is opened through SweepRun::modal.
#include "config/ufmCorvaneConfiguration03.h"
#include "config/ufmCorvaneConfiguration05.h"
#include "config/ufmCorvaneConfiguration07.h"
#include "config/ufmCorvaneConfiguration06.h"
#include "config/ufmCorvaneConfiguration08.h"
#include "config/ufmMorvikPermissions.h"
#include "config/ufmNolkPermissions.h"
#include "panels/ufmVumeterXMorvik.h"
#include "panels/uMixerStrip.h"
#include "panels/ufmMixerMorvik.h"
#include "panels/ufmMixerNolk.h"
#include "MainWindowFixture.h"

#include "calls/udmCallOnChannel.h"
#include "calls/uCallDialogPort.h"
#include "calls/ui/ufmCallOnChannel.h"
#include "config/ufmChannelAdvanced.h"
#include "config/ufmChannelIFISDN.h"
#include "config/ufmCorvaneConfiguration.h"
#include "calls/ufmCallsPreConfig.h"
#include "calls/ui/ufmBooksManagementII.h"
#include "calls/ui/ufmProfilesInfo.h"
#include "calls/ui/ufmProfilesManagement.h"
#include "calls/ui/ufmProfilesNEWSelectCoding.h"
#include "calls/ui/ufmProfilesNew.h"
#include "config/ufmChannelIFAOIP.h"
#include "config/ufmChannelIFAOIPSIPParams.h"
#include "config/ufmCorvaneConfiguration.h"
#include "config/ufmProviders.h"
#include "config/ufmReplicas.h"
#include "device/ui/uOpenOnce.h"
#include "config/ufmEthernetConfig.h"
#include "config/ufmNetWorkManagement.h"
#include "config/ufmBuzzer.h"
#include "config/ufmGPIOConfig.h"
#include "config/ufmWebUser.h"
#include "config/ufmMiscelaneousSettings.h"
#include "config/ufmProxySIPAccounts.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "panels/ufmCorvaneBrisalVisualOnListItem.h"
#include "panels/ufmHelp.h"
#include "device/ui/ufmVumeterX.h"
#include "shell/uMainCommands.h"
#include "shell/ufmListItemsMain.h"
#include "shell/ui/ufmEquipmentConnection.h"
#include "shell/ui/ufmGroups.h"
#include "shell/ui/ufmInstallationChangeName.h"
#include "shell/ui/ufmNewCorvane01.h"
#include "shell/ui/ufmProjectsManagement.h"
#include "shell/ui/ufmRegEvents.h"
#include "shell/ui/ufmRegEventsExcelExport.h"
#include "support/FakeDevice.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QSpinBox>
#include <QPushButton>
#include <QToolButton>
#include <QTableView>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace corvane;
using namespace corvane::test;

namespace {

class WindowSweep;

// What a sweep entry reaches: the main window, its commands, the device and its panel.
struct SweepRun {
    WindowSweep& Test;
    TfmMain& Main;
    int IdCorvaneDDBB = -1;
    // The rest of the sweep, run on the open window.
    std::function<void(QWidget*)> Exercise;
    bool Exercised = false;

    TCorvane* device() const
    {
        return Main.VisualList() ? Main.VisualList()->Fleet().DeviceById(IdCorvaneDDBB) : nullptr;
    }
    // For a window that runs a loop of its own: Click opens it, and the rest
    // of the sweep runs on it inside that loop, which it then leaves. Returns
    // what is left of the window once Click has returned (usually nothing).
    QWidget* modal(const std::function<void()>& Click);

    void trigger(const char* Action) const
    {
        QAction* a = Main.findChild<QAction*>(QString::fromLatin1(Action));
        if (!a)
            if (TMainCommands* c = Main.Commands())
                a = c->findChild<QAction*>(QString::fromLatin1(Action));
        ASSERT_NE(a, nullptr) << Action;
        a->trigger();
    }
    TMainCommands& commands() const { return *Main.Commands(); }
    TfmCorvaneBrisalVisual* panel() const
    {
        return qobject_cast<TfmCorvaneBrisalVisual*>(Main.VisualList()->GetByDeviceId(IdCorvaneDDBB));
    }
};

struct SweepWindow {
    const char* Name;
    // Opens the window through its command and answers it (nullptr: it did not open).
    std::function<QWidget*(SweepRun&)> Open;
    // Makes the window ask its question; the device goes while it is open.
    std::function<void(QWidget*)> Ask = {};
    // The model of the device (described by its family's reference reply).
    TCorvaneModel Model = modelBrisal;
};

QWidget* SweepRun::modal(const std::function<void()>& Click)
{
    // Looks for the modal window every 10 ms, for five seconds at most.
    auto pending = std::make_shared<bool>(true);
    QPointer<QWidget> window;
    std::shared_ptr<std::function<void(int)>> look = std::make_shared<std::function<void(int)>>();
    *look = [this, pending, &window, weak = std::weak_ptr<std::function<void(int)>>(look)](int left) {
        if (!*pending)
            return;
        QWidget* open = QApplication::activeModalWidget();
        if (!open) {
            if (auto again = weak.lock(); again && left > 0)
                QTimer::singleShot(10, qApp, [again, left] { (*again)(left - 1); });
            return;
        }
        *pending = false;
        window = open;
        Exercised = true;
        Exercise(open);
        if (window)
            window->close(); // leaves its loop
    };
    QTimer::singleShot(0, qApp, [look] { (*look)(500); });
    Click();
    *pending = false;
    EXPECT_TRUE(Exercised) << "no window of its own loop opened";
    return window;
}

template <typename W> W* as(QWidget* w) { return qobject_cast<W*>(w); }

// A device-wide dialog opened through the panel's "Miscellaneous settings" hub.
template <misc::TMiscLink Link, misc::TMiscChild Child>
QWidget* hubChild(SweepRun& r)
{
    r.panel()->BMiscellaneousClick();
    auto* hub = qobject_cast<TfmMiscelaneousSettings*>(r.panel()->Miscellaneous.data());
    if (!hub)
        return nullptr;
    hub->LinkClick(Link);
    return hub->Child(Child);
}

QWidget* action(SweepRun& r, const char* name, const std::function<QWidget*()>& found)
{
    r.trigger(name);
    return found();
}

// The panel's General window.
TfmCorvaneConfiguration* openGeneral(SweepRun& r)
{
    r.panel()->BGeneralClick();
    return qobject_cast<TfmCorvaneConfiguration*>(r.panel()->General.data());
}

// A child dialog of the panel's General window, opened by clicking its button.
QWidget* generalChild(SweepRun& r, const char* Button, const std::function<QDialog*(TfmCorvaneConfiguration&)>& Child)
{
    TfmCorvaneConfiguration* general = openGeneral(r);
    if (!general)
        return nullptr;
    auto* button = general->findChild<QPushButton*>(QString::fromLatin1(Button));
    EXPECT_TRUE(button && button->isEnabled()) << Button;
    if (!button)
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    return Child(*general);
}

// The AoIP interface dialog of channel 1 (on AoIP line 1), from the General window's "I/F Setup".
TfmChannelIFAOIP* aoipDialog(SweepRun& r)
{
    return qobject_cast<TfmChannelIFAOIP*>(generalChild(r, "BIFSetup1", [](auto& g) { return g.FChannelIFAOIP.data(); }));
}

// The advanced settings of channel 1, through the panel's General window.
TfmChannelAdvanced* openAdvanced(SweepRun& r)
{
    return qobject_cast<TfmChannelAdvanced*>(generalChild(r, "BCh1Adv", [](auto& g) { return g.FChannelAdvanced[0].data(); }));
}

// A command (QAction) of a window, triggered by its name.
void triggerIn(QWidget* Window, const char* Name)
{
    auto* a = Window ? Window->findChild<QAction*>(QString::fromLatin1(Name)) : nullptr;
    EXPECT_NE(a, nullptr) << Name;
    if (a)
        a->trigger();
}

// The profiles manager with the device's first profile selected.
TfmProfilesManagement* profilesManager(SweepRun& r)
{
    r.commands().EncodingProfiles->trigger();
    TfmProfilesManagement* m = r.Main.ProfilesManager();
    if (auto* list = m ? m->findChild<QAbstractItemView*>(QStringLiteral("ListLProfiles")) : nullptr)
        list->setCurrentIndex(list->model()->index(0, 0));
    return m;
}

// The call dialog of channel 2 (idle; channel 1 is in a call), opened by the panel's call button.
TfmCallOnChannel* callDialog(SweepRun& r)
{
    r.panel()->BCallClick(1);
    TdmCallOnChannel* dispatcher = r.Main.CallDispatcher();
    TCallDialogPort* port = dispatcher ? dispatcher->CallDialog() : nullptr;
    return port ? qobject_cast<TfmCallOnChannel*>(port->Window()) : nullptr;
}

const std::vector<SweepWindow> kSweepWindows = {
    // ---- the main window's toolbar and menus
    {"EventsViewer", [](SweepRun& r) { return action(r, "BEvents", [&] { return (QWidget*)r.commands().EventsViewer(); }); },
     [](QWidget* w) { as<TfmRegEvents>(w)->BdeleteClick(); }},
    {"EventsExport", [](SweepRun& r) -> QWidget* {
         r.trigger("BEvents");
         auto* events = qobject_cast<TfmRegEvents*>(r.commands().EventsViewer());
         if (!events)
             return nullptr;
         events->BExcelClick();
         return (QWidget*)events->ExportWindow();
     }},
    {"Activity", [](SweepRun& r) { return action(r, "BActivity", [&] { return (QWidget*)r.commands().ActivityWindow(); }); }},
    {"GeneralSettings", [](SweepRun& r) { r.commands().GeneralValues->trigger(); return (QWidget*)r.commands().SettingsDialog(); }},
    {"Colours", [](SweepRun& r) { r.commands().CustomizeColor->trigger(); return (QWidget*)r.commands().ColoursDialog(); }},
    {"About", [](SweepRun& r) { r.commands().About->trigger(); return (QWidget*)r.commands().AboutBox(); }},
    {"Synchronize", [](SweepRun& r) { r.commands().SynchronizeDateTime->trigger(); return (QWidget*)r.commands().SynchronizeWindow(); }},
    {"Versions", [](SweepRun& r) { r.commands().EquipmentVersion->trigger(); return (QWidget*)r.commands().VersionsWindow(); }},
    {"ConnectionList", [](SweepRun& r) { return (QWidget*)r.commands().ConnectionList(); }},
    {"ListGrid", [](SweepRun& r) { r.commands().ListItems->trigger(); return (QWidget*)fmListItemsMain.data(); }},
    {"EquipmentManager", [](SweepRun& r) { return action(r, "BEquipment", [&] { return (QWidget*)r.Main.EquipmentManager(); }); },
     [](QWidget* w) {
         auto* m = as<TfmNewCorvane01>(w);
         m->cxGridDBTableView->selectRow(0);
         m->BDeleteClick();
     }},
    {"EquipmentAdd", [](SweepRun& r) {
         r.trigger("BEquipment");
         r.Main.EquipmentManager()->BNewClick();
         return (QWidget*)r.Main.EquipmentManager()->AddDialog.data();
     }},
    {"EquipmentEdit", [](SweepRun& r) {
         r.trigger("BEquipment");
         TfmNewCorvane01* manager = r.Main.EquipmentManager();
         manager->cxGridDBTableView->selectRow(0);
         manager->BEditClick();
         return (QWidget*)manager->EditDialog.data();
     }},
    {"EquipmentGroups", [](SweepRun& r) {
         r.trigger("BEquipment");
         r.Main.EquipmentManager()->BGroupsClick();
         return (QWidget*)r.Main.EquipmentManager()->GroupsEditor.data();
     }},
    {"LoadEquipmentList", [](SweepRun& r) { return r.modal([&] { r.commands().OpenLoadEquipmentList(); }); }},
    {"SaveEquipmentList", [](SweepRun& r) { return r.modal([&] { r.commands().OpenSaveEquipmentList(); }); }},
    {"InstallationsManager", [](SweepRun& r) {
         return action(r, "InstallationsManagement1", [&] { return (QWidget*)r.Main.InstallationsManager(); });
     }},
    {"RenameInstallation", [](SweepRun& r) {
         r.commands().ChangeInstallationName->trigger();
         return (QWidget*)r.Main.findChild<TfmInstallationChangeName*>();
     }},
    {"IncomingCalls", [](SweepRun& r) { r.Main.ShowIncomingCalls(); return (QWidget*)r.Main.IncomingCallsWindow(); }},
    {"ContactBooks", [](SweepRun& r) { return action(r, "BContacts", [&] { return (QWidget*)r.commands().ContactBooks(); }); }},
    {"ProfilesManager", [](SweepRun& r) { r.commands().EncodingProfiles->trigger(); return (QWidget*)r.Main.ProfilesManager(); },
     [](QWidget* w) {
         auto* m = as<TfmProfilesManagement>(w);
         m->Tv1DragDrop(0, {m->SelectedDeviceId(), {0}}); // dropped on its own device: told so
     }},
    {"ProfilesNew", [](SweepRun& r) {
         r.commands().EncodingProfiles->trigger();
         r.Main.ProfilesManager()->BNewProfileClick();
         return (QWidget*)r.Main.ProfilesManager()->NewDialog();
     },
     [](QWidget* w) { as<TfmProfilesNew>(w)->BAddClick(); }},
    {"ProfilesEdit", [](SweepRun& r) -> QWidget* {
         TfmProfilesManagement* m = profilesManager(r);
         if (!m)
             return nullptr;
         m->BEditProfileClick();
         return m->EditDialog();
     }},
    {"ProfilesInfo", [](SweepRun& r) -> QWidget* {
         TfmProfilesManagement* m = profilesManager(r);
         if (!m)
             return nullptr;
         m->BCapacityClick();
         return m->findChild<TfmProfilesInfo*>();
     }},
    {"ProfilesSelectCoding", [](SweepRun& r) -> QWidget* {
         TfmProfilesManagement* m = profilesManager(r);
         if (!m)
             return nullptr;
         m->BNewProfileClick();
         TfmProfilesNew* added = m->NewDialog();
         if (!added)
             return nullptr;
         added->BAddCodecClick();
         return added->Picker();
     }},
    {"ContactNew", [](SweepRun& r) -> QWidget* {
         r.trigger("BContacts");
         auto* books = qobject_cast<TfmBooksManagementII*>(r.commands().ContactBooks());
         triggerIn(books, "BNewContactAnt");
         return books ? books->NewContactDialog() : nullptr;
     }},
    {"ContactEdit", [](SweepRun& r) -> QWidget* {
         r.panel()->BCallBookClick();
         auto* books = qobject_cast<TfmBooksManagementII*>(r.panel()->Contacts.data());
         auto* tree = books ? books->findChild<QTreeWidget*>(QStringLiteral("Tv1")) : nullptr;
         if (!tree || tree->topLevelItemCount() == 0)
             return nullptr;
         // The device's own book, then its first contact.
         QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                           tree->visualItemRect(tree->topLevelItem(0)).center());
         auto* grid = books->findChild<QTableView*>(QStringLiteral("cxGrid2"));
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
         triggerIn(books, "BEditContacANT");
         return books->EditContactDialog();
     }},
    {"SipAccounts", [](SweepRun& r) { r.commands().SipAccounts->trigger(); return (QWidget*)r.Main.SipAccountsWindow(); },
     [](QWidget* w) {
         auto* a = as<TfmProxySIPAccounts>(w);
         a->bNewClick();
         a->BEdit1Click(); // nothing typed: told what is required
     }},
    // ---- log mode
    {"LogErrors", [](SweepRun& r) { return (QWidget*)r.commands().ErrorLog(); }},
    {"LogStress", [](SweepRun& r) { r.commands().LogStress->trigger(); return (QWidget*)r.commands().StressWindow(); }},
    {"LogSockets", [](SweepRun& r) { r.commands().LogSocketList->trigger(); return (QWidget*)r.commands().SocketsWindow(); }},
    {"LogDataTree", [](SweepRun& r) { r.commands().LogDataTree->trigger(); return (QWidget*)r.commands().DataTreeWindow(); }},
    {"LogDataIn", [](SweepRun& r) { r.commands().LogPortDataIn->trigger(); return (QWidget*)r.commands().DataInWindow(); }},
    {"LogScreen", [](SweepRun& r) { r.commands().LogScreen->trigger(); return (QWidget*)r.commands().ScreenWindow(); }},
    // ---- a panel's windows
    {"PanelGeneral", [](SweepRun& r) {
         r.panel()->BGeneralClick();
         return (QWidget*)r.panel()->General.data();
     }},
    {"PanelContacts", [](SweepRun& r) {
         r.panel()->BCallBookClick();
         return (QWidget*)r.panel()->Contacts.data();
     }},
    {"PanelVumeter", [](SweepRun& r) {
         r.panel()->BVuClick();
         return (QWidget*)r.panel()->Vumeter.data();
     }},
    {"PanelChannelInfo", [](SweepRun& r) {
         r.panel()->ShowChannelInfo(1);
         return r.panel()->GetChannelInfo(1);
     }},
    // ---- the AoIP line dialogs, from a General window
    {"AoipInterface", [](SweepRun& r) { return (QWidget*)aoipDialog(r); }},
    {"AoipSipParams", [](SweepRun& r) -> QWidget* {
         TfmChannelIFAOIP* aoip = aoipDialog(r);
         if (!aoip)
             return nullptr;
         aoip->BSipParamsClick();
         return aoip->FSipParams.data();
     }},
    {"AoipNat", [](SweepRun& r) -> QWidget* {
         TfmChannelIFAOIP* aoip = aoipDialog(r);
         if (!aoip)
             return nullptr;
         aoip->BNatValuesClick();
         return aoip->FNatValues.data();
     }},
    {"AoipReplicas", [](SweepRun& r) -> QWidget* {
         TfmChannelIFAOIP* aoip = aoipDialog(r);
         if (!aoip)
             return nullptr;
         aoip->BMultiunicastClick();
         return aoip->FReplicas.data();
     },
     [](QWidget* w) { as<TfmReplicas>(w)->BDeleteReplicaClick(); }},
    {"AoipProviders", [](SweepRun& r) -> QWidget* {
         TfmChannelIFAOIP* aoip = aoipDialog(r);
         if (!aoip)
             return nullptr;
         aoip->BSipParamsClick();
         auto* sip = qobject_cast<TfmChannelIFAOIPSIPParams*>(aoip->FSipParams.data());
         if (!sip)
             return nullptr;
         sip->BManageProvidersClick();
         return sip->FProviders.data();
     },
     [](QWidget* w) { as<TfmProviders>(w)->BDeleteContactClick(); }},
    {"AoipReplicaEditor", [](SweepRun& r) -> QWidget* {
         TfmChannelIFAOIP* aoip = aoipDialog(r);
         if (!aoip)
             return nullptr;
         aoip->BMultiunicastClick();
         auto* replicas = qobject_cast<TfmReplicas*>(aoip->FReplicas.data());
         if (!replicas)
             return nullptr;
         replicas->BEditReplicaClick();
         return replicas->FEditor.data();
     }},
    {"AoipProviderEditor", [](SweepRun& r) -> QWidget* {
         TfmChannelIFAOIP* aoip = aoipDialog(r);
         if (!aoip)
             return nullptr;
         aoip->BSipParamsClick();
         auto* sip = qobject_cast<TfmChannelIFAOIPSIPParams*>(aoip->FSipParams.data());
         if (!sip)
             return nullptr;
         sip->BManageProvidersClick();
         auto* providers = qobject_cast<TfmProviders*>(sip->FProviders.data());
         if (!providers)
             return nullptr;
         providers->BNewProviderClick();
         return providers->FEditor.data();
     }},
    // ---- a General window's channel dialogs
    {"AdvancedChannel", [](SweepRun& r) { return (QWidget*)openAdvanced(r); }},
    {"AdvancedV35Setup", [](SweepRun& r) -> QWidget* {
         TfmChannelAdvanced* advanced = openAdvanced(r);
         if (!advanced)
             return nullptr;
         auto* combo = advanced->findChild<QComboBox*>(QStringLiteral("CComboInterfaceDevice"));
         if (!combo->isEnabled()) // the automatic backup is off
             QTest::mouseClick(advanced->findChild<QToolButton*>(QStringLiteral("ImgAutomaticBackup")), Qt::LeftButton);
         for (size_t i = 0; i < advanced->BackupEntries().size(); ++i) {
             if (advanced->BackupEntries()[i].TypeCode == interfaceTypeV35) {
                 combo->setCurrentIndex(int(i));
                 emit combo->activated(int(i));
             }
         }
         QTest::mouseClick(advanced->findChild<QPushButton*>(QStringLiteral("BIFSetup")), Qt::LeftButton);
         return advanced->V35Setup();
     }},
    {"IsdnSetup", [](SweepRun& r) -> QWidget* {
         TfmChannelAdvanced* advanced = openAdvanced(r);
         auto* device = r.Main.VisualList()->Fleet().DeviceById(r.IdCorvaneDDBB);
         if (!advanced || !device)
             return nullptr;
         auto* isdn = TfmChannelIFISDN::CreateForBackup(advanced, TInterfaceTypeEquipment(1, 6), 0, device);
         isdn->show();
         return isdn;
     }},
    {"InGain", [](SweepRun& r) { return generalChild(r, "BInGainCH1", [](auto& g) { return g.FInGain.data(); }); }},
    {"OutGain", [](SweepRun& r) { return generalChild(r, "BOutGainCH2", [](auto& g) { return g.FOutGain.data(); }); }},
    {"AudioThreshold", [](SweepRun& r) { return generalChild(r, "BAudioTXCH1", [](auto& g) { return g.FThreshold.data(); }); }},
    {"ExtSync", [](SweepRun& r) { return generalChild(r, "BExtSync", [](auto& g) { return g.FExtSync.data(); }); }},
    {"CodingSelection", [](SweepRun& r) {
         return generalChild(r, "BCodecCH1Encoder", [](auto& g) { return g.FCodingSelection.data(); });
     }},
    {"AdvancedChannel2", [](SweepRun& r) {
         return generalChild(r, "BCh2Adv", [](auto& g) { return g.FChannelAdvanced[1].data(); });
     }},
    // ---- the call dialog and its windows
    {"CallDialog", [](SweepRun& r) { return (QWidget*)callDialog(r); }},
    {"CallLastCalls", [](SweepRun& r) -> QWidget* {
         TfmCallOnChannel* call = callDialog(r);
         if (!call)
             return nullptr;
         call->BLastCallsClick();
         return call->LastCallsWindow();
     }},
    {"CallBookPicker", [](SweepRun& r) -> QWidget* {
         TfmCallOnChannel* call = callDialog(r);
         if (!call)
             return nullptr;
         call->BCallBookClick();
         return call->PickerWindow();
     }},
    {"CallGeneral", [](SweepRun& r) -> QWidget* {
         TfmCallOnChannel* call = callDialog(r);
         if (!call)
             return nullptr;
         call->BGeneralClick();
         return call->findChild<TfmCorvaneConfiguration*>();
     }},
    {"PanelNetwork", [](SweepRun& r) {
         r.panel()->BNetWorkSettingsClick();
         return r.panel()->Network.data();
     },
     [](QWidget* w) {
         // "Password needed." (the warning before Apply is not a message box; its own test drops the device under it).
         w->findChild<QCheckBox*>(QStringLiteral("ckValidate"))->setChecked(true);
         w->findChild<QLineEdit*>(QStringLiteral("edPassword"))->clear();
         as<TfmNetWorkManagement>(w)->BOkClick();
     }},
    {"PanelEthernet", [](SweepRun& r) {
         r.panel()->BEthernetConfigClick();
         return r.panel()->Ethernet.data();
     },
     [](QWidget* w) {
         // A gateway outside module 1's subnet.
         w->findChild<QLineEdit*>(QStringLiteral("EIP1"))->setText(QStringLiteral("192.168.0.10"));
         w->findChild<QLineEdit*>(QStringLiteral("EMask1"))->setText(QStringLiteral("255.255.255.0"));
         w->findChild<QLineEdit*>(QStringLiteral("EGateway1"))->setText(QStringLiteral("10.0.0.1"));
         as<corvane::TEthernetDialog>(w)->BOkClick();
     }},
    {"PanelMiscellaneous", [](SweepRun& r) {
         r.panel()->BMiscellaneousClick();
         return (QWidget*)r.panel()->Miscellaneous.data();
     },
     [](QWidget* w) { as<TfmMiscelaneousSettings>(w)->LinkClick(misc::TMiscLink::Reboot); }},
    {"HubGpio", [](SweepRun& r) -> QWidget* {
         r.panel()->BMiscellaneousClick();
         auto* hub = as<TfmMiscelaneousSettings>(r.panel()->Miscellaneous.data());
         if (!hub)
             return nullptr;
         hub->LinkClick(misc::TMiscLink::Gpio);
         return hub->Child(misc::TMiscChild::Gpio);
     },
     [](QWidget* w) {
         // An active GPI 1 with the ID of GPI 2.
         w->findChild<QComboBox*>(QStringLiteral("cbbVGPI1"))->setCurrentIndex(0);
         w->findChild<QSpinBox*>(QStringLiteral("seVGPI1"))->setValue(5);
         w->findChild<QSpinBox*>(QStringLiteral("seVGPI2"))->setValue(5);
         as<TGpioDialog>(w)->apply();
     }},
    // ---- the device-wide dialogs of the hub
    {"VumetersConfig", hubChild<misc::TMiscLink::Vumeters, misc::TMiscChild::Vumeters>},
    {"HeadPhonesConfig", hubChild<misc::TMiscLink::HeadPhones, misc::TMiscChild::HeadPhones>},
    {"AncillaryDataConfig", hubChild<misc::TMiscLink::AuxData, misc::TMiscChild::AuxData>},
    {"SyncronizeDateTime", hubChild<misc::TMiscLink::DateTime, misc::TMiscChild::DateTime>},
    {"VersionsInfo", hubChild<misc::TMiscLink::Versions, misc::TMiscChild::Versions>},
    {"Buzzer", hubChild<misc::TMiscLink::Buzzer, misc::TMiscChild::Buzzer>},
    {"ConfigManagement", hubChild<misc::TMiscLink::ManageConfig, misc::TMiscChild::ConfigManagement>,
     [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("B3"))->click(); }},
    {"WebUser", hubChild<misc::TMiscLink::WebUser, misc::TMiscChild::WebUser>},
    {"BuzzerNote", [](SweepRun& r) -> QWidget* {
         auto* buzzer = qobject_cast<TfmBuzzer*>(hubChild<misc::TMiscLink::Buzzer, misc::TMiscChild::Buzzer>(r));
         if (!buzzer)
             return nullptr;
         auto* test = buzzer->findChild<QPushButton*>(QStringLiteral("BTest"));
         QTest::mousePress(test, Qt::LeftButton, {}, test->rect().center());
         return (QWidget*)buzzer->Note();
     }},
    {"WebUserHint", [](SweepRun& r) -> QWidget* {
         auto* web = qobject_cast<TfmWebUser*>(hubChild<misc::TMiscLink::WebUser, misc::TMiscChild::WebUser>(r));
         if (!web)
             return nullptr;
         auto* image = web->findChild<QLabel*>(QStringLiteral("Image3"));
         const QPointF at(2, 2);
         QEnterEvent enter(at, at, image->mapToGlobal(at));
         QApplication::sendEvent(image, &enter);
         return (QWidget*)web->Hint();
     }},
    {"CallsPreConfig", [](SweepRun& r) {
         r.commands().OpenCallsPreConfig();
         return (QWidget*)r.commands().CallsPreConfigWindow();
     }},
    // ---- an Ostrand's panel and its one-channel windows
    {"OstrandGeneral", [](SweepRun& r) -> QWidget* {
         r.panel()->BGeneralClick();
         return qobject_cast<TfmCorvaneConfiguration03*>(r.panel()->General.data());
     },
     {}, modelOstrand},
    {"OstrandVumeter", [](SweepRun& r) -> QWidget* {
         r.panel()->BVuClick();
         return r.panel()->Vumeter.data();
     },
     {}, modelOstrand},
    {"OstrandAdvanced", [](SweepRun& r) -> QWidget* {
         return generalChild(r, "BCh1Adv", [](auto& g) { return g.FChannelAdvanced[0].data(); });
     },
     {}, modelOstrand},
    // The Morvik General window, on the panel's device as its opener would make it.
    {"MorvikGeneral", [](SweepRun& r) -> QWidget* {
         auto* w = new TfmCorvaneConfiguration08(r.panel(), r.panel()->Device);
         w->SubscribeToDevice();
         w->show();
         return w;
     }},
    {"VastrelGeneral", [](SweepRun& r) -> QWidget* {
         auto* w = new TfmCorvaneConfiguration05(r.panel(), r.panel()->Device);
         w->SubscribeToDevice();
         w->show();
         return w;
     }},
    // The Morvik panel's vu-meter window and the front-panel lock dialogs, as their openers make them.
    {"MorvikVumeter", [](SweepRun& r) -> QWidget* {
         auto* w = new TfmVumeterXmorvik(r.panel(), true, r.panel()->Device->VumeterAccess());
         w->show();
         return w;
     }},
    {"NolkPermissions", [](SweepRun& r) -> QWidget* {
         auto* w = new TfmNolkPermissions(r.panel(), r.panel()->Device);
         w->setAttribute(Qt::WA_DeleteOnClose);
         w->open();
         return w;
     }},
    {"MorvikPermissions", [](SweepRun& r) -> QWidget* {
         auto* w = new TfmMorvikPermissions(r.panel(), r.panel()->Device);
         w->setAttribute(Qt::WA_DeleteOnClose);
         w->open();
         return w;
     }},
    {"TalumGeneral", [](SweepRun& r) -> QWidget* {
         auto* w = new TfmCorvaneConfiguration04(r.panel(), r.panel()->Device);
         w->SubscribeToDevice();
         w->show();
         return w;
     }},
    {"NolkGeneral", [](SweepRun& r) -> QWidget* {
         auto* w = new TfmCorvaneConfiguration06(r.panel(), r.panel()->Device);
         w->SubscribeToDevice();
         w->show();
         return w;
     }},
    {"Talum3General", [](SweepRun& r) -> QWidget* {
         auto* w = new TfmCorvaneConfiguration07(r.panel(), r.panel()->Device);
         w->SubscribeToDevice();
         w->show();
         return w;
     }},
    {"HelpNotice", [](SweepRun& r) -> QWidget* {
         auto* w = new TfmHelp(r.panel(), r.panel()->Device);
         w->show();
         return w;
     }},
    {"DockedPanel", [](SweepRun& r) -> QWidget* {
         r.commands().ListItems->trigger();
         if (!fmListItemsMain)
             return nullptr;
         fmListItemsMain->DockRow(0);
         return fmListItemsMain->DockedPanel.data();
     }},
    // The mixers, on the panel's device; the Morvik one also from its General window.
    {"NolkMixer", [](SweepRun& r) -> QWidget* {
         auto* w = new TfmMixerNolk(r.panel(), r.panel()->Device);
         w->show();
         return w;
     }},
    {"NolkMixerOffsetGain", [](SweepRun& r) -> QWidget* {
         auto* w = new TfmMixerNolk(r.panel(), r.panel()->Device);
         w->show();
         w->InputStrip(0)->findChild<QToolButton*>(QStringLiteral("BInGainMic1"))->click();
         return w->FInGain.data();
     }},
    {"MorvikMixer", [](SweepRun& r) -> QWidget* {
         auto* w = new TfmMixerMorvik(r.panel(), r.panel()->Device);
         w->show();
         return w;
     }},
    {"MorvikGeneralMixer", [](SweepRun& r) -> QWidget* {
         auto* w = new TfmCorvaneConfiguration08(r.panel(), r.panel()->Device);
         w->SubscribeToDevice();
         w->show();
         w->findChild<QPushButton*>(QStringLiteral("btnInputMixer"))->click();
         return w->FMixer.data();
     }},
};

enum class Underneath { DropLink, RemoveDevice, CloseInstallation };

std::string underneathName(Underneath u)
{
    switch (u) {
    case Underneath::DropLink: return "DropLink";
    case Underneath::RemoveDevice: return "RemoveDevice";
    case Underneath::CloseInstallation: return "CloseInstallation";
    }
    return {};
}

class WindowSweep : public MainWindowFixture,
                    public ::testing::WithParamInterface<std::tuple<size_t, Underneath>> {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A question answers Cancel; the one open while the device goes runs that first.
        MessageService::SetResponder([this](const QString& text, bool) {
            messages << text;
            if (auto underneath = std::exchange(duringQuestion, nullptr))
                underneath();
            return false;
        });
    }
    std::function<void()> duringQuestion;
};

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST_P(WindowSweep, TheWindowOutlivesItsDeviceGoingUnderneathWithoutTouchingFreedMemory)
{
    const SweepWindow& entry = kSweepWindows[std::get<0>(GetParam())];
    const Underneath how = std::get<1>(GetParam());
    FakeDevice fake;
    const int id = startOnDescribedDevice(fake, "[LOG]\nLogMode=1\n", entry.Model);
    ASSERT_GT(id, 0);
    TfmMain& m = *main;

    auto underneath = [&] {
        switch (how) {
        case Underneath::DropLink: fake.closeConnection(); break;
        case Underneath::RemoveDevice:
            if (m.VisualList())
                m.VisualList()->DeleteDevice(id);
            break;
        case Underneath::CloseInstallation: m.findChild<QAction*>(QStringLiteral("Close1"))->trigger(); break;
        }
    };
    // Shows the window, takes the device away under it (during its question
    // where it asks one), and closes what is left of it.
    auto exercise = [&](QWidget* opened) {
        QPointer<QWidget> window = opened;
        window->show();
        QTest::qWait(20);
        bool ran = false;
        if (entry.Ask) {
            duringQuestion = [&] {
                ran = true;
                underneath();
            };
            entry.Ask(window);
            EXPECT_TRUE(ran) << entry.Name << " asked no question";
            duringQuestion = nullptr;
        }
        if (!ran)
            underneath();
        if (how == Underneath::RemoveDevice) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !m.VisualList() || m.VisualList()->Count() == 0; }, 5000));
        }
        QTest::qWait(50);
        flushDeletes();
        // A window still open paints and closes without its device.
        if (window && window->isVisible())
            window->repaint();
        QTest::qWait(20);
        if (window)
            window->close();
        flushDeletes();
        return window;
    };

    SweepRun run{*this, m, id, {}, false};
    QPointer<QWidget> window;
    run.Exercise = [&](QWidget* w) { window = exercise(w); };
    QPointer<QWidget> opened = entry.Open(run);
    if (!run.Exercised) {
        ASSERT_TRUE(opened) << entry.Name << " did not open";
        window = exercise(opened);
    }
    flushDeletes();

    m.CloseWithoutQuestion();
    main.reset();
    flushDeletes();
    EXPECT_TRUE(window.isNull()) << entry.Name << " outlived the program";
}

INSTANTIATE_TEST_SUITE_P(
    EveryWindow, WindowSweep,
    ::testing::Combine(::testing::Range(size_t(0), kSweepWindows.size()),
                       ::testing::Values(Underneath::DropLink, Underneath::RemoveDevice, Underneath::CloseInstallation)),
    [](const ::testing::TestParamInfo<std::tuple<size_t, Underneath>>& info) {
        return std::string(kSweepWindows[std::get<0>(info.param)].Name) + "_" + underneathName(std::get<1>(info.param));
    });

} // namespace
