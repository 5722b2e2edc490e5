/*
 * Supplies Qt views with tables of contacts, plain text rows and imported contacts, and encodes
 * contact rows for dragging. TContactsModel owns its rows: an edit is limited by the delegate's
 * editor, cut again in setData and announced with rowEdited, and nothing here stores it any
 * further. A drag starts in mimeData, which gathers whole rows for MakeContactRowsDrag;
 * ReadContactRowsDrag decodes the same layout, so the two must change together. TDescriptionFilter
 * narrows a contact table by description. The two remaining models only display: one holds its own
 * string lists, the other reads a vector that belongs to its caller.
 */
#include "calls/ui/uContactsModels.h"

#include "calls/uContactBookRules.h"
#include "calls/uRunMark.h"
#include "calls/ui/uContactPictures.h"
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QDataStream>
#include <QIODevice>
#include <QLineEdit>
#include <QMimeData>

#include <algorithm>

namespace corvane::books {

// The stream holds the run mark, the book, the count and then seven fields per contact. Anything
// else a TContact contains does not travel and is left at its default in the reader. The returned
// object has no parent, so the caller takes ownership.
QMimeData* MakeContactRowsDrag(const TContactRowsDrag& Drag)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << RunMark() << qint32(Drag.Book) << qint32(Drag.Contacts.size());
    for (const TContact& c : Drag.Contacts)
        out << c.ObjectName << qint32(c.Id) << c.Name << c.Phone1 << c.Phone2 << c.Uri << qint32(c.InterfaceId);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(TContactsModel::kMimeType), bytes);
    return data;
}

// Drag is written only after the whole stream has been read, so a false result leaves it as it
// was. A count of zero is valid and gives an empty list.
bool ReadContactRowsDrag(const QMimeData* Data, TContactRowsDrag& Drag)
{
    if (!Data || !Data->hasFormat(QString::fromLatin1(TContactsModel::kMimeType)))
        return false;
    QByteArray bytes = Data->data(QString::fromLatin1(TContactsModel::kMimeType));
    QDataStream in(&bytes, QIODevice::ReadOnly);
    QByteArray mark;
    qint32 book = 0;
    qint32 count = 0;
    in >> mark;
    // The mark is compared before anything else is read, so data carrying another mark is refused
    // without interpreting the rest.
    if (in.status() != QDataStream::Ok || mark != RunMark())
        return false;
    in >> book >> count;
    if (in.status() != QDataStream::Ok || count < 0)
        return false;
    std::vector<TContact> contacts;
    // The stream status ends the loop as well as the count. If the count says 3 but the bytes hold
    // two contacts, the third read fails, the loop stops, and the check below discards all three.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        TContact c;
        qint32 id = 0;
        qint32 interfaceId = 0;
        in >> c.ObjectName >> id >> c.Name >> c.Phone1 >> c.Phone2 >> c.Uri >> interfaceId;
        c.Id = id;
        c.InterfaceId = interfaceId;
        contacts.push_back(std::move(c));
    }
    if (in.status() != QDataStream::Ok)
        return false;
    Drag.Book = book;
    Drag.Contacts = std::move(contacts);
    return true;
}

void TContactsModel::SetContacts(std::vector<TContact> Contacts, int Book)
{
    beginResetModel();
    m_book = Book;
    m_rows = std::move(Contacts);
    endResetModel();
}

// Announces the change to views only; rowEdited is kept for edits that come through setData. A row
// out of range is ignored.
void TContactsModel::Replace(int Row, const TContact& Contact)
{
    if (Row < 0 || Row >= int(m_rows.size()))
        return;
    m_rows[size_t(Row)] = Contact;
    emit dataChanged(index(Row, 0), index(Row, ColumnCount - 1));
}

void TContactsModel::RemoveRows(std::vector<int> Rows)
{
    // Rows go from the highest down so that a removal does not shift those still to come, and
    // duplicates are dropped because a repeated number would take the next contact too. With five
    // rows, {1, 3, 3, 9} becomes 9, 3, 1: 9 is skipped, then 3 and 1 are removed.
    std::sort(Rows.begin(), Rows.end(), std::greater<>());
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
    for (int row : Rows) {
        if (row < 0 || row >= int(m_rows.size()))
            continue;
        beginRemoveRows({}, row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }
}

int TContactsModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TContactsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TContactsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const TContact& c = m_rows[size_t(index.row())];
    if (role == Qt::DecorationRole && index.column() == ColIcon)
        return ContactInterfacePicture(c.InterfaceId);
    // The edit role gives the same text as the display role, so an editor opens with what the cell
    // shows.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case ColDescription:
        return c.Name;
    case ColInterface:
        return ChannelInterfaceKindToText(TChannelInterfaceKind(c.InterfaceId));
    case ColPhone1:
        return c.Phone1;
    case ColPhone2:
        return c.Phone2;
    case ColUri:
        return c.Uri;
    default:
        return {};
    }
}

