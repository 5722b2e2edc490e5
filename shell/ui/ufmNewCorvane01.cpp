/*
 * Runs the equipment manager window of an installation and its two child dialogs, one that adds a
 * device and one that renames it. The manager's table merges two sources: the devices in the panel
 * list, and names stored in the database by MAC that no listed device reports, which show as
 * "Offline". FRowIds runs parallel to the table rows and ties each row to a database id, so code
 * that adds or reorders rows has to change both together. The dialogs work on the shared panel
 * list and database connection, then report back through callbacks, upon which the manager appends
 * a row or rebuilds the table. Windows and the list are held by QPointer because closing a dialog
 * or the installation can free them at any time.
 */
#include "shell/ui/ufmNewCorvane01.h"

#include "device/uPingWorker.h"
#include "device/ui/uOpenOnce.h"
#include "device/uTCorvane.h"
#include "device/ui/uMessageService.h"
#include "device/ui/uOpenOnce.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneVisual01.h"
#include "protocol/uCorvaneBrisalConst.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "shell/uEquipmentAdmin.h"
#include "protocol/ui/uAdminPictures.h"
#include "shell/ui/ufmGroups.h"
#include "shell/ui/uRowsTableModel.h"
#include "storage/uEquipmentPlacement.h"
#include "storage/udmADOConnection.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "protocol/ui/uViewFit.h"
#include "protocol/ui/uWindowKit.h"
#include "ui_ufmEditCorvane.h"
#include "ui_ufmNewCorvane.h"
#include "ui_ufmNewCorvane01.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <exception>

using namespace corvane;

namespace {

// The palette colour alone may not be painted: a child widget draws its own background only with
// autoFillBackground on.
void whiteWindow(QWidget* Window)
{
    Window->setAutoFillBackground(true);
    QPalette palette = Window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    Window->setPalette(palette);
}

// The installation name over each window, a little larger and bold.
QLabel* header(QLabel* label, const QString& Text)
{
    corvane::SetPlainText(label, Text);
    QFont bold = label->font();
    bold.setBold(true);
    // Scales whatever size the form gives the label, so 10 pt becomes 12 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    label->setFont(bold);
    return label;
}

} // namespace

// ---- the manager

