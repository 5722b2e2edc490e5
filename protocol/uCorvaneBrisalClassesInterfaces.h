/*
 * Holds what is known and what can be set for every call interface, with TInterfacesItems as the
 * single owner. Devices contain their lines by value, so references from the lookups stay valid as
 * long as that owner lives. Constructors call Reset, which makes a new object and a reset one
 * alike except for the fields that Reset keeps. Setters only store a value: they neither check it
 * nor send it, and GetXml later gathers the settings into text. The builders at the end read this
 * state to list the call types for one channel.
 */
#pragma once
// Call interfaces of a device: AoIP with two lines, two ISDN modules, V.35; RTP replicas;
// and the builders of a channel's selectable call types.
#include "protocol/uCorvaneBrisalClassesAudio.h"
#include "protocol/uCorvaneBrisalClassesCalls.h"
#include "protocol/uCorvaneBrisalConst.h"

#include <QString>
#include <memory>
#include <vector>

// Switching a replica off with Disable leaves it in its list, so Count does not change and the
// entry can be filled again later.
class TReplica {
public:
    // Reset runs after the member initialisers and overrides them, so a changed start value has to
    // be changed in both places.
    TReplica() { Reset(); }
    void Reset();
    // Keeps the index.
    void Disable();
    void SetIndex(qint32 value) { index = value; }
    void SetEnabled(bool value) { enabled = value; }
    void SetFecEnabled(bool value) { fec_enabled = value; }
    void SetDestination(const QString& value) { destination = value; }

    // Independent of the position in TReplicasList; Add does not assign it, so whoever creates the
    // replica must.
    qint32 index = -1;
    bool enabled = false;
    bool fec_enabled = false;
    // Address and port share one text, separated by a colon, as Disable shows.
    QString destination;
};

// Entries are held by pointer so that addresses given out by GetItem stay good while the list
// grows. Copying is deleted because each replica has exactly one owner.
class TReplicasList {
public:
    TReplicasList() = default;
    TReplicasList(const TReplicasList&) = delete;
    TReplicasList& operator=(const TReplicasList&) = delete;

    bool Add(std::unique_ptr<TReplica> replica);
    TReplica* GetItem(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    int EnabledCount() const;
    bool AnyEnabled() const { return EnabledCount() > 0; }
    // False for an empty list, because 0 is not below 0. With three entries and two enabled it is
    // true, and IndexOfDisabled then finds the free one.
    bool HasDisabledReplica() const { return EnabledCount() < Count(); }
    int IndexOfDisabled() const;
    void Clear() { FItems.clear(); }
    QString GetXml() const;

private:
    std::vector<std::unique_ptr<TReplica>> FItems;
};

namespace corvane {
// What the AoIP, ISDN and V.35 interfaces each report of themselves: a name and the bit-rate bounds.
class TInterfaceBitrateInfo {
public:
    TInterfaceBitrateInfo() { Reset(); }
    void Reset();
    void SetDisplayName(const QString& value) { display_name = value; }
    void SetMinBitrate(qint32 value) { min_bitrate = value; }
    void SetMaxBitrate(qint32 value) { max_bitrate = value; }

    QString display_name;
    // No check ties the two bounds together, and either can still be -1 while the other is known.
    qint32 min_bitrate = -1;
    qint32 max_bitrate = -1;
};

// What an ISDN or V.35 line reports: a name and its connection's audio format.
class TInterfaceLineInfo {
public:
    TInterfaceLineInfo() { Reset(); }
    void Reset();
    void SetDisplayName(const QString& value) { display_name = value; }

    QString display_name;
    TAudioFormats Format;
};
} // namespace corvane

// ---- AoIP

class TDeviceAOIPInfo : public corvane::TInterfaceBitrateInfo {};

// Belongs to the device and not to a line, so both lines share one STUN server; it is written
// once, ahead of the lines.
class TDeviceAOIPconfig {
public:
    TDeviceAOIPconfig() { Reset(); }
    void Reset();
    void SetStunServer(const QString& value) { stun_server = value; }
    void SetStunPort(qint32 value) { stun_port = value; }

