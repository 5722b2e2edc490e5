// The device object's events as Qt signals for many subscribers, errors that
// stop at the event, and database steps that fail while the link comes and goes.
#include "DeviceObjectFixture.h"
#include "support/CorvaneTestAccess.h"

#include <QSqlDatabase>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QUuid>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace corvane;
using namespace corvane::test;

namespace {

// Holds the installation file's write lock from a second connection, as
// another program working on the installation would.
class SecondConnectionLock {
public:
    // The connection gets a random name because addDatabase() replaces a connection that already
    // has the given name. BEGIN EXCLUSIVE takes the lock at once, without a write. If opening or
    // locking fails, locked() is false, so a test has to check it before relying on the lock.
    explicit SecondConnectionLock(const QString& file)
        : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        m_locked = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    // Gives the lock back and then drops the connection, so destroying the object is how a test
    // frees the installation.
    ~SecondConnectionLock()
    {
        {
            // The inner block ends the life of this handle before removeDatabase() runs; Qt
            // requires that no QSqlDatabase still refers to the connection then. The false keeps
            // the lookup from opening a closed connection.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen()) {
                // Ends the exclusive transaction. Nothing was written in it, so there is nothing
                // to commit.
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool locked() const { return m_locked; }

private:
    QString m_name;
    bool m_locked = false;
};

} // namespace

// The panel's hook comes first and the signal's subscribers follow in the order they connected, so
// one shared list is enough to check the whole sequence.
TEST_F(DeviceObjectTest, EventsReachThePanelHandlerThenEverySubscriberUntilItIsDestroyed)
{
    TestCorvane* d = create(id);
    QStringList order;
    corvane::test::HooksOf(d).OnConnected = [&](int, const QString&) { order << QStringLiteral("panel"); };
    // The grid lives on the heap so that it can be destroyed in the middle of the test, while the
    // dialog stays until the end.
    auto grid = std::make_unique<QObject>();
    QObject dialog;
    QObject::connect(d, &TCorvane::connected, grid.get(), [&](int, const QString&) { order << QStringLiteral("grid"); });
    QObject::connect(d, &TCorvane::connected, &dialog, [&](int, const QString&) { order << QStringLiteral("dialog"); });
    int systems = 0;
    QObject::connect(d, &TCorvane::systemReceived, grid.get(), [&](int deviceId) {
        EXPECT_EQ(deviceId, id);
        ++systems;
    });

    corvane::test::LinkOf(d)->Connect();
    ASSERT_TRUE(fake.waitFor([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (QStringList{"panel", "grid", "dialog"}));
    EXPECT_TRUE(d->IsConnected());
    EXPECT_EQ(d->State(), csConnected);
    EXPECT_EQ(d->DeviceId(), id);
    EXPECT_EQ(d->Port(), fake.port());

    // A destroyed subscriber is gone from the event; the others still hear it.
    grid.reset();
    // Emptied before the second connect, so the list then holds that round alone.
    order.clear();
    fake.closeConnection();
    // The drop has to be noticed before connecting again, otherwise the device could still count
    // as connected from the first round.
    ASSERT_TRUE(fake.waitFor([&] { return d->State() == csDisconnected; }));
    corvane::test::LinkOf(d)->Connect();
    ASSERT_TRUE(fake.waitFor([&] { return order.size() == 2; }));
    // Two entries already end the wait. The pause would let a third one, from the destroyed grid,
    // show itself.
    settle(50);
    EXPECT_EQ(order, (QStringList{"panel", "dialog"}));
    // Connecting alone announces no system; that event belongs to the device's reply, which this
    // test does not give.
    EXPECT_EQ(systems, 0);
}

TEST_F(DeviceObjectTest, ThrowingHandlerOrSubscriberIsCaughtAndTheNextEventStillArrives)
{
    TestCorvane* d = create(id);
    // The panel's hook and the window's subscriber both throw on the same event, so an error is
    // caught at each of the two places.
    corvane::test::HooksOf(d).OnConnected = [](int, const QString&) { throw std::runtime_error("panel broke"); };
    QObject window;
    int connects = 0;
    QObject::connect(d, &TCorvane::connected, &window, [&](int, const QString&) {
        // Counted before the throw, so the count shows that the subscriber was reached.
        ++connects;
        throw std::runtime_error("window broke");
    });
    int systems = 0;
    QObject::connect(d, &TCorvane::systemReceived, &window, [&](int) { ++systems; });

    corvane::test::LinkOf(d)->Connect();
    ASSERT_TRUE(fake.waitFor([&] { return d->State() == csConnected; }));
    EXPECT_EQ(connects, 1) << "the panel's error does not keep the event from the window";
    // The connection is also recorded in the database, although both listeners failed.
    EXPECT_TRUE(TdmDDBBCorvaneBrisal::IsConnected(db(), id));
    // The system query still goes out after both failed, and its reply is announced.
    ASSERT_TRUE(fake.waitFor([&] { return RemoteControlBodies(fake).contains(SystemQueryText()); }));
    reply(FamilyFixture(QStringLiteral("system_brisal.xml")));
    ASSERT_TRUE(fake.waitFor([&] { return systems == 1; }));

    // Within one notification: the first channel's handler throws, the
    // channel after it is still announced.
    std::vector<int> statuses;
    corvane::test::HooksOf(d).OnChannelStatus = [&](TChannelItem* c) {
        // The index is noted before the throw, so the list shows which calls the hook received and
        // not which ones it finished.
        statuses.push_back(c->Index);
        throw std::runtime_error("status broke");
    };
    std::vector<int> heard;
    // This subscriber does not throw. It shows that a failing panel hook keeps neither channel
    // from the window.
    QObject::connect(d, &TCorvane::channelStatus, &window, [&](TChannelItem* c) { heard.push_back(c->Index); });
    notify(QStringLiteral("<?xml version=\"1.0\"?><message type=\"notification\"><changed>"
                          "<device name=\"dev_channel_1\"><status>MAIN_ACTIVE</status></device>"
                          "<device name=\"dev_channel_2\"><status>MAIN_ACTIVE</status></device>"
                          "</changed></message>"));
    ASSERT_TRUE(fake.waitFor([&] { return heard.size() >= 2; }));
    EXPECT_EQ(statuses, (std::vector<int>{0, 1}));
    EXPECT_EQ(heard, (std::vector<int>{0, 1}));
}

// The activity event (one per message) is left out while nobody listens; a
// subscriber must hear it however it subscribed, and after any way of leaving
// the next one must hear it again.
TEST_F(DeviceObjectTest, ActivityReachesSubscribersHoweverTheyComeAndGo)
{
    TestCorvane* d = create(id);
    corvane::test::LinkOf(d)->Connect();
    ASSERT_TRUE(fake.waitFor([&] { return d->State() == csConnected; }));

    struct Subscription {
        // The number of outgoing messages heard so far, readable at any time before leaving.
        std::function<int()> heard;
        std::function<void()> leave;
    };
    // Makes a subscription that counts in a functor tied to a context object. The given leave step
    // is the way of unsubscribing under test.
    const auto byFunctor = [d](std::function<void(QObject*, QMetaObject::Connection)> leave) {
        auto count = std::make_shared<int>(0);
        // std::function needs a copyable callable, which a captured unique_ptr would prevent. The
        // shared pointer around it lets copies share one context object that can still be
        // destroyed on demand.
        auto context = std::make_shared<std::unique_ptr<QObject>>(std::make_unique<QObject>());
        const auto c = QObject::connect(d, &TCorvane::activity, context->get(), [count](int, int second, bool in) {
            EXPECT_EQ(second, -1);
            // Incoming messages raise the event too and may arrive at any moment, so the functor
            // counts outgoing ones alone.
            if (!in)
                ++*count;
        });
        // Leaving runs the step under test and then destroys the context. For "receiver destroyed"
        // the step is empty, and the destruction itself ends the subscription.
        return Subscription{[count] { return *count; }, [context, c, leave] {
                                leave(context->get(), c);
                                context->reset();
                            }};
    };
    const struct {
        const char* way;
        std::function<Subscription()> subscribe;
    } cases[] = {
        {"connection disconnected", [&] { return byFunctor([](QObject*, QMetaObject::Connection c) { QObject::disconnect(c); }); }},
        {"receiver destroyed", [&] { return byFunctor([](QObject*, QMetaObject::Connection) {}); }},
        {"signal disconnected", [&] {
             // Null receiver and slot disconnect whatever is attached to this signal, not just the
             // one subscriber.
             return byFunctor([d](QObject*, QMetaObject::Connection) { QObject::disconnect(d, &TCorvane::activity, nullptr, nullptr); });
         }},
        {"receiver disconnected from every signal",
         [&] { return byFunctor([d](QObject* receiver, QMetaObject::Connection) { QObject::disconnect(d, nullptr, receiver, nullptr); }); }},
        {"signal spy freed", [d] {
             auto spy = std::make_shared<std::unique_ptr<QSignalSpy>>(std::make_unique<QSignalSpy>(d, &TCorvane::activity));
             return Subscription{[spy] { return int((*spy)->size()); }, [spy] { spy->reset(); }};
         }},
    };
    for (const auto& c : cases) {
        // The rows run one after another on the same device. A row therefore also checks that the
        // event came back to life after the previous row's way of leaving.
        Subscription s = c.subscribe();
        EXPECT_TRUE(d->SendReset()) << c.way;
        d->SendReset();
        // The count is read without waiting, because the event is raised within the send itself:
        // two resets, two events.
        EXPECT_EQ(s.heard(), 2) << c.way;
        s.leave();
        d->SendReset(); // nobody listens
    }
    // Two subscribers; one leaves, the other still hears.
    Subscription first = byFunctor([](QObject*, QMetaObject::Connection c) { QObject::disconnect(c); });
    Subscription second = byFunctor([](QObject*, QMetaObject::Connection) {});
    first.leave();
    d->SendReset();
    // The second subscriber joined after the loop's last send, so it has heard exactly the one
    // reset sent since.
    EXPECT_EQ(second.heard(), 1);
    second.leave();
    int panel = 0;
    // The panel's hook counts as a listener of its own: no subscriber is left here, yet the event
    // must still be raised for it.
    corvane::test::HooksOf(d).OnActivity = [&](int, int, bool in) { panel += in ? 0 : 1; };
    d->SendReset();
    EXPECT_EQ(panel, 1);
}

TEST_F(DeviceObjectTest, LockedInstallationLeavesStateEventsAndQueriesRight)
{
    TestCorvane* d = create(id);
    QStringList events;
    corvane::test::HooksOf(d).OnConnected = [&](int, const QString&) { events << QStringLiteral("connected"); };
    // The state is checked inside the handler, since it must be right at the moment the event is
    // heard and not just some time later.
    corvane::test::HooksOf(d).OnDisconnected = [&](int, const QString&) {
        events << QStringLiteral("disconnected");
        EXPECT_EQ(d->State(), csDisconnected) << "no window may see a dropped device as connected";
    };
    QObject window;
    int drops = 0;
    QObject::connect(d, &TCorvane::disconnected, &window, [&](int, const QString&) { ++drops; });

    // The lock is taken before connecting, so the database steps of both the connect and the drop
    // meet a locked file.
    auto lock = std::make_unique<SecondConnectionLock>(db().databaseName());
    ASSERT_TRUE(lock->locked());
    corvane::test::LinkOf(d)->Connect();
    // A step on a locked SQLite file may wait for the busy timeout before it fails, so these waits
    // are given 10 seconds.
    ASSERT_TRUE(fake.waitFor([&] { return d->State() == csConnected; }, 10000));
    EXPECT_EQ(events, QStringList{"connected"});
    // The device does not stay blank: its system query still goes out.
    ASSERT_TRUE(fake.waitFor([&] { return RemoteControlBodies(fake).contains(SystemQueryText()); }, 10000));

    fake.closeConnection();
    // The subscriber is heard after the panel's hook, so once it has counted the drop the events
    // list is complete as well.
    ASSERT_TRUE(fake.waitFor([&] { return drops == 1; }, 10000));
    EXPECT_EQ(events, (QStringList{"connected", "disconnected"}));
    EXPECT_EQ(d->State(), csDisconnected);
    EXPECT_FALSE(d->IsConnected());

    // Once the installation is free again the next connect writes its row.
    lock.reset();
    // The same device object connects again, which shows that the failed steps before left nothing
    // behind that blocks a later one.
    corvane::test::LinkOf(d)->Connect();
    ASSERT_TRUE(fake.waitFor([&] { return d->State() == csConnected; }));
    EXPECT_TRUE(TdmDDBBCorvaneBrisal::IsConnected(db(), id));
}
