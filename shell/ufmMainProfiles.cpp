// The main window's coding profiles and proxy SIP accounts commands: the
// windows they open, and the profile changes the profiles manager hands over,
// sent through the device they belong to.
#include "shell/ufmMain.h"

#include "calls/ui/ufmProfilesManagement.h"
#include "config/ufmProxySIPAccounts.h"
#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "device/ui/uOpenOnce.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "shell/uMainCommands.h"
#include "storage/udmADOConnection.h"

#include <QAction>

using namespace corvane;

void TfmMain::WireProfileCommands()
{
    FCommands->OpenProfiles = [this] { OpenProfilesManagement(); };
    FCommands->OpenSipAccounts = [this] { OpenSipAccounts(); };
}

TfmProfilesManagement* TfmMain::ProfilesManager() const { return FProfilesManagement; }
TfmProxySIPAccounts* TfmMain::SipAccountsWindow() const { return FSipAccounts; }

// Rebuilds the list from nothing: one entry for each device in the fleet, keyed by its device id,
// with the AoIP formats found in its device info. Without a panel list it stays empty.
// FSupportedFormats must exist, which OpenProfilesManagement checks before calling.
void TfmMain::FillSupportedFormats()
{
    FSupportedFormats->Clear();
    if (!FVisualList)
        return;
    for (TCorvane* device : FVisualList->Fleet().Devices()) {
        auto entry = std::make_unique<TAudioFormatsAOIPSupported>();
        entry->Id = device->DeviceId();
        TAudioFormatsList::CopyFormats(device->Info().DeviceLists.Interfaces.Aoip.Formats, entry->Formats);
        FSupportedFormats->Add(std::move(entry));
    }
}

void TfmMain::OpenProfilesManagement()
{
    // Profiles belong to an open installation's devices.
    if (!FConnection || !FConnection->Connected() || !FVisualList || !FSupportedFormats)
        return;
    // An open manager works on the pointer to FSupportedFormats it was given, so this branch
    // returns before the refill below would clear the entries under it. The factory can be empty
    // because no window has to be made.
    if (FProfilesManagement) {
        OpenOnce<TfmProfilesManagement>(FProfilesManagement, this, {}, {});
        return;
    }
    FillSupportedFormats();
    TfmProfilesManagement* window = OpenOnce<TfmProfilesManagement>(
        FProfilesManagement, this, {},
        [this] {
            auto* w = new TfmProfilesManagement(this, FConnection.get(), FSupportedFormats.get(),
                                                &FVisualList->Fleet(), FInstallationName);
            connect(w, &TfmProfilesManagement::addProfiles, this, &TfmMain::DoAddProfiles);
            connect(w, &TfmProfilesManagement::deleteProfiles, this, &TfmMain::DoDeleteProfiles);
            connect(w, &TfmProfilesManagement::modifyProfile, this, &TfmMain::DoModifyProfile);
            return w;
        },
        TOpenMode::Show, [this] {
            // The next opening fills the list again, so nothing is lost by emptying it on close.
            if (FSupportedFormats)
                FSupportedFormats->Clear();
        });
    if (window)
        window->showMaximized();
}

// Needs only the open connection, so it works without a panel list, unlike the profiles manager.
void TfmMain::OpenSipAccounts()
{
    if (!FConnection || !FConnection->Connected())
        return;
    OpenOnce<TfmProxySIPAccounts>(
        FSipAccounts, this, {FCommands->SipAccounts},
        [this] { return new TfmProxySIPAccounts(this, FConnection.get()); }, TOpenMode::Modal);
}

// Looks the device up by its database id and closes the coding pickers before the caller sends the
// change. Null comes back when there is no panel list or the id is unknown; the callers then send
// nothing and report nothing.
TCorvane* TfmMain::ProfileChangeDevice(int IdCorvaneDDBB)
{
    TCorvane* device = FVisualList ? FVisualList->Fleet().DeviceById(IdCorvaneDDBB) : nullptr;
    // A coding picker open on the old list would offer what is going.
    if (device)
        FVisualList->CloseCodecSelections();
    return device;
}

// A null list skips the lookup too, so no picker is closed for a change that can't be sent. With
// id 7 and a list, device 7 gets the profiles; if 7 has left the fleet, the call ends quietly.
void TfmMain::DoAddProfiles(int IdCorvaneDDBB, TProfileList* Profiles)
{
    if (TCorvane* device = Profiles ? ProfileChangeDevice(IdCorvaneDDBB) : nullptr)
        device->SendAddProfiles(*Profiles);
}

void TfmMain::DoDeleteProfiles(int IdCorvaneDDBB, TProfileList* Profiles)
{
    if (TCorvane* device = Profiles ? ProfileChangeDevice(IdCorvaneDDBB) : nullptr)
        device->SendDeleteProfiles(*Profiles);
}

// The device id is read from the profile itself, so the null test has to come first.
void TfmMain::DoModifyProfile(TProfileDDBB* Profile)
{
    if (TCorvane* device = Profile ? ProfileChangeDevice(Profile->IdCorvaneDDBB) : nullptr)
        device->SendProfileChange(*Profile);
}

void TfmMain::CloseProfileWindows()
{
    // Both hold the installation's connection, the manager its devices too.
    if (FProfilesManagement) {
        // The fleet's signals are cut before the close, so none reaches the manager while it is
        // going away.
        if (FVisualList)
            QObject::disconnect(&FVisualList->Fleet(), nullptr, FProfilesManagement, nullptr);
        FProfilesManagement->close();
    }
    if (FSipAccounts)
        FSipAccounts->close();
}
