/*
 * Keeps call records in lists ordered newest first, one list for incoming and one for outgoing
 * calls, and holds the call types with their texts. A TCallItemConf carries a call into a list,
 * where AddCall builds the stored item and names it by direction and position. AddRecentCall also
 * bounds the list and sorts it, while AddCall does neither. An unset start time counts as the zero
 * date-time throughout the ordering. Direction 0 means incoming and 1 outgoing.
 */
#include "protocol/uCorvaneBrisalClassesCalls.h"

#include "protocol/uLocalTimes.h"

#include <algorithm>
#include <array>

namespace corvane {

QDateTime ZeroDateTime()
{
    // Made once: every call record starts from it, and making a local time is dear.
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

} // namespace corvane

void TConfigCallItem::Reset()
{
    Channel = 0;
    InterfaceKind = 3;
    RemoteParty.clear();
    // Both times start at the same instant, so a record not yet filled spans no time and sorts
    // behind calls with a real start.
    StartTime = corvane::ZeroDateTime();
    EndTime = corvane::ZeroDateTime();
}

void TCallItem::Reset()
{
    Direction = 0;
    Conf.Reset();
}

namespace {
// An unset time counts as the zero date-time, so sorting stays a strict order.
QDateTime startOf(const TCallItem& call)
{
    return call.Conf.StartTime.isValid() ? call.Conf.StartTime : corvane::ZeroDateTime();
}
} // namespace

int CompareCallItemsByStartTime(const TCallItem& a, const TCallItem& b)
{
    // Milliseconds from b to a: if a started at 10:00:05 and b at 10:00:00, the value is 5000 and
    // the result -1, which puts the later call first.
    const qint64 diff = startOf(b).msecsTo(startOf(a));
    if (diff > 0)
        return -1;
    if (diff < 0)
        return 1;
    return 0;
}

namespace {
// Everything of the record but its name.
void takeRecord(TCallItem& call, const TCallItemConf& record)
{
    // The name is left out on purpose of both callers: AddCall has already chosen one, and a call
    // overwritten by AddRecentCall goes on under the name it had.
    call.Direction = record.Direction;
    call.Conf.Channel = record.Channel;
    call.Conf.InterfaceKind = record.InterfaceKind;
    call.Conf.RemoteParty = record.RemoteParty;
    call.Conf.StartTime = record.StartTime;
    call.Conf.EndTime = record.EndTime;
}
} // namespace

namespace {
// The name a list gives its call at a position ("incoming_call_3"): the first
// few of each direction made once, as every call list read uses them again.
QString positionName(bool incoming, int number)
{
    // Numbers 1 to 32 come from the tables; 33 and above are put together at each call.
    constexpr int kMade = 32;
    using Names = std::array<QString, kMade>;
    static const auto make = [](QLatin1String prefix) {
        Names names;
        for (int i = 0; i < kMade; ++i)
            names[size_t(i)] = prefix + QString::number(i + 1);
        return names;
    };
    // Both tables are filled on the first call and only read afterwards.
    static const Names in = make(QLatin1String("incoming_call_"));
    static const Names out = make(QLatin1String("outgoing_call_"));
    // The numbers start at 1 and the table at 0, so "incoming_call_3" stands at index 2.
    if (number >= 1 && number <= kMade)
        return (incoming ? in : out)[size_t(number - 1)];
    return (incoming ? QStringLiteral("incoming_call_") : QStringLiteral("outgoing_call_")) + QString::number(number);
}
} // namespace

// The number is taken before the call is appended, hence the + 1: the first call gets 1. The
// record's own name is used only for a direction other than 0 and 1. Later sorting moves calls
// without renaming them.
TCallItem* TCallItemsList::AddCall(const TCallItemConf& record)
{
    auto call = std::make_unique<TCallItem>();
    if (record.Direction == 0)
        call->Name = positionName(true, Count() + 1);
    else if (record.Direction == 1)
        call->Name = positionName(false, Count() + 1);
    else
        call->Name = record.Name;
    takeRecord(*call, record);
    FItems.push_back(std::move(call));
    return FItems.back().get();
}

void TCallItemsList::AddRecentCall(const TCallItem& call)
{
    // The values are copied out first, so call may even be the entry of this list that is
    // overwritten below.
    TCallItemConf record;
    record.Direction = call.Direction;
    record.Channel = call.Conf.Channel;
    record.InterfaceKind = call.Conf.InterfaceKind;
    record.RemoteParty = call.Conf.RemoteParty;
    record.StartTime = call.Conf.StartTime;
    record.EndTime = call.Conf.EndTime;
    // With MaxCount at 10, the tenth call is still appended; the eleventh finds Count at 10 and
    // takes over the oldest entry.
    TCallItem* oldest = Count() < MaxCount ? nullptr : OldestItem();
    if (!oldest) {
        AddCall(record);
    } else {
        takeRecord(*oldest, record);
    }
    // Needed in both cases: an appended call stands at the end and an overwritten one in the place
    // of the old call, whatever its start time.
    Sort();
}

void TCallItemsList::RemoveByName(const QString& name)
{
    // Removes the first match only; an unknown name leaves the list as it is.
    auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& c) { return c->Name == name; });
    if (it != FItems.end())
        FItems.erase(it);
}

TCallItem* TCallItemsList::OldestItem() const
{
    TCallItem* oldest = nullptr;
    for (const auto& call : FItems)
        if (!oldest || startOf(*call) < startOf(*oldest))
            oldest = call.get();
    return oldest;
}

TCallItem* TCallItemsList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

