// The main window's panel area and list view on a real start: only the panels
// in view are the area's children, the others come showing their state when
// scrolled to; every command that places or sizes panels leaves each one shown
// where it meets the view; guides while a panel is dragged, a drag out of the
// view and back, "Normal Size" giving back the panel docked under the grid,
// the grid and connection list following added and edited devices, and the
// panels' windows redrawn when the main window is resized or restored.
#include "shell/MainWindowFixture.h"

#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "panels/ufmCorvaneBrisalVisualOnListItem.h"
#include "panels/ufmCorvaneVisual01.h"
#include "protocol/ui/uDragAndDrogLine.h"
#include "shell/uListItemsModel.h"
#include "shell/uMainCommands.h"
#include "shell/ufmListItemsMain.h"
#include "shell/ui/uRowsTableModel.h"
#include "shell/ui/ufmEquipmentConnection.h"
#include "shell/ui/ufmNewCorvane01.h"
#include "storage/udmDDBBCorvaneBrisal.h"
#include "support/FakeDevice.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <vector>

using namespace corvane;
using namespace corvane::test;
using namespace corvane::listitems;

namespace {

class MainViewTest : public MainWindowFixture {
protected:
    // A device row placed at (Left, Top) of the panel area.
    int placedDevice(const QString& description, int port, int left, int top, TCorvaneModel model = modelBrisal)
    {
        const int id = addDevice(QStringLiteral("Site"), description, quint16(port), true, model);
        runOn(QStringLiteral("Site"), QStringLiteral("UPDATE CORVANELIST SET VisualLEFT = ?, VisualTOP = ? "
                                                     "WHERE IdCorvaneDDBB = ?"),
              {left, top, id});
        closeFile(QStringLiteral("Site"));
        return id;
    }
    TfmMain& startShown()
    {
        TfmMain& m = start();
        m.resize(1400, 900);
        m.show();
        return m;
    }
    TfmCorvaneVisual* panel(int id) { return main->VisualList()->GetByDeviceId(id); }
    static void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    // The layer that draws the drag's guides, none while no panel is dragged.
    TDragGuideLayer* guides() const
    {
        TDragGuideLayer* layer = nullptr;
        for (QWidget* w : main->PanelArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (auto* l = dynamic_cast<TDragGuideLayer*>(w))
                layer = l;
        return layer;
    }
    QColor areaColour() const { return main->PanelArea()->palette().color(QPalette::Window); }
    QScrollArea* areaView() const { return main->findChild<QScrollArea*>(QStringLiteral("PanelBody")); }
    // What the user would find wrong on the panel area now: a panel whose place
    // meets the view and is not shown there, a panel shown elsewhere (but
    // Held, which a drag may carry anywhere), a place the scroll range misses.
    QStringList areaFaults(const QWidget* Held = nullptr) const
    {
        QStringList faults;
        QScrollArea* view = areaView();
        QWidget* page = main->PanelArea();
        const QRect seen(-page->pos(), view->viewport()->size());
        const int wide = view->horizontalScrollBar()->maximum() + view->viewport()->width();
        const int high = view->verticalScrollBar()->maximum() + view->viewport()->height();
        for (int i = 0; i < main->VisualList()->Count(); ++i) {
            const TfmCorvaneVisual* p = main->VisualList()->GetItem(i);
            const QFrame* body = p->MainPanel;
            if (!body || p->HostedInListItem || body->isHidden())
                continue;
            const QRect place = body->geometry();
            const QString name = QStringLiteral("panel %1 at (%2,%3)").arg(i).arg(place.x()).arg(place.y());
            const bool shown = body->isVisible() && body->parentWidget() == page;
            if (place.intersects(seen) && !shown)
                faults << name + QStringLiteral(" meets the view but is not shown");
            if (!place.intersects(seen) && body->isVisible() && body != Held)
                faults << name + QStringLiteral(" is shown outside the view");
            if (place.right() >= wide || place.bottom() >= high)
                faults << name + QStringLiteral(" lies beyond the scroll range %1 x %2").arg(wide).arg(high);
        }
        return faults;
    }
    void expectAreaRight(const char* step, const QWidget* Held = nullptr)
    {
        // At once: the view decides as the command returns, or at the latest when the loop turns.
        QTest::qWaitFor([&] { return areaFaults(Held).isEmpty(); }, 300);
        EXPECT_EQ(areaFaults(Held).join(QLatin1Char('\n')), QString()) << step;
    }
    QPoint onPanel(const QWidget* body, QPoint pageAt) const { return pageAt - body->pos(); }
    QTableView* gridView() const { return fmListItemsMain->findChild<QTableView*>(QStringLiteral("cxGrid")); }
    int connectionRows() const { return main->Commands()->ConnectionList()->List()->topLevelItemCount(); }
    QString gridDescription(int id) const
    {
        TfmListItemsMain* grid = fmListItemsMain;
        for (int r = 0; r < grid->Proxy()->rowCount(); ++r)
            if (grid->Proxy()->index(r, 0).data(RowIdRole).toInt() == id)
                return grid->Proxy()->index(r, ColDescription).data().toString();
        return QString();
    }
};

} // namespace

TEST_F(MainViewTest, DraggingAPanelShowsGuidesAtTheOtherPanelsEdgesUntilItIsDropped)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Site"));
    const int dragged = placedDevice(QStringLiteral("Dragged"), 1, 20, 20);
    placedDevice(QStringLiteral("East"), 2, 600, 30);
    placedDevice(QStringLiteral("South"), 3, 40, 400);
    startShown();
    ASSERT_TRUE(waitLoaded());
    QFrame* body = panel(dragged)->MainPanel;
    ASSERT_EQ(body->parentWidget(), main->PanelArea());
    EXPECT_FALSE(guides());
    const QColor rest = areaColour();

