#pragma once
// The fleet: the live device objects of the open installation, and one place
// where a window hears every device. It emits deviceAdded when a device object
// joins (a load, the equipment manager, a device calling in, a re-created
// device object) and deviceRemoved while the leaving object still exists, and
// re-emits each device signal with the device that raised it:
//     connect(&fleet, &corvane::TCorvaneFleet::connected, this, &TMyWindow::showConnected);
// Fleet subscribers hear an event after the device's own panel handled it.
// The fleet is also the call logic's device directory.
#include "device/uDeviceDirectory.h"
#include "device/uTCorvane.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <vector>

namespace corvane {

class TCorvaneFleet : public QObject, public TDeviceDirectory {
    Q_OBJECT
    Q_MOC_INCLUDE("protocol/uCorvaneBrisalClassesBooks.h")
    Q_MOC_INCLUDE("protocol/uCorvaneBrisalClassesChannels.h")
public:
    explicit TCorvaneFleet(QObject* Parent = nullptr);
    ~TCorvaneFleet() override;
    TCorvaneFleet(const TCorvaneFleet&) = delete;
    TCorvaneFleet& operator=(const TCorvaneFleet&) = delete;

    // Joins a device object at the end; nothing for none or one already known.
    void Add(TCorvane* Device);
    // A device object re-created in place of another: Old leaves, New takes
    // its place in the order.
    void Replace(TCorvane* Old, TCorvane* New);
    // The device object leaves (called before it is freed); nothing for one not known.
    void Remove(TCorvane* Device);
    bool Contains(const TCorvane* Device) const;
    const std::vector<TCorvane*>& Devices() const { return m_devices; }

    // While inactive (shut-down) DeviceById finds nothing and no device signal is relayed.
    void SetActive(bool Value) { m_active = Value; }
    bool Active() const { return m_active; }

    // ---- the directory: devices in panel-list order, lookups from the last
    int DeviceCount() const override { return static_cast<int>(m_devices.size()); }
    TCorvane* DeviceAt(int Index) const override;
    TCorvane* DeviceById(int IdCorvaneDDBB) const override;
    // The device whose row holds that MAC id; none for an empty one.
    TCorvane* DeviceByMac(const QString& IdCorvaneDevice) const;

signals:
    void deviceAdded(TCorvane* device);
    void deviceRemoved(TCorvane* device);
    // Each signal of TCorvane, with the device first.
    void connected(TCorvane* device, int statusCode, const QString& description);
    void disconnected(TCorvane* device, int statusCode, const QString& description);
    // The device's link came up or went down, also while the device is only
    // being identified (whose connected and disconnected are not relayed).
    void linkChanged(TCorvane* device, bool up);
    void activity(TCorvane* device, int count, int second, bool incoming);
    void watchdogExpired(TCorvane* device, QObject* sender);
    void nameChanged(TCorvane* device, QObject* sender);
    void noMoreConnections(TCorvane* device, QObject* sender);
    void updateRejected(TCorvane* device, int changeId, const QString& errorText);
    void screenImage(TCorvane* device, const QString& data);
    void systemReceived(TCorvane* device, int idCorvaneDDBB);
    void contactsAdded(TCorvane* device, int idCorvaneDDBB, TContactList* contactList);
    void contactsDeleted(TCorvane* device, int idCorvaneDDBB, TContactList* contactList);
    void contactsChanged(TCorvane* device, int idCorvaneDDBB, TContactList* contactList);
    void profilesAdded(TCorvane* device, int idCorvaneDDBB, TProfileList* profileList);
    void profilesDeleted(TCorvane* device, int idCorvaneDDBB, TProfileList* profileList);
    void profilesChanged(TCorvane* device, int idCorvaneDDBB, TProfileList* profileList);
    void providerChanged(TCorvane* device, TProvider* provider);
    void contactListReceived(TCorvane* device, int idCorvaneDDBB);
    void listInfoReceived(TCorvane* device, int idCorvaneDDBB);
    void providerListReceived(TCorvane* device, int idCorvaneDDBB);
    void lineConfiguration(TCorvane* device, const QString& lineName);
    void channelAudioPresence(TCorvane* device, TChannelItem* channelItem, bool txChanged, bool rxChanged);
    void channelOnAir(TCorvane* device, TChannelItem* channelItem);
    void channelConfiguration(TCorvane* device, TChannelItem* channelItem);
    void channelConnectionFormat(TCorvane* device, TChannelItem* channelItem);
    void channelLineStatus(TCorvane* device, int channelIndex, const QString& stateText);
    void channelStatus(TCorvane* device, TChannelItem* channelItem);
    void analogAudioChanged(TCorvane* device, QObject* sender);
    void audioRoutingChanged(TCorvane* device, QObject* sender);
    void deviceItemsChanged(TCorvane* device, QObject* sender);
    void networkConfigChanged(TCorvane* device, QObject* sender);
    void rtcReceived(TCorvane* device, QObject* sender);
    void syncChanged(TCorvane* device, QObject* sender);
    void ethernetReceived(TCorvane* device, QObject* sender);
    void addressChanged(TCorvane* device, QObject* sender);
    void sipParamsChanged(TCorvane* device, QObject* sender);
    void callListChanged(TCorvane* device, QObject* sender);
    void helpRequest(TCorvane* device, QObject* sender);
    void socketInfo(TCorvane* device, QObject* sender);
    void vumeterSendingConfig(TCorvane* device, QObject* sender);
    void rawDataIn(TCorvane* device, const QString& data);

private:
    void Bind(TCorvane* Device);
    void Forget(TCorvane* Device, bool Alive);
    template <typename... A>
    void Relay(TCorvane* Device, void (TCorvane::*From)(A...), void (TCorvaneFleet::*To)(TCorvane*, A...));

    std::vector<TCorvane*> m_devices;
    // The last device of each id: every event of the call logic looks one up.
    QHash<int, TCorvane*> m_byId;
    QHash<const TCorvane*, int> m_idOf;
    bool m_active = true;
};

} // namespace corvane
