/*
 * Keeps the device panels of an installation: creates them, finds them by id, address or hardware
 * id, arranges them and takes them away. Panel events come in through WirePanelEvents() and are
 * either passed to the owner's handlers or turned into a removal. Such a removal is queued by
 * ScheduleRemoval(), run from the event loop by RunScheduledRemoval() and carried out by
 * RemovePanelObject() and FinishRemoveObject(). With Delete false the same path replaces the
 * panel, building it again from its stored row. The list owns its panels and frees them itself.
 */
#include "panels/uCorvaneBrisalVisualList.h"

#include "device/uLinkGate.h"
#include "device/uTCorvane.h"
#include "panels/uPanelAreaView.h"
#include "storage/udmADOConnection.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmDataSettings.h"
#include "storage/uInstallationOperations.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTcpSocket>
#include <QTimer>
#include <QtDebug>

#include <exception>

TCorvaneBrisalVisualList* CorvaneVisualList = nullptr;

namespace corvane::panels {

namespace {
constexpr int kOrganizeRows = 4;
constexpr int kOrganizeGap = 5;
constexpr int kOrganizeMargin = 20;
// How long a removal waits before it looks again whether a modal loop ended.
constexpr int kModalRetryMs = 50;
} // namespace

// Fills columns from top to bottom, four panels each. Index 5 with a 200 x 100 panel gives row 1,
// column 1, and so the point (205 * 1 + 20, 105 * 1 + 20) = (225, 125).
QPoint OrganizePlace(int Index, QSize PanelSize)
{
    const int row = Index % kOrganizeRows;
    const int column = Index / kOrganizeRows;
    return QPoint((PanelSize.width() + kOrganizeGap) * column + kOrganizeMargin,
                  (PanelSize.height() + kOrganizeGap) * row + kOrganizeMargin);
}

// Returns the device whose vu-meter must close before another opens, or -1 while there is room.
// With a maximum of 4, four live entries give the id of entry 0, three give -1. Entries of devices
// that Exists denies are dropped first and do not count; without Exists all are dropped.
int VumeterToClose(TVumetersOpenList& Open, int MaxVuToShow, const std::function<bool(int DeviceId)>& Exists)
{
    // Backwards, because RemoveDevice() shortens the list during the walk.
    for (int i = Open.Count() - 1; i >= 0; --i) {
        const int id = Open.GetItem(i)->DeviceId;
        if (!Exists || !Exists(id))
            Open.RemoveDevice(id);
    }
    if (Open.Count() >= MaxVuToShow && Open.Count() > 0)
        return Open.GetItem(0)->DeviceId;
    return -1;
}

} // namespace corvane::panels

using namespace corvane::panels;

TCorvaneBrisalVisualList::TCorvaneBrisalVisualList(TdmADOProjects* Projects_, QWidget* PanelArea_,
                                                   TdmADOConnection* ConnectionModule_)
    : QObject(nullptr)
{
    Projects = Projects_;
    PanelArea = PanelArea_;
    ConnectionModule = ConnectionModule_;
    MaxVuToShow = GetMaxVuToShow();
    Active = true;
    // The gate can be asked after the list is gone: the QPointer is then null and the gate reads
    // as open. While the list lives, Active decides.
    const QPointer<TCorvaneBrisalVisualList> self(this);
    corvane::SetLinkReceiveGate([self] { return !self || self->Active; });
}

TCorvaneBrisalVisualList::~TCorvaneBrisalVisualList()
{
    VumetersOpen.Clear();
    // Before Clear(): child windows close while the panels are freed, and their events must not
    // call back into a list that is being destroyed.
    UnwirePanelEvents();
    Clear();
    corvane::SetLinkReceiveGate(nullptr);
    if (CorvaneVisualList == this)
        CorvaneVisualList = nullptr;
}

