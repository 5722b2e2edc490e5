#pragma once
// The miscellaneous settings hubs as data: which hub a model gets, which
// links it offers under which captions, which child each link opens and which
// open children it reloads when the device reports its items. The window
// (config/ufmMiscelaneousSettings.h) is one class that reads these tables.
#include "protocol/uCorvaneBrisalConstTokens.h"

#include <QList>
#include <QString>

#include <optional>

namespace corvane::misc {

// One hub per model family.
enum class TMiscVariant { Brisal, Ostrand, Vastrel, Talum, Nolk };

// The hub of a model; none for an unknown model.
std::optional<TMiscVariant> VariantOfModel(TCorvaneModel Model);

// The links of a hub, top to bottom.
enum class TMiscLink {
    Vumeters,     // "Local panel VU-Meters display"
    HeadPhones,   // "Local headphones routing"
    Gpio,         // "Local digital in/outs functions"
    AuxData,      // "End-to-end data channel"
    Buzzer,       // "Buzzer and test"
    WebUser,      // "Web user"
    Permissions,  // "User Interface permissions"
    Versions,     // "Firmware versions"
    DateTime,     // "Equipment date and time"
    Reboot,       // "Reboot equipment"
    ManageConfig, // "Manage configuration"
    Close,        // "Close"
};

// The child dialogs a hub may open; each has one reference per hub.
enum class TMiscChild {
    Vumeters,
    HeadPhones,
    Gpio,       // two-channel Brisal
    GpioTalum,  // Talum, Talum2, Vastrel
    GpioTalum3,
    AuxData,
    Buzzer,
    WebUser,
    NolkPermissions,
    MorvikPermissions,
    Versions,
    DateTime,
    ConfigManagement,
};

struct TMiscHubLook {
    QString ClassName;         // the window's objectName
    QString Caption;           // the window title
    QString OperationsHeading; // the third group's heading
    QList<TMiscLink> Links;    // offered; the others are hidden
    QList<TMiscChild> Refreshed; // reloaded, in this order, on the device's items
    bool HideFpga = false;     // the versions dialog shows no FPGA line
};

TMiscHubLook HubLook(TMiscVariant Variant);

// The link's caption and objectName in a hub of Model.
QString LinkCaption(TMiscLink Link, TCorvaneModel Model);
QString LinkName(TMiscVariant Variant, TMiscLink Link);

// The child a link opens for Model; none for the links that run an operation.
std::optional<TMiscChild> ChildOfLink(TMiscVariant Variant, TMiscLink Link, TCorvaneModel Model);

// The front-panel lock dialogs open modally over the hub.
bool OpensModally(TMiscChild Child);

// The question "Reboot equipment" asks before it sends the reset.
QString RebootQuestion();

} // namespace corvane::misc
