/*
 * Edits the physical and virtual GPIO settings of a device, with one base class serving three
 * forms that differ in variant and number of rows. Each form passes its controls to Bind, which
 * fills the lists and calls load to copy the model into them. load also records what each physical
 * row held and showed, and apply compares the controls with that record to tell the user's changes
 * from values merely displayed. After the virtual rows pass their checks, apply writes the model,
 * sends the lists in the variant's order and closes.
 */
#include "config/ufmGPIOConfig.h"

#include "ui_ufmGPIOConfig.h"
#include "ui_ufmGPIOConfigTalum.h"
#include "ui_ufmGPIOConfigTalum3.h"

#include "config/uAoipRules.h"
#include "config/uDialogKit.h"
#include "config/ufrGpioVirtual.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/uQwpRequests.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace corvane {

using namespace gpio;

namespace {

// Leave keeps the current selection, which on the first load is the empty one set in Bind.
void Apply(QComboBox* List, const TLoadStep& Step)
{
    switch (Step.Kind) {
    case TLoadKind::Select: List->setCurrentIndex(Step.Index); break;
    case TLoadKind::Clear: List->setCurrentIndex(-1); break;
    case TLoadKind::Leave: break;
    }
}

} // namespace

// Only stores the variant; the derived constructor must build its form and then call Bind before
// load or apply can work on any rows.
TGpioDialog::TGpioDialog(QWidget* Owner, TCorvane* Device, TGpioVariant Variant, Qt::WindowFlags Flags)
    : TDeviceDialog(Owner, Device, -1, Flags), m_variant(Variant)
{
}

void TGpioDialog::Bind(std::vector<TGpiRow> Gpis, std::vector<QComboBox*> Gpos, TfrGpioVirtual* Virtual,
                       QTabWidget* Pages, QPushButton* Ok, QPushButton* Cancel)
{
    // The position in these vectors is also the item index in the device's lists, so row 0 edits
    // item 0. The forms must therefore pass their rows in device order.
    m_gpis = std::move(Gpis);
    m_gpos = std::move(Gpos);
    m_virtual = Virtual;
    for (size_t i = 0; i < m_gpis.size(); ++i) {
        // The captions depend on both variant and row, so two rows of one dialog may offer
        // different lists. Filling selects the first entry, which the next line undoes.
        m_gpis[i].Function->addItems(PhysicalGpiList(m_variant, int(i)).Captions);
        m_gpis[i].Function->setCurrentIndex(-1);
    }
    for (size_t i = 0; i < m_gpos.size(); ++i) {
        m_gpos[i]->addItems(PhysicalGpoList(m_variant, int(i)).Captions);
        m_gpos[i]->setCurrentIndex(-1);
    }
    // The two-channel dialog opens on its virtual page.
    Pages->setCurrentIndex(m_variant == TGpioVariant::Brisal ? 1 : 0);
    connect(Ok, &QPushButton::clicked, this, &TGpioDialog::apply);
    connect(Cancel, &QPushButton::clicked, this, &QWidget::close);
    // Comes last because a selection can be made only once the lists have their entries.
    load();
}

void TGpioDialog::load()
{
    if (!Device())
        return;
    const TDeviceLists& lists = Device()->Info().DeviceLists;
    // Records from an earlier load are dropped first, so a row whose item is missing from the
    // model falls back to index -1 and unchecked buttons.
    m_loadedGpis.assign(m_gpis.size(), TLoadedRow());
    m_loadedGpos.assign(m_gpos.size(), TLoadedRow());
    for (size_t i = 0; i < m_gpis.size(); ++i) {
        const TDigBinInputItem* item = lists.DigBinInputs.GetItem(int(i));
        if (!item)
            continue;
        Apply(m_gpis[i].Function, LoadGpi(m_variant, int(i), item->Config.Function));
        // An unknown mode leaves both buttons as they are.
        if (item->Config.Mode == gpiModePulse)
            m_gpis[i].Pulse->setChecked(true);
        else if (item->Config.Mode == gpiModeToggle)
            m_gpis[i].Toggle->setChecked(true);
        // The index and the buttons are read back from the controls rather than worked out from
        // the model. If a value left the selection at -1, the record holds -1 too, and apply then
        // sees an untouched row instead of a user change.
        m_loadedGpis[i] = {item->Config.Function, item->Config.Mode, m_gpis[i].Function->currentIndex(),
                           m_gpis[i].Pulse->isChecked(), m_gpis[i].Toggle->isChecked()};
    }
    for (size_t i = 0; i < m_gpos.size(); ++i) {
        if (const TDigBinOutputItem* item = lists.DigBinOutputs.GetItem(int(i))) {
            Apply(m_gpos[i], LoadGpo(m_variant, int(i), item->Config.Function));
            m_loadedGpos[i].Function = item->Config.Function;
            m_loadedGpos[i].Index = m_gpos[i]->currentIndex();
        }
    }
    m_virtual->Load(lists.DigVirInputs, lists.DigVirOutputs);
}

