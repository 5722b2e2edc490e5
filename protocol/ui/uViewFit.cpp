/*
 * Widens the columns of table and tree views until their texts fit, and lets Escape close a window
 * or run a command. A TColumnFitter measures cells with CellTextWidth and resizes header sections;
 * KeepColumnsFitted ties it to the model's signals, so later changes go through the same Fit.
 * WidenWindowToColumns can then grow the window by what the view lacks. Escape handling is
 * separate: an event filter owned by the window runs a stored function.
 */
#include "protocol/ui/uViewFit.h"

#include "protocol/ui/uWindowKit.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QCursor>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Other kinds of view give null, on which Fit and WidenWindowToColumns do nothing.
QHeaderView* FittedHeaderOf(const QAbstractItemView* View)
{
    if (auto* table = qobject_cast<const QTableView*>(View))
        return table->horizontalHeader();
    if (auto* tree = qobject_cast<const QTreeView*>(View))
        return tree->header();
    return nullptr;
}

// Counts the valid ancestors: a top-level index gives 0, its child 1.
int TreeDepthOf(QModelIndex Index)
{
    int depth = 0;
    while ((Index = Index.parent()).isValid())
        ++depth;
    return depth;
}

} // namespace

int CellTextWidth(const QAbstractItemView* View, const QModelIndex& Index)
{
    const QStyle* style = View->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, View) + 1;
    QFont font = View->font();
    // What the cell's own font sets explicitly wins; resolve() takes the rest from the view's
    // font.
    if (const QVariant own = Index.data(Qt::FontRole); own.isValid())
        font = qvariant_cast<QFont>(own).resolve(font);
    const QFontMetricsF metrics(font);
    qreal text = 0;
    const QString shown = Index.data(Qt::DisplayRole).toString();
    for (const QStringView line : QStringView(shown).split(QLatin1Char('\n')))
        text = std::max(text, metrics.horizontalAdvance(line.toString()));
    // Rounded up so that no fraction of a pixel is cut: a text of 50.3 with a margin of 3 needs 51
    // + 6 + 1 = 58.
    int width = int(std::ceil(text)) + 2 * margin + 1;
    const QVariant picture = Index.data(Qt::DecorationRole);
    if (picture.isValid()) {
        // Icons are counted at the view's icon size. Pixmaps and images count at their own logical
        // size, so 32 pixels at ratio 2 take 16. If the size is still invalid, the style's small
        // icon size stands in.
        QSize size = View->iconSize();
        if (picture.canConvert<QPixmap>() && picture.typeId() == QMetaType::QPixmap)
            size = qvariant_cast<QPixmap>(picture).deviceIndependentSize().toSize();
        else if (picture.typeId() == QMetaType::QImage)
            size = qvariant_cast<QImage>(picture).deviceIndependentSize().toSize();
        if (!size.isValid()) {
            const int icon = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, View);
            size = QSize(icon, icon);
        }
        width += size.width() + 2 * margin;
    }
    if (Index.data(Qt::CheckStateRole).isValid())
        width += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, View) + 2 * margin;
    // The branch indentation narrows the room for text in column 0. At depth 2 with a decorated
    // root and an indentation of 20 it adds 20 * (2 + 1) = 60.
    if (Index.column() == 0) {
        if (auto* tree = qobject_cast<const QTreeView*>(View))
            width += tree->indentation() * (TreeDepthOf(Index) + (tree->rootIsDecorated() ? 1 : 0));
    }
    return width;
}

void FitColumnsToTexts(QAbstractItemView* View)
{
    // The temporary fitter measures once and is destroyed at the end of the statement, which also
    // takes it off the view's child list.
    TColumnFitter(View, {}).FitAll();
}

TColumnFitter::TColumnFitter(QAbstractItemView* View, QList<int> Columns)
    : QObject(View)
    , m_view(View)
    , m_columns(std::move(Columns))
{
}

bool TColumnFitter::Fitted(int Column) const
{
    // An empty list stands for every column; Held can still exclude one.
    return (m_columns.isEmpty() || m_columns.contains(Column)) && !(Held && Held(Column));
}

void TColumnFitter::FitAll()
{
    if (!m_view || !m_view->model())
        return;
    QAbstractItemModel* model = m_view->model();
    const int columns = model->columnCount(m_view->rootIndex());
    // With no rows the last row is -1, so the row loop in Fit does not run and only the captions
    // are fitted.
    Fit(m_view->rootIndex(), 0, model->rowCount(m_view->rootIndex()) - 1, 0, columns - 1);
}

void TColumnFitter::FitRows(const QModelIndex& Parent, int First, int Last)
{
    if (m_view && m_view->model())
        Fit(Parent, First, Last, 0, m_view->model()->columnCount(Parent) - 1);
}

