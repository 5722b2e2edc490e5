/*
 * Keeps rows of texts in memory and serves them to Qt views. Replacing all rows resets the model,
 * while appending announces a single insertion, so a view can keep its selection and scroll
 * position.
 */
#include "shell/ui/uRowsTableModel.h"

namespace corvane {

RowsTableModel::RowsTableModel(QStringList Headers, QObject* Parent)
    : QAbstractTableModel(Parent)
    , m_headers(std::move(Headers))
{
}

void RowsTableModel::SetRows(std::vector<QStringList> Rows)
{
    beginResetModel();
    m_rows = std::move(Rows);
    endResetModel();
}

void RowsTableModel::AppendRow(const QStringList& Row)
{
    // The index is taken before the push, since beginInsertRows needs the position the row will
    // have.
    const int at = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.push_back(Row);
    endInsertRows();
}

QString RowsTableModel::Text(int Row, int Column) const
{
    if (Row < 0 || Row >= static_cast<int>(m_rows.size()))
        return {};
    // value() gives an empty text for a missing column, so a row shorter than the headers shows
    // blank cells.
    return m_rows[static_cast<size_t>(Row)].value(Column);
}

void RowsTableModel::SetColumnIcon(int Column, const QIcon& Icon)
{
    // One column at most has the icon: a second call moves it. The initial -1 matches no column.
    m_iconColumn = Column;
    m_icon = Icon;
}

int RowsTableModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RowsTableModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant RowsTableModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid())
        return {};
    if (Role == Qt::DecorationRole && Index.column() == m_iconColumn)
        return m_icon;
    if (Role != Qt::DisplayRole)
        return {};
    return Text(Index.row(), Index.column());
}

QVariant RowsTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole)
        return m_headers.value(Section);
    return {};
}

} // namespace corvane
