/*
 * Shows the virtual GPIs and GPOs of a device as rows of function, address and ID, and writes the
 * user's changes back. Load fills the rows and remembers, for each, both the model's values and
 * what the widgets then showed. Write compares the rows with that memory to tell a user's change
 * from a value left alone, so it must follow a Load of the same device. FirstBadAddress lets the
 * owner check the addresses before writing.
 */
#include "config/ufrGpioVirtual.h"

#include "ui_ufrGpioVirtual.h"

#include "config/uDialogKit.h"
#include "protocol/uCorvaneBrisalClassesIO.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace corvane {

using namespace gpio;

TfrGpioVirtual::TfrGpioVirtual(QWidget* Parent)
    : QWidget(Parent)
    , ui(std::make_unique<Ui::TfrGpioVirtual>())
{
    ui->setupUi(this);
    // Position in these arrays is the item number used with GetItem, so the widgets must stay in
    // this order.
    m_inputs = {{{ui->cbbVGPI1, ui->jvpdrsVGPI1, ui->seVGPI1},
                 {ui->cbbVGPI2, ui->jvpdrsVGPI2, ui->seVGPI2},
                 {ui->cbbVGPI3, ui->jvpdrsVGPI3, ui->seVGPI3},
                 {ui->cbbVGPI4, ui->jvpdrsVGPI4, ui->seVGPI4}}};
    m_outputs = {{{ui->cbbVGPO1, ui->jvpdrsVGPO1, ui->seVGPO1},
                  {ui->cbbVGPO2, ui->jvpdrsVGPO2, ui->seVGPO2},
                  {ui->cbbVGPO3, ui->jvpdrsVGPO3, ui->seVGPO3},
                  {ui->cbbVGPO4, ui->jvpdrsVGPO4, ui->seVGPO4},
                  {ui->cbbVGPO5, ui->jvpdrsVGPO5, ui->seVGPO5},
                  {ui->cbbVGPO6, ui->jvpdrsVGPO6, ui->seVGPO6}}};
    // Each row offers just two entries: index 0 is the function belonging to that row, index 1 is
    // NONE.
    for (int i = 0; i < kVirtualGpis; ++i)
        m_inputs[i].Function->addItems({QString::fromLatin1(VirtualGpiFunction(i).Caption), QStringLiteral("NONE")});
    for (int i = 0; i < kVirtualGpos; ++i)
        m_outputs[i].Function->addItems({QString::fromLatin1(VirtualGpoFunction(i).Caption), QStringLiteral("NONE")});
    for (const TRow& row : m_inputs)
        MakeIPv4Edit(row.Address);
    for (const TRow& row : m_outputs)
        MakeIPv4Edit(row.Address);
}

TfrGpioVirtual::~TfrGpioVirtual() = default;

void TfrGpioVirtual::Load(const TDigVirInputItems& Inputs, const TDigVirOutputItems& Outputs)
{
    for (int i = 0; i < kVirtualGpis; ++i) {
        // A device without this item leaves the row and its remembered values unchanged; Write
        // skips a missing item in the same way.
        if (const TDigVirtualtem* item = Inputs.GetItem(i)) {
            m_inputs[i].Function->setCurrentIndex(VirtualGpiIndex(item->Config.InputFunction));
            m_inputs[i].Address->setText(ShownAddress(item->Config.Ip));
            m_inputs[i].Id->setValue(item->Config.VirtId);
            // Shown must be read after the three widgets are set, because they may alter a value.
            // A spin box with a maximum of 10 shows a stored 12 as 10; remembering both lets Write
            // see 10 against 10, no change by the user, instead of taking 10 for a new ID.
            m_loadedInputs[i] = {item->Config.InputFunction, item->Config.Ip, item->Config.VirtId, Shown(m_inputs[i])};
        }
    }
    for (int i = 0; i < kVirtualGpos; ++i) {
        if (const TDigVirtualtem* item = Outputs.GetItem(i)) {
            m_outputs[i].Function->setCurrentIndex(VirtualGpoIndex(item->Config.OutputFunction));
            m_outputs[i].Address->setText(ShownAddress(item->Config.Ip));
            m_outputs[i].Id->setValue(item->Config.VirtId);
            m_loadedOutputs[i] = {item->Config.OutputFunction, item->Config.Ip, item->Config.VirtId,
                                  Shown(m_outputs[i])};
        }
    }
}

