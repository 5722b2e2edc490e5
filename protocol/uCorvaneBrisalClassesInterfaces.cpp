/*
 * Returns the call interfaces to their unset state, writes their settings as XML text, finds lines
 * by name and lists the call types a channel may choose. Resets run downwards from a device to its
 * lines, their configuration and their replicas. XML is gathered as a list of text lines, with the
 * indents given by hand, and joined at the end. The call-type builders depend on state set
 * elsewhere, namely HasAacLc of the AoIP formats and Present of the ISDN modules, so both must be
 * up to date before a list is built.
 */
#include "protocol/uCorvaneBrisalClassesInterfaces.h"

#include "protocol/uWireText.h"

using corvane::XmlValueLine;

namespace {

// Leaves the tag open so that callers can add further attributes or close it. Only the name is
// escaped; the tag itself must already be valid XML.
QString openNamed(int indent, const QString& tag, const QString& name)
{
    return QString(indent, u' ') + u'<' + tag + QStringLiteral(" name=\"") + corvane::EscapeXmlAttr(name) + u'"';
}

// The text is taken as finished markup and is not escaped, so do not pass a setting's value
// through here.
QString tagLine(int indent, const QString& text)
{
    return QString(indent, u' ') + text;
}
} // namespace

// ---- Replicas

void TReplica::Reset()
{
    index = -1;
    enabled = false;
    fec_enabled = false;
    destination.clear();
}

// Unlike Reset, this writes an all-zero address and port and not an empty text, so GetXml still
// has a destination to write for the entry. IndexOfDisabled can then offer the entry for reuse.
void TReplica::Disable()
{
    enabled = false;
    fec_enabled = false;
    destination = QStringLiteral("0.0.0.0:0");
}

// Takes ownership. A null pointer is skipped, which is why the other methods can use every entry
// without testing it. The result is true in both cases, so compare Count before and after to learn
// whether an entry went in.
bool TReplicasList::Add(std::unique_ptr<TReplica> replica)
{
    if (replica)
        FItems.push_back(std::move(replica));
    return true;
}

// The list keeps ownership. The pointer survives further Add calls, since only the unique_ptr
// moves when the vector grows, but not Clear.
TReplica* TReplicasList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

int TReplicasList::EnabledCount() const
{
    int count = 0;
    for (const auto& r : FItems)
        if (r->enabled)
            ++count;
    return count;
}

// Gives a position for GetItem, not the replica's own index field. With entries enabled, disabled,
// disabled it returns 1 while EnabledCount also returns 1. The result is -1 when the list is empty
// or has no disabled entry.
int TReplicasList::IndexOfDisabled() const
{
    for (int i = 0; i < Count(); ++i)
        if (!FItems[static_cast<size_t>(i)]->enabled)
            return i;
    return -1;
}

// Disabled replicas are written as well, in list order and without indentation. An empty list
// gives an empty text, which appendAoipLine tests for.
QString TReplicasList::GetXml() const
{
    QString text;
    for (const auto& r : FItems) {
        QStringList lines;
        lines << QStringLiteral("<replica>");
        lines << XmlValueLine(0, QStringLiteral("index"), r->index);
        lines << XmlValueLine(0, QStringLiteral("enabled"), BoolToYesNo(r->enabled));
        lines << XmlValueLine(0, QStringLiteral("fec_enabled"), BoolToYesNo(r->fec_enabled));
        lines << XmlValueLine(0, QStringLiteral("destination"), r->destination);
        lines << QStringLiteral("</replica>");
        // Nothing is put between two replicas here, so any line break there can only come from
        // JoinXmlLines.
        text += corvane::JoinXmlLines(lines);
    }
    return text;
}

// ---- Shared interface information