    mouse(body, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    EXPECT_FALSE(guides()) << "a press alone drags nothing";
    // Each position is the mouse's on the panel where it is at that moment.
    mouse(body, QEvent::MouseMove, {60, 90}, Qt::LeftButton);
    TDragGuideLayer* shown = guides();
    mouse(body, QEvent::MouseMove, {10, 10}, Qt::LeftButton);
    ASSERT_TRUE(shown);
    EXPECT_EQ(guides(), shown) << "made once";
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->geometry(), main->PanelArea()->rect()) << "across the whole area";
    EXPECT_EQ(shown->Lefts(), (std::vector<int>{40, 600})) << "one vertical guide per other panel";
    EXPECT_EQ(shown->Tops(), (std::vector<int>{30, 400})) << "one horizontal guide per other panel";
    EXPECT_EQ(main->PanelArea()->children().indexOf(shown), 0) << "under the panels";
    EXPECT_EQ(areaColour(), QColor(Qt::white));

    mouse(body, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    EXPECT_FALSE(guides());
    EXPECT_EQ(areaColour(), rest);
    EXPECT_EQ(rest, QColor(234, 234, 234));
    EXPECT_EQ(body->pos(), QPoint(80, 110)) << "the panel stays where it was dropped";
}

TEST_F(MainViewTest, NormalSizeGivesTheDockedPanelBackToThePanelView)
{
    prepareFolder("EquipmentSize=ListVisual\n");
    makeInstallation(QStringLiteral("Site"));
    const int id = placedDevice(QStringLiteral("Docked"), 1, 30, 40);
    startShown();
    ASSERT_TRUE(waitLoaded());
    QPointer<TfmListItemsMain> grid = fmListItemsMain;
    ASSERT_TRUE(grid);
    ASSERT_TRUE(grid->isVisible());
    QTableView* view = gridView();
    const QRect row = view->visualRect(grid->Proxy()->index(0, ColDescription));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(grid->DockedPanel);
    QFrame* body = panel(id)->MainPanel;
    ASSERT_NE(body->parentWidget(), main->PanelArea());

    main->Commands()->NormalSize->trigger();
    EXPECT_FALSE(grid->DockedPanel);
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(body->parentWidget(), main->PanelArea());
    EXPECT_TRUE(body->isVisible());
    EXPECT_EQ(body->pos(), QPoint(30, 40));
    EXPECT_FALSE(panel(id)->HostedInListItem);
}

TEST_F(MainViewTest, AddedAndEditedDevicesReachTheGridAndTheConnectionList)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Site"));
    const int first = placedDevice(QStringLiteral("First"), 1, 20, 20);
    runOn(QStringLiteral("Site"), QStringLiteral("UPDATE CORVANELIST SET IdCorvaneDevice = '00AA'"));
    closeFile(QStringLiteral("Site"));
    startShown();
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(main->Commands()->ConnectionList());
    EXPECT_EQ(connectionRows(), 1);
    main->Commands()->ListItems->trigger();
    ASSERT_TRUE(fmListItemsMain);
    ASSERT_EQ(fmListItemsMain->Proxy()->rowCount(), 1);

