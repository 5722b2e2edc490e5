/*
 * Drives the equipment manager window by clicks and key presses and checks what each action leaves
 * in its table, in the panel list and in the database. The fixture seeds three kinds of entry: a
 * device with an id and a name, a device without an id, and a name without a device. Tests pick
 * rows by description, act, then compare. Texts shown to the user collect in messages, and answer
 * decides how a confirmation ends, so a test that indexes messages depends on the order of its
 * earlier clicks.
 */
#include "support/TextFit.h"
#include "shell/AdminFixture.h"
#include "support/CorvaneTestAccess.h"
#include "shell/uEquipmentAdmin.h"
#include "shell/ui/uRowsTableModel.h"
#include "shell/ui/ufmGroups.h"
#include "shell/ui/ufmNewCorvane01.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// Gives one column from top to bottom in the table's present order, so comparing the result checks
// sorting as well as content.
QStringList texts(RowsTableModel* model, int column)
{
    QStringList out;
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->Text(i, column);
    return out;
}

// The match is exact and case-sensitive. An absent description gives -1, and of two rows with the
// same description the upper one is found.
int rowOf(RowsTableModel* model, const QString& description)
{
    return texts(model, ecDescription).indexOf(description);
}

} // namespace

// The seed makes three table rows but only two panels, because a name without a device has no
// panel. Counts asserted in the tests, such as 3 in the total and 2 in the list, build on this, so
// a changed seed changes them too.
class EquipmentManager : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        idA = addRow(QStringLiteral("Studio A"), 4422, true, 1, QStringLiteral("10.0.0.1"), QStringLiteral("00AA"));
        // No id is passed for beta, which is why it can be neither edited nor offered as a member
        // of a group.
        idB = addRow(QStringLiteral("beta"), 4500, false, 2, QStringLiteral("10.0.0.2"));
        module->SetMacName(QStringLiteral("Studio A"), QStringLiteral("00AA"));
        // 00CC belongs to no device row, so this entry exists only as a name and is listed as
        // offline.
        module->SetMacName(QStringLiteral("Old unit"), QStringLiteral("00CC"));
        // Group 1 gets both kinds of member: here a device, linked by its row number and its id,
        // and next a bare name, whose device number is 0. The bulk delete has to clear both.
        RunSql(db(), "INSERT INTO CORVANEGROUP (IDGROUP, IDCORVANEDDBB, IdCorvaneDevice) VALUES (1, ?, '00AA')", {idA});
        RunSql(db(), "INSERT INTO CORVANEGROUP (IDGROUP, IDCORVANEDDBB, IdCorvaneDevice) VALUES (1, 0, '00CC')");
        // The panels repeat the row number, port and address of the rows added above; keep the two
        // in step when the seed changes.
        ASSERT_NE(addPanel(idA, 4422, 1, QStringLiteral("10.0.0.1")), nullptr);
        ASSERT_NE(addPanel(idB, 4500, 2, QStringLiteral("10.0.0.2")), nullptr);
        manager = new TfmNewCorvane01(QStringLiteral("Test"), area.get(), module.get(), list.get());
        // The counters show how often the window reported a finished action, so a refused attempt
        // that still reports is caught.
        manager->OnEquipmentAdded = [this](QObject*) { ++added; };
        manager->OnEquipmentEdited = [this](QObject*) { ++edited; };
        manager->show();
    }

    void select(const QStringList& descriptions)
    {
        auto* selection = manager->cxGridDBTableView->selectionModel();
        // The loop below only adds to the selection, so rows left from an earlier call would
        // otherwise stay selected.
        selection->clearSelection();
        for (const QString& d : descriptions) {
            const QModelIndex index = manager->MemCorvaneList->index(rowOf(manager->MemCorvaneList, d), ecDescription);
            // Select without a clearing flag keeps the rows already picked, and Rows widens the
            // single cell to its whole row. The last description given becomes the current row.
            selection->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    int idA = 0, idB = 0, added = 0, edited = 0;
    TfmNewCorvane01* manager = nullptr;
};

TEST_F(EquipmentManager, ListsPanelsAndNamesOnlyRowsSortedWithTheirTotals)
{
    RowsTableModel* rows = manager->MemCorvaneList;
    // The order ignores case: by character code "beta" would come after both capitalised names.
    EXPECT_EQ(texts(rows, ecDescription), QStringList({"beta", "Old unit", "Studio A"}));
    EXPECT_EQ(rows->Rows()[1], QStringList({"", "Old unit", "Unknown", "Offline", "0", " - ", "00CC"}));
    EXPECT_EQ(rows->Rows()[0], QStringList({"", "beta", "Corvane Ostrand", "10.0.0.2", "4500", " Yes ", ""}));
    EXPECT_EQ(rows->Rows()[2][ecRemote], " - ");
    // Old unit is counted as equipment but not as online, so three rows give two online.
    EXPECT_EQ(manager->LTotal->text(), " 3 equipment in database - 2 online");
    select({"beta"});
    EXPECT_FALSE(manager->BEdit->isEnabled()) << "a device that never reported its id cannot be edited";
    select({"Old unit"});
    EXPECT_TRUE(manager->BEdit->isEnabled());
}

TEST_F(EquipmentManager, EveryColumnShowsItsWholeText)
{
    module->SetMacName(QStringLiteral("A unit with a long description for the list"), QStringLiteral("0050C2FFEE01"));
    // The name was written through the module and not through the window, so the table is reloaded
    // before its columns are measured.
    manager->RefreshList();
    ExpectColumnsShowTheirTexts(manager->cxGridDBTableView, "equipment manager");
    ExpectColumnsInSight(manager->cxGridDBTableView, "equipment manager");
}

TEST_F(EquipmentManager, AddChecksItsFieldsAndTheAddressThenPlacesANewPanel)
{
    QTest::mouseClick(manager->BNew, Qt::LeftButton);
    TfmNewCorvane* add = manager->AddDialog;
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(manager->BNew->isEnabled());
    EXPECT_EQ(add->EPort->text(), "4422");

    QTest::mouseClick(add->BAdd, Qt::LeftButton);
    add->EDesc->setText(QStringLiteral("Studio B"));
    add->EIP->setText(QStringLiteral("10.0.0.1"));
    QTest::mouseClick(add->BAdd, Qt::LeftButton);
    add->EPort->setText(QStringLiteral("44x"));
    QTest::mouseClick(add->BAdd, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0], "Insert Description, IP and Port.");
    EXPECT_EQ(messages[1], "IP and Port existing: Studio A");
    EXPECT_EQ(list->Count(), 2);

    // Two devices may share a description: only the edit checks it.
    add->EDesc->setText(QStringLiteral("beta"));
    add->EPort->setText(QStringLiteral("4423"));
    QTest::mouseClick(add->BAdd, Qt::LeftButton);
    ASSERT_EQ(list->Count(), 3);
    // Items count from 0 and the seed made two panels, so index 2 is the one just added.
    TfmCorvaneVisual* panel = list->GetItem(2);
    EXPECT_EQ(corvane::test::DatabaseOf(panel->Device).GetDeviceDescription(), "beta");
    EXPECT_EQ(panel->MainPanel->parentWidget(), area.get());
    EXPECT_FALSE(panel->MainPanel->isHidden());
    EXPECT_EQ(added, 1);
    EXPECT_EQ(manager->MemCorvaneList->rowCount(), 4);
    EXPECT_EQ(manager->LTotal->text(), " 4 equipment in database - 3 online");
    EXPECT_TRUE(add->isVisible()) << "the dialog stays for the next device";

    add->close();
    // Closing the dialog clears the manager's pointer and enables the New button again, so add
    // must not be used from here on.
    EXPECT_EQ(manager->AddDialog, nullptr);
    EXPECT_TRUE(manager->BNew->isEnabled());
}

