/*
 * Sets up the fixed analogue audio and Ethernet items, writes the Ethernet settings as XML, and
 * brings configuration and program-wide data back to a starting state. The items are created once
 * in the constructors, and the resets here work on them in place. TCorvaneInformation::Clear
 * starts the wider reset and reaches the configuration sections through TConfigList::Reset.
 */
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include "protocol/uItemXmlWriter.h"

using corvane::itemxml::Element;

// ------------------------------------------------------------ analogue holders

TAnaAudInputItems::TAnaAudInputItems()
{
    for (const char* name : {"dev_ana_aud_input_1", "dev_ana_aud_input_2", "dev_ana_aud_input_mic",
                             "dev_ana_aud_input_mic1", "dev_ana_aud_input_mic2", "dev_ana_aud_input_mic3",
                             "dev_ana_aud_input_mic4", "dev_ana_aud_input_line"})
        FItems.push_back(std::make_unique<TAnaAudInItem>(QString::fromLatin1(name)));
    // Relies on the line input being last in the list above; a name added after it would be the
    // one disabled.
    FItems.back()->Config.Enabled = false;
}

TAnaAudOuputItems::TAnaAudOuputItems()
{
    for (const char* name : {"dev_ana_aud_output_1", "dev_ana_aud_output_2", "dev_ana_aud_output_3",
                             "dev_ana_aud_output_4", "dev_ana_aud_output_hp", "dev_ana_aud_output_hp1",
                             "dev_ana_aud_output_hp2", "dev_ana_aud_output_line", "dev_ana_aud_feedback"})
        FItems.push_back(std::make_unique<TAnaAudOutItem>(QString::fromLatin1(name)));
}

void TAnaAudOuputItems::Reset()
{
    // The whole name is compared, so the hp item keeps its state while hp1 and hp2 are reset.
    for (auto& item : FItems)
        if (item->Name != QLatin1String("dev_ana_aud_output_hp"))
            item->Reset();
}

// ------------------------------------------------------------ Ethernet modules

TEthernetITem::TEthernetITem(const QString& name)
    : Name(name)
{
}

void TEthernetITem::Reset()
{
    // Name is kept, since GetXml writes it to identify the module.
    Status.clear();
    Info = TEthernetInfo();
    Config = TEthernetConfig();
    UsedByLink = false;
}

QString TEthernetITem::GetXml() const
{
    // The address fields are written whether or not dhcp is on; Status, Info and UsedByLink are
    // left out.
    return Element(QStringLiteral("device"), Name,
                   {{QStringLiteral("dhcp"), BoolToYesNo(Config.dhcp)},
                    {QStringLiteral("ip"), Config.ip},
                    {QStringLiteral("mask"), Config.mask},
                    {QStringLiteral("gateway"), Config.gateway},
                    {QStringLiteral("dns"), Config.dns}});
}

TEthernetItems::TEthernetItems()
    : FFirst(std::make_unique<TEthernetITem>(QStringLiteral("dev_ethernet_1")))
    , FSecond(std::make_unique<TEthernetITem>(QStringLiteral("dev_ethernet_2")))
{
}

TEthernetITem* TEthernetItems::GetItem(int index) const
{
    switch (index) {
    case 0: return FFirst.get();
    case 1: return FSecond.get();
    default: return nullptr;
    }
}

TEthernetITem* TEthernetItems::ItemByName(const QString& name) const
{
    // An unknown or empty name gives the first module, so the result is never null, unlike GetItem
    // with a bad index. The comparison is case-sensitive.
    return GetItem(name == QLatin1String("dev_ethernet_2") ? 1 : 0);
}

void TEthernetItems::Reset()
{
    FFirst->Reset();
    FSecond->Reset();
}

QString TEthernetItems::GetXml() const
{
    // The line break only separates the two elements; none follows the last.
    return FFirst->GetXml() + corvane::itemxml::kCrLf + FSecond->GetXml();
}

QString TEthernetItems::GetXmlFirst() const
{
    return FFirst->GetXml();
}

// ----------------------------------------------------------- configuration list

TConfigList::TConfigList()
{
    Reset();
}

// The constructor runs this too, so a section added to the class needs its call here, or it keeps
// old values when TCorvaneInformation is cleared.
void TConfigList::Reset()
{
    RemoteControl.Reset();
    AncillaryData.Reset();
    WebUser.Reset();
    VumeterSending.Reset();
    Snmp.Reset();
    SysLog.Reset();
    Qwp.Reset();
}

// ------------------------------------------------------------------------- root

void TCorvaneInformation::Clear()
{
    Calls.Clear();
    Books.Clear(); // contacts and profiles; the provider slots stay
    ConfigList.Reset();
    Sockets.Clear();
    ListInfo.Reset();
}
