/*
 * Sets the clocks of the ticked devices to the date and time in the pickers. The constructor
 * builds the rows once from the panel list; each keeps its device id and tick state as item data,
 * and the panel is looked up again by id whenever it is needed. One timer moves the time picker
 * along with the computer's clock until it is locked, the other asks the listed devices for
 * theirs. Their answers arrive through the fleet's rtcReceived signal and update the third column;
 * BGoClick sends the new time.
 */
#include "shell/ui/ufmSyncronizeDateTimeAll.h"

#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "shell/ui/uEventsExport.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmDataSettings.h"
#include "protocol/ui/uWindowKit.h"
#include "protocol/ui/uViewFit.h"
#include "ui_ufmSyncronizeDateTimeAll.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Rows keep an id, not a panel pointer, so a panel removed meanwhile shows up as a failed lookup.
constexpr int kIdRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1; // -1 none, 0 selected, 1 not selected

// Draws a green box with a tick, or an empty grey one. The 12-wide box starts at 1, so its 2-wide
// pen covers 0 to 14 and just fits the picture.
QPixmap Tick(bool selected)
{
    QPixmap picture = corvane::ScreenPixmap(QSize(14, 14), corvane::ScreenRatio(), Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(selected ? QColor(0, 140, 0) : QColor(170, 170, 170), 2));
    painter.drawRect(1, 1, 12, 12);
    if (selected)
        painter.drawPolyline(QPolygon({QPoint(3, 7), QPoint(6, 10), QPoint(11, 3)}));
    return picture;
}

} // namespace

TfmSyncronizeDateTimeAll::TfmSyncronizeDateTimeAll(QWidget* Owner, const QString& InstallationName,
                                                   TCorvaneBrisalVisualList* List)
    : QWidget(Owner, corvane::kOverOpenerWindow)
    , m_panels(List)
    , m_dateFormat(GetDateFormatIndicated())
    , ui(std::make_unique<Ui::TfmSyncronizeDateTimeAll>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    ui->LInstallation->setText(InstallationName);
    // List may be null: the count is then 0, no rows are made and no signal is connected.
    const int count = List ? List->Count() : 0;
    ui->LCount->setText(QStringLiteral("%1 Installed equipment").arg(count));
    m_date = ui->DatePicker;
    m_date->setDate(QDate::currentDate());
    m_date->setDisplayFormat(corvane::events::PickerFormat(m_dateFormat));
    m_time = ui->TimePicker;
    m_time->setTime(QTime::currentTime());
    m_lock = ui->CheckLock;
    m_selectAll = ui->CheckSelectAll;
    m_list = ui->ListViewCorvane;
    m_list->setColumnWidth(0, 220);

    for (int i = 0; i < count; ++i) {
        TfmCorvaneVisual* panel = List->GetItem(i);
        // Panels without a device get no row, so a row number can differ from the panel's index in
        // List. Use the stored id to get from one to the other.
        if (!panel || !panel->Device)
            continue;
        TCorvane* device = panel->Device;
        auto* item = new QTreeWidgetItem(m_list, {device->Description(), device->Host(), DeviceClockText(panel->IdCorvaneDDBB)});
        item->setData(0, kIdRole, panel->IdCorvaneDDBB);
        // Must be set: missing data would read as 0, which means selected, and BGoClick would send
        // to a device nobody ticked.
        item->setData(0, kImageRole, -1);
    }

    m_computerTimer = new QTimer(this);
    m_computerTimer->setInterval(1000);
    m_deviceTimer = new QTimer(this);
    m_deviceTimer->setInterval(5000);
    connect(m_computerTimer, &QTimer::timeout, this, &TfmSyncronizeDateTimeAll::TimerComputerTimer);
    connect(m_deviceTimer, &QTimer::timeout, this, &TfmSyncronizeDateTimeAll::TimerDevicesTimer);
    connect(m_lock, &QCheckBox::clicked, this, &TfmSyncronizeDateTimeAll::CheckLockClick);
    connect(m_selectAll, &QCheckBox::clicked, this, &TfmSyncronizeDateTimeAll::CheckSelectAllClick);
    connect(m_list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ListViewCorvaneClick(m_list->indexOfTopLevelItem(item)); });
    connect(ui->BGo, &QPushButton::clicked, this, &TfmSyncronizeDateTimeAll::BGoClick);
    connect(ui->BClose, &QPushButton::clicked, this, &QWidget::close);
    corvane::CloseOnEscape(this, ui->BClose);
    // An answer is matched to its row by comparing DeviceId() with the panel's stored
    // IdCorvaneDDBB. Having this window as context ends the connection when it is destroyed.
    if (List)
        connect(&List->Fleet(), &corvane::TCorvaneFleet::rtcReceived, this,
                [this](TCorvane* d, QObject*) { DateTimeReceived(d->DeviceId()); });
    m_computerTimer->start();
    // The first query goes out five seconds after opening; until then the third column shows the
    // times already held.
    m_deviceTimer->start();
}