// Looks for a malformed address first and moves the focus to that edit; the rules across the
// virtual rows are tried only when the addresses can be read.
bool TGpioDialog::CheckVirtual()
{
    if (QLineEdit* bad = m_virtual->FirstBadAddress()) {
        MessageService::Ask(this, aoip::NotAnAddressText(bad->text()), MessageService::TButtons::Ok, {},
                            MessageService::TIcon::Warning);
        bad->setFocus();
        return false;
    }
    // The gpio:: prefix is needed because the member function of the same name would otherwise be
    // found. Zero means that no check failed; another value selects the message below.
    const int failed = gpio::CheckVirtual(m_virtual->Inputs(), m_virtual->Outputs());
    if (failed == 0)
        return true;
    // An error box over the dialog; it goes with the dialog if that closes first.
    MessageService::Ask(this, CheckMessage(m_variant, failed), MessageService::TButtons::Ok, {},
                        MessageService::TIcon::Warning);
    return false;
}

void TGpioDialog::apply()
{
    // CheckVirtual stands last because it can open a message box, which must not happen on a
    // closing dialog or without a device. When it fails, nothing has been written yet.
    if (IsClosing() || !Device() || !CheckVirtual())
        return;
    TDeviceLists& lists = Device()->EditInfo().DeviceLists;
    for (size_t i = 0; i < m_gpis.size(); ++i) {
        if (TDigBinInputItem* item = lists.DigBinInputs.GetItem(int(i))) {
            const TLoadedRow& was = m_loadedGpis[i];
            const int index = m_gpis[i].Function->currentIndex();
            // The first argument says whether the user changed the row. Suppose load saw 2 and the
            // device has since reported 4: an untouched row passes false with 2 and 4, so the
            // newer 4 can be kept, while a changed one passes true with the value StoreGpi makes
            // from the new index.
            item->Config.Function =
                KeepNewerReport<quint8>(index != was.Index, was.Function, item->Config.Function,
                                        StoreGpi(m_variant, int(i), index, item->Config.Function));
            const bool pulse = m_gpis[i].Pulse->isChecked();
            const bool toggle = m_gpis[i].Toggle->isChecked();
            // Both buttons are compared because an unknown mode may leave them both unchecked. The
            // last argument is then the toggle mode, but the row counts as unchanged, so that
            // value is not taken for the user's choice.
            item->Config.Mode = KeepNewerReport<quint8>(pulse != was.Pulse || toggle != was.Toggle, was.Mode,
                                                        item->Config.Mode, pulse ? gpiModePulse : gpiModeToggle);
        }
    }
    // The outputs follow the same rule as the inputs, without a mode.
    for (size_t i = 0; i < m_gpos.size(); ++i) {
        if (TDigBinOutputItem* item = lists.DigBinOutputs.GetItem(int(i))) {
            const TLoadedRow& was = m_loadedGpos[i];
            const int index = m_gpos[i]->currentIndex();
            item->Config.Function =
                KeepNewerReport<quint8>(index != was.Index, was.Function, item->Config.Function,
                                        StoreGpo(m_variant, int(i), index, item->Config.Function));
        }
    }
    // The virtual rows are written before the loop below because Send takes its lists from the
    // model, not from the controls. A write placed after the loop would miss this update.
    m_virtual->Write(lists.DigVirInputs, lists.DigVirOutputs);
    for (int change : UpdateOrder(m_variant))
        Send(change);
    close();
}

