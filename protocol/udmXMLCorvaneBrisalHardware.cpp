// The device items of the hardware tree: analogue inputs and outputs, routing,
// vu-meter, headphones, buzzer, help request, clock, GPIs and GPOs (real and
// virtual), sync output, digital audio output and the Ethernet modules.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/udmXMLCorvaneBrisalValues.h"

#include "protocol/uCorvaneBrisalClassesIO.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <initializer_list>

using corvane::XmlNode;
using namespace corvane::xmlread;

namespace {

// Analogue bus by name: "PRG" 0, "CRD" 1, any other text 2.
quint8 busOf(const QString& text)
{
    // The comparison is exact and case-sensitive, so "prg" gives 2, just as an unknown bus does.
    if (text == QLatin1String("PRG"))
        return 0;
    if (text == QLatin1String("CRD"))
        return 1;
    return 2;
}

} // namespace

// Each device name of the list in order; the item reader runs for every one the `items` block holds.
// The name handed to it lives for the call only.
// All of them are looked up in one walk of the block (the same elements as one search each).
template <typename Read>
static void readDevices(const TdmXMLCorvaneBrisal& reader, XmlNode items, std::initializer_list<const char*> names,
                        Read read)
{
    // Room for sixteen results. The longest list passed in this file has nine names; a list of
    // more than sixteen needs a larger array, as nothing checks the index.
    XmlNode found[16];
    reader.FindElements("device", "name", names, found, items);
    int i = 0;
    for (const char* name : names) {
        // The index moves on before the null test, so results stay in step with the names. If only
        // the second device exists, found[0] is skipped and found[1] still meets the second name.
        const XmlNode device = found[i++];
        if (device.isNull())
            continue;
        // The model item is looked up by the name: shown in place, not copied.
        QChar text[32];
        // Counts the characters copied. "dev_ana_aud_input_mic1" ends the loop at n = 22, on its
        // terminating zero.
        qsizetype n = 0;
        for (; n < 32 && name[n] != '\0'; ++n)
            text[n] = QLatin1Char(name[n]);
        // A terminating zero at n means the whole name fitted, which holds for up to 32
        // characters, and the string then merely points into the local buffer. A longer name stops
        // at n = 32 on another character and is converted into a string of its own, so it is not
        // cut off.
        read(device, name[n] == '\0' ? QString::fromRawData(text, n) : QString::fromLatin1(name));
    }
}

// ------------------------------------------------------------------ list readers

void TdmXMLCorvaneBrisal::ReadListAnaAudInput(TAnaAudInputItems* Items, XmlNode ListNode)
{
    // The reset comes before both checks, so an empty document or a reply without this list leaves
    // the inputs at their reset state and not at earlier values.
    Items->Reset();
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_ana_aud_input");
    if (items.isNull())
        return;
    readDevices(*this, items,
                {"dev_ana_aud_input_1", "dev_ana_aud_input_2", "dev_ana_aud_input_mic1", "dev_ana_aud_input_mic2",
                 "dev_ana_aud_input_mic3", "dev_ana_aud_input_mic4", "dev_ana_aud_input_line", "dev_ana_aud_input_mic"},
                [&](XmlNode device, const QString& name) {
                    // A device the model has no item for is ignored; the other names are still
                    // read.
                    if (TAnaAudInItem* item = Items->ItemByName(name))
                        ReadAnaAudInputItem(device, item);
                });
}

// Works as for the inputs, reset first. The feedback device is handled as one more output, with
// the same reader and the same event.
void TdmXMLCorvaneBrisal::ReadListAnaAudOutput(TAnaAudOuputItems* Items, XmlNode ListNode)
{
    Items->Reset();
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_ana_aud_output");
    if (items.isNull())
        return;
    readDevices(*this, items,
                {"dev_ana_aud_output_1", "dev_ana_aud_output_2", "dev_ana_aud_output_3", "dev_ana_aud_output_4",
                 "dev_ana_aud_output_hp1", "dev_ana_aud_output_hp2", "dev_ana_aud_output_line", "dev_ana_aud_output_hp",
                 "dev_ana_aud_feedback"},
                [&](XmlNode device, const QString& name) {
                    if (TAnaAudOutItem* item = Items->ItemByName(name))
                        ReadAnaAudOutputItem(device, item);
                });
}

