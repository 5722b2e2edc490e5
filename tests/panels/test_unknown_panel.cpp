// The panel of a device whose model is not known yet: it asks the device who
// it is and makes way for the panel of the model the answer stored.
#include "PanelsFixture.h"
#include "support/CorvaneTestAccess.h"

#include "device/uTCorvane.h"
#include "device/udmNetWorkCorvaneBrisal.h"
#include "panels/ufmCorvaneUnknownVisual01.h"
#include "panels/ufmCorvaneUnknownVisualInfoUser.h"
#include "protocol/ui/uHoverHint.h"
#include "protocol/uQwpRequests.h"
#include "storage/uInstallationOperations.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPointer>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace corvane::test {
namespace {

// A list_info answer naming a model (a product token) and an equipment id; empty parts are left out.
QByteArray ListInfoAnswer(const QString& product, const QString& equipmentId)
{
    // Each part is added on its own, so a test can leave out the product, the id or both and still
    // send a well-formed answer.
    QString items;
    if (!product.isEmpty())
        items += QStringLiteral("<info name=\"info_product\"><information><name>%1</name></information></info>").arg(product);
    if (!equipmentId.isEmpty())
        items += QStringLiteral("<info name=\"info_equipment\"><information><equipment_id>%1</equipment_id>"
                                "</information></info>")
                     .arg(equipmentId);
    // The results id is 2, the same id that the panel's list_info query carries.
    return QStringLiteral("<?xml version=\"1.0\"?>\r\n<message type=\"query-results\">\r\n<results id=\"2\" "
                          "status=\"ok\">\r\n<list name=\"list_info\"><items>%1</items></list>\r\n</results>\r\n"
                          "</message>")
        .arg(items)
        .toUtf8();
}

// Starts every test with one panel of model 0 on a listening fake device, not yet connected, and
// records each replacement the list reports.
class UnknownPanelTest : public PanelsTest {
protected:
    // The base set-up runs first because the rest relies on the fake device, the list and the
    // database.
    void SetUp() override
    {
        PanelsTest::SetUp();
        ASSERT_TRUE(fake.listen());
        // Model 0 in the row is what makes addPanel give the unknown panel, which the cast below
        // confirms.
        id = addRow(QStringLiteral("Added by hand"), fake.port(), true, 0);
        panel = qobject_cast<TfmCorvaneUnknownVisual*>(addPanel(id, fake.port(), 0));
        ASSERT_NE(panel, nullptr);
        list->OnPanelRecreated = [this](int which) { recreated.push_back(which); };
    }

    // Connects and waits for the device's question.
    bool connectAndAsk()
    {
        // Waiting for the query matters: an answer sent afterwards then follows the question, as
        // with a real device.
        panel->Connect();
        return fake.waitForConnected() && waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); });
    }

    // Reads the stored row and not the device object, so it shows what a newly made panel would
    // find.
    TCorvaneModel storedModel() { return corvane::EquipmentTypeOf(*module, id); }
    QString storedMac()
    {
        // The id is bound as a parameter; a missing row gives an empty string.
        QSqlQuery q = RunSql(db(), QStringLiteral("SELECT IdCorvaneDevice FROM CORVANELIST WHERE IdCorvaneDDBB = ?"), {id});
        return q.next() ? q.value(0).toString() : QString();
    }

    QLabel* label(const char* name) const { return panel->MainPanel->findChild<QLabel*>(QLatin1String(name)); }

    int id = -1;
    // A replacement deletes this panel. The guarded pointer then turns null, which tests wait for,
    // and label() may be used only while it is not null.
    QPointer<TfmCorvaneUnknownVisual> panel;
    std::vector<int> recreated;
};

TEST(UnknownPanelRules, OnlyAKnownStoredModelReplacesThePanel)
{
    // Goes through every value of a byte: 1 to 8 replace the panel, while 0 and 9 to 255 keep it.
    // The counter is an int so that it can pass 255 and end the loop.
    for (int model = 0; model <= 255; ++model)
        EXPECT_EQ(corvane::panels::ReplacesUnknownPanel(TCorvaneModel(model)), model >= 1 && model <= 8) << model;
}