    TfmNewCorvane* add = openAddDialog();
    ASSERT_TRUE(add);
    addThrough(add, QStringLiteral("Second"), QStringLiteral("10.0.0.2"));
    TfmNewCorvane01* manager = main->EquipmentManager();
    ASSERT_EQ(main->VisualList()->Count(), 2);
    EXPECT_EQ(fmListItemsMain->Proxy()->rowCount(), 2) << "the grid is reloaded";
    EXPECT_EQ(connectionRows(), 2) << "the connection list is refreshed";
    add->close();

    // An edit of the first device: the grid shows its new description.
    int row = -1;
    for (int r = 0; r < manager->MemCorvaneList->rowCount(); ++r)
        if (manager->MemCorvaneList->Text(r, ecDescription) == QLatin1String("First"))
            row = r;
    ASSERT_GE(row, 0);
    manager->cxGridDBTableView->selectionModel()->setCurrentIndex(
        manager->MemCorvaneList->index(row, ecDescription),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::mouseClick(manager->BEdit, Qt::LeftButton);
    TfmEditCorvane* edit = manager->EditDialog;
    ASSERT_TRUE(edit);
    edit->EDesc->setText(QStringLiteral("First renamed"));
    QTest::mouseClick(edit->BAdd, Qt::LeftButton);
    EXPECT_EQ(gridDescription(first), QStringLiteral("First renamed"));
}

TEST_F(MainViewTest, ResizeAndRestoreRedrawThePanelsGeneralWindows)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Site"));
    FakeDevice fake;
    ASSERT_TRUE(fake.listen());
    const int id = placedDevice(QStringLiteral("Studio"), fake.port(), 20, 20);
    startShown();
    ASSERT_TRUE(waitLoaded());
    auto* brisal = dynamic_cast<TfmCorvaneBrisalVisual*>(panel(id));
    ASSERT_TRUE(brisal);
    brisal->EnsureForm();
    auto* general = brisal->MainPanel->findChild<QPushButton*>(QStringLiteral("BGeneral"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return general->isEnabled(); }, 5000)) << "connected";
    QTest::mouseClick(brisal->MainPanel->findChild<QWidget*>(QStringLiteral("BConfig")), Qt::LeftButton);
    QTest::mouseClick(general, Qt::LeftButton);
    ASSERT_TRUE(brisal->General);
    // The General window's diagram redraw: its 500 ms timer.
    QTimer* redraw = nullptr;
    for (QTimer* t : brisal->General->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        if (t->interval() == 500)
            redraw = t;
    ASSERT_TRUE(redraw);

    redraw->stop();
    main->resize(1200, 800);
    EXPECT_TRUE(QTest::qWaitFor([&] { return redraw->isActive(); }, 2000)) << "resize";

    main->showMinimized();
    QTest::qWait(50);
    redraw->stop();
    main->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return redraw->isActive(); }, 2000)) << "restore";
    brisal->CloseChildForms(true);
}

