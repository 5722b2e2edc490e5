#pragma once
// The RTP replicas in use of one AoIP line ("Multiple unicast"): the list of
// enabled slots, editing one slot (a double click) and clearing them all
// ("Delete replicas", one update for every slot). Opened by the AoIP
// interface dialog, which refreshes it when the device reports the line.
#include "config/uAoipRules.h"
#include "config/uDeviceDialog.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <memory>
#include <vector>

class TCorvane;

namespace Ui {
class TfmReplicas;
}

namespace corvane::aoip {
// The rows of the replica list: picture, number, destination, FEC.
class TReplicaListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TReplicaListModel(QObject* Parent = nullptr) : QAbstractTableModel(Parent) {}
    void SetRows(std::vector<TReplicaRow> Rows, int SlotCount);
    const TReplicaRow* Row(int Index) const;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
    std::vector<TReplicaRow> m_rows;
    int m_slots = 0;
};
} // namespace corvane::aoip

class TfmReplicas : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmReplicas(QWidget* Owner, int Channel, TCorvane* Device);
    ~TfmReplicas() override;

    // Rebuilds the list from the line's slots.
    void Refresh();
    void load() override { Refresh(); }

    void BEditReplicaClick();
    void BDeleteReplicaClick();

    const corvane::aoip::TReplicaListModel& Rows() const { return m_rows; }
    QPointer<QDialog> FEditor;

    std::unique_ptr<Ui::TfmReplicas> ui;

protected:
    void Closing() override;

private:
    corvane::aoip::TReplicaListModel m_rows;
};
