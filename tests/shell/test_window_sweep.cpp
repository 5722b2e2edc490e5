// Every window and dialog the main window and a panel open, one after
// another, with the device taken away underneath: its link dropped, the
// device removed, or the installation closed (with the window's question open
// where it asks one). Under the sanitizers nothing may touch freed memory,
// and no window may outlive the program. A new window is one line of
// kSweepWindows.
#include "config/ufmCorvaneConfiguration03.h"
#include "config/ufmCorvaneConfiguration07.h"
#include "config/ufmCorvaneConfiguration06.h"
#include "config/ufmCorvaneConfiguration08.h"
#include "panels/uMixerStrip.h"
#include "panels/ufmMixerMorvik.h"
#include "panels/ufmMixerNolk.h"
#include "MainWindowFixture.h"

#include "calls/udmCallOnChannel.h"
#include "config/ufmChannelAdvanced.h"
#include "config/ufmChannelIFISDN.h"
#include "config/ufmCorvaneConfiguration.h"
#include "calls/ufmCallsPreConfig.h"
#include "calls/ui/ufmProfilesManagement.h"
#include "calls/ui/ufmProfilesNew.h"
#include "config/ufmChannelIFAOIP.h"
#include "config/ufmChannelIFAOIPSIPParams.h"
#include "config/ufmCorvaneConfiguration.h"
#include "config/ufmProviders.h"
#include "config/ufmReplicas.h"
#include "device/ui/uOpenOnce.h"
#include "config/ufmEthernetConfig.h"
#include "config/ufmNetWorkManagement.h"
#include "config/ufmGPIOConfig.h"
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
#include "shell/ui/ufmInstallationChangeName.h"
#include "shell/ui/ufmNewCorvane01.h"
#include "shell/ui/ufmProjectsManagement.h"
#include "shell/ui/ufmRegEvents.h"
#include "support/FakeDevice.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <QTableView>

#include <functional>

using namespace corvane;
using namespace corvane::test;

namespace {

class WindowSweep;

// What a sweep entry reaches: the main window, its commands and the device's panel.
struct SweepRun {
    WindowSweep& Test;
    TfmMain& Main;
    int IdCorvaneDDBB = -1;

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
};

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

// The AoIP interface dialog of the panel's General window (channel 1).
TfmChannelIFAOIP* aoipDialog(SweepRun& r)
{
    r.panel()->BGeneralClick();
    auto* general = qobject_cast<TfmCorvaneConfiguration*>(r.panel()->General.data());
    if (!general)
        return nullptr;
    TCorvane* device = r.panel()->Device;
    return qobject_cast<TfmChannelIFAOIP*>(corvane::OpenOnce<QDialog>(
        general->FChannelIFAOIP, general, {}, [&]() -> QDialog* { return new TfmChannelIFAOIP(general, 0, device); }));
}

// The advanced settings of channel 1, through the panel's General window.
TfmChannelAdvanced* openAdvanced(SweepRun& r)
{
    r.panel()->BGeneralClick();
    auto* general = qobject_cast<TfmCorvaneConfiguration*>(r.panel()->General.data());
    if (!general)
        return nullptr;
    QTest::mouseClick(general->findChild<QPushButton*>(QStringLiteral("BCh1Adv")), Qt::LeftButton);
    return qobject_cast<TfmChannelAdvanced*>(general->FChannelAdvanced[0].data());
}

const std::vector<SweepWindow> kSweepWindows = {
    // ---- the main window's toolbar and menus
    {"EventsViewer", [](SweepRun& r) { return action(r, "BEvents", [&] { return (QWidget*)r.commands().EventsViewer(); }); },
     [](QWidget* w) { as<TfmRegEvents>(w)->BdeleteClick(); }},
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
     [](QWidget* w) { as<TfmReplicas>(w)->BEditReplicaClick(); }},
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
    // ---- a General window's channel dialogs
    {"AdvancedChannel", [](SweepRun& r) { return (QWidget*)openAdvanced(r); }},
    {"AdvancedV35Setup", [](SweepRun& r) -> QWidget* {
         TfmChannelAdvanced* advanced = openAdvanced(r);
         if (!advanced)
             return nullptr;
         QTest::mouseClick(advanced->findChild<QToolButton*>(QStringLiteral("ImgAutomaticBackup")), Qt::LeftButton);
         auto* combo = advanced->findChild<QComboBox*>(QStringLiteral("CComboInterfaceDevice"));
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
     [](QWidget* w) { as<corvane::TEthernetDialog>(w)->BOkClick(); }}, // two modules of 0.0.0.0: one subnet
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
         // Every virtual ID is 0 after a reset: an active GPI 1 is a duplicate.
         w->findChild<QComboBox*>(QStringLiteral("cbbVGPI1"))->setCurrentIndex(0);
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
    {"CallsPreConfig", [](SweepRun& r) {
         r.commands().OpenCallsPreConfig();
         return (QWidget*)r.commands().CallsPreConfigWindow();
     }},
    // The one-channel General windows, on the panel's device as its opener would make it.
    {"OstrandGeneral", [](SweepRun& r) -> QWidget* {
         auto* w = new TfmCorvaneConfiguration03(r.panel(), r.panel()->Device);
         w->SubscribeToDevice();
         w->show();
         return w;
     }},
    {"MorvikGeneral", [](SweepRun& r) -> QWidget* {
         auto* w = new TfmCorvaneConfiguration08(r.panel(), r.panel()->Device);
         w->SubscribeToDevice();
         w->show();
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
    prepareFolder("[LOG]\nLogMode=1\n");
    makeInstallation(QStringLiteral("Studio"));
    FakeDevice fake;
    ASSERT_TRUE(fake.listen());
    const int id = addDevice("Studio", "Local", fake.port());
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(fake.waitForAccepted(1));
    SweepRun run{*this, m, id};
    QPointer<QWidget> window = entry.Open(run);
    ASSERT_TRUE(window) << entry.Name << " did not open";
    window->show();
    QTest::qWait(20);

    bool ran = false;
    auto underneath = [&] {
        ran = true;
        switch (how) {
        case Underneath::DropLink: fake.closeConnection(); break;
        case Underneath::RemoveDevice:
            if (m.VisualList())
                m.VisualList()->DeleteDevice(id);
            break;
        case Underneath::CloseInstallation: m.findChild<QAction*>(QStringLiteral("Close1"))->trigger(); break;
        }
    };
    if (entry.Ask) {
        duringQuestion = underneath;
        entry.Ask(window);
        EXPECT_TRUE(ran) << entry.Name << " asked no question";
    }
    if (!ran)
        underneath();
    if (how == Underneath::RemoveDevice)
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m.VisualList() || m.VisualList()->Count() == 0; }, 5000));
    QTest::qWait(50);
    flushDeletes();
    // A window still open paints and closes without its device.
    if (window && window->isVisible())
        window->repaint();
    QTest::qWait(20);
    if (window)
        window->close();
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
