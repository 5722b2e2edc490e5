/*
 * Stores audio profiles with their coding formats per device, and reads what a contact needs for a
 * call: its profile, format, SIP account and replica destinations. A profile is a PROFILES row
 * with dependent PROFILEAUDIOFORMATS rows, and the methods that delete or insert whole profiles
 * change both tables in one transaction. Rows under device id 0 are set apart, as
 * ClearEquipmentProfiles leaves them in place. The replace methods delete and insert again, so a
 * profile can come out with a new key. The database is reached through the connection name kept by
 * the constructor or through a connection passed in.
 */
#include "storage/udmProfiles.h"

#include "storage/uDBAccess.h"
#include "storage/udmADOConnection.h"
#include "storage/uSecretStore.h"

#include <QSqlQuery>

#include <type_traits>

using namespace corvane;

namespace {

// Nine columns, in the order in which insertProfile and InsertProfiles append their values. A
// column added here needs a value in both loops and a new count in both SqlInsertRows calls.
const QString kFormatsInsert = QStringLiteral(
    "INSERT INTO PROFILEAUDIOFORMATS (IdProfile, Format, DisplayName, Mode, SampleRate, BitRate, SampleBits, AutoSync, Law)");

// UpperName has to arrive upper-cased, since a stored "News" is compared as "NEWS". leaveOut is
// the one profile that may hold the name already, so renaming a profile does not collide with
// itself.
bool nameInBook(const QSqlDatabase& connection, int IdCorvaneDDBB, int leaveOut, const QString& UpperName)
{
    // Compared here, not in SQL: SQLite upper-cases ASCII letters only.
    DbRows q = ReadRows(connection, QStringLiteral("SELECT IdProfile, Description FROM PROFILES WHERE IdCorvaneDDBB = ?"),
                         {IdCorvaneDDBB});
    while (q.next()) {
        if (DbInt(q.value(0)) != leaveOut && DbText(q.value(1)).toUpper() == UpperName)
            return true;
    }
    return false;
}

} // namespace

TdmProfiles::TdmProfiles(const QSqlDatabase& connection)
    : m_connectionName(connection.connectionName())
{
}

QSqlDatabase TdmProfiles::db() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void TdmProfiles::ClearEquipmentProfiles(const QSqlDatabase& connection)
{
    // The formats of deleted profiles go too: device books are written anew at
    // every connection, and their format rows would otherwise pile up.
    DbTransaction unit(connection);
    // The formats go first, because the subquery finds them through the PROFILES rows that the
    // next statement removes.
    SqlWrite(connection, QStringLiteral("DELETE FROM PROFILEAUDIOFORMATS WHERE IdProfile IN "
                                      "(SELECT IdProfile FROM PROFILES WHERE IdCorvaneDDBB <> 0)"));
    SqlWrite(connection, QStringLiteral("DELETE FROM PROFILES WHERE IdCorvaneDDBB <> 0"));
    unit.Commit();
}

bool TdmProfiles::ProfileNameExists(const QSqlDatabase& connection, int IdCorvaneDDBB, const QString& UpperName)
{
    // Zero leaves no row out as long as keys start at 1, as automatic SQLite row keys do.
    return nameInBook(connection, IdCorvaneDDBB, 0, UpperName);
}

bool TdmProfiles::ProfileNameExistsOther(const QSqlDatabase& connection, int IdCorvaneDDBB, int IdProfile,
                                         const QString& UpperName)
{
    return nameInBook(connection, IdCorvaneDDBB, IdProfile, UpperName);
}

int TdmProfiles::AddProfile(int IdCorvaneDDBB, const QString& IdObj, const QString& Description)
{
    // The key is the row's own key: the row just written.
    return int(SqlWrite(db(), QStringLiteral("INSERT INTO PROFILES (IdCorvaneDDBB, IdObj, Description) VALUES (?, ?, ?)"),
                        {IdCorvaneDDBB, IdObj, Description}));
}

int TdmProfiles::GetMaxProfileId(int IdCorvaneDDBB)
{
    return DbInt(SqlScalar(db(), QStringLiteral("SELECT MAX(IdProfile) FROM PROFILES WHERE IdCorvaneDDBB = ?"),
                           {IdCorvaneDDBB}));
}

