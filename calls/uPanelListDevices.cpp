/*
 * Answers device lookups by asking the panel list each time and returning the found panel's
 * device, or null when the list gives no panel; nothing is kept between calls.
 */
#include "calls/uPanelListDevices.h"

#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneVisual01.h"

namespace corvane {

int TPanelListDevices::DeviceCount() const
{
    return m_list.Count();
}

TCorvane* TPanelListDevices::DeviceAt(int Index) const
{
    const TfmCorvaneVisual* panel = m_list.GetItem(Index);
    return panel ? panel->Device : nullptr;
}

TCorvane* TPanelListDevices::DeviceById(int IdCorvaneDDBB) const
{
    const TfmCorvaneVisual* panel = m_list.GetByDeviceId(IdCorvaneDDBB);
    return panel ? panel->Device : nullptr;
}

} // namespace corvane
