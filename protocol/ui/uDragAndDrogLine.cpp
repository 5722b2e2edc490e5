#include "protocol/ui/uDragAndDrogLine.h"

#include <QEvent>
#include <QPainter>
#include <QPen>

namespace corvane {

TGuideShape::TGuideShape(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TGuideShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(QColor(192, 192, 192), 1, Qt::DashDotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace corvane

TDragAndDrogLine::TDragAndDrogLine(bool IsVertical, QWidget* Parent, int Position)
    : IsVertical(IsVertical)
    , m_parent(Parent)
    , m_position(Position)
{
    Shape = new corvane::TGuideShape(Parent);
    Shape->hide();
    Shape->setEnabled(false);
    place();
    if (Parent)
        Parent->installEventFilter(this);
}

TDragAndDrogLine::~TDragAndDrogLine()
{
    delete Shape.data();
}

void TDragAndDrogLine::place()
{
    if (!Shape || !m_parent)
        return;
    if (IsVertical)
        Shape->setGeometry(m_position, 5, 1, qMax(0, m_parent->height() - 5));
    else
        Shape->setGeometry(5, m_position, qMax(0, m_parent->width() - 5), 1);
}

bool TDragAndDrogLine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_parent && event->type() == QEvent::Resize)
        place();
    return false;
}

void TDragAndDrogLineList::AddLine(bool IsVertical, int Position, QWidget* Parent)
{
    m_items.push_back(std::make_unique<TDragAndDrogLine>(IsVertical, Parent, Position));
}

TDragAndDrogLine* TDragAndDrogLineList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}
