/*
 * Reads and writes the contact book of an installation: contacts, their replicas, profiles with
 * audio formats, and SIP accounts, with each row of CORVANELIST presented as a book. Contacts are
 * grouped by IdCorvaneDDBB, and copies made here are filed under 0. The object keeps just the name
 * of a connection opened elsewhere and fetches a handle for each call. Updates by list and the
 * duplication of a contact run inside a DbTransaction that is committed as the last step. The qry
 * and tb methods hand back queries already run, for the caller to walk.
 */
#include "storage/udmBooks.h"

#include "storage/uDBAccess.h"
#include "storage/udmProfiles.h"

using namespace corvane;

// Keeps the name and not the handle, since Qt expects no handles to be left when a connection is
// removed. The connection must stay registered for as long as this object is used.
TdmBooks::TdmBooks(const QSqlDatabase& connection)
    : m_connectionName(connection.connectionName())
{
}

// The false argument means a closed connection is returned closed and is not opened here.
QSqlDatabase TdmBooks::db() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

// Contacts filed under 0 belong to no equipment and stay, among them the copies that
// DuplicateContact makes.
void TdmBooks::ClearEquipmentContacts(const QSqlDatabase& connection)
{
    SqlWrite(connection, QStringLiteral("DELETE FROM CONTACTBOOK WHERE IdCorvaneDDBB > 0"));
}

// Shared by GetContacts and GetContactsSorted. The flag changes the order and, for group 0, also
// what is given as the object name.
void TdmBooks::readContacts(int IdCorvaneDDBB, TContactList& list, bool sorted)
{
    list.Clear();
    // The text joined to the statement is one of two fixed strings, while the id is bound.
    // IdContact after Description gives contacts of equal description a stable order.
    DbRows q = ReadRows(db(),
                         QStringLiteral("SELECT IdContact, IdObject, Description, URI, Phone1, Phone2, idInterface "
                                        "FROM CONTACTBOOK WHERE IdCorvaneDDBB = ? ORDER BY ")
                             + (sorted ? QStringLiteral("Description, IdContact") : QStringLiteral("IdContact")),
                         {IdCorvaneDDBB});
    while (q.next()) {
        const int id = DbInt(q.value(0));
        // In the sorted list of group 0 the contact's own key stands in for IdObject, which
        // DuplicateContact leaves empty. A copy with IdContact 42 is therefore listed as "42",
        // while GetContacts gives the stored IdObject.
        const QString objectName = (sorted && IdCorvaneDDBB == 0) ? QString::number(id) : DbText(q.value(1));
        list.AddContact(objectName, DbText(q.value(2)), DbInt(q.value(6)), DbText(q.value(4)), DbText(q.value(5)),
                        DbText(q.value(3)), id);
    }
}

void TdmBooks::GetContacts(int IdCorvaneDDBB, TContactList& list)
{
    readContacts(IdCorvaneDDBB, list, false);
}

void TdmBooks::GetContactsSorted(int IdCorvaneDDBB, TContactList& list)
{
    readContacts(IdCorvaneDDBB, list, true);
}

void TdmBooks::GetBooks(TBookList& list)
{
    list.Clear();
    DbRows q = ReadRows(db(), QStringLiteral("SELECT IdCorvaneDDBB, Description FROM CORVANELIST ORDER BY DESCRIPTION"));
    while (q.next()) {
        const int id = DbInt(q.value(0));
        // The equipment's id is passed twice, as the book's first and last value, so a book leads
        // straight back to its CORVANELIST row. GetBook fills its entry the same way.
        list.AddBook(id, DbText(q.value(1)), 1, id);
    }
}

// Gives a list of one book, or an empty list when no equipment has this id.
void TdmBooks::GetBook(TBookList& list, int IdCorvaneDDBB)
{
    list.Clear();
    DbRows q = ReadRows(db(), QStringLiteral("SELECT IdCorvaneDDBB, Description FROM CORVANELIST WHERE IdCorvaneDDBB = ?"),
                         {IdCorvaneDDBB});
    if (q.next())
        list.AddBook(IdCorvaneDDBB, DbText(q.value(1)), 1, IdCorvaneDDBB);
}

