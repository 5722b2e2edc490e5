/*
 * Exercises the repair of equipment rows that share one IP address and port: the marking rule by
 * itself, the dialog that edits or deletes marked rows, and the ending of the program after it.
 * The dialog test is one sequence over five stored rows, so each step builds on the marks the step
 * before left. Rows are found and compared by description, because their positions may change.
 * Texts shown to the user collect in messages, which is cleared where a later check needs to start
 * from none.
 */
#include "shell/AdminFixture.h"
#include "shell/uEquipmentAdmin.h"
#include "shell/ui/ufmDDBBInconsistence.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace corvane;
using namespace corvane::test;

namespace {

int rowOf(QTreeWidget* view, const QString& description)
{
    // Column 1 holds the description. An index found here is good only until the next edit or
    // deletion, so look it up again.
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        if (view->topLevelItem(i)->text(1) == description)
            return i;
    return -1;
}

QStringList markedRows(TfmDDBBInconsistence& dialog)
{
    QStringList out;
    for (int i = 0; i < dialog.ListView1->topLevelItemCount(); ++i)
        if (dialog.IsMarked(i))
            out << dialog.ListView1->topLevelItem(i)->text(1);
    return out;
}

} // namespace

TEST(RepeatedAddresses, EveryRowOfAGroupIsMarkedAndOnlyExactPairsCount)
{
    const std::vector<std::pair<QString, int>> rows = {
        {"10.0.0.1", 4422}, {"10.0.0.1", 4500}, {"10.0.0.1", 4422}, {"10.0.0.2", 4422}, {"10.0.0.1", 4422}};
    EXPECT_EQ(MarkRepeatedAddresses(rows), std::vector<bool>({true, false, true, false, true}));
}

TEST_F(AdminTest, RepairMarksEditsDeletesAndAnswersTheRestartToggle)
{
    addRowBeside(QStringLiteral("A"), 4422, QStringLiteral("10.0.0.1"));
    addRowBeside(QStringLiteral("B"), 4422, QStringLiteral("10.0.0.1"));
    addRowBeside(QStringLiteral("C"), 4422, QStringLiteral("10.0.0.1"));
    addRowBeside(QStringLiteral("D"), 4500, QStringLiteral("10.0.0.1"));
    addRow(QStringLiteral("E"), 4422, false, 1, QStringLiteral("10.0.0.2"));

    TfmDDBBInconsistence dialog(module.get());
    dialog.show();
    QTreeWidget* view = dialog.ListView1;
    EXPECT_EQ(markedRows(dialog), QStringList({"A", "B", "C"}));
    EXPECT_EQ(view->topLevelItem(rowOf(view, "E"))->text(4), "True");
    EXPECT_EQ(view->topLevelItem(rowOf(view, "A"))->text(4), "False");

    view->setCurrentItem(view->topLevelItem(rowOf(view, "D")));
    EXPECT_FALSE(dialog.BEdit->isEnabled());
    EXPECT_FALSE(dialog.BDelete->isEnabled());

    // Saving B unchanged is refused while its twins hold the address; another port is stored.
    view->setCurrentItem(view->topLevelItem(rowOf(view, "B")));
    ASSERT_TRUE(dialog.BEdit->isEnabled());
    QStringList steps;
    // Set before the click on BEdit: the handler runs while that click is still being handled, so
    // steps is filled when it returns.
    onNextModal([&](QWidget* w) {
        auto* edit = qobject_cast<TfmDDBBInconsistenceEdit*>(w);
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit->BSave, Qt::LeftButton);
        steps << messages.value(0);
        edit->EPort->setText("port");
        QTest::mouseClick(edit->BSave, Qt::LeftButton);
        // One message for each refused save: the taken address, then the port that is no number.
        steps << QString::number(messages.size());
        edit->EPort->setText("4501");
        QTest::mouseClick(edit->BSave, Qt::LeftButton);
    });
    QTest::mouseClick(dialog.BEdit, Qt::LeftButton);
    ASSERT_EQ(steps.size(), 2);
    EXPECT_TRUE(steps[0] == "IP and Port assigned: A" || steps[0] == "IP and Port assigned: C") << steps[0].toStdString();
    EXPECT_EQ(steps[1], "2");
    EXPECT_EQ(module->GetEquipmentDescription(module->FindIdByAddress("10.0.0.1", 4501)), "B");
    EXPECT_EQ(markedRows(dialog), QStringList({"A", "C"}));

    // Deleting C leaves no repeated row.
    messages.clear();
    view->setCurrentItem(view->topLevelItem(rowOf(view, "C")));
    QTest::mouseClick(dialog.BDelete, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList({"Delete -C- from DDBB ?"}));
    EXPECT_EQ(rowOf(view, "C"), -1);
    EXPECT_TRUE(markedRows(dialog).isEmpty());

    EXPECT_TRUE(dialog.RestartRequested);
    QTest::mouseClick(dialog.ImgTICK, Qt::LeftButton);
    EXPECT_FALSE(dialog.RestartRequested);
    QTest::mouseClick(dialog.ImgTICK, Qt::LeftButton);
    EXPECT_TRUE(dialog.RestartRequested);
}

TEST_F(AdminTest, AfterTheRepairTheProgramEndsAndStartsAgainOnlyWhenAsked)
{
    for (const bool restart : {true, false}) {
        int closes = 0;
        // The fixture's counter would otherwise carry the first pass's restart into the second.
        restarts = 0;
        EndProgramAfterRepair(restart, [&] { ++closes; });
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(restarts, restart ? 1 : 0);
    }
}