// Creates a panel, wires it and puts it at the end of the list, where ReAddPanel() picks it up. It
// neither shows nor connects the panel. False means that the address is taken or that the panel
// could not be created; the list is then unchanged.
bool TCorvaneBrisalVisualList::AddPanel(int IdCorvaneDDBB, const QString& Host, int Port, TCorvaneModel ModelType)
{
    const int viewMode = GetEquipmentSize();
    if (AddressTaken(IdCorvaneDDBB, Host, Port))
        return false;
    TfmCorvaneVisual* panel = nullptr;
    try {
        panel = CreatePanelOfModel(ModelType, ConnectionModule, Host, Port, viewMode, Projects, IdCorvaneDDBB);
    } catch (const std::exception& e) {
        qWarning() << "A device panel could not be created:" << e.what();
        return false;
    } catch (...) {
        qWarning() << "A device panel could not be created";
        return false;
    }
    if (!panel)
        return false;
    WirePanelEvents(panel);
    m_panels.push_back(panel);
    panel->JoinFleet(&m_fleet);
    m_foundById.insert(panel->IdCorvaneDDBB, panel); // the last panel of its id
    if (m_batch && !m_batch->Stale)
        IndexForBatch(panel);
    return true;
}

// An address counts as taken only if the id is not in the list yet: a known id passes even with an
// address in use. Inside an AddBatch the answer comes from sets, rebuilt here when a removal has
// made them stale.
bool TCorvaneBrisalVisualList::AddressTaken(int IdCorvaneDDBB, const QString& Host, int Port)
{
    if (!m_batch)
        return IndexOfDeviceId(IdCorvaneDDBB) < 0 && ExistsHostPort(Host, Port);
    if (m_batch->Stale) {
        m_batch->Ids.clear();
        m_batch->Addresses.clear();
        for (const TfmCorvaneVisual* p : m_panels)
            IndexForBatch(p);
        m_batch->Stale = false;
    }
    return !m_batch->Ids.contains(IdCorvaneDDBB) && m_batch->Addresses.contains({Host, Port});
}

void TCorvaneBrisalVisualList::IndexForBatch(const TfmCorvaneVisual* Panel)
{
    // The same conditions as IndexOfDeviceId and GetByHostPort.
    if (!Panel->Device)
        return;
    m_batch->Ids.insert(Panel->IdCorvaneDDBB);
    m_batch->Addresses.insert({Panel->Device->Host(), Panel->Device->Port()});
}

// Saves the scans of AddressTaken() while many panels are added. Adding 100 panels to an empty
// list without a batch makes the id check alone visit 0 + 1 + ... + 99 = 4950 panels.
TCorvaneBrisalVisualList::AddBatch::AddBatch(TCorvaneBrisalVisualList* List)
    : m_list(List)
{
    if (m_list && !m_list->m_batch)
        m_list->m_batch = std::make_unique<BatchIndex>();
    else
        m_list = nullptr; // an inner batch leaves the outer one's index
}

TCorvaneBrisalVisualList::AddBatch::~AddBatch()
{
    if (m_list)
        m_list->m_batch.reset();
}

void TCorvaneBrisalVisualList::WirePanelEvents(TfmCorvaneVisual* Panel)
{
    // Only what the list does itself and the panel's own events; a window
    // hears the device's events on the fleet.
    TfmCorvaneVisual* p = Panel;
    // The forwarding handlers look up the list's own handler at each call, so the owner may set or
    // change it after the panels exist.
    p->OnRegisterEvent = [this](int id, int eventId) {
        if (OnRegisterEvent)
            OnRegisterEvent(id, eventId);
    };
    // The panel itself raises this event, so it must not be freed inside it; the removal is
    // queued. RemovalOnDrop() decides whether a reconnection may still cancel it.
    p->OnDelete = [this, p](int) { ScheduleRemoval(p, true, p->RemovalOnDrop()); };
    p->OnConnected = [this, p](int, const QString&, const QString&) { CancelRemovalOnDrop(p); };
    // A panel closes its child windows after a drop only while its drop is heard.
    p->OnDisconnected = [](int, const QString&, const QString&) {};
    p->OnDragMove = [this](int id) {
        if (OnDragMove)
            OnDragMove(id);
    };
    p->OnDragEnd = [this](int id) {
        if (OnDragEnd)
            OnDragEnd(id);
    };
    p->OnCallButton = [this](int id, int channel) {
        if (OnCallButton)
            OnCallButton(id, channel);
    };
    // A detected model needs another kind of panel: Delete false keeps the row and builds the
    // panel anew.
    p->OnModelDetected = [this, p](int) { ScheduleRemoval(p, false); };
    p->OnVumeterOpenClose = [this](int id, bool opened) { VumeterOpened(id, opened); };
}