TEST_F(EquipmentManager, PingShowsTheResultOfTheTestRunBesideTheWindow)
{
    QTest::mouseClick(manager->BNew, Qt::LeftButton);
    TfmNewCorvane* add = manager->AddDialog;
    QString asked;
    // The stub stands in for the network: 0 means the address answered, and other values are shown
    // as offline.
    add->PingTest = [&](const QString& address) {
        asked = address;
        return quint8(address == "10.0.0.9" ? 0 : 1);
    };
    add->EIP->setText(QStringLiteral("10.0.0.9"));
    QTest::mouseClick(add->B1, Qt::LeftButton);
    // Read straight after the click, the label still waits, so the result cannot have been shown
    // by the click itself. The checks that follow run the event loop until the text changes, for
    // at most 5 seconds.
    EXPECT_EQ(add->LPING->text(), "Waiting...");
    QTRY_COMPARE_WITH_TIMEOUT(add->LPING->text(), QStringLiteral("ONLINE"), 5000);
    EXPECT_EQ(asked, "10.0.0.9");
    add->EIP->setText(QStringLiteral("0.0.0.0"));
    QTest::mouseClick(add->B1, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(add->LPING->text(), QStringLiteral("OFFLINE"), 5000);
}

TEST_F(EquipmentManager, EditRefusesUsedDescriptionsAndKeepsTheNamesOfIds)
{
    select({"Old unit"});
    QTest::mouseClick(manager->BEdit, Qt::LeftButton);
    TfmEditCorvane* edit = manager->EditDialog;
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->LIP->text(), "OffLine");
    // Both names are taken, one by a device without an id and one by a device with an id. A
    // refusal leaves the dialog open, which lets the loop try again in the same one.
    for (const QString& used : {QStringLiteral("beta"), QStringLiteral("Studio A")}) {
        edit->EDesc->setText(used);
        QTest::mouseClick(edit->BAdd, Qt::LeftButton);
    }
    EXPECT_EQ(messages, QStringList(2, "An existing Corvane device is used the inserted Description"));
    edit->EDesc->setText(QStringLiteral("Spare unit"));
    // Return in the description field accepts the dialog just as the button does.
    QTest::keyClick(edit->EDesc, Qt::Key_Return);
    EXPECT_EQ(module->GetMacName("00CC"), "Spare unit");
    // The two refusals before did not count; only the accepted edit is reported.
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(manager->EditDialog, nullptr);
    EXPECT_NE(rowOf(manager->MemCorvaneList, "Spare unit"), -1);

    // A device with an id: its row and its name change together.
    select({"Studio A"});
    QTest::mouseClick(manager->BEdit, Qt::LeftButton);
    edit = manager->EditDialog;
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->LIP->text(), "10.0.0.1 : 4422");
    edit->EDesc->setText(QStringLiteral("Studio North"));
    QTest::mouseClick(edit->BAdd, Qt::LeftButton);
    EXPECT_EQ(module->GetEquipmentDescription(idA), "Studio North");
    EXPECT_EQ(module->GetMacName("00AA"), "Studio North");
    // The panel's label is the third place that must follow the new name, besides the device row
    // and the name kept for its id.
    EXPECT_EQ(list->GetByDeviceId(idA)->NameLabel->text(), "Studio North");
}

