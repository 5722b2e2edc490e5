/*
 * Runs the main window's menus and toolbar: it builds the menus, opens the tool windows, switches
 * between the panel and grid views and closes windows with the installation. The connection and
 * the panels are fetched through the context's functions at the moment of use, so a command works
 * with whatever is open then. The openers keep their windows in stored pointers through OpenOnce,
 * and ChildFormClosed matches a closing window against these pointers. View changes store a size
 * or a dock flag first and then call ApplyViewMode, which shows and hides the parts by these
 * values.
 */
#include "shell/uMainCommands.h"

#include "panels/ufmCallsPreConfig.h"
#include "calls/ui/ufmBooksManagementII.h"
#include "device/ui/uOpenOnce.h"
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/uPanelAreaView.h"
#include "shell/ui/ufmAbout.h"
#include "shell/ui/ufmColorEquipment.h"
#include "shell/ui/ufmERRORLog.h"
#include "shell/ui/ufmEquipmentConnection.h"
#include "shell/ui/ufmEquipmentVersionAll.h"
#include "shell/ui/ufmGeneralSettings.h"
#include "shell/ui/ufmLogWindows.h"
#include "shell/ui/ufmNetWorkLog.h"
#include "shell/ui/ufmRegEvents.h"
#include "shell/ui/ufmRegEventsExcelExport.h"
#include "shell/ui/ufmSyncronizeDateTimeAll.h"
#include "shell/ui/ufmTransitControl.h"
#include "storage/udmADOConnection.h"
#include "storage/udmDataSettings.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidget>

