/*
 * Keeps the groups editor's three lists in memory and writes its changes to the database.
 * GroupsQuery runs a statement, copies the rows and serves them to views as a table model with a
 * current row. TdmGroups owns one such query each for the groups, the possible members and the
 * actual members; OpenMembers binds the last two to a group, and qryGroups must be open and not
 * empty before that. SaveGroup and DeleteGroup reopen the group list themselves, whereas AddMember
 * and RemoveMember only write, so the member lists show the change after they are opened again.
 */
#include "storage/udmGroups.h"

#include "storage/udmADOConnection.h"

#include "storage/uDBAccess.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace corvane;

// Does not own the module. The destructor of TdmGroups resets it when it points to the object
// being destroyed.
TdmGroups* dmGroups = nullptr;

namespace corvane {

// Field names are matched to the result columns by position and not by the names the database
// reports, so the list must follow the order of the SELECT.
GroupsQuery::GroupsQuery(QString Sql, QStringList Fields, QObject* Parent)
    : QAbstractTableModel(Parent)
    , m_sql(std::move(Sql))
    , m_fields(std::move(Fields))
{
}

void GroupsQuery::Open(const QSqlDatabase& Db)
{
    // Rows are collected in a local vector first. If reading throws, the model still has its old
    // rows, and views are not left inside an unfinished reset.
    std::vector<QVariantList> rows;
    QSqlQuery q = RunSql(Db, m_sql, Parameters);
    const int columns = static_cast<int>(m_fields.size());
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        rows.push_back(std::move(row));
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_open = true;
    // Set before endResetModel, because views react to the reset at once and may ask for the
    // current row.
    Current = m_rows.empty() ? -1 : 0;
    endResetModel();
}

void GroupsQuery::Close()
{
    // Parameters and field names survive closing, so a later Open runs the same statement for the
    // same group.
    beginResetModel();
    m_rows.clear();
    m_open = false;
    Current = -1;
    endResetModel();
}

QVariant GroupsQuery::Value(int Row, int Field) const
{
    // Out-of-range positions give an invalid QVariant, which lets callers pass Current while it is
    // -1 and lets an unknown field name, whose index is -1, end here too.
    if (Row < 0 || Row >= Count() || Field < 0 || Field >= m_fields.size())
        return QVariant();
    return m_rows[static_cast<size_t>(Row)].at(Field);
}

QVariant GroupsQuery::Value(int Row, const QString& Field) const
{
    return Value(Row, static_cast<int>(m_fields.indexOf(Field)));
}

// Scans from the first row and leaves Current where it was when nothing matches; RefreshQuery
// depends on that for its fallback.
bool GroupsQuery::Locate(const QString& Field, const QVariant& Wanted)
{
    const int f = static_cast<int>(m_fields.indexOf(Field));
    for (int r = 0; r < Count(); ++r) {
        if (Value(r, f) == Wanted) {
            Current = r;
            return true;
        }
    }
    return false;
}

int GroupsQuery::rowCount(const QModelIndex& Parent) const
{
    // In a table model only the root has rows; a cell must report none, or views would take it for
    // a tree node.
    return Parent.isValid() ? 0 : Count();
}

int GroupsQuery::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

QVariant GroupsQuery::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || (Role != Qt::DisplayRole && Role != Qt::EditRole))
        return QVariant();
    const QVariant v = Value(Index.row(), Index.column());
    // Only the display role is translated. The edit role returns the raw value, so code reading
    // the model can still see the stored IP.
    if (Role == Qt::DisplayRole && DisplayText)
        return DisplayText(Index.column(), v);
    return v;
}

QVariant GroupsQuery::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 && Section < m_fields.size())
        return m_fields.at(Section);
    return QAbstractTableModel::headerData(Section, Orientation, Role);
}

QString MemberIpText(const QVariant& Ip)
{
    const QString text = DbText(Ip);
    return text.isEmpty() ? QStringLiteral("Offline") : text;
}

} // namespace corvane

