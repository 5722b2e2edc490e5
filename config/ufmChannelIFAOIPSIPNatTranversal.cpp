/*
 * Edits how one AoIP line gets through NAT. The chosen mode drives everything: LayOut sizes the
 * form and picks the page for it, and ApplyNat checks and writes only the fields that belong to
 * it. RefreshLine loads the controls from the model, both at construction and when the parent
 * dialog reloads. The public addresses belong to the line, while the STUN server and port belong
 * to the whole AoIP interface.
 */
#include "config/ufmChannelIFAOIPSIPNatTranversal.h"

#include "ui_ufmChannelIFAOIPSIPNatTranversal.h"

#include "config/uAoipRules.h"
#include "config/uDialogKit.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesBooks.h"
#include "protocol/uCorvaneBrisalClassesInterfaces.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <optional>

using namespace corvane::aoip;

namespace {
// The address of an Ethernet module (0 or 1); "" for none.
QString ModuleAddress(const TCorvaneInformation& Info, int Module)
{
    const TEthernetITem* item = Info.DeviceLists.Ethernets.GetItem(Module);
    return item ? item->Info.ip : QString();
}
} // namespace

TfmChannelIFAOIPSIPNatTranversal::TfmChannelIFAOIPSIPNatTranversal(QWidget* Owner, int Channel, TCorvane* Device)
    : corvane::TDeviceDialog(Owner, Device, Channel)
    , ui(std::make_unique<Ui::TfmChannelIFAOIPSIPNatTranversal>())
{
    ui->setupUi(this);
    for (QLineEdit* ip : {ui->ESIPPublicIP, ui->ERtpPublicIP})
        corvane::MakeIPv4Edit(ip);
    // Each item carries its mode as data, and the rest of the code reads that data instead of the
    // list position. The loop relies on the modes from natModeOff to natModeAuto4 being
    // consecutive.
    for (int mode = natModeOff; mode <= natModeAuto4; ++mode)
        ui->CNatMode->addItem(NatModeText(static_cast<TNatMode>(mode)), mode);
    ui->CNatMode->setCurrentIndex(-1);
    // activated fires only on a user's choice, not on setCurrentIndex, so RefreshLine has to call
    // LayOut itself.
    connect(ui->CNatMode, &QComboBox::activated, this, &TfmChannelIFAOIPSIPNatTranversal::CNatModeChange);
    connect(ui->BOk, &QPushButton::clicked, this, &TfmChannelIFAOIPSIPNatTranversal::BOkClick);
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    RefreshLine();
}

TfmChannelIFAOIPSIPNatTranversal::~TfmChannelIFAOIPSIPNatTranversal() = default;

// A negative Mode stands for no selection and is laid out as natModeUnknown.
void TfmChannelIFAOIPSIPNatTranversal::LayOut(int Mode)
{
    const TNatMode mode = static_cast<TNatMode>(Mode < 0 ? natModeUnknown : Mode);
    const int height = NatFormHeight(mode);
    // The short form shows the mode alone; the pages below it are out of sight.
    ui->PageControl1->setVisible(height == kNatTallHeight);
    const int page = NatPageOf(mode);
    // Shows the tab of the mode's page and hides the other. A negative page leaves the tabs as
    // they were.
    if (page >= 0) {
        ui->PageControl1->setTabVisible(0, page == 0);
        ui->PageControl1->setTabVisible(1, page == 1);
        ui->PageControl1->setCurrentIndex(page);
    }
    setFixedHeight(height);
}