namespace corvane {

void TInterfaceBitrateInfo::Reset()
{
    display_name.clear();
    // -1 means that no bound is known, which keeps it apart from a real 0.
    min_bitrate = -1;
    max_bitrate = -1;
}

void TInterfaceLineInfo::Reset()
{
    display_name.clear();
    Format.Reset();
}

} // namespace corvane

// ---- AoIP

void TDeviceAOIPconfig::Reset()
{
    stun_server.clear();
    stun_port = -1;
}

void TDeviceAOIPLineInfo::Reset()
{
    display_name.clear();
    Format.Reset();
    sip_local_port = -1;
    internet_acccess_sip = stunStateUnknown;
    internet_acccess_rtp = stunStateUnknown;
}

// Also runs from the constructor, where the two fields it leaves out get their values from the
// header's initialisers. A new field needs a line here too, or its old value will outlive a reset.
void TDeviceAOIPLineConfig::Reset()
{
    mode = aoipModeUnknown;
    audio_port = -1;
    audio_interface = ethernetPortUnknown;
    symmetric_rtp = false;
    rx_buffer_mode = rxBufferModeUnknown;
    fixed_buffer_length = -1;
    username.clear();
    display_name.clear();
    nat_mode = natModeUnknown;
    sip_public_ip.clear();
    sip_public_port = -1;
    rtp_public_ip.clear();
    rtp_public_port = -1;
    sip_interface = ethernetPortUnknown;
    provider.clear();
    auth_user.clear();
    auth_password.clear();
    auth_realm.clear();
    // Goes back to two-way audio and not to an unknown value. appendAoipLine does not write this
    // field.
    audio_direction = audioDirectionSendRecv;
    // Destroys the replica objects, so pointers taken from GetItem must be dropped before the
    // configuration is reset.
    Replicas.Clear();
    auto_rtp_connect = false;
}

TDeviceAOIPLine::TDeviceAOIPLine(const QString& name)
    : Name(name)
{
    Reset();
}

// Because the status stays, LineStatusText goes on returning the last text after a reset. The ISDN
// and V.35 lines behave differently and clear theirs.
void TDeviceAOIPLine::Reset()
{
    Info.Reset();
    Config.Reset();
}

// Line and model decide together: modelNolk shows PRG and CRD, modelMorvik shows PRG and Net2, and
// the remaining models show Net1 and Net2.
QString TDeviceAOIPLine::DisplayName(TCorvaneModel model) const
{
    if (Name == u"dev_aoip_1_1")
        return (model == modelNolk || model == modelMorvik) ? QStringLiteral("PRG") : QStringLiteral("Net1");
    if (Name == u"dev_aoip_1_2")
        return model == modelNolk ? QStringLiteral("CRD") : QStringLiteral("Net2");
    return QStringLiteral("Unknown");
}

// The line names are repeated as literals in DisplayName, AoipLineByName and InterfaceKindOfLine,
// so a change here has to be made there as well.
TDeviceAOIP::TDeviceAOIP()
    : Name(QStringLiteral("dev_aoip_1"))
    , Line1(QStringLiteral("dev_aoip_1_1"))
    , Line2(QStringLiteral("dev_aoip_1_2"))
{
    Reset();
}

void TDeviceAOIP::Reset()
{
    // The list stays empty, without the automatic-synchronisation entry that the ISDN and V.35
    // resets add.
    Formats.Clear();
    Info.Reset();
    Config.Reset();
    Line1.Reset();
    Line2.Reset();
}

QString TDeviceAOIP::GetXml() const
{
    return xml(true);
}

QString TDeviceAOIP::GetXmlOneLine() const
{
    return xml(false);
}

