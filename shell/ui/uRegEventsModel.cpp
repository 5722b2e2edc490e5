/*
 * Two table models work in a chain: one owns the event rows, the other shows those that pass its
 * column filters. Both store oldest first and show newest first, so newer events are appended in
 * memory yet appear on top. The filter keeps stored indexes of the source, which stay valid when
 * rows are appended, whereas table row numbers shift. A cell request goes from filter row to
 * stored index, to source row, and then to the source's data. Source resets and insertions reach
 * the filter by signals.
 */
#include "shell/ui/uRegEventsModel.h"

#include "protocol/uCorvaneBrisalConstUtils.h"
#include "protocol/ui/uWindowKit.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <iterator>

namespace corvane::events {

namespace {

// The program's own events (0 to 3) carry a drawn mark.
QPixmap EventMark(int EventId)
{
    // Each mark is drawn on first use and then reused for every row, at the screen ratio of that
    // moment.
    static QPixmap marks[4];
    if (EventId < 0 || EventId > 3)
        return {};
    QPixmap& mark = marks[EventId];
    if (mark.isNull()) {
        static const QColor colours[4] = {QColor(0, 160, 0), QColor(200, 0, 0), QColor(0, 90, 200), QColor(120, 120, 120)};
        mark = corvane::ScreenPixmap(QSize(12, 12), corvane::ScreenRatio(), Qt::transparent);
        QPainter painter(&mark);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colours[EventId]);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(1, 1, 10, 10);
    }
    return mark;
}

} // namespace

RegEventsModel::RegEventsModel(const QString& DateFormat, QObject* Parent)
    : QAbstractTableModel(Parent)
    , m_dateFormat(DateFormat)
{
}

void RegEventsModel::SetRows(std::vector<EventRow> Rows)
{
    beginResetModel();
    m_rows = std::move(Rows);
    // Ids arriving as 9, 8, 7 are stored as 7, 8, 9; table row 0 is then stored index 3 - 1 - 0 =
    // 2, which is Id 9.
    std::reverse(m_rows.begin(), m_rows.end());
    m_dayTexts.clear();
    endResetModel();
}

void RegEventsModel::InsertNewer(std::vector<EventRow> NewestFirst)
{
    if (NewestFirst.empty())
        return;
    // The view is told of rows 0 to n-1 although the vector grows at its end, because the table
    // shows the vector backwards.
    beginInsertRows(QModelIndex(), 0, int(NewestFirst.size()) - 1);
    // Reverse iterators turn 11, 10 into 10, 11 behind a stored 9. The new rows must be newer than
    // the stored ones, or the order and LastId, which reads the last element, no longer hold.
    m_rows.insert(m_rows.end(), std::make_move_iterator(NewestFirst.rbegin()),
                  std::make_move_iterator(NewestFirst.rend()));
    endInsertRows();
}

QString RegEventsModel::StoredText(size_t Index, int Column) const
{
    const EventRow& row = m_rows[Index];
    switch (Column) {
    case ColDate: {
        // Cached by day alone, so the date format must give one text for all times of a day.
        auto known = m_dayTexts.constFind(row.Day);
        if (known != m_dayTexts.cend())
            return *known;
        const QString text = FormatDateTimeText(m_dateFormat, row.DateTimeEvent());
        m_dayTexts.insert(row.Day, text);
        return text;
    }
    case ColTime:
        // The hour is not padded: 9:05:07, not 09:05:07. A filter on this column must use the same
        // form.
        return QStringLiteral("%1:%2:%3")
            .arg(row.Time.hour())
            .arg(row.Time.minute(), 2, 10, QLatin1Char('0'))
            .arg(row.Time.second(), 2, 10, QLatin1Char('0'));
    case ColId: return QString::number(row.Id);
    case ColDevice: return row.IdCorvaneDevice;
    case ColDesc: return row.Equipment;
    case ColType: return row.EquipmentType;
    case ColEvent: return row.EventText;
    default: return QString();
    }
}

int RegEventsModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(m_rows.size());
}

int RegEventsModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : ColumnCount; }

