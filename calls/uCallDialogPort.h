#pragma once
// What the channel-button dispatcher needs of the call dialog of a channel:
// the dialog implements this port, and the dispatcher creates it through a factory.
#include <QString>

#include <functional>

class QWidget;
class TCorvane;
class TdmADOProjects;
class TdmCallOnChannel;

namespace corvane {
class TDeviceDirectory;
}

struct TCallDialogRequest {
    TdmCallOnChannel* Owner = nullptr;
    corvane::TDeviceDirectory* Devices = nullptr;
    TdmADOProjects* Projects = nullptr;
    int Channel = 0;
    TCorvane* Device = nullptr;
};

class TCallDialogPort {
public:
    virtual ~TCallDialogPort() = default;
    // The dialog's window; the dispatcher hears its closing (corvane::WhenClosed)
    // and deletes it when it is destroyed itself.
    virtual QWidget* Window() = 0;
    // Shows the dialog, not modal.
    virtual void ShowDialog() = 0;
    // Closes the dialog now; its window has closed when this returns.
    virtual void CloseDialog() = 0;
    // For a channel that needs no destination: the destination edit disabled, showing Text.
    virtual void DisableDestination(const QString& Text) = 0;
    // Reloads the destination field and the register of calls.
    virtual void LoadDestination() = 0;
    // The contact-book picker re-reads its book and the contacts page is rebuilt.
    virtual void RefreshContacts() = 0;
    // The database id of the dialog's device.
    virtual int DeviceId() const = 0;

    // "Call": the destination that the dialog built for the channel.
    std::function<void(int IdCorvaneDDBB, int Channel, const QString& Destination)> OnCall;
};

using TCallDialogFactory = std::function<TCallDialogPort*(const TCallDialogRequest& Request)>;