QVariant TContactsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char* const names[ColumnCount] = {"", "Description", "interface", "Phone 1", "Phone 2", "URI|IP"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

Qt::ItemFlags TContactsModel::flags(const QModelIndex& index) const
{
    // Rows can be dragged even when the model is not editable. The interface column stays
    // read-only in either case, since setData has no conversion from its text back to an id.
    Qt::ItemFlags f = QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
    const int col = index.column();
    if (m_editable && (col == ColDescription || col == ColPhone1 || col == ColPhone2 || col == ColUri))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TContactsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    TContact& c = m_rows[size_t(index.row())];
    // The text is cut before it is compared, so typing beyond the limit of a full field counts as
    // no change and raises no signal.
    const QString text = value.toString().left(FieldSize(index.column()));
    QString* field = index.column() == ColDescription ? &c.Name
        : index.column() == ColPhone1                 ? &c.Phone1
        : index.column() == ColPhone2                 ? &c.Phone2
                                                      : &c.Uri;
    if (*field == text)
        return true;
    // Copied before the assignment because field points into c. Listeners of rowEdited get the old
    // contact from here and find the new one already in the model.
    const TContact before = c;
    *field = text;
    emit dataChanged(index, index);
    emit rowEdited(index.row(), before);
    return true;
}

int TContactsModel::FieldSize(int Column)
{
    switch (Column) {
    case ColDescription:
        return kNameSize;
    case ColPhone1:
        return kPhone1Size;
    case ColPhone2:
        return kPhone2Size;
    case ColUri:
        return kUriSize;
    default:
        // Zero means that the column has no text field to limit; createEditor then leaves the
        // editor's length alone.
        return 0;
    }
}

QWidget* TContactFieldDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The column number is used as it comes from the view's index, so a proxy in between must keep
    // the column order.
    const int size = TContactsModel::FieldSize(index.column());
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && size > 0)
        line->setMaxLength(size);
    return editor;
}

QStringList TContactsModel::mimeTypes() const
{
    return {QString::fromLatin1(kMimeType)};
}

QMimeData* TContactsModel::mimeData(const QModelIndexList& indexes) const
{
    // A view passes one index per selected cell, so a row can occur several times and in selection
    // order. Indexes in rows 4, 2, 2 become rows 2, 4, and the contacts are dragged in table
    // order.
    std::vector<int> rows;
    for (const QModelIndex& i : indexes)
        if (i.isValid() && i.row() < int(m_rows.size()))
            rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    TContactRowsDrag drag;
    drag.Book = m_book;
    for (int r : rows)
        drag.Contacts.push_back(m_rows[size_t(r)]);
    return MakeContactRowsDrag(drag);
}

void TDescriptionFilter::SetText(const QString& Text)
{
    m_text = Text;
    invalidateFilter();
}

bool TDescriptionFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // The description is read through the source model, so a row is judged by its current text,
    // including edits made in place.
    const QModelIndex i = sourceModel()->index(sourceRow, TContactsModel::ColDescription, sourceParent);
    return DescriptionPasses(m_text, i.data().toString());
}

TTextRowsModel::TTextRowsModel(QStringList Headers, QObject* Parent)
    : QAbstractTableModel(Parent)
    , m_headers(std::move(Headers))
{
}

void TTextRowsModel::SetRows(QList<QStringList> Rows)
{
    beginResetModel();
    m_rows = std::move(Rows);
    endResetModel();
}

int TTextRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TTextRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant TTextRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const QStringList& row = m_rows[index.row()];
    // A row may be shorter than the headers: with three headers and two texts the third cell is
    // empty. Texts beyond the last header get no column.
    return index.column() < row.size() ? row[index.column()] : QString();
}

QVariant TTextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return {};
    return m_headers[section];
}

// Only the pointer is kept. The vector must outlive its use here, and the caller has to call this
// again after changing it so that views reload; null gives an empty table.
void TImportedContactsModel::SetContacts(const std::vector<csv::TImportedContact>* Contacts)
{
    beginResetModel();
    m_contacts = Contacts;
    endResetModel();
}

int TImportedContactsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_contacts ? 0 : int(m_contacts->size());
}

int TImportedContactsModel::columnCount(const QModelIndex& parent) const
{
    // The seventeen names less the four of a replica line.
    return parent.isValid() ? 0 : int(csv::GeneralHeader().size()) - 4;
}

QVariant TImportedContactsModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the vector's present size, because its owner can change it
    // without this model knowing.
    if (!index.isValid() || role != Qt::DisplayRole || !m_contacts || index.row() >= int(m_contacts->size()))
        return {};
    const csv::TImportedContact& c = (*m_contacts)[size_t(index.row())];
    // Cases 0 to 12 must follow the order of the names in GeneralHeader(), which headerData uses
    // as headings; a name moved there would stand over the wrong values.
    switch (index.column()) {
    case 0: return c.Description;
    case 1: return c.Phone1;
    case 2: return c.Phone2;
    case 3: return c.URI;
    case 4: return ChannelInterfaceKindToText(TChannelInterfaceKind(c.IdInterface));
    case 5: return c.Profile;
    case 6: return c.AccountSIP;
    case 7: return c.Format;
    case 8: return c.Mode;
    case 9: return QString::number(c.SampleRate);
    case 10: return QString::number(c.BitRate);
    case 11: return c.Law;
    // A negative SampleBits shows as an empty cell, while 0 is printed, as it is for the two rates
    // above.
    case 12: return c.SampleBits >= 0 ? QString::number(c.SampleBits) : QString();
    default: return {};
    }
}

QVariant TImportedContactsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    return csv::GeneralHeader()[section];
}

} // namespace corvane::books