namespace {
void unwire(TfmCorvaneVisual* p)
{
    p->OnRegisterEvent = nullptr;
    p->OnDelete = nullptr;
    p->OnConnected = nullptr;
    p->OnDisconnected = nullptr;
    p->OnDragMove = nullptr;
    p->OnDragEnd = nullptr;
    p->OnCallButton = nullptr;
    p->OnModelDetected = nullptr;
    p->OnVumeterOpenClose = nullptr;
}

// Child windows close while the device object still exists; then the panel goes.
void freePanel(TfmCorvaneVisual* p)
{
    p->CloseChildForms(true);
    delete p;
}
} // namespace

void TCorvaneBrisalVisualList::UnwirePanelEvents()
{
    for (int i = 0; i < Count(); ++i)
        unwire(m_panels[static_cast<size_t>(i)]);
}

void TCorvaneBrisalVisualList::Clear()
{
    m_foundById.clear();
    m_pendingRemovals.clear();
    if (m_batch)
        m_batch->Stale = true;
    // Each panel leaves the list before it is freed, so a lookup made while it closes its windows
    // does not find it. OnPanelRemoving and OnCountChanged are not called here.
    while (!m_panels.empty()) {
        TfmCorvaneVisual* p = m_panels.back();
        m_panels.pop_back();
        freePanel(p);
    }
}

// Compares addresses without touching the panel, so the pointer may be one that a handler has
// already freed.
int TCorvaneBrisalVisualList::IndexOfPanel(const TfmCorvaneVisual* Panel) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (m_panels[static_cast<size_t>(i)] == Panel)
            return i;
    }
    return -1;
}

void TCorvaneBrisalVisualList::RemovePanel(int IdCorvaneDDBB, bool Delete)
{
    const int index = IndexOfDeviceId(IdCorvaneDDBB);
    if (index < 0)
        return;
    RemovePanelObject(m_panels[static_cast<size_t>(index)], Delete);
}

// Removes at once, so it must not run inside one of the panel's own events; those go through
// ScheduleRemoval(). Delete true also deletes the device from the installation, false replaces the
// panel.
void TCorvaneBrisalVisualList::RemovePanelObject(TfmCorvaneVisual* Panel, bool Delete)
{
    const int id = Panel->IdCorvaneDDBB;
    if (OnPanelRemoving)
        OnPanelRemoving(id);
    if (IndexOfPanel(Panel) < 0)
        return; // the handler removed it already
    if (Panel->MainPanel)
        Panel->MainPanel->hide();
    if (Panel->Device) {
        // It leaves the fleet first: windows hear nothing of a device on its
        // way out, not even the drop that stopping its link causes.
        m_fleet.Remove(Panel->Device);
        Panel->Device->ClearEvents();
    }
    Panel->StorePosition();
    if (Delete && Panel->Device)
        Panel->Device->StopLink();
    FinishRemoveObject(Panel, Delete);
}

