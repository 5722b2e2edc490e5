#include "shell/ufmMain.h"

#include "shell/uMainCommands.h"
#include "shell/ufmListItemsMain.h"
#include "shell/ui/ufmNewCorvane01.h"

#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "protocol/uCorvaneBrisalConstQwp.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "protocol/uProgramPaths.h"
#include "protocol/ui/uDragAndDrogLine.h"
#include "shell/uEventsListModel.h"
#include "storage/uEventsRecorder.h"
#include "shell/uTerminationSignal.h"
#include "shell/uInstallations.h"
#include "shell/uRegEventBuilders.h"
#include "shell/ufmEventsInfoExceed.h"
#include "shell/ufmFirstExecution.h"
#include "shell/ufmProgressControl.h"
#include "storage/udmADOConnection.h"
#include "storage/udmADOProjects.h"
#include "storage/udmBooks.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmDataSettings.h"
#include "storage/uInstallationOperations.h"
#include "storage/udmProfiles.h"
#include "device/uCorvaneFleet.h"
#include "device/uTCorvane.h"
#include "calls/uCallErrorInfoList.h"
#include "calls/uDemoCallControl.h"
#include "calls/udmCallOnChannel.h"
#include "calls/ui/ufmCallIncomingGeneral.h"
#include "device/ui/uMessageService.h"
#include "device/ui/ufmAssigName.h"
#include "device/ui/ufmAutoDiscovering.h"
#include "device/ui/ufmDemoControlConnectionList.h"
#include "device/ui/ufmServerTCPIP.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/uInboundPanelAdapter.h"
#include "panels/uPanelAreaView.h"
#include "panels/ufmCorvaneVisual01.h"
#include "protocol/uCorvaneBrisalClassesChannels.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "ui_ufmMain.h"
#include "protocol/ui/uWindowKit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QThread>
#include <QGuiApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QLabel>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTime>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

#include <unistd.h>

using namespace corvane;

TdmADOConnection* dmADOConnection = nullptr;

namespace {
const QString kGeneral = QStringLiteral("GENERAL");
const QString kLog = QStringLiteral("LOG");
const QString kTitle = QStringLiteral("QVK ControlCORVANE");
const QString kTotal = QStringLiteral("Total AudioCodec = ");

QCursor& programCursor()
{
    static QCursor cursor(Qt::CrossCursor);
    return cursor;
}

// Every box that may run a loop of its own (a menu, any modal window) is
// closed; questions read as Cancel. A box that refuses Cancel (a prompt with
// no way out but an answer) is closed unanswered all the same.
void RejectOpenBoxesForEnd()
{
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    QList<QPointer<QDialog>> open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible() && dialog->isModal())
            open << dialog;
    }
    // An answer may free other boxes.
    for (const QPointer<QDialog>& dialog : open) {
        if (dialog && dialog->isVisible())
            dialog->reject();
        if (dialog && dialog->isVisible())
            dialog->done(QDialog::Rejected);
    }
}
} // namespace

namespace {
// The "Incoming calls" button's picture: grey at rest, red while calls wait and it blinks.
QIcon IncomingCallsPicture(bool Lit)
{
    QPixmap pm = corvane::ScreenPixmap(QSize(14, 14), corvane::ScreenRatio(), Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Lit ? QColor(220, 30, 30) : QColor(150, 150, 150));
    p.drawEllipse(2, 2, 10, 10);
    return QIcon(pm);
}
} // namespace

template <typename F> void TfmMain::Guarded(const char* Step, F&& Work)
{
    try {
        Work();
    } catch (const std::exception& e) {
        qWarning("Main window: %s failed: %s", Step, e.what());
    } catch (...) {
        qWarning("Main window: %s failed", Step);
    }
}

TfmMain::TfmMain(QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TfmMain>())
    , FPorts{corvane::kInboundServerPort, corvane::kDiscoveryPort}
{
    ui->setupUi(this);
    FEvents = new TEventsListModel(this);
    FRecorder = new TEventsRecorder(this);
    FRecorder->OnFailed = [this](const QString& Error) { EventsRecordingFailed(Error); };
    FRecorder->OnResumed = [this](int Stored, int Dropped) { EventsRecordingResumed(Stored, Dropped); };
    // Ended from outside (SIGTERM): closed as the user closes it, without the question.
    FTermination = new TTerminationSignal(this);
    connect(FTermination, &TTerminationSignal::Received, this, &TfmMain::EndBySignal);
    ui->ListEvents->setModel(FEvents);
    ui->ListEvents->setIconSize(QSize(12, 12));
    for (int c = 0; c < TEventsListModel::ColumnCount; ++c)
        ui->ListEvents->setColumnWidth(c, TEventsListModel::ColumnWidth(c));
    ui->ListEvents->horizontalHeader()->setStretchLastSection(true);
    ui->ListEvents->verticalHeader()->setDefaultSectionSize(18);
    // A palette, not a style sheet: a sheet here would restyle every panel inside.
    PaintPanelArea();
    ui->PanelBody->setWidgetResizable(true);
    // Only the panels in view are the page's children (see uPanelAreaView.h).
    FAreaView = new TPanelAreaView(ui->PanelBody);
    // The dock holds the connection list, which is not built yet.
    ui->PanelLeftMain->hide();

    // Status bar: total, activity lamp, clock, demonstration mode.
    LTotalCorvane = new QLabel(this);
    LTotalCorvane->setObjectName(QStringLiteral("LTotalCorvane"));
    LTotalCorvane->setTextFormat(Qt::PlainText);
    ui->PanelBottom->addWidget(LTotalCorvane, 1);
    PActivity = new QLabel(QStringLiteral("Activity"), this);
    PActivity->setObjectName(QStringLiteral("PActivity"));
    PActivity->setStyleSheet(QStringLiteral("background: #20a040; color: white; padding: 0 8px;"));
    PActivity->setVisible(false);
    ui->PanelBottom->addPermanentWidget(PActivity);
    PanelDemonstrationMode = new QLabel(QStringLiteral("Demonstration mode"), this);
    PanelDemonstrationMode->setObjectName(QStringLiteral("PanelDemonstrationMode"));
    PanelDemonstrationMode->setStyleSheet(QStringLiteral("background: red; color: white; padding: 0 8px;"));
    PanelDemonstrationMode->setVisible(false);
    ui->PanelBottom->addPermanentWidget(PanelDemonstrationMode);
    LTime = new QLabel(this);
    LTime->setObjectName(QStringLiteral("LTime"));
    LTime->setVisible(false);
    ui->PanelBottom->addPermanentWidget(LTime);

    TimerInitAPP = new QTimer(this);
    TimerInitAPP->setSingleShot(true);
    TimerInitAPP->setInterval(300);
    connect(TimerInitAPP, &QTimer::timeout, this, &TfmMain::TimerInitAPPTimer);
    TimerClock = new QTimer(this);
    TimerClock->setInterval(1000);
    connect(TimerClock, &QTimer::timeout, this, &TfmMain::ShowTime);
    TimerActivity = new QTimer(this);
    TimerActivity->setSingleShot(true);
    TimerActivity->setInterval(2000);
    connect(TimerActivity, &QTimer::timeout, this, [this] { PActivity->hide(); });
    TimerDemo = new QTimer(this);
    TimerDemo->setInterval(250);
    connect(TimerDemo, &QTimer::timeout, this, &TfmMain::TimerDemoTimer);

    connect(ui->Close1, &QAction::triggered, this, &TfmMain::Close1Click);
    connect(ui->Exit1, &QAction::triggered, this, &QWidget::close);
    connect(ui->BClose, &QAction::triggered, this, &QWidget::close);
    connect(ui->BEventList, &QAction::triggered, this, &TfmMain::BEventListClick);
    // Opened by its command it is the active window; a call only shows it.
    connect(ui->BIncomingCalls, &QAction::triggered, this, [this] {
        ShowIncomingCalls();
        if (QWidget* w = FIncoming)
            w->activateWindow();
    });
    ui->BIncomingCalls->setIcon(IncomingCallsPicture(false));
    connect(ui->LClearList, &QPushButton::clicked, this, &TfmMain::ClearListClick);
    connect(ui->IClose, &QToolButton::clicked, this, &TfmMain::ICloseClick);
    CreateCommands();
    WireAdministrationCommands();
    WireProfileCommands();
    // The application coming to the front or going to the back.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState State) {
        if (State == Qt::ApplicationActive || State == Qt::ApplicationInactive)
            RefreshPanels();
    });

    FormCreate();
}

