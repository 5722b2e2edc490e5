// Call interfaces: V.35, AoIP with its lines and replicas, the two ISDN modules.
#include "protocol/udmXMLCorvaneBrisal.h"
#include "protocol/udmXMLCorvaneBrisalValues.h"

#include "protocol/uCorvaneBrisalClassesInterfaces.h"

#include <memory>

using corvane::XmlNode;
using namespace corvane::xmlread;

namespace {

template <typename Info>
void readInterfaceInfo(XmlNode device, Info& info)
{
    const XmlNode block = device.firstChildElement("information");
    if (block.isNull())
        return;
    WithValue(block, "display_name", [&](const QString& v) { info.SetDisplayName(v); });
    WithValue(block, "min_bitrate", [&](const QString& v) { info.SetMinBitrate(corvane::XmlTextToNumber(v)); });
    WithValue(block, "max_bitrate", [&](const QString& v) { info.SetMaxBitrate(corvane::XmlTextToNumber(v)); });
}

} // namespace

void TdmXMLCorvaneBrisal::ReadInterfaces(TInterfacesItems* Interfaces, XmlNode ListNode)
{
    ReadListV35(&Interfaces->V35, ListNode);
    ReadListAoip(&Interfaces->Aoip, ListNode);
    ReadListIsdn(&Interfaces->Isdn1, ListNode);
    ReadListIsdn(&Interfaces->Isdn2, ListNode);
}

// The lines block of an interface and the line of that name in it.
static XmlNode findLine(const TdmXMLCorvaneBrisal& reader, XmlNode device, const QString& lineName)
{
    const XmlNode lines = device.firstChildElement("lines");
    if (lines.isNull())
        return XmlNode();
    return reader.FindElement("line", "name", lineName.toUtf8().constData(), lines);
}

void TdmXMLCorvaneBrisal::ReadListV35(TDeviceV35* V35, XmlNode ListNode)
{
    V35->Reset();
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_v35");
    if (items.isNull())
        return;
    const XmlNode device = FindElement("device", "name", V35->Name.toUtf8().constData(), items);
    if (device.isNull())
        return;
    readInterfaceInfo(device, V35->Info);
    const XmlNode config = device.firstChildElement("configuration");
    if (!config.isNull())
        WithValue(config, "mode", [&](const QString& v) { V35->Config.SetMode(TextToV35Mode(v)); });
    const XmlNode line = findLine(*this, device, V35->Line.Name);
    if (!line.isNull())
        ReadV35Line(line, &V35->Line);
    const XmlNode formats = device.firstChildElement("audio_formats");
    if (!formats.isNull())
        ReadAudioFormats(formats, &V35->Formats, true);
}

void TdmXMLCorvaneBrisal::ReadListAoip(TDeviceAOIP* Aoip, XmlNode ListNode)
{
    Aoip->Reset();
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_aoip");
    if (items.isNull())
        return;
    const XmlNode device = FindElement("device", "name", Aoip->Name.toUtf8().constData(), items);
    if (device.isNull())
        return;
    readInterfaceInfo(device, Aoip->Info);
    const XmlNode config = device.firstChildElement("configuration");
    if (!config.isNull()) {
        WithValue(config, "stun_server", [&](const QString& v) { Aoip->Config.SetStunServer(v); });
        WithValue(config, "stun_port", [&](const QString& v) { Aoip->Config.SetStunPort(corvane::XmlTextToNumber(v)); });
    }
    for (TDeviceAOIPLine* l : {&Aoip->Line1, &Aoip->Line2}) {
        const XmlNode line = findLine(*this, device, l->Name);
        if (!line.isNull())
            ReadAoipLine(line, l);
    }
    const XmlNode formats = device.firstChildElement("audio_formats");
    if (!formats.isNull())
        ReadAudioFormats(formats, &Aoip->Formats, false);
}

void TdmXMLCorvaneBrisal::ReadListIsdn(TDeviceISDN* Isdn, XmlNode ListNode)
{
    Isdn->Reset();
    if (XMLDocument.isEmpty())
        return;
    const XmlNode items = listItems(ListNode, "list_isdn");
    if (items.isNull())
        return;
    const XmlNode device = FindElement("device", "name", Isdn->Name.toUtf8().constData(), items);
    if (device.isNull())
        return;
    Isdn->SetPresent(true);
    readInterfaceInfo(device, Isdn->Info);
    ReadIsdnConfig(device, &Isdn->Config);
    for (TDeviceISDNLine* l : {&Isdn->Line1, &Isdn->Line2}) {
        const XmlNode line = findLine(*this, device, l->Name);
        if (!line.isNull())
            ReadIsdnLine(line, l);
    }
    const XmlNode formats = device.firstChildElement("audio_formats");
    if (!formats.isNull())
        ReadAudioFormats(formats, &Isdn->Formats, true);
}

void TdmXMLCorvaneBrisal::ReadIsdnConfig(XmlNode ItemNode, TDeviceISDNconfig* Config)
{
    const XmlNode config = ItemNode.firstChildElement("configuration");
    if (config.isNull())
        return;
    WithValue(config, "mode", [&](const QString& v) { Config->SetMode(TextToIsdnMode(v)); });
    WithValue(config, "interface", [&](const QString& v) { Config->SetInterface(TextToIsdnInterface(v)); });
    WithValue(config, "protocol", [&](const QString& v) { Config->SetProtocol(TextToIsdnProtocol(v)); });
    WithValue(config, "tei_mode", [&](const QString& v) { Config->SetTeiMode(TextToTeiMode(v)); });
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
    if (WithValue(LineNode, "status", [&](const QString& v) { Lines->SetStatus(v); }) && OnLineStatusRead)
        OnLineStatusRead(Lines->Name);
}

