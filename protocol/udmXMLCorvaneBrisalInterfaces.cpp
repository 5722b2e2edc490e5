// Call interfaces: V.35, AoIP with its lines and replicas, the two ISDN modules.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/udmXMLCorvaneBrisalValues.h"

#include "protocol/uCorvaneBrisalClassesInterfaces.h"

#include <initializer_list>
#include <memory>

using corvane::XmlNode;
using namespace corvane::xmlread;

namespace {

// Shared by the V.35, AoIP and ISDN readers. Info may be any type with these three setters, and a
// setter is called only when its element is found, so other values stay as the reset left them.
template <typename Info>
void readInterfaceInfo(XmlNode device, Info& info)
{
    const XmlNode block = device.firstChildElement("information");
    if (block.isNull())
        return;
    WithValue(block, "display_name", [&](const QString& v) { info.SetDisplayName(v); });
    WithNumber(block, "min_bitrate", [&](int v) { info.SetMinBitrate(v); });
    WithNumber(block, "max_bitrate", [&](int v) { info.SetMaxBitrate(v); });
}

} // namespace

// Refreshes all four interfaces in one of two ways. With no list node each interface finds its own
// list in the document; with one, a single walk finds all four devices. Either way an interface is
// reset before it is read, and the order is V.35, AoIP, first ISDN, second ISDN.
void TdmXMLCorvaneBrisal::ReadInterfaces(TInterfacesItems* Interfaces, XmlNode ListNode)
{
    if (ListNode.isNull()) {
        // Each interface then looks for a list of its own.
        ReadListV35(&Interfaces->V35, ListNode);
        ReadListAoip(&Interfaces->Aoip, ListNode);
        ReadListIsdn(&Interfaces->Isdn1, ListNode);
        ReadListIsdn(&Interfaces->Isdn2, ListNode);
        return;
    }
    // One list for all four: their elements are found in one walk of its `items`,
    // then each interface is reset and read in turn, as on its own.
    const bool empty = XMLDocument.isEmpty();
    // The entries start out null. If the list has no `items`, they stay so, and each device reader
    // returns at once, leaving its interface reset.
    XmlNode found[4];
    const XmlNode items = ListNode.firstChildElement("items");
    if (!empty && !items.isNull()) {
        // These arrays own the UTF-8 bytes that `values` points into, so they must live until
        // FindElements returns. Their order fixes the meaning of the results: found[0] is V.35,
        // found[1] AoIP, found[2] and found[3] the ISDN modules.
        const QByteArray names[4] = {Interfaces->V35.Name.toUtf8(), Interfaces->Aoip.Name.toUtf8(),
                                     Interfaces->Isdn1.Name.toUtf8(), Interfaces->Isdn2.Name.toUtf8()};
        const char* values[4];
        size_t lengths[4];
        for (int i = 0; i < 4; ++i) {
            values[i] = names[i].constData();
            lengths[i] = static_cast<size_t>(names[i].size());
        }
        FindElements("device", "name", values, lengths, 4, found, items);
    }
    // Reset runs even for an empty document; only the reading is skipped. Each interface is
    // finished before the next is reset, so a line event of V.35 fires while the others still hold
    // their earlier data.
    Interfaces->V35.Reset();
    if (!empty)
        readV35Device(&Interfaces->V35, found[0]);
    Interfaces->Aoip.Reset();
    if (!empty)
        readAoipDevice(&Interfaces->Aoip, found[1]);
    Interfaces->Isdn1.Reset();
    if (!empty)
        readIsdnDevice(&Interfaces->Isdn1, found[2]);
    Interfaces->Isdn2.Reset();
    if (!empty)
        readIsdnDevice(&Interfaces->Isdn2, found[3]);
}

// The lines block of an interface and, in one walk of it, the lines of those names.
static void findLines(const TdmXMLCorvaneBrisal& reader, XmlNode device, std::initializer_list<const QString*> lineNames,
                      XmlNode* found)
{
    const XmlNode lines = device.firstChildElement("lines");
    // Room for two names, the most an interface passes here. A third line would need all three
    // arrays enlarged, as the loop does not check the count.
    QByteArray names[2];
    const char* values[2];
    size_t lengths[2];
    int count = 0;
    for (const QString* name : lineNames) {
        names[count] = name->toUtf8();
        values[count] = names[count].constData();
        lengths[count] = static_cast<size_t>(names[count].size());
        ++count;
    }
    // Without a `lines` block the results are set to null explicitly, so the caller can test each
    // entry whatever the array held before.
    if (lines.isNull()) {
        for (int i = 0; i < count; ++i)
            found[i] = XmlNode();
        return;
    }
    reader.FindElements("line", "name", values, lengths, count, found, lines);
}

