#pragma once
// The screen list of events at the bottom of the main window: newest first,
// read-only, holding the newest kMaxRows entries only (the register in the
// database keeps them all).
#include <QAbstractTableModel>
#include <QStringList>

#include <deque>

class TEventsListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColImage, ColDate, ColTime, ColDesc, ColDevice, ColEvent, ColumnCount };
    // A device sending a thousand notifications a second must not make the list grow without end.
    static constexpr int kMaxRows = 10000;

    explicit TEventsListModel(QObject* parent = nullptr);

    // Texts: date, time, equipment, equipment type, event text; the id picks the
    // row's picture. The oldest row goes when the list holds kMaxRows.
    void InsertTop(const QStringList& Texts, int EventId);
    void Clear();
    QStringList RowTexts(int row) const;
    int RowEventId(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Widths of the columns as the list shows them.
    static int ColumnWidth(int column);

private:
    struct Row {
        QStringList texts;
        int eventId = 0;
    };
    std::deque<Row> m_rows; // newest last: inserting at the top and dropping the oldest stay cheap
};
