// libFuzzer target of the XML reader: any bytes as a reply and as a
// notification, then every reading the frame offers on what was loaded.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uCorvaneErrors.h"
#include "protocol/uProgramPaths.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A program folder without "log": parse-error files are attempted and fail quietly.
    corvane::SetProgramFilePath(QDir::tempPath() + QStringLiteral("/corvane-fuzz-nolog/ControlCorvane"));
    return 0;
}

namespace {

// The readers that raise do so by design (ECorvaneError); anything else escaping is a fault.
template <typename F>
void raising(F read)
{
    try {
        read();
    } catch (const ECorvaneError&) {
    }
}

void readEverything(TdmXMLCorvaneBrisal& reader, TDeviceLists& lists)
{
    reader.OnChannelOnAirRead = [](TChannelItem* item) { (void)item->Config.interface.size(); };
    reader.OnLineStatusRead = [](const QString& line) { (void)line.size(); };
    reader.ReadListChannel(&lists);
    reader.ReadListInterface(&lists);
    const corvane::XmlNode items = reader.FindElement("list", "name", "list_device").firstChildElement("items");
    for (corvane::XmlNode l = items.firstChild(); !l.isNull(); l = l.nextSibling())
        reader.ReadDeviceList(l, &lists);
    raising([&] { reader.ReadListAnaAudInput(&lists.AnaAudInputs); });
    raising([&] { reader.ReadListAnaAudOutput(&lists.AnaAudOutputs); });
    raising([&] { reader.ReadListRtc(&lists.Rtc); });
    raising([&] { reader.ReadListVirtBinOutput(&lists.DigVirOutputs); });
    raising([&] { reader.ReadListEthernet(&lists.Ethernets); });
    raising([&] { reader.ReadInterfaces(&lists.Interfaces, corvane::XmlNode()); });
    // Changed items of a notification, read by the item readers.
    for (corvane::XmlNode c = reader.XMLDocument.documentElement().firstChildElement("changed").firstChild(); !c.isNull();
         c = c.nextSibling()) {
        raising([&] {
            const QString name = c.requiredAttribute("name");
            if (c.hasLocalName("device")) {
                reader.ReadChannelItem(c, &lists.Channels.ItemByName(name), true);
                reader.ReadEthernetItem(c, lists.Ethernets.ItemByName(name), true);
                reader.ReadIsdnConfig(c, &lists.Interfaces.IsdnByName(name).Config);
            } else if (c.hasLocalName("line")) {
                reader.ReadAoipLine(c, &lists.Interfaces.AoipLineByName(name));
                reader.ReadIsdnLine(c, &lists.Interfaces.IsdnLineByName(name));
                reader.ReadV35Line(c, &lists.Interfaces.V35.Line);
            }
        });
    }
}

// The rest of a "system" reply: information, books, device list, calls, configuration.
void readSystem(TdmXMLCorvaneBrisal& reader, TCorvaneInformation& info)
{
    raising([&] { reader.ReadListInfo(&info.ListInfo); });
    raising([&] { reader.ReadInfoSocket(&info.Sockets); });
    raising([&] { reader.ReadListContact(&info.Books.Contacts); });
    raising([&] { reader.ReadListProfile(&info.Books.Profiles); });
    raising([&] { reader.ReadListProvider(&info.Books.Providers); });
    reader.ReadListDevice(&info.DeviceLists);
    reader.ReadListCall(&info.Calls);
    reader.ReadListConfig(&info.ConfigList);
    TContactList contacts;
    reader.ReadAddedContacts(&contacts);
    TProfileList profiles;
    reader.ReadAddedProfiles(&profiles);
}

// A whole notification, with the book and call events using what they are handed.
void readNotification(TdmXMLCorvaneBrisal& reader, TCorvaneInformation& info)
{
    reader.OnContactsAdded = [](int, TContactList* l) { (void)l->Count(); };
    reader.OnContactsDeleted = [](int, TContactList* l) { (void)l->Count(); };
    reader.OnContactChanged = [](int, TContactList* l) { (void)l->Count(); };
    reader.OnProfilesAdded = [](int, TProfileList* l) { (void)l->Count(); };
    reader.OnProfileChanged = [](int, TProfileList* l) { (void)l->Count(); };
    reader.OnProviderChanged = [](TProvider* p) { (void)p->Conf.Host.size(); };
    reader.OnCallAdded = [](const TCallItemConf& c) { (void)c.Name.size(); };
    reader.OnCallDeleted = [](const TCallItemConf& c) { (void)c.Name.size(); };
    raising([&] { reader.ReadNotification(&info); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TDeviceLists lists;  // one model across inputs, as a device object keeps it
    static TCorvaneInformation info;
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        TdmXMLCorvaneBrisal reader;
        int id = -1;
        if (reader.LoadReply(body, id)) {
            int changeId = 0;
            reader.GetUpdateResult(changeId);
            reader.GetUpdateError();
            readEverything(reader, lists);
            readSystem(reader, info);
        }
    }
    {
        TdmXMLCorvaneBrisal reader;
        if (reader.LoadNotification(body)) {
            readEverything(reader, lists);
            readNotification(reader, info);
        }
    }
    return 0;
}
