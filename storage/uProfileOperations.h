#pragma once
// What the coding profiles windows and the proxy SIP accounts window read and
// write in the installation: named operations over the installation's
// database module, so that no window holds the database handle.
#include "protocol/uCorvaneBrisalClassesBooks.h"

#include <QString>

#include <optional>
#include <vector>

class TdmADOConnection;

namespace corvane {

// ---- coding profiles (the copies the devices' reports left in PROFILES)
struct TProfileEquipment {
    int IdCorvaneDDBB = 0;
    QString Description;
};
// Every device of the installation, by description.
std::vector<TProfileEquipment> ReadProfileEquipment(const TdmADOConnection& Connection);
// The device's row says it is connected.
bool IsEquipmentConnected(const TdmADOConnection& Connection, int IdCorvaneDDBB);
// The device's profiles with their codings, in the order they were stored.
void ReadDeviceProfiles(const TdmADOConnection& Connection, int IdCorvaneDDBB, TProfilDDBBList& Profiles);
// The device has a profile of that name, letter case ignored (the second form
// leaves the profile IdProfile out).
bool ProfileNameExists(const TdmADOConnection& Connection, int IdCorvaneDDBB, const QString& Name);
bool ProfileNameExistsOther(const TdmADOConnection& Connection, int IdCorvaneDDBB, int IdProfile,
                            const QString& Name);

// ---- proxy SIP accounts (table AccountSIP)
constexpr int kSipAccountTextMax = 50;

struct TSipAccount {
    int IdAccountSIP = 0; // 0: not stored yet
    QString Description;
    QString DisplayName;
    QString UserName;
    QString AuthUser;
    QString AuthRealm;
    QString ProviderName;
    // The password as the table holds it: protected, or plain in a row an
    // older version wrote. Read it with SipAccountPassword.
    QString StoredPwd;
};

// Every account in table order.
std::vector<TSipAccount> ReadSipAccounts(const TdmADOConnection& Connection);
std::optional<TSipAccount> ReadSipAccount(const TdmADOConnection& Connection, int IdAccountSIP);
// The account's password in plain. Raises ESecretUnreadable when it was
// protected with a key this user account does not have: the user types it again.
QString SipAccountPassword(const TSipAccount& Account);
// Stores the account (a new row when its id is 0, else its row) with the
// password protected, texts held to the column size; returns its id, or 0
// when the account's row no longer exists (nothing is stored then).
int SaveSipAccount(const TdmADOConnection& Connection, const TSipAccount& Account, const QString& PlainPwd);
void DeleteSipAccount(const TdmADOConnection& Connection, int IdAccountSIP);
// The first account in table order whose user name, display name, provider,
// authentication user, password (compared in plain) and realm equal these;
// 0 when none. A password this user cannot read matches nothing.
int FindSipAccount(const TdmADOConnection& Connection, const TSipAccount& Values, const QString& PlainPwd);

} // namespace corvane