TfmNewCorvane01::TfmNewCorvane01(const QString& InstallationName, QWidget* PanelArea, TdmADOConnection* Connection,
                                 TCorvaneBrisalVisualList* List, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
    , FInstallationName(InstallationName)
    , FPanelArea(PanelArea)
    , FConnection(Connection)
    , FList(List)
    , ui(std::make_unique<Ui::TfmNewCorvane01>())
{
    // Creates the widgets, so it comes before any use of a ui member; those pointers are not set
    // until then.
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    whiteWindow(this);
    LProjectName = header(ui->LProjectName, InstallationName);
    LTotal = ui->LTotal;
    // The titles stand in the order of TEquipmentColumn, the first one blank for the icon column.
    // A new column needs its entry in both places, at the same position.
    MemCorvaneList = new RowsTableModel({QString(), QStringLiteral("Description"), QStringLiteral("Type"),
                                         QStringLiteral("IP"), QStringLiteral("Port"),
                                         QStringLiteral("Remote Connection"), QStringLiteral("MAC")},
                                        this);
    MemCorvaneList->SetColumnIcon(ecIcon, DevicePicture());
    cxGridDBTableView = ui->cxGridDBTableView;
    // The model goes in before the widths and the selection connections below: the columns come
    // from it, and setModel gives the view a new selection model, so connections made to an
    // earlier one would be lost.
    cxGridDBTableView->setModel(MemCorvaneList);
    cxGridDBTableView->setColumnWidth(ecIcon, 24);
    cxGridDBTableView->setColumnWidth(ecDescription, 180);
    cxGridDBTableView->setColumnWidth(ecRemote, 130);
    BNew = ui->BNew;
    BEdit = ui->BEdit;
    BDelete = ui->BDelete;
    BGroups = ui->BGroups;

    connect(BNew, &QPushButton::clicked, this, &TfmNewCorvane01::BNewClick);
    connect(BEdit, &QPushButton::clicked, this, &TfmNewCorvane01::BEditClick);
    connect(BDelete, &QPushButton::clicked, this, &TfmNewCorvane01::BDeleteClick);
    connect(BGroups, &QPushButton::clicked, this, &TfmNewCorvane01::BGroupsClick);
    connect(cxGridDBTableView, &QTableView::doubleClicked, this, [this] { BEditClick(); });
    connect(cxGridDBTableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfmNewCorvane01::UpdateButtons);
    connect(cxGridDBTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfmNewCorvane01::UpdateButtons);
    // Comes last because it fills the table and sets the total and the buttons, all of which must
    // exist by now.
    RefreshList();
}

TfmNewCorvane01::~TfmNewCorvane01()
{
    // The add and edit dialogs are ours: they go with us, without calling back.
    for (QDialog* child : {static_cast<QDialog*>(AddDialog.data()), static_cast<QDialog*>(EditDialog.data())}) {
        if (child) {
            // Cuts the signals first, so that the child's end cannot run a handler on a manager
            // already being destroyed. Left to Qt, the children would be deleted only in the base
            // class destructor, after this class's members are gone.
            child->disconnect(this);
            delete child;
        }
    }
}

// A row outside the table gives 0, the same answer as a name-only row. Callers can therefore pass
// currentIndex().row() directly, which is -1 when there is no current row.
int TfmNewCorvane01::RowId(int Row) const
{
    if (Row < 0 || Row >= static_cast<int>(FRowIds.size()))
        return 0;
    return FRowIds[static_cast<size_t>(Row)];
}

TfmCorvaneVisual* TfmNewCorvane01::RowPanel(int Row) const
{
    const int id = RowId(Row);
    return id > 0 && FList ? FList->GetByDeviceId(id) : nullptr;
}

// Appends one table row and its id as a pair. A panel without a device adds neither, which keeps
// Rows and FRowIds the same length.
void TfmNewCorvane01::addPanelRow(TfmCorvaneVisual* Panel, std::vector<QStringList>& Rows)
{
    TCorvane* device = Panel->Device;
    if (!device)
        return;
    // Starts with ecCount empty strings so the cells can be set by column index; the ecIcon cell
    // stays empty.
    QStringList row(ecCount);
    row[ecDescription] = device->Description();
    row[ecType] = ModelToDisplayName(Panel->Device->Model());
    row[ecIP] = Panel->Device->Host();
    row[ecPort] = QString::number(Panel->Device->Port());
    row[ecRemote] = device->IsTCPIPClient() ? QStringLiteral(" - ") : QStringLiteral(" Yes ");
    row[ecMAC] = device->DeviceMac();
    Rows.push_back(row);
    FRowIds.push_back(Panel->IdCorvaneDDBB);
}

// Sorts an index list instead of the rows, then rebuilds Rows and FRowIds from it so that each id
// stays with its row. Descriptions "pump", "Alarm", "Door" with ids 4, 0, 7 give the order 1, 2,
// 0, hence "Alarm", "Door", "pump" with ids 0, 7, 4. Both vectors must have the same length on
// entry.
void TfmNewCorvane01::sortRows(std::vector<QStringList>& Rows)
{
    std::vector<size_t> order(Rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The stable sort keeps rows whose descriptions differ only in case in the order they were
    // gathered, devices ahead of name-only rows.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return Rows[a][ecDescription].compare(Rows[b][ecDescription], Qt::CaseInsensitive) < 0;
    });
    std::vector<QStringList> rows;
    std::vector<int> ids;
    for (size_t i : order) {
        rows.push_back(Rows[i]);
        ids.push_back(FRowIds[i]);
    }
    Rows = std::move(rows);
    FRowIds = std::move(ids);
}

