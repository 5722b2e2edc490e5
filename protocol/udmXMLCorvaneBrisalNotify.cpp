// Notifications: changed items, added and deleted book objects and calls.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/udmXMLCorvaneBrisalValues.h"

#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalClassesCalls.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QHash>

#include <memory>
#include <utility>
#include <vector>

using namespace corvane;

namespace {
// The contacts and profiles one <added> or <deleted> names: a list is made at its first object and reported
// only when made.
class TBookObjectBatch {
public:
    // Calling this is itself the signal: the first call makes the list, and from then on Report
    // has something to hand over, even if nothing is ever added to it.
    TContactList& Contacts()
    {
        if (!FContacts)
            FContacts = std::make_unique<TContactList>();
        return *FContacts;
    }
    TProfileList& Profiles()
    {
        if (!FProfiles)
            FProfiles = std::make_unique<TProfileList>();
        return *FProfiles;
    }
    // Contacts go out before profiles, and a handler that is not set is skipped. The handlers get
    // plain pointers while the batch keeps ownership, so a list must not be used after the batch
    // goes out of scope at the end of the reading method.
    void Report(const TContactsEvent& onContacts, const TProfilesEvent& onProfiles)
    {
        if (FContacts && onContacts)
            onContacts(-1, FContacts.get());
        if (FProfiles && onProfiles)
            onProfiles(-1, FProfiles.get());
    }

private:
    // Null means that no object of this kind was met, which differs from a list that was made and
    // stayed empty: the empty one is still reported.
    std::unique_ptr<TContactList> FContacts;
    std::unique_ptr<TProfileList> FProfiles;
};
} // namespace

// Turns the type attribute into the numbers that the switch in ReadChangedItems expects: 0
// contact, 1 provider, 2 profile, and 3 for any other text, which that switch ignores. Changing a
// number here means changing the cases there.
int TdmXMLCorvaneBrisal::ObjectKindOf(XmlNode ObjectNode)
{
    const QString type = ObjectNode.attribute("type");
    if (type == QLatin1String("obj_profile"))
        return 2;
    if (type == QLatin1String("obj_provider"))
        return 1;
    if (type == QLatin1String("obj_contact"))
        return 0;
    return 3;
}

void TdmXMLCorvaneBrisal::ReadNotification(TCorvaneInformation* Information)
{
    if (XMLDocument.isEmpty())
        return;
    // Blocks are handled in document order, and each call builds its own batch, so two <added>
    // blocks in one message give two separate reports.
    for (XmlNode child = XMLDocument.documentElement().firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.hasLocalName("changed"))
            ReadChangedItems(Information, child);
        else if (child.hasLocalName("added"))
            ReadAddedObjects(child);
        else if (child.hasLocalName("deleted"))
            ReadDeletedObjects(child);
    }
}

namespace {
// What one change is about: its element, the object's type, its name and which
// of the blocks the readers read it holds (a channel's status and its
// configuration are two changes). Whatever else the element carries does not
// make it another change: a message's work follows the items it changes.
QString changeKey(XmlNode child, const QString& name)
{
    // The parts are joined with U+0000, which XML text cannot contain, so two different sets of
    // parts cannot run together into the same key.
    QString key = child.localName();
    key += QChar(0);
    // Objects of different types may share a name, so the type has to be part of their key; other
    // elements are told apart by element name and item name.
    if (child.hasLocalName("object")) {
        key += child.attribute("type");
        key += QChar(0);
    }
    key += name;
    // One bit for each kind of block, so a block given twice counts once and the order of blocks
    // does not matter. The sum stays within 0 to 7 and fits one digit: status alone gives '1',
    // status with configuration gives '3', all three give '7'.
    int blocks = 0;
    for (XmlNode block = child.firstChild(); !block.isNull(); block = block.nextSibling()) {
        if (!block.isElement())
            continue;
        if (block.hasLocalName("status"))
            blocks |= 1;
        else if (block.hasLocalName("configuration"))
            blocks |= 2;
        else if (block.hasLocalName("information"))
            blocks |= 4;
    }
    key += QChar(0);
    key += QChar(u'0' + blocks);
    return key;
}
} // namespace

