#pragma once
// The GPI/O dialogs of a device's miscellaneous settings hub: the physical
// GPIs (function and mode) and GPOs (function), and the virtual GPIs and GPOs
// of the shared "Virtual" page. Apply checks the virtual rows, writes the
// model and sends the four lists in the variant's order. Three variants:
// TfmGPIOConfig (two-channel Brisal, 2 GPIs, 2 GPOs), TfmGPIOConfigTalum
// (4 GPIs, 4 GPOs) and TfmGPIOConfigTalum3 (4 GPIs, 6 GPOs). They reload
// only when their hub says so; Apply sends back what the user left as shown
// as the device last reported it.
#include "config/uDeviceDialog.h"
#include "config/uGpioRules.h"

#include <memory>
#include <vector>

class QComboBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TCorvane;

namespace Ui {
class TfmGPIOConfig;
class TfmGPIOConfigTalum;
class TfmGPIOConfigTalum3;
} // namespace Ui

namespace corvane {

class TfrGpioVirtual;

class TGpioDialog : public TDeviceDialog {
    Q_OBJECT
public:
    gpio::TGpioVariant Variant() const { return m_variant; }
    // Model -> controls; overwrites what the user changed.
    void load() override;
    // Checks the virtual rows, writes the model, sends and closes.
    void apply() override;
    // The first failed check's message is shown; false then.
    bool CheckVirtual();

protected:
    TGpioDialog(QWidget* Owner, TCorvane* Device, gpio::TGpioVariant Variant, Qt::WindowFlags Flags = ToolFlags);

    struct TGpiRow {
        QComboBox* Function;
        QRadioButton* Pulse;
        QRadioButton* Toggle;
    };
    // Binds the controls once the form is set up, fills the lists and loads.
    void Bind(std::vector<TGpiRow> Gpis, std::vector<QComboBox*> Gpos, TfrGpioVirtual* Virtual, QTabWidget* Pages,
              QPushButton* Ok, QPushButton* Cancel);

private:
    void Send(int ChangeId);

    // A physical row as the last load found it in the model and showed it:
    // Apply keeps a newer report of what the user left as shown.
    struct TLoadedRow {
        quint8 Function = 0;
        quint8 Mode = 0;
        int Index = -1;
        bool Pulse = false;
        bool Toggle = false;
    };

    gpio::TGpioVariant m_variant;
    std::vector<TGpiRow> m_gpis;
    std::vector<QComboBox*> m_gpos;
    std::vector<TLoadedRow> m_loadedGpis;
    std::vector<TLoadedRow> m_loadedGpos;
    TfrGpioVirtual* m_virtual = nullptr;
};

} // namespace corvane

class TfmGPIOConfig : public corvane::TGpioDialog {
    Q_OBJECT
public:
    TfmGPIOConfig(QWidget* Owner, TCorvane* Device);
    ~TfmGPIOConfig() override;
    std::unique_ptr<Ui::TfmGPIOConfig> ui;
};

class TfmGPIOConfigTalum : public corvane::TGpioDialog {
    Q_OBJECT
public:
    TfmGPIOConfigTalum(QWidget* Owner, TCorvane* Device);
    ~TfmGPIOConfigTalum() override;
    std::unique_ptr<Ui::TfmGPIOConfigTalum> ui;
};

class TfmGPIOConfigTalum3 : public corvane::TGpioDialog {
    Q_OBJECT
public:
    TfmGPIOConfigTalum3(QWidget* Owner, TCorvane* Device);
    ~TfmGPIOConfigTalum3() override;
    std::unique_ptr<Ui::TfmGPIOConfigTalum3> ui;
};
