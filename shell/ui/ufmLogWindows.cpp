#include "shell/ui/ufmLogWindows.h"

#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstQwp.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "protocol/uProgramPaths.h"
#include "protocol/ui/ufmXMLTreeView.h"
#include "shell/ui/uLogDeviceTree.h"
#include "shell/ui/uShellServices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace corvane::logmode;

namespace {
QLabel* plainLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

// ------------------------------------------------------------------ common part

TfmLogDeviceWindow::TfmLogDeviceWindow(QWidget* Owner, const QString& Caption, bool TreeWithModel)
    : QWidget(Owner, Qt::Window)
    , m_withModel(TreeWithModel)
{
    setWindowTitle(Caption);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeEquipment"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { TreeEquipmentChange(); });
}

void TfmLogDeviceWindow::SetPanelList(TCorvaneBrisalVisualList* List)
{
    m_panels = List;
    corvane::TCorvaneFleet* fleet = List ? &List->Fleet() : nullptr;
    if (fleet == m_fleet)
        return;
    if (m_fleet)
        disconnect(m_fleet, nullptr, this, nullptr);
    m_fleet = fleet;
    if (fleet)
        SubscribeFleet(*fleet);
}

int TfmLogDeviceWindow::SelectedId() const { return SelectedDeviceId(m_tree); }

void TfmLogDeviceWindow::SelectDevice(int IdCorvaneDDBB)
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->data(0, DeviceIdRole).toInt() == IdCorvaneDDBB)
            m_tree->setCurrentItem(m_tree->topLevelItem(i));
}

TfmCorvaneVisual* TfmLogDeviceWindow::SelectedPanel() const
{
    const int id = SelectedId();
    if (id < 0 || !m_panels)
        return nullptr;
    TfmCorvaneVisual* panel = m_panels->GetByDeviceId(id);
    return panel && panel->Device ? panel : nullptr;
}

void TfmLogDeviceWindow::RebuildTree()
{
    {
        const QSignalBlocker block(m_tree);
        FillDeviceTree(m_tree, m_panels, m_withModel);
    }
    TreeEquipmentChange();
}

// Closing only hides: the windows live until the program ends.
void TfmLogDeviceWindow::closeEvent(QCloseEvent* Event)
{
    Event->accept();
}

// ---------------------------------------------------------------- sockets window