TfmMain::~TfmMain()
{
    if (!FClosing)
        FreeAllChildren();
    if (FEndedBySignal)
        MessageService::SetProgramEnding(false);
}

void TfmMain::FormCreate()
{
    ShowTime();
    TimerClock->start();
    SetMainEnabled(false);
    ui->pgc1->hide();
    FDateFormat = GetDateFormatIndicated();
    FFirstOpen = true;
    QwpVersion = GetQWPVersion();
    TimerInitAPP->start();
    const QString cursorFile = ProgramSubPath(QStringLiteral("img/Cross02.cur"));
    if (QFileInfo::exists(cursorFile)) {
        const QPixmap picture(cursorFile);
        if (!picture.isNull())
            programCursor() = QCursor(picture);
    }
    if (FIni.ReadBool(kGeneral, QStringLiteral("SHOW_EVENT"), true)) {
        SetEventsPanelHeight(GetIncidencesListHeight());
    } else {
        SetEventsPanelHeight(0);
        ui->BEventList->setEnabled(true);
    }
    setWindowTitle(kTitle);
}

void TfmMain::SetMainEnabled(bool Enabled)
{
    // Child windows (progress, dialogs) stay usable while the main window is not.
    FMainEnabled = Enabled;
    ui->CentralWidget->setEnabled(Enabled);
    ui->MainMenu->setEnabled(Enabled);
    ui->ToolBarMain->setEnabled(Enabled);
}

void TfmMain::SetEventsPanelHeight(int Height)
{
    FEventsHeight = qMax(0, Height);
    ui->PanelEvents->setFixedHeight(FEventsHeight);
    ui->PanelEvents->setVisible(FEventsHeight > 0);
}