void TfmNewCorvane01::RefreshList()
{
    // Set while BDeleteClick removes several rows: refreshes asked for in between are dropped, and
    // it does a single one at the end.
    if (Deleting)
        return;
    std::vector<QStringList> rows;
    FRowIds.clear();
    QSet<QString> reported; // a list would make the lookups below cost n²
    const int panels = FList ? FList->Count() : 0;
    for (int i = 0; i < panels; ++i) {
        try {
            TfmCorvaneVisual* panel = FList->GetItem(i);
            addPanelRow(panel, rows);
            // Noted only after the row was added. A device that throws while being read is not in
            // the set, so its stored name, if there is one, still appears as an offline row.
            if (panel->Device)
                reported << panel->Device->DeviceMac();
        } catch (const std::exception&) {
            // A row that cannot be read is left out; the others still show.
        }
    }
    try {
        for (const auto& [description, mac] : ReadMacNames(*FConnection)) {
            // The MAC decides whether a stored name already has a row. A name whose device is in
            // the panel list is skipped even when the two descriptions differ.
            if (reported.contains(mac))
                continue;
            QStringList row(ecCount);
            row[ecDescription] = description;
            row[ecType] = ModelToDisplayName(0);
            row[ecIP] = QStringLiteral("Offline");
            row[ecPort] = QStringLiteral("0");
            row[ecRemote] = QStringLiteral(" - ");
            row[ecMAC] = mac;
            rows.push_back(row);
            // The 0 marks a name-only row and keeps FRowIds in step with the rows.
            FRowIds.push_back(0);
        }
    } catch (const std::exception& e) {
        // A failed read of the names costs only the rows not yet gathered; the devices collected
        // above are still shown.
        MessageService::Inform(this, QString::fromUtf8(e.what()));
    }
    LTotal->setText(EquipmentTotalText(static_cast<int>(rows.size()), panels));
    // The total and the sort need the rows, so both come before the move into the model below.
    // Sorting also has to precede display, since RowId uses the displayed row number as an index
    // into FRowIds.
    sortRows(rows);
    MemCorvaneList->SetRows(std::move(rows));
    FitColumnsToTexts(cxGridDBTableView);
    WidenWindowToColumns(cxGridDBTableView);
    if (MemCorvaneList->rowCount() > 0)
        cxGridDBTableView->setCurrentIndex(MemCorvaneList->index(0, ecDescription));
    BNew->setEnabled(!AddDialog);
    // Called directly as well, because an empty table makes no row current and the selection
    // signals cannot be relied on to update the buttons.
    UpdateButtons();
}

void TfmNewCorvane01::UpdateButtons()
{
    const int row = cxGridDBTableView->currentIndex().row();
    // Editing needs a MAC, the key under which a name is stored; BEditClick likewise returns when
    // it is empty.
    BEdit->setEnabled(!EditDialog && MemCorvaneList->rowCount() > 0 && !MemCorvaneList->Text(row, ecMAC).isEmpty());
}

void TfmNewCorvane01::BNewClick()
{
    // The pointer doubles as the open flag: the dialog deletes itself on closing, which resets the
    // QPointer and lets the next click open a new one.
    if (AddDialog)
        return;
    corvane::OpenOnce<TfmNewCorvane>(AddDialog, this, {BNew}, [this] {
        auto* dialog = new TfmNewCorvane(FInstallationName, FPanelArea, FConnection, FList, this);
        // Called for each device added, not on closing: the dialog stays open after an addition,
        // so one opening can add several.
        dialog->OnEquipmentAdded = [this](QObject* sender) { DeviceAdded(sender); };
        return dialog;
    }, corvane::TOpenMode::Show, [this] { ChildClosed(); });
    if (AddDialog)
        AddDialog->EDesc->setFocus();
}

// Appends the newest device to a copy of the shown rows rather than rebuilding the table. The new
// panel is taken to be the last in the list, as in the add dialog. Its row stands at the bottom,
// outside the alphabetical order, until the next RefreshList.
void TfmNewCorvane01::DeviceAdded(QObject*)
{
    std::vector<QStringList> rows = MemCorvaneList->Rows();
    if (FList && FList->Count() > 0)
        addPanelRow(FList->GetItem(FList->Count() - 1), rows);
    LTotal->setText(EquipmentTotalText(static_cast<int>(rows.size()), FList ? FList->Count() : 0));
    MemCorvaneList->SetRows(std::move(rows));
    UpdateButtons();
    if (OnEquipmentAdded)
        OnEquipmentAdded(this);
}

