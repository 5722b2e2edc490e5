#pragma once
// The model class of the two-channel AoIP devices without GPIO (model types 5 and 8).
#include "device/uTCorvane.h"

#include <QString>

class TCorvaneNolk : public TCorvane {
    Q_OBJECT
public:
    TCorvaneNolk(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host);

    void AssignChannelInterface(int Channel, const TInterfaceTypeEquipment& InterfaceType) override;
    void SendVirtBinInputUpdate(const TDigVirInputItems& Items) override;
    void SendVirtBinOutputUpdate(const TDigVirOutputItems& Items) override;
    int GetInterfaceBitrate(int Code, bool Max) override;

    void SendAoipInterfaceUpdate() override;
};
