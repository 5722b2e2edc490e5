/*
 * Turns a press of a channel button into the call dialog, a hang-up question or a command to the
 * device, according to the channel's call state. The dialog and the question finish later, so they
 * hand back the device's id, and the device is looked up again before a command is sent. m_dialog
 * is only valid while m_dialogWindow is not null, which is why it is reached through CallDialog()
 * or after a test of the window.
 */
#include "calls/udmCallOnChannel.h"

#include "calls/ui/ufmCallOnChannel.h"

#include "device/uDeviceDirectory.h"
#include "device/uTCorvane.h"
#include "device/ui/uMessageService.h"
#include "device/ui/uOpenOnce.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcDispatcher, "corvane.calls")

TdmCallOnChannel::TdmCallOnChannel(QObject* Owner, TdmADOProjects* Projects, corvane::TDeviceDirectory& Devices)
    : QObject(Owner)
    , CallDialogFactory(corvane::MakeCallDialog)
    , m_projects(Projects)
    , m_devices(Devices)
{
}

TdmCallOnChannel::~TdmCallOnChannel()
{
    // The callback is cleared first, so nothing that runs while the dialog is being deleted can
    // place a call through this dispatcher.
    if (m_dialogWindow) {
        m_dialog->OnCall = nullptr;
        delete m_dialogWindow.data();
    }
    m_dialog = nullptr;
}

TCallDialogPort* TdmCallOnChannel::CallDialog() const
{
    return m_dialogWindow ? m_dialog : nullptr;
}

void TdmCallOnChannel::ChannelButton(int IdCorvaneDDBB, int Channel)
{
    TCorvane* device = m_devices.DeviceById(IdCorvaneDDBB);
    if (!device)
        return;
    // A press first closes the open dialog, whichever device or channel it belongs to.
    // DoDialogClosed is called directly so that OpenCallDialog finds no dialog even if the notice
    // of the closing has not arrived yet.
    if (TCallDialogPort* dialog = CallDialog()) {
        dialog->CloseDialog();
        DoDialogClosed(dialog);
    }
    switch (device->GetChannelCallState(Channel)) {
    case callStateOk:
    case callStateCallError:
    case callStateRegistering:
    case callStateRegistrationError: OpenCallDialog(*device, Channel); break;
    case callStateConnected:
    case callStateConnectedNoSync:
    case callStateConnectedNoData:
    case callStateCalling: ConfirmHangUp(*device, Channel); break;
    case callStateIncomingCall: device->SendAnswerCall(Channel, 0); break;
    // Cancelling a call that rings at the far end sends the same command as a hang-up, but without
    // asking.
    case callStateRemoteRinging: device->SendCallCommand(Channel, false, QString()); break;
    default: break; // connecting, hanging up or unknown: nothing
    }
}

void TdmCallOnChannel::OpenCallDialog(TCorvane& Device, int Channel)
{
    if (CallDialog())
        return;
    if (!CallDialogFactory) {
        if (!m_noFactoryLogged)
            qCWarning(lcDispatcher) << "the call dialog is not available";
        m_noFactoryLogged = true;
        return;
    }
    TCallDialogRequest request;
    request.Owner = this;
    request.Devices = &m_devices;
    request.Projects = m_projects;
    request.Channel = Channel;
    request.Device = &Device;
    TCallDialogPort* dialog = CallDialogFactory(request);
    if (!dialog || !dialog->Window())
        return;
    m_dialog = dialog;
    m_dialogWindow = dialog->Window();
    corvane::WhenClosed(m_dialogWindow, this, [this, dialog] { DoDialogClosed(dialog); });
    dialog->OnCall = [this](int Id, int Ch, const QString& Destination) { PlaceCall(Id, Ch, Destination); };
    dialog->ShowDialog();
    if (Device.GetChannelInterfaceKind(Channel) == interfaceKindV35)
        dialog->DisableDestination(QString::fromLatin1(NoDestinationText));
}

void TdmCallOnChannel::ConfirmHangUp(TCorvane& Device, int Channel)
{
    const int id = Device.DeviceId();
    const QString text = QString::fromLatin1(HangUpQuestion).arg(ChannelCaption(Channel, Device.Model()));
    QPointer<TdmCallOnChannel> self(this);
    // Answered later: this dispatcher, and the device, may have gone meanwhile.
    corvane::MessageService::Ask(nullptr, text, corvane::MessageService::TButtons::YesCancel, [self, id, Channel](bool Yes) {
        if (self && Yes)
            self->HangUpConfirmed(id, Channel);
    });
}

void TdmCallOnChannel::HangUpConfirmed(int IdCorvaneDDBB, int Channel)
{
    // The question let other work run: the device may have gone meanwhile.
    TCorvane* device = m_devices.DeviceById(IdCorvaneDDBB);
    if (!device)
        return;
    // The override runs only while the device still exists, and it also takes over the disabling
    // of the replicas below.
    if (OnHangUpOverride) {
        OnHangUpOverride(IdCorvaneDDBB, Channel);
        return;
    }
    const int type = device->GetChannelInterfaceType(Channel);
    if (type == interfaceTypeRtpLine1 || type == interfaceTypeRtpLine2) {
        // A raw RTP channel keeps sending to its replicas after the hang-up unless they go.
        TDeviceAOIP& aoip = device->EditInfo().DeviceLists.Interfaces.Aoip;
        TReplicasList& replicas = (Channel == 1 ? aoip.Line2 : aoip.Line1).Config.Replicas;
        for (int i = 0; i < replicas.Count(); ++i)
            replicas.GetItem(i)->Disable();
        // One update carries all the disabled replicas, and it goes out ahead of the hang-up
        // command.
        device->SendInterfaceUpdate(aoip.Name, interfaceKindAoip);
    }
    device->SendCallCommand(Channel, false, QString());
}

void TdmCallOnChannel::PlaceCall(int IdCorvaneDDBB, int Channel, const QString& Destination)
{
    // Unlike the hang-up override, this one is called before the device is looked up, so it also
    // runs for an id that no device has.
    if (OnCallOverride) {
        OnCallOverride(IdCorvaneDDBB, Channel, Destination);
        return;
    }
    if (TCorvane* device = m_devices.DeviceById(IdCorvaneDDBB))
        device->SendCallCommand(Channel, true, Destination);
}

void TdmCallOnChannel::DoDialogClosed(TCallDialogPort* Form)
{
    // The closing of an earlier dialog can be reported after a new one has opened. The comparison
    // keeps that late report from dropping the new dialog, and it makes a second report of the
    // same closing harmless.
    if (Form && Form == m_dialog) {
        m_dialog = nullptr;
        m_dialogWindow.clear();
    }
}

void TdmCallOnChannel::RefreshCallDestination(int IdCorvaneDDBB)
{
    // A dialog open for another device keeps what the user has typed.
    if (TCallDialogPort* dialog = CallDialog(); dialog && dialog->DeviceId() == IdCorvaneDDBB)
        dialog->LoadDestination();
}

void TdmCallOnChannel::RefreshContacts()
{
    if (TCallDialogPort* dialog = CallDialog())
        dialog->RefreshContacts();
}

void TdmCallOnChannel::RefreshReplicas(int /*IdCorvaneDDBB*/)
{
}
