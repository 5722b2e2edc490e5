/*
 * Shows and edits the media settings of one AoIP line and opens its child dialogs. The constructor
 * derives a layout from the line's mode, which decides the visible controls and later what
 * ApplyLine may write. LoadLine copies the model into the controls and refreshes the open
 * children. ApplyLine goes the other way: it checks the input, writes the line and sends the
 * interface. Symmetric RTP is held in m_symmetricRtp, since its button only displays a picture.
 */
#include "config/ufmChannelIFAOIP.h"

#include "ui_ufmChannelIFAOIP.h"

#include "config/ufmChannelIFAOIPSIPNatTranversal.h"
#include "config/ufmChannelIFAOIPSIPParams.h"
#include "config/ufmReplicas.h"
#include "device/uTCorvane.h"
#include "device/ui/uOpenOnce.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "device/ui/uListGridFollow.h"
#include "protocol/ui/uAdminPictures.h"

using namespace corvane::aoip;

TfmChannelIFAOIP::TfmChannelIFAOIP(QWidget* Owner, int Channel, TCorvane* Device)
    : corvane::TDeviceDialog(Owner, Device, Channel)
    , ui(std::make_unique<Ui::TfmChannelIFAOIP>())
{
    ui->setupUi(this);
    ui->CFecMode->addItems(FecModeTexts());
    ui->CFecMode->setCurrentIndex(-1);
    connect(ui->BOk, &QPushButton::clicked, this, &TfmChannelIFAOIP::BOkClick);
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->BSipParams, &QPushButton::clicked, this, &TfmChannelIFAOIP::BSipParamsClick);
    connect(ui->BNatValues, &QPushButton::clicked, this, &TfmChannelIFAOIP::BNatValuesClick);
    connect(ui->BMultiunicast, &QPushButton::clicked, this, &TfmChannelIFAOIP::BMultiunicastClick);
    connect(ui->EmsnL1, &QSpinBox::editingFinished, this, &TfmChannelIFAOIP::EmsnL1Exit);
    connect(ui->ImgSymetricRTP, &QToolButton::clicked, this, &TfmChannelIFAOIP::ImgSymetricRTPClick);
    connect(ui->RAdaptive, &QRadioButton::clicked, this, &TfmChannelIFAOIP::RAdaptiveClick);
    connect(ui->RFixed, &QRadioButton::clicked, this, &TfmChannelIFAOIP::RAdaptiveClick);
    // Without a device the buttons stay wired but nothing is loaded; the handlers that need the
    // device test for it themselves.
    if (!Device)
        return;
    ReloadOnInterfaceReports();

    const TCorvaneInformation& info = Device->Info();
    const TDeviceAOIPLine& line = LineOf(info, Channel);
    ui->grp1->setVisible(HasTwoEthernetModules(Device->Model()));
    ui->LInfoChannel->setText(QStringLiteral("Configuration: %1").arg(line.DisplayName(Device->Model())));
    ui->LCorvane->setText(DeviceDescription());
    // LoadLine takes the visibility of the buttons from m_layout, so the layout has to be set
    // before the call.
    m_mode = line.Config.mode;
    m_layout = MediaLayoutOf(m_mode);
    LoadLine();
    const TChannelItem& channel = info.DeviceLists.Channels.GetItem(Channel);
    // Only the control is disabled. ApplyLine still reads its index, so the mode that LoadLine
    // selected is written back.
    if (!FecAllowedFor(channel.Info.Format.DisplayText()))
        ui->CFecMode->setEnabled(false);
    ui->BSipParams->setEnabled(m_layout.SipEnabled);
    ui->BNatValues->setEnabled(m_layout.SipEnabled);
    ui->paAoip->setVisible(m_layout.MediaPanel);
    ui->grp1->setTitle(m_layout.GroupCaption);
}

TfmChannelIFAOIP::~TfmChannelIFAOIP() = default;