QVariant RegEventsModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= int(m_rows.size()))
        return {};
    if (Role == Qt::DisplayRole)
        return CellText(Index.row(), Index.column());
    if (Role == Qt::DecorationRole && Index.column() == ColIcon) {
        // Ids outside 0 to 3 give an empty variant, so the view gets no picture for them.
        const QPixmap mark = EventMark(Row(Index.row()).EventId);
        return mark.isNull() ? QVariant() : QVariant(mark);
    }
    return {};
}

QVariant RegEventsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    switch (Section) {
    case ColDate: return QStringLiteral("Date");
    case ColTime: return QStringLiteral("Time");
    case ColDevice: return QStringLiteral("Equipment");
    case ColDesc: return QStringLiteral("Desc");
    case ColType: return QStringLiteral("Equipment");
    case ColEvent: return QStringLiteral("Event");
    // The icon and Id columns have no caption.
    default: return QString();
    }
}

RegEventsFilter::RegEventsFilter(QObject* Parent)
    : QAbstractTableModel(Parent)
{
}

void RegEventsFilter::setSourceModel(RegEventsModel* Source)
{
    // Without this a replaced source would go on triggering rebuilds and insertions here.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = Source;
    if (m_source) {
        // modelReset comes after the source has its new rows, so Rebuild reads the new content.
        connect(m_source, &QAbstractItemModel::modelReset, this, &RegEventsFilter::Rebuild);
        connect(m_source, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int First, int Last) { SourceRowsInserted(First, Last); });
    }
    Rebuild();
}

bool RegEventsFilter::Shown(size_t Stored) const
{
    // All filters must match, by exact and case-sensitive text. With no filters the loop does not
    // run and the row is shown.
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it)
        if (m_source->StoredText(Stored, it.key()) != it.value())
            return false;
    return true;
}

// The source adds rows on top only (newer events): they are the last stored.
void RegEventsFilter::SourceRowsInserted(int First, int Last)
{
    const size_t count = size_t(m_source->rowCount());
    std::vector<size_t> added;
    // The source has already grown: with 5 rows now and First 0, Last 1, the new stored indexes
    // are 3 and 4.
    for (size_t stored = count - size_t(Last - First + 1); stored < count; ++stored)
        if (Shown(stored))
            added.push_back(stored);
    if (added.empty())
        return;
    beginInsertRows(QModelIndex(), 0, int(added.size()) - 1);
    // Ascending order is kept, as SourceRow relies on it to show the newest first. Older entries
    // need no change.
    m_stored.insert(m_stored.end(), added.begin(), added.end());
    endInsertRows();
}

void RegEventsFilter::SetColumnFilter(int Column, const QString& Value)
{
    // Replaces an earlier value for the same column.
    m_filters.insert(Column, Value);
    Rebuild();
}

void RegEventsFilter::ClearColumnFilter(int Column)
{
    m_filters.remove(Column);
    Rebuild();
}

void RegEventsFilter::ClearFilters()
{
    m_filters.clear();
    Rebuild();
}

void RegEventsFilter::Rebuild()
{
    beginResetModel();
    m_stored.clear();
    const size_t count = m_source ? size_t(m_source->rowCount()) : 0;
    // Space is reserved only without filters, when the number of shown rows is known beforehand.
    m_stored.reserve(m_filters.isEmpty() ? count : 0);
    for (size_t stored = 0; stored < count; ++stored)
        if (Shown(stored))
            m_stored.push_back(stored);
    endResetModel();
}

int RegEventsFilter::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : int(m_stored.size()); }

int RegEventsFilter::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() || !m_source ? 0 : m_source->columnCount();
}

QVariant RegEventsFilter::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || !m_source || Index.row() >= int(m_stored.size()))
        return {};
    // With stored indexes 0 and 3 shown out of 5 source rows, filter row 0 is stored index 3,
    // which is source row 5 - 1 - 3 = 1.
    return m_source->data(m_source->index(SourceRow(Index.row()), Index.column()), Role);
}

QVariant RegEventsFilter::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    return m_source ? m_source->headerData(Section, Orientation, Role) : QVariant();
}

} // namespace corvane::events
