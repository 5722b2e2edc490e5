/*
 * Shows the devices as a grid that can be sorted, filtered and narrowed to a group, and keeps it
 * in step with them. Events of the fleet update m_list, whose rows reach the view through m_model
 * and then m_proxy; a click on a check cell goes back through m_list. Alongside, one timer blinks
 * the general status while a device is missing and a slower one marks silent devices down. A
 * double click docks the device's panel in the bottom strip, which is resized to hold it.
 */
#include "shell/ufmListItemsMain.h"

#include "protocol/ui/uViewFit.h"

#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "device/ui/uErrorReport.h"
#include "device/ui/uListGridFollow.h"
#include "device/ui/uMessageService.h"
#include "protocol/uCorvaneBrisalClassesChannels.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneBrisalVisualOnListItem.h"
#include "panels/ufmCorvaneVisual01.h"
#include "protocol/uProgramPaths.h"
#include "shell/uWebReset.h"
#include "storage/udmDataSettings.h"
#include "storage/udmADOConnection.h"
#include "ui_ufmListItemsMain.h"
#include "protocol/ui/uWindowKit.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QWheelEvent>

using namespace corvane;
using namespace corvane::listitems;

// A QPointer reads null once its window is destroyed, and the grid callback registered in the
// constructor relies on that.
QPointer<TfmListItemsMain> fmListItemsMain;