void TCallItemsList::Sort()
{
    // The order of CompareCallItemsByStartTime, with each call's instant taken
    // once: a local time costs a time-zone lookup at every conversion.
    if (FItems.size() < 2)
        return;
    corvane::CheckLocalTimeZone();
    std::vector<std::pair<qint64, std::unique_ptr<TCallItem>>> keyed;
    keyed.reserve(FItems.size());
    for (auto& call : FItems) {
        // The key goes through startOf, so an invalid time is never converted and ranks as the
        // zero date-time.
        const qint64 key = corvane::LocalMSecsSinceEpoch(startOf(*call));
        keyed.emplace_back(key, std::move(call));
    }
    // Descending keys put the newest first. The stable sort keeps calls with equal starts in their
    // former order, which FirstRemoteParty's result depends on.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The slots of FItems were emptied by the moves above but not removed, so the sorted calls go
    // back into a vector of the same size.
    for (size_t i = 0; i < keyed.size(); ++i)
        FItems[i] = std::move(keyed[i].second);
}

TCallList::TCallList()
    : Incoming(QStringLiteral("list_incoming_call"))
    , Outgoing(QStringLiteral("list_outgoing_call"))
{
}

void TCallList::Clear()
{
    Incoming.Clear();
    Outgoing.Clear();
}

// A record with a direction other than 0 or 1 is dropped here, whereas TCallItemsList::AddCall
// would keep it under its own name.
void TCallList::AddCall(const TCallItemConf& record)
{
    if (record.Direction == 0)
        Incoming.AddCall(record);
    else if (record.Direction == 1)
        Outgoing.AddCall(record);
}

// The list is chosen by the text of the name, as given by AddCall. A name without "incoming_call"
// is looked for among the outgoing calls only.
void TCallList::RemoveByName(const QString& name)
{
    if (name.contains(QStringLiteral("incoming_call")))
        Incoming.RemoveByName(name);
    else
        Outgoing.RemoveByName(name);
}

void TCallList::CopyCalls(const TCallItemsList& from, TCallItemsList& to)
{
    const int count = from.Count();
    for (int i = 0; i < count; ++i) {
        const TCallItem* call = from.GetItem(i);
        TCallItemConf record;
        record.Name = call->Name;
        record.Direction = call->Direction;
        record.Channel = call->Conf.Channel;
        record.InterfaceKind = call->Conf.InterfaceKind;
        record.RemoteParty = call->Conf.RemoteParty;
        record.StartTime = call->Conf.StartTime;
        record.EndTime = call->Conf.EndTime;
        // AddCall numbers the copy by its place in the target: an outgoing call copied behind two
        // others becomes "outgoing_call_3". The name copied above counts only for other
        // directions.
        to.AddCall(record);
    }
}

// Merges both lists into a temporary one and takes the newest, leaving the real lists untouched.
// When an incoming and an outgoing call start at the same instant, the incoming one wins, as it is
// copied first. Without calls the text is null.
QString TCallList::FirstRemoteParty() const
{
    TCallItemsList all;
    CopyCalls(Incoming, all);
    CopyCalls(Outgoing, all);
    all.Sort();
    const TCallItem* first = all.GetItem(0);
    return first ? first->Conf.RemoteParty : QString();
}

namespace {
// Short texts of the codes below 15; the long texts come with the codes themselves.
constexpr const char* kShortTexts[15] = {
    "RTP", "PSIP", "DSIP", "RTP", "PSIP", "DSIP", "ISDN1 L1+L2", "ISDN1 L1", "ISDN1 L2",
    "ISDN2 L1+L2", "ISDN2 L1", "ISDN2 L2", "V35", "RTMP", "RTMP",
};
} // namespace

TInterfaceTypeEquipment::TInterfaceTypeEquipment(quint8 interfaceKind, quint8 typeCode)
    : InterfaceKind(interfaceKind)
    , TypeCode(typeCode)
{
    UpdateText();
}

// Text does not follow TypeCode by itself, so call this after changing the code. A code beyond the
// table leaves the former text in place.
void TInterfaceTypeEquipment::UpdateText()
{
    if (TypeCode < InterfaceTypeCodes.size())
        Text = InterfaceTypeCodes[TypeCode].LongText;
}

QString TInterfaceTypeEquipment::InterfaceTypeText(quint8 typeCode, bool shortText)
{
    // Must come before the lookups, as kShortTexts has entries for 0 to 14 only. Code 6 gives
    // "ISDN1 L1+L2" in short form; codes 0 and 3 both give "RTP", so a short text does not lead
    // back to one code.
    if (typeCode >= interfaceTypeNone)
        return QString();
    return shortText ? QString::fromLatin1(kShortTexts[typeCode]) : InterfaceTypeCodes[typeCode].LongText;
}

// The same pair may be added twice; entries keep the order in which they were added.
TInterfaceTypeEquipment* TInterfaceTypeEquipmentList::AddType(quint8 interfaceKind, quint8 typeCode)
{
    FItems.push_back(std::make_unique<TInterfaceTypeEquipment>(interfaceKind, typeCode));
    return FItems.back().get();
}

TInterfaceTypeEquipment TInterfaceTypeEquipmentList::GetItem(int index) const
{
    const TInterfaceTypeEquipment* item = At(index);
    return item ? *item : TInterfaceTypeEquipment(interfaceKindNone, interfaceTypeNone);
}

// The entry can be changed through the pointer; after setting its TypeCode, UpdateText has to be
// called.
TInterfaceTypeEquipment* TInterfaceTypeEquipmentList::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}