void TdmProfiles::RenameProfile(int IdProfile, const QString& Description)
{
    SqlWrite(db(), QStringLiteral("UPDATE PROFILES SET Description = ? WHERE IdProfile = ?"), {Description, IdProfile});
}

// The condition is pasted into two statements, so it has to be fixed SQL text over PROFILES
// columns with a ? for each value. The values themselves are bound, and the same list serves both
// statements.
void TdmProfiles::deleteProfilesWhere(const QString& condition, const QVariantList& values)
{
    // A profile never goes without its formats, nor its formats without it.
    DbTransaction unit(db());
    SqlWrite(db(),
           QStringLiteral("DELETE FROM PROFILEAUDIOFORMATS WHERE IdProfile IN (SELECT IdProfile FROM PROFILES WHERE ")
               + condition + QLatin1Char(')'),
           values);
    SqlWrite(db(), QStringLiteral("DELETE FROM PROFILES WHERE ") + condition, values);
    unit.Commit();
}

void TdmProfiles::DeleteProfileByObject(const QString& IdObj, int IdCorvaneDDBB)
{
    deleteProfilesWhere(QStringLiteral("IdCorvaneDDBB = ? AND IdObj = ?"), {IdCorvaneDDBB, IdObj});
}

void TdmProfiles::DeleteProfilesOf(int IdCorvaneDDBB)
{
    deleteProfilesWhere(QStringLiteral("IdCorvaneDDBB = ?"), {IdCorvaneDDBB});
}

void TdmProfiles::DeleteProfileFormats(int IdProfile)
{
    SqlWrite(db(), QStringLiteral("DELETE FROM PROFILEAUDIOFORMATS WHERE IdProfile = ?"), {IdProfile});
}

// Copied formats are added to whatever the new profile already has. The sort matters: the readers
// order by IdProfileItem, so inserting in that order keeps the sequence and with it the first
// format, the one GetContactFormat returns.
void TdmProfiles::CopyProfileFormats(int NewIdProfile, int FromIdProfile)
{
    SqlWrite(db(),
           QStringLiteral("INSERT INTO PROFILEAUDIOFORMATS (IdProfile, Format, DisplayName, Mode, Law, AutoSync, "
                          "SampleRate, BitRate, SampleBits) SELECT ?, Format, DisplayName, Mode, Law, AutoSync, "
                          "SampleRate, BitRate, SampleBits FROM PROFILEAUDIOFORMATS WHERE IdProfile = ? "
                          "ORDER BY IdProfileItem"),
           {NewIdProfile, FromIdProfile});
}