TfmSocketsList::TfmSocketsList(QWidget* Owner)
    : TfmLogDeviceWindow(Owner, QStringLiteral("SocketList"), false)
{
    setObjectName(QStringLiteral("fmSocketsList"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_computer = plainLabel(this, "LComputer");
    m_computer->setText(GetComputerNameText() + u'\n' + GetUserNameText() + u'\n' + GetLocalIPAddress());
    left->addWidget(m_computer);
    left->addWidget(m_tree, 1);
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    m_selected = plainLabel(this, "LSelected");
    right->addWidget(m_selected);
    auto makeList = [this](const char* name, const QString& caption) {
        auto* list = new QTreeWidget(this);
        list->setObjectName(QString::fromLatin1(name));
        list->setRootIsDecorated(false);
        list->setHeaderLabels({caption, QStringLiteral("local address"), QStringLiteral("remote address")});
        list->setColumnWidth(0, 40);
        return list;
    };
    m_tcp = makeList("ListTCP", QStringLiteral("TCP"));
    m_udp = makeList("ListUDP", QStringLiteral("UPD"));
    right->addWidget(m_tcp, 1);
    right->addWidget(m_udp, 1);
    layout->addLayout(right, 2);
    resize(800, 450);
}

TfmSocketsList::~TfmSocketsList() = default;

void TfmSocketsList::SubscribeFleet(corvane::TCorvaneFleet& Fleet)
{
    connect(&Fleet, &corvane::TCorvaneFleet::socketInfo, this,
            [this](TCorvane* d, QObject*) { SocketInfo(d->DeviceId()); });
}

void TfmLogDataIn::SubscribeFleet(corvane::TCorvaneFleet& Fleet)
{
    connect(&Fleet, &corvane::TCorvaneFleet::rawDataIn, this,
            [this](TCorvane* d, const QString& text) { DataIn(d->DeviceId(), text); });
}

void TfmEquipmentScreen::SubscribeFleet(corvane::TCorvaneFleet& Fleet)
{
    connect(&Fleet, &corvane::TCorvaneFleet::screenImage, this,
            [this](TCorvane* d, const QString&) { ScreenReceived(d->DeviceId()); });
}

void TfmSocketsList::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    FormShow();
}

void TfmSocketsList::FormShow()
{
    RebuildTree();
    if (!m_panels)
        return;
    QPointer<TCorvaneBrisalVisualList> panels = m_panels;
    QTimer::singleShot(50, this, [panels] {
        if (!panels)
            return;
        for (int i = 0; i < panels->Count(); ++i)
            if (TfmCorvaneVisual* panel = panels->GetItem(i); panel && panel->Device)
                panel->Device->SendQueryInfoSocket();
    });
}

QString TfmSocketsList::SelectedLabel() const { return m_selected->text(); }

void TfmSocketsList::TreeEquipmentChange()
{
    TfmCorvaneVisual* panel = SelectedPanel();
    m_selected->setText(panel ? DeviceDescription(*panel->Device) + u'\n' + panel->Device->Host() : QString());
    FillLists();
}

void TfmSocketsList::FillLists()
{
    m_tcp->clear();
    m_udp->clear();
    TfmCorvaneVisual* panel = SelectedPanel();
    if (!panel)
        return;
    const TSocketInfoList& sockets = panel->Device->Info().Sockets;
    for (int i = 0; i < sockets.Count(); ++i) {
        const TSocketInfo socket = sockets.GetItem(i);
        QTreeWidget* list = socket.LocalAddress.contains(QLatin1String("tcp")) ? m_tcp : m_udp;
        new QTreeWidgetItem(list, {socket.Value, socket.LocalAddress, socket.RemoteAddress});
    }
}

void TfmSocketsList::SocketInfo(int IdCorvaneDDBB)
{
    if (IdCorvaneDDBB == SelectedId())
        FillLists();
}

// -------------------------------------------------------------- data tree window

TfmLogSystemAndErrors::TfmLogSystemAndErrors(QWidget* Owner)
    : TfmLogDeviceWindow(Owner, QStringLiteral("Equipment Data Tree"), true)
{
    setObjectName(QStringLiteral("fmLogSystemAndErrors"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(m_tree, 1);
    auto* folder = button(QStringLiteral("Log folder"), "B1", this);
    auto* notepad = button(QStringLiteral("Notepad"), "BNotePad", this);
    left->addWidget(folder);
    left->addWidget(notepad);
    layout->addLayout(left);
    m_data = new QTreeWidget(this);
    m_data->setObjectName(QStringLiteral("TreeData"));
    m_data->setHeaderHidden(true);
    layout->addWidget(m_data, 2);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->hide();
    connect(folder, &QPushButton::clicked, this, &TfmLogSystemAndErrors::B1Click);
    connect(notepad, &QPushButton::clicked, this, &TfmLogSystemAndErrors::BNotePadClick);
    resize(800, 550);
}

void TfmLogSystemAndErrors::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    FormShow();
}

void TfmLogSystemAndErrors::FormShow() { RebuildTree(); }

QString TfmLogSystemAndErrors::MemoText() const { return m_memo->toPlainText(); }

void TfmLogSystemAndErrors::TreeEquipmentChange()
{
    m_data->clear();
    m_memo->clear();
    TfmCorvaneVisual* panel = SelectedPanel();
    if (!panel || panel->Device->LastSystemXml.isEmpty())
        return;
    const TCorvane& device = *panel->Device;
    const QString masked = corvane::MaskXmlPasswords(device.LastSystemXml);
    XMLToTreeView(m_data, false, masked,
                  DescriptionAndAddress(device) + QStringLiteral(" -") + ModelToDisplayName(device.Model()));
    m_memo->setPlainText(masked);
}

void TfmLogSystemAndErrors::B1Click()
{
    corvane::ShellServices::OpenLocalFile(corvane::ProgramSubPath(QStringLiteral("log")));
}

void TfmLogSystemAndErrors::BNotePadClick() { OpenInNotepad(m_memo->toPlainText()); }

// ---------------------------------------------------------------- data-in window

TfmLogDataIn::TfmLogDataIn(QWidget* Owner)
    : TfmLogDeviceWindow(Owner, QStringLiteral("System IPPort DataIn"), true)
{
    setObjectName(QStringLiteral("fmLogDataIn"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    auto* right = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    m_selected = plainLabel(this, "LSelected");
    m_active = new QCheckBox(QStringLiteral("Active"), this);
    m_active->setObjectName(QStringLiteral("CheckBox1"));
    top->addWidget(m_selected, 1);
    top->addWidget(m_active);
    right->addLayout(top);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    right->addWidget(m_memo, 1);
    auto* buttons = new QHBoxLayout;
    auto* clear = button(QStringLiteral("Clear"), "B1", this);
    auto* notepad = button(QStringLiteral("Notepad"), "BNotePad", this);
    buttons->addWidget(clear);
    buttons->addWidget(notepad);
    buttons->addStretch(1);
    right->addLayout(buttons);
    layout->addLayout(right, 3);
    connect(m_active, &QCheckBox::clicked, this, &TfmLogDataIn::CheckBox1Click);
    connect(clear, &QPushButton::clicked, this, &TfmLogDataIn::B1Click);
    connect(notepad, &QPushButton::clicked, this, &TfmLogDataIn::BNotePadClick);
    resize(900, 550);
}

void TfmLogDataIn::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    FormShow();
}

void TfmLogDataIn::FormShow() { RebuildTree(); }

QString TfmLogDataIn::MemoText() const { return m_memo->toPlainText(); }

void TfmLogDataIn::SetTap()
{
    if (TfmCorvaneVisual* panel = SelectedPanel(); panel && panel->Device->Link)
        panel->Device->Link->RawDataTap = m_active->isChecked();
}

void TfmLogDataIn::CheckBox1Click()
{
    // The tap may open in the middle of a message.
    m_masker.Resync();
    SetTap();
}

void TfmLogDataIn::TreeEquipmentChange()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    m_selected->setText(item ? item->text(0) : QString());
    SetTap();
}

void TfmLogDataIn::DataIn(int IdCorvaneDDBB, const QString& Text)
{
    if (IdCorvaneDDBB < 0 || IdCorvaneDDBB != SelectedId() || !m_active->isChecked())
        return;
    // Pieces of one stream: a secret cut between two of them is still masked.
    if (m_maskedDevice != IdCorvaneDDBB) {
        m_masker.Resync();
        m_maskedDevice = IdCorvaneDDBB;
    }
    const QByteArray shown = m_masker.Feed(Text.toUtf8());
    if (shown.isEmpty())
        return;
    QTextCursor cursor(m_memo->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromUtf8(shown));
}

void TfmLogDataIn::B1Click() { m_memo->clear(); }

void TfmLogDataIn::BNotePadClick() { OpenInNotepad(m_memo->toPlainText()); }

// ----------------------------------------------------------------- screen window

TfmEquipmentScreen::TfmEquipmentScreen(QWidget* Owner)
    : TfmLogDeviceWindow(Owner, QStringLiteral("Equipment Screen"), true)
{
    setObjectName(QStringLiteral("fmEquipmentScreen"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    auto* right = new QVBoxLayout;
    m_selected = plainLabel(this, "LSelected");
    m_count = plainLabel(this, "LCount");
    m_count->setText(QStringLiteral("4"));
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("ImageScreen"));
    m_picture->setMinimumSize(320, 120);
    right->addWidget(m_selected);
    right->addWidget(m_count);
    right->addWidget(m_picture, 1);
    layout->addLayout(right, 2);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TfmEquipmentScreen::Timer1Timer);
    resize(700, 300);
}

void TfmEquipmentScreen::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    FormShow();
}

void TfmEquipmentScreen::FormShow()
{
    // The first tick after opening asks at once.
    m_counter = 1;
    m_timer->start();
    RebuildTree();
}

QString TfmEquipmentScreen::CountText() const { return m_count->text(); }

void TfmEquipmentScreen::TreeEquipmentChange()
{
    m_picture->clear();
    TfmCorvaneVisual* panel = SelectedPanel();
    m_selected->setText(panel ? DeviceDescription(*panel->Device) + u'\n' + panel->Device->Host() : QString());
}

void TfmEquipmentScreen::Timer1Timer()
{
    TfmCorvaneVisual* panel = SelectedPanel();
    if (!panel)
        return;
    --m_counter;
    m_count->setText(QString::number(m_counter));
    if (m_counter <= 0) {
        // The device object asks for the screen only on the panel's command;
        // this window asks its link directly, as the panel's command does.
        if (panel->Device->Link)
            panel->Device->Link->Send(qskGrabScreen, QString());
        m_counter = 4;
    }
    m_count->setText(QString::number(m_counter));
}

void TfmEquipmentScreen::ScreenReceived(int IdCorvaneDDBB)
{
    if (IdCorvaneDDBB != SelectedId())
        return;
    if (TfmCorvaneVisual* panel = SelectedPanel(); panel && panel->ScreenImage)
        m_picture->setPixmap(panel->ScreenImage->pixmap());
}

void TfmEquipmentScreen::closeEvent(QCloseEvent* Event)
{
    m_counter = 4;
    m_count->setText(QStringLiteral("4"));
    m_timer->stop();
    TfmLogDeviceWindow::closeEvent(Event);
}
