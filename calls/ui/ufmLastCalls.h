#pragma once
// The last calls of a device for one channel of the call dialog: all,
// incoming or outgoing calls of the device's register; "Select" hands the
// remote party of a call of the channel's interface kind to the dialog.
#include "calls/ufmCallOnChannelRules.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <vector>

namespace Ui {
class TfmLastCalls;
}

class TCorvane;

namespace corvane {

// The rows of the list: "Type" (the direction picture), "Channel", "Date", "Desc", "Mode", "Duration".
class TLastCallsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetRows(std::vector<TLastCallRow> Rows);
    const TLastCallRow* Row(int Index) const;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    std::vector<TLastCallRow> m_rows;
};

} // namespace corvane

class TfmLastCalls : public QDialog {
    Q_OBJECT
public:
    // Owner is the call dialog, which opens it once (OpenOnce); the device is not owned.
    TfmLastCalls(QWidget* Owner, int Channel, TCorvane* Device);
    ~TfmLastCalls() override;

    // "All calls" again, rebuilt.
    void ShowAll();
    // Rebuilds the list for a view: 0 all, 1 incoming, 2 outgoing.
    void Rebuild(int View);
    // "Select" and a double click.
    void BCallClick();

    void SetCallSelected(std::function<void(const QString& Text)> Handler) { OnCallSelected = std::move(Handler); }
    std::function<void(const QString& Text)> OnCallSelected;

    const corvane::TLastCallsModel& Rows() const { return m_model; }

protected:
    void closeEvent(QCloseEvent* Event) override;
    void reject() override;

private:
    Ui::TfmLastCalls* ui;
    QPointer<TCorvane> m_device;
    int m_channel = 0;
    TInterfaceKind m_kind = interfaceKindNone;
    QString m_dateFormat;
    corvane::TLastCallsModel m_model;
};
