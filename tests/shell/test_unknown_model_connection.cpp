// A device of a model the program does not know, beside a known one, on the
// running main window: the connection list shows its link as its panel does.
#include "shell/MainWindowFixture.h"

#include "panels/ufmCorvaneUnknownVisual01.h"
#include "shell/uMainCommands.h"
#include "shell/ui/ufmEquipmentConnection.h"

#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

class UnknownModelConnection : public MainWindowFixture {
protected:
    // The state picture of the connection list's row of a device (-1: no row).
    int rowImage(const QString& description) const
    {
        // Looked up afresh on each call, so a polling qWaitFor reads -1 and tries again while the
        // list or the row is absent.
        TfmEquipmentConnection* list = main->Commands()->ConnectionList();
        if (!list)
            return -1;
        // The first row whose column 1 matches wins, so the test gives its two devices different
        // descriptions.
        for (int r = 0; r < list->List()->topLevelItemCount(); ++r)
            if (list->List()->topLevelItem(r)->text(1) == description)
                return list->RowImage(r);
        return -1;
    }
};

TEST_F(UnknownModelConnection, ItsDotIsGreenWhileItsLinkIsUp)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    FakeDevice known;
    ASSERT_GT(addDescribedDevice(known, modelOstrand, QStringLiteral("Known")), 0);
    FakeDevice unknown;
    // Scripted before listen(), so the answer is ready when the program connects. The reply is
    // well formed with status ok; only its product name, CORVANE_FUTURE, is unfamiliar.
    unknown.addReply("<name>list_info</name>",
                     unknown.reply("<?xml version=\"1.0\"?>\r\n<message type=\"query-results\">\r\n<results id=\"2\" "
                                   "status=\"ok\">\r\n<list name=\"list_info\"><items><info name=\"info_product\">"
                                   "<information><name>CORVANE_FUTURE</name></information></info></items></list>\r\n"
                                   "</results>\r\n</message>"));
    ASSERT_TRUE(unknown.listen());
    // Added after listen(), because the row stores the port the fake device was given.
    const int unknownId = addDevice(QStringLiteral("Studio"), QStringLiteral("Stranger"), unknown.port(), true, 0);
    ASSERT_GT(unknownId, 0);

    start();
    ASSERT_TRUE(waitLoaded());
    ASSERT_NE(main->Commands()->ConnectionList(), nullptr);
    auto* panel = qobject_cast<TfmCorvaneUnknownVisual*>(main->VisualList()->GetByDeviceId(unknownId));
    ASSERT_NE(panel, nullptr);
    QLabel* screen = panel->MainPanel->findChild<QLabel*>(QStringLiteral("LStatusScreen"));
    ASSERT_NE(screen, nullptr);
    // Waiting for the panel first proves that the link is up and answered, so a failure on the
    // Stranger row below points to the list and not to the connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->text() == QLatin1String("Codec detected"); }, 10000));
    // The known device is the control: its row reaching 1 shows that the list does follow links.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowImage(QStringLiteral("Known")) == 1; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowImage(QStringLiteral("Stranger")) == 1; }, 10000))
        << "red while its panel says it is there";

    // Only this link drops, so the pair Known, Stranger must go from 1, 1 to 1, 0. A list that
    // repainted all rows alike would fail the last check.
    unknown.closeConnection();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowImage(QStringLiteral("Stranger")) == 0; }, 5000));
    EXPECT_EQ(rowImage(QStringLiteral("Known")), 1);
}

} // namespace
} // namespace corvane::test