TEST_F(MainViewTest, OnlyPanelsInViewAreTheAreasChildrenAndOthersComeShowingTheirStateWhenScrolledTo)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Site"));
    // A column of panels far taller than the view (nothing listens on their ports),
    // the last a family that shows no text of its own while disconnected: its blink does.
    std::vector<int> ids;
    for (int i = 0; i < 24; ++i)
        ids.push_back(placedDevice(QStringLiteral("Unit %1").arg(i), 1 + i, 20, 20 + i * 200,
                                   i == 23 ? modelTalum : modelBrisal));
    startShown();
    ASSERT_TRUE(waitLoaded());
    auto* view = main->findChild<QScrollArea*>(QStringLiteral("PanelBody"));
    ASSERT_TRUE(view);
    const auto bodiesInArea = [&] {
        int n = 0;
        for (QObject* o : main->PanelArea()->children())
            n += o->objectName() == QLatin1String("PanelMain") ? 1 : 0;
        return n;
    };
    QFrame* first = panel(ids.front())->MainPanel;
    QFrame* far = panel(ids.back())->MainPanel;
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->isVisible() && !far->isVisible(); }, 5000))
        << "the first panel is seen, the last one lies far below the view";
    EXPECT_LT(bodiesInArea(), 8) << "the panels out of view are no siblings of those in it";
    EXPECT_GE(main->PanelArea()->minimumHeight(), 20 + 23 * 200) << "the area still holds every panel";
    // Nothing answers: each panel blinks "Disconnected", but only where it is seen.
    auto* firstBlink = dynamic_cast<TfmCorvaneBrisalVisual*>(panel(ids.front()))->TimerNotifyExample;
    auto* farBlink = dynamic_cast<TfmCorvaneBrisalVisual*>(panel(ids.back()))->TimerNotifyExample;
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstBlink->isActive(); }, 10000));
    QTest::qWait(500);
    EXPECT_FALSE(farBlink->isActive()) << "a blink out of sight rests";

    // Renamed while out of view: it shows the new name when scrolled to.
    panel(ids.back())->Device->SetDescription(QStringLiteral("Far desk"));
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return far->isVisible(); }, 5000));
    EXPECT_EQ(far->parentWidget(), main->PanelArea());
    EXPECT_FALSE(first->isVisible());
    EXPECT_LT(bodiesInArea(), 8);
    auto* name = far->findChild<QLabel*>(QStringLiteral("LName"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return name = far->findChild<QLabel*>(QStringLiteral("LName")); }, 5000));
    EXPECT_EQ(name->text(), QStringLiteral("Far desk"));
    auto* screen = far->findChild<QLabel*>(QStringLiteral("LStatusScreen"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->text(), QStringLiteral("Disconnected")) << "its state at once, not what it showed before";
    EXPECT_TRUE(farBlink->isActive()) << "and blinks again once seen";
    EXPECT_FALSE(firstBlink->isActive());

    // Dragged a little where it is, it stays where it was dropped, as ever.
    QTest::qWait(50);
    const QPoint before = far->pos();
    mouse(far, QEvent::MouseButtonPress, {5, 40}, Qt::LeftButton);
    mouse(far, QEvent::MouseMove, {25, 10}, Qt::LeftButton);
    mouse(far, QEvent::MouseButtonRelease, {25, 10}, Qt::NoButton);
    EXPECT_EQ(far->pos(), before + QPoint(20, -30));
    EXPECT_TRUE(far->isVisible());

    // Back to the top: the first panel is seen again, the far one leaves.
    view->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->isVisible() && !far->isVisible(); }, 5000));
    EXPECT_TRUE(firstBlink->isActive());
    EXPECT_FALSE(farBlink->isActive());
}

// Every command that moves or sizes panels, with panels in and out of the view:
// afterwards each panel whose place meets the view is shown there, none is shown
// elsewhere, and the scroll range reaches every panel.
TEST_F(MainViewTest, EveryCommandThatPlacesPanelsLeavesThemShownWhereTheyMeetTheView)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Site"));
    std::vector<int> ids;
    for (int i = 0; i < 24; ++i)
        ids.push_back(placedDevice(QStringLiteral("Unit %1").arg(i), 1 + i, 20, 20 + i * 200));
    startShown();
    ASSERT_TRUE(waitLoaded());
    QScrollArea* view = areaView();
    QWidget* page = main->PanelArea();
    expectAreaRight("load");

    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
    expectAreaRight("scrolled halfway");

    main->Commands()->Organize->trigger();
    expectAreaRight("Organize");
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0) << "six columns are wider than the view";
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    expectAreaRight("Organize, scrolled to the right");
    view->horizontalScrollBar()->setValue(0);
    expectAreaRight("Organize, scrolled back");

    main->Commands()->SmallSize->trigger();
    expectAreaRight("Small Size");
    main->Commands()->Organize->trigger();
    expectAreaRight("Small Size, Organize");
    main->Commands()->NormalSize->trigger();
    expectAreaRight("Normal Size");
    main->Commands()->Organize->trigger();
    expectAreaRight("Normal Size, Organize");

    // Hidden by its owner, moved out of the view, shown again.
    view->verticalScrollBar()->setValue(0);
    QFrame* first = panel(ids.front())->MainPanel;
    ASSERT_TRUE(first->isVisible());
    first->hide();
    expectAreaRight("a panel hidden");
    EXPECT_FALSE(first->isVisible());
    first->move(first->x(), 3000);
    first->show();
    expectAreaRight("a hidden panel moved out of the view and shown");
    first->hide();
    first->move(20, 20);
    first->show();
    expectAreaRight("a hidden panel moved back into the view and shown");
    EXPECT_TRUE(first->isVisible());

    // The list-item window takes a panel from out of the view and gives it back.
    QFrame* last = panel(ids.back())->MainPanel;
    ASSERT_FALSE(last->isVisible());
    const QPoint lastPlace = last->pos();
    main->Commands()->ListItems->trigger();
    QPointer<TfmListItemsMain> grid = fmListItemsMain;
    ASSERT_TRUE(grid);
    QTableView* table = gridView();
    QModelIndex row;
    for (int r = 0; r < grid->Proxy()->rowCount(); ++r)
        if (grid->Proxy()->index(r, 0).data(RowIdRole).toInt() == ids.back())
            row = grid->Proxy()->index(r, ColDescription);
    ASSERT_TRUE(row.isValid());
    table->scrollTo(row);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(row).center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(row).center());
    ASSERT_TRUE(grid->DockedPanel);
    main->Commands()->NormalSize->trigger();
    ASSERT_FALSE(grid->DockedPanel);
    EXPECT_EQ(last->pos(), lastPlace);
    expectAreaRight("the list-item window gave a panel back");
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    expectAreaRight("scrolled to the given-back panel");
    EXPECT_TRUE(last->isVisible());
    view->horizontalScrollBar()->setValue(0);

    // A new device from the equipment manager.
    TfmNewCorvane* add = openAddDialog();
    ASSERT_TRUE(add);
    addThrough(add, QStringLiteral("Newcomer"), QStringLiteral("10.0.0.2"));
    TfmNewCorvane01* manager = main->EquipmentManager();
    ASSERT_EQ(main->VisualList()->Count(), 25);
    add->close();
    manager->close();
    expectAreaRight("New");
    main->Commands()->Organize->trigger();
    expectAreaRight("Organize with the new device");
    EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("PanelMain")).size(), 25) << "every panel in the area";
}

