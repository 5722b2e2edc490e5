// The calls pre-configuration canvas: one box per device of the installation
// in panel-list order, and the "Caller" line between the first two boxes
// drawn on every drop and removed when a new drag starts.
#include "shell/MainWindowFixture.h"

#include "panels/ufmCallsPreConfig.h"
#include "shell/uMainCommands.h"
#include "support/FakeDevice.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace corvane::test {
namespace {

TEST(CallerLineShapes, HalfTheGapEachWayAndNormalisedRectangles)
{
    struct Case {
        QRect A, B;
        QRect From, To, Rise;
    };
    const QList<Case> cases = {
        // B right of and below A: a gap of 116 -> 58 each way; rising 168.
        {{24, 32, 160, 48}, {300, 200, 160, 48}, {184, 56, 58, 1}, {242, 224, 58, 1}, {242, 56, 1, 168}},
        // An odd gap rounds towards zero.
        {{0, 0, 10, 10}, {15, 0, 10, 10}, {10, 5, 2, 1}, {13, 5, 2, 1}, {13, 5, 1, 0}},
        // B left of and above A: negative width and height become positive.
        {{300, 200, 160, 48}, {24, 32, 160, 48}, {242, 224, 218, 1}, {24, 56, 218, 1}, {242, 56, 1, 168}},
    };
    for (const Case& c : cases) {
        const TCallerLineShapes s = CallerLineShapes(c.A, c.B);
        EXPECT_EQ(s.FromCaller, c.From);
        EXPECT_EQ(s.ToCalled, c.To);
        EXPECT_EQ(s.Rise, c.Rise);
        EXPECT_EQ(s.CallerLabel, QPoint(c.A.x(), c.A.y() - 12));
    }
}

TEST(ViewOriginKeeping, MovesOnlyWhenThePointerLeavesTheViewAndOnlyToItsEdge)
{
    const QRect seen(100, 50, 400, 300); // right 499, bottom 349
    struct Case {
        QPoint Pointer, Origin;
    };
    const QList<Case> cases = {
        {{100, 50}, {100, 50}},  {{499, 349}, {100, 50}}, {{480, 340}, {100, 50}}, // inside, edges included
        {{500, 200}, {101, 50}}, {{530, 200}, {131, 50}},                          // past the right edge
        {{99, 200}, {99, 50}},   {{300, 400}, {100, 101}},                         // left, below
        {{20, 10}, {20, 10}},                                                      // left and above
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewOriginKeeping(seen, c.Pointer), c.Origin) << c.Pointer.x() << "," << c.Pointer.y();
}

class CallsPreConfigTest : public MainWindowFixture {
protected:
    // The main window on an installation with Count devices; the canvas opened.
    // Models: the devices' models in order (Brisal for the rest).
    TfmCallsPreConfig* open(int Count, const QList<TCorvaneModel>& Models = {})
    {
        prepareFolder();
        makeInstallation(QStringLiteral("Studio"));
        for (int i = 0; i < Count; ++i) {
            devices.push_back(std::make_unique<FakeDevice>());
            EXPECT_TRUE(devices.back()->listen());
            addDevice(QStringLiteral("Studio"), QStringLiteral("Unit %1").arg(i + 1), devices.back()->port(), true,
                      i < Models.size() ? Models[i] : modelBrisal);
        }
        TfmMain& m = start();
        EXPECT_TRUE(waitLoaded());
        // The toolbar's hidden "Developing" command.
        QAction* developing = m.findChild<QAction*>(QStringLiteral("B3"));
        EXPECT_NE(developing, nullptr);
        if (developing) {
            EXPECT_FALSE(developing->isVisible());
            developing->trigger();
        }
        return m.Commands()->CallsPreConfigWindow();
    }

