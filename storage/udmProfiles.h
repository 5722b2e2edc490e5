#pragma once
// Coding profiles in the installation database (PROFILES, PROFILEAUDIOFORMATS)
// and the questions about a contact's profile, format, SIP account and replicas.
#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "protocol/uCorvaneBrisalClassesRecords.h"

#include <QSqlDatabase>
#include <QString>

#include <vector>

// One row of the installation's proxy SIP accounts (AccountSIP), its password
// plain. A password this computer's key cannot read is left empty and
// PasswordError says why.
struct TSipAccountRow {
    int Id = -1;
    QString Description, DisplayName, UserName, AuthUser, AuthPwd, AuthRealm, ProviderName;
    QString PasswordError;
};

class TdmProfiles {
public:
    explicit TdmProfiles(const QSqlDatabase& connection);

    // Class operations.
    static void ClearEquipmentProfiles(const QSqlDatabase& connection);
    static bool ProfileNameExists(const QSqlDatabase& connection, int IdCorvaneDDBB, const QString& UpperName);
    static bool ProfileNameExistsOther(const QSqlDatabase& connection, int IdCorvaneDDBB, int IdProfile,
                                       const QString& UpperName);

    int AddProfile(int IdCorvaneDDBB, const QString& IdObj, const QString& Description);
    int GetMaxProfileId(int IdCorvaneDDBB);
    void RenameProfile(int IdProfile, const QString& Description);
    void DeleteProfileByObject(const QString& IdObj, int IdCorvaneDDBB);
    void DeleteProfilesOf(int IdCorvaneDDBB);
    void DeleteProfileFormats(int IdProfile);
    void CopyProfileFormats(int NewIdProfile, int FromIdProfile);
    // OnlyIndex 0: every entry; n > 0: only the n-th (1-based), nothing beyond the list.
    void SaveProfileFormats(int IdProfile, const TAudioFormatsList& formats, int OnlyIndex);
    void GetProfileFormats(TAudioFormatsList& formats, int IdProfile);
    void InsertProfile(int IdCorvaneDDBB, const TProfile& profile);
    // Every profile of the list with its formats, in one commit.
    void InsertProfiles(int IdCorvaneDDBB, const TProfileList& profiles);
    void InsertProfileDDBB(int IdCorvaneDDBB, const TProfileDDBB& profile);
    void ReplaceProfileDDBB(const TProfileDDBB& profile);
    void ReplaceProfiles(int IdCorvaneDDBB, const TProfileList& profiles);
    void GetProfileList(TProfileList& profiles, int IdCorvaneDDBB);
    void GetProfileDDBBList(TProfilDDBBList& profiles, int IdCorvaneDDBB);

    int GetContactProfileId(int IdContact);
    int GetContactAccountSIP(int IdContact);
    QString GetContactProfileName(int IdContact);
    QString GetContactProfileDescription(int IdContact);
    // The out values keep what the caller put in them when the contact's profile has no format.
    void GetContactFormat(int IdContact, QString& Format, QString& DisplayName, QString& Mode, QString& Law,
                          int& SampleRate, int& BitRate, int& SampleBits);
    void GetContactFormatDisplay(int IdContact, QString& DisplayName, QString& Format, QString& Mode, QString& Law,
                                 int& SampleRate, int& BitRate, int& SampleBits);
    // The password comes back plain; the out values keep theirs when there is no account.
    void GetContactSIPAccount(int IdContact, QString& UserName, QString& DisplayName, QString& AuthUser,
                              QString& AuthPwd, QString& AuthRealm);
    QString GetContactProviderName(int IdContact);
    // Every proxy SIP account, in table order.
    std::vector<TSipAccountRow> ReadSipAccounts();
    void GetContactReplicas(TReplicasList& replicas, int IdContact);
    void GetEquipmentList(TBasicCorvaneNecessaryListTCPIPClient& list);

private:
    QSqlDatabase db() const;
    void saveFormat(int IdProfile, const TAudioFormats& format);
    void insertProfile(int IdCorvaneDDBB, const TProfile& profile);
    void deleteProfilesWhere(const QString& condition, const QVariantList& values);
    template <typename Profile, typename List>
    void readProfiles(List& profiles, int IdCorvaneDDBB);
    QString m_connectionName;
};
