/*
 * Reads device profiles and keeps the proxy SIP accounts of an installation. The profile functions
 * pass their work to TdmProfiles and TdmDDBBCorvaneBrisal, while the account functions run their
 * own SQL on AccountSIP. Accounts are read with the password still in its stored form, and
 * SipAccountPassword turns it into plain text on demand, so listing accounts needs no key. Saving
 * goes the other way: texts are cut to size, the password is protected, then the row is written.
 */
#include "storage/uProfileOperations.h"

#include "storage/uDBAccess.h"
#include "storage/uSecretStore.h"
#include "storage/udmADOConnection.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmProfiles.h"

namespace corvane {

namespace {

// accountOf reads these columns by position, so a change of order here must be made there too;
// AuthPwd is number 5, counted from 0, and AuthRealm number 6.
const QString kAccountColumns = QStringLiteral(
    "IdAccountSIP, Description, DisplayName, UserName, AuthUser, AuthPwd, AuthRealm, ProviderName");

// Reads the current row, so next() must have returned true before the call.
TSipAccount accountOf(const DbRows& q)
{
    TSipAccount a;
    a.IdAccountSIP = DbInt(q.value(0));
    a.Description = DbText(q.value(1));
    a.DisplayName = DbText(q.value(2));
    a.UserName = DbText(q.value(3));
    a.AuthUser = DbText(q.value(4));
    a.StoredPwd = DbText(q.value(5));
    a.AuthRealm = DbText(q.value(6));
    a.ProviderName = DbText(q.value(7));
    return a;
}

QString held(const QString& text) { return text.left(kSipAccountTextMax); }

} // namespace

// The items belong to the local list, so id and description are copied out before it goes.
std::vector<TProfileEquipment> ReadProfileEquipment(const TdmADOConnection& Connection)
{
    TBasicCorvaneNecessaryListTCPIPClient list;
    TdmProfiles(Connection.DDBBAccess()).GetEquipmentList(list);
    std::vector<TProfileEquipment> devices;
    devices.reserve(size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        const TBasicCorvaneNecessaryTPCIPClient* e = list.GetItem(i);
        devices.push_back({e->IdCorvaneDDBB, e->Description});
    }
    return devices;
}

bool IsEquipmentConnected(const TdmADOConnection& Connection, int IdCorvaneDDBB)
{
    return TdmDDBBCorvaneBrisal::IsConnected(Connection.DDBBAccess(), IdCorvaneDDBB);
}

void ReadDeviceProfiles(const TdmADOConnection& Connection, int IdCorvaneDDBB, TProfilDDBBList& Profiles)
{
    TdmProfiles(Connection.DDBBAccess()).GetProfileDDBBList(Profiles, IdCorvaneDDBB);
}

// The name is handed over in upper case, so "Studio" and "STUDIO" ask the same question;
// ProfileNameExistsOther does likewise.
bool ProfileNameExists(const TdmADOConnection& Connection, int IdCorvaneDDBB, const QString& Name)
{
    return TdmProfiles::ProfileNameExists(Connection.DDBBAccess(), IdCorvaneDDBB, Name.toUpper());
}

bool ProfileNameExistsOther(const TdmADOConnection& Connection, int IdCorvaneDDBB, int IdProfile,
                            const QString& Name)
{
    return TdmProfiles::ProfileNameExistsOther(Connection.DDBBAccess(), IdCorvaneDDBB, IdProfile, Name.toUpper());
}

std::vector<TSipAccount> ReadSipAccounts(const TdmADOConnection& Connection)
{
    std::vector<TSipAccount> accounts;
    DbRows q = ReadRows(Connection.DDBBAccess(),
                        QStringLiteral("SELECT ") + kAccountColumns + QStringLiteral(" FROM AccountSIP ORDER BY IdAccountSIP"));
    while (q.next())
        accounts.push_back(accountOf(q));
    return accounts;
}

std::optional<TSipAccount> ReadSipAccount(const TdmADOConnection& Connection, int IdAccountSIP)
{
    DbRows q = ReadRows(Connection.DDBBAccess(),
                        QStringLiteral("SELECT ") + kAccountColumns + QStringLiteral(" FROM AccountSIP WHERE IdAccountSIP = ?"),
                        {IdAccountSIP});
    if (!q.next())
        return std::nullopt;
    return accountOf(q);
}

QString SipAccountPassword(const TSipAccount& Account) { return RevealSecret(Account.StoredPwd); }

// PlainPwd is what gets stored and Account.StoredPwd is ignored, so an empty PlainPwd clears the
// password instead of keeping the old one.
int SaveSipAccount(const TdmADOConnection& Connection, const TSipAccount& Account, const QString& PlainPwd)
{
    // Cut before protecting, never after: the protected text is longer than the limit (69
    // characters for an 8-letter ASCII password) and could not be opened once shortened. Doing
    // this first also means that a key failure raises before any row is touched.
    const QString stored = ProtectSecret(held(PlainPwd));
    // The order matches the placeholders of both statements below; the UPDATE appends the id for
    // its last one.
    const QVariantList values{held(Account.Description), held(Account.DisplayName), held(Account.UserName),
                              held(Account.AuthUser),    stored,                    held(Account.AuthRealm),
                              held(Account.ProviderName)};
    if (Account.IdAccountSIP == 0)
        return int(SqlWrite(Connection.DDBBAccess(),
                            QStringLiteral("INSERT INTO AccountSIP (Description, DisplayName, UserName, AuthUser, "
                                           "AuthPwd, AuthRealm, ProviderName) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                            values));
    // An account deleted meanwhile (in another accounts window) is not made again.
    if (!ReadSipAccount(Connection, Account.IdAccountSIP))
        return 0;
    SqlWrite(Connection.DDBBAccess(),
             QStringLiteral("UPDATE AccountSIP SET Description = ?, DisplayName = ?, UserName = ?, AuthUser = ?, "
                            "AuthPwd = ?, AuthRealm = ?, ProviderName = ? WHERE IdAccountSIP = ?"),
             values + QVariantList{Account.IdAccountSIP});
    return Account.IdAccountSIP;
}

void DeleteSipAccount(const TdmADOConnection& Connection, int IdAccountSIP)
{
    SqlWrite(Connection.DDBBAccess(), QStringLiteral("DELETE FROM AccountSIP WHERE IdAccountSIP = ?"), {IdAccountSIP});
}

// The description takes no part in the comparison, so accounts that differ only there count as the
// same and the lowest id is returned. Texts must match exactly, letter case included.
int FindSipAccount(const TdmADOConnection& Connection, const TSipAccount& Values, const QString& PlainPwd)
{
    for (const TSipAccount& a : ReadSipAccounts(Connection)) {
        if (a.UserName != Values.UserName || a.DisplayName != Values.DisplayName
            || a.ProviderName != Values.ProviderName || a.AuthUser != Values.AuthUser
            || a.AuthRealm != Values.AuthRealm)
            continue;
        try {
            // Stored passwords cannot be compared as they stand, since each protection uses a new
            // random nonce and gives another text for the same password. This comes after the
            // cheap comparisons, so only accounts that match otherwise are decrypted.
            if (SipAccountPassword(a) == PlainPwd)
                return a.IdAccountSIP;
        } catch (const ESecretUnreadable&) {
            // Not this user's key: it cannot be the line's account.
        }
    }
    return 0;
}

} // namespace corvane
