/*
 * Shows a row for each device of a fleet, with a state picture that blinks while its link is down.
 * Signals of the fleet add, remove, rename and switch rows, which are found by device id through
 * m_rowOfId. m_imageOf records the picture of each row: 1 is up, 0 is down and -1 is the blank
 * half of a blink. m_rowsNotUp counts the rows whose picture is not 1 and decides whether the
 * timer runs, so a change to m_imageOf must keep that count right. Subscribe has to come before
 * Refresh, which fills the list from the fleet Subscribe stored.
 */
#include "shell/ui/ufmEquipmentConnection.h"

#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "protocol/ui/uWindowKit.h"
#include "ui_ufmEquipmentConnection.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {
constexpr int kIdRole = Qt::UserRole;

QIcon StateIcon(int image)
{
    // Both pictures are drawn at first need and then shared by all rows.
    static QIcon icons[2];
    // -1 gives a null icon, which the delegate does not paint, so the cell looks empty.
    if (image < 0 || image > 1)
        return {};
    if (icons[image].isNull()) {
        QPixmap picture = corvane::ScreenPixmap(QSize(12, 12), corvane::ScreenRatio(), Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(image == 1 ? QColor(0, 170, 0) : QColor(200, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(1, 1, 10, 10);
        icons[image] = QIcon(picture);
    }
    return icons[image];
}

// Paints a row's state picture in the first column from the window's record
// of it: a blink repaints that cell alone, so the description beside it is
// neither measured nor laid out again.
class StateDelegate : public QStyledItemDelegate {
public:
    StateDelegate(std::function<int(const QModelIndex&)> ImageOf, QObject* Parent)
        : QStyledItemDelegate(Parent)
        , m_imageOf(std::move(ImageOf))
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class draws background and selection first; the picture goes on top.
        QStyledItemDelegate::paint(painter, option, index);
        const QIcon icon = StateIcon(m_imageOf(index));
        if (!icon.isNull())
            icon.paint(painter, option.rect, Qt::AlignCenter);
    }

private:
    std::function<int(const QModelIndex&)> m_imageOf;
};
} // namespace

TfmEquipmentConnection::TfmEquipmentConnection(QWidget* Owner, int, TCorvaneBrisalVisualList* List)
    : QWidget(Owner)
    , m_panels(List)
    , ui(std::make_unique<Ui::TfmEquipmentConnection>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Not "IClose": the main window's events panel has one of that name beside it.
    QToolButton* closeButton = ui->ICloseConnections;
    m_list = ui->ListView1;
    m_list->setColumnWidth(0, 20);
    m_list->setColumnWidth(1, 230);
    // The view does not take ownership of a delegate, so the list is given as its parent.
    m_list->setItemDelegateForColumn(0, new StateDelegate(
                                            [this](const QModelIndex& index) {
                                                // An item without a recorded picture is drawn blank.
                                                return m_imageOf.value(m_list->itemFromIndex(index), -1);
                                            },
                                            m_list));
    m_blink = new QTimer(this);
    // The picture changes at each tick, so a full blink takes one second.
    m_blink->setInterval(500);
    connect(m_blink, &QTimer::timeout, this, &TfmEquipmentConnection::TimerIsAnyOFFTimer);
    connect(closeButton, &QToolButton::clicked, this, &TfmEquipmentConnection::ICloseClick);
    Subscribe();
    Refresh();
}

TfmEquipmentConnection::~TfmEquipmentConnection() = default;

void TfmEquipmentConnection::SetPanelList(TCorvaneBrisalVisualList* List)
{
    m_panels = List;
    Subscribe();
    Refresh();
}

void TfmEquipmentConnection::Subscribe()
{
    // Each row follows its device as it is, whatever the order of the events:
    // a device joining, leaving, connecting, dropping or renamed.
    corvane::TCorvaneFleet* fleet = m_panels ? &m_panels->Fleet() : nullptr;
    // With the same fleet the connections stay as they are; connecting again would run each
    // handler twice.
    if (m_fleet == fleet)
        return;
    if (m_fleet)
        disconnect(m_fleet, nullptr, this, nullptr);
    m_fleet = fleet;
    if (!fleet)
        return;
    using corvane::TCorvaneFleet;
    connect(fleet, &TCorvaneFleet::deviceAdded, this, &TfmEquipmentConnection::AddDeviceRow);
    connect(fleet, &TCorvaneFleet::deviceRemoved, this, &TfmEquipmentConnection::RemoveDeviceRow);
    // The link's state, also of a device still being identified: its panel says it is there.
    connect(fleet, &TCorvaneFleet::linkChanged, this,
            [this](TCorvane* d, bool up) { SetConnectionStateOfDevice(d->DeviceId(), up ? 2 : 3); });
    connect(fleet, &TCorvaneFleet::nameChanged, this, [this](TCorvane* d, QObject*) {
        const QString name = d->Description();
        // Rows with the same id lie next to each other in the container, so the walk ends at the
        // first different key.
        for (auto it = m_rowOfId.constFind(d->DeviceId()); it != m_rowOfId.cend() && it.key() == d->DeviceId(); ++it)
            it.value()->setText(1, name);
    });
}

void TfmEquipmentConnection::AddDeviceRow(TCorvane* Device)
{
    // While panels are removed in bulk no rows are added; Refresh holds back in the same way.
    if (!m_fleet || !Device || (m_panels && m_panels->BulkRemoving))
        return;
    if (m_rowOfId.contains(Device->DeviceId())) {
        // A re-created device object takes over its row.
        for (auto it = m_rowOfId.constFind(Device->DeviceId()); it != m_rowOfId.cend() && it.key() == Device->DeviceId(); ++it) {
            it.value()->setText(1, Device->Description());
            SetItemImage(it.value(), Device->IsConnected() ? 1 : 0);
        }
        FollowBlinking();
        return;
    }
    // At the device's place in the fleet (a re-created device object keeps its place).
    const auto& devices = m_fleet->Devices();
    int index = m_list->topLevelItemCount();
    // A device at the end of the fleet is appended without a walk. Otherwise the index is the
    // number of devices before it that have a row: with fleet A, B, C and rows for A and C, device
    // B gets index 1.
    if (devices.empty() || devices.back() != Device) {
        index = 0;
        for (const TCorvane* d : devices) {
            if (d == Device)
                break;
            if (m_rowOfId.contains(d->DeviceId()))
                ++index;
        }
    }
    auto* item = new QTreeWidgetItem({QString(), Device->Description()});
    m_list->insertTopLevelItem(index, item);
    item->setData(0, kIdRole, Device->DeviceId());
    m_rowOfId.insert(Device->DeviceId(), item);
    // This also counts the new row, so it must not be entered in m_imageOf beforehand.
    SetItemImage(item, Device->IsConnected() ? 1 : 0);
    FollowBlinking();
}

void TfmEquipmentConnection::RemoveDeviceRow(TCorvane* Device)
{
    if (!Device)
        return;
    const int id = Device->DeviceId();
    // Another device object of that id (the one re-created) keeps its row.
    if (m_fleet && m_fleet->DeviceById(id))
        return;
    // The rows are copied out first, because remove(id) drops all entries of that id.
    const QList<QTreeWidgetItem*> rows = m_rowOfId.values(id);
    m_rowOfId.remove(id);
    for (QTreeWidgetItem* item : rows) {
        // A row in either half of a blink was counted as not up, so its share is taken back.
        if (m_imageOf.value(item, 0) != 1)
            --m_rowsNotUp;
        // m_imageOf is keyed by the item's address, which a later item may reuse, so the entry has
        // to go with the item.
        m_imageOf.remove(item);
        delete item;
    }
    FollowBlinking();
}

int TfmEquipmentConnection::RowImage(int Row) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(Row);
    // -1 stands for a missing row as well as for the blank half of a blink.
    return item ? m_imageOf.value(item, 0) : -1;
}

