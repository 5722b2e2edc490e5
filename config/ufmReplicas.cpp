/*
 * Shows the replicas of one AoIP line as a flat list and lets the user edit one or disable all of
 * them. Refresh() copies the line's replicas into the model, and each row remembers its slot,
 * which is how edits and deletes find the replica in the device data again. FEditor holds the
 * single open editor: while it is set, the edit and new buttons stay disabled, and the list is
 * refreshed when the editor closes.
 */
#include "config/ufmReplicas.h"

#include "ui_ufmReplicas.h"

#include "config/ufmReplicasAdd.h"
#include "device/uTCorvane.h"
#include "device/ui/uOpenOnce.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/ui/uAdminPictures.h"

#include <QHeaderView>

namespace corvane::aoip {

void TReplicaListModel::SetRows(std::vector<TReplicaRow> Rows, int SlotCount)
{
    beginResetModel();
    m_rows = std::move(Rows);
    m_slots = SlotCount;
    endResetModel();
    // The heading of column 1 contains the slot count, so it has to be redrawn along with the
    // rows.
    emit headerDataChanged(Qt::Horizontal, 1, 1);
}

// Accepts any index and returns null outside the list, so callers may pass the row of an invalid
// QModelIndex, which is -1. The pointer is good until the next SetRows().
const TReplicaRow* TReplicaListModel::Row(int Index) const
{
    return Index >= 0 && Index < static_cast<int>(m_rows.size()) ? &m_rows[static_cast<size_t>(Index)] : nullptr;
}

int TReplicaListModel::rowCount(const QModelIndex& Parent) const
{
    // Rows have no children; a valid parent must give 0 or a tree view would nest the list inside
    // itself.
    return Parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TReplicaListModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : 4;
}

QVariant TReplicaListModel::data(const QModelIndex& Index, int Role) const
{
    const TReplicaRow* row = Row(Index.row());
    if (!row)
        return {};
    if (Role == Qt::DisplayRole) {
        switch (Index.column()) {
        case 1: return QString::number(row->Number);
        case 2: return row->Destination;
        // FEC appears either as the text NO or as the picture returned below, never both.
        case 3: return row->Fec ? QString() : QStringLiteral("NO");
        default: return QString();
        }
    }
    if (Role == Qt::DecorationRole && Index.column() == 3 && row->Fec)
        return ToggleYesPicture();
    return {};
}

QVariant TReplicaListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
        return {};
    switch (Section) {
    // With 10 slots this reads "Max.10", however many rows are listed.
    case 1: return QStringLiteral("Max.%1").arg(m_slots);
    case 2: return QStringLiteral("Destination");
    case 3: return QStringLiteral("Enabled FEC if FEC mode is ON");
    default: return QString();
    }
}

} // namespace corvane::aoip

TfmReplicas::TfmReplicas(QWidget* Owner, int Channel, TCorvane* Device)
    : corvane::TDeviceDialog(Owner, Device, Channel)
    , ui(std::make_unique<Ui::TfmReplicas>())
{
    ui->setupUi(this);
    ui->ListViewReplicas->setModel(&m_rows);
    ui->ListViewReplicas->header()->setStretchLastSection(true);
    ui->ListViewReplicas->setColumnWidth(0, 24);
    ui->PageControl1->setTabText(0, QStringLiteral("Replica list from: ") + DeviceDescription());
    connect(ui->BEditReplica, &QPushButton::clicked, this, &TfmReplicas::BEditReplicaClick);
    connect(ui->BDeleteReplica, &QPushButton::clicked, this, &TfmReplicas::BDeleteReplicaClick);
    connect(ui->BClose1, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->ListViewReplicas, &QAbstractItemView::doubleClicked, this, [this] {
        if (!FEditor)
            BEditReplicaClick();
    });
    Refresh();
}

TfmReplicas::~TfmReplicas() = default;

void TfmReplicas::Refresh()
{
    // Without a device the last rows stay on show.
    if (!Device())
        return;
    const TReplicasList& list = corvane::aoip::LineOf(Device()->Info(), ChannelIndex()).Config.Replicas;
    ui->BEditReplica->setEnabled(!FEditor);
    // A new replica needs a slot that is still disabled.
    ui->BNewReplica->setEnabled(!FEditor && list.HasDisabledReplica());
    m_rows.SetRows(corvane::aoip::ReplicaRows(list), list.Count());
    if (m_rows.rowCount() > 0) {
        // Each refresh moves the selection back to the first row and takes the focus.
        ui->ListViewReplicas->setCurrentIndex(m_rows.index(0, 0));
        ui->ListViewReplicas->setFocus();
    }
}

void TfmReplicas::BEditReplicaClick()
{
    const corvane::aoip::TReplicaRow* row = m_rows.Row(ui->ListViewReplicas->currentIndex().row());
    if (!row) {
        Tell(QStringLiteral("Please, select a replica."));
        return;
    }
    // Copied because a refresh while the editor is open replaces the rows and would leave the row
    // pointer dangling.
    const int slot = row->Slot;
    corvane::OpenOnce<QDialog>(
        FEditor, this, {ui->BNewReplica, ui->BEditReplica},
        [this, slot]() -> QDialog* { return Device() ? new TfmReplicasAdd(this, Device(), ChannelIndex(), slot) : nullptr; },
        corvane::TOpenMode::Show, [this] {
            // Closing this window closes the editor too, and the list must not be rebuilt at that
            // point.
            if (!IsClosing())
                Refresh();
        });
}

void TfmReplicas::BDeleteReplicaClick()
{
    if (m_rows.rowCount() == 0)
        return;
    Ask(QStringLiteral("Delete all replicas. Are you sure?"), corvane::MessageService::TButtons::YesNo,
        [this](bool Yes) {
            if (!Yes)
                return;
            // The line is looked up when the answer arrives, not when the question is asked, so
            // the current data is changed.
            TReplicasList& list = corvane::aoip::LineOf(Device()->EditInfo(), ChannelIndex()).Config.Replicas;
            bool any = false;
            for (int i = m_rows.rowCount() - 1; i >= 0; --i) {
                // A slot that no longer exists is skipped; if none was disabled, nothing is sent.
                if (TReplica* replica = list.GetItem(m_rows.Row(i)->Slot)) {
                    replica->Disable();
                    any = true;
                }
            }
            // One update carries every slot.
            if (any)
                Device()->SendInterfaceUpdate(Device()->Info().DeviceLists.Interfaces.Aoip.Name, interfaceKindAoip);
            Refresh();
        },
        corvane::MessageService::TIcon::Warning);
}

void TfmReplicas::Closing()
{
    // The editor works on this window's line and must not outlive it; FEditor is null when none is
    // open.
    if (FEditor)
        FEditor->close();
}
