/*
 * Keeps contacts, SIP provider slots, coding profiles and books in lists that own their entries,
 * and writes contacts and providers as XML objects. Provider slots are a fixed stock to be filled:
 * a slot is free while its Conf.Name equals EmptyName, and UseEmptySlot claims one by overwriting
 * its settings. At returns the stored entry for changing it in place, whereas the GetItem methods
 * that return by value give a copy. Pointers to entries stay valid while a list grows and end when
 * it is cleared.
 */
#include "protocol/uCorvaneBrisalClassesBooks.h"

#include "protocol/uWireText.h"

using corvane::XmlValueLine;

namespace {
// The name stands inside a quoted attribute, so it is escaped for that place; element values go
// through XmlValueLine instead.
QString objectLine(int indent, const QString& name)
{
    return QString(indent, u' ') + QStringLiteral("<object name=\"") + corvane::EscapeXmlAttr(name)
        + QStringLiteral("\">");
}

// A field line of a book entry: 14 blanks, the element and one blank.
QString fieldLine(const char* tag, const QString& value)
{
    return XmlValueLine(14, QString::fromLatin1(tag), value) + u' ';
}
} // namespace

void TContact::Reset()
{
    Id = -1;
    ObjectName.clear();
    Name.clear();
    Phone1.clear();
    Phone2.clear();
    Uri.clear();
}

// ObjectName becomes the attribute of the object and Name a field inside it. Id and InterfaceId
// are not written.
QString TContact::GetXml() const
{
    QStringList lines;
    lines << objectLine(9, ObjectName);
    lines << QStringLiteral("           <configuration>");
    lines << fieldLine("name", Name);
    lines << fieldLine("uri", Uri);
    lines << fieldLine("phone1", Phone1);
    lines << fieldLine("phone2", Phone2);
    lines << QStringLiteral("           </configuration>");
    lines << QStringLiteral("         </object>");
    return corvane::JoinXmlLines(lines);
}

// Stores the id as given, unlike Add, which replaces it with the position in the list.
TContact* TContactList::AddContact(const QString& objectName, const QString& name, int interfaceId,
                                   const QString& phone1, const QString& phone2, const QString& uri, int id)
{
    auto contact = std::make_unique<TContact>();
    contact->ObjectName = objectName;
    contact->Name = name;
    contact->InterfaceId = interfaceId;
    contact->Phone1 = phone1;
    contact->Phone2 = phone2;
    contact->Uri = uri;
    contact->Id = id;
    FItems.push_back(std::move(contact));
    return FItems.back().get();
}

TContact* TContactList::Add(std::unique_ptr<TContact> contact)
{
    if (!contact)
        return nullptr;
    // Has to run before the push: Count is then the index the contact is about to get, so the
    // third contact receives Id 2.
    contact->Id = Count();
    FItems.push_back(std::move(contact));
    return FItems.back().get();
}

// Changes made to the result do not reach the list; use At for that.
TContact TContactList::GetItem(int index) const
{
    const TContact* item = At(index);
    return item ? *item : TContact();
}

TContact* TContactList::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