TEST_F(EquipmentManager, BulkDeleteAsksOnceAndRemovesPanelsNamesAndGroupRows)
{
    bool bulkSeen = false;
    // The flag is gathered with "or" over all removals, because it is lowered again by the end and
    // could not be seen afterwards.
    list->OnPanelRemoving = [&](int) { bulkSeen = bulkSeen || list->BulkRemoving; };
    select({"beta", "Old unit", "Studio A"});
    // A refused confirmation must leave everything in place; the same click is then repeated with
    // consent.
    answer = false;
    QTest::mouseClick(manager->BDelete, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList({"Delete 3 items. Are you sure?"}));
    EXPECT_EQ(list->Count(), 2);

    answer = true;
    QTest::mouseClick(manager->BDelete, Qt::LeftButton);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(bulkSeen);
    EXPECT_FALSE(list->BulkRemoving);
    EXPECT_FALSE(manager->Deleting);
    EXPECT_EQ(manager->MemCorvaneList->rowCount(), 0);
    EXPECT_FALSE(SqlHasRow(db(), "SELECT 1 FROM CORVANELIST"));
    EXPECT_FALSE(SqlHasRow(db(), "SELECT 1 FROM MACNAMES"));
    EXPECT_FALSE(SqlHasRow(db(), "SELECT 1 FROM CORVANEGROUP"));
}

TEST_F(EquipmentManager, DeletingADeviceWithoutIdKeepsOtherNames)
{
    select({"beta"});
    // A single row is named in the question, while several are only counted.
    QTest::mouseClick(manager->BDelete, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList({"Delete beta. Are you sure?"}));
    EXPECT_EQ(list->Count(), 1);
    // beta has no id to look names up by, so its delete must leave the names of other ids alone.
    EXPECT_EQ(module->GetMacName("00AA"), "Studio A");
    EXPECT_EQ(module->GetMacName("00CC"), "Old unit");
    EXPECT_EQ(texts(manager->MemCorvaneList, ecDescription), QStringList({"Old unit", "Studio A"}));
}

