#pragma once
// The panels of the open installation: creates the panel class of a device's
// model type, removes and re-creates panels, looks them up, lays them out, caps
// the open vu-meter windows and carries the Active flag that tells every link
// whether it may handle data. Its device objects form the fleet, where windows
// hear them; the list itself passes on only what a panel raises on its own
// (a drag, a call button, the start of a connection).
#include "device/uCorvaneFleet.h"
#include "panels/ufmCorvaneVisual01.h"
#include "protocol/uCorvaneBrisalClassesRecords.h"

#include <QObject>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TdmADOConnection;
class TdmADOProjects;

class TCorvaneBrisalVisualList : public QObject {
    Q_OBJECT
public:
    using TIdEvent = TfmCorvaneVisual::TIdEvent;
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    // Reads MaxVuToShow, sets Active and becomes the links' receive gate.
    TCorvaneBrisalVisualList(TdmADOProjects* Projects, QWidget* PanelArea, TdmADOConnection* ConnectionModule);
    // Unwires and frees every panel (and so every device object), last first.
    ~TCorvaneBrisalVisualList() override;

    // ---- fields
    TdmADOProjects* Projects = nullptr;
    TdmADOConnection* ConnectionModule = nullptr;
    QPointer<QWidget> PanelArea;
    TVumetersOpenList VumetersOpen;
    int MaxVuToShow = 2;
    // While false: lookups by id give none, RefreshAll and Organize do nothing,
    // and no link handles received data.
    bool Active = true;
    // Set by the equipment manager while it deletes several devices in a row.
    bool BulkRemoving = false;

    // ---- the list's events: its own, and the panels' that are no device's.
    // Device events reach windows through Fleet() alone.
    TNotifyEvent OnCountChanged;               // after a panel was removed
    TIdEvent OnDragMove;                       // a panel is being dragged over the area
    TIdEvent OnDragEnd;                        // its drag ended
    TfmCorvaneVisual::TRegisterEvent OnRegisterEvent; // a panel starts connecting (12) or waiting (13)
    TfmCorvaneVisual::TChannelEvent OnCallButton;     // a panel's call button was pressed
    TIdEvent OnPanelRecreated;
    TIdEvent OnPanelRemoving;

    // The device objects of the panels: every window hears the devices here.
    corvane::TCorvaneFleet& Fleet() { return m_fleet; }

    // ---- operations
    int Count() const { return static_cast<int>(m_panels.size()); }
    // Creates the panel of the model type (IdCorvaneDDBB -1 also creates the
    // device's row). False, nothing created, when no panel has this id but one
    // already has the host and port, or when the panel cannot be created. The
    // new panel is last; the caller parents, names and shows its main panel.
    bool AddPanel(int IdCorvaneDDBB, const QString& Host, int Port, TCorvaneModel ModelType);

    // While one is open, AddPanel finds the ids and addresses already listed in
    // an index instead of walking every panel (a load adds a thousand in a row).
    // Only around a loop that adds panels without returning to the event loop:
    // nothing else can move a link's address meanwhile. Removals rebuild the
    // index; lookups outside AddPanel always read the links themselves.
    class AddBatch {
    public:
        explicit AddBatch(TCorvaneBrisalVisualList* List);
        ~AddBatch();
        AddBatch(const AddBatch&) = delete;
        AddBatch& operator=(const AddBatch&) = delete;

    private:
        QPointer<TCorvaneBrisalVisualList> m_list;
    };
    void WirePanelEvents(TfmCorvaneVisual* Panel);
    void UnwirePanelEvents();
    // Frees every panel, last first.
    void Clear();

    // Removes the panel of that id now: OnPanelRemoving, hide, its device
    // leaves the fleet and its hooks are cleared, store its position; with
    // Delete its link stops too. Then FinishRemove. Nothing when no panel has the id.
    void RemovePanel(int IdCorvaneDDBB, bool Delete);
    // Deletes the rows (Delete) and frees the panel, fires OnCountChanged, and
    // without Delete re-creates it from its row (ReAddPanel, OnPanelRecreated).
    // Without a row the panel is still freed; only the row delete and the re-add
    // are skipped.
    void FinishRemove(int IdCorvaneDDBB, bool Delete);
    // The panels' OnDelete: the removal with deletion runs after the handler
    // that asked for it has returned (and after the panel's own modal windows).
    void DeletePanel(int IdCorvaneDDBB);
    // The equipment manager's removal for good, at once.
    void DeleteDevice(int IdCorvaneDDBB);
    // Adds the row's panel again and connects it; false when refused.
    bool ReAddPanel(const TBasicCorvaneNecessaryTPCIPClient& Row);