// MAX over no rows still yields one row, holding null, so for a group without contacts DbInt
// converts a null.
int TdmBooks::GetMaxContactId(int IdCorvaneDDBB)
{
    return DbInt(SqlScalar(db(), QStringLiteral("SELECT MAX(IdContact) FROM CONTACTBOOK WHERE IdCorvaneDDBB = ?"),
                           {IdCorvaneDDBB}));
}

int TdmBooks::GetContactAccountSIP(int IdContact)
{
    return DbInt(
        SqlScalar(db(), QStringLiteral("SELECT IdAccountSIP FROM CONTACTBOOK WHERE IdContact = ?"), {IdContact}));
}

// Descriptions may repeat, and the lowest id is taken: with the same text on accounts 3 and 8 the
// result is 3. GetProfileId settles repeated names the same way.
int TdmBooks::GetAccountSIPId(const QString& Description)
{
    return DbInt(SqlScalar(db(),
                           QStringLiteral("SELECT IdAccountSIP FROM AccountSIP WHERE Description = ? "
                                          "ORDER BY IdAccountSIP LIMIT 1"),
                           {Description}));
}

int TdmBooks::GetProfileId(const QString& Description)
{
    return DbInt(SqlScalar(
        db(), QStringLiteral("SELECT IdProfile FROM PROFILES WHERE Description = ? ORDER BY IdProfile LIMIT 1"),
        {Description}));
}

void TdmBooks::LoadContactReplicas(TReplicaTable& table, int IdContact)
{
    table.clear();
    DbRows q = ReadRows(db(), QStringLiteral("SELECT IP, Port, FEC FROM ReplicaRTP WHERE IdContact = ? ORDER BY rowid"),
                         {IdContact});
    // Replicas are numbered from 1 in rowid order, and the stored IdReplica is not read. Rows
    // stored as 4 and 9 come out as 1 and 2.
    while (q.next())
        table.append({static_cast<int>(table.size()) + 1, DbText(q.value(0)), DbInt(q.value(1)), DbBool(q.value(2))});
}

// Returns the new contact's IdContact, which DuplicateContact needs to attach a profile and
// replicas. The texts go through ColumnText with the column's limit, but IdObject is stored as
// given.
int TdmBooks::AddContact(int IdCorvaneDDBB, int idInterface, const QString& Description, const QString& Phone1,
                         const QString& Phone2, const QString& URI, const QString& IdObject)
{
    // The key is the row's own key: the row just written.
    return int(SqlWrite(db(),
                        QStringLiteral("INSERT INTO CONTACTBOOK (IdCorvaneDDBB, idInterface, Description, Phone1, "
                                       "Phone2, URI, IdObject) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {IdCorvaneDDBB, idInterface, ColumnText(Description, kContactTextChars),
                         ColumnText(Phone1, kContactTextChars), ColumnText(Phone2, kContactTextChars),
                         ColumnText(URI, kContactUriChars), IdObject}));
}

void TdmBooks::AddContacts(int IdCorvaneDDBB, const TContactList& list)
{
    QVariantList values;
    // The values form one flat list, seven for each contact, so three contacts make 21.
    values.reserve(qsizetype(list.Count()) * 7);
    for (int i = 0; i < list.Count(); ++i) {
        const TContact* c = list.At(i);
        // The order must follow the column list of the insert below, since values are matched to
        // columns by position alone. A column added there needs its value here, and both sevens
        // changed.
        values << IdCorvaneDDBB << c->InterfaceId << ColumnText(c->Name, kContactTextChars)
               << ColumnText(c->Phone1, kContactTextChars) << ColumnText(c->Phone2, kContactTextChars)
               << ColumnText(c->Uri, kContactUriChars) << c->ObjectName;
    }
    SqlInsertRows(db(),
                  QStringLiteral("INSERT INTO CONTACTBOOK (IdCorvaneDDBB, idInterface, Description, Phone1, Phone2, "
                                 "URI, IdObject)"),
                  7, values);
}

