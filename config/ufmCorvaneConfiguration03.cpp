/*
 * Runs the window of a device with one channel and two analogue outputs, whose input choice
 * depends on whether the device has a digital output. It hands its form to the shared base and
 * replaces some of the base's steps with narrower ones, such as opening the interface setup for
 * one kind of interface only. An arrow click goes from the edit into the device's model and on to
 * the device, and with the lock on it is repeated for the other output. Whether the input is
 * analogue only must be settled before the base shows the model.
 */
#include "config/ufmCorvaneConfiguration03.h"

#include "config/uChannelControls.h"
#include "config/uFlowCanvas.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "ui_ufmCorvaneConfiguration03.h"

#include <QEvent>

using namespace corvane::config;

namespace {

const char* const kOutputs[2] = {"dev_ana_aud_output_1", "dev_ana_aud_output_2"};

} // namespace

const TGeneralVariant& TfmCorvaneConfiguration03::Variant()
{
    static const TGeneralVariant variant = [] {
        TGeneralVariant v;
        v.Channels = 1;
        // The Tx enable check only for RTP raw; RTMP is code 13 on the one channel.
        v.TxEnableCodes = {{{0, 0}, {-1, -1}}};
        // The second slot belongs to a channel this window doesn't have, so it holds -1, as in the
        // codes above.
        v.RtmpCodes = {13, -1};
        v.SyncDialogFollowsDevice = false;
        return v;
    }();
    return variant;
}

TfmCorvaneConfiguration03::TfmCorvaneConfiguration03(QWidget* Owner, TCorvane* Device)
    : TfmCorvaneConfiguration(Device, Variant(), &OstrandFlowLayout(), Owner),
      ui(std::make_unique<Ui::TfmCorvaneConfiguration03>())
{
    ui->setupUi(this);
    setFixedSize(960, 407);
    ui->ImageMain->SetBackground(DrawOstrandBackground(QSize(960, 407)));
    // Circles on the anchors the one channel uses, but its second points, which are widgets.
    ui->ImageMain->SetLayout(&OstrandFlowLayout(), {0, 1, 2, 3, 6, 8, 14, 15, 16, 17});
    ui->ImageMain->lower();

    const std::pair<QLineEdit*, corvane::config::TUpDown*> levels[2] = {{ui->EAnalogOut1, ui->ud2},
                                                                         {ui->EAnalogOut2, ui->ud3}};
    // The index is passed on unchanged, so UpDownClick gets 0 for output 1 and 1 for output 2.
    for (int i = 0; i < 2; ++i)
        BindLevel(levels[i].first, levels[i].second, [this, i] { UpDownClick(i); });

    Ui::TfmCorvaneConfiguration03& f = *ui;
    TakeChannelControls<1>(C[0], f);
    BExtSync = f.BExtSync;
    LCorvane = f.LCorvane;
    Canvas = f.ImageMain;
    // Read once: a device lists its digital output with its description or never.
    FInputAnalogOnly = !DigitalOutputPresent();
    // Shows the model, input list included, so the controls and FInputAnalogOnly have to be set by
    // now.
    BuildFromModel();
}

TfmCorvaneConfiguration03::~TfmCorvaneConfiguration03() = default;

bool TfmCorvaneConfiguration03::DigitalOutputPresent() const
{
    // Without a device this gives false, the same answer as for a device that has no digital
    // output.
    return Device() && Device()->Info().DeviceLists.DigAudOutputs.Item.Present;
}

void TfmCorvaneConfiguration03::ShowVariantState()
{
    ShowDigitalAvailability();
}

void TfmCorvaneConfiguration03::ShowDigitalAvailability()
{
    if (DigitalOutputPresent()) {
        ui->LListAesDigInputExists->hide();
        ui->LListDigAudOuputExists->hide();
        ui->IAesDigInputAble->hide();
        return;
    }
    // The casts give the list a single element type, which the loop needs because the widgets may
    // be of different classes.
    for (QWidget* w : {static_cast<QWidget*>(ui->LListAesDigInputExists), static_cast<QWidget*>(ui->LListDigAudOuputExists),
                       static_cast<QWidget*>(ui->IAesDigInputAble), static_cast<QWidget*>(ui->IDigAudPOutputAble)})
        w->show();
    ui->BExtSync->setEnabled(false);
}

void TfmCorvaneConfiguration03::UpdateReceiveButtons()
{
    // The receive side follows "I/F Setup", which RTMP on line 1 turns off.
    const bool on = !LineRtmp(0);
    // Being off RTMP isn't enough here: the button also waits until no interface dialog is open,
    // or a refresh would enable it while its dialog still exists.
    ui->BIFSetup1->setEnabled(on && !InterfaceChildOpen());
    ui->BCodecCH1Decoder->setEnabled(on);
    ui->BAudioRXCH1->setEnabled(on);
    // FOutGain is a QPointer and turns null once its dialog is destroyed. With that dialog open
    // and no RTMP, the decoder and receive buttons are on and this one stays off.
    ui->BOutGainCH1->setEnabled(on && !FOutGain);
}

void TfmCorvaneConfiguration03::BIFSetup1Click(int Channel)
{
    // Only the AoIP interface has a setup window here.
    if (Device() && Device()->GetChannelInterfaceKind(0) == 0)
        TfmCorvaneConfiguration::BIFSetup1Click(Channel);
}

void TfmCorvaneConfiguration03::ShowAnalogLevels()
{
    if (!Device())
        return;
    const TDeviceLists& lists = Device()->Info().DeviceLists;
    QLineEdit* out[2] = {ui->EAnalogOut1, ui->EAnalogOut2};
    for (int i = 0; i < 2; ++i) {
        // An output missing from the device's list keeps the text its edit already shows.
        if (const TAnaAudOutItem* item = lists.AnaAudOutputs.ItemByName(QLatin1String(kOutputs[i])))
            out[i]->setText(QString::number(item->Config.Attenuation));
    }
}

void TfmCorvaneConfiguration03::SetAnalogOutputAttenuation(int Output)
{
    // Output is 0 or 1, as it also indexes kOutputs. The value comes from the edit's text, so the
    // edit must be up to date before the call.
    QLineEdit* edit = Output == 0 ? ui->EAnalogOut1 : ui->EAnalogOut2;
    TAnaAudOutItem* item =
        Device() ? Device()->EditInfo().DeviceLists.AnaAudOutputs.ItemByName(QLatin1String(kOutputs[Output])) : nullptr;
    if (!item)
        return;
    item->Config.Attenuation = edit->text().toInt();
    Device()->SendAnaAudOutputUpdate(*item);
}

// ud2 output 1, ud3 output 2; the lock copies to the twin.
void TfmCorvaneConfiguration03::UpDownClick(int Output)
{
    // The clicked output is sent first, whether or not the lock is on.
    SetAnalogOutputAttenuation(Output);
    if (!ui->CheckLockOutPut->isChecked())
        return;
    QLineEdit* from = Output == 0 ? ui->EAnalogOut1 : ui->EAnalogOut2;
    QLineEdit* to = Output == 0 ? ui->EAnalogOut2 : ui->EAnalogOut1;
    // Copy first, then send, since the setter reads the twin's edit. If output 2 is stepped to 9,
    // Output is 1, output 1's edit becomes 9 and 1 - 1 = 0 sends output 1.
    to->setText(from->text());
    SetAnalogOutputAttenuation(1 - Output);
}