TMainCommands::TMainCommands(const Context& Context, const Toolbar& Toolbar, QObject* Parent)
    : QObject(Parent)
    , m_context(Context)
    , m_toolbar(Toolbar)
{
    // The main window is the parent of both menus and frees them; the destructor here leaves them
    // alone.
    m_settingsMenu = new QMenu(QStringLiteral("Settings"), m_context.Main);
    m_settingsMenu->setObjectName(QStringLiteral("PopupSettings"));
    GeneralValues = AddAction(m_settingsMenu, QStringLiteral("General Application Values"),
                              &TMainCommands::OpenGeneralSettings);
    m_screenViewMenu = m_settingsMenu->addMenu(QStringLiteral("Screen View"));
    // The numbers are the equipment sizes ApplyViewMode reads: 0 normal, 1 small, 3 the list grid.
    NormalSize = m_screenViewMenu->addAction(QStringLiteral("Normal Size"), this, [this] { SetScreenView(0); });
    SmallSize = m_screenViewMenu->addAction(QStringLiteral("Small Size"), this, [this] { SetScreenView(1); });
    // The action exists but is kept out of the menu; size 1 can still be set by ChildFormClosed
    // when the first panel is small.
    SmallSize->setVisible(false);
    ListItems = m_screenViewMenu->addAction(QStringLiteral("List items"), this, [this] { SetScreenView(3); });
    Organize = AddAction(m_settingsMenu, QStringLiteral("Organize"), &TMainCommands::OrganizePanels);
    ChangeInstallationName =
        AddHook(m_settingsMenu, QStringLiteral("Change Installation Name"), &TMainCommands::OpenChangeInstallationName);
    CustomizeColor = AddAction(m_settingsMenu, QStringLiteral("Customize Equipment Color"), &TMainCommands::OpenColours);
    About = AddAction(m_settingsMenu, QStringLiteral("About..."), &TMainCommands::OpenAbout);

    m_toolsMenu = new QMenu(QStringLiteral("Tools"), m_context.Main);
    m_toolsMenu->setObjectName(QStringLiteral("PopupTools"));
    SipAccounts = AddHook(m_toolsMenu, QStringLiteral("SIP Accounts Management"), &TMainCommands::OpenSipAccounts);
    EncodingProfiles =
        AddHook(m_toolsMenu, QStringLiteral("Encoding Profile Management (SIP)"), &TMainCommands::OpenProfiles);
    SynchronizeDateTime = AddAction(m_toolsMenu, QStringLiteral("Synchronize Equipment Date / Time"),
                                    &TMainCommands::OpenSynchronize);
    EquipmentVersion = AddAction(m_toolsMenu, QStringLiteral("Equipment Version"), &TMainCommands::OpenVersions);
    LoadEquipmentList =
        AddHook(m_toolsMenu, QStringLiteral("Load Equipment List from File"), &TMainCommands::OpenLoadEquipmentList);
    SaveEquipmentList =
        AddHook(m_toolsMenu, QStringLiteral("Save Equipment List to File"), &TMainCommands::OpenSaveEquipmentList);
    m_logMenu = m_toolsMenu->addMenu(QStringLiteral("Log mode"));
    // Hidden until CreateLogWindows has made the windows its commands show.
    m_logMenu->menuAction()->setVisible(false);
    // The lambda reads the member when clicked, not now, so it finds a window created later;
    // before that it passes null and ShowLogWindow returns.
    LogSocketList = m_logMenu->addAction(QStringLiteral("Socket list"), this, [this] { ShowLogWindow(m_sockets); });
    LogStress = m_logMenu->addAction(QStringLiteral("Stress the equipment"), this, [this] { ShowLogWindow(m_stress); });
    LogDataTree = m_logMenu->addAction(QStringLiteral("Equipment data tree"), this, [this] { ShowLogWindow(m_dataTree); });
    LogPortDataIn = m_logMenu->addAction(QStringLiteral("Port DataIn"), this, [this] { ShowLogWindow(m_dataIn); });
    LogScreen = m_logMenu->addAction(QStringLiteral("Real equipment screeen"), this, [this] { ShowLogWindow(m_screen); });
    LogDemoConnections = m_logMenu->addAction(QStringLiteral("Show connection list (demo mode)"), this, [this] {
        if (m_context.ShowDemoConnectionList)
            m_context.ShowDemoConnectionList();
    });

    // The drop-down buttons: the menu, and a click on the button itself runs its first command.
    if (m_toolbar.Tools) {
        m_toolbar.Tools->setMenu(m_toolsMenu);
        connect(m_toolbar.Tools, &QAction::triggered, this, [this] { EncodingProfiles->trigger(); });
    }
    if (m_toolbar.Settings) {
        m_toolbar.Settings->setMenu(m_settingsMenu);
        connect(m_toolbar.Settings, &QAction::triggered, this, &TMainCommands::OpenGeneralSettings);
    }
    // A toolbar action may be null; its command is then simply not connected.
    if (m_toolbar.Developing)
        connect(m_toolbar.Developing, &QAction::triggered, this, &TMainCommands::OpenCallsPreConfig);
    if (m_toolbar.Events)
        connect(m_toolbar.Events, &QAction::triggered, this, &TMainCommands::OpenEvents);
    if (m_toolbar.Activity)
        connect(m_toolbar.Activity, &QAction::triggered, this, &TMainCommands::OpenActivity);
    if (m_toolbar.ConnectionList)
        connect(m_toolbar.ConnectionList, &QAction::triggered, this, &TMainCommands::ShowConnectionList);
    if (m_toolbar.Contacts)
        connect(m_toolbar.Contacts, &QAction::triggered, this, &TMainCommands::OpenContactBooks);

    // The call dialog's "Book..." (and any other picker): the device's book on this installation.
    corvane::CallDialogContactPicker() = [this](const corvane::TContactPickerRequest& Request)
        -> corvane::TContactPickerPort* {
        // Asked for at each request, because the picker works on the installation open at that
        // time. Without one the caller gets a null picker.
        TdmADOConnection* connection = m_context.Connection ? m_context.Connection() : nullptr;
        if (!connection)
            return nullptr;
        return corvane::books::MakeContactPicker(*connection, Request);
    };
}

TMainCommands::~TMainCommands()
{
    // The picker function is kept outside this object but captures it, so it is cleared before
    // anything is freed; a later request would otherwise call into a destroyed object.
    corvane::CallDialogContactPicker() = nullptr;
    FreeAll();
}

