#pragma once
// The texts and flags that a channel's information popup shows, read afresh
// from the device object at every call, so that they hold for every model class.
#include "protocol/uCorvaneBrisalConst.h"

#include <QString>

class TCorvane;
class TChannelItem;

class TCorvaneInfo {
public:
    // The device is not owned; ChannelIndex 0 is dev_channel_1, 1 dev_channel_2.
    TCorvaneInfo(TCorvane* Device, int ChannelIndex);

    bool GetTxAudio() const;
    bool IsOnAir() const;
    bool IsConnected() const;
    void GetInterfaceKindText(QString& Text) const;
    void GetInterfaceTypeText(bool Short, QString& Text) const;
    void GetBackupInterfaceTypeText(QString& Text) const;
    void GetConnectionText(QString& Text) const;
    void GetLineStateWord(QString& Text) const;
    void GetCodingText(bool Short, QString& Text) const;
    void GetConnectionFormatText(bool Short, QString& Text) const;
    bool IsTxDisabled() const;

    TCorvane* Device() const { return FDevice; }
    int ChannelIndex() const { return FChannelIndex; }

private:
    TChannelItem& Channel() const;

    TCorvane* FDevice;
    int FChannelIndex;
};
