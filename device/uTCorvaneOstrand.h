/*
 * Declares the device class that narrows the two-channel base behaviour to one channel, overriding
 * the sends that would carry a second line or virtual GPIO and the questions whose answer depends
 * on the channel index.
 */
#pragma once
// The model class of the one-channel device on AoIP line 1.
#include "device/uTCorvane.h"

#include <QString>

class TCorvaneOstrand : public TCorvane {
    Q_OBJECT
public:
    TCorvaneOstrand(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host);

    void AssignChannelInterface(int Channel, const TInterfaceTypeEquipment& InterfaceType) override;
    void SendVirtBinInputUpdate(const TDigVirInputItems& Items) override;
    void SendVirtBinOutputUpdate(const TDigVirOutputItems& Items) override;
    // Depends on GetChannelInterfaceType, so a change there also changes this answer.
    bool HasEnabledReplicas(int Channel) override;
    TCallState GetChannelCallState(int Channel) override;
    void GetChannelLineStateText(int Channel, QString& Text) override;
    // Index 0 is AoIP and any other index has no kind, unlike the call state, which ignores the
    // index.
    TInterfaceKind GetChannelInterfaceKind(int Channel) override;
    int GetChannelInterfaceType(int Channel) override;
    int GetInterfaceBitrate(int Code, bool Max) override;
    void ResetCodecLoop() override;

    void SendAoipInterfaceUpdate() override;
};
