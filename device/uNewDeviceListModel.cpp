/*
 * Presents the rows of a derived list as a flat Qt table, asking Rows, Chosen, Text and ToolTip
 * anew at each query and storing nothing itself.
 */
#include "device/uNewDeviceListModel.h"

int TNewDeviceListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : Rows();
}

int TNewDeviceListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant TNewDeviceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Rows())
        return QVariant();
    // The check column answers only the check state, so it shows no text and no tooltip.
    if (index.column() == 0)
        return role == Qt::CheckStateRole ? QVariant(Chosen(index.row()) ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::ToolTipRole)
        return ToolTip(index.row());
    if (role != Qt::DisplayRole || index.column() > 4)
        return QVariant();
    return Text(index.row(), index.column());
}

QVariant TNewDeviceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 1: return QStringLiteral("Proposed description");
    case 2: return QStringLiteral("IP");
    case 3: return QStringLiteral("Port");
    case 4: return QStringLiteral("Type");
    // Section 0, the check column, gets an empty caption.
    default: return QString();
    }
}

QVariant TNewDeviceListModel::ToolTip(int) const { return QVariant(); }