void TfmMain::ShowTime()
{
    LTime->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

TfmProgressControl* TfmMain::ProgressWindow() const
{
    return fmProgressControl;
}

// ---------------------------------------------------------------- start-up

void TfmMain::TimerInitAPPTimer()
{
    TimerInitAPP->stop();
    FBaseLoopLevel = QThread::currentThread()->loopLevel();
    if (!CheckAppFolders(ProgramDir())) {
        MessageService::Warn(nullptr,
                       QStringLiteral("Folder data or data\\wav do not exists.\r\nPlease, recover init data folder."));
        CloseWithoutQuestion();
        return;
    }
    if (const QString why = TdsIni::UnreadableSettings(); !why.isEmpty()) {
        // Every setting read so far came from the user's mirror or gave its default;
        // told once, without waiting for the answer.
        TdsIni::ForgetUnreadableSettings();
        MessageService::Tell(this, QStringLiteral("The settings cannot be read (%1).\r\nThe program starts with the "
                                                  "settings kept for this user, or the defaults.")
                                       .arg(why));
    }
    try {
        FCallErrors = new TfmCallErrorInfoList(this);
        FCallErrors->OnChange = [this](TfmCallErrorInfoList*) {
            // The call errors were cleared: the main window comes back to the front.
            raise();
            activateWindow();
        };
        FConnection = std::make_unique<TdmADOConnection>();
        dmADOConnection = FConnection.get();
        FConnection->OnEquipmentReplaced = [this](const QString& IP, int Port, const QString& NewDescription,
                                                  const QString& OldDescription) {
            DoEquipmentReplaced(IP, Port, NewDescription, OldDescription);
        };
        FConnection->OnCompactionError = [this](const QString& Text) {
            // Told once the open is over: a file that then cannot be opened is
            // told once, by the open's own failure message naming the reason.
            FCompactionError = Text;
        };
        FProjects = std::make_unique<TdmADOProjects>();
        FSupportedFormats = std::make_unique<TAudioFormatsAOIPSupportedList>();
        if (GetLogMode())
            FCommands->CreateLogWindows(this);
    } catch (const std::exception& e) {
        qWarning("Main window: creating the database modules failed: %s", e.what());
    }
    if (!FProjects || !FProjects->OpenProjectsDatabase()) {
        MessageService::Warn(nullptr,
                       QStringLiteral("A functional error has occurred.\r\nPlease, recover init databases files."));
        CloseWithoutQuestion();
        return;
    }
    if (FProjects->LastOpenIdProject == -1)
        RunFirstExecution();
    else
        OpenInstallation(FProjects->LastOpenDescription);
}

void TfmMain::RunFirstExecution()
{
    if (FFirstExecution)
        return;
    FFirstExecution = new TfmFirstExecution(FProjects.get(), this);
    FFirstExecution->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(FFirstExecution, &QDialog::finished, this, [this] { FirstExecutionClosed(); });
    FFirstExecution->open();
}

void TfmMain::FirstExecutionClosed()
{
    TfmFirstExecution* dialog = FFirstExecution;
    FFirstExecution = nullptr;
    const bool created = dialog && dialog->Created;
    if (dialog)
        dialog->deleteLater();
    SetMainEnabled(true);
    if (created)
        SelectInstallation(FProjects->LastOpenIdProject);
    else
        CloseWithoutQuestion();
}

void TfmMain::SelectInstallation(int IdProject)
{
    try {
        FProjects->SetLastOpenProject(IdProject);
        const QString name = FProjects->GetProjectName(IdProject);
        OpenInstallation(name);
    } catch (const std::exception& e) {
        ShowOpenError(QStringLiteral("opening the installation"), &e);
    }
}

void TfmMain::OpenInstallation(const QString& Name)
{
    try {
        ui->pgc1->hide();
        ui->PanelWaiting->show();
        ui->pgc1->setTabText(0, Name);
        FInstallationName = Name;
        FreeInstallationObjects();
        if (FConnection->Connected())
            FConnection->Disconnect();
        FCompactionError.clear();
        if (const auto opened = FConnection->TryOpenInstallation(Name); opened != TdmADOConnection::TOpenResult::Opened) {
            // Name may be the list's, forgotten next.
            const TInstallationOpenFailure failure = InstallationOpenFailure(Name, opened);
            // The file stays where it is: only the list forgets a refused one, and
            // only it; the next start opens one of the others.
            if (failure.Forget)
                Guarded("forgetting the installation", [this] { ForgetRefusedInstallation(*FProjects); });
            MessageService::Warn(nullptr, failure.Text);
            CloseWithoutQuestion();
            return;
        }
        // Each box runs a loop of its own: a close meanwhile (SIGTERM) ends the open here.
        const QPointer<TfmMain> self(this);
        const auto ended = [&self, this] { return !self || Ending() || !FConnection || !FConnection->Connected(); };
        if (!FCompactionError.isEmpty()) {
            MessageService::Warn(nullptr, std::exchange(FCompactionError, QString()));
            if (ended())
                return;
        }
        if (!FConnection->RestoredTables.isEmpty()) {
            MessageService::Warn(nullptr, RestoredTablesText(Name, FConnection->RestoredTables));
            if (ended())
                return;
        }
        if (FFirstOpen) {
            FFirstOpen = false;
            LogComputerEvent(2);
            ClearDeviceBooks(*FConnection);
        }
        // The installation's devices are dialled whatever the search window
        // does (it may wait for the user); what it inserts joins when it ends.
        if (!GetAvoidAutoDiscovering())
            StartDiscovery();
        LoadEquipment();
    } catch (const std::exception& e) {
        ShowOpenError(QStringLiteral("opening the installation"), &e);
    }
}

void TfmMain::StartDiscovery()
{
    if (FDiscovery)
        return;
    auto* window = new TfmAutoDiscovering(this, FInstallationName, FConnection.get(), nullptr, FPorts.Discovery);
    FDiscovery = window;
    connect(window, &TfmAutoDiscovering::discoveryFinished, this, &TfmMain::AddDiscoveredEquipment);
    connect(window, &TfmAutoDiscovering::closed, this, [this] { FDiscovery = nullptr; });
}

void TfmMain::AddDiscoveredEquipment()
{
    if (!FVisualList || !FConnection->Connected())
        return;
    Guarded("adding the equipment the search found", [this] {
        const std::unique_ptr<TBasicCorvaneNecessaryList> rows = FConnection->GetEquipmentList();
        QList<int> added;
        for (int i = 0; i < rows->Count(); ++i) {
            const TBasicCorvaneNecessary* row = rows->GetItem(i);
            if (FVisualList->GetByDeviceId(row->IdCorvaneDDBB))
                continue;
            const TCorvaneModel model = EquipmentTypeOf(*FConnection, row->IdCorvaneDDBB);
            if (FVisualList->AddPanel(row->IdCorvaneDDBB, row->IP, row->Port, model))
                added << row->IdCorvaneDDBB;
        }
        if (added.isEmpty())
            return;
        // A load still connecting takes them in its chain and places them at its end.
        if (FConnecting) {
            for (int id : added)
                FConnectQueue.emplace_back(FVisualList->GetByDeviceId(id));
        } else {
            PlaceLoadedPanels();
            for (int id : added) {
                if (TfmCorvaneVisual* panel = FVisualList ? FVisualList->GetByDeviceId(id) : nullptr)
                    panel->Connect();
            }
        }
        DoEquipmentCountChanged();
    });
}

TfmAutoDiscovering* TfmMain::DiscoveryWindow() const
{
    return qobject_cast<TfmAutoDiscovering*>(FDiscovery.data());
}

TfmCallIncomingGeneral* TfmMain::IncomingCallsWindow() const
{
    return qobject_cast<TfmCallIncomingGeneral*>(FIncoming.data());
}

TdmCallOnChannel* TfmMain::CallDispatcher() const
{
    return qobject_cast<TdmCallOnChannel*>(FDispatcher.data());
}

TDemoCallControl* TfmMain::DemoCallControl() const
{
    return qobject_cast<TDemoCallControl*>(FDemo.data());
}

TdmCallOnChannel* TfmMain::ActiveDispatcher() const
{
    if (TDemoCallControl* demo = DemoCallControl())
        return &demo->Dispatcher();
    return CallDispatcher();
}

void TfmMain::ShowOpenError(const QString& What, const std::exception* Error)
{
    const QString detail = Error ? QString::fromUtf8(Error->what()) : QString();
    qWarning("Main window: %s failed: %s", qPrintable(What), qPrintable(detail));
    MessageService::Warn(nullptr,
                   QStringLiteral("An error occurred while %1.\r\n%2").arg(What, detail));
    SetMainEnabled(true);
}

void TfmMain::LoadEquipment()
{
    bool connecting = false;
    try {
        FVisualList = new TCorvaneBrisalVisualList(FProjects.get(), ui->PanelBodyContents, FConnection.get());
        CorvaneVisualList = FVisualList;
        WireVisualListEvents();
        SubscribeToFleet(FVisualList->Fleet());
        const std::unique_ptr<TBasicCorvaneNecessaryList> rows = FConnection->GetEquipmentList();
        bool refused = false;
        {
            // The loop does not return to the event loop: the list may index the
            // addresses it holds, and each type is read once for panel, device and
            // demonstration device.
            const TCorvaneBrisalVisualList::AddBatch batch(FVisualList);
            const TdmDDBBCorvaneBrisal::TypeReadScope typeReads;
            for (int i = 0; i < rows->Count(); ++i) {
                const TBasicCorvaneNecessary* row = rows->GetItem(i);
                const TCorvaneModel model = EquipmentTypeOf(*FConnection, row->IdCorvaneDDBB);
                if (!FVisualList->AddPanel(row->IdCorvaneDDBB, row->IP, row->Port, model)) {
                    refused = true;
                    break;
                }
            }
        }
        if (refused) {
            // Two rows with one address and port: the user repairs them, then the program ends.
            ShowDatabaseInconsistency();
            ui->LEstablishing->clear();
            ui->LWaitMoment->clear();
            return;
        }
        FCommands->ApplyViewMode();
        ShowTotal();
        PanelDemonstrationMode->setVisible(GetDemoVersion());
        LTime->setVisible(true);
        ui->PanelWaiting->hide();
        ui->pgc1->show();
        delete FIncoming;
        auto* incoming = new TfmCallIncomingGeneral(this, FInstallationName);
        FIncoming = incoming;
        incoming->OnAnswer = [this](int IdCorvaneDDBB, int Channel, int Answer) {
            if (TCorvane* device = FVisualList ? FVisualList->Fleet().DeviceById(IdCorvaneDDBB) : nullptr)
                device->SendAnswerCall(Channel, Answer);
        };
        incoming->OnIncoming = [this] { ShowIncomingCalls(); };
        incoming->Subscribe(&FVisualList->Fleet());
        incoming->OnPendingCalls = [this](int Count) { DoPendingCalls(Count); };
        incoming->OnHidden = [this](QWidget*) {
            if (TfmCallIncomingGeneral* w = IncomingCallsWindow())
                ui->BIncomingCalls->setEnabled(w->CallCount() > 0);
            raise();
        };
        FConnectQueue.clear();
        for (int i = 0; i < FVisualList->Count(); ++i)
            FConnectQueue.emplace_back(FVisualList->GetItem(i));
        FConnectIndex = 0;
        if (FVisualList->Count() > 0) {
            delete fmProgressControl;
            fmProgressControl = new TfmProgressControl(FInstallationName, FVisualList->Count(), this);
            fmProgressControl->setAttribute(Qt::WA_DeleteOnClose, false);
            fmProgressControl->show();
        }
        connecting = true;
    } catch (const std::exception& e) {
        ShowOpenError(QStringLiteral("loading the equipment"), &e);
    }
    if (connecting) {
        // The connects run in turns of the loop, so that Cancel is seen in between.
        const int generation = ++FLoadGeneration;
        FConnecting = true;
        FConnectTurnEnd.invalidate();
        QTimer::singleShot(0, this, [this, generation] { ConnectNextPanel(generation); });
    } else {
        ui->LEstablishing->clear();
        ui->LWaitMoment->clear();
        emit EquipmentLoaded();
    }
}

void TfmMain::ConnectNextPanel(int Generation)
{
    // Devices connected earlier answer while later ones wait for their turn:
    // the chain takes as much of the loop's time as everything else did since
    // its last turn (within bounds), so a large fleet's connects are not held
    // back behind the replies of the first devices, and Cancel and painting
    // still get the loop every few moments.
    constexpr qint64 kMinTurnMs = 16;
    constexpr qint64 kMaxTurnMs = 250;
    const qint64 others = FConnectTurnEnd.isValid() ? FConnectTurnEnd.elapsed() : 0;
    const qint64 budget = std::clamp(others, kMinTurnMs, kMaxTurnMs);
    QElapsedTimer turn;
    turn.start();
    // The progress window shows its label and bar as the loop paints them: the
    // label is written for the last device of each turn and the bar moves by
    // the turn's devices at once (a bar moved device by device repaints itself
    // every few devices in the middle of the turn).
    QPointer<TfmCorvaneVisual> last;
    QPointer<TfmProgressControl> stepping = fmProgressControl;
    int steps = 0;
    auto showLast = [&last, &stepping, &steps] {
        if (stepping && steps > 0)
            stepping->Step(steps);
        steps = 0;
        TfmProgressControl* progress = fmProgressControl;
        if (!progress || !last || !last->Device)
            return;
        QString host;
        qint32 port = 0;
        last->Device->StoredAddress(host, port);
        progress->SetEquipment(last->Device->Description() + QStringLiteral("   - ") + host);
    };
    try {
        for (;;) {
            // A load that Close Installation or the closing ended goes no further.
            if (Generation != FLoadGeneration || !FVisualList)
                return;
            TfmProgressControl* progress = fmProgressControl;
            const bool more = FConnectIndex < FConnectQueue.size() && !(progress && progress->Cancelled());
            if (!more)
                break;
            if (turn.elapsed() >= budget) {
                showLast();
                FConnectTurnEnd.start();
                QTimer::singleShot(0, this, [this, Generation] { ConnectNextPanel(Generation); });
                return;
            }
            TfmCorvaneVisual* panel = FConnectQueue[FConnectIndex++].data();
            last = panel;
            if (panel)
                panel->Connect();
            if (progress && progress == stepping)
                ++steps;
        }
    } catch (const std::exception& e) {
        qWarning("Main window: connecting a device failed: %s", e.what());
    }
    if (stepping && steps > 0)
        stepping->Step(steps);
    if (Generation != FLoadGeneration || !FVisualList)
        return;
    FinishLoadEquipment();
}

void TfmMain::FinishLoadEquipment()
{
    FConnecting = false;
    delete fmProgressControl;
    fmProgressControl = nullptr;
    try {
        ui->BEquipment->setEnabled(true);
        ui->BEvents->setEnabled(true);
        ui->BActivity->setEnabled(true);
        ui->BContacts->setEnabled(true);
        SetMainEnabled(true);
        PlaceLoadedPanels();
        FServer.reset();
        FInboundPanels.reset();
        if (InboundServerWanted()) {
            FInboundPanels = std::make_unique<InboundPanelAdapter>(*FVisualList);
            FServer = std::make_unique<TfmServerTCPIP>(this, FInstallationName, FInboundPanels.get(), FConnection.get(),
                                                       FPorts.Inbound);
            // Panels of devices that connected in join the fleet: the grid,
            // the connection list and the total follow from there.
            FServer->OnEquipmentAdded = [this](QObject*) { DoRemoteEquipmentAdded(); };
            FInboundPanels->KeepClaimedRows(FServer->Server());
        }
        if (IsEventRegisterFull(*FConnection)) {
            if (FEventsInfoExceed)
                FEventsInfoExceed->close();
            FEventsInfoExceed = new TfmEventsInfoExceed(this);
            ui->BEvents->setText(QStringLiteral("Events") + QStringLiteral(">%1").arg(10000));
        }
        if (GetDemoVersion()) {
            if (!FDemo)
                FDemo = new TDemoCallControl(this, FProjects.get(), FVisualList->Fleet());
            FDemoTicks = 0;
            TimerDemo->start();
        } else if (!FDispatcher) {
            FDispatcher = new TdmCallOnChannel(this, FProjects.get(), FVisualList->Fleet());
        }
    } catch (const std::exception& e) {
        ShowOpenError(QStringLiteral("loading the equipment"), &e);
    }
    ui->LEstablishing->clear();
    ui->LWaitMoment->clear();
    emit EquipmentLoaded();
}

void TfmMain::PaintPanelArea(const QColor& Colour)
{
    // The area's own colour is 15395562: red, green and blue 234.
    QPalette palette = ui->PanelBodyContents->palette();
    palette.setColor(QPalette::Window, Colour);
    ui->PanelBodyContents->setPalette(palette);
    ui->PanelBodyContents->setAutoFillBackground(true);
}

QWidget* TfmMain::PanelArea() const
{
    return ui->PanelBodyContents;
}

void TfmMain::PlaceLoadedPanels()
{
    // The panels join the panel area once the load is over: placed under the
    // disabled area while connecting, each of their widgets would be disabled
    // and enabled again one by one, and painted at every step in between.
    if (!FVisualList)
        return;
    for (int i = 0; i < FVisualList->Count(); ++i) {
        TfmCorvaneVisual* panel = FVisualList->GetItem(i);
        if (!panel || !panel->MainPanel || panel->HostedInListItem
            || TPanelAreaView::InArea(panel->MainPanel, ui->PanelBodyContents))
            continue;
        FAreaView->Place(panel->MainPanel);
    }
    FitPanelArea();
}

void TfmMain::FitPanelArea()
{
    // The page fills the view and grows to hold every panel where it was placed.
    FAreaView->Fit();
}

void TfmMain::CreateCommands()
{
    TMainCommands::Context context;
    context.Main = this;
    context.InstallationName = [this] { return FInstallationName; };
    context.Connection = [this] { return FConnection && FConnection->Connected() ? FConnection.get() : nullptr; };
    context.Projects = [this] { return FProjects.get(); };
    context.Panels = [this] { return FVisualList; };
    context.PanelBody = ui->PanelBody;
    context.PanelLeftMain = ui->PanelLeftMain;
    context.PanelBodyContainer = ui->PanelBodyContainer;
    context.SettingsClosed = [this] {
        if (FServer)
            FServer->SetAutoInsertTicks(GetMaxTimeListenAutoInsert());
    };
    // The equipment list view: the grid lives in the panel view's container and is the
    // program-wide grid reference while it exists.
    context.CreateGrid = [this](QWidget* Container) -> QWidget* {
        if (!FConnection || !FConnection->Connected() || !FVisualList)
            return nullptr;
        auto* grid = new TfmListItemsMain(Container, FConnection.get(), FVisualList);
        if (!Container->layout()) {
            auto* layout = new QVBoxLayout(Container);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        Container->layout()->addWidget(grid);
        connect(grid, &TfmListItemsMain::closed, this, [this, grid] {
            if (FCommands)
                FCommands->ChildFormClosed(grid);
        });
        grid->CloseDocked();
        fmListItemsMain = grid;
        return grid;
    };
    context.SettingsWritten = [] {
        if (fmListItemsMain)
            fmListItemsMain->ReadListSettings();
    };
    context.ShowDemoConnectionList = [this] {
        if (TDemoCallControl* demo = DemoCallControl())
            demo->ShowConnectionList();
    };
    TMainCommands::Toolbar toolbar;
    toolbar.Equipment = ui->BEquipment;
    toolbar.Events = ui->BEvents;
    toolbar.Activity = ui->BActivity;
    toolbar.ConnectionList = ui->BConnectionList;
    toolbar.Contacts = ui->BContacts;
    toolbar.Tools = ui->BTools;
    toolbar.Settings = ui->BSettings;
    toolbar.Developing = ui->B3;
    FCommands = std::make_unique<TMainCommands>(context, toolbar);
    // "Normal Size" gives the panel docked under the grid back to the panel view first.
    FCommands->CloseDockedPanel = [] {
        if (fmListItemsMain)
            fmListItemsMain->CloseDocked();
    };
    // A click on the drop-down buttons runs their first command; the arrow opens the menu.
    for (QAction* dropDown : {ui->BTools, ui->BSettings})
        if (auto* button = qobject_cast<QToolButton*>(ui->ToolBarMain->widgetForAction(dropDown)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
}

void TfmMain::DoPanelDragged(int IdCorvaneDDBB)
{
    FDraggedId = IdCorvaneDDBB;
    PaintPanelArea(Qt::white);
    if (!FDragGuides)
        ShowDragGuides(true);
}

void TfmMain::DoPanelDragEnd()
{
    const bool dragging = FDraggedId >= 0 || FDragGuides;
    FDraggedId = -1;
    ShowDragGuides(false);
    if (dragging)
        PaintPanelArea();
}

void TfmMain::ShowDragGuides(bool Show)
{
    if (!Show) {
        delete FDragGuides.data();
        return;
    }
    if (FDragGuides || !FVisualList)
        return;
    // One layer draws every other panel's guides (a widget per guide would
    // cost the whole fleet at each drag); under the panels, as drawn lines
    // lie under windowed controls.
    QWidget* area = ui->PanelBodyContents;
    std::vector<int> lefts, tops;
    lefts.reserve(size_t(FVisualList->Count()));
    tops.reserve(size_t(FVisualList->Count()));
    for (int i = 0; i < FVisualList->Count(); ++i) {
        TfmCorvaneVisual* panel = FVisualList->GetItem(i);
        if (!panel || panel->IdCorvaneDDBB == FDraggedId || !panel->MainPanel
            || !TPanelAreaView::InArea(panel->MainPanel, area))
            continue;
        lefts.push_back(panel->MainPanel->x());
        tops.push_back(panel->MainPanel->y());
    }
    FDragGuides = new corvane::TDragGuideLayer(area, std::move(lefts), std::move(tops));
    FDragGuides->lower();
    FDragGuides->show();
}

void TfmMain::RefreshPanels()
{
    if (FVisualList)
        FVisualList->RefreshAll();
}

void TfmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange
        && static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMinimized)
        && !isMinimized())
        RefreshPanels();
}

void TfmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    RefreshPanels();
}