// The interface element of a list: the element of the interface's own name in `items`.
XmlNode TdmXMLCorvaneBrisal::interfaceElement(XmlNode ListNode, const char* ListName, const QString& Name) const
{
    // An empty document, a missing list and a missing device all give a null node, which the
    // device readers take as nothing to read.
    if (XMLDocument.isEmpty())
        return XmlNode();
    const XmlNode items = listItems(ListNode, ListName);
    if (items.isNull())
        return XmlNode();
    // The temporary UTF-8 array lives until the end of this full expression, long enough for the
    // search; keeping its pointer for later use would not be valid.
    return FindElement("device", "name", Name.toUtf8().constData(), items);
}

// The reset comes before the search, so a V.35 interface that the reply lacks ends up reset, not
// with old data.
void TdmXMLCorvaneBrisal::ReadListV35(TDeviceV35* V35, XmlNode ListNode)
{
    V35->Reset();
    readV35Device(V35, interfaceElement(ListNode, "list_v35", V35->Name));
}

// Reads an element that was already found and does no reset: both callers must reset the interface
// beforehand, or values that the element lacks would survive from the last read.
void TdmXMLCorvaneBrisal::readV35Device(TDeviceV35* V35, XmlNode device)
{
    if (device.isNull())
        return;
    readInterfaceInfo(device, V35->Info);
    const XmlNode config = device.firstChildElement("configuration");
    if (!config.isNull())
        WithToken(config, "mode", [&](const QString& v) { V35->Config.SetMode(TextToV35Mode(v)); });
    XmlNode line;
    // A single name, so the address of one node serves as a result array of one entry.
    findLines(*this, device, {&V35->Line.Name}, &line);
    if (!line.isNull())
        ReadV35Line(line, &V35->Line);
    const XmlNode formats = device.firstChildElement("audio_formats");
    if (!formats.isNull())
        ReadAudioFormats(formats, &V35->Formats, true);
}

void TdmXMLCorvaneBrisal::ReadListAoip(TDeviceAOIP* Aoip, XmlNode ListNode)
{
    Aoip->Reset();
    readAoipDevice(Aoip, interfaceElement(ListNode, "list_aoip", Aoip->Name));
}

// Expects a freshly reset interface, like the V.35 reader. The lines are read before the audio
// formats, so the line events fire while Formats is still in its reset state.
void TdmXMLCorvaneBrisal::readAoipDevice(TDeviceAOIP* Aoip, XmlNode device)
{
    if (device.isNull())
        return;
    readInterfaceInfo(device, Aoip->Info);
    const XmlNode config = device.firstChildElement("configuration");
    if (!config.isNull()) {
        WithValue(config, "stun_server", [&](const QString& v) { Aoip->Config.SetStunServer(v); });
        WithNumber(config, "stun_port", [&](int v) { Aoip->Config.SetStunPort(v); });
    }
    XmlNode lines[2];
    // Results follow the order of the names, not of the document: lines[0] belongs to Line1 even
    // if the reply lists the second line first.
    findLines(*this, device, {&Aoip->Line1.Name, &Aoip->Line2.Name}, lines);
    if (!lines[0].isNull())
        ReadAoipLine(lines[0], &Aoip->Line1);
    if (!lines[1].isNull())
        ReadAoipLine(lines[1], &Aoip->Line2);
    const XmlNode formats = device.firstChildElement("audio_formats");
    if (!formats.isNull())
        ReadAudioFormats(formats, &Aoip->Formats, false);
}

// Used for both modules; Isdn->Name decides which device element is taken from the list.
void TdmXMLCorvaneBrisal::ReadListIsdn(TDeviceISDN* Isdn, XmlNode ListNode)
{
    Isdn->Reset();
    readIsdnDevice(Isdn, interfaceElement(ListNode, "list_isdn", Isdn->Name));
}

