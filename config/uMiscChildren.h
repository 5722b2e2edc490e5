#pragma once
// The child table of the miscellaneous settings hubs: how each child dialog
// is made. A child whose row has no Create is not built yet: its link is
// shown disabled.
//
// Registering a dialog is one row in uMiscChildren.cpp:
//
//     {TMiscChild::Buzzer, Make<TfmBuzzer>()},
//
// The dialog is a TDeviceDialog made with (QWidget* Owner, TCorvane* Device).
// The hub reloads it (load()) on the device's items when its hub lists it
// (uMiscHubRules.cpp, Refreshed): such a dialog does not ReloadOn
// deviceItemsChanged itself. The date and time dialog also names the call
// that takes the device clock readings: ClockTo<TfmSyncronizeDateTime>().
#include "config/uMiscHubRules.h"

#include <QObject>

#include <functional>

class QWidget;
class TCorvane;

namespace corvane {
class TDeviceDialog;
}

namespace corvane::misc {

// What the hub asks of a child as it makes it.
struct TMiscChildOptions {
    bool HideFpga = false; // the versions dialog: no FPGA caption nor value
};

using TMiscChildCreate = std::function<TDeviceDialog*(QWidget* Hub, TCorvane* Device, const TMiscChildOptions&)>;
using TMiscClockReceived = std::function<void(TDeviceDialog* Child, int IdCorvaneDDBB)>;

struct TMiscChildRow {
    TMiscChild Child;
    TMiscChildCreate Create;           // empty: not built yet
    TMiscClockReceived ClockReceived = {}; // the date and time dialog only
};

// A child made with (Hub, Device).
template <typename T>
TMiscChildCreate Make()
{
    return [](QWidget* Hub, TCorvane* Device, const TMiscChildOptions&) -> TDeviceDialog* {
        return new T(Hub, Device);
    };
}

// Hands a device clock reading to T::DeviceClockReceived(IdCorvaneDDBB).
template <typename T>
TMiscClockReceived ClockTo()
{
    return [](TDeviceDialog* Child, int IdCorvaneDDBB) {
        if (auto* dialog = qobject_cast<T*>(Child))
            dialog->DeviceClockReceived(IdCorvaneDDBB);
    };
}

// The row of a child (a test's stand-in while one is set).
TMiscChildRow ChildRow(TMiscChild Child);

// Puts Row in place of its child's row while it lives (tests).
class TScopedMiscChild {
public:
    explicit TScopedMiscChild(TMiscChildRow Row);
    ~TScopedMiscChild();
    TScopedMiscChild(const TScopedMiscChild&) = delete;
    TScopedMiscChild& operator=(const TScopedMiscChild&) = delete;

private:
    TMiscChild m_child;
};

} // namespace corvane::misc
