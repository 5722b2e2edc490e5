#pragma once
// The program's own bookkeeping records: equipment entries of the installation,
// installations, equipment types, devices connected in to the inbound server,
// open vu-meter windows, and the placement of a new device's panel icon.
#include "protocol/uCorvaneBrisalClassesCalls.h"
#include "protocol/uCorvaneBrisalClassesMessage.h"
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QString>

#include <memory>
#include <vector>

// One row of CORVANELIST as far as a caller needs it.
class TBasicCorvaneNecessary {
public:
    // Create: IsTCPIPClient true, the description given.
    TBasicCorvaneNecessary(int IdCorvaneDDBB, const QString& IP, int Port, const QString& IdCorvaneDevice,
                           const QString& Description);
    virtual ~TBasicCorvaneNecessary() = default;
    // CreateBase: IsTCPIPClient false, no description.
    static std::unique_ptr<TBasicCorvaneNecessary> CreateBase(int IdCorvaneDDBB, const QString& IP, int Port,
                                                              const QString& IdCorvaneDevice);

    int IdCorvaneDDBB = -1;
    QString IdCorvaneDevice;
    QString IP;
    int Port = 0;
    bool IsTCPIPClient = true;
    int VisualTOP = 10;
    int VisualLEFT = 10;
    QString Description;

protected:
    struct BaseTag {};
    TBasicCorvaneNecessary(BaseTag, int IdCorvaneDDBB, const QString& IP, int Port, const QString& IdCorvaneDevice);
};

class TBasicCorvaneNecessaryTPCIPClient : public TBasicCorvaneNecessary {
public:
    TBasicCorvaneNecessaryTPCIPClient(int IdCorvaneDDBB, const QString& IP, int Port, const QString& IdCorvaneDevice,
                                      bool IsTCPIPClient, const QString& Description);
    QString DescriptionCopy;
};

class TBasicCorvaneNecessaryType : public TBasicCorvaneNecessary {
public:
    TBasicCorvaneNecessaryType(int IdCorvaneDDBB, const QString& IP, int Port, const QString& IdCorvaneDevice,
                               TCorvaneModel ModelType);
    TCorvaneModel ModelType = 0;
};

class TBasicCorvaneNecessaryDescAndColor : public TBasicCorvaneNecessary {
public:
    TBasicCorvaneNecessaryDescAndColor(int IdCorvaneDDBB, const QString& IP, int Port, const QString& IdCorvaneDevice,
                                       const QString& Text);
    QString DeviceText;
    int Color = 0;
};

// Owns its entries; GetItem gives none outside 0 .. Count-1.
class TBasicCorvaneNecessaryList {
public:
    TBasicCorvaneNecessaryList() = default;
    virtual ~TBasicCorvaneNecessaryList() = default;
    TBasicCorvaneNecessaryList(const TBasicCorvaneNecessaryList&) = delete;
    TBasicCorvaneNecessaryList& operator=(const TBasicCorvaneNecessaryList&) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    TBasicCorvaneNecessary* GetItem(int index) const;
    void AddEquipment(int IdCorvaneDDBB, const QString& IP, int Port, const QString& IdCorvaneDevice,
                      const QString& Description);
    void Add(std::unique_ptr<TBasicCorvaneNecessary> item);
    void Clear() { m_items.clear(); }

protected:
    std::vector<std::unique_ptr<TBasicCorvaneNecessary>> m_items;
};

class TBasicCorvaneNecessaryListTCPIPClient : public TBasicCorvaneNecessaryList {
public:
    TBasicCorvaneNecessaryTPCIPClient* GetItem(int index) const;
    void AddEquipment(int IdCorvaneDDBB, const QString& IP, int Port, bool IsTCPIPClient, const QString& Description);
};

class TBasicCorvaneNecessaryDescAndColorList : public TBasicCorvaneNecessaryList {
public:
    TBasicCorvaneNecessaryDescAndColor* GetItem(int index) const;
    void AddEquipment(int IdCorvaneDDBB, const QString& IP, int Port, const QString& Description);
};

// One installation of the installations list.
class TProject {
public:
    TProject() = default;
    TProject(int IdProject, const QString& Description) : IdProject(IdProject), Description(Description) {}
    int IdProject = -1;
    QString Description;
};

// GetItem outside 0 .. Count-1 gives a fresh default installation that the list
// does not hold (kept until the next such call or the list's end).
class TProjectList {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    TProject* GetItem(int index) const;
    void AddProject(int IdProject, const QString& Description);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TProject>> m_items;
    mutable std::unique_ptr<TProject> m_outside;
};

