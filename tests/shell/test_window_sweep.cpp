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
#include "config/uMixerStrip.h"
#include "config/ufmMixerMorvik.h"
#include "config/ufmMixerNolk.h"
#include "MainWindowFixture.h"
#include "PanelWindowChecks.h"
#include "device/InboundFixture.h"

#include "calls/uDemoCallControl.h"
#include "calls/ui/ufmProfilesCopyExiting.h"
#include "config/ufmCorvaneConfiguration02.h"
#include "config/ufmCorvaneConfiguration04.h"
#include "device/udmDemoCorvane.h"
#include "device/ui/ufmAssigName.h"
#include "device/ui/ufmAutoDiscovering.h"
#include "device/ui/ufmDemoControlConnectionList.h"
#include "device/ui/ufmServerTCPIP.h"
#include "panels/ufmCorvaneMorvikVisual01.h"
#include "panels/ufmCorvaneNolkVisual01.h"
#include "panels/ufmCorvaneUnknownVisual01.h"
#include "panels/ufmLogon.h"
#include "device/ui/uFileDialogService.h"
#include "storage/udmProfiles.h"

#include "calls/udmCallOnChannel.h"
#include "calls/uCallDialogPort.h"
#include "calls/ui/ufmCallOnChannel.h"
#include "config/ufmChannelAdvanced.h"
#include "config/ufmChannelIFISDN.h"
#include "config/ufmCorvaneConfiguration.h"
#include "panels/ufmCallsPreConfig.h"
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
#include <QDir>
#include <QFrame>
#include <QTemporaryDir>
#include <QMessageBox>

#include <functional>
#include <memory>
#include "support/WidgetTestHelpers.h"

using namespace corvane;
using namespace corvane::test;

namespace {

class WindowSweep;

// What a sweep entry reaches: the main window, its commands, the device and its panel.
struct SweepRun {
    WindowSweep& Test;
    TfmMain& Main;
    FakeDevice& Fake;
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
    // The device's panel as its family's class (null when it is another).
    template <typename P> P* panelAs() const
    {
        return Main.VisualList() ? qobject_cast<P*>(Main.VisualList()->GetByDeviceId(IdCorvaneDDBB)) : nullptr;
    }
    // What an entry keeps alive until the end of the run (a second fake device).
    std::vector<std::shared_ptr<void>> Keep;
};

// How the program starts for an entry.
enum class SweepStart {
    Described,       // on the fake device, described by its family's reference reply
    AccessCodeAsked, // the same, without the device's access code stored
    Undescribed,     // on the fake device, which answers nothing
    InboundServer,   // described, with the inbound server listening
    Demo,            // demonstration mode: a simulated device in place of the fake one
};

struct SweepWindow {
    const char* Name;
    // Opens the window through its command and answers it (nullptr: it did not open).
    std::function<QWidget*(SweepRun&)> Open;
    // Makes the window ask its question; the device goes while it is open.
    std::function<void(QWidget*)> Ask = {};
    // The model of the device (described by its family's reference reply).
    TCorvaneModel Model = modelBrisal;
    SweepStart Start = SweepStart::Described;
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

// The panel's General window, which must be its family's class W.
template <typename W> QWidget* generalOf(SweepRun& r)
{
    r.panel()->BGeneralClick();
    return qobject_cast<W*>(r.panel()->General.data());
}

// The Nolk panel's mixer, opened by its button.
TfmMixerNolk* nolkMixer(SweepRun& r)
{
    auto* panel = r.panelAs<TfmCorvaneNolkVisual>();
    if (!panel)
        return nullptr;
    panel->EnsureForm();
    EXPECT_TRUE(panel->bMix && panel->bMix->isEnabled());
    if (!panel->bMix)
        return nullptr;
    QTest::mouseClick(panel->bMix, Qt::LeftButton);
    return qobject_cast<TfmMixerNolk*>(panel->Mixer.data());
}

// The notice a Nolk or Morvik panel shows while the device's operator asks for help.
QWidget* helpNotice(SweepRun& r)
{
    r.Fake.send(r.Fake.notification(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><message type=\"notification\"><changed>"
        "<device name=\"help_button\"><configuration><activate>yes</activate></configuration>"
        "</device></changed></message>"));
    QPointer<QDialog> notice;
    (void)QTest::qWaitFor([&] {
        if (auto* nolk = r.panelAs<TfmCorvaneNolkVisual>())
            notice = nolk->Help;
        if (auto* morvik = r.panelAs<TfmCorvaneMorvikVisual>())
            notice = morvik->Help;
        return !notice.isNull();
    }, 5000);
    return notice.data();
}

// The panel's "Miscellaneous settings" hub, of the device's family.
QWidget* miscellaneousHub(SweepRun& r)
{
    r.panel()->BMiscellaneousClick();
    return r.panel()->Miscellaneous.data();
}

// "Reboot equipment" asks first.
void askReboot(QWidget* w) { as<TfmMiscelaneousSettings>(w)->LinkClick(misc::TMiscLink::Reboot); }

// The one visible top-level window of class W, if any.
template <typename W> W* topLevel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

// A contacts file the import wizard accepts.
QString contactsFile()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("contacts.csv"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("Description;Phone 1;Phone 2;URI\r\nAlpha;;;sip:a@x\r\nBravo;111;;sip:b@x\r\n");
    return path;
}

// The wizard reads the file and asks "Confirm process.".
void confirmImport(QWidget* w)
{
    FileDialogService::SetResponder([](bool, const QString&) { return contactsFile(); });
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("B2")), Qt::LeftButton);
    auto* finish = w ? w->findChild<QPushButton*>(QStringLiteral("BFinish")) : nullptr;
    EXPECT_TRUE(finish && finish->isEnabled());
    if (finish)
        QTest::mouseClick(finish, Qt::LeftButton);
}