void TdmBooks::AddReplica(int IdContact, int IdReplica, const QString& IP, int Port, bool FEC)
{
    SqlWrite(db(), QStringLiteral("INSERT INTO ReplicaRTP (IdContact, IdReplica, IP, Port, FEC) VALUES (?, ?, ?, ?, ?)"),
           {IdContact, IdReplica, ColumnText(IP, kAddressChars), Port, FEC ? 1 : 0});
}

// Finds each row by the contact's Id, so the list must carry the ids that the read methods filled
// in. The group and IdObject of the row are left alone.
void TdmBooks::UpdateContacts(const TContactList& list)
{
    DbTransaction unit(db());
    for (int i = 0; i < list.Count(); ++i) {
        const TContact* c = list.At(i);
        SqlWrite(db(),
               QStringLiteral("UPDATE CONTACTBOOK SET Description = ?, Phone1 = ?, Phone2 = ?, URI = ?, "
                              "idInterface = ? WHERE IdContact = ?"),
               {ColumnText(c->Name, kContactTextChars), ColumnText(c->Phone1, kContactTextChars),
                ColumnText(c->Phone2, kContactTextChars), ColumnText(c->Uri, kContactUriChars), c->InterfaceId, c->Id});
    }
    // Reached only after the whole list has been written, so the changes are committed together.
    unit.Commit();
}

// For lists whose contacts are known by object name and not by key. The equipment id is part of
// the condition because the same IdObject may occur under another equipment, whose contact must
// not change.
void TdmBooks::UpdateContactsByObject(int IdCorvaneDDBB, const TContactList& list)
{
    DbTransaction unit(db());
    for (int i = 0; i < list.Count(); ++i) {
        const TContact* c = list.At(i);
        SqlWrite(db(),
               QStringLiteral("UPDATE CONTACTBOOK SET Description = ?, Phone1 = ?, Phone2 = ?, URI = ?, "
                              "idInterface = ? WHERE IdCorvaneDDBB = ? AND IdObject = ?"),
               {ColumnText(c->Name, kContactTextChars), ColumnText(c->Phone1, kContactTextChars),
                ColumnText(c->Phone2, kContactTextChars), ColumnText(c->Uri, kContactUriChars), c->InterfaceId,
                IdCorvaneDDBB, c->ObjectName});
    }
    unit.Commit();
}

// Writes both links at once: an IdAccountSIP of 0 replaces whatever account the contact had, so a
// caller who wants to keep it must pass it again.
void TdmBooks::SetContactProfile(int IdContact, int idProfile, int IdAccountSIP)
{
    SqlWrite(db(), QStringLiteral("UPDATE CONTACTBOOK SET idProfile = ?, IdAccountSIP = ? WHERE IdContact = ?"),
           {idProfile, IdAccountSIP, IdContact});
}

void TdmBooks::DeleteContact(int IdContact)
{
    SqlWrite(db(), QStringLiteral("DELETE FROM CONTACTBOOK WHERE IdContact = ?"), {IdContact});
}

void TdmBooks::DeleteContactsOf(int IdCorvaneDDBB)
{
    SqlWrite(db(), QStringLiteral("DELETE FROM CONTACTBOOK WHERE IdCorvaneDDBB = ?"), {IdCorvaneDDBB});
}

// Of each list entry only ObjectName is used, and it is matched within the one equipment.
void TdmBooks::DeleteContactsByObject(const TContactList& list, int IdCorvaneDDBB)
{
    DbTransaction unit(db());
    for (int i = 0; i < list.Count(); ++i)
        SqlWrite(db(), QStringLiteral("DELETE FROM CONTACTBOOK WHERE IdCorvaneDDBB = ? AND IdObject = ?"),
               {IdCorvaneDDBB, list.At(i)->ObjectName});
    unit.Commit();
}

