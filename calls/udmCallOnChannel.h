#pragma once
// The channel-button dispatcher: a panel's call button does what the channel's
// call state asks: it opens the call dialog, asks for and performs a hang-up,
// accepts a ringing incoming call or cancels a call ringing at the far end. It
// owns the one open call dialog and relays the dialog's call to the device.
#include "calls/uCallDialogPort.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class TCorvane;
class TdmADOProjects;

namespace corvane {
class TDeviceDirectory;
}

class TdmCallOnChannel : public QObject {
    Q_OBJECT
public:
    static constexpr const char* HangUpQuestion = "Disconnect %1. \r\nAre you sure ?";
    static constexpr const char* NoDestinationText = "No destination required";

    // Projects and Devices are not owned; Devices must outlive the dispatcher.
    TdmCallOnChannel(QObject* Owner, TdmADOProjects* Projects, corvane::TDeviceDirectory& Devices);
    // Frees the open call dialog.
    ~TdmCallOnChannel() override;

    void ChannelButton(int IdCorvaneDDBB, int Channel);
    // The open call dialog of that device reloads its destination and its register of calls.
    void RefreshCallDestination(int IdCorvaneDDBB);
    // The open call dialog rebuilds its contacts.
    void RefreshContacts();
    // Called when a device's configuration has been received; it has no effect.
    void RefreshReplicas(int IdCorvaneDDBB);

    // The open call dialog, or none.
    TCallDialogPort* CallDialog() const;

    // Makes the call dialog (the program's call dialog unless replaced); while unset the dialog does not open.
    TCallDialogFactory CallDialogFactory;
    // When set, replaces the sending of the call command.
    std::function<void(int IdCorvaneDDBB, int Channel, const QString& Destination)> OnCallOverride;
    // When set, replaces the whole hang-up after the user confirmed it.
    std::function<void(int IdCorvaneDDBB, int Channel)> OnHangUpOverride;

    void OpenCallDialog(TCorvane& Device, int Channel);
    void ConfirmHangUp(TCorvane& Device, int Channel);
    void PlaceCall(int IdCorvaneDDBB, int Channel, const QString& Destination);
    void DoDialogClosed(TCallDialogPort* Form);

private:
    void HangUpConfirmed(int IdCorvaneDDBB, int Channel);

    TdmADOProjects* m_projects = nullptr;
    corvane::TDeviceDirectory& m_devices;
    TCallDialogPort* m_dialog = nullptr;
    QPointer<QWidget> m_dialogWindow;
    bool m_noFactoryLogged = false;
};
