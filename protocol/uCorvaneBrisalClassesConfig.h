/*
 * Declares the setting groups as pairs of plain classes: a Conf class with public values, and an
 * item that owns it and can clear it or write it as XML. A caller fills Conf directly and then
 * asks the item for the text; the values are not checked in between. A port or rate of -1 is not
 * yet set. Starting values equal those after a Reset, except that the remote-control access fields
 * are not cleared.
 */
#pragma once
// The device's settings that belong to no single hardware item: the "config_*"
// items of the list_config reply.
#include <QString>

#include "protocol/uCorvaneBrisalConstTokens.h"

// --------------------------------------------------------------- remote control

class TConfigRemCtrlItemConf {
public:
    TRemoteInterface IncomingInterface = 5;
    TRemoteInterface OutgoingInterface = 5;
    QString OutgoingMode;
    QString ServerHost;
    int ServerPort = -1;
    // Does not decide what is written: the password element goes out whether this is true or
    // false.
    bool PasswordEnabled = false;
    int Password = 0; // the device's remote-control access code
    // The access-code fields keep their values: only creation sets them.
    void Reset();
};

class TConfigRemCtrlItem {
public:
    TConfigRemCtrlItemConf Conf;
    void Reset();
    QString GetXml() const;
};

// --------------------------------------------------------------- ancillary data

class TAncillaryDataItemConf {
public:
    // This field, Channel and BaudRate feed GetXml, while the Ch1 and Ch2 fields feed
    // GetXmlPerChannel. Neither set is copied to the other, so fill the one that belongs to the
    // message you send.
    bool Enabled = false;
    quint8 Channel = 0; // 0 channel 1, 1 channel 2
    int BaudRate = -1;
    bool Ch1Enabled = false;
    bool Ch2Enabled = false;
    int Ch1BaudRate = -1;
    int Ch2BaudRate = -1;
    void Reset();
    QString ChannelText() const;
};

class TAncillaryDataItem {
public:
    TAncillaryDataItemConf Conf;
    void Reset();
    QString GetXml() const;
    QString GetXmlPerChannel() const;
};

// --------------------------------------------------------------------- web user

class TWebUserItemConf {
public:
    QString Login;
    QString Password;
    void Reset();
};

class TWebUserItem {
public:
    TWebUserItemConf Conf;
    void Reset();
    QString GetXml() const;
};

// ------------------------------------------------------------ vu-meter sending

class TVumeterSendingConf {
public:
    int Port = -1;
    bool Enabled = false;
    void Reset();
};

class TVumeterSending {
public:
    // Stands outside Conf, so assigning a new Conf leaves it alone; the item's Reset lowers it.
    bool Present = false;
    TVumeterSendingConf Conf;
    void Reset();
    QString GetXml() const;
};

// ------------------------------------------------------------------------- SNMP

class TConfigSNMPItemsConfigTarget {
public:
    QString Ip;
    TSnmpVersion Version = 2;
    void Reset();
};

// The three targets are separate members, and Target turns a number into one of them so that a
// writer can loop over them.
class TConfigSNMPItem {
public:
    TConfigSNMPItemsConfigTarget First;
    TConfigSNMPItemsConfigTarget Second;
    TConfigSNMPItemsConfigTarget Third;
    // Target 1, 2 or 3; none for any other number.
    TConfigSNMPItemsConfigTarget* Target(int number);
    // Gives const code such as GetXml a target it can read but not change.
    const TConfigSNMPItemsConfigTarget* Target(int number) const;
    void Reset();
};

class TSNMPItem {
public:
    TConfigSNMPItem Conf;
    void Reset();
    QString GetXml() const;
};

// ----------------------------------------------------------------------- syslog

class TSysLogItemConfig {
public:
    bool Enabled = false;
    TEthernetPort Interface = 2;
    QString ServerHost;
    int ServerPort = -1;
    void Reset();
};

class TSysLogItem {
public:
    TSysLogItemConfig Conf;
    void Reset();
    QString GetXml() const;
};

// ------------------------------------------------------------------------ locks

class TConfigLocksItemConf {
public:
    // Sent by both lock messages, whereas OptionsFlags is part of the full one alone.
    int LockFlags = 0;
    int OptionsFlags = 0;
    void Reset();
};

class TConfiglocksItem {
public:
    TConfigLocksItemConf Conf;
    void Reset();
    QString GetXml() const;
    QString GetXmlLockFlags() const;
};

// ------------------------------------------------------------- control protocol

class TQwpItemConf {
public:
    TQwpTransport Protocol = 2;
    void Reset();
};

class TQwpItem {
public:
    TQwpItemConf Conf;
    void Reset();
    QString GetXml() const;
};
