/*
 * Shows what one chosen device reports (sockets, system data, incoming text or screen) in four
 * windows with a common device tree. SetPanelList hands over the devices and subscribes to their
 * fleet; it calls a virtual method, so it needs a fully built window. Showing a window rebuilds
 * the tree, which ends in TreeEquipmentChange, where the window refreshes itself for the selected
 * device. Fleet signals are dropped unless their device id matches the selection. A subclass must
 * call UseTree in its constructor, because the shared code works on that tree.
 */
#include "shell/ui/ufmLogWindows.h"
#include "protocol/ui/uWindowKit.h"

#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneBrisalConstQwp.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "protocol/uProgramPaths.h"
#include "protocol/ui/ufmXMLTreeView.h"
#include "shell/ui/uLogDeviceTree.h"
#include "shell/ui/uShellServices.h"
#include "ui_ufmEquipmentScreen.h"
#include "ui_ufmLogDataIn.h"
#include "ui_ufmLogSystemAndErrors.h"
#include "ui_ufmSocketsList.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace corvane::logmode;

// ------------------------------------------------------------------ common part

TfmLogDeviceWindow::TfmLogDeviceWindow(QWidget* Owner, const QString& Caption, bool TreeWithModel)
    : QWidget(Owner, corvane::kOverOpenerWindow)
    , m_withModel(TreeWithModel)
{
    setWindowTitle(Caption);
    corvane::CentreOverOwnerOnFirstShow(this);
}

void TfmLogDeviceWindow::UseTree(QTreeWidget* Tree)
{
    m_tree = Tree;
    // The call is virtual, so a change of selection reaches the subclass's own version.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { TreeEquipmentChange(); });
}

void TfmLogDeviceWindow::SetPanelList(TCorvaneBrisalVisualList* List)
{
    m_panels = List;
    corvane::TCorvaneFleet* fleet = List ? &List->Fleet() : nullptr;
    // m_panels is updated above in any case. The same fleet stays subscribed once, as a second
    // subscription would deliver its signals twice.
    if (fleet == m_fleet)
        return;
    // Drops whatever SubscribeFleet connected from the old fleet to this window.
    if (m_fleet)
        disconnect(m_fleet, nullptr, this, nullptr);
    m_fleet = fleet;
    if (fleet)
        SubscribeFleet(*fleet);
}

int TfmLogDeviceWindow::SelectedId() const { return SelectedDeviceId(m_tree); }

// An unknown id leaves the selection as it is.
void TfmLogDeviceWindow::SelectDevice(int IdCorvaneDDBB)
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->data(0, DeviceIdRole).toInt() == IdCorvaneDDBB)
            m_tree->setCurrentItem(m_tree->topLevelItem(i));
}

// A negative id means nothing is selected. A panel without a Device counts as none, so callers can
// use panel->Device once the result is not null.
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
        // Filling could fire currentItemChanged for passing states; the signals are held back for
        // this scope and TreeEquipmentChange is called once at the end.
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
    , ui(std::make_unique<Ui::TfmSocketsList>())
{
    ui->setupUi(this);
    UseTree(ui->TreeEquipment);
    m_computer = ui->LComputer;
    // Read once at construction, one value per line.
    m_computer->setText(GetComputerNameText() + u'\n' + GetUserNameText() + u'\n' + GetLocalIPAddress());
    m_selected = ui->LSelected;
    m_tcp = ui->ListTCP;
    m_udp = ui->ListUDP;
    for (QTreeWidget* list : {m_tcp, m_udp})
        list->setColumnWidth(0, 40);
}

