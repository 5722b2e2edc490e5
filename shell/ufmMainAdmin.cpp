// The main window's administration commands: installations, equipment, the
// equipment files, the rename of the open installation and the repair of
// repeated addresses.
#include "shell/ufmMain.h"

#include "device/ui/uMessageService.h"
#include "device/ui/uOpenOnce.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "shell/uInstallations.h"
#include "shell/uMainCommands.h"
#include "shell/uRestartService.h"
#include "shell/ufmListItemsMain.h"
#include "shell/ui/ufmDDBBInconsistence.h"
#include "shell/ui/ufmEquipmentFiles.h"
#include "shell/ui/ufmInstallationChangeName.h"
#include "shell/ui/ufmNewCorvane01.h"
#include "shell/ui/ufmProjectsManagement.h"
#include "storage/udmADOConnection.h"
#include "storage/udmADOProjects.h"
#include "ui_ufmMain.h"

#include <QAction>

using namespace corvane;

void TfmMain::WireAdministrationCommands()
{
    connect(ui->InstallationsManagement1, &QAction::triggered, this, &TfmMain::OpenInstallationsManagement);
    connect(ui->BEquipment, &QAction::triggered, this, &TfmMain::OpenEquipmentManager);
    // The entries of the "Tools" button that belong to the installation.
    FCommands->OpenChangeInstallationName = [this] { OpenInstallationChangeName(); };
    FCommands->OpenLoadEquipmentList = [this] { LoadEquipmentListFromFile(); };
    FCommands->OpenSaveEquipmentList = [this] { SaveEquipmentListToFile(); };
}

TfmProjectsManagement* TfmMain::InstallationsManager() const { return FProjectsManagement; }

TfmNewCorvane01* TfmMain::EquipmentManager() const { return FEquipmentManager; }

void TfmMain::CloseAdministrationWindows()
{
    // They hold the panel list and the installation's connection.
    // Either may be the caller (a question of its own open): freed once it returned.
    if (FEquipmentManager) {
        FEquipmentManager->close();
        if (FEquipmentManager) {
            FEquipmentManager->hide();
            FEquipmentManager->deleteLater();
            FEquipmentManager = nullptr;
        }
    }
    if (FChangeNameDialog)
        FChangeNameDialog->close();
    // The installations manager outlives a change of installation (it selects one), not the program.
    // It may be the caller (its Select opens an installation that ends the program): freed once it returned.
    if (FClosing && FProjectsManagement) {
        FProjectsManagement->OnInstallationSelected = nullptr;
        FProjectsManagement->hide();
        FProjectsManagement->deleteLater();
        FProjectsManagement = nullptr;
    }
}

void TfmMain::OpenInstallationsManagement()
{
    corvane::OpenOnce<TfmProjectsManagement>(FProjectsManagement, this, {ui->InstallationsManagement1}, [this] {
        auto* manager = new TfmProjectsManagement(FProjects.get(), FConnection.get(), this);
        manager->OnInstallationSelected = [this](int id) { SelectInstallation(id); };
        return manager;
    });
}

void TfmMain::OpenEquipmentManager()
{
    if (!FVisualList)
        return;
    corvane::OpenOnce<TfmNewCorvane01>(FEquipmentManager, this, {ui->BActivity}, [this] {
        auto* manager =
            new TfmNewCorvane01(FInstallationName, ui->PanelBodyContents, FConnection.get(), FVisualList, this);
        manager->OnEquipmentAdded = [this](QObject*) { DoEquipmentCountChanged(); };
        manager->OnEquipmentEdited = [this](QObject*) { DoEquipmentEdited(); };
        return manager;
    }, corvane::TOpenMode::Show, [this] {
        // Closed with the installation: nothing to manage until the next load.
        ui->BActivity->setEnabled(FVisualList != nullptr);
    });
}

void TfmMain::DoEquipmentCountChanged()
{
    ShowTotal();
    FCommands->RefreshConnectionList();
    if (fmListItemsMain)
        fmListItemsMain->Reload();
}

void TfmMain::DoEquipmentEdited()
{
    ShowTotal();
    FCommands->RefreshConnectionList();
    if (fmListItemsMain)
        fmListItemsMain->Requery();
}

void TfmMain::DoRemoteEquipmentAdded()
{
    if (FEquipmentManager)
        FEquipmentManager->RefreshList();
    DoEquipmentCountChanged();
}

void TfmMain::OpenInstallationChangeName()
{
    if (FChangeNameDialog || !FConnection->Connected())
        return;
    corvane::OpenOnce<TfmInstallationChangeName>(FChangeNameDialog, this, {}, [this] {
        auto* dialog = new TfmInstallationChangeName(FInstallationName, this);
        dialog->OnNameChanged = [this](const QString& name) { DoInstallationRenamed(name); };
        return dialog;
    });
}

void TfmMain::DoInstallationRenamed(const QString& NewName)
{
    const QString error = RenameOpenInstallation(*FProjects, *FConnection, NewName);
    if (!error.isEmpty()) {
        MessageService::Inform(this, error);
        return;
    }
    // The user starts the program again on the installation under its new name.
    CloseWithoutQuestion();
}

void TfmMain::LoadEquipmentListFromFile()
{
    if (!FConnection->Connected())
        return;
    TfmLoadFileIPs window(FConnection.get(), this);
    GiveFocusBackOnClose(&window, this);
    window.exec();
    if (window.Changed)
        RestartApplication();
}

void TfmMain::SaveEquipmentListToFile()
{
    if (!FConnection->Connected())
        return;
    TfmSaveFileIPs window(FConnection.get(), this);
    window.FillList(*FConnection);
    GiveFocusBackOnClose(&window, this);
    window.exec();
}

void TfmMain::ShowDatabaseInconsistency()
{
    // Modal without a loop of its own: the load (and the discovery window that
    // may have started it) returns first, and the answer ends the program later.
    if (FRepair)
        return;
    auto* dialog = new TfmDDBBInconsistence(FConnection.get(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    FRepair = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // Only the user's answer starts the program again, not a dialog closed by the program's end.
        EndProgram(dialog->RestartRequested && !FClosing);
    });
    dialog->show();
}

void TfmMain::RestartApplication()
{
    EndProgram(true);
}

void TfmMain::EndProgram(bool Restart)
{
    // A program ended by a signal never starts itself again.
    EndProgramAfterRepair(Restart && !FEndedBySignal, [this] { CloseWithoutQuestion(); });
}
