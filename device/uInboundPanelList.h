#pragma once
// What the inbound server needs of the panel list, without depending on the
// panels: the Active flag, the device of a MAC identity, and adding and showing
// the panel of a device inserted from an incoming connection. The panel list's
// side implements it in an adapter.
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QString>

class TCorvane;

namespace corvane {

class InboundPanelList {
public:
    virtual ~InboundPanelList() = default;

    // False during shut-down: received data is then ignored.
    virtual bool IsActive() const = 0;
    // The device object of the panel whose device holds exactly that device id
    // (searched from the last panel to the first); none when no panel has it.
    virtual TCorvane* DeviceByMac(const QString& IdCorvaneDevice) const = 0;
    // Whether a panel's device has that host and port.
    virtual bool ExistsHostPort(const QString& Host, int Port) const = 0;
    // Adds the panel of a device row that was just inserted, places it in the
    // main window's panel area with Description in its caption and shows it;
    // answers its device object, or none when the panel list refused it.
    virtual TCorvane* AddAndShowPanel(int IdCorvaneDDBB, const QString& Host, TCorvaneModel ModelType, int Port,
                                      const QString& Description) = 0;
};

} // namespace corvane
