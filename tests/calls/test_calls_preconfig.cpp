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
    // The view has followed the box.
    EXPECT_GT(scroll->horizontalScrollBar()->value(), 0);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    const QRect seen(QPoint(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value()),
                     scroll->viewport()->size());
    EXPECT_TRUE(seen.intersects(called->geometry()));

    // Back inside: the design area again, never less.
    drag(called, QPoint(300, 200));
    EXPECT_EQ(canvasArea->size(), design);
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
