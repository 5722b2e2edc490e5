#pragma once
// Small habits windows share so that they behave like dialogs: lists that
// show their texts whole, and Esc that closes.
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QAction;
class QModelIndex;
class QWidget;

namespace corvane {

// The width a cell needs to show its text whole: the model's text measured in
// the cell's font (the model's font role over the view's), its picture, its
// check box and the style's margins. Asks the view for no row's layout.
int CellTextWidth(const QAbstractItemView* View, const QModelIndex& Index);

// Widens every shown column of a table or tree view to its longest text and
// its caption, so that nothing is cut; a column is never narrowed. Windows run
// it when their list is filled. Reads each row's texts once.
void FitColumnsToTexts(QAbstractItemView* View);

// Keeps a view's columns (all, or those listed) as wide as their texts while
// the model changes: rows added or changed are measured alone, a reset or a
// new order measures every row once.
class TColumnFitter : public QObject {
public:
    TColumnFitter(QAbstractItemView* View, QList<int> Columns);
    // A column for which this answers true is left as it is (the user sized it).
    std::function<bool(int Column)> Held;
    // Grows the window, within its screen, until the fitted columns show whole.
    bool WidenWindow = false;

    void FitAll();
    void FitRows(const QModelIndex& Parent, int First, int Last);
    // True while it resizes a column (not the user).
    bool Fitting() const { return m_fitting; }

private:
    void Fit(const QModelIndex& Parent, int First, int Last, int FirstColumn, int LastColumn);
    bool Fitted(int Column) const;

    QPointer<QAbstractItemView> m_view;
    QList<int> m_columns;
    bool m_fitting = false;
};

// Runs a TColumnFitter on the view for as long as the view lives.
TColumnFitter* KeepColumnsFitted(QAbstractItemView* View, QList<int> Columns = {},
                                 std::function<bool(int Column)> Held = {});

// Grows View's window (within the screen it is on) so that every shown column
// of View lies inside its viewport.
void WidenWindowToColumns(QAbstractItemView* View);

// Esc that no control of the window took closes the window, as it closes a dialog.
void CloseOnEscape(QWidget* Window);
// For a window with a Close or Cancel: Esc runs that command, so the window
// goes exactly as the command makes it go (its question, its hiding), and
// does nothing while the command is disabled.
void CloseOnEscape(QWidget* Window, QAbstractButton* Command);
void CloseOnEscape(QWidget* Window, QAction* Command);

} // namespace corvane
