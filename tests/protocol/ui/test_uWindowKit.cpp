#include "protocol/ui/uWindowKit.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

TEST(WindowKit, BgrColourNumbersKeepRedInTheLowByte)
{
    // The stored default 9803157 is 0x959595 grey; 255 is red, 0xff0000 blue.
    EXPECT_EQ(ColourFromBgr(255), QColor(255, 0, 0));
    EXPECT_EQ(ColourFromBgr(0xff0000), QColor(0, 0, 255));
    EXPECT_EQ(ColourFromBgr(3070626), QColor(162, 218, 46));
    EXPECT_EQ(BgrFromColour(QColor(0x12, 0x34, 0x56)), 0x563412);
    for (int value : {0, 9803157, 0xffffff, 3070626})
        EXPECT_EQ(BgrFromColour(ColourFromBgr(value)), value) << value;
}

TEST(WindowKit, PlacementStaysInsideTheAvailableArea)
{
    // A second screen to the right of the first, below a 30-pixel panel.
    const QRect area(1920, 30, 1280, 994);
    const QSize popup(370, 327);
    struct Case {
        QPoint wanted;
        QPoint expected;
        const char* what;
    };
    const Case cases[] = {
        {{2000, 100}, {2000, 100}, "inside stays"},
        {{3100, 900}, {3200 - 370, 1024 - 327}, "past the right and bottom edges moves in"},
        {{100, 0}, {1920, 30}, "left of the screen and above its panel moves in"},
        {{3200 - 370, 1024 - 327}, {3200 - 370, 1024 - 327}, "exactly at the edge stays"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceWithin(area, popup, c.wanted), c.expected) << c.what;
    // Larger than the area: its top-left edge, so the title bar stays reachable.
    EXPECT_EQ(PlaceWithin(QRect(0, 0, 800, 600), QSize(1000, 700), QPoint(300, 200)), QPoint(0, 0));
    // No screen known: the wanted place.
    EXPECT_EQ(PlaceWithin(QRect(), popup, QPoint(-5, 7)), QPoint(-5, 7));
}

TEST(WindowKit, ADialogCentresOnItsOwnerAndStaysOnTheOwnersScreen)
{
    const QRect area = AvailableAreaAt(QPoint(0, 0));
    ASSERT_TRUE(area.isValid());
    QWidget owner;
    owner.setGeometry(area.left() + 40, area.top() + 30, 200, 160);
    owner.show();
    QWidget dialog(&owner, Qt::Dialog);
    dialog.resize(120, 80);
    CentreOnOwnerScreen(&dialog, &owner);
    EXPECT_EQ(dialog.frameGeometry().center(), owner.frameGeometry().center());

    // An owner near the screen's corner: centred over it would leave the screen.
    owner.move(area.right() - 100, area.bottom() - 60);
    QWidget big(&owner, Qt::Dialog);
    big.resize(400, 300);
    CentreOnOwnerScreen(&big, &owner);
    EXPECT_TRUE(area.contains(big.frameGeometry())) << "inside the available area";
}

TEST(WindowKit, PicturesAreBackedByTheScreensPixels)
{
    const QPixmap sharp = ScreenPixmap(QSize(16, 10), 2.0, Qt::white);
    EXPECT_EQ(sharp.size(), QSize(32, 20));
    EXPECT_EQ(sharp.deviceIndependentSize().toSize(), QSize(16, 10));
    EXPECT_EQ(ScreenPixmap(QSize(16, 10), 0).size(), QSize(16, 10)) << "no ratio known draws at 1";
}

TEST(WindowKit, LabelsShowDeviceTextAsItStands)
{
    QLabel label;
    label.setTextFormat(Qt::RichText);
    SetPlainText(&label, QStringLiteral("<b>Studio</b>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), QStringLiteral("<b>Studio</b>"));
}

} // namespace
} // namespace corvane::test