TfmEquipmentConnection* TMainCommands::ConnectionList() const { return m_connectionList.data(); }
TfmERRORLog* TMainCommands::ErrorLog() const { return m_errorLog.data(); }
TfmNetWorkLog* TMainCommands::StressWindow() const { return m_stress.data(); }
TfmSocketsList* TMainCommands::SocketsWindow() const { return m_sockets.data(); }
TfmLogSystemAndErrors* TMainCommands::DataTreeWindow() const { return m_dataTree.data(); }
TfmLogDataIn* TMainCommands::DataInWindow() const { return m_dataIn.data(); }
TfmEquipmentScreen* TMainCommands::ScreenWindow() const { return m_screen.data(); }
TfmRegEvents* TMainCommands::EventsViewer() const { return m_events.data(); }
TfmBooksManagementII* TMainCommands::ContactBooks() const { return m_books.data(); }
TfmTransitControl* TMainCommands::ActivityWindow() const { return m_activity.data(); }
TfmGeneralSettings* TMainCommands::SettingsDialog() const { return m_settings.data(); }
TfmColorEquipment* TMainCommands::ColoursDialog() const { return m_colours.data(); }
TfmAbout* TMainCommands::AboutBox() const { return m_about.data(); }
TfmSyncronizeDateTimeAll* TMainCommands::SynchronizeWindow() const { return m_synchronize.data(); }
TfmEquipmentVersionAll* TMainCommands::VersionsWindow() const { return m_versions.data(); }


QAction* TMainCommands::AddAction(QMenu* Menu, const QString& Text, void (TMainCommands::*Slot)())
{
    return Menu->addAction(Text, this, Slot);
}

// Hook points to the member, not to the function in it. It is read at each click, so it can be
// filled after the menu is built, and an empty one makes the click do nothing.
QAction* TMainCommands::AddHook(QMenu* Menu, const QString& Text, std::function<void()> TMainCommands::*Hook)
{
    return Menu->addAction(Text, this, [this, Hook] {
        if (this->*Hook)
            (this->*Hook)();
    });
}


void TMainCommands::BringMainToFront()
{
    if (m_context.Main && m_context.Main->isVisible()) {
        m_context.Main->raise();
        m_context.Main->activateWindow();
    }
}

static void setEnabled(QAction* action, bool enabled)
{
    if (action)
        action->setEnabled(enabled);
}

// ------------------------------------------------------------------- openers

void TMainCommands::OpenEvents()
{
    // Both the function and its result can be null; the lambda below dereferences the result
    // without asking again.
    if (!m_context.Connection || !m_context.Connection())
        return;
    corvane::OpenOnce<TfmRegEvents>(m_events, this, {}, [this] {
        return new TfmRegEvents(m_context.Main, m_context.InstallationName(), *m_context.Connection());
    }, corvane::TOpenMode::Show, [this] { BringMainToFront(); });
}

void TMainCommands::OpenContactBooks()
{
    TdmADOConnection* connection = m_context.Connection ? m_context.Connection() : nullptr;
    TCorvaneBrisalVisualList* panels = m_context.Panels ? m_context.Panels() : nullptr;
    if (!connection || !panels)
        return;
    // Noted before OpenOnce fills m_books: a newly made window is maximised below, while the size
    // of one already open is left as it is.
    const bool opened = !m_books;
    // This lambda takes the locals by reference, so it may run only during this call; the closing
    // lambda captures this alone and can run later.
    corvane::OpenOnce<TfmBooksManagementII>(m_books, this, {}, [&] {
        auto* books = new TfmBooksManagementII(m_context.Main, -1, *connection, true, m_context.InstallationName());
        corvane::books::BindToFleet(*books, panels->Fleet());
        return books;
    }, corvane::TOpenMode::Show, [this] { BringMainToFront(); });
    if (opened && m_books)
        m_books->showMaximized();
}

void TMainCommands::OpenActivity()
{
    corvane::OpenOnce<TfmTransitControl>(m_activity, this, {m_toolbar.Equipment}, [this] {
        return new TfmTransitControl(m_context.Main, m_context.InstallationName(), m_context.Panels());
    }, corvane::TOpenMode::Show, [this] { BringMainToFront(); });
}

void TMainCommands::OpenGeneralSettings()
{
    corvane::OpenOnce<TfmGeneralSettings>(m_settings, this, {}, [this] {
        auto* settings = new TfmGeneralSettings(m_context.Main, m_context.Projects ? m_context.Projects() : nullptr);
        // Two separate reports: this one tells that settings were written, while SettingsClosed
        // below is called on closing, written or not.
        settings->OnSettingsWritten = [this] {
            if (m_context.SettingsWritten)
                m_context.SettingsWritten();
        };
        return settings;
    }, corvane::TOpenMode::Show, [this] {
        if (m_context.SettingsClosed)
            m_context.SettingsClosed();
        BringMainToFront();
    });
}

