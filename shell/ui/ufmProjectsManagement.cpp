/*
 * Runs the tool window that lists the installations and lets the user open, create, copy or delete
 * one. FillList rebuilds the rows from FProjects and keeps the project id in column 0 and the name
 * in column 1, where the click handlers read them back. New and copy run as modal dialogs that
 * take a name, call the storage operation and stay open while it reports an error; the list is
 * refilled after them. Opening passes the id to OnInstallationSelected, which may destroy this
 * window before it returns.
 */
#include "shell/ui/ufmProjectsManagement.h"

#include "device/ui/uMessageService.h"
#include "device/ui/uOpenOnce.h"
#include "protocol/uCorvaneBrisalClassesRecords.h"
#include "shell/uInstallations.h"
#include "storage/uInstallationOperations.h"
#include "storage/udmADOConnection.h"
#include "storage/udmADOProjects.h"
#include "protocol/ui/uWindowKit.h"
#include "ui_ufmProjectsManagement.h"
#include "ui_ufmProjectsManagementCopy.h"
#include "ui_ufmProjectsManagementNew.h"

#include <QCloseEvent>
#include <QPointer>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <exception>

using namespace corvane;

namespace {

// Set on column 0 of a row, which carries no text; select and delete read the id back from there.
constexpr int kIdRole = Qt::UserRole;

} // namespace

