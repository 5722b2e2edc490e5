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
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

namespace {
constexpr int kGuideInset = 5;  // a guide starts this far from its parent's edge
constexpr int kGuideDashPeriod = 9; // dash 4, gap 2, dot 1, gap 2 of a one-pixel dash-dot pen

std::vector<int> SortedOnce(std::vector<int> Places)
{
    std::sort(Places.begin(), Places.end());
    Places.erase(std::unique(Places.begin(), Places.end()), Places.end());
    return Places;
}

// Where a guide starting at the inset is drawn from to cover From, in step with its dashes.
int DashStart(int From)
{
    if (From <= kGuideInset)
        return kGuideInset;
    return From - (From - kGuideInset) % kGuideDashPeriod;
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
    return false;
}

void TDragGuideLayer::paintEvent(QPaintEvent* event)
{
    const QRect r = event->rect();
    QPainter painter(this);
    painter.setPen(QPen(QColor(192, 192, 192), 1, Qt::DashDotLine));
    // Only the guides that cross the painted part; each line keeps the phase
    // of its dashes from the inset, as a shape of its own would draw it.
    const int bottom = height() - 1, right = width() - 1;
    for (auto x = std::lower_bound(m_lefts.begin(), m_lefts.end(), r.left());
         x != m_lefts.end() && *x <= r.right(); ++x)
        if (r.bottom() >= kGuideInset)
            painter.drawLine(*x, DashStart(r.top()), *x, std::min(bottom, r.bottom()));
    for (auto y = std::lower_bound(m_tops.begin(), m_tops.end(), r.top()); y != m_tops.end() && *y <= r.bottom();
         ++y)
        if (r.right() >= kGuideInset)
            painter.drawLine(DashStart(r.left()), *y, std::min(right, r.right()), *y);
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
