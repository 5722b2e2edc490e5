#pragma once
// The table of new devices offered for insertion, as the search window and the
// inbound server's window show it: a check column (checked = chosen for
// insertion), "Proposed description", "IP", "Port", "Type". A list says only
// how many rows it has and what each row holds.
#include <QAbstractTableModel>
#include <QString>

class TNewDeviceListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    virtual int Rows() const = 0;
    virtual bool Chosen(int Row) const = 0;
    // The text of a column from 1 ("Proposed description") to 4 ("Type").
    virtual QString Text(int Row, int Column) const = 0;
    // A row's tooltip; none by default.
    virtual QVariant ToolTip(int Row) const;
};