void TCorvaneBrisalVisualList::FinishRemove(int IdCorvaneDDBB, bool Delete)
{
    const int index = IndexOfDeviceId(IdCorvaneDDBB);
    if (index < 0)
        return;
    FinishRemoveObject(m_panels[static_cast<size_t>(index)], Delete);
}

// The row is read first because a replacement needs it once the old panel is gone. A standard
// exception there is logged and the row dropped: the panel is still freed, but not built again.
void TCorvaneBrisalVisualList::FinishRemoveObject(TfmCorvaneVisual* Panel, bool Delete)
{
    const int id = Panel->IdCorvaneDDBB;
    // Without its row the panel still goes: a hidden panel must not keep its link open.
    std::unique_ptr<TBasicCorvaneNecessaryTPCIPClient> row;
    try {
        if (ConnectionModule)
            row = ConnectionModule->GetEquipmentEntry(id);
        if (row && Delete && Panel->Device)
            Panel->Device->DeleteFromInstallation();
    } catch (const std::exception& e) {
        qWarning() << "The device's row could not be read or deleted:" << e.what();
        row.reset();
    }
    const int index = IndexOfPanel(Panel);
    if (index >= 0)
        m_panels.erase(m_panels.begin() + index);
    if (m_batch)
        m_batch->Stale = true;
    m_foundById.removeIf([Panel](const auto& found) { return found.value() == Panel; });
    m_pendingRemovals.remove(Panel);
    // Freeing closes the child windows, and their events must no longer reach the list. A vu-meter
    // entry left behind by this goes at the next VumeterToClose() once the device is gone.
    unwire(Panel);
    freePanel(Panel);
    if (OnCountChanged)
        OnCountChanged(this);
    // The old panel had to go first: AddPanel() would otherwise still find its id and address in
    // the list. During a replacement OnCountChanged therefore sees the list without the panel.
    if (row && !Delete) {
        ReAddPanel(*row);
        if (OnPanelRecreated)
            OnPanelRecreated(id);
    }
}

// Queued, unlike DeleteDevice(), which removes the panel before it returns.
void TCorvaneBrisalVisualList::DeletePanel(int IdCorvaneDDBB)
{
    const int index = IndexOfDeviceId(IdCorvaneDDBB);
    if (index < 0)
        return;
    ScheduleRemoval(m_panels[static_cast<size_t>(index)], true);
}

void TCorvaneBrisalVisualList::DeleteDevice(int IdCorvaneDDBB)
{
    RemovePanel(IdCorvaneDDBB, true);
}

void TCorvaneBrisalVisualList::ScheduleRemoval(TfmCorvaneVisual* Panel, bool Delete, bool OnDrop)
{
    if (!Panel)
        return;
    // One removal per panel; a later request for deletion turns a pending
    // replacement into a deletion, and any other request makes it one that a
    // reconnection no longer cancels.
    if (auto it = m_pendingRemovals.find(Panel); it != m_pendingRemovals.end()) {
        // A drop pending as Delete true, OnDrop true, followed by DeletePanel(), ends as true,
        // false: the device goes even if it reconnects.
        it->Delete = it->Delete || Delete;
        it->OnDrop = it->OnDrop && OnDrop;
        return;
    }
    m_pendingRemovals.insert(Panel, PendingRemoval{Delete, OnDrop});
    const QPointer<TfmCorvaneVisual> target(Panel);
    // Zero delay means the next turn of the event loop, after the calling event has returned. The
    // QPointer notices a panel freed meanwhile, and with this as context the timer dies with the
    // list.
    QTimer::singleShot(0, this, [this, target] { RunScheduledRemoval(target); });
}

void TCorvaneBrisalVisualList::CancelRemovalOnDrop(const TfmCorvaneVisual* Panel)
{
    const auto it = m_pendingRemovals.constFind(Panel);
    if (it != m_pendingRemovals.constEnd() && it->OnDrop)
        m_pendingRemovals.erase(it);
}

