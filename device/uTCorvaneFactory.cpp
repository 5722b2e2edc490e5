#include "device/uTCorvaneFactory.h"

#include "device/uTCorvaneBrisal.h"
#include "device/uTCorvaneNolk.h"
#include "device/uTCorvaneOstrand.h"
#include "device/uTCorvaneTalum.h"
#include "device/uTCorvaneVastrel.h"

namespace corvane {

TCorvane* CreateCorvaneOfModel(
    TCorvaneModel ModelType, TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host)
{
    switch (ModelType) {
    case modelOstrand: return new TCorvaneOstrand(Connection, IdCorvaneDDBB, Port, Host);
    case modelTalum:
    case modelTalum2:
    case modelTalum3: return new TCorvaneTalum(Connection, IdCorvaneDDBB, Port, Host);
    case modelVastrel: return new TCorvaneVastrel(Connection, IdCorvaneDDBB, Port, Host);
    case modelNolk:
    case modelMorvik: return new TCorvaneNolk(Connection, IdCorvaneDDBB, Port, Host);
    default: return new TCorvaneBrisal(Connection, IdCorvaneDDBB, Port, Host);
    }
}

} // namespace corvane
