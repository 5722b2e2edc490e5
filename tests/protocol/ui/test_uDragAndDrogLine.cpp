#include "protocol/ui/uDragAndDrogLine.h"

#include <QApplication>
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