int CompareContactsByName(const TContact& a, const TContact& b)
{
    // Qt promises only the sign of this result, so it is folded to exactly -1, 0 or 1.
    const int c = QString::localeAwareCompare(a.Name, b.Name);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void TProviderConf::Reset()
{
    // This marker is what makes the slot count as free in UseEmptySlot and EmptyCount. The other
    // values play no part in that test.
    Name = EmptyName();
    // Placeholders until the user fills the slot.
    Host = QStringLiteral("sip.example.com");
    Port = 5060;
    Domain = QStringLiteral("example.com");
    Register = true;
    Expires = 60;
    SipInterface = ethernetPort1;
}

// Two names are written: the slot's own Name as the object attribute and Conf.Name as the name
// field. A free slot is written like a filled one, with its marker and placeholders.
QString TProvider::GetXml() const
{
    QStringList lines;
    lines << objectLine(3, Name);
    lines << QStringLiteral("           <configuration>");
    lines << fieldLine("name", Conf.Name);
    lines << fieldLine("host", Conf.Host);
    lines << fieldLine("port", QString::number(Conf.Port));
    lines << fieldLine("domain", Conf.Domain);
    lines << fieldLine("register", BoolToYesNo(Conf.Register));
    lines << fieldLine("expires", QString::number(Conf.Expires));
    lines << fieldLine("sip_interface", EthernetToText(Conf.SipInterface));
    lines << QStringLiteral("           </configuration>");
    lines << QStringLiteral("         </object>");
    return corvane::JoinXmlLines(lines);
}

TProvider* TProviderList::Add(std::unique_ptr<TProvider> provider)
{
    if (!provider)
        return nullptr;
    FItems.push_back(std::move(provider));
    return FItems.back().get();
}

// Searches from the end: with slots 0 to 4 of which 1 and 3 are free, slot 3 is filled. The slot
// stops being free because its Conf.Name changes, so the name passed must differ from EmptyName.
void TProviderList::UseEmptySlot(const QString& name, const QString& host, int port, const QString& domain,
                                 bool registerFlag, int expires, TEthernetPort sipInterface, QString& objectName)
{
    // Cleared first, so that the caller sees an empty text when the loop finds no free slot.
    objectName.clear();
    for (int i = Count() - 1; i >= 0; --i) {
        TProvider& slot = *FItems[static_cast<size_t>(i)];
        if (slot.Conf.Name != TProviderConf::EmptyName())
            continue;
        slot.Conf.SetName(name);
        slot.Conf.SetHost(host);
        slot.Conf.SetPort(port);
        slot.Conf.SetDomain(domain);
        slot.Conf.SetRegister(registerFlag);
        slot.Conf.SetExpires(expires);
        slot.Conf.SetSipInterface(sipInterface);
        // Hands back the slot's object name, not the provider name just stored, so that the caller
        // can address the slot, for example through FindByName.
        objectName = slot.Name;
        return;
    }
}

// Compares the slot's object name exactly, case included, and not the provider name held in Conf.
TProvider* TProviderList::FindByName(const QString& text) const
{
    for (const auto& p : FItems)
        if (p->Name == text)
            return p.get();
    return nullptr;
}

TProvider* TProviderList::FindByNameNoCase(const QString& text) const
{
    // Upper-cased once outside the loop, as the text sought does not change from entry to entry.
    const QString upper = text.toUpper();
    for (const auto& p : FItems)
        if (p->Name.toUpper() == upper)
            return p.get();
    return nullptr;
}

// Uses the same test as UseEmptySlot, so a result of 0 means that call would fill nothing.
int TProviderList::EmptyCount() const
{
    int count = 0;
    for (const auto& p : FItems)
        if (p->Conf.Name == TProviderConf::EmptyName())
            ++count;
    return count;
}

TProvider TProviderList::GetItem(int index) const
{
    const TProvider* item = At(index);
    // The default provider carries the EmptyName marker, so an index out of range looks like a
    // free slot with no object name.
    return item ? *item : TProvider();
}

TProvider* TProviderList::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

TProfile* TProfileList::Add(std::unique_ptr<TProfile> profile)
{
    if (!profile)
        return nullptr;
    FItems.push_back(std::move(profile));
    return FItems.back().get();
}

// When names differ only in case, the profile added first is returned.
TProfile* TProfileList::FindByName(const QString& text) const
{
    const QString upper = text.toUpper();
    for (const auto& p : FItems)
        if (p->Name.toUpper() == upper)
            return p.get();
    return nullptr;
}

TProfile* TProfileList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

TProfileDDBB* TProfilDDBBList::Add(std::unique_ptr<TProfileDDBB> profile)
{
    if (!profile)
        return nullptr;
    // Taken before the move because FItems stores base pointers: back() would give a TProfile, not
    // the derived type the caller needs.
    TProfileDDBB* raw = profile.get();
    FItems.push_back(std::move(profile));
    return raw;
}

TProfileDDBB* TProfilDDBBList::GetItem(int index) const
{
    // The base Add can also put a plain TProfile into this list. The checked cast gives null for
    // such an entry, and passes on the null of an index out of range.
    return dynamic_cast<TProfileDDBB*>(TProfileList::GetItem(index));
}

// The id is stored as given, neither checked for duplicates nor tied to the position in the list.
TBook* TBookList::AddBook(int id, const QString& name, quint8 kind, int ownerId)
{
    auto book = std::make_unique<TBook>();
    book->Id = id;
    book->Name = name;
    book->Kind = kind;
    book->OwnerId = ownerId;
    FItems.push_back(std::move(book));
    return FItems.back().get();
}

TBook TBookList::GetItem(int index) const
{
    const TBook* item = At(index);
    return item ? *item : TBook();
}

TBook* TBookList::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

// Pointers to contacts and profiles end here, while those to provider slots remain valid.
void TObjectList::Clear()
{
    Contacts.Clear();
    Profiles.Clear();
}