void TdmProfiles::saveFormat(int IdProfile, const TAudioFormats& f)
{
    SqlWrite(db(),
           QStringLiteral("INSERT INTO PROFILEAUDIOFORMATS (IdProfile, Format, DisplayName, Mode, SampleRate, BitRate, "
                          "SampleBits, AutoSync, Law) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {IdProfile, f.format, f.display_name, f.mode, f.samplerate, f.bitrate, f.samplebits, f.AutoSync, f.law});
}

// OnlyIndex counts from 1: 3 saves the item at position 2 alone, and zero or less saves the whole
// list. Formats are added, not replaced, so a caller that wants to replace them runs
// DeleteProfileFormats first.
void TdmProfiles::SaveProfileFormats(int IdProfile, const TAudioFormatsList& formats, int OnlyIndex)
{
    if (OnlyIndex > 0) {
        if (const TAudioFormats* f = formats.GetItem(OnlyIndex - 1))
            saveFormat(IdProfile, *f);
        return;
    }
    DbTransaction unit(db());
    for (int i = 0; i < formats.Count(); ++i)
        saveFormat(IdProfile, *formats.GetItem(i));
    unit.Commit();
}

void TdmProfiles::GetProfileFormats(TAudioFormatsList& formats, int IdProfile)
{
    formats.Clear();
    DbRows q = ReadRows(db(),
                         QStringLiteral("SELECT Format, DisplayName, Mode, SampleRate, BitRate, SampleBits, AutoSync, "
                                        "Law FROM PROFILEAUDIOFORMATS WHERE IdProfile = ? ORDER BY IdProfileItem"),
                         {IdProfile});
    while (q.next()) {
        auto f = std::make_unique<TAudioFormats>();
        f->format = DbText(q.value(0));
        f->display_name = DbText(q.value(1));
        f->mode = DbText(q.value(2));
        f->samplerate = DbInt(q.value(3));
        f->bitrate = DbInt(q.value(4));
        f->samplebits = DbInt(q.value(5));
        f->AutoSync = DbText(q.value(6));
        f->law = DbText(q.value(7));
        formats.Add(std::move(f));
    }
}

// Opens no transaction of its own: InsertProfile and ReplaceProfiles wrap it in theirs. The
// profile's Name goes to IdObj and its Conf.Name to Description, a mapping that readProfiles
// reverses.
void TdmProfiles::insertProfile(int IdCorvaneDDBB, const TProfile& profile)
{
    const int id = AddProfile(IdCorvaneDDBB, profile.Name, profile.Conf.Name);
    const TAudioFormatsList& formats = profile.Conf.Formats;
    QVariantList values;
    values.reserve(qsizetype(formats.Count()) * 9);
    // Nine values per format, so two formats give 18 values for one call with two rows. Without
    // formats that call is skipped and the profile row stands alone.
    for (int i = 0; i < formats.Count(); ++i) {
        const TAudioFormats* f = formats.GetItem(i);
        values << id << f->format << f->display_name << f->mode << f->samplerate << f->bitrate << f->samplebits
               << f->AutoSync << f->law;
    }
    if (!values.isEmpty())
        SqlInsertRows(db(), kFormatsInsert, 9, values);
}

void TdmProfiles::InsertProfile(int IdCorvaneDDBB, const TProfile& profile)
{
    DbTransaction unit(db());
    insertProfile(IdCorvaneDDBB, profile);
    unit.Commit();
}

void TdmProfiles::InsertProfiles(int IdCorvaneDDBB, const TProfileList& profiles)
{
    if (profiles.Count() == 0)
        return;
    // The same rows and keys as one profile after the other, in two statements:
    // the profiles, then every profile's formats in profile order.
    const QSqlDatabase connection = db();
    DbTransaction unit(connection);
    QVariantList rows;
    rows.reserve(qsizetype(profiles.Count()) * 3);
    for (int i = 0; i < profiles.Count(); ++i) {
        const TProfile* p = profiles.GetItem(i);
        rows << IdCorvaneDDBB << p->Name << p->Conf.Name;
    }
    // keys is read as one key per row in the order of rows, which lets keys.at(i) tie the formats
    // of profile i to its new row. The two loops therefore have to walk the profiles in the same
    // order, without skipping one.
    const QList<qint64> keys = SqlInsertRows(
        connection, QStringLiteral("INSERT INTO PROFILES (IdCorvaneDDBB, IdObj, Description)"), 3, rows);
    QVariantList formats;
    for (int i = 0; i < profiles.Count(); ++i) {
        const TAudioFormatsList& list = profiles.GetItem(i)->Conf.Formats;
        for (int k = 0; k < list.Count(); ++k) {
            const TAudioFormats* f = list.GetItem(k);
            formats << keys.at(i) << f->format << f->display_name << f->mode << f->samplerate << f->bitrate
                    << f->samplebits << f->AutoSync << f->law;
        }
    }
    if (!formats.isEmpty())
        SqlInsertRows(connection, kFormatsInsert, 9, formats);
    unit.Commit();
}

// The ids inside profile are not used: the row goes under the IdCorvaneDDBB argument and gets its
// own key, whatever IdProfile says.
void TdmProfiles::InsertProfileDDBB(int IdCorvaneDDBB, const TProfileDDBB& profile)
{
    InsertProfile(IdCorvaneDDBB, profile);
}

// Deletes by object name and device, then inserts, with one outer transaction around those of the
// two calls. IdProfile may come out different, so an id read earlier should be read again. With no
// earlier profile of that name this is a plain insert.
void TdmProfiles::ReplaceProfileDDBB(const TProfileDDBB& profile)
{
    DbTransaction unit(db());
    DeleteProfileByObject(profile.Name, profile.IdCorvaneDDBB);
    InsertProfileDDBB(profile.IdCorvaneDDBB, profile);
    unit.Commit();
}

// Profiles stored for the device but absent from the list stay. If the list holds the same name
// twice, the second pass deletes what the first one wrote, so the later entry wins.
void TdmProfiles::ReplaceProfiles(int IdCorvaneDDBB, const TProfileList& profiles)
{
    DbTransaction unit(db());
    for (int i = 0; i < profiles.Count(); ++i) {
        const TProfile* p = profiles.GetItem(i);
        DeleteProfileByObject(p->Name, IdCorvaneDDBB);
        insertProfile(IdCorvaneDDBB, *p);
    }
    unit.Commit();
}

// One installation's profiles with their codings; the database form also keeps its ids.
template <typename Profile, typename List>
void TdmProfiles::readProfiles(List& profiles, int IdCorvaneDDBB)
{
    profiles.Clear();
    DbRows q = ReadRows(db(), QStringLiteral("SELECT IdProfile, Description, IdObj FROM PROFILES "
                                              "WHERE IdCorvaneDDBB = ? ORDER BY IdProfile"),
                         {IdCorvaneDDBB});
    while (q.next()) {
        auto p = std::make_unique<Profile>();
        const int idProfile = DbInt(q.value(0));
        // This branch is compiled for the database form alone, so the plain TProfile needs no id
        // members.
        if constexpr (std::is_same_v<Profile, TProfileDDBB>) {
            p->IdProfile = idProfile;
            p->IdCorvaneDDBB = IdCorvaneDDBB;
        }
        p->Conf.Name = DbText(q.value(1));
        p->Name = DbText(q.value(2));
        GetProfileFormats(p->Conf.Formats, idProfile);
        profiles.Add(std::move(p));
    }
}

void TdmProfiles::GetProfileList(TProfileList& profiles, int IdCorvaneDDBB)
{
    readProfiles<TProfile>(profiles, IdCorvaneDDBB);
}

void TdmProfiles::GetProfileDDBBList(TProfilDDBBList& profiles, int IdCorvaneDDBB)
{
    readProfiles<TProfileDDBB>(profiles, IdCorvaneDDBB);
}

int TdmProfiles::GetContactProfileId(int IdContact)
{
    return DbInt(SqlScalar(db(), QStringLiteral("SELECT idProfile FROM CONTACTBOOK WHERE IdContact = ?"), {IdContact}));
}

int TdmProfiles::GetContactAccountSIP(int IdContact)
{
    return DbInt(
        SqlScalar(db(), QStringLiteral("SELECT IdAccountSIP FROM CONTACTBOOK WHERE IdContact = ?"), {IdContact}));
}

QString TdmProfiles::GetContactProfileName(int IdContact)
{
    return DbText(SqlScalar(db(),
                            QStringLiteral("SELECT P.Description FROM CONTACTBOOK C JOIN PROFILES P "
                                           "ON P.IdProfile = C.idProfile WHERE C.IdContact = ?"),
                            {IdContact}));
}

QString TdmProfiles::GetContactProfileDescription(int IdContact)
{
    const int profile = GetContactProfileId(IdContact);
    return DbText(SqlScalar(db(), QStringLiteral("SELECT Description FROM PROFILES WHERE IdProfile = ?"), {profile}));
}

// Answers with the contact's first format, the one with the lowest IdProfileItem. When the contact
// has no profile, or the profile no formats, the arguments keep the values they came with, so a
// caller sets its defaults beforehand.
void TdmProfiles::GetContactFormat(int IdContact, QString& Format, QString& DisplayName, QString& Mode, QString& Law,
                                   int& SampleRate, int& BitRate, int& SampleBits)
{
    DbRows q = ReadRows(db(),
                         QStringLiteral("SELECT F.Format, F.DisplayName, F.Mode, F.Law, F.SampleRate, F.BitRate, "
                                        "F.SampleBits FROM CONTACTBOOK C JOIN PROFILEAUDIOFORMATS F "
                                        "ON F.IdProfile = C.idProfile WHERE C.IdContact = ? "
                                        "ORDER BY F.IdProfileItem LIMIT 1"),
                         {IdContact});
    if (!q.next())
        return;
    Format = DbText(q.value(0));
    DisplayName = DbText(q.value(1));
    Mode = DbText(q.value(2));
    Law = DbText(q.value(3));
    SampleRate = DbInt(q.value(4));
    BitRate = DbInt(q.value(5));
    SampleBits = DbInt(q.value(6));
}

void TdmProfiles::GetContactFormatDisplay(int IdContact, QString& DisplayName, QString& Format, QString& Mode,
                                          QString& Law, int& SampleRate, int& BitRate, int& SampleBits)
{
    // DisplayName and Format trade places between the two parameter lists. Both are QString
    // references, so the compiler would accept a mix-up without a word.
    GetContactFormat(IdContact, Format, DisplayName, Mode, Law, SampleRate, BitRate, SampleBits);
}

void TdmProfiles::GetContactSIPAccount(int IdContact, QString& UserName, QString& DisplayName, QString& AuthUser,
                                       QString& AuthPwd, QString& AuthRealm)
{
    DbRows q = ReadRows(db(),
                         QStringLiteral("SELECT A.UserName, A.DisplayName, A.AuthUser, A.AuthPwd, A.AuthRealm "
                                        "FROM CONTACTBOOK C JOIN AccountSIP A ON A.IdAccountSIP = C.IdAccountSIP "
                                        "WHERE C.IdContact = ?"),
                         {IdContact});
    if (!q.next())
        return;
    UserName = DbText(q.value(0));
    DisplayName = DbText(q.value(1));
    AuthUser = DbText(q.value(2));
    // RevealSecret can throw ESecretUnreadable, which this method lets through; by then the first
    // three arguments are set, while AuthPwd and AuthRealm are not.
    AuthPwd = RevealSecret(DbText(q.value(3)));
    AuthRealm = DbText(q.value(4));
}

QString TdmProfiles::GetContactProviderName(int IdContact)
{
    return DbText(SqlScalar(db(),
                            QStringLiteral("SELECT A.ProviderName FROM CONTACTBOOK C JOIN AccountSIP A "
                                           "ON A.IdAccountSIP = C.IdAccountSIP WHERE C.IdContact = ?"),
                            {IdContact}));
}

std::vector<TSipAccountRow> TdmProfiles::ReadSipAccounts()
{
    DbRows q = ReadRows(db(), QStringLiteral("SELECT IdAccountSIP, Description, DisplayName, UserName, AuthUser, AuthPwd, "
                                             "AuthRealm, ProviderName FROM AccountSIP ORDER BY IdAccountSIP"));
    std::vector<TSipAccountRow> rows;
    while (q.next()) {
        TSipAccountRow row;
        row.Id = DbInt(q.value(0));
        row.Description = DbText(q.value(1));
        row.DisplayName = DbText(q.value(2));
        row.UserName = DbText(q.value(3));
        row.AuthUser = DbText(q.value(4));
        // On an unreadable password AuthPwd keeps its initial value and PasswordError carries the
        // reason, so a user of the row looks at PasswordError before taking the password as it
        // stands. The remaining columns are still filled.
        try {
            row.AuthPwd = RevealSecret(DbText(q.value(5)));
        } catch (const ESecretUnreadable& e) {
            // One unreadable row leaves the others usable.
            row.PasswordError = e.text();
        }
        row.AuthRealm = DbText(q.value(6));
        row.ProviderName = DbText(q.value(7));
        rows.push_back(std::move(row));
    }
    return rows;
}

void TdmProfiles::GetContactReplicas(TReplicasList& replicas, int IdContact)
{
    DbRows q = ReadRows(db(),
                         QStringLiteral("SELECT IdReplica, IP, Port, FEC FROM ReplicaRTP WHERE IdContact = ? "
                                        "ORDER BY IdReplica"),
                         {IdContact});
    // The list is a given set of slots, which this method neither grows nor shrinks. Switching
    // them off first settles the slots beyond the stored rows: with four slots and two rows, slots
    // 0 and 1 are enabled again, while 2 and 3 stay disabled without a new destination.
    for (int i = 0; i < replicas.Count(); ++i)
        replicas.GetItem(i)->SetEnabled(false);
    // Rows fill the slots in IdReplica order, so a gap in the ids leaves no gap in the slots, and
    // rows beyond the number of slots are ignored.
    for (int k = 0; k < replicas.Count() && q.next(); ++k) {
        TReplica* r = replicas.GetItem(k);
        r->SetEnabled(true);
        r->SetDestination(DbText(q.value(1)) + QLatin1Char(':') + QString::number(DbInt(q.value(2))));
        r->SetFecEnabled(DbBool(q.value(3)));
    }
}

void TdmProfiles::GetEquipmentList(TBasicCorvaneNecessaryListTCPIPClient& list)
{
    ReadEquipmentTCPIPClientList(db(), list);
}
