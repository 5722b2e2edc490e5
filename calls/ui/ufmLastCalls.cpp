/*
 * Shows the calls a device has registered and hands the remote party of the chosen one to a
 * callback. Rebuild filters the device's calls by view, turns them into rows and gives them to the
 * table model that the list displays. The constructor connects the signals before ShowAll fills
 * the list, so later view changes take the same path. Closing by button, Escape or choice runs
 * through closeEvent, which empties the model, and the dialog then deletes itself.
 */
#include "calls/ui/ufmLastCalls.h"

#include "calls/ui/ufrCallFrames.h"
#include "device/uTCorvane.h"
#include "device/ui/uMessageService.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmDataSettings.h"
#include "ui_ufmLastCalls.h"

#include <QCloseEvent>
#include <QHeaderView>

namespace corvane {

void TLastCallsModel::SetRows(std::vector<TLastCallRow> Rows)
{
    beginResetModel();
    m_rows = std::move(Rows);
    endResetModel();
}

const TLastCallRow* TLastCallsModel::Row(int Index) const
{
    // An invalid model index has row -1 and so gets null here, which data() turns into an empty
    // value.
    return Index >= 0 && Index < int(m_rows.size()) ? &m_rows[size_t(Index)] : nullptr;
}

int TLastCallsModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(m_rows.size());
}

int TLastCallsModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : 6;
}

QVariant TLastCallsModel::data(const QModelIndex& Index, int Role) const
{
    const TLastCallRow* row = Row(Index.row());
    if (!row)
        return {};
    if (Role == Qt::DecorationRole && Index.column() == 0) {
        // Drawn once, on first use, when the application object needed for pixmaps exists.
        // Direction 0 is incoming; other values count as outgoing.
        static const QPixmap incoming = DrawCallDirectionPicture(true);
        static const QPixmap outgoing = DrawCallDirectionPicture(false);
        return row->Direction == 0 ? incoming : outgoing;
    }
    if (Role != Qt::DisplayRole)
        return {};
    switch (Index.column()) {
    case 1: return row->Channel;
    case 2: return row->Date;
    case 3: return row->Desc;
    case 4: return row->Mode;
    case 5: return row->Duration;
    default: return QString();
    }
}

QVariant TLastCallsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
        return {};
    static const char* const titles[] = {"Type", "Channel", "Date", "Desc", "Mode", "Duration"};
    return Section >= 0 && Section < 6 ? QString::fromLatin1(titles[Section]) : QVariant();
}

} // namespace corvane

using namespace corvane;

TfmLastCalls::TfmLastCalls(QWidget* Owner, int Channel, TCorvane* Device)
    : QDialog(Owner, Qt::Tool)
    , ui(new Ui::TfmLastCalls)
    , m_device(Device)
    , m_channel(Channel == 1 ? 1 : 0)
    , m_dateFormat(GetDateFormatIndicated())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    ui->ListViewCalls->setModel(&m_model);
    ui->ListViewCalls->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->ListViewCalls->horizontalHeader()->setStretchLastSection(true);
    if (m_device) {
        m_kind = m_device->GetChannelInterfaceKind(m_channel);
        ui->LCorvane->setText(m_device->Description());
        const TChannelItem& channel = m_device->Info().DeviceLists.Channels.GetItem(m_channel);
        ui->LChannelname->setText(channel.DisplayName());
        const int code = m_device->GetChannelInterfaceType(m_channel);
        // The code is bounded before the cast because quint8 would wrap: -1 becomes 0 rather than
        // 255, and 300 becomes 255 rather than 44.
        ui->LChannelmode->setText(TInterfaceTypeEquipment::InterfaceTypeText(quint8(qBound(0, code, 255)), false));
    }
    connect(ui->CCall, &QComboBox::currentIndexChanged, this, [this](int View) { Rebuild(View); });
    connect(ui->BCall, &QPushButton::clicked, this, [this] { BCallClick(); });
    connect(ui->ListViewCalls, &QAbstractItemView::doubleClicked, this, [this] { BCallClick(); });
    connect(ui->B3, &QPushButton::clicked, this, [this] { close(); });
    ShowAll();
}

TfmLastCalls::~TfmLastCalls()
{
    delete ui;
}

void TfmLastCalls::ShowAll()
{
    // Setting index 0 while it is already current emits no change, so that case has to rebuild
    // directly.
    if (ui->CCall->currentIndex() != 0)
        ui->CCall->setCurrentIndex(0); // rebuilds through the change
    else
        Rebuild(0);
}

void TfmLastCalls::Rebuild(int View)
{
    std::vector<TLastCallRow> rows;
    if (m_device) {
        for (const TCallItem& call : LastCallsOfView(m_device->Info().Calls, View))
            rows.push_back(LastCallRow(call, m_dateFormat));
    }
    ui->ListViewCalls->setEnabled(false);
    m_model.SetRows(std::move(rows));
    ui->ListViewCalls->setEnabled(true);
}

void TfmLastCalls::BCallClick()
{
    const QModelIndexList selected = ui->ListViewCalls->selectionModel()->selectedRows();
    const TLastCallRow* row = selected.isEmpty() ? nullptr : m_model.Row(selected.first().row());
    if (!row) {
        MessageService::Tell(this, QStringLiteral("Select a call."));
        return;
    }
    // A call of another interface kind is passed over without a message, and the dialog stays
    // open.
    if (row->InterfaceKind != m_kind)
        return;
    const QString party = row->Desc;
    // The handler may destroy this dialog, so close() runs only while the guarded pointer is still
    // set. The party was copied beforehand because row points into the model.
    QPointer<TfmLastCalls> self(this);
    if (OnCallSelected)
        OnCallSelected(party);
    if (self)
        close();
}

void TfmLastCalls::reject()
{
    close();
}

void TfmLastCalls::closeEvent(QCloseEvent* Event)
{
    m_model.SetRows({});
    // Accepted here without QDialog::closeEvent, which would call reject() and so come back to
    // close().
    Event->accept();
}
