#pragma once
// The SIP providers of a device's provider book: the configured slots (from
// the last to the first), adding, editing and freeing one. Every change is
// written into the book and sent at once (change 111). A provider that one of
// the AoIP lines uses cannot be freed.
#include "config/uAoipRules.h"
#include "config/uDeviceDialog.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <memory>
#include <vector>

class TCorvane;

namespace Ui {
class TfmProviders;
}

namespace corvane::aoip {
// The rows of the provider list: picture, then the seven texts of a provider.
class TProviderListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TProviderListModel(QObject* Parent = nullptr) : QAbstractTableModel(Parent) {}
    void SetRows(std::vector<TProviderRow> Rows);
    const TProviderRow* Row(int Index) const;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
    std::vector<TProviderRow> m_rows;
};
} // namespace corvane::aoip

class TfmProviders : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    // Channel names the AoIP line whose provider the list shows as selected.
    TfmProviders(QWidget* Owner, int Channel, TCorvane* Device);
    ~TfmProviders() override;

    // The line's provider and the list, from the model.
    void Refresh();
    void load() override { Refresh(); }

    void BNewProviderClick();
    void BEditProviderClick();
    void BDeleteContactClick();

    const corvane::aoip::TProviderListModel& Rows() const { return m_rows; }
    QPointer<QDialog> FEditor;

    std::unique_ptr<Ui::TfmProviders> ui;

protected:
    void Closing() override;

private:
    const corvane::aoip::TProviderRow* SelectedRow() const;
    void OpenEditor(const QString& ObjectName, int Mode);

    corvane::aoip::TProviderListModel m_rows;
};