bool TfmEquipmentConnection::Blinking() const { return m_blink->isActive(); }

void TfmEquipmentConnection::SetRowImage(int Row, int Image)
{
    SetItemImage(m_list->topLevelItem(Row), Image);
}

void TfmEquipmentConnection::SetItemImage(QTreeWidgetItem* item, int Image)
{
    if (!item)
        return;
    const auto old = m_imageOf.constFind(item);
    const bool known = old != m_imageOf.cend();
    if (known && *old == Image)
        return;
    // The count rises when a row is new or was up, and falls below if it is now up. Going from 1
    // to 0 adds one, 0 to -1 changes nothing, -1 to 1 takes one away, and a new row that is up
    // comes out at zero.
    if (!known || *old == 1)
        ++m_rowsNotUp;
    if (Image == 1)
        --m_rowsNotUp;
    m_imageOf.insert(item, Image);
    UpdateStateColumn();
}

void TfmEquipmentConnection::UpdateStateColumn()
{
    // The strip of state pictures, not the row's rectangle: finding a row's
    // place lays out the rows above it (their heights vary with their texts),
    // which made a refresh of n rows cost n² text layouts.
    QHeaderView* header = m_list->header();
    const int left = header->sectionViewportPosition(0);
    m_list->viewport()->update(QRect(left, 0, header->sectionSize(0), m_list->viewport()->height()));
}

