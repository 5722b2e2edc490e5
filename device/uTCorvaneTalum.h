#pragma once
// The model class of the two-channel AoIP devices with GPIO (model types 3, 6 and 7).
#include "device/uTCorvane.h"

#include <QString>

class TCorvaneTalum : public TCorvane {
    Q_OBJECT
public:
    TCorvaneTalum(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host);

    void AssignChannelInterface(int Channel, const TInterfaceTypeEquipment& InterfaceType) override;
    void SendDigBinInputUpdate(const TDigBinInputItems& Items) override;
    void SendDigBinOutputUpdate(const TDigBinOutputItems& Items) override;
    void SendEthernetUpdate(const TEthernetItems& Items) override;
    int GetInterfaceBitrate(int Code, bool Max) override;
};
