/*
 * Keeps the list of open devices and passes their signals on as its own, with the device as first
 * argument, so that a listener connects once instead of to each device. Add and Replace enter a
 * device in the list and both id tables, then Bind connects it; Remove and Forget undo this. The
 * devices are not owned: they are never deleted here, and one destroyed elsewhere drops out
 * through its destroyed signal. While m_active is false, relayed signals are discarded and
 * DeviceById finds nothing.
 */
#include "device/uCorvaneFleet.h"

#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalClassesChannels.h"

#include <algorithm>

namespace corvane {

TCorvaneFleet::TCorvaneFleet(QObject* Parent)
    : QObject(Parent)
{
}

// Devices may outlive the fleet. Disconnecting them first keeps their signals from reaching a
// fleet whose lists are already gone.
TCorvaneFleet::~TCorvaneFleet()
{
    for (TCorvane* device : m_devices)
        disconnect(device, nullptr, this, nullptr);
}

// The fleet's signal must take the same arguments as the device's, preceded by the device.
// m_active is tested when the signal arrives, not when it is connected, so a binding survives a
// pause, but signals sent meanwhile are lost rather than kept.
template <typename... A>
void TCorvaneFleet::Relay(TCorvane* Device, void (TCorvane::*From)(A...), void (TCorvaneFleet::*To)(TCorvane*, A...))
{
    connect(Device, From, this, [this, Device, To](A... args) {
        if (m_active)
            (this->*To)(Device, args...);
    });
}

// Must run once per membership: a second call would connect again and deliver each signal twice.
// Add and Replace ensure this by refusing a device already in the list.
void TCorvaneFleet::Bind(TCorvane* Device)
{
    // A device freed without leaving (an owner that forgot) is dropped, never left dangling.
    connect(Device, &QObject::destroyed, this, [this, Device] { Forget(Device, false); });
    // A device of a model not known yet is only being identified: its panel keeps its
    // connection to itself, so no window records or shows it.
    connect(Device, &TCorvane::connected, this, [this, Device](int statusCode, const QString& description) {
        if (!m_active)
            return;
        if (!Device->AsksIdentityOnly())
            emit connected(Device, statusCode, description);
        // linkChanged is sent for a device being identified too, and after connected when both are
        // due.
        emit linkChanged(Device, true);
    });
    connect(Device, &TCorvane::disconnected, this, [this, Device](int statusCode, const QString& description) {
        if (!m_active)
            return;
        if (!Device->AsksIdentityOnly())
            emit disconnected(Device, statusCode, description);
        emit linkChanged(Device, false);
    });
    Relay(Device, &TCorvane::activity, &TCorvaneFleet::activity);
    Relay(Device, &TCorvane::watchdogExpired, &TCorvaneFleet::watchdogExpired);
    Relay(Device, &TCorvane::nameChanged, &TCorvaneFleet::nameChanged);
    Relay(Device, &TCorvane::noMoreConnections, &TCorvaneFleet::noMoreConnections);
    Relay(Device, &TCorvane::updateRejected, &TCorvaneFleet::updateRejected);
    Relay(Device, &TCorvane::screenImage, &TCorvaneFleet::screenImage);
    Relay(Device, &TCorvane::systemReceived, &TCorvaneFleet::systemReceived);
    Relay(Device, &TCorvane::contactsAdded, &TCorvaneFleet::contactsAdded);
    Relay(Device, &TCorvane::contactsDeleted, &TCorvaneFleet::contactsDeleted);
    Relay(Device, &TCorvane::contactsChanged, &TCorvaneFleet::contactsChanged);
    Relay(Device, &TCorvane::profilesAdded, &TCorvaneFleet::profilesAdded);
    Relay(Device, &TCorvane::profilesDeleted, &TCorvaneFleet::profilesDeleted);
    Relay(Device, &TCorvane::profilesChanged, &TCorvaneFleet::profilesChanged);
    Relay(Device, &TCorvane::providerChanged, &TCorvaneFleet::providerChanged);
    Relay(Device, &TCorvane::contactListReceived, &TCorvaneFleet::contactListReceived);
    Relay(Device, &TCorvane::listInfoReceived, &TCorvaneFleet::listInfoReceived);
    Relay(Device, &TCorvane::providerListReceived, &TCorvaneFleet::providerListReceived);
    Relay(Device, &TCorvane::lineConfiguration, &TCorvaneFleet::lineConfiguration);
    Relay(Device, &TCorvane::channelAudioPresence, &TCorvaneFleet::channelAudioPresence);
    Relay(Device, &TCorvane::channelOnAir, &TCorvaneFleet::channelOnAir);
    Relay(Device, &TCorvane::channelConfiguration, &TCorvaneFleet::channelConfiguration);
    Relay(Device, &TCorvane::channelConnectionFormat, &TCorvaneFleet::channelConnectionFormat);
    Relay(Device, &TCorvane::channelLineStatus, &TCorvaneFleet::channelLineStatus);
    Relay(Device, &TCorvane::channelStatus, &TCorvaneFleet::channelStatus);
    Relay(Device, &TCorvane::analogAudioChanged, &TCorvaneFleet::analogAudioChanged);
    Relay(Device, &TCorvane::audioRoutingChanged, &TCorvaneFleet::audioRoutingChanged);
    Relay(Device, &TCorvane::deviceItemsChanged, &TCorvaneFleet::deviceItemsChanged);
    Relay(Device, &TCorvane::networkConfigChanged, &TCorvaneFleet::networkConfigChanged);
    Relay(Device, &TCorvane::rtcReceived, &TCorvaneFleet::rtcReceived);
    Relay(Device, &TCorvane::syncChanged, &TCorvaneFleet::syncChanged);
    Relay(Device, &TCorvane::ethernetReceived, &TCorvaneFleet::ethernetReceived);
    Relay(Device, &TCorvane::addressChanged, &TCorvaneFleet::addressChanged);
    Relay(Device, &TCorvane::sipParamsChanged, &TCorvaneFleet::sipParamsChanged);
    Relay(Device, &TCorvane::callListChanged, &TCorvaneFleet::callListChanged);
    Relay(Device, &TCorvane::helpRequest, &TCorvaneFleet::helpRequest);
    Relay(Device, &TCorvane::socketInfo, &TCorvaneFleet::socketInfo);
    Relay(Device, &TCorvane::vumeterSendingConfig, &TCorvaneFleet::vumeterSendingConfig);
    Relay(Device, &TCorvane::rawDataIn, &TCorvaneFleet::rawDataIn);
}

void TCorvaneFleet::Add(TCorvane* Device)
{
    if (!Device || Contains(Device))
        return;
    m_devices.push_back(Device);
    // The id is remembered as it was on joining, so Forget can clear the tables without asking a
    // device that is being destroyed. If two devices share an id, the later insertion takes its
    // place in m_byId.
    m_idOf.insert(Device, Device->DeviceId());
    m_byId.insert(Device->DeviceId(), Device);
    Bind(Device);
    // Emitted last, so a listener can already look the device up and receive its signals.
    emit deviceAdded(Device);
}

// Puts New at Old's position, so the indexes of the other devices do not shift. If Old is not in
// the list, this is a plain Add; if New is null or already listed, only Old is removed.
void TCorvaneFleet::Replace(TCorvane* Old, TCorvane* New)
{
    const auto at = std::find(m_devices.begin(), m_devices.end(), Old);
    if (!Old || at == m_devices.end()) {
        Add(New);
        return;
    }
    if (!New || Contains(New)) {
        Remove(Old);
        return;
    }
    *at = New;
    disconnect(Old, nullptr, this, nullptr);
    // Old's entry goes before New's is made, since both may carry the same id. With id 7 for both,
    // the reverse order would delete New's entry and leave 7 without a device.
    m_byId.remove(m_idOf.take(Old));
    m_idOf.insert(New, New->DeviceId());
    m_byId.insert(New->DeviceId(), New);
    Bind(New);
    // Both signals wait until the swap is complete, so a listener told of Old's removal already
    // finds New in the list.
    emit deviceRemoved(Old);
    emit deviceAdded(New);
}

void TCorvaneFleet::Remove(TCorvane* Device)
{
    if (!Device || !Contains(Device))
        return;
    // Forgotten first, so listeners to deviceRemoved no longer find the device, though the object
    // still exists. A device dropped because it was destroyed gives no such signal.
    Forget(Device, true);
    emit deviceRemoved(Device);
}

void TCorvaneFleet::Forget(TCorvane* Device, bool Alive)
{
    // Device may be inside its destructor (Alive false): only its address is used then.
    const auto at = std::find(m_devices.begin(), m_devices.end(), Device);
    if (at == m_devices.end())
        return;
    m_devices.erase(at);
    // Skipped for a destroyed device, whose connections Qt removes itself.
    if (Alive)
        disconnect(Device, nullptr, this, nullptr);
    const int id = m_idOf.take(Device);
    // Suppose A and then B joined with id 7, so 7 leads to B. Forgetting A changes nothing here;
    // forgetting B removes the entry, and the search from the end of the list puts A back under 7.
    if (m_byId.value(id, nullptr) == Device) {
        m_byId.remove(id);
        // Another device object of that id, if any, is found again.
        for (auto it = m_devices.rbegin(); it != m_devices.rend(); ++it)
            if (m_idOf.value(*it, -1) == id) {
                m_byId.insert(id, *it);
                break;
            }
    }
}

bool TCorvaneFleet::Contains(const TCorvane* Device) const
{
    return Device && std::find(m_devices.begin(), m_devices.end(), Device) != m_devices.end();
}

TCorvane* TCorvaneFleet::DeviceAt(int Index) const
{
    if (Index < 0 || Index >= DeviceCount())
        return nullptr;
    return m_devices[static_cast<size_t>(Index)];
}

// Answers null while the fleet is inactive, unlike Contains, DeviceAt and DeviceByMac, which do
// not look at m_active.
TCorvane* TCorvaneFleet::DeviceById(int IdCorvaneDDBB) const
{
    if (!m_active)
        return nullptr;
    return m_byId.value(IdCorvaneDDBB, nullptr);
}

// Asks each device for its present id instead of using a table, so an id learnt after joining is
// found too. The search runs from the end, so of two devices with the same id the later in the
// list wins; an empty id matches none.
TCorvane* TCorvaneFleet::DeviceByMac(const QString& IdCorvaneDevice) const
{
    if (IdCorvaneDevice.isEmpty())
        return nullptr;
    for (auto it = m_devices.rbegin(); it != m_devices.rend(); ++it)
        if ((*it)->DeviceMac() == IdCorvaneDevice)
            return *it;
    return nullptr;
}

} // namespace corvane
