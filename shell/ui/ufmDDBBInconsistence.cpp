/*
 * Lists the stored device rows and allows changes to those marked as repeated. After a successful
 * delete or save the list is read again from the connection, so the marks are worked out anew and
 * a row whose conflict is gone can no longer be edited. The edit dialog checks its input, asks the
 * connection whether another device holds the address, writes it, and calls OnSaved before it
 * closes. Errors thrown by the connection are shown as messages and leave the dialogs open.
 */
#include "shell/ui/ufmDDBBInconsistence.h"

#include "device/ui/uMessageService.h"
#include "device/ui/uOpenOnce.h"
#include "protocol/uCorvaneBrisalClassesRecords.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "shell/uEquipmentAdmin.h"
#include "protocol/ui/uAdminPictures.h"
#include "storage/udmADOConnection.h"
#include "ui_ufmDDBBInconsistence.h"
#include "ui_ufmDDBBInconsistenceEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <exception>

using namespace corvane;

namespace {
// Column 0 shows no text but carries the device id and the mark; the handlers read both from
// there.
constexpr int kIdRole = Qt::UserRole;
constexpr int kMarkRole = Qt::UserRole + 1;
} // namespace

TfmDDBBInconsistence::TfmDDBBInconsistence(TdmADOConnection* Connection, QWidget* Parent)
    : QDialog(Parent, Qt::Tool)
    , FConnection(Connection)
    , ui(std::make_unique<Ui::TfmDDBBInconsistence>())
{
    ui->setupUi(this);
    LProjectName = ui->LProjectName;
    LTotal = ui->LTotal;
    ListView1 = ui->ListView1;
    BEdit = ui->BEdit;
    BDelete = ui->BDelete;
    BClose = ui->BClose;
    ImgTICK = ui->ImgTICK;
    LProjectName->setText(Connection->InstallationName);
    ListView1->setColumnWidth(0, 28);
    ListView1->setColumnWidth(1, 180);
    ListView1->setColumnWidth(2, 120);
    // The picture has to match the initial value of RestartRequested, which is true.
    ImgTICK->setIcon(ToggleYesPicture());

    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TfmDDBBInconsistence::SelectionChanged);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { BEditClick(); });
    connect(BEdit, &QPushButton::clicked, this, &TfmDDBBInconsistence::BEditClick);
    connect(BDelete, &QPushButton::clicked, this, &TfmDDBBInconsistence::BDeleteClick);
    connect(BClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ImgTICK, &QToolButton::clicked, this, &TfmDDBBInconsistence::ImgTICKClick);
    FillList();
}

TfmDDBBInconsistence::~TfmDDBBInconsistence() = default;

void TfmDDBBInconsistence::FillList()
{
    ListView1->setEnabled(false);
    ListView1->clear();
    try {
        const auto rows = FConnection->GetEquipmentTCPIPClientList();
        std::vector<std::pair<QString, int>> addresses;
        for (int i = 0; i < rows->Count(); ++i)
            addresses.emplace_back(rows->GetItem(i)->IP, rows->GetItem(i)->Port);
        // marked[i] belongs to row i, so the addresses must be collected in the same order in
        // which the rows are added below.
        const std::vector<bool> marked = MarkRepeatedAddresses(addresses);
        for (int i = 0; i < rows->Count(); ++i) {
            const TBasicCorvaneNecessaryTPCIPClient* row = rows->GetItem(i);
            auto* item = new QTreeWidgetItem(ListView1);
            item->setText(1, row->Description);
            item->setText(2, row->IP);
            item->setText(3, QString::number(row->Port));
            // The column shows the opposite of IsTCPIPClient: a client row reads "False".
            item->setText(4, row->IsTCPIPClient ? QStringLiteral("False") : QStringLiteral("True"));
            item->setData(0, kIdRole, row->IdCorvaneDDBB);
            item->setData(0, kMarkRole, bool(marked[static_cast<size_t>(i)]));
            if (marked[static_cast<size_t>(i)])
                item->setIcon(0, RepeatedRowMark());
        }
    } catch (const std::exception& e) {
        // If reading the rows fails, the list stays empty, as it was cleared beforehand.
        MessageService::Inform(this, QString::fromUtf8(e.what()));
    }
    // Placed after the catch, so a failed read does not leave the list disabled.
    ListView1->setEnabled(true);
    // The refill leaves no row selected, so the buttons must be brought up to date.
    SelectionChanged();
}

bool TfmDDBBInconsistence::IsMarked(int Row) const
{
    const QTreeWidgetItem* item = ListView1->topLevelItem(Row);
    // A row number outside the list gives a null item and counts as unmarked.
    return item && item->data(0, kMarkRole).toBool();
}