void TfmMain::ShowTotal()
{
    LTotalCorvane->setText(kTotal + QString::number(FVisualList ? FVisualList->Count() : 0));
}

void TfmMain::FreeDiscoveryWindow()
{
    // Its Finish may be the caller (a load that ends the program): it is
    // unhooked now and freed once it returned.
    Guarded("freeing the discovery window", [this] {
        if (auto* w = DiscoveryWindow()) {
            w->disconnect(this);
            w->hide();
            w->deleteLater();
        }
        FDiscovery = nullptr;
    });
}

void TfmMain::FreeGrid()
{
    // Its delayed status writes reach the installation before the database closes.
    TfmListItemsMain* grid = fmListItemsMain;
    if (!grid)
        return;
    Guarded("writing the equipment list's status", [grid] {
        if (TdmListMain* list = grid->dmListMain())
            list->Flush();
    });
    Guarded("freeing the equipment list grid", [grid] { delete grid; });
}

void TfmMain::FreeInstallationObjects()
{
    // Everything that holds the panel list goes before the list itself.
    FreeDiscoveryWindow();
    FreeGrid();
    Guarded("closing the administration windows", [this] { CloseAdministrationWindows(); });
    Guarded("closing the profiles and SIP accounts windows", [this] { CloseProfileWindows(); });
    Guarded("stopping the connecting", [this] {
        ++FLoadGeneration;
        FConnectQueue.clear();
        FConnecting = false;
        FConnectIndex = 0;
        delete fmProgressControl;
        fmProgressControl = nullptr;
    });
    Guarded("freeing the inbound server", [this] {
        FServer.reset();
        FInboundPanels.reset();
    });
    Guarded("freeing the demonstration call control", [this] { delete FDemo; });
    Guarded("freeing the call-button dispatcher", [this] { delete FDispatcher; });
    Guarded("freeing the incoming-calls window", [this] { delete FIncoming; });
    Guarded("closing the call-error pop-ups", [this] {
        if (FCallErrors)
            FCallErrors->Clear();
    });
    Guarded("closing the tool windows", [this] {
        if (FCommands)
            FCommands->InstallationClosing();
    });
    Guarded("freeing the drag guides", [this] { DoPanelDragEnd(); });
    Guarded("freeing the panel list", [this] {
        if (!FVisualList)
            return;
        UnwireVisualListEvents();
        TCorvaneBrisalVisualList* list = FVisualList;
        FVisualList = nullptr;
        CorvaneVisualList = nullptr;
        delete list;
        if (FCommands)
            FCommands->RefreshConnectionList();
    });
}

