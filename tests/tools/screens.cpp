// Screenshots of the panels and the device windows of every family, each on a
// fake device described by its family's reference reply, saved as PNG files
// for a person to look at. Not a test: built with CORVANE_SCREENS and run by
// hand, QT_QPA_PLATFORM=offscreen, SHOTS_DIR=<folder> (default: ./shots).
#include "../shell/MainWindowFixture.h"

#include "config/ufmCorvaneConfiguration.h"
#include "config/ufmMorvikPermissions.h"
#include "config/ufmNolkPermissions.h"
#include "panels/ufmCorvaneBrisalVisual.h"
#include "panels/ufmCorvaneMorvikVisual01.h"
#include "panels/ufmCorvaneNolkVisual01.h"
#include "panels/ufmCorvaneTalumVisual01.h"
#include "panels/ufmHelp.h"
#include "panels/ufmLogon.h"
#include "config/ufmMixerMorvik.h"
#include "config/ufmMixerNolk.h"
#include "panels/ufmVumeterXMorvik.h"
#include "device/ui/ufmVumeterX.h"
#include "shell/uMainCommands.h"
#include "shell/ufmListItemsMain.h"

#include <QDir>
#include <QPushButton>

using namespace corvane;
using namespace corvane::test;

namespace {

// An unset and an empty SHOTS_DIR both give "shots", a relative path, so the pictures then land
// under the current working directory. The result of mkpath is not looked at: a folder that can't
// be made shows up later as a failed save of each picture.
QString shotsDir()
{
    const QString dir = qEnvironmentVariableIsEmpty("SHOTS_DIR") ? QStringLiteral("shots")
                                                                 : qEnvironmentVariable("SHOTS_DIR");
    QDir().mkpath(dir);
    return dir;
}

// A null widget fails the test, but ASSERT_NE returns from this function only, so the caller goes
// on with its next window. That is why family() checks its pointers again before it closes them.
void save(QWidget* w, const QString& name)
{
    ASSERT_NE(w, nullptr) << name.toStdString();
    w->show();
    w->raise();
    // Runs the event loop for 150 ms so that the layout and paint events posted by show() are
    // handled before the grab. grab() renders the widget itself, not the screen, so overlapping
    // windows don't spoil the picture.
    QTest::qWait(150);
    const QString path = shotsDir() + QLatin1Char('/') + name + QStringLiteral(".png");
    EXPECT_TRUE(w->grab().save(path)) << path.toStdString();
}

class Screens : public MainWindowFixture {
protected:
    TfmCorvaneBrisalVisual* panelOf(int id) const
    {
        // Null when the list has no such panel or one of another class. The family-specific panels
        // are reached from this base pointer by further casts in family().
        return qobject_cast<TfmCorvaneBrisalVisual*>(main->VisualList()->GetByDeviceId(id));
    }
    // The family's panel (connected and described), its General window and
    // what the family has besides.
    void family(TCorvaneModel model, const QString& name)
    {
        // Local to this function, so the main window has to be gone before it returns; the reset
        // at the end sees to that.
        FakeDevice fake;
        const int id = startOnDescribedDevice(fake, {}, model);
        ASSERT_GT(id, 0);
        main->resize(900, 420);
        QTest::qWait(300);
        TfmCorvaneBrisalVisual* panel = panelOf(id);
        ASSERT_NE(panel, nullptr);
        save(panel->MainPanel, name + QStringLiteral("-panel"));
        panel->BConfigClick();
        save(panel->MainPanel, name + QStringLiteral("-panel-config"));
        panel->BConfigClick();

        panel->BGeneralClick();
        QWidget* general = panel->General.data();
        // A Talum panel keeps its General window in one of two other places, and the first that is
        // set replaces the pointer taken above. If both are null, save() reports it, and the cast
        // and the close below are skipped.
        if (auto* talum = qobject_cast<TfmCorvaneTalumVisual*>(panel))
            general = talum->General04() ? talum->General04() : talum->General07();
        save(general, name + QStringLiteral("-general"));
        if (auto* g = qobject_cast<TfmCorvaneConfiguration*>(general)) {
            if (auto* mix = g->findChild<QPushButton*>(QStringLiteral("btnInputMixer"))) {
                mix->click();
                QTest::qWait(100);
                // The click hands back no pointer to the mixer, so it is looked for among the
                // visible top-level windows by its class. For Nolk the file would be
                // nolk-general-mixer.png.
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && (qobject_cast<TfmMixerMorvik*>(top) || qobject_cast<TfmMixerNolk*>(top)))
                        save(top, name + QStringLiteral("-general-mixer"));
            }
        }
        if (general)
            general->close();
        // Lets the events that closing posted run before the next window opens.
        QTest::qWait(100);

        panel->BVuClick();
        save(panel->Vumeter.data(), name + QStringLiteral("-vumeter"));
        if (panel->Vumeter)
            panel->Vumeter->close();