// Works in two passes: the first collects the named children and notes the last position of each
// key, the second applies the survivors. Items go straight into the model, while book objects and
// providers are gathered and reported after the loop, so their handlers run when the model already
// holds this block's item changes.
void TdmXMLCorvaneBrisal::ReadChangedItems(TCorvaneInformation* Information, XmlNode ChangedNode)
{
    // Every child names what changed; one without a name ends the notification.
    // A change repeated within one message stands for the ones before it: only
    // the last is read, so a message's work and events follow the items it
    // names, not how often it names them.
    std::vector<std::pair<XmlNode, QString>> changes;
    // Runs parallel to changes: keys[i] belongs to changes[i], so both must grow together.
    std::vector<QString> keys;
    QHash<QString, qsizetype> lastOf;
    XmlNode nameless;
    for (XmlNode child = ChangedNode.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.hasAttribute("name")) {
            nameless = child;
            break;
        }
        QString name = child.attribute("name");
        QString key = changeKey(child, name);
        // The size before the append is the index this change is about to get, and insert replaces
        // an earlier value for the same key. For changes A, B, A the table ends as A=2, B=1, so
        // the second pass skips index 0. The insert has to come before the key is moved away.
        lastOf.insert(key, qsizetype(changes.size()));
        keys.push_back(std::move(key));
        changes.emplace_back(child, std::move(name));
    }
    lastOf.squeeze();
    // Book objects are reported once per message, in one list per book after
    // the items: each report rewrites the book, so one message of many objects
    // costs one write, not one per object.
    TBookObjectBatch books;
    std::vector<std::unique_ptr<TProvider>> providers;
    for (size_t i = 0; i < changes.size(); ++i) {
        if (lastOf.value(keys[i]) != qsizetype(i))
            continue;
        const auto& [child, name] = changes[i];
        if (!child.hasLocalName("object")) {
            ReadChangedItem(Information, child, name, child.localName());
            continue;
        }
        switch (ObjectKindOf(child)) {
        case 0:
            if (auto contact = ReadContact(child)) {
                // A contact keeps its object name apart from its own Name field, whereas a profile
                // below takes the object name as its Name.
                contact->ObjectName = name;
                books.Contacts().Add(std::move(contact));
            } else {
                // Nothing could be read, but making the list still causes OnContactChanged to be
                // called, with an empty list if no other contact was read.
                books.Contacts();
            }
            break;
        case 2:
            if (auto profile = ReadProfile(child)) {
                profile->Name = name;
                books.Profiles().Add(std::move(profile));
            } else {
                books.Profiles();
            }
            break;
        // Providers have no list, so each one is reported singly and one that could not be read
        // leaves no event.
        case 1:
            if (auto provider = ReadProvider(child)) {
                provider->SetName(name);
                providers.push_back(std::move(provider));
            }
            break;
        default:
            break;
        }
    }
    books.Report(OnContactChanged, OnProfileChanged);
    for (const auto& provider : providers) {
        if (OnProviderChanged)
            OnProviderChanged(provider.get());
    }
    // By now the changes ahead of the nameless child are applied and reported; the children after
    // it were never collected.
    if (!nameless.isNull())
        nameless.requiredAttribute("name");
}

