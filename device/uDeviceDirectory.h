#pragma once
// How the call logic finds the device objects of the open installation without
// knowing the panels: the owner (the main window) gives it a directory over its
// panel list.
#include <functional>

class TCorvane;

namespace corvane {

class TDeviceDirectory {
public:
    virtual ~TDeviceDirectory() = default;
    // The devices in panel-list order.
    virtual int DeviceCount() const = 0;
    // None out of range and for a panel without a device object.
    virtual TCorvane* DeviceAt(int Index) const = 0;
    // None when no panel has that database id, and while the panel list is inactive.
    virtual TCorvane* DeviceById(int IdCorvaneDDBB) const = 0;
};

// A directory made of three functions; an unset function answers "none".
class TDeviceDirectoryFunctions : public TDeviceDirectory {
public:
    std::function<int()> Count;
    std::function<TCorvane*(int Index)> At;
    std::function<TCorvane*(int IdCorvaneDDBB)> ById;

    int DeviceCount() const override { return Count ? Count() : 0; }
    TCorvane* DeviceAt(int Index) const override { return At ? At(Index) : nullptr; }
    TCorvane* DeviceById(int IdCorvaneDDBB) const override { return ById ? ById(IdCorvaneDDBB) : nullptr; }
};

} // namespace corvane
