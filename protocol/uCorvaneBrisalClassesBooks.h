#pragma once
// A device's books (SIP-provider slots, contacts, coding profiles) and the list of contact books.
#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "protocol/uCorvaneBrisalConst.h"

#include <QString>
#include <memory>
#include <vector>

class TContact {
public:
    TContact() = default;
    // Keeps InterfaceId.
    void Reset();
    QString GetXml() const;

    int Id = -1;
    QString ObjectName;
    QString Name;
    QString Phone1;
    QString Phone2;
    QString Uri;
    int InterfaceId = 0;
};

class TContactList {
public:
    TContactList() = default;
    TContactList(const TContactList&) = delete;
    TContactList& operator=(const TContactList&) = delete;

    TContact* AddContact(const QString& objectName, const QString& name, int interfaceId, const QString& phone1,
                         const QString& phone2, const QString& uri, int id);
    // Sets the contact's Id to its index.
    TContact* Add(std::unique_ptr<TContact> contact);
    // A copy of the entry; out of range a fresh default contact.
    TContact GetItem(int index) const;
    // The entry itself; none out of range.
    TContact* At(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TContact>> FItems;
};

// Locale-aware, case-sensitive order of contact names: -1, 0 or 1.
int CompareContactsByName(const TContact& a, const TContact& b);

class TProviderConf {
public:
    TProviderConf() { Reset(); }
    void Reset();
    void SetName(const QString& value) { Name = value; }
    void SetHost(const QString& value) { Host = value; }
    void SetPort(int value) { Port = value; }
    void SetDomain(const QString& value) { Domain = value; }
    void SetRegister(bool value) { Register = value; }
    void SetExpires(int value) { Expires = value; }
    void SetSipInterface(TEthernetPort value) { SipInterface = value; }

    static QString EmptyName() { return QStringLiteral(" empty provider "); }

    QString Name;
    QString Host;
    int Port = 5060;
    QString Domain;
    bool Register = true;
    int Expires = 60;
    TEthernetPort SipInterface = ethernetPort1;
};

class TProvider {
public:
    TProvider() = default;
    // Keeps the name.
    void Reset() { Conf.Reset(); }
    void SetName(const QString& value) { Name = value; }
    QString GetXml() const;

    QString Name;
    TProviderConf Conf;
};

class TProviderList {
public:
    TProviderList() = default;
    TProviderList(const TProviderList&) = delete;
    TProviderList& operator=(const TProviderList&) = delete;

    TProvider* Add(std::unique_ptr<TProvider> provider);
    // Fills the free slot with the highest index; objectName empty when every slot is taken.
    void UseEmptySlot(const QString& name, const QString& host, int port, const QString& domain, bool registerFlag,
                      int expires, TEthernetPort sipInterface, QString& objectName);
    TProvider* FindByName(const QString& text) const;
    TProvider* FindByNameNoCase(const QString& text) const;
    int EmptyCount() const;
    // A copy of the entry; out of range a fresh default slot.
    TProvider GetItem(int index) const;
    // The entry itself; none out of range.
    TProvider* At(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TProvider>> FItems;
};

class TProfileConf {
public:
    void SetName(const QString& value) { Name = value; }

    QString Name;
    TAudioFormatsList Formats;
};

class TProfile {
public:
    TProfile() = default;
    virtual ~TProfile() = default;
    TProfile(const TProfile&) = delete;
    TProfile& operator=(const TProfile&) = delete;

    QString Name;
    TProfileConf Conf;
};

class TProfileList {
public:
    TProfileList() = default;
    virtual ~TProfileList() = default;
    TProfileList(const TProfileList&) = delete;
    TProfileList& operator=(const TProfileList&) = delete;

    TProfile* Add(std::unique_ptr<TProfile> profile);
    // Object names compared without regard to case.
    TProfile* FindByName(const QString& text) const;
    // None out of range.
    TProfile* GetItem(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }

protected:
    std::vector<std::unique_ptr<TProfile>> FItems;
};

class TProfileDDBB : public TProfile {
public:
    int IdProfile = 0;
    int IdCorvaneDDBB = 0;
};

class TProfilDDBBList : public TProfileList {
public:
    TProfileDDBB* Add(std::unique_ptr<TProfileDDBB> profile);
    // None out of range.
    TProfileDDBB* GetItem(int index) const;
};

class TBook {
public:
    int Id = -1;
    QString Name;
    quint8 Kind = 2;
    int OwnerId = -1;
};

class TBookList {
public:
    TBook* AddBook(int id, const QString& name, quint8 kind, int ownerId);
    // A copy of the entry; out of range a fresh default book.
    TBook GetItem(int index) const;
    // The entry itself; none out of range.
    TBook* At(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TBook>> FItems;
};

class TObjectList {
public:
    TObjectList() = default;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;
    // Empties contacts and profiles; the provider slots stay.
    void Clear();

    TProviderList Providers;
    TContactList Contacts;
    TProfileList Profiles;
};