namespace {

const QString kGeneral = QStringLiteral("GENERAL");
constexpr int kBottomHeight = 33;
constexpr int kMaxFontStep = 12;

// Each '\r' becomes a newline of its own, so "A\rB" fills two lines of a label.
QString forLabel(const QString& Text)
{
    return QString(Text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

void paint(QWidget* Widget, const QColor& Background)
{
    QPalette palette = Widget->palette();
    palette.setColor(QPalette::Window, Background);
    Widget->setPalette(palette);
}

} // namespace

TfmListItemsMain::TfmListItemsMain(QWidget* Owner, TdmADOConnection* Connection, TCorvaneBrisalVisualList* PanelList)
    : QWidget(Owner)
    , ui(std::make_unique<Ui::TfmListItemsMain>())
    , m_connection(Connection)
    , m_panels(PanelList)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The cells that panels and dialogs change follow in the open grid.
    corvane::RegisterListGrid([](int Id, int Channel, corvane::TListGridCells Cell, bool On) {
        // The callback captures nothing and looks the window up at each call, so a change made
        // after the window has gone is simply dropped.
        TfmListItemsMain* grid = fmListItemsMain;
        if (!grid)
            return;
        if (Cell == corvane::listGridRecallMode)
            grid->SetRecallModeCell(Id, Channel, On);
        else if (Cell == corvane::listGridSymRtp)
            grid->SetSymRtpCell(Id, Channel, On);
        else if (Cell == corvane::listGridRtpTx)
            grid->SetRtpTxCell(Id, Channel, On);
    });
    BannedMode = false;
    AllConnected = true;
    m_devices = std::make_unique<ListItemPanelDevices>(PanelList);
    // Connection is dereferenced here and must not be null, whereas a null PanelList is allowed:
    // the code below and the methods that walk the panels test for it.
    m_list = std::make_unique<TdmListMain>(*m_devices, *Connection);
    m_list->OnWriteError = [this](const QString& Error) {
        // Told once: the writes come back every second while the database fails.
        if (m_writeErrorTold)
            return;
        m_writeErrorTold = true;
        // Put off to the event loop, so the message box does not open in the middle of the failed
        // write. With this as context, the call is dropped if the window goes first.
        QTimer::singleShot(0, this, [this, Error] {
            corvane::MessageService::Warn(this, QStringLiteral("The equipment list status could not be stored.\r\n")
                                                    + Error);
        });
    };
    if (m_panels) {
        connect(m_panels, &QObject::destroyed, this, [this] { PanelListGone(); });
        SubscribeFleet(m_panels->Fleet());
    }

    ui->setupUi(this);
    m_model = new Model(*m_list, this);
    m_proxy = new FilterProxy(this);
    // The view shows the proxy, so its row numbers shift with sorting and filtering. Code that has
    // to find a device again therefore goes by the id under RowIdRole, not by a row number.
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    m_header = new BandedHeader(ui->cxGrid);
    QTableView* view = ui->cxGrid;
    view->setHorizontalHeader(m_header);
    view->setModel(m_proxy);
    view->setItemDelegate(new CellDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(false);
    view->verticalHeader()->hide();
    view->setWordWrap(false);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0, 0, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    view->setPalette(palette);
    for (int c = 0; c < ColumnCount; ++c)
        m_header->resizeSection(c, InfoOf(c).Width);
    m_header->setMinimumSectionSize(20);
    m_header->setSectionHidden(ColPort, true);
    m_header->setSectionHidden(ColId, true);
    // Section -1 means no sorted column. It is set before sorting is enabled, because
    // setSortingEnabled sorts at once by the section the indicator names.
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSortingEnabled(true);
    view->viewport()->installEventFilter(this);
    m_list->OnListScroll = [](QObject*) {};
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_list && m_list->OnListScroll)
            m_list->OnListScroll(m_list.get());
    });
    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& Index) { DockRow(Index.row()); });
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex& Index) { CellClick(Index); });

    ui->IClose->setPixmap(ClosePicture(false));
    ui->Image1->setPixmap(ClosePicture(false));
    ui->IAllConnected->setPixmap(ConnectedPicture(true).scaled(32, 32));
    ui->IAllConnected->hide();
    // Labels and plain panels have no clicked signal, so eventFilter turns their mouse releases
    // into actions, and a resize of the bottom strip into a new placing of its label.
    for (QWidget* w : {static_cast<QWidget*>(ui->IClose), static_cast<QWidget*>(ui->Image1),
                       static_cast<QWidget*>(ui->PanelGeneralStatus), static_cast<QWidget*>(ui->LGeneralStatus),
                       static_cast<QWidget*>(ui->PanelBottons)})
        w->installEventFilter(this);
    ui->PanelBottons->setFixedHeight(kBottomHeight);
    paint(ui->PanelGeneralStatus, Qt::white);
    connect(ui->EdFilter, &QLineEdit::textChanged, this, &TfmListItemsMain::FilterChanged);
    connect(ui->cbGroup, &QComboBox::currentIndexChanged, this, [this](int) { GroupChanged(); });

    // The order matters: the layout comes back before sectionResized is connected, so restored
    // widths do not count as sized by the user, and before ReadListSettings, so the settings
    // decide which optional columns show.
    RestoreLayout();
    // Widen only: a column never shrinks below its design width. Rows that
    // change are measured alone, so a status change costs its own row.
    m_fitter = corvane::KeepColumnsFitted(view, {ColDescription, ColIP, ColDescText, ColCh1Status, ColCh2Status},
                                          [this](int Column) { return m_userSized.contains(Column); });
    // Hiding and showing a column (the settings) is no sizing by the user.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int Column, int OldSize, int NewSize) {
        // A drag from 120 to 180 is remembered and the column is left alone from then on; a change
        // from 0 to 120, as when a column is shown, is not.
        if (!m_fitter->Fitting() && OldSize > 0 && NewSize > 0)
            m_userSized.insert(Column);
    });
    ReadListSettings();
    // Ends in GroupChanged, which selects the rows and fits the columns, so the models and
    // m_fitter must exist by now.
    LoadGroups();

    m_timerIsAnyOff.setInterval(500);
    connect(&m_timerIsAnyOff, &QTimer::timeout, this, &TfmListItemsMain::TimerIsAnyOFFTimer);
    // Runs from the start whatever the state of the devices; the first tick works out the general
    // status and stops the timer if all is well.
    m_timerIsAnyOff.start();
    // The default of 150000 ms looks for silent devices every two and a half minutes.
    m_downTimer.setInterval(Ini.ReadInteger(kGeneral, QStringLiteral("DOWN_TIME"), 150000, corvane::kDownTimeRange.Floor,
                                            corvane::kDownTimeRange.Ceiling));
    connect(&m_downTimer, &QTimer::timeout, this, &TfmListItemsMain::DownTimerTimer);
    m_downTimer.start();

    // Read here alone, so a change of the setting shows when the window is next opened.
    if (Ini.ReadBool(kGeneral, QStringLiteral("ENABLE_RESET"), false)) {
        m_popup = new QMenu(this);
        m_popup->setObjectName(QStringLiteral("PopupDSP"));
        m_reset = m_popup->addAction(QStringLiteral("Reboot..."));
        m_reset->setObjectName(QStringLiteral("miReset"));
        connect(m_reset, &QAction::triggered, this, &TfmListItemsMain::ResetCurrent);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& Pos) { m_popup->popup(view->viewport()->mapToGlobal(Pos)); });
    } else {
        view->setContextMenuPolicy(Qt::NoContextMenu);
    }
}

