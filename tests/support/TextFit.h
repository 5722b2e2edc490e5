#pragma once
// Checks that a window shows its texts whole: every shown column of a list is
// as wide as its longest text and its caption, a label as wide as its text.
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

namespace corvane::test {

inline void ExpectColumnsShowTheirTexts(QAbstractItemView* View, const char* Name)
{
    ASSERT_NE(View, nullptr) << Name;
    auto* table = qobject_cast<QTableView*>(View);
    auto* tree = qobject_cast<QTreeView*>(View);
    QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
    ASSERT_NE(header, nullptr) << Name;
    ASSERT_GT(View->model()->rowCount(), 0) << Name << ": a list with rows is checked";
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
            continue;
        const int needed = std::max(header->isHidden() ? 0 : header->sectionSizeHint(c), View->sizeHintForColumn(c));
        EXPECT_GE(header->sectionSize(c), needed)
            << Name << " column " << c << " ("
            << View->model()->headerData(c, Qt::Horizontal).toString().toStdString() << ") cuts its text";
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