void TdmXMLCorvaneBrisal::ReadAoipLine(XmlNode LineNode, TDeviceAOIPLine* Line)
{
    const XmlNode info = LineNode.firstChildElement("information");
    if (!info.isNull()) {
        TDeviceAOIPLineInfo& i = Line->Info;
        WithValue(info, "display_name", [&](const QString& v) { i.SetDisplayName(v); });
        WithValue(info, "sip_local_port", [&](const QString& v) { i.SetSipLocalPort(corvane::XmlTextToNumber(v)); });
        WithValue(info, "internet_acccess_sip", [&](const QString& v) { i.SetInternetAccessSip(TextToStunState(v)); });
        WithValue(info, "internet_acccess_rtp", [&](const QString& v) { i.SetInternetAccessRtp(TextToStunState(v)); });
        const XmlNode format = info.firstChildElement("connection_audio_format");
        if (!format.isNull())
            ReadAudioFormat(format, &i.Format);
    }
    const XmlNode config = LineNode.firstChildElement("configuration");
    if (!config.isNull()) {
        TDeviceAOIPLineConfig& c = Line->Config;
        auto number = [](const QString& v) { return corvane::XmlTextToNumber(v); };
        WithValue(config, "mode", [&](const QString& v) { c.SetMode(TextToAoipMode(v)); });
        WithValue(config, "audio_port", [&](const QString& v) { c.SetAudioPort(number(v)); });
        WithValue(config, "audio_interface", [&](const QString& v) { c.SetAudioInterface(TextToEthernet(v)); });
        WithValue(config, "fec_mode", [&](const QString& v) { c.SetFecMode(TextToFecMode(v)); });
        WithValue(config, "symmetric_rtp", [&](const QString& v) { c.SetSymmetricRtp(YesNoToBool(v)); });
        WithValue(config, "auto_rtp_connect", [&](const QString& v) { c.SetAutoRtpConnect(YesNoToBool(v)); });
        WithValue(config, "rx_buffer_mode", [&](const QString& v) { c.SetRxBufferMode(TextToRxBufferMode(v)); });
        WithValue(config, "fixed_buffer_length", [&](const QString& v) { c.SetFixedBufferLength(number(v)); });
        WithValue(config, "adaptive_buffer_max_length", [&](const QString& v) { c.SetAdaptiveBufferMaxLength(number(v)); });
        WithValue(config, "username", [&](const QString& v) { c.SetUsername(v); });
        WithValue(config, "display_name", [&](const QString& v) { c.SetDisplayName(v); });
        WithValue(config, "nat_mode", [&](const QString& v) { c.SetNatMode(TextToNatMode(v)); });
        WithValue(config, "sip_public_ip", [&](const QString& v) { c.SetSipPublicIp(v); });
        WithValue(config, "sip_public_port", [&](const QString& v) { c.SetSipPublicPort(number(v)); });
        WithValue(config, "rtp_public_ip", [&](const QString& v) { c.SetRtpPublicIp(v); });
        WithValue(config, "rtp_public_port", [&](const QString& v) { c.SetRtpPublicPort(number(v)); });
        WithValue(config, "sip_interface", [&](const QString& v) { c.SetSipInterface(TextToEthernet(v)); });
        WithValue(config, "provider", [&](const QString& v) { c.SetProvider(v); });
        WithValue(config, "auth_user", [&](const QString& v) { c.SetAuthUser(v); });
        WithValue(config, "auth_password", [&](const QString& v) { c.SetAuthPassword(v); });
        WithValue(config, "auth_realm", [&](const QString& v) { c.SetAuthRealm(v); });
        WithValue(config, "audio_direction", [&](const QString& v) { c.SetAudioDirection(TextToAudioDirection(v)); });
        const XmlNode replicas = config.firstChildElement("replicas");
        if (!replicas.isNull())
            ReadReplicas(replicas, &c.Replicas);
        if (OnLineConfigRead)
            OnLineConfigRead(Line->Name);
    }
    if (WithValue(LineNode, "status", [&](const QString& v) { Line->SetStatus(v); }) && OnLineStatusRead)
        OnLineStatusRead(Line->Name);
}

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
        WithValue(config, "recall", [&](const QString& v) { c.SetRecall(YesNoToBool(v)); });
        WithValue(config, "recall_time", [&](const QString& v) { c.SetRecallTime(corvane::XmlTextToNumber(v)); });
        if (OnLineConfigRead)
            OnLineConfigRead(Line->Name);
    }
    if (WithValue(LineNode, "status", [&](const QString& v) { Line->SetStatus(v); }) && OnLineStatusRead)
        OnLineStatusRead(Line->Name);
}

void TdmXMLCorvaneBrisal::ReadReplicas(XmlNode ReplicasNode, TReplicasList* Replicas)
{
    Replicas->Clear();
    for (XmlNode child = ReplicasNode.firstChild(); !child.isNull(); child = child.nextSibling()) {
        auto replica = std::make_unique<TReplica>();
        WithValue(child, "index", [&](const QString& v) { replica->SetIndex(corvane::XmlTextToNumber(v)); });
        WithValue(child, "enabled", [&](const QString& v) { replica->SetEnabled(YesNoToBool(v)); });
        WithValue(child, "fec_enabled", [&](const QString& v) { replica->SetFecEnabled(YesNoToBool(v)); });
        WithValue(child, "destination", [&](const QString& v) { replica->SetDestination(v); });
        Replicas->Add(std::move(replica));
    }
}