void TfmDDBBInconsistence::SelectionChanged()
{
    const QTreeWidgetItem* item = ListView1->currentItem();
    // An item can stay current after it has been deselected, so being current is not enough.
    const bool editable = item && item->isSelected() && item->data(0, kMarkRole).toBool();
    BEdit->setEnabled(editable);
    BDelete->setEnabled(editable);
}

void TfmDDBBInconsistence::BEditClick()
{
    QTreeWidgetItem* item = ListView1->currentItem();
    // A double click gets here without passing the button, so its enabled state cannot be relied
    // on and the conditions are tested again.
    if (!item || !item->isSelected() || !item->data(0, kMarkRole).toBool())
        return;
    auto* edit = new TfmDDBBInconsistenceEdit(FConnection, item->text(3).toInt(), item->text(2),
                                              item->data(0, kIdRole).toInt(), item->text(1), this);
    // FillList runs while exec() is still active and deletes all rows, so item must not be used
    // after the dialog has been shown.
    edit->OnSaved = [this](QObject*) { FillList(); };
    corvane::GiveFocusBackOnClose(edit, this);
    // The edit dialog deletes itself as exec() returns, so the pointer is dead from here on.
    edit->exec();
}

void TfmDDBBInconsistence::BDeleteClick()
{
    QTreeWidgetItem* item = ListView1->currentItem();
    if (!item || !item->isSelected() || !item->data(0, kMarkRole).toBool())
        return;
    if (!MessageService::AskOkCancel(this, QStringLiteral("Delete -") + item->text(1) + QStringLiteral("- from DDBB ?")))
        return;
    try {
        FConnection->DeleteEquipment(item->data(0, kIdRole).toInt());
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
        // After a failed delete the list is left alone and the row stays selected for another try.
        return;
    }
    FillList();
}

void TfmDDBBInconsistence::ImgTICKClick()
{
    RestartRequested = !RestartRequested;
    // The picture is derived from the flag, never the other way round.
    ImgTICK->setIcon(RestartRequested ? ToggleYesPicture() : ToggleNoPicture());
}

TfmDDBBInconsistenceEdit::TfmDDBBInconsistenceEdit(TdmADOConnection* Connection, int Port, const QString& IP,
                                                   int IdCorvaneDDBB, const QString& Description, QWidget* Parent)
    : QDialog(Parent, Qt::Tool)
    , FConnection(Connection)
    , FIdCorvaneDDBB(IdCorvaneDDBB)
    , ui(std::make_unique<Ui::TfmDDBBInconsistenceEdit>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    LDesc = ui->LDesc;
    LDesc->setText(Description);
    EIP = ui->EIP;
    EIP->setText(IP);
    EPort = ui->EPort;
    EPort->setText(QString::number(Port));
    BSave = ui->BSave;
    BClose = ui->BClose;
    connect(BSave, &QPushButton::clicked, this, &TfmDDBBInconsistenceEdit::BSaveClick);
    connect(BClose, &QPushButton::clicked, this, &QDialog::reject);
}

TfmDDBBInconsistenceEdit::~TfmDDBBInconsistenceEdit() = default;

void TfmDDBBInconsistenceEdit::BSaveClick()
{
    bool ok = false;
    // toInt clears ok for empty text and for text such as "80x"; spaces around the number are
    // accepted.
    const int port = EPort->text().trimmed().toInt(&ok);
    if (!ok) {
        MessageService::Inform(this, QStringLiteral("'%1' is not a valid port number.").arg(EPort->text()));
        // Rejected input leaves the dialog open with the typed text in place.
        return;
    }
    const QString ip = EIP->text().trimmed();
    if (!IsValidIPv4(ip)) {
        MessageService::Inform(this, QStringLiteral("'%1' is not a valid IP address.").arg(ip));
        return;
    }
    try {
        // -1 means that no other device has this address and port. The device's own id goes along,
        // so that its present address can be told from a conflict.
        const int other = FConnection->FindOtherIdByAddress(FIdCorvaneDDBB, ip, port);
        if (other != -1) {
            MessageService::Inform(this, QStringLiteral("IP and Port assigned: ") + FConnection->GetEquipmentDescription(other));
            return;
        }
        FConnection->SetEquipmentAddress(FIdCorvaneDDBB, ip, port);
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
        return;
    }
    // The list is refilled before this dialog closes; a failed write has returned above and never
    // reports a save.
    if (OnSaved)
        OnSaved(this);
    accept();
}
