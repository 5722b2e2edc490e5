/*
 * Checks the in-memory records of devices, clients and simulated connections, and the search for a
 * free place for a device panel. Most tests work on lists they build themselves; the icon test
 * opens an installation, adds devices and reads their stored positions back. An index outside a
 * list yields null from some lists and a default entry from others, so a caller must know which
 * kind it holds.
 */
#include "InstallationFixture.h"

#include "storage/uEquipmentPlacement.h"

#include <QRect>
#include <QSqlQuery>

#include <vector>

using namespace corvane;
using namespace corvane::test;

TEST(EquipmentRecords, CreateAndCreateBase)
{
    TBasicCorvaneNecessary full(3, "10.0.0.1", 4422, "AA01", "Studio");
    EXPECT_TRUE(full.IsTCPIPClient);
    EXPECT_EQ(full.VisualTOP, 10);
    EXPECT_EQ(full.VisualLEFT, 10);
    auto base = TBasicCorvaneNecessary::CreateBase(3, "10.0.0.1", 4422, "AA01");
    EXPECT_FALSE(base->IsTCPIPClient);
    EXPECT_TRUE(base->Description.isEmpty());
    TBasicCorvaneNecessaryType typed(1, "ip", 1, "id", 5);
    EXPECT_FALSE(typed.IsTCPIPClient);
    EXPECT_EQ(typed.ModelType, 5);
}

TEST(EquipmentRecords, ListsOwnTheirEntries)
{
    TVumetersOpenList open;
    open.AddDevice(4);
    open.AddDevice(7);
    // Duplicates are kept and a removal takes only the first match: 4, 7, 4 becomes 7, 4.
    open.AddDevice(4);
    open.RemoveDevice(4);
    ASSERT_EQ(open.Count(), 2);
    EXPECT_EQ(open.GetItem(0)->DeviceId, 7);
    EXPECT_EQ(open.GetItem(1)->DeviceId, 4);
    open.RemoveDevice(99);
    EXPECT_EQ(open.Count(), 2);
    EXPECT_EQ(open.GetItem(2), nullptr);

    TProjectList projects;
    projects.AddProject(5, "A");
    // An index outside this list gives a detached default project, so whatever a caller writes to
    // it is lost.
    TProject* outside = projects.GetItem(-1);
    outside->Description = "changed";
    EXPECT_EQ(projects.GetItem(-1)->Description, QString()); // fresh each time
    EXPECT_EQ(projects.Count(), 1);

    TEquipmentTypeItemList types;
    EXPECT_EQ(types.GetItem(0), nullptr);
}