TfmListItemsMain::~TfmListItemsMain()
{
    // Nothing may tick into a list that is going away.
    m_timerIsAnyOff.stop();
    m_downTimer.stop();
    m_connectionTimer.stop();
    StoreLayout();
    Ini.WriteInteger(kGeneral, QStringLiteral("LIST_FONT_SIZE"), FontSize);
    if (DockedPanel) {
        // Disconnected first, so that nothing the docked panel emits while it is deleted reaches
        // this window.
        DockedPanel->disconnect(this);
        delete DockedPanel.data(); // gives the panel back
    }
    // The view and the model go before the rows they show.
    ui->cxGrid->setModel(nullptr);
    delete m_proxy;
    delete m_model;
    m_list.reset();
}

QString TfmListItemsMain::LayoutFilePath()
{
    return ProgramSubPath(QStringLiteral("ListCX"));
}

void TfmListItemsMain::RestoreLayout()
{
    const QString path = LayoutFilePath();
    if (!QFile::exists(path))
        return;
    QSettings layout(path, QSettings::IniFormat);
    const QByteArray state = QByteArray::fromBase64(layout.value(QStringLiteral("Grid/Header")).toByteArray());
    // The widths come back as a start: texts wider than them still widen their
    // columns, as a column the user sizes in this session does not.
    if (state.isEmpty() || !m_header->restoreState(state))
        return;
    // The saved state carries the movable and hidden flags as well, so those that must not vary
    // are set again after it.
    m_header->setSectionsMovable(false);
    m_header->setSectionHidden(ColPort, true);
    m_header->setSectionHidden(ColId, true);
    if (m_header->sortIndicatorSection() >= 0)
        m_proxy->sort(m_header->sortIndicatorSection(), m_header->sortIndicatorOrder());
}

void TfmListItemsMain::StoreLayout()
{
    QSettings layout(LayoutFilePath(), QSettings::IniFormat);
    // The header state is binary; Base64 lets it stand as plain text in the INI file.
    layout.setValue(QStringLiteral("Grid/Header"), m_header->saveState().toBase64());
    layout.sync();
}