    QString stun_server;
    qint32 stun_port = -1;
};

// None of these fields is written by GetXml; settings to be sent belong in TDeviceAOIPLineConfig.
class TDeviceAOIPLineInfo {
public:
    TDeviceAOIPLineInfo() { Reset(); }
    void Reset();
    void SetDisplayName(const QString& value) { display_name = value; }
    void SetSipLocalPort(qint32 value) { sip_local_port = value; }
    void SetInternetAccessSip(TStunState value) { internet_acccess_sip = value; }
    void SetInternetAccessRtp(TStunState value) { internet_acccess_rtp = value; }

    // Separate from the display_name of the configuration, which is the one that GetXml writes.
    QString display_name;
    TAudioFormats Format;
    qint32 sip_local_port = -1;
    TStunState internet_acccess_sip = stunStateUnknown;
    TStunState internet_acccess_rtp = stunStateUnknown;
};

// Everything here except audio_direction goes into the line's configuration block. The class
// cannot be copied, because Replicas owns its entries, so settings have to be carried from one
// line to another field by field.
class TDeviceAOIPLineConfig {
public:
    TDeviceAOIPLineConfig() { Reset(); }
    TDeviceAOIPLineConfig(const TDeviceAOIPLineConfig&) = delete;
    TDeviceAOIPLineConfig& operator=(const TDeviceAOIPLineConfig&) = delete;
    // Keeps adaptive_buffer_max_length and fec_mode; frees the replicas.
    void Reset();

    void SetMode(TAoipMode value) { mode = value; }
    void SetAudioPort(qint32 value) { audio_port = value; }
    void SetAudioInterface(TEthernetPort value) { audio_interface = value; }
    void SetSymmetricRtp(bool value) { symmetric_rtp = value; }
    void SetRxBufferMode(TRxBufferMode value) { rx_buffer_mode = value; }
    void SetFixedBufferLength(qint32 value) { fixed_buffer_length = value; }
    void SetAdaptiveBufferMaxLength(qint32 value) { adaptive_buffer_max_length = value; }
    void SetFecMode(TFecMode value) { fec_mode = value; }
    void SetUsername(const QString& value) { username = value; }
    void SetDisplayName(const QString& value) { display_name = value; }
    void SetNatMode(TNatMode value) { nat_mode = value; }
    void SetSipPublicIp(const QString& value) { sip_public_ip = value; }
    void SetSipPublicPort(qint32 value) { sip_public_port = value; }
    void SetRtpPublicIp(const QString& value) { rtp_public_ip = value; }
    void SetRtpPublicPort(qint32 value) { rtp_public_port = value; }
    void SetSipInterface(TEthernetPort value) { sip_interface = value; }
    void SetProvider(const QString& value) { provider = value; }
    void SetAuthUser(const QString& value) { auth_user = value; }
    void SetAuthPassword(const QString& value) { auth_password = value; }
    void SetAuthRealm(const QString& value) { auth_realm = value; }
    void SetAudioDirection(TAudioDirection value) { audio_direction = value; }
    void SetAutoRtpConnect(bool value) { auto_rtp_connect = value; }

    TAoipMode mode = aoipModeUnknown;
    qint32 audio_port = -1;
    TEthernetPort audio_interface = ethernetPortUnknown;
    bool symmetric_rtp = false;
    TRxBufferMode rx_buffer_mode = rxBufferModeUnknown;
    qint32 fixed_buffer_length = -1;
    // Since Reset passes over this field and fec_mode, their initialisers are the only place that
    // gives them a start value.
    qint32 adaptive_buffer_max_length = 0;
    TFecMode fec_mode = fecModeOff;
    QString username;
    QString display_name;
    TNatMode nat_mode = natModeUnknown;
    QString sip_public_ip;
    qint32 sip_public_port = -1;
    QString rtp_public_ip;
    qint32 rtp_public_port = -1;
    TEthernetPort sip_interface = ethernetPortUnknown;
    QString provider;
    QString auth_user;
    QString auth_password;
    QString auth_realm;
    TAudioDirection audio_direction = audioDirectionSendRecv;
    // The order of this list is also the order of the replicas in the XML text.
    TReplicasList Replicas;
    bool auto_rtp_connect = false;
};

class TDeviceAOIPLine {
public:
    explicit TDeviceAOIPLine(const QString& name);
    TDeviceAOIPLine(const TDeviceAOIPLine&) = delete;
    TDeviceAOIPLine& operator=(const TDeviceAOIPLine&) = delete;
    // Keeps the name and the status.
    void Reset();
    void SetStatus(const QString& value) { Status = value; }
    QString DisplayName(TCorvaneModel model) const;

