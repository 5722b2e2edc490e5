#pragma once
// What a device says about itself: the information blocks of "list_info" and its open sockets.
#include "protocol/uCorvaneBrisalConst.h"

#include <QString>
#include <memory>
#include <vector>

class TInfoSettingsInfo {
public:
    void Reset() { CanRestore = false; }
    bool CanRestore = false;
};

class TInfoVersionInfo {
public:
    void Reset();
    QString Cpu;
    QString Dsp;
    QString Fpga;
    QString Hw;
    QString Slot1;
    QString Slot2;
};

class TInfoVendorInfoX {
public:
    void Reset();
    QString Name;
    QString Location;
    QString Telephone;
    QString Fax;
    QString Website;
};

class TInfoProductInfo {
public:
    // Keeps the model type.
    void Reset() { Name.clear(); }
    QString Name;
    TCorvaneModel ModelType = modelUnknown;
};

class TInfoEquipmentInfo {
public:
    // Keeps the equipment id: the device is found by it also while disconnected.
    void Reset() {}
    QString EquipmentId;
};

// One information block: a part owning its information object.
template <typename TInfo>
class TInfoPart {
public:
    void Reset() { Info.Reset(); }
    TInfo Info;
};

class TInfoSettings : public TInfoPart<TInfoSettingsInfo> {};
class TInfoVersion : public TInfoPart<TInfoVersionInfo> {};
class TInfoVendor : public TInfoPart<TInfoVendorInfoX> {};
class TInfoProduct : public TInfoPart<TInfoProductInfo> {};
class TInfoEquipment : public TInfoPart<TInfoEquipmentInfo> {};

class TListInfo {
public:
    void Reset();

    TInfoSettings Settings;
    TInfoVersion Version;
    TInfoVendor Vendor;
    TInfoProduct Product;
    TInfoEquipment Equipment;
};

class TSocketInfo {
public:
    QString Value;
    QString LocalAddress;
    QString RemoteAddress;
};

class TSocketInfoList {
public:
    TSocketInfo* AddSocket(const QString& value, const QString& localAddress, const QString& remoteAddress);
    // A copy of the entry; out of range a fresh empty entry.
    TSocketInfo GetItem(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TSocketInfo>> FItems;
};