void TfmChannelIFAOIPSIPNatTranversal::RefreshLine()
{
    if (!Device())
        return;
    const TCorvaneInformation& info = Device()->Info();
    const TDeviceAOIP& aoip = info.DeviceLists.Interfaces.Aoip;
    const TDeviceAOIPLine& line = LineOf(info, ChannelIndex());
    const TDeviceAOIPLineConfig& c = line.Config;
    ui->LInfoChannel->setText(QStringLiteral("Configuration: %1 -NAT traversal").arg(line.DisplayName(Device()->Model())));
    ui->LCorvane->setText(DeviceDescription());
    // findData gives -1 for a mode that is not in the list; the selection is then cleared and
    // LayOut receives -1.
    ui->CNatMode->setCurrentIndex(ui->CNatMode->findData(static_cast<int>(c.nat_mode)));
    LayOut(ui->CNatMode->currentIndex() < 0 ? -1 : ui->CNatMode->currentData().toInt());

    ui->EStunServer->setText(aoip.Config.stun_server);
    ui->EStunPort->setText(QString::number(aoip.Config.stun_port));
    // A direct SIP line names its own Ethernet module, while a proxy line uses the module of its
    // provider, looked up by name. An unknown provider gives an empty address.
    if (c.mode == aoipModeDirectSip) {
        ui->LSipLocalIP->setText(ModuleAddress(info, c.sip_interface));
    } else if (c.mode == aoipModeProxySip) {
        const TProvider* provider = info.Books.Providers.FindByName(c.provider);
        ui->LSipLocalIP->setText(provider ? ModuleAddress(info, provider->Conf.SipInterface) : QString());
    }
    // The local SIP port is read from the line's Info, unlike the configured values around it.
    ui->LSIPLocalPort->setText(QString::number(line.Info.sip_local_port));
    ui->ESIPPublicIP->setText(c.sip_public_ip);
    ui->ESIPPublicPort->setText(QString::number(c.sip_public_port));
    ui->LRtpLocalIP->setText(ModuleAddress(info, c.audio_interface));
    ui->LRtpLocalPort->setText(QString::number(c.audio_port));
    ui->ERtpPublicIP->setText(c.rtp_public_ip);
    ui->ERtpPublicPort->setText(QString::number(c.rtp_public_port));
}

void TfmChannelIFAOIPSIPNatTranversal::CNatModeChange()
{
    LayOut(ui->CNatMode->currentIndex() < 0 ? -1 : ui->CNatMode->currentData().toInt());
}

// Returns false without a device, without a selected mode or after a refused field; the model is
// then unchanged.
bool TfmChannelIFAOIPSIPNatTranversal::ApplyNat()
{
    if (!Device() || ui->CNatMode->currentIndex() < 0)
        return false;
    const TNatMode mode = static_cast<TNatMode>(ui->CNatMode->currentData().toInt());
    // Every field of the mode is checked before anything is written.
    std::optional<int> sipPort, rtpPort, stunPort;
    const auto refuse = [this](const QString& Text) {
        Tell(Text);
        return false;
    };
    // With two valid addresses, SIP port 5060 and RTP port \"abc\", the last test refuses and the
    // 5060 already parsed is not written either. Modes outside manual and the automatic range have
    // no fields to check.
    if (mode == natModeManual) {
        if (!corvane::IsIPv4Text(ui->ESIPPublicIP->text()))
            return refuse(NotAnAddressText(ui->ESIPPublicIP->text()));
        if (!(sipPort = WholeNumber(ui->ESIPPublicPort->text())))
            return refuse(NotAnIntegerText(ui->ESIPPublicPort->text()));
        if (!corvane::IsIPv4Text(ui->ERtpPublicIP->text()))
            return refuse(NotAnAddressText(ui->ERtpPublicIP->text()));
        if (!(rtpPort = WholeNumber(ui->ERtpPublicPort->text())))
            return refuse(NotAnIntegerText(ui->ERtpPublicPort->text()));
    } else if (mode >= natModeAuto1 && mode <= natModeAuto4) {
        if (!(stunPort = WholeNumber(ui->EStunPort->text())))
            return refuse(NotAnIntegerText(ui->EStunPort->text()));
    }
    TDeviceAOIP& aoip = Device()->EditInfo().DeviceLists.Interfaces.Aoip;
    TDeviceAOIPLineConfig& c = LineOf(Device()->EditInfo(), ChannelIndex()).Config;
    c.SetNatMode(mode);
    if (mode == natModeManual) {
        c.SetSipPublicIp(ui->ESIPPublicIP->text());
        c.SetSipPublicPort(*sipPort);
        c.SetRtpPublicIp(ui->ERtpPublicIP->text());
        // Both ports are set here, because the manual branch above returned on any that was not a
        // number.
        c.SetRtpPublicPort(*rtpPort);
    } else if (stunPort) {
        // stunPort holds a value only after the automatic branch has accepted it, so switching NAT
        // off leaves the STUN settings alone. They sit in the interface's configuration, so a
        // change here is not limited to this line.
        aoip.Config.SetStunServer(ui->EStunServer->text().trimmed());
        aoip.Config.SetStunPort(*stunPort);
    }
    Device()->SendInterfaceUpdate(aoip.Name, interfaceKindAoip);
    return true;
}

void TfmChannelIFAOIPSIPNatTranversal::BOkClick()
{
    // With no mode selected the button does nothing and the dialog stays open.
    if (ui->CNatMode->currentIndex() < 0)
        return;
    if (ApplyNat())
        close();
}