namespace {
// Settings are passed on unchecked, so a line that was just reset is written with its -1 and
// unknown values; fill in the configuration first. The order of the entries is the order in the
// document.
void appendAoipLine(QStringList& lines, const TDeviceAOIPLine& line)
{
    const TDeviceAOIPLineConfig& c = line.Config;
    lines << openNamed(4, QStringLiteral("line"), line.Name) + u'>';
    lines << tagLine(6, QStringLiteral("<configuration>"));
    lines << XmlValueLine(8, QStringLiteral("mode"), AoipModeToText(c.mode));
    lines << XmlValueLine(8, QStringLiteral("audio_port"), c.audio_port);
    lines << XmlValueLine(8, QStringLiteral("audio_interface"), EthernetToText(c.audio_interface));
    lines << XmlValueLine(8, QStringLiteral("symmetric_rtp"), BoolToYesNo(c.symmetric_rtp));
    lines << XmlValueLine(8, QStringLiteral("auto_rtp_connect"), BoolToYesNo(c.auto_rtp_connect));
    lines << XmlValueLine(8, QStringLiteral("fec_mode"), FecModeToText(c.fec_mode));
    lines << XmlValueLine(8, QStringLiteral("rx_buffer_mode"), RxBufferModeToText(c.rx_buffer_mode));
    lines << XmlValueLine(8, QStringLiteral("fixed_buffer_length"), c.fixed_buffer_length);
    lines << XmlValueLine(8, QStringLiteral("adaptive_buffer_max_length"), c.adaptive_buffer_max_length);
    lines << XmlValueLine(8, QStringLiteral("username"), c.username);
    lines << XmlValueLine(8, QStringLiteral("display_name"), c.display_name);
    lines << XmlValueLine(8, QStringLiteral("nat_mode"), NatModeToText(c.nat_mode));
    lines << XmlValueLine(8, QStringLiteral("sip_public_ip"), c.sip_public_ip);
    lines << XmlValueLine(8, QStringLiteral("sip_public_port"), c.sip_public_port);
    lines << XmlValueLine(8, QStringLiteral("rtp_public_ip"), c.rtp_public_ip);
    lines << XmlValueLine(8, QStringLiteral("rtp_public_port"), c.rtp_public_port);
    lines << XmlValueLine(8, QStringLiteral("sip_interface"), EthernetToText(c.sip_interface));
    lines << XmlValueLine(8, QStringLiteral("provider"), c.provider);
    lines << XmlValueLine(8, QStringLiteral("auth_user"), c.auth_user);
    lines << XmlValueLine(8, QStringLiteral("auth_password"), c.auth_password);
    lines << XmlValueLine(8, QStringLiteral("auth_realm"), c.auth_realm);
    lines << tagLine(8, QStringLiteral("<replicas>"));
    // The replicas arrive as one text without the surrounding indent. The test keeps an empty
    // entry out of the list when there are none, leaving just the opening and closing tags.
    const QString replicas = c.Replicas.GetXml();
    if (!replicas.isEmpty())
        lines << replicas;
    lines << tagLine(8, QStringLiteral("</replicas>"));
    lines << tagLine(6, QStringLiteral("</configuration>"));
    lines << tagLine(4, QStringLiteral("</line>"));
}
} // namespace

// GetXml and GetXmlOneLine differ only in whether Line2 is appended. The configuration precedes
// the lines here, while the ISDN text has them the other way round.
QString TDeviceAOIP::xml(bool bothLines) const
{
    QStringList lines;
    lines << openNamed(0, QStringLiteral("device"), Name) + QStringLiteral(" lines=\"2\" type=\"interface_aoip\">");
    lines << tagLine(2, QStringLiteral("<configuration>"));
    lines << XmlValueLine(4, QStringLiteral("stun_server"), Config.stun_server);
    lines << XmlValueLine(4, QStringLiteral("stun_port"), Config.stun_port);
    lines << tagLine(2, QStringLiteral("</configuration>"));
    lines << tagLine(2, QStringLiteral("<lines>"));
    appendAoipLine(lines, Line1);
    if (bothLines)
        appendAoipLine(lines, Line2);
    lines << tagLine(2, QStringLiteral("</lines>"));
    lines << QStringLiteral("</device>");
    return corvane::JoinXmlLines(lines);
}

