/*
 * Runs the window of a device with two channels, linking its form to the shared base and handling
 * the analogue gains, attenuations and output mode itself. Refreshes read the device's model into
 * the edits and the mode list, while a user's change goes the other way, from the control into the
 * model and then out to the device. The text shown in the mode list also feeds the signal diagram,
 * and each redraw ends by enabling the output edits to match it. The constructor has to create the
 * form and hand over its controls before the base binds handlers and shows the model.
 */
#include "config/ufmCorvaneConfiguration02.h"

#include "config/uChannelControls.h"
#include "config/uFlowCanvas.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "ui_ufmCorvaneConfiguration02.h"

#include <QEvent>
#include <QSignalBlocker>

using namespace corvane::config;

namespace {

const char* const kInputs[2] = {"dev_ana_aud_input_1", "dev_ana_aud_input_2"};
const char* const kOutputs[2] = {"dev_ana_aud_output_1", "dev_ana_aud_output_2"};

} // namespace

// Static because the constructor passes the result to the base before this object's own members
// exist. The rules are built once, on the first call.
const TGeneralVariant& TfmCorvaneConfiguration02::Variant()
{
    static const TGeneralVariant variant = [] {
        TGeneralVariant v;
        v.Channels = 2;
        v.AskOnBackupConflict1 = true;
        return v;
    }();
    return variant;
}

TfmCorvaneConfiguration02::TfmCorvaneConfiguration02(QWidget* Owner, TCorvane* Device)
    : TfmCorvaneConfiguration(Device, Variant(), &BrisalFlowLayout(), Owner),
      ui(std::make_unique<Ui::TfmCorvaneConfiguration02>())
{
    ui->setupUi(this);
    setFixedSize(937, 709);
    // The background has the same size as the fixed window; change both sizes together, or picture
    // and controls no longer line up.
    ui->ImageMain->SetBackground(DrawBrisalBackground(QSize(937, 709)));
    // Circles on every anchor but the second points, which are widgets of their own.
    ui->ImageMain->SetLayout(&BrisalFlowLayout(), {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 15, 16, 17, 18, 19});
    // Puts the canvas beneath its sibling widgets, so that it doesn't cover the controls.
    ui->ImageMain->lower();

    // The row order sets the number UpDownClick receives, i + 1. The last row, for example, has i
    // = 3 and arrives as 4, which is input 2.
    const std::pair<QLineEdit*, TUpDown*> levels[4] = {
        {ui->EAnalogIn1, ui->ud1}, {ui->EAnalogOut1, ui->ud2}, {ui->EAnalogOut2, ui->ud3}, {ui->EAnalogIn2, ui->ud4}};
    for (int i = 0; i < 4; ++i)
        BindLevel(levels[i].first, levels[i].second, [this, i] { UpDownClick(i + 1); });
    // The activated signal comes only from a user's choice, so setting the index during a refresh
    // sends nothing.
    connect(ui->CComboANALOGOutMode1, &QComboBox::activated, this,
            &TfmCorvaneConfiguration02::CComboANALOGOutMode1Change);
    TakeControls();
    // Has to come last, since it works on the controls that TakeControls has just stored.
    BuildFromModel();
}

// Defined here because the header only forward-declares the form class, and unique_ptr needs the
// complete type to delete it.
TfmCorvaneConfiguration02::~TfmCorvaneConfiguration02() = default;

// The form's controls as the shared window knows them.
void TfmCorvaneConfiguration02::TakeControls()
{
    Ui::TfmCorvaneConfiguration02& f = *ui;
    TakeChannelControls<1>(C[0], f);
    TakeChannelControls<2>(C[1], f);
    BExtSync = f.BExtSync;
    LCorvane = f.LCorvane;
    Canvas = f.ImageMain;
}

TFlowState TfmCorvaneConfiguration02::FlowState() const
{
    TFlowState s = TfmCorvaneConfiguration::FlowState();
    // Taken from the list and not from the model, so the diagram shows what the user sees
    // selected.
    s.OutputModeText = ui->CComboANALOGOutMode1->currentText();
    return s;
}

void TfmCorvaneConfiguration02::AfterRedraw()
{
    EnableAnalogOutEdits();
}

// ------------------------------------------------------------ output mode

void TfmCorvaneConfiguration02::ShowAnalogOutMode()
{
    if (!Device())
        return;
    QComboBox* combo = ui->CComboANALOGOutMode1;
    // Clearing and refilling moves the current index; the blocker keeps the signals of those steps
    // from reaching a handler.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems({QStringLiteral("Stereo CH1"), QStringLiteral("Stereo CH2"), QStringLiteral("Mono CH1/CH2")});
    // A mode text that matches none of the three entries gives -1, which leaves the list without a
    // selection.
    combo->setCurrentIndex(combo->findText(Device()->Info().DeviceLists.AudioRouting.Item.Config.ModeText));
}

