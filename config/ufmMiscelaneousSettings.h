#pragma once
// The "Miscellaneous settings" hub of a device: a launcher of the device-wide
// dialogs (one instance of each per hub) and of the reboot. One class for the
// five model families; what differs is data (config/uMiscHubRules.h), and the
// dialogs it opens come from the child table (config/uMiscChildren.h).
#include "config/uDeviceDialog.h"
#include "config/uMiscHubRules.h"

#include <QPointer>

#include <map>
#include <memory>

class TCorvane;

namespace Ui {
class TfmMiscelaneousSettings;
}

namespace corvane {
class TLinkLabel;
}

class TfmMiscelaneousSettings : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    TfmMiscelaneousSettings(QWidget* Owner, TCorvane* Device, corvane::misc::TMiscVariant Variant);
    ~TfmMiscelaneousSettings() override;

    corvane::misc::TMiscVariant Variant() const { return m_variant; }
    // The link's label (every variant has all of them; the ones not offered are hidden).
    corvane::TLinkLabel* Link(corvane::misc::TMiscLink Link) const;
    // The open child of a kind; none when it is closed.
    corvane::TDeviceDialog* Child(corvane::misc::TMiscChild Child) const;

    // What a click on the link does.
    void LinkClick(corvane::misc::TMiscLink Link);
    // Reloads the open children the variant lists, on the device's items.
    void RefreshChildren();
    // Hands a device clock reading to the open date and time dialog.
    void RefreshDateTime();

    std::unique_ptr<Ui::TfmMiscelaneousSettings> ui;

signals:
    // Asks the opening panel to close its other windows: a confirmed reboot
    // leaves them showing what the device is about to lose.
    void closeOtherWindowsRequested();

protected:
    // Frees the open children without their own closing: none of them sends.
    void Closing() override;

private:
    void OpenChild(corvane::misc::TMiscChild Child);
    void Reboot();

    corvane::misc::TMiscVariant m_variant;
    corvane::misc::TMiscHubLook m_look;
    std::map<corvane::misc::TMiscChild, QPointer<corvane::TDeviceDialog>> m_children;
};

namespace corvane::config {

// The hub of the device's model, owned by Owner; none for an unknown model.
QWidget* CreateMiscellaneousHub(QWidget* Owner, TCorvane* Device);

} // namespace corvane::config