TEST_F(UnknownPanelTest, ModelsZeroAndAboveEightGetThisPanel)
{
    for (const int model : {9, 255}) {
        // Gives each row its own port, 4209 and 4455.
        const quint16 port = quint16(4200 + model);
        const int other = addRow(QStringLiteral("Model %1").arg(model), port, true, model);
        EXPECT_NE(qobject_cast<TfmCorvaneUnknownVisual*>(addPanel(other, port, model)), nullptr) << model;
    }
    // From here the labels belong to the model 0 panel made in SetUp, not to the two added above.
    EXPECT_EQ(label("LName")->text(), QStringLiteral("Added by hand"));
    // The name is typed in by a user, so plain text keeps markup in it from being rendered.
    EXPECT_EQ(label("LName")->textFormat(), Qt::PlainText);
    EXPECT_EQ(label("LIP")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(label("LStatusScreen")->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(label("LUnknownEquipment")->text(), QStringLiteral("Unknown equipment (never connected)"));
    EXPECT_EQ(label("LTryingToConnect")->text(), QStringLiteral("Trying\nto connect ..."));
}

TEST_F(UnknownPanelTest, ItsFirstMessageIsTheListInfoQueryAndAConnectionShowsCodecDetected)
{
    int connections = 0;
    // The handler already installed is copied before it is replaced and is still called, so
    // counting does not change how the list reacts.
    const TfmCorvaneVisual::TConnectionEvent listHook = panel->OnConnected;
    panel->OnConnected = [&, listHook](int code, const QString& text, const QString& mac) {
        ++connections;
        if (listHook)
            listHook(code, text, mac);
    };
    int fleetHeard = 0;
    // The connection to the fleet ends with this local object, so the lambda cannot outlive the
    // counter it refers to.
    QObject context;
    QObject::connect(&list->Fleet(), &corvane::TCorvaneFleet::connected, &context, [&] { ++fleetHeard; });
    ASSERT_TRUE(connectAndAsk());
    EXPECT_TRUE(waitFor([&] { return label("LStatusScreen")->text() == QLatin1String("Codec detected"); }));
    settle(200); // the system query of a known model would be due by now
    // Keep-alives come on their own schedule and would make the count depend on timing.
    const QList<QwpFrame> frames = fake.framesExceptKeepAlives();
    // Must stop the test on failure, since first() on an empty list is not allowed.
    ASSERT_EQ(frames.size(), 1) << "nothing else is asked";
    const QwpFrame& first = frames.first();
    EXPECT_EQ(first.firstLine, QByteArray("COMMAND remote-control QWP/1.1"));
    EXPECT_EQ(first.header("Content-Type"), QByteArray("text/xml"));
    // The header counts bytes, so it is compared with the raw body and not with decoded text.
    EXPECT_EQ(first.header("Content-Length").toInt(), first.body.size());
    EXPECT_EQ(QString::fromLatin1(first.body), corvane::ListInfoQueryText(queryIdListInfo));
    EXPECT_TRUE(first.body.contains("<query id=\"2\">"));
    EXPECT_TRUE(first.body.contains("<name>list_info</name>"));
    EXPECT_EQ(connections, 0) << "the panel does not announce it";
    EXPECT_EQ(fleetHeard, 0) << "no window hears the connection of a device being identified";
}

TEST_F(UnknownPanelTest, AnAnswerNamingAMorvikStoresItAndBringsTheMorviksPanel)
{
    panel->MainPanel->move(120, 40);
    // The position is stored before the replacement, because the new panel is a different object
    // and can take it only from storage.
    panel->StorePosition();
    ASSERT_TRUE(connectAndAsk());
    // Drops the first query, so that the next one received must come from the new panel.
    fake.clearReceived();
    fake.send(fake.reply(ListInfoAnswer(QStringLiteral("CORVANE_MORVIK"), QStringLiteral("001EC0800008"))));
    ASSERT_TRUE(waitFor([&] { return panel.isNull(); }));
    EXPECT_EQ(storedModel(), modelMorvik);
    EXPECT_EQ(storedMac(), QStringLiteral("001EC0800008"));
    // The count stays at one: the new panel takes the old one's place in the list and keeps its
    // row id.
    ASSERT_EQ(list->Count(), 1);
    TfmCorvaneVisual* fresh = list->GetItem(0);
    EXPECT_EQ(qobject_cast<TfmCorvaneUnknownVisual*>(fresh), nullptr);
    EXPECT_EQ(fresh->IdCorvaneDDBB, id);
    EXPECT_EQ(fresh->Device->Model(), modelMorvik);
    EXPECT_EQ(fresh->MainPanel->pos(), QPoint(120, 40));
    EXPECT_EQ(recreated, std::vector<int>{id});
    // The new panel connects again and asks for the whole description.
    ASSERT_TRUE(fake.waitForAccepted(2));
    // The second accepted connection is the new panel's, the first having been the unknown
    // panel's. Its query names the system list, not list_info.
    ASSERT_TRUE(waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }));
    EXPECT_EQ(QueriedList(RemoteControlBodies(fake).first()), QStringLiteral("system"));
}

