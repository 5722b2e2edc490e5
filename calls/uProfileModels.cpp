/*
 * Feeds three views: a table of codings, a list of devices and a list of one device's profiles.
 * The codings and profiles models work on their own copies, so their callers' objects can change
 * or go without touching the view. Dragging profiles onto a device links the two lists: the
 * profiles model packs the device id and profile names into mime data, and the devices model
 * unpacks them and emits profilesDropped. Neither model copies a profile itself; that is left to
 * whoever receives the signal.
 */
#include "calls/uProfileModels.h"

#include "calls/uRunMark.h"
#include "config/uCodingRules.h"

#include <QDataStream>
#include <QIODevice>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace corvane {

namespace {

// The device node's picture: a small screen, green while the device's link
// is up, grey and crossed while it is down.
QIcon deviceIcon(bool connected)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(connected ? QColor(40, 80, 40) : QColor(90, 90, 90));
    g.setBrush(connected ? QColor(90, 200, 90) : QColor(200, 200, 200));
    g.drawRect(1, 3, 13, 9);
    if (!connected) {
        g.setPen(QColor(190, 30, 30));
        g.drawLine(4, 5, 11, 10);
        g.drawLine(11, 5, 4, 10);
    }
    g.end();
    return QIcon(p);
}

} // namespace

// The order and types written here, the mark, a qint32 id, then the names, are what
// ReadProfileRowsDrag expects; change both together. The caller takes over the returned object.
QMimeData* MakeProfileRowsDrag(const TProfileRowsDrag& Drag)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << RunMark() << qint32(Drag.IdCorvaneDDBB) << Drag.Profiles;
    auto* data = new QMimeData;
    data->setData(QLatin1String(kProfileRowsMime), bytes);
    return data;
}

// Refuses data that is cut short or whose mark differs from RunMark(). Drag is touched only on
// success, so a caller's value survives a refusal.
bool ReadProfileRowsDrag(const QMimeData* Data, TProfileRowsDrag& Drag)
{
    if (!Data || !Data->hasFormat(QLatin1String(kProfileRowsMime)))
        return false;
    QByteArray bytes = Data->data(QLatin1String(kProfileRowsMime));
    QDataStream in(&bytes, QIODevice::ReadOnly);
    QByteArray mark;
    qint32 id = 0;
    QStringList names;
    in >> mark >> id >> names;
    if (in.status() != QDataStream::Ok || mark != RunMark())
        return false;
    Drag.IdCorvaneDDBB = id;
    Drag.Profiles.clear();
    // Empty and repeated names are dropped and the first order kept: A, empty, A, B gives A, B. A
    // list left empty is still a success.
    for (const QString& name : names) {
        if (!name.isEmpty() && !Drag.Profiles.contains(name))
            Drag.Profiles << name;
    }
    return true;
}

// ---------------------------------------------------------------- codings

TCodingsModel::TCodingsModel(const QString& SampleBitsHeader, QObject* Parent)
    : QAbstractTableModel(Parent)
    , m_sampleBitsHeader(SampleBitsHeader)
{
}

// Formats must not be the model's own list, which is cleared before the copy is made.
void TCodingsModel::SetFormats(const TAudioFormatsList& Formats)
{
    beginResetModel();
    m_formats.Clear();
    TAudioFormatsList::CopyFormats(Formats, m_formats);
    endResetModel();
}

// Contains looks at the growing list, so a coding that Formats holds twice is added once. Returns
// how many rows were added.
int TCodingsModel::AddMissing(const TAudioFormatsList& Formats)
{
    int added = 0;
    for (int i = 0; i < Formats.Count(); ++i) {
        const TAudioFormats* f = Formats.GetItem(i);
        if (!f || m_formats.Contains(*f))
            continue;
        // The new row's number is the count before the insertion: with 3 rows it is row 3. Views
        // must be told before the list grows.
        beginInsertRows({}, m_formats.Count(), m_formats.Count());
        m_formats.Add(TAudioFormatsList::CreateCopy(*f));
        endInsertRows();
        ++added;
    }
    return added;
}

void TCodingsModel::RemoveCodingRows(QList<int> Rows)
{
    // unique drops only neighbouring repeats, so the rows are sorted first.
    std::sort(Rows.begin(), Rows.end());
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
    if (Rows.isEmpty())
        return;
    // The list has no removal of its own: it is built again without those rows.
    TAudioFormatsList kept;
    // Row numbers outside the list match nothing here and are ignored. The kept rows are copied
    // before the reset begins, while the old list is still whole.
    for (int i = 0; i < m_formats.Count(); ++i)
        if (!Rows.contains(i))
            kept.Add(TAudioFormatsList::CreateCopy(*m_formats.GetItem(i)));
    beginResetModel();
    m_formats.Clear();
    TAudioFormatsList::CopyFormats(kept, m_formats);
    endResetModel();
}

