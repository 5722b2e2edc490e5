#pragma once
// The panel area as the user sees it through its scroll view. Only the panels
// that lie in the view are children of the area's page; the others wait on a
// hidden shelf inside the page, at the same places. A repaint walks the
// siblings of what it paints, so with every panel a sibling each repaint
// would cost the whole fleet; this way it costs what is seen. Panels move
// between page and shelf as the view scrolls or resizes and as they are
// placed, moved, shown or hidden; a panel hidden by its owner stays hidden.
// A panel keeps what it shows while on the shelf (its state is set either
// way), so it comes back showing its current state.
// Qt tells nothing of a hidden widget's move or resize: code that places or
// sizes panels that may lie on the shelf says so (PlacesChanged), and a panel
// is read again whenever it is shown, hidden or joins the area. The page is
// kept as large as the panels' places reach. A panel held by a drag stays on
// the page wherever it is carried.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QScrollArea;

namespace corvane {

class TPanelAreaView : public QObject {
public:
    // The area's page is Area's widget; the shelf is made inside it.
    explicit TPanelAreaView(QScrollArea* Area);
    ~TPanelAreaView() override;

    // Whether the widget is a panel's main panel (the only children the view manages).
    static bool IsPanelBody(const QObject* Widget);
    // Whether Panel lies in the panel area whose page is Page: in the view or on the shelf.
    static bool InArea(const QWidget* Panel, const QWidget* Page);
    // Whether Panel waits on a panel area's shelf, out of the view.
    static bool OnShelf(const QWidget* Panel);
    // Panels of the area of Widget (a panel of it, or its page) were placed or
    // sized: every place is read again and the view decided at once.
    static void PlacesChanged(QWidget* Widget);
    // A drag holds Panel (it stays on the page, in view or not) or lets it go.
    static void Hold(QWidget* Panel, bool Held);

    QWidget* Page() const;
    QWidget* Shelf() const { return m_shelf; }
    // Puts a panel's main panel into the area and shows it (on the shelf when
    // outside the view), at the place it has.
    void Place(QWidget* Panel);
    // The rectangle every panel of the area covers, shelved or not.
    QRect PanelsRect() const;
    // The page reaches every panel's place and no farther (left as it is
    // while a drag holds a panel). Done by each decision of the view.
    void Fit();
    // The page's part seen through the view.
    QRect Seen() const;
    // Panels in the view (children of the page) and on the shelf.
    int InView() const { return int(m_inView.size()); }
    int Shelved() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct Entry {
        QPointer<QWidget> Widget;
        QRect Rect;
        quint64 Order = 0; // stacking: higher lies above
    };
    using Cell = QPair<int, int>;

    // Reads every panel's place, then decides them all against the view.
    void Resync();
    void Adopt(QWidget* Panel);
    void Forget(QObject* Panel);
    void Reindex(QObject* Panel, const QRect& Rect);
    std::vector<Cell> CellsOf(const QRect& Rect) const;
    // Decides every panel against the view (the view moved or changed size).
    void UpdateAll();
    // Decides the panels whose place or visibility changed, then fits the page (Fitting).
    void UpdatePending(bool Fitting = true);
    void SchedulePending(QObject* Panel);
    bool Wanted(const QWidget* Panel, const Entry& E) const;
    // Whether the panel belongs on the page: wanted, and its place meets Seen or a drag holds it.
    bool Belongs(QObject* Panel, const Entry& E, const QRect& Seen) const;
    void BoundsMayShrink(const QRect& Rect);
    // Brings panels onto the page, keeping their stacking order.
    void ToPageInOrder(std::vector<QObject*> Entering);
    void ToPage(QWidget* Panel);
    void ToShelf(QWidget* Panel);

    QPointer<QScrollArea> m_area;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_shelf;
    QHash<QObject*, Entry> m_entries;
    QHash<Cell, QSet<QObject*>> m_cells;
    QSet<QObject*> m_inView;
    QSet<QObject*> m_pending;
    QSet<QObject*> m_held;
    QRect m_bounds; // covers every wanted panel's place; exact unless m_boundsStale
    bool m_boundsStale = false;
    bool m_pendingPosted = false;
    bool m_moving = false; // page and shelf trade a panel: its own events are ours
    quint64 m_top = 1u << 31;
    quint64 m_bottom = 1u << 31;
};

// A panel's blinks rest while its body is out of sight (on the area's shelf,
// or hidden after it was seen: its area or window hidden), so that idle work
// follows what is seen; the wanted ones start again when the body is seen.
// Until the body is first seen or shelved it counts as seen. The panel starts
// and stops those timers through it.
class TUnseenRest : public QObject {
public:
    TUnseenRest(QWidget* Body, QObject* Owner);
    bool Unseen() const { return m_unseen; }
    // Run when the body is seen again, before its timers start: what a
    // resting blink would show by now.
    std::function<void()> Seen;
    // The timer runs (started now, or once the body is seen).
    void Start(QTimer* Timer);
    void Stop(QTimer* Timer);
    bool Wanted(const QTimer* Timer) const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Update();
    QPointer<QWidget> m_body;
    std::vector<std::pair<QPointer<QTimer>, bool>> m_timers; // timer, wanted
    bool m_hiddenAfterShown = false;
    bool m_unseen = false;
};

} // namespace corvane