// There is no reset here: without the list, the device or its mode, the routing read earlier stays
// in place.
void TdmXMLCorvaneBrisal::ReadListAudioRouting(TAudioRoutingItems* Items, XmlNode ListNode)
{
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_audio_routing");
    if (items.isNull())
        return;
    readDevices(*this, items, {"dev_ana_aud_routing_1"},
                [&](XmlNode device, const QString&) { ReadAudioRoutingItem(device, &Items->Item); });
}

// As with the routing, the stored mode survives a reply that does not mention the vu-meter.
void TdmXMLCorvaneBrisal::ReadListVumeter(TVUmetersItems* Items, XmlNode ListNode)
{
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_vumeter");
    if (items.isNull())
        return;
    readDevices(*this, items, {"dev_vumeter_1"}, [&](XmlNode device, const QString&) { ReadVumeterItem(device, &Items->Item); });
}

// The reset waits until the list is found. A reply without the list therefore keeps the old
// sources, while a list that lacks the device leaves the item reset.
void TdmXMLCorvaneBrisal::ReadListHeadphOutput(THeadPhoneOutItems* Items, XmlNode ListNode)
{
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_headph_output");
    if (items.isNull())
        return;
    Items->Reset();
    readDevices(*this, items, {"dev_headph_output_1"},
                [&](XmlNode device, const QString&) { ReadHeadphOutputItem(device, &Items->Item); });
}

// Same order as for the headphones: the old settings are dropped only when the reply holds a
// buzzer list to replace them.
void TdmXMLCorvaneBrisal::ReadListBuzzer(TBuzzersItems* Items, XmlNode ListNode)
{
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_buzzer");
    if (items.isNull())
        return;
    Items->Reset();
    readDevices(*this, items, {"dev_buzzer_1"}, [&](XmlNode device, const QString&) { ReadBuzzerItem(device, &Items->Item); });
}

// Resets once the list is found, then looks for a single device, whose name does not follow the
// `dev_..._1` pattern of the others.
void TdmXMLCorvaneBrisal::ReadListHelp(THelpsItems* Items, XmlNode ListNode)
{
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_help");
    if (items.isNull())
        return;
    Items->Reset();
    readDevices(*this, items, {"help_button"}, [&](XmlNode device, const QString&) { ReadHelpItem(device, &Items->Item); });
}

// An absent list keeps the last clock value; a list without the clock device leaves the value that
// the reset gives.
void TdmXMLCorvaneBrisal::ReadListRtc(TRtcItems* Items, XmlNode ListNode)
{
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_rtc");
    if (items.isNull())
        return;
    Items->Reset();
    readDevices(*this, items, {"dev_rtc_1"}, [&](XmlNode device, const QString&) { ReadRtcItem(device, &Items->Item); });
}

// Resets once the list is found. The result of ItemByName goes to the reader without a test, so
// the model must have an item for each of the four names; a name added here needs one as well.
void TdmXMLCorvaneBrisal::ReadListDigBinInput(TDigBinInputItems* Items, XmlNode ListNode)
{
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_dig_bin_input");
    if (items.isNull())
        return;
    Items->Reset();
    readDevices(*this, items, {"dev_dig_bin_input_1", "dev_dig_bin_input_2", "dev_dig_bin_input_3", "dev_dig_bin_input_4"},
                [&](XmlNode device, const QString& name) { ReadDigBinInputItem(device, Items->ItemByName(name)); });
}

