#pragma once
// The IP configuration of a device's Ethernet modules. TfmEthernetConfig
// edits both modules of the two-module models (types 1, 6 and 7) and marks
// the module the program reaches the device through; TfmEthernetConfigOstrand
// edits the one module of the others. The edits show the addresses a module
// uses now; "Apply" checks the gateways (and that the two modules are in
// different subnets), asks the network warning, then writes the configured
// addresses and sends change 122. A read of the modules reloads the dialog,
// and so does module 2 becoming described: only then are its fields opened,
// checked and sent.
#include "config/ufmEthernetConfigConfirm.h"
#include "config/uNetworkRules.h"

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TfmEthernetConfig;
class TfmEthernetConfigOstrand;
} // namespace Ui

namespace corvane {

class TEthernetDialog : public TNetworkDialog {
    Q_OBJECT
public:
    // Fills the controls from the model; what the user typed is overwritten.
    void LoadModules();
    void load() override { LoadModules(); }
    void BOkClick();
    // Toggles the DHCP flag of module Index (0 or 1).
    void ImgTICKClick(int Index);
    bool Dhcp(int Index) const { return m_modules[Index].Dhcp; }
    int ModuleCount() const { return m_count; }

protected:
    TEthernetDialog(QWidget* Owner, TCorvane* Device);

    struct Module {
        QLineEdit* Ip = nullptr;
        QLineEdit* Mask = nullptr;
        QLineEdit* Gateway = nullptr;
        QLineEdit* Dns = nullptr;
        QLabel* Tick = nullptr;
        QLabel* Status = nullptr;
        bool Dhcp = false;
    };
    // Binds the form's controls once it is set up; Count is 1 or 2.
    void Bind(int Count, const std::array<Module, 2>& Modules, QLabel* Description, QLabel* Head,
              QPushButton* Ok, QPushButton* Cancel);

    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TEthernetEdits EditsOf(int Index) const;
    void ShowTick(int Index);
    void Commit(const std::array<TEthernetEdits, 2>& Edits, const std::array<bool, 2>& Dhcp, int Count);

    std::array<Module, 2> m_modules;
    int m_count = 0;
    // Module 2's fields are open: the model described it when last loaded.
    bool m_secondOpen = false;
};

} // namespace corvane

class TfmEthernetConfig : public corvane::TEthernetDialog {
    Q_OBJECT
public:
    TfmEthernetConfig(QWidget* Owner, TCorvane* Device);
    ~TfmEthernetConfig() override;
    std::unique_ptr<Ui::TfmEthernetConfig> ui;
};

class TfmEthernetConfigOstrand : public corvane::TEthernetDialog {
    Q_OBJECT
public:
    TfmEthernetConfigOstrand(QWidget* Owner, TCorvane* Device);
    ~TfmEthernetConfigOstrand() override;
    std::unique_ptr<Ui::TfmEthernetConfigOstrand> ui;
};

namespace corvane::config {

// The network management dialog of a device, owned by Owner.
QWidget* CreateNetworkWindow(QWidget* Owner, TCorvane* Device);
// The Ethernet dialog of the device's model (two modules for types 1, 6 and 7).
QWidget* CreateEthernetWindow(QWidget* Owner, TCorvane* Device);

} // namespace corvane::config
