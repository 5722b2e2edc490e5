/*
 * Shows the simulated connections in one table and the calls of the selected connection in two
 * more. Fill() reads the table of m_control and turns each connection into one row of texts, plus
 * a pair of call texts kept under the same index in m_calls. A selection leads to
 * ListView1Change(), which copies that pair into CallSource and CallDestination. The window holds
 * a snapshot: a later change in the simulated table shows after the next Fill().
 */
#include "device/ui/ufmDemoControlConnectionList.h"

#include "ui_ufmDemoControlConnectionList.h"
#include "protocol/ui/uWindowKit.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

// ---- rows

TDemoTextRows::TDemoTextRows(QStringList Titles, QObject* Parent)
    : QAbstractTableModel(Parent)
    , m_titles(std::move(Titles))
{
}

// The model is flat: a valid parent is a cell, and a cell has no rows below it.
int TDemoTextRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TDemoTextRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

// Answers the display role alone; for other roles the invalid QVariant leaves the view its default
// font, colours and alignment.
QVariant TDemoTextRows::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return Text(index.row(), index.column());
}

QVariant TDemoTextRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
        return {};
    return m_titles[section];
}

// Replaces all rows in a model reset. A view loses its selection in the reset without a
// selectionChanged signal, so the caller must refresh what depends on the selection.
void TDemoTextRows::SetRows(std::vector<QStringList> Rows)
{
    beginResetModel();
    m_rows = std::move(Rows);
    endResetModel();
}

// The column is checked against the row's own length, not the titles, so a short row shows blanks
// at its end.
QString TDemoTextRows::Text(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_rows[size_t(row)].size())
        return QString();
    return m_rows[size_t(row)][column];
}

// ---- window

namespace {

// An empty list means no call. A call gives six texts, the first one blank, so isEmpty() tells the
// two cases apart.
QStringList CallTexts(const TCallItem* call)
{
    if (!call)
        return {};
    const TdmDemoControl::TCallRow row = TdmDemoControl::CallRow(*call);
    return {QString(), row.Direction, row.Channel, row.InterfaceType, row.RemoteParty, row.Start};
}

const QStringList CallTitles = {QString(), QStringLiteral("Call direction"), QStringLiteral("Channel"),
                                QStringLiteral("Interface type"), QStringLiteral("Remote party"),
                                QStringLiteral("Start")};

} // namespace

TfmDemoControlConnectionList::TfmDemoControlConnectionList(TdmDemoControl& Control, QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , Connections({QString(), QStringLiteral("Source"), QStringLiteral("Channel"), QStringLiteral("Destination"),
                   QStringLiteral("Channel"), QStringLiteral("Connection type"), QStringLiteral("Status")})
    , CallSource(CallTitles)
    , CallDestination(CallTitles)
    , ui(std::make_unique<Ui::TfmDemoControlConnectionList>())
    , m_control(Control)
{
    ui->setupUi(this);
    ui->ListView1->setModel(&Connections);
    ui->ListViewCallSource->setModel(&CallSource);
    ui->ListViewCallDestination->setModel(&CallDestination);
    for (QTableView* view : {ui->ListView1, ui->ListViewCallSource, ui->ListViewCallDestination})
        view->setColumnWidth(0, 20);
    // setModel() gives the view a new selection model, so this connection must come after it.
    connect(ui->ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ListView1Change(); });
    corvane::CentreOnOwnerScreen(this, parentWidget());
}

TfmDemoControlConnectionList::~TfmDemoControlConnectionList()
{
    // The models are members and die before the child views, which the QWidget base destroys
    // later; the views must let go of them first.
    ui->ListView1->setModel(nullptr);
    ui->ListViewCallSource->setModel(nullptr);
    ui->ListViewCallDestination->setModel(nullptr);
}

void TfmDemoControlConnectionList::Fill()
{
    std::vector<QStringList> rows;
    m_calls.clear();
    const TConnectedItemList& table = m_control.Connections;
    for (int i = 0; i < table.Count(); ++i) {
        const TConnectedItem& item = *table.GetItem(i);
        const TdmDemoControl::TConnectionRow row = m_control.ConnectionRow(item);
        rows.push_back({QString(), row.Source, row.SourceChannel, row.Destination, row.DestinationChannel, row.Kind,
                        row.Status});
        // A side without a device has no call to show.
        m_calls.emplace_back(CallTexts(item.SideAId < 0 ? nullptr : item.SideACall.get()),
                             CallTexts(item.SideBId < 0 ? nullptr : item.SideBCall.get()));
    }
    // m_calls must be complete by now: selectRow(0) below runs ListView1Change(), which reads it
    // by row.
    Connections.SetRows(std::move(rows));
    // With no connections nothing is selected and no signal comes, so the calls of the previous
    // fill are emptied here.
    CallSource.SetRows({});
    CallDestination.SetRows({});
    if (Connections.rowCount() > 0)
        ui->ListView1->selectRow(0);
    ui->ListView1->resizeColumnsToContents();
}

void TfmDemoControlConnectionList::ListView1Change()
{
    const QModelIndexList selected = ui->ListView1->selectionModel()->selectedRows();
    const int row = selected.isEmpty() ? -1 : selected.first().row();
    if (row < 0 || row >= int(m_calls.size())) {
        CallSource.SetRows({});
        CallDestination.SetRows({});
        return;
    }
    const auto& [source, destination] = m_calls[size_t(row)];
    // With SideAId -1 and a call on side B, source is empty and destination has six texts: no row
    // here, one row in the table below.
    CallSource.SetRows(source.isEmpty() ? std::vector<QStringList>{} : std::vector<QStringList>{source});
    CallDestination.SetRows(destination.isEmpty() ? std::vector<QStringList>{} : std::vector<QStringList>{destination});
    ui->ListViewCallSource->resizeColumnsToContents();
    ui->ListViewCallDestination->resizeColumnsToContents();
}