// Follows the inputs' scheme with six names. Here too the model needs an item for each name in the
// list.
void TdmXMLCorvaneBrisal::ReadListDigBinOutput(TDigBinOutputItems* Items, XmlNode ListNode)
{
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_dig_bin_output");
    if (items.isNull())
        return;
    Items->Reset();
    readDevices(*this, items,
                {"dev_dig_bin_output_1", "dev_dig_bin_output_2", "dev_dig_bin_output_3", "dev_dig_bin_output_4",
                 "dev_dig_bin_output_5", "dev_dig_bin_output_6"},
                [&](XmlNode device, const QString& name) { ReadDigBinOutputItem(device, Items->ItemByName(name)); });
}

// Virtual inputs share ReadVirtBinItem with the virtual outputs. The item itself tells the reader
// which direction it has, so this method passes no flag.
void TdmXMLCorvaneBrisal::ReadListVirtBinInput(TDigVirInputItems* Items, XmlNode ListNode)
{
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_virt_bin_input");
    if (items.isNull())
        return;
    Items->Reset();
    readDevices(*this, items,
                {"dev_virt_bin_input_1", "dev_virt_bin_input_2", "dev_virt_bin_input_3", "dev_virt_bin_input_4"},
                [&](XmlNode device, const QString& name) { ReadVirtBinItem(device, Items->ItemByName(name)); });
}

// Differs from the virtual inputs in the list, the six names and the items; the IsInput flag of
// those items makes the shared reader choose the output function table.
void TdmXMLCorvaneBrisal::ReadListVirtBinOutput(TDigVirOutputItems* Items, XmlNode ListNode)
{
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_virt_bin_output");
    if (items.isNull())
        return;
    Items->Reset();
    readDevices(*this, items,
                {"dev_virt_bin_output_1", "dev_virt_bin_output_2", "dev_virt_bin_output_3", "dev_virt_bin_output_4",
                 "dev_virt_bin_output_5", "dev_virt_bin_output_6"},
                [&](XmlNode device, const QString& name) { ReadVirtBinItem(device, Items->ItemByName(name)); });
}

// Without a reset, a reply that lacks the sync output leaves its source as it was.
void TdmXMLCorvaneBrisal::ReadListSyncOutput(TSyncOutputItems* Items, XmlNode ListNode)
{
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_sync_output");
    if (items.isNull())
        return;
    readDevices(*this, items, {"dev_sync_output_1"},
                [&](XmlNode device, const QString&) { ReadSyncOutputItem(device, &Items->Item); });
}

// Nothing is reset, the item's Present flag included: once set by the item reader, it is not
// cleared by a later reply that lacks the device.
void TdmXMLCorvaneBrisal::ReadListDigAudOutput(TDigAudOutputItems* Items, XmlNode ListNode)
{
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_dig_aud_output");
    if (items.isNull())
        return;
    readDevices(*this, items, {"dev_dig_aud_output_1"},
                [&](XmlNode device, const QString&) { ReadDigAudOutputItem(device, &Items->Item); });
}

void TdmXMLCorvaneBrisal::ReadListEthernet(TEthernetItems* Items, XmlNode ListNode)
{
    // Reset ahead of the checks, so both modules lose their old addresses even when the reply has
    // no Ethernet list.
    Items->Reset();
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_ethernet");
    if (items.isNull())
        return;
    // The `false` marks a plain list read, so OnEthernetChanged is not fired from here;
    // OnEthernetRead comes once for each module that has a configuration.
    readDevices(*this, items, {"dev_ethernet_1", "dev_ethernet_2"},
                [&](XmlNode device, const QString& name) { ReadEthernetItem(device, Items->ItemByName(name), false); });
}

// ------------------------------------------------------------------ item readers

