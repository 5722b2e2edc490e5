// The main window with devices: the panels of an installation, their connects
// behind the progress window, the events they register and the closing.
#include "MainWindowFixture.h"

#include "panels/uCorvaneBrisalVisualList.h"
#include "panels/ufmCorvaneVisual01.h"
#include "shell/uEventsListModel.h"
#include "shell/ufmProgressControl.h"
#include "support/FakeDevice.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

using namespace corvane;
using namespace corvane::test;

namespace {
QStringList rowsOf(const TEventsListModel& m, int column)
{
    QStringList out;
    for (int r = m.rowCount() - 1; r >= 0; --r) // oldest first
        out << m.index(r, column).data().toString();
    return out;
}
} // namespace

class MainDevices : public MainWindowFixture {};

TEST_F(MainDevices, DeviceTheComputerCallsConnectsAndRemoteRowsAreDropped)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    FakeDevice fake;
    ASSERT_TRUE(fake.listen());
    ASSERT_GT(addDevice("Studio", "Local", fake.port()), 0);
    ASSERT_GT(addDevice("Studio", "Came in", 4422, false, 1, "10.9.9.9"), 0);

    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    ASSERT_NE(m.VisualList(), nullptr);
    EXPECT_EQ(CorvaneVisualList, m.VisualList());
    EXPECT_EQ(m.VisualList()->Count(), 1) << "the row of a device that called in is deleted at the open";
    EXPECT_EQ(m.findChild<QLabel*>("LTotalCorvane")->text(), QStringLiteral("Total AudioCodec = 1"));
    ASSERT_TRUE(fake.waitFor([&] {
        for (const QwpFrame& f : fake.framesExceptKeepAlives())
            if (f.body.contains("<name>system</name>"))
                return true;
        return false;
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowsOf(*m.EventsModel(), TEventsListModel::ColEvent).contains("Connected"); }));
    fake.closeConnection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowsOf(*m.EventsModel(), TEventsListModel::ColEvent).contains("Disconnected"); }));
    const QStringList events = rowsOf(*m.EventsModel(), TEventsListModel::ColEvent);
    EXPECT_EQ(events.mid(0, 4), (QStringList{"App started", "Connecting...", "Connected", "Disconnected"}));
    EXPECT_EQ(rowsOf(*m.EventsModel(), TEventsListModel::ColDesc).mid(1, 3), (QStringList{"Local", "Local", "Local"}));

    m.close();
    EXPECT_EQ(CorvaneVisualList, nullptr);
    const QStringList ids = storedEventIds("Studio");
    EXPECT_EQ(ids.mid(0, 4), (QStringList{"2", "12", "0", "1"}));
    EXPECT_EQ(ids.last(), QStringLiteral("3"));
    EXPECT_EQ(column("Studio", "SELECT Description FROM CORVANELIST"), QStringList{"Local"});
}

TEST_F(MainDevices, ConnectionEventsOfDevicesWithoutMacFindTheirOwnPanel)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    FakeDevice a, b;
    ASSERT_TRUE(a.listen());
    ASSERT_TRUE(b.listen());
    addDevice("Studio", "A", a.port());
    addDevice("Studio", "B", b.port());
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    auto connectedOf = [&] {
        QStringList who;
        const QStringList events = rowsOf(*m.EventsModel(), TEventsListModel::ColEvent);
        const QStringList desc = rowsOf(*m.EventsModel(), TEventsListModel::ColDesc);
        for (int i = 0; i < events.size(); ++i)
            if (events[i] == QLatin1String("Connected"))
                who << desc[i];
        who.sort();
        return who;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectedOf().size() == 2; }));
    EXPECT_EQ(connectedOf(), (QStringList{"A", "B"}));
    m.CloseWithoutQuestion();
}

TEST_F(MainDevices, CancelInTheProgressWindowLeavesTheRestUnconnected)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    // Nothing listens on those ports: only the connect attempts matter.
    quint16 port = 1;
    for (const char* d : {"A", "B", "C", "D"})
        addDevice("Studio", d, port++);
    TfmMain& m = start();
    bool sawWindow = false;
    QObject::connect(m.EventsModel(), &QAbstractItemModel::rowsInserted, [&] {
        const QStringList events = rowsOf(*m.EventsModel(), TEventsListModel::ColEvent);
        if (events.count("Connecting...") == 2 && m.ProgressWindow() && !m.ProgressWindow()->Cancelled()) {
            sawWindow = m.ProgressWindow()->isVisible();
            QTest::mouseClick(m.ProgressWindow()->findChild<QPushButton*>("BCancel"), Qt::LeftButton);
        }
    });
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(sawWindow);
    EXPECT_EQ(m.ProgressWindow(), nullptr) << "freed after the connects";
    EXPECT_EQ(rowsOf(*m.EventsModel(), TEventsListModel::ColEvent).count("Connecting..."), 2);
    EXPECT_EQ(rowsOf(*m.EventsModel(), TEventsListModel::ColDesc).mid(1, 2), (QStringList{"A", "B"}));
    EXPECT_EQ(m.VisualList()->Count(), 4);
    m.CloseWithoutQuestion();
}

TEST_F(MainDevices, EveryPanelIsShownEnabledInTheAreaAfterTheLoadEvenAfterCancel)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    quint16 port = 1;
    for (const char* d : {"A", "B", "C"})
        addDevice("Studio", d, port++);
    TfmMain& m = start();
    QObject::connect(m.EventsModel(), &QAbstractItemModel::rowsInserted, [&] {
        if (!m.ProgressWindow() || m.ProgressWindow()->Cancelled())
            return;
        QTest::mouseClick(m.ProgressWindow()->findChild<QPushButton*>("BCancel"), Qt::LeftButton);
    });
    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(m.VisualList()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        QWidget* panel = m.VisualList()->GetItem(i)->MainPanel;
        EXPECT_EQ(panel->parentWidget(), m.PanelArea()) << i;
        EXPECT_FALSE(panel->isHidden()) << i;
        EXPECT_TRUE(panel->isEnabled()) << i;
        EXPECT_TRUE(QRect(QPoint(0, 0), m.PanelArea()->minimumSize()).contains(panel->geometry())) << i;
    }
    m.CloseWithoutQuestion();
}

TEST_F(MainDevices, EmptyInstallationShowsNoProgressAndEnablesTheButtons)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    TfmMain& m = start();
    bool progressSeen = false;
    QObject::connect(&m, &TfmMain::EquipmentLoaded, [&] { progressSeen = m.ProgressWindow() != nullptr; });
    ASSERT_TRUE(waitLoaded());
    EXPECT_FALSE(progressSeen);
    EXPECT_EQ(m.findChild<QLabel*>("LTotalCorvane")->text(), QStringLiteral("Total AudioCodec = 0"));
    for (const char* b : {"BEquipment", "BEvents", "BActivity", "BContacts"})
        EXPECT_TRUE(m.findChild<QAction*>(b)->isEnabled()) << b;
    m.CloseWithoutQuestion();
}

TEST_F(MainDevices, CloseInstallationFreesThePanelsAndTheirLinks)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    FakeDevice fake;
    ASSERT_TRUE(fake.listen());
    addDevice("Studio", "Local", fake.port());
    TfmMain& m = start();
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(fake.waitForAccepted(1));
    m.findChild<QAction*>("Close1")->trigger();
    EXPECT_EQ(m.VisualList(), nullptr);
    EXPECT_EQ(CorvaneVisualList, nullptr);
    EXPECT_TRUE(fake.waitForClosed(1));
    m.CloseWithoutQuestion();
    EXPECT_TRUE(m.Terminated());
}