// The panel's contact books, the device's own book shown.
TfmBooksManagementII* deviceBook(SweepRun& r)
{
    r.panel()->BCallBookClick();
    auto* books = qobject_cast<TfmBooksManagementII*>(r.panel()->Contacts.data());
    auto* tree = books ? books->findChild<QTreeWidget*>(QStringLiteral("Tv1")) : nullptr;
    if (!tree || tree->topLevelItemCount() == 0)
        return nullptr;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    return books;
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
    // ---- every family's General window, opened by its panel on a device of that family
    {"TalumGeneral", generalOf<TfmCorvaneConfiguration04>, {}, modelTalum},
    {"Talum2General", generalOf<TfmCorvaneConfiguration04>, {}, modelTalum2},
    {"Talum3General", generalOf<TfmCorvaneConfiguration07>, {}, modelTalum3},
    {"VastrelGeneral", generalOf<TfmCorvaneConfiguration05>, {}, modelVastrel},
    {"NolkGeneral", generalOf<TfmCorvaneConfiguration06>, {}, modelNolk},
    {"MorvikGeneral", generalOf<TfmCorvaneConfiguration08>, {}, modelMorvik},
    // ---- a Nolk's panel: its vu-meters, mixer, help notice and front-panel locks
    {"NolkVumeter", [](SweepRun& r) -> QWidget* {
         r.panel()->BVuClick();
         return qobject_cast<TfmVumeterX*>(r.panel()->Vumeter.data());
     },
     {}, modelNolk},
    {"NolkMixer", [](SweepRun& r) -> QWidget* { return nolkMixer(r); }, {}, modelNolk},
    {"NolkMixerOffsetGain", [](SweepRun& r) -> QWidget* {
         TfmMixerNolk* mixer = nolkMixer(r);
         if (!mixer)
             return nullptr;
         QTest::mouseClick(mixer->InputStrip(0)->findChild<QToolButton*>(QStringLiteral("BInGainMic1")), Qt::LeftButton);
         return mixer->FInGain.data();
     },
     {}, modelNolk},
    {"NolkGeneralMixer", [](SweepRun& r) -> QWidget* {
         // The mixer opened while the General window is open redraws that window's icons.
         if (!generalOf<TfmCorvaneConfiguration06>(r))
             return nullptr;
         return nolkMixer(r);
     },
     {}, modelNolk},
    {"NolkHelpNotice", helpNotice, {}, modelNolk},
    {"NolkPermissions", hubChild<misc::TMiscLink::Permissions, misc::TMiscChild::NolkPermissions>, {}, modelNolk},
    {"NolkMiscellaneous", miscellaneousHub, askReboot, modelNolk},
    // ---- a Morvik's panel: the same, through its pictures; its General window has mixer buttons of its own
    {"MorvikVumeter", [](SweepRun& r) -> QWidget* {
         r.panel()->BVuClick();
         return qobject_cast<TfmVumeterXmorvik*>(r.panel()->Vumeter.data());
     },
     {}, modelMorvik},
    {"MorvikMixer", [](SweepRun& r) -> QWidget* {
         auto* panel = r.panelAs<TfmCorvaneMorvikVisual>();
         if (!panel)
             return nullptr;
         panel->EnsureForm();
         EXPECT_TRUE(panel->bmix && panel->bmix->isEnabled());
         if (!panel->bmix)
             return nullptr;
         QTest::mouseClick(panel->bmix, Qt::LeftButton);
         return qobject_cast<TfmMixerMorvik*>(panel->Mixer.data());
     },
     {}, modelMorvik},
    {"MorvikGeneralMixer", [](SweepRun& r) -> QWidget* {
         auto* general = qobject_cast<TfmCorvaneConfiguration08*>(generalOf<TfmCorvaneConfiguration08>(r));
         if (!general)
             return nullptr;
         QTest::mouseClick(general->findChild<QPushButton*>(QStringLiteral("btnInputMixer")), Qt::LeftButton);
         return general->FMixer.data();
     },
     {}, modelMorvik},
    {"MorvikHelpNotice", helpNotice, {}, modelMorvik},
    {"MorvikPermissions", hubChild<misc::TMiscLink::Permissions, misc::TMiscChild::MorvikPermissions>, {},
     modelMorvik},
    // ---- the other families' own dialogs
    {"OstrandMiscellaneous", miscellaneousHub, askReboot, modelOstrand},
    {"VastrelMiscellaneous", miscellaneousHub, askReboot, modelVastrel},
    {"TalumMiscellaneous", miscellaneousHub, askReboot, modelTalum},
    {"Talum3Miscellaneous", miscellaneousHub, askReboot, modelTalum3},
    {"MorvikMiscellaneous", miscellaneousHub, askReboot, modelMorvik},
    {"TalumGpio", hubChild<misc::TMiscLink::Gpio, misc::TMiscChild::GpioTalum>, {}, modelTalum},
    {"Talum3Gpio", hubChild<misc::TMiscLink::Gpio, misc::TMiscChild::GpioTalum3>, {}, modelTalum3},
    {"VastrelVumeter", [](SweepRun& r) -> QWidget* {
         r.panel()->BVuClick();
         return r.panel()->Vumeter.data();
     },
     {}, modelVastrel},
    {"TalumVumeter", [](SweepRun& r) -> QWidget* {
         r.panel()->BVuClick();
         return r.panel()->Vumeter.data();
     },
     {}, modelTalum},
    // ---- a device whose model is not known: its panel's hint and its delete question
    {"UnknownHint", [](SweepRun& r) -> QWidget* {
         auto* panel = r.panelAs<TfmCorvaneUnknownVisual>();
         auto* image = panel && panel->MainPanel ? panel->MainPanel->findChild<QLabel*>(QStringLiteral("Image2")) : nullptr;
         if (!image)
             return nullptr;
         const QPointF at(2, 2);
         QEnterEvent enter(at, at, image->mapToGlobal(at));
         QApplication::sendEvent(image, &enter);
         return panel->InfoUser();
     },
     {}, modelUnknown, SweepStart::Undescribed},
    {"UnknownDeleteQuestion", [](SweepRun& r) -> QWidget* {
         auto* panel = r.panelAs<TfmCorvaneUnknownVisual>();
         if (!panel)
             return nullptr;
         panel->Delete1Click();
         for (QWidget* w : QApplication::topLevelWidgets())
             if (w->objectName() == QLatin1String("DeleteQuestion") && w->isVisible())
                 return w;
         return nullptr;
     },
     {}, modelUnknown, SweepStart::Undescribed},
    // ---- the access-code prompt of a device whose code is not stored
    {"AccessCode", [](SweepRun& r) -> QWidget* {
         QWidget* prompt = nullptr;
         (void)QTest::qWaitFor([&] { return (prompt = topLevel<TfmLogon>()) != nullptr; }, 5000);
         (void)r;
         return prompt;
     },
     {}, modelBrisal, SweepStart::AccessCodeAsked},
    {"AccessCodeWrong", [](SweepRun& r) -> QWidget* {
         // A wrong code: the prompt asks again, grown.
         TfmLogon* prompt = nullptr;
         (void)QTest::qWaitFor([&] { return (prompt = topLevel<TfmLogon>()) != nullptr; }, 5000);
         if (!prompt)
             return nullptr;
         QPointer<TfmLogon> first = prompt;
         prompt->findChild<QLineEdit*>()->setText(QStringLiteral("99"));
         prompt->accept();
         (void)QTest::qWaitFor([&] { return !first && topLevel<TfmLogon>(); }, 5000);
         (void)r;
         return topLevel<TfmLogon>();
     },
     {}, modelBrisal, SweepStart::AccessCodeAsked},
    // ---- the contact import wizard, into the General book and into the device's book
    {"ContactImportGeneral", [](SweepRun& r) -> QWidget* {
         r.trigger("BContacts");
         auto* books = qobject_cast<TfmBooksManagementII*>(r.commands().ContactBooks());
         triggerIn(books, "LoadfromExcelfile1");
         return books ? books->ImportWizard() : nullptr;
     },
     confirmImport},
    {"ContactImportDevice", [](SweepRun& r) -> QWidget* {
         TfmBooksManagementII* books = deviceBook(r);
         triggerIn(books, "LoadfromExcelfile1");
         return books ? books->ImportWizard() : nullptr;
     },
     confirmImport},
    // ---- the inbound server's window, listing a device that connected in
    {"InboundServer", [](SweepRun& r) -> QWidget* {
         TfmServerTCPIP* window = r.Main.InboundServer();
         if (!window || !window->Server()->IsListening()) {
             ADD_FAILURE() << "the inbound server does not listen";
             return nullptr;
         }
         auto in = std::make_shared<FakeDevice>();
         r.Keep.push_back(in);
         if (!in->connectIn(window->Server()->ServerPort()) || !in->waitForFrames(1))
             return nullptr;
         in->send(in->reply(ListInfoAnswer(QStringLiteral("001EC0FF0001"))));
         (void)QTest::qWaitFor([&] { return window->isVisible(); }, 5000);
         return window;
     },
     {}, modelBrisal, SweepStart::InboundServer},
    // ---- demonstration mode: the simulated connections and the call dialog of its call button
    {"DemoConnectionList", [](SweepRun& r) -> QWidget* {
         r.commands().LogDemoConnections->trigger();
         TDemoCallControl* demo = r.Main.DemoCallControl();
         return demo ? demo->ConnectionList() : nullptr;
     },
     {}, modelBrisal, SweepStart::Demo},
    {"DemoCallDialog", [](SweepRun& r) -> QWidget* {
         r.panel()->BCallClick(1);
         TDemoCallControl* demo = r.Main.DemoCallControl();
         TCallDialogPort* port = demo ? demo->Dispatcher().CallDialog() : nullptr;
         return port ? port->Window() : nullptr;
     },
     {}, modelBrisal, SweepStart::Demo},
    {"DemoGeneral", generalOf<TfmCorvaneConfiguration02>, {}, modelBrisal, SweepStart::Demo},
    // ---- the equipment list grid docked in the main window, and the panel docked under it
    {"DockedPanel", [](SweepRun& r) -> QWidget* {
         r.commands().ListItems->trigger();
         if (!fmListItemsMain)
             return nullptr;
         fmListItemsMain->DockRow(0);
         return fmListItemsMain->DockedPanel.data();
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

// Takes the device away: its link dropped, the device removed, or the installation closed.
void takeAway(TfmMain& m, FakeDevice& fake, int id, Underneath how)
{
    switch (how) {
    case Underneath::DropLink:
        if (m.VisualList() && m.VisualList()->Fleet().DeviceById(id) && !fake.isConnected())
            m.VisualList()->Fleet().DeviceById(id)->Disconnect(); // a simulated device
        else
            fake.closeConnection();
        break;
    case Underneath::RemoveDevice:
        if (m.VisualList())
            m.VisualList()->DeleteDevice(id);
        break;
    case Underneath::CloseInstallation: m.findChild<QAction*>(QStringLiteral("Close1"))->trigger(); break;
    }
}

class WindowSweep : public MainWindowFixture,
                    public ::testing::WithParamInterface<std::tuple<size_t, Underneath>> {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Every window it opens is checked against the shown main window.
        showOnStart = true;
        // A question answers Cancel (or OK); the one open while the device goes runs that first.
        MessageService::SetResponder([this](const QString& text, bool) {
            messages << text;
            if (auto underneath = std::exchange(duringQuestion, nullptr))
                underneath();
            return answerOk;
        });
    }
    void TearDown() override
    {
        FileDialogService::SetResponder(nullptr);
        MainWindowFixture::TearDown();
    }

    // Starts the program as the entry needs; the device's row id, -1 when it did not start.
    int startFor(const SweepWindow& entry, FakeDevice& fake)
    {
        const QByteArray logMode = "[LOG]\nLogMode=1\n";
        switch (entry.Start) {
        case SweepStart::Described: return startOnDescribedDevice(fake, logMode, entry.Model);
        case SweepStart::AccessCodeAsked: return startOnDescribedDevice(fake, logMode, entry.Model, false);
        case SweepStart::Undescribed: return startOnDevice(fake, logMode, entry.Model);
        case SweepStart::InboundServer:
            withInboundServer = true;
            return startOnDescribedDevice(fake, logMode, entry.Model);
        case SweepStart::Demo: {
            RegisterDemoSimulator(); // as the program's main block does
            prepareFolder("DEMOVERSION=1\n" + logMode);
            makeInstallation(QStringLiteral("Studio"));
            const int id = addDevice(QStringLiteral("Studio"), QStringLiteral("Simulated"), 4422, true, entry.Model,
                                     QStringLiteral("10.20.30.40"));
            start();
            if (id <= 0 || !waitLoaded())
                return -1;
            if (!QTest::qWaitFor([&] { return described(id) && deviceOf(id)->IsConnected(); }, 10000)) {
                ADD_FAILURE() << "the simulated device did not connect";
                return -1;
            }
            return id;
        }
        }
        return -1;
    }
    // Opens the entry's window, takes the device away and closes the program.
    void sweep();

    std::function<void()> duringQuestion;
    bool answerOk = false;
};

TEST_P(WindowSweep, TheWindowOutlivesItsDeviceGoingUnderneathWithoutTouchingFreedMemory) { sweep(); }

// The question answered OK once the device has gone: the window goes on with what it asked about.
class QuestionAnsweredOk : public WindowSweep {};

TEST_P(QuestionAnsweredOk, TheWindowGoesOnWithoutItsDeviceWithoutTouchingFreedMemory)
{
    answerOk = true;
    sweep();
}

void WindowSweep::sweep()
{
    const SweepWindow& entry = kSweepWindows[std::get<0>(GetParam())];
    const Underneath how = std::get<1>(GetParam());
    FakeDevice fake;
    const int id = startFor(entry, fake);
    ASSERT_GT(id, 0);
    TfmMain& m = *main;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));

    auto underneath = [&] { takeAway(m, fake, id, how); };
    // Shows the window, takes the device away under it (during its question
    // where it asks one), and closes what is left of it.
    auto exercise = [&](QWidget* opened) {
        QPointer<QWidget> window = opened;
        window->show();
        QTest::qWait(20);
        // A click on the main window leaves it in front of it.
        if (window->isWindow())
            EXPECT_TRUE(SitsAbove(window, &m)) << entry.Name << " is not kept above the main window";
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

    SweepRun run{*this, m, fake, id, {}, false, {}};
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

std::string sweepName(const ::testing::TestParamInfo<std::tuple<size_t, Underneath>>& info)
{
    return std::string(kSweepWindows[std::get<0>(info.param)].Name) + "_" + underneathName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    EveryWindow, WindowSweep,
    ::testing::Combine(::testing::Range(size_t(0), kSweepWindows.size()),
                       ::testing::Values(Underneath::DropLink, Underneath::RemoveDevice, Underneath::CloseInstallation)),
    sweepName);

std::vector<size_t> entriesThatAsk()
{
    std::vector<size_t> out;
    for (size_t i = 0; i < kSweepWindows.size(); ++i)
        if (kSweepWindows[i].Ask)
            out.push_back(i);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    EveryQuestion, QuestionAnsweredOk,
    ::testing::Combine(::testing::ValuesIn(entriesThatAsk()),
                       ::testing::Values(Underneath::DropLink, Underneath::RemoveDevice, Underneath::CloseInstallation)),
    sweepName);

// The discovery window, asking the description of a found device, while the
// installation closes or the program ends underneath it. It runs before the
// equipment loads: there is no device to take away yet.
class DiscoverySweep : public MainWindowFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(DiscoverySweep, TheNamePromptOutlivesTheInstallationOrTheProgramClosing)
{
    const bool programEnds = GetParam();
    // An interface that is searched (loopback's own address is not): its broadcast reaches the fake device.
    TIPValuesList::SetSystemSource([](TIPValuesList& list) {
        list.AddInterfaceText(QStringLiteral("127.0.0.2"), QStringLiteral("255.255.255.0"));
    });
    FakeDevice fake;
    ASSERT_TRUE(fake.bindUdp(0, QHostAddress(QStringLiteral("127.0.0.255"))));
    discoveryPort = fake.udpPort();
    folder.copyProgramData();
    writeIni("[GENERAL]\nAvoidAutoDiscovering=0\nMaxTimeDiscovering=5\nINCOMING_RMT_CONNECT=0\n");
    makeInstallation(QStringLiteral("Studio"));
    TfmMain& m = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.DiscoveryWindow() != nullptr; }, 5000));
    QPointer<TfmAutoDiscovering> discovery = m.DiscoveryWindow();
    ASSERT_TRUE(fake.waitForDatagrams(1));
    const Datagram request = fake.datagrams().first();
    fake.sendDatagram("id 001EC0000003 port 4422 product CORVANE_BRISAL discovered", request.sender,
                      request.senderPort);
    auto* view = discovery->findChild<QTableView*>(QStringLiteral("ListViewCorvane"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return discovery && view->isEnabled() && view->model()->rowCount() == 1; }, 5000));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 1)).center());
    QTest::mouseClick(discovery->findChild<QPushButton*>(QStringLiteral("BInclude")), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Add selected equipment ?")});
    QPointer<TfmAssigName> prompt = discovery->Prompt();
    ASSERT_TRUE(prompt);
    QTest::qWait(20);

    if (programEnds) {
        m.CloseWithoutQuestion();
        main.reset();
    } else {
        m.Close1Click(); // its menu command is off while the search runs
        QTest::qWait(50);
        flushDeletes();
        EXPECT_TRUE(prompt.isNull());
        EXPECT_TRUE(discovery.isNull());
        m.CloseWithoutQuestion();
        main.reset();
    }
    flushDeletes();
    EXPECT_TRUE(prompt.isNull());
    EXPECT_TRUE(discovery.isNull());
}