void TdmXMLCorvaneBrisal::ReadAnaAudInputItem(XmlNode ItemNode, TAnaAudInItem* Item)
{
    // The status sits beside the `configuration` block, not in it, so it is stored even when the
    // method returns early. In that case no event is fired.
    ReadText(ItemNode, "status", Item->Status);
    const corvane::XmlBlock c(ItemNode.firstChildElement("configuration"));
    if (c.isNull())
        return;
    TAnaAudInConfig& cfg = Item->Config;
    ReadNumber(c, "gain", cfg.Gain);
    ReadNumber(c, "reference_gain", cfg.ReferenceGain);
    WithToken(c, "bus", [&](const QString& v) { cfg.Bus = busOf(v); });
    ReadExactYes(c, "enabled", cfg.Enabled);
    ReadExactYes(c, "phantom", cfg.Phantom);
    ReadExactYes(c, "on_air", cfg.OnAir);
    // Both equaliser bands go through one setter, bass as band 1 and treble as band 2. The cast
    // keeps 16 bits: -3 stays -3, but 40000 would become -25536.
    WithNumber(c, "eq_bass", [&](int v) { cfg.SetEq(1, static_cast<qint16>(v)); });
    WithNumber(c, "eq_treble", [&](int v) { cfg.SetEq(2, static_cast<qint16>(v)); });
    fire(OnAnaAudInputRead);
}

void TdmXMLCorvaneBrisal::ReadAnaAudOutputItem(XmlNode ItemNode, TAnaAudOutItem* Item)
{
    // As for the inputs, a device without `configuration` updates its status and fires nothing.
    ReadText(ItemNode, "status", Item->Status);
    const corvane::XmlBlock c(ItemNode.firstChildElement("configuration"));
    if (c.isNull())
        return;
    TAnaAudOutConfig& cfg = Item->Config;
    ReadNumber(c, "gain", cfg.Gain);
    // The number is narrowed to 16 signed bits, so values from -32768 to 32767 pass unchanged.
    WithNumber(c, "txrxmix", [&](int v) { cfg.TxRxMix = static_cast<qint16>(v); });
    ReadNumber(c, "attenuation", cfg.Attenuation);
    ReadNumber(c, "level", cfg.Level);
    ReadExactYes(c, "prog", cfg.Prog);
    ReadExactYes(c, "mic", cfg.Mic);
    ReadExactYes(c, "line_bt", cfg.LineBt);
    WithToken(c, "bus", [&](const QString& v) { cfg.Bus = busOf(v); });
    fire(OnAnaAudOutputRead);
}

void TdmXMLCorvaneBrisal::ReadAudioRoutingItem(XmlNode ItemNode, TDevAnaAudRouting* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    // The text is converted first and then handed to the config's setter; if the mode is missing,
    // the setter is not called, yet the event below still fires.
    WithToken(c, "mode", [&](const QString& v) { Item->Config.SetMode(TextToAudioRouting(v)); });
    fire(OnAudioRoutingRead);
}

void TdmXMLCorvaneBrisal::ReadVumeterItem(XmlNode ItemNode, TVUmetersItem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    ReadToken(c, "mode", Item->Conf.Mode, TextToVumeterMode);
    fire(OnVumeterRead);
}

// Left and right are read independently: a block with one of them changes that side and leaves the
// other as it was. One event covers both.
void TdmXMLCorvaneBrisal::ReadHeadphOutputItem(XmlNode ItemNode, THeadPhoneOutItem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    ReadToken(c, "left_source", Item->Conf.LeftSource, TextToHeadphSource);
    ReadToken(c, "right_source", Item->Conf.RightSource, TextToHeadphSource);
    fire(OnHeadphOutputRead);
}

void TdmXMLCorvaneBrisal::ReadBuzzerItem(XmlNode ItemNode, TBuzzersItem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    ReadYesNo(c, "ring_on_call", Item->Conf.RingOnCall);
    ReadYesNo(c, "test", Item->Conf.Test);
    fire(OnBuzzerRead);
}

void TdmXMLCorvaneBrisal::ReadHelpItem(XmlNode ItemNode, THelpsItem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    ReadYesNo(c, "activate", Item->Conf.Activate);
    fire(OnHelpButtonRead);
}

void TdmXMLCorvaneBrisal::ReadRtcItem(XmlNode ItemNode, TRtcItem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    // The conversion is a member function of this class, hence the captured `this`, whereas the
    // other token readers here use free functions.
    ReadToken(c, "time", Item->Conf.Time, [this](const QString& t) { return readClockDateTime(t); });
    fire(OnRtcRead);
}

