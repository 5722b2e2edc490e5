#pragma once
// The main window: the only window that exists when the program starts. It
// checks the folders beside the program, opens the installation opened last
// (or runs the first-run dialog), loads and connects the devices, records the
// events register and frees everything in order when it closes.
#include "shell/uMessageEvents.h"
#include "shell/ufmEventsInfoExceed.h"
#include "shell/ufmFirstExecution.h"
#include "storage/cdsIni.h"
#include "storage/uEventsTextLog.h"
#include "storage/udmRegEvents.h"

#include <QColor>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QLabel;
class QTimer;
class TCorvane;
class TdmADOConnection;
class TdmADOProjects;
class TAudioFormatsAOIPSupportedList;
class TEventsListModel;
class TEventsRecorder;
class TTerminationSignal;
class TfmProgressControl;
class TfmCorvaneVisual;
class TCorvaneBrisalVisualList;
class TfmAutoDiscovering;
class TfmServerTCPIP;
class TfmCallIncomingGeneral;
class TfmCallErrorInfoList;
class TdmCallOnChannel;
class TDemoCallControl;
class TfmProjectsManagement;
class TfmNewCorvane01;
class TfmInstallationChangeName;
class TfmProfilesManagement;
class TfmProxySIPAccounts;
class TProfileList;
class TProfileDDBB;
class TMainCommands;
namespace corvane {
class TCorvaneFleet;
class TDragGuideLayer;
class TPanelAreaView;
class InboundPanelAdapter;
} // namespace corvane
namespace Ui {
class TfmMain;
}

// The installation database module while the main window has it.
extern TdmADOConnection* dmADOConnection;

class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmMain(QWidget* parent = nullptr);
    ~TfmMain() override;

    // ---- start-up, installations, shut-down
    void TimerInitAPPTimer();
    void RunFirstExecution();
    void SelectInstallation(int IdProject);
    void OpenInstallation(const QString& Name);
    void LoadEquipment();
    void Close1Click();
    void ShowNoInstallation();
    // Closes without the exit question (every closing the program starts itself).
    void CloseWithoutQuestion();
    // SIGTERM: remembered, every open box is rejected, and once the loops of
    // the boxes have returned the program closes without the question.
    void EndBySignal();
    void ShowActivity();
    void ShowIncomingCalls();
    void ShowCallError(TCorvane* Device, int Channel, const QString& StateText);
    void DoCallButton(int IdCorvaneDDBB, int Channel);
    void DoPendingCalls(int Count);
    // While a panel is dragged: one guide at every other panel's left and top
    // edge (Show), freed again when the drag ends.
    void ShowDragGuides(bool Show);
    // The dialogs the panels have open redraw (activation, restore, resize).
    void RefreshPanels();
    void WireVisualListEvents();
    void UnwireVisualListEvents();

    // ---- administration (installations, equipment, its files, repair)
    void OpenInstallationsManagement();
    void OpenEquipmentManager();
    void OpenInstallationChangeName();
    void DoInstallationRenamed(const QString& NewName);
    void LoadEquipmentListFromFile();
    void SaveEquipmentListToFile();
    // The repair dialog of repeated addresses (modal, answered later); the
    // program then ends or starts again.
    void ShowDatabaseInconsistency();
    QWidget* RepairDialog() const { return FRepair; }
    // Closes without the exit question (the whole shut-down) and starts the program again.
    void RestartApplication();
    TfmProjectsManagement* InstallationsManager() const;
    TfmNewCorvane01* EquipmentManager() const;
    // Devices were added or removed: the total, the connection list and the grid follow.
    void DoEquipmentCountChanged();
    // A device was edited: the connection list and the grid read it again.
    void DoEquipmentEdited();
    // Devices that connected in were added: the equipment manager's list too.
    void DoRemoteEquipmentAdded();

    // ---- coding profiles and proxy SIP accounts
    void OpenProfilesManagement();
    void OpenSipAccounts();
    // The profiles manager's changes, sent by the device of that id.
    void DoAddProfiles(int IdCorvaneDDBB, TProfileList* Profiles);
    void DoDeleteProfiles(int IdCorvaneDDBB, TProfileList* Profiles);
    void DoModifyProfile(TProfileDDBB* Profile);
    TfmProfilesManagement* ProfilesManager() const;
    TfmProxySIPAccounts* SipAccountsWindow() const;

    // ---- the events road
    void LogDeviceEvent(TCorvane* Device, int EventId);
    void LogComputerEvent(int EventId);
    void LogTextEvent(const QString& Text, int EventId);
    void LogLineStatusEvent(TCorvane* Device, int Channel, const QString& LineState);
    void RegisterEvent(int Kind, const TRegEvent& Entry);
    // TextEvents: LOG TEXTEVENTS as read for this entry.
    void ShowEventInList(const TRegEvent& Entry, bool TextEvents);
    // The database stopped taking the register's entries / takes them again.
    void EventsRecordingFailed(const QString& Error);
    void EventsRecordingResumed(int Stored, int Dropped);
    void DoEquipmentReplaced(const QString& IP, int Port, const QString& NewDescription,
                             const QString& OldDescription);

    // ---- what tests and the program's main block look at
    bool MainEnabled() const { return FMainEnabled; }
    bool FirstOpen() const { return FFirstOpen; }
    bool Terminated() const { return FTerminated; }
    TdmADOConnection* ConnectionModule() const { return FConnection.get(); }
    TdmADOProjects* ProjectsModule() const { return FProjects.get(); }
    TEventsListModel* EventsModel() const { return FEvents; }
    TEventsRecorder* EventsRecorder() const { return FRecorder; }
    TfmFirstExecution* FirstExecutionDialog() const { return FFirstExecution; }
    TfmProgressControl* ProgressWindow() const;
    int EventsPanelHeight() const { return FEventsHeight; }
    TfmAutoDiscovering* DiscoveryWindow() const;
    TfmServerTCPIP* InboundServer() const { return FServer.get(); }
    // The inbound server's listening port and the port discovery asks on: the
    // program's own unless others are set before the equipment loads (tests
    // set free ones, so they pass beside a running program).
    struct TPorts {
        quint16 Inbound;
        quint16 Discovery;
    };
    const TPorts& Ports() const { return FPorts; }
    void SetPorts(const TPorts& Value) { FPorts = Value; }
    TfmCallIncomingGeneral* IncomingCallsWindow() const;
    TfmCallErrorInfoList* CallErrors() const { return FCallErrors; }
    TdmCallOnChannel* CallDispatcher() const;
    TDemoCallControl* DemoCallControl() const;
    TCorvaneBrisalVisualList* VisualList() const { return FVisualList; }
    QWidget* PanelArea() const;
    // The toolbar's and menus' commands and the child windows they open.
    TMainCommands* Commands() const { return FCommands.get(); }