// The element name picks the group and the item name picks the target inside it, so a line's name
// under "device", or a device's name under "line", changes nothing. The readers write into the
// model that Information holds; no event is raised here.
void TdmXMLCorvaneBrisal::ReadChangedItem(TCorvaneInformation* Information, XmlNode ItemNode, const QString& Name,
                                          const QString& ElementName)
{
    TDeviceLists& d = Information->DeviceLists;
    if (ElementName == QLatin1String("device")) {
        switch (ItemKindOfName(Name)) {
        case itemKindChannel:
            ReadChannelItem(ItemNode, &d.Channels.ItemByName(Name), true);
            break;
        case itemKindAnaInput:
            // The lookup can yield null for a name the list does not hold, and the change is then
            // dropped.
            if (TAnaAudInItem* item = d.AnaAudInputs.ItemByName(Name))
                ReadAnaAudInputItem(ItemNode, item);
            break;
        case itemKindAnaOutput:
            if (TAnaAudOutItem* item = d.AnaAudOutputs.ItemByName(Name))
                ReadAnaAudOutputItem(ItemNode, item);
            break;
        // This kind has a single item in the model, so the name serves to choose the kind and is
        // not looked up again. The other cases that pass an Item member work the same way.
        case itemKindAnaRouting:
            ReadAudioRoutingItem(ItemNode, &d.AudioRouting.Item);
            break;
        case itemKindVumeter:
            ReadVumeterItem(ItemNode, &d.VUmeters.Item);
            break;
        case itemKindHeadphOutput:
            ReadHeadphOutputItem(ItemNode, &d.HeadPhoneOutputs.Item);
            break;
        case itemKindBuzzer:
            ReadBuzzerItem(ItemNode, &d.Buzzers.Item);
            break;
        case itemKindRtc:
            ReadRtcItem(ItemNode, &d.Rtc.Item);
            break;
        case itemKindDigBinInput:
            ReadDigBinInputItem(ItemNode, d.DigBinInputs.ItemByName(Name));
            break;
        case itemKindDigBinOutput:
            ReadDigBinOutputItem(ItemNode, d.DigBinOutputs.ItemByName(Name));
            break;
        case itemKindEthernet:
            ReadEthernetItem(ItemNode, d.Ethernets.ItemByName(Name), true);
            break;
        case itemKindSyncOutput:
            ReadSyncOutputItem(ItemNode, &d.SyncOutputs.Item);
            break;
        case itemKindDigAudOutput:
            ReadDigAudOutputItem(ItemNode, &d.DigAudOutputs.Item);
            break;
        case itemKindIsdnModule1:
            // Only the module's configuration: its lines and information are not read here.
            ReadIsdnConfig(ItemNode, &d.Interfaces.Isdn1.Config);
            break;
        case itemKindIsdnModule2:
            ReadIsdnConfig(ItemNode, &d.Interfaces.Isdn2.Config);
            break;
        case itemKindHelpButton:
            ReadHelpItem(ItemNode, &d.Helps.Item);
            break;
        // Virtual inputs and outputs share one reader and differ just in the list searched.
        case itemKindVirtBinInput:
            ReadVirtBinItem(ItemNode, d.DigVirInputs.ItemByName(Name));
            break;
        case itemKindVirtBinOutput:
            ReadVirtBinItem(ItemNode, d.DigVirOutputs.ItemByName(Name));
            break;
        default:
            break;  // a line name or an unknown name
        }
    } else if (ElementName == QLatin1String("line")) {
        switch (ItemKindOfName(Name)) {
        case itemKindAoip:
            ReadAoipLine(ItemNode, &d.Interfaces.AoipLineByName(Name));
            break;
        case itemKindIsdn:
            ReadIsdnLine(ItemNode, &d.Interfaces.IsdnLineByName(Name));
            break;
        case itemKindV35:
            ReadV35Line(ItemNode, &d.Interfaces.V35.Line);
            break;
        default:
            break;
        }
    } else if (ElementName == QLatin1String("config")) {
        // Configuration names are compared exactly, including case; an unknown one has no effect.
        TConfigList& c = Information->ConfigList;
        if (Name == QLatin1String("config_ancillary_data"))
            ReadAncillaryDataItem(ItemNode, &c.AncillaryData);
        else if (Name == QLatin1String("config_web_user"))
            ReadWebUserItem(ItemNode, &c.WebUser);
        else if (Name == QLatin1String("config_snmp"))
            ReadSnmpItem(ItemNode, &c.Snmp);
        else if (Name == QLatin1String("config_syslog"))
            ReadSyslogItem(ItemNode, &c.SysLog);
        else if (Name == QLatin1String("config_remctrl"))
            ReadRemoteControlItem(ItemNode, &c.RemoteControl);
    } else if (ElementName == QLatin1String("info")) {
        if (Name == QLatin1String("info_settings"))
            ReadInfoSettings(&Information->ListInfo.Settings, ItemNode);
    }
    // `call` and any other element: no effect; objects are read by ReadChangedItems.
}