// Inputs are searched before outputs, each from the first row down, so the edit returned is the
// topmost bad one of its group.
QLineEdit* TfrGpioVirtual::FirstBadAddress() const
{
    for (const TRow& row : m_inputs) {
        if (QLineEdit* bad = FirstBadIPv4Edit({row.Address}))
            return bad;
    }
    for (const TRow& row : m_outputs) {
        if (QLineEdit* bad = FirstBadIPv4Edit({row.Address}))
            return bad;
    }
    return nullptr;
}

// The typed address goes through ShownAddress just as the loaded one did, so both sides of Write's
// comparison have the same form.
TVirtualRow TfrGpioVirtual::Shown(const TRow& Row)
{
    return {Row.Function->currentIndex(), ShownAddress(Row.Address->text()), Row.Id->value()};
}

std::array<TVirtualRow, kVirtualGpis> TfrGpioVirtual::Inputs() const
{
    std::array<TVirtualRow, kVirtualGpis> rows;
    for (int i = 0; i < kVirtualGpis; ++i)
        rows[i] = Shown(m_inputs[i]);
    return rows;
}

std::array<TVirtualRow, kVirtualGpos> TfrGpioVirtual::Outputs() const
{
    std::array<TVirtualRow, kVirtualGpos> rows;
    for (int i = 0; i < kVirtualGpos; ++i)
        rows[i] = Shown(m_outputs[i]);
    return rows;
}

// Each field is decided on its own: changing a row's ID does not mark its address or function as
// changed. The first argument of KeepNewerReport says whether the user changed the field; the
// others are the value at load, the model's value now and the user's value.
void TfrGpioVirtual::Write(TDigVirInputItems& Inputs, TDigVirOutputItems& Outputs) const
{
    // Address and ID as the user left or changed them.
    const auto writeRest = [](const TVirtualRow& Row, const TLoaded& Was, TDigVirtualItemConfig& Config) {
        Config.Ip = KeepNewerReport<QString>(Row.Address != Was.Shown.Address, Was.Ip, Config.Ip, Row.Address);
        Config.VirtId = KeepNewerReport<int>(Row.Id != Was.Shown.Id, Was.Id, Config.VirtId, Row.Id);
    };
    // The parameter Inputs hides the method of that name, so the call needs this->; the same holds
    // for Outputs below.
    const auto inputs = this->Inputs();
    for (int i = 0; i < kVirtualGpis; ++i) {
        if (TDigVirtualtem* item = Inputs.GetItem(i)) {
            const TLoaded& was = m_loadedInputs[i];
            // The combo index alone does not name a function, as index 0 means a different one in
            // each row; VirtualGpiStore therefore gets the row number too, along with the code now
            // in the model.
            item->Config.InputFunction =
                KeepNewerReport<quint8>(inputs[i].Index != was.Shown.Index, was.Function, item->Config.InputFunction,
                                        VirtualGpiStore(i, inputs[i].Index, item->Config.InputFunction));
            writeRest(inputs[i], was, item->Config);
        }
    }
    const auto outputs = this->Outputs();
    for (int i = 0; i < kVirtualGpos; ++i) {
        if (TDigVirtualtem* item = Outputs.GetItem(i)) {
            const TLoaded& was = m_loadedOutputs[i];
            item->Config.OutputFunction =
                KeepNewerReport<quint8>(outputs[i].Index != was.Shown.Index, was.Function,
                                        item->Config.OutputFunction,
                                        VirtualGpoStore(i, outputs[i].Index, item->Config.OutputFunction));
            writeRest(outputs[i], was, item->Config);
        }
    }
}

} // namespace corvane
