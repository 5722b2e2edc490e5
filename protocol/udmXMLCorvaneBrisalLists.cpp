// The device-list dispatcher and the two list replies that go through it.
#include "protocol/udmXMLCorvaneBrisal.h"

#include "protocol/uCorvaneBrisalClassesRoot.h"

using corvane::XmlNode;

void TdmXMLCorvaneBrisal::ReadDeviceList(XmlNode ListNode, TDeviceLists* DeviceLists)
{
    try {
        if (!ListNode.hasLocalName("list") || !ListNode.hasAttribute("name"))
            return;
        const QString name = ListNode.attribute("name");
        TDeviceLists& d = *DeviceLists;
        if (name == QLatin1String("list_audio_routing"))
            ReadListAudioRouting(&d.AudioRouting, ListNode);
        else if (name == QLatin1String("list_ethernet"))
            ReadListEthernet(&d.Ethernets, ListNode);
        else if (name == QLatin1String("list_interface"))
            ReadInterfaces(&d.Interfaces, ListNode);
        else if (name == QLatin1String("list_channel"))
            ReadChannels(&d.Channels, ListNode);
        else if (name == QLatin1String("list_ana_aud_input"))
            ReadListAnaAudInput(&d.AnaAudInputs, ListNode);
        else if (name == QLatin1String("list_ana_aud_output"))
            ReadListAnaAudOutput(&d.AnaAudOutputs, ListNode);
        else if (name == QLatin1String("list_vumeter"))
            ReadListVumeter(&d.VUmeters, ListNode);
        else if (name == QLatin1String("list_headph_output"))
            ReadListHeadphOutput(&d.HeadPhoneOutputs, ListNode);
        else if (name == QLatin1String("list_buzzer"))
            ReadListBuzzer(&d.Buzzers, ListNode);
        else if (name == QLatin1String("list_help"))
            ReadListHelp(&d.Helps, ListNode);
        else if (name == QLatin1String("list_rtc"))
            ReadListRtc(&d.Rtc, ListNode);
        else if (name == QLatin1String("list_dig_bin_input"))
            ReadListDigBinInput(&d.DigBinInputs, ListNode);
        else if (name == QLatin1String("list_dig_bin_output"))
            ReadListDigBinOutput(&d.DigBinOutputs, ListNode);
        else if (name == QLatin1String("list_virt_bin_input"))
            ReadListVirtBinInput(&d.DigVirInputs, ListNode);
        else if (name == QLatin1String("list_virt_bin_output"))
            ReadListVirtBinOutput(&d.DigVirOutputs, ListNode);
        else if (name == QLatin1String("list_sync_output"))
            ReadListSyncOutput(&d.SyncOutputs, ListNode);
        else if (name == QLatin1String("list_dig_aud_output"))
            ReadListDigAudOutput(&d.DigAudOutputs, ListNode);
    } catch (...) {
        // An error ends this list quietly; what was stored before it stays.
    }
}

namespace {
// A list answered on its own (not inside "list_device"), read as the device list reads it.
void ReadStandaloneList(TdmXMLCorvaneBrisal& reader, const char* listName, TDeviceLists* DeviceLists)
{
    try {
        const XmlNode list = reader.FindElement("list", "name", listName);
        if (!list.isNull())
            reader.ReadDeviceList(list, DeviceLists);
    } catch (...) {
    }
}
} // namespace

void TdmXMLCorvaneBrisal::ReadListChannel(TDeviceLists* DeviceLists)
{
    ReadStandaloneList(*this, "list_channel", DeviceLists);
}

void TdmXMLCorvaneBrisal::ReadListInterface(TDeviceLists* DeviceLists)
{
    ReadStandaloneList(*this, "list_interface", DeviceLists);
}