// Overwrites what the user has typed but not applied, because it runs again on the device's
// reports. setChecked does not emit clicked, so RAdaptiveClick stays out of the load and the
// buffer label and length are set here.
void TfmChannelIFAOIP::LoadLine()
{
    if (!Device())
        return;
    const TDeviceAOIPLineConfig& c = LineOf(Device()->Info(), ChannelIndex()).Config;
    ui->BSipParams->setVisible(m_layout.SipButtons);
    ui->BNatValues->setVisible(m_layout.SipButtons);
    ui->BMultiunicast->setVisible(m_layout.Multiunicast);
    if (c.audio_interface == ethernetPort1)
        ui->RETH1->setChecked(true);
    else if (c.audio_interface == ethernetPort2)
        ui->RETH2->setChecked(true);
    ui->EmsnL1->setValue(c.audio_port);
    // Neither buffer kind: both buttons go off, which a radio group alone cannot do.
    for (QRadioButton* r : {ui->RFixed, ui->RAdaptive})
        r->setAutoExclusive(false);
    ui->RFixed->setChecked(c.rx_buffer_mode == rxBufferModeFixed);
    ui->RAdaptive->setChecked(c.rx_buffer_mode == rxBufferModeAdaptive);
    for (QRadioButton* r : {ui->RFixed, ui->RAdaptive})
        r->setAutoExclusive(true);
    if (c.rx_buffer_mode == rxBufferModeFixed || c.rx_buffer_mode == rxBufferModeAdaptive) {
        const bool adaptive = c.rx_buffer_mode == rxBufferModeAdaptive;
        ui->LBuffer->setText(BufferLabel(adaptive));
        ui->EBuffer->setEnabled(true);
        ui->EBuffer->setText(QString::number(adaptive ? c.adaptive_buffer_max_length : c.fixed_buffer_length));
    } else {
        // The edit keeps its former text, but ApplyLine ignores it while neither radio button is
        // checked.
        ui->EBuffer->setEnabled(false);
    }
    // A mode without a list index leaves the selection as it was, which is none on the first load.
    if (const auto fec = FecIndexOf(c.fec_mode))
        ui->CFecMode->setCurrentIndex(*fec);
    m_symmetricRtp = c.symmetric_rtp;
    ShowSymmetricRtp();

    // qobject_cast gives null for a null pointer, so a child that is not open is skipped here and
    // in the two tests below.
    if (auto* sip = qobject_cast<TfmChannelIFAOIPSIPParams*>(FSipParams.data()))
        sip->RefreshLine();
    if (auto* nat = qobject_cast<TfmChannelIFAOIPSIPNatTranversal*>(FNatValues.data()))
        nat->RefreshLine();
    if (auto* replicas = qobject_cast<TfmReplicas*>(FReplicas.data()))
        replicas->Refresh();
}

void TfmChannelIFAOIP::ShowSymmetricRtp()
{
    ui->ImgSymetricRTP->setIcon(m_symmetricRtp ? corvane::ToggleYesPicture() : corvane::ToggleNoPicture());
    ui->ImgSymetricRTP->setToolTip(m_symmetricRtp ? QStringLiteral("Yes") : QStringLiteral("No"));
}

// Changes only the dialog's own flag and picture; the model follows in ApplyLine.
void TfmChannelIFAOIP::ImgSymetricRTPClick()
{
    m_symmetricRtp = !m_symmetricRtp;
    ShowSymmetricRtp();
}

// Serves both radio buttons, whose checked state is already updated when clicked arrives. With
// stored lengths of 200 fixed and 500 adaptive, typing 350 and then clicking adaptive shows 500,
// and clicking fixed again shows 200.
void TfmChannelIFAOIP::RAdaptiveClick()
{
    if (!Device())
        return;
    // The stored length of the chosen kind, not what was typed for the other.
    const TDeviceAOIPLineConfig& c = LineOf(Device()->Info(), ChannelIndex()).Config;
    const bool adaptive = ui->RAdaptive->isChecked();
    ui->EBuffer->setText(QString::number(adaptive ? c.adaptive_buffer_max_length : c.fixed_buffer_length));
    ui->LBuffer->setText(BufferLabel(adaptive));
    ui->EBuffer->setEnabled(true);
}

// Runs when editing ends and again from ApplyLine, so the port written is always a rounded one.
// The new value does not emit editingFinished, so the handler does not call itself.
void TfmChannelIFAOIP::EmsnL1Exit()
{
    const int rounded = RoundPortDown(ui->EmsnL1->value());
    if (rounded != ui->EmsnL1->value())
        ui->EmsnL1->setValue(rounded);
}

