// Device information, sockets and the device list.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/udmXMLCorvaneBrisalValues.h"

#include "protocol/uCorvaneBrisalClassesInfo.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

using namespace corvane;
using namespace corvane::xmlread;

namespace {

// The `information` block of the `info` element of that name; null when either is missing.
XmlNode InfoBlock(const TdmXMLCorvaneBrisal& reader, const char* name)
{
    const XmlNode info = reader.FindElement("info", "name", name);
    return info.isNull() ? XmlNode() : info.firstChildElement("information");
}

} // namespace

// A null node is allowed and changes nothing, as does an element without an `information` block.
void TdmXMLCorvaneBrisal::ReadInfoSettings(TInfoSettings* Settings, XmlNode InfoNode)
{
    const XmlNode block = InfoNode.isNull() ? XmlNode() : InfoNode.firstChildElement("information");
    if (block.isNull())
        return;
    ReadYesNo(block, "can_restore", Settings->Info.CanRestore);
}

// Each `info` element is looked up separately, so their order in the reply does not matter and a
// missing one leaves the others unaffected. No event is fired; the caller uses the model once this
// returns.
void TdmXMLCorvaneBrisal::ReadListInfo(TListInfo* ListInfo)
{
    // Nothing is reset: what a reply lacks keeps what an earlier reply stored.
    if (const XmlNode settings = FindElement("info", "name", "info_settings"); !settings.isNull())
        ReadInfoSettings(&ListInfo->Settings, settings);

    if (const XmlNode b = InfoBlock(*this, "info_version"); !b.isNull()) {
        TInfoVersionInfo& v = ListInfo->Version.Info;
        ReadText(b, "cpu", v.Cpu);
        ReadText(b, "dsp", v.Dsp);
        ReadText(b, "fpga", v.Fpga);
        ReadText(b, "hw", v.Hw);
        ReadText(b, "slot1", v.Slot1);
        ReadText(b, "slot2", v.Slot2);
    }
    if (const XmlNode b = InfoBlock(*this, "info_vendor"); !b.isNull()) {
        TInfoVendorInfoX& v = ListInfo->Vendor.Info;
        ReadText(b, "name", v.Name);
        ReadText(b, "location", v.Location);
        ReadText(b, "telephone", v.Telephone);
        ReadText(b, "fax", v.Fax);
        ReadText(b, "website", v.Website);
    }
    if (const XmlNode b = InfoBlock(*this, "info_product"); !b.isNull()) {
        TInfoProductInfo& p = ListInfo->Product.Info;
        // Name and model type come from the same text and are set together, so they cannot drift
        // apart; without a name both keep their earlier values.
        WithValue(b, "name", [&](const QString& text) {
            p.Name = text;
            p.ModelType = ModelTokenToModel(text);
        });
    }
    if (const XmlNode b = InfoBlock(*this, "info_equipment"); !b.isNull())
        ReadText(b, "equipment_id", ListInfo->Equipment.Info.EquipmentId);
}

// The list is cleared first, so old sockets vanish even if the reply has none. The event needs the
// `info_socket` element but not its `information` block, so a handler may find an empty list.
void TdmXMLCorvaneBrisal::ReadInfoSocket(TSocketInfoList* Sockets)
{
    Sockets->Clear();
    if (XMLDocument.isEmpty())
        return;
    const XmlNode info = FindElement("info", "name", "info_socket");
    if (info.isNull())
        return;
    if (const XmlNode block = info.firstChildElement("information"); !block.isNull()) {
        // A socket without `value` keeps the value of the socket before it.
        QString value;
        for (XmlNode child = block.firstChild(); !child.isNull(); child = child.nextSibling()) {
            // Declared inside the loop, unlike `value`: a socket that lacks an address is added
            // with an empty one and does not inherit its neighbour's. If the first socket has
            // value "1" and the second has none, both are added under "1", each with its own
            // addresses.
            QString local;
            QString remote;
            if (!child.hasLocalName("socket"))
                continue;
            if (child.hasAttribute("value"))
                value = child.attribute("value");
            ReadText(child, "local_address", local);
            ReadText(child, "remote_address", remote);
            Sockets->AddSocket(value, local, remote);
        }
    }
    fire(OnSocketInfoRead);
}

// One guard surrounds the whole walk, so an error that reaches it skips the remaining children as
// well. A reply without the list leaves DeviceLists untouched.
void TdmXMLCorvaneBrisal::ReadListDevice(TDeviceLists* DeviceLists)
{
    try {
        const XmlNode items = listItems(XmlNode(), "list_device");
        if (items.isNull())
            return;
        for (XmlNode child = items.firstChild(); !child.isNull(); child = child.nextSibling())
            ReadDeviceList(child, DeviceLists);
    } catch (...) {
        // Guarded: what was read before the error stays.
    }
}