void TfmCorvaneConfiguration02::CComboANALOGOutMode1Change()
{
    QComboBox* combo = ui->CComboANALOGOutMode1;
    if (combo->currentIndex() < 0 || !Device())
        return;
    // A reference, so the new mode is stored in the model itself before the whole routing is sent.
    TDevAnaAudRouting& routing = Device()->EditInfo().DeviceLists.AudioRouting.Item;
    routing.Config.SetMode(DisplayTextToAudioRouting(combo->currentText()));
    Device()->SendAudioRoutingUpdate(routing);
    RedrawSignalFlow();
}

void TfmCorvaneConfiguration02::EnableAnalogOutEdits()
{
    const TAnalogOutEnable e = AnalogOutEnable(ui->CComboANALOGOutMode1->currentText());
    ui->EAnalogOut1->setEnabled(e.Out1);
    ui->EAnalogOut2->setEnabled(e.Out2);
    ui->CheckLockOutPut->setEnabled(e.Lock);
}

// ---------------------------------------------------------------- levels

void TfmCorvaneConfiguration02::ShowAnalogLevels()
{
    if (!Device())
        return;
    TDeviceLists& lists = Device()->EditInfo().DeviceLists;
    QLineEdit* in[2] = {ui->EAnalogIn1, ui->EAnalogIn2};
    QLineEdit* out[2] = {ui->EAnalogOut1, ui->EAnalogOut2};
    for (int i = 0; i < 2; ++i) {
        // An input or output the device doesn't list leaves its edit as it was.
        if (TAnaAudInItem* item = lists.AnaAudInputs.ItemByName(QLatin1String(kInputs[i])))
            in[i]->setText(QString::number(item->Config.Gain));
        if (TAnaAudOutItem* item = lists.AnaAudOutputs.ItemByName(QLatin1String(kOutputs[i])))
            out[i]->setText(QString::number(item->Config.Attenuation));
    }
}

void TfmCorvaneConfiguration02::SetAnalogInputGain(int Input)
{
    // Input is 0 or 1, as it also indexes kInputs. The edit must already hold the new value,
    // because the gain is read from its text.
    QLineEdit* edit = Input == 0 ? ui->EAnalogIn1 : ui->EAnalogIn2;
    TAnaAudInItem* item = Device() ? Device()->Info().DeviceLists.AnaAudInputs.ItemByName(QLatin1String(kInputs[Input]))
                                  : nullptr;
    if (!item)
        return;
    item->Config.Gain = edit->text().toInt();
    Device()->SendAnaAudInputUpdate(*item);
}

void TfmCorvaneConfiguration02::SetAnalogOutputAttenuation(int Output)
{
    QLineEdit* edit = Output == 0 ? ui->EAnalogOut1 : ui->EAnalogOut2;
    TAnaAudOutItem* item =
        Device() ? Device()->Info().DeviceLists.AnaAudOutputs.ItemByName(QLatin1String(kOutputs[Output])) : nullptr;
    if (!item)
        return;
    item->Config.Attenuation = edit->text().toInt();
    Device()->SendAnaAudOutputUpdate(*item);
}

// ud1 input 1, ud2 output 1, ud3 output 2, ud4 input 2; the lock copies to the twin.
void TfmCorvaneConfiguration02::UpDownClick(int Which)
{
    // The arrow has already stepped its edit. With the lock on, the twin takes the same value, not
    // the same step: if input 1 goes from 5 to 6 while input 2 stands at 12, both end at 6 and two
    // updates are sent.
    switch (Which) {
    case 1:
        SetAnalogInputGain(0);
        if (ui->CheckLockInput->isChecked()) {
            // The text has to be copied before the call below, which reads the gain from this
            // edit.
            ui->EAnalogIn2->setText(ui->EAnalogIn1->text());
            SetAnalogInputGain(1);
        }
        break;
    case 4:
        SetAnalogInputGain(1);
        if (ui->CheckLockInput->isChecked()) {
            ui->EAnalogIn1->setText(ui->EAnalogIn2->text());
            SetAnalogInputGain(0);
        }
        break;
    case 2:
        SetAnalogOutputAttenuation(0);
        if (ui->CheckLockOutPut->isChecked()) {
            ui->EAnalogOut2->setText(ui->EAnalogOut1->text());
            SetAnalogOutputAttenuation(1);
        }
        break;
    case 3:
        SetAnalogOutputAttenuation(1);
        if (ui->CheckLockOutPut->isChecked()) {
            ui->EAnalogOut1->setText(ui->EAnalogOut2->text());
            SetAnalogOutputAttenuation(0);
        }
        break;
    default: break;
    }
}
