/*
 * Reads and writes one device's CORVANELIST row and passes work on its contacts and profiles to
 * the two book modules. The object keeps the connection's name and the row's id; its getters query
 * the database afresh, while DeviceDescription holds the last known text for when the row is gone.
 * Saving a book with ClearFirst set compares the stored rows with the received list and skips the
 * write when they agree; otherwise delete and insert share one transaction. The static operations
 * take a connection and an id, so they need no object. The last model type read is remembered for
 * the whole process, but only while a TypeReadScope is open.
 */
#include "storage/udmDDBBCorvaneBrisal.h"

#include "protocol/uCorvaneBrisalConst.h"
#include "storage/uDBAccess.h"
#include "storage/uSecretStore.h"

#include <QSqlQuery>

#include <optional>

using namespace corvane;

namespace {

// Completes a SELECT whose column list may use the aliases L, R and E; the one placeholder is the
// device id. The joins are inner, so a device without a relation row, or with a type that
// EQUIPMENTTYPE does not hold, gives no row at all.
const char* const kTypeJoin = "FROM CORVANELIST L JOIN RELATIONEQUIPMENTTYPE R ON R.IdCorvaneDDBB = L.IdCorvaneDDBB "
                              "JOIN EQUIPMENTTYPE E ON E.Id = R.IdEquipmentType WHERE L.IdCorvaneDDBB = ?";

// The last type read inside a TypeReadScope.
struct RememberedType {
    // Number of TypeReadScope objects now open; typeOf stores an answer only while this is above
    // 0.
    int Scopes = 0;
    // Decides alone whether the other fields may be used. They can keep old values once this is
    // false.
    bool Held = false;
    QString Connection;
    qint32 Id = 0;
    qint64 Changes = -1; // the connection's change count at the read
    TCorvaneModel Model = 0;
};

// One slot shared by all connections and devices: reading the type of another device replaces the
// answer held. It has no lock, so its users must run on one thread.
RememberedType& rememberedType()
{
    static RememberedType remembered;
    return remembered;
}

// Answers from the remembered read when it still holds, otherwise queries and, inside a scope,
// remembers the result. A device whose type cannot be found gives model 0, and that answer is
// remembered like any other.
TCorvaneModel typeOf(const QSqlDatabase& connection, qint32 id)
{
    RememberedType& remembered = rememberedType();
    // The change count makes a write through this connection void the answer, so SetEquipmentType
    // needs no call to drop it. A write through another connection does not move this count.
    if (remembered.Held && remembered.Id == id && remembered.Connection == connection.connectionName()
        && remembered.Changes == DbChangeCount(connection))
        return remembered.Model;
    static const QString sql = QStringLiteral("SELECT R.IdEquipmentType ") + QLatin1String(kTypeJoin);
    const QVariant v = SqlScalar(connection, sql, {id});
    const int index = DbInt(v, -1);
    // The table counts types from 0 and the models count from 1: a stored 0 gives model 1, a
    // stored 7 gives model 8. Anything outside 0 to 7, such as the -1 that InsertEquipment stores,
    // gives 0.
    const TCorvaneModel model = (index >= 0 && index <= 7) ? static_cast<TCorvaneModel>(index + 1) : 0;
    if (remembered.Scopes > 0) {
        remembered.Held = true;
        remembered.Connection = connection.connectionName();
        remembered.Id = id;
        remembered.Changes = DbChangeCount(connection);
        remembered.Model = model;
    }
    return model;
}

// Characters that can continue a host name or a dotted address. A colon is not among them, so an
// address followed by a port still ends where the port begins.
bool isAddressChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_');
}

// The address occurs in the text as a whole: not as part of a longer address.
bool containsWholeAddress(const QString& text, const QString& address)
{
    for (qsizetype at = text.indexOf(address); at >= 0; at = text.indexOf(address, at + 1)) {
        const qsizetype end = at + address.size();
        const bool startOk = at == 0 || !isAddressChar(text.at(at - 1));
        const bool endOk = end == text.size() || !isAddressChar(text.at(end));
        if (startOk && endOk)
            return true;
    }
    return false;
}

} // namespace