void TfmListItemsMain::SubscribeFleet(TCorvaneFleet& Fleet)
{
    // The rows follow the devices: one joining or leaving (whoever added it)
    // reloads the grid once the current work is done; the cells follow each event.
    const auto reload = [this](TCorvane*) {
        // Ten devices added in one go queue one Reload instead of ten.
        if (m_reloadPending)
            return;
        m_reloadPending = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before Reload, so a device that joins while it runs queues another one.
            m_reloadPending = false;
            if (m_panels)
                Reload();
        });
    };
    connect(&Fleet, &TCorvaneFleet::deviceAdded, this, reload);
    connect(&Fleet, &TCorvaneFleet::deviceRemoved, this, reload);
    // The general status and the requery read every device: the connections
    // of a start (one event each) share one of them a few times a second, or
    // a start of n devices would cost n².
    m_connectionTimer.setSingleShot(true);
    m_connectionTimer.setInterval(200);
    connect(&m_connectionTimer, &QTimer::timeout, this, [this] { SetConnection(QString(), 0); });
    const auto connection = [this](TCorvane*, int, const QString&) {
        // A running timer is not restarted, or a steady stream of events would keep putting the
        // refresh off. Events at 0, 50 and 150 ms share the refresh at 200 ms; one at 210 ms
        // brings the next at 410 ms.
        if (!m_connectionTimer.isActive())
            m_connectionTimer.start();
    };
    connect(&Fleet, &TCorvaneFleet::connected, this, connection);
    connect(&Fleet, &TCorvaneFleet::disconnected, this, connection);
    // The states a device holds from the start are no change: its whole
    // description fills its row, whenever it comes.
    connect(&Fleet, &TCorvaneFleet::systemReceived, this,
            [this](TCorvane* d, int) { m_list->RefreshRow(d->DeviceId()); });
    connect(&Fleet, &TCorvaneFleet::channelLineStatus, this,
            [this](TCorvane* d, int channel, const QString& text) { SetStatusCells(d->DeviceId(), channel, text); });
    connect(&Fleet, &TCorvaneFleet::channelAudioPresence, this, [this](TCorvane* d, TChannelItem* item, bool, bool) {
        // The two flags of the event are not used: m_list is told just which device and channel to
        // look at.
        if (item)
            SetAudioCells(d->DeviceId(), item->Index);
    });
    connect(&Fleet, &TCorvaneFleet::channelOnAir, this, [this](TCorvane* d, TChannelItem* item) {
        if (item)
            SetOnAirCell(d->DeviceId(), item->Index, item->Config.on_air);
    });
}

// Stops the timers whose work walks the panels and deletes the docked panel, while the window
// itself stays open.
void TfmListItemsMain::PanelListGone()
{
    m_timerIsAnyOff.stop();
    m_downTimer.stop();
    m_connectionTimer.stop();
    if (DockedPanel) {
        DockedPanel->disconnect(this);
        delete DockedPanel.data();
    }
}

// ---- settings and look

void TfmListItemsMain::ReadListSettings()
{
    SetFontSize(Ini.ReadInteger(kGeneral, QStringLiteral("LIST_FONT_SIZE"), 0));
    ShowPerCall = Ini.ReadBool(kGeneral, QStringLiteral("LIST_PERM_SHOW"), false);
    ShowSymRtp = Ini.ReadBool(kGeneral, QStringLiteral("LIST_RTP_SHOW"), false);
    ShowRtpTx = Ini.ReadBool(kGeneral, QStringLiteral("LIST_RTP_TX_SHOW"), false);
    ShowIP = Ini.ReadBool(kGeneral, QStringLiteral("LIST_IP_SHOW"), true);
    ShowDevice = Ini.ReadBool(kGeneral, QStringLiteral("LIST_DEVICE_SHOW"), true);
    ApplyColumnVisibility();
}

void TfmListItemsMain::ApplyColumnVisibility()
{
    // The detail columns come in pairs, one for each channel, and a single setting governs both.
    m_header->setSectionHidden(ColCh1Per, !ShowPerCall);
    m_header->setSectionHidden(ColCh2Per, !ShowPerCall);
    m_header->setSectionHidden(ColCh1SymRtp, !ShowSymRtp);
    m_header->setSectionHidden(ColCh2SymRtp, !ShowSymRtp);
    m_header->setSectionHidden(ColCh1RtpTx, !ShowRtpTx);
    m_header->setSectionHidden(ColCh2RtpTx, !ShowRtpTx);
    m_header->setSectionHidden(ColIP, !ShowIP);
    m_header->setSectionHidden(ColDescText, !ShowDevice);
}

void TfmListItemsMain::SetFontSize(int Step)
{
    // Steps 0 to 12 stand for 8 to 20 points; a stored step of 15 is held to 12 and so gives 20.
    FontSize = std::clamp(Step, 0, kMaxFontStep);
    QFont font = ui->cxGrid->font();
    font.setFamily(QStringLiteral("Tahoma"));
    font.setPointSize(FontSize + 8);
    ui->cxGrid->setFont(font);
    // The band captions are the larger headings; the column captions keep the
    // grid's size so that they fit the design's widths.
    m_header->setFont(font);
    // The row height follows the font, or the larger steps would be cut off at the fixed height.
    ui->cxGrid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    m_header->updateGeometry();
}