// No endless loop: an answer that stores no known model keeps this panel and
// its connection, and asks nothing more.
TEST_F(UnknownPanelTest, AnAnswerNamingNoKnownModelKeepsThePanelAndItsConnection)
{
    struct Case {
        const char* what;
        QString product;
        QString equipmentId;
    };
    // The first case has a product but no id, the second an id but a product that is not known.
    // Neither half is enough to store a usable model.
    const Case cases[] = {
        {"no equipment id", QStringLiteral("CORVANE_VASTREL"), QString()},
        {"an unknown product", QStringLiteral("CORVANE_FUTURE"), QStringLiteral("001EC0800099")},
        {"nothing at all", QString(), QString()},
    };
    ASSERT_TRUE(connectAndAsk());
    bool answered = false;
    QObject::connect(panel->Device, &TCorvane::listInfoReceived, panel, [&] { answered = true; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each answer, or the signal of the previous case would end the wait at
        // once.
        answered = false;
        fake.send(fake.reply(ListInfoAnswer(c.product, c.equipmentId)));
        ASSERT_TRUE(waitFor([&] { return answered; }));
        // A replacement could still follow the signal, so some time passes before its absence is
        // checked.
        settle(100);
        ASSERT_FALSE(panel.isNull());
        EXPECT_EQ(list->GetItem(0), panel.data());
        EXPECT_FALSE(corvane::panels::ReplacesUnknownPanel(storedModel()));
    }
    EXPECT_TRUE(recreated.empty());
    // One connection and one query in total after three answers: the panel neither called again
    // nor repeated its question.
    EXPECT_EQ(fake.acceptedCount(), 1);
    EXPECT_EQ(fake.framesExceptKeepAlives().size(), 1);
}

TEST_F(UnknownPanelTest, AfterItsConnectionDropsTheDeviceIsNotCalledAgain)
{
    ASSERT_TRUE(connectAndAsk());
    TdmNetWorkCorvaneBrisal* link = corvane::test::LinkOf(panel->Device).get();
    // With 50 ms between attempts, the 300 ms wait below would leave room for several calls if
    // reconnecting were still on.
    link->TimerReconect.setInterval(50);
    int fleetHeard = 0;
    QObject context;
    QObject::connect(&list->Fleet(), &corvane::TCorvaneFleet::disconnected, &context, [&] { ++fleetHeard; });
    fake.closeConnection();
    ASSERT_TRUE(waitFor([&] { return panel->Device->State() == csDisconnected; }));
    settle(300);
    EXPECT_FALSE(link->TimerReconect.isActive());
    EXPECT_EQ(fake.acceptedCount(), 1);
    EXPECT_FALSE(panel.isNull());
    // The fleet was not told of the connection either, so it must not hear of its end.
    EXPECT_EQ(fleetHeard, 0);
}

// A removal clears the device's events first, all but the list_info one: an
// answer that arrives then must not ask for a replacement of the leaving panel.
TEST_F(UnknownPanelTest, ALateAnswerReachingAPanelBeingRemovedIsIgnored)
{
    ASSERT_TRUE(connectAndAsk());
    int detected = 0;
    // This takes the place of the handler that was set, so the counter is the check that matters
    // here; an empty list of replacements would follow anyway.
    panel->OnModelDetected = [&](int) { ++detected; };
    panel->Device->ClearEvents();
    bool answered = false;
    // Connected after ClearEvents, so the test still learns when the answer has been handled.
    QObject::connect(panel->Device, &TCorvane::listInfoReceived, panel, [&] { answered = true; });
    fake.send(fake.reply(ListInfoAnswer(QStringLiteral("CORVANE_MORVIK"), QStringLiteral("001EC0800008"))));
    ASSERT_TRUE(waitFor([&] { return answered; }));
    settle(50);
    EXPECT_EQ(storedModel(), modelMorvik) << "the device object still stores what it heard";
    EXPECT_EQ(detected, 0);
    EXPECT_TRUE(recreated.empty());
}

TEST_F(UnknownPanelTest, TryingToConnectShowsHalfASecondInEveryFiveAndAHalf)
{
    // Together they make the cycle of 5500 ms: hidden for 5000, shown for 500.
    EXPECT_EQ(corvane::panels::TryingBlinkInterval(true), 5000);
    EXPECT_EQ(corvane::panels::TryingBlinkInterval(false), 500);
    QTimer* timer = panel->TimerShake00;
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000) << "the first change after a second";
    QLabel* trying = label("LTryingToConnect");
    EXPECT_FALSE(trying->isHidden());
    std::vector<std::pair<bool, int>> steps;
    for (int i = 0; i < 3; ++i) {
        // A direct call runs the handler in place, and no event loop turns between the steps, so
        // the real timer cannot add a tick of its own.
        QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
        steps.emplace_back(!trying->isHidden(), timer->interval());
    }
    // The text starts visible. The first tick hides it for 5000 ms, the second shows it for 500 ms
    // and the third hides it again.
    EXPECT_EQ(steps, (std::vector<std::pair<bool, int>>{{false, 5000}, {true, 500}, {false, 5000}}));
}

