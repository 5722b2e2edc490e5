#pragma once
// Small habits windows share so that they behave like dialogs: lists that
// show their texts whole, and Esc that closes.
class QAbstractItemView;
class QWidget;

namespace corvane {

// Widens every shown column of a table or tree view to its longest text and
// its caption, so that nothing is cut; a column is never narrowed. Windows run
// it when their list is filled.
void FitColumnsToTexts(QAbstractItemView* View);
// Runs FitColumnsToTexts whenever the view's model gains rows or texts.
void KeepColumnsFitted(QAbstractItemView* View);

// Esc that no control of the window took closes the window, as it closes a dialog.
void CloseOnEscape(QWidget* Window);

} // namespace corvane
