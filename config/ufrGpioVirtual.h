#pragma once
// The "Virtual" page that the three GPIO dialogs share: four virtual GPIs
// (function, address filter, ID) and six virtual GPOs (function, destination,
// ID).
#include "config/uGpioRules.h"

#include <QWidget>

#include <array>
#include <memory>

class QComboBox;
class QLineEdit;
class QSpinBox;
class TDigVirInputItems;
class TDigVirOutputItems;

namespace Ui {
class TfrGpioVirtual;
}

namespace corvane {

class TfrGpioVirtual : public QWidget {
    Q_OBJECT
public:
    explicit TfrGpioVirtual(QWidget* Parent = nullptr);
    ~TfrGpioVirtual() override;

    // Model -> rows.
    void Load(const TDigVirInputItems& Inputs, const TDigVirOutputItems& Outputs);
    // The rows as shown.
    std::array<gpio::TVirtualRow, gpio::kVirtualGpis> Inputs() const;
    std::array<gpio::TVirtualRow, gpio::kVirtualGpos> Outputs() const;
    // The first address edit holding text that is no address; null when none.
    QLineEdit* FirstBadAddress() const;
    // Rows -> model; what the user left as shown keeps a newer report.
    void Write(TDigVirInputItems& Inputs, TDigVirOutputItems& Outputs) const;

    std::unique_ptr<Ui::TfrGpioVirtual> ui;

private:
    struct TRow {
        QComboBox* Function;
        QLineEdit* Address;
        QSpinBox* Id;
    };
    static gpio::TVirtualRow Shown(const TRow& Row);
    // A row as the last load found it in the model, and as it showed it.
    struct TLoaded {
        quint8 Function = 0;
        QString Ip;
        int Id = 0;
        gpio::TVirtualRow Shown;
    };
    std::array<TRow, gpio::kVirtualGpis> m_inputs;
    std::array<TRow, gpio::kVirtualGpos> m_outputs;
    std::array<TLoaded, gpio::kVirtualGpis> m_loadedInputs;
    std::array<TLoaded, gpio::kVirtualGpos> m_loadedOutputs;
};

} // namespace corvane