void TMainCommands::OpenColours()
{
    if (!m_context.Connection || !m_context.Connection())
        return;
    corvane::OpenOnce<TfmColorEquipment>(m_colours, this, {}, [this] {
        auto* colours = new TfmColorEquipment(m_context.Main, m_context.Connection());
        // The dialog gets the connection but not the panel list, so repainting the panels is done
        // from here.
        colours->OnApply = [this] { RepaintPanelColours(); };
        return colours;
    }, corvane::TOpenMode::Modal, [this] { BringMainToFront(); });
}

void TMainCommands::OpenAbout()
{
    corvane::OpenOnce<TfmAbout>(m_about, this, {}, [this] { return new TfmAbout(m_context.Main); },
                                corvane::TOpenMode::Modal, [this] { BringMainToFront(); });
}

void TMainCommands::OpenSynchronize()
{
    corvane::OpenOnce<TfmSyncronizeDateTimeAll>(m_synchronize, this, {m_toolbar.Equipment}, [this] {
        return new TfmSyncronizeDateTimeAll(m_context.Main, m_context.InstallationName(), m_context.Panels());
    }, corvane::TOpenMode::Show, [this] { BringMainToFront(); });
}

void TMainCommands::OpenVersions()
{
    corvane::OpenOnce<TfmEquipmentVersionAll>(m_versions, this, {}, [this] {
        return new TfmEquipmentVersionAll(m_context.Main, m_context.InstallationName(), m_context.Panels());
    }, corvane::TOpenMode::Show, [this] { BringMainToFront(); });
}

void TMainCommands::OpenCallsPreConfig()
{
    corvane::OpenOnce<TfmCallsPreConfig>(m_callsPreConfig, this, {}, [this] {
        return new TfmCallsPreConfig(m_context.Main, m_context.Panels ? m_context.Panels() : nullptr);
    });
}

TfmCallsPreConfig* TMainCommands::CallsPreConfigWindow() const
{
    return m_callsPreConfig.data();
}

// Sizes 0 and 1 are applied to each panel; 3 stores the size and leaves the panels as they are,
// hidden behind the grid. The size is stored before ApplyViewMode, which reads it back to decide
// what is shown.
void TMainCommands::SetScreenView(int Size)
{
    if (Size != 3) {
        if (CloseDockedPanel)
            CloseDockedPanel();
        SetEquipmentSize(Size);
        SetPanelsViewMode(Size);
    } else {
        SetEquipmentSize(3);
    }
    ApplyViewMode();
}

void TMainCommands::OrganizePanels()
{
    if (TCorvaneBrisalVisualList* panels = m_context.Panels())
        panels->Organize();
}

void TMainCommands::ShowConnectionList()
{
    // ApplyViewMode reads this flag to show the dock, so it is set first. In the grid view the
    // dock stays hidden whatever the flag says.
    SetVisualEquipmentsConnetionList(true);
    ApplyViewMode();
}