// Takes away the replicas alone; the contact row stays and can be given new ones with AddReplica.
void TdmBooks::DeleteContactReplicas(int IdContact)
{
    SqlWrite(db(), QStringLiteral("DELETE FROM ReplicaRTP WHERE IdContact = ?"), {IdContact});
}

// Copies a contact into group 0 with "copy_" before its description and returns the new key. The
// copy gets a profile row of its own, so changing its coding later leaves the source's profile
// untouched. What else is carried over depends on idInterface.
int TdmBooks::DuplicateContact(int IdContact)
{
    DbTransaction unit(db());
    // Works on the same connection, so that the profile rows it adds belong to the transaction
    // opened above.
    TdmProfiles profiles(db());
    int idInterface = 0;
    int oldProfile = 0;
    int oldAccount = 0;
    QString description, phone1, phone2, uri;
    {
        DbRows q = ReadRows(db(),
                             QStringLiteral("SELECT idInterface, Description, Phone1, Phone2, URI, idprofile, "
                                            "IdAccountSIP FROM CONTACTBOOK WHERE IdContact = ?"),
                             {IdContact});
        if (q.next()) {
            idInterface = DbInt(q.value(0));
            description = DbText(q.value(1));
            phone1 = DbText(q.value(2));
            phone2 = DbText(q.value(3));
            uri = DbText(q.value(4));
            oldProfile = DbInt(q.value(5));
            oldAccount = DbInt(q.value(6));
        }
    }
    // The contact is inserted first because its key is needed for the profile link and the
    // replicas. The empty IdObject marks it as having no counterpart in an equipment.
    const int copy = AddContact(0, idInterface, QStringLiteral("copy_") + description, phone1, phone2, uri, QString());
    switch (idInterface) {
    case 1:
    case 2:
    case 3:
    case 6: {
        // RTMP keeps its coding like the ISDN and RTP contacts.
        const int profile = profiles.AddProfile(0, QString(), QString());
        // These kinds take no SIP account, so the link is written as 0 even if the source row
        // holds one.
        SetContactProfile(copy, profile, 0);
        profiles.CopyProfileFormats(profile, oldProfile);
        // Kind 3 alone has rows in ReplicaRTP to carry over.
        if (idInterface == 3) {
            DbRows q = ReadRows(db(),
                                 QStringLiteral("SELECT IdReplica, IP, Port, FEC FROM ReplicaRTP WHERE IdContact = ? "
                                                "ORDER BY rowid"),
                                 {IdContact});
            // The rows are gathered before any is added, because AddReplica inserts into the very
            // table being read. Unlike LoadContactReplicas, the copy keeps the stored IdReplica
            // numbers.
            QList<std::tuple<int, QString, int, bool>> replicas;
            while (q.next())
                replicas.append({DbInt(q.value(0)), DbText(q.value(1)), DbInt(q.value(2)), DbBool(q.value(3))});
            for (const auto& [replica, ip, port, fec] : replicas)
                AddReplica(copy, replica, ip, port, fec);
        }
        break;
    }
    case 4:
    case 5: {
        // For kinds 4 and 5 the new profile takes over the source profile's description, and no
        // audio formats are copied.
        const QString name = DbText(
            SqlScalar(db(), QStringLiteral("SELECT Description FROM PROFILES WHERE IdProfile = ?"), {oldProfile}));
        const int profile = profiles.AddProfile(0, QString(), name);
        // Only kind 5 keeps the account: a source with account 7 gives a copy with 7 for kind 5,
        // but with 0 for kind 4.
        SetContactProfile(copy, profile, idInterface == 5 ? oldAccount : 0);
        break;
    }
    default:
        break;
    }
    unit.Commit();
    return copy;
}

