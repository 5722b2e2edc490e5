/*
 * Edits the login and password stored in a device's web user record. The edits are filled from the
 * device on opening and on each reload; typing in one enables BOk, whose handler rejects a blank
 * name before apply copies the texts into the record and sends it. A help mark beside them opens a
 * TfmWebUserInfo through a hover hint that takes a callback to build it.
 */
#include "config/ufmWebUser.h"

#include "ui_ufmWebUser.h"

#include "config/ufmWebUserInfo.h"
#include "protocol/ui/uHoverHint.h"
#include "config/uPeripheryPictures.h"
#include "protocol/ui/uWindowKit.h"
#include "device/uTCorvane.h"
#include "protocol/uCorvaneBrisalClassesRoot.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

QPixmap HelpPicture()
{
    QPixmap picture = corvane::ScreenPixmap(QSize(24, 24), corvane::ScreenRatio());
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    // One unit of margin on each side (1 + 22 + 1 = 24) keeps the smoothed edge of the disc from
    // being cut off.
    p.drawEllipse(QRectF(1, 1, 22, 22));
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(16);
    p.setFont(font);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
    return picture;
}

} // namespace

TfmWebUser::TfmWebUser(QWidget* Owner, TCorvane* Device)
    : TDeviceDialog(Owner, Device)
    , ui(std::make_unique<Ui::TfmWebUser>())
{
    ui->setupUi(this);
    ui->LCorvane->setText(DeviceDescription());
    ui->Image3->setPixmap(HelpPicture());
    // The constructor's parameter hides the Device() method, hence this->Device(). Without a
    // device the hint is built for model 0.
    m_hint = new corvane::THoverHint(ui->Image3, [this] {
        return new TfmWebUserInfo(this, this->Device() ? this->Device()->Model() : 0);
    });
    // Typed by the user only: a reload leaves "Apply" as it is.
    for (QLineEdit* edit : {ui->EauUSer, ui->EauPwd})
        connect(edit, &QLineEdit::textEdited, this, [this] { ui->BOk->setEnabled(true); });
    connect(ui->BOk, &QPushButton::clicked, this, [this] {
        // The device's web page would refuse every login: say so and keep the typing.
        if (ui->EauUSer->text().trimmed().isEmpty()) {
            Tell(QStringLiteral("Enter the web user's name."));
            ui->EauUSer->setFocus();
            return;
        }
        apply();
        close();
    });
    connect(ui->BCancel, &QPushButton::clicked, this, &QWidget::close);
    LoadValues();
}

TfmWebUser::~TfmWebUser() = default;

TfmWebUserInfo* TfmWebUser::Hint() const
{
    // Null as well when the hover hint holds no window, since qobject_cast passes null through.
    return m_hint ? qobject_cast<TfmWebUserInfo*>(m_hint->Hint()) : nullptr;
}

// setText does not raise textEdited, which is why loading leaves BOk alone. Without a device the
// edits stay as they are.
void TfmWebUser::LoadValues()
{
    if (!Device())
        return;
    const TWebUserItemConf& conf = Device()->Info().ConfigList.WebUser.Conf;
    ui->EauUSer->setText(conf.Login);
    ui->EauPwd->setText(conf.Password);
}

void TfmWebUser::apply()
{
    if (!Device())
        return;
    TWebUserItem& item = Device()->EditInfo().ConfigList.WebUser;
    item.Conf.Login = ui->EauUSer->text();
    item.Conf.Password = ui->EauPwd->text();
    Device()->SendWebUserUpdate(item);
}