void TdmXMLCorvaneBrisal::readIsdnDevice(TDeviceISDN* Isdn, XmlNode device)
{
    if (device.isNull())
        return;
    // Reached only when the device element exists, so the module is marked present even if that
    // element has no further content.
    Isdn->SetPresent(true);
    readInterfaceInfo(device, Isdn->Info);
    ReadIsdnConfig(device, &Isdn->Config);
    XmlNode lines[2];
    findLines(*this, device, {&Isdn->Line1.Name, &Isdn->Line2.Name}, lines);
    if (!lines[0].isNull())
        ReadIsdnLine(lines[0], &Isdn->Line1);
    if (!lines[1].isNull())
        ReadIsdnLine(lines[1], &Isdn->Line2);
    const XmlNode formats = device.firstChildElement("audio_formats");
    if (!formats.isNull())
        ReadAudioFormats(formats, &Isdn->Formats, true);
}

// Takes the device element, not the `configuration` block, and finds the block itself. Each
// setting is independent: an absent one does not call its setter.
void TdmXMLCorvaneBrisal::ReadIsdnConfig(XmlNode ItemNode, TDeviceISDNconfig* Config)
{
    const XmlNode config = ItemNode.firstChildElement("configuration");
    if (config.isNull())
        return;
    WithToken(config, "mode", [&](const QString& v) { Config->SetMode(TextToIsdnMode(v)); });
    WithToken(config, "interface", [&](const QString& v) { Config->SetInterface(TextToIsdnInterface(v)); });
    WithToken(config, "protocol", [&](const QString& v) { Config->SetProtocol(TextToIsdnProtocol(v)); });
    WithToken(config, "tei_mode", [&](const QString& v) { Config->SetTeiMode(TextToTeiMode(v)); });
}

void TdmXMLCorvaneBrisal::ReadV35Line(XmlNode LineNode, TDeviceV35Lines* Lines)
{
    const XmlNode info = LineNode.firstChildElement("information");
    if (!info.isNull()) {
        WithValue(info, "display_name", [&](const QString& v) { Lines->Info.SetDisplayName(v); });
        const XmlNode format = info.firstChildElement("connection_audio_format");
        if (!format.isNull())
            ReadAudioFormat(format, &Lines->Info.Format);
    }
    // The order of the operands matters: WithValue stores the status whether or not a handler is
    // set. The handler is called only if a status was found, and it gets the line's name so that
    // it can look the line up.
    if (WithValue(LineNode, "status", [&](const QString& v) { Lines->SetStatus(v); }) && OnLineStatusRead)
        OnLineStatusRead(Lines->Name);
}

// Three independent parts: information, configuration and status. A short element with just a
// status changes that and fires OnLineStatusRead alone; a full one fires OnLineConfigRead first,
// when the new status is not stored yet.
void TdmXMLCorvaneBrisal::ReadAoipLine(XmlNode LineNode, TDeviceAOIPLine* Line)
{
    const XmlNode info = LineNode.firstChildElement("information");
    if (!info.isNull()) {
        TDeviceAOIPLineInfo& i = Line->Info;
        WithValue(info, "display_name", [&](const QString& v) { i.SetDisplayName(v); });
        WithNumber(info, "sip_local_port", [&](int v) { i.SetSipLocalPort(v); });
        WithToken(info, "internet_acccess_sip", [&](const QString& v) { i.SetInternetAccessSip(TextToStunState(v)); });
        WithToken(info, "internet_acccess_rtp", [&](const QString& v) { i.SetInternetAccessRtp(TextToStunState(v)); });
        const XmlNode format = info.firstChildElement("connection_audio_format");
        if (!format.isNull())
            ReadAudioFormat(format, &i.Format);
    }
    const corvane::XmlBlock config(LineNode.firstChildElement("configuration"));
    if (!config.isNull()) {
        TDeviceAOIPLineConfig& c = Line->Config;
        WithToken(config, "mode", [&](const QString& v) { c.SetMode(TextToAoipMode(v)); });
        WithNumber(config, "audio_port", [&](int v) { c.SetAudioPort(v); });
        WithToken(config, "audio_interface", [&](const QString& v) { c.SetAudioInterface(TextToEthernet(v)); });
        WithToken(config, "fec_mode", [&](const QString& v) { c.SetFecMode(TextToFecMode(v)); });
        WithYesNo(config, "symmetric_rtp", [&](bool v) { c.SetSymmetricRtp(v); });
        WithYesNo(config, "auto_rtp_connect", [&](bool v) { c.SetAutoRtpConnect(v); });
        WithToken(config, "rx_buffer_mode", [&](const QString& v) { c.SetRxBufferMode(TextToRxBufferMode(v)); });
        WithNumber(config, "fixed_buffer_length", [&](int v) { c.SetFixedBufferLength(v); });
        WithNumber(config, "adaptive_buffer_max_length", [&](int v) { c.SetAdaptiveBufferMaxLength(v); });
        WithValue(config, "username", [&](const QString& v) { c.SetUsername(v); });
        WithValue(config, "display_name", [&](const QString& v) { c.SetDisplayName(v); });
        WithToken(config, "nat_mode", [&](const QString& v) { c.SetNatMode(TextToNatMode(v)); });
        WithValue(config, "sip_public_ip", [&](const QString& v) { c.SetSipPublicIp(v); });
        WithNumber(config, "sip_public_port", [&](int v) { c.SetSipPublicPort(v); });
        WithValue(config, "rtp_public_ip", [&](const QString& v) { c.SetRtpPublicIp(v); });
        WithNumber(config, "rtp_public_port", [&](int v) { c.SetRtpPublicPort(v); });
        WithToken(config, "sip_interface", [&](const QString& v) { c.SetSipInterface(TextToEthernet(v)); });
        WithValue(config, "provider", [&](const QString& v) { c.SetProvider(v); });
        WithValue(config, "auth_user", [&](const QString& v) { c.SetAuthUser(v); });
        WithValue(config, "auth_password", [&](const QString& v) { c.SetAuthPassword(v); });
        WithValue(config, "auth_realm", [&](const QString& v) { c.SetAuthRealm(v); });
        WithToken(config, "audio_direction", [&](const QString& v) { c.SetAudioDirection(TextToAudioDirection(v)); });
        // The replicas are replaced only when the block is there. A configuration without it keeps
        // the list it had, while an empty block clears it.
        const XmlNode replicas = config.firstChildElement("replicas");
        if (!replicas.isNull())
            ReadReplicas(replicas, &c.Replicas);
        // Fired after all settings and replicas are in place, and for any `configuration` block,
        // whether or not a value differs from before.
        if (OnLineConfigRead)
            OnLineConfigRead(Line->Name);
    }
    if (WithValue(LineNode, "status", [&](const QString& v) { Line->SetStatus(v); }) && OnLineStatusRead)
        OnLineStatusRead(Line->Name);
}

