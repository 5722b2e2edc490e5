/*
 * Keeps the program's records in vectors of owning pointers, so a record stays at its address
 * while its list grows, and a pointer handed out lives until that entry is removed or the list is
 * cleared or destroyed. Lookups by position share one bounds check; two lists replace its null
 * with a spare default record, the others pass the null on. The connection table is also searched
 * by device and channel, and an index found that way holds only until a removal shifts the later
 * entries down.
 */
#include "protocol/uCorvaneBrisalClassesRecords.h"

namespace {
// The size is cast to int to keep the comparison signed, so the -1 of a failed search is caught as
// out of range and gives null.
template <typename T>
T* itemAt(const std::vector<std::unique_ptr<T>>& items, int index)
{
    if (index < 0 || index >= static_cast<int>(items.size()))
        return nullptr;
    return items[static_cast<size_t>(index)].get();
}
} // namespace

TBasicCorvaneNecessary::TBasicCorvaneNecessary(int IdCorvaneDDBB, const QString& IP, int Port,
                                               const QString& IdCorvaneDevice, const QString& Description)
    : IdCorvaneDDBB(IdCorvaneDDBB)
    , IdCorvaneDevice(IdCorvaneDevice)
    , IP(IP)
    , Port(Port)
    , IsTCPIPClient(true)
    , Description(Description)
{
}

// The empty tag selects this overload and, being protected, limits it to CreateBase and derived
// classes. Derived records built through it also start with IsTCPIPClient false and an empty
// Description.
TBasicCorvaneNecessary::TBasicCorvaneNecessary(BaseTag, int IdCorvaneDDBB, const QString& IP, int Port,
                                               const QString& IdCorvaneDevice)
    : IdCorvaneDDBB(IdCorvaneDDBB)
    , IdCorvaneDevice(IdCorvaneDevice)
    , IP(IP)
    , Port(Port)
    , IsTCPIPClient(false)
{
}

std::unique_ptr<TBasicCorvaneNecessary> TBasicCorvaneNecessary::CreateBase(int IdCorvaneDDBB, const QString& IP,
                                                                           int Port, const QString& IdCorvaneDevice)
{
    // make_unique cannot reach a protected constructor, so new is called here, inside the class.
    return std::unique_ptr<TBasicCorvaneNecessary>(
        new TBasicCorvaneNecessary(BaseTag{}, IdCorvaneDDBB, IP, Port, IdCorvaneDevice));
}

TBasicCorvaneNecessaryTPCIPClient::TBasicCorvaneNecessaryTPCIPClient(int IdCorvaneDDBB, const QString& IP, int Port,
                                                                     const QString& IdCorvaneDevice,
                                                                     bool IsTCPIPClient, const QString& Description)
    : TBasicCorvaneNecessary(IdCorvaneDDBB, IP, Port, IdCorvaneDevice, Description)
    , DescriptionCopy(Description)
{
    // The base constructor has already set the field to true. The parameter hides the field of the
    // same name, hence this->.
    this->IsTCPIPClient = IsTCPIPClient;
}

TBasicCorvaneNecessaryType::TBasicCorvaneNecessaryType(int IdCorvaneDDBB, const QString& IP, int Port,
                                                       const QString& IdCorvaneDevice, TCorvaneModel ModelType)
    : TBasicCorvaneNecessary(BaseTag{}, IdCorvaneDDBB, IP, Port, IdCorvaneDevice)
    , ModelType(ModelType)
{
}

// The text goes to DeviceText alone; the inherited Description stays empty, so code that holds the
// base type does not find it there.
TBasicCorvaneNecessaryDescAndColor::TBasicCorvaneNecessaryDescAndColor(int IdCorvaneDDBB, const QString& IP, int Port,
                                                                       const QString& IdCorvaneDevice,
                                                                       const QString& Text)
    : TBasicCorvaneNecessary(BaseTag{}, IdCorvaneDDBB, IP, Port, IdCorvaneDevice)
    , DeviceText(Text)
{
}

TBasicCorvaneNecessary* TBasicCorvaneNecessaryList::GetItem(int index) const
{
    return itemAt(m_items, index);
}

void TBasicCorvaneNecessaryList::AddEquipment(int IdCorvaneDDBB, const QString& IP, int Port,
                                              const QString& IdCorvaneDevice, const QString& Description)
{
    m_items.push_back(std::make_unique<TBasicCorvaneNecessary>(IdCorvaneDDBB, IP, Port, IdCorvaneDevice, Description));
}

void TBasicCorvaneNecessaryList::Add(std::unique_ptr<TBasicCorvaneNecessary> item)
{
    // A null item is dropped and Count stays the same, which keeps the vector free of null
    // entries.
    if (item)
        m_items.push_back(std::move(item));
}

TBasicCorvaneNecessaryTPCIPClient* TBasicCorvaneNecessaryListTCPIPClient::GetItem(int index) const
{
    // The inherited Add accepts other record types too. For those the cast gives null, so null can
    // come back for an index within range.
    return dynamic_cast<TBasicCorvaneNecessaryTPCIPClient*>(TBasicCorvaneNecessaryList::GetItem(index));
}