        if (auto* nolk = qobject_cast<TfmCorvaneNolkVisual*>(panel)) {
            nolk->bMixClick();
            save(nolk->Mixer.data(), name + QStringLiteral("-mixer"));
            if (nolk->Mixer)
                nolk->Mixer->close();
        }
        if (auto* morvik = qobject_cast<TfmCorvaneMorvikVisual*>(panel)) {
            morvik->bMixClick();
            save(morvik->Mixer.data(), name + QStringLiteral("-mixer"));
            if (morvik->Mixer)
                morvik->Mixer->close();
        }
        if (model == modelNolk || model == modelMorvik) {
            auto* help = new TfmHelp(panel, panel->Device);
            // The dialog is deleted through the event loop once closed, so its picture is taken
            // first and the pointer is not used after close().
            help->setAttribute(Qt::WA_DeleteOnClose);
            save(help, name + QStringLiteral("-help"));
            help->close();
            // Both branches are cast to QDialog* because the conditional operator needs one common
            // type for the two unrelated pointers.
            QDialog* locks = model == modelNolk ? static_cast<QDialog*>(new TfmNolkPermissions(panel, panel->Device))
                                                : static_cast<QDialog*>(new TfmMorvikPermissions(panel, panel->Device));
            locks->setAttribute(Qt::WA_DeleteOnClose);
            save(locks, name + QStringLiteral("-permissions"));
            locks->close();
        }
        save(main.get(), name + QStringLiteral("-main"));
        main->CloseWithoutQuestion();
        main.reset();
    }
};

// The name is the prefix of each file a family writes, such as brisal-panel.png, so two families
// must not share one.
TEST_F(Screens, Brisal) { family(modelBrisal, QStringLiteral("brisal")); }
TEST_F(Screens, Ostrand) { family(modelOstrand, QStringLiteral("ostrand")); }
TEST_F(Screens, Talum) { family(modelTalum, QStringLiteral("talum")); }
TEST_F(Screens, Talum3) { family(modelTalum3, QStringLiteral("talum3")); }
TEST_F(Screens, Vastrel) { family(modelVastrel, QStringLiteral("vastrel")); }
TEST_F(Screens, Nolk) { family(modelNolk, QStringLiteral("nolk")); }
TEST_F(Screens, Morvik) { family(modelMorvik, QStringLiteral("morvik")); }

TEST_F(Screens, Logon)
{
    // Shown by save() with show(), not run as a modal loop, which would wait here for an answer.
    // The two dialogs differ only in their second argument.
    TfmLogon first(QStringLiteral("Studio 1"), 1);
    save(&first, QStringLiteral("logon-1"));
    TfmLogon again(QStringLiteral("Studio 1"), 2);
    save(&again, QStringLiteral("logon-2"));
}

// The main window on several devices of different families, one of them of
// a model not known yet, then the equipment list grid.
TEST_F(Screens, MainWindow)
{
    prepareFolder();
    makeInstallation(QStringLiteral("Studio"));
    struct Row {
        TCorvaneModel Model;
        const char* Description;
    };
    const Row rows[] = {{modelBrisal, "Studio A"},   {modelTalum, "Studio B"}, {modelVastrel, "Outside broadcast"},
                        {modelNolk, "News desk"},    {modelMorvik, "Reporter 1"}, {modelOstrand, "Sports"},
                        {modelTalum3, "Master control"}};
    // Owns the devices until the test ends; each must keep listening after its pass of the loop.
    std::vector<std::unique_ptr<FakeDevice>> fakes;
    std::vector<int> ids;
    for (const Row& row : rows) {
        auto fake = std::make_unique<FakeDevice>();
        // Registered before listen(), so the reply is in place for the first connection. listen()
        // in turn comes before port() is read for the device's record.
        fake->addReply("<name>system</name>", fake->reply(systemReplyOf(row.Model)));
        ASSERT_TRUE(fake->listen());
        const int id = addDevice(QStringLiteral("Studio"), QString::fromLatin1(row.Description), fake->port(), true,
                                 row.Model);
        ASSERT_GT(id, 0);
        TdmADOConnection module;
        ASSERT_TRUE(module.OpenInstallation(QStringLiteral("Studio")));
        TdmDDBBCorvaneBrisal(fake->port(), QStringLiteral("127.0.0.1"), id, module.DDBBAccess()).SetRemotePass(1234);
        ids.push_back(id);
        // The last use of fake in the pass: it is null after the move.
        fakes.push_back(std::move(fake));
    }
    // Nobody answers at this address: the panel of a device never seen.
    ASSERT_GT(addDevice(QStringLiteral("Studio"), QStringLiteral("New codec"), 1, true, 0), 0);
    start();
    ASSERT_TRUE(waitLoaded());
    // Waits up to 10 seconds for each of the seven answering devices. The eighth, added above, is
    // not in ids, since waiting for its description would fail the test.
    for (int id : ids)
        ASSERT_TRUE(QTest::qWaitFor([&] { return described(id); }, 10000)) << id;
    // Sized before the panels are arranged, so that they are laid out for the size in the picture.
    main->resize(1180, 960);
    main->Commands()->OrganizePanels();
    QTest::qWait(1500);
    save(main.get(), QStringLiteral("main-window"));
    main->Commands()->ListItems->trigger();
    QTest::qWait(500);
    save(fmListItemsMain.data(), QStringLiteral("main-grid"));
    save(main.get(), QStringLiteral("main-window-grid"));
    main->CloseWithoutQuestion();
    // The main window belongs to the fixture and would outlive the local fakes, so it is destroyed
    // here while they still exist.
    main.reset();
}

} // namespace
