/*
 * Stacks two arrow buttons whose clicks both end in Step, which reads the bound edit, moves the
 * number, writes it back and only then emits clicked. The edit's text is the only copy of the
 * value; without an edit just the signal goes out.
 */
#include "config/uUpDown.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane::config {

TUpDown::TUpDown(QWidget* Parent) : QWidget(Parent), FUp(new QToolButton(this)), FDown(new QToolButton(this))
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    FUp->setArrowType(Qt::UpArrow);
    FDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {FUp, FDown}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // While a button is held down it keeps emitting clicked, and each repeat is a full step.
        b->setAutoRepeat(true);
        box->addWidget(b);
    }
    connect(FUp, &QToolButton::clicked, this, [this] { Step(true); });
    connect(FDown, &QToolButton::clicked, this, [this] { Step(false); });
}

void TUpDown::SetRange(int Min, int Max)
{
    // Min must not exceed Max, as std::clamp requires. The edit's text is left alone until the
    // next step.
    FMin = Min;
    FMax = Max;
}

void TUpDown::Step(bool Up)
{
    int value = 0;
    if (FAssociate) {
        // A text that is not a whole number counts as the lower bound.
        bool ok = false;
        value = FAssociate->text().toInt(&ok);
        if (!ok)
            value = FMin;
    }
    // With bounds 0 to 20, "20" stays 20 on an up click and clicked is still emitted; an
    // unreadable text becomes 1.
    value = std::clamp(value + (Up ? 1 : -1), FMin, FMax);
    if (FAssociate)
        FAssociate->setText(QString::number(value));
    emit clicked(Up);
}

} // namespace corvane::config