void TfmNewCorvane01::BEditClick()
{
    if (EditDialog)
        return;
    const QModelIndexList selected = cxGridDBTableView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const int first = selected.first().row();
    const QString mac = MemCorvaneList->Text(first, ecMAC);
    if (mac.isEmpty())
        return;
    const int id = RowId(cxGridDBTableView->currentIndex().row());
    const QString address = id > 0 ? MemCorvaneList->Text(first, ecIP) + QStringLiteral(" : ")
                                        + MemCorvaneList->Text(first, ecPort)
                                  : QStringLiteral("OffLine");
    const QString description = MemCorvaneList->Text(first, ecDescription);
    // The factory captures the locals by reference, so it has to run before this method returns.
    // The closing handler runs later, when those locals are gone, and captures only this.
    corvane::OpenOnce<TfmEditCorvane>(EditDialog, this, {BEdit}, [&] {
        return new TfmEditCorvane(id, mac, description, address, FInstallationName, FConnection, FList, this);
    }, corvane::TOpenMode::Show, [this] {
        // The handler is not told whether the dialog saved or was cancelled, so the list is
        // rebuilt in either case.
        RefreshList();
        if (OnEquipmentEdited)
            OnEquipmentEdited(this);
        ChildClosed();
    });
}

void TfmNewCorvane01::ChildClosed()
{
    // raise() changes only the stacking order; activateWindow() asks for the keyboard focus.
    raise();
    activateWindow();
}

void TfmNewCorvane01::BDeleteClick()
{
    QModelIndexList selected = cxGridDBTableView->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // The selection model promises no row order. Sorting makes the targets follow the table, so
    // the loop below works from the bottom row up.
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    const int n = static_cast<int>(selected.size());
    const QString what = n > 1 ? QStringLiteral("%1 items").arg(n) : MemCorvaneList->Text(selected.first().row(), ecDescription);
    // The manager can be freed while the question is open. self is tested before FList because
    // FList is a member and must not be read once the manager is gone.
    const QPointer<TfmNewCorvane01> self(this);
    if (!MessageService::AskOkCancel(this, QStringLiteral("Delete %1. Are you sure?").arg(what)) || !self || !FList)
        return;
    struct Target {
        int Id;
        QString Mac;
    };
    // Ids and MACs are copied out before anything is deleted, since a refresh during the deletion
    // renumbers the rows and rebuilds FRowIds.
    std::vector<Target> targets;
    for (const QModelIndex& index : selected)
        targets.push_back({RowId(index.row()), MemCorvaneList->Text(index.row(), ecMAC)});
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Holds back RefreshList only for several rows; with a single one, refreshes go through as
    // usual.
    Deleting = n > 1;
    try {
        for (int i = n - 1; i >= 0; --i) {
            const Target& target = targets[static_cast<size_t>(i)];
            // Runs for devices and name-only rows alike. For a name-only row these database
            // entries are all there is to delete, as its id is 0 and the panel step is skipped.
            if (!target.Mac.isEmpty()) {
                DeletebyMAC(*FConnection, target.Mac);
                DeleteGroupbyMAC(*FConnection, target.Mac);
            }
            if (target.Id > 0 && FList) {
                // True for every target but the last one handled: with three targets, i runs 2, 1,
                // 0 and the flag is true, true, false.
                FList->BulkRemoving = i > 0;
                FList->DeleteDevice(target.Id);
            }
        }
    } catch (const std::exception& e) {
        // A failure ends the loop, leaving the targets not yet reached untouched; the refresh
        // below shows what remains.
        MessageService::Inform(this, QString::fromUtf8(e.what()));
    }
    // The loop can end with the flag still set, after an exception or when the last target is a
    // name-only row, so it is cleared here in any case.
    if (FList)
        FList->BulkRemoving = false;
    // Must be cleared before the refresh, which would otherwise return at once and leave deleted
    // rows on show.
    Deleting = false;
    RefreshList();
    // Takes back the wait cursor set above. Override cursors stack, so a return placed between the
    // two calls would leave the wait cursor on the whole application.
    QApplication::restoreOverrideCursor();
}

void TfmNewCorvane01::BGroupsClick()
{
    // Modal over the manager without a loop of its own: closing the
    // installation frees the manager, and the editor with it.
    corvane::OpenOnce<TfmGroups>(GroupsEditor, this, {BGroups},
                                 [this] { return new TfmGroups(*FConnection, this); }, corvane::TOpenMode::Modal);
}


// ---- the add dialog