void TfmMain::Close1Click()
{
    FreeInstallationObjects();
    Guarded("disconnecting the installation", [this] {
        if (FConnection && FConnection->Connected())
            FConnection->Disconnect();
    });
    ShowNoInstallation();
}

void TfmMain::ShowNoInstallation()
{
    ui->pgc1->setTabText(0, QStringLiteral("No installation selected"));
    ui->BEquipment->setEnabled(false);
    ui->BEvents->setEnabled(false);
    ui->BActivity->setEnabled(false);
    ui->BContacts->setEnabled(false);
    LTotalCorvane->clear();
}

void TfmMain::ShowActivity()
{
    PActivity->show();
    if (!TimerActivity->isActive())
        TimerActivity->start();
}

void TfmMain::TimerDemoTimer()
{
    QLabel* panel = PanelDemonstrationMode;
    static const QString red = QStringLiteral("background: red; color: white; padding: 0 8px;");
    static const QString white = QStringLiteral("background: white; color: black; padding: 0 8px;");
    panel->setStyleSheet(panel->styleSheet() == white ? red : white);
    if (++FDemoTicks >= 40) {
        TimerDemo->stop();
        FDemoTicks = 0;
        panel->setStyleSheet(red);
    }
}

// ---------------------------------------------------------------- shut-down

