#include "device/uTCorvaneTalum.h"

#include "device/uTCorvaneBrisal.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uQwpRequests.h"

using namespace corvane;

// Two channels on the two AoIP lines, with GPIO and virtual GPIO. Type 3 has
// one Ethernet module and four GPOs; type 6 two modules; type 7 two modules
// and six GPOs.

TCorvaneTalum::TCorvaneTalum(TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host)
    : TCorvane(Connection, IdCorvaneDDBB, Port, Host)
{
    CreateDeviceParts(Connection, IdCorvaneDDBB, Port, Host);
}


// ---- interfaces

void TCorvaneTalum::AssignChannelInterface(int Channel, const TInterfaceTypeEquipment& InterfaceType)
{
    AssignAoipOnlyChannelInterface(*this, Channel, InterfaceType.TypeCode, [this] { SendAoipInterfaceUpdate(); });
}

// ---- item updates

void TCorvaneTalum::SendDigBinInputUpdate(const TDigBinInputItems& Items)
{
    SendItemUpdate(changeIdDigBinInput, Items.GetXmlFour());
}
void TCorvaneTalum::SendDigBinOutputUpdate(const TDigBinOutputItems& Items)
{
    SendItemUpdate(changeIdDigBinOutput, ModelType == modelTalum3 ? Items.GetXmlSix() : Items.GetXmlFour());
}
void TCorvaneTalum::SendEthernetUpdate(const TEthernetItems& Items)
{
    const bool twoModules = ModelType == modelTalum2 || ModelType == modelTalum3;
    SendItemUpdate(changeIdEthernet, twoModules ? Items.GetXml() : Items.GetXmlFirst());
}

// ---- questions

int TCorvaneTalum::GetInterfaceBitrate(int Code, bool Max)
{
    if (IsRtpOrSipTypeCode(Code))
        return BitrateOf(Information->DeviceLists.Interfaces.Aoip.Info, Max);
    return -1;
}
