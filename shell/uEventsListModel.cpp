/*
 * Supplies a Qt view with event rows, keeping them oldest first in a deque while showing them
 * newest first. InsertTop appends at the back what it announces to the view as row 0, and the
 * readers turn a view row into m_rows.size() - 1 - row. Both sides of this mirror must change
 * together. Column 0 holds a picture chosen by the event id; the others take their text from the
 * row's list.
 */
#include "shell/uEventsListModel.h"
#include "device/ui/uShownText.h"
#include "protocol/ui/uWindowKit.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

namespace {
// Connection, program, call-state, configuration and audio events in five colours.
QColor eventColour(int id)
{
    switch (id) {
    case 0: case 12: case 13: return QColor(40, 160, 60);
    case 1: case 5: case 20: case 25: return QColor(200, 40, 40);
    case 2: case 3: case 4: return QColor(60, 90, 200);
    case 11: return QColor(230, 150, 20);
    default: return QColor(120, 120, 120);
    }
}

const QPixmap& eventPicture(int id)
{
    static QPixmap cache[32];
    // Ids outside 0 to 31 share slot 31. That works because eventColour gives them and 31 the same
    // grey; a colour for a higher id needs a larger cache.
    const int slot = (id >= 0 && id < 32) ? id : 31;
    if (cache[slot].isNull()) {
        QPixmap pm = corvane::ScreenPixmap(QSize(12, 12), corvane::ScreenRatio(), Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(eventColour(id));
        p.drawEllipse(1, 1, 10, 10);
        cache[slot] = pm;
    }
    return cache[slot];
}
} // namespace

TEventsListModel::TEventsListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void TEventsListModel::InsertTop(const QStringList& Texts, int EventId)
{
    // The oldest entry goes first, so the list does not pass kMaxRows even for a moment. When
    // full, the view's row 9999 is the front of the deque.
    if (m_rows.size() >= size_t(kMaxRows)) {
        const int last = int(m_rows.size()) - 1;
        beginRemoveRows(QModelIndex(), last, last);
        m_rows.pop_front();
        endRemoveRows();
    }
    beginInsertRows(QModelIndex(), 0, 0);
    m_rows.push_back(Row{Texts, EventId});
    endInsertRows();
}

void TEventsListModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QStringList TEventsListModel::RowTexts(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // With three rows, view row 0 reads m_rows[2], the newest.
    return m_rows[m_rows.size() - 1 - row].texts;
}

int TEventsListModel::RowEventId(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return m_rows[m_rows.size() - 1 - row].eventId;
}

int TEventsListModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TEventsListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TEventsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& r = m_rows[m_rows.size() - 1 - index.row()];
    if (index.column() == ColImage)
        return role == Qt::DecorationRole ? QVariant(eventPicture(r.eventId)) : QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // The picture column has no text, so ColDate, column 1, reads texts[0]. A row with too few
        // texts shows empty cells.
        const int i = index.column() - 1;
        const QString text = i < r.texts.size() ? r.texts[i] : QString();
        // A device's text: never read as markup, and no wider than a window.
        return role == Qt::ToolTipRole ? corvane::PlainToolTip(text) : text;
    }
    return {};
}

QVariant TEventsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const captions[] = {"", "Date", "Time", "Desc", "Device", "Event"};
    return (section >= 0 && section < ColumnCount) ? QString::fromLatin1(captions[section]) : QVariant();
}

int TEventsListModel::ColumnWidth(int column)
{
    // In the order of Column, as are the captions in headerData: a new column needs an entry in
    // both.
    static const int widths[] = {150, 100, 100, 200, 300, 400};
    return (column >= 0 && column < ColumnCount) ? widths[column] : 100;
}