// ---- setters

void TfmListItemsMain::SetStatusCells(int IdCorvaneDDBB, int Channel, const QString& StatusText)
{
    m_list->UpdateStatus(IdCorvaneDDBB, Channel, StatusText);
}

void TfmListItemsMain::SetOnAirCell(int IdCorvaneDDBB, int Channel, bool Flag)
{
    m_list->UpdateOnAir(IdCorvaneDDBB, Channel, Flag);
}

void TfmListItemsMain::SetAudioCells(int IdCorvaneDDBB, int Channel)
{
    m_list->UpdateAudioFlags(IdCorvaneDDBB, Channel);
}

void TfmListItemsMain::SetRecallModeCell(int IdCorvaneDDBB, int Channel, bool Flag)
{
    m_list->UpdateRecallMode(IdCorvaneDDBB, Channel, Flag);
}

void TfmListItemsMain::SetRtpTxCell(int IdCorvaneDDBB, int Channel, bool Flag)
{
    m_list->UpdateRTPTx(IdCorvaneDDBB, Channel, Flag);
}

void TfmListItemsMain::SetSymRtpCell(int IdCorvaneDDBB, int Channel, bool Flag)
{
    m_list->UpdateSymRTP(IdCorvaneDDBB, Channel, Flag);
}

// Neither argument is used, since the status is worked out anew from all the panels. A timer
// already running is left alone, as starting it again would delay the next blink.
void TfmListItemsMain::SetConnection(const QString&, int)
{
    if (AllConnectedOrBanned())
        ApplyAllFine();
    else if (!m_timerIsAnyOff.isActive())
        m_timerIsAnyOff.start();
    Requery();
}

void TfmListItemsMain::Reload()
{
    m_list->Rebuild();
    // The group chosen in the combo box is applied to the rebuilt rows before they are shown.
    m_list->SelectGroup(ui->cbGroup->currentData().toInt());
    Requery();
    FitColumns();
}

// Gives -1 when no row is current, which Requery takes as nothing to select again.
int TfmListItemsMain::CurrentId() const
{
    const QModelIndex current = ui->cxGrid->currentIndex();
    return current.isValid() ? current.data(RowIdRole).toInt() : -1;
}

// Searches the rows the proxy lets through, so an id hidden by the filter leaves the selection as
// it is.
void TfmListItemsMain::SelectId(int IdCorvaneDDBB)
{
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        const QModelIndex index = m_proxy->index(r, ColDescription);
        if (index.data(RowIdRole).toInt() == IdCorvaneDDBB) {
            ui->cxGrid->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
    }
}

// Reads the rows again without the user losing the place: the current device is remembered by id,
// since its row number may change, and painting is held back until the selection and scroll
// position are restored.
void TfmListItemsMain::Requery()
{
    QTableView* view = ui->cxGrid;
    const int id = CurrentId();
    const int scroll = view->verticalScrollBar()->value();
    view->setUpdatesEnabled(false);
    m_list->Requery();
    if (id >= 0)
        SelectId(id);
    // Set after SelectId, because making a row current may itself scroll the view.
    view->verticalScrollBar()->setValue(scroll);
    view->setUpdatesEnabled(true);
}

void TfmListItemsMain::FitColumns()
{
    if (m_proxy->rowCount() > 0)
        m_fitter->FitAll();
}

// ---- general status

bool TfmListItemsMain::AllConnectedOrBanned() const
{
    // Places without a panel or device are passed over, so an empty or missing list counts as all
    // fine. With two devices connected and a third banned the answer is true; lift the ban and it
    // is false.
    if (!m_panels)
        return true;
    const int count = m_panels->Count();
    for (int i = 0; i < count; ++i) {
        TfmCorvaneVisual* panel = m_panels->GetItem(i);
        if (!panel || !panel->Device)
            continue;
        if (!panel->Device->IsConnected() && !panel->Device->Banned())
            return false;
    }
    return true;
}

