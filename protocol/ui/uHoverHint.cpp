/*
 * Shows a hint widget near the pointer while the pointer is over a mark or over the hint. Entering
 * the mark builds and places the hint; leaving either one starts a delayed check that deletes it
 * if the pointer is on neither. Both paths share m_hint, which is null while no hint exists.
 */
#include "protocol/ui/uHoverHint.h"

#include "protocol/ui/uWindowKit.h"

#include <QCursor>
#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace corvane {

QPoint HintPlace(QPoint Cursor, QSize Size, QRect Area)
{
    // Clear of the pointer's own picture.
    constexpr int kGap = 16;
    int x = Cursor.x() + kGap;
    // right() is the last column inside, hence the + 1. In an area from 0 to 999, a cursor at 950
    // and a hint 200 wide give 966 + 200 > 1000, so x becomes 950 - 16 - 200 = 734.
    if (Area.isValid() && x + Size.width() > Area.right() + 1)
        x = Cursor.x() - kGap - Size.width();
    int y = Cursor.y() + kGap;
    if (Area.isValid() && y + Size.height() > Area.bottom() + 1)
        y = Cursor.y() - kGap - Size.height();
    if (Area.isValid()) {
        x = std::max(x, Area.left());
        y = std::max(y, Area.top());
    }
    return QPoint(x, y);
}

THoverHint::THoverHint(QWidget* Mark, TMake Make)
    : QObject(Mark)
    , m_mark(Mark)
    , m_make(std::move(Make))
{
    Mark->installEventFilter(this);
}

THoverHint::~THoverHint()
{
    // The hint has another owner, so it would outlive this object if it were not deleted here.
    delete m_hint.data();
}

void THoverHint::Enter()
{
    if (m_hint)
        return;
    QWidget* hint = m_make ? m_make() : nullptr;
    if (!hint)
        return;
    const QPoint cursor = QCursor::pos();
    hint->move(HintPlace(cursor, hint->frameGeometry().size().expandedTo(hint->size()), AvailableAreaAt(cursor)));
    hint->installEventFilter(this);
    m_hint = hint;
    hint->show();
}

bool THoverHint::PointerOnMarkOrHint() const
{
    const QPoint at = QCursor::pos();
    if (m_mark->isVisible() && m_mark->rect().contains(m_mark->mapFromGlobal(at)))
        return true;
    return m_hint && m_hint->frameGeometry().contains(at);
}

void THoverHint::Leave()
{
    // The pointer may be on its way from the mark to the hint or back: look
    // once the move has been delivered.
    QTimer::singleShot(LeaveMs, this, [this] {
        if (m_hint && !PointerOnMarkOrHint())
            delete m_hint.data();
    });
}

bool THoverHint::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == m_mark) {
        if (Event->type() == QEvent::Enter)
            Enter();
        else if (Event->type() == QEvent::Leave)
            Leave();
    } else if (Watched == m_hint.data() && Event->type() == QEvent::Leave) {
        Leave();
    }
    return false;
}

} // namespace corvane
