#pragma once
// Drives a contact books manager as a user would: its controls by name, a
// click on a book's node or a row, its toolbar commands, the names shown.
#include "calls/ui/ufmBooksManagementII.h"

#include <QAction>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace corvane::test {

struct BooksWindowDriver {
    template <class T>
    T* child(const char* name) const
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    QTreeWidget* devices() const { return child<QTreeWidget>("Tv1"); }
    QTableView* grid() const { return child<QTableView>("cxGrid2"); }
    void clickNode(QTreeWidget* tree, int index)
    {
        QTreeWidgetItem* node = tree->topLevelItem(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }
    QPoint rowPoint(int row) const { return grid()->visualRect(grid()->model()->index(row, 1)).center(); }
    void clickRow(int row, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, mods, rowPoint(row));
    }
    // A real double click starts with a press on the same row.
    void doubleClickRow(int row)
    {
        clickRow(row);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, rowPoint(row));
    }
    void trigger(const char* action) { child<QAction>(action)->trigger(); }
    QStringList names() const
    {
        QStringList out;
        for (const TContact& c : window->ShownContacts())
            out << c.Name;
        return out;
    }

    QPointer<TfmBooksManagementII> window;
};

} // namespace corvane::test