void TfmMain::CloseWithoutQuestion()
{
    FAskOnClose = false;
    // Ended by a signal: that close comes once the boxes' loops have returned.
    if (FEndedBySignal && !FClosing)
        return;
    close();
}

void TfmMain::EndBySignal()
{
    FAskOnClose = false;
    if (FEndedBySignal) {
        RejectOpenBoxesForEnd();
        return;
    }
    FEndedBySignal = true;
    FSignalClock.start();
    // Nobody answers what is open or what comes now: no box is taken for a user's answer.
    MessageService::SetProgramEnding(true);
    FinishEndBySignal();
}

void TfmMain::FinishEndBySignal()
{
    RejectOpenBoxesForEnd();
    // Closing already (a box of the close itself was open): it goes on now.
    if (FClosing)
        return;
    // A box's loop still runs until control returns to it; a loop that does
    // not return in time gets the close inside it.
    constexpr qint64 kLoopsReturnMs = 3000;
    const bool nested = FBaseLoopLevel >= 0 && QThread::currentThread()->loopLevel() > FBaseLoopLevel;
    if (nested && FSignalClock.elapsed() < kLoopsReturnMs) {
        QTimer::singleShot(10, this, &TfmMain::FinishEndBySignal);
        return;
    }
    close();
    // A loop that never returned: the close has stored what it stores, and the
    // code waiting under that loop would go on with what the close freed.
    if (nested) {
        qWarning("A window's loop did not return after SIGTERM: the program ends from inside it");
        std::fflush(nullptr);
        ::_exit(0);
    }
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    if (FClosing) {
        event->accept();
        return;
    }
    if (FAskOnClose && !FEndedBySignal) {
        const QPointer<TfmMain> self(this);
        const bool yes = MessageService::AskOkCancel(this, QStringLiteral("Do you want to exit?"));
        if (!self)
            return;
        // A signal while the question was open closes without it.
        if (!yes && !FEndedBySignal) {
            event->ignore();
            return;
        }
    }
    FClosing = true;
    FormClose();
    event->accept();
    FTerminated = true;
    emit ProgramEnded();
}

void TfmMain::FormClose()
{
    Guarded("storing the events panel setting",
            [this] { FIni.WriteBool(kGeneral, QStringLiteral("SHOW_EVENT"), FEventsHeight > 0); });
    Guarded("scrolling the panel area", [this] {
        ui->PanelBody->horizontalScrollBar()->setValue(0);
        ui->PanelBody->verticalScrollBar()->setValue(0);
    });
    Guarded("recording the closing", [this] {
        if (FProjects && FProjects->LastOpenIdProject != -1 && FConnection && FConnection->Connected()) {
            // What a full disk kept gets one last try before the closing is recorded after it.
            FRecorder->StoreBeforeClose();
            LogComputerEvent(3);
        }
        if (const int lost = FRecorder->StoreBeforeClose(); lost > 0) {
            const QString text = LostEventsText(lost);
            qWarning("%s", qUtf8Printable(text));
            if (!FEndedBySignal)
                MessageService::Warn(nullptr, text);
        }
    });
    FreeAllChildren();
}

void TfmMain::FreeAllChildren()
{
    Guarded("freeing the demonstration call control", [this] { delete FDemo; });
    FreeDiscoveryWindow();
    Guarded("deactivating the panel list", [this] {
        if (FVisualList)
            FVisualList->SetActive(false);
    });
    FreeGrid();
    FreeInstallationObjects();
    Guarded("freeing the child windows", [this] {
        if (FCommands)
            FCommands->FreeAll();
    });
    Guarded("storing the events panel height", [this] {
        if (FEventsHeight > 0)
            SetIncidencesListHeight(FEventsHeight);
    });
    Guarded("freeing the installation database module", [this] {
        dmADOConnection = nullptr;
        FConnection.reset();
    });
    Guarded("freeing the installations module", [this] { FProjects.reset(); });
    Guarded("freeing the first-run dialog", [this] {
        if (FFirstExecution) {
            FFirstExecution->disconnect(this);
            delete FFirstExecution;
        }
    });
    Guarded("freeing the events notice", [this] { delete FEventsInfoExceed; });
    Guarded("freeing the call-error list", [this] {
        delete FCallErrors;
        FCallErrors = nullptr;
    });
    Guarded("freeing the supported formats list", [this] { FSupportedFormats.reset(); });
}

// ---------------------------------------------------------------- the events road

