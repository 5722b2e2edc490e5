/*
 * Declares the overrides through which code that holds a TCorvane reaches this model's queries,
 * updates and interface rules. Assignments end in the interface senders, while the questions only
 * return values worked out from the device lists.
 */
#pragma once
// The model class of the two-channel device with AoIP, one ISDN module and V.35.
#include "device/uTCorvane.h"

#include <QString>

class TCorvaneVastrel : public TCorvane {
    Q_OBJECT
public:
    TCorvaneVastrel(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host);

    bool SendQueryListVumeter() override;
    bool SendQueryListHeadphOutput() override;
    bool SendQueryListDigBinInput() override;
    bool SendQueryListDigBinOutput() override;
    void AssignChannelInterface(int Channel, const TInterfaceTypeEquipment& InterfaceType) override;
    void ApplyInterfaceType(const TInterfaceTypeEquipment& InterfaceType) override;
    // Kind alone selects the message; LineName is ignored.
    void SendInterfaceUpdate(const QString& LineName, int Kind) override;
    void SendVumeterModeUpdate(const TVUmetersItem& Item) override;
    void SendHeadphOutputUpdate(const THeadPhoneOutItem& Item) override;
    void SendDigBinInputUpdate(const TDigBinInputItems& Items) override;
    void SendDigBinOutputUpdate(const TDigBinOutputItems& Items) override;
    void SendSyncOutputUpdate(const TSyncOutputItem& Item) override;
    bool CanAssignInterface(int Channel, int Code) override;
    // Gives 1 for a code that is neither AoIP, ISDN module 1 nor V.35.
    int GetBackupConflict(int Channel, int Code) override;
    int GetChannelInterfaceType(int Channel) override;
    int GetChannelBackupInterfaceType(int Channel) override;
    int GetInterfaceBitrate(int Code, bool Max) override;

    void SendIsdnInterfaceUpdate();
    void SendV35InterfaceUpdate();

private:
    // Update is the value AssignTypeCode returned, not a type code and not the Kind of
    // SendInterfaceUpdate.
    void SendAssignedUpdate(int Update);
};