// Swaps a coding with its neighbour; a step other than 1 or -1, or one past either end, returns
// false and changes nothing.
bool TCodingsModel::MoveCoding(int Row, int Delta)
{
    const int to = Row + Delta;
    if ((Delta != 1 && Delta != -1) || Row < 0 || Row >= m_formats.Count() || to < 0 || to >= m_formats.Count())
        return false;
    TAudioFormatsList moved;
    for (int i = 0; i < m_formats.Count(); ++i) {
        // The two rows read from each other and the rest from themselves: with four rows, Row 2
        // and Delta -1, the sources are 0, 2, 1, 3.
        const int from = i == Row ? to : i == to ? Row : i;
        moved.Add(TAudioFormatsList::CreateCopy(*m_formats.GetItem(from)));
    }
    m_formats.Clear();
    TAudioFormatsList::CopyFormats(moved, m_formats);
    // The number of rows is the same, so a repaint of the two is enough and no reset disturbs the
    // selection. A selection stays on its row number and does not follow the moved coding.
    emit dataChanged(index(std::min(Row, to), 0), index(std::max(Row, to), ColCount - 1));
    return true;
}

void TCodingsModel::Clear()
{
    beginResetModel();
    m_formats.Clear();
    endResetModel();
}

// A valid parent has no rows: the table is flat, and views would otherwise see children under each
// cell.
int TCodingsModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : m_formats.Count(); }
int TCodingsModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : ColCount; }

QVariant TCodingsModel::data(const QModelIndex& Index, int Role) const
{
    const TAudioFormats* f = Index.isValid() ? m_formats.GetItem(Index.row()) : nullptr;
    if (!f || Role != Qt::DisplayRole)
        return {};
    const TCodingRowTexts row = CodingRowTexts(*f);
    switch (Index.column()) {
    case ColFormat: return row.Format;
    case ColType: return row.Type;
    case ColMode: return row.Mode;
    case ColSampleRate: return row.SampleRate;
    case ColBitRate: return row.BitRate;
    case ColSampleBits: return row.SampleBits;
    case ColLaw: return row.Law;
    default: return {};
    }
}

QVariant TCodingsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
        return {};
    switch (Section) {
    case ColFormat: return QStringLiteral("Format");
    case ColType: return QStringLiteral("Type");
    case ColMode: return QStringLiteral("Mode");
    case ColSampleRate: return QStringLiteral("SampleRate");
    case ColBitRate: return QStringLiteral("BitRate");
    case ColSampleBits: return m_sampleBitsHeader;
    case ColLaw: return QStringLiteral("Law");
    default: return {};
    }
}

// ---------------------------------------------------------------- devices

void TProfileDevicesModel::SetDevices(std::vector<TRow> Rows)
{
    beginResetModel();
    m_rows = std::move(Rows);
    endResetModel();
}

// The pointer leads into m_rows and is good only until SetDevices replaces the rows. An index out
// of range gives null.
const TProfileDevicesModel::TRow* TProfileDevicesModel::Row(int Index) const
{
    return Index >= 0 && Index < int(m_rows.size()) ? &m_rows[size_t(Index)] : nullptr;
}

int TProfileDevicesModel::RowOfDevice(int IdCorvaneDDBB) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].IdCorvaneDDBB == IdCorvaneDDBB)
            return int(i);
    return -1;
}

// An unknown device or an unchanged state emits nothing. Only the decoration role is named, as the
// link state shows in the icon alone.
void TProfileDevicesModel::SetConnected(int IdCorvaneDDBB, bool Connected)
{
    const int row = RowOfDevice(IdCorvaneDDBB);
    if (row < 0 || m_rows[size_t(row)].Connected == Connected)
        return;
    m_rows[size_t(row)].Connected = Connected;
    emit dataChanged(index(row), index(row), {Qt::DecorationRole});
}

int TProfileDevicesModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TProfileDevicesModel::data(const QModelIndex& Index, int Role) const
{
    const TRow* r = Index.isValid() ? Row(Index.row()) : nullptr;
    if (!r)
        return {};
    if (Role == Qt::DisplayRole)
        return r->Description;
    if (Role == Qt::DecorationRole) {
        // The two icons are drawn on first use and then shared by all rows, as data is called on
        // every repaint.
        QIcon& icon = m_icons[r->Connected ? 1 : 0];
        if (icon.isNull())
            icon = deviceIcon(r->Connected);
        return icon;
    }
    return {};
}

