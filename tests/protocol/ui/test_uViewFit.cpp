/*
 * Checks column fitting from two sides. One test feeds a shown table row by row under a delegate
 * that counts size requests, which tells whether fitting went through the view, and then compares
 * each column with the view's own hint. The other measures single tree cells and holds the result
 * between what the delegate needs and a small surplus.
 */
#include "protocol/ui/uViewFit.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

// Counts how often the view asks for a cell's size.
class MeasureCounter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++asked;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int asked = 0;
};

// Rows added one at a time are measured alone: the fit reads the model's
// texts, and asks the view to lay out no row, however many are there.
TEST(ViewFit, RowsAddedOneByOneAreMeasuredAloneAndShowWhole)
{
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("From"), QStringLiteral("To equipment")});
    QTableView view;
    view.setModel(&model);
    MeasureCounter counter;
    view.setItemDelegate(&counter);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    KeepColumnsFitted(&view);
    // Showing the view and the first fit may ask for sizes, so the count starts only here.
    counter.asked = 0;
    // The caller texts grow from no trailing w to 49 and then start over, so a short row after a
    // wide one must not narrow the column.
    for (int i = 0; i < 300; ++i)
        model.appendRow({new QStandardItem(QStringLiteral("2026-12-17 10:%1").arg(i % 60)),
                         new QStandardItem(QStringLiteral("sip:caller%1@").arg(i) + QString(i % 50, QLatin1Char('w'))),
                         new QStandardItem(QStringLiteral("Studio %1").arg(i))});
    model.item(7, 2)->setText(QStringLiteral("A much longer equipment name than the others"));
    EXPECT_EQ(counter.asked, 0) << "the fit asked the view for rows' sizes";
    // This hint goes through the delegate and can raise the counter, so it comes after the zero
    // check. The cast is needed because QTableView makes the method protected.
    for (int c = 0; c < 3; ++c)
        EXPECT_GE(view.columnWidth(c), static_cast<QAbstractItemView&>(view).sizeHintForColumn(c))
            << "column " << c << " cuts a text";
    // The view does not own its delegate, and counter, declared later, is destroyed before the
    // view.
    view.setItemDelegate(nullptr);
}

// Each kind of cell is measured wide enough for all the view draws in it.
TEST(ViewFit, CellWidthHoldsWhatTheCellDraws)
{
    QStandardItemModel model;
    QTreeView tree;
    tree.setModel(&model);
    auto* parent = new QStandardItem(QStringLiteral("Parent row"));
    model.appendRow(parent);
    QFont bold = tree.font();
    bold.setBold(true);
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    struct Case {
        const char* what;
        QStandardItem* item;
    };
    const QList<Case> cases = {
        {"plain", new QStandardItem(QStringLiteral("CONNECTED since 12:00:00"))},
        {"two lines", new QStandardItem(QStringLiteral("Desk\nRack B with a long second line"))},
        {"bold", [&] { auto* i = new QStandardItem(QStringLiteral("CONNECTED_NO_SYNC")); i->setFont(bold); return i; }()},
        {"picture", [&] { auto* i = new QStandardItem(QStringLiteral("Studio")); i->setData(picture, Qt::DecorationRole); return i; }()},
        {"check", [&] { auto* i = new QStandardItem(QStringLiteral("Line")); i->setCheckable(true); i->setCheckState(Qt::Checked); return i; }()},
    };
    for (const Case& c : cases)
        parent->appendRow(c.item);
    tree.expandAll();
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    // initFrom fills the font metrics but not the font, so that is set by hand.
    option.font = tree.font();
    option.decorationSize = tree.iconSize().isValid() ? tree.iconSize() : QSize(16, 16);
    for (const Case& c : cases) {
        const QModelIndex index = c.item->index();
        const int drawn = tree.itemDelegateForIndex(index)->sizeHint(option, index).width();
        EXPECT_GE(CellTextWidth(&tree, index), drawn) << c.what;
        // The surplus allowed is two indentation steps, as these rows stand one level below a root
        // row, plus 8 pixels: with an indentation of 20, at most 48 over the drawn width.
        EXPECT_LE(CellTextWidth(&tree, index), drawn + tree.indentation() * 2 + 8) << c.what;
    }
}

} // namespace
} // namespace corvane::test
