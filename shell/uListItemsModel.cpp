/*
 * Presents the status table's rows to a Qt view: the model answers by role, the proxy filters
 * rows, and the header and delegate paint what the standard classes do not. Column arithmetic ties
 * them together: a channel 2 column is mapped to its channel 1 twin, so one switch serves both
 * channels. The list reports resets and row changes through callbacks that the model sets and
 * clears again; changed rows are gathered into one range and sent on by a timer. Cell colours come
 * from ListCellLook, which the delegate uses for painting and the model for the font.
 */
#include "shell/uListItemsModel.h"

#include <QFont>
#include "protocol/ui/uWindowKit.h"

#include <QPainter>
#include <QPaintEvent>

namespace corvane::listitems {

namespace {

// The entries stand in the order of the Column enum, because InfoOf uses the column number as the
// index; a new column needs its entry at the same place in both.
const ColumnInfo kColumns[ColumnCount] = {
    {"cxGridDBBandedTableView1Connected", "", 35},
    {"cxGridDBBandedTableView1Description", "Description", 113},
    {"cxGridDBBandedTableView1IP", "IP", 85},
    {"cxGridDBBandedTableView1Port", "Port", 30},
    {"cxGridDBBandedTableView1DescText", "Device", 64},
    {"cxGridDBBandedTableView1CH1StatusStr", "Status", 113},
    {"cxGridDBBandedTableView1per1", "Per.Call", 45},
    {"cxGridDBBandedTableView1RTP1", "Sym.RTP", 49},
    {"cxGridDBBandedTableView1RTPTX1", "RTP Tx", 45},
    {"cxGridDBBandedTableView1CH1OnAir", "On AIR", 46},
    {"cxGridDBBandedTableView1CH1AudioRx", "Rx", 26},
    {"cxGridDBBandedTableView1CH1AudioTx", "Tx", 26},
    {"cxGridDBBandedTableView1CH2StatusStr", "Status", 113},
    {"cxGridDBBandedTableView1per2", "Per.Call", 45},
    {"cxGridDBBandedTableView1RTP2", "Sym.RTP", 49},
    {"cxGridDBBandedTableView1RTPTX2", "RTP Tx", 46},
    {"cxGridDBBandedTableView1CH2OnAIR", "On AIR", 46},
    {"cxGridDBBandedTableView1CH2AudioRx", "Rx", 26},
    {"cxGridDBBandedTableView1CH2AudioTx", "Tx", 25},
    {"cxGridDBBandedTableView1IdCorvaneDDBB", "IdCorvaneDDBB", 40},
};

// The distance between a channel 1 column and its channel 2 twin, 12 - 5 = 7; it holds for each
// pair as long as both blocks keep the same order.
constexpr int kChannelColumns = ColCh2Status - ColCh1Status;
constexpr int kChangedDelayMs = 200;

QPixmap lamp(const QColor& Fill, const QColor& Edge)
{
    QPixmap pixmap = corvane::ScreenPixmap(QSize(16, 16), corvane::ScreenRatio(), Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Edge, 1.2));
    p.setBrush(Fill);
    // A circle 11 wide from 2.5 to 13.5 is centred in the 16 by 16 picture and leaves room for the
    // edge.
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return pixmap;
}

} // namespace

const ColumnInfo& InfoOf(int Column)
{
    // A number outside the table gives the entry of ColId instead of reading past the array.
    return kColumns[Column >= 0 && Column < ColumnCount ? Column : ColId];
}

int BandOf(int Column)
{
    if (Column >= ColCh2Status && Column <= ColCh2AudioTx)
        return 2;
    if (Column >= ColCh1Status && Column <= ColCh1AudioTx)
        return 1;
    return 0;
}

QString BandCaption(int Band)
{
    switch (Band) {
    case 1: return QStringLiteral("Channel 1");
    case 2: return QStringLiteral("Channel 2");
    default: return QStringLiteral("Equipment");
    }
}

int ChannelOf(int Column)
{
    return BandOf(Column) - 1;
}

int KindOf(int Column)
{
    // For example ColCh2RtpTx, 15, gives 15 - 7 = 8, which is ColCh1RtpTx; equipment columns and
    // ColId come back unchanged.
    return BandOf(Column) == 2 ? Column - kChannelColumns : Column;
}

bool IsCheckColumn(int Column)
{
    const int kind = KindOf(Column);
    return kind == ColCh1Per || kind == ColCh1SymRtp || kind == ColCh1RtpTx;
}

bool IsStatusColumn(int Column)
{
    return KindOf(Column) == ColCh1Status;
}