// The search window at start-up comes centred over the main window.
class DiscoveryWindowPlace : public MainWindowFixture {};

TEST_F(DiscoveryWindowPlace, OpensCentredOverTheMainWindow)
{
    TIPValuesList::SetSystemSource([](TIPValuesList& list) {
        list.AddInterfaceText(QStringLiteral("127.0.0.2"), QStringLiteral("255.255.255.0"));
    });
    folder.copyProgramData();
    writeIni("[GENERAL]\nAvoidAutoDiscovering=0\nMaxTimeDiscovering=5\nINCOMING_RMT_CONNECT=0\n");
    makeInstallation(QStringLiteral("Studio"));
    showOnStart = true;
    TfmMain& m = start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.DiscoveryWindow() != nullptr; }, 5000));
    QPointer<TfmAutoDiscovering> discovery = m.DiscoveryWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(discovery));
    EXPECT_EQ(discovery->frameGeometry().topLeft(), CentredOver(discovery, &m));
    EXPECT_TRUE(SitsAbove(discovery, &m));
    m.CloseWithoutQuestion();
    main.reset();
    flushDeletes();
    EXPECT_TRUE(discovery.isNull());
}

INSTANTIATE_TEST_SUITE_P(Discovery, DiscoverySweep, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ProgramEnds" : "CloseInstallation");
                         });

