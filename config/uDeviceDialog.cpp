/*
 * Dialogs bound to one device follow its signals here: the ReloadOn connections call load() until
 * closing starts, and Ask runs its answer only while dialog and device both live. done() and
 * closeEvent() both lead to RunClosing(), which sets m_closing once. That flag is the shared
 * guard: after it is set, reloads, answers and a second close do nothing.
 */
#include "config/uDeviceDialog.h"

#include "device/uTCorvane.h"
#include "protocol/ui/uWindowKit.h"
#include "protocol/uCorvaneBrisalClassesChannels.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QCloseEvent>
#include <QMessageBox>

namespace corvane {

TDeviceDialog::TDeviceDialog(QWidget* Owner, TCorvane* Device, int Channel, Qt::WindowFlags Flags)
    : QDialog(Owner, Flags), m_device(Device), m_channel(Channel)
{
    // Qt deletes the dialog after it closes, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    if (Device)
        connect(Device, &QObject::destroyed, this, &TDeviceDialog::DeviceGone);
}

TDeviceDialog::~TDeviceDialog() = default;

QString TDeviceDialog::DeviceDescription() const
{
    return m_device ? m_device->Description() : QString();
}

void TDeviceDialog::DeviceGone()
{
    if (!m_closing)
        close();
}

void TDeviceDialog::ReloadOn(void (TCorvane::*Signal)(TChannelItem*))
{
    if (m_device)
        connect(m_device, Signal, this, [this](TChannelItem* Item) {
            // A whole-device dialog (channel -1) reloads even on a null Item; a channel dialog
            // needs an Item to compare. With m_channel 1, an Item whose Index is 0 is ignored.
            if (!m_closing && (m_channel < 0 || (Item && ForMe(Item->Index))))
                load();
        });
}

void TDeviceDialog::ReloadOnEveryChannel(void (TCorvane::*Signal)(TChannelItem*))
{
    if (m_device)
        connect(m_device, Signal, this, [this] {
            if (!m_closing)
                load();
        });
}

void TDeviceDialog::ReloadOn(void (TCorvane::*Signal)(int, const QString&))
{
    if (m_device)
        connect(m_device, Signal, this, [this](int Channel, const QString&) {
            if (!m_closing && ForMe(Channel))
                load();
        });
}

void TDeviceDialog::ReloadOn(void (TCorvane::*Signal)(QObject*))
{
    if (m_device)
        connect(m_device, Signal, this, [this] {
            if (!m_closing)
                load();
        });
}

void TDeviceDialog::ReloadOn(void (TCorvane::*Signal)(const QString&))
{
    if (m_device)
        connect(m_device, Signal, this, [this] {
            if (!m_closing)
                load();
        });
}

void TDeviceDialog::ReloadOnInterfaceReports()
{
    ReloadOn(&TCorvane::lineConfiguration);
    if (m_device)
        connect(m_device, &TCorvane::providerChanged, this, [this] {
            if (!m_closing)
                load();
        });
}

void TDeviceDialog::Ask(const QString& Text, MessageService::TButtons Buttons, std::function<void(bool Yes)> Answer,
                        MessageService::TIcon Icon)
{
    // The answer can arrive after the dialog is deleted, so the lambda tests this guarded pointer
    // before it touches any member.
    QPointer<TDeviceDialog> self(this);
    MessageService::Ask(this, Text, Buttons, [self, Answer = std::move(Answer)](bool Yes) {
        // The dialog, or its device, may have gone while the question was open.
        if (!self || self->m_closing || !self->m_device || !Answer)
            return;
        Answer(Yes);
    }, Icon);
}

void TDeviceDialog::Tell(const QString& Text, std::function<void()> Then)
{
    Ask(Text, MessageService::TButtons::Ok, [Then = std::move(Then)](bool) {
        if (Then)
            Then();
    });
}

void TDeviceDialog::RunClosing()
{
    if (m_closing)
        return;
    // Set before the boxes close and Closing() runs, so a nested close or a device signal raised
    // by either finds the guard up.
    m_closing = true;
    // Open questions go with the dialog, unanswered.
    for (QMessageBox* box : findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly)) {
        // Disconnecting first keeps close() from being reported as an answer.
        box->disconnect();
        box->close();
    }
    Closing();
}

void TDeviceDialog::done(int Result)
{
    RunClosing();
    QDialog::done(Result);
}

void TDeviceDialog::closeEvent(QCloseEvent* Event)
{
    QDialog::closeEvent(Event);
    // A dialog never shown closes without done(): finished is due all the same.
    if (Event->isAccepted() && !m_closing) {
        // Closing a visible dialog reaches done() through QDialog::closeEvent, which sets
        // m_closing; this branch then stays out and finished is not emitted twice.
        RunClosing();
        emit finished(result());
    }
}

void TDeviceDialog::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (m_centred)
        return;
    // Later shows leave the dialog where the user moved it.
    m_centred = true;
    CentreOnOwnerScreen(this, parentWidget());
}

} // namespace corvane