// Defaulted here and not in the header, because unique_ptr needs the complete Ui type to delete
// it.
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
    // The signal's text is not used; ScreenReceived takes the picture from the panel.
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
    // The list may be gone after the 50 ms, hence the QPointer; the context object cancels the
    // call if the window itself is deleted.
    QPointer<TCorvaneBrisalVisualList> panels = m_panels;
    QTimer::singleShot(50, this, [panels] {
        if (!panels)
            return;
        // Devices other than the selected one are asked too; their sockets are read from Info()
        // when they get selected.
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

// Both lists are emptied first, so they stay empty without a selected device.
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
        // The match is case-sensitive; an entry without "tcp" in lower case goes to the UDP list.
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
    , ui(std::make_unique<Ui::TfmLogSystemAndErrors>())
{
    ui->setupUi(this);
    UseTree(ui->TreeEquipment);
    m_data = ui->TreeData;
    m_memo = ui->Memo1;
    connect(ui->B1, &QPushButton::clicked, this, &TfmLogSystemAndErrors::B1Click);
    connect(ui->BNotePad, &QPushButton::clicked, this, &TfmLogSystemAndErrors::BNotePadClick);
}

TfmLogSystemAndErrors::~TfmLogSystemAndErrors() = default;

void TfmLogSystemAndErrors::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    FormShow();
}

void TfmLogSystemAndErrors::FormShow() { RebuildTree(); }

QString TfmLogSystemAndErrors::MemoText() const { return m_memo->toPlainText(); }

void TfmLogSystemAndErrors::TreeEquipmentChange()
{
    // Cleared before the checks, so a device without a reply does not show the previous one's
    // data.
    m_data->clear();
    m_memo->clear();
    TfmCorvaneVisual* panel = SelectedPanel();
    if (!panel || panel->Device->SystemXml().isEmpty())
        return;
    const TCorvane& device = *panel->Device;
    // Passwords are masked once here; the tree, the memo and the text passed to Notepad come from
    // this copy.
    const QString masked = corvane::MaskXmlPasswords(device.SystemXml());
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
    , ui(std::make_unique<Ui::TfmLogDataIn>())
{
    ui->setupUi(this);
    UseTree(ui->TreeEquipment);
    m_selected = ui->LSelected;
    m_active = ui->CheckBox1;
    m_memo = ui->Memo1;
    connect(m_active, &QCheckBox::clicked, this, &TfmLogDataIn::CheckBox1Click);
    connect(ui->B1, &QPushButton::clicked, this, &TfmLogDataIn::B1Click);
    connect(ui->BNotePad, &QPushButton::clicked, this, &TfmLogDataIn::BNotePadClick);
}

TfmLogDataIn::~TfmLogDataIn() = default;

void TfmLogDataIn::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    FormShow();
}

void TfmLogDataIn::FormShow() { RebuildTree(); }

QString TfmLogDataIn::MemoText() const { return m_memo->toPlainText(); }

// Passes the state of the check box on to the selected device; without one nothing happens.
void TfmLogDataIn::SetTap()
{
    if (TfmCorvaneVisual* panel = SelectedPanel(); panel && panel->Device)
        panel->Device->SetRawDataTap(m_active->isChecked());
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
    // The test for a negative id is needed because SelectedId is negative too when nothing is
    // selected, and the two could be equal.
    if (IdCorvaneDDBB < 0 || IdCorvaneDDBB != SelectedId() || !m_active->isChecked())
        return;
    // Pieces of one stream: a secret cut between two of them is still masked.
    if (m_maskedDevice != IdCorvaneDDBB) {
        // What the masker remembers belongs to the other device's stream.
        m_masker.Resync();
        m_maskedDevice = IdCorvaneDDBB;
    }
    const QByteArray shown = m_masker.Feed(Text.toUtf8());
    // The masker may give back nothing for a piece; the memo then stays untouched.
    if (shown.isEmpty())
        return;
    // A cursor of its own leaves the user's caret and selection alone, and insertText adds no line
    // break between pieces as appendPlainText would.
    QTextCursor cursor(m_memo->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromUtf8(shown));
}

void TfmLogDataIn::B1Click() { m_memo->clear(); }

void TfmLogDataIn::BNotePadClick() { OpenInNotepad(m_memo->toPlainText()); }

// ----------------------------------------------------------------- screen window

TfmEquipmentScreen::TfmEquipmentScreen(QWidget* Owner)
    : TfmLogDeviceWindow(Owner, QStringLiteral("Equipment Screen"), true)
    , ui(std::make_unique<Ui::TfmEquipmentScreen>())
{
    ui->setupUi(this);
    UseTree(ui->TreeEquipment);
    m_selected = ui->LSelected;
    m_count = ui->LCount;
    m_picture = ui->ImageScreen;
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TfmEquipmentScreen::Timer1Timer);
}

TfmEquipmentScreen::~TfmEquipmentScreen() = default;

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
    // Removes the previous device's picture; a new one appears with the next ScreenReceived for
    // the new selection.
    m_picture->clear();
    TfmCorvaneVisual* panel = SelectedPanel();
    m_selected->setText(panel ? DeviceDescription(*panel->Device) + u'\n' + panel->Device->Host() : QString());
}

void TfmEquipmentScreen::Timer1Timer()
{
    // Without a selected device the count stands still.
    TfmCorvaneVisual* panel = SelectedPanel();
    if (!panel)
        return;
    // A request goes out every fourth tick: 4 counts down to 3, 2, 1 and 0, then the window asks
    // and starts at 4 again. After FormShow the count is 1, so the first tick reaches 0.
    --m_counter;
    m_count->setText(QString::number(m_counter));
    if (m_counter <= 0) {
        // The device object asks for the screen only on the panel's command;
        // this window asks its link directly, as the panel's command does.
        panel->Device->RequestScreenGrab();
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
    // A closed window sends no more requests; FormShow starts the timer again.
    m_timer->stop();
    TfmLogDeviceWindow::closeEvent(Event);
}