// Ends the blinking in its white state. Because m_statusRed is reset, the next alarm begins with
// red.
void TfmListItemsMain::ApplyAllFine()
{
    m_timerIsAnyOff.stop();
    m_statusRed = false;
    paint(ui->PanelGeneralStatus, Qt::white);
    corvane::SetTextColour(ui->LGeneralStatus, palette().color(QPalette::WindowText));
    ui->LGeneralStatus->setText(forLabel(GeneralStatusText(true, BannedMode)));
    ui->IAllConnected->show();
}

// Checks all devices again every half second and, while one is missing, swaps red and white, so a
// full blink takes one second. The picture hidden first is shown again by ApplyAllFine.
void TfmListItemsMain::TimerIsAnyOFFTimer()
{
    ui->IAllConnected->hide();
    AllConnected = AllConnectedOrBanned();
    if (AllConnected) {
        ApplyAllFine();
        return;
    }
    ui->LGeneralStatus->setText(forLabel(GeneralStatusText(false, BannedMode)));
    m_statusRed = !m_statusRed;
    paint(ui->PanelGeneralStatus, m_statusRed ? QColor(Qt::red) : QColor(Qt::white));
    corvane::SetTextColour(ui->LGeneralStatus, m_statusRed ? QColor(Qt::white) : palette().color(QPalette::WindowText));
}

void TfmListItemsMain::GeneralStatusClick()
{
    // A click counts when a device is missing or banned mode is on, so the mode can be left even
    // though all looks fine.
    if (!BannedMode && AllConnected)
        return;
    BannedMode = !BannedMode;
    SetBanned(BannedMode);
    // Started again even if it was stopped, so that the next tick works out the status and its
    // text for the new mode.
    m_timerIsAnyOff.start();
}

// Switching on bans the devices that are not connected at that moment, so one that drops later
// raises the alarm again. Switching off lifts the ban from connected and missing devices alike.
void TfmListItemsMain::SetBanned(bool On)
{
    if (!m_panels)
        return;
    const int count = m_panels->Count();
    for (int i = 0; i < count; ++i) {
        TfmCorvaneVisual* panel = m_panels->GetItem(i);
        if (!panel || !panel->Device)
            continue;
        panel->Device->SetBanned(On ? !panel->Device->IsConnected() : false);
    }
}

void TfmListItemsMain::DownTimerTimer()
{
    if (!m_panels)
        return;
    // Taken first: marking a link down may raise events that change the list.
    std::vector<QPointer<TfmCorvaneVisual>> panels;
    for (int i = m_panels->Count() - 1; i >= 0; --i)
        panels.emplace_back(m_panels->GetItem(i));
    for (const QPointer<TfmCorvaneVisual>& panel : panels) {
        if (!panel || !panel->Device)
            continue;
        // Activity since the last look spares the device; the others get "DOWN!" in both channels.
        if (panel->Device->TakeActivity())
            continue;
        const int id = panel->IdCorvaneDDBB;
        m_list->UpdateStatus(id, 0, QStringLiteral("DOWN!"));
        m_list->UpdateStatus(id, 1, QStringLiteral("DOWN!"));
        // Tested again, as the QPointer turns null if the panel goes while its cells are updated.
        // MarkDown comes last, so whatever its events write into the row follows the "DOWN!"
        // texts.
        if (panel && panel->Device)
            panel->Device->MarkDown();
    }
}

// ---- group and filter

