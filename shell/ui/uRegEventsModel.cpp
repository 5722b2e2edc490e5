#include "shell/ui/uRegEventsModel.h"

#include "protocol/uCorvaneBrisalConstUtils.h"
#include "storage/uDBAccess.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace corvane::events {

namespace {

// The program's own events (0 to 3) carry a drawn mark.
QPixmap EventMark(int EventId)
{
    static QPixmap marks[4];
    if (EventId < 0 || EventId > 3)
        return {};
    QPixmap& mark = marks[EventId];
    if (mark.isNull()) {
        static const QColor colours[4] = {QColor(0, 160, 0), QColor(200, 0, 0), QColor(0, 90, 200), QColor(120, 120, 120)};
        mark = QPixmap(12, 12);
        mark.fill(Qt::transparent);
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

void RegEventsModel::Load(const QSqlQueryModel& Query)
{
    std::vector<EventRow> rows;
    const QSqlRecord shape = Query.record();
    const int cId = shape.indexOf(QStringLiteral("Id"));
    const int cDate = shape.indexOf(QStringLiteral("DateTimeEvent"));
    const int cDevice = shape.indexOf(QStringLiteral("IdCorvaneDevice"));
    const int cEventId = shape.indexOf(QStringLiteral("EventId"));
    const int cText = shape.indexOf(QStringLiteral("EventText"));
    const int cEquipment = shape.indexOf(QStringLiteral("Equipment"));
    const int cType = shape.indexOf(QStringLiteral("EquipmentType"));
    const int count = Query.rowCount();
    rows.reserve(size_t(count));
    auto value = [&Query](int row, int column) { return column < 0 ? QVariant() : Query.data(Query.index(row, column)); };
    for (int r = 0; r < count; ++r) {
        EventRow row;
        row.Id = DbInt(value(r, cId));
        row.DateTimeEvent = DbDateTimeValue(value(r, cDate));
        row.IdCorvaneDevice = DbText(value(r, cDevice));
        row.EventId = DbInt(value(r, cEventId));
        row.EventText = DbText(value(r, cText));
        row.Equipment = DbText(value(r, cEquipment));
        row.EquipmentType = DbText(value(r, cType));
        rows.push_back(std::move(row));
    }
    SetRows(std::move(rows));
}

void RegEventsModel::SetRows(std::vector<EventRow> Rows)
{
    beginResetModel();
    m_rows = std::move(Rows);
    endResetModel();
}

QString RegEventsModel::CellText(int Row, int Column) const
{
    const EventRow& row = m_rows[size_t(Row)];
    switch (Column) {
    case ColDate: return FormatDateTimeText(m_dateFormat, row.DateTimeEvent);
    case ColTime: return FormatDateTimeText(QStringLiteral("h:nn:ss"), row.DateTimeEvent);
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
        const QPixmap mark = EventMark(m_rows[size_t(Index.row())].EventId);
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
    default: return QString();
    }
}

RegEventsFilter::RegEventsFilter(QObject* Parent)
    : QSortFilterProxyModel(Parent)
{
}

void RegEventsFilter::SetColumnFilter(int Column, const QString& Value)
{
    m_filters.insert(Column, Value);
    invalidateFilter();
}

void RegEventsFilter::ClearColumnFilter(int Column)
{
    m_filters.remove(Column);
    invalidateFilter();
}

void RegEventsFilter::ClearFilters()
{
    m_filters.clear();
    invalidateFilter();
}

bool RegEventsFilter::filterAcceptsRow(int SourceRow, const QModelIndex&) const
{
    if (m_filters.isEmpty())
        return true;
    const auto* model = qobject_cast<const RegEventsModel*>(sourceModel());
    if (!model)
        return true;
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it)
        if (model->CellText(SourceRow, it.key()) != it.value())
            return false;
    return true;
}

} // namespace corvane::events
