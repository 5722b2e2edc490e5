#include "shell/ui/ufmEquipmentConnection.h"

#include "device/uTCorvane.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "protocol/ui/uWindowKit.h"
#include "ui_ufmEquipmentConnection.h"

#include <QCloseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {
constexpr int kIdRole = Qt::UserRole;

QIcon StateIcon(int image)
{
    static QIcon icons[2];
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
    m_blink = new QTimer(this);
    m_blink->setInterval(500);
    connect(m_blink, &QTimer::timeout, this, &TfmEquipmentConnection::TimerIsAnyOFFTimer);
    connect(closeButton, &QToolButton::clicked, this, &TfmEquipmentConnection::ICloseClick);
    Refresh();
}

TfmEquipmentConnection::~TfmEquipmentConnection() = default;

void TfmEquipmentConnection::SetPanelList(TCorvaneBrisalVisualList* List)
{
    m_panels = List;
    Refresh();
}

int TfmEquipmentConnection::RowImage(int Row) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(Row);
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
    if (!known || *old == 1)
        ++m_rowsNotUp;
    if (Image == 1)
        --m_rowsNotUp;
    m_imageOf.insert(item, Image);
    item->setIcon(1, StateIcon(Image));
}

bool TfmEquipmentConnection::RowLinkUp(int Row) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(Row);
    if (!item || !m_panels)
        return false;
    TfmCorvaneVisual* panel = m_panels->GetByDeviceId(item->data(0, kIdRole).toInt());
    return panel && panel->Device && panel->Device->IsConnected();
}

void TfmEquipmentConnection::Refresh()
{
    if (m_panels && m_panels->BulkRemoving)
        return;
    m_list->clear();
    m_rowOfId.clear();
    m_imageOf.clear();
    m_rowsNotUp = 0;
    const int count = m_panels ? m_panels->Count() : 0;
    for (int i = 0; i < count; ++i) {
        TfmCorvaneVisual* panel = m_panels->GetItem(i);
        if (!panel || !panel->Device)
            continue;
        auto* item = new QTreeWidgetItem(m_list, {QString(), panel->Device->Database
                                                                  ? panel->Device->Database->GetDeviceDescription()
                                                                  : QString()});
        item->setData(0, kIdRole, panel->IdCorvaneDDBB);
        m_rowOfId.insert(panel->IdCorvaneDDBB, item);
        SetRowImage(m_list->topLevelItemCount() - 1, panel->Device->IsConnected() ? 1 : 0);
    }
    m_blink->start();
}

void TfmEquipmentConnection::SetRowState(int Row, int State)
{
    SetItemState(m_list->topLevelItem(Row), State);
}

void TfmEquipmentConnection::SetItemState(QTreeWidgetItem* Item, int State)
{
    if (State == 1 || State == 3)
        SetItemImage(Item, 0);
    else if (State == 2)
        SetItemImage(Item, 1);
}

void TfmEquipmentConnection::SetConnectionState(const QString& IdCorvaneDevice, int State)
{
    if (m_panels && !IdCorvaneDevice.isEmpty()) {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            TfmCorvaneVisual* panel = m_panels->GetByDeviceId(m_list->topLevelItem(i)->data(0, kIdRole).toInt());
            if (panel && panel->Device && panel->Device->Database
                && panel->Device->Database->IdCorvaneDevice == IdCorvaneDevice)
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
    const bool all = m_rowsNotUp <= 0;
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
    if (OnClose) {
        auto handler = std::move(OnClose);
        OnClose = nullptr;
        handler(this);
    }
}
