#pragma once
// "Connections - installed equipment": one row per panel with its link state;
// the rows of devices that are not connected blink.
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TfmEquipmentConnection;
}
class QTimer;
class TCorvane;
namespace corvane {
class TCorvaneFleet;
}
class QTreeWidget;
class QTreeWidgetItem;
#include "panels/uCorvaneBrisalVisualList.h"

class TfmEquipmentConnection : public QWidget {
    Q_OBJECT
public:
    TfmEquipmentConnection(QWidget* Owner, int PanelCount, TCorvaneBrisalVisualList* List);
    ~TfmEquipmentConnection() override;

    void Refresh();
    // State 1 or 3 not connected, 2 connected, for every row of that MAC id.
    // An empty MAC id stands for no device.
    void SetConnectionState(const QString& IdCorvaneDevice, int State);
    // The same for the row of one device, found by its database id.
    void SetConnectionStateOfDevice(int IdCorvaneDDBB, int State);
    void TimerIsAnyOFFTimer();
    void ICloseClick();
    // Forgets the panel list (the installation closes).
    void SetPanelList(TCorvaneBrisalVisualList* List);
    TCorvaneBrisalVisualList* PanelList() const { return m_panels; }

    QTreeWidget* List() const { return m_list; }
    // -1 no image, 0 not connected, 1 connected.
    int RowImage(int Row) const;
    bool Blinking() const;

signals:
    // The user closed the list (its close box); it frees itself afterwards.
    void closed();

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void Subscribe();
    void AddDeviceRow(TCorvane* Device);
    void RemoveDeviceRow(TCorvane* Device);
    void SetRowImage(int Row, int Image);
    bool RowLinkUp(int Row) const;
    void SetRowState(int Row, int State);
    void SetItemImage(QTreeWidgetItem* Item, int Image);
    void SetItemState(QTreeWidgetItem* Item, int State);
    void UpdateStateColumn();
    void FollowBlinking();

    QPointer<TCorvaneBrisalVisualList> m_panels;
    QPointer<corvane::TCorvaneFleet> m_fleet;
    std::unique_ptr<Ui::TfmEquipmentConnection> ui;
    QTreeWidget* m_list = nullptr;
    QTimer* m_blink = nullptr;
    // Rows by device database id, and how many rows do not show the link up:
    // a fleet's connection events must not each walk the whole list.
    QMultiHash<int, QTreeWidgetItem*> m_rowOfId;
    int m_rowsNotUp = 0;
    // The image shown by each row, beside the model: one change notice per new image.
    QHash<const QTreeWidgetItem*, int> m_imageOf;
};
