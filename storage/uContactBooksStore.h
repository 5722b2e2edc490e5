#pragma once
// The contact books as the books windows use them: the books of the
// installation, a book's contacts, the General book's extended data (coding,
// coding profile, SIP account, RTP replicas) and what the CSV export reads.
// Every value is a bound parameter; nothing here talks to a device.
#include "protocol/uCorvaneBrisalClassesBooks.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TdmADOConnection;
class TdmBooks;
class TdmProfiles;

namespace corvane {

// The one coding of a General contact (its profile's first format).
struct TContactCoding {
    QString Format;
    QString DisplayName;
    QString Mode;
    QString Law;
    int SampleRate = -1;
    int BitRate = -1;
    int SampleBits = -1;
    QString AutoSync;
    bool operator==(const TContactCoding&) const = default;
};

struct TContactReplica {
    int IdReplica = 0;
    QString IP;
    int Port = 0;
    bool FEC = false;
    bool operator==(const TContactReplica&) const = default;
};

// What a General contact holds beyond its name, numbers and URI, by interface:
// 1, 2, 3 and 6 a coding (3 also replicas), 4 a profile name, 5 a profile
// name and a SIP account (0: none).
struct TGeneralContactData {
    int InterfaceId = 0;
    std::optional<TContactCoding> Coding;
    QString ProfileName;
    int IdAccountSIP = 0;
    std::vector<TContactReplica> Replicas;
};

// One General contact as the CSV export writes it.
struct TGeneralContactExport {
    int IdContact = 0;
    int InterfaceId = 0;
    QString Profile;    // the profile's name, empty when it has none
    QString AccountSIP; // the account's description, empty when none
    std::optional<TContactCoding> Coding; // only for a profile without a name
    std::vector<TContactReplica> Replicas;
};

class TContactBooksStore {
public:
    explicit TContactBooksStore(const TdmADOConnection& Connection);
    ~TContactBooksStore();
    TContactBooksStore(const TContactBooksStore&) = delete;
    TContactBooksStore& operator=(const TContactBooksStore&) = delete;

    // Every device's book by description (DeviceId -1), else that device's only.
    void ReadBooks(TBookList& List, int DeviceId);
    // A book's contacts by name (book 0: the General book).
    void ReadContacts(int Book, TContactList& List);
    // How many contacts the book holds (book 0: the General book).
    int ContactCount(int Book);
    // The device's row says it is connected; the General book (0) always is.
    bool IsDeviceConnected(int DeviceId);

    int AddContact(int Book, const TContact& Contact);
    // Name, numbers, URI and interface of the row Contact.Id.
    void UpdateContact(const TContact& Contact);
    void DeleteContact(int IdContact);
    // A General copy named "copy_" and the name, with its interface's data; the new id.
    int DuplicateContact(int IdContact);

    // Stores a General contact's interface data in its own profile (made when
    // it has none; a coding profile keeps no name), links the account and,
    // for RTP, replaces its replicas.
    void StoreGeneralData(int IdContact, const TGeneralContactData& Data);
    TGeneralContactData ReadGeneralData(int IdContact);
    // A new General contact with its data, in one commit; its id.
    int AddGeneralContact(const TContact& Contact, const TGeneralContactData& Data);
    // New General contacts with their data, all in one commit: a failure stores none of them.
    void AddGeneralContacts(const std::vector<std::pair<TContact, TGeneralContactData>>& Contacts);

    // (IdAccountSIP, description) of every proxy SIP account.
    std::vector<std::pair<int, QString>> SipAccounts();
    int AccountIdOf(const QString& Description);
    // Every contact of the General book, by IdContact.
    std::vector<TGeneralContactExport> GeneralExport();

    // The installation the books are read from (the profiles and accounts windows work on it too).
    const TdmADOConnection& Installation() const { return m_installation; }

private:
    std::unique_ptr<TdmBooks> m_books;
    std::unique_ptr<TdmProfiles> m_profiles;
    QString m_connectionName;
    const TdmADOConnection& m_installation;
};

} // namespace corvane
