#pragma once
// The main window's commands and child windows: one QAction per command, each
// child window held in a QPointer and opened once, above the main window (the
// command run again brings it to the front); the view modes; the log-mode windows and what the main window
// relays to the tool windows. The main window owns one of these and hands it
// its toolbar actions, menus and panel areas.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class TCorvane;
class TCorvaneBrisalVisualList;
class TdmADOConnection;
class TdmADOProjects;
class TfmAbout;
class TfmBooksManagementII;
class TfmCallsPreConfig;
class TfmColorEquipment;
class TfmEquipmentConnection;
class TfmEquipmentScreen;
class TfmEquipmentVersionAll;
class TfmERRORLog;
class TfmGeneralSettings;
class TfmLogDataIn;
class TfmLogSystemAndErrors;
class TfmNetWorkLog;
class TfmRegEvents;
class TfmSocketsList;
class TfmSyncronizeDateTimeAll;
class TfmTransitControl;
namespace corvane {
class TCorvaneFleet;
}

class TMainCommands : public QObject {
    Q_OBJECT
public:
    // What the commands need of the main window, asked at the moment of use.
    struct Context {
        QWidget* Main = nullptr;
        std::function<QString()> InstallationName;
        std::function<TdmADOConnection*()> Connection;
        std::function<TdmADOProjects*()> Projects;
        std::function<TCorvaneBrisalVisualList*()> Panels;
        // The main window's panel view: the scroll area of the panels, the left
        // dock of the connection list and the container of the equipment list grid.
        QWidget* PanelBody = nullptr;
        QWidget* PanelLeftMain = nullptr;
        QWidget* PanelBodyContainer = nullptr;
        // Creates the equipment list grid in the container (empty while none is built).
        std::function<QWidget*(QWidget* Container)> CreateGrid;
        // The settings dialog closed: the inbound server reads its insertion time again.
        std::function<void()> SettingsClosed;
        // "OK" of the settings dialog: the grid reads its column options again.
        std::function<void()> SettingsWritten;
        std::function<void()> ShowDemoConnectionList;
    };
    // The toolbar's actions (from the main window's form); the drop-down menus are made here.
    struct Toolbar {
        QAction* Equipment = nullptr;
        QAction* Events = nullptr;
        QAction* Activity = nullptr;
        QAction* ConnectionList = nullptr;
        QAction* Contacts = nullptr;
        QAction* Tools = nullptr;
        QAction* Settings = nullptr;
        QAction* Developing = nullptr; // hidden in the toolbar
    };

    TMainCommands(const Context& Context, const Toolbar& Toolbar, QObject* Parent = nullptr);
    ~TMainCommands() override;

    // ---- the menus' actions
    QMenu* ToolsMenu() const { return m_toolsMenu; }
    QMenu* SettingsMenu() const { return m_settingsMenu; }
    QMenu* LogModeMenu() const { return m_logMenu; }
    QAction* GeneralValues = nullptr;
    QAction* NormalSize = nullptr;
    QAction* SmallSize = nullptr;
    QAction* ListItems = nullptr;
    QAction* Organize = nullptr;
    QAction* ChangeInstallationName = nullptr;
    QAction* CustomizeColor = nullptr;
    QAction* About = nullptr;
    QAction* SipAccounts = nullptr;
    QAction* EncodingProfiles = nullptr;
    QAction* SynchronizeDateTime = nullptr;
    QAction* EquipmentVersion = nullptr;
    QAction* LoadEquipmentList = nullptr;
    QAction* SaveEquipmentList = nullptr;
    QAction* LogSocketList = nullptr;
    QAction* LogStress = nullptr;
    QAction* LogDataTree = nullptr;
    QAction* LogPortDataIn = nullptr;
    QAction* LogScreen = nullptr;
    QAction* LogDemoConnections = nullptr;

    // Openers that later windows fill (coding profiles, SIP accounts, rename,
    // equipment list files); empty: the command does nothing.
    std::function<void()> OpenProfiles;
    std::function<void()> OpenSipAccounts;
    std::function<void()> OpenChangeInstallationName;
    std::function<void()> OpenLoadEquipmentList;
    std::function<void()> OpenSaveEquipmentList;
    // The equipment list grid's docked panel, closed before the size changes.
    std::function<void()> CloseDockedPanel;

