#pragma once
// The in-memory model of one device: the root, the hardware tree with the
// holders of its parts, the Ethernet modules and the configuration items.
#include <QString>

#include <memory>
#include <vector>

#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalClassesCalls.h"
#include "protocol/uCorvaneBrisalClassesChannels.h"
#include "protocol/uCorvaneBrisalClassesConfig.h"
#include "protocol/uCorvaneBrisalClassesIO.h"
#include "protocol/uCorvaneBrisalClassesInfo.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"

// ------------------------------------------------------------ analogue holders

class TAnaAudInputItems : public corvane::TNamedItemList<TAnaAudInItem> {
public:
    TAnaAudInputItems();
    TAnaAudInItem* ItemByName(const QString& name) const { return FindByName(name); } // none for an unknown name
};

class TAnaAudOuputItems : public corvane::TNamedItemList<TAnaAudOutItem> {
public:
    TAnaAudOuputItems();
    TAnaAudOutItem* ItemByName(const QString& name) const { return FindByName(name); }
    // Every output but "dev_ana_aud_output_hp", which keeps its values.
    void Reset();
};

// ------------------------------------------------------------ Ethernet modules

struct TEthernetInfo {
    QString ip;
    QString mask;
    QString gateway;
    QString dns;
};

struct TEthernetConfig {
    bool dhcp = false;
    QString ip;
    QString mask;
    QString gateway;
    QString dns;
};

class TEthernetITem {
public:
    explicit TEthernetITem(const QString& name);
    QString Name;
    QString Status;
    TEthernetInfo Info;
    TEthernetConfig Config;
    // The configured ip is the address through which the program reaches the device.
    bool UsedByLink = false;
    void Reset();
    QString GetXml() const;
};

class TEthernetItems {
public:
    TEthernetItems();
    TEthernetITem* GetItem(int index) const; // 0 or 1; none otherwise
    // The second module for "dev_ethernet_2", the first for any other name.
    TEthernetITem* ItemByName(const QString& name) const;
    void Reset();
    QString GetXml() const;
    QString GetXmlFirst() const;

private:
    std::unique_ptr<TEthernetITem> FFirst;
    std::unique_ptr<TEthernetITem> FSecond;
};

// ----------------------------------------------------------- configuration list

class TConfigList {
public:
    TConfigList();
    TConfigRemCtrlItem RemoteControl;
    TAncillaryDataItem AncillaryData;
    TWebUserItem WebUser;
    TVumeterSending VumeterSending;
    TSNMPItem Snmp;
    TSysLogItem SysLog;
    TConfiglocksItem Locks;
    TQwpItem Qwp;
    // Every item but the locks, which keep their values.
    void Reset();
};

// ---------------------------------------------------------------- hardware tree

class TDeviceLists {
public:
    TDigAudOutputItems DigAudOutputs;
    TSyncOutputItems SyncOutputs;
    TDigBinOutputItems DigBinOutputs;
    TDigBinInputItems DigBinInputs;
    TRtcItems Rtc;
    TBuzzersItems Buzzers;
    THeadPhoneOutItems HeadPhoneOutputs;
    TVUmetersItems VUmeters;
    TAnaAudOuputItems AnaAudOutputs;
    TAnaAudInputItems AnaAudInputs;
    TAudioRoutingItems AudioRouting;
    TChannelsItems Channels;
    TEthernetItems Ethernets;
    TInterfacesItems Interfaces;
    THelpsItems Helps;
    TDigVirOutputItems DigVirOutputs;
    TDigVirInputItems DigVirInputs;
};

// ------------------------------------------------------------------------- root

class TCorvaneInformation {
public:
    TCallList Calls;
    TObjectList Books;
    TDeviceLists DeviceLists;
    TListInfo ListInfo;
    TConfigList ConfigList;
    TSocketInfoList Sockets;
    // When the link drops: lists emptied, settings items reset; the provider
    // book and the hardware tree keep the device's last values.
    void Clear();
};
