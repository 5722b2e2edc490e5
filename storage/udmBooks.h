#pragma once
// Contact books in the installation database: each device's copy of its book,
// the computer's own general book (IdCorvaneDDBB 0), RTP replicas of contacts
// and the link of a contact to a coding profile and a SIP account.
#include "protocol/uCorvaneBrisalClassesBooks.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace corvane {
// One record of the in-memory replica table of the contact dialogs.
struct TReplicaRecord {
    int Number = 0; // 1-based position in the result
    QString IP;
    int Port = 0;
    bool FEC = false;
};
using TReplicaTable = QList<TReplicaRecord>;
} // namespace corvane

class TdmBooks {
public:
    explicit TdmBooks(const QSqlDatabase& connection);

    // Deletes every device book; the general book (0) stays.
    static void ClearEquipmentContacts(const QSqlDatabase& connection);

    void GetContacts(int IdCorvaneDDBB, TContactList& list);
    // Ordered by name; in the general book the object name is the contact's id.
    void GetContactsSorted(int IdCorvaneDDBB, TContactList& list);
    void GetBooks(TBookList& list);
    void GetBook(TBookList& list, int IdCorvaneDDBB);
    int GetMaxContactId(int IdCorvaneDDBB);
    int GetContactAccountSIP(int IdContact);
    int GetAccountSIPId(const QString& Description);
    int GetProfileId(const QString& Description);
    void LoadContactReplicas(corvane::TReplicaTable& table, int IdContact);

    // Every contact of the list into that book, in list order, as AddContact would.
    void AddContacts(int IdCorvaneDDBB, const TContactList& list);
    int AddContact(int IdCorvaneDDBB, int idInterface, const QString& Description, const QString& Phone1,
                   const QString& Phone2, const QString& URI, const QString& IdObject);
    void AddReplica(int IdContact, int IdReplica, const QString& IP, int Port, bool FEC);
    void UpdateContacts(const TContactList& list);
    void UpdateContactsByObject(int IdCorvaneDDBB, const TContactList& list);
    void SetContactProfile(int IdContact, int idProfile, int IdAccountSIP);
    void DeleteContact(int IdContact);
    void DeleteContactsOf(int IdCorvaneDDBB);
    void DeleteContactsByObject(const TContactList& list, int IdCorvaneDDBB);
    void DeleteContactReplicas(int IdContact);
    // Copies a contact into the general book as "copy_" and its name; returns the new id.
    int DuplicateContact(int IdContact);
    int AddEmptyProfile();
    void AddProfileFormat(int IdProfile, int SampleRate, int BitRate, int SampleBits, const QString& Format,
                          const QString& DisplayName, const QString& Mode, const QString& Law);

    // The datasets of the contacts' CSV export, each run afresh.
    QSqlQuery qryContact();     // IdContact, Description, Phone1, Phone2, idInterface, PDescription, ADescription, idProfile
    QSqlQuery qryReplica();     // IDCONTACT, IDREPLICA, IP, PORT, FEC
    QSqlQuery qryAudioFormat(); // every PROFILEAUDIOFORMATS row by profile
    QSqlQuery qryProfiles();    // IdProfile, Description
    QSqlQuery qryAccountSIP();  // IdAccountSIP, Description
    QSqlQuery tbContacts();     // IdContact, IdCorvaneDDBB, Description, idInterface, Phone1, Phone2, URI
    QSqlQuery tbReplicaRTP();   // IdContact, IdReplica, IP, Port, FEC

private:
    QSqlDatabase db() const;
    void readContacts(int IdCorvaneDDBB, TContactList& list, bool sorted);
    QString m_connectionName;
};