bool TfmMain::AdmitDeviceEvent(TCorvane* Device)
{
    const quint64 message = Device->HandledMessage();
    switch (FMessageEvents.Admit(Device->DeviceId(), message)) {
    case TMessageEvents::TAdmit::Record:
        return true;
    case TMessageEvents::TAdmit::Count:
        return false;
    case TMessageEvents::TAdmit::CountFirst:
        break;
    }
    // The count is recorded once the message has been handled.
    const TEntryRowFields fields = Device->EntryFields();
    const int id = Device->DeviceId();
    QTimer::singleShot(0, this, [this, fields, id, message] {
        TRegEvent entry = BuildDeviceEntry(fields, RecordingNoticeEventId);
        entry.EventText = QStringLiteral("%1 more events of one message were not recorded")
                              .arg(FMessageEvents.TakeCounted(id, message));
        RegisterEvent(RegKindDevice, entry);
    });
    return false;
}

void TfmMain::LogDeviceEvent(TCorvane* Device, int EventId)
{
    if (!Device || Device->DeviceId() < 0)
        return;
    const TRegEvent entry = BuildDeviceEntry(Device->EntryFields(), EventId);
    if (!entry.EventText.isEmpty() && AdmitDeviceEvent(Device))
        RegisterEvent(RegKindDevice, entry);
}

void TfmMain::LogComputerEvent(int EventId)
{
    const TRegEvent entry = BuildComputerEntry(EventId);
    if (!entry.EventText.isEmpty())
        RegisterEvent(RegKindProgram, entry);
}

void TfmMain::LogTextEvent(const QString& Text, int EventId)
{
    const TRegEvent entry = BuildTextEntry(Text, EventId);
    if (!entry.EventText.isEmpty())
        RegisterEvent(RegKindProgram, entry);
}

void TfmMain::LogLineStatusEvent(TCorvane* Device, int Channel, const QString& LineState)
{
    if (!Device || Device->DeviceId() < 0 || !AdmitDeviceEvent(Device))
        return;
    RegisterEvent(RegKindDevice, BuildLineStatusEntry(Device->EntryFields(), Device->Model(), Channel, LineState));
}

void TfmMain::RegisterEvent(int Kind, const TRegEvent& Entry)
{
    // The three switches in one opening of the settings file.
    const QList<bool> log = FIni.ReadBools(kLog, {{QStringLiteral("TX_RX"), true},
                                                  {QStringLiteral("DBEVENTS"), true},
                                                  {QStringLiteral("TEXTEVENTS"), false}});
    SetAudioEventsSwitch(log.at(0));
    ShowEventInList(Entry, log.at(2));
    if (!log.at(1))
        return;
    if (!FConnection || !FConnection->Connected())
        return;
    try {
        FCommands->EventStoring();
        // Kept and stored again while the database cannot take it (a full disk).
        FRecorder->Record(*FConnection, Kind, Entry);
    } catch (const std::exception& e) {
        qWarning("Main window: storing an event failed: %s", e.what());
    }
    FCommands->EventStored();
}

void TfmMain::ShowEventInList(const TRegEvent& Entry, bool TextEvents)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList texts = EventRowTexts(Entry, FDateFormat, now);
    FEvents->InsertTop(texts, Entry.EventId);
    if (!TextEvents)
        return;
    // Kept while the file takes no lines (a full disk) and written before the next one.
    QString error;
    if (FTextLog.Append(EventsTextFileBase(now.date()), EventsTextLine(texts), &error)) {
        FTextLogFailed = false;
        return;
    }
    // Reported once per run of failures; the entry still goes to the database.
    if (!FTextLogFailed)
        qWarning("Main window: appending to the events text file failed: %s", qUtf8Printable(error));
    FTextLogFailed = true;
}

void TfmMain::EventsRecordingFailed(const QString& Error)
{
    const QString text = QStringLiteral("Events cannot be stored in the database (%1). They are kept and stored as "
                                        "soon as it can take them again.")
                             .arg(Error);
    // Told in the list and once in a message; the message waits for the loop, never shown inside an event's handler.
    const TRegEvent notice = BuildRecordingNotice(text);
    FEvents->InsertTop(EventRowTexts(notice, FDateFormat, notice.DateTimeEvent), notice.EventId);
    QPointer<TfmMain> self(this);
    QTimer::singleShot(0, this, [self, text] {
        if (self)
            MessageService::Warn(nullptr, text);
    });
}

void TfmMain::EventsRecordingResumed(int Stored, int Dropped)
{
    QString text = QStringLiteral("Events recording resumed: %1 events kept meanwhile were stored").arg(Stored);
    if (Dropped > 0)
        text += QStringLiteral(", %1 older ones could not be kept").arg(Dropped);
    RegisterEvent(RegKindProgram, BuildRecordingNotice(text));
}

void TfmMain::DoEquipmentReplaced(const QString&, int, const QString& NewDescription, const QString& OldDescription)
{
    LogTextEvent(ReplacedEquipmentText(NewDescription, OldDescription), ReplacedEquipmentEventId);
}

void TfmMain::ClearListClick()
{
    if (MessageService::AskOkCancel(this,
                                    QStringLiteral("Do you want to clear list ?\r\n(Events will continue stored on database).")))
        FEvents->Clear();
}

void TfmMain::ICloseClick()
{
    SetIncidencesListHeight(FEventsHeight);
    SetEventsPanelHeight(0);
    ui->BEventList->setEnabled(true);
}

void TfmMain::BEventListClick()
{
    SetEventsPanelHeight(GetIncidencesListHeight());
    ui->BEventList->setEnabled(false);
}

// ---------------------------------------------------------------- device events