TfmSyncronizeDateTimeAll::~TfmSyncronizeDateTimeAll() = default;

// Formats the time already held for the device and sends nothing. Without a list, panel or device
// the text is empty.
QString TfmSyncronizeDateTimeAll::DeviceClockText(int IdCorvaneDDBB) const
{
    if (!m_panels)
        return QString();
    TfmCorvaneVisual* panel = m_panels->GetByDeviceId(IdCorvaneDDBB);
    if (!panel || !panel->Device)
        return QString();
    return DateTimeToText(m_dateFormat, panel->Device->Info().DeviceLists.Rtc.Item.Conf.Time);
}

bool TfmSyncronizeDateTimeAll::RowSelected(int Row) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(Row);
    return item && item->data(0, kImageRole).toInt() == 0;
}

// State and icon are changed together here so that they agree; a row out of range is ignored.
void TfmSyncronizeDateTimeAll::SetRowSelected(int Row, bool Selected)
{
    QTreeWidgetItem* item = m_list->topLevelItem(Row);
    if (!item)
        return;
    item->setData(0, kImageRole, Selected ? 0 : 1);
    item->setIcon(0, QIcon(Tick(Selected)));
}

// A time typed by hand is overwritten within a second unless CheckLock is ticked. The date picker
// is left alone.
void TfmSyncronizeDateTimeAll::TimerComputerTimer() { m_time->setTime(QTime::currentTime()); }

void TfmSyncronizeDateTimeAll::CheckLockClick()
{
    if (m_lock->isChecked())
        m_computerTimer->stop();
    else
        m_computerTimer->start();
}

void TfmSyncronizeDateTimeAll::TimerDevicesTimer()
{
    // Stopped while the queries go out, so the next five seconds count from the end of the round.
    m_deviceTimer->stop();
    if (m_panels)
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            if (TfmCorvaneVisual* panel = m_panels->GetByDeviceId(m_list->topLevelItem(i)->data(0, kIdRole).toInt()))
                if (panel->Device)
                    panel->Device->SendQueryListRtc();
    m_deviceTimer->start();
}

void TfmSyncronizeDateTimeAll::DateTimeReceived(int IdCorvaneDDBB)
{
    m_deviceTimer->stop();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->data(0, kIdRole).toInt() == IdCorvaneDDBB) {
            item->setText(2, DeviceClockText(IdCorvaneDDBB));
            break;
        }
    }
    // An answer puts off the next round: if one arrives two seconds after the queries, the next
    // goes out at seven seconds, not five. This happens even if no row has the id.
    m_deviceTimer->start();
}

void TfmSyncronizeDateTimeAll::ListViewCorvaneClick(int Row)
{
    const QTreeWidgetItem* item = m_list->topLevelItem(Row);
    if (!item)
        return;
    // A row not touched yet (-1) or unselected (1) becomes selected; a selected one (0) becomes
    // unselected.
    SetRowSelected(Row, item->data(0, kImageRole).toInt() != 0);
}

void TfmSyncronizeDateTimeAll::CheckSelectAllClick()
{
    // Applies the box to all rows in both directions, replacing single choices made before.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        SetRowSelected(i, m_selectAll->isChecked());
}

void TfmSyncronizeDateTimeAll::BGoClick()
{
    if (!m_panels)
        return;
    // Taken once before the loop, so all ticked devices get the same time.
    const QDateTime when(m_date->date(), m_time->time());
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (!RowSelected(i))
            continue;
        TfmCorvaneVisual* panel = m_panels->GetByDeviceId(m_list->topLevelItem(i)->data(0, kIdRole).toInt());
        // The panel may have gone since the rows were built; its row is skipped and the others are
        // still sent.
        if (!panel || !panel->Device)
            continue;
        // A reference, so the new time is written into the data EditInfo gives before it is sent.
        // The row's text isn't changed here; it follows with the next answer.
        TRtcItem& clock = panel->Device->EditInfo().DeviceLists.Rtc.Item;
        clock.Conf.Time = when;
        panel->Device->SendRtcUpdate(clock);
    }
}

void TfmSyncronizeDateTimeAll::closeEvent(QCloseEvent* Event)
{
    // Stopped by hand, because the window is freed only after this handler returns.
    m_computerTimer->stop();
    m_deviceTimer->stop();
    Event->accept();
}
