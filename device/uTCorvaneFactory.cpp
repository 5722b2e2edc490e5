/*
 * Picks the device class for a model type and constructs it, passing the connection, row id, port
 * and host through unchanged.
 */
#include "device/uTCorvaneFactory.h"

#include "device/uTCorvaneBrisal.h"
#include "device/uTCorvaneNolk.h"
#include "device/uTCorvaneOstrand.h"
#include "device/uTCorvaneTalum.h"
#include "device/uTCorvaneVastrel.h"

namespace corvane {

CorvanePtr CreateCorvaneOfModel(
    TCorvaneModel ModelType, TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host)
{
    // Types that share a class can still behave differently later, because the class tests
    // ModelType: TCorvaneTalum sends six GPOs for modelTalum3 and four for the others.
    switch (ModelType) {
    case modelOstrand: return CorvanePtr(new TCorvaneOstrand(Connection, IdCorvaneDDBB, Port, Host));
    case modelTalum:
    case modelTalum2:
    case modelTalum3: return CorvanePtr(new TCorvaneTalum(Connection, IdCorvaneDDBB, Port, Host));
    case modelVastrel: return CorvanePtr(new TCorvaneVastrel(Connection, IdCorvaneDDBB, Port, Host));
    case modelNolk:
    case modelMorvik: return CorvanePtr(new TCorvaneNolk(Connection, IdCorvaneDDBB, Port, Host));
    // An unlisted value still yields an object, so the result is not null.
    default: return CorvanePtr(new TCorvaneBrisal(Connection, IdCorvaneDDBB, Port, Host));
    }
}

} // namespace corvane
