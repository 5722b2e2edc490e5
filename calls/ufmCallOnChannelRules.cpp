/*
 * Holds the decisions of the call dialog apart from its window: which contacts, calls and
 * destinations are listed, and what choosing a contact or calling changes on the device. The free
 * functions work on the values they are given, and TCallOnChannelLogic applies them to one channel
 * of a device that may go away between steps, hence the repeated tests of m_device. Replicas pass
 * through working copies, which CopyLineReplicas or ApplyContact fills and DoCall writes to the
 * line just before the call. RebuildContacts must run before VisibleContacts has anything to show.
 */
#include "calls/ufmCallOnChannelRules.h"

#include "device/uDeviceDirectory.h"
#include "device/uTCorvane.h"
#include "device/uTCorvaneInfo.h"
#include "protocol/uCorvaneBrisalConstUtils.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "storage/udmProfiles.h"
#include "storage/uSecretStore.h"

#include <algorithm>

namespace corvane {

namespace {

// The first test relies on the order of the codes: a new code placed between interfaceTypeRtpLine1
// and interfaceTypeDirectSipLine2 would count as IP.
bool IsIpCode(int code)
{
    return (code >= interfaceTypeRtpLine1 && code <= interfaceTypeDirectSipLine2) || code == interfaceTypeRtmpLine1
        || code == interfaceTypeRtmpLine2;
}

bool IsRtpCode(int code)
{
    return code == interfaceTypeRtpLine1 || code == interfaceTypeRtpLine2;
}

bool IsSipCode(int code)
{
    return code == interfaceTypeProxySipLine1 || code == interfaceTypeDirectSipLine1
        || code == interfaceTypeProxySipLine2 || code == interfaceTypeDirectSipLine2;
}

// Answers an empty text when the port has no module; DestinationText then gives no destination at
// all.
QString EthernetAddress(const TCorvaneInformation& Information, TEthernetPort Port)
{
    const TEthernetITem* module = Information.DeviceLists.Ethernets.GetItem(Port);
    return module ? module->Info.ip : QString();
}

} // namespace

// An IP channel needs a contact with a Uri, an ISDN channel one with a first phone number. A V35
// channel dials no address and so accepts each contact, while a channel with another code accepts
// none.
bool ContactVisible(int TypeCode, const TContact& Contact)
{
    if (IsIpCode(TypeCode))
        return !Contact.Uri.isEmpty();
    if (TypeCode >= interfaceTypeIsdn1Both && TypeCode <= interfaceTypeIsdn2Line2)
        return !Contact.Phone1.isEmpty();
    return TypeCode == interfaceTypeV35;
}

// The line number does not matter between RTP channels, nor between SIP channels, where proxy and
// direct SIP also match each other. ISDN and V35 channels match nothing, so they get no quick
// destinations.
bool QuickDestinationMatches(int ThisCode, int ThatCode)
{
    if (IsRtpCode(ThisCode))
        return IsRtpCode(ThatCode);
    if (IsSipCode(ThisCode))
        return IsSipCode(ThatCode);
    if (ThisCode == interfaceTypeRtmpLine1 || ThisCode == interfaceTypeRtmpLine2)
        return ThatCode == interfaceTypeRtmpLine1;
    return false;
}

// Builds the text under which a line can be called from elsewhere: user@domain for proxy SIP,
// user@address for direct SIP, address:port for RTP. It is empty when a part other than the port
// is missing, and for the other types.
QString DestinationText(TCorvaneInformation& Information, const QString& LineName, int TypeCode)
{
    const TDeviceAOIPLineConfig& line = Information.DeviceLists.Interfaces.AoipLineByName(LineName).Config;
    switch (TypeCode) {
    case interfaceTypeProxySipLine1:
    case interfaceTypeProxySipLine2: {
        if (line.username.isEmpty())
            return QString();
        // line.provider names a slot in the device's provider list, and the domain comes from that
        // slot. An unknown slot gives an empty text instead of a user name that ends in @.
        const TProvider* provider = Information.Books.Providers.FindByName(line.provider);
        if (!provider)
            return QString();
        return line.username + QLatin1Char('@') + provider->Conf.Domain;
    }
    case interfaceTypeDirectSipLine1:
    case interfaceTypeDirectSipLine2: {
        // Without the module (or its address) there is no one to call: no half address.
        const QString address = EthernetAddress(Information, line.sip_interface);
        if (line.username.isEmpty() || address.isEmpty())
            return QString();
        return line.username + QLatin1Char('@') + address;
    }
    case interfaceTypeRtpLine1:
    case interfaceTypeRtpLine2: {
        // RTP reads the module named by audio_interface, direct SIP the one named by
        // sip_interface; the two can differ on one line.
        const QString address = EthernetAddress(Information, line.audio_interface);
        if (address.isEmpty())
            return QString();
        return address + QLatin1Char(':') + QString::number(line.audio_port);
    }
    default: return QString();
    }
}

// Both 64 kbit/s channels of a 128 kbit/s call need a number. Phones 21 and 22 give 21/22, and 21
// alone gives 21/21.
QString ContactIsdn128Text(const TContact& Contact)
{
    return Contact.Phone1 + QLatin1Char('/') + (Contact.Phone2.isEmpty() ? Contact.Phone1 : Contact.Phone2);
}

// For V35 and for a channel without a known interface the result is a notice to show, not an
// address that can be dialled.
QString ContactCallText(int TypeCode, const TContact& Contact)
{
    switch (TypeCode) {
    case interfaceTypeIsdn1Both:
    case interfaceTypeIsdn2Both: return ContactIsdn128Text(Contact);
    case interfaceTypeIsdn1Line1:
    case interfaceTypeIsdn1Line2:
    case interfaceTypeIsdn2Line1:
    case interfaceTypeIsdn2Line2: return Contact.Phone1;
    case interfaceTypeV35: return QStringLiteral("Call over V35 mode");
    default:
        if (IsIpCode(TypeCode))
            return Contact.Uri;
        return QStringLiteral("No Interface on Channel defined");
    }
}

// The interface comes first, so the profile, account or replicas are applied after the channel has
// changed over. An id not named here gives no steps, and the contact then changes nothing on the
// device.
std::vector<TContactStep> ContactSteps(int InterfaceId)
{
    using S = TContactStep;
    switch (InterfaceId) {
    case channelInterfaceRtp: return {S::Interface, S::Replicas};
    case channelInterfaceDirectSip: return {S::Interface, S::Profile};
    case channelInterfaceProxySip: return {S::Interface, S::Profile, S::SipAccount};
    case channelInterfaceIsdn64:
    case channelInterfaceIsdn128:
    case channelInterfaceRtmp: return {S::Interface};
    default: return {};
    }
}

int ContactInterfaceTypeCode(int InterfaceId, int Channel)
{
    // Channels count from 0, so channel 1 is the second line: an RTP contact chosen there gives
    // interfaceTypeRtpLine2.
    const bool second = Channel == 1;
    switch (InterfaceId) {
    case channelInterfaceRtp: return second ? interfaceTypeRtpLine2 : interfaceTypeRtpLine1;
    case channelInterfaceDirectSip: return second ? interfaceTypeDirectSipLine2 : interfaceTypeDirectSipLine1;
    case channelInterfaceProxySip: return second ? interfaceTypeProxySipLine2 : interfaceTypeProxySipLine1;
    case channelInterfaceRtmp: return second ? interfaceTypeRtmpLine2 : interfaceTypeRtmpLine1;
    default: return -1; // the ISDN ids name no single line type: the interface stays
    }
}

// The two SIP kinds are the ones with a Profile step in ContactSteps; they get an audio profile
// instead of a single copied coding.
bool CopiesContactFormat(int InterfaceId)
{
    return InterfaceId != channelInterfaceDirectSip && InterfaceId != channelInterfaceProxySip;
}

// A mode other than MONO, even an empty one, gives stereo. MONO on a channel that is now in stereo
// takes the left side on channel 0 and the right side on channel 1. The comparison relies on the
// mono modes having values below codecModeStereo; a channel already in one of them keeps its side.
TCodecMode CodecModeForContactFormat(const QString& FormatMode, TCodecMode Current, int Channel)
{
    if (FormatMode.compare(QLatin1String("MONO"), Qt::CaseInsensitive) != 0)
        return codecModeStereo;
    if (Current >= codecModeStereo)
        return Channel == 1 ? codecModeMonoR : codecModeMonoL;
    return Current;
}

QString CallDurationText(const QDateTime& Start, const QDateTime& End)
{
    // An end before the start counts as zero seconds. 3725 seconds give 01:02:05, and the hours do
    // not wrap at a day: 90000 seconds give 25:00:00.
    const qint64 seconds = std::max<qint64>(0, Start.secsTo(End));
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

namespace {
void AppendCalls(const TCallItemsList& List, std::vector<TCallItem>& Out)
{
    for (int i = 0; i < List.Count(); ++i)
        Out.push_back(*List.GetItem(i));
}
} // namespace

std::vector<TCallItem> CallsNewestFirst(const TCallList& Calls)
{
    std::vector<TCallItem> out;
    AppendCalls(Calls.Outgoing, out);
    AppendCalls(Calls.Incoming, out);
    // The sort is stable, so calls that compare equal keep the order of insertion, outgoing before
    // incoming.
    std::stable_sort(out.begin(), out.end(),
                     [](const TCallItem& a, const TCallItem& b) { return CompareCallItemsByStartTime(a, b) < 0; });
    return out;
}

// Views 1 and 2 keep the order of the device's register; only the combined view is sorted by start
// time.
std::vector<TCallItem> LastCallsOfView(const TCallList& Calls, int View)
{
    std::vector<TCallItem> out;
    switch (View) {
    case 1: AppendCalls(Calls.Incoming, out); break;
    case 2: AppendCalls(Calls.Outgoing, out); break;
    default: out = CallsNewestFirst(Calls); break;
    }
    return out;
}

TLastCallRow LastCallRow(const TCallItem& Call, const QString& DateFormat)
{
    TLastCallRow row;
    row.Direction = Call.Direction;
    row.InterfaceKind = Call.Conf.InterfaceKind;
    // The register's channels are named alike on every model.
    row.Channel = ChannelCaption(Call.Conf.Channel, 3);
    row.Date = DateTimeToText(DateFormat, Call.Conf.StartTime);
    row.Desc = Call.Conf.RemoteParty;
    row.Mode = InterfaceKindToText(Call.Conf.InterfaceKind);
    if (row.Mode.isEmpty())
        row.Mode = QStringLiteral("Unknown");
    row.Duration = CallDurationText(Call.Conf.StartTime, Call.Conf.EndTime);
    return row;
}

// ---- TCallOnChannelLogic

TCallOnChannelLogic::TCallOnChannelLogic(TCorvane* Device, int Channel, TDeviceDirectory* Devices,
                                         const QString& DateFormat)
    : m_device(Device)
    , m_channel(Channel == 1 ? 1 : 0)
    , m_devices(Devices)
    , m_dateFormat(DateFormat)
{
}

int TCallOnChannelLogic::DeviceId() const
{
    return m_device ? m_device->DeviceId() : -1;
}

int TCallOnChannelLogic::TypeCode() const
{
    return m_device ? m_device->GetChannelInterfaceType(m_channel) : interfaceTypeNone;
}

TInterfaceKind TCallOnChannelLogic::Kind() const
{
    return m_device ? m_device->GetChannelInterfaceKind(m_channel) : interfaceKindNone;
}

// The pointer leads into the device's own lists: it must not be kept beyond the call, and it is
// null once the device is gone.
TChannelItem* TCallOnChannelLogic::ChannelItem() const
{
    return m_device ? &m_device->EditInfo().DeviceLists.Channels.GetItem(m_channel) : nullptr;
}

TDeviceAOIPLine* TCallOnChannelLogic::Line() const
{
    if (!m_device)
        return nullptr;
    TDeviceAOIP& aoip = m_device->EditInfo().DeviceLists.Interfaces.Aoip;
    return m_channel == 1 ? &aoip.Line2 : &aoip.Line1;
}

QString TCallOnChannelLogic::ChannelCaptionText() const
{
    return m_device ? ChannelCaption(m_channel, m_device->Model()) : QString();
}

QString TCallOnChannelLogic::DeviceDescription() const
{
    return m_device ? m_device->Description() : QString();
}

QString TCallOnChannelLogic::ChannelModeText() const
{
    const int code = TypeCode();
    // The clamp comes before the narrowing to eight bits, because -1 would otherwise wrap to 255
    // and 256 to 0, each the code of something else.
    return QStringLiteral("Channel interface : ")
        + TInterfaceTypeEquipment::InterfaceTypeText(quint8(std::clamp(code, 0, 255)), false);
}

QString TCallOnChannelLogic::CodingText() const
{
    QString text;
    if (m_device)
        TCorvaneInfo(m_device.data(), m_channel).GetCodingText(false, text);
    // The coding text may span several lines; joining them with blanks makes it fit a single-line
    // label.
    return QStringLiteral("Coding : ") + text.replace(QLatin1String("\r\n"), QLatin1String(" "));
}

QString TCallOnChannelLogic::InitialDestination() const
{
    const TChannelItem* channel = ChannelItem();
    if (!channel)
        return QString();
    if (!channel->LastDestination.isEmpty())
        return channel->LastDestination;
    // m_device needs no test here, since ChannelItem() gives null without a device.
    return m_device->Info().Calls.FirstRemoteParty();
}

// Lists the calls of the channel's present interface kind, newest first. With Failure given, the
// text of a failed name lookup is stored there and the rows still come; without it the exception
// leaves this method. Failure must be empty on entry, because a text already in it suppresses the
// lookups altogether.
std::vector<TRegisteredCallView> TCallOnChannelLogic::RegisteredCalls(QString* Failure) const
{
    std::vector<TRegisteredCallView> out;
    if (!m_device)
        return out;
    const TInterfaceKind kind = Kind();
    for (const TCallItem& call : CallsNewestFirst(m_device->Info().Calls)) {
        if (call.Conf.InterfaceKind != kind)
            continue;
        TRegisteredCallView view;
        view.Direction = call.Direction;
        view.RemoteParty = call.Conf.RemoteParty;
        // A name that cannot be looked up leaves the call's own text; after a
        // first failure the others are not tried.
        if (!Failure || Failure->isEmpty()) {
            try {
                view.RemoteParty = m_device->CallerName(call.Conf.RemoteParty, false);
            } catch (const std::exception& e) {
                if (!Failure)
                    throw;
                *Failure = QString::fromUtf8(e.what());
            }
        }
        view.DateTime = DateTimeToText(m_dateFormat, call.Conf.StartTime);
        view.Duration = CallDurationText(call.Conf.StartTime, call.Conf.EndTime);
        view.Channel = ChannelCaption(call.Conf.Channel, 3);
        out.push_back(view);
    }
    return out;
}

// Copies the contacts, so the sorted list stays as it is when the device's book changes, until the
// next call. Contacts that compare equal by name keep their order in the book.
void TCallOnChannelLogic::RebuildContacts()
{
    m_contacts.clear();
    if (!m_device)
        return;
    const TContactList& book = m_device->Info().Books.Contacts;
    for (int i = 0; i < book.Count(); ++i)
        m_contacts.push_back(*book.At(i));
    std::stable_sort(m_contacts.begin(), m_contacts.end(),
                     [](const TContact& a, const TContact& b) { return CompareContactsByName(a, b) < 0; });
}

// The pointers lead into m_contacts, so they become invalid at the next RebuildContacts. Filtering
// keeps the order by name.
std::vector<const TContact*> TCallOnChannelLogic::VisibleContacts() const
{
    std::vector<const TContact*> out;
    const int code = TypeCode();
    for (const TContact& contact : m_contacts) {
        if (ContactVisible(code, contact))
            out.push_back(&contact);
    }
    return out;
}

// Offers the matching channels of the other devices, leaving out this device and those with a
// negative id. A channel whose address is not known is listed too, with an empty Uri.
std::vector<TEquipmentCallView> TCallOnChannelLogic::QuickDestinations() const
{
    std::vector<TEquipmentCallView> out;
    if (!m_device || !m_devices)
        return out;
    const int code = TypeCode();
    const int ownId = DeviceId();
    for (int i = 0; i < m_devices->DeviceCount(); ++i) {
        TCorvane* other = m_devices->DeviceAt(i);
        if (!other || other->DeviceId() < 0 || other->DeviceId() == ownId)
            continue;
        for (int channel = 0; channel < 2; ++channel) {
            const int otherCode = other->GetChannelInterfaceType(channel);
            if (!QuickDestinationMatches(code, otherCode))
                continue;
            TEquipmentCallView view;
            view.IdCorvaneDDBB = other->DeviceId();
            view.Channel = channel;
            view.Device = other->Description();
            view.ChannelCaption = ChannelCaption(channel, other->Model());
            const QString line = other->Info().DeviceLists.Channels.GetItem(channel).Config.interface;
            // The far channel's type shapes the address, not this one's: a proxy SIP channel here
            // and a direct SIP channel there give the far line's user name and module address.
            view.Uri = DestinationText(other->EditInfo(), line, otherCode);
            view.SubType = TInterfaceTypeEquipment::InterfaceTypeText(quint8(otherCode), false);
            out.push_back(view);
        }
    }
    return out;
}

bool TCallOnChannelLogic::ReplicasPageVisible() const
{
    return IsRtpCode(TypeCode());
}

void TCallOnChannelLogic::CopyLineReplicas()
{
    m_replicaCopies.Clear();
    const TDeviceAOIPLine* line = Line();
    if (!line)
        return;
    const TReplicasList& replicas = line->Config.Replicas;
    for (int i = 0; i < replicas.Count(); ++i) {
        const TReplica* source = replicas.GetItem(i);
        auto copy = std::make_unique<TReplica>();
        copy->SetIndex(source->index);
        // The copies start disabled, so ReplicaRows is empty and DoCall leaves the line's replicas
        // alone until a contact brings enabled ones.
        copy->SetEnabled(false);
        copy->SetFecEnabled(source->fec_enabled);
        copy->SetDestination(source->destination);
        m_replicaCopies.Add(std::move(copy));
    }
}

// The first replica speaks for the whole set: with the first disabled and the second enabled the
// answer is false, and DoCall sends no replicas.
bool TCallOnChannelLogic::FirstReplicaEnabled() const
{
    const TReplica* first = m_replicaCopies.GetItem(0);
    return first && first->enabled;
}

std::vector<TReplicaRow> TCallOnChannelLogic::ReplicaRows() const
{
    std::vector<TReplicaRow> rows;
    for (int i = 0; i < m_replicaCopies.Count(); ++i) {
        const TReplica* copy = m_replicaCopies.GetItem(i);
        if (!copy->enabled)
            continue;
        TReplicaRow row;
        // Numbers the rows shown, not the slots: with the first and third copies enabled the rows
        // read 1 and 2.
        row.Number = QString::number(int(rows.size()) + 1);
        row.Destination = copy->destination;
        row.Fec = copy->fec_enabled;
        row.FecText = copy->fec_enabled ? QString() : QStringLiteral("NO");
        rows.push_back(row);
    }
    return rows;
}

QString TCallOnChannelLogic::ApplyContact(const TContact& Contact, bool& ReplicasActivated)
{
    ReplicasActivated = false;
    // Taken before the steps below, so the text follows the interface the channel has at this
    // moment, not the one the contact may bring.
    const QString text = ContactCallText(TypeCode(), Contact);
    // A contact without an interface of its own only supplies the text; the device's settings
    // stay.
    if (!m_device || Contact.InterfaceId <= 0)
        return text;
    for (TContactStep step : ContactSteps(Contact.InterfaceId)) {
        switch (step) {
        case TContactStep::Interface: ApplyContactInterface(Contact); break;
        case TContactStep::Profile: ApplyContactProfile(Contact); break;
        case TContactStep::SipAccount: ApplyContactSipAccount(Contact); break;
        case TContactStep::Replicas:
            LoadContactReplicas(Contact);
            ReplicasActivated = FirstReplicaEnabled();
            break;
        }
        // A step can send to the device or report an error, and the device may go away meanwhile.
        // The next step would use it without a test.
        if (!m_device)
            break;
    }
    return text;
}

void TCallOnChannelLogic::ApplyContactInterface(const TContact& Contact)
{
    const int wanted = ContactInterfaceTypeCode(Contact.InterfaceId, m_channel);
    if (wanted >= 0) {
        TInterfaceTypeEquipmentList offered;
        FillInterfaceTypesForModel(m_device->Model(), m_device->EditInfo().DeviceLists.Interfaces, offered,
                                   m_channel);
        // The wanted type is assigned only when the device's model offers it on this channel.
        // Otherwise the interface stays, and the coding below is still copied.
        for (int i = 0; i < offered.Count(); ++i) {
            if (offered.At(i)->TypeCode == wanted) {
                m_device->AssignChannelInterface(m_channel, *offered.At(i));
                break;
            }
        }
    }
    if (!CopiesContactFormat(Contact.InterfaceId))
        return;
    TAudioFormats format;
    m_device->ContactFormat(Contact.Id, format);
    // A contact without a coding leaves the channel's coding as it is.
    if (format.format.isEmpty())
        return;
    TChannelItem& channel = *ChannelItem();
    TAudioFormats& target = channel.Config.audio_format;
    target.format = format.format;
    target.display_name = format.display_name;
    target.mode = format.mode;
    target.law = format.law;
    target.samplerate = format.samplerate;
    target.bitrate = format.bitrate;
    target.samplebits = format.samplebits;
    channel.Config.SetCodecMode(CodecModeForContactFormat(format.mode, channel.Config.codec_mode, m_channel));
    m_device->SendChannelConfigNoBackup(channel);
}

void TCallOnChannelLogic::ApplyContactProfile(const TContact& Contact)
{
    const QString description = m_device->ContactProfileDescription(Contact.Id);
    if (description.isEmpty())
        return;
    const TProfileList& profiles = m_device->Info().Books.Profiles;
    // The name is compared without regard to case and the loop does not stop at a match, so of
    // several profiles with one name the last is the one that stays set. m_device is tested on
    // each round because sending may let the device go.
    for (int i = 0; i < profiles.Count() && m_device; ++i) {
        const TProfile* profile = profiles.GetItem(i);
        if (profile->Conf.Name.compare(description, Qt::CaseInsensitive) != 0)
            continue;
        TChannelItem& channel = *ChannelItem();
        // The contact knows the profile by its visible Conf.Name, but the channel refers to it by
        // its Name on the device.
        channel.Config.SetAudioProfile(profile->Name);
        m_device->SendChannelConfigNoBackup(channel);
    }
}

void TCallOnChannelLogic::ApplyContactSipAccount(const TContact& Contact)
{
    TDeviceAOIPLineConfig& line = Line()->Config;
    // Without an account row the line keeps its own values.
    QString user = line.username, display = line.display_name, authUser = line.auth_user;
    QString password = line.auth_password, realm = line.auth_realm;
    // The account is read into local copies, and the line is written only after the read has
    // succeeded, so an unreadable password leaves the line as it was.
    try {
        m_device->ContactSipAccount(Contact.Id, user, display, authUser, password, realm);
    } catch (const ESecretUnreadable& e) {
        // Never a half account, nor an empty password in place of the stored one.
        if (OnError)
            OnError(e.text());
        return;
    }
    const QString providerName = m_device->ContactProviderName(Contact.Id);
    const TProviderList& providers = m_device->Info().Books.Providers;
    // line.provider holds a slot's Name while the contact gives the visible Conf.Name, so the two
    // can only be compared through the slot.
    const auto named = [&providerName](const TProvider* Provider) {
        return Provider && Provider->Conf.Name.compare(providerName, Qt::CaseInsensitive) == 0;
    };
    // Two slots may carry one name: a line already on one of them stays there.
    if (!named(providers.FindByName(line.provider))) {
        // Takes the first slot that carries the name; when none does, the line keeps its provider
        // and still gets the account.
        for (int i = 0; i < providers.Count(); ++i) {
            if (named(providers.At(i))) {
                line.SetProvider(providers.At(i)->Name);
                break;
            }
        }
    }
    line.SetUsername(user);
    line.SetDisplayName(display);
    line.SetAuthUser(authUser);
    line.SetAuthRealm(realm);
    line.SetAuthPassword(password);
    // Sent once, after all the fields are set, so the device does not receive a mixture of the old
    // and the new account.
    m_device->SendInterfaceUpdate(m_device->Info().DeviceLists.Interfaces.Aoip.Name, interfaceKindAoip);
}

void TCallOnChannelLogic::LoadContactReplicas(const TContact& Contact)
{
    m_device->ContactReplicas(m_replicaCopies, Contact.Id);
}

// Answers false only for an empty text or a missing device. Without a handler the destination is
// still stored as the channel's last one and the answer is true, although no call is placed.
bool TCallOnChannelLogic::DoCall(const QString& Text, const TCallHandler& OnCall)
{
    if (Text.isEmpty() || !m_device)
        return false;
    TChannelItem& channel = *ChannelItem();
    const QString destination = m_device->ContactAddress(Text, channel.Config.interface);
    channel.SetLastDestination(destination);
    if (!OnCall)
        return true;
    if (FirstReplicaEnabled()) {
        TReplicasList& replicas = Line()->Config.Replicas;
        // Only slots present on both sides are written: with four on the line and two copies, the
        // last two keep their values.
        const int count = std::min(replicas.Count(), m_replicaCopies.Count());
        for (int i = 0; i < count; ++i) {
            const TReplica* copy = m_replicaCopies.GetItem(i);
            TReplica* target = replicas.GetItem(i);
            target->SetIndex(copy->index);
            target->SetEnabled(copy->enabled);
            target->SetFecEnabled(copy->fec_enabled);
            target->SetDestination(copy->destination);
        }
        // The replicas go to the device before OnCall runs, so they are in place when the call
        // command follows.
        m_device->SendInterfaceUpdate(m_device->Info().DeviceLists.Interfaces.Aoip.Name, interfaceKindAoip);
    }
    OnCall(DeviceId(), m_channel, destination);
    return true;
}

} // namespace corvane
