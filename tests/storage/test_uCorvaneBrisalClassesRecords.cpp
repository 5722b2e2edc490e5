#include "InstallationFixture.h"

#include "storage/uEquipmentPlacement.h"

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
    TProject* outside = projects.GetItem(-1);
    outside->Description = "changed";
    EXPECT_EQ(projects.GetItem(-1)->Description, QString()); // fresh each time
    EXPECT_EQ(projects.Count(), 1);

    TEquipmentTypeItemList types;
    EXPECT_EQ(types.GetItem(0), nullptr);
}

using IconPlacement = InstallationFixture;

TEST_F(IconPlacement, NewIconGoesOnTheFirstFreeDiagonalPlace)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(GetLastEquipmentId(db()), 0);
    const int lone = module->AddEquipment("AA00", "10.0.0.1", 1, "lone", true, 1);
    PlaceNewEquipmentIcon(db(), lone);
    EXPECT_EQ(scalarInt("SELECT VisualTOP * 1000 + VisualLEFT FROM CORVANELIST WHERE IdCorvaneDDBB = ?", {lone}),
              10010);

    RunSql(db(), "UPDATE CORVANELIST SET VisualTOP = 60, VisualLEFT = 400 WHERE IdCorvaneDDBB = ?", {lone});
    const int other = module->AddEquipment("AA01", "10.0.0.2", 1, "other", true, 1);
    SaveEquipmentPosition(db(), other, 10, 900);
    const int added = module->AddEquipment("AA02", "10.0.0.3", 1, "new", true, 1);
    PlaceNewEquipmentIcon(db(), added);
    EXPECT_EQ(scalarInt("SELECT VisualTOP * 1000 + VisualLEFT FROM CORVANELIST WHERE IdCorvaneDDBB = ?", {added}),
              110110);
    EXPECT_EQ(GetLastEquipmentId(db()), added);

    auto others = LoadOtherEquipmentPositions(db(), added);
    ASSERT_EQ(others->Count(), 2);
    EXPECT_EQ(others->GetItem(0)->IdCorvaneDevice, QStringLiteral("AA00"));
    EXPECT_EQ(others->GetItem(0)->VisualLEFT, 400);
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
    clients.RemoveByConnectionId(11);
    ASSERT_EQ(clients.Count(), 1);
    EXPECT_EQ(clients.GetItem(0)->ConnectionId, 12);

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

    EXPECT_EQ(table.CallItemOf(5, 1), table.GetItem(2)->SideBCall.get());
    EXPECT_EQ(table.CallItemOf(5, 0), table.GetItem(2)->SideACall.get());
    EXPECT_EQ(table.CallItemOf(9, 0), nullptr);

    TConnectedItem* first = table.GetItem(0);
    first->SideACall->Name = "call A";
    first->SideACall->Direction = 1;
    first->SideBCall->Conf.RemoteParty = "from B";
    first->SideBCall->Conf.Channel = 1;
    table.PromoteSideB(0);
    EXPECT_EQ(first->SideAId, 2);
    EXPECT_EQ(first->SideAChannel, 1);
    EXPECT_EQ(first->SideACall->Conf.RemoteParty, QStringLiteral("from B"));
    EXPECT_EQ(first->SideACall->Name, QStringLiteral("call A"));
    EXPECT_EQ(first->SideACall->Direction, 1);
    EXPECT_EQ(first->SideBId, 2);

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

    table.RemoveConnection(6, 1);
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.GetItem(1)->SideAId, 5);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
}