void TfmListItemsMain::LoadGroups()
{
    TdmListMain::GroupChoice choice;
    if (!Reported(this, QStringLiteral("Reading the groups"), [&] { choice = m_list->FillGroupCombo(); }))
        return;
    {
        // Clearing, filling and selecting would each run GroupChanged through the combo box's
        // signal. They are blocked here, and it runs once at the end.
        const QSignalBlocker block(ui->cbGroup);
        ui->cbGroup->clear();
        // Names and Groups run in parallel: the entry at i shows the name and carries the group's
        // id as its data.
        for (int i = 0; i < choice.Names.size(); ++i)
            ui->cbGroup->addItem(choice.Names.at(i), choice.Groups[static_cast<size_t>(i)]);
        ui->cbGroup->setCurrentIndex(choice.Selected);
    }
    GroupChanged();
}

void TfmListItemsMain::GroupChanged()
{
    // The docked panel's row may not belong to the newly chosen group.
    CloseDocked();
    Reported(this, QStringLiteral("Selecting the group %1").arg(ui->cbGroup->currentText()), [&] {
        m_list->SelectGroup(ui->cbGroup->currentData().toInt());
        Requery();
    });
    FitColumns();
}

void TfmListItemsMain::FilterChanged(const QString& Text)
{
    m_list->DescriptionFilter = Text;
    // The proxy does the hiding, so the rows of m_list need not be read again for a new filter
    // text.
    m_proxy->SetDescriptionFilter(Text);
}

// ---- cells, docking, reset

void TfmListItemsMain::CellClick(const QModelIndex& ViewIndex)
{
    if (!ViewIndex.isValid() || !IsCheckColumn(ViewIndex.column()))
        return;
    const int value = ViewIndex.data(RawValueRole).toInt();
    if (value < 0)
        return; // the channel the model does not have
    // The click asks for the opposite: a value of 1 gives false, 0 gives true.
    const bool flag = value != 1;
    const int id = ViewIndex.data(RowIdRole).toInt();
    const int channel = ChannelOf(ViewIndex.column());
    // The kind is named by the first channel's column and the channel is held apart, so the three
    // cases below serve both channels.
    const int kind = KindOf(ViewIndex.column());
    // Other check columns only display a state, and a click leaves them unchanged.
    if (kind != ColCh1Per && kind != ColCh1SymRtp && kind != ColCh1RtpTx)
        return;
    Reported(this, QStringLiteral("Changing the cell"), [&] {
        switch (kind) {
        case ColCh1Per: m_list->ChangeRecallMode(id, channel, flag); break;
        case ColCh1SymRtp: m_list->ChangeSymRTP(id, channel, flag); break;
        case ColCh1RtpTx: m_list->ChangeRTPTx(id, channel, flag); break;
        default: break;
        }
        Requery();
    });
}

void TfmListItemsMain::DockRow(int ViewRow)
{
    if (!m_panels || ViewRow < 0 || ViewRow >= m_proxy->rowCount())
        return;
    const QModelIndex index = m_proxy->index(ViewRow, ColDescription);
    TfmCorvaneVisual* panel = m_panels->GetByDeviceId(index.data(RowIdRole).toInt());
    if (!panel)
        return;
    // A second double click on the same row keeps the panel as it is instead of closing and
    // docking it again.
    if (DockedPanel && DockedPanel->Panel == panel)
        return;
    if (DockedPanel)
        CloseDocked();
    const int panelHeight = panel->MainPanel ? panel->MainPanel->height() : 161;
    // The panel sits at y = 4, so the 8 extra pixels leave 4 above and 4 below it: a height of 161
    // makes the strip 169.
    ui->PanelBottons->setFixedHeight(panelHeight + 8);
    auto* docked = new TfmCorvaneBrisalVisualOnListItem(ui->PanelBottons, panel);
    docked->setObjectName(QStringLiteral("fmCorvaneBrisalVisualOnListItem"));
    connect(docked, &TfmCorvaneBrisalVisualOnListItem::closed, this, &TfmListItemsMain::DockedPanelClosed);
    docked->move(0, 4);
    docked->show();
    DockedPanel = docked;
    ui->LSelectedItem->setText(index.data(Qt::DisplayRole).toString());
    // Needed after DockedPanel is set, since the label's left edge depends on it and the strip's
    // own resize came earlier.
    PlaceBottomLabel();
}