    // Drags a box with the mouse so that its top-left lands at To on the canvas.
    static void drag(TfrEquipmentPreConfig* box, const QPoint& To)
    {
        const QPoint grip(5, 5);
        QTest::mousePress(box, Qt::LeftButton, {}, grip);
        const QPoint local = box->mapFromParent(To);
        QMouseEvent move(QEvent::MouseMove, local, box->mapToGlobal(local), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(box, &move);
        QTest::mouseRelease(box, Qt::LeftButton, {}, box->mapFromParent(To));
    }

    // Drags a box as a hand does: the pointer crosses the view in Steps small
    // moves from the grip to To (view coordinates), each taken against the
    // canvas as it lies under the pointer at that moment.
    static void dragInView(QScrollArea* Scroll, TfrEquipmentPreConfig* Box, const QPoint& To, int Steps)
    {
        QWidget* view = Scroll->viewport();
        const QPoint grip(5, 5);
        const QPoint from = Box->mapTo(view, grip);
        QTest::mousePress(Box, Qt::LeftButton, {}, grip);
        for (int i = 1; i <= Steps; ++i) {
            const QPoint at(from.x() + (To.x() - from.x()) * i / Steps, from.y() + (To.y() - from.y()) * i / Steps);
            const QPoint local = Box->mapFrom(view, at);
            QMouseEvent move(QEvent::MouseMove, local, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(Box, &move);
        }
        QTest::mouseRelease(Box, Qt::LeftButton, {}, Box->mapFrom(view, To));
    }

    static void expectLineBetween(TfmCallsPreConfig* canvas, int First, int Second)
    {
        ASSERT_EQ(canvas->Lines().size(), 1u);
        const auto& line = canvas->Lines()[0];
        const TCallerLineShapes s =
            CallerLineShapes(canvas->Frames()[First]->geometry(), canvas->Frames()[Second]->geometry());
        EXPECT_EQ(line.Shapes[0]->geometry(), s.FromCaller);
        EXPECT_EQ(line.Shapes[1]->geometry(), s.ToCalled);
        EXPECT_EQ(line.Shapes[2]->geometry(), s.Rise);
        EXPECT_EQ(line.Label->text(), "Caller");
        EXPECT_EQ(line.Label->pos(), s.CallerLabel);
        EXPECT_TRUE(line.Shapes[0]->isVisible());
    }

    std::vector<std::unique_ptr<FakeDevice>> devices;
};

TEST_F(CallsPreConfigTest, ThreeDevicesLineFromTheFirstToTheSecondWhicheverBoxMoved)
{
    TfmCallsPreConfig* canvas = open(3);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->size(), QSize(710, 453));
    ASSERT_EQ(canvas->Frames().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(canvas->Frames()[i]->LCorvane->text(), QStringLiteral("Unit %1").arg(i + 1));
        EXPECT_EQ(canvas->Frames()[i]->LIP->text(), "127.0.0.1");
        EXPECT_EQ(canvas->Frames()[i]->pos(), QPoint(24, 32)) << "all start on top of each other";
    }
    EXPECT_TRUE(canvas->Lines().empty());

    drag(canvas->Frames()[1], QPoint(300, 200));
    EXPECT_EQ(canvas->Frames()[1]->pos(), QPoint(300, 200));
    expectLineBetween(canvas, 0, 1);

    // Starting a drag removes the line; dropping the third box draws it again between the first two.
    QTest::mousePress(canvas->Frames()[2], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(canvas->Lines().empty());
    EXPECT_TRUE(canvas->findChildren<QLabel*>(QStringLiteral("LCaller")).isEmpty());
    QTest::mouseRelease(canvas->Frames()[2], Qt::LeftButton, {}, QPoint(5, 5));
    drag(canvas->Frames()[2], QPoint(500, 40));
    expectLineBetween(canvas, 0, 1);
    EXPECT_EQ(canvas->findChildren<QLabel*>(QStringLiteral("LCaller")).size(), 1);

    // Sends nothing to any device.
    for (const auto& fake : devices)
        for (const QwpFrame& frame : fake->frames())
            EXPECT_FALSE(frame.body.contains("type=\"update\""));
}

// A box dragged past the canvas's design area makes it grow: the box stays
// whole on it and the view scrolls to it; the line reaches it.
TEST_F(CallsPreConfigTest, TheCanvasGrowsAndScrollsWithABoxDraggedPastIt)
{
    TfmCallsPreConfig* canvas = open(3, {modelNolk, modelTalum3, modelMorvik});
    ASSERT_NE(canvas, nullptr);
    auto* canvasArea = canvas->findChild<QWidget*>(QStringLiteral("Canvas"));
    auto* scroll = canvas->findChild<QScrollArea*>(QStringLiteral("ScrollBody"));
    ASSERT_NE(canvasArea, nullptr);
    ASSERT_NE(scroll, nullptr);
    const QSize design = canvasArea->size();
    EXPECT_EQ(design, QSize(1400, 1000));

    TfrEquipmentPreConfig* called = canvas->Frames()[1];
    drag(called, QPoint(1700, 1250));
    EXPECT_EQ(called->pos(), QPoint(1700, 1250));
    EXPECT_TRUE(canvasArea->rect().contains(called->geometry())) << canvasArea->width() << "x" << canvasArea->height();
    expectLineBetween(canvas, 0, 1);
    for (const auto& shape : canvas->Lines()[0].Shapes)
        EXPECT_TRUE(canvasArea->rect().contains(shape->geometry()));
    // The view has followed the pointer: the box's corner is in it.
    EXPECT_GT(scroll->horizontalScrollBar()->value(), 0);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    const QRect seen(QPoint(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value()),
                     scroll->viewport()->size());
    EXPECT_TRUE(seen.intersects(called->geometry()));

    // Back inside: the design area again, never less.
    drag(called, QPoint(300, 200));
    EXPECT_EQ(canvasArea->size(), design);
}

// Near the view's right and bottom edges the box hangs out of the view: the
// view stays where it is while the pointer is in it, and the box stays under
// the pointer. Only a pointer that leaves the view scrolls it, just enough.
TEST_F(CallsPreConfigTest, ABoxNearTheViewsEdgesStaysUnderThePointer)
{
    TfmCallsPreConfig* canvas = open(3, {modelMorvik, modelBrisal, modelNolk});
    ASSERT_NE(canvas, nullptr);
    auto* scroll = canvas->findChild<QScrollArea*>(QStringLiteral("ScrollBody"));
    ASSERT_NE(scroll, nullptr);
    QWidget* view = scroll->viewport();
    const QSize seen = view->size();
    ASSERT_GT(seen.width(), 300);
    ASSERT_GT(seen.height(), 200);
    const auto scrolled = [&] {
        return QPoint(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value());
    };

    TfrEquipmentPreConfig* box = canvas->Frames()[1];
    struct Case {
        const char* Where;
        QPoint Pointer; // in the view
    };
    for (const Case& c : {Case{"right", {seen.width() - 100, 120}}, Case{"bottom", {200, seen.height() - 20}},
                          Case{"corner", {seen.width() - 7, seen.height() - 7}}}) {
        SCOPED_TRACE(c.Where);
        dragInView(scroll, box, c.Pointer, 240);
        EXPECT_EQ(scrolled(), QPoint(0, 0));
        EXPECT_EQ(box->pos(), c.Pointer) << "the box ran away from the pointer";
        expectLineBetween(canvas, 0, 1);
    }

    // The pointer leaves the view on the right: the view follows it, the box stays under it.
    const QPoint out(seen.width() + 30, 120);
    dragInView(scroll, box, out, 1);
    EXPECT_EQ(box->pos(), out);
    EXPECT_EQ(scrolled(), QPoint(31, 0));
    EXPECT_TRUE(QRect(scrolled(), seen).contains(box->pos()));
    expectLineBetween(canvas, 0, 1);

    for (const auto& fake : devices)
        for (const QwpFrame& frame : fake->frames())
            EXPECT_FALSE(frame.body.contains("type=\"update\""));
}

TEST_F(CallsPreConfigTest, TwoDevicesAndOne)
{
    TfmCallsPreConfig* canvas = open(2);
    ASSERT_NE(canvas, nullptr);
    drag(canvas->Frames()[0], QPoint(400, 10)); // the caller right of and above the called
    expectLineBetween(canvas, 0, 1);
    for (const auto& shape : canvas->Lines()[0].Shapes)
        EXPECT_GE(shape->width() * shape->height(), 0);
    EXPECT_GT(canvas->Lines()[0].Shapes[0]->width(), 0);

    // Closing the installation takes the canvas with it.
    QPointer<TfmCallsPreConfig> gone(canvas);
    QAction* close = main->findChild<QAction*>(QStringLiteral("Close1"));
    ASSERT_NE(close, nullptr);
    close->trigger();
    QTest::qWait(20);
    EXPECT_TRUE(gone.isNull());
}

TEST_F(CallsPreConfigTest, OneDeviceDrawsNothing)
{
    TfmCallsPreConfig* canvas = open(1);
    ASSERT_NE(canvas, nullptr);
    drag(canvas->Frames()[0], QPoint(200, 100));
    EXPECT_TRUE(canvas->Lines().empty());
}

} // namespace
} // namespace corvane::test