// Projects and Open are held as plain pointers and not freed here, so both must outlive the
// window. Open may be null; Projects is used without a check.
TfmProjectsManagement::TfmProjectsManagement(TdmADOProjects* Projects, TdmADOConnection* Open, QWidget* Parent)
    : QDialog(Parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , FProjects(Projects)
    , FOpen(Open)
    , ui(std::make_unique<Ui::TfmProjectsManagement>())
{
    ui->setupUi(this);
    // close() also frees the object, so it must be created with new and not touched by its opener
    // once closed.
    setAttribute(Qt::WA_DeleteOnClose);
    ListViewProjects = ui->ListViewProjects;
    LSelectedInstall = ui->LSelectedInstall;
    BSelect = ui->BSelect;
    B2 = ui->B2;
    B3 = ui->B3;
    BEdit = ui->BEdit;
    BDelete = ui->BDelete;
    BCopy = ui->BCopy;
    ListViewProjects->setColumnWidth(0, 16);
    ListViewProjects->setColumnWidth(1, 220);

    connect(ListViewProjects, &QTreeWidget::itemSelectionChanged, this, &TfmProjectsManagement::SelectionChanged);
    // A double click takes the same path as the button, including its check that a row is
    // selected.
    connect(ListViewProjects, &QTreeWidget::itemDoubleClicked, this, [this] { BSelectClick(); });
    connect(BSelect, &QPushButton::clicked, this, &TfmProjectsManagement::BSelectClick);
    connect(B2, &QPushButton::clicked, this, &QDialog::close);
    connect(B3, &QPushButton::clicked, this, &TfmProjectsManagement::B3Click);
    connect(BCopy, &QPushButton::clicked, this, &TfmProjectsManagement::BCopyClick);
    connect(BDelete, &QPushButton::clicked, this, &TfmProjectsManagement::BDeleteClick);
    // "E" has no action of its own.

    FillList();
}

// Defaulted here and not in the header, because unique_ptr needs the complete Ui type to delete
// it.
TfmProjectsManagement::~TfmProjectsManagement() = default;

// An error while reading is shown to the user and the method goes on, so the window stays open
// with the rows that were obtained, perhaps none. The selection is lost with the old rows.
void TfmProjectsManagement::FillList()
{
    BCopy->setEnabled(false);
    BSelect->setEnabled(false);
    ListViewProjects->clear();
    TProjectList projects;
    try {
        // The counts read the files through connections of their own.
        if (FOpen && FOpen->Connected())
            FlushInstallationWrites(*FOpen);
        // If the flush above throws, this read is skipped and the list stays empty.
        FProjects->GetProjects(projects);
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
    }
    for (int i = 0; i < projects.Count(); ++i) {
        const TProject* project = projects.GetItem(i);
        auto* item = new QTreeWidgetItem(ListViewProjects);
        item->setText(1, project->Description);
        // The count is looked up by the installation's name, not by its id.
        item->setText(2, InstallationDeviceCountText(project->Description));
        item->setTextAlignment(2, Qt::AlignCenter);
        item->setData(0, kIdRole, project->IdProject);
        // Copy needs at least one installation, not a selected one, since its dialog has a source
        // picker of its own. With no rows it keeps the disabled state set at the top.
        BCopy->setEnabled(true);
    }
    // Called directly so that the label and buttons are right even when no selection signal came,
    // as on the first fill.
    SelectionChanged();
}

void TfmProjectsManagement::SelectionChanged()
{
    QTreeWidgetItem* item = ListViewProjects->currentItem();
    // The current item can be unselected, for example after a Ctrl+click on it, so being current
    // is not enough.
    const bool selected = item && item->isSelected();
    QPalette palette = LSelectedInstall->palette();
    if (selected) {
        LSelectedInstall->setText(QStringLiteral("Selected Installation: ") + item->text(1));
        palette.setColor(QPalette::WindowText, Qt::black);
    } else {
        LSelectedInstall->setText(QStringLiteral("No installation selected"));
        palette.setColor(QPalette::WindowText, Qt::gray);
    }
    // The palette above is a copy; the new colour takes effect only when it is set back.
    LSelectedInstall->setPalette(palette);
    BEdit->setEnabled(selected);
    BDelete->setEnabled(selected);
    BSelect->setEnabled(selected);
}

// Hides the window, hands the id to the callback, then closes. Without a callback it just closes.
void TfmProjectsManagement::BSelectClick()
{
    QTreeWidgetItem* item = ListViewProjects->currentItem();
    if (!item || !item->isSelected())
        return;
    hide();
    // Not enabled again afterwards: the method ends either with close() or with the window already
    // gone.
    for (QPushButton* b : {BSelect, B2, B3, BEdit, BDelete, BCopy})
        b->setEnabled(false);
    // Read before the callback, because the item dies with the window.
    const int id = item->data(0, kIdRole).toInt();
    // Opening the installation may end the program and free this window.
    const QPointer<TfmProjectsManagement> self(this);
    if (OnInstallationSelected)
        OnInstallationSelected(id);
    // The QPointer turns null when the window is destroyed during the callback; calling close()
    // then would use freed memory. Closing a hidden window still delivers the close event and
    // frees it.
    if (self)
        close();
}

void TfmProjectsManagement::BDeleteClick()
{
    QTreeWidgetItem* item = ListViewProjects->currentItem();
    if (!item || !item->isSelected())
        return;
    // Id and name are copied out of the row now, so nothing below depends on the item, which
    // FillList destroys.
    const int id = item->data(0, kIdRole).toInt();
    const QString name = item->text(1);
    // Refused before the question is asked, so the user does not confirm a deletion that can't be
    // done.
    if (id == FProjects->LastOpenIdProject) {
        MessageService::Inform(this, QStringLiteral("Installation currently open. Can not perform action."));
        return;
    }
    if (!MessageService::AskOkCancel(
            this, QStringLiteral("Selected installation (") + name + QStringLiteral(") will be deleted. Are you sure?")))
        return;
    try {
        // The list is refilled only for the result Deleted; with another result the rows stay as
        // they are.
        if (DeleteInstallation(*FProjects, id, name) == TInstallationDelete::Deleted)
            FillList();
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
    }
}

void TfmProjectsManagement::B3Click()
{
    // Lives on the stack, so this dialog must not get WA_DeleteOnClose. The list is read again
    // after a cancel too.
    TfmProjectsManagementNew dialog(FProjects, this);
    GiveFocusBackOnClose(&dialog, this);
    dialog.exec();
    FillList();
}

void TfmProjectsManagement::BCopyClick()
{
    // FOpen goes along because CopyInstallation takes the open connection as well as the names.
    TfmProjectsManagementCopy dialog(FProjects, FOpen, this);
    GiveFocusBackOnClose(&dialog, this);
    dialog.exec();
    FillList();
}

void TfmProjectsManagement::closeEvent(QCloseEvent* Event)
{
    QDialog::closeEvent(Event);
}

TfmProjectsManagementNew::TfmProjectsManagementNew(TdmADOProjects* Projects, QWidget* Parent)
    : QDialog(Parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , FProjects(Projects)
    , ui(std::make_unique<Ui::TfmProjectsManagementNew>())
{
    ui->setupUi(this);
    e1 = ui->e1;
    B1 = ui->B1;
    B2 = ui->B2;
    connect(B2, &QPushButton::clicked, this, &QDialog::reject);
    connect(B1, &QPushButton::clicked, this, &TfmProjectsManagementNew::B1Click);
    connect(e1, &QLineEdit::returnPressed, this, &TfmProjectsManagementNew::B1Click);
}

TfmProjectsManagementNew::~TfmProjectsManagementNew() = default;

// CreateInstallation returns an empty text on success and otherwise the reason. On a failure the
// dialog stays open with the typed name, so the user can change it and try again.
void TfmProjectsManagementNew::B1Click()
{
    const QString name = e1->text();
    if (name.isEmpty())
        return;
    const QString error = CreateInstallation(*FProjects, name);
    if (!error.isEmpty()) {
        MessageService::Inform(this, error);
        return;
    }
    accept();
}

TfmProjectsManagementCopy::TfmProjectsManagementCopy(TdmADOProjects* Projects, TdmADOConnection* Open, QWidget* Parent)
    : QDialog(Parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , FProjects(Projects)
    , FOpen(Open)
    , ui(std::make_unique<Ui::TfmProjectsManagementCopy>())
{
    ui->setupUi(this);
    e1 = ui->e1;
    B1 = ui->B1;
    B2 = ui->B2;
    C1 = ui->C1;
    connect(B2, &QPushButton::clicked, this, &QDialog::reject);
    TProjectList projects;
    // An error here gives no message: the picker holds what was read before it, and while it is
    // empty B1Click does nothing.
    try {
        FProjects->GetProjects(projects);
    } catch (const std::exception&) {
    }
    QStringList names;
    for (int i = 0; i < projects.Count(); ++i)
        names << projects.GetItem(i)->Description;
    // Sorted without regard to case, so "beta", "Alpha" becomes "Alpha", "beta". A picker index
    // therefore doesn't match the position in projects, and B1Click passes the name instead.
    names.sort(Qt::CaseInsensitive);
    C1->addItems(names);
    if (!names.isEmpty())
        C1->setCurrentIndex(0);
    connect(B1, &QPushButton::clicked, this, &TfmProjectsManagementCopy::B1Click);
    connect(e1, &QLineEdit::returnPressed, this, &TfmProjectsManagementCopy::B1Click);
}

TfmProjectsManagementCopy::~TfmProjectsManagementCopy() = default;

void TfmProjectsManagementCopy::B1Click()
{
    const QString name = e1->text();
    // An index of -1 means that the picker is empty and there is no source to copy.
    if (name.isEmpty() || C1->currentIndex() < 0)
        return;
    const QString error = CopyInstallation(*FProjects, FOpen, C1->currentText(), name);
    if (!error.isEmpty()) {
        MessageService::Inform(this, error);
        return;
    }
    accept();
}
