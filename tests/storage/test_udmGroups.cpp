/*
 * Runs TdmGroups against an opened installation and compares its queries and tables with exact
 * texts after each step. The fixture stores two devices with an id, one with an empty id, one with
 * a NULL id, and one name that belongs to no stored device. The tests then follow a working order:
 * fill the missing names, open the queries, save a group, open its members, change them and
 * refresh.
 */
#include "InstallationFixture.h"
#include "storage/udmGroups.h"

using namespace corvane;
using namespace corvane::test;

class GroupsStore : public InstallationFixture {
protected:
    void SetUp() override
    {
        InstallationFixture::SetUp();
        ASSERT_TRUE(open());
        a = module->AddEquipment("00A0", "10.0.0.1", 1, "Studio A", true, 4422);
        b = module->AddEquipment("00B0", "10.0.0.2", 1, "Studio B", true, 4422);
        // The empty id here and the NULL id below are the devices that must stay out of both the
        // names and the offered list.
        noId = module->AddEquipment("", "10.0.0.3", 1, "No id", true, 4422);
        RunSql(db(), "INSERT INTO CORVANELIST (IP, Port, Description, IdCorvaneDevice) VALUES ('10.0.0.4', 4422, "
                     "'Null id', NULL)");
        RunSql(db(), "INSERT INTO MACNAMES (MAC, DESCRIPTION) VALUES ('00F0', 'Far away')");
        groups = std::make_unique<TdmGroups>(db());
    }

    // Flattens a query to one text per row, cells joined by a bar, so a whole result compares at
    // once. A NULL cell becomes empty text, as in "|Far away|Offline|00F0".
    QStringList rows(const GroupsQuery& q)
    {
        QStringList out;
        for (int r = 0; r < q.Count(); ++r) {
            QStringList cells;
            for (int c = 0; c < q.Fields().size(); ++c)
                cells << q.data(q.index(r, c)).toString();
            out << cells.join('|');
        }
        return out;
    }
    int groupId(const QString& name) { return scalarInt("SELECT IDGROUP FROM GROUPS WHERE DESCRIPTION = ?", {name}); }

    std::unique_ptr<TdmGroups> groups;
    int a = 0, b = 0, noId = 0;
};

TEST_F(GroupsStore, NoGroupLeavesTheMemberListsClosed)
{
    groups->FillMissingMacNames();
    groups->OpenQueries();
    // No group is stored, so id 1 matches nothing and both member queries have to stay closed.
    groups->OpenMembers(1);
    EXPECT_TRUE(groups->qryGroups.IsEmpty());
    EXPECT_FALSE(groups->qryCorvaneList.Active());
    EXPECT_FALSE(groups->qryCorvaneGroup.Active());
}

TEST_F(GroupsStore, OffersDevicesWithAnIdAndOfflineNamesAndListsMembers)
{
    groups->FillMissingMacNames();
    EXPECT_EQ(column("SELECT MAC || '=' || DESCRIPTION FROM MACNAMES ORDER BY MAC"),
              (QStringList{"00A0=Studio A", "00B0=Studio B", "00F0=Far away"}));

    groups->OpenQueries();
    groups->SaveGroup("Studios", 0);
    const int g = groupId("Studios");
    groups->OpenMembers(g);
    EXPECT_EQ(rows(groups->qryCorvaneList),
              (QStringList{"0|Far away|OffLine|00F0", QStringLiteral("%1|Studio A|10.0.0.1|00A0").arg(a),
                           QStringLiteral("%1|Studio B|10.0.0.2|00B0").arg(b)}));
    EXPECT_TRUE(groups->qryCorvaneGroup.IsEmpty());

    groups->AddMember(g, a, "00A0");
    // Device number 0 marks a member known by its id alone; its first cell reads back empty, not
    // as 0.
    groups->AddMember(g, 0, "00F0");
    // Adding a member moves a row from the first list to the second, so both are read again.
    groups->RefreshQuery(groups->qryCorvaneList, false);
    groups->RefreshQuery(groups->qryCorvaneGroup, false);
    EXPECT_EQ(rows(groups->qryCorvaneList), QStringList{QStringLiteral("%1|Studio B|10.0.0.2|00B0").arg(b)});
    EXPECT_EQ(rows(groups->qryCorvaneGroup),
              (QStringList{QStringLiteral("%1|Studio A|10.0.0.1|00A0").arg(a), "|Far away|Offline|00F0"}));

    groups->RemoveMember(g, "00A0");
    groups->RefreshQuery(groups->qryCorvaneGroup, false);
    EXPECT_EQ(rows(groups->qryCorvaneGroup), QStringList{"|Far away|Offline|00F0"});
}

TEST_F(GroupsStore, RenameKeepsTheGroupCurrentAndDeleteRemovesMembershipsFirst)
{
    groups->OpenQueries();
    // Id 0 inserts a new group; a stored id, as used further down, renames that group.
    for (const QString& name : awkwardTexts())
        groups->SaveGroup(name, 0);
    EXPECT_EQ(column("SELECT DESCRIPTION FROM GROUPS ORDER BY IDGROUP"), awkwardTexts());

    const int second = groupId(awkwardTexts().at(1));
    groups->qryGroups.Current = 1;
    groups->SaveGroup("AAA first by name", second);
    EXPECT_EQ(groups->qryGroups.CurrentValue("IDGROUP").toInt(), second);
    EXPECT_EQ(groups->qryGroups.CurrentValue("DESCRIPTION").toString(), "AAA first by name");

    groups->AddMember(second, a, "00A0");
    // The place is set again after the rename, so there is a known position to compare once the
    // row is deleted.
    groups->qryGroups.Current = 1;
    groups->DeleteGroup(second);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM CORVANEGROUP WHERE IDGROUP = ?", {second}), 0);
    EXPECT_EQ(scalarInt("SELECT COUNT(*) FROM GROUPS"), awkwardTexts().size() - 1);
    EXPECT_EQ(groups->qryGroups.Current, 1); // the old place, still valid

    groups->CloseQueries();
    EXPECT_FALSE(groups->qryGroups.Active());
}