CellLook ListCellLook(bool StatusColumn, const QString& Text, bool Selected, bool Connected)
{
    CellLook look{Qt::white, Qt::black, false};
    if (StatusColumn) {
        // The match is case-sensitive and the first hit decides, so a text holding both words gets
        // the green look.
        if (Text.contains(QLatin1String("CONNECTED"))) {
            look = {QColor(0, 128, 0), Qt::white, true};
        } else if (Text.contains(QLatin1String("OK"))) {
            look = {Qt::white, Qt::black, false};
        } else {
            look = {Qt::white, Qt::red, true};
        }
    }
    // The row's rule wins where both set a colour.
    if (Selected) {
        // The row's rule sets colours only: Bold keeps what the status rule chose, also in
        // selected and greyed rows.
        look.Background = QColor(0, 0, 255);
        look.Text = Qt::white;
    } else if (!Connected) {
        look.Background = Qt::white;
        look.Text = QColor(192, 192, 192);
    } else {
        // Decided by the background, which at this point is either the status green or white.
        look.Text = look.Background == QColor(0, 128, 0) ? QColor(Qt::white) : QColor(Qt::black);
    }
    return look;
}

QString GeneralStatusText(bool AllFine, bool Banned)
{
    QString text = AllFine ? QStringLiteral("All equipment\rconnected.") : QStringLiteral("Some equipment\ris not connected.");
    if (Banned)
        text += QStringLiteral("\r(Banned)");
    return text;
}

// Drawn once: the cells ask for them at every paint.
template <typename Draw>
const QPixmap& cached(QPixmap (&store)[2], bool On, Draw draw)
{
    // Slot 0 holds the off picture and slot 1 the on picture; a null pixmap means not drawn yet.
    // The arrays are static in each caller, so the pictures keep the screen ratio of their first
    // drawing.
    QPixmap& p = store[On ? 1 : 0];
    if (p.isNull())
        p = draw(On);
    return p;
}

QPixmap ConnectedPicture(bool On)
{
    static QPixmap store[2];
    return cached(store, On, [](bool on) { return DrawConnectedPicture(on); });
}

QPixmap OnAirPicture(bool On)
{
    static QPixmap store[2];
    return cached(store, On, [](bool on) { return DrawOnAirPicture(on); });
}

QPixmap AudioPicture(bool On)
{
    static QPixmap store[2];
    return cached(store, On, [](bool on) { return DrawAudioPicture(on); });
}

QPixmap DrawConnectedPicture(bool On)
{
    return On ? lamp(QColor(0, 200, 0), QColor(0, 90, 0)) : lamp(QColor(200, 0, 0), QColor(90, 0, 0));
}

QPixmap DrawOnAirPicture(bool On)
{
    QPixmap pixmap = corvane::ScreenPixmap(QSize(28, 14), corvane::ScreenRatio(), Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(On ? QColor(140, 0, 0) : QColor(150, 150, 150));
    p.setBrush(On ? QColor(230, 0, 0) : QColor(225, 225, 225));
    p.drawRoundedRect(QRectF(0.5, 0.5, 27, 13), 3, 3);
    QFont font = p.font();
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(On ? Qt::white : QColor(150, 150, 150));
    p.drawText(QRect(0, 0, 28, 14), Qt::AlignCenter, QStringLiteral("AIR"));
    return pixmap;
}

QPixmap DrawAudioPicture(bool On)
{
    return On ? lamp(QColor(255, 200, 0), QColor(140, 100, 0)) : lamp(QColor(230, 230, 230), QColor(150, 150, 150));
}

// Not cached: each call draws anew. Without Hover the background stays transparent and the cross
// is grey.
QPixmap ClosePicture(bool Hover)
{
    QPixmap pixmap = corvane::ScreenPixmap(QSize(16, 16), corvane::ScreenRatio(), Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (Hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 0, 0));
        p.drawRoundedRect(QRectF(0, 0, 16, 16), 3, 3);
    }
    p.setPen(QPen(Hover ? QColor(Qt::white) : QColor(90, 90, 90), 2));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
    return pixmap;
}

// ---- model

