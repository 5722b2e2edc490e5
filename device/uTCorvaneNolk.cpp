#include "device/uTCorvaneNolk.h"

#include "device/uTCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uQwpRequests.h"

using namespace corvane;

// Two channels on the AoIP lines; of the device items only Ethernet is sent.
// Type 8 has AoIP line 1 only on the wire.

TCorvaneNolk::TCorvaneNolk(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host)
    : TCorvane(Connection, IdCorvaneDDBB, Port, Host)
{
    CreateDeviceParts(Connection, IdCorvaneDDBB, Port, Host);
}


// ---- interfaces

void TCorvaneNolk::SendAoipInterfaceUpdate()
{
    const TDeviceAOIP& aoip = Information->DeviceLists.Interfaces.Aoip;
    SendItemUpdate(changeIdInterface, ModelType == modelMorvik ? aoip.GetXmlOneLine() : aoip.GetXml());
}

void TCorvaneNolk::AssignChannelInterface(int Channel, const TInterfaceTypeEquipment& InterfaceType)
{
    AssignAoipOnlyChannelInterface(*this, Channel, InterfaceType.TypeCode, [this] { SendAoipInterfaceUpdate(); });
}

// ---- item updates: no virtual GPIO either

void TCorvaneNolk::SendVirtBinInputUpdate(const TDigVirInputItems& /*Items*/) { }
void TCorvaneNolk::SendVirtBinOutputUpdate(const TDigVirOutputItems& /*Items*/) { }

// ---- questions

int TCorvaneNolk::GetInterfaceBitrate(int Code, bool Max)
{
    if (IsAoipTypeCode(Code))
        return BitrateOf(Information->DeviceLists.Interfaces.Aoip.Info, Max);
    return -1;
}
