// The panel class of every model type. Each model panel joins here.
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "panels/ufmCorvaneMorvikVisual01.h"
#include "panels/ufmCorvaneNolkVisual01.h"
#include "panels/ufmCorvaneOstrandVisual01.h"
#include "panels/ufmCorvaneTalumVisual01.h"
#include "panels/ufmCorvaneUnknownVisual01.h"
#include "panels/ufmCorvaneVastrelVisual01.h"

namespace corvane::panels {

TfmCorvaneVisual* CreatePanelOfModel(TCorvaneModel ModelType, TdmADOConnection* Connection, const QString& Host,
                                     int Port, int ViewMode, TdmADOProjects* Projects, int IdCorvaneDDBB)
{
    switch (ModelType) {
    case 1:
        return new TfmCorvaneBrisalVisual(nullptr, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB);
    case 2:
        return new TfmCorvaneOstrandVisual(nullptr, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB);
    case 4:
        return new TfmCorvaneVastrelVisual(nullptr, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB);
    case 5:
        return new TfmCorvaneNolkVisual(nullptr, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB);
    case 3:
    case 6:
    case 7:
        return new TfmCorvaneTalumVisual(nullptr, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB,
                                         ModelType);
    case 8:
        return new TfmCorvaneMorvikVisual(nullptr, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB);
    default:
        // 0 and anything above 8: the model is not known yet.
        return new TfmCorvaneUnknownVisual(nullptr, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB);
    }
}

} // namespace corvane::panels
