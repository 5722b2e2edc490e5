#pragma once
// The base of every settings dialog and General window of a device.
//
// - It holds its device (a QPointer: it reads null once the device is gone)
//   and its channel (-1 for a dialog of the whole device).
// - load() copies the model into the controls and sends nothing; apply()
//   writes the controls into the model and sends (settings dialogs run it
//   from "Apply"; the General windows send on every change and leave it empty).
// - ReloadOn(signal) reloads when the device emits one of the signals the
//   dialog declares; a signal that names a channel reloads only for the
//   dialog's own channel (ReloadOnEveryChannel: for any channel).
// - It closes itself when its device goes, and on Esc. Its closing is
//   QDialog::finished (whatever closed it); Closing() is the subclass's hook.
// - Questions: Ask / Tell open a heap message box owned by the dialog, with no
//   loop of their own; the answer runs only while the dialog is open and its
//   device still exists. A dialog that closes takes its open questions with it.
// Openers use OpenOnce (device/ui/uOpenOnce.h).
#include "device/ui/uMessageService.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

class QMessageBox;
class TCorvane;
class TChannelItem;

namespace corvane {

class TDeviceDialog : public QDialog {
    Q_OBJECT
public:
    ~TDeviceDialog() override;

    TCorvane* Device() const { return m_device.data(); }
    int ChannelIndex() const { return m_channel; }

    // Copies the model into the controls; sends nothing.
    virtual void load() {}
    // Writes the controls into the model and sends.
    virtual void apply() {}

    // The device description, or "" without a device.
    QString DeviceDescription() const;

    // A tool window with only its close box.
    static constexpr Qt::WindowFlags ToolFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                 | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

protected:
    TDeviceDialog(QWidget* Owner, TCorvane* Device, int Channel = -1, Qt::WindowFlags Flags = ToolFlags);

    // Reloads (load()) whenever the device emits Signal.
    void ReloadOn(void (TCorvane::*Signal)(TChannelItem*));
    // As ReloadOn, whichever channel the signal names (a channel dialog
    // whose opener reloads it on any channel's report).
    void ReloadOnEveryChannel(void (TCorvane::*Signal)(TChannelItem*));
    void ReloadOn(void (TCorvane::*Signal)(int, const QString&));
    void ReloadOn(void (TCorvane::*Signal)(QObject*));
    void ReloadOn(void (TCorvane::*Signal)(const QString&));
    // The interface dialogs of a General window: whatever line the device
    // reports, and a provider copied in, the window reloads its interface
    // children.
    void ReloadOnInterfaceReports();

    // A question over this dialog. Answer runs when the user answers, only
    // while this dialog is open and its device exists.
    void Ask(const QString& Text, MessageService::TButtons Buttons, std::function<void(bool Yes)> Answer,
             MessageService::TIcon Icon = MessageService::TIcon::Information);
    // A message with OK; Then (may be empty) under the same rule.
    void Tell(const QString& Text, std::function<void()> Then = {});

    // Run once when the dialog closes, before finished() reaches the opener.
    virtual void Closing() {}
    bool IsClosing() const { return m_closing; }

    void done(int Result) override;
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    bool ForMe(int Channel) const { return m_channel < 0 || Channel == m_channel; }
    void RunClosing();
    void DeviceGone();

    QPointer<TCorvane> m_device;
    int m_channel;
    bool m_closing = false;
    bool m_centred = false;
};

} // namespace corvane