// One EQUIPMENTTYPE row.
class TEquipmentTypeItem {
public:
    TEquipmentTypeItem() = default;
    TEquipmentTypeItem(int Id, TCorvaneModel ModelType, const QString& Text) : Id(Id), ModelType(ModelType), Text(Text) {}
    int Id = -1;
    TCorvaneModel ModelType = 0;
    QString Text;
};

class TEquipmentTypeItemList {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    TEquipmentTypeItem* GetItem(int index) const;
    void AddType(int Id, TCorvaneModel ModelType, const QString& Text);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TEquipmentTypeItem>> m_items;
};

// One connection of the inbound server.
class TCorvaneAsClient {
public:
    TCorvaneAsClient() : Message(std::make_unique<TCorvaneMessage>()) {}
    QString EquipmentId;
    int ConnectionId = -1;
    QString RemoteHost = QStringLiteral("0.0.0.0");
    int RemotePort = -1;
    std::unique_ptr<TCorvaneMessage> Message;
    int StatusCode = -1;
    QString Description = QStringLiteral("NONE");
    TCorvaneModel ModelType = 0;
};

// GetItem outside 0 .. Count-1 gives a fresh default client that the list does
// not hold (kept until the next such call or the list's end).
class TCorvaneAsClientList {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    TCorvaneAsClient* GetItem(int index) const;
    void AddClient(int ConnectionId, const QString& EquipmentId, const QString& RemoteHost, int RemotePort,
                   int StatusCode, const QString& Description);
    TCorvaneAsClient* FindByConnectionId(int id) const;
    int IndexOfConnectionId(int id) const;
    // Frees the client of that connection with its message; nothing when none.
    void RemoveByConnectionId(int id);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TCorvaneAsClient>> m_items;
    mutable std::unique_ptr<TCorvaneAsClient> m_outside;
};

// An open vu-meter window, by the IdCorvaneDDBB of its device.
class TVumetersOpen {
public:
    explicit TVumetersOpen(int DeviceId) : DeviceId(DeviceId) {}
    int DeviceId = -1;
};

class TVumetersOpenList {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    TVumetersOpen* GetItem(int index) const;
    void AddDevice(int DeviceId);
    // Removes the first entry of that device only.
    void RemoveDevice(int DeviceId);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TVumetersOpen>> m_items;
};

// A simulated connection of demonstration mode between two device channels.
class TConnectedItem {
public:
    // Kind 4, state 0, two new call records.
    TConnectedItem(int SideAId, quint8 SideAChannel, int SideBId, quint8 SideBChannel);
    void FreeCalls();

    int SideAId = -1;
    quint8 SideAChannel = 0;
    int SideBId = -1;
    quint8 SideBChannel = 0;
    quint8 Kind = 4;
    quint8 State = 0; // 2 connected, 3 waiting for a peer
    std::unique_ptr<TCallItem> SideACall;
    std::unique_ptr<TCallItem> SideBCall;
};

// Operations on a connection by index do nothing for an index outside the table.
class TConnectedItemList {
public:
    TConnectedItemList() = default;
    virtual ~TConnectedItemList() = default;
    TConnectedItemList(const TConnectedItemList&) = delete;
    TConnectedItemList& operator=(const TConnectedItemList&) = delete;

    virtual void Clear();
    virtual void SetState(int index, quint8 State);
    virtual void AddConnection(int SideAId, quint8 SideAChannel, int SideBId, quint8 SideBChannel, quint8 Kind,
                               quint8 State);
    virtual void RemoveConnection(int DeviceId, quint8 Channel);
    virtual void PromoteSideB(int index);
    virtual void SetSideB(int index, int DeviceId, quint8 Channel);
    // Side 0 clears side A, 1 side B; any other value changes nothing.
    virtual void ClearSide(int index, int Side);

    int Count() const { return static_cast<int>(m_items.size()); }
    TConnectedItem* GetItem(int index) const;
    TCallItem* CallItemOf(int DeviceId, quint8 Channel) const;
    int IndexOfSideA(int DeviceId, quint8 Channel) const;
    bool IsSideAWaiting(int DeviceId, quint8 Channel, int& Index) const;
    // The other side's device (-1 when that side is empty); Index -1 and
    // PeerChannel unchanged when no connection has that device and channel.
    int FindPeer(int DeviceId, quint8 Channel, int& Index, quint8& PeerChannel) const;

private:
    std::vector<std::unique_ptr<TConnectedItem>> m_items;
};