Model::Model(TdmListMain& List, QObject* Parent)
    : QAbstractTableModel(Parent)
    , m_list(List)
{
    m_list.OnBeforeReset = [this] {
        // Row numbers gathered so far belong to the old rows, so they are dropped before the
        // reset, which makes the views read everything again anyway.
        m_changedTimer.stop();
        m_firstChanged = -1;
        beginResetModel();
    };
    m_list.OnAfterReset = [this] { endResetModel(); };
    m_list.OnRowChanged = [this](int Row) {
        if (m_firstChanged < 0) {
            m_firstChanged = m_lastChanged = Row;
        } else {
            // Changes to rows 7, 3 and 5 grow the range to 3 to 7, so rows between them are
            // reported too, even if unchanged.
            m_firstChanged = std::min(m_firstChanged, Row);
            m_lastChanged = std::max(m_lastChanged, Row);
        }
        // A running timer is not started again: steady changes would otherwise keep pushing the
        // signal back.
        if (!m_changedTimer.isActive())
            m_changedTimer.start();
    };
    // Cell changes reach the view together, a few times a second at most.
    m_changedTimer.setSingleShot(true);
    m_changedTimer.setInterval(kChangedDelayMs);
    connect(&m_changedTimer, &QTimer::timeout, this, &Model::EmitChanged);
}

void Model::EmitChanged()
{
    m_changedTimer.stop();
    if (m_firstChanged < 0)
        return;
    const int first = m_firstChanged;
    // Keeps the range inside the table as it is now; with no rows last becomes -1 and nothing is
    // sent.
    const int last = std::min(m_lastChanged, rowCount() - 1);
    // Cleared before the signal, so a change reported while the views react begins a new range.
    m_firstChanged = -1;
    if (first <= last)
        emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
}

Model::~Model()
{
    m_changedTimer.stop();
    // The callbacks capture this model while the list is held by reference, so they must not
    // outlast the model.
    m_list.OnBeforeReset = nullptr;
    m_list.OnAfterReset = nullptr;
    m_list.OnRowChanged = nullptr;
}

int Model::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(m_list.Rows().size());
}

int Model::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : ColumnCount;
}

Qt::ItemFlags Model::flags(const QModelIndex& Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable; // nothing is edited in place
}

QVariant Model::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= static_cast<int>(m_list.Rows().size()))
        return QVariant();
    const ListItemRow& row = m_list.Rows()[static_cast<size_t>(Index.row())];
    const int column = Index.column();
    // The row's own roles answer for whichever column is asked; the proxy and the delegate rely on
    // that.
    if (Role == RowConnectedRole)
        return row.Connected;
    if (Role == RowIdRole)
        return row.Values.IdCorvaneDDBB;
    if (Role == GroupVisibleRole)
        return row.IdGroup == 1;

    const int channel = ChannelOf(column);
    // Null in the equipment columns. The switch below reads it only for channel kinds, and for
    // those ChannelOf gives 0 or 1.
    const ListItemChannel* cells = channel >= 0 ? &row.Values.Channel[channel] : nullptr;
    const int kind = KindOf(column);
    int raw = 0;
    switch (kind) {
    case ColConnected: raw = row.Connected ? 1 : 0; break;
    case ColPort: raw = row.Port; break;
    case ColId: raw = row.Values.IdCorvaneDDBB; break;
    case ColCh1Per: raw = cells->RecallMode; break;
    case ColCh1SymRtp: raw = cells->SymRtp; break;
    case ColCh1RtpTx: raw = cells->RtpTx; break;
    case ColCh1OnAir: raw = cells->OnAir; break;
    case ColCh1AudioRx: raw = cells->AudioRx; break;
    case ColCh1AudioTx: raw = cells->AudioTx; break;
    case ColCh1Status: raw = cells->Status; break;
    default: break;
    }
    if (Role == RawValueRole)
        return raw;

    switch (Role) {
    case Qt::DisplayRole:
        switch (kind) {
        case ColDescription: return row.Description;
        case ColIP: return row.IP;
        case ColPort: return row.Port;
        case ColDescText: return row.DescText;
        case ColCh1Status: return cells->StatusStr;
        case ColId: return row.Values.IdCorvaneDDBB;
        default: return QVariant();
        }
    case Qt::DecorationRole:
        switch (kind) {
        case ColConnected: return ConnectedPicture(row.Connected);
        // A negative value means there is none, as for the second channel of a one-channel device:
        // the cell then stays empty rather than showing the off picture.
        case ColCh1OnAir: return raw < 0 ? QVariant() : QVariant(OnAirPicture(raw == 1));
        case ColCh1AudioRx:
        case ColCh1AudioTx: return raw < 0 ? QVariant() : QVariant(AudioPicture(raw == 1));
        default: return QVariant();
        }
    case Qt::CheckStateRole:
        if (IsCheckColumn(column) && raw >= 0)
            return raw == 1 ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::FontRole:
        // As the cell is drawn, so that its width is measured in its own font.
        if (kind == ColCh1Status && ListCellLook(true, cells->StatusStr, false, true).Bold) {
            // The selected and connected arguments passed above have no effect on Bold.
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        if (kind == ColDescription || kind == ColIP || kind == ColDescText || kind == ColCh1Status)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return Qt::AlignCenter;
    default: return QVariant();
    }
}