    // The key that the status lookup compares with. Being const, it also prevents one line from
    // being assigned to another.
    const QString Name;
    TDeviceAOIPLineInfo Info;
    // Kept as text; TInterfacesItems::LineCallState turns it into a call state when asked.
    QString Status;
    TDeviceAOIPLineConfig Config;
};

class TDeviceAOIP {
public:
    TDeviceAOIP();
    TDeviceAOIP(const TDeviceAOIP&) = delete;
    TDeviceAOIP& operator=(const TDeviceAOIP&) = delete;
    void Reset();
    QString GetXml() const;
    // Line 1 alone, for the one-line model.
    QString GetXmlOneLine() const;

    const QString Name;
    // Its HasAacLc decides whether FillInterfaceTypesForModel offers RTMP.
    TAudioFormatsList Formats;
    TDeviceAOIPInfo Info;
    TDeviceAOIPconfig Config;
    TDeviceAOIPLine Line1;
    // Exists and is reset on every model, even where GetXmlOneLine leaves it out of the text.
    TDeviceAOIPLine Line2;

private:
    QString xml(bool bothLines) const;
};

// ---- ISDN

class TDeviceISDNInfo : public corvane::TInterfaceBitrateInfo {};

// Applies to the whole module, whereas msn, spid and the recall settings are kept for each line.
class TDeviceISDNconfig {
public:
    TDeviceISDNconfig() { Reset(); }
    void Reset();
    void SetMode(TIsdnMode value) { mode = value; }
    void SetInterface(TIsdnInterface value) { interface = value; }
    void SetProtocol(TIsdnProtocol value) { protocol = value; }
    void SetTeiMode(TTeiMode value) { tei_mode = value; }

    TIsdnMode mode = isdnModeUnknown;
    TIsdnInterface interface = isdnInterfaceUnknown;
    TIsdnProtocol protocol = isdnProtocolUnknown;
    TTeiMode tei_mode = teiModeUnknown;
};

class TDeviceISDNLineInfo : public corvane::TInterfaceLineInfo {};

class TDeviceISDNLineConfig {
public:
    TDeviceISDNLineConfig() { Reset(); }
    void Reset();
    void SetMsn(const QString& value) { msn = value; }
    void SetSpid(const QString& value) { spid = value; }
    void SetRecall(bool value) { recall = value; }
    void SetRecallTime(qint32 value) { recall_time = value; }

    QString msn;
    QString spid;
    bool recall = false;
    // Written next to recall even when recall is off, so it can go out as -1 if it was never set.
    qint32 recall_time = -1;
};

class TDeviceISDNLine {
public:
    explicit TDeviceISDNLine(const QString& name);
    void Reset();
    void SetStatus(const QString& value) { Status = value; }

    const QString Name;
    TDeviceISDNLineInfo Info;
    QString Status;
    TDeviceISDNLineConfig Config;
};

class TDeviceISDN {
public:
    explicit TDeviceISDN(const QString& name);
    TDeviceISDN(const TDeviceISDN&) = delete;
    TDeviceISDN& operator=(const TDeviceISDN&) = delete;
    // Formats emptied, then the automatic-synchronisation entry added.
    void Reset();
    void SetPresent(bool value) { Present = value; }
    QString GetXml() const;
    QString DisplayName() const;

