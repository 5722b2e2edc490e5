// The panel class of every model type. Each model panel joins here.
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneGenericVisual01.h"

namespace corvane::panels {

TfmCorvaneVisual* CreatePanelOfModel(TCorvaneModel ModelType, TdmADOConnection* Connection, const QString& Host,
                                     int Port, int ViewMode, TdmADOProjects* Projects, int IdCorvaneDDBB)
{
    switch (ModelType) {
    default:
        return new TfmCorvaneGenericVisual(ModelType, nullptr, Connection, Host, Port, ViewMode, Projects,
                                           IdCorvaneDDBB);
    }
}

} // namespace corvane::panels