QVariant Model::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= ColumnCount)
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    if (Role == Qt::DisplayRole)
        return QString::fromLatin1(InfoOf(Section).Caption);
    if (Role == Qt::TextAlignmentRole && KindOf(Section) == ColCh1RtpTx)
        return Qt::AlignCenter;
    return QVariant();
}

// ---- proxy

void FilterProxy::SetDescriptionFilter(const QString& Filter)
{
    if (Filter == m_filter)
        return;
    // Stored first, because the new filtering runs filterAcceptsRow, which reads it.
    m_filter = Filter;
    invalidateFilter();
}

bool FilterProxy::filterAcceptsRow(int SourceRow, const QModelIndex& SourceParent) const
{
    const QModelIndex first = sourceModel()->index(SourceRow, ColDescription, SourceParent);
    // The group is checked before the text, so no filter can bring back a row of another group.
    if (!sourceModel()->data(first, GroupVisibleRole).toBool())
        return false;
    return DescriptionAccepted(m_filter, sourceModel()->data(first, Qt::DisplayRole).toString());
}

// ---- header

BandedHeader::BandedHeader(QWidget* Parent)
    : QHeaderView(Qt::Horizontal, Parent)
{
    setSectionsMovable(false);
    setSectionsClickable(true);
    setHighlightSections(false);
}

QSize BandedHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    QFont band = font();
    band.setBold(true);
    band.setPointSize(band.pointSize() + 2);
    // Both rows with 6 pixels of margin each: font heights of 15 and 20 give 47, of which
    // paintSection takes the lower 21 and paintEvent the upper 26.
    size.setHeight(fontMetrics().height() + QFontMetrics(band).height() + 12);
    return size;
}

void BandedHeader::paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const
{
    QRect lower = Rect;
    // bottom() is the last pixel row inside the rectangle, hence the + 1: with bottom 46 and a
    // font height of 15 the top is 26, leaving 21 rows.
    lower.setTop(Rect.bottom() + 1 - (fontMetrics().height() + 6));
    QHeaderView::paintSection(Painter, lower, LogicalIndex);
}

void BandedHeader::paintEvent(QPaintEvent* Event)
{
    // The sections come first; the band captions are then painted into the strip left above them.
    QHeaderView::paintEvent(Event);
    QPainter painter(viewport());
    const int half = viewport()->height() - (fontMetrics().height() + 6);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    painter.setFont(bold);
    for (int band = 0; band < 3; ++band) {
        int left = INT_MAX;
        int right = INT_MIN;
        for (int c = 0; c < count(); ++c) {
            // ColId counts as band 0 but stands at the far right, so it has to be hidden for the
            // Equipment band to end before channel 1.
            if (BandOf(c) != band || isSectionHidden(c))
                continue;
            const int x = sectionViewportPosition(c);
            left = std::min(left, x);
            right = std::max(right, x + sectionSize(c));
        }
        // With all its columns hidden a band keeps INT_MAX and INT_MIN and is skipped.
        if (left >= right)
            continue;
        const QRect rect(left, 0, right - left, half);
        painter.fillRect(rect, palette().button());
        painter.setPen(palette().mid().color());
        // An outline is drawn one pixel wider and higher than its rectangle, so it is shrunk to
        // stay inside the band.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.setPen(palette().buttonText().color());
        painter.drawText(rect, Qt::AlignCenter, BandCaption(band));
    }
}

// ---- cells

void CellDelegate::initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const
{
    QStyledItemDelegate::initStyleOption(Option, Index);
    const bool selected = Option->state.testFlag(QStyle::State_Selected);
    const CellLook look = ListCellLook(IsStatusColumn(Index.column()), Index.data(Qt::DisplayRole).toString(), selected,
                                       Index.data(RowConnectedRole).toBool());
    Option->font.setBold(look.Bold);
    Option->palette.setColor(QPalette::Text, look.Text);
    // Both palette roles get the colour, so the text does not depend on which of them the style
    // picks.
    Option->palette.setColor(QPalette::HighlightedText, look.Text);
    Option->backgroundBrush = look.Background;
    Option->state.setFlag(QStyle::State_Selected, false); // the look already holds the selection
}

void CellDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QStyleOptionViewItem option = Option;
    initStyleOption(&option, Index);
    Painter->fillRect(option.rect, option.backgroundBrush);
    // Gets the untouched option, because the base class calls initStyleOption itself and so
    // applies the look again.
    QStyledItemDelegate::paint(Painter, Option, Index);
}

} // namespace corvane::listitems
