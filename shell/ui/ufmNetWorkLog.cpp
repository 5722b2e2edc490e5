/*
 * Keeps a log of devices connecting and disconnecting, newest line first, and runs stress items
 * that send call commands at an interval. AddStressItem creates a stopped item, a double click
 * starts or stops it, and its timer leads to StressTick. Row i of the list belongs to m_items[i],
 * so both must be added to and removed from together. Items hold device ids of the current panel
 * list and are dropped with it. TfmNetWorkLogAdd collects the values for a new item and calls
 * AddStressItem of its owner.
 */
#include "shell/ui/ufmNetWorkLog.h"
#include "protocol/ui/uWindowKit.h"

#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "shell/ui/uLogDeviceTree.h"
#include "storage/udmDataSettings.h"
#include "ui_ufmNetWorkLog.h"
#include "ui_ufmNetWorkLogAdd.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace corvane::logmode;

TStressItem::TStressItem(int Number, int IdCorvaneDDBB, int Channel, const QString& Destination, int IntervalSeconds)
    : Number(Number)
    , IdCorvaneDDBB(IdCorvaneDDBB)
    , Channel(Channel)
    , Destination(Destination)
    , Interval(IntervalSeconds)
{
    Timer = new QTimer(this);
    // At least one second: an interval of 0 gives 1000 ms. The dialog's upper limit of 86400 gives
    // 86400000, which fits an int.
    Timer->setInterval(qMax(1, IntervalSeconds) * 1000);
}

TfmNetWorkLog::TfmNetWorkLog(QWidget* Owner)
    : QWidget(Owner, corvane::kOverOpenerWindow)
    , m_dateFormat(GetDateFormatIndicated())
    , ui(std::make_unique<Ui::TfmNetWorkLog>())
{
    ui->setupUi(this);
    corvane::CentreOverOwnerOnFirstShow(this);
    m_list = ui->ListView1;
    m_memo = ui->Memo1;
    connect(ui->BAdd, &QPushButton::clicked, this, &TfmNetWorkLog::BAddClick);
    connect(ui->BDel, &QPushButton::clicked, this, &TfmNetWorkLog::BDelClick);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { ListView1DblClick(m_list->indexOfTopLevelItem(item)); });
}

TfmNetWorkLog::~TfmNetWorkLog()
{
    // The callbacks write to the list and the memo, so they are cut before these go.
    for (auto& item : m_items) {
        item->Timer->stop();
        item->OnState = nullptr;
        item->OnIteration = nullptr;
    }
}

void TfmNetWorkLog::SetPanelList(TCorvaneBrisalVisualList* List)
{
    // The same list keeps its items running. A null list clears them even if m_panels is null
    // already.
    if (List == m_panels && List)
        return;
    // Stress items name their devices by database id, which another
    // installation gives to other devices: they stop with the old list.
    for (auto& item : m_items) {
        item->Timer->stop();
        item->OnState = nullptr;
        item->OnIteration = nullptr;
    }
    m_items.clear();
    m_list->clear();
    // The dialog offers the devices of the old list.
    if (m_add)
        m_add->close();
    m_panels = List;
}

void TfmNetWorkLog::AttachFleet(corvane::TCorvaneFleet* Fleet)
{
    // Without this, going from one fleet to another would log the events of both.
    if (m_fleet)
        disconnect(m_fleet, nullptr, this, nullptr);
    m_fleet = Fleet;
    if (!Fleet)
        return;
    const auto line = [this](const QString& what, TCorvane* d) {
        AddLogLine(what + d->Description() + QStringLiteral(" -") + d->Host());
    };
    connect(Fleet, &corvane::TCorvaneFleet::connected, this,
            [line](TCorvane* d, int, const QString&) { line(QStringLiteral("Connected  "), d); });
    connect(Fleet, &corvane::TCorvaneFleet::disconnected, this,
            [line](TCorvane* d, int, const QString&) { line(QStringLiteral("Disconnected  "), d); });
}

QString TfmNetWorkLog::Now() const { return FormatDateTimeText(m_dateFormat, QDateTime::currentDateTime()); }

