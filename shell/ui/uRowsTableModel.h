#pragma once
// A read-only table of texts for the administration grids: rows are set as a
// whole, data() only reads them.
#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>

#include <vector>

namespace corvane {

class RowsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowsTableModel(QStringList Headers, QObject* Parent = nullptr);

    void SetRows(std::vector<QStringList> Rows);
    void AppendRow(const QStringList& Row);
    const std::vector<QStringList>& Rows() const { return m_rows; }
    QString Text(int Row, int Column) const;
    // A picture shown in every row of a column.
    void SetColumnIcon(int Column, const QIcon& Icon);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    QStringList m_headers;
    std::vector<QStringList> m_rows;
    int m_iconColumn = -1;
    QIcon m_icon;
};

} // namespace corvane
