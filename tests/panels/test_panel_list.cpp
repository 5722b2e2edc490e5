#include "PanelsFixture.h"

#include "device/uTCorvane.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QFrame>
#include <QLabel>

namespace corvane::test {
namespace {

TEST_F(PanelsTest, AddPanelCreatesOnePanelPerRowAndRefusesASecondHostAndPort)
{
    const int a = addRow(QStringLiteral("Studio A"), 4001);
    const int b = addRowBeside(QStringLiteral("Studio B"), 4001);
    TfmCorvaneVisual* panel = addPanel(a, 4001);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->IdCorvaneDDBB, a);
    ASSERT_NE(panel->Device, nullptr);
    EXPECT_EQ(panel->NameLabel->text(), QStringLiteral("Studio A"));
    EXPECT_FALSE(list->AddPanel(b, QStringLiteral("127.0.0.1"), 4001, 1));
    EXPECT_EQ(list->Count(), 1);
    EXPECT_TRUE(list->AddPanel(a, QStringLiteral("127.0.0.1"), 4001, 1)) << "a row already listed by id is not refused";
    EXPECT_EQ(list->Count(), 2);
}

} // namespace
} // namespace corvane::test
