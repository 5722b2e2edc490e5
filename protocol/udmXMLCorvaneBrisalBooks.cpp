// The device's books: contacts, SIP providers and coding profiles.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/udmXMLCorvaneBrisalValues.h"

#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneErrors.h"

using namespace corvane;
using namespace corvane::xmlread;

namespace {

// Step 4 of the book readers: each child with a `name` through the object
// reader, named and appended. `read` returns the object or null.
template <typename Read, typename Append>
void ReadObjects(XmlNode parent, Read read, Append append)
{
    // Children without a `name` attribute are passed over, so text between the elements does no
    // harm. Nothing is caught here: an exception from `read` ends the walk, and objects already
    // appended stay with their list.
    for (XmlNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const char* name = child.attributeUtf8("name");  // null when missing (text has none)
        if (!name)
            continue;
        // A null from `read` drops this child alone and the walk goes on. `append` receives only
        // finished objects, as one that fails halfway is destroyed together with its unique_ptr.
        if (auto object = read(child))
            append(std::move(object), SharedText(name));
    }
}

// Contacts and profiles come the same way in a list answer and in an "added" answer.
void ReadContactObjects(TdmXMLCorvaneBrisal& reader, XmlNode parent, TContactList* list)
{
    ReadObjects(parent, [&reader](XmlNode n) { return reader.ReadContact(n); },
                [list](std::unique_ptr<TContact> contact, const QString& objectName) {
                    // A contact carries two names: ObjectName from the attribute of its element,
                    // and Name, which ReadContact took from the configuration.
                    contact->ObjectName = objectName;
                    list->Add(std::move(contact));
                });
}

void ReadProfileObjects(TdmXMLCorvaneBrisal& reader, XmlNode parent, TProfileList* list)
{
    ReadObjects(parent, [&reader](XmlNode n) { return reader.ReadProfile(n); },
                [list](std::unique_ptr<TProfile> profile, const QString& objectName) {
                    // The attribute goes to the profile itself, while the name inside the
                    // configuration is already in Conf. The two may differ.
                    profile->Name = objectName;
                    list->Add(std::move(profile));
                });
}

} // namespace

// Returns null without a configuration or a name in it, and ReadObjects then leaves the contact
// out. The phones and the uri are not required.
std::unique_ptr<TContact> TdmXMLCorvaneBrisal::ReadContact(XmlNode ObjectNode)
{
    const XmlNode c = ObjectNode.firstChildElement("configuration");
    if (c.isNull())
        return nullptr;
    const auto name = Value(c, "name");
    if (!name)
        return nullptr;
    auto contact = std::make_unique<TContact>();
    contact->Name = *name;
    ReadText(c, "phone1", contact->Phone1);
    ReadText(c, "phone2", contact->Phone2);
    ReadText(c, "uri", contact->Uri);
    return contact;
}

// Only the configuration is required. Unlike a contact or a profile, a provider whose
// configuration has no name is still returned; ReadListProvider names the object from the
// attribute.
std::unique_ptr<TProvider> TdmXMLCorvaneBrisal::ReadProvider(XmlNode ObjectNode)
{
    const XmlNode c = ObjectNode.firstChildElement("configuration");
    if (c.isNull())
        return nullptr;
    auto provider = std::make_unique<TProvider>();
    TProviderConf& conf = provider->Conf;
    WithValue(c, "name", [&](const QString& t) { conf.SetName(t); });
    WithValue(c, "host", [&](const QString& t) { conf.SetHost(t); });
    WithNumber(c, "port", [&](int t) { conf.SetPort(t); });
    WithValue(c, "domain", [&](const QString& t) { conf.SetDomain(t); });
    WithYesNo(c, "register", [&](bool t) { conf.SetRegister(t); });
    WithToken(c, "expires", [&](const QString& t) {
        // Not a number: the usual registration time, not an error.
        try {
            // The conversion error has to be caught inside this callback: further out it would end
            // ReadProvider before sip_interface is read, and the rest of the list with it. With
            // "abc" as text, expires becomes 60 and reading goes on.
            conf.SetExpires(XmlTextToNumber(t));
        } catch (const EConvertError&) {
            conf.SetExpires(60);
        }
    });
    WithToken(c, "sip_interface", [&](const QString& t) { conf.SetSipInterface(TextToEthernet(t)); });
    return provider;
}

// Null means no configuration or no name in it. A profile without profile_formats is valid and
// comes back with no codings added.
std::unique_ptr<TProfile> TdmXMLCorvaneBrisal::ReadProfile(XmlNode ObjectNode)
{
    const XmlNode c = ObjectNode.firstChildElement("configuration");
    if (c.isNull())
        return nullptr;
    const auto name = Value(c, "name");
    if (!name)
        return nullptr;
    auto profile = std::make_unique<TProfile>();
    profile->Conf.SetName(*name);
    const XmlNode formats = c.firstChildElement("profile_formats");
    if (formats.isNull())
        return profile;
    for (XmlNode f = formats.firstChild(); !f.isNull(); f = f.nextSibling()) {
        if (!f.hasLocalName("profile_format"))
            continue;
        // Each coding starts as a new object because ReadAudioFormat leaves a text field alone
        // when its element is missing. A reused object would pass the law of one coding on to the
        // next.
        auto coding = std::make_unique<TAudioFormats>();
        ReadAudioFormat(f, coding.get());
        profile->Conf.Formats.Add(std::move(coding));
    }
    return profile;
}

// The book is emptied before the list is looked up, so an answer without list_contact leaves it
// empty instead of showing old contacts. Exceptions reach the caller, unlike in ReadAddedContacts.
void TdmXMLCorvaneBrisal::ReadListContact(TContactList* Book)
{
    Book->Clear();
    const XmlNode items = listItems(XmlNode(), "list_contact");
    if (items.isNull())
        return;
    ReadContactObjects(*this, items, Book);
}

void TdmXMLCorvaneBrisal::ReadListProvider(TProviderList* Book)
{
    Book->Clear();
    const XmlNode items = listItems(XmlNode(), "list_provider");
    if (items.isNull())
        return;
    ReadObjects(items, [this](XmlNode n) { return ReadProvider(n); },
                [Book](std::unique_ptr<TProvider> provider, const QString& objectName) {
                    // This sets the name of the provider object, separate from the one
                    // ReadProvider put in its Conf.
                    provider->SetName(objectName);
                    Book->Add(std::move(provider));
                });
}

void TdmXMLCorvaneBrisal::ReadListProfile(TProfileList* Book)
{
    Book->Clear();
    const XmlNode items = listItems(XmlNode(), "list_profile");
    if (items.isNull())
        return;
    ReadProfileObjects(*this, items, Book);
}

// Appends to List without clearing it, as the answer brings only new contacts. Errors end here:
// contacts appended before one stay, and those after it are not read.
void TdmXMLCorvaneBrisal::ReadAddedContacts(TContactList* List)
{
    try {
        // The id is compared as text: "0105" is not 105.
        const XmlNode results = FindElement("results", "id", "105");
        if (results.isNull())
            return;
        ReadContactObjects(*this, results, List);
    } catch (...) {
    }
}

void TdmXMLCorvaneBrisal::ReadAddedProfiles(TProfileList* List)
{
    try {
        // Profiles come under their own id, 125, where contacts use 105. The rest works as in
        // ReadAddedContacts, with List kept and added to.
        const XmlNode results = FindElement("results", "id", "125");
        if (results.isNull())
            return;
        ReadProfileObjects(*this, results, List);
    } catch (...) {
    }
}
