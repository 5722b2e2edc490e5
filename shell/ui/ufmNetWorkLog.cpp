#include "shell/ui/ufmNetWorkLog.h"

#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "shell/ui/uLogDeviceTree.h"
#include "storage/udmDataSettings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace corvane::logmode;

TStressItem::TStressItem(int Number, int IdCorvaneDDBB, int Channel, const QString& Destination, int IntervalSeconds)
    : Number(Number)
    , IdCorvaneDDBB(IdCorvaneDDBB)
    , Channel(Channel)
    , Destination(Destination)
    , Interval(IntervalSeconds)
{
    Timer = new QTimer(this);
    Timer->setInterval(qMax(1, IntervalSeconds) * 1000);
}

TfmNetWorkLog::TfmNetWorkLog(QWidget* Owner)
    : QWidget(Owner, Qt::Window)
    , m_dateFormat(GetDateFormatIndicated())
{
    setObjectName(QStringLiteral("fmNetWorkLog"));
    setWindowTitle(QStringLiteral("Stress the equipment"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QString(), QStringLiteral("From"), QStringLiteral("Channel"), QStringLiteral("To"),
                             QStringLiteral("Interval"), QStringLiteral("Iter")});
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("BAdd"));
    auto* del = new QPushButton(QStringLiteral("Delete"), this);
    del->setObjectName(QStringLiteral("BDel"));
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    layout->addWidget(m_memo, 1);
    connect(add, &QPushButton::clicked, this, &TfmNetWorkLog::BAddClick);
    connect(del, &QPushButton::clicked, this, &TfmNetWorkLog::BDelClick);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { ListView1DblClick(m_list->indexOfTopLevelItem(item)); });
    resize(800, 500);
}

TfmNetWorkLog::~TfmNetWorkLog()
{
    for (auto& item : m_items) {
        item->Timer->stop();
        item->OnState = nullptr;
        item->OnIteration = nullptr;
    }
}

void TfmNetWorkLog::SetPanelList(TCorvaneBrisalVisualList* List) { m_panels = List; }

void TfmNetWorkLog::AttachFleet(corvane::TCorvaneFleet* Fleet)
{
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
    return Row >= 0 && Row < int(m_items.size()) ? m_items[size_t(Row)].get() : nullptr;
}

void TfmNetWorkLog::AddStressItem(int IdCorvaneDDBB, int Channel, int IntervalSeconds, const QString& Destination)
{
    TfmCorvaneVisual* panel = m_panels ? m_panels->GetByDeviceId(IdCorvaneDDBB) : nullptr;
    if (!panel || !panel->Device)
        return;
    auto item = std::make_unique<TStressItem>(m_counter, IdCorvaneDDBB, Channel, Destination, IntervalSeconds);
    TStressItem* raw = item.get();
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
    connect(raw->Timer, &QTimer::timeout, this, [this, raw] { StressTick(raw); });
    new QTreeWidgetItem(m_list, {QString::number(m_counter), DescriptionAndAddress(*panel->Device),
                                 ChannelCaption(Channel, 1), Destination, QString::number(IntervalSeconds),
                                 QStringLiteral("0")});
    ++m_counter;
    m_items.push_back(std::move(item));
}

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
    ++Item->Iterations;
    TfmCorvaneVisual* panel = m_panels ? m_panels->GetByDeviceId(Item->IdCorvaneDDBB) : nullptr;
    if (panel && panel->Device && panel->Device->IsConnected()) {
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
    item->OnState = nullptr;
    item->OnIteration = nullptr;
    m_items.erase(m_items.begin() + row);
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
{
    setObjectName(QStringLiteral("fmNetWorkLogAdd"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Stress the equipment"));
    auto* form = new QFormLayout(this);
    m_devices = new QComboBox(this);
    m_devices->setObjectName(QStringLiteral("cbDevices"));
    const int count = List ? List->Count() : 0;
    for (int i = 0; i < count; ++i)
        if (TfmCorvaneVisual* panel = List->GetItem(i); panel && panel->Device)
            m_devices->addItem(DescriptionAndAddress(*panel->Device), panel->IdCorvaneDDBB);
    if (m_devices->count() > 0)
        m_devices->setCurrentIndex(0);
    m_destination = new QLineEdit(QStringLiteral("sip:test@192.0.2.10"), this);
    m_destination->setObjectName(QStringLiteral("EDestination"));
    m_channels = new QComboBox(this);
    m_channels->setObjectName(QStringLiteral("cbChannel"));
    m_channels->addItems({QStringLiteral("Channel 1"), QStringLiteral("Channel 2")});
    m_interval = new QLineEdit(QStringLiteral("10"), this);
    m_interval->setObjectName(QStringLiteral("EInterval"));
    m_interval->setValidator(new QIntValidator(1, 86400, this));
    form->addRow(QStringLiteral("Equipment"), m_devices);
    form->addRow(QStringLiteral("Destination"), m_destination);
    form->addRow(QStringLiteral("Channel"), m_channels);
    form->addRow(QStringLiteral("Interval (sec.)"), m_interval);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BOk"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BCancel"));
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, &TfmNetWorkLogAdd::BOkClick);
    connect(cancel, &QPushButton::clicked, this, &TfmNetWorkLogAdd::BCancelClick);
}

void TfmNetWorkLogAdd::BOkClick()
{
    bool ok = false;
    const int interval = m_interval->text().toInt(&ok);
    if (!ok || interval <= 0 || m_devices->currentIndex() < 0)
        return;
    m_owner->AddStressItem(m_devices->currentData().toInt(), m_channels->currentIndex() == 0 ? 0 : 1, interval,
                           m_destination->text());
    close();
}

void TfmNetWorkLogAdd::BCancelClick() { close(); }
