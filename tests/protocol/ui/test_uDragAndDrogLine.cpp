/*
 * Checks that guide lines over a widget keep to its size and that two ways of drawing them agree.
 * The first test takes one shape per guide through its life: made hidden by the list, resized with
 * the parent, destroyed by Clear. The second renders the same positions through the list and
 * through a single layer and compares the images, so the shapes serve as the reference for the
 * layer.
 */
#include "protocol/ui/uDragAndDrogLine.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

TEST(GuideLines, FollowTheParentAndGoWithTheList)
{
    QWidget parent;
    parent.resize(400, 300);
    TDragAndDrogLineList lines;
    lines.AddLine(true, 120, &parent);
    lines.AddLine(false, 60, &parent);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.GetItem(2), nullptr);

    corvane::TGuideShape* vertical = lines.GetItem(0)->Shape;
    corvane::TGuideShape* horizontal = lines.GetItem(1)->Shape;
    EXPECT_TRUE(vertical->isHidden());
    EXPECT_FALSE(vertical->isEnabled());
    // A guide starts 5 pixels in, is one pixel thick and runs to the parent's far edge: 300 - 5 =
    // 295 high here, 400 - 5 = 395 wide below.
    EXPECT_EQ(vertical->geometry(), QRect(120, 5, 1, 295));
    EXPECT_EQ(horizontal->geometry(), QRect(5, 60, 395, 1));

    parent.show(); // a hidden window gets its resize events only when shown
    parent.resize(500, 200);
    QApplication::processEvents();
    EXPECT_EQ(vertical->geometry(), QRect(120, 5, 1, 195));
    EXPECT_EQ(horizontal->geometry(), QRect(5, 60, 495, 1));

    lines.Clear();
    EXPECT_TRUE(parent.findChildren<corvane::TGuideShape*>().isEmpty());
}

// The one layer of a drag draws what a shape per guide draws, over the whole
// parent as it grows; each place once.
TEST(GuideLines, OneLayerLooksLikeAShapePerGuide)
{
    const std::vector<int> lefts{120, 40, 120, 333}, tops{60, 10, 250};
    const auto drawn = [&](bool layer, QSize size) {
        QWidget parent;
        parent.setAttribute(Qt::WA_DontShowOnScreen);
        parent.resize(size);
        parent.setAutoFillBackground(true);
        parent.setPalette(QPalette(Qt::white));
        TDragAndDrogLineList lines;
        QWidget* guides = nullptr;
        if (layer) {
            guides = new corvane::TDragGuideLayer(&parent, lefts, tops);
        } else {
            for (int x : lefts)
                lines.AddLine(true, x, &parent);
            for (int y : tops)
                lines.AddLine(false, y, &parent);
        }
        parent.show();
        parent.resize(size + QSize(60, 90)); // grown while shown
        QApplication::processEvents();
        if (guides) {
            EXPECT_EQ(guides->geometry(), parent.rect());
            guides->show();
        }
        // The list is empty in the layer case, so this loop shows shapes only in the other one.
        for (int i = 0; i < lines.Count(); ++i)
            lines.GetItem(i)->Shape->show();
        return parent.grab().toImage();
    };
    const QImage layer = drawn(true, {400, 300});
    EXPECT_EQ(layer, drawn(false, {400, 300}));
    EXPECT_NE(layer, QImage(layer.size(), layer.format()));

    // Positions come back sorted with repeats dropped: 120, 40, 120, 333 gives three lefts, not
    // four.
    corvane::TDragGuideLayer once(nullptr, lefts, tops);
    EXPECT_EQ(once.Lefts(), (std::vector<int>{40, 120, 333}));
    EXPECT_EQ(once.Tops(), (std::vector<int>{10, 60, 250}));
}