signals:
    // The main window has closed and freed everything: the program ends.
    void ProgramEnded();
    // The equipment load finished (the devices were handed their connects).
    void EquipmentLoaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // False when the device's message being handled has made its share of
    // entries already: then the entry is counted, and the count recorded later.
    bool AdmitDeviceEvent(TCorvane* Device);
    void FormCreate();
    void WireAdministrationCommands();
    void CloseAdministrationWindows();
    void WireProfileCommands();
    void CloseProfileWindows();
    // The device a profile change goes to, its coding pickers closed; none when it is gone.
    TCorvane* ProfileChangeDevice(int IdCorvaneDDBB);
    void FillSupportedFormats();
    void SetMainEnabled(bool Enabled);
    void SetEventsPanelHeight(int Height);
    void FirstExecutionClosed();
    void FormClose();
    void FreeAllChildren();
    // The program is ending: code after a nested loop goes no further.
    bool Ending() const { return FClosing || FEndedBySignal; }
    void FinishEndBySignal();
    // Ends the program (the whole shut-down) and starts it again when Restart,
    // never when a signal ended it.
    void EndProgram(bool Restart);
    void FreeInstallationObjects();
    void FreeDiscoveryWindow();
    void FreeGrid();
    void ShowTime();
    void TimerDemoTimer();
    void ClearListClick();
    void ICloseClick();
    void BEventListClick();
    void ConnectNextPanel(int Generation);
    void StartDiscovery();
    // The search ended: the devices it inserted get their panels and are dialled.
    void AddDiscoveredEquipment();
    TdmCallOnChannel* ActiveDispatcher() const;
    void FinishLoadEquipment();
    void FitPanelArea();
    void PlaceLoadedPanels();
    void PaintPanelArea(const QColor& Colour = QColor(234, 234, 234));
    void DoPanelDragged(int IdCorvaneDDBB);
    void DoPanelDragEnd();
    void ShowTotal();
    void CreateCommands();
    void SubscribeToFleet(corvane::TCorvaneFleet& Fleet);
    void ScheduleShowTotal();
    void DoConnectionChanged(TCorvane* Device, int EventId);
    void DoAudioActivity(TCorvane* Device, int Channel, bool RxChanged, bool TxChanged);
    void DoOnAirChanged(TCorvane* Device, int Channel);
    void DoLineStatus(TCorvane* Device, int Channel, const QString& StateText);
    void ShowOpenError(const QString& What, const std::exception* Error);
    // Runs one step of the shut-down; an error is logged and the next step still runs.
    template <typename F> void Guarded(const char* Step, F&& Work);

    std::unique_ptr<Ui::TfmMain> ui;
    TdsIni FIni;
    std::unique_ptr<TdmADOConnection> FConnection;
    std::unique_ptr<TdmADOProjects> FProjects;
    std::unique_ptr<TAudioFormatsAOIPSupportedList> FSupportedFormats;
    TEventsListModel* FEvents = nullptr;
    TEventsRecorder* FRecorder = nullptr;
    // Entries per received message are bounded; the rest are counted in one.
    corvane::TMessageEvents FMessageEvents;
    QString FCompactionError; // of the open running now
    TCorvaneBrisalVisualList* FVisualList = nullptr;
    corvane::TPanelAreaView* FAreaView = nullptr;
    std::unique_ptr<corvane::InboundPanelAdapter> FInboundPanels;
    std::unique_ptr<TfmServerTCPIP> FServer;
    TPorts FPorts;
    std::unique_ptr<TMainCommands> FCommands;
    QPointer<QWidget> FDiscovery;
    QPointer<QWidget> FIncoming;
    TfmCallErrorInfoList* FCallErrors = nullptr;
    QPointer<QObject> FDispatcher;
    QPointer<QObject> FDemo;
    bool FIncomingBlink = false;
    // The panels of the load in list order, then those the search adds while
    // it connects, each connected once by the chain; a panel re-created
    // meanwhile has gone from here (its successor connected itself).
    std::vector<QPointer<TfmCorvaneVisual>> FConnectQueue;
    size_t FConnectIndex = 0;
    QElapsedTimer FConnectTurnEnd; // when the connect chain last gave the loop back
    int FLoadGeneration = 0;
    bool FConnecting = false; // the connect chain of the load runs
    bool FTotalPending = false;
    QPointer<corvane::TDragGuideLayer> FDragGuides;
    int FDraggedId = -1; // the panel being dragged, -1 when none
    QPointer<TfmFirstExecution> FFirstExecution;
    QPointer<TfmProjectsManagement> FProjectsManagement;
    QPointer<TfmNewCorvane01> FEquipmentManager;
    QPointer<TfmInstallationChangeName> FChangeNameDialog;
    QPointer<TfmProfilesManagement> FProfilesManagement;
    QPointer<TfmProxySIPAccounts> FSipAccounts;
    QPointer<TfmEventsInfoExceed> FEventsInfoExceed;
    QPointer<QWidget> FRepair;
    QLabel* LTotalCorvane = nullptr;
    QLabel* PActivity = nullptr;
    QLabel* PanelDemonstrationMode = nullptr;
    QLabel* LTime = nullptr;
    QTimer* TimerInitAPP = nullptr;
    QTimer* TimerClock = nullptr;
    QTimer* TimerActivity = nullptr;
    QTimer* TimerDemo = nullptr;
    QString FDateFormat;
    QString FInstallationName;
    int FEventsHeight = 0;
    int FDemoTicks = 0;
    bool FFirstOpen = true;
    bool FAskOnClose = true;
    // Closing because SIGTERM came: nobody may be there to answer a message.
    bool FEndedBySignal = false;
    QElapsedTimer FSignalClock; // since the signal came
    // The loop level of the start-up timer: the program's own loop. Above it a
    // box's loop runs; -1 until the timer ran (no box can be open yet).
    int FBaseLoopLevel = -1;
    TTerminationSignal* FTermination = nullptr;
    bool FMainEnabled = true;
    bool FTerminated = false;
    bool FClosing = false;
    bool FTextLogFailed = false;
    TEventsTextLog FTextLog;
};
