/*
 * Shows one row per device with its message counters, its "no more connections" mark and its ping
 * result. Fleet signals update the counters and marks, finding the row by the device id stored in
 * it. Pings run one at a time: StartPing begins one and its callback either calls PingNext for the
 * next row or, for a single ping, ends the run. m_busy is set from the start of a run to its end;
 * it blocks a second run and keeps the window from closing.
 */
#include "shell/ui/ufmTransitControl.h"
#include "protocol/ui/uWindowKit.h"
#include "protocol/ui/uViewFit.h"

#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "device/ui/uMessageService.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "device/uPingWorker.h"
#include "ui_ufmTransitControl.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {
constexpr int kIdRole = Qt::UserRole;
} // namespace

TfmTransitControl::TfmTransitControl(QWidget* Owner, const QString& InstallationName, TCorvaneBrisalVisualList* List)
    : QWidget(Owner, corvane::kOverOpenerWindow)
    , m_panels(List)
    , ui(std::make_unique<Ui::TfmTransitControl>())
{
    ui->setupUi(this);
    // An accepted close deletes the window, so a plain pointer to it held elsewhere dangles
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    ui->LInstallation->setText(InstallationName);
    const int count = List ? List->Count() : 0;
    ui->LCount->setText(QStringLiteral("%1 Installed equipment").arg(count));
    m_list = ui->ListViewCorvane;
    m_list->setColumnWidth(ColMark, 40);
    m_list->setColumnWidth(ColDescription, 200);
    m_list->setColumnWidth(ColIP, 110);
    for (int column : {ColPort, ColSent, ColReceived, ColTime})
        m_list->setColumnWidth(column, 60);
    m_list->setColumnWidth(ColPing, 90);
    m_ping = ui->BPing;
    m_stop = ui->BStop;
    m_close = ui->BClose;

    // Panels without a device get no row, so a row number can differ from the panel's index; the
    // id kept under kIdRole ties a row to its device.
    for (int i = 0; i < count; ++i) {
        TfmCorvaneVisual* panel = List->GetItem(i);
        if (!panel || !panel->Device)
            continue;
        TCorvane* device = panel->Device;
        auto* item = new QTreeWidgetItem(m_list, {QString(), device->Description(), device->Host(),
                                                  QString::number(device->Port()), QStringLiteral("0"),
                                                  QStringLiteral("0"), QString(), QString(), NoMoreMark(device)});
        item->setData(0, kIdRole, panel->IdCorvaneDDBB);
    }
    if (List) {
        // The counters and the "Not more.." mark follow the devices.
        corvane::TCorvaneFleet* fleet = &List->Fleet();
        // With this window as context, the connections end when it is destroyed, though the fleet
        // may live on.
        connect(fleet, &corvane::TCorvaneFleet::activity, this, [this](TCorvane* d, int count, int, bool incoming) {
            SetMessageCount(d->DeviceId(), count, incoming ? 1 : 0);
        });
        // Both signals read the device's state again, so the mark can be cleared as well as set.
        const auto mark = [this](TCorvane* d) { ShowNoMore(d); };
        connect(fleet, &corvane::TCorvaneFleet::noMoreConnections, this, [mark](TCorvane* d, QObject*) { mark(d); });
        connect(fleet, &corvane::TCorvaneFleet::connected, this,
                [mark](TCorvane* d, int, const QString&) { mark(d); });
    }

    connect(m_ping, &QPushButton::clicked, this, &TfmTransitControl::BPingClick);
    connect(m_stop, &QPushButton::clicked, this, &TfmTransitControl::BStopClick);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    corvane::CloseOnEscape(this, m_close);
    // For an item that is not top level the index is -1, which PingRow rejects.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { PingRow(m_list->indexOfTopLevelItem(item)); });
}

TfmTransitControl::~TfmTransitControl() = default;

QString TfmTransitControl::Cell(int Row, int Column) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(Row);
    return item ? item->text(Column) : QString();
}

// Count replaces the cell's text and is not added to it. An unknown direction or id changes
// nothing, and the mark is refreshed along with the counter.
void TfmTransitControl::SetMessageCount(int IdCorvaneDDBB, int Count, int Direction)
{
    int column = -1;
    if (Direction == 0)
        column = ColSent;
    else if (Direction == 1 || Direction == 2)
        column = ColReceived;
    if (column < 0)
        return;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->data(0, kIdRole).toInt() == IdCorvaneDDBB) {
            item->setText(column, QString::number(Count));
            if (m_panels)
                if (TfmCorvaneVisual* panel = m_panels->GetByDeviceId(IdCorvaneDDBB))
                    if (panel->Device)
                        item->setText(ColNoMore, NoMoreMark(panel->Device));
            return;
        }
    }
}