void TfmMain::SubscribeToFleet(TCorvaneFleet& Fleet)
{
    // The events road hears every device of the installation here, the ones
    // added later (equipment manager, a device calling in, a re-created
    // device object) included. Each event names its device object.
    TCorvaneFleet* f = &Fleet;
    connect(f, &TCorvaneFleet::deviceAdded, this, [this](TCorvane*) { ScheduleShowTotal(); });
    connect(f, &TCorvaneFleet::deviceRemoved, this, [this](TCorvane*) { ScheduleShowTotal(); });
    connect(f, &TCorvaneFleet::connected, this, [this](TCorvane* d, int, const QString&) { DoConnectionChanged(d, 0); });
    connect(f, &TCorvaneFleet::disconnected, this,
            [this](TCorvane* d, int, const QString&) { DoConnectionChanged(d, 1); });
    connect(f, &TCorvaneFleet::watchdogExpired, this, [this](TCorvane* d, QObject*) { LogDeviceEvent(d, 5); });
    connect(f, &TCorvaneFleet::systemReceived, this, [this](TCorvane* d, int) {
        ShowActivity();
        LogDeviceEvent(d, 6);
        if (TdmCallOnChannel* dispatcher = ActiveDispatcher()) {
            dispatcher->RefreshCallDestination(d->DeviceId());
            dispatcher->RefreshReplicas(d->DeviceId());
        }
    });
    connect(f, &TCorvaneFleet::channelAudioPresence, this, [this](TCorvane* d, TChannelItem* item, bool tx, bool rx) {
        if (item)
            DoAudioActivity(d, item->Index, rx, tx);
    });
    connect(f, &TCorvaneFleet::channelConfiguration, this, [this](TCorvane* d, TChannelItem* item) {
        if (!item)
            return;
        ShowActivity();
        LogDeviceEvent(d, item->Index == 1 ? 15 : 14);
    });
    connect(f, &TCorvaneFleet::channelOnAir, this, [this](TCorvane* d, TChannelItem* item) {
        if (item)
            DoOnAirChanged(d, item->Index);
    });
    connect(f, &TCorvaneFleet::channelLineStatus, this,
            [this](TCorvane* d, int channel, const QString& text) { DoLineStatus(d, channel, text); });
    connect(f, &TCorvaneFleet::noMoreConnections, this, [this](TCorvane* d, QObject*) {
        ShowActivity();
        LogDeviceEvent(d, 20);
    });
    const auto contacts = [this](TCorvane*, int, TContactList*) {
        if (TdmCallOnChannel* dispatcher = ActiveDispatcher())
            dispatcher->RefreshContacts();
    };
    connect(f, &TCorvaneFleet::contactsAdded, this, contacts);
    connect(f, &TCorvaneFleet::contactsDeleted, this, contacts);
    connect(f, &TCorvaneFleet::contactsChanged, this, contacts);
    connect(f, &TCorvaneFleet::callListChanged, this, [this](TCorvane* d, QObject*) {
        if (TdmCallOnChannel* dispatcher = ActiveDispatcher())
            dispatcher->RefreshCallDestination(d->DeviceId());
    });
    FCommands->AttachFleet(f);
}

void TfmMain::ScheduleShowTotal()
{
    // A load adds a thousand devices in a row: the label is written once after.
    if (FTotalPending)
        return;
    FTotalPending = true;
    QTimer::singleShot(0, this, [this] {
        FTotalPending = false;
        ShowTotal();
    });
}

void TfmMain::DoConnectionChanged(TCorvane* Device, int EventId)
{
    if (!Device)
        return;
    LogDeviceEvent(Device, EventId);
}

void TfmMain::DoAudioActivity(TCorvane* Device, int Channel, bool RxChanged, bool TxChanged)
{
    if (!Device)
        return;
    ShowActivity();
    const TChannelItem& channel = Device->Info().DeviceLists.Channels.GetItem(Channel);
    const bool second = Channel == 1;
    if (RxChanged)
        LogDeviceEvent(Device, channel.Info.RxAudio ? (second ? 18 : 16) : (second ? 19 : 17));
    if (TxChanged)
        LogDeviceEvent(Device, channel.Info.TxAudio ? (second ? 23 : 21) : (second ? 24 : 22));
}

void TfmMain::DoOnAirChanged(TCorvane* Device, int Channel)
{
    if (!Device)
        return;
    ShowActivity();
    const bool onAir = Device->Info().DeviceLists.Channels.GetItem(Channel).Config.on_air;
    if (Channel == 0)
        LogDeviceEvent(Device, onAir ? 7 : 8);
    else
        LogDeviceEvent(Device, onAir ? 9 : 10);
}

void TfmMain::DoLineStatus(TCorvane* Device, int Channel, const QString& StateText)
{
    if (!Device)
        return;
    ShowActivity();
    LogLineStatusEvent(Device, Channel, StateText);
    if (TextToCallState(StateText) == callStateCallError)
        ShowCallError(Device, Channel, StateText);
}

void TfmMain::ShowIncomingCalls()
{
    if (QWidget* w = FIncoming) {
        w->show();
        w->raise();
    }
    ui->BIncomingCalls->setEnabled(false);
}

void TfmMain::ShowCallError(TCorvane* Device, int Channel, const QString& StateText)
{
    if (FCallErrors && Device)
        FCallErrors->ShowError(this, Device, StateText, Channel);
}

void TfmMain::DoCallButton(int IdCorvaneDDBB, int Channel)
{
    if (TDemoCallControl* demo = DemoCallControl())
        demo->ChannelButton(IdCorvaneDDBB, Channel);
    else if (TdmCallOnChannel* dispatcher = CallDispatcher())
        dispatcher->ChannelButton(IdCorvaneDDBB, Channel);
}

void TfmMain::DoPendingCalls(int Count)
{
    // The button blinks at the pace of the calls window's timer while calls wait.
    if (Count > 0) {
        ui->BIncomingCalls->setEnabled(true);
        FIncomingBlink = !FIncomingBlink;
    } else {
        FIncomingBlink = false;
    }
    ui->BIncomingCalls->setIcon(IncomingCallsPicture(FIncomingBlink));
}

void TfmMain::WireVisualListEvents()
{
    // The panel list's own events and the panels' events that are not a
    // device's: device events come through the fleet (SubscribeToFleet).
    TCorvaneBrisalVisualList* l = FVisualList;
    if (!l)
        return;
    l->OnCountChanged = [this](QObject*) {
        ShowTotal();
        FCommands->RefreshConnectionList();
        if (fmListItemsMain)
            fmListItemsMain->Reload();
    };
    l->OnDragMove = [this](int id) { DoPanelDragged(id); };
    l->OnDragEnd = [this](int) { DoPanelDragEnd(); };
    l->OnRegisterEvent = [this](int id, int eventId) {
        if (TCorvane* d = FVisualList ? FVisualList->Fleet().DeviceById(id) : nullptr)
            LogDeviceEvent(d, eventId);
    };
    l->OnCallButton = [this](int id, int channel) { DoCallButton(id, channel); };
    l->OnPanelRecreated = [this](int) {
        if (TfmNewCorvane01* manager = EquipmentManager())
            manager->RefreshList();
        ShowTotal();
        FCommands->RefreshConnectionList();
        if (fmListItemsMain)
            fmListItemsMain->Reload();
    };
    l->OnPanelRemoving = [this](int id) {
        if (id == FDraggedId)
            DoPanelDragEnd();
        if (fmListItemsMain)
            fmListItemsMain->CloseDockedPanel(id);
        if (TfmCallIncomingGeneral* incoming = IncomingCallsWindow())
            incoming->RemoveDevice(id);
    };
}

void TfmMain::UnwireVisualListEvents()
{
    TCorvaneBrisalVisualList* l = FVisualList;
    if (!l)
        return;
    l->OnCountChanged = nullptr;
    l->OnDragMove = nullptr;
    l->OnDragEnd = nullptr;
    l->OnRegisterEvent = nullptr;
    l->OnCallButton = nullptr;
    l->OnPanelRecreated = nullptr;
    l->OnPanelRemoving = nullptr;
}