void TCorvaneBrisalVisualList::RunScheduledRemoval(QPointer<TfmCorvaneVisual> Panel)
{
    if (!Panel || IndexOfPanel(Panel.data()) < 0)
        return;
    const auto it = m_pendingRemovals.constFind(Panel.data());
    if (it == m_pendingRemovals.constEnd())
        return; // cancelled, or done by an earlier turn
    // Nothing is freed under the panel's own modal windows; another device's
    // prompt or any other window holds nothing back.
    if (Panel->HasOwnModalWindow()) {
        QTimer::singleShot(kModalRetryMs, this, [this, Panel] { RunScheduledRemoval(Panel); });
        return;
    }
    bool remove = it->Delete;
    // For a deletion caused by a drop the owner may ask to keep the row; the removal then becomes
    // a replacement.
    if (remove && it->OnDrop && KeepRowOnDrop && Panel->Device && KeepRowOnDrop(Panel->Device->DeviceMac()))
        remove = false;
    // KeepRowOnDrop is outside code and may have removed the panel.
    if (!Panel || IndexOfPanel(Panel.data()) < 0)
        return;
    m_pendingRemovals.remove(Panel.data());
    RemovePanelObject(Panel.data(), remove);
}

// The model is read again from the installation, so a replaced panel gets the type stored there
// now. False means that no panel was added, or that Connect() itself returned false.
bool TCorvaneBrisalVisualList::ReAddPanel(const TBasicCorvaneNecessaryTPCIPClient& Row)
{
    const TCorvaneModel model =
        ConnectionModule ? corvane::EquipmentTypeOf(*ConnectionModule, Row.IdCorvaneDDBB) : TCorvaneModel(0);
    if (!AddPanel(Row.IdCorvaneDDBB, Row.IP, Row.Port, model))
        return false;
    TfmCorvaneVisual* panel = m_panels.back();
    if (panel->MainPanel) {
        if (PanelArea)
            panel->MainPanel->setParent(PanelArea);
        if (TCorvane* device = panel->Device) {
            panel->MainPanel->move(device->PanelLeft(), device->PanelTop());
            device->SetDescription(Row.Description);
        }
        if (panel->NameLabel)
            panel->NameLabel->setText(Row.Description);
        panel->MainPanel->show();
    }
    return panel->Connect();
}

TfmCorvaneVisual* TCorvaneBrisalVisualList::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return m_panels[static_cast<size_t>(Index)];
}

// Looks in m_foundById first and scans only on a miss; misses are not remembered. Returns null
// while the list is inactive, which the lookups by hardware id and by address do not.
TfmCorvaneVisual* TCorvaneBrisalVisualList::GetByDeviceId(int IdCorvaneDDBB) const
{
    if (!Active)
        return nullptr;
    // Ids of new rows are new: the panel found last stays the last one of its id
    // until a panel of that id is added (which takes its place here) or removed.
    if (TfmCorvaneVisual* p = m_foundById.value(IdCorvaneDDBB); p && p->Device && p->IdCorvaneDDBB == IdCorvaneDDBB)
        return p;
    TfmCorvaneVisual* p = GetItem(IndexOfDeviceId(IdCorvaneDDBB));
    if (p)
        m_foundById.insert(IdCorvaneDDBB, p);
    return p;
}

// Searches from the end, so of several panels with one id the last added wins. Panels without a
// device are passed over.
int TCorvaneBrisalVisualList::IndexOfDeviceId(int IdCorvaneDDBB) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        const TfmCorvaneVisual* p = m_panels[static_cast<size_t>(i)];
        if (p->Device && p->IdCorvaneDDBB == IdCorvaneDDBB)
            return i;
    }
    return -1;
}

TfmCorvaneVisual* TCorvaneBrisalVisualList::GetByDeviceMac(const QString& IdCorvaneDevice) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        TfmCorvaneVisual* p = m_panels[static_cast<size_t>(i)];
        if (p->Device && p->Device->DeviceMac() == IdCorvaneDevice)
            return p;
    }
    return nullptr;
}

