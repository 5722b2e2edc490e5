#pragma once
// The equipment list grid's table: a model over the rows of the status table,
// the proxy that applies the group mark and the description filter, the
// two-level header with the bands "Equipment", "Channel 1" and "Channel 2",
// the cell colours and the drawn pictures.
#include "storage/udmListMain.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTimer>

namespace corvane::listitems {

// Columns in their order within the bands.
enum Column {
    ColConnected,
    ColDescription,
    ColIP,
    ColPort,
    ColDescText,
    ColCh1Status,
    ColCh1Per,
    ColCh1SymRtp,
    ColCh1RtpTx,
    ColCh1OnAir,
    ColCh1AudioRx,
    ColCh1AudioTx,
    ColCh2Status,
    ColCh2Per,
    ColCh2SymRtp,
    ColCh2RtpTx,
    ColCh2OnAir,
    ColCh2AudioRx,
    ColCh2AudioTx,
    ColId, // hidden: the row's device database id
    ColumnCount
};

// The column's object name, caption and width of the design.
struct ColumnInfo {
    const char* Name;
    const char* Caption;
    int Width;
};
const ColumnInfo& InfoOf(int Column);
// 0 "Equipment", 1 "Channel 1", 2 "Channel 2".
int BandOf(int Column);
QString BandCaption(int Band);
// The channel of a channel column (0 or 1), -1 for the equipment columns.
int ChannelOf(int Column);
// The kind of a channel column, as the channel-1 column of the same kind.
int KindOf(int Column);
bool IsCheckColumn(int Column);
bool IsStatusColumn(int Column);

// How a cell is drawn: the status columns' rule first, then the row's rule.
struct CellLook {
    QColor Background;
    QColor Text;
    bool Bold = false;
};
CellLook ListCellLook(bool StatusColumn, const QString& Text, bool Selected, bool Connected);

// The general status label and its panel while blinking.
QString GeneralStatusText(bool AllFine, bool Banned);

// Pictures drawn here: connected lamp (il7), on air (il5), audio (il4), close.
QPixmap ConnectedPicture(bool On);
QPixmap OnAirPicture(bool On);
QPixmap AudioPicture(bool On);
QPixmap ClosePicture(bool Hover);
QPixmap DrawConnectedPicture(bool On);
QPixmap DrawOnAirPicture(bool On);
QPixmap DrawAudioPicture(bool On);

// Roles beyond Qt's.
enum Role { RowConnectedRole = Qt::UserRole + 1, RowIdRole, RawValueRole, GroupVisibleRole };

class Model : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit Model(TdmListMain& List, QObject* Parent = nullptr);
    ~Model() override;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

    // Tells the views about the rows changed since the last time (at most
    // a fifth of a second after a change).
    void EmitChanged();

private:
    TdmListMain& m_list;
    QTimer m_changedTimer;
    int m_firstChanged = -1;
    int m_lastChanged = -1;
};

// Rows of the selected group whose description holds the filter.
class FilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetDescriptionFilter(const QString& Filter);
    QString DescriptionFilter() const { return m_filter; }

protected:
    bool filterAcceptsRow(int SourceRow, const QModelIndex& SourceParent) const override;

private:
    QString m_filter;
};

// A header of two rows: the band captions over the column captions.
class BandedHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit BandedHeader(QWidget* Parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override;
};

// Draws the cells by ListCellLook.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};

} // namespace corvane::listitems