// The hint opens beside the pointer, never under it (a window under the
// pointer makes the mark lose it, and the hint was freed and made again in a
// loop); it stays while the pointer is on the mark or on the hint.
TEST_F(UnknownPanelTest, TheHelpMarkShowsTheHintBesideThePointerWhileThePointerIsOnTheMarkOrTheHint)
{
    area->show();
    // Without an exposed window the hint's visibility and the global positions would not be
    // dependable.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
    QLabel* mark = label("Image2");
    EXPECT_EQ(mark->cursor().shape(), Qt::WhatsThisCursor);
    const QPoint onMark = mark->mapToGlobal(QPoint(4, 4));
    // Sending an event does not move the cursor, so the real one is placed too; the later checks
    // read QCursor::pos().
    QCursor::setPos(onMark);
    // The three positions are the same point seen from the mark, its window and the screen.
    QEnterEvent enter(QPointF(4, 4), mark->mapTo(mark->window(), QPointF(4, 4)), QPointF(onMark));
    QApplication::sendEvent(mark, &enter);
    auto* hint = qobject_cast<TfmCorvaneUnknownVisualInfoUser*>(panel->InfoUser());
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_FALSE(hint->frameGeometry().contains(QCursor::pos())) << "not under the pointer";
    // An offset of 16 each way gives a length of 32, well within 80. On the other side the corner
    // would be at least the hint's height, 153, away, so this also expects room below and right.
    EXPECT_LE((hint->frameGeometry().topLeft() - onMark).manhattanLength(), 80) << "but beside it";
    EXPECT_EQ(hint->size(), QSize(228, 153));
    EXPECT_EQ(hint->palette().color(QPalette::Window), QColor(247, 245, 187));
    EXPECT_EQ(hint->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Unable to establish \ncommunication with \nthe equipment."));
    EXPECT_EQ(hint->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Check the following points:"));
    EXPECT_EQ(hint->findChild<QLabel*>(QStringLiteral("Label3"))->text(),
              QStringLiteral("* The equipment is on.\n* The IP address of the equipment \n   is reachable from the PC."));
    // Becomes null if the hint is freed, so a hint closed and made again cannot pass for the same
    // one.
    const QPointer<QWidget> shown(hint);
    QApplication::sendEvent(mark, &enter); // entered again: the hint shown stays
    EXPECT_EQ(panel->InfoUser(), shown.data());

    // The pointer goes from the mark to the hint: it stays.
    QCursor::setPos(hint->frameGeometry().center());
    // The cursor is moved before the event is sent, so that it already stands on the hint when the
    // mark is left.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(mark, &leave);
    // Leaves time for a delayed close to happen before checking that it did not.
    QTest::qWait(300);
    EXPECT_EQ(panel->InfoUser(), shown.data());
    // Back on the mark, then away from both: it goes.
    QCursor::setPos(onMark);
    // This time the hint is what the pointer leaves, so the event goes to it and not to the mark.
    QApplication::sendEvent(shown.data(), &leave);
    QTest::qWait(300);
    EXPECT_EQ(panel->InfoUser(), shown.data());
    // Clear of both: placed 16 away, the hint reaches only 244 to the right (16 + 228) and 169
    // down (16 + 153).
    QCursor::setPos(onMark + QPoint(400, 400));
    QApplication::sendEvent(mark, &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->InfoUser(); }, 2000));
    // The hint must be deleted, not merely hidden.
    EXPECT_TRUE(shown.isNull());
}

// Below and right of the pointer where the screen leaves room, else on the other side.
TEST(UnknownPanelRules, TheHintGoesBesideThePointerAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize hint(228, 153);
    // The corners force the other side: from x 990, 990 + 16 + 228 = 1234 passes the width of
    // 1000, and from y 790, 790 + 16 + 153 = 959 passes the height of 800.
    for (const QPoint pointer : {QPoint(10, 10), QPoint(990, 10), QPoint(10, 790), QPoint(990, 790), QPoint(500, 400)}) {
        const QRect placed(corvane::HintPlace(pointer, hint, screen), hint);
        EXPECT_TRUE(screen.contains(placed)) << pointer.x() << "," << pointer.y();
        // The rectangle is grown by 2 pixels on each side, so a hint that merely touches the
        // pointer fails too.
        EXPECT_FALSE(placed.adjusted(-2, -2, 2, 2).contains(pointer)) << pointer.x() << "," << pointer.y();
    }
    // In the middle the plain offset of 16 applies, and the hint ends near (744, 569), well inside
    // the screen.
    EXPECT_EQ(corvane::HintPlace(QPoint(500, 400), hint, screen), QPoint(516, 416));
}

} // namespace
} // namespace corvane::test