// Only the connection's name is kept, and db() looks the connection up again for each use, as Qt
// advises against holding QSqlDatabase as a member.
TdmGroups::TdmGroups(const QSqlDatabase& Connection)
    : qryGroups(QStringLiteral("Select IDGROUP, DESCRIPTION, DISPLAYNAME from Groups ORDER BY rowid"),
                {QStringLiteral("IDGROUP"), QStringLiteral("DESCRIPTION"), QStringLiteral("DISPLAYNAME")})
    // The devices with an id (an empty one is none) that are not members, then the names of MACNAMES
    // that are neither members nor a device of the installation.
    , qryCorvaneList(
          QStringLiteral("SELECT P.IdCorvaneDDBB, P.Description, P.IP, P.IdCorvaneDevice FROM CORVANELIST P "
                         "WHERE (NOT (P.IdCorvaneDevice IS NULL)) AND (P.IdCorvaneDevice <> '') AND (NOT (P.IdCorvaneDDBB IN "
                         "(SELECT IdCorvaneDDBB FROM CORVANEGROUP WHERE IDGROUP = ?))) "
                         "UNION SELECT 0, M.DESCRIPTION, 'OffLine', M.MAC FROM MACNAMES M "
                         "WHERE (NOT (M.MAC IN (SELECT IdCorvaneDevice FROM CORVANEGROUP "
                         "WHERE (NOT (IdCorvaneDevice IS NULL)) AND (IDGROUP = ?)))) "
                         "AND (NOT (M.MAC IN (SELECT IdCorvaneDevice FROM CORVANELIST "
                         "WHERE (NOT (IdCorvaneDevice IS NULL)))))"),
          {QStringLiteral("IdCorvaneDDBB"), QStringLiteral("Description"), QStringLiteral("IP"),
           QStringLiteral("IdCorvaneDevice")})
    // Members by device id that have a name, with the device's row when present.
    , qryCorvaneGroup(QStringLiteral("SELECT P.IdCorvaneDDBB, M.DESCRIPTION, P.IP, M.MAC FROM MACNAMES AS M "
                                     "LEFT JOIN CORVANELIST AS P ON P.IdCorvaneDevice = M.MAC "
                                     "INNER JOIN CORVANEGROUP AS PG ON M.MAC = PG.IdCorvaneDevice "
                                     "WHERE (PG.IDGROUP = ?)"),
                      {QStringLiteral("IdCorvaneDDBB"), QStringLiteral("Description"), QStringLiteral("IP"),
                       QStringLiteral("MAC")})
    , m_connectionName(Connection.connectionName())
{
    // Column 2 is the IP in the field list above; reordering those fields means changing this
    // number. A member without a CORVANELIST row gets a null IP from the left join.
    qryCorvaneGroup.DisplayText = [](int Column, const QVariant& Value) -> QVariant {
        return Column == 2 ? QVariant(MemberIpText(Value)) : Value;
    };
    // Group 0 has no members until OpenMembers names a group.
    qryCorvaneList.Parameters = {0, 0};
    qryCorvaneGroup.Parameters = {0};
    CloseQueries();
}

TdmGroups::TdmGroups(const TdmADOConnection& Connection)
    : TdmGroups(Connection.DDBBAccess())
{
}

TdmGroups::~TdmGroups()
{
    // Compared with this so that destroying another instance does not clear a pointer to the one
    // in use.
    if (dmGroups == this)
        dmGroups = nullptr;
}

QSqlDatabase TdmGroups::db() const
{
    // The false keeps Qt from opening a closed connection as a side effect of the lookup.
    return QSqlDatabase::database(m_connectionName, false);
}

void TdmGroups::OpenQueries()
{
    qryGroups.Open(db());
    qryCorvaneList.Open(db());
    qryCorvaneGroup.Open(db());
}

void TdmGroups::CloseQueries()
{
    qryCorvaneGroup.Close();
    qryCorvaneList.Close();
    qryGroups.Close();
}

void TdmGroups::OpenMembers(int IdGroup)
{
    // Both lists are closed before the check, so with no groups the editor shows them empty and
    // not with the members of the group shown before.
    qryCorvaneList.Close();
    qryCorvaneGroup.Close();
    if (qryGroups.IsEmpty())
        return;
    // The statement has two placeholders, one in each half of its UNION, and both take the same
    // group.
    qryCorvaneList.Parameters = {IdGroup, IdGroup};
    qryCorvaneGroup.Parameters = {IdGroup};
    qryCorvaneList.Open(db());
    qryCorvaneGroup.Open(db());
}