void TfmNetWorkLog::AddLogLine(const QString& Text)
{
    QTextCursor cursor(m_memo->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(Now() + QStringLiteral("      ") + Text + u'\n');
}

TStressItem* TfmNetWorkLog::Item(int Row) const
{
    // Row -1, which indexOfTopLevelItem returns for an item it does not find, gives null like any
    // row past the end.
    return Row >= 0 && Row < int(m_items.size()) ? m_items[size_t(Row)].get() : nullptr;
}

void TfmNetWorkLog::AddStressItem(int IdCorvaneDDBB, int Channel, int IntervalSeconds, const QString& Destination)
{
    TfmCorvaneVisual* panel = m_panels ? m_panels->GetByDeviceId(IdCorvaneDDBB) : nullptr;
    if (!panel || !panel->Device)
        return;
    auto item = std::make_unique<TStressItem>(m_counter, IdCorvaneDDBB, Channel, Destination, IntervalSeconds);
    TStressItem* raw = item.get();
    // Looks the row up by number, since deletions shift the rows: after deleting item 2 of 1, 2
    // and 3, number 3 is in row 1. The comma makes both list updates one statement under the if.
    raw->OnState = [this](int number, bool running) {
        for (int i = 0; i < int(m_items.size()); ++i)
            if (m_items[size_t(i)]->Number == number)
                m_list->topLevelItem(i)->setData(0, Qt::UserRole, running ? 1 : 0),
                    m_list->topLevelItem(i)->setText(0, running ? QStringLiteral(">") : QString());
        QTextCursor cursor(m_memo->document());
        cursor.movePosition(QTextCursor::Start);
        cursor.insertText(Now() + QStringLiteral("  ") + QString::number(number) + QStringLiteral("   ") +
                          (running ? QStringLiteral("Started") : QStringLiteral("Stopped")) + u'\n');
    };
    raw->OnIteration = [this](int number, int count) {
        for (int i = 0; i < int(m_items.size()); ++i)
            if (m_items[size_t(i)]->Number == number)
                m_list->topLevelItem(i)->setText(5, QString::number(count));
    };
    // The timer is a child of the item, so erasing the item also ends this connection and raw is
    // not used after it. Moving the unique_ptr below does not move the item itself.
    connect(raw->Timer, &QTimer::timeout, this, [this, raw] { StressTick(raw); });
    new QTreeWidgetItem(m_list, {QString::number(m_counter), DescriptionAndAddress(*panel->Device),
                                 ChannelCaption(Channel, 1), Destination, QString::number(IntervalSeconds),
                                 QStringLiteral("0")});
    // Numbers are not given again after a deletion, which keeps the search by number unique.
    ++m_counter;
    m_items.push_back(std::move(item));
}

// Iterations is not reset, so a restarted item counts on; its first tick comes after a full
// interval.
void TfmNetWorkLog::ListView1DblClick(int Row)
{
    TStressItem* item = Item(Row);
    if (!item)
        return;
    if (item->Running)
        item->Timer->stop();
    else
        item->Timer->start();
    item->Running = !item->Running;
    if (item->OnState)
        item->OnState(item->Number, item->Running);
}

void TfmNetWorkLog::StressTick(TStressItem* Item)
{
    // Counts ticks, not calls: it also rises while the device is missing, not connected or needs
    // no command.
    ++Item->Iterations;
    TfmCorvaneVisual* panel = m_panels ? m_panels->GetByDeviceId(Item->IdCorvaneDDBB) : nullptr;
    if (panel && panel->Device && panel->Device->IsConnected()) {
        // 1 sends the command with true, 2 sends it with false, and any other answer waits for the
        // next tick.
        switch (StressAction(panel->Device->GetChannelCallState(Item->Channel))) {
        case 1: panel->Device->SendCallCommand(Item->Channel, true, Item->Destination); break;
        case 2: panel->Device->SendCallCommand(Item->Channel, false, Item->Destination); break;
        default: break;
        }
    }
    if (Item->OnIteration)
        Item->OnIteration(Item->Number, Item->Iterations);
}

void TfmNetWorkLog::BDelClick()
{
    QTreeWidgetItem* selected = m_list->currentItem();
    if (!selected)
        return;
    const int row = m_list->indexOfTopLevelItem(selected);
    TStressItem* item = Item(row);
    if (!item)
        return;
    item->Timer->stop();
    // OnState is cleared without being called, so a deletion writes no "Stopped" line.
    item->OnState = nullptr;
    item->OnIteration = nullptr;
    m_items.erase(m_items.begin() + row);
    // takeTopLevelItem gives up ownership, hence the delete.
    delete m_list->takeTopLevelItem(row);
}

void TfmNetWorkLog::BAddClick()
{
    if (m_add)
        return;
    m_add = new TfmNetWorkLogAdd(this, m_panels);
    m_add->show();
}

TfmNetWorkLogAdd::TfmNetWorkLogAdd(TfmNetWorkLog* Owner, TCorvaneBrisalVisualList* List)
    : QDialog(Owner)
    , m_owner(Owner)
    , ui(std::make_unique<Ui::TfmNetWorkLogAdd>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    m_devices = ui->cbDevices;
    const int count = List ? List->Count() : 0;
    // The device id travels as item data and is read back in BOkClick. A null list leaves the box
    // empty, and BOkClick then adds nothing.
    for (int i = 0; i < count; ++i)
        if (TfmCorvaneVisual* panel = List->GetItem(i); panel && panel->Device)
            m_devices->addItem(DescriptionAndAddress(*panel->Device), panel->IdCorvaneDDBB);
    if (m_devices->count() > 0)
        m_devices->setCurrentIndex(0);
    m_destination = ui->EDestination;
    m_channels = ui->cbChannel;
    m_interval = ui->EInterval;
    m_interval->setValidator(new QIntValidator(1, 86400, this));
    connect(ui->BOk, &QPushButton::clicked, this, &TfmNetWorkLogAdd::BOkClick);
    connect(ui->BCancel, &QPushButton::clicked, this, &TfmNetWorkLogAdd::BCancelClick);
}

TfmNetWorkLogAdd::~TfmNetWorkLogAdd() = default;

void TfmNetWorkLogAdd::BOkClick()
{
    bool ok = false;
    const int interval = m_interval->text().toInt(&ok);
    // The validator lets unfinished input such as an empty text or 0 stand in the field, so the
    // value is checked again; the dialog stays open if it fails.
    if (!ok || interval <= 0 || m_devices->currentIndex() < 0)
        return;
    // The first entry of the channel box is channel 0; the others give channel 1.
    m_owner->AddStressItem(m_devices->currentData().toInt(), m_channels->currentIndex() == 0 ? 0 : 1, interval,
                           m_destination->text());
    close();
}

void TfmNetWorkLogAdd::BCancelClick() { close(); }