bool TfmEquipmentConnection::RowLinkUp(int Row) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(Row);
    if (!item || !m_fleet)
        return false;
    // This asks the device itself, not the recorded picture, which may be in the middle of a
    // blink.
    const TCorvane* device = m_fleet->DeviceById(item->data(0, kIdRole).toInt());
    return device && device->IsConnected();
}

void TfmEquipmentConnection::Refresh()
{
    if (m_panels && m_panels->BulkRemoving)
        return;
    // clear() deletes the items, so both containers holding their addresses and the count must be
    // reset with it.
    m_list->clear();
    m_rowOfId.clear();
    m_imageOf.clear();
    m_rowsNotUp = 0;
    if (m_fleet) {
        // All rows in one insertion: the view lays them out once, when it paints.
        QList<QTreeWidgetItem*> items;
        items.reserve(qsizetype(m_fleet->Devices().size()));
        for (TCorvane* device : m_fleet->Devices()) {
            auto* item = new QTreeWidgetItem({QString(), device->Description()});
            item->setData(0, kIdRole, device->DeviceId());
            m_rowOfId.insert(device->DeviceId(), item);
            const int image = device->IsConnected() ? 1 : 0;
            // The record is written directly, without SetItemImage and its repaint request per
            // row, so the count is kept by hand here.
            m_imageOf.insert(item, image);
            if (image != 1)
                ++m_rowsNotUp;
            items.append(item);
        }
        m_list->addTopLevelItems(items);
    }
    // The timer starts even if all links are up; the first tick then finds nothing to blink and
    // stops it.
    m_blink->start();
}

void TfmEquipmentConnection::SetRowState(int Row, int State)
{
    SetItemState(m_list->topLevelItem(Row), State);
}

void TfmEquipmentConnection::SetItemState(QTreeWidgetItem* Item, int State)
{
    // States 1 and 3 show the link as down, 2 as up; other values leave the row as it is.
    if (State == 1 || State == 3)
        SetItemImage(Item, 0);
    else if (State == 2)
        SetItemImage(Item, 1);
}

void TfmEquipmentConnection::SetConnectionState(const QString& IdCorvaneDevice, int State)
{
    // An empty id is skipped, as it would match a device whose own DeviceMac() is empty.
    if (m_fleet && !IdCorvaneDevice.isEmpty()) {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            const TCorvane* device = m_fleet->DeviceById(m_list->topLevelItem(i)->data(0, kIdRole).toInt());
            if (device && device->DeviceMac() == IdCorvaneDevice)
                SetRowState(i, State);
        }
    }
    FollowBlinking();
}

void TfmEquipmentConnection::SetConnectionStateOfDevice(int IdCorvaneDDBB, int State)
{
    for (auto it = m_rowOfId.constFind(IdCorvaneDDBB); it != m_rowOfId.cend() && it.key() == IdCorvaneDDBB; ++it)
        SetItemState(it.value(), State);
    FollowBlinking();
}

void TfmEquipmentConnection::FollowBlinking()
{
    // An empty list counts as all up, so the timer stops.
    const bool all = m_rowsNotUp <= 0;
    // A running timer is not started again, because that would restart its interval and delay the
    // next tick.
    if (all)
        m_blink->stop();
    else if (!m_blink->isActive())
        m_blink->start();
}

void TfmEquipmentConnection::TimerIsAnyOFFTimer()
{
    bool any = false;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (RowLinkUp(i))
            continue;
        any = true;
        // A row that still shows 1 although its device has dropped turns to 0 first, then
        // alternates between -1 and 0.
        SetRowImage(i, RowImage(i) == 0 ? -1 : 0);
    }
    if (!any)
        m_blink->stop();
}

void TfmEquipmentConnection::ICloseClick() { close(); }

void TfmEquipmentConnection::closeEvent(QCloseEvent* Event)
{
    m_blink->stop();
    Event->accept();
    // The deletion on close comes after this handler, so receivers of closed() still find the
    // window intact.
    emit closed();
}
