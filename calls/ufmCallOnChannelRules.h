#pragma once
// The decisions of the call dialog and of its last-calls window, over the
// device model, without any widget: which destinations each page lists, what
// text a pick puts in the destination, what a contact re-configures on the
// channel (and in which order it is sent), and what "Call" does.
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>


namespace corvane {

class TDeviceDirectory;

// ---- plain rules

// Whether the contacts page lists the contact on a channel of that call-type code.
bool ContactVisible(int TypeCode, const TContact& Contact);
// Whether a channel of code ThatCode of another device is a quick destination for a channel of code ThisCode.
bool QuickDestinationMatches(int ThisCode, int ThatCode);
// The address at which that device's channel of that call-type code is called; LineName is the
// channel's interface (an AoIP line name). Empty when the code has none or a part is missing.
QString DestinationText(TCorvaneInformation& Information, const QString& LineName, int TypeCode);
// Phone 1, "/" and phone 2 (phone 1 again when phone 2 is empty).
QString ContactIsdn128Text(const TContact& Contact);
// The destination text that picking the contact gives on a channel of that code.
QString ContactCallText(int TypeCode, const TContact& Contact);

// What picking a contact of an interface id re-configures, in this order.
enum class TContactStep { Interface, Profile, SipAccount, Replicas };
std::vector<TContactStep> ContactSteps(int InterfaceId);
// The call-type code a contact of that interface id switches the channel to; -1 when it switches nothing.
int ContactInterfaceTypeCode(int InterfaceId, int Channel);
// Whether the contact's coding is copied into the channel (not for the SIP ids, whose coding is a profile).
bool CopiesContactFormat(int InterfaceId);
// The channel's codec mode once a contact's coding of that mode text is copied
// into it. Only "MONO" counts as one channel here, as in the profile and coding
// rows the contact's format comes from (their PCM bit rate doubles for every
// other mode); the General window's chosen-coding rule counts more modes.
TCodecMode CodecModeForContactFormat(const QString& FormatMode, TCodecMode Current, int Channel);

// End minus start as "hh:mm:ss"; "00:00:00" for a call without a later end.
QString CallDurationText(const QDateTime& Start, const QDateTime& End);
// Copies of the outgoing, then the incoming calls, newest first (equal times keep that order).
std::vector<TCallItem> CallsNewestFirst(const TCallList& Calls);
// The calls of a last-calls view: 0 all (newest first), 1 incoming, 2 outgoing (register order).
std::vector<TCallItem> LastCallsOfView(const TCallList& Calls, int View);

// One row of the last-calls list.
struct TLastCallRow {
    quint8 Direction = 0;
    quint8 InterfaceKind = 3;
    QString Channel;
    QString Date;
    QString Desc;
    QString Mode;
    QString Duration;
};
TLastCallRow LastCallRow(const TCallItem& Call, const QString& DateFormat);

// ---- the call dialog's state and actions

struct TRegisteredCallView {
    quint8 Direction = 0;
    QString RemoteParty;
    QString DateTime;
    QString Duration;
    QString Channel;
};

struct TEquipmentCallView {
    int IdCorvaneDDBB = -1;
    int Channel = 0;
    QString Device;
    QString ChannelCaption;
    QString Uri;
    QString SubType;
};

struct TReplicaRow {
    QString Number;
    QString Destination;
    bool Fec = false;
    QString FecText; // "" with the tick picture, else "NO"
};

using TCallHandler = std::function<void(int IdCorvaneDDBB, int Channel, const QString& Destination)>;

class TCallOnChannelLogic {
public:
    // The device is not owned; a device freed meanwhile makes every action do nothing.
    TCallOnChannelLogic(TCorvane* Device, int Channel, TDeviceDirectory* Devices, const QString& DateFormat);

    TCorvane* Device() const { return m_device.data(); }
    int Channel() const { return m_channel; }
    int DeviceId() const;
    int TypeCode() const;
    TInterfaceKind Kind() const;

    // Header and information texts.
    QString ChannelCaptionText() const;
    QString DeviceDescription() const;
    QString ChannelModeText() const; // "Channel interface : " and the long call-type text
    QString CodingText() const;      // "Coding : " and the coding, on one line

    // The channel's last destination, else the remote party of the most recent call.
    QString InitialDestination() const;
    // The calls page: the register newest first, only calls of the channel's interface kind.
    // With Failure, a failing name lookup is noted there and the calls keep
    // their own texts; without it the error is raised.
    std::vector<TRegisteredCallView> RegisteredCalls(QString* Failure = nullptr) const;

    // The contacts page: the contact copy is rebuilt from the device's book, sorted by name.
    void RebuildContacts();
    const std::vector<TContact>& Contacts() const { return m_contacts; }
    std::vector<const TContact*> VisibleContacts() const;

    // The Quick Dest. page is filled only on an AoIP channel.
    bool QuickDestinationsShown() const { return Kind() == interfaceKindAoip; }
    std::vector<TEquipmentCallView> QuickDestinations() const;

    // The replicas page: shown on raw RTP only; its copy of the line's replicas starts disabled.
    bool ReplicasPageVisible() const;
    void CopyLineReplicas();
    TReplicasList& ReplicaCopies() { return m_replicaCopies; }
    bool FirstReplicaEnabled() const;
    std::vector<TReplicaRow> ReplicaRows() const;

    // Picking a contact: the destination text it gives; the channel is re-configured by the
    // contact's interface id and sent. ReplicasActivated: the contact brought enabled replicas.
    QString ApplyContact(const TContact& Contact, bool& ReplicasActivated);

    // "Call" with the destination edit's text: false (nothing done) when it is empty. Otherwise the
    // destination is resolved and kept as the channel's last one and, when OnCall is set, the picked
    // replicas go to the line first and OnCall is raised.
    bool DoCall(const QString& Text, const TCallHandler& OnCall);

    // A text for the user: a stored SIP password this computer cannot read.
    std::function<void(const QString& Text)> OnError;

private:
    TChannelItem* ChannelItem() const;
    TDeviceAOIPLine* Line() const;
    void ApplyContactInterface(const TContact& Contact);
    void ApplyContactProfile(const TContact& Contact);
    void ApplyContactSipAccount(const TContact& Contact);
    void LoadContactReplicas(const TContact& Contact);

    QPointer<TCorvane> m_device;
    int m_channel = 0;
    TDeviceDirectory* m_devices = nullptr;
    QString m_dateFormat;
    std::vector<TContact> m_contacts;
    TReplicasList m_replicaCopies;
};

} // namespace corvane
