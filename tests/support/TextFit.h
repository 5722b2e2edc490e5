#pragma once
// Checks that a window shows its texts whole: every shown column of a list is
// as wide as its longest text and its caption and in sight, a label as wide as its text.
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

namespace corvane::test {

// Columns: all shown ones when empty.
inline void ExpectColumnsShowTheirTexts(QAbstractItemView* View, const char* Name, const QList<int>& Columns = {})
{
    ASSERT_NE(View, nullptr) << Name;
    auto* table = qobject_cast<QTableView*>(View);
    auto* tree = qobject_cast<QTreeView*>(View);
    QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
    ASSERT_NE(header, nullptr) << Name;
    ASSERT_GT(View->model()->rowCount(), 0) << Name << ": a list with rows is checked";
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0 || (!Columns.isEmpty() && !Columns.contains(c)))
            continue;
        const int needed = std::max(header->isHidden() ? 0 : header->sectionSizeHint(c), View->sizeHintForColumn(c));
        EXPECT_GE(header->sectionSize(c), needed)
            << Name << " column " << c << " ("
            << View->model()->headerData(c, Qt::Horizontal).toString().toStdString() << ") cuts its text";
    }
}

// Every shown column lies inside the list's viewport, with no scrolling, or
// the window has already grown to its screen's width.
inline void ExpectColumnsInSight(QAbstractItemView* View, const char* Name)
{
    ASSERT_NE(View, nullptr) << Name;
    auto* table = qobject_cast<QTableView*>(View);
    auto* tree = qobject_cast<QTreeView*>(View);
    QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
    ASSERT_NE(header, nullptr) << Name;
    QCoreApplication::sendPostedEvents(); // the layouts follow a window that grew
    const QScreen* screen = View->window()->screen();
    if (screen && View->window()->width() >= screen->availableGeometry().width())
        return;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
            continue;
        EXPECT_LE(header->sectionPosition(c) + header->sectionSize(c), View->viewport()->width())
            << Name << " column " << c << " ("
            << View->model()->headerData(c, Qt::Horizontal).toString().toStdString()
            << ") is seen only after scrolling; the window is " << View->window()->width() << " wide";
    }
}

inline void ExpectLabelShowsItsText(const QLabel* Label)
{
    ASSERT_NE(Label, nullptr);
    if (Label->wordWrap())
        EXPECT_GE(Label->height(), Label->heightForWidth(Label->width())) << Label->objectName().toStdString();
    else
        EXPECT_GE(Label->contentsRect().width(), Label->fontMetrics().horizontalAdvance(Label->text()))
            << Label->objectName().toStdString() << ": '" << Label->text().toStdString() << "' is cut";
}

} // namespace corvane::test