TfmNewCorvane::TfmNewCorvane(const QString& InstallationName, QWidget* PanelArea, TdmADOConnection* Connection,
                             TCorvaneBrisalVisualList* List, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowCloseButtonHint)
    , FPanelArea(PanelArea)
    , FConnection(Connection)
    , FList(List)
    , ui(std::make_unique<Ui::TfmNewCorvane>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    whiteWindow(this);
    header(ui->LProjectName, InstallationName);
    EDesc = ui->EDesc;
    EIP = ui->EIP;
    EPort = ui->EPort;
    B1 = ui->B1;
    IResult = ui->IResult;
    // Picture 0 is the state before a result; ShowPingResult uses 1 for online and 2 for offline.
    IResult->setPixmap(PingResultPicture(0).pixmap(16, 16));
    LPING = ui->LPING;
    BAdd = ui->BAdd;
    BClose = ui->BClose;

    TimerPing = new QTimer(this);
    TimerPing->setObjectName(QStringLiteral("TimerPing"));
    TimerPing->setInterval(1000);
    connect(TimerPing, &QTimer::timeout, this, &TfmNewCorvane::TimerPingTimer);
    connect(B1, &QPushButton::clicked, this, &TfmNewCorvane::B1Click);
    connect(BAdd, &QPushButton::clicked, this, &TfmNewCorvane::BAddClick);
    connect(BClose, &QPushButton::clicked, this, &QDialog::close);
    // Lets eventFilter see the mouse enter and leave the button, which shows and removes the hint.
    B1->installEventFilter(this);
}

TfmNewCorvane::~TfmNewCorvane() = default;

// Checks the input from cheap to costly, then creates the panel, names and places it, and connects
// it. Each refusal leaves the dialog open with its text, and the manager is told only when every
// step went through.
void TfmNewCorvane::BAddClick()
{
    const QString description = EDesc->text();
    const QString ip = EIP->text().trimmed();
    if (description.isEmpty() || ip.isEmpty() || EPort->text().isEmpty()) {
        MessageService::Inform(this, QStringLiteral("Insert Description, IP and Port."));
        return;
    }
    bool ok = false;
    // A port of blanks only passes the empty test above, becomes an empty string when trimmed and
    // is refused here, as is "12a".
    const int port = EPort->text().trimmed().toInt(&ok);
    if (!ok) {
        MessageService::Inform(this, QStringLiteral("'%1' is not a valid port number.").arg(EPort->text()));
        return;
    }
    if (!IsValidIPv4(ip)) {
        MessageService::Inform(this, QStringLiteral("'%1' is not a valid IP address.").arg(ip));
        return;
    }
    if (!FList)
        return;
    // The pair has to be unique, not the address alone: one address may appear again with another
    // port.
    if (TfmCorvaneVisual* existing = FList->GetByHostPort(ip, port)) {
        const QString name = existing->Device ? existing->Device->Description() : QString();
        MessageService::Inform(this, QStringLiteral("IP and Port existing: ") + name);
        return;
    }
    try {
        if (!FList->AddPanel(-1, ip, port, 0))
            return;
        // AddPanel's result is used only as success or failure; the new panel is fetched as the
        // last of the list.
        TfmCorvaneVisual* panel = FList->GetItem(FList->Count() - 1);
        TCorvane* device = panel->Device;
        // The new parent comes before the move because a child's position counts from its parent's
        // corner. setParent also hides the widget, so show() is needed further down even if it was
        // visible before.
        if (panel->MainPanel && FPanelArea)
            panel->MainPanel->setParent(FPanelArea);
        PlaceNewEquipmentIcon(*FConnection, panel->IdCorvaneDDBB);
        if (panel->MainPanel && device)
            panel->MainPanel->move(device->PanelLeft(), device->PanelTop());
        if (device)
            device->SetDescription(description);
        if (panel->NameLabel)
            panel->NameLabel->setText(description);
        if (panel->MainPanel)
            panel->MainPanel->show();
        // Connecting comes last, when the panel already has its name and place.
        panel->Connect();
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
        return;
    }
    if (OnEquipmentAdded)
        OnEquipmentAdded(this);
}

// Only resets the display and starts the one-second delay. A further click restarts the timer:
// clicks at 0 and 600 ms lead to one ping, at 1600 ms.
void TfmNewCorvane::B1Click()
{
    IResult->setPixmap(PingResultPicture(0).pixmap(16, 16));
    LPING->setText(QStringLiteral("Waiting..."));
    LPING->setStyleSheet(QStringLiteral("color: black"));
    TimerPing->start();
}

void TfmNewCorvane::TimerPingTimer()
{
    // The timer repeats by nature; stopping it here makes each click give a single ping. The
    // address is read now, so a change typed during the delay counts.
    TimerPing->stop();
    // The echo waits up to two seconds: it runs beside the window, never in it.
    corvane::PingAsync(EIP->text().trimmed(), this, [this](quint8 result, qint64) { ShowPingResult(result); },
                       PingTest);
}