    // ---- openers
    void OpenEvents();
    // The contact books of every device and the General book, maximized.
    void OpenContactBooks();
    void OpenActivity();
    void OpenGeneralSettings();
    void OpenColours();
    void OpenAbout();
    void OpenSynchronize();
    void OpenVersions();
    // The calls pre-configuration canvas of the open installation's devices.
    void OpenCallsPreConfig();
    void SetScreenView(int Size);
    void OrganizePanels();
    void ShowConnectionList();
    // What follows a child window's closing (its reference emptied, its
    // commands enabled): the docked grid and connection list report here, and
    // the installation's closing for the windows it frees. The windows opened
    // by a command report through OpenOnce.
    void ChildFormClosed(QObject* Sender);

    // ---- view modes
    void ApplyViewMode();
    void SetPanelsViewMode(int Mode);
    void RepaintPanelColours();
    TfmEquipmentConnection* ConnectionList() const;
    void RefreshConnectionList();
    QWidget* Grid() const { return m_grid.data(); }

    // ---- log mode: created once at start-up, shown from the menu
    void CreateLogWindows(QWidget* Owner);
    TfmERRORLog* ErrorLog() const;
    TfmNetWorkLog* StressWindow() const;
    TfmSocketsList* SocketsWindow() const;
    TfmLogSystemAndErrors* DataTreeWindow() const;
    TfmLogDataIn* DataInWindow() const;
    TfmEquipmentScreen* ScreenWindow() const;

    // ---- the devices of a new installation: the windows that live on from
    // one installation to the next hear its fleet (the others take it from
    // the panel list when they open)
    void AttachFleet(corvane::TCorvaneFleet* Fleet);
    // Around each stored entry: the viewer stops following, then reads again.
    void EventStoring();
    void EventStored();

    // The installation closes: the windows that list its devices close or let go of them.
    void InstallationClosing();
    // Shut-down: frees every child window.
    void FreeAll();

    // ---- what tests look at
    TfmRegEvents* EventsViewer() const;
    TfmBooksManagementII* ContactBooks() const;
    TfmTransitControl* ActivityWindow() const;
    TfmGeneralSettings* SettingsDialog() const;
    TfmColorEquipment* ColoursDialog() const;
    TfmAbout* AboutBox() const;
    TfmSyncronizeDateTimeAll* SynchronizeWindow() const;
    TfmEquipmentVersionAll* VersionsWindow() const;
    TfmCallsPreConfig* CallsPreConfigWindow() const;

private:
    QAction* AddAction(QMenu* Menu, const QString& Text, void (TMainCommands::*Slot)());
    QAction* AddHook(QMenu* Menu, const QString& Text, std::function<void()> TMainCommands::*Hook);
    void ShowLogWindow(QWidget* Window);
    void BringMainToFront();

    Context m_context;
    Toolbar m_toolbar;
    QMenu* m_toolsMenu = nullptr;
    QMenu* m_settingsMenu = nullptr;
    QMenu* m_screenViewMenu = nullptr;
    QMenu* m_logMenu = nullptr;
    QPointer<TfmRegEvents> m_events;
    QPointer<TfmBooksManagementII> m_books;
    QPointer<TfmTransitControl> m_activity;
    QPointer<TfmGeneralSettings> m_settings;
    QPointer<TfmColorEquipment> m_colours;
    QPointer<TfmAbout> m_about;
    QPointer<TfmSyncronizeDateTimeAll> m_synchronize;
    QPointer<TfmEquipmentVersionAll> m_versions;
    QPointer<TfmCallsPreConfig> m_callsPreConfig;
    QPointer<TfmEquipmentConnection> m_connectionList;
    QPointer<QWidget> m_grid;
    QPointer<TfmERRORLog> m_errorLog;
    QPointer<TfmNetWorkLog> m_stress;
    QPointer<TfmSocketsList> m_sockets;
    QPointer<TfmLogSystemAndErrors> m_dataTree;
    QPointer<TfmLogDataIn> m_dataIn;
    QPointer<TfmEquipmentScreen> m_screen;
};
