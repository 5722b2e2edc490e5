// The device-list dispatcher and the two list replies that go through it.
#include "protocol/udmXMLCorvaneBrisal.h"

#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <cstring>

using corvane::XmlNode;

void TdmXMLCorvaneBrisal::ReadDeviceList(XmlNode ListNode, TDeviceLists* DeviceLists)
{
    try {
        if (!ListNode.hasLocalName("list"))
            return;
        // The name's bytes as the document holds them: the names asked for are ASCII.
        const char* name = ListNode.attributeUtf8("name");
        if (!name)
            return;
        auto is = [name](const char* listName) { return std::strcmp(name, listName) == 0; };
        TDeviceLists& d = *DeviceLists;
        if (is("list_audio_routing"))
            ReadListAudioRouting(&d.AudioRouting, ListNode);
        else if (is("list_ethernet"))
            ReadListEthernet(&d.Ethernets, ListNode);
        else if (is("list_interface"))
            ReadInterfaces(&d.Interfaces, ListNode);
        else if (is("list_channel"))
            ReadChannels(&d.Channels, ListNode);
        else if (is("list_ana_aud_input"))
            ReadListAnaAudInput(&d.AnaAudInputs, ListNode);
        else if (is("list_ana_aud_output"))
            ReadListAnaAudOutput(&d.AnaAudOutputs, ListNode);
        else if (is("list_vumeter"))
            ReadListVumeter(&d.VUmeters, ListNode);
        else if (is("list_headph_output"))
            ReadListHeadphOutput(&d.HeadPhoneOutputs, ListNode);
        else if (is("list_buzzer"))
            ReadListBuzzer(&d.Buzzers, ListNode);
        else if (is("list_help"))
            ReadListHelp(&d.Helps, ListNode);
        else if (is("list_rtc"))
            ReadListRtc(&d.Rtc, ListNode);
        else if (is("list_dig_bin_input"))
            ReadListDigBinInput(&d.DigBinInputs, ListNode);
        else if (is("list_dig_bin_output"))
            ReadListDigBinOutput(&d.DigBinOutputs, ListNode);
        else if (is("list_virt_bin_input"))
            ReadListVirtBinInput(&d.DigVirInputs, ListNode);
        else if (is("list_virt_bin_output"))
            ReadListVirtBinOutput(&d.DigVirOutputs, ListNode);
        else if (is("list_sync_output"))
            ReadListSyncOutput(&d.SyncOutputs, ListNode);
        else if (is("list_dig_aud_output"))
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