// Same sequence as for an AoIP line: information, configuration with its event, then status with
// its own. An absent block is skipped and fires nothing.
void TdmXMLCorvaneBrisal::ReadIsdnLine(XmlNode LineNode, TDeviceISDNLine* Line)
{
    const XmlNode info = LineNode.firstChildElement("information");
    if (!info.isNull()) {
        WithValue(info, "display_name", [&](const QString& v) { Line->Info.SetDisplayName(v); });
        const XmlNode format = info.firstChildElement("connection_audio_format");
        if (!format.isNull())
            ReadAudioFormat(format, &Line->Info.Format);
    }
    const XmlNode config = LineNode.firstChildElement("configuration");
    if (!config.isNull()) {
        TDeviceISDNLineConfig& c = Line->Config;
        WithValue(config, "msn", [&](const QString& v) { c.SetMsn(v); });
        WithValue(config, "spid", [&](const QString& v) { c.SetSpid(v); });
        WithYesNo(config, "recall", [&](bool v) { c.SetRecall(v); });
        WithNumber(config, "recall_time", [&](int v) { c.SetRecallTime(v); });
        if (OnLineConfigRead)
            OnLineConfigRead(Line->Name);
    }
    if (WithValue(LineNode, "status", [&](const QString& v) { Line->SetStatus(v); }) && OnLineStatusRead)
        OnLineStatusRead(Line->Name);
}

// Replaces the whole list and does not merge by index: if three replicas were stored and the block
// holds one, one remains.
void TdmXMLCorvaneBrisal::ReadReplicas(XmlNode ReplicasNode, TReplicasList* Replicas)
{
    Replicas->Clear();
    for (XmlNode child = ReplicasNode.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // A new object for each child, so a value that one child lacks keeps the default of
        // TReplica and is not taken from the child before. Until the move below the pointer owns
        // it, and an exception on the way frees it.
        auto replica = std::make_unique<TReplica>();
        WithNumber(child, "index", [&](int v) { replica->SetIndex(v); });
        WithYesNo(child, "enabled", [&](bool v) { replica->SetEnabled(v); });
        WithYesNo(child, "fec_enabled", [&](bool v) { replica->SetFecEnabled(v); });
        WithValue(child, "destination", [&](const QString& v) { replica->SetDestination(v); });
        // Ownership goes to the list here, so `replica` must not be used after this call.
        Replicas->Add(std::move(replica));
    }
}