// A drag that leaves the view keeps the panel on the page and under the mouse,
// and ends as every drag does wherever the button is let go.
TEST_F(MainViewTest, ADragOutOfTheViewAndBackKeepsThePanelAndEndsWhereverItIsLetGo)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Site"));
    std::vector<int> ids;
    // Two rows of panels much wider than the view.
    for (int i = 0; i < 16; ++i)
        ids.push_back(placedDevice(QStringLiteral("Unit %1").arg(i), 1 + i, 20 + (i / 2) * 500, 20 + (i % 2) * 200));
    startShown();
    ASSERT_TRUE(waitLoaded());
    QScrollArea* view = areaView();
    QWidget* page = main->PanelArea();
    TfmCorvaneVisual* dragged = panel(ids.front());
    QFrame* body = dragged->MainPanel;
    ASSERT_TRUE(QTest::qWaitFor([&] { return body->isVisible() && areaFaults().isEmpty(); }, 5000));
    const QColor rest = areaColour();
    const int outside = view->viewport()->width() + 600; // page x beyond the view's right edge

    for (bool letGoOutside : {false, true}) {
        SCOPED_TRACE(letGoOutside ? "let go outside the view" : "brought back and let go in view");
        ASSERT_TRUE(body->isVisible());
        mouse(body, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
        mouse(body, QEvent::MouseMove, onPanel(body, body->pos() + QPoint(45, 35)), Qt::LeftButton);
        EXPECT_TRUE(guides());
        // Out of the view: the loop turns meanwhile, as it does under a user's hand.
        mouse(body, QEvent::MouseMove, onPanel(body, QPoint(outside, 60)), Qt::LeftButton);
        QTest::qWait(50);
        EXPECT_EQ(body->parentWidget(), page) << "the dragged panel stays on the page";
        EXPECT_TRUE(body->isVisible());
        EXPECT_EQ(body->pos(), QPoint(outside - 5, 55));
        expectAreaRight("dragged out of the view", body);
        mouse(body, QEvent::MouseMove, onPanel(body, QPoint(outside + 40, 80)), Qt::LeftButton);
        QTest::qWait(50);
        EXPECT_EQ(body->pos(), QPoint(outside + 35, 75)) << "it follows the mouse out there";
        QPoint drop(outside + 40, 80);
        if (!letGoOutside) {
            drop = QPoint(300, 420);
            mouse(body, QEvent::MouseMove, onPanel(body, drop), Qt::LeftButton);
            QTest::qWait(50);
            EXPECT_EQ(body->pos(), drop - QPoint(5, 5)) << "and back into the view";
        }
        mouse(body, QEvent::MouseButtonRelease, onPanel(body, drop), Qt::NoButton);
        EXPECT_FALSE(guides()) << "the guides are gone";
        EXPECT_EQ(areaColour(), rest) << "the area's colour is back";
        EXPECT_EQ(body->pos(), drop - QPoint(5, 5));
        EXPECT_EQ(QPoint(dragged->Device->PanelLeft(), dragged->Device->PanelTop()), drop - QPoint(5, 5))
            << "the place is stored";
        expectAreaRight("after the drop");
        EXPECT_EQ(body->isVisible(), !letGoOutside);
        if (letGoOutside) {
            view->horizontalScrollBar()->setValue(body->x() - 100);
            expectAreaRight("scrolled to the dropped panel");
            EXPECT_TRUE(body->isVisible());
            view->horizontalScrollBar()->setValue(0);
        }
    }
}