void TBasicCorvaneNecessaryListTCPIPClient::AddEquipment(int IdCorvaneDDBB, const QString& IP, int Port,
                                                         bool IsTCPIPClient, const QString& Description)
{
    // The device identifier is left empty in entries made here, and the description is stored
    // twice, in Description and in DescriptionCopy.
    m_items.push_back(
        std::make_unique<TBasicCorvaneNecessaryTPCIPClient>(IdCorvaneDDBB, IP, Port, QString(), IsTCPIPClient, Description));
}

TBasicCorvaneNecessaryDescAndColor* TBasicCorvaneNecessaryDescAndColorList::GetItem(int index) const
{
    return dynamic_cast<TBasicCorvaneNecessaryDescAndColor*>(TBasicCorvaneNecessaryList::GetItem(index));
}

void TBasicCorvaneNecessaryDescAndColorList::AddEquipment(int IdCorvaneDDBB, const QString& IP, int Port,
                                                          const QString& Description)
{
    m_items.push_back(std::make_unique<TBasicCorvaneNecessaryDescAndColor>(IdCorvaneDDBB, IP, Port, QString(), Description));
}

TProject* TProjectList::GetItem(int index) const
{
    if (TProject* item = itemAt(m_items, index))
        return item;
    // The result can be used without a null check, but the pointer does not show that the index
    // missed; compare with Count for that. Changes made to the spare never reach the list.
    m_outside = std::make_unique<TProject>();
    return m_outside.get();
}

void TProjectList::AddProject(int IdProject, const QString& Description)
{
    m_items.push_back(std::make_unique<TProject>(IdProject, Description));
}

TEquipmentTypeItem* TEquipmentTypeItemList::GetItem(int index) const
{
    return itemAt(m_items, index);
}

void TEquipmentTypeItemList::AddType(int Id, TCorvaneModel ModelType, const QString& Text)
{
    m_items.push_back(std::make_unique<TEquipmentTypeItem>(Id, ModelType, Text));
}

TCorvaneAsClient* TCorvaneAsClientList::GetItem(int index) const
{
    if (TCorvaneAsClient* item = itemAt(m_items, index))
        return item;
    m_outside = std::make_unique<TCorvaneAsClient>();
    return m_outside.get();
}

void TCorvaneAsClientList::AddClient(int ConnectionId, const QString& EquipmentId, const QString& RemoteHost,
                                     int RemotePort, int StatusCode, const QString& Description)
{
    // Message and ModelType keep what the constructor gives them. The connection number is not
    // checked for duplicates; searches find the earliest entry that has it.
    auto client = std::make_unique<TCorvaneAsClient>();
    client->ConnectionId = ConnectionId;
    client->EquipmentId = EquipmentId;
    client->RemoteHost = RemoteHost;
    client->RemotePort = RemotePort;
    client->StatusCode = StatusCode;
    client->Description = Description;
    m_items.push_back(std::move(client));
}

TCorvaneAsClient* TCorvaneAsClientList::FindByConnectionId(int id) const
{
    // A failed search passes -1 on to itemAt, which makes it null. Unlike GetItem, this gives no
    // spare client, so callers must check the result.
    return itemAt(m_items, IndexOfConnectionId(id));
}

int TCorvaneAsClientList::IndexOfConnectionId(int id) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->ConnectionId == id)
            return static_cast<int>(i);
    }
    return -1;
}

void TCorvaneAsClientList::RemoveByConnectionId(int id)
{
    // Only the first match goes: with connections 7, 9, 7, removing 7 leaves 9, 7.
    const int index = IndexOfConnectionId(id);
    if (index >= 0)
        m_items.erase(m_items.begin() + index);
}

TVumetersOpen* TVumetersOpenList::GetItem(int index) const
{
    return itemAt(m_items, index);
}

void TVumetersOpenList::AddDevice(int DeviceId)
{
    // The same device can be entered more than once, and it then takes as many RemoveDevice calls
    // to be rid of it.
    m_items.push_back(std::make_unique<TVumetersOpen>(DeviceId));
}

void TVumetersOpenList::RemoveDevice(int DeviceId)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->DeviceId == DeviceId) {
            // Erasing invalidates the iterator, so the loop has to end here instead of advancing
            // it.
            m_items.erase(it);
            return;
        }
    }
}

TConnectedItem::TConnectedItem(int SideAId, quint8 SideAChannel, int SideBId, quint8 SideBChannel)
    : SideAId(SideAId)
    , SideAChannel(SideAChannel)
    , SideBId(SideBId)
    , SideBChannel(SideBChannel)
    , SideACall(std::make_unique<TCallItem>())
    , SideBCall(std::make_unique<TCallItem>())
{
}

// The entry stays in the table with both call pointers null. CallItemOf then returns null even for
// a side that matches, and methods that use the records must test them first.
void TConnectedItem::FreeCalls()
{
    SideACall.reset();
    SideBCall.reset();
}