TfmCorvaneVisual* TCorvaneBrisalVisualList::GetByHostPort(const QString& Host, int Port) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        TfmCorvaneVisual* p = m_panels[static_cast<size_t>(i)];
        if (p->Device && p->Device->Host() == Host && p->Device->Port() == Port)
            return p;
    }
    return nullptr;
}

bool TCorvaneBrisalVisualList::ExistsHostPort(const QString& Host, int Port) const
{
    return GetByHostPort(Host, Port) != nullptr;
}

// The panel with the given id is left out, so a device may keep its own description. The
// comparison is case-sensitive.
bool TCorvaneBrisalVisualList::IsDescriptionUsed(int IdCorvaneDDBB, const QString& Description) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        TfmCorvaneVisual* p = m_panels[static_cast<size_t>(i)];
        if (p->IdCorvaneDDBB != IdCorvaneDDBB && p->Device && p->Device->Description() == Description)
            return true;
    }
    return false;
}

void TCorvaneBrisalVisualList::RefreshAll()
{
    if (!Active)
        return;
    for (int i = 0; i < Count(); ++i)
        m_panels[static_cast<size_t>(i)]->RefreshDialogs();
}

void TCorvaneBrisalVisualList::CloseCodecSelections()
{
    for (int i = Count() - 1; i >= 0; --i)
        m_panels[static_cast<size_t>(i)]->CloseCodecSelection();
}

void TCorvaneBrisalVisualList::Organize()
{
    if (!Active)
        return;
    // Families differ in size: every cell takes the tallest and the widest
    // panel, so that none lies over another's buttons.
    QSize cell;
    for (const TfmCorvaneVisual* p : m_panels) {
        if (p->MainPanel)
            cell = cell.expandedTo(p->MainPanel->size());
    }
    // A panel without MainPanel still uses up its index and leaves its cell empty.
    for (int i = 0; i < Count(); ++i) {
        TfmCorvaneVisual* p = m_panels[static_cast<size_t>(i)];
        if (p->MainPanel)
            p->MainPanel->move(OrganizePlace(i, cell));
    }
    // Panels out of view were moved unseen: the area reads them all again.
    corvane::TPanelAreaView::PlacesChanged(PanelArea);
}

// False closes the receive gate set in the constructor and clears the events of every device. True
// does not wire those events again.
void TCorvaneBrisalVisualList::SetActive(bool Value)
{
    Active = Value;
    m_fleet.SetActive(Value);
    if (Value)
        return;
    for (int i = 0; i < Count(); ++i) {
        TfmCorvaneVisual* p = m_panels[static_cast<size_t>(i)];
        if (p->Device)
            p->Device->ClearEvents();
    }
}

// Keeps the number of open vu-meters within MaxVuToShow. With a maximum of 4 and four open, a
// fifth first closes the one in entry 0 and is then recorded itself.
void TCorvaneBrisalVisualList::VumeterOpened(int IdCorvaneDDBB, bool Opened)
{
    if (!Opened) {
        VumetersOpen.RemoveDevice(IdCorvaneDDBB);
        return;
    }
    const int oldest = VumeterToClose(VumetersOpen, MaxVuToShow, [this](int id) { return IndexOfDeviceId(id) >= 0; });
    if (oldest >= 0) {
        const int index = IndexOfDeviceId(oldest);
        if (index >= 0)
            m_panels[static_cast<size_t>(index)]->CloseVumeter();
        // A window that was already gone leaves its entry behind; the cap must not count it.
        if (VumetersOpen.Count() >= MaxVuToShow && VumetersOpen.Count() > 0
            && VumetersOpen.GetItem(0)->DeviceId == oldest)
            VumetersOpen.RemoveDevice(oldest);
    }
    VumetersOpen.AddDevice(IdCorvaneDDBB);
}