QVariant TProfileDevicesModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Section == 0 && Orientation == Qt::Horizontal && Role == Qt::DisplayRole)
        return QStringLiteral("Equipment list");
    return {};
}

// Drops are enabled on device rows only; the empty area has no flags.
Qt::ItemFlags TProfileDevicesModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
}

QStringList TProfileDevicesModel::mimeTypes() const { return {QLatin1String(kProfileRowsMime)}; }
Qt::DropActions TProfileDevicesModel::supportedDropActions() const { return Qt::CopyAction; }

// Judges the payload alone, whatever the position; dropMimeData is what insists on a device row.
bool TProfileDevicesModel::canDropMimeData(const QMimeData* Data, Qt::DropAction, int, int,
                                           const QModelIndex&) const
{
    TProfileRowsDrag drag;
    return ReadProfileRowsDrag(Data, drag);
}

bool TProfileDevicesModel::dropMimeData(const QMimeData* Data, Qt::DropAction, int, int, const QModelIndex& Parent)
{
    TProfileRowsDrag drag;
    // Only a drop on a device counts; between or below the nodes nothing happens.
    if (!Parent.isValid() || !Row(Parent.row()) || !ReadProfileRowsDrag(Data, drag))
        return false;
    emit profilesDropped(Parent.row(), drag);
    // Nothing of the source goes away: the copy is the window's to make.
    return false;
}

// ---------------------------------------------------------------- profiles

void TProfilesListModel::SetProfiles(int IdCorvaneDDBB, TProfilDDBBList& Profiles)
{
    beginResetModel();
    m_deviceId = IdCorvaneDDBB;
    m_profiles.Clear();
    for (int i = 0; i < Profiles.Count(); ++i) {
        TProfileDDBB* p = Profiles.GetItem(i);
        auto copy = std::make_unique<TProfileDDBB>();
        copy->IdProfile = p->IdProfile;
        copy->IdCorvaneDDBB = p->IdCorvaneDDBB;
        copy->Name = p->Name;
        copy->Conf.Name = p->Conf.Name;
        TAudioFormatsList::CopyFormats(p->Conf.Formats, copy->Conf.Formats);
        m_profiles.Add(std::move(copy));
    }
    Profiles.Clear();
    endResetModel();
}

// m_deviceId keeps its old value until the next SetProfiles.
void TProfilesListModel::Clear()
{
    beginResetModel();
    m_profiles.Clear();
    endResetModel();
}

int TProfilesListModel::RowOfProfile(int IdProfile) const
{
    for (int i = 0; i < m_profiles.Count(); ++i)
        if (m_profiles.GetItem(i)->IdProfile == IdProfile)
            return i;
    return -1;
}

// Looks up Name, the name that drags carry, and not Conf.Name, which the view shows; the two are
// separate fields.
int TProfilesListModel::RowOfObject(const QString& ObjectName) const
{
    for (int i = 0; i < m_profiles.Count(); ++i)
        if (m_profiles.GetItem(i)->Name == ObjectName)
            return i;
    return -1;
}

// Repaints a row whose profile was changed in place; a row out of range is ignored.
void TProfilesListModel::RowChanged(int Row)
{
    if (Row >= 0 && Row < m_profiles.Count())
        emit dataChanged(index(Row), index(Row));
}

int TProfilesListModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : m_profiles.Count();
}

QVariant TProfilesListModel::data(const QModelIndex& Index, int Role) const
{
    const TProfileDDBB* p = Index.isValid() ? m_profiles.GetItem(Index.row()) : nullptr;
    if (!p || Role != Qt::DisplayRole)
        return {};
    return p->Conf.Name;
}

Qt::ItemFlags TProfilesListModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TProfilesListModel::mimeTypes() const { return {QLatin1String(kProfileRowsMime)}; }

QMimeData* TProfilesListModel::mimeData(const QModelIndexList& Indexes) const
{
    // Rows are made unique and sorted, so the names travel in list order and not in the order of
    // selection: 4, 1, 4 becomes 1, 4.
    QList<int> rows;
    for (const QModelIndex& i : Indexes)
        if (i.isValid() && !rows.contains(i.row()))
            rows << i.row();
    std::sort(rows.begin(), rows.end());
    TProfileRowsDrag drag;
    drag.IdCorvaneDDBB = m_deviceId;
    for (int r : rows) {
        if (const TProfileDDBB* p = m_profiles.GetItem(r))
            drag.Profiles << p->Name;
    }
    return MakeProfileRowsDrag(drag);
}

Qt::DropActions TProfilesListModel::supportedDragActions() const { return Qt::CopyAction; }

} // namespace corvane