// Unlike the changed items, repeats are not merged here: each readable contact or profile is added
// in document order. Objects of other types must still carry a type and a name but are otherwise
// ignored.
void TdmXMLCorvaneBrisal::ReadAddedObjects(XmlNode AddedNode)
{
    TBookObjectBatch books;
    // Every call that gave a name, reported after the book events.
    std::vector<TCallItemConf> calls;
    TCallItemConf record;
    for (XmlNode child = AddedNode.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // The record is reused for all children, so its name is cleared first; otherwise a call
        // that gives no name could be taken for the call before it.
        record.Name.clear();
        if (child.hasLocalName("object")) {
            const QString type = child.requiredAttribute("type");
            const QString name = child.requiredAttribute("name");
            if (type == QLatin1String("obj_contact")) {
                // The list is made before the contact is read, so OnContactsAdded is called even
                // if the read yields nothing. Profiles below follow the same rule.
                TContactList& contacts = books.Contacts();
                if (auto c = ReadContact(child))
                    contacts.AddContact(name, c->Name, c->InterfaceId, c->Phone1, c->Phone2, c->Uri, -1);
            } else if (type == QLatin1String("obj_profile")) {
                TProfileList& profiles = books.Profiles();
                if (auto p = ReadProfile(child)) {
                    p->Name = name;
                    profiles.Add(std::move(p));
                }
            }
        } else if (child.hasLocalName("call")) {
            ReadCallItem(child, record);
            // The record is copied, since the next child overwrites it.
            if (!record.Name.isEmpty())
                calls.push_back(record);
        }
    }
    books.Report(OnContactsAdded, OnProfilesAdded);
    for (const TCallItemConf& call : calls) {
        if (OnCallAdded)
            OnCallAdded(call);
    }
}

// A deleted object is identified by name alone, so the lists carry entries whose other fields were
// not read from the message. Calls are reported from inside the loop, so OnCallDeleted runs before
// the contact and profile events, the reverse of the order for added objects.
void TdmXMLCorvaneBrisal::ReadDeletedObjects(XmlNode DeletedNode)
{
    TBookObjectBatch books;
    TCallItemConf record;
    for (XmlNode child = DeletedNode.firstChild(); !child.isNull(); child = child.nextSibling()) {
        record.Name.clear();
        if (child.hasLocalName("object")) {
            const QString type = child.requiredAttribute("type");
            const QString name = child.requiredAttribute("name");
            if (type == QLatin1String("obj_contact")) {
                books.Contacts().AddContact(name, QString(), 0, QString(), QString(), QString(), -1);
            } else if (type == QLatin1String("obj_profile")) {
                auto p = std::make_unique<TProfile>();
                p->Name = name;
                books.Profiles().Add(std::move(p));
            }
        } else if (child.hasLocalName("call")) {
            // Just the name is filled in; a handler finds the record's other fields at their
            // defaults.
            record.Name = child.requiredAttribute("name");
            if (!record.Name.isEmpty() && OnCallDeleted)
                OnCallDeleted(record);
        }
    }
    books.Report(OnContactsDeleted, OnProfilesDeleted);
}