// Mode and function are both stored before the event, so a handler sees them as a pair from the
// same block.
void TdmXMLCorvaneBrisal::ReadDigBinInputItem(XmlNode ItemNode, TDigBinInputItem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    ReadToken(c, "mode", Item->Config.Mode, TextToGpiMode);
    ReadToken(c, "function", Item->Config.Function, TextToGpiFunction);
    fire(OnDigBinInputRead);
}

void TdmXMLCorvaneBrisal::ReadDigBinOutputItem(XmlNode ItemNode, TDigBinOutputItem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    ReadToken(c, "function", Item->Config.Function, TextToGpoFunction);
    fire(OnDigBinOutputRead);
}

// Serves virtual inputs and outputs alike. Item->IsInput must be right before the call, because it
// selects both the table that translates `function` and the event at the end.
void TdmXMLCorvaneBrisal::ReadVirtBinItem(XmlNode ItemNode, TDigVirtualtem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    TDigVirtualItemConfig& cfg = Item->Config;
    ReadNumber(c, "virt_id", cfg.VirtId);
    // The same element name has two vocabularies. For an input the text goes through the GPI table
    // into InputFunction, for an output through the GPO table into OutputFunction; the other field
    // is left alone.
    WithToken(c, "function", [&](const QString& v) {
        if (Item->IsInput)
            cfg.InputFunction = TextToGpiFunction(v);
        else
            cfg.OutputFunction = TextToGpoFunction(v);
    });
    // One address field: dest_ip wins when both are there.
    ReadText(c, "filter_ip", cfg.Ip);
    ReadText(c, "dest_ip", cfg.Ip);
    // Virtual items raise the same events as the real ones, and no argument is passed, so a
    // handler has to consult the model to see what changed.
    fire(Item->IsInput ? OnDigBinInputRead : OnDigBinOutputRead);
}

void TdmXMLCorvaneBrisal::ReadSyncOutputItem(XmlNode ItemNode, TSyncOutputItem* Item)
{
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    ReadToken(c, "source", Item->Conf.Source, TextToSyncSource);
    fire(OnSyncOutputRead);
}

void TdmXMLCorvaneBrisal::ReadDigAudOutputItem(XmlNode ItemNode, TDigAudOutputItem* Item)
{
    // Set before the `configuration` check: a device element without settings still counts as
    // present, though it fires no event.
    Item->Present = true;
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (c.isNull())
        return;
    ReadToken(c, "sync_mode", Item->Conf.SyncMode, TextToSyncMode);
    fire(OnSyncOutputRead);
}

// The two blocks are independent: `information` fills Info, `configuration` fills Config, and
// either may be absent. An address in one is not copied to the other, so Info.ip and Config.ip can
// differ. The events depend on `configuration` alone; a device with just `information` or a status
// updates the model silently.
void TdmXMLCorvaneBrisal::ReadEthernetItem(XmlNode ItemNode, TEthernetITem* Item, bool Notification)
{
    const XmlNode info = ItemNode.firstChildElement("information");
    if (!info.isNull()) {
        ReadText(info, "ip", Item->Info.ip);
        ReadText(info, "mask", Item->Info.mask);
        ReadText(info, "gateway", Item->Info.gateway);
        ReadText(info, "dns", Item->Info.dns);
    }
    const XmlNode c = ItemNode.firstChildElement("configuration");
    if (!c.isNull()) {
        ReadYesNo(c, "dhcp", Item->Config.dhcp);
        ReadText(c, "ip", Item->Config.ip);
        ReadText(c, "mask", Item->Config.mask);
        ReadText(c, "gateway", Item->Config.gateway);
        ReadText(c, "dns", Item->Config.dns);
        fire(OnEthernetRead);
    }
    // The status is stored after OnEthernetRead but before OnEthernetChanged, so only a handler of
    // the latter can count on the new status.
    ReadText(ItemNode, "status", Item->Status);
    // With Notification true and a configuration present, both events fire, the read event first.
    if (Notification && !c.isNull())
        fire(OnEthernetChanged);
}