// ---- ISDN

void TDeviceISDNconfig::Reset()
{
    mode = isdnModeUnknown;
    interface = isdnInterfaceUnknown;
    protocol = isdnProtocolUnknown;
    tei_mode = teiModeUnknown;
}

void TDeviceISDNLineConfig::Reset()
{
    msn.clear();
    spid.clear();
    recall = false;
    recall_time = -1;
}

TDeviceISDNLine::TDeviceISDNLine(const QString& name)
    : Name(name)
{
    Reset();
}

void TDeviceISDNLine::Reset()
{
    Info.Reset();
    Status.clear();
    Config.Reset();
}

// Line names derive from the module name: dev_isdn_2 gives dev_isdn_2_1 and dev_isdn_2_2.
// IsdnLineByName and IsdnOfLine compare with exactly these literals, so a module of another name
// would not be found by them.
TDeviceISDN::TDeviceISDN(const QString& name)
    : Name(name)
    , Line1(name + QStringLiteral("_1"))
    , Line2(name + QStringLiteral("_2"))
{
    Reset();
}

void TDeviceISDN::Reset()
{
    // addIsdnTypes skips the module from here on, so call SetPresent after a reset and not before
    // it.
    Present = false;
    Formats.Clear();
    // Has to follow Clear, which would otherwise remove the entry again.
    Formats.AddAutosync();
    Info.Reset();
    Config.Reset();
    Line1.Reset();
    Line2.Reset();
}

// Writes both lines whatever Present says; a caller that wants text only for a fitted module must
// test the flag itself.
QString TDeviceISDN::GetXml() const
{
    QStringList lines;
    lines << openNamed(0, QStringLiteral("device"), Name) + QStringLiteral(" lines=\"2\" type=\"interface_isdn\">");
    lines << tagLine(2, QStringLiteral("<lines>"));
    for (const TDeviceISDNLine* line : {&Line1, &Line2}) {
        lines << openNamed(4, QStringLiteral("line"), line->Name) + u'>';
        lines << tagLine(6, QStringLiteral("<configuration>"));
        lines << XmlValueLine(8, QStringLiteral("msn"), line->Config.msn);
        lines << XmlValueLine(8, QStringLiteral("spid"), line->Config.spid);
        lines << XmlValueLine(8, QStringLiteral("recall"), BoolToYesNo(line->Config.recall));
        lines << XmlValueLine(8, QStringLiteral("recall_time"), line->Config.recall_time);
        lines << tagLine(6, QStringLiteral("</configuration>"));
        lines << tagLine(4, QStringLiteral("</line>"));
    }
    lines << tagLine(2, QStringLiteral("</lines>"));
    lines << tagLine(2, QStringLiteral("<configuration>"));
    lines << XmlValueLine(4, QStringLiteral("mode"), IsdnModeToText(Config.mode));
    lines << XmlValueLine(4, QStringLiteral("interface"), IsdnInterfaceToText(Config.interface));
    lines << XmlValueLine(4, QStringLiteral("protocol"), IsdnProtocolToText(Config.protocol));
    lines << XmlValueLine(4, QStringLiteral("tei_mode"), TeiModeToText(Config.tei_mode));
    lines << tagLine(2, QStringLiteral("</configuration>"));
    lines << QStringLiteral("</device>");
    return corvane::JoinXmlLines(lines);
}

QString TDeviceISDN::DisplayName() const
{
    if (Name == u"dev_isdn_1")
        return QStringLiteral("ISDN 1");
    if (Name == u"dev_isdn_2")
        return QStringLiteral("ISDN 2");
    return QString();
}

// ---- V.35

TDeviceV35Lines::TDeviceV35Lines(const QString& name)
    : Name(name)
{
    Reset();
}

void TDeviceV35Lines::Reset()
{
    Info.Reset();
    Status.clear();
}

