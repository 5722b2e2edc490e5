/*
 * Keeps the panels that touch the visible part of a scroll area on its page and parks the others
 * on a hidden child of the page, the shelf. Event filters on the page, shelf, viewport and panels
 * keep an index of places by square cells. Scrolling or resizing the view runs UpdateAll over the
 * cells in sight, while changes of single panels are gathered and handled by a queued
 * UpdatePending. m_moving marks the view's own changes of parent so that the filter ignores them.
 * TUnseenRest rests a panel's timers while its body is hidden or shelved.
 */
#include "panels/uPanelAreaView.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QPalette>
#include <QScrollArea>

#include <algorithm>
#include <utility>

namespace corvane {

namespace {
constexpr int kAreaCell = 512; // side of a square of the places' index, in pixels
constexpr int kAreaMargin = 20; // the page reaches this far beyond the farthest panel
// Hold writes this on the panel itself, so a panel marked before the view knows it is still found
// held by Adopt.
constexpr char kHeldProperty[] = "corvaneAreaHeld";

// Sent to a page: its panels' places were set (PlacesChanged).
QEvent::Type PlacesChangedEvent()
{
    // Registered on the first call only; sender and filter then compare the same number.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

int AreaCellOf(int Coordinate)
{
    // Rounds down for negative coordinates too, where plain division would round towards zero and
    // merge the cells on both sides of it: -1 and -512 give -1, -513 gives -2.
    return Coordinate >= 0 ? Coordinate / kAreaCell : -((-Coordinate + kAreaCell - 1) / kAreaCell);
}
} // namespace

TPanelAreaView::TPanelAreaView(QScrollArea* Area)
    : QObject(Area)
    , m_area(Area)
    , m_page(Area ? Area->widget() : nullptr)
{
    if (!m_page)
        return;
    auto* shelf = new QWidget(m_page);
    shelf->setObjectName(QStringLiteral("PanelShelf"));
    shelf->hide();
    // A palette of its own: a change of the page's colour (each drag) would
    // else reach every shelved panel. A panel takes the page's on its way there.
    QPalette own = shelf->palette();
    // Writing a brush back over itself changes no colour but marks the role as set, so the page's
    // palette no longer replaces it.
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            if (r != QPalette::NoRole)
                own.setBrush(QPalette::ColorGroup(g), QPalette::ColorRole(r),
                             own.brush(QPalette::ColorGroup(g), QPalette::ColorRole(r)));
    shelf->setPalette(own);
    m_shelf = shelf;
    m_page->installEventFilter(this);
    m_shelf->installEventFilter(this);
    if (Area->viewport())
        Area->viewport()->installEventFilter(this);
    // Adopt only records the panels, so the child lists do not change under these loops; the moves
    // wait for UpdateAll.
    for (QWidget* holder : {m_page.data(), m_shelf.data()})
        for (QObject* o : holder->children())
            if (IsPanelBody(o))
                Adopt(static_cast<QWidget*>(o));
    UpdateAll();
}

TPanelAreaView::~TPanelAreaView()
{
    // The panels go back to the page as they were, hidden or not.
    if (!m_page)
        return;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        QWidget* w = it->Widget;
        if (!w)
            continue;
        w->removeEventFilter(this);
        if (w->parentWidget() == m_shelf) {
            // setParent hides the widget, so a wanted panel needs show afterwards; one hidden by
            // its owner is left alone.
            const bool wanted = Wanted(w, *it);
            w->setParent(m_page);
            if (wanted)
                w->show();
        }
    }
}

// The object name is the only mark, and the filter reads it when a child is added, so it must be
// set before the panel gets the page as parent.
bool TPanelAreaView::IsPanelBody(const QObject* Widget)
{
    return Widget && Widget->isWidgetType() && Widget->objectName() == QLatin1String("PanelMain");
}

// A shelved panel is two levels below the page, so the shelf's own parent is compared; a panel on
// another page's shelf does not count.
bool TPanelAreaView::InArea(const QWidget* Panel, const QWidget* Page)
{
    if (!Panel || !Page)
        return false;
    const QWidget* parent = Panel->parentWidget();
    return parent == Page || (parent && parent->parentWidget() == Page && OnShelf(Panel));
}

bool TPanelAreaView::OnShelf(const QWidget* Panel)
{
    const QWidget* parent = Panel ? Panel->parentWidget() : nullptr;
    return parent && parent->objectName() == QLatin1String("PanelShelf");
}

// Takes a panel or the page itself and climbs from a shelved panel past the shelf. sendEvent is
// synchronous, so a page with a view has read its places again when this returns.
void TPanelAreaView::PlacesChanged(QWidget* Widget)
{
    QWidget* page = Widget;
    if (IsPanelBody(Widget) && Widget->parentWidget())
        page = OnShelf(Widget) ? Widget->parentWidget()->parentWidget() : Widget->parentWidget();
    if (!page)
        return;
    QEvent event(PlacesChangedEvent());
    QCoreApplication::sendEvent(page, &event);
}

void TPanelAreaView::Hold(QWidget* Panel, bool Held)
{
    // Setting an invalid QVariant removes the property. The change reaches the view as a
    // DynamicPropertyChange event, and comparing first avoids events that change nothing.
    if (Panel && Panel->property(kHeldProperty).toBool() != Held)
        Panel->setProperty(kHeldProperty, Held ? QVariant(true) : QVariant());
}

QWidget* TPanelAreaView::Page() const
{
    return m_page;
}

int TPanelAreaView::Shelved() const
{
    int n = 0;
    for (const Entry& e : m_entries)
        n += e.Widget && e.Widget->parentWidget() == m_shelf ? 1 : 0;
    return n;
}

QRect TPanelAreaView::Seen() const
{
    if (!m_page || !m_area || !m_area->viewport())
        return QRect();
    // The page's position turns negative as it scrolls: at (0, -300) in an 800 x 600 viewport, the
    // part seen starts at (0, 300).
    return QRect(-m_page->pos(), m_area->viewport()->size());
}

// Shelved panels count too, because Wanted asks only about hiding by the owner; otherwise the page
// would shrink to what is in view and the rest could not be scrolled to.
QRect TPanelAreaView::PanelsRect() const
{
    QRect all;
    for (const Entry& e : m_entries)
        if (e.Widget && Wanted(e.Widget, e))
            all |= e.Rect;
    return all;
}

// The panel's geometry must already be set in page coordinates, since it decides between page and
// shelf.
void TPanelAreaView::Place(QWidget* Panel)
{
    if (!Panel || !m_page)
        return;
    if (!InArea(Panel, m_page)) {
        // Straight to where it belongs: a panel outside the view never joins the page.
        const bool seen = Panel->geometry().intersects(Seen());
        m_moving = true;
        Panel->setParent(seen ? m_page.data() : m_shelf.data());
        m_moving = false;
        Adopt(Panel);
    }
    // On the shelf this makes nothing visible, but it clears the hidden flag that Wanted reads.
    Panel->show();
    SchedulePending(Panel);
    // The page is fitted once, by the pass this posted, not once per panel of a load.
    UpdatePending(false);
}

bool TPanelAreaView::Wanted(const QWidget* Panel, const Entry&) const
{
    // Hidden by its owner (not by a change of parent): it stays hidden.
    return !(Panel->testAttribute(Qt::WA_WState_Hidden) && Panel->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

// Judges by the recorded Rect, not the widget's geometry, so a changed place must pass through
// Reindex first.
bool TPanelAreaView::Belongs(QObject* Panel, const Entry& E, const QRect& Seen) const
{
    return E.Widget && Wanted(E.Widget, E) && (E.Rect.intersects(Seen) || m_held.contains(Panel));
}

// Catches places set while panels were hidden by comparing every record with its widget. Reindex
// changes entries in place and adds none, so the iteration stays valid.
void TPanelAreaView::Resync()
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (QWidget* w = it->Widget; w && w->geometry() != it->Rect)
            Reindex(it.key(), w->geometry());
    UpdateAll();
}

// Only sets a flag; the walk over all entries waits for Fit. With bounds from 0 to 899, losing a
// panel that spans 100 to 500 changes nothing.
void TPanelAreaView::BoundsMayShrink(const QRect& Rect)
{
    // Only a place on the edge of the bounds can make them smaller.
    if (!Rect.isNull() && (Rect.left() <= m_bounds.left() || Rect.top() <= m_bounds.top()
                           || Rect.right() >= m_bounds.right() || Rect.bottom() >= m_bounds.bottom()))
        m_boundsStale = true;
}

void TPanelAreaView::Fit()
{
    // Not under a dragged panel: the view would jump, or the page creep at its edge.
    if (!m_page || !m_held.isEmpty())
        return;
    if (m_boundsStale) {
        m_bounds = PanelsRect();
        m_boundsStale = false;
    }
    // right() and bottom() are the last pixels covered: bounds ending at (899, 419) give a minimum
    // size of 919 x 439.
    const QSize size = m_bounds.isNull() ? QSize(0, 0)
                                         : QSize(m_bounds.right() + kAreaMargin, m_bounds.bottom() + kAreaMargin);
    if (size != m_page->minimumSize())
        m_page->setMinimumSize(size);
}

void TPanelAreaView::Adopt(QWidget* Panel)
{
    if (m_entries.contains(Panel))
        return;
    Entry e;
    e.Widget = Panel;
    // A newcomer goes on top. Order keeps the stacking while panels are split between page and
    // shelf, where sibling order cannot tell it.
    e.Order = ++m_top;
    m_entries.insert(Panel, e);
    // The entry must exist by now, as Reindex does nothing for an unknown panel.
    Reindex(Panel, Panel->geometry());
    Panel->installEventFilter(this);
    if (Panel->property(kHeldProperty).toBool())
        m_held.insert(Panel);
}

// Removes every trace of a panel. Panel serves only as a key, and cells left empty are dropped.
void TPanelAreaView::Forget(QObject* Panel)
{
    const auto it = m_entries.find(Panel);
    if (it == m_entries.end())
        return;
    for (const Cell& c : CellsOf(it->Rect)) {
        auto cell = m_cells.find(c);
        if (cell != m_cells.end()) {
            cell->remove(Panel);
            if (cell->isEmpty())
                m_cells.erase(cell);
        }
    }
    if (QWidget* w = it->Widget)
        w->removeEventFilter(this);
    // Has to come before the erase, which destroys the Rect it reads.
    BoundsMayShrink(it->Rect);
    m_entries.erase(it);
    m_inView.remove(Panel);
    m_pending.remove(Panel);
    m_held.remove(Panel);
}

// Files the panel under each cell its rectangle touches. The old Rect tells which cells to leave,
// so it is replaced last. Bounds grow here at once but shrink only when Fit measures them again.
void TPanelAreaView::Reindex(QObject* Panel, const QRect& Rect)
{
    const auto it = m_entries.find(Panel);
    if (it == m_entries.end())
        return;
    const std::vector<Cell> before = CellsOf(it->Rect);
    const std::vector<Cell> after = CellsOf(Rect);
    // A move inside the same cells touches no sets: a panel spanning x 100 to 399 and shifted by
    // 50 stays in column 0.
    if (before != after) {
        for (const Cell& c : before) {
            auto cell = m_cells.find(c);
            if (cell != m_cells.end()) {
                cell->remove(Panel);
                if (cell->isEmpty())
                    m_cells.erase(cell);
            }
        }
        for (const Cell& c : after)
            m_cells[c].insert(Panel);
    }
    if (it->Rect != Rect) {
        BoundsMayShrink(it->Rect);
        if (it->Widget && Wanted(it->Widget, *it))
            m_bounds |= Rect;
    }
    it->Rect = Rect;
}

// Cells come in a fixed order, which lets Reindex compare two lists directly. A 446 x 105 panel at
// (500, 0) ends at x 945 and gives (0, 0) and (1, 0).
std::vector<TPanelAreaView::Cell> TPanelAreaView::CellsOf(const QRect& Rect) const
{
    std::vector<Cell> cells;
    if (Rect.isNull())
        return cells;
    const QRect r = Rect.normalized();
    for (int x = AreaCellOf(r.left()); x <= AreaCellOf(r.right()); ++x)
        for (int y = AreaCellOf(r.top()); y <= AreaCellOf(r.bottom()); ++y)
            cells.emplace_back(x, y);
    return cells;
}

// Gathers a burst of changes into one queued pass. Waiting also keeps a panel from changing parent
// in the middle of delivering its own event.
void TPanelAreaView::SchedulePending(QObject* Panel)
{
    m_pending.insert(Panel);
    if (m_pendingPosted)
        return;
    m_pendingPosted = true;
    QMetaObject::invokeMethod(this, [this] { UpdatePending(); }, Qt::QueuedConnection);
}

void TPanelAreaView::UpdateAll()
{
    if (!m_page || !m_shelf)
        return;
    const QRect seen = Seen();
    QSet<QObject*> wanted;
    // Cells only propose candidates, since they reach beyond the view; Belongs then tests the
    // rectangle itself.
    for (const Cell& c : CellsOf(seen)) {
        const auto cell = m_cells.constFind(c);
        if (cell == m_cells.cend())
            continue;
        for (QObject* o : *cell) {
            const Entry& e = m_entries[o];
            if (Belongs(o, e, seen))
                wanted.insert(o);
        }
    }
    // A held panel may lie outside the cells in view and would be missed above.
    for (QObject* o : std::as_const(m_held))
        if (Belongs(o, m_entries[o], seen))
            wanted.insert(o);
    // Walks a copy, because ToShelf and Forget remove from m_inView.
    const QSet<QObject*> shown = m_inView;
    for (QObject* o : shown)
        if (!wanted.contains(o)) {
            if (QWidget* w = m_entries.value(o).Widget)
                ToShelf(w);
            else
                Forget(o);
        }
    std::vector<QObject*> entering;
    for (QObject* o : std::as_const(wanted))
        if (!m_inView.contains(o))
            entering.push_back(o);
    ToPageInOrder(std::move(entering));
    UpdatePending();
}

void TPanelAreaView::UpdatePending(bool Fitting)
{
    m_pendingPosted = false;
    if (!m_page || !m_shelf) {
        m_pending.clear();
        return;
    }
    const QRect seen = Seen();
    // Taken out first, because Forget removes from m_pending while this loop runs.
    const QSet<QObject*> pending = std::exchange(m_pending, {});
    std::vector<QObject*> entering;
    for (QObject* o : pending) {
        const auto it = m_entries.constFind(o);
        if (it == m_entries.cend())
            continue;
        QWidget* w = it->Widget;
        if (!w) {
            Forget(o);
            continue;
        }
        // Moved or sized while hidden, which Qt does not tell.
        if (w->geometry() != it->Rect)
            Reindex(o, w->geometry());
        const bool in = Belongs(o, *it, seen);
        if (!in) {
            // A panel its owner hid goes to the shelf as well, since Belongs requires it to be
            // wanted.
            if (w->parentWidget() == m_page)
                ToShelf(w);
        } else if (!m_inView.contains(o) || w->parentWidget() != m_page) {
            // Includes a panel already on the page but not yet counted in view, as after Place;
            // ToPage then only stacks, shows and records it.
            entering.push_back(o);
        }
    }
    ToPageInOrder(std::move(entering));
    if (Fitting)
        Fit();
}

void TPanelAreaView::ToPageInOrder(std::vector<QObject*> Entering)
{
    // Lower ones first, each then stacked under the ones above it.
    std::sort(Entering.begin(), Entering.end(),
              [this](QObject* a, QObject* b) { return m_entries.value(a).Order < m_entries.value(b).Order; });
    for (QObject* o : Entering)
        if (QWidget* w = m_entries.value(o).Widget)
            ToPage(w);
}

void TPanelAreaView::ToPage(QWidget* Panel)
{
    const quint64 order = m_entries.value(Panel).Order;
    // The panel just above it among those in the view, if any.
    QWidget* above = nullptr;
    quint64 aboveOrder = 0;
    // Finds the lowest Order above the panel's own: with 3, 7 and 9 in view, a panel of order 5
    // goes under 7.
    for (QObject* o : std::as_const(m_inView)) {
        const Entry& e = m_entries[o];
        if (o != Panel && e.Widget && e.Order > order && (!above || e.Order < aboveOrder)) {
            above = e.Widget;
            aboveOrder = e.Order;
        }
    }
    m_moving = true;
    if (Panel->parentWidget() != m_page)
        Panel->setParent(m_page);
    if (above && above->parentWidget() == m_page)
        Panel->stackUnder(above);
    // Needed after setParent, and done while m_moving is set so that the filter does not take it
    // for a change by the owner.
    Panel->show();
    m_moving = false;
    m_inView.insert(Panel);
}

void TPanelAreaView::ToShelf(QWidget* Panel)
{
    m_moving = true;
    // The change of parent hides the panel without marking it as hidden by its owner, so it still
    // counts as wanted when the view reaches it again.
    Panel->setParent(m_shelf);
    m_moving = false;
    m_inView.remove(Panel);
}

bool TPanelAreaView::eventFilter(QObject* Watched, QEvent* Event)
{
    if (!m_page)
        return false;
    const QEvent::Type type = Event->type();
    if (Watched == m_page || Watched == m_shelf) {
        if (type == QEvent::ChildAdded || type == QEvent::ChildRemoved) {
            QObject* child = static_cast<QChildEvent*>(Event)->child();
            // Without this test, the view's own move to the shelf would arrive as a removed child
            // and Forget the panel.
            if (m_moving || child == m_shelf)
                return false;
            if (type == QEvent::ChildRemoved) {
                Forget(child); // may be half gone: used as a key only
            } else if (IsPanelBody(child)) {
                Adopt(static_cast<QWidget*>(child));
                SchedulePending(child);
            }
        } else if (Watched == m_page && type == QEvent::Move && !m_moving) {
            UpdateAll(); // scrolled
        } else if (Watched == m_page && type == PlacesChangedEvent()) {
            Resync();
            return true;
        }
        return false;
    }
    if (m_area && Watched == m_area->viewport()) {
        if (type == QEvent::Resize && !m_moving)
            UpdateAll();
        return false;
    }
    if (m_moving || !m_entries.contains(Watched))
        return false;
    switch (type) {
    case QEvent::Move:
    case QEvent::Resize:
        // The place is recorded at once because UpdateAll may run before the queued pass; only the
        // change of parent waits.
        Reindex(Watched, static_cast<QWidget*>(Watched)->geometry());
        SchedulePending(Watched);
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // Shown: its place joins the bounds; hidden: they may shrink.
        if (type == QEvent::HideToParent)
            BoundsMayShrink(m_entries[Watched].Rect);
        else
            m_bounds |= static_cast<QWidget*>(Watched)->geometry();
        SchedulePending(Watched);
        break;
    case QEvent::DynamicPropertyChange:
        if (static_cast<QDynamicPropertyChangeEvent*>(Event)->propertyName() == kHeldProperty) {
            if (Watched->property(kHeldProperty).toBool())
                m_held.insert(Watched);
            else
                m_held.remove(Watched);
            // On release this pass also fits the page, which Fit refuses while a panel is held.
            SchedulePending(Watched);
        }
        break;
    case QEvent::ZOrderChange: {
        // Raised or lowered by its owner: it keeps that place among the others.
        auto* w = static_cast<QWidget*>(Watched);
        // Qt keeps child widgets in stacking order, lowest first, so last means raised and first
        // means lowered. Any place in between leaves Order as it was.
        const QObjectList& siblings = w->parentWidget() ? w->parentWidget()->children() : QObjectList();
        Entry& e = m_entries[Watched];
        if (!siblings.isEmpty() && siblings.last() == w)
            e.Order = ++m_top;
        else if (!siblings.isEmpty() && siblings.first() == w)
            e.Order = --m_bottom;
        break;
    }
    default:
        break;
    }
    return false;
}

TUnseenRest::TUnseenRest(QWidget* Body, QObject* Owner)
    : QObject(Owner)
    , m_body(Body)
{
    if (Body)
        Body->installEventFilter(this);
    // A body that is already on the shelf starts out resting.
    Update();
}

// Tells whether the timer was asked to run, even while it rests.
bool TUnseenRest::Wanted(const QTimer* Timer) const
{
    for (const auto& [t, wanted] : m_timers)
        if (t == Timer)
            return wanted;
    return false;
}

// Records the wish even while the body is unseen; Update starts the timer when it comes back. One
// entry serves each timer, however often it is started.
void TUnseenRest::Start(QTimer* Timer)
{
    if (!Timer)
        return;
    auto it = std::find_if(m_timers.begin(), m_timers.end(), [Timer](const auto& e) { return e.first == Timer; });
    if (it == m_timers.end())
        it = m_timers.insert(m_timers.end(), {QPointer<QTimer>(Timer), true});
    it->second = true;
    if (!m_unseen)
        Timer->start();
}

void TUnseenRest::Stop(QTimer* Timer)
{
    if (!Timer)
        return;
    // Clearing the wish keeps Update from starting the timer again later.
    for (auto& [t, wanted] : m_timers)
        if (t == Timer)
            wanted = false;
    Timer->stop();
}

void TUnseenRest::Update()
{
    // Rests on a Hide event rather than on the hidden state, so a body not shown yet does not
    // count as unseen unless it is shelved.
    const bool unseen = m_hiddenAfterShown || TPanelAreaView::OnShelf(m_body);
    if (unseen == m_unseen)
        return;
    m_unseen = unseen;
    // m_unseen is already updated, so a Start made inside Seen takes effect at once, and the
    // isActive test below does not restart that timer.
    if (!unseen && Seen)
        Seen();
    for (auto& [t, wanted] : m_timers) {
        if (!t)
            continue;
        if (unseen)
            t->stop();
        else if (wanted && !t->isActive())
            t->start();
    }
}

bool TUnseenRest::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == m_body) {
        switch (Event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            // Qt also sends these events when a parent of the body is shown or hidden, so the
            // timers follow that too.
            m_hiddenAfterShown = Event->type() == QEvent::Hide;
            Update();
            break;
        case QEvent::ParentChange:
            // Leaving the shelf does not end the rest of a body hidden on its way there; the Show
            // that follows does.
            Update();
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace corvane