// Opens an existing row, or creates one when the id is -1 and no such row exists. Another id
// without a row inserts nothing and leaves the members at their defaults. In the body the plain
// name IdCorvaneDDBB is the parameter, so the member has to be set through this.
TdmDDBBCorvaneBrisal::TdmDDBBCorvaneBrisal(int Port, const QString& IP, qint32 IdCorvaneDDBB,
                                           const QSqlDatabase& Connection)
    : IdCorvaneDDBB(IdCorvaneDDBB)
    , m_connectionName(Connection.connectionName())
{
    // The row's flag, device id and description in one read (a fleet makes a
    // thousand of these): the same values as asking for each in turn.
    bool exists = false;
    bool connected = false;
    {
        // The inner block ends the read before the writes below start. IS NOT 0 is also true for a
        // null flag, so such a row counts as connected here and gets a definite 0.
        DbRows q = ReadRows(db(),
                            QStringLiteral("SELECT IdCorvaneDevice, Description, Connected IS NOT 0 FROM CORVANELIST "
                                           "WHERE IdCorvaneDDBB = ?"),
                            {IdCorvaneDDBB});
        if (q.next()) {
            exists = true;
            IdCorvaneDevice = DbText(q.value(0));
            DeviceDescription = DbText(q.value(1));
            connected = DbBool(q.value(2));
        }
    }
    // A new object stands for a device with no connection yet, so a flag left set in the table is
    // cleared.
    if (connected)
        SetConnected(false);
    Books = std::make_unique<TdmBooks>(Connection);
    Profiles = std::make_unique<TdmProfiles>(Connection);
    if (!exists && IdCorvaneDDBB == -1) {
        InsertEquipment();
        // InsertEquipment does not report the new key, so it is read back here. This has to come
        // before SetAddress, which updates the row named by the member and would otherwise look
        // for id -1.
        this->IdCorvaneDDBB = GetHighestId();
        SetAddress(IP, Port);
    }
}

TdmDDBBCorvaneBrisal::~TdmDDBBCorvaneBrisal() = default;