TDeviceV35::TDeviceV35()
    : Name(QStringLiteral("dev_v35_1"))
    , Line(QStringLiteral("dev_v35_1_1"))
{
    Reset();
}

void TDeviceV35::Reset()
{
    Line.Reset();
    Formats.Clear();
    Formats.AddAutosync();
    Info.Reset();
    Config.Reset();
}

// Only the mode is written. The line has no settings, so there is no block for it.
QString TDeviceV35::GetXml() const
{
    QStringList lines;
    lines << openNamed(1, QStringLiteral("device"), Name) + QStringLiteral(" lines=\"1\" type=\"interface_v35\">");
    lines << tagLine(2, QStringLiteral("<configuration>"));
    lines << XmlValueLine(4, QStringLiteral("mode"), V35ModeToText(Config.mode));
    lines << tagLine(2, QStringLiteral("</configuration>"));
    lines << QStringLiteral("</device>");
    return corvane::JoinXmlLines(lines);
}

// ---- Holder

TDeviceAOIPLine& TInterfacesItems::AoipLineByName(const QString& name)
{
    return name == u"dev_aoip_1_2" ? Aoip.Line2 : Aoip.Line1;
}

TDeviceISDNLine& TInterfacesItems::IsdnLineByName(const QString& name)
{
    if (name == u"dev_isdn_1_2")
        return Isdn1.Line2;
    if (name == u"dev_isdn_2_1")
        return Isdn2.Line1;
    if (name == u"dev_isdn_2_2")
        return Isdn2.Line2;
    return Isdn1.Line1;
}

// Expects a module name. The line name dev_isdn_2_1 does not equal dev_isdn_2 and would give the
// first module; IsdnOfLine handles line names.
TDeviceISDN& TInterfacesItems::IsdnByName(const QString& name)
{
    return name == Isdn2.Name ? Isdn2 : Isdn1;
}

TDeviceISDN* TInterfacesItems::IsdnOfLine(const QString& name)
{
    if (name == u"dev_isdn_1_1" || name == u"dev_isdn_1_2")
        return &Isdn1;
    if (name == u"dev_isdn_2_1" || name == u"dev_isdn_2_2")
        return &Isdn2;
    return nullptr;
}

// Judges by the name alone, so an ISDN line is recognised even while its module is not present.
TInterfaceKind TInterfacesItems::InterfaceKindOfLine(const QString& name)
{
    if (name == u"dev_v35_1_1")
        return interfaceKindV35;
    if (name == u"dev_isdn_1_1" || name == u"dev_isdn_1_2" || name == u"dev_isdn_2_1" || name == u"dev_isdn_2_2")
        return interfaceKindIsdn;
    if (name == u"dev_aoip_1_1" || name == u"dev_aoip_1_2")
        return interfaceKindAoip;
    return interfaceKindNone;
}

// Compares with the names stored in the lines. An unknown name gives an empty text, which looks
// the same as a known line whose status is still empty.
QString TInterfacesItems::LineStatusText(const QString& name) const
{
    for (const TDeviceAOIPLine* line : {&Aoip.Line1, &Aoip.Line2})
        if (line->Name == name)
            return line->Status;
    for (const TDeviceISDNLine* line : {&Isdn1.Line1, &Isdn1.Line2, &Isdn2.Line1, &Isdn2.Line2})
        if (line->Name == name)
            return line->Status;
    if (V35.Line.Name == name)
        return V35.Line.Status;
    return QString();
}

// Translates the stored text at each call, so there is no second copy of the state to keep in
// step.
TCallState TInterfacesItems::LineCallState(const QString& name) const
{
    return TextToCallState(LineStatusText(name));
}

// ---- Call-type builders