void TColumnFitter::Fit(const QModelIndex& Parent, int First, int Last, int FirstColumn, int LastColumn)
{
    QHeaderView* header = FittedHeaderOf(m_view);
    QAbstractItemModel* model = m_view ? m_view->model() : nullptr;
    if (!header || !model)
        return;
    // Rows of a tree's collapsed branch are not measured until shown.
    if (Parent.isValid() && Parent != m_view->rootIndex()) {
        auto* tree = qobject_cast<QTreeView*>(m_view.data());
        if (!tree || !tree->isExpanded(Parent))
            return;
    }
    bool widened = false;
    for (int c = std::max(0, FirstColumn); c <= LastColumn && c < header->count(); ++c) {
        // A hidden or zero-wide column stays so; a self-sizing one needs no help.
        if (!Fitted(c) || header->isSectionHidden(c) || header->sectionSize(c) == 0
            || header->sectionResizeMode(c) != QHeaderView::Interactive)
            continue;
        // The caption sets the starting width, unless the header is hidden and there is no caption
        // to show.
        int wanted = header->isHidden() ? 0 : header->sectionSizeHint(c);
        for (int r = std::max(0, First); r <= Last; ++r)
            wanted = std::max(wanted, CellTextWidth(m_view, model->index(r, c, Parent)));
        if (wanted > header->sectionSize(c)) {
            // resizeSection emits sectionResized before it returns, so a slot on that signal can
            // ask Fitting() whether the fitter or the user moved the column.
            m_fitting = true;
            header->resizeSection(c, wanted);
            m_fitting = false;
            widened = true;
        }
    }
    // Done once after the loop, so the window grows in one step for all the widened columns.
    if (widened && WidenWindow)
        WidenWindowToColumns(m_view);
}

TColumnFitter* KeepColumnsFitted(QAbstractItemView* View, QList<int> Columns, std::function<bool(int)> Held)
{
    auto* fitter = new TColumnFitter(View, std::move(Columns));
    fitter->Held = std::move(Held);
    QAbstractItemModel* model = View->model();
    // The connections below bind to the model set at this moment, so the view needs its model
    // before this call.
    if (!model)
        return fitter;
    QObject::connect(model, &QAbstractItemModel::rowsInserted, fitter,
                     [fitter](const QModelIndex& Parent, int First, int Last) { fitter->FitRows(Parent, First, Last); });
    QObject::connect(model, &QAbstractItemModel::dataChanged, fitter,
                     [fitter](const QModelIndex& TopLeft, const QModelIndex& BottomRight) {
                         // The changed rows are measured across all their fitted columns, not only
                         // the changed ones.
                         fitter->FitRows(TopLeft.parent(), TopLeft.row(), BottomRight.row());
                     });
    QObject::connect(model, &QAbstractItemModel::modelReset, fitter, [fitter] { fitter->FitAll(); });
    QObject::connect(model, &QAbstractItemModel::layoutChanged, fitter, [fitter] { fitter->FitAll(); });
    fitter->FitAll();
    return fitter;
}

void WidenWindowToColumns(QAbstractItemView* View)
{
    QHeaderView* header = FittedHeaderOf(View);
    QWidget* window = View ? View->window() : nullptr;
    if (!header || !window)
        return;
    // Runs a pending layout now, so that the view's width read below is the current one.
    if (QLayout* layout = window->layout())
        layout->activate();
    int needed = header->length() + 2 * View->frameWidth();
    if (auto* table = qobject_cast<QTableView*>(View); table && !table->verticalHeader()->isHidden())
        needed += table->verticalHeader()->sizeHint().width();
    // Room for the vertical scroll bar is kept even while it is not showing, so that its
    // appearance does not cover the last column.
    if (View->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        needed += View->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, View);
    const int missing = needed - View->width();
    if (missing <= 0)
        return;
    const QRect area = AvailableAreaAt(window->isVisible() ? window->geometry().center() : QCursor::pos());
    // The window stops at the screen's available width but is never shrunk. At 600 wide, missing
    // 300 in an area of 800, it becomes 800; one already 1000 wide there stays at 1000.
    const int width = std::min(window->width() + missing, std::max(window->width(), area.width()));
    if (width > window->width())
        window->resize(width, window->height());
}

namespace {

class TEscapeCloser : public QObject {
public:
    // The window is the parent, so the filter lives exactly as long as there is a window to watch.
    TEscapeCloser(QWidget* Window, std::function<void()> Run) : QObject(Window), m_run(std::move(Run)) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // A key no child took comes to the window itself.
        if (Event->type() == QEvent::KeyPress && Watched == parent()) {
            const auto* key = static_cast<QKeyEvent*>(Event);
            // Escape with Shift, Ctrl or another modifier is passed on untouched.
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                m_run();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_run;
};

} // namespace

void CloseOnEscape(QWidget* Window)
{
    // The raw pointer in the lambda cannot dangle while the filter runs, because the filter is the
    // window's child.
    Window->installEventFilter(new TEscapeCloser(Window, [Window] { Window->close(); }));
}

void CloseOnEscape(QWidget* Window, QAbstractButton* Command)
{
    // The button may be deleted before the window. The pointer is then null and Escape runs
    // nothing, though the key still counts as handled.
    const QPointer<QAbstractButton> command(Command);
    Window->installEventFilter(new TEscapeCloser(Window, [command] {
        if (command && command->isEnabled())
            command->click();
    }));
}

void CloseOnEscape(QWidget* Window, QAction* Command)
{
    // Guarded like the button above; trigger() takes the place of click().
    const QPointer<QAction> command(Command);
    Window->installEventFilter(new TEscapeCloser(Window, [command] {
        if (command && command->isEnabled())
            command->trigger();
    }));
}

} // namespace corvane