void TConnectedItemList::Clear()
{
    m_items.clear();
}

TConnectedItem* TConnectedItemList::GetItem(int index) const
{
    return itemAt(m_items, index);
}

void TConnectedItemList::SetState(int index, quint8 State)
{
    if (TConnectedItem* item = GetItem(index))
        item->State = State;
}

void TConnectedItemList::AddConnection(int SideAId, quint8 SideAChannel, int SideBId, quint8 SideBChannel,
                                       quint8 Kind, quint8 State)
{
    // Neither side is checked against existing entries. If a device and channel occur twice, the
    // searches settle on the lowest index.
    auto item = std::make_unique<TConnectedItem>(SideAId, SideAChannel, SideBId, SideBChannel);
    item->Kind = Kind;
    item->State = State;
    m_items.push_back(std::move(item));
}

void TConnectedItemList::RemoveConnection(int DeviceId, quint8 Channel)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        const TConnectedItem& c = **it;
        // A match on either side removes the whole connection, including the other side's call
        // record. The reference c dies with the entry, so nothing may read it after the erase.
        if ((c.SideAId == DeviceId && c.SideAChannel == Channel) || (c.SideBId == DeviceId && c.SideBChannel == Channel)) {
            m_items.erase(it);
            return;
        }
    }
}

void TConnectedItemList::PromoteSideB(int index)
{
    TConnectedItem* item = GetItem(index);
    if (!item)
        return;
    // Side B is copied, not moved, so both sides name the same channel until SetSideB or ClearSide
    // changes side B. With A at device 5 channel 1 and B at device 8 channel 2, both end as 8 and
    // 2, and FindPeer for 8 and 2 then returns 8 itself.
    item->SideAId = item->SideBId;
    item->SideAChannel = item->SideBChannel;
    // Only Conf is taken over; the rest of side A's call record stays as it was. Both pointers are
    // tested because FreeCalls may have emptied them.
    if (item->SideACall && item->SideBCall)
        item->SideACall->Conf = item->SideBCall->Conf;
}

void TConnectedItemList::SetSideB(int index, int DeviceId, quint8 Channel)
{
    if (TConnectedItem* item = GetItem(index)) {
        // Side B's call record, Kind and State are left alone; a caller that needs a fresh record
        // clears the side first.
        item->SideBId = DeviceId;
        item->SideBChannel = Channel;
    }
}

void TConnectedItemList::ClearSide(int index, int Side)
{
    TConnectedItem* item = GetItem(index);
    if (!item || (Side != 0 && Side != 1))
        return;
    int& id = Side == 0 ? item->SideAId : item->SideBId;
    quint8& channel = Side == 0 ? item->SideAChannel : item->SideBChannel;
    TCallItem* call = Side == 0 ? item->SideACall.get() : item->SideBCall.get();
    // These are the values of an empty side, so a search for device -1 and channel 0 would match
    // it. The call record is reset in place, which keeps pointers from CallItemOf valid, and State
    // does not change.
    id = -1;
    channel = 0;
    if (call)
        call->Reset();
}

TCallItem* TConnectedItemList::CallItemOf(int DeviceId, quint8 Channel) const
{
    for (const auto& c : m_items) {
        if (c->SideAId == DeviceId && c->SideAChannel == Channel)
            return c->SideACall.get();
        if (c->SideBId == DeviceId && c->SideBChannel == Channel)
            return c->SideBCall.get();
    }
    return nullptr;
}

int TConnectedItemList::IndexOfSideA(int DeviceId, quint8 Channel) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->SideAId == DeviceId && m_items[i]->SideAChannel == Channel)
            return static_cast<int>(i);
    }
    return -1;
}

bool TConnectedItemList::IsSideAWaiting(int DeviceId, quint8 Channel, int& Index) const
{
    Index = IndexOfSideA(DeviceId, Channel);
    // Index is set even when the answer is false: it is -1 without a match, else the first side A
    // match, whatever its State. The test for -1 must come first, as it guards the access.
    return Index >= 0 && m_items[static_cast<size_t>(Index)]->State == 3;
}

int TConnectedItemList::FindPeer(int DeviceId, quint8 Channel, int& Index, quint8& PeerChannel) const
{
    // Side A is tested before side B in each entry. If entry 0 joins device 5 channel 1 to device
    // 8 channel 2, asking for 8 and 2 returns 5 with Index 0 and PeerChannel 1. A result of -1
    // alone is ambiguous; Index tells an empty peer from no connection.
    for (size_t i = 0; i < m_items.size(); ++i) {
        const TConnectedItem& c = *m_items[i];
        if (c.SideAId == DeviceId && c.SideAChannel == Channel) {
            Index = static_cast<int>(i);
            PeerChannel = c.SideBChannel;
            return c.SideBId;
        }
        if (c.SideBId == DeviceId && c.SideBChannel == Channel) {
            Index = static_cast<int>(i);
            PeerChannel = c.SideAChannel;
            return c.SideAId;
        }
    }
    Index = -1;
    return -1;
}