void TdmGroups::SaveGroup(const QString& Description, int IdGroup)
{
    if (IdGroup == 0)
        RunSql(db(), QStringLiteral("INSERT INTO GROUPS (DESCRIPTION) VALUES (?)"),
               {ColumnText(Description, kDescriptionChars)});
    else
        RunSql(db(), QStringLiteral("UPDATE GROUPS SET DESCRIPTION = ? WHERE IDGROUP = ?"),
               {ColumnText(Description, kDescriptionChars), IdGroup});
    // The key kept is that of the group current before the save, so after an insert the cursor
    // stays there and does not move to the new group.
    RefreshQuery(qryGroups, true);
}

void TdmGroups::DeleteGroup(int IdGroup)
{
    // One transaction covers both deletes, so memberships and group are committed together.
    DbTransaction unit(db());
    RunSql(db(), QStringLiteral("DELETE FROM CORVANEGROUP WHERE IDGROUP = ?"), {IdGroup});
    RunSql(db(), QStringLiteral("DELETE FROM GROUPS WHERE IDGROUP = ?"), {IdGroup});
    unit.Commit();
    // The deleted key cannot be found again, so the position is kept. Deleting row 2 of 5 leaves
    // Current at 2, now the next group; deleting row 4 leaves 4 rows, and Current falls back to 0.
    RefreshQuery(qryGroups, false);
}

void TdmGroups::AddMember(int IdGroup, int IdCorvaneDDBB, const QString& IdCorvaneDevice)
{
    // The device id is what ties the member to its name: qryCorvaneGroup joins MACNAMES on it, and
    // a member without a name there is not listed.
    RunSql(db(), QStringLiteral("INSERT INTO CORVANEGROUP (IDGROUP, IdCorvaneDDBB, IdCorvaneDevice) VALUES (?, ?, ?)"),
           {IdGroup, IdCorvaneDDBB, IdCorvaneDevice});
}

void TdmGroups::RemoveMember(int IdGroup, const QString& IdCorvaneDevice)
{
    RunSql(db(), QStringLiteral("DELETE FROM CORVANEGROUP WHERE (IDGROUP = ?) AND (IdCorvaneDevice = ?)"),
           {IdGroup, IdCorvaneDevice});
}

void TdmGroups::RefreshQuery(GroupsQuery& Query, bool KeepKey)
{
    QVariant key;
    // Read before Open replaces the rows. The first field has to be unique for this to work; in
    // qryCorvaneList the entries taken from MACNAMES all have 0 there.
    if (KeepKey && !Query.IsEmpty())
        key = Query.Value(Query.Current, 0);
    const int bookmark = Query.Current;
    Query.Open(db());
    if (Query.IsEmpty())
        return;
    if (KeepKey && key.isValid() && Query.Locate(Query.Fields().at(0), key))
        return;
    if (bookmark >= 0 && bookmark < Query.Count())
        Query.Current = bookmark;
}

void TdmGroups::FillMissingMacNames()
{
    // The left join with a null MAC picks the devices that have no name yet.
    QSqlQuery q = RunSql(db(), QStringLiteral("Select P.DESCRIPTION, P.IdCorvaneDevice, M.MAC From CORVANELIST AS P "
                                              "LEFT JOIN MACNAMES AS M ON (P.IdCorvaneDevice = M.MAC) "
                                              "WHERE (M.MAC IS NULL) and (NOT (P.IdCorvaneDevice IS NULL))"));
    std::vector<std::pair<QString, QString>> missing;
    while (q.next()) {
        const QString device = DbText(q.value(1));
        // The statement excludes null ids but lets empty ones through, so they are dropped here.
        if (!device.isEmpty())
            missing.emplace_back(DbText(q.value(0)), device);
    }
    // Ends the select before the transaction starts, so that no open read stands in the way of the
    // inserts.
    q.finish();
    if (missing.empty())
        return;
    DbTransaction unit(db());
    for (const auto& [description, device] : missing) {
        // Two rows may carry one device id; its name is given once.
        if (!SqlHasRow(db(), QStringLiteral("SELECT MAC FROM MACNAMES WHERE MAC = ?"), {device}))
            RunSql(db(), QStringLiteral("Insert into MACNAMES(DESCRIPTION, MAC) values (?, ?)"),
                   {ColumnText(description, kMacNameChars), device});
    }
    unit.Commit();
}