void TMainCommands::ChildFormClosed(QObject* Sender)
{
    // Needed before the comparisons: a null Sender would equal the first pointer that is null and
    // run that branch.
    if (!Sender)
        return;
    if (Sender == m_events) {
        // EventStoring and EventStored test this pointer, so clearing it keeps them away from the
        // closing window.
        m_events = nullptr;
        setEnabled(m_toolbar.Events, true);
    } else if (Sender == m_books) {
        m_books = nullptr;
        setEnabled(m_toolbar.Contacts, true);
    } else if (Sender == m_activity) {
        m_activity = nullptr;
        setEnabled(m_toolbar.Activity, true);
        setEnabled(m_toolbar.Equipment, true);
    } else if (Sender == m_settings) {
        m_settings = nullptr;
        setEnabled(m_toolbar.Settings, true);
        if (m_context.SettingsClosed)
            m_context.SettingsClosed();
    } else if (Sender == m_connectionList) {
        // With the pointer null and a panel size in force, ApplyViewMode makes a new list straight
        // away in the dock it has just hidden, ready for the next ShowConnectionList.
        m_connectionList = nullptr;
        SetVisualEquipmentsConnetionList(false);
        ApplyViewMode();
    } else if (Sender == m_grid) {
        // Cleared before ApplyViewMode, which would otherwise call hide on the closing grid.
        m_grid = nullptr;
        TCorvaneBrisalVisualList* panels = m_context.Panels();
        // Leaving the grid goes back to the size the panels have: small if the first one is small,
        // else normal, also when there are no panels.
        const TfmCorvaneVisual* first = panels && panels->Count() > 0 ? panels->GetItem(0) : nullptr;
        SetEquipmentSize(first && first->Small ? 1 : 0);
        ApplyViewMode();
    } else if (Sender == m_synchronize) {
        m_synchronize = nullptr;
        setEnabled(m_toolbar.Equipment, true);
    } else if (Sender == m_versions) {
        m_versions = nullptr;
    } else if (Sender == m_colours) {
        m_colours = nullptr;
    } else if (Sender == m_about) {
        m_about = nullptr;
    }
    BringMainToFront();
}

// ---------------------------------------------------------------- view modes

void TMainCommands::ApplyViewMode()
{
    const int size = GetEquipmentSize();
    // Sizes 0 and 1 show the panels and 3 the grid; any other stored value changes nothing.
    if (size == 0 || size == 1) {
        if (m_grid)
            m_grid->hide();
        if (m_context.PanelBody)
            m_context.PanelBody->show();
        const bool dock = GetVisualEquipmentsConnetionList();
        if (m_context.PanelLeftMain)
            m_context.PanelLeftMain->setVisible(dock);
        // The button can be clicked while the dock is hidden and is disabled once it shows, as it
        // has nothing more to do then.
        setEnabled(m_toolbar.ConnectionList, !dock);
        if (!m_connectionList) {
            TCorvaneBrisalVisualList* panels = m_context.Panels();
            auto* list = new TfmEquipmentConnection(nullptr, panels ? panels->Count() : 0, panels);
            m_connectionList = list;
            // Captures the list itself rather than the member, so ChildFormClosed is told exactly
            // which window closed.
            connect(list, &TfmEquipmentConnection::closed, this, [this, list] { ChildFormClosed(list); });
            if (QWidget* dockWidget = m_context.PanelLeftMain) {
                // A dock that already has a layout keeps it: a widget takes one layout, and a list
                // made later joins the same one.
                if (!dockWidget->layout()) {
                    auto* layout = new QVBoxLayout(dockWidget);
                    layout->setContentsMargins(0, 0, 0, 0);
                }
                m_connectionList->setParent(dockWidget);
                dockWidget->layout()->addWidget(m_connectionList);
            }
        }
        // setParent hides a widget, so the list needs its own show; inside a hidden dock it still
        // stays out of sight.
        m_connectionList->show();
    } else if (size == 3) {
        if (m_context.PanelLeftMain)
            m_context.PanelLeftMain->hide();
        setEnabled(m_toolbar.ConnectionList, false);
        if (m_context.PanelBody)
            m_context.PanelBody->hide();
        // Made at first use and then reused, hidden or shown, until it is closed. Without the hook
        // or the container no grid appears.
        if (!m_grid && m_context.CreateGrid && m_context.PanelBodyContainer)
            m_grid = m_context.CreateGrid(m_context.PanelBodyContainer);
        if (m_grid)
            m_grid->show();
    }
}

void TMainCommands::SetPanelsViewMode(int Mode)
{
    TCorvaneBrisalVisualList* panels = m_context.Panels();
    const int count = panels ? panels->Count() : 0;
    for (int i = 0; i < count; ++i)
        if (TfmCorvaneVisual* panel = panels->GetItem(i))
            panel->SetViewMode(Mode);
    // Panels out of view were sized unseen: the area reads them all again.
    if (panels)
        corvane::TPanelAreaView::PlacesChanged(panels->PanelArea);
}

void TMainCommands::RepaintPanelColours()
{
    TCorvaneBrisalVisualList* panels = m_context.Panels();
    const int count = panels ? panels->Count() : 0;
    for (int i = 0; i < count; ++i)
        if (TfmCorvaneVisual* panel = panels->GetItem(i))
            panel->ApplyColour();
}

