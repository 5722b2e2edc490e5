// The channel status lines once a device has been read whole: a reply gives
// each channel's configuration before its main/backup state and its
// connection format, and the line must end up showing all of them; and the
// colours of the line's caption follow the call state on every model.
#include "PanelsFixture.h"
#include "support/CorvaneTestAccess.h"

#include "device/uCorvaneFleet.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "protocol/uCorvaneBrisalConstTokens.h"
#include "storage/udmDDBBCorvaneBrisal.h"

#include <QLabel>

namespace corvane::test {
namespace {

class PanelStatusAfterReadTest : public PanelsTest {
protected:
    // A panel of the model, connected and described by its family's reply.
    TfmCorvaneBrisalVisual* describedPanel(int model, const char* reply)
    {
        if (!fake.listen())
            return nullptr;
        const int id = addRow(QStringLiteral("Codec"), fake.port(), true, model);
        TdmDDBBCorvaneBrisal(fake.port(), QStringLiteral("127.0.0.1"), id, db()).SetRemotePass(1234);
        auto* panel = qobject_cast<TfmCorvaneBrisalVisual*>(addPanel(id, fake.port(), model));
        if (!panel)
            return nullptr;
        panel->EnsureForm();
        panel->Connect();
        if (!fake.waitForConnected() || !waitFor([&] { return !RemoteControlBodies(fake).isEmpty(); }))
            return nullptr;
        bool described = false;
        QObject hearing;
        QObject::connect(&list->Fleet(), &TCorvaneFleet::systemReceived, &hearing,
                         [&](TCorvane*, int) { described = true; });
        fake.send(fake.reply(FamilyFixture(QLatin1String(reply)).toUtf8()));
        return waitFor([&] { return described; }) ? panel : nullptr;
    }
    static QLabel* label(TfmCorvaneBrisalVisual* panel, const char* name)
    {
        return panel->MainPanel->findChild<QLabel*>(QLatin1String(name));
    }
};

TEST_F(PanelStatusAfterReadTest, AChannelOnItsMainLineShowsThatLineAndItsConnectionFormat)
{
    // The Vastrel's channel 1 is CONNECTED on ISDN with G.722; its AoIP
    // backup line is REGISTERING. The main line is the active one.
    TfmCorvaneBrisalVisual* panel = describedPanel(modelVastrel, "system_vastrel.xml");
    ASSERT_NE(panel, nullptr);
    QLabel* status = label(panel, "LStatusCH1");
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(waitFor([&] { return status->text().contains(QLatin1String("CONNECTED")); }))
        << status->text().toStdString();
    EXPECT_FALSE(status->text().contains(QLatin1String("REGISTERING"))) << status->text().toStdString();
    EXPECT_TRUE(status->text().contains(QLatin1String("G.722"))) << status->text().toStdString();
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

TEST_F(PanelStatusAfterReadTest, AnIdleMorvikChannelsCaptionIsBlackOnGrey)
{
    // Call state OK: light grey caption box with black text; only the
    // status text is white on the Morvik's dark screen.
    TfmCorvaneBrisalVisual* panel = describedPanel(modelMorvik, "system_morvik.xml");
    ASSERT_NE(panel, nullptr);
    QLabel* caption = label(panel, "LCaptionCH1");
    QLabel* status = label(panel, "LStatusCH1");
    ASSERT_TRUE(caption && status);
    ASSERT_TRUE(waitFor([&] { return status->text().contains(QLatin1String("OK")); })) << status->text().toStdString();
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(caption->parentWidget()->palette().color(QPalette::Window), QColor(234, 234, 234));
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(Qt::white));
}

} // namespace
} // namespace corvane::test