void TfmListItemsMain::PlaceBottomLabel()
{
    // The label starts 10 pixels right of the docked panel. With that panel 300 wide at x = 0 and
    // the strip 800 wide, it runs from 310 for 456 pixels to 766, and the close picture stands at
    // 776. A narrow strip still leaves it 50 pixels.
    const int left = DockedPanel ? DockedPanel->x() + DockedPanel->width() + 10 : 10;
    ui->LSelectedItem->move(left, DockedPanel ? 4 : 8);
    ui->LSelectedItem->resize(std::max(50, ui->PanelBottons->width() - left - 34), 20);
    ui->Image1->move(std::max(0, ui->PanelBottons->width() - 24), 8);
}

void TfmListItemsMain::CloseDocked()
{
    if (DockedPanel) {
        TfmCorvaneBrisalVisualOnListItem* docked = DockedPanel;
        // Cleared before close, so the closed signal this raises finds nothing left to do in
        // DockedPanelClosed. With nothing docked, the method just puts the strip back to its
        // resting height.
        DockedPanel = nullptr;
        docked->close();
    }
    ui->PanelBottons->setFixedHeight(kBottomHeight);
    ui->LSelectedItem->clear();
    PlaceBottomLabel();
}

void TfmListItemsMain::CloseDockedPanel(int IdCorvaneDDBB)
{
    // Compared by id, so a panel docked for another device stays open.
    if (DockedPanel && DockedPanel->Panel && DockedPanel->Panel->IdCorvaneDDBB == IdCorvaneDDBB)
        CloseDocked();
}

void TfmListItemsMain::DockedPanelClosed(QObject* Sender)
{
    // A late signal from an earlier panel must not clear the pointer to the one docked since.
    if (Sender == DockedPanel.data())
        DockedPanel = nullptr;
}

void TfmListItemsMain::ResetCurrent()
{
    if (m_proxy->rowCount() == 0)
        return;
    QModelIndex current = ui->cxGrid->currentIndex();
    if (!current.isValid())
        current = m_proxy->index(0, ColIP);
    // The address comes from the IP column, which holds it even while hidden; SendWebReset sends
    // nothing if it is not a valid IPv4 address.
    SendWebReset(m_http, m_proxy->index(current.row(), ColIP).data(Qt::DisplayRole).toString());
}

// ---- window

void TfmListItemsMain::closeEvent(QCloseEvent* Event)
{
    // Closed before the signal goes out, so whoever listens to closed() finds no panel docked
    // here.
    CloseDocked();
    Event->accept();
    emit closed();
}

bool TfmListItemsMain::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    if (Watched == ui->IClose || Watched == ui->Image1) {
        auto* image = static_cast<QLabel*>(Watched);
        if (type == QEvent::Enter)
            image->setPixmap(ClosePicture(true));
        else if (type == QEvent::Leave)
            image->setPixmap(ClosePicture(false));
        else if (type == QEvent::MouseButtonRelease) {
            if (Watched == ui->IClose)
                close();
            else
                CloseDocked();
            // Enter and Leave go on to the base class, but a release ends here, so the label does
            // not handle it after the close it caused.
            return true;
        }
    } else if (Watched == ui->PanelGeneralStatus || Watched == ui->LGeneralStatus) {
        if (type == QEvent::MouseButtonRelease) {
            GeneralStatusClick();
            return true;
        }
    } else if (Watched == ui->PanelBottons) {
        if (type == QEvent::Resize)
            PlaceBottomLabel();
    } else if (Watched == ui->cxGrid->viewport() && type == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(Event);
        // With Ctrl held, the wheel changes the font by one step and is used up even at steps 0
        // and 12, so the grid does not suddenly scroll there. Without Ctrl it scrolls as usual.
        if (wheel->modifiers().testFlag(Qt::ControlModifier)) {
            const int delta = wheel->angleDelta().y();
            if (delta > 0 && FontSize < kMaxFontStep)
                SetFontSize(FontSize + 1);
            else if (delta < 0 && FontSize > 0)
                SetFontSize(FontSize - 1);
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