int TdmBooks::AddEmptyProfile()
{
    DbTransaction unit(db());
    SqlWrite(db(), QStringLiteral("INSERT INTO PROFILES (IdCorvaneDDBB) VALUES (0)"));
    // The highest key is taken to be the row just inserted. Insert and query share one transaction
    // so that no other writer's profile comes in between.
    const int id = DbInt(SqlScalar(db(), QStringLiteral("SELECT MAX(IdProfile) FROM PROFILES")));
    unit.Commit();
    return id;
}

void TdmBooks::AddProfileFormat(int IdProfile, int SampleRate, int BitRate, int SampleBits, const QString& Format,
                                const QString& DisplayName, const QString& Mode, const QString& Law)
{
    SqlWrite(db(),
           QStringLiteral("INSERT INTO PROFILEAUDIOFORMATS (IdProfile, SampleRate, BitRate, SampleBits, Format, "
                          "DisplayName, Mode, Law) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
           {IdProfile, SampleRate, BitRate, SampleBits, Format, DisplayName, Mode, Law});
}

// The left joins keep contacts whose profile or account link matches no row; PDescription or
// ADescription is then null. Both joined names need their aliases, since all three tables have a
// Description.
QSqlQuery TdmBooks::qryContact()
{
    return RunSql(db(), QStringLiteral("SELECT C.IdContact, C.Description, C.Phone1, C.Phone2, C.idInterface, "
                                       "P.Description AS PDescription, A.Description AS ADescription, C.idProfile "
                                       "FROM CONTACTBOOK C LEFT JOIN PROFILES P ON P.IdProfile = C.idProfile "
                                       "LEFT JOIN AccountSIP A ON A.IdAccountSIP = C.IdAccountSIP "
                                       "ORDER BY C.IdContact"));
}

// Sorted by contact and then by IdReplica, so the replicas of one contact stand together.
// tbReplicaRTP gives the same rows in rowid order instead.
QSqlQuery TdmBooks::qryReplica()
{
    return RunSql(db(), QStringLiteral("SELECT IdContact AS IDCONTACT, IdReplica AS IDREPLICA, IP, Port AS PORT, FEC "
                                       "FROM ReplicaRTP ORDER BY IdContact, IdReplica"));
}

// Ordered by profile first, so the formats of one IdProfile follow each other and can be matched
// with the rows of qryProfiles, which has the same leading order.
QSqlQuery TdmBooks::qryAudioFormat()
{
    return RunSql(db(), QStringLiteral("SELECT IdProfile, IdProfileItem, Format, DisplayName, Mode, SampleRate, BitRate, "
                                       "Law, SampleBits, AutoSync FROM PROFILEAUDIOFORMATS "
                                       "ORDER BY IdProfile, IdProfileItem"));
}

QSqlQuery TdmBooks::qryProfiles()
{
    return RunSql(db(), QStringLiteral("SELECT IdProfile, Description FROM PROFILES ORDER BY IdProfile"));
}

QSqlQuery TdmBooks::qryAccountSIP()
{
    return RunSql(db(), QStringLiteral("SELECT IdAccountSIP, Description FROM AccountSIP ORDER BY IdAccountSIP"));
}

// Covers the contacts of all groups, with IdCorvaneDDBB among the columns to tell them apart.
// Unlike qryContact it joins nothing and returns the stored values.
QSqlQuery TdmBooks::tbContacts()
{
    return RunSql(db(), QStringLiteral("SELECT IdContact, IdCorvaneDDBB, Description, idInterface, Phone1, Phone2, URI "
                                       "FROM CONTACTBOOK ORDER BY IdContact"));
}

QSqlQuery TdmBooks::tbReplicaRTP()
{
    return RunSql(db(), QStringLiteral("SELECT IdContact, IdReplica, IP, Port, FEC FROM ReplicaRTP ORDER BY rowid"));
}