QString TfmTransitControl::NoMoreMark(const TCorvane* Device)
{
    // The device answered "No more connections allowed" (not the grid's banned mark).
    return Device && Device->NoMoreConnectionsAnswered() ? QStringLiteral("x") : QString();
}

void TfmTransitControl::ShowNoMore(const TCorvane* Device)
{
    if (!Device)
        return;
    const int id = Device->DeviceId();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->data(0, kIdRole).toInt() == id) {
            item->setText(ColNoMore, NoMoreMark(Device));
            return;
        }
    }
}

QString TfmTransitControl::AddressOfRow(int Row) const
{
    // The address as the row shows it: the device object may have been replaced.
    const QTreeWidgetItem* item = m_list->topLevelItem(Row);
    if (!item)
        return QString();
    // The live device's host is preferred; the text in the row serves when the list, the panel or
    // the device is gone.
    if (m_panels)
        if (TfmCorvaneVisual* panel = m_panels->GetByDeviceId(item->data(0, kIdRole).toInt()))
            if (panel->Device)
                return panel->Device->Host();
    return item->text(ColIP);
}

// Stop is enabled exactly when Ping and Close are not, so change m_busy only through here.
void TfmTransitControl::SetBusy(bool Busy)
{
    m_busy = Busy;
    m_stop->setEnabled(Busy);
    m_ping->setEnabled(!Busy);
    m_close->setEnabled(!Busy);
}

void TfmTransitControl::BPingClick()
{
    if (m_busy)
        return;
    // An earlier Stop leaves this false, and PingNext would then end the new run before its first
    // ping.
    m_pingEnabled = true;
    SetBusy(true);
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        m_list->topLevelItem(i)->setText(ColPing, QString());
        m_list->topLevelItem(i)->setText(ColTime, QString());
    }
    m_nextRow = 0;
    PingNext();
}

// Starts one ping or ends the run. With 3 rows, m_nextRow goes 0, 1, 2, 3; at 3 no row is left, so
// it becomes -1 and the buttons are restored. An empty list ends at once, since 0 >= 0.
void TfmTransitControl::PingNext()
{
    if (!m_pingEnabled || m_nextRow < 0 || m_nextRow >= m_list->topLevelItemCount()) {
        m_nextRow = -1;
        SetBusy(false);
        return;
    }
    StartPing(m_nextRow++, false);
}

// Takes effect between pings: the one under way still fills in its row, then PingNext sees the
// flag and ends the run.
void TfmTransitControl::BStopClick() { m_pingEnabled = false; }

void TfmTransitControl::PingRow(int Row)
{
    if (m_busy || Row < 0 || Row >= m_list->topLevelItemCount())
        return;
    SetBusy(true);
    StartPing(Row, true);
}

// Row must exist, as item is used without a null check; both callers test the range first.
void TfmTransitControl::StartPing(int Row, bool OnlyThis)
{
    QTreeWidgetItem* item = m_list->topLevelItem(Row);
    item->setText(ColPing, QStringLiteral("Waiting..."));
    item->setText(ColTime, QString());
    // The row is looked up again by number when the answer comes, because an item pointer kept
    // from the start could have been deleted by then. Only result 0 counts as an answer and shows
    // the elapsed time.
    corvane::PingAsync(AddressOfRow(Row), this, [this, Row, OnlyThis](int result, qint64 elapsed) {
        if (QTreeWidgetItem* row = m_list->topLevelItem(Row)) {
            row->setText(ColPing, result == 0 ? QStringLiteral("OK") : QStringLiteral("No answer"));
            row->setText(ColTime, result == 0 ? QString::number(elapsed) : QString());
        }
        if (OnlyThis)
            SetBusy(false);
        else
            PingNext();
    });
}

void TfmTransitControl::closeEvent(QCloseEvent* Event)
{
    // Disabling the Close button does not stop other ways of closing, so a running ping is checked
    // here too; accepting would delete the window in the middle of the run.
    if (m_busy) {
        Event->ignore();
        corvane::MessageService::Inform(this, QStringLiteral("Stop ping process or wait to finalization."));
        return;
    }
    Event->accept();
}
