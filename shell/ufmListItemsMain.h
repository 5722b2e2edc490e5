#pragma once
// The equipment list grid: one row per device of the installation with its
// connection, description, address and model and, per channel, the call
// state, the three switchable line options, on air and audio presence. It
// keeps the general status, marks devices that went silent "DOWN!", filters
// by group and description, docks a device's panel under the grid, and can
// reset a device over HTTP. Docked into the main window in the list view.
#include "shell/uListItemDevices.h"
#include "shell/uListItemsModel.h"
#include "storage/cdsIni.h"
#include "storage/udmListMain.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TfmListItemsMain;
}
class QAction;
class QMenu;
class TCorvaneBrisalVisualList;
class TdmADOConnection;
namespace corvane {
class TCorvaneFleet;
class TColumnFitter;
}
class TfmCorvaneBrisalVisualOnListItem;

class TfmListItemsMain : public QWidget {
    Q_OBJECT
public:
    // No owner: the main window docks it. Rebuilds the status table.
    TfmListItemsMain(QWidget* Owner, TdmADOConnection* Connection, TCorvaneBrisalVisualList* PanelList);
    // Stops the timers, stores the layout ("ListCX") and LIST_FONT_SIZE, frees
    // the status table and gives a docked panel back.
    ~TfmListItemsMain() override;

    // ---- state
    int FontSize = 0;
    bool BannedMode = false;
    bool AllConnected = true;
    QPointer<TfmCorvaneBrisalVisualOnListItem> DockedPanel;
    bool ShowPerCall = false;
    bool ShowSymRtp = false;
    bool ShowRtpTx = false;
    bool ShowIP = true;
    bool ShowDevice = true;
    TdsIni Ini;

    // ---- setters and commands of the other windows (channel 0 or 1)
    void SetStatusCells(int IdCorvaneDDBB, int Channel, const QString& StatusText);
    void SetOnAirCell(int IdCorvaneDDBB, int Channel, bool Flag);
    void SetAudioCells(int IdCorvaneDDBB, int Channel);
    void SetRecallModeCell(int IdCorvaneDDBB, int Channel, bool Flag);
    void SetRtpTxCell(int IdCorvaneDDBB, int Channel, bool Flag);
    void SetSymRtpCell(int IdCorvaneDDBB, int Channel, bool Flag);
    // State 2 connected, 3 disconnected; both only prompt the general status check.
    void SetConnection(const QString& IdCorvaneDevice, int State);
    void Reload();
    void Requery();
    void CloseDockedPanel(int IdCorvaneDDBB);
    void ReadListSettings();
    void LoadGroups();

    // ---- what the window's controls do (public for the main window and tests)
    void SetFontSize(int Step);
    void SetBanned(bool On);
    bool AllConnectedOrBanned() const;
    void GeneralStatusClick();
    // The double click on a row of the view (view row).
    void DockRow(int ViewRow);
    void CloseDocked();
    // A click on a cell of the view.
    void CellClick(const QModelIndex& ViewIndex);
    void ResetCurrent();
    void TimerIsAnyOFFTimer();
    void DownTimerTimer();
    void DockedPanelClosed(QObject* Sender);

    // The status table, its model and proxy (for tests and the main window).
    TdmListMain* dmListMain() const { return m_list.get(); }
    corvane::listitems::FilterProxy* Proxy() const { return m_proxy; }
    QTimer& TimerIsAnyOFF() { return m_timerIsAnyOff; }
    QTimer& DownTimer() { return m_downTimer; }
    QAction* ResetAction() const { return m_reset; }
    QNetworkAccessManager& Http() { return m_http; }
    // The grid layout file: "ListCX" in the program folder.
    static QString LayoutFilePath();

signals:
    // The user closed the grid; it frees itself afterwards.
    void closed();

protected:
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ApplyAllFine();
    void ShowStatus(bool AllFine);
    void GroupChanged();
    void FilterChanged(const QString& Text);
    void ApplyColumnVisibility();
    void RestoreLayout();
    void StoreLayout();
    void PanelListGone();
    void SubscribeFleet(corvane::TCorvaneFleet& Fleet);
    int CurrentId() const;
    void SelectId(int IdCorvaneDDBB);
    void PlaceBottomLabel();

    std::unique_ptr<Ui::TfmListItemsMain> ui;
    TdmADOConnection* m_connection = nullptr;
    QPointer<TCorvaneBrisalVisualList> m_panels;
    bool m_reloadPending = false;
    // Text columns widen to their texts when rows come, until the user sizes
    // them (or a stored layout brings the user's sizes): then they are the user's.
    QSet<int> m_userSized;
    corvane::TColumnFitter* m_fitter = nullptr;
    void FitColumns();
    std::unique_ptr<corvane::ListItemPanelDevices> m_devices;
    std::unique_ptr<TdmListMain> m_list;
    corvane::listitems::Model* m_model = nullptr;
    corvane::listitems::FilterProxy* m_proxy = nullptr;
    corvane::listitems::BandedHeader* m_header = nullptr;
    QTimer m_timerIsAnyOff;
    QTimer m_downTimer;
    QTimer m_connectionTimer;
    QNetworkAccessManager m_http;
    QAction* m_reset = nullptr;
    QMenu* m_popup = nullptr;
    bool m_statusRed = false;
    bool m_writeErrorTold = false;
};

// The grid while it exists; panels and dialogs test it before they call a setter.
extern QPointer<TfmListItemsMain> fmListItemsMain;
