#pragma once
// The events register as a table: the rows are read once from the register
// into memory, so that showing and filtering never touch the database.
#include "storage/udmRegEvents.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>

#include <vector>

namespace corvane::events {

using EventRow = TRegEventRow;

class RegEventsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColIcon, ColDate, ColTime, ColId, ColDevice, ColDesc, ColType, ColEvent, ColumnCount };

    explicit RegEventsModel(const QString& DateFormat, QObject* Parent = nullptr);

    // Takes the register's rows, newest first as it lists them.
    void SetRows(std::vector<EventRow> Rows);
    // Rows stored after the shown ones (newest first, as the register lists
    // them) go on top, one insertion, without reading the others again.
    void InsertNewer(std::vector<EventRow> NewestFirst);
    // The highest Id shown; 0 when none.
    int LastId() const { return m_rows.empty() ? 0 : m_rows.back().Id; }
    const EventRow& Row(int Index) const { return m_rows[Stored(Index)]; }
    // Rows are kept oldest first, so that new ones are appended: row R of the
    // table (newest first) is stored at Stored(R), and the reverse.
    size_t Stored(int Row) const { return m_rows.size() - 1 - size_t(Row); }
    int RowOfStored(size_t Index) const { return int(m_rows.size() - 1 - Index); }
    // The text a cell shows (also what the filters compare).
    QString CellText(int Row, int Column) const { return StoredText(Stored(Row), Column); }
    QString StoredText(size_t Index, int Column) const;

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
    QString m_dateFormat;
    std::vector<EventRow> m_rows;
    // The date column's text per day: the same few days recur over many rows.
    mutable QHash<QDate, QString> m_dayTexts;
};

// One value per column, compared with the shown text; no filter shows every
// row. The shown rows are a list of source rows rebuilt at each change of the
// filters (one reset of the view, whatever the register's size); rows the
// source adds on top are tested alone and inserted.
class RegEventsFilter : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RegEventsFilter(QObject* Parent = nullptr);
    void setSourceModel(RegEventsModel* Source);
    RegEventsModel* sourceModel() const { return m_source; }

    void SetColumnFilter(int Column, const QString& Value);
    void ClearColumnFilter(int Column);
    void ClearFilters();
    const QMap<int, QString>& Filters() const { return m_filters; }
    int SourceRow(int Row) const { return m_source->RowOfStored(m_stored[m_stored.size() - 1 - size_t(Row)]); }

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
    void Rebuild();
    void SourceRowsInserted(int First, int Last);
    bool Shown(size_t Stored) const;

    RegEventsModel* m_source = nullptr;
    QMap<int, QString> m_filters;
    // The source's stored indexes of the shown rows, oldest first: rows the
    // source puts on top are appended here too.
    std::vector<size_t> m_stored;
};

} // namespace corvane::events
