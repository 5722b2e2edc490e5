/*
 * Tests the panel list against stored rows, fake devices on local ports and the callbacks it
 * reports through. A test adds a row, then a panel for it, and acts through the list or straight
 * on the device's hooks and link, as the device would. DeleteDevice and RemovePanel free the panel
 * before they return, whereas a removal or replacement asked for by a panel or its device waits
 * for the event loop. Tests of the second kind therefore check twice, once right after the request
 * and once after waiting, with QPointer guards to see when an object is gone.
 */
#include "PanelsFixture.h"
#include "support/CorvaneTestAccess.h"

#include "device/uTCorvane.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <vector>

namespace corvane::test {
namespace {

// The two helpers belong together: brisal builds the form, child then finds controls in it.
// Callers use child's result without a check, so brisal has to come first for a control that
// exists only in the built form.
class PanelListTest : public PanelsTest {
protected:
    // The Brisal panel with its form built, as the tests look at its controls.
    static TfmCorvaneBrisalVisual* brisal(TfmCorvaneVisual* panel)
    {
        // The cast gives null for a null panel or one of another family, and then no form is
        // built. Callers assert on the result.
        auto* p = qobject_cast<TfmCorvaneBrisalVisual*>(panel);
        if (p)
            p->EnsureForm();
        return p;
    }
    template <class T>
    static T* child(TfmCorvaneVisual* panel, const char* name)
    {
        // Gives null if no control below MainPanel has both this name and this type.
        return panel->MainPanel->findChild<T*>(QLatin1String(name));
    }
};

TEST_F(PanelListTest, AddPanelCreatesOnePanelPerRowAndRefusesASecondHostAndPort)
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

TEST_F(PanelListTest, AnAddBatchRefusesAndAcceptsAsTheLinksStandNow)
{
    const int a = addRow(QStringLiteral("Studio A"), 4001);
    const int b = addRowBeside(QStringLiteral("Studio B"), 4001);
    const int c = addRow(QStringLiteral("Studio C"), 4002);
    const QString host = QStringLiteral("127.0.0.1");
    {
        // The batch lives until the end of this block. While it does, AddPanel must answer just as
        // it would without one, even after a panel has been removed in between.
        const TCorvaneBrisalVisualList::AddBatch batch(list.get());
        ASSERT_TRUE(list->AddPanel(a, host, 4001, 0));
        EXPECT_FALSE(list->AddPanel(b, host, 4001, 0)) << "a second row with a listed address";
        EXPECT_TRUE(list->AddPanel(a, host, 4001, 0)) << "a row already listed by id";
        ASSERT_TRUE(list->AddPanel(c, host, 4002, 0));
        list->DeleteDevice(c);
        EXPECT_TRUE(list->AddPanel(b, host, 4002, 0)) << "the removed panel's address is free again";
        EXPECT_FALSE(list->AddPanel(c, host, 4002, 0));
    }
    EXPECT_EQ(list->Count(), 3);
    // The inbound server moves a device to the address it called in from.
    TdmNetWorkCorvaneBrisal* link = corvane::test::LinkOf(list->GetItem(0)->Device).get();
    // Changes the link alone and leaves the stored row as it is, so the checks below pass only if
    // the address is looked up in the live link.
    link->Host = QStringLiteral("10.1.1.1");
    link->Port = 5000;
    // Runs the same refusal first without a batch and then within one. The optional ends the batch
    // at the end of its pass.
    for (const bool inBatch : {false, true}) {
        std::optional<TCorvaneBrisalVisualList::AddBatch> batch;
        if (inBatch)
            batch.emplace(list.get());
        EXPECT_TRUE(list->ExistsHostPort(QStringLiteral("10.1.1.1"), 5000));
        EXPECT_FALSE(list->AddPanel(c, QStringLiteral("10.1.1.1"), 5000, 0)) << inBatch;
        EXPECT_EQ(list->Count(), 3) << inBatch;
    }
}

TEST_F(PanelListTest, AddPanelForANewDeviceMakesItsRow)
{
    // An id of -1 stands for a device that has no row yet. The list makes one, and the panel
    // carries the new id, which is above 0.
    ASSERT_TRUE(list->AddPanel(-1, QStringLiteral("10.0.0.9"), 4422, 0));
    TfmCorvaneVisual* panel = list->GetItem(0);
    EXPECT_GT(panel->IdCorvaneDDBB, 0);
    EXPECT_EQ(column(QStringLiteral("SELECT IP FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {panel->IdCorvaneDDBB}),
              QStringList{QStringLiteral("10.0.0.9")});
    EXPECT_EQ(list->GetByDeviceId(panel->IdCorvaneDDBB), panel);
}

TEST_F(PanelListTest, LookupsSearchFromTheLastPanelAndLookupsByIdFollowActive)
{
    const int a = addRow(QStringLiteral("Studio A"), 4001, true, 1, QStringLiteral("127.0.0.1"), QStringLiteral("MAC-A"));
    const int b = addRow(QStringLiteral("Studio B"), 4002, true, 3, QStringLiteral("127.0.0.1"), QStringLiteral("MAC-B"));
    TfmCorvaneVisual* pa = addPanel(a, 4001);
    TfmCorvaneVisual* pb = addPanel(b, 4002, 3);
    // The panels now stand at index 0 for a, 1 for b and 2 for a again. Searching from the end
    // finds index 2 first, so each lookup for a answers pa2 and not pa.
    TfmCorvaneVisual* pa2 = addPanel(a, 4001); // the same row again: the later panel answers
    ASSERT_TRUE(pa && pb && pa2);

    EXPECT_EQ(list->GetByDeviceId(b), pb);
    EXPECT_EQ(list->GetByDeviceId(a), pa2);
    EXPECT_EQ(list->IndexOfDeviceId(a), 2);
    EXPECT_EQ(list->GetByDeviceId(999), nullptr);
    EXPECT_EQ(list->GetByDeviceMac(QStringLiteral("MAC-B")), pb);
    EXPECT_EQ(list->GetByDeviceMac(QStringLiteral("MAC-A")), pa2);
    // The MAC is compared with letter case, as the description is further down.
    EXPECT_EQ(list->GetByDeviceMac(QStringLiteral("mac-b")), nullptr);
    EXPECT_EQ(list->GetByHostPort(QStringLiteral("127.0.0.1"), 4002), pb);
    EXPECT_EQ(list->GetByHostPort(QStringLiteral("127.0.0.1"), 4001), pa2);
    EXPECT_FALSE(list->ExistsHostPort(QStringLiteral("127.0.0.2"), 4001));
    EXPECT_TRUE(list->IsDescriptionUsed(b, QStringLiteral("Studio A")));
    EXPECT_FALSE(list->IsDescriptionUsed(a, QStringLiteral("Studio A"))) << "its own description";
    EXPECT_FALSE(list->IsDescriptionUsed(b, QStringLiteral("studio a"))) << "letter case counts";
    // With three panels the valid indexes are 0 to 2. One past the end and a negative index both
    // give null, so callers can test the result.
    EXPECT_EQ(list->GetItem(3), nullptr);
    EXPECT_EQ(list->GetItem(-1), nullptr);

    // Clearing Active makes the lookups by id answer null although the panels are still listed.
    // Code that needs a panel while the list is inactive cannot rely on them.
    list->SetActive(false);
    EXPECT_EQ(list->GetByDeviceId(a), nullptr);
    EXPECT_EQ(list->GetByDeviceId(b), nullptr);
    EXPECT_EQ(list->GetByDeviceMac(QStringLiteral("MAC-B")), pb) << "the MAC lookup ignores Active";
    EXPECT_FALSE(corvane::test::HooksOf(pb->Device).OnConnected) << "shut-down unhooks every device";
}

// Panels of different families differ in size: the columns and rows take the
// largest, so that no panel lies over another's buttons.
TEST_F(PanelListTest, OrganizeLaysPanelsOfDifferentSizesOutWithoutOverlap)
{
    const int models[] = {modelBrisal, modelTalum3, modelMorvik, modelNolk, modelUnknown, modelVastrel,
                          modelOstrand, modelMorvik, modelTalum};
    std::vector<TfmCorvaneVisual*> panels;
    for (int i = 0; i < int(std::size(models)); ++i) {
        const quint16 port = static_cast<quint16>(4200 + i);
        TfmCorvaneVisual* panel = addPanel(addRow(QStringLiteral("D%1").arg(i), port, true, models[i]), port, models[i]);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->MainPanel, nullptr);
        panels.push_back(panel);
    }
    QSize largest;
    // Takes the largest width and the largest height separately, so the result may be bigger than
    // any single panel. That is the cell size the layout has to use.
    for (TfmCorvaneVisual* p : panels)
        largest = largest.expandedTo(p->MainPanel->size());
    // With panels of one height the overlap check would pass even if the layout used the first
    // panel's size for all.
    ASSERT_NE(panels[2]->MainPanel->height(), panels[1]->MainPanel->height()) << "the fixture needs panels of two heights";
    list->Organize();
    for (size_t i = 0; i < panels.size(); ++i) {
        // Starting at i + 1 compares each pair once and no panel with itself: 9 panels make 36
        // pairs.
        for (size_t j = i + 1; j < panels.size(); ++j)
            EXPECT_FALSE(panels[i]->MainPanel->geometry().intersects(panels[j]->MainPanel->geometry())) << i << " " << j;
    }
    // The layout fills downwards first. Panel 1 lies one cell height plus 5 below panel 0, and
    // panel 4 opens the second column, so a column holds four panels.
    EXPECT_EQ(panels[0]->MainPanel->pos(), QPoint(20, 20));
    EXPECT_EQ(panels[1]->MainPanel->pos(), QPoint(20, largest.height() + 5 + 20));
    EXPECT_EQ(panels[4]->MainPanel->pos(), QPoint(largest.width() + 5 + 20, 20));
}

TEST_F(PanelListTest, OrganizeLaysNinePanelsOutAndNothingWhileInactive)
{
    for (int i = 0; i < 9; ++i) {
        const quint16 port = static_cast<quint16>(4100 + i);
        ASSERT_NE(addPanel(addRow(QStringLiteral("D%1").arg(i), port), port), nullptr);
    }
    // Organize must leave the panels alone while the list is inactive, so the last one is still
    // where it was created.
    list->SetActive(false);
    list->Organize();
    EXPECT_EQ(list->GetItem(8)->MainPanel->pos(), QPoint(10, 10)) << "stays where the row put it";
    list->SetActive(true);
    list->Organize();
    // Nine equal panels, four to a column. Index 3 is the fourth row: 20 + 3 * 166 = 518. Index 4
    // starts the second column at 20 + 444 = 464, and index 8 the third at 20 + 2 * 444 = 908.
    EXPECT_EQ(list->GetItem(3)->MainPanel->pos(), QPoint(20, 518));
    EXPECT_EQ(list->GetItem(4)->MainPanel->pos(), QPoint(464, 20));
    EXPECT_EQ(list->GetItem(8)->MainPanel->pos(), QPoint(908, 20));
}

TEST_F(PanelListTest, ConnectCallsTheDeviceOrWaitsForIt)
{
    ASSERT_TRUE(fake.listen());
    const int calls = addRow(QStringLiteral("Called"), fake.port(), true);
    const int waits = addRow(QStringLiteral("Calls in"), 4999, false);
    TfmCorvaneVisual* called = addPanel(calls, fake.port());
    TfmCorvaneVisual* waiting = addPanel(waits, 4999);
    std::vector<std::pair<int, int>> registered;
    list->OnRegisterEvent = [&](int id, int eventId) { registered.emplace_back(id, eventId); };

    // The result is not a sign of failure: the called device gives false here and still reaches
    // the connected state a few lines on. The waiting one gives true without any connection.
    EXPECT_FALSE(called->Connect());
    EXPECT_TRUE(waiting->Connect());
    // The whole list is compared, so both the order and the absence of further events count. Event
    // 12 belongs to the row that calls its device, 13 to the row that waits for it.
    EXPECT_EQ(registered, (std::vector<std::pair<int, int>>{{calls, 12}, {waits, 13}}));
    EXPECT_TRUE(fake.waitForAccepted(1));
    EXPECT_TRUE(waitFor([&] { return corvane::test::DeviceOf(called->Device).State() == csConnected; }));
    // The form is built after the state has changed, so the status text must come from the present
    // state and not from an event the form has seen.
    ASSERT_NE(brisal(called), nullptr);
    EXPECT_EQ(child<QLabel>(called, "LStatusScreen")->text(), QStringLiteral("Connected"));
    EXPECT_FALSE(corvane::test::LinkOf(waiting->Device)->Connected);
    ASSERT_NE(brisal(waiting), nullptr);
    EXPECT_EQ(child<QLabel>(waiting, "LStatusScreen")->text(), QStringLiteral("Waiting ..."));
}

TEST_F(PanelListTest, WhileInactiveNoLinkHandlesWhatArrives)
{
    ASSERT_TRUE(fake.listen());
    const int id = addRow(QStringLiteral("Quiet"), fake.port());
    TfmCorvaneVisual* panel = addPanel(id, fake.port());
    panel->Connect();
    ASSERT_TRUE(waitFor([&] { return corvane::test::DeviceOf(panel->Device).State() == csConnected; }));
    // Waits for a first request so that the reply sent below has something to answer.
    ASSERT_TRUE(waitFor([&] { return RemoteControlBodies(fake).size() >= 1; }));
    list->SetActive(false);
    fake.send(fake.reply(FamilyFixture(QStringLiteral("system_brisal.xml")).toUtf8()));
    // Nothing can be waited for when nothing should happen, so the test lets events run for a
    // fixed time before it looks.
    settle(300);
    // The text starts empty, so it stays empty when the device has no state for channel 0.
    auto lineState = [&] {
        QString text;
        panel->Device->GetChannelLineStateText(0, text);
        return text;
    };
    EXPECT_EQ(lineState(), QString());
    list->SetActive(true);
    // Sends the very same reply again. That it now gives a line state shows that the earlier
    // silence came from the inactive list and not from the message.
    fake.send(fake.reply(FamilyFixture(QStringLiteral("system_brisal.xml")).toUtf8()));
    EXPECT_TRUE(waitFor([&] { return !lineState().isEmpty(); }));
}

TEST_F(PanelListTest, DeleteDeviceRemovesInOrderWithoutRelayingTheDropItCauses)
{
    ASSERT_TRUE(fake.listen());
    const int id = addRow(QStringLiteral("Studio A"), fake.port());
    TfmCorvaneVisual* panel = addPanel(id, fake.port());
    panel->Connect();
    ASSERT_TRUE(waitFor([&] { return corvane::test::DeviceOf(panel->Device).State() == csConnected; }));
    RunSql(db(), QStringLiteral("INSERT INTO CONTACTBOOK (IdCorvaneDDBB, Description) VALUES (?, 'x')"), {id});
    panel->MainPanel->move(123, 45);

    // The callbacks and the signal write into one list, so a single comparison proves the order
    // and also that nothing else was reported.
    QStringList steps;
    const QPointer<TfmCorvaneVisual> guard(panel);
    const QPointer<TCorvane> device(panel->Device);
    list->OnPanelRemoving = [&](int removing) {
        // Notes whether the panel can still be looked up. Listeners are told before it leaves the
        // list, so they may still use it by id.
        steps << QStringLiteral("removing %1 listed=%2").arg(removing).arg(list->IndexOfDeviceId(removing) >= 0);
    };
    QObject hearing;
    QObject::connect(&list->Fleet(), &TCorvaneFleet::disconnected, &hearing,
                     [&](TCorvane*, int, const QString&) { steps << QStringLiteral("disconnected"); });
    // By this call the row is deleted and the panel freed, which the recorded "rows=0 panel=0"
    // shows. A listener must not reach for the old panel here.
    list->OnCountChanged = [&](QObject* sender) {
        steps << QStringLiteral("count %1 rows=%2 panel=%3")
                     .arg(sender == list.get() ? list->Count() : -1)
                     .arg(scalarInt(QStringLiteral("SELECT COUNT(*) FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {id}))
                     .arg(guard ? 1 : 0);
    };
    list->DeleteDevice(id);
    settle();
    // There is no "disconnected" entry, although the device was connected and its link is closed
    // by the removal.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("removing %1 listed=1").arg(id), QStringLiteral("count 0 rows=0 panel=0")}));
    EXPECT_TRUE(device.isNull());
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM CONTACTBOOK WHERE IdCorvaneDDBB = ?"), {id}), 0);
    EXPECT_TRUE(fake.waitForClosed(1));
}

TEST_F(PanelListTest, RemovalWithoutItsRowStillFreesThePanel)
{
    const int id = addRow(QStringLiteral("Gone"), 4011);
    TfmCorvaneVisual* panel = addPanel(id, 4011);
    const QPointer<TfmCorvaneVisual> guard(panel);
    // Deletes the row behind the list's back. The removal must not depend on finding it, or the
    // panel would stay listed for good.
    RunSql(db(), QStringLiteral("DELETE FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {id});
    int counted = 0;
    int recreated = 0;
    list->OnCountChanged = [&](QObject*) { ++counted; };
    list->OnPanelRecreated = [&](int) { ++recreated; };
    list->RemovePanel(id, false);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(list->Count(), 0);
    // The count is reported once, and no re-creation is reported.
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(recreated, 0);
}

TEST_F(PanelListTest, AClosedInstallationStopsNeitherARemovalNorTheListsEnd)
{
    const int a = addRow(QStringLiteral("A"), 4012);
    const int b = addRow(QStringLiteral("B"), 4013);
    const QPointer<TfmCorvaneVisual> pa(addPanel(a, 4012));
    addPanel(b, 4013);
    // From here the database cannot be written. Deleting a panel and ending the list both have to
    // finish all the same.
    module->Disconnect();
    list->DeleteDevice(a);
    EXPECT_TRUE(pa.isNull());
    EXPECT_EQ(list->Count(), 1);
    list.reset(); // frees the other panel, whose position can no longer be stored
}

TEST_F(PanelListTest, AnInboundDeviceThatDropsLosesItsPanelAfterTheHandlerReturns)
{
    // The false marks a device that calls in. When such a device drops, its panel and its row go
    // too.
    const int id = addRow(QStringLiteral("Calls in"), 4020, false, 0, QStringLiteral("127.0.0.1"), QStringLiteral("MAC-IN"));
    TfmCorvaneVisual* panel = addPanel(id, 4020);
    const QPointer<TfmCorvaneVisual> guard(panel);
    QStringList seen;
    QObject hearing;
    QObject::connect(&list->Fleet(), &TCorvaneFleet::disconnected, &hearing,
                     [&](TCorvane* d, int, const QString&) { seen << QStringLiteral("disconnected ") + d->DeviceMac(); });
    list->OnPanelRemoving = [&](int) { seen << QStringLiteral("removing"); };
    TdmNetWorkCorvaneBrisal* link = corvane::test::LinkOf(panel->Device).get();
    // Calls the link's own handlers directly, so the drop runs inside this call and no socket is
    // needed.
    link->IPPortCorvaneBrisalConnected(0, QStringLiteral("OK"));
    link->IPPortCorvaneBrisalDisconnected(0, QStringLiteral("gone"));
    EXPECT_FALSE(guard.isNull()) << "the panel is still in use by the event that asked for its removal";
    EXPECT_EQ(list->Count(), 1);
    // Unlike a deletion by the user of the list, a drop by the device itself is passed on, and it
    // comes before the removal.
    EXPECT_EQ(seen, QStringList{QStringLiteral("disconnected MAC-IN")});

    EXPECT_TRUE(waitFor([&] { return guard.isNull(); }));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("disconnected MAC-IN"), QStringLiteral("removing")}));
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {id}), 0);
}

TEST_F(PanelListTest, AModelDetectedInsideADeviceEventReplacesThePanelAfterwards)
{
    ASSERT_TRUE(fake.listen());
    const int id = addRow(QStringLiteral("Unknown"), fake.port(), true, 0);
    TfmCorvaneVisual* panel = addPanel(id, fake.port(), 0);
    panel->MainPanel->move(200, 60);
    // The position has to be stored, because the new panel is made from the row and is expected at
    // the same place.
    panel->StorePosition();
    const QPointer<TfmCorvaneVisual> old(panel);
    int recreated = -1;
    list->OnPanelRecreated = [&](int which) { recreated = which; };
    // Changes the stored type while the old panel keeps its model, so that the replacement has
    // something different to read.
    RunSql(db(), QStringLiteral("UPDATE RELATIONEQUIPMENTTYPE SET IdEquipmentType = 2 WHERE IdCorvaneDDBB = ?"), {id});

    // The handler of one of its own device's events asks for the panel's replacement.
    corvane::test::HooksOf(panel->Device).OnNameChanged = [&](QObject*) { panel->OnModelDetected(id); };
    corvane::test::DatabaseOf(panel->Device).SetDeviceDescription(QStringLiteral("Renamed"));
    // The request came from within the old device's event. Freeing the panel there would destroy
    // the device while its own code is still running.
    ASSERT_FALSE(old.isNull());
    EXPECT_EQ(list->GetItem(0), panel);

    ASSERT_TRUE(waitFor([&] { return old.isNull(); }));
    ASSERT_EQ(list->Count(), 1);
    TfmCorvaneVisual* fresh = list->GetItem(0);
    EXPECT_EQ(recreated, id);
    EXPECT_EQ(fresh->IdCorvaneDDBB, id);
    // The stored type and Model() count differently: type 2 in the row gives model 3, so one
    // cannot be used for the other.
    EXPECT_EQ(corvane::test::DeviceOf(fresh->Device).Model(), 3) << "the stored type (index 2) is Talum";
    EXPECT_EQ(fresh->MainPanel->parentWidget(), area.get());
    EXPECT_EQ(fresh->MainPanel->pos(), QPoint(200, 60));
    EXPECT_EQ(fresh->NameLabel->text(), QStringLiteral("Renamed"));
    EXPECT_FALSE(fresh->MainPanel->isHidden());
    EXPECT_TRUE(fake.waitForAccepted(1)) << "the new panel connects at once";
}

TEST_F(PanelListTest, ADeletionAskedWhileAReplacementWaitsDeletesOnce)
{
    const int id = addRow(QStringLiteral("Both"), 4021, false);
    TfmCorvaneVisual* panel = addPanel(id, 4021);
    int removing = 0;
    list->OnPanelRemoving = [&](int) { ++removing; };
    // Three requests are waiting before any is handled. The deletion wins over the replacement,
    // and the second deletion must not report or remove again.
    panel->OnModelDetected(id);
    panel->OnDelete(id);
    panel->OnDelete(id);
    settle();
    EXPECT_EQ(removing, 1);
    EXPECT_EQ(list->Count(), 0) << "not re-created";
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {id}), 0);
}

TEST_F(PanelListTest, OpeningAVumeterBeyondTheCapClosesTheOldestAndItsDeviceStopsSending)
{
    std::vector<std::unique_ptr<FakeDevice>> fakes;
    std::vector<TfmCorvaneBrisalVisual*> panels;
    for (int i = 0; i < 3; ++i) {
        fakes.push_back(std::make_unique<FakeDevice>());
        ASSERT_TRUE(fakes.back()->listen());
        const quint16 port = fakes.back()->port();
        auto* p = brisal(addPanel(addRow(QStringLiteral("V%1").arg(i), port), port));
        ASSERT_NE(p, nullptr);
        p->Connect();
        ASSERT_TRUE(waitFor([&] { return corvane::test::DeviceOf(p->Device).State() == csConnected; }));
        panels.push_back(p);
    }
    area->show();
    // The rest of the test rests on a cap of 2: three windows opened in panel order push out just
    // the first.
    ASSERT_EQ(list->MaxVuToShow, 2);
    for (TfmCorvaneBrisalVisual* p : panels) {
        auto* vu = child<QPushButton>(p, "BVu");
        vu->show(); // as when the device reports its meters
        ASSERT_TRUE(vu->isEnabled());
        QTest::mouseClick(vu, Qt::LeftButton);
    }
    // The window is not expected to be gone when the click returns, so the test waits for its
    // QPointer to become null.
    EXPECT_TRUE(waitFor([&] { return panels[0]->Vumeter.isNull(); }));
    EXPECT_FALSE(panels[1]->Vumeter.isNull());
    EXPECT_FALSE(panels[2]->Vumeter.isNull());
    ASSERT_EQ(list->VumetersOpen.Count(), 2);
    // The open windows are kept oldest first. After the third opens, the second has moved to the
    // front and is the next to be closed.
    EXPECT_EQ(list->VumetersOpen.GetItem(0)->DeviceId, panels[1]->IdCorvaneDDBB);
    EXPECT_EQ(list->VumetersOpen.GetItem(1)->DeviceId, panels[2]->IdCorvaneDDBB);

    // Searches all requests the device has received so far. Both texts must stand in the same
    // request, since "no" could belong to another setting.
    auto stopped = [](const FakeDevice& device) {
        for (const QString& body : RemoteControlBodies(device)) {
            if (body.contains(QLatin1String("config_vumeter_sending")) && body.contains(QLatin1String("<enabled>no</enabled>")))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(fakes[0]->waitFor([&] { return stopped(*fakes[0]); }));
    // Checked after the first device has got its stop request, so a stop wrongly sent to all of
    // them would have had its chance to arrive.
    EXPECT_FALSE(stopped(*fakes[1]));
}

TEST_F(PanelListTest, TheVumeterCapForgetsWindowsOfRemovedPanels)
{
    const int a = addRow(QStringLiteral("A"), 4031);
    addPanel(a, 4031);
    list->VumeterOpened(500, true); // panels that no longer exist
    list->VumeterOpened(501, true);
    // Opening a window first drops the entries whose panels are not listed. Otherwise 500 and 501
    // would fill the two places and count against windows that are really open.
    list->VumeterOpened(a, true);
    ASSERT_EQ(list->VumetersOpen.Count(), 1);
    EXPECT_EQ(list->VumetersOpen.GetItem(0)->DeviceId, a);
    list->VumeterOpened(a, false);
    EXPECT_EQ(list->VumetersOpen.Count(), 0);
}

TEST_F(PanelListTest, TheDeviceIsRecreatedAfterItsAddressChangedOnceTheEventReturned)
{
    ASSERT_TRUE(fake.listen());
    const int id = addRow(QStringLiteral("Moves"), 4040);
    TfmCorvaneVisual* panel = addPanel(id, 4040);
    const QPointer<TCorvane> old(panel->Device);
    // The row gets the new address before the hook runs, because the new device takes its address
    // from there. Port 4040 was the old one, and the fake device listens on the new one.
    module->SetEquipmentAddress(id, QStringLiteral("127.0.0.1"), fake.port());
    corvane::test::HooksOf(panel->Device).OnAddressChanged(panel->Device);
    EXPECT_EQ(panel->Device, old.data()) << "not inside the device's own event";
    ASSERT_TRUE(waitFor([&] { return old.isNull(); }));
    ASSERT_NE(panel->Device, nullptr);
    // The port proves that the new link was made from the changed row and is not a copy of the old
    // link.
    EXPECT_EQ(corvane::test::LinkOf(panel->Device)->Port, fake.port());
    EXPECT_TRUE(corvane::test::HooksOf(panel->Device).OnConnected) << "the new device is bound";
    EXPECT_TRUE(fake.waitForAccepted(1));
    ASSERT_NE(brisal(panel), nullptr);
    // The form is built after the exchange of devices, so the label has to show the new device's
    // address.
    EXPECT_EQ(child<QLabel>(panel, "LIP")->text(), QStringLiteral("127.0.0.1"));
}

} // namespace
} // namespace corvane::test
