/*
 * Paints an arrow beside the label's text and turns a left press followed by a left release inside
 * the label into clicked(). The press handler leaves its result in m_pressed, and the release
 * handler uses it up.
 */
#include "config/uLinkLabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace corvane {

namespace {
// Left margin that keeps the text clear of the arrow, whose tip reaches x = 12.
constexpr int kArrowSpace = 18;
}

TLinkLabel::TLinkLabel(QWidget* Parent)
    : QLabel(Parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setContentsMargins(kArrowSpace, 2, 4, 2);
    QPalette p = palette();
    // The Disabled group is left alone, so a disabled link keeps its grey.
    p.setColor(QPalette::Active, QPalette::WindowText, QColor(0, 0, 128));
    p.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0, 0, 128));
    setPalette(p);
}

void TLinkLabel::mousePressEvent(QMouseEvent* Event)
{
    m_pressed = Event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(Event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* Event)
{
    // Evaluated before m_pressed is reset, since it depends on it.
    const bool click = m_pressed && Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(Event);
    // Emitted last, so no member is used after the slots have run.
    if (click && isEnabled())
        emit clicked();
}

void TLinkLabel::paintEvent(QPaintEvent* Event)
{
    QLabel::paintEvent(Event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int mid = height() / 2;
    QPainterPath arrow;
    arrow.moveTo(5, mid - 5);
    arrow.lineTo(12, mid);
    arrow.lineTo(5, mid + 5);
    arrow.closeSubpath();
    painter.fillPath(arrow, isEnabled() ? QColor(0, 128, 0) : palette().color(QPalette::Disabled, QPalette::WindowText));
}

} // namespace corvane