// The profiles manager's copy question (the target has a profile of that name)
// while the target device goes; then the question is answered.
class ProfilesCopySweep : public MainWindowFixture, public ::testing::WithParamInterface<Underneath> {};

TEST_P(ProfilesCopySweep, TheCopyQuestionOutlivesItsTargetGoing)
{
    FakeDevice fa;
    FakeDevice fb;
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    ASSERT_TRUE(fa.listen());
    ASSERT_TRUE(fb.listen());
    const int alpha = addDevice(QStringLiteral("Studio"), QStringLiteral("Alpha"), fa.port());
    const int beta = addDevice(QStringLiteral("Studio"), QStringLiteral("Beta"), fb.port());
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return deviceOf(alpha) && deviceOf(alpha)->IsConnected() && deviceOf(beta) && deviceOf(beta)->IsConnected();
    }, 5000));
    for (const auto& [id, object] : {std::pair{alpha, "obj_profile_1"}, std::pair{beta, "obj_profile_7"}}) {
        TProfileList list;
        auto p = std::make_unique<TProfile>();
        p->Name = QString::fromLatin1(object);
        p->Conf.Name = QStringLiteral("Backup");
        list.Add(std::move(p));
        TdmProfiles(m.ConnectionModule()->DDBBAccess()).InsertProfiles(id, list);
    }
    m.Commands()->EncodingProfiles->trigger();
    QPointer<TfmProfilesManagement> manager = m.ProfilesManager();
    ASSERT_TRUE(manager);
    auto* devices = manager->findChild<QAbstractItemView*>(QStringLiteral("Tv1"));
    devices->setCurrentIndex(manager->Devices().index(manager->Devices().RowOfDevice(alpha)));
    ASSERT_EQ(manager->Profiles().rowCount(), 1);
    answers = {true}; // "Do you want to copy 1 profiles(s) to Beta?"
    manager->Tv1DragDrop(manager->Devices().RowOfDevice(beta), {alpha, {QStringLiteral("obj_profile_1")}});
    QPointer<TfmProfilesCopyExiting> question = manager->CopyQuestion();
    ASSERT_TRUE(question);
    QTest::qWait(20);

    takeAway(m, fb, beta, GetParam());
    QTest::qWait(50);
    flushDeletes();
    if (question) // "Copy, but keep both profiles." to a device that is gone or cut off
        QTest::mouseClick(question->findChild<QFrame*>(QStringLiteral("PanelBoth")), Qt::LeftButton);
    QTest::qWait(20);
    flushDeletes();
    EXPECT_TRUE(question.isNull());
    m.CloseWithoutQuestion();
    main.reset();
    flushDeletes();
    EXPECT_TRUE(manager.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfilesCopySweep,
    ::testing::Values(Underneath::DropLink, Underneath::RemoveDevice, Underneath::CloseInstallation),
    [](const ::testing::TestParamInfo<Underneath>& info) { return underneathName(info.param); });

} // namespace
