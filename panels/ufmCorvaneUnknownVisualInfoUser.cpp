/*
 * Builds the small help window of an unknown-model panel and draws its question-mark picture in
 * code, so that the hint and the panel can show the same mark without an image file.
 */
#include "panels/ufmCorvaneUnknownVisualInfoUser.h"
#include "ui_ufmCorvaneUnknownVisualInfoUser.h"

#include "protocol/ui/uWindowKit.h"

#include <QPainter>

namespace {
constexpr int kHintColour = 12318199; // 0x00BBGGRR: a pale yellow
}

TfmCorvaneUnknownVisualInfoUser::TfmCorvaneUnknownVisualInfoUser(QWidget* Owner, const QPoint& At)
    : QWidget(Owner, Qt::ToolTip | Qt::FramelessWindowHint), ui(std::make_unique<Ui::TfmCorvaneUnknownVisualInfoUser>())
{
    ui->setupUi(this);
    // It opens beside the pointer: the pointer may go on to it and read it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, corvane::ColourFromBgr(kHintColour));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    ui->Image1->setPixmap(HelpPicture());
    corvane::PlaceOnScreenAt(this, At, At);
}

// Defined here, where the Ui class is complete, as unique_ptr needs that to delete it.
TfmCorvaneUnknownVisualInfoUser::~TfmCorvaneUnknownVisualInfoUser() = default;

QPixmap TfmCorvaneUnknownVisualInfoUser::HelpPicture()
{
    // Coordinates below are logical, 32 by 32, whatever the screen's ratio.
    const qreal ratio = corvane::ScreenRatio();
    QPixmap pm = corvane::ScreenPixmap(QSize(32, 32), ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 60, 150), 2));
    p.setBrush(QColor(70, 130, 220));
    // The 2-wide pen is centred on the edge, so the circle spans 1 to 31 and is not cut off.
    p.drawEllipse(QRectF(2, 2, 28, 28));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(20);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
    return pm;
}
