// The panel class of every model type. Each model panel joins here.
#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "panels/ufmCorvaneGenericVisual01.h"
#include "panels/ufmCorvaneNolkVisual01.h"
#include "panels/ufmCorvaneOstrandVisual01.h"
#include "panels/ufmCorvaneTalumVisual01.h"

namespace corvane::panels {

// Each call allocates a new panel and hands it over; no pointer to it is kept here. No branch
// returns null, as a type without a case gets the generic class.
TfmCorvaneVisual* CreatePanelOfModel(TCorvaneModel ModelType, TdmADOConnection* Connection, const QString& Host,
                                     int Port, int ViewMode, TdmADOProjects* Projects, int IdCorvaneDDBB)
{
    switch (ModelType) {
    case 1:
        return new TfmCorvaneBrisalVisual(nullptr, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB);
    case 2:
        return new TfmCorvaneOstrandVisual(nullptr, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB);
    case 5:
        return new TfmCorvaneNolkVisual(nullptr, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB);
    // These three types share one class, so ModelType goes along as the last argument to tell the
    // panels apart. Types 1, 2 and 5 pass no type.
    case 3:
    case 6:
    case 7:
        return new TfmCorvaneTalumVisual(nullptr, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB,
                                         ModelType);
    // Known models without a panel of their own yet, each with its device class.
    case 4:
    case 8:
        // Without the closing ModelType this would be the very call made for type 1.
        return new TfmCorvaneBrisalVisual(nullptr, Connection, Host, Port, ViewMode, Projects, IdCorvaneDDBB,
                                          ModelType);
    // Here ModelType is the first argument, not the last as above.
    default:
        return new TfmCorvaneGenericVisual(ModelType, nullptr, Connection, Host, Port, ViewMode, Projects,
                                           IdCorvaneDDBB);
    }
}

} // namespace corvane::panels
