#include "shell/uEventsListModel.h"

#include "device/ui/uShownText.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

QStringList row(const QString& event) { return {"12/15/2026", "10:00:00", "Studio A", "Corvane Brisal", event}; }

} // namespace

// The list keeps the newest rows only; the newest stays at the top.
TEST(EventsListModel, KeepsTheNewestRowsOnly)
{
    TEventsListModel model;
    const int total = TEventsListModel::kMaxRows + 5;
    for (int i = 0; i < total; ++i)
        model.InsertTop(row(QString::number(i)), i % 26);
    ASSERT_EQ(model.rowCount(), TEventsListModel::kMaxRows);
    EXPECT_EQ(model.RowTexts(0).last(), QString::number(total - 1));
    EXPECT_EQ(model.RowTexts(model.rowCount() - 1).last(), QString::number(5)); // rows 0 to 4 went
    EXPECT_EQ(model.data(model.index(model.rowCount() - 1, TEventsListModel::ColEvent)).toString(), "5");
}

// A device's text in a tooltip shows as the characters it holds, cut: a
// status with markup opens no file and a long one gives no endless tooltip.
TEST(EventsListModel, ToolTipShowsTheDeviceTextAsPlainCutText)
{
    TEventsListModel model;
    const QString markup = QStringLiteral("Channel 1 <img src=\"file:///tmp/corvane-fifo\"><b>x</b> & more");
    model.InsertTop(row(markup), 11);
    const QString tip = model.data(model.index(0, TEventsListModel::ColEvent), Qt::ToolTipRole).toString();
    EXPECT_TRUE(Qt::mightBeRichText(tip)); // so that the escapes below are read as characters
    QTextDocument shown;
    shown.setHtml(tip);
    EXPECT_EQ(shown.toPlainText(), markup);
    EXPECT_FALSE(tip.contains(QLatin1String("<img")));
    EXPECT_EQ(model.data(model.index(0, TEventsListModel::ColEvent)).toString(), markup); // the list itself shows it all

    model.InsertTop(row(QString(5000, QLatin1Char('w'))), 11);
    shown.setHtml(model.data(model.index(0, TEventsListModel::ColEvent), Qt::ToolTipRole).toString());
    EXPECT_EQ(shown.toPlainText().size(), corvane::kShownTextMaxChars);
    EXPECT_TRUE(shown.toPlainText().endsWith(QLatin1String("...")));
    EXPECT_TRUE(model.data(model.index(0, TEventsListModel::ColEvent), Qt::ToolTipRole).isValid());
    EXPECT_EQ(corvane::PlainToolTip(QString()), QString());
    // A cut never splits a character made of two halves.
    QString emoji;
    for (int i = 0; i < 200; ++i)
        emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString cut = corvane::CutShownText(emoji, 10);
    EXPECT_EQ(cut, emoji.left(6) + QStringLiteral("...")); // 7 would end inside the fourth face
}
