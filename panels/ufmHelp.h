#pragma once
// The notice shown while a device's operator asks for help from its front
// panel. OK acknowledges the request on the device; the panel closes the
// notice when the device reports the request cleared.
#include "config/uDeviceDialog.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class TfmHelp;
}

namespace corvane::panels {
// "Help request from <description>".
QString HelpNoticeCaption(const QString& Description);
// "Audiocodec <description> is asking for your assistance", a description of
// more than 20 characters cut to its first 17 and "...".
QString HelpNoticeText(const QString& Description);

// A panel's handler of its device's help request: a set request shows a new
// notice in place of one already shown (owned by Panel, centred on Centre's
// screen), a cleared one closes it. Closed runs when a notice has closed.
void FollowHelpRequest(QPointer<QDialog>& Help, QWidget* Panel, TCorvane* Device, const QWidget* Centre,
                       std::function<void()> Closed);
} // namespace corvane::panels

class TfmHelp : public corvane::TDeviceDialog {
    Q_OBJECT
public:
    // Owner: the device's panel.
    TfmHelp(QWidget* Owner, TCorvane* Device);
    ~TfmHelp() override;

    // Closes the notice, then acknowledges the request on the device.
    void bOKClick();

    std::unique_ptr<Ui::TfmHelp> ui;

protected:
    // Esc is the notice's own close: it acknowledges as OK does.
    void keyPressEvent(QKeyEvent* Event) override;
    // So does the window manager's close (Alt+F4, a close box some draw anyway).
    void closeEvent(QCloseEvent* Event) override;

private:
    void Acknowledge(TCorvane* To);
    bool m_acknowledged = false;
};