    // Decides whether the builders offer the module's call types, but has no effect on GetXml.
    bool Present = false;
    const QString Name;
    TAudioFormatsList Formats;
    TDeviceISDNInfo Info;
    TDeviceISDNconfig Config;
    TDeviceISDNLine Line1;
    TDeviceISDNLine Line2;
};

// ---- V.35

class TDeviceV35Info : public corvane::TInterfaceBitrateInfo {};

// The mode is the one V.35 setting that GetXml writes.
class TDeviceV35config {
public:
    TDeviceV35config() { Reset(); }
    void Reset() { mode = v35ModeUnknown; }
    void SetMode(TV35Mode value) { mode = value; }

    TV35Mode mode = v35ModeUnknown;
};

class TDeviceV35PLineInfo : public corvane::TInterfaceLineInfo {};

// Has information and a status but no configuration, in contrast to the AoIP and ISDN lines.
class TDeviceV35Lines {
public:
    explicit TDeviceV35Lines(const QString& name);
    void Reset();
    void SetStatus(const QString& value) { Status = value; }

    const QString Name;
    TDeviceV35PLineInfo Info;
    QString Status;
};

// There is no presence flag, so whether V.35 is offered depends on the model's builder alone.
class TDeviceV35 {
public:
    TDeviceV35();
    TDeviceV35(const TDeviceV35&) = delete;
    TDeviceV35& operator=(const TDeviceV35&) = delete;
    void Reset();
    QString GetXml() const;

    const QString Name;
    TDeviceV35Lines Line;
    TAudioFormatsList Formats;
    TDeviceV35Info Info;
    TDeviceV35config Config;
};

// ---- Holder

class TInterfacesItems {
public:
    // Building the holder is enough to name and reset every interface; no further set-up call is
    // needed before the lookups work.
    TInterfacesItems() = default;
    TInterfacesItems(const TInterfacesItems&) = delete;
    TInterfacesItems& operator=(const TInterfacesItems&) = delete;

    // The lookups that return a reference always yield an object, falling back to the first line
    // or module. They therefore suit names already known to be of the right kind.
    TDeviceAOIPLine& AoipLineByName(const QString& name);
    TDeviceISDNLine& IsdnLineByName(const QString& name);
    TDeviceISDN& IsdnByName(const QString& name);
    // None for a name that is not a line of the two modules.
    TDeviceISDN* IsdnOfLine(const QString& name);
    // Static, as it needs no device state; use it to pick the right lookup for a line name.
    static TInterfaceKind InterfaceKindOfLine(const QString& name);
    QString LineStatusText(const QString& name) const;
    TCallState LineCallState(const QString& name) const;

    TDeviceV35 V35;
    TDeviceAOIP Aoip;
    // The two module names must stay as they are, because the line names built from them are
    // matched as literals by the lookups.
    TDeviceISDN Isdn1{QStringLiteral("dev_isdn_1")};
    TDeviceISDN Isdn2{QStringLiteral("dev_isdn_2")};
};

// ---- Call-type builders (append to the list, in the order of the entries)

void FillInterfaceTypesAoipOneChannel(TInterfacesItems& interfaces, TInterfaceTypeEquipmentList& list, bool rtmp);
// Index 0 stands for the first channel and 1 for the second. The list is not emptied first, so
// clear it before filling it again.
void FillInterfaceTypesAoipTwoChannel(TInterfacesItems& interfaces, TInterfaceTypeEquipmentList& list,
                                      int channelIndex, bool rtmp);
void FillInterfaceTypesAoipIsdnV35(TInterfacesItems& interfaces, TInterfaceTypeEquipmentList& list, int channelIndex,
                                   bool rtmp);
// Absent ISDN modules add nothing, so positions in the list vary with the equipment; identify an
// entry by its code and not by its position.
void FillInterfaceTypesAoipDualIsdnV35(TInterfacesItems& interfaces, TInterfaceTypeEquipmentList& list,
                                       int channelIndex, bool rtmp);

namespace corvane {
// The builder of a channel's call types chosen by model type, as the call and configuration windows use it;
// the RTMP flag is taken from the AoIP interface's supported codings.
void FillInterfaceTypesForModel(TCorvaneModel model, TInterfacesItems& interfaces, TInterfaceTypeEquipmentList& list,
                                int channelIndex);
} // namespace corvane