void TMainCommands::RefreshConnectionList()
{
    if (!m_connectionList)
        return;
    // When the context gives a different list object, it has to replace the one the window holds;
    // for the same object a refresh is enough.
    if (m_connectionList->PanelList() != m_context.Panels())
        m_connectionList->SetPanelList(m_context.Panels());
    else
        m_connectionList->Refresh();
}

// ------------------------------------------------------------------ log mode

void TMainCommands::CreateLogWindows(QWidget* Owner)
{
    // The six windows are made together, so the error log stands for all of them and a second call
    // does nothing while it exists.
    if (m_errorLog)
        return;
    m_errorLog = new TfmERRORLog(Owner);
    m_stress = new TfmNetWorkLog(Owner);
    m_sockets = new TfmSocketsList(Owner);
    m_dataTree = new TfmLogSystemAndErrors(Owner);
    m_dataIn = new TfmLogDataIn(Owner);
    m_screen = new TfmEquipmentScreen(Owner);
    m_logMenu->menuAction()->setVisible(true);
}

void TMainCommands::ShowLogWindow(QWidget* Window)
{
    if (!Window)
        return;
    // The current list is handed over before the window shows, so it opens with the present
    // panels. A window of neither type below is shown as it is.
    TCorvaneBrisalVisualList* panels = m_context.Panels();
    if (auto* stress = qobject_cast<TfmNetWorkLog*>(Window))
        stress->SetPanelList(panels);
    else if (auto* device = qobject_cast<TfmLogDeviceWindow*>(Window))
        device->SetPanelList(panels);
    if (Window->isVisible())
        Window->hide(); // shown again below, so the tree is rebuilt
    Window->show();
    Window->raise();
    Window->activateWindow();
}

// ------------------------------------------------------------------- fleet

void TMainCommands::AttachFleet(corvane::TCorvaneFleet* Fleet)
{
    // The panel list comes from the context, not from the Fleet argument, so the context must
    // already return the new list when this is called.
    if (m_connectionList)
        m_connectionList->SetPanelList(m_context.Panels());
    if (m_errorLog)
        m_errorLog->AttachFleet(Fleet);
    if (m_stress)
        m_stress->AttachFleet(Fleet);
}

void TMainCommands::EventStoring()
{
    // Paired with EventStored: following is off while an event is being stored and on again before
    // the new ones are shown.
    if (m_events)
        m_events->SetFollowing(false);
}

void TMainCommands::EventStored()
{
    if (!m_events)
        return;
    m_events->SetFollowing(true);
    m_events->ShowNewEvents();
}

// ------------------------------------------------------------ closing down

void TMainCommands::InstallationClosing()
{
    // The tool windows list the devices of this installation: they go with it.
    // One of them may be the caller (a question of its own open): each is
    // hidden now and freed once the running code returned.
    auto closeNow = [this](QWidget* window) {
        if (!window)
            return;
        // The parameter is a copy of the pointer, so it stays usable when ChildFormClosed clears
        // the member. The deletion waits for the event loop, so hiding makes the window disappear
        // at once.
        ChildFormClosed(window);
        window->hide();
        window->deleteLater();
    };
    // The window lives on until its deferred deletion, so it lets go of the database already here.
    if (m_events)
        m_events->ReleaseDatabase();
    closeNow(m_activity);
    closeNow(m_synchronize);
    closeNow(m_versions);
    closeNow(m_callsPreConfig);
    closeNow(m_events);
    closeNow(m_books);
    // This window is not closed with the installation, so it has to drop the panel list instead.
    if (m_stress)
        m_stress->SetPanelList(nullptr);
}

void TMainCommands::FreeAll()
{
    // Deletes at once, unlike InstallationClosing, so no deferred deletion is left when the
    // destructor ends. Pointers of windows that were not opened are null, which delete accepts.
    for (QWidget* window : std::initializer_list<QWidget*>{m_events, m_books, m_activity, m_settings, m_colours, m_about,
                                                           m_synchronize, m_versions, m_callsPreConfig, m_connectionList, m_errorLog,
                                                           m_stress, m_sockets, m_dataTree, m_dataIn, m_screen})
        delete window;
}
