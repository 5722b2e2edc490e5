#include "panels/ufmHelp.h"

#include "device/uTCorvane.h"
#include "device/ui/uOpenOnce.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"
#include "protocol/ui/uWindowKit.h"
#include "ui_ufmHelp.h"

#include <QCloseEvent>
#include <QKeyEvent>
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

void FollowHelpRequest(QPointer<QDialog>& Help, QWidget* Panel, TCorvane* Device, const QWidget* Centre,
                       std::function<void()> Closed)
{
    if (!Device)
        return;
    // A notice already shown goes first (replaced, or closed with the request).
    if (QDialog* shown = Help.data()) {
        Help = nullptr;
        shown->close();
    }
    if (!Device->Info().DeviceLists.Helps.Item.Conf.Activate)
        return;
    QDialog* notice = corvane::OpenOnce<QDialog>(
        Help, Panel, {}, [Panel, Device] { return new TfmHelp(Panel, Device); }, corvane::TOpenMode::Show,
        std::move(Closed));
    if (notice)
        corvane::CentreOnOwnerScreen(notice, Centre);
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
    Acknowledge(device);
}

void TfmHelp::closeEvent(QCloseEvent* Event)
{
    QPointer<TCorvane> device = Device();
    TDeviceDialog::closeEvent(Event);
    // Only the window system's close is spontaneous: the panel closing the
    // notice (request cleared, panel closed) is not the user's answer.
    if (Event->spontaneous() && Event->isAccepted())
        Acknowledge(device);
}

void TfmHelp::Acknowledge(TCorvane* To)
{
    if (m_acknowledged || !To)
        return;
    m_acknowledged = true;
    To->SendHelpAcknowledge();
}

void TfmHelp::keyPressEvent(QKeyEvent* Event)
{
    // Only the user's key: the panel closing the notice (request cleared) sends nothing.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        Event->accept();
        bOKClick();
        return;
    }
    TDeviceDialog::keyPressEvent(Event);
}
