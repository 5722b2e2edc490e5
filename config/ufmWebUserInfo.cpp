/*
 * Builds the frameless white hint window with its pictures, the last one chosen by the device's
 * model number. Neither its window flags nor its attributes let it take the focus, so showing it
 * does not interrupt typing in the dialog.
 */
#include "config/ufmWebUserInfo.h"

#include "ui_ufmWebUserInfo.h"

#include "config/uPeripheryPictures.h"
#include "protocol/ui/uWindowKit.h"

TfmWebUserInfo::TfmWebUserInfo(QWidget* Owner, int ModelType)
    : QWidget(Owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , ui(std::make_unique<Ui::TfmWebUserInfo>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    setPalette(palette);
    ui->Image1->setPixmap(corvane::TickBoxPicture(true));
    ui->ImgBrowser->setPixmap(corvane::BrowserPicture());
    ui->ImgModel->setPixmap(corvane::ModelFrontPicture(ModelType));
}

TfmWebUserInfo::~TfmWebUserInfo() = default;