// Relies on the device test made in apply. Each call passes a whole list, not just the changed
// rows, and an id outside the four cases sends nothing.
void TGpioDialog::Send(int ChangeId)
{
    TCorvane* device = Device();
    const TDeviceLists& lists = device->Info().DeviceLists;
    switch (ChangeId) {
    case changeIdDigBinInput: device->SendDigBinInputUpdate(lists.DigBinInputs); break;
    case changeIdDigBinOutput: device->SendDigBinOutputUpdate(lists.DigBinOutputs); break;
    case changeIdVirtBinInput: device->SendVirtBinInputUpdate(lists.DigVirInputs); break;
    case changeIdVirtBinOutput: device->SendVirtBinOutputUpdate(lists.DigVirOutputs); break;
    default: break;
    }
}

} // namespace corvane

// ---------------------------------------------------------------- two-channel Brisal

TfmGPIOConfig::TfmGPIOConfig(QWidget* Owner, TCorvane* Device)
    : corvane::TGpioDialog(Owner, Device, corvane::gpio::TGpioVariant::Brisal)
    , ui(std::make_unique<Ui::TfmGPIOConfig>())
{
    ui->setupUi(this);
    ui->LCorvane->setText(DeviceDescription());
    // The number of rows has to suit the variant given to the base, since Bind asks for the
    // captions by variant and row. The braces follow the order of TGpiRow: function list, pulse
    // button, toggle button.
    Bind({{ui->CGPI1, ui->RPulse1, ui->RToggle1}, {ui->CGPI2, ui->RPulse2, ui->RToggle2}}, {ui->CGPO1, ui->CGPO2},
         ui->frVirtual, ui->pgc1, ui->BOk, ui->BCancel);
}

// Defaulted here rather than in the header because deleting the form needs the complete Ui type.
TfmGPIOConfig::~TfmGPIOConfig() = default;

// ---------------------------------------------------------------- Talum, Talum2, Vastrel

TfmGPIOConfigTalum::TfmGPIOConfigTalum(QWidget* Owner, TCorvane* Device)
    : corvane::TGpioDialog(Owner, Device, corvane::gpio::TGpioVariant::Talum)
    , ui(std::make_unique<Ui::TfmGPIOConfigTalum>())
{
    ui->setupUi(this);
    ui->LCorvane->setText(DeviceDescription());
    Bind({{ui->CGPI1, ui->RPulse1, ui->RToggle1},
          {ui->CGPI2, ui->RPulse2, ui->RToggle2},
          {ui->CGPI3, ui->RPulse3, ui->RToggle3},
          {ui->CGPI4, ui->RPulse4, ui->RToggle4}},
         {ui->CGPO1, ui->CGPO2, ui->CGPO3, ui->CGPO4}, ui->frVirtual, ui->pgc1, ui->BOk, ui->BCancel);
}

TfmGPIOConfigTalum::~TfmGPIOConfigTalum() = default;

// ---------------------------------------------------------------- Talum3

TfmGPIOConfigTalum3::TfmGPIOConfigTalum3(QWidget* Owner, TCorvane* Device)
    : corvane::TGpioDialog(Owner, Device, corvane::gpio::TGpioVariant::Talum3, Qt::Dialog)
    , ui(std::make_unique<Ui::TfmGPIOConfigTalum3>())
{
    ui->setupUi(this);
    ui->LCorvane->setText(DeviceDescription());
    // Four inputs and six outputs: Bind takes each count from its own vector, so the two need not
    // match.
    Bind({{ui->CGPI1, ui->RPulse1, ui->RToggle1},
          {ui->CGPI2, ui->RPulse2, ui->RToggle2},
          {ui->CGPI3, ui->RPulse3, ui->RToggle3},
          {ui->CGPI4, ui->RPulse4, ui->RToggle4}},
         {ui->CGPO1, ui->CGPO2, ui->CGPO3, ui->CGPO4, ui->CGPO5, ui->CGPO6}, ui->frVirtual, ui->pgc1, ui->BOk,
         ui->BCancel);
}

TfmGPIOConfigTalum3::~TfmGPIOConfigTalum3() = default;