// A new panel goes where it covers no other panel (a diagonal step of 50 px
// laid panels of 450 x 165 over each other).
TEST(PanelPlacement, ANewPanelCoversNoOtherPanel)
{
    struct Case {
        const char* name;
        std::vector<QPoint> others;
        int areaWidth;
        QPoint expected;
    };
    // The expected corners lie on a grid with steps of 455 across and 170 down from (10, 10).
    // After a full row, a third panel would start at 920 and, 450 wide, end at 1370, past 1280, so
    // it drops to y 180. An area narrower than one panel still gets the left column. In the last
    // case the panel at (400, 60) reaches x 850 and y 225, which blocks the first two rows and
    // leaves (10, 350).
    const std::vector<Case> cases = {
        {"none", {}, 1280, {10, 10}},
        {"one", {{10, 10}}, 1280, {465, 10}},
        {"a full row", {{10, 10}, {465, 10}}, 1280, {10, 180}},
        {"one exactly over another", {{10, 10}, {10, 10}}, 1280, {465, 10}},
        {"a narrow area", {{10, 10}}, 300, {10, 180}},
        {"moved by hand", {{400, 60}, {900, 10}}, 1280, {10, 350}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(corvane::FreePanelPlace(c.others, c.areaWidth), c.expected) << c.name;

    // A 38-px cascade and a row along the top: whatever is there, the place is free.
    const std::vector<QPoint> cascade = {{10, 10}, {48, 48}, {86, 86}, {124, 124}, {600, 10}, {1000, 10}};
    const QRect place(corvane::FreePanelPlace(cascade, 1280), QSize(corvane::kPanelPlaceWidth, corvane::kPanelPlaceHeight));
    for (const QPoint& other : cascade)
        EXPECT_FALSE(place.intersects(QRect(other, place.size()))) << other.x() << "," << other.y();
}

using IconPlacement = InstallationFixture;

TEST_F(IconPlacement, DevicesAddedOneAfterTheOtherAreLaidSideBySide)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(GetLastEquipmentId(db()), 0);
    std::vector<int> ids;
    for (int i = 0; i < 9; ++i) {
        ids.push_back(module->AddEquipment(QStringLiteral("AA%1").arg(i), QStringLiteral("10.0.0.%1").arg(i + 1), 1,
                                           QStringLiteral("unit %1").arg(i), true, 1));
        // Each device is placed right after it is added, so that the next one finds this position
        // taken.
        PlaceNewEquipmentIcon(db(), ids.back());
    }
    EXPECT_EQ(GetLastEquipmentId(db()), ids.back());
    std::vector<QRect> placed;
    for (int id : ids) {
        QSqlQuery q = RunSql(db(), "SELECT VisualLEFT, VisualTOP FROM CORVANELIST WHERE IdCorvaneDDBB = ?", {id});
        ASSERT_TRUE(q.next());
        placed.emplace_back(q.value(0).toInt(), q.value(1).toInt(), corvane::kPanelPlaceWidth, corvane::kPanelPlaceHeight);
    }
    EXPECT_EQ(placed[0].topLeft(), QPoint(10, 10));
    EXPECT_EQ(placed[1].topLeft(), QPoint(465, 10));
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(placed[i].intersects(placed[j])) << i << " and " << j;

    // The given device is left out, so nine devices leave eight.
    auto others = LoadOtherEquipmentPositions(db(), ids.back());
    ASSERT_EQ(others->Count(), 8);
    EXPECT_EQ(others->GetItem(0)->IdCorvaneDevice, QStringLiteral("AA0"));
}

TEST(InboundClients, FindAndRemoveByConnectionId)
{
    TCorvaneAsClientList clients;
    clients.AddClient(11, "", "10.0.0.1", 50001, -1, "NONE");
    clients.AddClient(12, "AA02", "10.0.0.2", 50002, 200, "Studio");
    EXPECT_EQ(clients.IndexOfConnectionId(12), 1);
    ASSERT_NE(clients.FindByConnectionId(12), nullptr);
    EXPECT_EQ(clients.FindByConnectionId(12)->Description, QStringLiteral("Studio"));
    EXPECT_NE(clients.FindByConnectionId(12)->Message, nullptr);
    EXPECT_EQ(clients.FindByConnectionId(13), nullptr);

    clients.RemoveByConnectionId(99);
    EXPECT_EQ(clients.Count(), 2);
    // Removal moves later clients down: 12 goes from index 1 to 0, so an index found earlier no
    // longer fits.
    clients.RemoveByConnectionId(11);
    ASSERT_EQ(clients.Count(), 1);
    EXPECT_EQ(clients.GetItem(0)->ConnectionId, 12);

    // The result here is a default record, not null, and it is not added to the list; ConnectionId
    // -1 is what tells it from a real client.
    TCorvaneAsClient* outside = clients.GetItem(5);
    EXPECT_EQ(outside->ConnectionId, -1);
    EXPECT_EQ(outside->RemoteHost, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(outside->Description, QStringLiteral("NONE"));
    EXPECT_EQ(clients.Count(), 1);
}

TEST(SimulatedConnections, SidesPeersAndCallRecords)
{
    TConnectedItemList table;
    table.AddConnection(1, 0, 2, 1, 1, 2);
    table.AddConnection(3, 0, -1, 0, 1, 3);
    table.AddConnection(5, 0, 5, 1, 1, 2); // one device on both sides
    TConnectedItem fresh(7, 1, 8, 0);
    EXPECT_EQ(fresh.Kind, 4);
    EXPECT_EQ(fresh.State, 0);

    int index = 99;
    quint8 peerChannel = 9;
    EXPECT_EQ(table.FindPeer(2, 1, index, peerChannel), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(peerChannel, 0);
    // The return value is -1 both for a row without side B and for no row at all; only index tells
    // them apart, 1 here and -1 for device 4 below. When no row matches, the channel keeps its old
    // value.
    EXPECT_EQ(table.FindPeer(3, 0, index, peerChannel), -1); // no side B
    EXPECT_EQ(index, 1);
    peerChannel = 9;
    EXPECT_EQ(table.FindPeer(4, 0, index, peerChannel), -1);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(peerChannel, 9);

    EXPECT_TRUE(table.IsSideAWaiting(3, 0, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(table.IsSideAWaiting(1, 0, index));
    EXPECT_FALSE(table.IsSideAWaiting(2, 1, index));
    EXPECT_EQ(index, -1);

    // Device 5 is on both sides of one row, so its id alone cannot pick the call: channel 1 leads
    // to side B and channel 0 to side A.
    EXPECT_EQ(table.CallItemOf(5, 1), table.GetItem(2)->SideBCall.get());
    EXPECT_EQ(table.CallItemOf(5, 0), table.GetItem(2)->SideACall.get());
    EXPECT_EQ(table.CallItemOf(9, 0), nullptr);

    TConnectedItem* first = table.GetItem(0);
    first->SideACall->Name = "call A";
    first->SideACall->Direction = 1;
    first->SideBCall->Conf.RemoteParty = "from B";
    first->SideBCall->Conf.Channel = 1;
    // Promotion copies the id, channel and Conf of side B to side A, while the Name and Direction
    // of side A stay. Side B keeps its id until it is cleared separately.
    table.PromoteSideB(0);
    EXPECT_EQ(first->SideAId, 2);
    EXPECT_EQ(first->SideAChannel, 1);
    EXPECT_EQ(first->SideACall->Conf.RemoteParty, QStringLiteral("from B"));
    EXPECT_EQ(first->SideACall->Name, QStringLiteral("call A"));
    EXPECT_EQ(first->SideACall->Direction, 1);
    EXPECT_EQ(first->SideBId, 2);

    // Side number 2 leaves side B untouched, while 1 resets it to id -1, channel 0 and an empty
    // call configuration.
    table.ClearSide(0, 2);
    EXPECT_EQ(first->SideBId, 2);
    table.ClearSide(0, 1);
    EXPECT_EQ(first->SideBId, -1);
    EXPECT_EQ(first->SideBChannel, 0);
    EXPECT_EQ(first->SideBCall->Conf.RemoteParty, QString());
    table.SetSideB(1, 6, 1);
    table.SetState(1, 2);
    EXPECT_EQ(table.GetItem(1)->SideBId, 6);
    EXPECT_EQ(table.GetItem(1)->State, 2);
    table.SetState(42, 2); // outside the table: nothing

    // A match on side B is enough: device 6 is the peer in row 1, the whole row goes, and the row
    // of device 5 moves from index 2 to 1.
    table.RemoveConnection(6, 1);
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.GetItem(1)->SideAId, 5);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
}