// Looks the connection up by name at each use instead of keeping a QSqlDatabase copy in the
// object. The false tells Qt not to open a closed connection.
QSqlDatabase TdmDDBBCorvaneBrisal::db() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool TdmDDBBCorvaneBrisal::EquipmentExists()
{
    return SqlHasRow(db(), QStringLiteral("SELECT IdCorvaneDDBB FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                     {IdCorvaneDDBB});
}

// Refreshes the cached description from the row. When the row is gone the cached text is returned,
// which is "NoName" if none was ever read or set.
QString TdmDDBBCorvaneBrisal::GetDeviceDescription()
{
    DbRows q = ReadRows(db(), QStringLiteral("SELECT Description FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                         {IdCorvaneDDBB});
    if (q.next())
        DeviceDescription = DbText(q.value(0));
    return DeviceDescription;
}

QString TdmDDBBCorvaneBrisal::GetDeviceId()
{
    return DbText(SqlScalar(db(), QStringLiteral("SELECT IdCorvaneDevice FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                            {IdCorvaneDDBB}));
}

void TdmDDBBCorvaneBrisal::GetAddress(QString& IP, qint32& Port)
{
    DbRows q = ReadRows(db(), QStringLiteral("SELECT IP, Port FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                         {IdCorvaneDDBB});
    if (q.next()) {
        IP = DbText(q.value(0));
        Port = DbInt(q.value(1));
    } else {
        // A missing row is reported through the values themselves: empty address and port -1,
        // overwriting whatever the caller passed in.
        IP.clear();
        Port = -1;
    }
}

qint32 TdmDDBBCorvaneBrisal::GetColorInt()
{
    return GetColorIntOf(db(), IdCorvaneDDBB);
}

TCorvaneModel TdmDDBBCorvaneBrisal::GetEquipmentType()
{
    return typeOf(db(), IdCorvaneDDBB);
}

QString TdmDDBBCorvaneBrisal::GetEquipmentTypeText()
{
    DbRows q = ReadRows(db(), QStringLiteral("SELECT E.DescText ") + QLatin1String(kTypeJoin), {IdCorvaneDDBB});
    return q.next() ? DbText(q.value(0)) : QStringLiteral("Unknown");
}

bool TdmDDBBCorvaneBrisal::IsTCPIPClient()
{
    return DbBool(SqlScalar(db(), QStringLiteral("SELECT IsTCPIPClient FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                            {IdCorvaneDDBB}));
}

// Both joins are LEFT joins, so a device without a known type still gives its row; with the inner
// joins of kTypeJoin its description and id would be lost too.
TdmDDBBCorvaneBrisal::TEntryFields TdmDDBBCorvaneBrisal::GetEntryFields()
{
    TEntryFields f;
    DbRows q = ReadRows(db(),
                        QStringLiteral("SELECT L.Description, L.IdCorvaneDevice, L.IsTCPIPClient, E.Id IS NOT NULL, "
                                       "E.DescText FROM CORVANELIST L LEFT JOIN RELATIONEQUIPMENTTYPE R "
                                       "ON R.IdCorvaneDDBB = L.IdCorvaneDDBB "
                                       "LEFT JOIN EQUIPMENTTYPE E ON E.Id = R.IdEquipmentType "
                                       "WHERE L.IdCorvaneDDBB = ?"),
                        {IdCorvaneDDBB});
    if (!q.next()) {
        // No row: the description last known, no id, no type, not a calling device.
        f.Description = DeviceDescription;
        f.TypeText = QStringLiteral("Unknown");
        return f;
    }
    DeviceDescription = DbText(q.value(0));
    f.Description = DeviceDescription;
    f.DeviceId = DbText(q.value(1));
    f.TCPIPClient = DbBool(q.value(2));
    // The test is on the type's key, not its text: a type that exists with an empty text stays
    // empty, as in GetEquipmentTypeText, and only a missing type becomes "Unknown".
    f.TypeText = DbBool(q.value(3)) ? DbText(q.value(4)) : QStringLiteral("Unknown");
    return f;
}

// Also refreshes the cached description, as GetDeviceDescription does, so a later call without a
// row returns the text read here.
TdmDDBBCorvaneBrisal::TPanelFields TdmDDBBCorvaneBrisal::GetPanelFields()
{
    TPanelFields f;
    DbRows q = ReadRows(db(),
                        QStringLiteral("SELECT IsTCPIPClient, Description, ColorInt, VisualLEFT, VisualTOP "
                                       "FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                        {IdCorvaneDDBB});
    if (!q.next()) {
        // No row: the description last known and the defaults.
        f.Description = DeviceDescription;
        return f;
    }
    f.TCPIPClient = DbBool(q.value(0));
    DeviceDescription = DbText(q.value(1));
    f.Description = DeviceDescription;
    f.Color = DbInt(q.value(2));
    f.Left = DbInt(q.value(3));
    f.Top = DbInt(q.value(4));
    return f;
}

// Differs from ReadVisualTop in the case of a missing row, which gives DefaultVisual here.
qint32 TdmDDBBCorvaneBrisal::GetVisualTop()
{
    DbRows q = ReadRows(db(), QStringLiteral("SELECT VisualTOP FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                         {IdCorvaneDDBB});
    return q.next() ? DbInt(q.value(0)) : DefaultVisual;
}

qint32 TdmDDBBCorvaneBrisal::GetVisualLeft()
{
    DbRows q = ReadRows(db(), QStringLiteral("SELECT VisualLEFT FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                         {IdCorvaneDDBB});
    return q.next() ? DbInt(q.value(0)) : DefaultVisual;
}

// Converts the value directly, with no branch for a missing row, so DefaultVisual plays no part in
// the result. GetVisualTop is the one to call when that default is wanted.
qint32 TdmDDBBCorvaneBrisal::ReadVisualTop()
{
    return DbInt(
        SqlScalar(db(), QStringLiteral("SELECT VisualTOP FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {IdCorvaneDDBB}));
}

qint32 TdmDDBBCorvaneBrisal::ReadVisualLeft()
{
    return DbInt(
        SqlScalar(db(), QStringLiteral("SELECT VisualLEFT FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {IdCorvaneDDBB}));
}

// The highest key in the whole table, not this device's id. It names a new row only when read
// straight after the insert, with no other insert in between.
qint32 TdmDDBBCorvaneBrisal::GetHighestId()
{
    return DbInt(SqlScalar(db(), QStringLiteral("SELECT MAX(IdCorvaneDDBB) FROM CORVANELIST")));
}

// Compares through CodeMatches because SetRemotePass stores the result of ProtectCode, not the
// plain number; the two must change together. A device without a row matches no code.
bool TdmDDBBCorvaneBrisal::CheckRemotePass(qint32 Code)
{
    DbRows q = ReadRows(db(), QStringLiteral("SELECT RemotePass FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                         {IdCorvaneDDBB});
    if (!q.next())
        return false;
    // A code never stored reads as 0, as it always did.
    const QString stored = q.value(0).isNull() ? QStringLiteral("0") : q.value(0).toString();
    return CodeMatches(stored, Code);
}

void TdmDDBBCorvaneBrisal::SetConnected(bool Value)
{
    // A row that already holds the value is not written: no disk sync, and no
    // write lock on the file, for nothing. A fleet's flags share one commit.
    if (!SqlHasRow(db(), QStringLiteral("SELECT 1 FROM CORVANELIST WHERE IdCorvaneDDBB = ? AND Connected IS NOT ?"),
                   {IdCorvaneDDBB, Value ? 1 : 0}))
        return;
    // The update repeats the IS NOT condition of the check above. That operator treats null as a
    // value, so a flag never set counts as different and is written; with <> it would be passed
    // over.
    BatchedWrite unit(db());
    SqlWrite(db(), QStringLiteral("UPDATE CORVANELIST SET Connected = ? WHERE IdCorvaneDDBB = ? AND Connected IS NOT ?"),
           {Value ? 1 : 0, IdCorvaneDDBB, Value ? 1 : 0});
    unit.Commit();
}

void TdmDDBBCorvaneBrisal::SetAddress(const QString& IP, qint32 Port)
{
    SqlWrite(db(), QStringLiteral("UPDATE CORVANELIST SET IP = ?, Port = ? WHERE IdCorvaneDDBB = ?"),
           {ColumnText(IP, kAddressChars), Port, IdCorvaneDDBB});
}

void TdmDDBBCorvaneBrisal::SetVisualPosition(qint32 Top, qint32 Left)
{
    SqlWrite(db(), QStringLiteral("UPDATE CORVANELIST SET VisualTOP = ?, VisualLEFT = ? WHERE IdCorvaneDDBB = ?"),
           {Top, Left, IdCorvaneDDBB});
}

void TdmDDBBCorvaneBrisal::SetRemotePass(qint32 Code)
{
    SqlWrite(db(), QStringLiteral("UPDATE CORVANELIST SET RemotePass = ? WHERE IdCorvaneDDBB = ?"),
           {ProtectCode(Code), IdCorvaneDDBB});
}

// Stores the description in the device's row and, when the device id is known, also as the name
// kept for that id in MACNAMES. Both change in one transaction, so the two tables cannot end up
// with different names after a failed write.
void TdmDDBBCorvaneBrisal::SetDeviceDescription(const QString& AnyDescription)
{
    // The member gets the same fitted text as the column, so the cached value equals what a later
    // read returns.
    const QString Description = ColumnText(AnyDescription, kDescriptionChars);
    DeviceDescription = Description;
    DbTransaction unit(db());
    SqlWrite(db(), QStringLiteral("UPDATE CORVANELIST SET Description = ? WHERE IdCorvaneDDBB = ?"),
           {Description, IdCorvaneDDBB});
    DbRows q = ReadRows(db(), QStringLiteral("SELECT IdCorvaneDevice FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                         {IdCorvaneDDBB});
    if (q.next()) {
        const QString device = DbText(q.value(0));
        // The id is copied out first, because finishing the read releases its row. The writes
        // below then run with no open read on the connection.
        q.finish();
        if (!device.isEmpty()) {
            // Delete and insert together leave one row for this id, whether it had none, one or
            // several before.
            SqlWrite(db(), QStringLiteral("DELETE FROM MACNAMES WHERE MAC = ?"), {device});
            SqlWrite(db(), QStringLiteral("INSERT INTO MACNAMES (MAC, DESCRIPTION) VALUES (?, ?)"),
                     {device, ColumnText(Description, kMacNameChars)});
        }
    }
    unit.Commit();
    // Called after the commit, so a listener that reads the database finds the new text. It is
    // also called when the device has no row, and not at all when a write raised.
    if (OnDeviceDescriptionChanged)
        OnDeviceDescriptionChanged(this);
}

// Records which physical device this row stands for and points that device's CORVANEGROUP rows at
// this row's id, so its group entries follow it when it comes back under another row. The
// parameter hides the member of the same name.
void TdmDDBBCorvaneBrisal::SetDeviceId(const QString& IdCorvaneDevice)
{
    this->IdCorvaneDevice = IdCorvaneDevice;
    // Rows that already hold the values are left alone: a device that connects
    // again changes no page of the file.
    DbTransaction unit(db());
    // COLLATE BINARY makes the comparison exact: an id that differs only in upper and lower case
    // is still written, whatever collation the column has.
    SqlWrite(db(),
             QStringLiteral("UPDATE CORVANELIST SET IdCorvaneDevice = ? WHERE IdCorvaneDDBB = ? "
                            "AND IdCorvaneDevice IS NOT ? COLLATE BINARY"),
             {IdCorvaneDevice, IdCorvaneDDBB, IdCorvaneDevice});
    SqlWrite(db(),
             QStringLiteral("UPDATE CORVANEGROUP SET IDCORVANEDDBB = ? WHERE IdCorvaneDevice = ? "
                            "AND IDCORVANEDDBB IS NOT ?"),
             {IdCorvaneDDBB, IdCorvaneDevice, IdCorvaneDDBB});
    unit.Commit();
}

// Updates the relation row that InsertEquipment made; for a device without one it changes nothing
// and adds none.
void TdmDDBBCorvaneBrisal::SetEquipmentType(TCorvaneModel Model)
{
    const QSqlDatabase connection = db();
    const QString typeUpdate = QStringLiteral("UPDATE RELATIONEQUIPMENTTYPE SET IdEquipmentType = ? "
                                              "WHERE IdCorvaneDDBB = ? AND IdEquipmentType IS NOT ?");
    // The index is bound twice, as the new value and in the test that skips a row already holding
    // it.
    const QVariantList typeValues{ModelToIndex(Model), IdCorvaneDDBB, ModelToIndex(Model)};
    if (Model != 8) {
        SqlWrite(connection, typeUpdate, typeValues); // one statement: all or nothing by itself
        return;
    }
    DbTransaction unit(connection);
    SqlWrite(connection, typeUpdate, typeValues);
    // Model 8 has its own starting colour, 0. It replaces DefaultColor only, so a colour chosen
    // for the device survives the change of type.
    SqlWrite(connection, QStringLiteral("UPDATE CORVANELIST SET ColorInt = 0 WHERE IdCorvaneDDBB = ? AND ColorInt = ?"),
             {IdCorvaneDDBB, DefaultColor});
    unit.Commit();
}

// Adds the device's row together with its relation row, which SetEquipmentType later needs to
// update. The type starts at -1, which typeOf reads as model 0. The member IdCorvaneDDBB is not
// changed; the constructor sets it afterwards.
void TdmDDBBCorvaneBrisal::InsertEquipment()
{
    // IsTCPIPClient takes the column's default: the computer connects to the device.
    DbTransaction unit(db());
    DeviceDescription = ColumnText(DeviceDescription, kDescriptionChars);
    SqlWrite(db(), QStringLiteral("INSERT INTO CORVANELIST (Description) VALUES (?)"), {DeviceDescription});
    // Read inside the transaction, right after the insert, so that the relation row gets the key
    // of the row just added.
    const qint32 id = GetHighestId();
    SqlWrite(db(), QStringLiteral("INSERT INTO RELATIONEQUIPMENTTYPE (IdCorvaneDDBB, IdEquipmentType) VALUES (?, -1)"),
           {id});
    unit.Commit();
}

// Removes the row and both books in one transaction, so a failure leaves the device whole. The
// object keeps its id, and later getters take their missing-row path.
void TdmDDBBCorvaneBrisal::DeleteEquipment()
{
    DbTransaction unit(db());
    SqlWrite(db(), QStringLiteral("DELETE FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {IdCorvaneDDBB});
    ClearProfiles(); // with their formats
    ClearContacts();
    unit.Commit();
}

// Devices are tried in order of id, so the lowest id wins when several addresses occur in the
// text. Rows without an address are skipped, since an empty string would be found in any text.
QString TdmDDBBCorvaneBrisal::FindDescriptionByIP(const QString& Text)
{
    DbRows q = ReadRows(db(), QStringLiteral("SELECT Description, IP FROM CORVANELIST ORDER BY IdCorvaneDDBB"));
    while (q.next()) {
        const QString ip = DbText(q.value(1));
        if (!ip.isEmpty() && containsWholeAddress(Text, ip))
            return DbText(q.value(0));
    }
    return QStringLiteral("(Unknown)");
}

QString TdmDDBBCorvaneBrisal::ResolveCallerName(const QString& Text, bool UseIP)
{
    const qsizetype blank = Text.indexOf(QLatin1Char(' '));
    const QString prefix = blank < 0 ? QString() : Text.left(blank);
    QString address = blank < 0 ? Text : Text.mid(blank + 1);
    if (address.startsWith(QLatin1String("sip:")))
        address.remove(0, 4);
    // An empty address would match every contact with an empty number.
    if (address.isEmpty())
        return Text;
    {
        // The address is never empty here; saying so lets the lookup use the
        // indexes of the numbers that are set.
        DbRows q = ReadRows(db(),
                            QStringLiteral("SELECT Description FROM CONTACTBOOK WHERE (URI = ?1 AND URI <> '') "
                                           "OR (Phone1 = ?1 AND Phone1 <> '') OR (Phone2 = ?1 AND Phone2 <> '') "
                                           "ORDER BY IdContact LIMIT 1"),
                            {address});
        if (q.next())
            return prefix + QLatin1Char(' ') + DbText(q.value(0));
    }
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    if (UseIP && colon >= 0) {
        // The port is kept and put back after the name, because the IP column is compared without
        // it.
        const QString suffix = address.mid(colon);
        DbRows q = ReadRows(db(), QStringLiteral("SELECT Description FROM CORVANELIST WHERE IP = ? "
                                                  "ORDER BY IdCorvaneDDBB LIMIT 1"),
                             {address.left(colon)});
        if (q.next())
            return prefix + QLatin1Char(' ') + DbText(q.value(0)) + suffix;
    }
    return Text;
}

// Finds what to dial for a contact name, by the kind of interface: phone numbers for ISDN, the URI
// for others. Several contacts may share the name, so their rows are kept in a list and gone
// through in order of id.
QString TdmDDBBCorvaneBrisal::ResolveContactAddress(const QString& Description, const QString& InterfaceElement)
{
    struct Row {
        QString uri, phone1, phone2;
    };
    QList<Row> rows;
    {
        DbRows q = ReadRows(db(),
                             QStringLiteral("SELECT URI, Phone1, Phone2 FROM CONTACTBOOK WHERE Description = ? "
                                            "ORDER BY IdContact"),
                             {Description.trimmed()});
        while (q.next())
            rows.append({DbText(q.value(0)), DbText(q.value(1)), DbText(q.value(2))});
    }
    const bool isdn = ItemKindOfName(InterfaceElement) == itemKindIsdn;
    // A later contact with the right kind of address is preferred to an earlier one without it. On
    // ISDN, if the first has only a URI and the second has Phone1 "555", the result is "555".
    for (const Row& r : rows) {
        if (isdn) {
            if (!r.phone1.isEmpty())
                return r.phone1;
            if (!r.phone2.isEmpty())
                return r.phone2;
        } else if (!r.uri.isEmpty()) {
            return r.uri;
        }
    }
    // No contact had the preferred kind, so the first one gives whatever it has. If that one is
    // empty too, the text is returned as typed and may itself be an address.
    if (!rows.isEmpty()) {
        const Row& first = rows.first();
        for (const QString& value : {first.uri, first.phone1, first.phone2}) {
            if (!value.isEmpty())
                return value;
        }
    }
    return Description;
}

void TdmDDBBCorvaneBrisal::InOneCommit(const std::function<void()>& Work)
{
    // The unit sits in an optional because its construction may raise, yet it must outlive the try
    // block to cover Work. Only that construction is guarded: an error from Work passes through
    // and skips the commit.
    std::optional<BatchedWrite> unit;
    try {
        unit.emplace(db());
    } catch (const EDatabaseError&) {
        // No usable database: Work's own writes raise as they would without the unit.
    }
    Work();
    if (unit)
        unit->Commit();
}

void TdmDDBBCorvaneBrisal::GetContacts(TContactList& list)
{
    Books->GetContacts(IdCorvaneDDBB, list);
}

void TdmDDBBCorvaneBrisal::ClearContacts()
{
    Books->DeleteContactsOf(IdCorvaneDDBB);
}

// Unlike DeleteEquipment, this leaves the device's own row in place.
void TdmDDBBCorvaneBrisal::ClearBooks()
{
    DbTransaction unit(db());
    ClearContacts();
    ClearProfiles();
    unit.Commit();
}

void TdmDDBBCorvaneBrisal::DeleteContacts(const TContactList& list)
{
    Books->DeleteContactsByObject(list, IdCorvaneDDBB);
}

namespace {

// How the stored book compares with a received one, read in one statement and
// compared row by row as the rows come (the same fields and the same value
// conversions as reading the book back into a list and comparing the lists).
enum class StoredBook { None, Same, Different };

// Compares by position, with the stored rows in order of IdContact, so the same contacts in
// another order count as Different. None means that no row is stored, even if the list is empty as
// well.
StoredBook compareContacts(const QSqlDatabase& connection, qint32 IdCorvaneDDBB, const TContactList& list)
{
    DbRows q = ReadRows(connection,
                        QStringLiteral("SELECT IdObject, Description, idInterface, Phone1, Phone2, URI FROM CONTACTBOOK "
                                       "WHERE IdCorvaneDDBB = ? ORDER BY IdContact"),
                        {IdCorvaneDDBB});
    int i = 0;
    for (; q.next(); ++i) {
        const TContact* b = list.At(i);
        if (!b || DbText(q.value(0)) != b->ObjectName || DbText(q.value(1)) != b->Name
            || DbInt(q.value(2)) != b->InterfaceId || DbText(q.value(3)) != b->Phone1
            || DbText(q.value(4)) != b->Phone2 || DbText(q.value(5)) != b->Uri)
            return StoredBook::Different;
    }
    if (i == 0)
        return StoredBook::None;
    // The loop ends with the stored rows, so a longer list shows up only here: two rows equal to
    // the first two of three contacts give i = 2 against 3, hence Different.
    return i == list.Count() ? StoredBook::Same : StoredBook::Different;
}

// Walks profiles and formats together, one row per format; a profile without formats gives one row
// with a null item key. The list's Name is matched with IdObj and Conf.Name with Description. Rows
// must arrive grouped by profile, which the ORDER BY ensures.
StoredBook compareProfiles(const QSqlDatabase& connection, qint32 IdCorvaneDDBB, const TProfileList& list)
{
    DbRows q = ReadRows(connection,
                        QStringLiteral("SELECT P.IdProfile, P.IdObj, P.Description, F.IdProfileItem, F.Format, "
                                       "F.DisplayName, F.Mode, F.SampleRate, F.BitRate, F.SampleBits, F.AutoSync, F.Law "
                                       "FROM PROFILES P LEFT JOIN PROFILEAUDIOFORMATS F ON F.IdProfile = P.IdProfile "
                                       "WHERE P.IdCorvaneDDBB = ? ORDER BY P.IdProfile, F.IdProfileItem"),
                        {IdCorvaneDDBB});
    int profile = -1;     // index in the list of the profile being compared
    qint64 profileId = 0; // its stored key
    int format = 0;       // formats of it compared so far
    const TProfile* b = nullptr;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        // A new key means that the previous profile's rows have ended, so only now can its number
        // of formats be checked. The first row is recognised by profile being -1, not by its key.
        if (profile < 0 || id != profileId) {
            if (b && format != b->Conf.Formats.Count())
                return StoredBook::Different;
            b = list.GetItem(++profile);
            profileId = id;
            format = 0;
            if (!b || DbText(q.value(1)) != b->Name || DbText(q.value(2)) != b->Conf.Name)
                return StoredBook::Different;
        }
        if (q.value(3).isNull())
            continue; // a profile without formats
        const TAudioFormats* f = b->Conf.Formats.GetItem(format++);
        if (!f || DbText(q.value(4)) != f->format || DbText(q.value(5)) != f->display_name
            || DbText(q.value(6)) != f->mode || DbInt(q.value(7)) != f->samplerate || DbInt(q.value(8)) != f->bitrate
            || DbInt(q.value(9)) != f->samplebits || DbText(q.value(10)) != f->AutoSync || DbText(q.value(11)) != f->law)
            return StoredBook::Different;
    }
    if (profile < 0)
        return StoredBook::None;
    // The last profile has no following row to trigger the count check in the loop. b is set here,
    // since a missing list entry has already returned Different.
    if (format != b->Conf.Formats.Count())
        return StoredBook::Different;
    return profile + 1 == list.Count() ? StoredBook::Same : StoredBook::Different;
}

} // namespace

// With ClearFirst the list replaces the stored book; without it the contacts are added to whatever
// is there, with no comparison. An empty list with ClearFirst still empties a stored book: the
// first stored row finds no partner, so the result is Different and the rows are deleted.
void TdmDDBBCorvaneBrisal::SaveContacts(const TContactList& list, bool ClearFirst)
{
    // A device's book is stored only while it is connected: at its first reply
    // there is nothing to compare or to delete. A book that did not change is
    // not written again.
    const StoredBook book = ClearFirst ? compareContacts(db(), IdCorvaneDDBB, list) : StoredBook::None;
    if (book == StoredBook::Same)
        return;
    const bool stored = book == StoredBook::Different;
    if (!stored && list.Count() == 0)
        return;
    // One commit for the whole book: all of it is stored, or none (a book that
    // fits one statement needs no unit around it).
    if (!stored && list.Count() <= kRowsPerInsert) {
        Books->AddContacts(IdCorvaneDDBB, list);
        return;
    }
    DbTransaction unit(db());
    if (stored)
        ClearContacts();
    Books->AddContacts(IdCorvaneDDBB, list);
    unit.Commit();
}

// No book id is passed on, so the contacts in the list must identify their own rows;
// UpdateContactsByObject works within this device's book instead.
void TdmDDBBCorvaneBrisal::UpdateContacts(const TContactList& list)
{
    Books->UpdateContacts(list);
}

void TdmDDBBCorvaneBrisal::UpdateContactsByObject(const TContactList& list)
{
    Books->UpdateContactsByObject(IdCorvaneDDBB, list);
}

void TdmDDBBCorvaneBrisal::GetProfiles(TProfileList& list)
{
    Profiles->GetProfileList(list, IdCorvaneDDBB);
}

void TdmDDBBCorvaneBrisal::ClearProfiles()
{
    Profiles->DeleteProfilesOf(IdCorvaneDDBB);
}

void TdmDDBBCorvaneBrisal::DeleteProfiles(const TProfileList& list)
{
    DbTransaction unit(db());
    // Profiles are found by object name together with this device's id, so an equal name under
    // another device is not touched.
    for (int i = 0; i < list.Count(); ++i)
        Profiles->DeleteProfileByObject(list.GetItem(i)->Name, IdCorvaneDDBB);
    unit.Commit();
}

// Follows the same steps as SaveContacts: an unchanged book is left alone, and an empty list with
// ClearFirst removes the stored profiles.
void TdmDDBBCorvaneBrisal::SaveProfiles(const TProfileList& list, bool ClearFirst)
{
    const StoredBook book = ClearFirst ? compareProfiles(db(), IdCorvaneDDBB, list) : StoredBook::None;
    if (book == StoredBook::Same)
        return;
    const bool stored = book == StoredBook::Different;
    if (!stored && list.Count() == 0)
        return;
    // One commit for every profile and its formats: all of it is stored, or none
    // (the insert is one unit of its own).
    if (!stored) {
        Profiles->InsertProfiles(IdCorvaneDDBB, list);
        return;
    }
    // Delete and insert need one unit around them here; if the insert failed after a separate
    // delete, the old profiles would be lost.
    DbTransaction unit(db());
    ClearProfiles();
    Profiles->InsertProfiles(IdCorvaneDDBB, list);
    unit.Commit();
}

void TdmDDBBCorvaneBrisal::ReplaceProfileDDBB(const TProfileDDBB& profile)
{
    Profiles->ReplaceProfileDDBB(profile);
}

void TdmDDBBCorvaneBrisal::ReplaceProfiles(const TProfileList& list)
{
    Profiles->ReplaceProfiles(IdCorvaneDDBB, list);
}

qint32 TdmDDBBCorvaneBrisal::GetColorIntOf(const QSqlDatabase& Connection, qint32 IdCorvaneDDBB)
{
    DbRows q = ReadRows(Connection, QStringLiteral("SELECT ColorInt FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                         {IdCorvaneDDBB});
    return q.next() ? DbInt(q.value(0)) : DefaultColor;
}

bool TdmDDBBCorvaneBrisal::IsConnected(const QSqlDatabase& Connection, qint32 IdCorvaneDDBB)
{
    // Id 0 is the computer's own general book, which has no connection to lose, so it counts as
    // connected without a query.
    if (IdCorvaneDDBB == 0)
        return true;
    return DbBool(SqlScalar(Connection, QStringLiteral("SELECT Connected FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                            {IdCorvaneDDBB}));
}

TCorvaneModel TdmDDBBCorvaneBrisal::GetEquipmentTypeOf(const QSqlDatabase& Connection, qint32 IdCorvaneDDBB)
{
    return typeOf(Connection, IdCorvaneDDBB);
}

// Counts instead of setting a flag, so scopes may be nested.
TdmDDBBCorvaneBrisal::TypeReadScope::TypeReadScope()
{
    ++rememberedType().Scopes;
}

TdmDDBBCorvaneBrisal::TypeReadScope::~TypeReadScope()
{
    RememberedType& remembered = rememberedType();
    // Only the outermost scope drops the answer. If it stayed held, a read outside any scope could
    // be answered from memory after another connection had changed the type.
    if (--remembered.Scopes == 0) {
        remembered.Held = false;
        remembered.Connection.clear();
    }
}

void TdmDDBBCorvaneBrisal::SetColorIntOf(const QSqlDatabase& Connection, qint32 IdCorvaneDDBB, qint32 Color)
{
    SqlWrite(Connection, QStringLiteral("UPDATE CORVANELIST SET ColorInt = ? WHERE IdCorvaneDDBB = ?"),
           {Color, IdCorvaneDDBB});
}

void TdmDDBBCorvaneBrisal::SetColorIntForAll(const QSqlDatabase& Connection, qint32 Color)
{
    SqlWrite(Connection, QStringLiteral("UPDATE CORVANELIST SET ColorInt = ?"), {Color});
}

// Selects devices by the model's token in DescDevice, not by the type number. A device without a
// matching type row keeps its colour.
void TdmDDBBCorvaneBrisal::SetColorIntForType(const QSqlDatabase& Connection, TCorvaneModel Model, qint32 Color)
{
    SqlWrite(Connection,
           QStringLiteral("UPDATE CORVANELIST SET ColorInt = ? WHERE IdCorvaneDDBB IN (SELECT R.IdCorvaneDDBB "
                          "FROM RELATIONEQUIPMENTTYPE R JOIN EQUIPMENTTYPE E ON E.Id = R.IdEquipmentType "
                          "WHERE E.DescDevice = ?)"),
           {Color, ModelToModelToken(Model)});
}