void TfmNewCorvane::ShowPingResult(quint8 Result)
{
    // Only 0 means an echo came; every other value shows as offline, and no distinction between
    // them reaches the user.
    const bool online = Result == 0;
    IResult->setPixmap(PingResultPicture(online ? 1 : 2).pixmap(16, 16));
    LPING->setText(online ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE"));
    LPING->setStyleSheet(online ? QStringLiteral("color: green") : QStringLiteral("color: red"));
}

bool TfmNewCorvane::eventFilter(QObject* Watched, QEvent* Event)
{
    // The FHint test keeps a second enter event from creating a second label.
    if (Watched == B1 && Event->type() == QEvent::Enter && !FHint) {
        FHint = new QLabel(QStringLiteral("Address must be defined \r\nin Ethernet module 1/2 of \r\nthe equipment."), this,
                           Qt::ToolTip | Qt::FramelessWindowHint);
        FHint->setObjectName(QStringLiteral("fmNewCorvaneInfo"));
        FHint->setTextFormat(Qt::PlainText);
        FHint->setStyleSheet(QStringLiteral("background: #ffffe1; padding: 4px"));
        FHint->adjustSize();
        corvane::PlaceOnScreenAt(FHint, QCursor::pos(), QCursor::pos() + QPoint(8, 8));
        FHint->show();
    } else if (Watched == B1 && Event->type() == QEvent::Leave && FHint) {
        // Deleting the label resets the QPointer, so the next enter builds a new one at the
        // cursor's position then.
        delete FHint.data();
    }
    // The events are only watched, not consumed, so the button still gets its own hover handling.
    return QDialog::eventFilter(Watched, Event);
}


// ---- the edit dialog

TfmEditCorvane::TfmEditCorvane(int IdCorvaneDDBB, const QString& Mac, const QString& Description, const QString& Address,
                               const QString& InstallationName, TdmADOConnection* Connection,
                               TCorvaneBrisalVisualList* List, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint)
    , FIdCorvaneDDBB(IdCorvaneDDBB)
    , FMac(Mac)
    , FConnection(Connection)
    , FList(List)
    , ui(std::make_unique<Ui::TfmEditCorvane>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    header(ui->LProjectName, InstallationName);
    EDesc = ui->EDesc;
    EDesc->setText(Description);
    LIP = ui->LIP;
    LIP->setText(Address);
    BAdd = ui->BAdd;
    BClose = ui->BClose;
    connect(BAdd, &QPushButton::clicked, this, &TfmEditCorvane::BAddClick);
    connect(EDesc, &QLineEdit::returnPressed, this, &TfmEditCorvane::BAddClick);
    connect(BClose, &QPushButton::clicked, this, &QDialog::close);
}

TfmEditCorvane::~TfmEditCorvane() = default;

// Saves the new name either through the device or, for a name-only row, in the stored names under
// the MAC. The dialog closes only on success; a name in use or an error leaves it open with the
// text in place.
void TfmEditCorvane::BAddClick()
{
    const QString description = EDesc->text();
    if (description.isEmpty())
        return;
    const QString used = QStringLiteral("An existing Corvane device is used the inserted Description");
    try {
        // The name has to pass two checks, one against the panel list and one against the names in
        // the database, since a device that is offline appears only in the latter.
        if (FList && FList->IsDescriptionUsed(FIdCorvaneDDBB, description)) {
            MessageService::Inform(this, used);
            return;
        }
        if (CheckMACName(*FConnection, description, FMac)) {
            MessageService::Inform(this, used);
            return;
        }
        // Looked up at saving time, because the panel may have been replaced or removed while the
        // dialog was open. With no panel or no device the name is written by MAC instead.
        TfmCorvaneVisual* panel = FIdCorvaneDDBB > 0 && FList ? FList->GetByDeviceId(FIdCorvaneDDBB) : nullptr;
        if (panel && panel->Device)
            panel->Device->SetDescription(description);
        else
            UpdateMACName(*FConnection, description, FMac);
    } catch (const std::exception& e) {
        MessageService::Inform(this, QString::fromUtf8(e.what()));
        return;
    }
    close();
}