    TfmCorvaneVisual* GetItem(int Index) const;
    // Lookups search from the last panel to the first.
    TfmCorvaneVisual* GetByDeviceId(int IdCorvaneDDBB) const;
    int IndexOfDeviceId(int IdCorvaneDDBB) const;
    TfmCorvaneVisual* GetByDeviceMac(const QString& IdCorvaneDevice) const;
    bool ExistsHostPort(const QString& Host, int Port) const;
    TfmCorvaneVisual* GetByHostPort(const QString& Host, int Port) const;
    bool IsDescriptionUsed(int IdCorvaneDDBB, const QString& Description) const;

    void RefreshAll();
    void CloseCodecSelections();
    void Organize();
    void SetActive(bool Value);
    // The cap on open vu-meter windows.
    void VumeterOpened(int IdCorvaneDDBB, bool Opened);

    // Asked when a device that connects in dropped: true keeps its row, and
    // its panel is made again, waiting for the device (another connection
    // claims the device's identity meanwhile).
    std::function<bool(const QString& IdCorvaneDevice)> KeepRowOnDrop;

private:
    // OnDrop: asked because the panel's device, which connects in, dropped;
    // such a removal is cancelled when the device connects again first.
    void ScheduleRemoval(TfmCorvaneVisual* Panel, bool Delete, bool OnDrop = false);
    void RunScheduledRemoval(QPointer<TfmCorvaneVisual> Panel);
    void CancelRemovalOnDrop(const TfmCorvaneVisual* Panel);
    void RemovePanelObject(TfmCorvaneVisual* Panel, bool Delete);
    void FinishRemoveObject(TfmCorvaneVisual* Panel, bool Delete);
    int IndexOfPanel(const TfmCorvaneVisual* Panel) const;
    // Whether AddPanel must refuse a new panel for that id and address.
    bool AddressTaken(int IdCorvaneDDBB, const QString& Host, int Port);
    void IndexForBatch(const TfmCorvaneVisual* Panel);

    corvane::TCorvaneFleet m_fleet;
    std::vector<TfmCorvaneVisual*> m_panels;
    // Removals waiting for the handler that asked for them (or the panel's
    // own modal windows) to finish; only panels still in the list.
    struct PendingRemoval {
        bool Delete = false;
        bool OnDrop = false;
    };
    QHash<const TfmCorvaneVisual*, PendingRemoval> m_pendingRemovals;
    // The panel GetByDeviceId found (or last added) for an id: windows look
    // panels up by id at each event they show. Checked before use; only panels
    // still in the list.
    mutable QHash<int, TfmCorvaneVisual*> m_foundById;
    // The open AddBatch's index: ids with a device, and links' addresses.
    struct BatchIndex {
        QSet<int> Ids;
        QSet<std::pair<QString, int>> Addresses;
        bool Stale = true;
    };
    std::unique_ptr<BatchIndex> m_batch;
};

// The list of the open installation; none while no installation is open.
extern TCorvaneBrisalVisualList* CorvaneVisualList;

namespace corvane::panels {

// The panel class of a model type; the one table that the model panels join.
// Owner, connection, host, port, view mode, installations module, row id.
TfmCorvaneVisual* CreatePanelOfModel(TCorvaneModel ModelType, TdmADOConnection* Connection, const QString& Host,
                                     int Port, int ViewMode, TdmADOProjects* Projects, int IdCorvaneDDBB);

// Main-panel place of the panel at Index when laid out in columns of four.
QPoint OrganizePlace(int Index, QSize PanelSize);

// The vu-meter cap: drops the entries whose panel is gone (Exists false), then
// answers the device id whose window must close before one more opens, or -1.
int VumeterToClose(TVumetersOpenList& Open, int MaxVuToShow, const std::function<bool(int DeviceId)>& Exists);

} // namespace corvane::panels
