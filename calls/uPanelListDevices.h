#pragma once
// The device directory of the call logic over the panel list of the open
// installation: every question goes to the list, so a panel's re-created
// device object is always the one found.
#include "device/uDeviceDirectory.h"

class TCorvaneBrisalVisualList;

namespace corvane {

class TPanelListDevices : public TDeviceDirectory {
public:
    // The list is not owned and must outlive the directory.
    explicit TPanelListDevices(TCorvaneBrisalVisualList& PanelList) : m_list(PanelList) {}

    int DeviceCount() const override;
    TCorvane* DeviceAt(int Index) const override;
    TCorvane* DeviceById(int IdCorvaneDDBB) const override;

private:
    TCorvaneBrisalVisualList& m_list;
};

} // namespace corvane
