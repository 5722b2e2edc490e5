/*
 * Draws silver dash-dot guides in two ways: one layer widget that paints a whole set of them, and
 * line objects that each own a thin shape widget. Both watch the parent widget through an event
 * filter and take a new geometry when it is resized. They start hidden and let mouse events
 * through, so the caller has to show them.
 */
#include "protocol/ui/uDragAndDrogLine.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>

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
    // A one-pixel pen covers one pixel beyond the rectangle's width and height, so the rectangle
    // is shrunk by one to keep its right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

namespace {
constexpr int kGuideInset = 5; // a guide starts this far from its parent's edge

std::vector<int> SortedOnce(std::vector<int> Places)
{
    // std::unique drops only neighbouring equals, so the sort must come first: {40, 10, 40}
    // becomes {10, 40}. paintEvent's binary search also relies on this order.
    std::sort(Places.begin(), Places.end());
    Places.erase(std::unique(Places.begin(), Places.end()), Places.end());
    return Places;
}
} // namespace

TDragGuideLayer::TDragGuideLayer(QWidget* Parent, std::vector<int> Lefts, std::vector<int> Tops)
    : QWidget(Parent)
    , m_lefts(SortedOnce(std::move(Lefts)))
    , m_tops(SortedOnce(std::move(Tops)))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    setEnabled(false);
    if (Parent) {
        setGeometry(Parent->rect());
        Parent->installEventFilter(this);
    }
}

bool TDragGuideLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is only observed; returning true would keep the parent from handling its own
    // resize.
    return false;
}

void TDragGuideLayer::paintEvent(QPaintEvent* event)
{
    const QRect r = event->rect();
    QPainter painter(this);
    painter.setPen(QPen(QColor(192, 192, 192), 1, Qt::DashDotLine));
    painter.setBrush(Qt::NoBrush);
    // Only the guides that cross the painted part, each drawn as its own
    // shape draws itself (TGuideShape), dashes and all.
    for (auto x = std::lower_bound(m_lefts.begin(), m_lefts.end(), r.left()); x != m_lefts.end() && *x <= r.right();
         ++x)
        painter.drawRect(QRect(*x, kGuideInset, 1, std::max(0, height() - kGuideInset)).adjusted(0, 0, -1, -1));
    // With tops 10, 40 and 90 and a painted part from 30 to 60, the search lands on 40 and the
    // loop stops at 90.
    for (auto y = std::lower_bound(m_tops.begin(), m_tops.end(), r.top()); y != m_tops.end() && *y <= r.bottom(); ++y)
        painter.drawRect(QRect(kGuideInset, *y, std::max(0, width() - kGuideInset), 1).adjusted(0, 0, -1, -1));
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
    // The parent also owns the shape and may have destroyed it already; the QPointer is then null
    // and the delete does nothing.
    delete Shape.data();
}

void TDragAndDrogLine::place()
{
    if (!Shape || !m_parent)
        return;
    // In a parent 300 high, a vertical line at 120 gets x 120, y 5, width 1 and height 295. qMax
    // keeps the length from going negative in a parent smaller than the inset.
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
