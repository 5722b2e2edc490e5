#pragma once
// The model class of a device object follows the device's model type.
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalConst.h"

#include <QString>

class TdmADOConnection;

namespace corvane {

// A new device object of the class that serves the model type: 2 Ostrand,
// 3, 6 and 7 Talum, 4 Vastrel, 5 and 8 Nolk, 1 and any other type Brisal.
// Complete when it is returned: database row, model type and link bound.
CorvanePtr CreateCorvaneOfModel(
    TCorvaneModel ModelType, TdmADOConnection* Connection, int IdCorvaneDDBB, int Port, const QString& Host);

} // namespace corvane
