/*
 * Reads and writes contact books, their contacts and the extra data of General contacts over one
 * named database connection. Plain contact and profile work is passed to TdmBooks and TdmProfiles,
 * while the joined reads run here as SQL through ReadRows and SqlScalar. Methods that write
 * several tables open a DbTransaction; these units nest as savepoints, so AddGeneralContacts can
 * wrap AddGeneralContact, which wraps StoreGeneralData, and only the outermost Commit makes the
 * work final. An exception before Commit undoes that unit's changes.
 */
#include "storage/uContactBooksStore.h"

#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"
#include "storage/udmBooks.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmProfiles.h"

namespace corvane {

namespace {
QSqlDatabase database(const QString& name)
{
    // The false argument keeps Qt from opening a closed connection here; the read or transaction
    // that then uses it raises EDatabaseError instead.
    return QSqlDatabase::database(name, false);
}

// Interfaces whose profile carries a coding. StoreGeneralData relies on this to choose between
// storing a format and storing a profile name.
bool HasCoding(int interfaceId)
{
    return interfaceId == 1 || interfaceId == 2 || interfaceId == 3 || interfaceId == 6;
}

// The format with the lowest IdProfileItem counts as the profile's coding; a profile without
// formats gives nullopt.
std::optional<TContactCoding> FirstCoding(const QSqlDatabase& db, int idProfile)
{
    DbRows q = ReadRows(db,
                        QStringLiteral("SELECT Format, DisplayName, Mode, Law, SampleRate, BitRate, SampleBits, AutoSync "
                                       "FROM PROFILEAUDIOFORMATS WHERE IdProfile = ? ORDER BY IdProfileItem LIMIT 1"),
                        {idProfile});
    if (!q.next())
        return std::nullopt;
    TContactCoding c;
    c.Format = DbText(q.value(0));
    c.DisplayName = DbText(q.value(1));
    c.Mode = DbText(q.value(2));
    c.Law = DbText(q.value(3));
    // A NULL or non-numeric column reads as -1, the same value an unset TContactCoding field has,
    // so 0 stays distinguishable from absent.
    c.SampleRate = DbInt(q.value(4), -1);
    c.BitRate = DbInt(q.value(5), -1);
    c.SampleBits = DbInt(q.value(6), -1);
    c.AutoSync = DbText(q.value(7));
    return c;
}

std::vector<TContactReplica> Replicas(const QSqlDatabase& db, int idContact)
{
    std::vector<TContactReplica> out;
    // The rowid settles the order of replicas sharing an IdReplica, so repeated reads list them
    // alike.
    DbRows q = ReadRows(db,
                        QStringLiteral("SELECT IdReplica, IP, Port, FEC FROM ReplicaRTP WHERE IdContact = ? "
                                       "ORDER BY IdReplica, rowid"),
                        {idContact});
    while (q.next())
        out.push_back({DbInt(q.value(0)), DbText(q.value(1)), DbInt(q.value(2)), DbBool(q.value(3))});
    return out;
}
} // namespace

// The connection is kept by name and looked up for each use, but Connection itself is held by
// reference and must outlive this store.
TContactBooksStore::TContactBooksStore(const TdmADOConnection& Connection)
    : m_books(std::make_unique<TdmBooks>(Connection.DDBBAccess()))
    , m_profiles(std::make_unique<TdmProfiles>(Connection.DDBBAccess()))
    , m_connectionName(Connection.DDBBAccess().connectionName())
    , m_installation(Connection)
{
}

// Defined here because the header only forward-declares TdmBooks and TdmProfiles, and unique_ptr
// needs the complete types to delete them.
TContactBooksStore::~TContactBooksStore() = default;

void TContactBooksStore::ReadBooks(TBookList& List, int DeviceId)
{
    // Any negative id selects all books; 0 goes to GetBook like a device id.
    if (DeviceId < 0)
        m_books->GetBooks(List);
    else
        m_books->GetBook(List, DeviceId);
}

void TContactBooksStore::ReadContacts(int Book, TContactList& List)
{
    m_books->GetContactsSorted(Book, List);
}

int TContactBooksStore::ContactCount(int Book)
{
    return DbInt(SqlScalar(database(m_connectionName),
                           QStringLiteral("SELECT COUNT(*) FROM CONTACTBOOK WHERE IdCorvaneDDBB = ?"), {Book}));
}

bool TContactBooksStore::IsDeviceConnected(int DeviceId)
{
    return TdmDDBBCorvaneBrisal::IsConnected(database(m_connectionName), DeviceId);
}

int TContactBooksStore::AddContact(int Book, const TContact& Contact)
{
    // Book 0 drops the object name, so a contact copied from a device's book does not carry its
    // ObjectName into the General book.
    return m_books->AddContact(Book, Contact.InterfaceId, Contact.Name, Contact.Phone1, Contact.Phone2, Contact.Uri,
                               Book == 0 ? QString() : Contact.ObjectName);
}

void TContactBooksStore::UpdateContact(const TContact& Contact)
{
    // UpdateContacts takes a list, so the single contact is wrapped in one; Contact.Id must name
    // the existing row.
    TContactList list;
    list.AddContact(Contact.ObjectName, Contact.Name, Contact.InterfaceId, Contact.Phone1, Contact.Phone2, Contact.Uri,
                    Contact.Id);
    m_books->UpdateContacts(list);
}

void TContactBooksStore::DeleteContact(int IdContact)
{
    const QSqlDatabase db = database(m_connectionName);
    // Replicas and contact go together: if the second delete raises, the unit's destructor brings
    // the replicas back.
    DbTransaction unit(db);
    m_books->DeleteContactReplicas(IdContact);
    m_books->DeleteContact(IdContact);
    unit.Commit();
}

int TContactBooksStore::DuplicateContact(int IdContact)
{
    return m_books->DuplicateContact(IdContact);
}

void TContactBooksStore::StoreGeneralData(int IdContact, const TGeneralContactData& Data)
{
    const QSqlDatabase db = database(m_connectionName);
    DbTransaction unit(db);
    const int id = Data.InterfaceId;
    // An interface outside 1 to 6 writes nothing and leaves the stored data as it was.
    if (HasCoding(id) || id == 4 || id == 5) {
        int profile = m_profiles->GetContactProfileId(IdContact);
        // A coding profile has no name: a named one would be read as a SIP profile.
        const QString name = HasCoding(id) ? QString() : Data.ProfileName;
        // An existing profile is renamed in place, so repeated saves reuse it. For example,
        // interface 4 with profile 0 adds one, while with profile 12 it renames 12.
        if (profile <= 0)
            profile = m_profiles->AddProfile(0, QString(), name);
        else
            m_profiles->RenameProfile(profile, name);
        // Only interface 5 keeps an account; saving any other one handled here resets the link to
        // 0.
        m_books->SetContactProfile(IdContact, profile, id == 5 ? Data.IdAccountSIP : 0);
        if (HasCoding(id)) {
            // Old formats go first, so the profile ends with at most one; a missing Coding or an
            // empty Format leaves it with none.
            m_profiles->DeleteProfileFormats(profile);
            if (Data.Coding && !Data.Coding->Format.isEmpty()) {
                const TContactCoding& c = *Data.Coding;
                m_books->AddProfileFormat(profile, c.SampleRate, c.BitRate, c.SampleBits, c.Format, c.DisplayName,
                                          c.Mode, c.Law);
            }
        }
        if (id == 3) {
            // The given list replaces the stored one whole, so an empty Replicas removes them all.
            // Other interfaces leave replica rows untouched.
            m_books->DeleteContactReplicas(IdContact);
            for (const TContactReplica& r : Data.Replicas)
                m_books->AddReplica(IdContact, r.IdReplica, r.IP, r.Port, r.FEC);
        }
    }
    unit.Commit();
}

TGeneralContactData TContactBooksStore::ReadGeneralData(int IdContact)
{
    const QSqlDatabase db = database(m_connectionName);
    TGeneralContactData data;
    DbRows q = ReadRows(db,
                        QStringLiteral("SELECT C.idInterface, C.idProfile, C.IdAccountSIP, P.Description FROM CONTACTBOOK C "
                                       "LEFT JOIN PROFILES P ON P.IdProfile = C.idProfile WHERE C.IdContact = ?"),
                        {IdContact});
    // An unknown contact gives the default data, with InterfaceId 0. The LEFT JOIN keeps a contact
    // without a profile from looking unknown.
    if (!q.next())
        return data;
    data.InterfaceId = DbInt(q.value(0));
    const int profile = DbInt(q.value(1));
    data.IdAccountSIP = DbInt(q.value(2));
    data.ProfileName = DbText(q.value(3));
    if (profile > 0)
        data.Coding = FirstCoding(db, profile);
    data.Replicas = Replicas(db, IdContact);
    return data;
}

int TContactBooksStore::AddGeneralContact(const TContact& Contact, const TGeneralContactData& Data)
{
    const QSqlDatabase db = database(m_connectionName);
    DbTransaction unit(db);
    TContact stored = Contact;
    // The interface in Data wins over the one in Contact, so the row agrees with the data
    // StoreGeneralData writes for it.
    stored.InterfaceId = Data.InterfaceId;
    const int id = AddContact(0, stored);
    StoreGeneralData(id, Data);
    unit.Commit();
    return id;
}

void TContactBooksStore::AddGeneralContacts(const std::vector<std::pair<TContact, TGeneralContactData>>& Contacts)
{
    // With no other unit open, this is savepoint level 1, each AddGeneralContact level 2 and its
    // StoreGeneralData level 3; a failure at the tenth contact therefore also undoes the nine
    // already released.
    DbTransaction unit(database(m_connectionName));
    for (const auto& [contact, data] : Contacts)
        AddGeneralContact(contact, data);
    unit.Commit();
}

std::vector<std::pair<int, QString>> TContactBooksStore::SipAccounts()
{
    std::vector<std::pair<int, QString>> out;
    DbRows q = ReadRows(database(m_connectionName),
                        QStringLiteral("SELECT IdAccountSIP, Description FROM AccountSIP ORDER BY IdAccountSIP"));
    while (q.next())
        out.emplace_back(DbInt(q.value(0)), DbText(q.value(1)));
    return out;
}

int TContactBooksStore::AccountIdOf(const QString& Description)
{
    return m_books->GetAccountSIPId(Description);
}

std::vector<TGeneralContactExport> TContactBooksStore::GeneralExport()
{
    const QSqlDatabase db = database(m_connectionName);
    std::vector<TGeneralContactExport> out;
    // Runs parallel to out: profiles[i] belongs to out[i], since the export row has no field for
    // the profile id.
    std::vector<int> profiles;
    {
        DbRows q = ReadRows(db,
                            QStringLiteral("SELECT C.IdContact, C.idInterface, P.Description, A.Description, C.idProfile "
                                           "FROM CONTACTBOOK C LEFT JOIN PROFILES P ON P.IdProfile = C.idProfile "
                                           "LEFT JOIN AccountSIP A ON A.IdAccountSIP = C.IdAccountSIP "
                                           "WHERE C.IdCorvaneDDBB = 0 ORDER BY C.IdContact"));
        while (q.next()) {
            TGeneralContactExport row;
            row.IdContact = DbInt(q.value(0));
            row.InterfaceId = DbInt(q.value(1));
            row.Profile = DbText(q.value(2));
            row.AccountSIP = DbText(q.value(3));
            out.push_back(row);
            profiles.push_back(DbInt(q.value(4)));
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        // A NULL and an empty description both count as no name. Profile 7 without a name gets its
        // coding read; a named one leaves Coding unset even if it has formats.
        if (out[i].Profile.isEmpty() && profiles[i] > 0)
            out[i].Coding = FirstCoding(db, profiles[i]);
        out[i].Replicas = Replicas(db, out[i].IdContact);
    }
    return out;
}

} // namespace corvane
