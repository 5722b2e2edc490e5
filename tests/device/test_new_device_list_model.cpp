// The table of new devices both the search and the inbound server show: its
// headers, the check column and the tooltip a list gives only where it has one.
#include "device/uNewDeviceListModel.h"

#include <gtest/gtest.h>

namespace {

class TwoRows : public TNewDeviceListModel {
protected:
    int Rows() const override { return 2; }
    bool Chosen(int Row) const override { return Row == 1; }
    QString Text(int Row, int Column) const override { return QStringLiteral("%1/%2").arg(Row).arg(Column); }
    QVariant ToolTip(int Row) const override { return Row == 1 ? QVariant(QStringLiteral("moved")) : QVariant(); }
};

} // namespace

TEST(NewDeviceListModel, ChecksTextsAndTooltipsByColumnAndRole)
{
    TwoRows model;
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0) << "a flat table";
    const QStringList headers{QString(), QStringLiteral("Proposed description"), QStringLiteral("IP"),
                              QStringLiteral("Port"), QStringLiteral("Type")};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), headers[c]) << c;
    EXPECT_FALSE(model.headerData(1, Qt::Vertical).isValid());

    // The check column holds only the check state; the others only text (and a tooltip).
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_FALSE(model.data(model.index(1, 0)).isValid());
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.data(model.index(1, 4)).toString(), QStringLiteral("1/4"));
    EXPECT_FALSE(model.data(model.index(1, 4), Qt::CheckStateRole).isValid());
    EXPECT_EQ(model.data(model.index(1, 2), Qt::ToolTipRole).toString(), QStringLiteral("moved"));
    EXPECT_FALSE(model.data(model.index(0, 2), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(model.index(2, 1)).isValid()) << "no third row";
}