// Returns true once the update has been handed to the device, and false without a device or when
// the buffer length is refused. BOkClick closes the dialog only on true.
bool TfmChannelIFAOIP::ApplyLine()
{
    if (!Device())
        return false;
    // Hidden fields (the media panel of an RTMP line, the Ethernet group of a
    // one-module model) and a buffer of no chosen kind are neither checked
    // nor written: the line keeps the device's values there.
    const bool media = m_layout.MediaPanel;
    const bool bufferChosen = media && (ui->RAdaptive->isChecked() || ui->RFixed->isChecked());
    std::optional<int> buffer;
    // Every shown field is checked before the model is touched.
    if (bufferChosen) {
        // An empty result returns here, so the dereferences of buffer further down are reached
        // only with a number in it.
        buffer = WholeNumber(ui->EBuffer->text());
        if (!buffer) {
            Tell(NotAnIntegerText(ui->EBuffer->text()));
            return false;
        }
    }
    TDeviceAOIPLineConfig& c = LineOf(Device()->EditInfo(), ChannelIndex()).Config;
    if (HasTwoEthernetModules(Device()->Model()))
        c.SetAudioInterface(ui->RETH1->isChecked() ? ethernetPort1 : ethernetPort2);
    if (media) {
        EmsnL1Exit();
        // The list index is used directly as the TFecMode value, so the texts must keep the order
        // of the enum. An index outside the range leaves the stored mode alone.
        const int fec = ui->CFecMode->currentIndex();
        if (fec >= fecModeOff && fec <= fecModeHigh)
            c.SetFecMode(static_cast<TFecMode>(fec));
        c.SetAudioPort(ui->EmsnL1->value());
        c.SetSymmetricRtp(m_symmetricRtp);
    }
    if (bufferChosen) {
        if (ui->RAdaptive->isChecked()) {
            c.SetRxBufferMode(rxBufferModeAdaptive);
            c.SetAdaptiveBufferMaxLength(*buffer);
        } else {
            c.SetRxBufferMode(rxBufferModeFixed);
            c.SetFixedBufferLength(*buffer);
        }
    }
    // The interface is sent after all fields are set, so one update carries them together.
    Device()->SendInterfaceUpdate(Device()->Info().DeviceLists.Interfaces.Aoip.Name, interfaceKindAoip);
    // The grid cell shows symmetric RTP, which is written only with the media panel, so other
    // lines have nothing to follow.
    if (media)
        corvane::FollowChannelInListGrid(*Device(), ChannelIndex(), corvane::listGridSymRtp);
    return true;
}

void TfmChannelIFAOIP::BOkClick()
{
    if (ApplyLine())
        close();
}

// Brings this dialog back to the front after a child closes. Closing also closes the children, and
// the test keeps a dialog that is itself going away from being raised by them.
void TfmChannelIFAOIP::ChildClosed()
{
    if (IsClosing())
        return;
    raise();
    activateWindow();
}

// FSipParams keeps track of the child, which lets LoadLine refresh it and Closing close it. The
// factory yields null when there is no device; the two openers below follow the same pattern.
void TfmChannelIFAOIP::BSipParamsClick()
{
    corvane::OpenOnce<QDialog>(
        FSipParams, this, {ui->BSipParams},
        [this]() -> QDialog* {
            return Device() ? new TfmChannelIFAOIPSIPParams(this, ChannelIndex(), Device()) : nullptr;
        },
        corvane::TOpenMode::Show, [this] { ChildClosed(); });
}

void TfmChannelIFAOIP::BNatValuesClick()
{
    corvane::OpenOnce<QDialog>(
        FNatValues, this, {ui->BNatValues},
        [this]() -> QDialog* {
            return Device() ? new TfmChannelIFAOIPSIPNatTranversal(this, ChannelIndex(), Device()) : nullptr;
        },
        corvane::TOpenMode::Show, [this] { ChildClosed(); });
}

void TfmChannelIFAOIP::BMultiunicastClick()
{
    corvane::OpenOnce<QDialog>(
        FReplicas, this, {ui->BMultiunicast},
        [this]() -> QDialog* { return Device() ? new TfmReplicas(this, ChannelIndex(), Device()) : nullptr; },
        corvane::TOpenMode::Show, [this] { ChildClosed(); });
}

void TfmChannelIFAOIP::Closing()
{
    // A QPointer turns null when its dialog is destroyed, so children already gone are passed
    // over.
    for (QPointer<QDialog>* child : {&FSipParams, &FNatValues, &FReplicas}) {
        if (*child)
            (*child)->close();
    }
}