namespace {
// An entry filed under the kind of its code.
void addType(TInterfaceTypeEquipmentList& list, quint8 code)
{
    // The code serves directly as the table index, so it must lie within InterfaceTypeCodes and
    // the table must be in the order of the codes.
    list.AddType(InterfaceTypeCodes[code].Kind, code);
}

void addAoipTypes(TInterfaceTypeEquipmentList& list, int channelIndex, bool rtmp)
{
    const bool second = channelIndex == 1;
    addType(list, second ? interfaceTypeRtpLine2 : interfaceTypeRtpLine1);
    if (rtmp)
        addType(list, second ? interfaceTypeRtmpLine2 : interfaceTypeRtmpLine1);
    addType(list, second ? interfaceTypeProxySipLine2 : interfaceTypeProxySipLine1);
    addType(list, second ? interfaceTypeDirectSipLine2 : interfaceTypeDirectSipLine1);
}

void addIsdnTypes(TInterfaceTypeEquipmentList& list, const TDeviceISDN& module, quint8 firstCode)
{
    if (!module.Present)
        return;
    // Relies on the three codes of a module being consecutive: firstCode, firstCode + 1 and
    // firstCode + 2. The sum is an int while the counter is a quint8, so firstCode must not exceed
    // 252 or the loop would not end.
    for (quint8 code = firstCode; code < firstCode + 3; ++code)
        addType(list, code);
}
} // namespace

void FillInterfaceTypesAoipOneChannel(TInterfacesItems&, TInterfaceTypeEquipmentList& list, bool rtmp)
{
    addAoipTypes(list, 0, rtmp);
}

void FillInterfaceTypesAoipTwoChannel(TInterfacesItems&, TInterfaceTypeEquipmentList& list, int channelIndex,
                                      bool rtmp)
{
    addAoipTypes(list, channelIndex, rtmp);
}

// V.35 comes first and without a presence test. With RTMP and the first module present this adds 1
// + 4 + 3 = 8 codes; without either, 1 + 3 = 4.
void FillInterfaceTypesAoipIsdnV35(TInterfacesItems& interfaces, TInterfaceTypeEquipmentList& list, int channelIndex,
                                   bool rtmp)
{
    addType(list, interfaceTypeV35);
    addAoipTypes(list, channelIndex, rtmp);
    addIsdnTypes(list, interfaces.Isdn1, interfaceTypeIsdn1Both);
}

// The only builder that adds interfaceTypeNone, and it does so first. With RTMP and both modules
// present it adds 2 + 4 + 3 + 3 = 12 codes.
void FillInterfaceTypesAoipDualIsdnV35(TInterfacesItems& interfaces, TInterfaceTypeEquipmentList& list,
                                       int channelIndex, bool rtmp)
{
    addType(list, interfaceTypeNone);
    addType(list, interfaceTypeV35);
    addAoipTypes(list, channelIndex, rtmp);
    addIsdnTypes(list, interfaces.Isdn1, interfaceTypeIsdn1Both);
    addIsdnTypes(list, interfaces.Isdn2, interfaceTypeIsdn2Both);
}

namespace corvane {

void FillInterfaceTypesForModel(TCorvaneModel model, TInterfacesItems& interfaces, TInterfaceTypeEquipmentList& list,
                                int channelIndex)
{
    // Read at the time of the call, so a list built before the formats are filled in lacks RTMP
    // and must be built again afterwards.
    const bool rtmp = interfaces.Aoip.Formats.HasAacLc;
    switch (model) {
    case modelBrisal: FillInterfaceTypesAoipDualIsdnV35(interfaces, list, channelIndex, rtmp); break;
    case modelOstrand: FillInterfaceTypesAoipOneChannel(interfaces, list, rtmp); break;
    case modelVastrel: FillInterfaceTypesAoipIsdnV35(interfaces, list, channelIndex, rtmp); break;
    // An unknown model also ends here and is offered AoIP types only.
    default: FillInterfaceTypesAoipTwoChannel(interfaces, list, channelIndex, rtmp); break;
    }
}

} // namespace corvane
