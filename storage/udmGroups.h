#pragma once
// Device groups of the installation: the groups, the members of a group and
// the devices that could join it, for the groups editor. A membership keeps
// the device's own id (its MAC), so it outlives the device's row; devices
// known only by name (MACNAMES) can be members while offline.
#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <vector>

namespace corvane {

// A query with its rows read into memory and a current row, which the editor
// shows as a table. Closed, it has no rows.
class GroupsQuery : public QAbstractTableModel {
    Q_OBJECT
public:
    GroupsQuery(QString Sql, QStringList Fields, QObject* Parent = nullptr);

    // Bound by position, in the order of the statement's placeholders.
    QVariantList Parameters;

    void Open(const QSqlDatabase& Db);
    void Close();
    bool Active() const { return m_open; }
    bool IsEmpty() const { return m_rows.empty(); }
    int Count() const { return static_cast<int>(m_rows.size()); }
    const QStringList& Fields() const { return m_fields; }
    QVariant Value(int Row, const QString& Field) const;
    QVariant Value(int Row, int Field) const;

    // The current row (-1 when empty or closed); opening goes to the first.
    int Current = -1;
    QVariant CurrentValue(const QString& Field) const { return Value(Current, Field); }
    // Goes to the first row whose Field equals Value; false when there is none.
    bool Locate(const QString& Field, const QVariant& Value);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

    // Shown value of a column; the members' IP column gives "Offline" for an empty one.
    std::function<QVariant(int Column, const QVariant& Value)> DisplayText;

private:
    QString m_sql;
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    bool m_open = false;
};

// The IP of a member as the editor shows it.
QString MemberIpText(const QVariant& Ip);

} // namespace corvane

class TdmADOConnection;

class TdmGroups {
public:
    explicit TdmGroups(const QSqlDatabase& Connection);
    // On the installation's connection.
    explicit TdmGroups(const TdmADOConnection& Connection);
    ~TdmGroups();
    TdmGroups(const TdmGroups&) = delete;
    TdmGroups& operator=(const TdmGroups&) = delete;

    // IDGROUP, DESCRIPTION, DISPLAYNAME
    corvane::GroupsQuery qryGroups;
    // IdCorvaneDDBB, Description, IP, IdCorvaneDevice: devices that could join the group
    corvane::GroupsQuery qryCorvaneList;
    // IdCorvaneDDBB, Description, IP, MAC: the members of the group
    corvane::GroupsQuery qryCorvaneGroup;

    void OpenQueries();
    void CloseQueries();
    void OpenMembers(int IdGroup);
    // IdGroup 0 adds a group; otherwise renames it.
    void SaveGroup(const QString& Description, int IdGroup);
    void DeleteGroup(int IdGroup);
    void AddMember(int IdGroup, int IdCorvaneDDBB, const QString& IdCorvaneDevice);
    void RemoveMember(int IdGroup, const QString& IdCorvaneDevice);
    // Reopens a query and returns to the same record: by its first field's
    // value with KeepKey, else (or when that is gone) to the same position.
    void RefreshQuery(corvane::GroupsQuery& Query, bool KeepKey);
    void FillMissingMacNames();

private:
    QSqlDatabase db() const;
    QString m_connectionName;
};

// The groups editor's module while it is open.
extern TdmGroups* dmGroups;
