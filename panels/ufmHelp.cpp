#include "panels/ufmHelp.h"

#include "device/uTCorvane.h"
#include "ui_ufmHelp.h"

#include <QPointer>

namespace corvane::panels {

QString HelpNoticeCaption(const QString& Description)
{
    return QStringLiteral("Help request from %1").arg(Description);
}

QString HelpNoticeText(const QString& Description)
{
    const QString shown = Description.size() > 20 ? Description.left(17) + QStringLiteral("...") : Description;
    return QStringLiteral("Audiocodec %1 is asking for your assistance").arg(shown);
}

} // namespace corvane::panels

TfmHelp::TfmHelp(QWidget* Owner, TCorvane* Device)
    // A dialog frame without the system menu's buttons.
    : TDeviceDialog(Owner, Device, -1, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::TfmHelp>())
{
    ui->setupUi(this);
    resize(595, 199);
    const QString description = DeviceDescription();
    setWindowTitle(corvane::panels::HelpNoticeCaption(description));
    ui->lbText->setText(corvane::panels::HelpNoticeText(description));
    connect(ui->bOK, &QPushButton::clicked, this, &TfmHelp::bOKClick);
}

TfmHelp::~TfmHelp() = default;

void TfmHelp::bOKClick()
{
    // The window is freed later (deleteLater), so the device is still reachable
    // after the close; the acknowledge goes out only once the notice is gone.
    QPointer<TCorvane> device = Device();
    close();
    if (device)
        device->SendHelpAcknowledge();
}
