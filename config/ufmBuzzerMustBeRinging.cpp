/*
 * Builds a small frameless yellow note with a bell picture that shows itself from its own
 * constructor and takes no activation, so focus stays with the dialog being tested.
 */
#include "config/ufmBuzzerMustBeRinging.h"

#include "ui_ufmBuzzerMustBeRinging.h"

#include "config/uPeripheryPictures.h"
#include "protocol/ui/uWindowKit.h"

TfmBuzzerMustBeRinging::TfmBuzzerMustBeRinging(QWidget* Owner, const QPoint& At)
    : QWidget(Owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , ui(std::make_unique<Ui::TfmBuzzerMustBeRinging>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette palette = ui->Panel1->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 200));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    ui->Panel1->setPalette(palette);
    ui->Image1->setPixmap(corvane::BellPicture(32));
    // Placed before show(), so the note does not appear elsewhere first and then jump.
    corvane::PlaceOnScreenAt(this, At, At);
    show();
}

TfmBuzzerMustBeRinging::~TfmBuzzerMustBeRinging() = default;
