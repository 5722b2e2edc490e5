#pragma once
// The model class of the one-channel device on AoIP line 1.
#include "device/uTCorvane.h"

#include <QString>

class TCorvaneOstrand : public TCorvane {
    Q_OBJECT
public:
    TCorvaneOstrand(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host);

    bool SendQueryListInfo() override;
    bool SendQueryListContact() override;
    bool SendQueryListProfile() override;
    bool SendQueryListInterface() override;
    bool SendQueryListDevice() override;
    bool SendQueryListChannel() override;
    bool SendQueryListProvider() override;
    bool SendQueryListAnaAudInput() override;
    bool SendQueryListAnaAudOutput() override;
    bool SendQueryListAudioRouting() override;
    bool SendQueryListVumeter() override;
    bool SendQueryListHeadphOutput() override;
    bool SendQueryListBuzzer() override;
    bool SendQueryListDigBinInput() override;
    bool SendQueryListDigBinOutput() override;
    bool SendQueryListEthernet() override;
    bool SendQueryListConfig() override;
    bool SendQueryListSyncOutput() override;
    bool SendQueryListDigAudOutput() override;
    void AssignChannelInterface(int Channel, const TInterfaceTypeEquipment& InterfaceType) override;
    void ApplyInterfaceType(const TInterfaceTypeEquipment& InterfaceType) override;
    void SendInterfaceUpdate(const QString& LineName, int Kind) override;
    void SendVumeterModeUpdate(const TVUmetersItem& Item) override;
    void SendHeadphOutputUpdate(const THeadPhoneOutItem& Item) override;
    void SendDigBinInputUpdate(const TDigBinInputItems& Items) override;
    void SendDigBinOutputUpdate(const TDigBinOutputItems& Items) override;
    void SendVirtBinInputUpdate(const TDigVirInputItems& Items) override;
    void SendVirtBinOutputUpdate(const TDigVirOutputItems& Items) override;
    void SendSyncOutputUpdate(const TSyncOutputItem& Item) override;
    void SendEthernetUpdate(const TEthernetItems& Items) override;
    bool HasEnabledReplicas(int Channel) override;
    bool CanAssignInterface(int Channel, int Code) override;
    int GetBackupConflict(int Channel, int Code) override;
    TCallState GetChannelCallState(int Channel) override;
    void GetChannelLineStateText(int Channel, QString& Text) override;
    TInterfaceKind GetChannelInterfaceKind(int Channel) override;
    int GetChannelInterfaceType(int Channel) override;
    int GetChannelBackupInterfaceType(int Channel) override;
    int GetInterfaceBitrate(int Code, bool Max) override;
    void ResetCodecLoop() override;

    void SendAoipInterfaceUpdate();
};