TEST_F(EquipmentManager, GroupsAreSavedFilledAndDeletedFromTheEditor)
{
    // The seeded group rows are removed so that the counts below come only from what the editor
    // writes.
    RunSql(db(), "DELETE FROM CORVANEGROUP");
    QStringList steps;
    QTest::mouseClick(manager->BGroups, Qt::LeftButton);
    // A QPointer turns null when its object is destroyed, which the check after closing relies on.
    QPointer<TfmGroups> groups = manager->GroupsEditor;
    ASSERT_TRUE(groups);
    EXPECT_TRUE(groups->isModal());
    EXPECT_FALSE(manager->BGroups->isEnabled()) << "one editor at a time";
    {
        EXPECT_EQ(groups->lbGroup->text(), "Corvane codecs in group: None");
        EXPECT_FALSE(groups->sbModify->isEnabled());
        EXPECT_FALSE(groups->btUp->isEnabled());

        QTest::mouseClick(groups->sbAdd, Qt::LeftButton);
        EXPECT_FALSE(groups->paEdit->isHidden());
        // Twelve characters are typed and ten kept. The semicolon and the apostrophe stay in, so
        // the name also shows that such characters survive saving.
        QTest::keyClicks(groups->eName, QStringLiteral("Studios; 'x'"));
        EXPECT_EQ(groups->eName->text(), QStringLiteral("Studios; '")) << "names have at most 10 characters";
        QTest::mouseClick(groups->sbAcceptPrg, Qt::LeftButton);
        EXPECT_TRUE(groups->paEdit->isHidden());
        EXPECT_EQ(groups->lbGroup->text(), "Corvane codecs in group: Studios; '");
        // Candidates: the device with an id and the name without a device.
        EXPECT_EQ(groups->GridCandidates->model()->rowCount(), 2);
        EXPECT_TRUE(groups->btUp->isEnabled());
        EXPECT_FALSE(groups->BtDown->isEnabled());

        groups->GridCandidates->selectAll();
        QTest::mouseClick(groups->btUp, Qt::LeftButton);
        // value() gives an empty string when a message is missing, so a lost question shows up in
        // the final comparison instead of stopping the test here.
        steps << messages.value(0);
        EXPECT_EQ(groups->GridMembers->model()->rowCount(), 2);
        EXPECT_EQ(groups->GridCandidates->model()->rowCount(), 0);

        groups->GridMembers->selectRow(0);
        QTest::mouseClick(groups->BtDown, Qt::LeftButton);
        steps << messages.value(1);
        EXPECT_EQ(groups->GridMembers->model()->rowCount(), 1);

        QTest::mouseClick(groups->sbModify, Qt::LeftButton);
        groups->eName->setText(QStringLiteral("North"));
        QTest::mouseClick(groups->sbAcceptPrg, Qt::LeftButton);
        // Two members were added and one removed, so one row is left, and renaming the group must
        // not change that.
        steps << QString::number(SqlScalar(db(), "SELECT COUNT(*) FROM CORVANEGROUP").toInt())
              << SqlScalar(db(), "SELECT DESCRIPTION FROM GROUPS").toString();

        QTest::mouseClick(groups->sbDelete, Qt::LeftButton);
        steps << messages.value(2);
        EXPECT_EQ(groups->lbGroup->text(), "Corvane codecs in group: None");
        QTest::mouseClick(groups->BClose, Qt::LeftButton);
    }
    // Deferred deletions wait for the event loop, which this test does not enter, so they are
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(groups.isNull()) << "freed on close";
    EXPECT_TRUE(manager->BGroups->isEnabled());
    EXPECT_EQ(steps, QStringList({"Do you want to add 2 Corvane(s)?", "Do you want to delete 1 Corvane(s) from Studios; ' Group?",
                                  "1", "North", "Do you want to delete North Group?"}));
    EXPECT_FALSE(SqlHasRow(db(), "SELECT 1 FROM GROUPS"));
    // Deleting the group must also take the member it still had.
    EXPECT_FALSE(SqlHasRow(db(), "SELECT 1 FROM CORVANEGROUP"));
}
